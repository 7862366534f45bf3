/*
 * Implements the text edits on slides: search and replace inside text elements, whole shape text,
 * paragraph text, run text, appended paragraphs and runs, and line breaks. Each edit is a struct
 * whose on method sees every event of the slide XML streamed by run_slide_edit. It writes the
 * event, drops it, or writes new markup around it, tracking the addressed shape through a
 * selector's place and paragraphs through ParagraphCursor. Its count reports how many changes were
 * made. The package functions open a SlideEditor and apply an in-slide function to the chosen
 * slide or slides. They return a summary with the output path, the count and the editor's facts.
 */
#include "velbrix_core/text_rewrite/text_content.hpp"

#include <vector>
#include <string>
#include <utility>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/text_rewrite/text_helpers.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

using xml::EventKind;

// Text nodes, references and CDATA sections all count as character data; the paragraph edit
// replaces or drops any of them.
[[nodiscard]] bool is_character_data(const xml::Event& e) {
    return e.kind == EventKind::Text || e.kind == EventKind::Reference || e.kind == EventKind::CData;
}

// ---- search and replace ----------------------------------------------------------------

// Non-overlapping occurrences of `search` (not empty) in `text`, left to right.
std::uint64_t count_occurrences(std::string_view text, std::string_view search) {
    std::uint64_t n = 0;
    // Each search restarts after the previous match, so matches don't overlap: "aaa" holds "aa"
    // once. An empty search would find the same position forever.
    for (auto at = text.find(search); at != std::string_view::npos; at = text.find(search, at + search.size())) ++n;
    return n;
}

std::string replace_occurrences(std::string_view text, std::string_view search, std::string_view replacement) {
    std::string out;
    // The reservation is only a starting size; the result grows past it when replacements are
    // longer.
    out.reserve(text.size() + replacement.size());
    std::size_t from = 0;
    // Uses the same stepping as count_occurrences, so the counted and the replaced occurrences
    // agree. Example: "abab" with search "ab" and replacement "x" gives "xx".
    for (auto at = text.find(search); at != std::string_view::npos; at = text.find(search, from)) {
        out.append(text.substr(from, at - from));
        out.append(replacement);
        from = at + search.size();
    }
    out.append(text.substr(from));
    return out;
}

// Every occurrence of the search in the text of each text element (ElementText). An element
// with a match gets its new text written anew (escaped, the replacement under the text
// rule); every other element passes through byte for byte.
struct ReplaceTextNodes {
    std::string_view search;
    std::string replacement;  // as plain_text gives it
    std::uint64_t count = 0;

    Result<void> on(const xml::Event& e, EditStream& io) {
        // The start tag goes out first. The content and end tag are then consumed by
        // replace_in_element, so on never sees them.
        io.writer.write(e);
        // Only a start tag has content, so a self-closing t is passed over.
        if (!is_start_named(e, "t")) return {};
        return replace_in_element(io);
    }

    // Copies the element's content and end tag, then rewrites the content if it matches.
    Result<void> replace_in_element(EditStream& io) {
        // The buffer length right after the start tag marks where the copied content begins, so
        // replace_content can cut the buffer back to it.
        const std::size_t content_start = io.writer.text().size();
        ElementText element;
        while (true) {
            auto event = io.reader.next();
            if (!event) return pass(event);
            const xml::Event& e = *event;
            // At end of input the element stays as copied, without its end tag.
            if (e.kind == EventKind::Eof) return {};
            // depth 0 identifies the element's own end tag rather than a nested one.
            if (e.kind == EventKind::End && element.depth == 0) {
                // Only readable content is rewritten; otherwise the copied bytes stand.
                if (element.readable) replace_content(element.text, content_start, io.writer);
                io.writer.write(e);
                return {};
            }
            // A failure while gathering the text stops the whole edit with that error.
            if (auto added = element.add(e); !added) return added;
            io.writer.write(e);
        }
    }

