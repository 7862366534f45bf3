/*
 * Appends, reorders and creates slides in a presentation package by editing the presentation XML
 * as text. next_slide_id and append_slide_id give a new slide its id and its entry in the slide-id
 * list. rewrite_slide_id_list streams the XML through a small state machine and hands the list's
 * sldId elements to an arrange callback; reorder_slide_ids supplies that callback. Adding a blank
 * slide goes through the SlideEditor in a fixed order: pick a layout target, reserve a part name,
 * register it with the presentation, write the slide and its relationship part, then commit.
 */
#include "velbrix_core/package_mutation_slides/slide_list.hpp"

#include <algorithm>
#include <set>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

// Filled in order with the decimal slide id and the relationship id, exactly as given.
constexpr std::string_view slide_id_entry = "<p:sldId id=\"{}\" r:id=\"{}\"/>";
constexpr std::string_view slide_id_list = "<p:sldIdLst>{}</p:sldIdLst>";
constexpr std::string_view slide_id_list_end = "</p:sldIdLst>";
// The range of slide ids that PowerPoint accepts.
constexpr std::uint64_t first_slide_id_value = 256;
// Bounds passed to next_unused_number; an id outside them in the input is still recorded as used
// but is never handed out.
constexpr std::uint64_t last_slide_id_value = 2147483647;

// Where a presentation without a slide-id list gets one, first rule that applies. The list
// follows the master lists (slide, notes, handout masters, in schema order) and precedes
// the slide size, notes size and default text style.
struct ListPlacement {
    // Text searched for with rfind, so the last occurrence in the presentation decides the spot.
    std::string_view marker;
    // True inserts just past the marker text (behind an end tag); false inserts at its first
    // character (ahead of a start tag).
    bool after;
};
// Tried in this order and the first marker found wins: a presentation with both
// </p:notesMasterIdLst> and <p:sldSz gets its list right after the notes master list.
constexpr ListPlacement list_placements[] = {
    {"</p:handoutMasterIdLst>", true}, {"</p:notesMasterIdLst>", true}, {"</p:sldMasterIdLst>", true},
    {"<p:sldSz", false},               {"<p:notesSz", false},           {"<p:defaultTextStyle", false},
};

// Matched as plain substrings anywhere in a shape block, so an excluded type text inside any part
// of the block drops the whole block.
constexpr std::string_view placeholder_excluded_types[] = {"type=\"dt\"", "type=\"ftr\"", "type=\"sldNum\""};

// The {} takes the concatenated placeholder blocks; the group shape keeps id 1.
constexpr std::string_view blank_slide_template =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">\n"
    "  <p:cSld>\n"
    "    <p:spTree>\n"
    "      <p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>\n"
    "      <p:grpSpPr/>\n"
    "      {}\n"
    "    </p:spTree>\n"
    "  </p:cSld>\n"
    "  <p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>\n"
    "</p:sld>\n";

// Holds only the layout relationship, which is why blocks copied from the layout are stripped of
// anything else that names a relationship.
constexpr std::string_view slide_layout_rels_template =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout\" "
    "Target=\"{}\"/></Relationships>\n";

// Whether the tag has an attribute in the relationships namespace ("r:id", "r:embed", ...).
bool uses_relationship(const xml::Event& tag) {
    xml::AttributeReader attributes(tag);
    while (auto attribute = attributes.next()) {
        // Compares the literal attribute prefix "r", not the namespace it is bound to.
        if (xml::element_prefix(attribute->name) == "r") return true;
    }
    return false;
}

// A block copied from a layout without the elements that use the layout's relationships
// (tags, hyperlinks, pictures): the new slide has only its layout relationship, so they
// would dangle. A block that does not parse is kept as it is.
std::string drop_relationship_users(std::string block) {
    // Both a parse failure and a pass that removed nothing fall back to the untouched input block.
    auto kept = remove_matching_elements(block, uses_relationship, Message::XmlEndWhileSkipping);
    if (!kept || kept->removed == 0) return block;
    return std::move(kept->bytes);
}

// Compares the local name only, so a sldId under any prefix counts.
bool is_slide_id_tag(const xml::Event& e) { return e.is_tag_open() && xml::local_name(e.name) == "sldId"; }

