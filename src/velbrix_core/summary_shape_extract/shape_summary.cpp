#include "velbrix_core/summary_shape_extract/shape_summary.hpp"

#include <algorithm>
#include <string>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/summary_shape_extract/block_markers.hpp"
#include "velbrix_core/summary_shape_extract/paragraph_pass.hpp"
#include "velbrix_core/summary_shape_extract/paragraphs.hpp"
#include "velbrix_core/summary_shape_extract/shape_blocks.hpp"
#include "velbrix_core/xml_package_helpers/slide/shape_transform.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

constexpr auto npos = std::string_view::npos;

std::optional<std::string> owned(std::optional<std::string_view> view) {
    if (!view) return std::nullopt;
    return std::string(*view);
}

// ---- identity and kind -----------------------------------------------------------------

struct KindRule {
    std::string_view start;
    bool BlockMarkers::*marker;  // the block must contain it; nullptr for any block
    std::string_view kind;
};

constexpr KindRule kind_rules[] = {
    {"<p:sp", nullptr, "shape"},
    {"<p:pic", &BlockMarkers::video_file, "movie"},
    {"<p:pic", nullptr, "picture"},
    {"<p:graphicFrame", &BlockMarkers::ole_object, "ole_object"},
    {"<p:graphicFrame", nullptr, "graphic_frame"},
    {"<p:grpSp", nullptr, "group"},
    {"<p:cxnSp", nullptr, "connector"},
};

std::string_view shape_kind(std::string_view block, const BlockMarkers& m) {
    for (const KindRule& rule : kind_rules)
        if (block.starts_with(rule.start) && (!rule.marker || m.*rule.marker)) return rule.kind;
    return "unknown";
}

// The start tag at `start`, from its "<" to the first ">" after it.
std::optional<std::string_view> tag_at(std::string_view block, std::optional<std::size_t> start) {
    if (!start) return std::nullopt;
    const auto close = block.find('>', *start);
    if (close == npos) return std::nullopt;
    return block.substr(*start, close - *start + 1);
}

void read_identity(std::string_view block, const BlockMarkers& m, ShapeSummary& s) {
    if (const auto tag = tag_at(block, m.identity)) {
        s.id = owned(attribute_value(*tag, "id"));
        s.name = owned(attribute_value(*tag, "name"));
    }
    if (const auto tag = tag_at(block, m.placeholder)) {
        s.is_placeholder = true;
        s.placeholder_type = owned(attribute_value(*tag, "type"));
        s.placeholder_idx = owned(attribute_value(*tag, "idx"));
    }
}

// The transform of a block that is not a group, where its markers found it.
std::optional<TransformSummary> own_transform(std::string_view block, const BlockMarkers& m) {
    return transform_element(block, m.a_transform, m.p_transform).and_then(read_transform);
}

// ---- group walk ------------------------------------------------------------------------

// A group block split into its own part (through its "p:grpSpPr", written with an end tag
// or as an empty-element tag) and the content holding its children.
struct GroupParts {
    std::string_view head;
    std::optional<std::string_view> children;
};

GroupParts split_group_block(std::string_view block) {
    const auto properties = find_tag_start(block, 0, "p:grpSpPr");
    if (!properties) return {block, std::nullopt};
    const auto close = block.find('>', *properties);
    if (close == npos) return {block, std::nullopt};
    std::size_t children_start;
    if (block[close - 1] == '/') {
        children_start = close + 1;
    } else {
        constexpr std::string_view end_tag = "</p:grpSpPr>";
        const auto end = find_bytes(block, end_tag, close);
        if (end == npos) return {block, std::nullopt};
        children_start = end + end_tag.size();
    }
    auto children_end = block.rfind("</p:grpSp>");
    if (children_end == npos || children_end < children_start) children_end = block.size();
    return {block.substr(0, children_start), block.substr(children_start, children_end - children_start)};
}

// The deepest nesting of group elements in the text (a group inside a group is 2), paired
// as the block walk pairs them; empty-element groups count as complete. One pass.
std::size_t group_nesting_depth(std::string_view text) {
    constexpr std::string_view name = "p:grpSp";
    constexpr std::string_view end_tag = "</p:grpSp>";
    std::size_t depth = 0, deepest = 0;
    std::size_t at = 0;
    std::optional<std::size_t> open = find_tag_start(text, 0, name);
    std::size_t close = find_bytes(text, end_tag);
    std::size_t tag_close = text.find('>');  // the first ">" at or after the last open
    while (open || close != npos) {
        if (open && (close == npos || *open < close)) {
            if (tag_close != npos && tag_close < *open) tag_close = text.find('>', *open);
            if (tag_close == npos || text[tag_close - 1] != '/') deepest = std::max(deepest, ++depth);
            at = *open + 1 + name.size();
            open = find_tag_start(text, at, name);
        } else {
            if (depth > 0) --depth;
            at = close + end_tag.size();
            close = find_bytes(text, end_tag, at);
        }
    }
    return deepest;
}

