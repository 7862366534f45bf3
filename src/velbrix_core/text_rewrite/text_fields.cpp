#include "velbrix_core/text_rewrite/text_fields.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/text_rewrite/text_helpers.hpp"
#include "velbrix_core/xml_package_helpers/slide/related_part.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

using xml::EventKind;

// ---- a paragraph as read ----------------------------------------------------------------

// A piece of a run's new text: text of the run kept as it was, or a field's value.
struct Piece {
    std::string_view text;
    bool value = false;
};

// A direct child of a paragraph, by its byte range in the part. A run has its text (the
// content of its one text element, decoded); any other child ends the runs searched together.
struct ParagraphChild {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool run = false;
    bool readable = false;        // a run whose text is plain character data
    std::string_view name;        // the run's qualified name
    std::size_t text_begin = 0;   // the text element's content
    std::size_t text_end = 0;
    std::string text;
    bool changed = false;
    std::vector<Piece> pieces;    // the new text of a changed run
};

struct Paragraph {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<ParagraphChild> children;
};

std::size_t offset_of(const xml::Tokenizer& reader, const xml::Event& e) {
    return static_cast<std::size_t>(e.raw.data() - reader.source().data());
}

// The next event inside the element being read, children passed over by the caller; nothing
// at the element's end tag; an error where the part ends inside it.
Result<std::optional<xml::Event>> next_inside(xml::Tokenizer& reader) {
    auto event = reader.next();
    if (!event) return pass(event);
    if (event->kind == EventKind::Eof) return failure(Message::TextBodyEndMissing);
    if (event->kind == EventKind::End) return std::optional<xml::Event>();
    return std::optional<xml::Event>(*event);
}

// Reads the content of a text element whose start tag was just read, through its end tag.
Result<void> read_run_text(xml::Tokenizer& reader, ParagraphChild& run) {
    run.text_begin = reader.offset();
    ElementText element;
    while (true) {
        auto event = reader.next();
        if (!event) return pass(event);
        if (event->kind == EventKind::Eof) return failure(Message::TextBodyEndMissing);
        if (event->kind == EventKind::End && element.depth == 0) {
            run.text_end = offset_of(reader, *event);
            run.readable = run.readable && element.readable;
            run.text = std::move(element.text);
            return {};
        }
        if (auto added = element.add(*event); !added) return added;
    }
}

// Reads a run whose start tag was just read, through its end tag. A run with more than one
// text element, or text that is not plain character data, is not searched.
Result<void> read_run(xml::Tokenizer& reader, ParagraphChild& run) {
    bool has_text = false;
    run.readable = true;
    while (true) {
        auto event = next_inside(reader);
        if (!event) return pass(event);
        if (!*event) {
            run.end = reader.offset();
            return {};
        }
        const xml::Event& e = **event;
        if (!e.is_tag_open()) continue;
        const bool text_element = xml::local_name(e.name) == "t";
        if (text_element) {
            if (has_text) run.readable = false;
            has_text = true;
        }
        if (text_element && e.kind == EventKind::Start) {
            if (auto read = read_run_text(reader, run); !read) return read;
        } else if (e.kind == EventKind::Start) {
            if (auto skipped = skip_current_element(reader); !skipped) return skipped;
        }
    }
}

// Reads a paragraph whose start tag `start` was just read, through its end tag.
Result<Paragraph> read_paragraph(xml::Tokenizer& reader, const xml::Event& start) {
    Paragraph paragraph{offset_of(reader, start), 0, {}};
    while (true) {
        auto event = next_inside(reader);
        if (!event) return pass(event);
        if (!*event) {
            paragraph.end = reader.offset();
            return paragraph;
        }
        const xml::Event& e = **event;
        if (!e.is_tag_open()) continue;
        ParagraphChild& child = paragraph.children.emplace_back();
        child.begin = offset_of(reader, e);
        child.run = xml::local_name(e.name) == "r";
        child.name = e.name;
        child.readable = child.run;  // a self-closing run: no text, and nothing ends
        if (e.kind == EventKind::Start) {
            auto read = child.run ? read_run(reader, child) : skip_current_element(reader);
            if (!read) return pass(read);
        }
        child.end = reader.offset();
    }
}

// ---- matching ---------------------------------------------------------------------------

// The runs of one searched text: children [first, last) of the paragraph, all readable runs.
struct RunSpan {
    std::size_t first = 0;
    std::size_t last = 0;
};

