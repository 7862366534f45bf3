#include "velbrix_core/workbook_cell_update/spreadsheet_text.hpp"

#include <vector>

#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// "_x" and four hex digits at `at`: a reader would take it for an escape.
bool looks_like_escape(std::string_view text, std::size_t at) {
    if (text.size() - at < 6 || text[at] != '_' || text[at + 1] != 'x') return false;
    for (std::size_t i = at + 2; i < at + 6; ++i)
        if (!is_hex_digit(text[i])) return false;
    return true;
}

// Control characters that need an escape: all but tab and line feed in element content,
// all of them in attribute values. Carriage return is escaped everywhere, since readers
// turn it into a line feed.
bool needs_escape(unsigned char c, TextPlace place) {
    if (c >= 0x20) return false;
    if (place == TextPlace::Element && (c == '\t' || c == '\n')) return false;
    return true;
}

}  // namespace

std::string encode_spreadsheet_text(std::string_view text, TextPlace place) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (needs_escape(c, place)) {
            append_char_escape(out, c);
        } else if (c == '_' && looks_like_escape(text, i)) {
            append_char_escape(out, '_');
        } else if (const auto unholdable = c == 0xEF ? unholdable_char_at(text, i) : std::nullopt) {
            append_char_escape(out, unholdable->code);
            i += unholdable->length - 1;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void write_text_element(xml::EventWriter& writer, std::string_view name, std::string_view text) {
    const bool preserve = !text.empty() && (is_xml_space(text.front()) || is_xml_space(text.back()));
    static const std::vector<xml::Attribute> preserve_space = {{"xml:space", "preserve", '"'}};
    writer.write_start(name, preserve ? preserve_space : std::vector<xml::Attribute>{});
    writer.write_text(encode_spreadsheet_text(text, TextPlace::Element));
    writer.write_end(name);
}

}  // namespace velbrix
