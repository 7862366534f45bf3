/*
 * Substitutes arguments into "{}" and "{n}" placeholders in one left-to-right pass, and shortens
 * echoed values by counting UTF-8 lead bytes. The initializer-list overload of fill only wraps its
 * arguments in a span for the other overload.
 */
#include "velbrix_core/base/text_template.hpp"

namespace velbrix {

std::string fill(std::string_view tmpl, std::initializer_list<std::string_view> args) {
    return fill(tmpl, std::span<const std::string_view>(args.begin(), args.size()));
}

std::string fill(std::string_view tmpl, std::span<const std::string_view> args) {
    std::string out;
    out.reserve(tmpl.size() + 16 * args.size());
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < tmpl.size()) {
        const char c = tmpl[i];
        // Only "{}" or "{digits}" is a placeholder; "{x}" or a "{" with no "}" is copied as text,
        // one byte at a time.
        if (c == '{') {
            std::size_t close = tmpl.find('}', i + 1);
            std::string_view inner = close == std::string_view::npos ? std::string_view{} : tmpl.substr(i + 1, close - i - 1);
            bool numeric = !inner.empty() && inner.find_first_not_of("0123456789") == std::string_view::npos;
            if (close != std::string_view::npos && (inner.empty() || numeric)) {
                // A numbered placeholder also moves the counter on, so "{2}{}" uses argument 2 and
                // then argument 3.
                std::size_t index = next;
                if (numeric) {
                    index = 0;
                    for (char d : inner) index = index * 10 + static_cast<std::size_t>(d - '0');
                }
                // An index past the arguments inserts nothing but still advances: fill("{}-{}",
                // {"a"}) gives "a-".
                if (index < args.size()) out += args[index];
                next = index + 1;
                i = close + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

namespace {

// A byte that continues a UTF-8 sequence; every other byte starts a character.
constexpr bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string echoed(std::string_view value, std::size_t limit) {
    std::size_t characters = 0;
    std::size_t cut = value.size();
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (continues_character(value[i])) continue;
        // cut lands on the lead byte of character number limit+1: with limit 3, "abcdé" is cut at
        // byte 3 and gives "abc… (5 characters)".
        if (characters == limit) cut = i;
        ++characters;
    }
    if (characters <= limit) return std::string(value);
    std::string out(value.substr(0, cut));
    out += "\u2026 (";
    out += std::to_string(characters);
    out += " characters)";
    return out;
}

}  // namespace velbrix
