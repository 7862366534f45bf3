#pragma once
// UTF-8 validation, lenient decoding and encoding, shared by the XML scanners and the JSON
// reader and writer.
//
// An invalid sequence is replaced by one U+FFFD per "maximal subpart" (the lead byte and
// the continuation bytes that still form a valid prefix), the rule Python's "replace" uses.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velbrix {

inline constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// Offset of the first byte at or after `i` that is not ASCII (eight bytes at a time).
[[nodiscard]] std::size_t ascii_run_end(std::string_view s, std::size_t i);

[[nodiscard]] inline bool is_ascii(std::string_view s) { return ascii_run_end(s, 0) == s.size(); }

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not valid there.
[[nodiscard]] std::size_t utf8_sequence_length(std::string_view s, std::size_t i);

// How many bytes one U+FFFD replaces at an invalid sequence starting at s[i] (at least 1).
[[nodiscard]] std::size_t invalid_utf8_prefix_length(std::string_view s, std::size_t i);

// The code point of the valid sequence of `len` bytes at s[i].
[[nodiscard]] std::uint32_t decode_code_point(std::string_view s, std::size_t i, std::size_t len);

// Bytes decoded leniently as UTF-8 (invalid sequences become U+FFFD).
[[nodiscard]] std::string decode_utf8_lossy(std::string_view bytes);
[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

// ASCII letters in lower case (other bytes unchanged), and comparison ignoring ASCII case:
// how part names, extensions and attribute keywords such as TargetMode are compared.
[[nodiscard]] constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
[[nodiscard]] std::string ascii_lower(std::string_view text);
[[nodiscard]] bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

// Appends the UTF-8 encoding of one code point.
void append_utf8(std::string& out, std::uint32_t cp);

// The bytes as UTF-8 text: a view of them when valid, else a lossy copy held in `storage`.
[[nodiscard]] std::string_view lossy_utf8_view(std::string_view bytes, std::string& storage);

}  // namespace velbrix
