#include "velbrix_core/package_mutation_batch/batch.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <span>

#include "velbrix_core/base/drawing_geometry.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/package_mutation_slides/slide_delete.hpp"
#include "velbrix_core/package_mutation_slides/slide_list.hpp"
#include "velbrix_core/parallel/parallel_work.hpp"
#include "velbrix_core/text_rewrite/shape_geometry.hpp"
#include "velbrix_core/tables/table_cell_text.hpp"
#include "velbrix_core/tables/table_merge.hpp"
#include "velbrix_core/tables/table_rows_columns.hpp"
#include "velbrix_core/text_rewrite/text_formatting.hpp"
#include "velbrix_core/text_rewrite/text_content.hpp"
#include "velbrix_core/xml_package_helpers/zip/direct_part_reader.hpp"
#include "velbrix_core/xml_package_helpers/xml/element_edit.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

// ---- checking values ------------------------------------------------------------------------

// A refused text as messages show it: in double quotes.
std::string in_quotes(std::string_view text) {
    std::string out("\"");
    out.append(text).append("\"");
    return out;
}

struct EditCheck {
    std::uint64_t position;

    std::unexpected<VelbrixError> invalid(std::string_view what, std::string_view value, std::string_view expected) const {
        return failure(Message::EditValueInvalid, {std::to_string(position), what, value, expected});
    }

    Result<void> flag(bool set, bool given, std::string_view value, std::string_view flag_name) const {
        if (set || !given) return {};
        return failure(Message::EditValueWithoutFlag, {std::to_string(position), value, flag_name});
    }

    Result<void> range(std::string_view what, std::int64_t value, std::int64_t low, std::int64_t high,
                       std::string_view expected) const {
        if (value >= low && value <= high) return {};
        return invalid(what, std::to_string(value), expected);
    }

    // Characters an XML document can hold: UTF-8 without control characters other than
    // tab, line feed and carriage return, and without U+FFFE and U+FFFF.
    Result<void> text(std::string_view what, const std::optional<std::string>& value) const {
        if (!value) return {};
        const bool holds = is_valid_utf8(*value) &&
                           std::ranges::none_of(*value, [](char c) {
                               const auto b = static_cast<unsigned char>(c);
                               return b < 0x20 && b != '\t' && b != '\n' && b != '\r';
                           }) &&
                           value->find("\xEF\xBF\xBE") == std::string::npos &&
                           value->find("\xEF\xBF\xBF") == std::string::npos;
        if (!holds) return invalid(what, "text", "characters an XML document can hold");
        if (value->empty()) return invalid(what, "\"\"", "a non-empty text");
        return {};
    }

    Result<void> one_of(std::string_view what, const std::optional<std::string>& value,
                        std::initializer_list<std::string_view> accepted, std::string_view expected) const {
        if (!value || std::ranges::find(accepted, *value) != accepted.end()) return {};
        return invalid(what, in_quotes(*value), expected);
    }

    Result<void> font_size(const std::optional<std::int64_t>& size) const {
        if (!size) return {};
        return range("font size", *size, 12700, 400000 * 127 + 126, "12700 to 50800126 EMU, 1 to 4000 points");
    }

    Result<void> color(const std::optional<std::string>& value) const {
        if (!value) return {};
        const bool hex = value->size() == 6 && std::ranges::all_of(*value, [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        });
        if (hex) return {};
        return invalid("colour", in_quotes(*value), "six hexadecimal digits such as FF0000");
    }

    Result<void> font(const TextRunFormattingPatch& p) const {
        for (auto check : {flag(p.set_bold, p.bold.has_value(), "bold", "set_bold"),
                           flag(p.set_italic, p.italic.has_value(), "italic", "set_italic"),
                           flag(p.set_underline, p.underline.has_value(), "underline", "set_underline"),
                           flag(p.set_size, p.size.has_value(), "size", "set_size"),
                           flag(p.set_name, p.name.has_value(), "name", "set_name"),
                           flag(p.set_color, p.color.has_value(), "color", "set_color"), font_size(p.size),
                           text("font name", p.name), color(p.color)})
            if (!check) return check;
        return {};
    }

    Result<void> spacing(std::string_view what, const std::optional<ParagraphSpacingValue>& value) const {
        if (!value) return {};
        if (const auto* emu = std::get_if<SpacingEmu>(&*value))
            return range(what, emu->value, 0, 158400 * 127 + 63, "0 to 20116863 EMU (0 to 1584 points)");
        if (const auto* multiple = std::get_if<SpacingMultiple>(&*value)) {
            if (multiple->value >= 0 && multiple->value <= 132) return {};
            return invalid(what, std::to_string(multiple->value), "a multiple from 0 to 132");
        }
        return {};
    }