    void replace_content(std::string_view text, std::size_t content_start, xml::EventWriter& writer) {
        // With no match the bytes copied so far stay as they are. With matches, the buffer is cut
        // back to content_start and the new text is written escaped, and the count grows by the
        // number of occurrences.
        const std::uint64_t matches = count_occurrences(text, search);
        if (matches == 0) return;
        writer.text().resize(content_start);
        write_decoded_text(writer, replace_occurrences(text, search, replacement));
        count += matches;
    }
};

// ---- shape text ------------------------------------------------------------------------

// The addressed shape's paragraphs become the plain paragraphs of `text`.
template <class Shape>
struct ShapeTextEdit {
    Shape shape;
    std::string_view text;
    std::uint64_t count = 0;

    Result<void> on(const xml::Event& e, EditStream& io) {
        // place is called on every event so the selector keeps its state. The addressed txBody's
        // start tag is written first. The helper then consumes and rewrites the body's content,
        // and the count adds the number it returns.
        const bool inside = shape.place(e) == ShapePlace::Inside;
        io.writer.write(e);
        if (!inside || !is_start_named(e, "txBody")) return {};
        auto removed = rewrite_text_body_content(io.reader, io.writer, text);
        if (!removed) return pass(removed);
        count += *removed;
        return {};
    }
};

// A paragraph with one run at the end of the addressed shape's text body.
struct AppendParagraphEdit {
    ShapeAtIndex shape;
    std::string_view text;
    std::uint64_t count = 0;

    Result<void> on(const xml::Event& e, EditStream& io) {
        // Each txBody end tag inside the addressed shape gets the new paragraph just before it.
        if (shape.place(e) == ShapePlace::Inside && is_end_named(e, "txBody")) {
            write_plain_paragraph(io.writer, text);
            ++count;
        }
        io.writer.write(e);
        return {};
    }
};

// ---- paragraph text --------------------------------------------------------------------

// The addressed paragraph keeps exactly `text`: its first character data (text node,
// reference or CDATA) inside a text element is replaced by the text, the rest of its
// character data inside text elements is dropped. A vertical tab in the text becomes a line
// break between two equal runs. Group children also get the text in the first text element
// when it is empty, and a new paragraph when the index is one past the last paragraph.
template <class Shape>
struct ParagraphTextEdit {
    Shape shape;
    ParagraphCursor paragraphs;
    std::string_view text;
    bool group_child = false;  // the two additions of the group child variant
    enum class State : std::uint8_t { Elsewhere, InParagraph, InText };
    State state = State::Elsewhere;
    RunTags run{};  // the run now open in the addressed paragraph
    bool written = false;
    std::uint64_t count = 0;

    Result<void> on(const xml::Event& e, EditStream& io) {
        switch (shape.place(e)) {
            // Paragraph counting restarts at the addressed shape's start tag; events outside the
            // shape are written untouched.
            case ShapePlace::Opening: paragraphs.seen = 0; break;
            case ShapePlace::Inside:
                // A false from keep_inside drops the event.
                if (!keep_inside(e, io.writer)) return {};
                break;
            default: break;
        }
        io.writer.write(e);
        return {};
    }

    // Handles an event of the addressed shape; false when it is dropped.
    bool keep_inside(const xml::Event& e, xml::EventWriter& writer) {
        // Only a start tag opens a paragraph here. open() advances the count and tells whether
        // this is the addressed paragraph.
        if (is_start_named(e, "p")) {
            state = paragraphs.open() ? State::InParagraph : State::Elsewhere;
            written = false;
            return true;
        }
        // Outside the addressed paragraph everything is kept. For a group child, a paragraph count
        // equal to the index at the txBody end means the index is one past the last paragraph, so
        // a new paragraph is written before the end tag.
        if (state == State::Elsewhere) {
            if (group_child && is_end_named(e, "txBody") && paragraphs.seen == paragraphs.index) {
                write_plain_paragraph(writer, text);
                ++count;
            }
            return true;
        }
        const bool kept = keep_in_paragraph(e, writer);
        // Every event of the paragraph is followed, dropped ones included, so run always holds the
        // tags of the run now open.
        run.follow(e);
        return kept;
    }

