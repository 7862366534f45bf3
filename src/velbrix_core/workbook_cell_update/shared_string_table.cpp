/*
 * Reads, extends and rewrites the workbook's shared-strings part in a few streaming passes.
 * for_each_item walks the part with the tokenizer, checks that the root is sst and that its
 * children are only si and extLst, and feeds each si's events to a fresh ItemReader. parse uses
 * that walk to count items and index the wanted plain texts, and read_shared_string_items uses it
 * to fetch texts by index. index_of then hands out indexes past the counted items for new strings.
 * rewrite streams the part again with the same table, updating the root's counts and inserting the
 * appended items.
 */
#include "velbrix_core/workbook_cell_update/shared_string_table.hpp"

#include <charconv>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_edit.hpp"
#include "velbrix_core/workbook_cell_update/spreadsheet_text.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

using xml::EventKind;

// Reads one si element (its start tag just read): its stored text when it is a plain item.
struct ItemReader {
    enum class State : std::uint8_t { InItem, InText, InOther };
    State state = State::InItem;
    std::size_t depth = 0;  // inside a child other than the first t
    // This counts the child elements of the si; parse treats an item as plain only when the count
    // is exactly one.
    std::uint64_t children = 0;
    bool plain = true;
    std::string text;

    // False once the si has ended.
    bool on(const xml::Event& e) {
        switch (state) {
            case State::InItem: return on_child(e);
            case State::InText: on_text(e); return true;
            case State::InOther:
                if (e.kind == EventKind::Start) ++depth;
                else if (e.kind == EventKind::End && --depth == 0) state = State::InItem;
                return true;
        }
        return true;
    }

    bool on_child(const xml::Event& e) {
        // Any End seen while in InItem closes the si itself, because the ends of the child
        // elements are consumed in the other states.
        if (e.kind == EventKind::End) return false;  // the end of the si
        if (!e.is_tag_open()) return true;
        ++children;
        // A second child, or a first child that is not t, makes the item not plain for good. An
        // empty first <t/> keeps it plain, with empty text.
        const bool first_text = children == 1 && xml::local_name(e.name) == "t";
        plain = plain && first_text;
        if (e.kind == EventKind::Start) {
            state = first_text ? State::InText : State::InOther;
            depth = 1;
        }
        return true;
    }

    void on_text(const xml::Event& e) {
        switch (e.kind) {
            case EventKind::Text: text += e.body; break;
            case EventKind::CData: text += e.body; break;
            // An entity reference that cannot be resolved adds nothing to the text.
            case EventKind::Reference: text += xml_reference_content(e).value_or(std::string()); break;
            case EventKind::End: state = State::InItem; break;
            case EventKind::Start:
            case EventKind::Empty:
                // An element inside the t, such as a run, makes the item not plain. If it has
                // content, it is skipped through InOther.
                plain = false;
                if (e.kind == EventKind::Start) state = State::InOther, depth = 1;
                break;
            default: break;
        }
    }
};

// Calls on_item(index, item) for every si of the part, in order. Xml error for malformed
// XML. A part whose root is not sst, or whose root holds an element other than si and extLst
// (the items of another format), is refused: its items could not be counted.
template <class OnItem>
[[nodiscard]] Result<void> for_each_item(std::string_view part_name, std::string_view part_xml, OnItem&& on_item) {
    xml::Tokenizer reader(part_xml);
    bool in_root = false;
    std::uint64_t item = 0;
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        if (event->kind == EventKind::Eof) break;
        if (!event->is_tag_open()) continue;
        const std::string_view local = xml::local_name(event->name);
        if (!in_root) {  // the root
            if (local != "sst") return failure(Message::SharedStringsUnreadable, {part_name, event->name});
            // An empty <sst/> has no items, so the walk ends at once with a count of 0.
            if (event->kind == EventKind::Empty) break;
            in_root = true;
            continue;
        }
        if (local == "extLst") {
            // The whole extLst subtree is skipped, so any si-like elements inside it are neither
            // counted nor refused.
            if (event->kind == EventKind::Start)
                if (auto skipped = skip_current_element(reader); !skipped) return std::unexpected(skipped.error());
            continue;
        }
        if (local != "si") return failure(Message::SharedStringsUnreadable, {part_name, event->name});
        // Each si gets its own reader. An empty <si/> keeps the reader's defaults: plain, zero
        // children, empty text.
        ItemReader si;
        if (event->kind == EventKind::Start) {
            while (true) {
                auto inner = reader.next();
                if (!inner) return pass(inner);
                if (inner->kind == EventKind::Eof) return failure(Message::SharedStringItemUnterminated);
                if (!si.on(*inner)) break;
            }
        }
        // Indexes run from 0 in document order, one per si at root level, whether or not the item
        // is plain.
        on_item(item++, si);
    }
    return {};
}

// The count, moved and floored at 0; nothing when the old value is not a signed number.
std::optional<std::string> moved_count(std::string_view raw, std::int64_t change) {
    std::int64_t value = 0;
    const std::string_view digits = raw.starts_with('+') ? raw.substr(1) : raw;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size()) return std::nullopt;
    // A "+" may only come directly before digits, so "+-5" is refused rather than read as -5.
    if (raw.starts_with('+') && digits.starts_with('-')) return std::nullopt;
    const std::int64_t moved = value + change;
    // The sum is floored at 0: a count of "10" moved by -12 gives 0, and moved by 3 gives 13.
    return dec(moved > 0 ? static_cast<std::uint64_t>(moved) : 0);
}