// The empty-element <p:sldIdLst/> (with any attributes), opened up around `entry`.
std::optional<std::string> fill_empty_slide_id_list(std::string_view text, std::string_view entry) {
    const auto start = find_tag_start(text, 0, "p:sldIdLst");
    if (!start) return std::nullopt;
    const auto close = text.find('>', *start);
    // Only an empty-element list qualifies: the character before '>' must be '/'; a list with
    // content or no list at all gives nothing.
    if (close == std::string_view::npos || text[close - 1] != '/') return std::nullopt;
    // The start tag text without its '/', attributes included.
    std::string_view open = text.substr(*start, close - 1 - *start);
    // Trailing white space is trimmed so "<p:sldIdLst />" becomes "<p:sldIdLst>" before the entry
    // and the end tag follow.
    while (!open.empty() && (open.back() == ' ' || open.back() == '\t' || open.back() == '\n' || open.back() == '\r'))
        open.remove_suffix(1);
    std::string out(text.substr(0, *start));
    out += open;
    out += '>';
    out += entry;
    out += slide_id_list_end;
    out += text.substr(close + 1);
    return out;
}

// A new list placed by the first placement marker present, else before the end tag.
Result<std::string> insert_slide_id_list(std::string text, std::string_view list) {
    for (const ListPlacement& placement : list_placements) {
        const auto at = text.rfind(placement.marker);
        if (at == std::string::npos) continue;
        text.insert(placement.after ? at + placement.marker.size() : at, list);
        return text;
    }
    // No marker present: the list goes just before the root end tag, and insert_before reports the
    // failure when that tag is missing too.
    return insert_before(text, "</p:presentation>", list);
}

// The running state of rewrite_slide_id_list.
enum class ListState { Before, InList, InElement, After };

}  // namespace

// ---- the slide-id list -----------------------------------------------------------------

std::optional<std::uint64_t> next_slide_id(std::string_view presentation_xml) {
    // A set, so duplicate ids in the input count once.
    std::set<std::uint64_t> used;
    xml::for_each_open_tag(presentation_xml, [&](const xml::Event& tag) {
        if (!is_slide_id_tag(tag)) return;
        xml::AttributeReader attributes(tag);
        while (auto attribute = attributes.next()) {
            if (xml::local_name(attribute->name) != "id") continue;
            const auto decoded = xml::decode_references(attribute->raw_value);
            // Ids that fail entity decoding or are not unsigned numbers are skipped, not treated
            // as errors.
            if (const auto value = decoded ? parse_u64(*decoded) : std::nullopt) used.insert(*value);
        }
    });
    return next_unused_number(used, first_slide_id_value, last_slide_id_value);
}

Result<std::string> append_slide_id(std::string_view presentation_xml, std::uint64_t slide_id,
                                    std::string_view relationship_id) {
    const std::string entry = fill(slide_id_entry, {dec(slide_id), relationship_id});
    // The result is built from a lossy UTF-8 decoding of the input, not from its raw bytes.
    std::string text = decode_utf8_lossy(presentation_xml);
    // An existing end tag wins over the other two cases, so the new entry lands after every
    // present entry.
    if (text.find(slide_id_list_end) != std::string::npos) return insert_before(text, slide_id_list_end, entry);
    if (auto filled = fill_empty_slide_id_list(text, entry)) return std::move(*filled);
    return insert_slide_id_list(std::move(text), fill(slide_id_list, {entry}));
}

