#pragma once
// The exported families "top level / group / nested group / deeper nested group / new group
// in a group" bound to one core operation per shape kind. An operation takes the group
// target after `input`, `output` and `slide_index`; each adapter below takes the indices of
// one level in its place and passes the target on, so a family is five frame rows:
//
//     &Frame<"add_slide_nested_group_shape_json", &AtTarget<&add_group_shape>::group,
//            "input", "output", "slide_index", "group_index">::def,

#include <cstdint>
#include <string_view>
#include <utility>

#include "velbrix_core/xml_package_helpers/slide/shape_tree.hpp"

namespace velbrix::native {

template <auto Op, class Signature = decltype(Op)>
struct AtTarget;

template <auto Op, class R, class... Rest>
struct AtTarget<Op, R (*)(std::string_view, std::string_view, std::uint64_t, GroupTarget, Rest...)> {
    using Index = std::uint64_t;

    static R top_level(std::string_view input, std::string_view output, Index slide, Rest... rest) {
        return Op(input, output, slide, GroupTarget::top_level(), std::forward<Rest>(rest)...);
    }
    static R group(std::string_view input, std::string_view output, Index slide, Index g, Rest... rest) {
        return Op(input, output, slide, GroupTarget::group(g), std::forward<Rest>(rest)...);
    }
    static R nested(std::string_view input, std::string_view output, Index slide, Index g, Index n, Rest... rest) {
        return Op(input, output, slide, GroupTarget::nested(g, n), std::forward<Rest>(rest)...);
    }
    static R deeper(std::string_view input, std::string_view output, Index slide, Index g, Index n, Index d,
                    Rest... rest) {
        return Op(input, output, slide, GroupTarget::deeper(g, n, d), std::forward<Rest>(rest)...);
    }
    static R new_group_in(std::string_view input, std::string_view output, Index slide, Index g, Rest... rest) {
        return Op(input, output, slide, GroupTarget::new_group_in(g), std::forward<Rest>(rest)...);
    }
};

}  // namespace velbrix::native
