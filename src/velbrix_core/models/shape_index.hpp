#pragma once
// The three ways a slide's shapes are counted. Each function takes the one its name gives, so a
// reader sees which count an index is; the values are plain 0-based counts in document order.

#include <cstdint>

namespace velbrix {

// Every p:sp of the slide, those inside groups included: the shapes text and formatting
// edits address (a picture, a table or a group takes no number).
using TextShapeIndex = std::uint64_t;

// The direct children of the slide's shape tree (sp, pic, graphicFrame, grpSp, cxnSp,
// contentPart; a group counts once, with everything inside it): deletion and geometry.
using TreeChildIndex = std::uint64_t;

// The direct children of one container (the shape tree or a group): the groups a new shape's
// target walks through (every child counts), and the child a group child edit addresses
// (its sp children for text, its children other than groups for geometry).
using ContainerChildIndex = std::uint64_t;

}  // namespace velbrix