Result<SlideIdListRewrite> rewrite_slide_id_list(std::string_view presentation_xml, const ArrangeSlideIds& arrange) {
    SlideIdListRewrite result;
    // Sized to the input plus a little, since the output is usually about as long.
    xml::EventWriter writer(presentation_xml.size() + 64);
    xml::Tokenizer tokenizer(presentation_xml);
    ListState state = ListState::Before;
    // Updated only after an event is handled, so a child of the root element sees depth 1 at its
    // start tag.
    std::size_t depth = 0;          // element depth of the document
    std::size_t list_depth = 0;     // depth inside the list (1 directly in it)
    std::size_t element_depth = 0;  // depth inside a collected sldId element
    std::size_t element_start = 0;
    std::vector<SlideIdElement> elements;
    while (true) {
        const std::size_t offset = tokenizer.offset();
        auto event = tokenizer.next();
        if (!event) return std::unexpected(event.error());
        const xml::Event& e = *event;
        if (e.kind == xml::EventKind::Eof) break;
        switch (state) {
            case ListState::Before:
            case ListState::After:
                // Only the first sldIdLst child of the root is taken; a later one in After state
                // is copied unchanged.
                if (state == ListState::Before && e.kind == xml::EventKind::Start && depth == 1 &&
                    xml::local_name(e.name) == "sldIdLst") {
                    state = ListState::InList;
                    list_depth = 1;
                    result.list_found = true;
                }
                writer.write(e);
                break;
            case ListState::InList:
                // sldId events directly in the list are not written; their text comes back only
                // through arrange.
                if (list_depth == 1 && is_slide_id_tag(e)) {
                    // The id is read with NameMatch::Prefixed, so for <p:sldId id="256"
                    // r:id="rId2"/> it holds "rId2"; an empty-element tag's raw text is already
                    // its whole element.
                    elements.push_back({xml::decoded_value(xml::attribute(e, "id", xml::NameMatch::Prefixed)), e.raw});
                    if (e.kind == xml::EventKind::Start) {
                        state = ListState::InElement;
                        element_depth = 1;
                        // The offset was taken before next(), so it marks the '<' of the start
                        // tag.
                        element_start = offset;
                    }
                    break;
                }
                if (e.kind == xml::EventKind::End && list_depth == 1) {
                    // Called once at the list's end tag; its output goes before that tag, and an
                    // error aborts the whole rewrite.
                    auto arranged = arrange(elements);
                    if (!arranged) return pass(arranged);
                    writer.write_raw(*arranged);
                    state = ListState::After;
                    list_depth = 0;
                } else if (e.kind == xml::EventKind::Start) {
                    ++list_depth;
                } else if (e.kind == xml::EventKind::End) {
                    --list_depth;
                }
                writer.write(e);
                break;
            case ListState::InElement:
                if (e.kind == xml::EventKind::Start) ++element_depth;
                // Nested start and end tags are counted so that only the sldId's own end tag
                // closes the element.
                if (e.kind == xml::EventKind::End && --element_depth == 0) {
                    const std::size_t end = offset + e.raw.size();
                    // A view into presentation_xml, valid only as long as the input is.
                    elements.back().xml = presentation_xml.substr(element_start, end - element_start);
                    state = ListState::InList;
                }
                break;
        }
        if (e.kind == xml::EventKind::Start) ++depth;
        if (e.kind == xml::EventKind::End) --depth;
    }
    result.ended_inside_element = state == ListState::InElement;
    result.xml = writer.take();
    return result;
}

Result<SlideIdReorder> reorder_slide_ids(std::string_view presentation_xml, const std::vector<std::uint64_t>& order) {
    bool moved = false;
    // Writes the elements in the requested order and sets `moved` as a side effect read after the
    // rewrite.
    auto arrange = [&](const std::vector<SlideIdElement>& elements) -> Result<std::string> {
        if (order.size() != elements.size())
            return failure(Message::SlideOrderLengthMismatch, {dec(order.size()), dec(elements.size())});
        // Equal lengths plus no repeats and no out-of-range index make the order a permutation.
        std::vector<bool> seen(elements.size(), false);
        std::string out;
        for (std::size_t k = 0; k < order.size(); ++k) {
            const std::uint64_t from = order[k];
            if (from >= elements.size()) return failure(Message::SlideOrderIndexNotFound, {dec(from)});
            if (seen[from]) return failure(Message::SlideOrderIndexRepeated, {dec(from)});
            seen[from] = true;
            // For two elements, order {1, 0} writes element 1 then element 0 and sets moved; {0,
            // 1} leaves it false.
            moved = moved || from != k;
            out += elements[from].xml;
        }
        return out;
    };
    auto rewritten = rewrite_slide_id_list(presentation_xml, arrange);
    if (!rewritten) return pass(rewritten);
    // When no list is found arrange never runs, so a missing list is reported here rather than as
    // a length mismatch.
    if (rewritten->ended_inside_element) return failure(Message::SlideIdUnterminated);
    if (!rewritten->list_found) return failure(Message::SlideIdListMissing);
    // The identity returns the original bytes, not the re-written stream, so a no-op reorder
    // leaves the part byte-for-byte unchanged.
    if (!moved) return SlideIdReorder{std::string(presentation_xml), 0};
    return SlideIdReorder{std::move(rewritten->xml), 1};
}