    Result<void> geometry(std::int64_t x, std::int64_t y, std::int64_t cx, std::int64_t cy) const {
        for (auto check : {range("x offset", x, min_coordinate, max_coordinate, "a coordinate"),
                           range("y offset", y, min_coordinate, max_coordinate, "a coordinate"),
                           range("width", cx, 0, max_coordinate, "0 to 27273042316900 EMU"),
                           range("height", cy, 0, max_coordinate, "0 to 27273042316900 EMU")})
            if (!check) return check;
        return {};
    }
};

TextRunFormattingPatch run_patch(const auto& e) {
    return {e.set_bold, e.bold, e.set_italic, e.italic, e.set_underline, e.underline,
            e.set_size, e.size, e.set_name, e.name,    e.set_color, e.color};
}

ParagraphFontPatch paragraph_font_patch(const SetParagraphFontPropertiesEdit& e) {
    return {run_patch(e), e.set_fill_type, e.fill_type, e.set_language, e.language_id};
}

// ---- one edit on one slide ----------------------------------------------------------------

std::optional<std::string> flag_value(const std::optional<bool>& flag) {
    if (!flag) return std::nullopt;
    return std::string(*flag ? "1" : "0");
}

Result<SlideEdit> apply_to_slide(const EditOperation& edit, std::string_view xml) {
    return std::visit(
        Overloaded{
            [&](const SetShapeTextEdit& e) { return set_shape_text_at_index_in_slide(xml, e.shape_index, e.replacement); },
            [&](const SetGroupShapeChildTextEdit& e) {
                return set_group_shape_child_text_in_slide(xml, e.group_index, e.child_index, e.replacement);
            },
            [&](const SetGroupShapeChildParagraphTextEdit& e) {
                return set_group_shape_child_paragraph_text_in_slide(xml, e.group_index, e.child_index,
                                                                     e.paragraph_index, e.replacement);
            },
            [&](const SetGroupShapeChildRunTextEdit& e) {
                return set_group_shape_child_run_text_in_slide(xml, e.group_index, e.child_index, e.paragraph_index,
                                                               e.run_index, e.replacement);
            },
            [&](const SetParagraphTextEdit& e) {
                return set_shape_paragraph_text_at_index_in_slide(xml, e.shape_index, e.paragraph_index, e.replacement);
            },
            [&](const ReplaceTextRunEdit& e) { return replace_text_run_at_index_in_slide(xml, e.run_index, e.replacement); },
            [&](const SetTextRunBoldEdit& e) {
                return set_text_run_optional_attribute_at_index_in_slide(xml, e.run_index, "b", flag_value(e.bold));
            },
            [&](const SetTextRunItalicEdit& e) {
                return set_text_run_optional_attribute_at_index_in_slide(xml, e.run_index, "i", flag_value(e.italic));
            },
            [&](const SetTextRunUnderlineEdit& e) {
                return set_text_run_underline_at_index_in_slide(xml, e.run_index, e.underline);
            },
            [&](const SetTextRunFontSizeEdit& e) {
                std::optional<std::string> sz;
                if (e.size) sz = std::to_string(*e.size / 127);
                return set_text_run_optional_attribute_at_index_in_slide(xml, e.run_index, "sz", sz);
            },
            [&](const SetTextRunFontNameEdit& e) { return set_text_run_font_name_at_index_in_slide(xml, e.run_index, e.name); },
            [&](const SetTextRunFormattingEdit& e) -> Result<SlideEdit> {
                auto edited = set_text_run_formatting_batch_in_slide(xml, {{e.run_index, run_patch(e)}});
                if (!edited) return pass(edited);
                return SlideEdit{std::move(edited->xml), edited->count};
            },
            [&](const AppendParagraphTextEdit& e) { return append_shape_paragraph_text_in_slide(xml, e.shape_index, e.text); },
            [&](const AppendTextRunEdit& e) {
                return append_shape_text_run_in_slide(xml, e.shape_index, e.paragraph_index, e.text);
            },
            [&](const InsertParagraphLineBreakEdit& e) {
                return insert_shape_paragraph_line_break_in_slide(xml, e.shape_index, e.paragraph_index, e.run_slot);
            },
            [&](const SetParagraphPropertiesEdit& e) {
                return set_shape_paragraph_properties_in_slide(xml, e.shape_index, e.paragraph_index, e.set_alignment,
                                                               e.alignment, e.set_level, e.level,
                                                               e.spacing.value_or(ParagraphSpacingPatch{}));
            },
            [&](const SetParagraphFontPropertiesEdit& e) {
                return set_shape_paragraph_font_properties_in_slide(xml, e.shape_index, e.paragraph_index,
                                                                    paragraph_font_patch(e));
            },
            [&](const SetShapeGeometryEdit& e) {
                return set_shape_geometry_at_index_in_slide(xml, e.shape_index, {e.x_emu, e.y_emu, e.cx_emu, e.cy_emu});
            },
            [&](const SetGroupShapeChildGeometryEdit& e) {
                return set_group_shape_child_geometry_in_slide(xml, e.group_index, e.child_index,
                                                               {e.x_emu, e.y_emu, e.cx_emu, e.cy_emu});
            },
            [&](const SetTextFramePropertiesEdit& e) {
                return set_text_frame_properties_in_slide(xml, e.shape_index,
                                                          e.properties.value_or(TextFramePropertiesPatch{}));
            },
            [&](const ReplaceTableCellTextEdit& e) {
                return replace_table_cell_text_in_slide(xml, e.table_index, e.row_index, e.col_index, e.replacement);
            },
            [&](const SetTableCellMergeEdit& e) {
                return set_table_cell_merge_in_slide(xml, e.table_index, e.row_min, e.row_max, e.col_min, e.col_max,
                                                     e.kind, e.paragraphs);
            },
            [&](const SetTableStyleFlagsEdit& e) { return set_table_style_flags_in_slide(xml, e.table_index, e.flags); },
            [&](const InsertTableRowEdit& e) { return insert_table_row_in_slide(xml, e.table_index, e.row_index); },
            [&](const DeleteTableRowEdit& e) { return delete_table_row_in_slide(xml, e.table_index, e.row_index); },
            [&](const InsertTableColumnEdit& e) { return insert_table_column_in_slide(xml, e.table_index, e.col_index); },
            [&](const DeleteTableColumnEdit& e) { return delete_table_column_in_slide(xml, e.table_index, e.col_index); },
            // Handled by the executor itself.
            [&](const ReorderSlidesEdit&) -> Result<SlideEdit> { return SlideEdit{std::string(xml), 0}; },
            [&](const DeleteShapeEdit&) -> Result<SlideEdit> { return SlideEdit{std::string(xml), 0}; },
            [&](const DeleteGroupShapeChildEdit&) -> Result<SlideEdit> { return SlideEdit{std::string(xml), 0}; },
        },
        edit);
}

