#include "velbrix_core/summary_package_extract/summary_package_extract.hpp"
#include "velbrix_core/summary_package_extract/presentation_summary_work.hpp"

#include <algorithm>
#include <optional>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/xml_package_helpers/package/package_manifest.hpp"
#include "velbrix_core/summary_shape_extract/paragraph_pass.hpp"
#include "velbrix_core/summary_shape_extract/shape_summary.hpp"
#include "velbrix_core/summary_shape_extract/table_summary.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

constexpr std::string_view xml_white_space = " \t\r\n";

std::string_view trim_xml_space(std::string_view text) {
    const auto first = text.find_first_not_of(xml_white_space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(xml_white_space) - first + 1);
}

bool is_text_element_name(std::string_view qualified) { return qualified == "t" || qualified.ends_with(":t"); }

// The grouped relationship lists of a slide summary and the type suffixes that select them.
struct RelationshipGroup {
    std::vector<RelationshipSummary> SlideSummary::*list;
    std::vector<std::string_view> suffixes;
};

const RelationshipGroup relationship_groups[] = {
    {&SlideSummary::image_relationships, {"/image"}},
    {&SlideSummary::chart_relationships, {"/chart"}},
    {&SlideSummary::comment_relationships, {"/comments", "/comment"}},
    {&SlideSummary::media_relationships, {"/audio", "/media", "/video"}},
    {&SlideSummary::ole_relationships, {"/oleObject", "/package"}},
};

}  // namespace

Result<bool> package_has_vba(const PackageReader& reader) {
    bool found = false;
    for (std::uint64_t index = 0; index < reader.entry_count(); ++index) {
        if (auto stat = reader.entry_stat(index); !stat) return pass(stat);
        found = found || part_kind_of(reader.entry_name(index)) == PartKind::Vba;
    }
    return found;
}

namespace {

// What one pass over a slide collects: its text runs, and whether a "transition" or a
// "timing" element (start or empty-element tag) comes before the end or the first XML error.
struct SlideTextScan {
    std::vector<std::string> texts;
    bool has_transition = false;
    bool has_timing = false;
};

void note_slide_flags(std::string_view local, SlideTextScan& scan) {
    scan.has_transition = scan.has_transition || local == "transition";
    scan.has_timing = scan.has_timing || local == "timing";
}

SlideTextScan scan_slide_text(std::string_view bytes, ParagraphPass* paragraphs = nullptr) {
    SlideTextScan scan;
    std::vector<std::string>& texts = scan.texts;
    std::string buffer;
    std::string scratch;
    bool in_text = false;
    xml::Tokenizer tokenizer(bytes);
    while (true) {
        auto event = tokenizer.next();
        if (!event || event->kind == xml::EventKind::Eof) break;
        const bool tag = event->is_tag_open() || event->kind == xml::EventKind::End;
        const std::string_view local = tag ? xml::local_name(event->name) : std::string_view();
        if (paragraphs) paragraphs->on(*event, local);
        switch (event->kind) {
            case xml::EventKind::Start:
                note_slide_flags(local, scan);
                in_text = is_text_element_name(event->name);
                buffer.clear();
                break;
            case xml::EventKind::Empty:
                note_slide_flags(local, scan);
                break;
            case xml::EventKind::Text:
            case xml::EventKind::CData:
                if (!in_text) break;
                buffer += normalized_text(*event, scratch);
                break;
            case xml::EventKind::Reference:
                if (!in_text) break;
                if (const auto text = xml_reference_content(*event)) buffer += *text;
                break;
            case xml::EventKind::End:
                if (!is_text_element_name(event->name)) break;
                // Trimmed as a whole, so the spaces around a reference ("A &amp; B") stay.
                if (const auto text = trim_xml_space(buffer); !text.empty()) texts.emplace_back(text);
                buffer.clear();
                in_text = false;
                break;
            default: break;
        }
    }
    return scan;
}

}  // namespace

std::vector<std::string> extract_text_runs(std::string_view bytes) {
    std::string storage;
    return scan_slide_text(lossy_utf8_view(bytes, storage)).texts;
}

namespace {

// The notes part a slide's relationships name, if any.
std::optional<std::string> notes_part_of(std::string_view slide_part, const std::vector<RelationshipSummary>& rels) {
    const auto notes = std::find_if(rels.begin(), rels.end(), [](const RelationshipSummary& r) {
        return r.relationship_type.ends_with("/notesSlide");
    });
    if (notes == rels.end()) return std::nullopt;
    return resolve_target(slide_part, notes->target);
}

// The bytes of the slide's notes part; nothing when it has none, or the part is missing or
// cannot be opened.
Result<std::optional<std::string>> read_notes_bytes(const PackageReader& reader, std::string_view slide_part,
                                                    const std::vector<RelationshipSummary>& relationships) {
    const auto part = notes_part_of(slide_part, relationships);
    if (!part) return std::nullopt;
    auto bytes = read_archive_bytes(reader, *part);
    if (!bytes && bytes.error().kind == ErrorKind::Zip) return std::nullopt;
    return bytes;
}

}  // namespace

