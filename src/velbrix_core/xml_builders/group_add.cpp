/*
 * Adds a group in one of two ways. add_group_shape gives add_shape_to_slide a builder for an empty
 * group at the id it is handed. group_existing_group_children rewrites the slide text through
 * edit_slide_text, letting group_children_xml wrap the chosen children of the target in a new
 * group. Both results go through summarize_addition.
 */
#include "velbrix_core/xml_builders/group_add.hpp"

#include <utility>

#include "velbrix_core/xml_builders/groups.hpp"
#include "velbrix_core/xml_builders/shape_insertion.hpp"

namespace velbrix {

Result<GroupShapeAddSummary> add_group_shape(std::string_view input, std::string_view output,
                                             std::uint64_t slide_index, GroupTarget target) {
    auto added = add_shape_to_slide(input, output, slide_index, target,
                                    [](std::uint64_t id) -> Result<std::string> { return empty_group_xml(id); });
    return summarize_addition<GroupShapeAddSummary>(std::move(added), output, slide_index);
}

Result<GroupShapeAddSummary> group_existing_group_children(std::string_view input, std::string_view output,
                                                           std::uint64_t slide_index, GroupTarget target,
                                                           std::vector<std::uint64_t> child_indices) {
    // group_children_xml refuses an empty list, an index past the target's children, a repeated
    // index and a child without a transform; those refusals pass through.
    auto regrouped = edit_slide_text(input, output, slide_index, [&](std::string_view slide_xml) {
        return group_children_xml(slide_xml, target, child_indices);
    });
    return summarize_addition<GroupShapeAddSummary>(std::move(regrouped), output, slide_index);
}

}  // namespace velbrix
