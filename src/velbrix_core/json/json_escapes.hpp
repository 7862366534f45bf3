#pragma once
// The two-character escapes of JSON strings: the letter after the backslash and the byte it
// stands for. The reader decodes them and the writer uses them for the bytes they cover.

#include <optional>

namespace velbrix::json {

struct ShortEscape {
    char letter;
    char byte;
};

inline constexpr ShortEscape short_escapes[] = {
    {'"', '"'}, {'\\', '\\'}, {'/', '/'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
};

// The byte `\letter` stands for.
[[nodiscard]] constexpr std::optional<char> unescaped_byte(char letter) {
    for (const ShortEscape& e : short_escapes)
        if (e.letter == letter) return e.byte;
    return std::nullopt;
}

// The letter that escapes `byte` (the solidus is written as it is).
[[nodiscard]] constexpr std::optional<char> escape_letter(char byte) {
    for (const ShortEscape& e : short_escapes)
        if (e.byte == byte && byte != '/') return e.letter;
    return std::nullopt;
}

}  // namespace velbrix::json
