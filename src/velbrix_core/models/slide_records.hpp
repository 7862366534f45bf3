#pragma once
// Records of the slide lifecycle: blank slides, duplication, deletion, reordering.

#include <cstdint>
#include <string>
#include <vector>

#include "velbrix_core/json_writer.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {

// A slide appended at the end of the slide order (blank or duplicated).
struct SlideAddSummary {
    std::string path;
    std::string slide_part;
    std::string relationship_id;
    std::string layout_target;
    std::uint64_t slide_id = 0;
    std::uint64_t slide_count = 0;
    PackageFacts facts;
};

inline void write_json(JsonWriter& w, const SlideAddSummary& s) {
    w.begin_object();
    w.field("path", s.path);
    w.field("slide_part", s.slide_part);
    w.field("relationship_id", s.relationship_id);
    w.field("layout_target", s.layout_target);
    w.field("slide_id", s.slide_id);
    w.field("slide_count", s.slide_count);
    write_package_facts(w, s.facts);
    w.end_object();
}

struct SlideDeleteSummary {
    std::string path;
    std::vector<std::string> deleted_slide_parts;
    std::vector<std::string> deleted_relationship_ids;
    std::uint64_t survivor_count = 0;
    PackageFacts facts;
};

inline void write_json(JsonWriter& w, const SlideDeleteSummary& s) {
    w.begin_object();
    w.field("path", s.path);
    w.field("deleted_slide_parts", s.deleted_slide_parts);
    w.field("deleted_relationship_ids", s.deleted_relationship_ids);
    w.field("survivor_count", s.survivor_count);
    write_package_facts(w, s.facts);
    w.end_object();
}

}  // namespace velbrix
