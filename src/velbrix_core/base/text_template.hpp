#pragma once
// Filling the system's quoted templates: "{}" takes the next argument, "{n}" the argument
// with that 0-based number. Used for messages and XML templates alike.
//
// A message that echoes a caller's value (a name, a preset, a part name, a path) passes it
// through echoed() first, so that a huge argument cannot make a huge message.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace velbrix {

[[nodiscard]] std::string fill(std::string_view tmpl, std::initializer_list<std::string_view> args);
[[nodiscard]] std::string fill(std::string_view tmpl, std::span<const std::string_view> args);

// Characters (code points) of an echoed value shown in a message; a file path is shown whole
// up to the longest path the system accepts.
inline constexpr std::size_t echo_limit = 200;
inline constexpr std::size_t path_echo_limit = 4096;

// The value itself when it has at most `limit` characters; otherwise its first `limit`
// characters, "…" and its length: "abc… (100000000 characters)". Never cuts a UTF-8 sequence.
[[nodiscard]] std::string echoed(std::string_view value, std::size_t limit = echo_limit);
[[nodiscard]] inline std::string echoed_path(std::string_view path) { return echoed(path, path_echo_limit); }

// Decimal text of an unsigned or signed integer, for template arguments.
[[nodiscard]] inline std::string dec(std::uint64_t v) { return std::to_string(v); }
[[nodiscard]] inline std::string dec_signed(std::int64_t v) { return std::to_string(v); }

}  // namespace velbrix
