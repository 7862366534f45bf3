#pragma once
// New shapes on a slide: one insertion for every shape kind and every group target. A
// builder turns the new id into the shape's XML; the insertion gives the id, wraps the
// shape in a new group when the target asks for one, places it as the container's last
// child (before a trailing p:extLst) and commits the slide through the slide editor.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <string>
#include <string_view>

#include "velbrix_core/base/drawing_geometry.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/package_records.hpp"
#include "velbrix_core/models/shape_records.hpp"
#include "velbrix_core/models/summary_records.hpp"
#include "velbrix_core/xml_package_helpers/slide/shape_tree.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"

namespace velbrix {

// The XML of a new shape with the given id.
using ShapeBuilder = std::function<Result<std::string>(std::uint64_t shape_id)>;

// A check of the request against the slide, given the first id the new content will take.
using SlideCheck = std::function<Result<void>(std::string_view slide_xml, std::uint64_t first_id)>;

// What a shape kind asks of the insertion.
struct NewShape {
    ShapeBuilder build;                     // the XML, from the first of its ids
    std::uint64_t id_count = 1;             // consecutive ids the XML takes
    std::optional<TransformSummary> frame;  // its bounds in the target's coordinates, if it has any
    SlideCheck check;                       // optional
};

struct ShapeInsertion {
    std::string xml;  // the new slide text
    std::uint64_t shape_id = 0;
};

// ---- geometry the schema accepts ----------------------------------------------------------

struct NamedValue {
    std::string_view name;  // the caller's name for it, as the message shows it
    std::int64_t value;
};

// InvalidInput "{name} {value} is out of range ({low} to {high})" for the first value outside.
[[nodiscard]] Result<void> check_range(std::initializer_list<NamedValue> values, std::int64_t low, std::int64_t high);
// The same for unsigned values (offsets and extents passed as unsigned integers).
[[nodiscard]] Result<void> check_unsigned_range(std::initializer_list<std::pair<std::string_view, std::uint64_t>> values,
                                                std::uint64_t high);
// A frame passed as the unsigned x_emu, y_emu, cx_emu and cy_emu: each within the schema's
// coordinates (0 to max_coordinate), the message naming the first that is not.
[[nodiscard]] Result<void> check_frame_emu(std::uint64_t x, std::uint64_t y, std::uint64_t cx, std::uint64_t cy);

// The empty group: id, id - 1.
[[nodiscard]] std::string empty_group_xml(std::uint64_t id);
// A new group with id `group_id` holding `child_xml`.
[[nodiscard]] std::string group_shape_with_child_xml(std::uint64_t group_id, std::string_view child_xml);
// A new group with id `group_id` holding `children_xml` that lie within `frame`: the group is
// placed on the frame and maps its children onto it one to one.
[[nodiscard]] std::string group_shape_around_xml(std::uint64_t group_id, const TransformSummary& frame,
                                                 std::string_view children_xml);

// The slide text with the built shape at the target. The shape gets the next free id; in a
// new group, the group gets it and the shape the one after. A shape with a frame makes the
// groups around it grow to bound it, each keeping its children where they are drawn.
[[nodiscard]] Result<ShapeInsertion> insert_new_shape(std::string_view slide_xml, const GroupTarget& target,
                                                      const NewShape& shape);
[[nodiscard]] Result<ShapeInsertion> insert_new_shape(std::string_view slide_xml, const GroupTarget& target,
                                                      const ShapeBuilder& build);

// The slide's part, the new shape's id (value) and the package facts.
using SlideShapeAddition = EditDone<std::uint64_t>;

// The new slide text an edit makes of the slide text (an error ends the operation).
using SlideTextEdit = std::function<Result<ShapeInsertion>(std::string_view slide_xml)>;

// Opens the input, replaces the text of the slide at `slide_index` by what `edit` makes of
// it (new shapes in its tree), and writes the output.
[[nodiscard]] Result<SlideShapeAddition> edit_slide_text(std::string_view input, std::string_view output,
                                                         std::uint64_t slide_index, const SlideTextEdit& edit);

// Opens the input, inserts the built shape on the slide at `slide_index` and writes the output.
[[nodiscard]] Result<SlideShapeAddition> add_shape_to_slide(std::string_view input, std::string_view output,
                                                            std::uint64_t slide_index, const GroupTarget& target,
                                                            const NewShape& shape);
[[nodiscard]] Result<SlideShapeAddition> add_shape_to_slide(std::string_view input, std::string_view output,
                                                            std::uint64_t slide_index, const GroupTarget& target,
                                                            const ShapeBuilder& build);

// The summary of an addition, as every shape kind reports it: `Summary` is one of the
// add-summary records, with `preset` for the kinds that name one.
template <class Summary>
[[nodiscard]] Result<Summary> summarize_addition(Result<SlideShapeAddition> added, std::string_view output,
                                                 std::uint64_t slide_index, std::uint64_t id_offset = 0,
                                                 std::string_view preset = {}) {
    if (!added) return pass(added);
    Summary summary{};
    summary.path = std::string(output);
    summary.slide_index = slide_index;
    summary.slide_part = std::move(added->slide_part);
    summary.shape_id = added->value + id_offset;
    summary.facts = added->facts;
    if constexpr (requires { summary.preset_geometry; }) summary.preset_geometry = std::string(preset);
    return summary;
}

}  // namespace velbrix
