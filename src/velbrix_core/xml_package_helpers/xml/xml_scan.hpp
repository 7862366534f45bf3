#pragma once
// Text scanning and event helpers shared by every editor.
//
// Text scanning works on byte offsets of one part text with the conventional prefixes
// ("<p:sp", "</p:grpSp>"); event helpers work on tokenizer events by local name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/base/utf8_text.hpp"  // decode_utf8_lossy, is_valid_utf8
#include "velbrix_core/xml_package_helpers/xml/xml_escape.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

namespace velbrix {

// ---- text scanning ---------------------------------------------------------------------

// Offset of `needle` at or after `from`, or npos: a fast substring search for markup.
[[nodiscard]] std::size_t find_bytes(std::string_view text, std::string_view needle, std::size_t from = 0);

// Offset of the first "<" + name at or after `from` whose next character ends the name
// (space, "/", ">" or white space), so "<p:sp" does not match "<p:spTree".
[[nodiscard]] std::optional<std::size_t> find_tag_start(std::string_view text, std::size_t from, std::string_view name);

// Whether "<" + name starts at `at` under the same boundary rule.
[[nodiscard]] bool is_tag_start_at(std::string_view text, std::size_t at, std::string_view name);

struct ShapeStart {
    std::size_t offset;
    std::string_view name;  // "p:sp", "p:pic", "p:graphicFrame", "p:grpSp" or "p:cxnSp"
};
// The earliest shape start at or after `from`.
[[nodiscard]] std::optional<ShapeStart> find_next_shape_start(std::string_view text, std::size_t from);

// Offset just past the element whose start tag of `name` is at `start`: past the tag itself
// when it is an empty-element tag, else past the matching end tag (nested elements of the
// same name are paired, empty-element ones are complete). Linear in the text scanned.
[[nodiscard]] std::optional<std::size_t> find_element_end(std::string_view text, std::size_t start, std::string_view name);

// The first start tag of `name`, from its "<" to the first ">" after it.
[[nodiscard]] std::optional<std::string_view> element_start_tag(std::string_view text, std::string_view name);

// Raw value of the first name="..." in the text of a tag (plain substring search, no
// decoding), for scans over text; an event's attributes are read with xml::attribute.
[[nodiscard]] std::optional<std::string_view> attribute_value(std::string_view tag, std::string_view name);

// The text with `insertion` placed before the last `marker`; XmlTextDecode
// "expected closing marker {}" when the marker is missing.
[[nodiscard]] Result<std::string> insert_before(std::string_view bytes, std::string_view marker, std::string_view insertion);

// The same, with a missing marker as the error `missing`.
[[nodiscard]] Result<std::string> insert_before_or_refuse(std::string_view text, std::string_view marker,
                                                          std::string_view insertion, Message missing);

// The text with the first `name` element (or empty-element tag) replaced; unchanged when
// it has no end.
[[nodiscard]] std::string replace_element(std::string_view text, std::string_view name, std::string_view replacement);

// Whether any start or empty-element tag has this local name (false at an XML error).
[[nodiscard]] bool has_element(std::string_view bytes, std::string_view local);

// Parses an unsigned 64-bit decimal number with an optional leading "+"; nothing for
// anything else (empty, a sign alone, other characters, too large).
[[nodiscard]] std::optional<std::uint64_t> parse_u64(std::string_view digits);

// ---- event helpers ---------------------------------------------------------------------

[[nodiscard]] bool is_shape_element_name(std::string_view local);

// Consumes events through the end of the element whose start event was just read.
[[nodiscard]] Result<void> skip_current_element(xml::Tokenizer& tokenizer);

// A text event's text with line ends normalised (CRLF and CR become LF), as a view: of the
// event's own bytes when they hold no carriage return, else of the normalised copy made in
// `scratch`.
[[nodiscard]] std::string_view normalized_text(const xml::Event& text_event, std::string& scratch);
// The text a reference event stands for; an unknown entity comes back as "&name;".
[[nodiscard]] std::optional<std::string> xml_reference_content(const xml::Event& reference_event);

// The id of a cNvPr event (its first attribute of local name "id", decoded), as a number.
[[nodiscard]] std::optional<std::uint64_t> extract_shape_id_from_event(const xml::Event& start);

struct RawAttribute {
    std::string name;
    std::string value;
};
struct OptionalAttribute {
    std::string name;
    std::optional<std::string> value;
};

// Rebuilt start tags (an empty-element event stays an empty-element tag). `with_raw_attributes`
// writes values unchanged; the two rewriters escape the new values.
[[nodiscard]] std::string with_raw_attributes(const xml::Event& start, const std::vector<std::string_view>& drop,
                                              const std::vector<RawAttribute>& set);
[[nodiscard]] std::string rewrite_event_attributes(const xml::Event& start, const std::vector<RawAttribute>& set);
[[nodiscard]] std::string rewrite_event_optional_attributes(const xml::Event& start,
                                                            const std::vector<OptionalAttribute>& set);

}  // namespace velbrix