// root_start: the root's count and uniqueCount, each replaced only where present.
void write_root_start(xml::EventWriter& writer, const xml::Event& root, const SharedStringTable& table,
                      std::int64_t count_change) {
    std::vector<xml::Attribute> attributes = xml::attributes_of(root);
    std::vector<std::string> values;  // storage for the new values
    // The replacement strings live here until write_start is done. Room for both is reserved so
    // that neither emplace_back reallocates.
    values.reserve(2);
    for (xml::Attribute& a : attributes) {
        std::optional<std::string> value;
        if (a.name == "count") value = moved_count(a.raw_value, count_change);
        else if (a.name == "uniqueCount") value = dec(table.item_count + table.appended.size());
        if (!value) continue;
        a.raw_value = values.emplace_back(std::move(*value));
    }
    writer.write_start(root.name, attributes);
}

// write_appended: one si with one t per appended string.
void write_appended(xml::EventWriter& writer, std::string_view prefix, const SharedStringTable& table) {
    // The new elements take the root's prefix, so an "x:sst" root gets "x:si" and "x:t" items.
    const std::string item = fill("{}si", {prefix});
    const std::string text = fill("{}t", {prefix});
    for (const std::string& s : table.appended) {
        writer.write_start(item, {});
        write_text_element(writer, text, s);
        writer.write_end(item);
    }
}

std::string prefix_of(std::string_view qualified) {
    const auto colon = qualified.rfind(':');
    // The prefix is kept with its colon: "x:sst" gives "x:", and "sst" gives "".
    return colon == std::string_view::npos ? std::string() : std::string(qualified.substr(0, colon + 1));
}

}  // namespace

Result<SharedStringTable> SharedStringTable::parse(std::string_view part_name, std::string_view part_xml,
                                                   const std::unordered_set<std::string>& wanted) {
    SharedStringTable table;
    auto walked = for_each_item(part_name, part_xml, [&](std::uint64_t item, ItemReader& si) {
        // The count becomes the last index plus one; a part with no si leaves it at 0.
        table.item_count = item + 1;
        // Only a single-t item can be matched. emplace does not overwrite, so when a text repeats,
        // the first item keeps the index.
        if (si.plain && si.children == 1 && wanted.contains(si.text)) table.index.emplace(std::move(si.text), item);
    });
    if (!walked) return pass(walked);
    return table;
}

Result<std::unordered_map<std::uint64_t, std::string>> read_shared_string_items(
    std::string_view part_name, std::string_view part_xml, const std::unordered_set<std::uint64_t>& wanted) {
    std::unordered_map<std::uint64_t, std::string> texts;
    auto walked = for_each_item(part_name, part_xml, [&](std::uint64_t item, ItemReader& si) {
        // Indexes the part does not have are simply missing from the result. An item of runs, or
        // one with no t, maps to "".
        if (wanted.contains(item)) texts.emplace(item, si.plain ? std::move(si.text) : std::string());
    });
    if (!walked) return pass(walked);
    return texts;
}

std::uint64_t SharedStringTable::index_of(std::string_view text) {
    // The lookup key is the text encoded for element content, since the index holds texts in their
    // stored form.
    std::string stored = encode_spreadsheet_text(text, TextPlace::Element);
    if (const auto found = index.find(stored); found != index.end()) return found->second;
    // New items are numbered after the part's items: with 40 read, the first new string gets 40
    // and the next gets 41. A repeated text reuses its entry through the index.
    const std::uint64_t item = item_count + appended.size();
    appended.emplace_back(text);
    index.emplace(std::move(stored), item);
    return item;
}

Result<std::string> SharedStringTable::rewrite(const SharedStringTable& table, std::string_view part_xml,
                                               std::int64_t count_change) {
    xml::Tokenizer reader(part_xml);
    xml::EventWriter writer(part_xml.size() + 64 * table.appended.size() + 64);
    std::string prefix;
    std::size_t root_depth = 0;  // 0: before the root; 1: inside it (then its children)
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        if (event->kind == EventKind::Eof) break;
        if (root_depth == 0 && event->is_tag_open()) {
            prefix = prefix_of(event->name);
            write_root_start(writer, *event, table, count_change);
            // An empty root is written as a start tag, the appended items and an end tag, so
            // <sst/> can receive new items.
            if (event->kind == EventKind::Empty) {
                write_appended(writer, prefix, table);
                writer.write_end(event->name);
                root_depth = 2;  // done: everything after is copied
            } else {
                root_depth = 1;
            }
            continue;
        }
        // The new items go after the last si: before the root's extLst, else before its end.
        const bool root_end = event->kind == EventKind::End && reader.depth() == 0;
        const bool root_extension = xml::local_name(event->name) == "extLst" &&
                                    ((event->kind == EventKind::Start && reader.depth() == 2) ||
                                     (event->kind == EventKind::Empty && reader.depth() == 1));
        if (root_depth == 1 && (root_end || root_extension)) {
            write_appended(writer, prefix, table);
            root_depth = 2;
        }
        // The root start tag is the only event replaced; every other event is written through
        // unchanged.
        writer.write(*event);
    }
    return writer.take();
}

}  // namespace velbrix
