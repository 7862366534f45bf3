#pragma once
// Moving and resizing shapes: the offset and extent of a shape's transform are set; its
// rotation, flips, child offsets and the transforms of enclosing groups stay as they are.
// A shape whose properties hold no transform (a placeholder that inherits its position)
// gets one.

#include <cstdint>
#include <string_view>

#include "velbrix_core/base/drawing_geometry.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/shape_index.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_edit.hpp"

namespace velbrix {

// The shape counted `shape_index` among the shapes of the slide that no other shape holds
// (sp, pic, cxnSp, grpSp, graphicFrame; a group counts once). Count 1 when moved, else 0.
[[nodiscard]] Result<SlideEdit> set_shape_geometry_at_index_in_slide(std::string_view slide_xml,
                                                                     TreeChildIndex shape_index, ShapeGeometry bounds);

// The child counted `child_index` among the shapes (other than groups) directly inside
// the grpSp counted `group_index` over the whole slide. Its values are in the group's
// child coordinate space.
[[nodiscard]] Result<SlideEdit> set_group_shape_child_geometry_in_slide(std::string_view slide_xml,
                                                                        std::uint64_t group_index,
                                                                        ContainerChildIndex child_index, ShapeGeometry bounds);

}  // namespace velbrix