// ---- deletions ------------------------------------------------------------------------------

// What a deleted element took with it: relationship ids and the ids of its shapes.
struct Deleted {
    RelationshipIdSet relationships;
    std::set<std::uint64_t> shape_ids;
};

void collect_deleted(std::string_view element_xml, Deleted& deleted) {
    xml::Tokenizer tokenizer(element_xml);
    while (true) {
        auto event = tokenizer.next();
        if (!event || event->kind == xml::EventKind::Eof) return;
        if (!event->is_tag_open()) continue;
        collect_relationship_ids(*event, deleted.relationships);
        if (xml::local_name(event->name) == "cNvPr")
            if (auto id = extract_shape_id_from_event(*event)) deleted.shape_ids.insert(*id);
    }
}

// The id of the shape whose start tag was just read: its first cNvPr, looked up ahead.
std::optional<std::uint64_t> id_ahead(const xml::Tokenizer& reader) {
    xml::Tokenizer ahead(reader.source().substr(reader.offset()));
    while (true) {
        auto event = ahead.next();
        if (!event || event->kind == xml::EventKind::Eof) return std::nullopt;
        if (!event->is_tag_open()) continue;
        const std::string_view local = xml::local_name(event->name);
        if (local == "cNvPr") return extract_shape_id_from_event(*event);
        if (local == "grpSpPr" || is_shape_element_name(local)) return std::nullopt;
    }
}

// The id of the first cNvPr of an element.
std::optional<std::uint64_t> first_shape_id(std::string_view element_xml) {
    xml::Tokenizer tokenizer(element_xml);
    while (true) {
        auto event = tokenizer.next();
        if (!event || event->kind == xml::EventKind::Eof) return std::nullopt;
        if (event->is_tag_open() && xml::local_name(event->name) == "cNvPr") return extract_shape_id_from_event(*event);
    }
}

