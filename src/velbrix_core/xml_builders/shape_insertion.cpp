/*
 * Puts new shapes into a slide's shape tree by splicing text, and builds the group XML that can
 * wrap them. insert_new_shape finds the container path for the target and reserves consecutive
 * ids. It runs the shape's optional check, builds its XML and wraps it in a new group when the
 * target asks for one. It then splices the result at the innermost container's insert offset and,
 * for a framed shape inside existing groups, has fit_group_extents grow those groups.
 * edit_slide_text and add_shape_to_slide run that splice inside SlideEditor::edit_slide, which
 * opens the input package and writes the output.
 */
#include "velbrix_core/xml_builders/shape_insertion.hpp"

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/xml_builders/groups.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"

namespace velbrix {

namespace {

constexpr std::string_view empty_group_template =
    "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"{}\" name=\"Group {}\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
    "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/>"
    "<a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr></p:grpSp>";

constexpr std::string_view group_with_child_template =
    "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"{}\" name=\"Group {}\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
    "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/>"
    "<a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>{}</p:grpSp>";

// The placeholder {2} points back at the third argument, frame.x, so that the seven arguments also
// fill the child offset and extent with the frame's values. This makes the group map its children
// one to one.
constexpr std::string_view group_around_template =
    "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"{}\" name=\"Group {}\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
    "<p:grpSpPr><a:xfrm><a:off x=\"{}\" y=\"{}\"/><a:ext cx=\"{}\" cy=\"{}\"/><a:chOff x=\"{2}\" y=\"{}\"/>"
    "<a:chExt cx=\"{}\" cy=\"{}\"/></a:xfrm></p:grpSpPr>{}</p:grpSp>";

}  // namespace

// Both bounds are inclusive, and an empty list passes. The first value outside them ends the
// check, so later values are never reported.
Result<void> check_range(std::initializer_list<NamedValue> values, std::int64_t low, std::int64_t high) {
    for (const NamedValue& v : values)
        if (v.value < low || v.value > high)
            return failure(Message::ValueOutOfRange, {v.name, dec_signed(v.value), dec_signed(low), dec_signed(high)});
    return {};
}

// Unsigned values cannot go below zero, so only the upper bound is tested and the message shows 0
// as the low end.
Result<void> check_unsigned_range(std::initializer_list<std::pair<std::string_view, std::uint64_t>> values,
                                  std::uint64_t high) {
    for (const auto& [name, value] : values)
        if (value > high) return failure(Message::ValueOutOfRange, {name, dec(value), "0", dec(high)});
    return {};
}

Result<void> check_frame_emu(std::uint64_t x, std::uint64_t y, std::uint64_t cx, std::uint64_t cy) {
    return check_unsigned_range({{"x_emu", x}, {"y_emu", y}, {"cx_emu", cx}, {"cy_emu", cy}},
                                static_cast<std::uint64_t>(max_coordinate));
}

// The name number is one less than the id: id 5 gives a group named "Group 4".
std::string empty_group_xml(std::uint64_t id) { return fill(empty_group_template, {dec(id), dec(id - 1)}); }

std::string group_shape_with_child_xml(std::uint64_t group_id, std::string_view child_xml) {
    return fill(group_with_child_template, {dec(group_id), dec(group_id - 1), child_xml});
}

std::string group_shape_around_xml(std::uint64_t group_id, const TransformSummary& frame,
                                   std::string_view children_xml) {
    return fill(group_around_template, {dec(group_id), dec(group_id - 1), dec_signed(frame.x), dec_signed(frame.y),
                                        dec_signed(frame.cx), dec_signed(frame.cy), children_xml});
}

Result<ShapeInsertion> insert_new_shape(std::string_view slide_xml, const GroupTarget& target,
                                        const NewShape& shape) {
    auto path = locate_container_path(slide_xml, target);
    if (!path) return pass(path);
    const ShapeContainer& container = path->back();
    // A new group takes one id ahead of the shape. Example: with next free id 7 and id_count 1 in
    // a new group, the group gets 7 and the shape 8; without a group the shape gets 7.
    const std::uint64_t group_ids = target.in_new_group ? 1 : 0;
    const std::uint64_t first_id = next_shape_id(slide_xml, group_ids + shape.id_count);
    const std::uint64_t shape_id = first_id + group_ids;
    // The check is handed the shape's id, not the group's. It runs on the unchanged slide text
    // before anything is built.
    if (shape.check) {
        auto checked = shape.check(slide_xml, shape_id);
        if (!checked) return pass(checked);
    }
    auto built = shape.build(shape_id);
    if (!built) return pass(built);
    std::string placed;
    // A framed shape gets a group placed on its frame; an unframed one gets a group with an
    // all-zero transform.
    if (!target.in_new_group) placed = std::move(*built);
    else if (shape.frame) placed = group_shape_around_xml(first_id, *shape.frame, *built);
    else placed = group_shape_with_child_xml(first_id, *built);
    std::string xml;
    xml.reserve(slide_xml.size() + placed.size());
    // The placed XML goes in at the innermost container's insert_at offset, and the rest of the
    // slide text follows unchanged.
    xml.append(slide_xml.substr(0, container.insert_at));
    xml.append(placed);
    xml.append(slide_xml.substr(container.insert_at));
    // Only a framed shape inside at least one existing group needs fitting, so level 0 of the path
    // is not passed. The group start offsets come from the original text and lie before insert_at,
    // so the splice leaves them unchanged.
    if (shape.frame && path->size() > 1) {
        std::vector<std::size_t> groups;
        for (std::size_t level = 1; level < path->size(); ++level) groups.push_back((*path)[level].range.begin);
        auto fitted = fit_group_extents(std::move(xml), groups, *shape.frame);
        if (!fitted) return pass(fitted);
        xml = std::move(*fitted);
    }
    return ShapeInsertion{std::move(xml), shape_id};
}

Result<ShapeInsertion> insert_new_shape(std::string_view slide_xml, const GroupTarget& target,
                                        const ShapeBuilder& build) {
    // With no frame and no check, nothing is fitted and exactly one id is reserved.
    return insert_new_shape(slide_xml, target, NewShape{build, 1, std::nullopt, {}});
}

Result<SlideShapeAddition> add_shape_to_slide(std::string_view input, std::string_view output,
                                              std::uint64_t slide_index, const GroupTarget& target,
                                              const ShapeBuilder& build) {
    return add_shape_to_slide(input, output, slide_index, target, NewShape{build, 1, std::nullopt, {}});
}

// The change is declared as NewShapes. The callback swaps the edited text into the open slide and
// returns the new shape's id as the editor's value; an edit error is passed up as it is.
Result<SlideShapeAddition> edit_slide_text(std::string_view input, std::string_view output,
                                           std::uint64_t slide_index, const SlideTextEdit& edit) {
    auto editor = SlideEditor::open(input, output);
    if (!editor) return pass(editor);
    return editor->edit_slide(SlideRef::at(slide_index),
                              SlideEditing{SlideChange::NewShapes,
                                           [&](OpenSlide& slide, SlideEditor&) -> Result<std::uint64_t> {
                                               auto edited = edit(slide.xml);
                                               if (!edited) return pass(edited);
                                               slide.xml = std::move(edited->xml);
                                               return edited->shape_id;
                                           }});
}

Result<SlideShapeAddition> add_shape_to_slide(std::string_view input, std::string_view output,
                                              std::uint64_t slide_index, const GroupTarget& target,
                                              const NewShape& shape) {
    // The lambda holds target and shape by reference, which works because edit_slide_text calls it
    // before returning.
    return edit_slide_text(input, output, slide_index,
                           [&](std::string_view slide_xml) { return insert_new_shape(slide_xml, target, shape); });
}

}  // namespace velbrix
