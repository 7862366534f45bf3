/*
 * Entry points that add a text box, a preset auto shape or a freeform shape to a slide. Each one
 * validates its arguments, wraps a shape-XML builder from auto_shapes in a NewShape together with
 * the shape's frame, and passes it to add_shape_to_slide. summarize_addition then turns that
 * result into the kind-specific summary. Validation runs before add_shape_to_slide is called, so
 * argument errors are reported without touching the slide.
 */
#include "velbrix_core/xml_builders/auto_shape_add.hpp"

#include <utility>
#include <variant>

#include "velbrix_core/xml_builders/auto_shapes.hpp"
#include "velbrix_core/xml_builders/shape_insertion.hpp"

namespace velbrix {

namespace {

// Only move-to and line-to carry a point; a close yields no point and always passes. Both
// coordinates of a point must lie within min_coordinate..max_coordinate, the same range as the
// frame offset.
Result<void> check_path_point(const FreeformPathOperation& operation) {
    struct Point {
        std::optional<std::pair<std::int64_t, std::int64_t>> operator()(const PathMoveTo& p) const {
            return std::pair{p.x, p.y};
        }
        std::optional<std::pair<std::int64_t, std::int64_t>> operator()(const PathLineTo& p) const {
            return std::pair{p.x, p.y};
        }
        std::optional<std::pair<std::int64_t, std::int64_t>> operator()(const PathClose&) const { return {}; }
    };
    const auto point = std::visit(Point{}, operation);
    if (!point) return {};
    return check_range({{"path point x", point->first}, {"path point y", point->second}}, min_coordinate,
                       max_coordinate);
}

// The summary frame is the validated geometry as given, with no rounding or clamping.
TransformSummary frame_of(const ShapeGeometry& g) { return {g.x, g.y, g.cx, g.cy}; }

}  // namespace

Result<TextBoxAddSummary> add_slide_text_box_impl(std::string_view input, std::string_view output,
                                                  std::uint64_t slide_index, GroupTarget target, std::uint64_t x_emu,
                                                  std::uint64_t y_emu, std::uint64_t cx_emu, std::uint64_t cy_emu,
                                                  std::optional<std::string_view> text) {
    // The unsigned inputs are checked by check_frame_emu and converted to signed geometry before
    // any builder exists.
    auto geometry = unsigned_geometry(x_emu, y_emu, cx_emu, cy_emu);
    if (!geometry) return pass(geometry);
    const ShapeGeometry g = *geometry;
    NewShape shape{[&](std::uint64_t id) -> Result<std::string> { return text_box_shape_xml(id, g, text); }, 1,
                   frame_of(g), {}};
    return summarize_addition<TextBoxAddSummary>(add_shape_to_slide(input, output, slide_index, target, shape),
                                                 output, slide_index);
}

Result<AutoShapeAddSummary> add_slide_auto_shape_impl(std::string_view input, std::string_view output,
                                                      std::uint64_t slide_index, GroupTarget target,
                                                      std::string_view preset_geometry, std::uint64_t x_emu,
                                                      std::uint64_t y_emu, std::uint64_t cx_emu, std::uint64_t cy_emu,
                                                      std::optional<std::string_view> text,
                                                      JsonArg<std::vector<AdjustmentGuide>> guides) {
    // The preset is checked first, so an unknown preset is the error reported even when the frame
    // is also out of range.
    auto display_name = auto_shape_display_name(preset_geometry);
    if (!display_name) return pass(display_name);
    auto geometry = unsigned_geometry(x_emu, y_emu, cx_emu, cy_emu);
    if (!geometry) return pass(geometry);
    const ShapeGeometry g = *geometry;
    NewShape shape{[&](std::uint64_t id) -> Result<std::string> {
                       return auto_shape_xml(id, *display_name, preset_geometry, g, text, guides.value);
                   },
                   1, frame_of(g), {}};
    return summarize_addition<AutoShapeAddSummary>(add_shape_to_slide(input, output, slide_index, target, shape),
                                                   output, slide_index, 0, preset_geometry);
}

Result<FreeformShapeAddSummary> add_slide_freeform_shape_impl(
    std::string_view input, std::string_view output, std::uint64_t slide_index, GroupTarget target,
    std::int64_t x_emu, std::int64_t y_emu, std::int64_t cx_emu, std::int64_t cy_emu, std::int64_t path_w,
    std::int64_t path_h, JsonArg<std::vector<FreeformPathOperation>> operations, std::optional<std::string_view> text) {
    // Offsets may be negative, down to min_coordinate, while the sizes and the path's own width
    // and height must be 0..max_coordinate. Each check runs only while every earlier one has
    // passed, so the first failure is the one returned.
    auto checked = check_range({{"x_emu", x_emu}, {"y_emu", y_emu}}, min_coordinate, max_coordinate);
    if (checked) checked = check_range({{"cx_emu", cx_emu}, {"cy_emu", cy_emu}, {"path_w", path_w}, {"path_h", path_h}},
                                       0, max_coordinate);
    // An empty operation list passes this loop; freeform_shape_xml refuses it when the builder
    // runs.
    for (std::size_t i = 0; checked && i < operations.value.size(); ++i) checked = check_path_point(operations.value[i]);
    if (!checked) return pass(checked);
    const ShapeGeometry g{x_emu, y_emu, cx_emu, cy_emu};
    NewShape shape{[&](std::uint64_t id) {
                       return freeform_shape_xml(id, g, path_w, path_h, operations.value, text);
                   },
                   1, frame_of(g), {}};
    return summarize_addition<FreeformShapeAddSummary>(add_shape_to_slide(input, output, slide_index, target, shape),
                                                       output, slide_index);
}

}  // namespace velbrix