// The runs' new pieces under the matches of their joined text; the keys of the matches.
void apply_matches(std::vector<ParagraphChild>& children, RunSpan span, const std::vector<KeyMatch>& matches,
                   const TextFields& fields, std::vector<std::size_t>& keys) {
    std::size_t m = 0;
    std::size_t run_start = 0;  // of the run's text in the joined text
    for (std::size_t i = span.first; i < span.last; ++i) {
        ParagraphChild& run = children[i];
        const std::size_t run_end = run_start + run.text.size();
        const std::string_view text = run.text;
        std::size_t at = run_start;
        while (at < run_end) {
            if (m < matches.size() && matches[m].start <= at) {
                const KeyMatch& match = matches[m];
                if (match.start == at) {
                    run.pieces.push_back(Piece{fields.entries[match.key].value, true});
                    keys.push_back(match.key);
                }
                run.changed = true;
                at = std::min(match.end(), run_end);
                if (match.end() <= run_end) ++m;
                continue;
            }
            const std::size_t next = m < matches.size() ? std::min(matches[m].start, run_end) : run_end;
            run.pieces.push_back(Piece{text.substr(at - run_start, next - at), false});
            at = next;
        }
        run_start = run_end;
    }
}

// Searches each stretch of readable runs; true when any key was found.
bool match_paragraph(Paragraph& paragraph, const KeyMatcher& matcher, const TextFields& fields,
                     std::vector<std::size_t>& keys) {
    std::vector<ParagraphChild>& children = paragraph.children;
    std::vector<KeyMatch> matches;
    std::string joined;
    bool found = false;
    for (std::size_t first = 0; first < children.size();) {
        std::size_t last = first;
        while (last < children.size() && children[last].run && children[last].readable) ++last;
        if (last == first) {
            ++first;
            continue;
        }
        std::string_view text = children[first].text;
        if (last - first > 1) {
            joined.clear();
            for (std::size_t i = first; i < last; ++i) joined += children[i].text;
            text = joined;
        }
        matches.clear();
        matcher.find_all(text, matches);
        if (!matches.empty()) {
            apply_matches(children, RunSpan{first, last}, matches, fields, keys);
            found = true;
        }
        first = last;
    }
    return found;
}

// ---- writing ----------------------------------------------------------------------------

// Writes a changed run: its tags as read around the new text, split into runs of the same
// tags at the line breaks of values; a run that would hold no text is left out.
void write_changed_run(xml::EventWriter& writer, std::string_view source, const ParagraphChild& run) {
    const std::string_view head = source.substr(run.begin, run.text_begin - run.begin);
    const std::string_view tail = source.substr(run.text_end, run.end - run.text_end);
    const std::string_view prefix = xml::element_prefix(run.name);
    std::string line_break = "<";
    if (!prefix.empty()) line_break.append(prefix).append(":");
    line_break += "br/>";
    bool open = false;
    auto write_text = [&](std::string_view text, auto write) {
        if (text.empty()) return;
        if (!open) writer.write_raw(head);
        open = true;
        write(writer, text);
    };
    auto break_line = [&] {
        if (open) writer.write_raw(tail);
        open = false;
        writer.write_raw(line_break);
    };
    for (const Piece& piece : run.pieces) {
        if (!piece.value) {
            write_text(piece.text, write_decoded_text);
            continue;
        }
        std::string_view rest = piece.text;
        while (true) {
            const std::size_t end = rest.find_first_of("\r\n\v");
            write_text(rest.substr(0, end), write_plain_text);
            if (end == std::string_view::npos) break;
            break_line();
            const bool crlf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
            rest.remove_prefix(end + (crlf ? 2 : 1));
        }
    }
    if (open) writer.write_raw(tail);
}

void write_paragraph(xml::EventWriter& writer, std::string_view source, const Paragraph& paragraph) {
    std::size_t at = paragraph.begin;
    for (const ParagraphChild& child : paragraph.children) {
        if (!child.changed) continue;
        writer.write_raw(source.substr(at, child.begin - at));
        write_changed_run(writer, source, child);
        at = child.end;
    }
    writer.write_raw(source.substr(at, paragraph.end - at));
}

// The in-part edit: every paragraph read whole, searched, and written back (as read when no
// key is found in it).
struct FillFieldsEdit {
    const KeyMatcher& matcher;
    const TextFields& fields;
    std::vector<std::size_t>& keys;
    std::uint64_t count = 0;

    Result<void> on(const xml::Event& e, EditStream& io) {
        if (!is_start_named(e, "p")) {
            io.writer.write(e);
            return {};
        }
        auto paragraph = read_paragraph(io.reader, e);
        if (!paragraph) return pass(paragraph);
        const std::string_view source = io.reader.source();
        if (match_paragraph(*paragraph, matcher, fields, keys)) write_paragraph(io.writer, source, *paragraph);
        else io.writer.write_raw(source.substr(paragraph->begin, paragraph->end - paragraph->begin));
        count = keys.size();
        return {};
    }
};

// ---- the package --------------------------------------------------------------------------

// The slides to fill, in slide order: the listed ones, else every one.
Result<std::vector<std::uint64_t>> slides_to_fill(const std::optional<std::vector<std::uint64_t>>& listed,
                                                  std::size_t slide_count) {
    std::vector<std::uint64_t> out;
    if (!listed) {
        for (std::uint64_t i = 0; i < slide_count; ++i) out.push_back(i);
        return out;
    }
    const std::set<std::uint64_t> sorted(listed->begin(), listed->end());
    for (std::uint64_t index : sorted) {
        if (index >= slide_count) return failure(Message::SlideIndexNotFound, {std::to_string(index)});
        out.push_back(index);
    }
    return out;
}

