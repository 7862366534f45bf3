#pragma once
// Records of the package layer: relationships, the package manifest and the package facts
// that end every editing summary. Each record's JSON writer lists its fields in order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velbrix_core/json_writer.hpp"
#include "velbrix_core/models/fields.hpp"

namespace velbrix {

struct RelationshipSummary {
    std::string id;
    std::string relationship_type;
    std::string target;
    std::optional<std::string> target_mode;
};

inline void write_json(JsonWriter& w, const RelationshipSummary& r) {
    w.begin_object();
    w.field("id", r.id);
    w.field("relationship_type", r.relationship_type);
    w.field("target", r.target);
    w.field("target_mode", r.target_mode);
    w.end_object();
}

enum class PartKind : std::uint8_t { Relationships, Vba, Xml, Media, Embedding, Binary };

inline constexpr const char* part_kind_names[] = {"relationships", "vba", "xml", "media", "embedding", "binary"};

struct PartRecord {
    std::string name;
    std::uint64_t size = 0;
    std::string sha256;
    PartKind kind = PartKind::Binary;
};

inline void write_json(JsonWriter& w, const PartRecord& r) {
    w.begin_object();
    w.field("name", r.name);
    w.field("size", r.size);
    w.field("sha256", r.sha256);
    w.field("kind", part_kind_names[static_cast<std::size_t>(r.kind)]);
    w.end_object();
}

struct PackageManifest {
    std::string path;
    std::vector<PartRecord> parts;
};

inline void write_json(JsonWriter& w, const PackageManifest& m) {
    w.begin_object();
    w.field("path", m.path);
    w.field("parts", m.parts);
    w.end_object();
}

// Counted while a package is written; the last two fields of every editing summary.
struct PackageFacts {
    std::uint64_t part_count = 0;
    bool has_vba = false;
};

template <>
inline constexpr auto record_fields<PackageFacts> =
    fields(field("part_count", &PackageFacts::part_count), field("has_vba", &PackageFacts::has_vba));

inline void write_package_facts(JsonWriter& w, const PackageFacts& f) { write_fields(w, f); }

// build_info_json: keys in byte order, values fixed at build time.
struct BuildInfo {
    std::string build_profile = "release";
    bool debug_assertions = false;
    std::string package = "velbrix-py";
    std::string version = "0.1.2";
};

inline void write_json(JsonWriter& w, const BuildInfo& b) {
    w.begin_object();
    w.field("build_profile", b.build_profile);
    w.field("debug_assertions", b.debug_assertions);
    w.field("package", b.package);
    w.field("version", b.version);
    w.end_object();
}

}  // namespace velbrix
