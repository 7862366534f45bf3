/*
 * Duplicates one slide as a new slide at the end of the package's slide list. duplicate_slide
 * checks that the source is a listed slide with a layout relationship and that every internal
 * relationship has a copy rule, then reserves and registers the new slide. It then walks the
 * source's internal relationships. Layouts, images, audio and video stay shared. Charts are copied
 * together with their workbooks and style parts, notes copies are pointed back at the new slide,
 * and comments and embedded objects are copied on their own. The new names are collected into a
 * map from relationship id to target, and that map rewrites the source's relationships for the new
 * slide.
 */
#include "velbrix_core/package_mutation_slides/slide_duplicate.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "velbrix_core/package_mutation_slides/slide_list.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

// What a duplicate does with the part behind one relationship of the source slide.
enum class CopyRule : std::uint8_t { Shared, Chart, Notes, Comment, EmbeddedObject };

struct CopyPolicyRow {
    std::string_view type_suffix;
    CopyRule rule;
};
// Rows are matched by the suffix of the relationship type, first match first; a type ending in
// /image keeps pointing at the shared part. Both /comments and /comment are listed because neither
// suffix matches a type that ends with the other.
constexpr CopyPolicyRow copy_policies[] = {
    {"/slideLayout", CopyRule::Shared}, {"/image", CopyRule::Shared},      {"/audio", CopyRule::Shared},
    {"/video", CopyRule::Shared},       {"/media", CopyRule::Shared},      {"/chart", CopyRule::Chart},
    {"/notesSlide", CopyRule::Notes},   {"/comments", CopyRule::Comment},  {"/comment", CopyRule::Comment},
    {"/oleObject", CopyRule::EmbeddedObject}, {"/package", CopyRule::EmbeddedObject},
};

// The missing-part message and the fallback content type of each copied kind; embedded
// objects named *.bin also get the Default of that extension.
struct CopiedKind {
    Message missing;
    // Used only when the source part has no content type of its own.
    std::optional<std::string_view> default_content_type;
    // When set, a copy whose name ends in .bin also gets a Default content type for that
    // extension.
    bool bin_default = false;
};
constexpr CopiedKind chart_kind{Message::ChartPartNotFound,
                                "application/vnd.openxmlformats-officedocument.drawingml.chart+xml"};
constexpr CopiedKind notes_kind{Message::NotesPartNotFound,
                                "application/vnd.openxmlformats-officedocument.presentationml.notesSlide+xml"};
constexpr CopiedKind comment_kind{Message::CommentPartNotFound,
                                  "application/vnd.openxmlformats-officedocument.presentationml.comments+xml"};
// Embedded objects have no fallback content type; they rely on the bin Default instead.
constexpr CopiedKind object_kind{Message::OlePartNotFound, std::nullopt, true};

// Content types a copied chart dependency gets by its relationship type, first match.
struct StyleOverride {
    std::string_view type_suffix;
    std::string_view content_type;
};
constexpr std::string_view color_style_type = "application/vnd.ms-office.chartcolorstyle+xml";
constexpr std::string_view chart_style_type = "application/vnd.ms-office.chartstyle+xml";
// Both letter cases are listed because ends_with compares case-sensitively; the first matching row
// decides the type.
constexpr StyleOverride chart_style_overrides[] = {
    {"/chartColorStyle", color_style_type}, {"/chartcolorstyle", color_style_type}, {"/chartcolors", color_style_type},
    {"/chartStyle", chart_style_type},      {"/chartstyle", chart_style_type},
};

constexpr std::string_view workbook_content_type = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
constexpr std::string_view object_content_type = "application/vnd.openxmlformats-officedocument.oleObject";

// A type that matches no row gets nothing here, and check_copy_policies refuses such a
// relationship before anything is copied.
std::optional<CopyRule> copy_rule_of(std::string_view relationship_type) {
    for (const CopyPolicyRow& row : copy_policies) {
        if (relationship_type.ends_with(row.type_suffix)) return row.rule;
    }
    return std::nullopt;
}

