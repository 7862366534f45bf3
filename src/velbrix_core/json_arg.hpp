#pragma once
// A JSON-text argument: the caller passes text, the operation receives the typed value.
// Parsing happens once, before the operation runs; a parse or shape failure carries the
// JSON reader's own message (what was wrong, and where).

#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace velbrix {

template <class T>
struct JsonArg {
    T value;
};

// Parses `text` and converts it with the `from_json` found for T (nlohmann's own for
// standard containers, tuples and arrays; a record's own next to its definition).
template <class T>
[[nodiscard]] std::expected<JsonArg<T>, std::string> parse_json_arg(std::string_view text) {
    try {
        return JsonArg<T>{nlohmann::json::parse(text.begin(), text.end()).template get<T>()};
    } catch (const nlohmann::json::exception& e) {
        return std::unexpected(std::string(e.what()));
    }
}

}  // namespace velbrix
