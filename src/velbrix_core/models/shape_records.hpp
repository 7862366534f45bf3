#pragma once
// Records of shape construction: the summaries of the shape-adding operations and the input
// specifications they read from JSON (freeform path operations, adjustment guides,
// placeholder specifications).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "velbrix_core/json/json_reader.hpp"
#include "velbrix_core/models/fields.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {

// ---- summaries ----------------------------------------------------------------------------

// A shape added (an empty group, a text box, a freeform), or existing children gathered
// into a new group: the new shape's id and where it went.
struct ShapeAddSummary {
    std::string path;
    std::uint64_t slide_index = 0;
    std::string slide_part;
    std::uint64_t shape_id = 0;
    PackageFacts facts;
};

template <>
inline constexpr auto record_fields<ShapeAddSummary> = fields(
    field("path", &ShapeAddSummary::path), field("slide_index", &ShapeAddSummary::slide_index),
    field("slide_part", &ShapeAddSummary::slide_part), field("shape_id", &ShapeAddSummary::shape_id),
    flattened(&ShapeAddSummary::facts));

using GroupShapeAddSummary = ShapeAddSummary;
using TextBoxAddSummary = ShapeAddSummary;
using FreeformShapeAddSummary = ShapeAddSummary;

// A shape of a preset added (an auto shape, a connector): the preset as passed, too.
struct PresetShapeAddSummary {
    std::string path;
    std::uint64_t slide_index = 0;
    std::string slide_part;
    std::string preset_geometry;
    std::uint64_t shape_id = 0;
    PackageFacts facts;
};

template <>
inline constexpr auto record_fields<PresetShapeAddSummary> = fields(
    field("path", &PresetShapeAddSummary::path), field("slide_index", &PresetShapeAddSummary::slide_index),
    field("slide_part", &PresetShapeAddSummary::slide_part),
    field("preset_geometry", &PresetShapeAddSummary::preset_geometry),
    field("shape_id", &PresetShapeAddSummary::shape_id), flattened(&PresetShapeAddSummary::facts));

using AutoShapeAddSummary = PresetShapeAddSummary;
using ConnectorAddSummary = PresetShapeAddSummary;

struct PlaceholderShapeAddSummary {
    std::string path;
    std::uint64_t slide_index = 0;
    std::string slide_part;
    std::optional<std::string> placeholder_type;
    std::optional<std::string> placeholder_idx;
    std::uint64_t shape_id = 0;
    PackageFacts facts;
};

template <>
inline constexpr auto record_fields<PlaceholderShapeAddSummary> = fields(
    field("path", &PlaceholderShapeAddSummary::path),
    field("slide_index", &PlaceholderShapeAddSummary::slide_index),
    field("slide_part", &PlaceholderShapeAddSummary::slide_part),
    field("placeholder_type", &PlaceholderShapeAddSummary::placeholder_type),
    field("placeholder_idx", &PlaceholderShapeAddSummary::placeholder_idx),
    field("shape_id", &PlaceholderShapeAddSummary::shape_id), flattened(&PlaceholderShapeAddSummary::facts));

struct PlaceholderShapeBatchAddSummary {
    std::string path;
    std::uint64_t slide_index = 0;
    std::string slide_part;
    std::vector<std::uint64_t> shape_ids;
    PackageFacts facts;
};

template <>
inline constexpr auto record_fields<PlaceholderShapeBatchAddSummary> = fields(
    field("path", &PlaceholderShapeBatchAddSummary::path),
    field("slide_index", &PlaceholderShapeBatchAddSummary::slide_index),
    field("slide_part", &PlaceholderShapeBatchAddSummary::slide_part),
    field("shape_ids", &PlaceholderShapeBatchAddSummary::shape_ids),
    flattened(&PlaceholderShapeBatchAddSummary::facts));

// ---- input specifications -----------------------------------------------------------------

// One command of a freeform path, in the path's own coordinates: {"type": "move_to", "x": 0,
// "y": 0}, {"type": "line_to", ...} or {"type": "close"}.
struct PathMoveTo {
    std::int64_t x = 0;
    std::int64_t y = 0;
};
struct PathLineTo {
    std::int64_t x = 0;
    std::int64_t y = 0;
};
struct PathClose {};
using FreeformPathOperation = std::variant<PathMoveTo, PathLineTo, PathClose>;

template <>
inline constexpr auto record_fields<PathMoveTo> = fields(field("x", &PathMoveTo::x), field("y", &PathMoveTo::y));
template <>
inline constexpr auto record_fields<PathLineTo> = fields(field("x", &PathLineTo::x), field("y", &PathLineTo::y));
template <>
inline constexpr auto record_fields<PathClose> = fields();

// An adjustment guide of an auto shape: ["adj", 25000].
struct AdjustmentGuide {
    std::string name;
    std::int64_t value = 0;
};

template <>
inline constexpr auto record_fields<AdjustmentGuide> =
    fields(field("name", &AdjustmentGuide::name), field("value", &AdjustmentGuide::value));

// One placeholder to add; an absent field takes the schema's default (obj, horz, full, 0).
struct PlaceholderShapeSpec {
    std::optional<std::string> placeholder_type;
    std::optional<std::string> placeholder_orient;
    std::optional<std::string> placeholder_size;
    std::optional<std::string> placeholder_idx;
};

template <>
inline constexpr auto record_fields<PlaceholderShapeSpec> = fields(
    field("placeholder_type", &PlaceholderShapeSpec::placeholder_type),
    field("placeholder_orient", &PlaceholderShapeSpec::placeholder_orient),
    field("placeholder_size", &PlaceholderShapeSpec::placeholder_size),
    field("placeholder_idx", &PlaceholderShapeSpec::placeholder_idx));

}  // namespace velbrix

namespace velbrix::json {

template <>
inline constexpr std::string_view variant_tag<PathMoveTo> = "move_to";
template <>
inline constexpr std::string_view variant_tag<PathLineTo> = "line_to";
template <>
inline constexpr std::string_view variant_tag<PathClose> = "close";
template <>
inline constexpr std::string_view variant_name<FreeformPathOperation> = "FreeformPathOperation";
template <>
inline constexpr std::string_view record_name<PlaceholderShapeSpec> = "PlaceholderShapeSpec";
template <>
inline constexpr std::string_view record_name<AdjustmentGuide> = "AdjustmentGuide";

}  // namespace velbrix::json