Result<SlideParts> read_slide_parts(const PackageReader& reader, std::string_view slide_part) {
    auto bytes = read_required_archive_bytes(reader, slide_part);
    if (!bytes) return pass(bytes);
    auto relationships = read_relationships(reader, slide_part);
    if (!relationships) return pass(relationships);
    auto notes = read_notes_bytes(reader, slide_part, *relationships);
    if (!notes) return pass(notes);
    return SlideParts{std::move(*bytes), std::move(*relationships), std::move(*notes)};
}

// The same parts read straight from the package's bytes; nothing when one of them is not the
// plain case, to be read through the PackageReader instead.
std::optional<SlideParts> read_slide_parts_directly(const DirectPartReader& direct, std::string_view slide_part,
                                                    PartInflater& inflater) {
    using Outcome = DirectPartReader::Outcome;
    auto slide = direct.read(slide_part, inflater);
    if (slide.outcome != Outcome::Read) return std::nullopt;
    auto rels = direct.read(relationship_part_name(slide_part), inflater);
    if (rels.outcome == Outcome::Elsewhere) return std::nullopt;
    SlideParts parts{std::move(slide.bytes), {}, {}};
    if (rels.outcome == Outcome::Read) parts.relationships = parse_relationships(rels.bytes);
    if (const auto notes_part = notes_part_of(slide_part, parts.relationships)) {
        auto notes = direct.read(*notes_part, inflater);
        if (notes.outcome == Outcome::Elsewhere) return std::nullopt;
        if (notes.outcome == Outcome::Read) parts.notes = std::move(notes.bytes);
    }
    return parts;
}

namespace {

// `error` of the slide's own content, naming the slide part, of the same kind: a presentation's
// summary reads many.
std::unexpected<VelbrixError> slide_part_failure(std::string_view slide_part, const VelbrixError& error) {
    auto named = failure(Message::SlidePartFailed, {slide_part, error.message});
    named.error().kind = error.kind;
    return named;
}

}  // namespace

Result<SlideSummary> summarize_slide_parts(std::string_view slide_part, SlideParts parts) {
    SlideSummary slide;
    slide.part = std::string(slide_part);
    for (const RelationshipGroup& group : relationship_groups)
        slide.*group.list = relationships_by_type(parts.relationships, group.suffixes);
    slide.relationships = std::move(parts.relationships);
    if (parts.notes) slide.notes = extract_text_runs(*parts.notes);
    // Everything below reads one decoded text. One pass over it gives the texts, both flags
    // (the same answers as has_element, which stops at the first XML error as this scan
    // does) and the paragraphs of the shapes; the shapes and the slide's table list read
    // each table once.
    std::string storage;
    const std::string_view text = lossy_utf8_view(parts.slide, storage);
    ParagraphPass paragraphs(text);
    TableMemo tables(&paragraphs);
    auto shapes = summarize_shape_tree(text, tables, &paragraphs);
    if (!shapes) return slide_part_failure(slide_part, shapes.error());
    SlideTextScan scan = scan_slide_text(text, &paragraphs);
    paragraphs.finish();
    tables.complete();
    slide.texts = std::move(scan.texts);
    slide.shapes = std::move(*shapes);
    slide.tables = extract_tables(text, tables);
    slide.has_transition = scan.has_transition;
    slide.has_timing = scan.has_timing;
    return slide;
}

namespace {

// A slide's summary rendered as it stands in the presentation's JSON text, two levels deep.
// Room for twice the slide's XML is most often enough for its JSON text.
RenderedJson render_slide(const SlideSummary& slide, std::size_t xml_size) {
    return render_nested_json(slide, 2, 2 * xml_size + 512);
}

}  // namespace

Result<std::vector<std::string>> read_notes(const PackageReader& reader, std::string_view slide_part,
                                            const std::vector<RelationshipSummary>& relationships) {
    auto bytes = read_notes_bytes(reader, slide_part, relationships);
    if (!bytes) return pass(bytes);
    if (!*bytes) return std::vector<std::string>{};
    return extract_text_runs(**bytes);
}

Result<std::vector<ShapeSummary>> extract_shapes(std::string_view slide_bytes) {
    std::string storage;
    TableMemo tables;
    return summarize_shape_tree(lossy_utf8_view(slide_bytes, storage), tables);
}

Result<SlideSummary> summarize_slide_part(const PackageReader& reader, std::string_view slide_part) {
    auto parts = read_slide_parts(reader, slide_part);
    if (!parts) return pass(parts);
    return summarize_slide_parts(slide_part, std::move(*parts));
}

Result<PresentationSummary> summarize_presentation(std::string_view path) {
    return summarize_presentation_as<SlideSummary>(path, [](SlideSummary slide, std::size_t) { return slide; });
}

Result<RenderedPresentationSummary> summarize_presentation_rendered(std::string_view path) {
    return summarize_presentation_as<RenderedJson>(path, render_slide);
}

Result<SlideSummary> summarize_slide_at_index(std::string_view path, std::uint64_t slide_index) {
    auto reader = PackageReader::open(path);
    if (!reader) return pass(reader);
    auto part = locate_slide(*reader, SlideRef::at(slide_index));
    if (!part) return pass(part);
    return summarize_slide_part(*reader, *part);
}

}  // namespace velbrix