// The working state of one duplication.
struct Duplication {
    // A reference, so the editor must outlive the Duplication.
    SlideEditor& editor;
    std::string new_slide;
};

// Writes the copy of `source` with the source's content type, else `fallback`, else the
// one the package gives its name.
Result<void> add_copy(Duplication& d, std::string_view source, std::string copy, std::string bytes,
                      std::optional<std::string_view> fallback) {
    // Every source type, fallback and name default below is written with the copy.
    auto source_type = d.editor.content_type(source);
    if (!source_type) return pass(source_type);
    if (*source_type) d.editor.add_part(std::move(copy), std::move(bytes), **source_type);
    else if (fallback) d.editor.add_part(std::move(copy), std::move(bytes), *fallback);
    else d.editor.put_part(std::move(copy), std::move(bytes));
    return {};
}

// The bytes of a part the slide depends on; InvalidInput with the kind's message when missing.
Result<std::string> read_dependency(const Duplication& d, std::string_view part, const CopiedKind& kind) {
    auto bytes = d.editor.read_optional_part(part);
    if (!bytes) return pass(bytes);
    // A missing part fails with the kind's own message naming that part; read errors are passed on
    // as they are.
    if (!*bytes) return failure(kind.missing, {part});
    return std::move(**bytes);
}

// The relationship part of `part` as text, or nothing when it has none.
Result<std::optional<std::string>> read_rels_text(const Duplication& d, std::string_view part) {
    // Read from the package reader, so a part with no relationship part yields nothing rather than
    // an error.
    return read_archive_text(d.editor.reader(), relationship_part_name(part));
}

// The content type of a chart style part, by its relationship type.
std::optional<std::string_view> chart_style_type_of(std::string_view relationship_type) {
    for (const StyleOverride& style : chart_style_overrides) {
        if (relationship_type.ends_with(style.type_suffix)) return style.content_type;
    }
    return std::nullopt;
}

Result<void> copy_chart_dependency(Duplication& d, const RelationshipSummary& rel, std::string_view chart,
                                   std::string_view new_chart, RelationshipTargetMap& targets) {
    const std::string source = resolve_target(chart, rel.target);
    auto bytes = d.editor.read_optional_part(source);
    if (!bytes) return pass(bytes);
    // A missing dependency gets no copy and no map entry, so the copied chart's relationship still
    // points at the original target.
    if (!*bytes) return {};  // a missing dependency keeps its target
    // The copy is named after the source, so a workbook copy keeps its .xlsx extension, which the
    // check below relies on.
    std::string copy = d.editor.reserve_part_name(source);
    // The target is made relative to the new chart, which may not sit in the same folder as the
    // source chart.
    targets[rel.id] = make_relative_target(new_chart, copy);
    if (copy.ends_with(".xlsx")) {
        // A failure to add the xlsx Default is returned as it is, before anything for this
        // dependency is written.
        if (auto done = d.editor.ensure_default("xlsx", workbook_content_type); !done) return done;
    }
    // Style parts get a fallback from their relationship type; every other dependency falls back
    // to the package's default for its name.
    return add_copy(d, source, std::move(copy), std::move(**bytes), chart_style_type_of(rel.relationship_type));
}

// Decides the new target of one relationship of a copied part (left out: target kept).
using Retarget = std::function<Result<void>(const RelationshipSummary& rel, std::string_view copy,
                                            RelationshipTargetMap& targets)>;

// A copy of `part` under a new numbered name with its relationship part, each relationship
// retargeted by `retarget`.
Result<std::string> copy_with_relationships(Duplication& d, std::string_view part, const CopiedKind& kind,
                                            const Retarget& retarget) {
    // The part is read before a name is reserved, so a missing part fails without reserving
    // anything.
    auto bytes = read_dependency(d, part, kind);
    if (!bytes) return pass(bytes);
    const std::string copy = d.editor.reserve_part_name(part);
    auto rels = read_rels_text(d, part);
    if (!rels) return pass(rels);
    // A part without a relationship part is copied without one.
    if (*rels) {
        RelationshipTargetMap targets;
        for (const RelationshipSummary& rel : parse_relationships(**rels)) {
            // The first failing retarget ends the copy before its relationships or its bytes are
            // written.
            if (auto done = retarget(rel, copy, targets); !done) return pass(done);
        }
        auto rewritten = rewrite_relationship_targets(**rels, targets);
        if (!rewritten) return pass(rewritten);
        // Relationships that retarget left out keep their original Target text in the copy.
        d.editor.put_part(relationship_part_name(copy), std::move(*rewritten));
    }
    if (auto done = add_copy(d, part, copy, std::move(*bytes), kind.default_content_type); !done)
        return pass(done);
    return copy;
}

