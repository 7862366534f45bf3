/*
 * Reads a shape's position and size from its block text. The first a:xfrm, or a p:xfrm when the
 * block has no a:xfrm, supplies the x, y, cx and cy attributes of its a:off and a:ext tags, each
 * parsed as a signed 64-bit decimal.
 */
#include "velbrix_core/xml_package_helpers/slide/shape_transform.hpp"

#include <charconv>

#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

std::optional<std::int64_t> parse_i64(std::string_view text) {
    // from_chars accepts '-' but not '+', so '+' is stripped here and "+-5" is rejected. An empty
    // rest, trailing text or an out-of-range value gives nothing.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::int64_t int_attribute(std::string_view tag, std::string_view name) {
    const auto raw = attribute_value(tag, name);
    if (!raw) return 0;
    return parse_i64(*raw).value_or(0);
}

std::optional<TransformSummary> read_transform(std::string_view xfrm) {
    const auto offset = element_start_tag(xfrm, "a:off");
    const auto extent = element_start_tag(xfrm, "a:ext");
    if (!offset || !extent) return std::nullopt;
    return TransformSummary{int_attribute(*offset, "x"), int_attribute(*offset, "y"), int_attribute(*extent, "cx"),
                            int_attribute(*extent, "cy")};
}

std::optional<std::string_view> transform_element(std::string_view block, std::optional<std::size_t> a_xfrm,
                                                  std::optional<std::size_t> p_xfrm) {
    const auto element = [&](std::size_t start, std::string_view name) -> std::optional<std::string_view> {
        const auto end = find_element_end(block, start, name);
        if (!end) return std::nullopt;
        return block.substr(start, *end - start);
    };
    if (a_xfrm) return element(*a_xfrm, "a:xfrm");
    if (p_xfrm) return element(*p_xfrm, "p:xfrm");
    return std::nullopt;
}

std::optional<TransformSummary> extract_transform(std::string_view block) {
    const auto a_xfrm = find_tag_start(block, 0, "a:xfrm");
    // p:xfrm is searched only when the block has no a:xfrm at all, so an a:xfrm without an end
    // gives nothing instead of falling back.
    const auto p_xfrm = a_xfrm ? std::nullopt : find_tag_start(block, 0, "p:xfrm");
    return transform_element(block, a_xfrm, p_xfrm).and_then(read_transform);
}

}  // namespace velbrix