    bool keep_in_paragraph(const xml::Event& e, xml::EventWriter& writer) {
        if (is_start_named(e, "t")) {
            state = State::InText;
        } else if (is_end_named(e, "t")) {
            // For a group child, an empty text element gets the text here, just before its end tag
            // is written.
            if (group_child && !written) write_text_once(writer);
            state = State::InParagraph;
        } else if (is_end_named(e, "p")) {
            state = State::Elsewhere;
        } else if (state == State::InText && is_character_data(e)) {
            if (written) ++count;
            else write_text_once(writer);
            return false;
        }
        return true;
    }

    void write_text_once(xml::EventWriter& writer) {
        // Uses the tags of the run now open, so the runs written around a line break match it.
        write_text_breaking_run(writer, run, text);
        written = true;
        ++count;
    }
};

// ---- run text --------------------------------------------------------------------------

// Writes the addressed run (already counted) with `text` as the content of its first text
// element; a self-closing run becomes a run with one text element.
Result<void> write_target_run(const xml::Event& run, EditStream& io, std::string_view text) {
    // A self-closing run has no body, so the whole run is rebuilt from its tag.
    if (run.kind == EventKind::Empty) {
        write_text_only_run(io.writer, run, text);
        return {};
    }
    // The start tag is kept, and the helper consumes the body up to the run's end.
    io.writer.write(run);
    return write_replaced_run_body(io.reader, io.writer, run, text);
}

// The run counted `run_index` over the whole slide.
struct RunTextEdit {
    std::uint64_t run_index;
    std::string_view text;
    std::uint64_t seen = 0;
    std::uint64_t count = 0;

    Result<void> on(const xml::Event& e, EditStream& io) {
        // seen advances only on run tags, start or self-closing, counting every run of the slide
        // at any depth. The target's body is consumed by write_target_run, so its events never
        // come back here.
        if (is_open_named(e, "r") && seen++ == run_index) {
            ++count;
            return write_target_run(e, io, text);
        }
        io.writer.write(e);
        return {};
    }
};

// The run of a paragraph of a group child; one past the last run appends a run.
struct GroupChildRunTextEdit {
    GroupChildAtIndex shape;
    ParagraphCursor paragraphs;
    std::uint64_t run_index;
    std::string_view text;
    std::uint64_t runs = 0;
    bool replaced = false;
    std::uint64_t count = 0;

    Result<void> on(const xml::Event& e, EditStream& io) {
        const ShapePlace where = shape.place(e);
        if (where == ShapePlace::Opening) paragraphs.seen = 0;
        if (where != ShapePlace::Inside) {
            io.writer.write(e);
            return {};
        }
        // The run count and the replaced flag are per paragraph and reset at each paragraph start.
        if (is_start_named(e, "p")) {
            paragraphs.open();
            runs = 0;
            replaced = false;
        } else if (paragraphs.in_target && is_open_named(e, "r")) {
            if (runs++ == run_index) {
                replaced = true;
                ++count;
                return write_target_run(e, io, text);
            }
        } else if (paragraphs.in_target && is_paragraph_append_point(e)) {
            // With run_index equal to the number of runs in the paragraph, a new run is appended
            // at the first append point. Example: with two runs, run_index 2 appends one, while
            // run_index 3 changes nothing and leaves count 0.
            if (!replaced && runs == run_index) {
                write_text_run(io.writer, text);
                replaced = true;
                ++count;
            }
            // Only an end tag closes the paragraph, so a later append point of the same paragraph
            // is still seen; replaced keeps the append to one.
            if (e.kind == EventKind::End) paragraphs.close();
        }
        io.writer.write(e);
        return {};
    }
};

// A run at the end of the addressed paragraph's runs.
struct AppendRunEdit {
    ShapeAtIndex shape;
    ParagraphCursor paragraphs;
    std::string_view text;
    bool appended = false;
    std::uint64_t count = 0;

