/*
 * Builds group-shape XML and splices a newly built shape into a slide's text. insert_new_shape
 * finds the target container, takes the slide's next free shape id, asks the builder for the
 * shape's XML, optionally wraps it in a new group and inserts it at the container's insertion
 * offset. add_shape_to_slide runs that inside one slide editor session: open the package, open the
 * slide, replace the slide part, commit. add_group_shape follows the same path with a builder that
 * makes an empty group.
 */
#include "velbrix_core/xml_builders.hpp"

#include "velbrix_core/text_template.hpp"
#include "velbrix_core/xml_package_helpers/slide_editor.hpp"

namespace velbrix {

namespace {

// The placeholders are the id and the number in the name; the offset, extent, child offset and
// child extent are all zero.
constexpr std::string_view empty_group_template =
    "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"{}\" name=\"Group {}\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
    "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/>"
    "<a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr></p:grpSp>";

// Same group frame as the empty group, with a third placeholder for the child shape's XML after
// the group properties.
constexpr std::string_view group_with_child_template =
    "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"{}\" name=\"Group {}\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
    "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/>"
    "<a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>{}</p:grpSp>";

}  // namespace

// The number in the name is one below the id: id 5 gives cNvPr id="5" name="Group 4".
std::string empty_group_xml(std::uint64_t id) { return fill(empty_group_template, {dec(id), dec(id - 1)}); }

std::string group_shape_with_child_xml(std::uint64_t group_id, std::string_view child_xml) {
    return fill(group_with_child_template, {dec(group_id), dec(group_id - 1), child_xml});
}

Result<ShapeInsertion> insert_new_shape(std::string_view slide_xml, const GroupTarget& target,
                                        const ShapeBuilder& build) {
    auto container = locate_container(slide_xml, target);
    if (!container) return std::unexpected(std::move(container.error()));
    // The builder runs only after the container has been located, so a bad target fails before any
    // shape XML is built.
    const std::uint64_t first_id = next_shape_id(slide_xml);
    // With a new group, the group takes the free id and the shape the next one: next free id 7
    // gives group 7 and shape 8. The returned id is always the shape's, never the group's.
    const std::uint64_t shape_id = target.in_new_group ? first_id + 1 : first_id;
    auto shape = build(shape_id);
    if (!shape) return std::unexpected(std::move(shape.error()));
    const std::string placed = target.in_new_group ? group_shape_with_child_xml(first_id, *shape) : std::move(*shape);
    std::string xml;
    xml.reserve(slide_xml.size() + placed.size());
    // The new text is the slide up to insert_at, then the placed shape, then the rest of the slide
    // unchanged.
    xml.append(slide_xml.substr(0, container->insert_at));
    xml.append(placed);
    xml.append(slide_xml.substr(container->insert_at));
    return ShapeInsertion{std::move(xml), shape_id};
}

Result<SlideShapeAddition> add_shape_to_slide(std::string_view input, std::string_view output,
                                              std::uint64_t slide_index, const GroupTarget& target,
                                              const ShapeBuilder& build) {
    auto editor = SlideEditor::open(input, output);
    if (!editor) return std::unexpected(std::move(editor.error()));
    auto slide = editor->open_slide(SlideRef::at(slide_index));
    if (!slide) return std::unexpected(std::move(slide.error()));
    auto inserted = insert_new_shape(slide->xml, target, build);
    if (!inserted) return std::unexpected(std::move(inserted.error()));
    // The replacement slide text must be put before commit, which writes the output under the
    // single-part replacement policy. Any failure at an earlier step is returned unchanged.
    editor->put_part(slide->part, std::move(inserted->xml));
    auto facts = editor->commit(CopyPolicy::SinglePartReplacement);
    if (!facts) return std::unexpected(std::move(facts.error()));
    return SlideShapeAddition{std::move(slide->part), inserted->shape_id, *facts};
}

Result<GroupShapeAddSummary> add_group_shape(std::string_view input, std::string_view output,
                                             std::uint64_t slide_index, GroupTarget target) {
    auto added = add_shape_to_slide(input, output, slide_index, target,
                                    [](std::uint64_t id) -> Result<std::string> { return empty_group_xml(id); });
    if (!added) return std::unexpected(std::move(added.error()));
    return GroupShapeAddSummary{std::string(output), slide_index, std::move(added->slide_part), added->shape_id,
                                added->facts};
}

}  // namespace velbrix
