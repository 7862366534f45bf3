/*
 * Holds two summary records, each ending in PackageFacts flattened into the same JSON object, so
 * part_count and has_vba close the output. The field order in record_fields sets the key order.
 */
#pragma once
// Records of the slide lifecycle: blank slides, duplication, deletion, reordering.

#include <cstdint>
#include <string>
#include <vector>

#include "velbrix_core/models/fields.hpp"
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

// The listing order here is the JSON key order; flattened() writes the two fields of facts inline
// rather than as a nested object.
template <>
inline constexpr auto record_fields<SlideAddSummary> = fields(
    field("path", &SlideAddSummary::path),
    field("slide_part", &SlideAddSummary::slide_part),
    field("relationship_id", &SlideAddSummary::relationship_id),
    field("layout_target", &SlideAddSummary::layout_target),
    field("slide_id", &SlideAddSummary::slide_id),
    field("slide_count", &SlideAddSummary::slide_count),
    flattened(&SlideAddSummary::facts));

// A deletion may cover several slides, so the parts and relationship ids are lists while the
// remaining count is a single number.
struct SlideDeleteSummary {
    std::string path;
    std::vector<std::string> deleted_slide_parts;
    std::vector<std::string> deleted_relationship_ids;
    std::uint64_t survivor_count = 0;
    PackageFacts facts;
};

template <>
inline constexpr auto record_fields<SlideDeleteSummary> = fields(
    field("path", &SlideDeleteSummary::path),
    field("deleted_slide_parts", &SlideDeleteSummary::deleted_slide_parts),
    field("deleted_relationship_ids", &SlideDeleteSummary::deleted_relationship_ids),
    field("survivor_count", &SlideDeleteSummary::survivor_count),
    flattened(&SlideDeleteSummary::facts));

}  // namespace velbrix
