/*
 * Fills placeholders in a template from a list of string arguments and copies every other
 * character as it stands.
 */
#include "velbrix_core/text_template.hpp"

namespace velbrix {

std::string fill(std::string_view tmpl, std::initializer_list<std::string_view> args) {
    const std::string_view* values = args.begin();
    std::string out;
    out.reserve(tmpl.size() + 16 * args.size());
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < tmpl.size()) {
        const char c = tmpl[i];
        if (c == '{') {
            std::size_t close = tmpl.find('}', i + 1);
            std::string_view inner = close == std::string_view::npos ? std::string_view{} : tmpl.substr(i + 1, close - i - 1);
            bool numeric = !inner.empty() && inner.find_first_not_of("0123456789") == std::string_view::npos;
            // Only "{}" and "{digits}" are placeholders. A "{" with no closing brace, or around
            // anything else, is copied literally and scanning moves on one character.
            if (close != std::string_view::npos && (inner.empty() || numeric)) {
                std::size_t index = next;
                if (numeric) {
                    index = 0;
                    for (char d : inner) index = index * 10 + static_cast<std::size_t>(d - '0');
                }
                if (index < args.size()) out += values[index];
                // A numbered placeholder also moves the next "{}". fill("{1} {} {0}", {"a","b"})
                // gives "b", then nothing for "{}" because index 2 is out of range, then "a", for
                // "b  a".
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

}  // namespace velbrix
