#pragma once
// Text as SpreadsheetML stores it: characters that XML cannot carry become "_xHHHH_"
// escapes, and element texts are written by one function.

#include <string>
#include <string_view>

#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

namespace velbrix {

// Where the text goes: element content keeps tab and line feed; an attribute value would
// have them turned into spaces by every XML reader, so they are escaped there too.
enum class TextPlace : bool { Element, Attribute };

// The text with every character that XML cannot hold (or, in `place`, would not keep) as
// "_xHHHH_", and the "_" of a literal "_x" followed by four hex digits as "_x005F_", so that
// a reader decoding the escapes gets the text back. XML escaping is still to be done.
[[nodiscard]] std::string encode_spreadsheet_text(std::string_view text, TextPlace place);

// <name>text</name>, encoded and escaped; the start tag gets xml:space="preserve" when the
// text begins or ends with white space.
void write_text_element(xml::EventWriter& writer, std::string_view name, std::string_view text);

}  // namespace velbrix