// ---- registering a new last slide ------------------------------------------------------

std::uint64_t next_slide_number(const std::vector<std::string>& slides) {
    std::uint64_t largest = 0;
    for (const std::string& slide : slides) {
        // Names without a slide number are ignored: slide2 and slide7 give 8.
        if (const auto number = slide_number(slide)) largest = std::max(largest, *number);
    }
    return largest + 1;
}

std::string slide_part_name(std::uint64_t number) { return fill("ppt/slides/slide{}.xml", {dec(number)}); }

Result<std::string> reserve_new_slide_part(SlideEditor& editor) {
    auto slides = editor.slides();
    if (!slides) return pass(slides);
    // No upper bound: each number already taken moves on to the next, so with slide8 taken the
    // loop tries slide9.
    for (std::uint64_t number = next_slide_number(*slides);; ++number) {
        std::string name = slide_part_name(number);
        if (editor.reserve_name(name)) return name;
    }
}

Result<SlideRegistration> register_new_slide(SlideEditor& editor, std::string_view slide_part) {
    auto presentation = editor.read_part(presentation_part);
    if (!presentation) return pass(presentation);
    // The id is chosen before the relationship is added, so running out of ids fails without
    // touching the relationships.
    const auto slide_id = next_slide_id(*presentation);
    if (!slide_id) return failure(Message::NoFreeSlideId);
    auto relationship_id = editor.add_relationship(presentation_part, slide_relationship_type,
                                                   make_relative_target(presentation_part, slide_part));
    if (!relationship_id) return pass(relationship_id);
    auto listed = append_slide_id(*presentation, *slide_id, *relationship_id);
    if (!listed) return pass(listed);
    // The rewritten presentation XML replaces the stored part in the editor.
    editor.put_part(std::string(presentation_part), std::move(*listed));
    return SlideRegistration{std::move(*relationship_id), *slide_id};
}

// ---- blank slides ----------------------------------------------------------------------

std::vector<std::string> extract_placeholder_shape_blocks(std::string_view layout_xml) {
    // Only bare "<p:sp>" start tags are found; a shape start tag carrying attributes is not.
    constexpr std::string_view open = "<p:sp>";
    constexpr std::string_view close = "</p:sp>";
    std::vector<std::string> blocks;
    std::size_t at = 0;
    while (true) {
        const auto start = layout_xml.find(open, at);
        if (start == std::string_view::npos) break;
        // A block ends at the first "</p:sp>" after its start, and the scan resumes behind it.
        const auto end = layout_xml.find(close, start);
        if (end == std::string_view::npos) break;
        const std::string_view block = layout_xml.substr(start, end + close.size() - start);
        at = end + close.size();
        // Shapes without a placeholder element are not copied.
        if (block.find("<p:ph") == std::string_view::npos) continue;
        const bool excluded = std::ranges::any_of(
            placeholder_excluded_types, [&](std::string_view type) { return block.find(type) != std::string_view::npos; });
        if (excluded) continue;
        // Geometry is emptied and the text body replaced by one empty paragraph before
        // relationship users are removed.
        const std::string emptied = replace_element(block, "p:spPr", "<p:spPr/>");
        blocks.push_back(drop_relationship_users(
            replace_element(emptied, "p:txBody", "<p:txBody><a:bodyPr/><a:lstStyle/><a:p/></p:txBody>")));
    }
    return blocks;
}

std::string blank_slide_xml(std::string_view shapes_xml) { return fill(blank_slide_template, {shapes_xml}); }

std::string slide_layout_rels_xml(std::string_view layout_target) {
    return fill(slide_layout_rels_template, {layout_target});
}