// The slide without the direct child `child_id` of the group whose id is `group_id`.
Result<std::string> delete_group_child(std::string_view xml_text, std::uint64_t group_id, std::uint64_t child_id,
                                       Deleted& deleted) {
    xml::Tokenizer reader(xml_text);
    xml::EventWriter writer(xml_text.size());
    bool group_found = false;
    bool child_found = false;
    std::uint64_t group_depth = 0;  // grpSp elements open inside the target group
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        if (e.kind == xml::EventKind::Eof) break;
        if (group_depth == 0) {
            writer.write(e);
            if (!child_found && is_start_named(e, "grpSp") && id_ahead(reader) == group_id) {
                group_depth = 1;
                group_found = true;
            }
            continue;
        }
        if (group_depth == 1 && !child_found && e.is_tag_open() && is_shape_element_name(xml::local_name(e.name))) {
            auto element = take_element(e, reader);
            if (!element) return fail(ErrorKind::XmlTextDecode, "unexpected EOF while reading group child shape");
            if (first_shape_id(*element) == child_id) {
                collect_deleted(*element, deleted);
                child_found = true;
            } else {
                writer.write_raw(*element);
            }
            continue;
        }
        if (is_start_named(e, "grpSp")) ++group_depth;
        if (is_end_named(e, "grpSp")) --group_depth;
        writer.write(e);
    }
    if (!group_found) return failure(Message::GroupShapeIdNotFound, {std::to_string(group_id)});
    if (!child_found)
        return failure(Message::GroupChildIdNotFound, {std::to_string(child_id), std::to_string(group_id)});
    return writer.take();
}

// The slide without the top-level shape counted `index` (direct shape children of spTree).
Result<std::string> delete_shape(std::string_view xml_text, std::uint64_t index, Deleted& deleted) {
    xml::Tokenizer reader(xml_text);
    xml::EventWriter writer(xml_text.size());
    std::uint64_t tree_depth = 0;  // elements open inside spTree, 0 outside it
    bool in_tree = false;
    std::uint64_t seen = 0;
    bool found = false;
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        if (e.kind == xml::EventKind::Eof) break;
        if (!in_tree) {
            if (is_start_named(e, "spTree")) in_tree = true, tree_depth = 0;
            writer.write(e);
            continue;
        }
        if (tree_depth == 0 && e.kind == xml::EventKind::End) {
            in_tree = false;
        } else if (tree_depth == 0 && !found && e.is_tag_open() && is_shape_element_name(xml::local_name(e.name)) &&
                   seen++ == index) {
            auto element = take_element(e, reader);
            if (!element) return fail(ErrorKind::XmlTextDecode, "unexpected EOF while deleting shape");
            collect_deleted(*element, deleted);
            found = true;
            continue;
        } else if (e.kind == xml::EventKind::Start) {
            ++tree_depth;
        } else if (e.kind == xml::EventKind::End) {
            --tree_depth;
        }
        writer.write(e);
    }
    if (!found) return failure(Message::ShapeIndexNotFound, {std::to_string(index)});
    return writer.take();
}

// ---- animations of deleted shapes -----------------------------------------------------------

// An element of the timing tree with its byte range.
struct TimingNode {
    std::string_view local;
    std::size_t begin = 0;
    std::size_t end = 0;
    std::optional<std::uint64_t> spid;
    std::vector<TimingNode> children;
};

// Elements that are dropped with their target: a list of them goes when it is left empty;
// a time node, behaviour or condition goes when any part of it went.
constexpr std::string_view targets[] = {"spTgt", "inkTgt", "bldP", "bldDgm", "bldOleChart", "bldGraphic"};
constexpr std::string_view lists[] = {"childTnLst", "subTnLst", "tnLst", "bldLst", "stCondLst", "endCondLst",
                                      "prevCondLst", "nextCondLst", "timing"};
constexpr std::string_view chains[] = {"tgtEl", "cBhvr", "cMediaNode", "cond", "cTn", "par", "seq", "excl", "set",
                                       "anim", "animClr", "animEffect", "animMotion", "animRot", "animScale", "cmd",
                                       "audio", "video", "endSync"};

bool listed(std::span<const std::string_view> names, std::string_view local) {
    return std::ranges::find(names, local) != names.end();
}

Result<TimingNode> read_timing_tree(std::string_view timing_xml) {
    xml::Tokenizer tokenizer(timing_xml);
    std::vector<TimingNode> open;
    std::optional<TimingNode> root;
    while (true) {
        const std::size_t begin = tokenizer.offset();
        auto event = tokenizer.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        if (e.kind == xml::EventKind::Eof) break;
        if (e.is_tag_open()) {
            TimingNode node{xml::local_name(e.name), begin, tokenizer.offset(), std::nullopt, {}};
            if (auto spid = xml::attribute(e, "spid")) node.spid = parse_u64(*spid);
            if (e.kind == xml::EventKind::Start) {
                open.push_back(std::move(node));
                continue;
            }
            if (open.empty()) return node;
            open.back().children.push_back(std::move(node));
        } else if (e.kind == xml::EventKind::End && !open.empty()) {
            TimingNode node = std::move(open.back());
            open.pop_back();
            node.end = tokenizer.offset();
            if (open.empty()) return node;
            open.back().children.push_back(std::move(node));
        }
    }
    return text_decode_error("unexpected end of XML while skipping element");
}

