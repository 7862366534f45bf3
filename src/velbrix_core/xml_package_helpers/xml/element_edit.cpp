/*
 * Edits one element held whole as text, working from tokenizer events over its bytes. first_tag
 * finds the element's opening tag, and for_each_child walks its direct children, passing each
 * child's byte range. The edit functions build new strings from the untouched byte ranges around
 * what they change. remove_matching_elements streams a whole document instead and rewrites each
 * kept event through an EventWriter. The builders at the end make new tags from a prefix and a
 * local name.
 */
#include "velbrix_core/xml_package_helpers/xml/element_edit.hpp"

namespace velbrix {

namespace {

// The first event of the element (its start or empty-element tag).
Result<xml::Event> first_tag(std::string_view element_xml, xml::Tokenizer& tokenizer) {
    // Text, comments and declarations before the tag are skipped. Meeting an end tag or the end of
    // input first means there is no element.
    while (true) {
        auto event = tokenizer.next();
        if (!event) return pass(event);
        if (event->is_tag_open()) return *event;
        if (event->kind == xml::EventKind::Eof || event->kind == xml::EventKind::End)
            return failure(Message::ElementExpected);
    }
    (void)element_xml;
}

// Walks the direct children of the element: `visit(event, begin, end)` for each child tag,
// with the byte range of the whole child.
template <class Visit>
Result<void> for_each_child(std::string_view element_xml, Visit visit) {
    xml::Tokenizer tokenizer(element_xml);
    auto open = first_tag(element_xml, tokenizer);
    if (!open) return pass(open);
    // An empty-element tag has no children, so nothing is visited.
    if (open->kind == xml::EventKind::Empty) return {};
    while (true) {
        const std::size_t begin = tokenizer.offset();
        auto event = tokenizer.next();
        if (!event) return pass(event);
        if (event->kind == xml::EventKind::Eof) return failure(Message::XmlEndWhileSkipping);
        // Since each child with content is skipped whole, the first end tag seen at this level is
        // the element's own.
        if (event->kind == xml::EventKind::End) return {};
        if (!event->is_tag_open()) continue;
        // A child with content is skipped to its end tag, so [begin, offset) covers the whole
        // child and deeper elements are never visited.
        if (event->kind == xml::EventKind::Start)
            if (auto skipped = skip_current_element(tokenizer); !skipped) return skipped;
        // A visitor that returns false ends the walk early, without reading the rest of the
        // element.
        if (!visit(*event, begin, tokenizer.offset())) return {};
    }
}

}  // namespace

Result<std::string_view> take_element(const xml::Event& e, xml::Tokenizer& reader) {
    const std::string_view source = reader.source();
    // The start offset is computed from the event's position inside the reader's source, so `e`
    // must have been read from this same reader.
    const auto begin = static_cast<std::size_t>(e.raw.data() - source.data());
    if (e.kind == xml::EventKind::Start)
        if (auto skipped = skip_current_element(reader); !skipped) return pass(skipped);
    return source.substr(begin, reader.offset() - begin);
}

Result<std::string> set_element_attributes(std::string_view element_xml, const std::vector<OptionalAttribute>& set) {
    if (set.empty()) return std::string(element_xml);
    xml::Tokenizer tokenizer(element_xml);
    auto open = first_tag(element_xml, tokenizer);
    if (!open) return pass(open);
    // The same pointer difference locates the opening tag inside element_xml; only that tag's
    // bytes are rewritten.
    const auto begin = static_cast<std::size_t>(open->raw.data() - element_xml.data());
    std::string out(element_xml.substr(0, begin));
    out += rewrite_event_optional_attributes(*open, set);
    out += element_xml.substr(begin + open->raw.size());
    return out;
}

Result<std::string> drop_children(std::string_view element_xml, const std::function<bool(std::string_view)>& test) {
    std::string out;
    std::size_t copied = 0;
    auto walked = for_each_child(element_xml, [&](const xml::Event& e, std::size_t begin, std::size_t end) {
        if (test(xml::local_name(e.name))) {
            // Copies the bytes up to the dropped child, then resumes after it, so text between
            // children, such as whitespace, stays. Example: with children A, B and C and B
            // dropped, the copy stops at B's start and restarts at B's end.
            out.append(element_xml.substr(copied, begin - copied));
            copied = end;
        }
        return true;
    });
    if (!walked) return pass(walked);
    out.append(element_xml.substr(copied));
    return out;
}

Result<std::optional<std::string>> find_child(std::string_view element_xml, std::string_view local) {
    std::optional<std::string> found;
    auto walked = for_each_child(element_xml, [&](const xml::Event& e, std::size_t begin, std::size_t end) {
        if (xml::local_name(e.name) != local) return true;
        found = std::string(element_xml.substr(begin, end - begin));
        return false;
    });
    if (!walked) return pass(walked);
    return found;
}

Result<ElementRemoval> remove_matching_elements(std::string_view xml_bytes, const ElementTest& test,
                                                Message eof_message) {
    xml::Tokenizer tokenizer(xml_bytes);
    // The writer's buffer is sized from the input's length.
    xml::EventWriter writer(xml_bytes.size());
    ElementRemoval result;
    std::size_t skip_depth = 0;  // inside a dropped start tag
    while (true) {
        auto event = tokenizer.next();
        if (!event) return pass(event);
        if (event->kind == xml::EventKind::Eof) break;
        // skip_depth counts how deep the scan is inside a removed element, and that element's own
        // end tag brings it back to 0. Empty-element tags inside it leave the count unchanged, and
        // no event inside is written.
        if (skip_depth > 0) {
            if (event->kind == xml::EventKind::Start) ++skip_depth;
            if (event->kind == xml::EventKind::End) --skip_depth;
        } else if (event->is_tag_open() && test(*event)) {
            ++result.removed;
            if (event->kind == xml::EventKind::Start) skip_depth = 1;
        } else {
            writer.write(*event);
        }
    }
    // The input ended while an element was still being dropped.
    if (skip_depth > 0) return failure(eof_message);
    result.bytes = writer.take();
    return result;
}

Result<std::string> element_name(std::string_view element_xml) {
    xml::Tokenizer tokenizer(element_xml);
    auto open = first_tag(element_xml, tokenizer);
    if (!open) return pass(open);
    return std::string(open->name);
}

std::string qualified(std::string_view prefix, std::string_view local) {
    // An empty prefix gives the bare local name, with no colon.
    if (prefix.empty()) return std::string(local);
    std::string out(prefix);
    return out.append(":").append(local);
}

std::string empty_tag(std::string_view prefix, std::string_view local, std::initializer_list<NewAttribute> attributes) {
    std::string out("<");
    out.append(qualified(prefix, local));
    for (const NewAttribute& a : attributes) {
        out.append(" ").append(a.name).append("=\"");
        append_escaped(out, a.value, EscapeContext::Attribute);
        out.append("\"");
    }
    return out.append("/>");
}

std::string wrapped_element(std::string_view prefix, std::string_view local, std::string_view inner) {
    const std::string name = qualified(prefix, local);
    std::string out("<");
    out.append(name).append(">").append(inner).append("</").append(name).append(">");
    return out;
}

}  // namespace velbrix