Result<std::string> slide_layout_target_at_index(const PackageReader& reader, std::uint64_t index) {
    std::vector<std::string> layouts;
    for (std::uint64_t i = 0; i < reader.entry_count(); ++i) {
        if (is_slide_layout_part(reader.entry_name(i))) layouts.push_back(reader.entry_name(i));
    }
    // Natural order puts slideLayout2 before slideLayout10; stable_sort keeps names it ranks equal
    // in entry order.
    std::ranges::stable_sort(layouts, [](const std::string& a, const std::string& b) { return natural_less(a, b); });
    if (index >= layouts.size()) return failure(Message::SlideLayoutIndexNotFound, {dec(index)});
    const std::string& name = layouts[index];
    // Only the file name is kept: index 1 among slideLayout1, slideLayout2 and slideLayout10 gives
    // "../slideLayouts/slideLayout2.xml".
    return fill("../slideLayouts/{}", {std::string_view(name).substr(name.rfind('/') + 1)});
}

Result<std::string> placeholder_shapes_from_layout(const PackageReader& reader, std::string_view slide_part,
                                                   std::string_view layout_target) {
    // The target is resolved relative to the new slide part, the same base the relationship part
    // will use.
    auto layout = read_archive_text(reader, resolve_target(slide_part, layout_target));
    if (!layout) return pass(layout);
    // A layout part that is absent gives an empty string, so the slide is created with no
    // placeholder shapes.
    if (!*layout) return std::string();
    std::string shapes;
    for (const std::string& block : extract_placeholder_shape_blocks(**layout)) shapes += block;
    return shapes;
}

namespace {

// The target of the first layout relationship of the first slide that has one.
Result<std::string> first_slide_layout_target(const PackageReader& reader, const std::vector<std::string>& slides) {
    for (const std::string& slide : slides) {
        auto rels = read_relationships(reader, slide);
        if (!rels) return pass(rels);
        for (const RelationshipSummary& rel : *rels) {
            // Only the type's suffix is compared; the first match of the first slide in editor
            // order wins.
            if (rel.relationship_type.ends_with("/slideLayout")) return rel.target;
        }
    }
    // Also the result for a presentation with no slides.
    return failure(Message::SlideLayoutRelationshipMissing);
}

}  // namespace

Result<SlideAddSummary> add_blank_slide(std::string_view input, std::string_view output,
                                        std::optional<std::uint64_t> layout_index) {
    auto editor = SlideEditor::open(input, output);
    if (!editor) return pass(editor);
    auto slides = editor->slides();
    if (!slides) return pass(slides);
    // With no index, the layout of the first slide that has one is used.
    auto layout_target = layout_index ? slide_layout_target_at_index(editor->reader(), *layout_index)
                                      : first_slide_layout_target(editor->reader(), *slides);
    if (!layout_target) return pass(layout_target);

    // The name is reserved before registration so the presentation relationship targets a name
    // nothing else can take.
    auto slide_part = reserve_new_slide_part(*editor);
    if (!slide_part) return pass(slide_part);
    auto registration = register_new_slide(*editor, *slide_part);
    if (!registration) return pass(registration);
    // Placeholder shapes are read through the reader after the registration step.
    auto shapes = placeholder_shapes_from_layout(editor->reader(), *slide_part, *layout_target);
    if (!shapes) return pass(shapes);

    // The slide part and its relationship part are written only after registration succeeded.
    editor->add_part(*slide_part, blank_slide_xml(*shapes), slide_content_type);
    editor->put_part(relationship_part_name(*slide_part), slide_layout_rels_xml(*layout_target));
    // Nothing reaches the output until this commit; an earlier failure returns before it.
    auto facts = editor->commit(CopyPolicy::CopyWithRecreatedDirectories);
    if (!facts) return pass(facts);
    // The slide count reported is the count before the call plus the new slide.
    return SlideAddSummary{std::string(output),       std::move(*slide_part), std::move(registration->relationship_id),
                           std::move(*layout_target), registration->slide_id, slides->size() + 1,
                           *facts};
}

Result<SlideAddSummary> add_blank_slide_on_first_layout(std::string_view input, std::string_view output) {
    // No index: add_blank_slide falls back to the first slide's layout.
    return add_blank_slide(input, output, std::nullopt);
}

Result<SlideAddSummary> add_blank_slide_with_layout(std::string_view input, std::string_view output,
                                                    std::uint64_t layout_index) {
    return add_blank_slide(input, output, layout_index);
}

}  // namespace velbrix
