/*
 * Keeps every pending edit of a package in memory over a read-only PackageReader and writes them
 * all at once. Replaced and added bytes live in changed_, dropped input entries in removed_, new
 * names in added_ with their intended content types in wanted_types_, and reservations in names_.
 * Reads look at changed_ first, then removed_, then the archive, so a read sees earlier edits.
 * commit first brings [Content_Types].xml in step with added and removed parts, then moves every
 * pending byte string and maker into one WriteRequest.
 */
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"

#include <algorithm>
#include <utility>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

SlideEditor::SlideEditor(PackageReader reader, std::string output)
    : reader_(std::move(reader)), output_(std::move(output)) {
    // names_ starts with every input entry name, so reserve_name and reserve_part_name never hand
    // out a name the input already holds.
    for (std::uint64_t i = 0; i < reader_.entry_count(); ++i) names_.insert(reader_.entry_name(i));
}

Result<SlideEditor> SlideEditor::open(std::string_view input, std::string_view output) {
    // The output's directories are prepared before the input is opened, so a failure there is
    // reported without reading the input.
    if (auto prepared = prepare_output(output); !prepared) return pass(prepared);
    auto reader = PackageReader::open(input);
    if (!reader) return pass(reader);
    return SlideEditor(std::move(*reader), std::string(output));
}

// ---- slides ------------------------------------------------------------------------------

Result<std::string> locate_slide_in(const std::vector<std::string>& slides, SlideRef ref) {
    // An index takes precedence over a part name; with 3 slides, index 3 fails with
    // SlideIndexNotFound and "3".
    if (ref.index) {
        if (*ref.index >= slides.size()) return failure(Message::SlideIndexNotFound, {dec(*ref.index)});
        return slides[*ref.index];
    }
    // A part name must equal an entry of the slide order exactly; no case folding is done here.
    if (std::ranges::find(slides, ref.part) == slides.end()) return failure(Message::SlidePartNotFound, {ref.part});
    return std::string(ref.part);
}

Result<std::string> locate_slide(const PackageReader& reader, SlideRef ref) {
    auto slides = slide_parts(reader);
    if (!slides) return pass(slides);
    return locate_slide_in(*slides, ref);
}

Result<std::vector<std::string>> SlideEditor::slides() {
    // Only a successful listing is cached; after a failure the next call lists again.
    if (!slides_) {
        auto listed = slide_parts(reader_);
        if (!listed) return pass(listed);
        slides_ = std::move(*listed);
    }
    return *slides_;
}

Result<std::string> SlideEditor::locate_slide(SlideRef ref) {
    auto listed = slides();
    if (!listed) return pass(listed);
    return locate_slide_in(*listed, ref);
}

Result<std::vector<std::string>> SlideEditor::locate_slides(std::optional<std::uint64_t> slide_index) {
    std::vector<std::string> located;
    if (slide_index) {
        auto part = locate_slide(SlideRef::at(*slide_index));
        if (!part) return pass(part);
        located.push_back(std::move(*part));
        return located;
    }
    // Without an index, slides come from the archive's entries in entry order, not from the
    // presentation order that slides() gives, and parts only added in this editor are not
    // included.
    for (std::uint64_t i = 0; i < reader_.entry_count(); ++i)
        if (is_slide_part(reader_.entry_name(i))) located.push_back(reader_.entry_name(i));
    return located;
}

Result<OpenSlide> SlideEditor::open_slide(SlideRef ref) {
    auto part = locate_slide(ref);
    if (!part) return pass(part);
    auto xml = read_part(*part);
    if (!xml) return pass(xml);
    return OpenSlide{std::move(*part), std::move(*xml)};
}

// ---- reading -----------------------------------------------------------------------------

bool SlideEditor::has_part(std::string_view name) const {
    // A pending change counts as present; an input entry counts only when it has not been removed.
    if (changed_.contains(name)) return true;
    return !removed_.contains(name) && reader_.find_entry(name).has_value();
}

Result<std::optional<std::string>> SlideEditor::read_optional_part(std::string_view name) const {
    // The bytes are copied out, so callers may edit the result freely; parts registered through
    // make_part are not consulted and read as the input has them.
    if (const auto changed = changed_.find(name); changed != changed_.end()) return changed->second;
    if (removed_.contains(name)) return std::nullopt;
    return read_archive_bytes(reader_, name);
}

