#pragma once
// A JSON-text argument: the caller passes text, the operation receives the typed value.
// Parsing happens once, before the operation runs; a parse or shape failure carries the
// JSON reader's own message (what was wrong, and where).

#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "velbrix_core/json_reader.hpp"

namespace velbrix {

template <class T>
struct JsonArg {
    T value;
};

// Parses `text` into T: records and variants of records through their field tables
// (json_reader.hpp), anything else (lists of numbers, tuples, pairs) with nlohmann's
// `from_json`.
template <class T>
[[nodiscard]] std::expected<JsonArg<T>, std::string> parse_json_arg(std::string_view text) {
    if constexpr (json::reads_by_fields<T>) {
        auto value = json::read_text<T>(text);
        if (!value) return std::unexpected(std::move(value.error()));
        return JsonArg<T>{std::move(*value)};
    } else {
        try {
            return JsonArg<T>{nlohmann::json::parse(text.begin(), text.end()).template get<T>()};
        } catch (const nlohmann::json::exception& e) {
            return std::unexpected(std::string(e.what()));
        }
    }
}

}  // namespace velbrix
