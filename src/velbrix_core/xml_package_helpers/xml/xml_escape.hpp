#pragma once
// Escaping text for XML: one escaper, its set of replaced bytes chosen by where the text goes
// (character data or an attribute value).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velbrix {

// A character that XML 1.0 cannot hold (U+0000-U+0008, U+000B, U+000C, U+000E-U+001F,
// U+FFFE, U+FFFF), found at a byte offset: its code point and its length in UTF-8.
struct UnholdableChar {
    std::uint32_t code = 0;
    std::size_t length = 1;
};
[[nodiscard]] std::optional<UnholdableChar> unholdable_char_at(std::string_view text, std::size_t at);

// "_xHHHH_" (upper-case hex): how python-pptx writes such a character and PowerPoint and
// Excel read it back.
void append_char_escape(std::string& out, std::uint32_t code);

// Where escaped text goes, which decides the bytes replaced.
enum class EscapeContext : std::uint8_t {
    // Character data: "&", "<", ">", the double quote and the apostrophe as entity references.
    Text,
    // A value in a double-quoted attribute: "&", the double quote, "<" and ">" as entity
    // references; tab, line feed and carriage return as character references, since a parser
    // turns them into spaces when they stand as they are; characters XML cannot hold as
    // "_xHHHH_", as the text writers do. The apostrophe stays (the templates keep it).
    TemplateAttribute,
    // The same with the apostrophe as "&apos;" (rebuilt tags).
    Attribute,
};

// Appends `text` with the bytes of that context replaced; every other byte is copied.
void append_escaped(std::string& out, std::string_view text, EscapeContext context);

// `text` escaped for a template's attribute: every value inserted into one.
[[nodiscard]] std::string xml_attr(std::string_view text);

}  // namespace velbrix