    Result<void> on(const xml::Event& e, EditStream& io) {
        const ShapePlace where = shape.place(e);
        if (where == ShapePlace::Opening) paragraphs.seen = 0;
        if (where == ShapePlace::Inside) {
            if (is_start_named(e, "p")) {
                paragraphs.open();
            } else if (paragraphs.in_target && is_paragraph_append_point(e)) {
                // appended is never reset, so the edit adds at most one run.
                if (!appended) {
                    write_text_run(io.writer, text);
                    appended = true;
                    ++count;
                }
                if (e.kind == EventKind::End) paragraphs.close();
            }
        }
        io.writer.write(e);
        return {};
    }
};

// ---- line break ------------------------------------------------------------------------

constexpr std::string_view line_break_xml = "<a:br/>";

[[nodiscard]] std::unexpected<VelbrixError> run_slot_error() { return failure(Message::RunSlotOutOfRange); }

// <a:br/> before the run counted `run_slot` of the addressed paragraph, or at the end of its
// runs. Self-closing paragraphs are counted too.
struct LineBreakEdit {
    ShapeAtIndex shape;
    ParagraphCursor paragraphs;
    std::uint64_t run_slot;
    std::uint64_t runs = 0;
    bool inserted = false;
    std::uint64_t count = 0;

    Result<void> on(const xml::Event& e, EditStream& io) {
        const ShapePlace where = shape.place(e);
        if (where == ShapePlace::Opening) paragraphs.seen = 0;
        if (where == ShapePlace::Inside) {
            auto written = on_inside(e, io.writer);
            if (!written) return pass(written);
            if (*written) return {};
        }
        io.writer.write(e);
        return {};
    }

    // True when the event was written here.
    Result<bool> on_inside(const xml::Event& e, xml::EventWriter& writer) {
        // Start and self-closing paragraph tags are both counted. A paragraph that is not the
        // target, or a target with a start tag, is written by the caller.
        if (is_open_named(e, "p")) {
            const bool target = paragraphs.open();
            runs = 0;
            inserted = false;
            if (!target || e.kind == EventKind::Start) return false;
            // A self-closing target paragraph has no runs: only slot 0 exists.
            if (run_slot != 0) return run_slot_error();
            // The self-closing paragraph is expanded into a start tag, the break and an end tag.
            write_as_start_tag(writer, e);
            insert(writer);
            writer.write_end(e.name);
            paragraphs.close();
            return true;
        }
        if (!paragraphs.in_target) return false;
        if (is_open_named(e, "r")) {
            // The break goes before run `run_slot`, so slot 0 puts it before the first run.
            if (!inserted && runs == run_slot) insert(writer);
            ++runs;
        } else if (is_paragraph_append_point(e)) {
            // A slot equal to the run count puts the break at the end of the runs. Example: with
            // two runs, slot 2 goes in at the first append point, while slot 3 reaches the
            // paragraph end uninserted and fails.
            if (!inserted && runs == run_slot) insert(writer);
            if (e.kind == EventKind::End) {
                paragraphs.close();
                if (!inserted) return run_slot_error();
            }
        }
        return false;
    }

    void insert(xml::EventWriter& writer) {
        writer.write_raw(line_break_xml);
        inserted = true;
        ++count;
    }
};

// ---- package level ---------------------------------------------------------------------

// The one slide at `slide_index` rewritten by `edit` (slide XML -> Result<SlideEdit>); the
// edit's count comes back as the value.
template <class Edit>
Result<EditDone<std::uint64_t>> rewrite_slide_at_index(std::string_view input, std::string_view output,
                                                       std::uint64_t slide_index, Edit edit) {
    auto editor = SlideEditor::open(input, output);
    if (!editor) return pass(editor);
    // The editor calls the lambda with the open slide. The lambda swaps in the edited XML and
    // returns the edit's count, which comes back as the value.
    return editor->edit_slide(SlideRef::at(slide_index),
                              SlideEditing{SlideChange::SlideContent,
                                           [&](OpenSlide& slide, SlideEditor&) -> Result<std::uint64_t> {
                                               auto edited = edit(std::string_view(slide.xml));
                                               if (!edited) return pass(edited);
                                               slide.xml = std::move(edited->xml);
                                               return edited->count;
                                           }});
}

}  // namespace