// Fills one part; a part with no replacement is carried over as stored.
Result<void> fill_part(SlideEditor& parts, const std::string& part, std::uint64_t slide_index,
                       const KeyMatcher& matcher, const TextFields& fields, TextFieldsFillSummary& summary) {
    auto xml = parts.read_part(part);
    if (!xml) return pass(xml);
    auto filled = fill_text_fields_in_part(*xml, matcher, fields);
    if (!filled) return pass(filled);
    if (filled->keys.empty()) return {};
    for (std::size_t key : filled->keys) {
        TextFieldCount& counted = summary.fields[key];
        ++counted.replacements;
        if (counted.slide_indices.empty() || counted.slide_indices.back() != slide_index)
            counted.slide_indices.push_back(slide_index);
    }
    summary.replacements += filled->keys.size();
    parts.put_part(part, std::move(filled->xml));
    return {};
}

Result<void> fill_slides(SlideEditor& parts, const std::optional<std::vector<std::uint64_t>>& slide_indices,
                         const TextFields& fields, TextFieldsFillSummary& summary) {
    auto slides = parts.slides();
    if (!slides) return pass(slides);
    auto indices = slides_to_fill(slide_indices, slides->size());
    if (!indices) return pass(indices);
    const KeyMatcher matcher = match_text_field_keys(fields);
    for (std::uint64_t index : *indices) {
        const std::string& slide = (*slides)[index];
        if (auto filled = fill_part(parts, slide, index, matcher, fields, summary); !filled) return filled;
        auto notes = related_part(parts, slide, "/notesSlide");
        if (!notes) return pass(notes);
        if (!*notes) continue;
        if (auto filled = fill_part(parts, **notes, index, matcher, fields, summary); !filled) return filled;
    }
    return {};
}

}  // namespace

Result<void> check_text_fields(const TextFields& fields) {
    if (fields.entries.size() > max_text_fields)
        return failure(Message::TextFieldsTooMany,
                       {std::to_string(fields.entries.size()), std::to_string(max_text_fields)});
    for (const TextField& field : fields.entries) {
        if (field.key.empty()) return failure(Message::TextFieldKeyEmpty);
        if (field.key.size() > max_text_field_key_bytes)
            return failure(Message::TextFieldKeyTooLong, {field.key, std::to_string(max_text_field_key_bytes)});
    }
    return {};
}

KeyMatcher match_text_field_keys(const TextFields& fields) {
    std::vector<std::string_view> keys;
    keys.reserve(fields.entries.size());
    for (const TextField& field : fields.entries) keys.push_back(field.key);
    return KeyMatcher(keys);
}

Result<FieldsFilled> fill_text_fields_in_part(std::string_view part_xml, const KeyMatcher& matcher,
                                              const TextFields& fields) {
    std::vector<std::size_t> keys;
    auto edited = run_slide_edit(part_xml, FillFieldsEdit{matcher, fields, keys});
    if (!edited) return pass(edited);
    return FieldsFilled{std::move(edited->xml), std::move(keys)};
}

Result<SlideEdit> fill_text_fields_in_slide(std::string_view slide_xml, const TextFields& fields) {
    if (auto checked = check_text_fields(fields); !checked) return pass(checked);
    auto filled = fill_text_fields_in_part(slide_xml, match_text_field_keys(fields), fields);
    if (!filled) return pass(filled);
    return SlideEdit{std::move(filled->xml), filled->keys.size()};
}

Result<TextFieldsFillSummary> fill_text_fields(std::string_view input, std::string_view output,
                                               const JsonArg<TextFields>& fields,
                                               std::optional<std::vector<std::uint64_t>> slide_indices) {
    if (auto checked = check_text_fields(fields.value); !checked) return pass(checked);
    auto editor = SlideEditor::open(input, output);
    if (!editor) return pass(editor);
    TextFieldsFillSummary summary{std::string(output), 0, {}, {}, {}};
    summary.fields.reserve(fields.value.entries.size());
    for (const TextField& field : fields.value.entries) summary.fields.push_back(TextFieldCount{field.key, 0, {}});
    auto done = editor->edit_slides(
        std::nullopt, SlideEditing{SlideChange::SlideContent, [&](const auto&, SlideEditor& parts) -> Result<bool> {
                                       if (auto filled = fill_slides(parts, slide_indices, fields.value, summary);
                                           !filled)
                                           return pass(filled);
                                       return true;
                                   }});
    if (!done) return pass(done);
    summary.facts = done->facts;
    for (const TextFieldCount& counted : summary.fields)
        if (counted.replacements == 0) summary.keys_not_found.push_back(counted.key);
    return summary;
}

}  // namespace velbrix
