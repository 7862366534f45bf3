#pragma once
// The top-level shape blocks of a shape tree's content.

#include <string_view>
#include <vector>

namespace velbrix {

// The top-level shape elements of a shape tree's content, in document order. Shapes inside
// an "mc:AlternateContent" element are skipped with it; shapes inside a group stay inside
// the group's block.
[[nodiscard]] std::vector<std::string_view> extract_shape_blocks(std::string_view text);

}  // namespace velbrix
