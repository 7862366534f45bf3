#pragma once
// A JSON-text argument: the caller passes text, the operation receives the typed value.
// Parsing happens once, before the operation runs; a parse or shape failure carries the
// JSON reader's own message (what was wrong, and where).

#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "velbrix_core/json/json_reader.hpp"

namespace velbrix {

template <class T>
struct JsonArg {
    T value;
};

// Parses `text` into T: records, variants of records and lists of them, through their field
// tables (json_reader.hpp).
template <class T>
[[nodiscard]] std::expected<JsonArg<T>, std::string> parse_json_arg(std::string_view text) {
    static_assert(json::reads_by_fields<T>, "a JSON argument is read through field tables");
    auto value = json::read_text<T>(text);
    if (!value) return pass(value);
    return JsonArg<T>{std::move(*value)};
}

}  // namespace velbrix
