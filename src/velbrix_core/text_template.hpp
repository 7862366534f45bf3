#pragma once
// Filling the system's quoted templates: "{}" takes the next argument, "{n}" the argument
// with that 0-based number. Used for messages and XML templates alike.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace velbrix {

[[nodiscard]] std::string fill(std::string_view tmpl, std::initializer_list<std::string_view> args);

// Decimal text of an unsigned or signed integer, for template arguments.
[[nodiscard]] inline std::string dec(std::uint64_t v) { return std::to_string(v); }
[[nodiscard]] inline std::string dec_signed(std::int64_t v) { return std::to_string(v); }

}  // namespace velbrix
