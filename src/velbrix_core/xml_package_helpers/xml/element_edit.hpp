#pragma once
// Edits of one small element held whole (run, paragraph or body properties, a transform):
// its attributes, and its direct children by local name. New children take their place
// from the child-order table (set_child).

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

// The element whose start or empty-element event `e` was just read from `reader`, whole,
// as it stands in the source; the reader is left after its end.
[[nodiscard]] Result<std::string_view> take_element(const xml::Event& e, xml::Tokenizer& reader);

// The element with its start tag's attributes rewritten: a pair with a value replaces the
// attribute in place or is appended, a pair without one removes it.
[[nodiscard]] Result<std::string> set_element_attributes(std::string_view element_xml,
                                                         const std::vector<OptionalAttribute>& set);

// The element without its direct children whose local name passes `test`.
[[nodiscard]] Result<std::string> drop_children(std::string_view element_xml,
                                                const std::function<bool(std::string_view)>& test);

// The first direct child of that local name, whole.
[[nodiscard]] Result<std::optional<std::string>> find_child(std::string_view element_xml, std::string_view local);

struct ElementRemoval {
    std::string bytes;
    std::uint64_t removed = 0;
};

// Streams the XML and drops every element whose start or empty-element tag passes `test`,
// with all its content; every other event passes through byte for byte. Input that ends
// inside a dropped element is the error `eof_message`.
using ElementTest = std::function<bool(const xml::Event& tag)>;
[[nodiscard]] Result<ElementRemoval> remove_matching_elements(std::string_view xml_bytes, const ElementTest& test,
                                                              Message eof_message);

// The element's qualified name and its prefix ("a:rPr" -> "a").
[[nodiscard]] Result<std::string> element_name(std::string_view element_xml);

// `local` under `prefix` ("a", "latin" -> "a:latin"; "", "latin" -> "latin").
[[nodiscard]] std::string qualified(std::string_view prefix, std::string_view local);

// A new element: "<a:latin typeface="Arial"/>" (values escaped), "<a:lnSpc>inner</a:lnSpc>".
struct NewAttribute {
    std::string_view name;
    std::string_view value;
};
[[nodiscard]] std::string empty_tag(std::string_view prefix, std::string_view local,
                                    std::initializer_list<NewAttribute> attributes = {});
[[nodiscard]] std::string wrapped_element(std::string_view prefix, std::string_view local, std::string_view inner);

}  // namespace velbrix
