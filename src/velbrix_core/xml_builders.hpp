#pragma once
// New shapes on a slide: one insertion for every shape kind and every group target. A
// builder turns the new id into the shape's XML; the insertion gives the id, wraps the
// shape in a new group when the target asks for one, places it as the container's last
// child (before a trailing p:extLst) and commits the slide through the slide editor.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/package_records.hpp"
#include "velbrix_core/models/shape_records.hpp"
#include "velbrix_core/xml_package_helpers/shape_tree.hpp"

namespace velbrix {

// The XML of a new shape with the given id.
using ShapeBuilder = std::function<Result<std::string>(std::uint64_t shape_id)>;

struct ShapeInsertion {
    std::string xml;  // the new slide text
    std::uint64_t shape_id = 0;
};

// The empty group: id, id - 1.
[[nodiscard]] std::string empty_group_xml(std::uint64_t id);
// A new group with id `group_id` holding `child_xml`.
[[nodiscard]] std::string group_shape_with_child_xml(std::uint64_t group_id, std::string_view child_xml);

// The slide text with the built shape at the target. The shape gets the next free id; in a
// new group, the group gets it and the shape the one after.
[[nodiscard]] Result<ShapeInsertion> insert_new_shape(std::string_view slide_xml, const GroupTarget& target,
                                                      const ShapeBuilder& build);

struct SlideShapeAddition {
    std::string slide_part;
    std::uint64_t shape_id = 0;
    PackageFacts facts;
};

// Opens the input, inserts the built shape on the slide at `slide_index` and writes the output.
[[nodiscard]] Result<SlideShapeAddition> add_shape_to_slide(std::string_view input, std::string_view output,
                                                            std::uint64_t slide_index, const GroupTarget& target,
                                                            const ShapeBuilder& build);

// An empty group at the target.
[[nodiscard]] Result<GroupShapeAddSummary> add_group_shape(std::string_view input, std::string_view output,
                                                           std::uint64_t slide_index, GroupTarget target);

}  // namespace velbrix
