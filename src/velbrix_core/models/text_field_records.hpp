#pragma once
// Records of filling text fields: the caller's fields (a JSON object of key -> value texts,
// kept in the caller's order) and the result, per key its count and slides.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/json/json_arg.hpp"
#include "velbrix_core/json/json_reader.hpp"
#include "velbrix_core/models/fields.hpp"
#include "velbrix_core/models/package_records.hpp"

namespace velbrix {

// The most fields one call fills, and the longest key (bytes).
inline constexpr std::size_t max_text_fields = 100'000;
inline constexpr std::size_t max_text_field_key_bytes = 64 * 1024;

struct TextField {
    std::string key;    // literal text, any delimiters
    std::string value;  // replaces every occurrence of the key
};

// The fields in the order the caller's object lists them.
struct TextFields {
    std::vector<TextField> entries;
};

// One key's replacements and the slides (indices in slide order) they were made on.
struct TextFieldCount {
    std::string key;
    std::uint64_t replacements = 0;
    std::vector<std::uint64_t> slide_indices;
};
template <>
inline constexpr auto record_fields<TextFieldCount> =
    fields(field("key", &TextFieldCount::key), field("replacements", &TextFieldCount::replacements),
           field("slide_indices", &TextFieldCount::slide_indices));

struct TextFieldsFillSummary {
    std::string path;
    std::uint64_t replacements = 0;
    PackageFacts facts;
    std::vector<TextFieldCount> fields;       // every key, in the caller's order
    std::vector<std::string> keys_not_found;  // the keys replaced nowhere
};
template <>
inline constexpr auto record_fields<TextFieldsFillSummary> =
    fields(field("path", &TextFieldsFillSummary::path), field("replacements", &TextFieldsFillSummary::replacements),
           flattened(&TextFieldsFillSummary::facts), field("fields", &TextFieldsFillSummary::fields),
           field("keys_not_found", &TextFieldsFillSummary::keys_not_found));

namespace json {

// A JSON object whose member values are strings, read in order; a key given twice refused.
template <>
struct Reader<TextFields> {
    static std::expected<TextFields, Error> read(Cursor& c) {
        if (c.peek() != '{') return std::unexpected(refuse_type(c, "a map"));
        if (auto opened = c.open(); !opened) return pass(opened);
        TextFields out;
        std::unordered_set<std::string> seen;
        for (bool first = true;; first = false) {
            auto key = c.next_key(first);
            if (!key) return pass(key);
            if (!*key) return out;
            std::string name(**key);
            auto value = Reader<std::string>::read(c);
            if (!value) return pass(value);
            if (!seen.insert(name).second) {
                if (auto rest = c.skip_members(); !rest) return pass(rest);
                return std::unexpected(c.here("duplicate field `" + echoed(name) + "`"));
            }
            out.entries.push_back(TextField{std::move(name), std::move(*value)});
        }
    }
};

}  // namespace json

// fields_json: an object of key -> value strings. The reader's own message for JSON of
// another shape; the limits are checked by the operation.
template <>
[[nodiscard]] inline std::expected<JsonArg<TextFields>, std::string> parse_json_arg<TextFields>(
    std::string_view text) {
    auto fields = json::read_text<TextFields>(text);
    if (!fields) return pass(fields);
    return JsonArg<TextFields>{std::move(*fields)};
}

}  // namespace velbrix