// ---- in-slide operations ---------------------------------------------------------------

Result<SlideEdit> replace_text_nodes(std::string_view slide_xml, std::string_view search,
                                     std::string_view replacement) {
    // An empty search returns the slide unchanged with count 0, since the search helpers need a
    // non-empty search.
    if (search.empty()) return SlideEdit{std::string(slide_xml), 0};
    return run_slide_edit(slide_xml, ReplaceTextNodes{search, plain_text(replacement)});
}

Result<SlideEdit> set_shape_text_at_index_in_slide(std::string_view slide_xml, std::uint64_t shape_index,
                                                   std::string_view text) {
    return run_slide_edit(slide_xml, ShapeTextEdit<ShapeAtIndex>{ShapeAtIndex{shape_index}, text});
}

Result<SlideEdit> set_group_shape_child_text_in_slide(std::string_view slide_xml, std::uint64_t group_index,
                                                      std::uint64_t child_index, std::string_view text) {
    return run_slide_edit(slide_xml,
                          ShapeTextEdit<GroupChildAtIndex>{GroupChildAtIndex{group_index, child_index}, text});
}

Result<SlideEdit> set_shape_paragraph_text_at_index_in_slide(std::string_view slide_xml, std::uint64_t shape_index,
                                                             std::uint64_t paragraph_index, std::string_view text) {
    return run_slide_edit(slide_xml, ParagraphTextEdit<ShapeAtIndex>{ShapeAtIndex{shape_index},
                                                                    ParagraphCursor{paragraph_index}, text});
}

Result<SlideEdit> set_group_shape_child_paragraph_text_in_slide(std::string_view slide_xml, std::uint64_t group_index,
                                                                std::uint64_t child_index,
                                                                std::uint64_t paragraph_index, std::string_view text) {
    return run_slide_edit(slide_xml, ParagraphTextEdit<GroupChildAtIndex>{GroupChildAtIndex{group_index, child_index},
                                                                         ParagraphCursor{paragraph_index}, text,
                                                                         true});
}

Result<SlideEdit> replace_text_run_at_index_in_slide(std::string_view slide_xml, std::uint64_t run_index,
                                                     std::string_view text) {
    return run_slide_edit(slide_xml, RunTextEdit{run_index, text});
}

Result<SlideEdit> set_group_shape_child_run_text_in_slide(std::string_view slide_xml, std::uint64_t group_index,
                                                          std::uint64_t child_index, std::uint64_t paragraph_index,
                                                          std::uint64_t run_index, std::string_view text) {
    return run_slide_edit(slide_xml, GroupChildRunTextEdit{GroupChildAtIndex{group_index, child_index},
                                                           ParagraphCursor{paragraph_index}, run_index, text});
}

Result<SlideEdit> append_shape_paragraph_text_in_slide(std::string_view slide_xml, std::uint64_t shape_index,
                                                       std::string_view text) {
    return run_slide_edit(slide_xml, AppendParagraphEdit{ShapeAtIndex{shape_index}, text});
}

Result<SlideEdit> append_shape_text_run_in_slide(std::string_view slide_xml, std::uint64_t shape_index,
                                                 std::uint64_t paragraph_index, std::string_view text) {
    return run_slide_edit(slide_xml,
                          AppendRunEdit{ShapeAtIndex{shape_index}, ParagraphCursor{paragraph_index}, text});
}

Result<SlideEdit> insert_shape_paragraph_line_break_in_slide(std::string_view slide_xml, std::uint64_t shape_index,
                                                             std::uint64_t paragraph_index, std::uint64_t run_slot) {
    return run_slide_edit(slide_xml,
                          LineBreakEdit{ShapeAtIndex{shape_index}, ParagraphCursor{paragraph_index}, run_slot});
}

// ---- package operations ----------------------------------------------------------------

