/*
 * Keeps the schema order of the children of the elements that edits touch, and uses it to place
 * one new child inside an element held as text. child_slot finds the parent's row and returns the
 * index of the slot whose alternatives include the child; is_insert_point compares two such
 * indexes. set_child walks the element with the tokenizer and tracks depth so that only direct
 * children are judged. It builds its result by splicing the new child's bytes into a copy of the
 * input. An unknown parent or child gets no slot and falls back to the extLst rule.
 */
#include "velbrix_core/xml_package_helpers/xml/child_order.hpp"

#include <algorithm>

#include "velbrix_core/models/messages.hpp"

namespace velbrix {

namespace {

// The fills and effects that several properties elements share.
constexpr std::string_view fills = "noFill|solidFill|gradFill|blipFill|pattFill|grpFill";
// Each of these is one slot string, so using it in a row makes the whole choice a single slot: a
// new solidFill replaces a gradFill where it stands.
constexpr std::string_view effects = "effectLst|effectDag";

// Text run properties (a:rPr, a:defRPr, a:endParaRPr share CT_TextCharacterProperties).
const std::initializer_list<std::string_view> run_properties = {
    "ln", fills, effects, "highlight", "uLnTx|uLn", "uFillTx|uFill", "latin", "ea", "cs", "sym",
    "hlinkClick", "hlinkMouseOver", "rtl", "extLst"};

// Searched linearly by parent local name, and the first row with that name wins, so a parent name
// should appear only once.
const ChildOrder child_orders[] = {
    {"p", {"pPr", "r|br|fld", "endParaRPr"}},
    {"rPr", run_properties},
    {"defRPr", run_properties},
    {"endParaRPr", run_properties},
    {"pPr", {"lnSpc", "spcBef", "spcAft", "buClrTx|buClr", "buSzTx|buSzPct|buSzPts", "buFontTx|buFont",
             "buNone|buAutoNum|buChar|buBlip", "tabLst", "defRPr", "extLst"}},
    {"bodyPr", {"prstTxWarp", "noAutofit|normAutofit|spAutoFit", "scene3d", "sp3d|flatTx", "extLst"}},
    {"txBody", {"bodyPr", "lstStyle", "p"}},
    {"spPr", {"xfrm", "custGeom|prstGeom", fills, "ln", effects, "scene3d", "sp3d", "extLst"}},
    {"grpSpPr", {"xfrm", fills, effects, "scene3d", "extLst"}},
    {"xfrm", {"off", "ext", "chOff", "chExt"}},
    {"tbl", {"tblPr", "tblGrid", "tr"}},
    {"tr", {"tc", "extLst"}},
    {"tc", {"txBody", "tcPr", "extLst"}},
    {"tcPr", {"lnL", "lnR", "lnT", "lnB", "lnTlToBr", "lnBlToTr", "cell3D", fills, "headers", "extLst"}},
    {"sld", {"cSld", "clrMapOvr", "transition", "timing", "extLst"}},
    {"timing", {"tnLst", "bldLst", "extLst"}},
    {"cTn", {"stCondLst", "endCondLst", "endSync", "iterate", "childTnLst", "subTnLst"}},
    {"presentation", {"sldMasterIdLst", "notesMasterIdLst", "handoutMasterIdLst", "sldIdLst", "sldSz", "notesSz",
                      "smartTags", "embeddedFontLst", "custShowLst", "photoAlbum", "custDataLst", "kinsoku",
                      "defaultTextStyle", "modifyVerifier", "extLst"}},
    {"ser", {"idx", "order", "tx", "spPr", "invertIfNegative", "pictureOptions", "marker", "explosion", "dPt", "dLbls",
             "trendline", "errBars", "cat|xVal", "val|yVal", "shape", "smooth", "bubbleSize", "bubble3D", "extLst"}},
    {"workbook", {"fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews", "sheets",
                  "functionGroups", "externalReferences", "definedNames", "calcPr", "oleSize", "customWorkbookViews",
                  "pivotCaches", "smartTagPr", "smartTagTypes", "webPublishing", "fileRecoveryPr",
                  "webPublishObjects", "extLst"}},
};

// Splits the slot on '|' and compares each alternative whole. Example: for slot
// "noFill|solidFill", the child "solid" matches neither alternative, while "solidFill" matches the
// second.
bool slot_holds(std::string_view slot, std::string_view child) {
    while (!slot.empty()) {
        const auto bar = slot.find('|');
        if (slot.substr(0, bar) == child) return true;
        if (bar == std::string_view::npos) break;
        slot.remove_prefix(bar + 1);
    }
    return false;
}

// `element_xml` with its empty-element tag `tag` (from `at` to `after`) opened up around
// `content` and closed with the tag's own qualified name.
std::string open_empty_element(std::string_view element_xml, const xml::Event& tag, std::size_t at, std::size_t after,
                               std::string_view content) {
    // Drops the "/>" and any whitespace before it, so "<a:ln w=\"1\" />" becomes "<a:ln w=\"1\"",
    // ready for ">" to be added.
    std::string_view open = tag.raw.substr(0, tag.raw.size() - 2);  // without "/>"
    while (!open.empty() && (open.back() == ' ' || open.back() == '\t' || open.back() == '\n' || open.back() == '\r'))
        open.remove_suffix(1);
    std::string out(element_xml.substr(0, at));
    // Closing with tag.name keeps the original prefix: "<a:bodyPr/>" becomes
    // "<a:bodyPr>child</a:bodyPr>".
    out.append(open).append(">").append(content).append("</").append(tag.name).append(">");
    out.append(element_xml.substr(after));
    return out;
}

// `text` with [begin, end) replaced by `insertion`.
std::string splice(std::string_view text, std::size_t begin, std::size_t end, std::string_view insertion) {
    std::string out(text.substr(0, begin));
    out.append(insertion).append(text.substr(end));
    return out;
}

}  // namespace

std::optional<std::size_t> child_slot(std::string_view parent, std::string_view child) {
    // The member projection makes find compare each row's parent name with `parent`.
    const auto order = std::ranges::find(child_orders, parent, &ChildOrder::parent);
    if (order == std::end(child_orders)) return std::nullopt;
    std::size_t index = 0;
    for (std::string_view slot : order->slots) {
        // The index counts slots, not names, so all alternatives of one choice share an index.
        if (slot_holds(slot, child)) return index;
        ++index;
    }
    return std::nullopt;
}

bool is_insert_point(const xml::Event& e, std::string_view parent, std::string_view child) {
    // An end tag is judged by name alone. set_child calls this only at depth 1, where any end tag
    // is the parent's own, so the child goes before it.
    if (e.kind == xml::EventKind::End) return xml::local_name(e.name) == parent;
    if (!e.is_tag_open()) return false;
    const auto mine = child_slot(parent, child);
    const std::string_view local = xml::local_name(e.name);
    const auto theirs = child_slot(parent, local);
    // A sibling the table does not know stays before the new child, except an extension list.
    if (!mine || !theirs) return local == "extLst";
    return *theirs > *mine;
}

Result<std::string> set_child(std::string_view element_xml, std::string_view child, std::string_view child_xml) {
    xml::Tokenizer tokenizer(element_xml);
    std::string_view parent;
    // Counts open elements: 0 before the outer start tag, and 1 while the outer element's direct
    // children are read.
    std::size_t depth = 0;
    // Set when a same-slot child with content starts; the splice waits for that child's end tag so
    // the whole child is replaced.
    std::optional<std::size_t> replace_begin;
    while (true) {
        // The offsets before and after each event give that event's byte range in element_xml,
        // which the splices use.
        const std::size_t at = tokenizer.offset();
        auto event = tokenizer.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        // The input ran out before any insertion point, so the element was not complete.
        if (e.kind == xml::EventKind::Eof) return failure(Message::XmlEndWhileAddingChild);
        const std::size_t after = tokenizer.offset();
        if (depth == 0 && e.is_tag_open()) {
            parent = xml::local_name(e.name);
            // An empty outer element has no children to order against, so it is opened up and the
            // new child becomes its only content.
            if (e.kind == xml::EventKind::Empty) return open_empty_element(element_xml, e, at, after, child_xml);
            ++depth;
            continue;
        }
        if (depth == 1) {
            const auto mine = child_slot(parent, child);
            // Matching is by slot, not name: an existing gradFill is replaced by a new solidFill.
            // A sibling with no slot never equals a known slot here.
            if (e.is_tag_open() && mine && child_slot(parent, xml::local_name(e.name)) == mine) {
                if (e.kind == xml::EventKind::Empty) return splice(element_xml, at, after, child_xml);
                replace_begin = at;
            } else if (is_insert_point(e, parent, child)) {
                // An empty range at `at` puts the new child just before this sibling or end tag
                // and leaves every other byte as it was.
                return splice(element_xml, at, at, child_xml);
            }
        }
        if (e.kind == xml::EventKind::Start) ++depth;
        // The replaced child's end tag brings depth back to 1, and the splice covers the child
        // from its start tag through its end tag. Later siblings of the same slot are kept.
        if (e.kind == xml::EventKind::End && --depth == 1 && replace_begin)
            return splice(element_xml, *replace_begin, after, child_xml);
    }
}

}  // namespace velbrix
