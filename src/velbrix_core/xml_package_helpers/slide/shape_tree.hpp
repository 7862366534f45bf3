#pragma once
// Where new shapes go in a slide's shape tree: the direct children of a container (the
// shape tree or a group), and the group that a target of up to three indices selects.
//
// A direct child is a shape element (sp, pic, graphicFrame, grpSp, cxnSp, contentPart) or
// an mc:AlternateContent holding one: the alternatives are copies of one shape, so they
// count and move as one child. Every walk is one tokenizer pass over the container's text,
// whatever the nesting depth of what it holds.

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/shape_index.hpp"

namespace velbrix {

// A group addressed from the slide: `depth` indices (0 to 3) walk from the top level of
// the shape tree (the first counts top-level groups only, the next ones count every direct
// child of the group reached so far, which must be a group); `in_new_group` wraps the new
// content in a new group placed in the target.
struct GroupTarget {
    std::array<ContainerChildIndex, 3> indices{};
    std::uint8_t depth = 0;
    bool in_new_group = false;

    [[nodiscard]] static GroupTarget top_level() { return {}; }
    [[nodiscard]] static GroupTarget group(std::uint64_t g) { return {{g, 0, 0}, 1, false}; }
    [[nodiscard]] static GroupTarget nested(std::uint64_t g, std::uint64_t n) { return {{g, n, 0}, 2, false}; }
    [[nodiscard]] static GroupTarget deeper(std::uint64_t g, std::uint64_t n, std::uint64_t d) {
        return {{g, n, d}, 3, false};
    }
    [[nodiscard]] static GroupTarget new_group_in(std::uint64_t g) { return {{g, 0, 0}, 1, true}; }
};

// A byte range of the slide text.
struct TextRange {
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct ShapeChild {
    TextRange range;
    std::string_view local;  // local name of the child element (AlternateContent included)
    bool is_group = false;   // a grpSp
};

// The container selected by a target: its whole element, its direct children in document
// order, and where a new last child goes (before a trailing p:extLst, else before the
// container's end tag).
struct ShapeContainer {
    TextRange range;
    std::vector<ShapeChild> children;
    std::size_t insert_at = 0;
};

// The shape tree (the first spTree element) of a slide; the message of a missing
// "</p:spTree>" when it is absent or not closed.
[[nodiscard]] Result<ShapeContainer> locate_shape_tree(std::string_view slide_xml);

// The direct children of the container element that starts at `begin`.
[[nodiscard]] Result<ShapeContainer> read_container(std::string_view slide_xml, std::size_t begin);

// Every cNvPr id of the slide, at any depth.
[[nodiscard]] std::set<std::uint64_t> used_shape_ids(std::string_view slide_xml);

// The first of `count` consecutive ids for new shapes: one more than the largest cNvPr id of
// the slide (1 for none) while the last fits the 32-bit ids of the schema, else the
// smallest run of unused ids.
[[nodiscard]] std::uint64_t next_shape_id(std::string_view slide_xml, std::uint64_t count = 1);

// The containers a target walks through: the shape tree first, the selected group last;
// with the messages of a missing or wrong index.
[[nodiscard]] Result<std::vector<ShapeContainer>> locate_container_path(std::string_view slide_xml,
                                                                         const GroupTarget& target);

// The container a target selects (the last of its path).
[[nodiscard]] Result<ShapeContainer> locate_container(std::string_view slide_xml, const GroupTarget& target);

}  // namespace velbrix
