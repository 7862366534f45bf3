#pragma once
// Where a shape stands on its slide, read from the text of its block: the offset and extent
// of its transform, written as signed decimal numbers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "velbrix_core/models/summary_records.hpp"

namespace velbrix {

// A decimal signed 64-bit number with an optional leading sign; nothing for anything else.
[[nodiscard]] std::optional<std::int64_t> parse_i64(std::string_view text);

// The raw value of `name` in a start tag read as a signed number; 0 when the tag has no such
// attribute or its value is not one.
[[nodiscard]] std::int64_t int_attribute(std::string_view tag, std::string_view name);

// Offset and extent of a transform element ("a:off" and "a:ext"); nothing when either is
// missing.
[[nodiscard]] std::optional<TransformSummary> read_transform(std::string_view xfrm);

// A block's transform element: the "a:xfrm" whose start tag is at `a_xfrm`, or else the
// "p:xfrm" (graphic frames) at `p_xfrm`; nothing when the one taken has no end.
[[nodiscard]] std::optional<std::string_view> transform_element(std::string_view block,
                                                                std::optional<std::size_t> a_xfrm,
                                                                std::optional<std::size_t> p_xfrm);

// The block's first offset and extent ("a:xfrm", else "p:xfrm"), or nothing.
[[nodiscard]] std::optional<TransformSummary> extract_transform(std::string_view block);

}  // namespace velbrix