// A chart with copies of its workbook, styles and colours.
Result<std::string> copy_chart(Duplication& d, std::string_view chart) {
    return copy_with_relationships(d, chart, chart_kind, [&](const RelationshipSummary& rel, std::string_view copy,
                                                             RelationshipTargetMap& targets) -> Result<void> {
        // External chart links are left as they are.
        if (is_external_relationship(rel)) return {};
        return copy_chart_dependency(d, rel, chart, copy, targets);
    });
}

// A notes page that points back at the new slide.
Result<std::string> copy_notes(Duplication& d, std::string_view notes) {
    return copy_with_relationships(d, notes, notes_kind, [&](const RelationshipSummary& rel, std::string_view copy,
                                                             RelationshipTargetMap& targets) -> Result<void> {
        // Only links to the slide are retargeted, relative to the notes copy; every other notes
        // relationship keeps its original target.
        if (rel.relationship_type.ends_with("/slide")) targets[rel.id] = make_relative_target(copy, d.new_slide);
        return {};
    });
}

// A comment part or an embedded object: the part alone, its own relationships not followed.
Result<std::string> copy_single_part(Duplication& d, std::string_view part, const CopiedKind& kind) {
    auto bytes = read_dependency(d, part, kind);
    if (!bytes) return pass(bytes);
    const std::string copy = d.editor.reserve_part_name(part);
    // The bin Default is added only for embedded objects whose copy name ends in .bin.
    if (kind.bin_default && copy.ends_with(".bin")) {
        if (auto done = d.editor.ensure_default("bin", object_content_type); !done)
            return pass(done);
    }
    if (auto done = add_copy(d, part, copy, std::move(*bytes), kind.default_content_type); !done)
        return pass(done);
    return copy;
}

// Copies the part behind one relationship; nothing for shared parts.
Result<std::optional<std::string>> copy_dependency(Duplication& d, CopyRule rule, std::string_view part) {
    switch (rule) {
        // Shared parts yield nothing, so the slide's relationship keeps its original target.
        case CopyRule::Shared: return std::nullopt;
        case CopyRule::Chart: return copy_chart(d, part);
        case CopyRule::Notes: return copy_notes(d, part);
        case CopyRule::Comment: return copy_single_part(d, part, comment_kind);
        case CopyRule::EmbeddedObject: return copy_single_part(d, part, object_kind);
    }
    return std::nullopt;
}

// The refusal for the first relationship without a copy rule.
Result<void> check_copy_policies(const std::vector<RelationshipSummary>& rels) {
    // External links need no rule. The first internal relationship with an unknown type is
    // refused, with its type named, before any part is reserved.
    for (const RelationshipSummary& rel : rels) {
        if (is_external_relationship(rel) || copy_rule_of(rel.relationship_type)) continue;
        return failure(Message::SlideRelationshipWithoutCopyPolicy, {rel.relationship_type});
    }
    return {};
}

std::optional<std::string> first_layout_target(const std::vector<RelationshipSummary>& rels) {
    for (const RelationshipSummary& rel : rels) {
        // The target is returned as written in the relationship part, without being resolved, and
        // the summary reports it that way.
        if (rel.relationship_type.ends_with("/slideLayout")) return rel.target;
    }
    return std::nullopt;
}

}  // namespace