// Whether the node goes; the ranges of dropped descendants of a kept node are gathered.
bool prune(const TimingNode& node, const std::set<std::uint64_t>& ids, std::vector<std::pair<std::size_t, std::size_t>>& cut) {
    if (listed(targets, node.local) && node.spid && ids.contains(*node.spid)) return true;
    std::vector<std::pair<std::size_t, std::size_t>> inner;
    std::size_t dropped = 0;
    for (const TimingNode& child : node.children) {
        if (prune(child, ids, inner)) {
            ++dropped;
            inner.emplace_back(child.begin, child.end);
        }
    }
    if (dropped > 0 && listed(chains, node.local)) return true;
    if (dropped > 0 && dropped == node.children.size() && listed(lists, node.local)) return true;
    cut.insert(cut.end(), inner.begin(), inner.end());
    return false;
}

}  // namespace

Result<std::string> drop_animation_targets(std::string_view slide_xml, const std::set<std::uint64_t>& shape_ids) {
    if (shape_ids.empty()) return std::string(slide_xml);
    xml::Tokenizer reader(slide_xml);
    while (true) {
        const std::size_t begin = reader.offset();
        auto event = reader.next();
        if (!event) return pass(event);
        if (event->kind == xml::EventKind::Eof) return std::string(slide_xml);
        if (!is_open_named(*event, "timing")) continue;
        auto element = take_element(*event, reader);
        if (!element) return pass(element);
        auto tree = read_timing_tree(*element);
        if (!tree) return pass(tree);
        std::vector<std::pair<std::size_t, std::size_t>> cut;
        if (prune(*tree, shape_ids, cut)) cut = {{0, element->size()}};
        std::ranges::sort(cut);
        std::string out(slide_xml.substr(0, begin));
        std::size_t copied = 0;
        for (const auto& [from, to] : cut) {
            out.append(element->substr(copied, from - copied));
            copied = to;
        }
        out.append(element->substr(copied));
        out.append(slide_xml.substr(begin + element->size()));
        return out;
    }
}

void collect_relationship_ids(const xml::Event& tag, RelationshipIdSet& ids) {
    xml::AttributeReader attributes(tag);
    while (auto a = attributes.next()) {
        if (xml::element_prefix(a->name).empty()) continue;
        const std::string_view local = xml::local_name(a->name);
        if (local != "embed" && local != "link" && local != "id") continue;
        if (auto value = xml::decode_references(a->raw_value)) ids.insert(std::move(*value));
    }
}

RelationshipIdSet relationship_ids_in_xml(std::string_view xml_text) {
    RelationshipIdSet ids;
    xml::Tokenizer tokenizer(xml_text);
    while (true) {
        auto event = tokenizer.next();
        if (!event || event->kind == xml::EventKind::Eof) return ids;
        if (event->is_tag_open()) collect_relationship_ids(*event, ids);
    }
}