// A group block waiting to be summarised, and where its summary goes.
struct PendingShape {
    std::string_view block;
    std::optional<GroupMapping> mapping;
    ShapeSummary* summary;
};

struct GroupChildren {
    std::string_view content;  // the text holding the child shapes
    std::optional<GroupMapping> mapping;
};

// Everything of one shape block except its children; for a group, where its children are
// and the mapping they get.
std::optional<GroupChildren> summarize_own_facts(std::string_view block, const std::optional<GroupMapping>& mapping,
                                                 TableMemo& tables, ShapeSummary& s, ParagraphPass* pass) {
    BlockMarkers markers = scan_block_markers(block);
    read_identity(block, markers, s);
    s.kind = shape_kind(block, markers);
    if (pass) pass->request(block, s);
    else fill_paragraphs(block, s);
    if (markers.table) tables.tables_into(s.tables, block, *markers.table);  // blocks are slices of decoded text
    s.relationship_ids = std::move(markers.relationship_ids);
    s.has_chart = markers.chart;  // ":chart" is in "<c:chart" as well
    s.has_picture = s.kind == "picture";
    s.has_group = block.starts_with("<p:grpSp");

    // A group's own transform is in its head: with an empty "p:grpSpPr" the first
    // transform of the block would be a child's.
    const GroupParts parts = s.has_group ? split_group_block(block) : GroupParts{block, std::nullopt};
    s.transform = s.has_group ? extract_transform(parts.head) : own_transform(block, markers);
    if (s.transform) s.effective_transform = mapping ? map_through_group(*s.transform, *mapping) : *s.transform;
    if (!parts.children) return std::nullopt;
    std::optional<GroupMapping> child_mapping;
    if (s.effective_transform) child_mapping = group_mapping(parts.head, *s.effective_transform);
    return GroupChildren{*parts.children, child_mapping};
}

}  // namespace

Result<ShapeSummary> summarize_shape_block(std::string_view block, const std::optional<GroupMapping>& mapping) {
    TableMemo tables;
    return summarize_shape_block(block, mapping, tables);
}

Result<ShapeSummary> summarize_shape_block(std::string_view block, const std::optional<GroupMapping>& mapping,
                                           TableMemo& tables) {
    ShapeSummary summary;
    if (auto done = summarize_shape_into(block, mapping, tables, summary, nullptr); !done)
        return pass(done);
    return summary;
}

Result<void> summarize_shape_into(std::string_view block, const std::optional<GroupMapping>& mapping, TableMemo& tables,
                                  ShapeSummary& summary, ParagraphPass* pass) {
    // Only group blocks are walked into.
    if (block.starts_with("<p:grpSp") && group_nesting_depth(block) > max_group_nesting)
        return failure(Message::ShapeGroupsTooDeep, {dec(max_group_nesting)});
    // Groups are walked with a list of pending blocks rather than by recursion: each entry
    // fills its place in the parent's (already sized) child list.
    std::vector<PendingShape> pending{{block, mapping, &summary}};
    while (!pending.empty()) {
        const PendingShape shape = pending.back();
        pending.pop_back();
        const std::optional<GroupChildren> children =
            summarize_own_facts(shape.block, shape.mapping, tables, *shape.summary, pass);
        if (!children) continue;
        const std::vector<std::string_view> blocks = extract_shape_blocks(children->content);
        shape.summary->children.resize(blocks.size());
        for (std::size_t i = blocks.size(); i-- > 0;)
            pending.push_back({blocks[i], children->mapping, &shape.summary->children[i]});
    }
    return {};
}

Result<std::vector<ShapeSummary>> summarize_shape_tree(std::string_view text, TableMemo& tables, ParagraphPass* pass) {
    constexpr std::string_view tree = "p:spTree";
    constexpr std::string_view tree_end_tag = "</p:spTree>";
    std::vector<ShapeSummary> shapes;
    const auto start = find_tag_start(text, 0, tree);
    if (!start) return shapes;
    const auto close = text.find('>', *start);
    const auto end = find_element_end(text, *start, tree);
    if (close == npos || !end || *end - tree_end_tag.size() < close + 1) return shapes;
    const std::string_view content = text.substr(close + 1, *end - tree_end_tag.size() - close - 1);
    const std::vector<std::string_view> blocks = extract_shape_blocks(content);
    shapes.resize(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (auto done = summarize_shape_into(blocks[i], std::nullopt, tables, shapes[i], pass); !done)
            return velbrix::pass(done);
    return shapes;
}

}  // namespace velbrix
