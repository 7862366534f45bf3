#pragma once
// The order the schema gives the children of the elements that edits add children to, in
// one table. A new child goes before the first later sibling present, or before the
// parent's end tag; a child of the same slot (one of a choice such as the fills) is
// replaced where it stands.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

namespace velbrix {

// One element's children: each slot lists the local names that may stand there, "|"
// between the alternatives of a choice, in schema order.
struct ChildOrder {
    std::string_view parent;  // local name (with its usual prefix where two share one)
    std::initializer_list<std::string_view> slots;
};

// The slot of `child` among the children of `parent`; nothing when the table does not list
// either. A sibling the table does not know counts as an earlier one, except an extLst.
[[nodiscard]] std::optional<std::size_t> child_slot(std::string_view parent, std::string_view child);

// Whether a direct child `e` of `parent` (or the parent's end tag) is where a new `child`
// goes: the end tag, or a start or empty tag of a sibling that comes later than `child`.
[[nodiscard]] bool is_insert_point(const xml::Event& e, std::string_view parent, std::string_view child);

// The complete element `element_xml` (start tag to end tag, or one empty-element tag) with
// `child_xml`, whose local name is `child`, among its children: in place of a direct child
// of the same slot, else before the first later sibling, else before the end tag. An
// empty-element tag is opened up and closed with its own qualified name.
[[nodiscard]] Result<std::string> set_child(std::string_view element_xml, std::string_view child,
                                            std::string_view child_xml);

}  // namespace velbrix