Result<void> check_edit(std::uint64_t position, const EditOperation& edit) {
    const EditCheck c{position};
    return std::visit(
        Overloaded{
            [&](const SetTextRunFontSizeEdit& e) { return c.font_size(e.size); },
            [&](const SetTextRunFontNameEdit& e) { return c.text("font name", e.name); },
            [&](const SetTextRunFormattingEdit& e) { return c.font(run_patch(e)); },
            [&](const SetParagraphPropertiesEdit& e) -> Result<void> {
                const ParagraphSpacingPatch spacing = e.spacing.value_or(ParagraphSpacingPatch{});
                for (auto check : {c.flag(e.set_alignment, e.alignment.has_value(), "alignment", "set_alignment"),
                                   c.flag(e.set_level, e.level != 0, "level", "set_level"),
                                   c.one_of("alignment", e.alignment,
                                            {"l", "ctr", "r", "just", "justLow", "dist", "thaiDist"},
                                            "one of l, ctr, r, just, justLow, dist, thaiDist"),
                                   c.range("level", static_cast<std::int64_t>(std::min<std::uint64_t>(e.level, 9)), 0, 8,
                                           "0 to 8"),
                                   c.spacing("line spacing", spacing.line_spacing),
                                   c.spacing("space before", spacing.space_before),
                                   c.spacing("space after", spacing.space_after)})
                    if (!check) return check;
                return {};
            },
            [&](const SetParagraphFontPropertiesEdit& e) -> Result<void> {
                for (auto check : {c.font(run_patch(e)),
                                   c.flag(e.set_fill_type, e.fill_type.has_value(), "fill_type", "set_fill_type"),
                                   c.flag(e.set_language, e.language_id.has_value(), "language_id", "set_language"),
                                   c.one_of("fill type", e.fill_type, {"solid", "background"}, "solid or background"),
                                   c.text("language", e.language_id)})
                    if (!check) return check;
                return {};
            },
            [&](const SetShapeGeometryEdit& e) { return c.geometry(e.x_emu, e.y_emu, e.cx_emu, e.cy_emu); },
            [&](const SetGroupShapeChildGeometryEdit& e) { return c.geometry(e.x_emu, e.y_emu, e.cx_emu, e.cy_emu); },
            [&](const SetTextFramePropertiesEdit& e) -> Result<void> {
                if (!e.properties) return {};
                const TextFramePropertiesPatch& p = *e.properties;
                if (auto checked = check_text_frame_patch(p); !checked) return checked;
                for (const auto& [key, value] : p.margins)
                    if (auto checked = c.range(key, value, INT32_MIN, INT32_MAX, "-2147483648 to 2147483647 EMU"); !checked)
                        return checked;
                for (auto check : {c.flag(p.set_word_wrap, p.word_wrap.has_value(), "word_wrap", "set_word_wrap"),
                                   c.flag(p.set_vertical_anchor, p.vertical_anchor.has_value(), "vertical_anchor",
                                          "set_vertical_anchor"),
                                   c.flag(p.set_auto_size, p.auto_size.has_value(), "auto_size", "set_auto_size")})
                    if (!check) return check;
                return {};
            },
            [&](const auto&) -> Result<void> { return {}; },
        },
        edit);
}