Result<std::string> SlideEditor::read_part(std::string_view name) const {
    auto bytes = read_optional_part(name);
    if (!bytes) return pass(bytes);
    // Turns "no such part" into the Zip not-found error that callers of read_part expect.
    if (!*bytes) return missing_entry_error();
    return std::move(**bytes);
}

Result<std::vector<RelationshipSummary>> SlideEditor::relationships(std::string_view source_part) const {
    auto rels = read_optional_part(relationship_part_name(source_part));
    if (!rels) return pass(rels);
    // A part without a relationship part simply has no relationships, not an error.
    if (!*rels) return std::vector<RelationshipSummary>{};
    return parse_relationships(**rels);
}

Result<std::string*> SlideEditor::content_types_text() {
    // Read once; the returned pointer aims into this cache, so ensure_default and
    // sync_content_types edit the very text that commit writes.
    if (!content_types_) {
        auto types = read_archive_bytes(reader_, content_types_part);
        if (!types) return pass(types);
        if (!*types) return missing_entry_error();
        content_types_ = std::move(**types);
    }
    return &*content_types_;
}

Result<std::optional<std::string>> SlideEditor::content_type(std::string_view part_name) {
    // A type recorded for an added part is answered before the content types text is consulted,
    // since its Override is only written at commit.
    if (const auto wanted = wanted_types_.find(part_name); wanted != wanted_types_.end()) return wanted->second;
    auto types = content_types_text();
    if (!types) return pass(types);
    return content_type_of(**types, part_name);
}

// ---- changing ----------------------------------------------------------------------------

void SlideEditor::put_part(std::string name, std::string bytes) {
    // Putting a removed name brings it back.
    removed_.erase(name);
    // A name counts as new only when neither the input nor an earlier put holds it, so putting the
    // same new part twice lists it once in added_.
    const bool is_new = !reader_.find_entry(name) && !changed_.contains(name);
    if (is_new) {
        added_.push_back(name);
        names_.insert(name);
        // A new relationship part needs the relationships content type, so it is recorded here and
        // never has to come from the caller.
        if (name.ends_with(".rels")) wanted_types_[name] = std::string(relationships_content_type);
    }
    changed_.insert_or_assign(std::move(name), std::move(bytes));
}

void SlideEditor::make_part(std::string name, ContentMaker make) { made_.insert_or_assign(std::move(name), std::move(make)); }

void SlideEditor::add_part(std::string name, std::string bytes, std::string_view content_type) {
    // Recorded before put_part so that content_type answers it at once.
    wanted_types_[name] = std::string(content_type);
    put_part(std::move(name), std::move(bytes));
}

void SlideEditor::remove_part(std::string_view name) {
    // The part and its relationship part are handled alike; pending bytes and intended types are
    // forgotten, and only names present in the input go to removed_, since an added-only part has
    // nothing to drop at write.
    for (const std::string& part : {std::string(name), relationship_part_name(name)}) {
        changed_.erase(part);
        wanted_types_.erase(part);
        std::erase(added_, part);
        if (reader_.find_entry(part)) removed_.insert(part);
    }
}

Result<std::string> SlideEditor::add_relationship(std::string_view source_part, std::string_view type,
                                                  std::string_view target) {
    const std::string rels_part = relationship_part_name(source_part);
    auto current = read_optional_part(rels_part);
    if (!current) return pass(current);
    // A missing relationship part starts from an empty relationships document; the new id is
    // chosen from the text as it stands, pending additions included.
    const std::string rels = current->value_or(empty_relationships_xml());
    std::string id = next_relationship_id(rels);
    auto added = append_relationship(rels, id, xml_attr(type), xml_attr(target));
    if (!added) return pass(added);
    put_part(rels_part, std::move(*added));
    return id;
}

bool SlideEditor::is_name_taken(std::string_view name) const {
    // A linear scan, because same_part_name compares names more loosely than the set's own
    // ordering.
    return std::ranges::count_if(names_, [&](const std::string& existing) { return same_part_name(existing, name); }) > 0;
}

bool SlideEditor::reserve_name(std::string_view name) {
    const std::string rels = relationship_part_name(name);
    if (is_name_taken(name) || is_name_taken(rels)) return false;
    names_.insert(std::string(name));
    names_.insert(rels);
    return true;
}