Result<std::string> rewrite_relationship_targets(std::string_view rels_text, const RelationshipTargetMap& targets) {
    // With nothing to retarget, the text is returned as it is, without being tokenized.
    if (targets.empty()) return std::string(rels_text);
    xml::Tokenizer tokenizer(rels_text);
    // A capacity guess: the input size plus 64 bytes for each relationship whose Target is
    // replaced.
    xml::EventWriter writer(rels_text.size() + 64 * targets.size());
    while (true) {
        auto event = tokenizer.next();
        if (!event) return std::unexpected(event.error());
        if (event->kind == xml::EventKind::Eof) break;
        // Only Relationship open tags whose Id appears in the map have their Target replaced;
        // every other event is written back as it was read.
        const auto mapped = event->is_tag_open() && xml::local_name(event->name) == "Relationship"
                                ? targets.find(relationship_id(*event))
                                : targets.end();
        if (mapped == targets.end()) writer.write(*event);
        else writer.write_raw(rewrite_event_attributes(*event, {{"Target", mapped->second}}));
    }
    return writer.take();
}

Result<SlideAddSummary> duplicate_slide(std::string_view input, std::string_view output,
                                        std::string_view source_slide_part) {
    auto editor = SlideEditor::open(input, output);
    if (!editor) return pass(editor);
    auto slides = editor->slides();
    if (!slides) return pass(slides);
    // The source must be one of the slides the editor lists; a part name that only exists in the
    // archive is refused.
    if (std::ranges::find(*slides, source_slide_part) == slides->end())
        return failure(Message::SourceSlideNotFound, {source_slide_part});
    auto slide_bytes = editor->read_part(source_slide_part);
    if (!slide_bytes) return pass(slide_bytes);
    auto rels_text = read_archive_text(editor->reader(), relationship_part_name(source_slide_part));
    if (!rels_text) return pass(rels_text);
    // A slide without a relationship part is treated as having none, and then fails the layout
    // check below.
    const std::string source_rels = rels_text->value_or(std::string());
    const std::vector<RelationshipSummary> rels = parse_relationships(source_rels);
    auto layout_target = first_layout_target(rels);
    if (!layout_target)
        return failure(Message::SourceSlideWithoutLayout, {source_slide_part});
    if (auto allowed = check_copy_policies(rels); !allowed) return pass(allowed);

    // The new slide is reserved and registered before anything is copied, because copy_notes needs
    // its name to point the notes back at it.
    auto new_slide = reserve_new_slide_part(*editor);
    if (!new_slide) return pass(new_slide);
    auto registration = register_new_slide(*editor, *new_slide);
    if (!registration) return pass(registration);

    Duplication d{*editor, std::move(*new_slide)};
    RelationshipTargetMap slide_targets;
    for (const RelationshipSummary& rel : rels) {
        if (is_external_relationship(rel)) continue;
        const auto rule = copy_rule_of(rel.relationship_type);
        // rule cannot be empty here, because check_copy_policies has already passed every internal
        // relationship. Targets are resolved against the source slide.
        auto copy = copy_dependency(d, *rule, resolve_target(source_slide_part, rel.target));
        if (!copy) return pass(copy);
        // Only copied parts get an entry; shared parts keep the target text of the source slide.
        if (*copy) slide_targets[rel.id] = make_relative_target(d.new_slide, **copy);
    }
    auto new_rels = rewrite_relationship_targets(source_rels, slide_targets);
    if (!new_rels) return pass(new_rels);
    // The slide XML is copied unchanged; its relationship ids stay valid because only Targets are
    // rewritten, never the Ids.
    editor->add_part(d.new_slide, std::move(*slide_bytes), slide_content_type);
    editor->put_part(relationship_part_name(d.new_slide), std::move(*new_rels));

    auto facts = editor->commit(CopyPolicy::CopyWithRecreatedDirectories);
    if (!facts) return pass(facts);
    // The new slide's relationship and slide ids come from the registration, and the slide count
    // includes the new slide.
    return SlideAddSummary{std::string(output),       std::move(d.new_slide),  std::move(registration->relationship_id),
                           std::move(*layout_target), registration->slide_id, slides->size() + 1,
                           *facts};
}

}  // namespace velbrix