Result<SlideEditsResult> apply_slide_edit_operations(std::string_view slide_xml,
                                                     const std::vector<const EditOperation*>& edits) {
    SlideEditsResult result{std::string(slide_xml), 0, std::vector<std::uint64_t>(edits.size(), 0), {}};
    std::vector<std::uint64_t> shape_deletions;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> group_deletions;
    std::vector<std::size_t> group_deletion_edits;
    std::vector<std::size_t> shape_deletion_edits;
    for (std::size_t i = 0; i < edits.size();) {
        const EditOperation& edit = *edits[i];
        if (const auto* d = std::get_if<DeleteShapeEdit>(&edit)) {
            shape_deletions.push_back(d->shape_index);
            shape_deletion_edits.push_back(i++);
            continue;
        }
        if (const auto* d = std::get_if<DeleteGroupShapeChildEdit>(&edit)) {
            group_deletions.emplace_back(d->group_shape_id, d->child_shape_id);
            group_deletion_edits.push_back(i++);
            continue;
        }
        if (std::holds_alternative<SetTextRunFormattingEdit>(edit)) {
            // Consecutive run formatting shares one pass.
            std::vector<std::pair<std::uint64_t, TextRunFormattingPatch>> entries;
            const std::size_t first = i;
            for (; i < edits.size() && std::holds_alternative<SetTextRunFormattingEdit>(*edits[i]); ++i) {
                const auto& e = std::get<SetTextRunFormattingEdit>(*edits[i]);
                entries.emplace_back(e.run_index, run_patch(e));
            }
            auto edited = set_text_run_formatting_batch_in_slide(result.xml, entries);
            if (!edited) return pass(edited);
            result.xml = std::move(edited->xml);
            result.count += edited->count;
            std::ranges::copy(edited->counts, result.counts.begin() + static_cast<std::ptrdiff_t>(first));
            continue;
        }
        auto edited = apply_to_slide(edit, result.xml);
        if (!edited) return pass(edited);
        result.xml = std::move(edited->xml);
        result.count += edited->count;
        result.counts[i++] = edited->count;
    }

    Deleted deleted;
    for (std::size_t k = 0; k < group_deletions.size(); ++k) {
        const auto [group, child] = group_deletions[k];
        if (std::ranges::count(group_deletions, group_deletions[k]) > 1)
            return failure(Message::GroupChildDeletedTwice, {std::to_string(child), std::to_string(group)});
        auto rewritten = delete_group_child(result.xml, group, child, deleted);
        if (!rewritten) return pass(rewritten);
        result.xml = std::move(*rewritten);
        result.counts[group_deletion_edits[k]] = 1;
        ++result.count;
    }
    std::vector<std::size_t> order(shape_deletions.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::ranges::sort(order, [&](std::size_t a, std::size_t b) { return shape_deletions[a] > shape_deletions[b]; });
    for (std::size_t k = 0; k + 1 < order.size(); ++k)
        if (shape_deletions[order[k]] == shape_deletions[order[k + 1]])
            return failure(Message::ShapeDeletedTwice, {std::to_string(shape_deletions[order[k]])});
    for (std::size_t k : order) {
        auto rewritten = delete_shape(result.xml, shape_deletions[k], deleted);
        if (!rewritten) return pass(rewritten);
        result.xml = std::move(*rewritten);
        result.counts[shape_deletion_edits[k]] = 1;
        ++result.count;
    }
    if (!deleted.shape_ids.empty()) {
        auto pruned = drop_animation_targets(result.xml, deleted.shape_ids);
        if (!pruned) return pass(pruned);
        result.xml = std::move(*pruned);
    }
    if (!deleted.relationships.empty()) {
        const RelationshipIdSet still_used = relationship_ids_in_xml(result.xml);
        for (const std::string& id : deleted.relationships)
            if (!still_used.contains(id)) result.removed_relationships.insert(id);
    }
    return result;
}

namespace {

// The slides a batch edits, in part-name order, each with its edits.
struct SlideGroups {
    std::vector<const std::string*> parts;
    std::vector<std::vector<std::size_t>> indices;  // into the batch
    std::vector<std::vector<const EditOperation*>> edits;
};

SlideGroups slide_groups(const std::vector<EditOperation>& edits,
                         const std::map<std::string, std::vector<std::size_t>>& by_part) {
    SlideGroups groups;
    for (const auto& [part, indices] : by_part) {
        groups.parts.push_back(&part);
        groups.indices.push_back(indices);
        auto& listed = groups.edits.emplace_back();
        for (std::size_t i : indices) listed.push_back(&edits[i]);
    }
    return groups;
}

// `work` over each slide's XML, the slides read and worked on on the machine's cores (those the
// package's bytes do not plainly hold read through libzip here). Nothing is pending in the
// editor yet, so its parts are the input's.
template <class T, class Work>
Result<std::vector<T>> over_slide_xml(const SlideEditor& editor, const SlideGroups& groups, const Work& work) {
    const DirectPartReader direct(editor.reader());
    return work_over_inputs_on_cores<T>(
        groups.parts.size(),
        [&](std::size_t i) -> std::optional<std::string> {
            auto read = direct.read(*groups.parts[i]);
            if (read.outcome != DirectPartReader::Outcome::Read) return std::nullopt;
            return std::move(read.bytes);
        },
        [&](std::size_t i) { return editor.read_part(*groups.parts[i]); }, work);
}

// Each slide's edits applied to its XML, on the machine's cores.
Result<std::vector<SlideEditsResult>> apply_slide_groups(const SlideEditor& editor, const SlideGroups& groups) {
    return over_slide_xml<SlideEditsResult>(editor, groups, [&](std::size_t i, const std::string& xml) {
        return apply_slide_edit_operations(xml, groups.edits[i]);
    });
}

// A slide's counts in the batch's summary.
void count_slide_edits(EditBatchSummary& summary, const std::vector<std::size_t>& indices,
                       const SlideEditsResult& slide) {
    for (std::size_t k = 0; k < indices.size(); ++k) summary.edit_replacements[indices[k]] = slide.counts[k];
    summary.replacements += slide.count;
}

// The edits of a batch that deletes nothing and reorders nothing (so that no edit decides which
// parts are written): each slide is read here and edited just before it is deflated, on the
// writer's encoding thread, while the package is copied. The first failure in slide order is
// the answer, as editing one slide after the other gives.
Result<EditBatchSummary> apply_while_writing(SlideEditor& editor, const SlideGroups& groups, EditBatchSummary summary) {
    auto xml = over_slide_xml<std::string>(editor, groups,
                                           [](std::size_t, std::string read) -> Result<std::string> { return read; });
    if (!xml) {  // an earlier slide's edit may fail first
        auto applied = apply_slide_groups(editor, groups);
        return std::unexpected(applied ? std::move(xml.error()) : std::move(applied.error()));
    }
    std::vector<std::optional<Result<SlideEditsResult>>> edited(groups.parts.size());
    for (std::size_t g = 0; g < groups.parts.size(); ++g) {
        editor.make_part(*groups.parts[g], [&, g]() -> Result<std::string> {
            edited[g] = apply_slide_edit_operations((*xml)[g], groups.edits[g]);
            if (!*edited[g]) return std::unexpected(edited[g]->error());
            return std::move((*edited[g])->xml);
        });
    }
    auto facts = editor.commit(CopyPolicy::BatchCopy);
    for (std::size_t g = 0; g < groups.parts.size(); ++g) {
        if (!edited[g]) edited[g] = apply_slide_edit_operations((*xml)[g], groups.edits[g]);  // after a failure
        if (!*edited[g]) return std::unexpected(edited[g]->error());
        count_slide_edits(summary, groups.indices[g], **edited[g]);
    }
    if (!facts) return pass(facts);
    summary.facts = *facts;
    return summary;
}

}  // namespace

Result<EditBatchSummary> apply_edit_batch(std::string_view input, std::string_view output,
                                          const std::vector<EditOperation>& edits) {
    for (std::size_t i = 0; i < edits.size(); ++i)
        if (auto checked = check_edit(i, edits[i]); !checked) return pass(checked);
    auto editor = SlideEditor::open(input, output);
    if (!editor) return pass(editor);
    auto slides = editor->slides();
    if (!slides) return pass(slides);

    EditBatchSummary summary{std::string(output), edits.size(), 0, {}, std::vector<std::uint64_t>(edits.size(), 0)};
    std::optional<std::size_t> reorder;
    std::map<std::string, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        if (std::holds_alternative<ReorderSlidesEdit>(edits[i])) {
            if (reorder) return failure(Message::BatchReorderRepeated);
            reorder = i;
            continue;
        }
        const std::uint64_t slide = std::visit(
            [](const auto& e) -> std::uint64_t {
                if constexpr (requires { e.slide_index; }) return e.slide_index;
                else return 0;
            },
            edits[i]);
        if (slide >= slides->size()) return failure(Message::SlideIndexNotFound, {std::to_string(slide)});
        groups[(*slides)[slide]].push_back(i);
    }

    const SlideGroups slide_edits = slide_groups(edits, groups);
    const bool deletes = std::ranges::any_of(edits, [](const EditOperation& e) {
        return std::holds_alternative<DeleteShapeEdit>(e) || std::holds_alternative<DeleteGroupShapeChildEdit>(e);
    });
    if (!deletes && !reorder) return apply_while_writing(*editor, slide_edits, std::move(summary));

    auto applied = apply_slide_groups(*editor, slide_edits);
    if (!applied) return pass(applied);
    std::map<std::string, RelationshipIdSet> removals;
    for (std::size_t g = 0; g < slide_edits.parts.size(); ++g) {
        SlideEditsResult& slide = (*applied)[g];
        const std::string& part = *slide_edits.parts[g];
        count_slide_edits(summary, slide_edits.indices[g], slide);
        editor->put_part(part, std::move(slide.xml));
        if (!slide.removed_relationships.empty())
            removals[relationship_part_name(part)] = std::move(slide.removed_relationships);
    }
    if (reorder) {
        auto presentation = editor->read_part(presentation_part);
        if (!presentation) return pass(presentation);
        auto reordered = reorder_slide_ids(*presentation, std::get<ReorderSlidesEdit>(edits[*reorder]).slide_indices);
        if (!reordered) return pass(reordered);
        summary.replacements += reordered->count;
        summary.edit_replacements[*reorder] = reordered->count;
        editor->put_part(std::string(presentation_part), std::move(reordered->bytes));
    }
    if (!removals.empty()) {
        for (const auto& [rels_part, ids] : removals) {
            auto bytes = editor->read_part(rels_part);
            if (!bytes) return pass(bytes);
            auto removed = remove_relationships_by_id(*bytes, ids);
            if (!removed) return pass(removed);
            summary.replacements += removed->removed;
            editor->put_part(rels_part, std::move(removed->bytes));
        }
        // Parts that only the removed relationships reached (pictures, media) go too.
        auto graph = read_relationship_graph(editor->reader());
        if (!graph) return pass(graph);
        const auto removed = [&](const RelationshipSource& source, const RelationshipLink& link) {
            const auto cut = removals.find(source.rels_part);
            return cut != removals.end() && cut->second.contains(link.id);
        };
        const PartSet before = reachable_parts(*graph, {""});
        const PartSet after = reachable_parts(*graph, {""}, removed);
        for (const std::string& part : before)
            if (!after.contains(part) && editor->has_part(part)) editor->remove_part(part);
    }
    auto facts = editor->commit(CopyPolicy::BatchCopy);
    if (!facts) return pass(facts);
    summary.facts = *facts;
    return summary;
}

Result<EditBatchSummary> apply_edit_batch_from_json(std::string_view input, std::string_view output,
                                                    const JsonArg<std::vector<EditOperation>>& edits) {
    return apply_edit_batch(input, output, edits.value);
}

}  // namespace velbrix