std::string SlideEditor::reserve_part_name(std::string_view template_part) {
    PartNameSet skipped = names_;
    // Tries candidates until reserve_name accepts one whose relationship part name is free as
    // well.
    while (true) {
        std::string name = next_free_numbered_part(skipped, template_part);
        if (reserve_name(name)) return name;
    }
}

Result<void> SlideEditor::ensure_default(std::string_view extension, std::string_view content_type) {
    auto types = content_types_text();
    if (!types) return pass(types);
    auto ensured = ensure_default_content_type(**types, extension, content_type);
    if (!ensured) return pass(ensured);
    // Flagged only when the text really changed, so asking for a Default that already exists does
    // not rewrite the content types part.
    types_changed_ = types_changed_ || *ensured != **types;
    **types = std::move(*ensured);
    return {};
}

// ---- committing --------------------------------------------------------------------------

namespace {

// change_rows maps each SlideChange to its copy policy, one row per enumerator at the index of its
// value.
struct ChangeRow {
    SlideChange change;
    CopyPolicy policy;
};

// How the output of each kind of change is written.
constexpr ChangeRow change_rows[] = {
    {SlideChange::NewShapes, CopyPolicy::RawCopy},
    {SlideChange::MediaParts, CopyPolicy::CopyWithRecreatedDirectories},
    {SlideChange::SlideContent, CopyPolicy::ReEncodingCopy},
};

constexpr bool change_rows_follow_enum() {
    for (std::size_t i = 0; i < std::size(change_rows); ++i)
        if (static_cast<std::size_t>(change_rows[i].change) != i) return false;
    return true;
}
// commit_change indexes change_rows by the enum's value, so a reordered or missing row is a
// compile error instead of a wrong policy.
static_assert(change_rows_follow_enum(), "one row per SlideChange, in enum order");

}  // namespace

Result<void> SlideEditor::sync_content_types() {
    // Nothing added or removed leaves the text as is; a change made earlier by ensure_default is
    // still written through types_changed_.
    if (added_.empty() && removed_.empty()) return {};
    auto types = content_types_text();
    if (!types) return pass(types);
    // Overrides of removed parts are dropped before any are added.
    auto kept = remove_content_type_overrides(**types, removed_);
    if (!kept) return pass(kept);
    std::string text = std::move(*kept);
    types_changed_ = types_changed_ || text != **types;
    for (const std::string& part : added_) {
        const auto wanted = wanted_types_.find(part);
        // Skips parts with no intended type (those put without add_part, other than relationship
        // parts) and parts the text already types correctly; an added ppt/media/image3.png with
        // image/png needs no Override when a png Default already gives image/png.
        if (wanted == wanted_types_.end() || content_type_of(text, part) == wanted->second) continue;
        // Override part names are absolute, so ppt/media/image3.png is written as
        // /ppt/media/image3.png.
        auto added = append_content_type_override(text, fill("/{}", {part}), xml_attr(wanted->second));
        if (!added) return pass(added);
        text = std::move(*added);
        types_changed_ = true;
    }
    **types = std::move(text);
    return {};
}

Result<PackageFacts> SlideEditor::commit(CopyPolicy policy) {
    if (auto synced = sync_content_types(); !synced) return pass(synced);
    WriteRequest request{reader_, output_, {}, removed_, {}, policy};
    // The content types part is written only when its text changed, and its cache is moved into
    // the request.
    if (types_changed_) request.replaced.emplace(content_types_part, std::move(*content_types_));
    for (auto& [name, bytes] : changed_) {
        // Parts already in the input are replaced; added parts go below, appended in the order
        // they were added.
        if (std::ranges::find(added_, name) == added_.end()) request.replaced.insert_or_assign(name, std::move(bytes));
    }
    for (const std::string& name : added_) request.appended.push_back({name, std::move(changed_.at(name))});
    // Pending bytes and makers are moved into the request, so the editor's copies are emptied by
    // committing.
    request.made = std::move(made_);
    return write_package(request);
}

Result<PackageFacts> SlideEditor::commit_change(SlideChange change) {
    // The copy policy is the row at the change's enum value, which the static_assert above keeps
    // aligned.
    return commit(change_rows[static_cast<std::size_t>(change)].policy);
}

}  // namespace velbrix