namespace {

// Every occurrence of `search` in the text nodes of the slides replaced; the count.
Result<std::uint64_t> replace_text_in_slides(SlideEditor& parts, const std::vector<std::string>& slides,
                                             std::string_view search, std::string_view replacement) {
    std::uint64_t replacements = 0;
    for (const std::string& name : slides) {
        // With an empty search no slide is read or written.
        if (search.empty()) break;
        auto xml = parts.read_part(name);
        if (!xml) return pass(xml);
        auto edited = replace_text_nodes(*xml, search, replacement);
        if (!edited) return pass(edited);
        // A slide without a match is carried over as it is stored: same content.
        if (edited->count == 0) continue;
        replacements += edited->count;
        // Only slides with a match are written back.
        parts.put_part(name, std::move(edited->xml));
    }
    return replacements;
}

}  // namespace

Result<TextReplacementSummary> replace_slide_text_inner(std::string_view input, std::string_view output,
                                                        std::optional<std::uint64_t> slide_index,
                                                        std::string_view search, std::string_view replacement) {
    auto editor = SlideEditor::open(input, output);
    if (!editor) return pass(editor);
    // replace_slide_text passes no slide index and replace_slide_text_at_index passes one;
    // edit_slides hands the chosen slide names to the lambda.
    auto done = editor->edit_slides(
        slide_index, SlideEditing{SlideChange::SlideContent, [&](const auto& slides, SlideEditor& parts) {
                                      return replace_text_in_slides(parts, slides, search, replacement);
                                  }});
    if (!done) return pass(done);
    // The summary carries the output path, the summed count and the editor's facts.
    return TextReplacementSummary{std::string(output), done->value, done->facts};
}

Result<TextReplacementSummary> replace_slide_text(std::string_view input, std::string_view output,
                                                  std::string_view search, std::string_view replacement) {
    return replace_slide_text_inner(input, output, std::nullopt, search, replacement);
}

Result<TextReplacementSummary> replace_slide_text_at_index(std::string_view input, std::string_view output,
                                                           std::uint64_t slide_index, std::string_view search,
                                                           std::string_view replacement) {
    return replace_slide_text_inner(input, output, slide_index, search, replacement);
}

Result<ShapeTextSetSummary> set_slide_shape_text_at_index(std::string_view input, std::string_view output,
                                                          std::uint64_t slide_index, std::uint64_t shape_index,
                                                          std::string_view replacement) {
    auto done = rewrite_slide_at_index(input, output, slide_index, [&](std::string_view xml) {
        return set_shape_text_at_index_in_slide(xml, shape_index, replacement);
    });
    if (!done) return pass(done);
    // done->value is the count returned by the shape text edit.
    return ShapeTextSetSummary{std::string(output), slide_index, shape_index, done->value, done->facts};
}

Result<ParagraphTextSetSummary> set_slide_shape_paragraph_text_at_index(std::string_view input,
                                                                        std::string_view output,
                                                                        std::uint64_t slide_index,
                                                                        std::uint64_t shape_index,
                                                                        std::uint64_t paragraph_index,
                                                                        std::string_view replacement) {
    auto done = rewrite_slide_at_index(input, output, slide_index, [&](std::string_view xml) {
        return set_shape_paragraph_text_at_index_in_slide(xml, shape_index, paragraph_index, replacement);
    });
    if (!done) return pass(done);
    return ParagraphTextSetSummary{std::string(output), slide_index,  shape_index, paragraph_index,
                                   done->value,         done->facts};
}

Result<TextRunReplacementSummary> replace_slide_text_run_at_index(std::string_view input, std::string_view output,
                                                                  std::uint64_t slide_index, std::uint64_t run_index,
                                                                  std::string_view replacement) {
    auto done = rewrite_slide_at_index(input, output, slide_index, [&](std::string_view xml) {
        return replace_text_run_at_index_in_slide(xml, run_index, replacement);
    });
    if (!done) return pass(done);
    return TextRunReplacementSummary{std::string(output), slide_index, run_index, done->value, done->facts};
}

}  // namespace velbrix
