/*
 * Adds pictures, movies and embedded objects to a slide, and rewrites the bytes behind slide image
 * relationships, all through a SlideEditor that commits to the output path. Each operation checks
 * its numbers first. It then opens the input on another thread while it reads the media files, and
 * joins that open inside SlideEditor::open. After that it reserves part names, adds slide
 * relationships, builds the shape XML and stages parts. commit comes last. Pictures reuse a
 * byte-identical media part and the slide's existing image relationship when found.
 */
#include "velbrix_core/package_mutation_media/media.hpp"

#include <algorithm>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/base/sha256.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/base/utf8_text.hpp"
#include "velbrix_core/xml_builders/shape_insertion.hpp"
#include "velbrix_core/xml_builders/media_shapes.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

// Relationship types written into slide relationship parts; the movie path uses both the video and
// the media type for the same part.
constexpr std::string_view image_relationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
constexpr std::string_view video_relationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/video";
constexpr std::string_view media_relationship = "http://schemas.microsoft.com/office/2007/relationships/media";
constexpr std::string_view ole_relationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/oleObject";
constexpr std::string_view package_relationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/package";
// Content type given to an embedded object part whose bytes do not look like a ZIP package.
constexpr std::string_view ole_content_type = "application/vnd.openxmlformats-officedocument.oleObject";

// Office documents embedded as packages: the extension of the object file, the part's
// file stem and its content type.
struct PackagePayload {
    std::string_view extension;
    std::string_view stem;
    std::string_view content_type;
};

// Searched by exact extension in object_part_for; a ZIP payload whose extension is not listed here
// fails with PackagePayloadUnknown.
constexpr PackagePayload package_payloads[] = {
    {"xlsx", "Microsoft_Excel_Worksheet", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"xlsm", "Microsoft_Excel_Macro-Enabled_Worksheet", "application/vnd.ms-excel.sheet.macroEnabled.12"},
    {"docx", "Microsoft_Word_Document", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"docm", "Microsoft_Word_Macro-Enabled_Document", "application/vnd.ms-word.document.macroEnabled.12"},
    {"pptx", "Microsoft_PowerPoint_Presentation",
     "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {"pptm", "Microsoft_PowerPoint_Macro-Enabled_Presentation",
     "application/vnd.ms-powerpoint.presentation.macroEnabled.12"},
};

// Leading bytes that object_part_for uses to tell a ZIP package from any other object file.
constexpr std::string_view zip_signature = "PK\x03\x04";

// ---- digests ------------------------------------------------------------------------------

Result<std::string> digest_of(std::string_view bytes) {
    auto sha = Sha256::start();
    if (!sha) return pass(sha);
    sha->update(bytes);
    return sha->finish();
}

// The digest of a package entry, streamed.
Result<std::string> digest_of_entry(const PackageReader& reader, std::uint64_t index) {
    auto sha = Sha256::start();
    if (!sha) return pass(sha);
    // The callback sees each chunk in order, so the whole entry is hashed without being held in
    // memory at once.
    auto read = reader.read_entry_chunks(index, [&](std::string_view chunk) { sha->update(chunk); });
    if (!read) return pass(read);
    return sha->finish();
}

// ---- names --------------------------------------------------------------------------------

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    // Compares only the first prefix.size() characters, folding ASCII case; for example,
    // 'PPT/Media/Image1.png' matches 'ppt/media/image'.
    return text.size() >= prefix.size() && equals_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

// Keeps only the part's file name, so the target is right only for parts directly in ppt/media/
// seen from a source one folder below ppt/.
std::string media_target(std::string_view part) { return fill("../media/{}", {file_name_of(part)}); }

bool is_image_link(const RelationshipSummary& rel) {
    // Any type ending in /image counts; External links are excluded because their target is not a
    // package part.
    return rel.relationship_type.ends_with("/image") && !is_external_relationship(rel);
}

// ---- pictures -----------------------------------------------------------------------------

struct PictureFile {
    std::string bytes;
    ImageFormat format;
};

// A picture file with the format its extension names.
Result<PictureFile> read_picture(std::string_view path) {
    // The extension is checked before the file is read, so an unknown picture extension fails
    // without any file I/O.
    auto format = image_format(path);
    if (!format) return pass(format);
    auto bytes = read_file_bytes(path);
    if (!bytes) return pass(bytes);
    return PictureFile{std::move(*bytes), *format};
}

// A picture part of the package (ppt/media/image*, named with the format's extension in any
// letter case) with exactly these bytes: same size first, then the same SHA-256. Only
// candidates are read, one piece at a time.
Result<std::optional<std::string>> find_equal_picture(SlideEditor& editor, std::string_view bytes,
                                                      const ImageFormat& format) {
    // Filled at most once, and only when some candidate passes every cheaper test.
    std::optional<std::string> digest;
    const PackageReader& reader = editor.reader();
    for (std::uint64_t i = 0; i < reader.entry_count(); ++i) {
        const std::string& name = reader.entry_name(i);
        // Cheap name checks come first; the entry must also still be a part that the editor holds.
        if (!starts_with_nocase(name, "ppt/media/image") || !editor.has_part(name)) continue;
        auto extension = media_extension(name, "image");
        if (!extension || *extension != format.extension) continue;
        auto stat = reader.entry_stat(i);
        if (!stat) return pass(stat);
        // A size mismatch rules out a match without reading the entry.
        if (stat->size != bytes.size()) continue;
        auto declared = editor.content_type(name);
        if (!declared) return pass(declared);
        // A matching name and size is still rejected when the declared type differs from the
        // format's type, so reuse never changes how the part is typed.
        if (*declared != format.content_type) continue;
        if (!digest) {
            auto computed = digest_of(bytes);
            if (!computed) return pass(computed);
            digest = std::move(*computed);
        }
        auto candidate = digest_of_entry(reader, i);
        if (!candidate) return pass(candidate);
        // The first equal entry in the reader's entry order wins.
        if (*candidate == *digest) return name;
    }
    return std::nullopt;
}

// The slide's image relationship to `part`, if it has one.
Result<std::optional<std::string>> find_image_relationship(const SlideEditor& editor, std::string_view slide_part,
                                                           std::string_view part) {
    auto rels = editor.relationships(slide_part);
    if (!rels) return pass(rels);
    for (const RelationshipSummary& rel : *rels)
        if (is_image_link(rel) && same_part_name(resolve_target(slide_part, rel.target), part)) return rel.id;
    return std::nullopt;
}

// Adds a new part, with a Default for its extension when the package gives it no type yet.
Result<void> add_media_part(SlideEditor& editor, const std::string& name, std::string extension, std::string bytes,
                            std::string_view content_type) {
    auto current = editor.content_type(name);
    if (!current) return pass(current);
    // Only when the package gives the name no type yet is a Default ensured for the extension;
    // add_part is then called with the type in either case.
    if (!*current) {
        if (auto ensured = editor.ensure_default(extension, content_type); !ensured) return pass(ensured);
    }
    editor.add_part(name, std::move(bytes), content_type);
    return {};
}

// Adds a new picture part holding the file's bytes.
Result<void> add_picture_part(SlideEditor& editor, const std::string& name, PictureFile picture) {
    return add_media_part(editor, name, std::string(picture.format.extension), std::move(picture.bytes),
                          picture.format.content_type);
}

struct PlacedPicture {
    std::string part;
    std::string relationship_id;
};

// The picture's media part (an equal one reused, else a new one) and the slide's image
// relationship to it (reused when it has one).
Result<PlacedPicture> place_picture(SlideEditor& editor, std::string_view slide_part, PictureFile picture) {
    auto equal = find_equal_picture(editor, picture.bytes, picture.format);
    if (!equal) return pass(equal);
    // An equal part exists, so no bytes are added. The slide's own image relationship to it is
    // reused, or a new one is added with a target made relative from the slide.
    if (*equal) {
        auto existing = find_image_relationship(editor, slide_part, **equal);
        if (!existing) return pass(existing);
        if (*existing) return PlacedPicture{std::move(**equal), std::move(**existing)};
        auto id = editor.add_relationship(slide_part, image_relationship, make_relative_target(slide_part, **equal));
        if (!id) return pass(id);
        return PlacedPicture{std::move(**equal), std::move(*id)};
    }
    // reserve_part_name turns the template into the actual free name. The part is staged before
    // the relationship that targets it.
    std::string part = editor.reserve_part_name(fill("ppt/media/image.{}", {picture.format.extension}));
    if (auto added = add_picture_part(editor, part, std::move(picture)); !added) return pass(added);
    auto id = editor.add_relationship(slide_part, image_relationship, media_target(part));
    if (!id) return pass(id);
    return PlacedPicture{std::move(part), std::move(*id)};
}

// ---- replacement --------------------------------------------------------------------------

// A selected relationship: its slide and the part it leads to.
struct SelectedLink {
    std::string slide_part;
    std::string part;
};

// How many relationships of the whole package (External ones aside) lead to each part.
Result<std::map<std::string, std::size_t, std::less<>>> count_references(const SlideEditor& editor,
                                                                         const std::vector<std::string>& parts) {
    // Every requested part starts at 0, so the at() calls in replacement_targets always find their
    // key.
    std::map<std::string, std::size_t, std::less<>> counts;
    for (const std::string& part : parts) counts[part] = 0;
    const PackageReader& reader = editor.reader();
    for (std::uint64_t i = 0; i < reader.entry_count(); ++i) {
        // Only entries that are relationship parts have a source part; every other entry is
        // skipped.
        const auto source = relationship_source_part(reader.entry_name(i));
        if (!source) continue;
        auto rels = editor.relationships(*source);
        if (!rels) return pass(rels);
        for (const RelationshipSummary& rel : *rels) {
            if (is_external_relationship(rel)) continue;
            const std::string target = resolve_target(*source, rel.target);
            // Each internal relationship is tested against every counted part. A part reached by
            // two relationships, even from the same source, counts 2.
            for (auto& [part, count] : counts)
                if (same_part_name(part, target)) ++count;
        }
    }
    return counts;
}

// The slides a replacement searches: the one at `slide_index`, else every slide part in
// entry order.
Result<std::vector<std::string>> selected_slides(SlideEditor& editor, std::optional<std::uint64_t> slide_index) {
    std::vector<std::string> slides;
    if (slide_index) {
        // A slide index that the editor cannot locate is passed back as the failure.
        auto part = editor.locate_slide(SlideRef::at(*slide_index));
        if (!part) return pass(part);
        slides.push_back(std::move(*part));
        return slides;
    }
    const PackageReader& reader = editor.reader();
    // Without an index, every slide part is searched in the reader's entry order, which is not
    // necessarily presentation order.
    for (std::uint64_t i = 0; i < reader.entry_count(); ++i)
        if (is_slide_part(reader.entry_name(i))) slides.push_back(reader.entry_name(i));
    return slides;
}

// The image relationships `id` of the slides that lead to a part of the package.
Result<std::vector<SelectedLink>> select_image_links(const SlideEditor& editor, const std::vector<std::string>& slides,
                                                     std::string_view id) {
    std::vector<SelectedLink> links;
    for (const std::string& slide : slides) {
        auto rels = editor.relationships(slide);
        if (!rels) return pass(rels);
        for (const RelationshipSummary& rel : *rels) {
            // Ids are matched exactly per slide. A non-image or External relationship that has the
            // same id is skipped.
            if (rel.id != id || !is_image_link(rel)) continue;
            std::string part = resolve_target(slide, rel.target);
            // Links whose resolved target the editor does not hold are left out rather than
            // reported.
            if (editor.has_part(part)) links.push_back({slide, std::move(part)});
        }
    }
    return links;
}

// A part that may take picture bytes: one under ppt/media/, or one the package types as an
// image. An image relationship that leads anywhere else (a slide, say) is a broken one, and
// picture bytes written there would break the package.
Result<void> check_picture_part(SlideEditor& editor, const SelectedLink& link, std::string_view id) {
    // The path test comes first, so a part under ppt/media/ passes without a content-type lookup,
    // whatever its type.
    if (starts_with_nocase(link.part, "ppt/media/")) return {};
    auto type = editor.content_type(link.part);
    if (!type) return pass(type);
    if (*type && starts_with_nocase(**type, "image/")) return {};
    return failure(Message::ImageTargetNotMedia, {id, link.slide_part, link.part});
}

struct ReplacementTarget {
    std::string part;
    bool shown_elsewhere = false;  // by relationships that were not selected
};

// The parts the links lead to, once each, in the package's entry order.
Result<std::vector<ReplacementTarget>> replacement_targets(SlideEditor& editor, const std::vector<SelectedLink>& links,
                                                          std::string_view id) {
    // Counts links rather than slides: two selected slides that both link to one part give that
    // part 2.
    std::map<std::string, std::size_t, std::less<>> selected;  // part -> links leading there
    for (const SelectedLink& link : links) {
        if (auto checked = check_picture_part(editor, link, id); !checked) return pass(checked);
        ++selected[link.part];
    }
    std::vector<std::string> parts;
    const PackageReader& reader = editor.reader();
    // Lists each selected part once, in the reader's entry order, however many links lead to it.
    for (std::uint64_t i = 0; i < reader.entry_count(); ++i)
        if (selected.contains(reader.entry_name(i))) parts.push_back(reader.entry_name(i));
    auto references = count_references(editor, parts);
    if (!references) return pass(references);
    std::vector<ReplacementTarget> targets;
    for (std::string& part : parts) {
        // For example, a part with 3 package references, 2 of them selected links, is shown
        // elsewhere; 2 of 2 is not.
        const bool elsewhere = references->at(part) > selected.at(part);
        targets.push_back({std::move(part), elsewhere});
    }
    return targets;
}

// The relationship part with relationship `id` pointing at `target` (escaped here).
Result<std::string> retarget_relationship(std::string_view rels_xml, std::string_view id, std::string_view target) {
    // Copies the relationship part token by token from the raw text. Only a Relationship start tag
    // with the matching id has its Target attribute rewritten.
    xml::Tokenizer tokenizer(rels_xml);
    std::string out;
    out.reserve(rels_xml.size() + target.size());
    while (true) {
        auto event = tokenizer.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
        // Reaching Eof ends the copy; a tokenizer error is passed back instead of partial output.
        if (e.kind == xml::EventKind::Eof) return out;
        if (e.is_tag_open() && xml::local_name(e.name) == "Relationship" && relationship_id(e) == id)
            out += rewrite_event_attributes(e, {{"Target", std::string(target)}});
        else
            out += e.raw;
    }
}

struct FreshPicture {
    std::string part;
    std::string extension;
    std::string content_type;
};

// A new part for the picture that replaces `part` on the selected slides, and their image
// relationships `id` pointing at it. The part is named and typed after the picture's format
// (as its extension names it); a file of no known picture format keeps the old part's.
Result<FreshPicture> move_links_to_fresh_part(SlideEditor& editor, const std::vector<SelectedLink>& links,
                                              std::string_view part, std::string_view id,
                                              std::string_view image_path) {
    FreshPicture fresh;
    // The picture's format wins when its extension names one, so replacing a png with a jpg file
    // gives a .jpg part typed as jpg.
    if (auto format = image_format(image_path)) {
        fresh.extension = format->extension;
        fresh.content_type = format->content_type;
    } else {
        auto type = editor.content_type(part);
        if (!type) return pass(type);
        const auto dot = file_name_of(part).find_last_of('.');
        // A file name with no dot gives 'bin'. A missing old type gives
        // 'application/octet-stream'. For example, an unknown replacement file over
        // 'ppt/media/image2.emf' keeps 'emf' and the emf part's type.
        fresh.extension = dot == std::string_view::npos ? "bin" : file_name_of(part).substr(dot + 1);
        fresh.content_type = type->value_or("application/octet-stream");
    }
    // The new part goes in the old part's folder: 'ppt/media/image2.png' gives the template
    // 'ppt/media/image.png'. A name with no slash gives npos + 1, which is 0, so the folder is
    // empty.
    const auto slash = part.find_last_of('/');
    fresh.part = editor.reserve_part_name(fill("{}image.{}", {part.substr(0, slash + 1), fresh.extension}));
    // Only selected links to this part are moved. Relationships that were not selected keep
    // pointing at the old part, which stays unchanged.
    for (const SelectedLink& link : links) {
        if (link.part != part) continue;
        const std::string rels_part = relationship_part_name(link.slide_part);
        auto rels = editor.read_part(rels_part);
        if (!rels) return pass(rels);
        auto moved = retarget_relationship(*rels, id, make_relative_target(link.slide_part, fresh.part));
        if (!moved) return pass(moved);
        editor.put_part(rels_part, std::move(*moved));
    }
    return fresh;
}

// ---- OLE objects --------------------------------------------------------------------------

struct ObjectPart {
    std::string name_template;
    std::string_view relationship_type;
    std::string_view content_type;
};

// Where the object's bytes go: an Office document (a ZIP package) as a package part of its
// own type, anything else as an OLE object part.
Result<ObjectPart> object_part_for(std::string_view object_path, std::string_view bytes) {
    // Anything not starting with zip_signature becomes an OLE object part, whatever its extension.
    if (!bytes.starts_with(zip_signature))
        return ObjectPart{"ppt/embeddings/oleObject.bin", ole_relationship, ole_content_type};
    // A ZIP payload needs a listed Office extension; an extension that media_extension rejects
    // also ends in PackagePayloadUnknown.
    auto extension = media_extension(object_path, "object");
    if (extension) {
        for (const PackagePayload& payload : package_payloads)
            if (payload.extension == *extension)
                return ObjectPart{fill("ppt/embeddings/{}.{}", {payload.stem, payload.extension}), package_relationship,
                                  payload.content_type};
    }
    return failure(Message::PackagePayloadUnknown, {object_path});
}

// The icon's picture: the file, or the built-in icon.
Result<PictureFile> read_icon(std::optional<std::string_view> icon_path) {
    // With no icon path, the built-in icon is used with a fixed png format, so no file is read.
    if (!icon_path) return PictureFile{std::string(builtin_icon_png()), {"png", "image/png"}};
    return read_picture(*icon_path);
}

// The input opened on another core while the caller reads its media files on this one (on
// this one after all when no thread can be started).
std::future<Result<PackageReader>> open_input_aside(std::string_view input) {
    // The lambda copies the string_view, not the text, so the caller's input must outlive the
    // later get(). A future from std::async that is left unread blocks in its destructor until an
    // async open ends.
    return std::async(std::launch::async | std::launch::deferred, [input] { return PackageReader::open(input); });
}

struct MediaSlide {
    SlideEditor editor;
    OpenSlide slide;
};

// The editor over the input and the slide that receives the media.
Result<MediaSlide> open_media_slide(std::future<Result<PackageReader>>& input, std::string_view output,
                                    std::uint64_t slide_index) {
    // get() waits for or runs the open; an open failure reaches SlideEditor::open inside the
    // Result it is handed.
    auto editor = SlideEditor::open(input.get(), output);
    if (!editor) return pass(editor);
    auto slide = editor->open_slide(SlideRef::at(slide_index));
    if (!slide) return pass(slide);
    return MediaSlide{std::move(*editor), std::move(*slide)};
}

}  // namespace

// ---- operations -----------------------------------------------------------------------------

Result<ImageAddSummary> add_slide_image(std::string_view input, std::string_view output, std::uint64_t slide_index,
                                        GroupTarget target, std::string_view image_path, std::uint64_t x_emu,
                                        std::uint64_t y_emu, std::uint64_t cx_emu, std::uint64_t cy_emu) {
    // Frame values are checked before the package open starts, so a bad frame does no I/O.
    if (auto checked = check_frame_values(x_emu, y_emu, cx_emu, cy_emu); !checked) return pass(checked);
    auto package = open_input_aside(input);
    // The picture is read while the package opens. A read failure returns with the future still
    // pending, and its destructor waits for the open.
    auto picture = read_picture(image_path);
    if (!picture) return pass(picture);
    auto opened = open_media_slide(package, output, slide_index);
    if (!opened) return pass(opened);
    SlideEditor* editor = &opened->editor;
    OpenSlide* slide = &opened->slide;
    // Must run before the shape is built, because the picture XML names the relationship id that
    // placing returns.
    auto placed = place_picture(*editor, slide->part, std::move(*picture));
    if (!placed) return pass(placed);
    const MediaFrame frame{x_emu, y_emu, cx_emu, cy_emu};
    // The builder gets the shape id chosen during insertion, and captures `placed` and `frame` by
    // reference, so it must not outlive this call.
    const ShapeBuilder build = [&](std::uint64_t id) -> Result<std::string> {
        return picture_xml(id, placed->relationship_id, frame);
    };
    auto inserted = insert_new_shape(slide->xml, target, NewShape{build, 1, bounds_of(frame), {}});
    if (!inserted) return pass(inserted);
    // Only the slide XML is staged here; the picture part, if new, was already staged by
    // place_picture.
    editor->put_part(slide->part, std::move(inserted->xml));
    auto facts = editor->commit(CopyPolicy::CopyWithRecreatedDirectories);
    if (!facts) return pass(facts);
    // The part and relationship id may be reused ones rather than new ones when an equal picture
    // was found.
    return ImageAddSummary{std::string(output), slide_index, std::move(slide->part),
                           std::move(placed->relationship_id), std::move(placed->part), inserted->shape_id, *facts};
}

Result<ImageReplacementSummary> replace_slide_image_inner(std::string_view input, std::string_view output,
                                                          std::optional<std::uint64_t> slide_index,
                                                          std::string_view relationship_id,
                                                          std::string_view image_path) {
    auto package = open_input_aside(input);
    // Raw bytes rather than read_picture, so a replacement accepts a file of any extension;
    // move_links_to_fresh_part then falls back on the old part's type.
    auto bytes = read_file_bytes(image_path);
    if (!bytes) return pass(bytes);
    auto editor = SlideEditor::open(package.get(), output);
    if (!editor) return pass(editor);
    auto slides = selected_slides(*editor, slide_index);
    if (!slides) return pass(slides);
    auto links = select_image_links(*editor, *slides, relationship_id);
    if (!links) return pass(links);
    // Fails before anything is written when any selected link leads to a part that cannot take
    // picture bytes.
    auto targets = replacement_targets(*editor, *links, relationship_id);
    if (!targets) return pass(targets);

    // Each target either takes the bytes in place or, when other references keep showing
    // it, hands the selected relationships over to a new part with the bytes.
    std::vector<std::string> in_place;
    std::vector<FreshPicture> fresh;
    for (const ReplacementTarget& target : *targets) {
        // A part that only selected links show is overwritten in place, keeping its name and type
        // even if the new file's format differs.
        if (!target.shown_elsewhere) {
            in_place.push_back(target.part);
            continue;
        }
        auto moved = move_links_to_fresh_part(*editor, *links, target.part, relationship_id, image_path);
        if (!moved) return pass(moved);
        fresh.push_back(std::move(*moved));
    }
    // The bytes are copied only for a second target, and moved into the last one.
    ImageReplacementSummary summary{std::string(output), std::string(relationship_id), 0, {}, {}};
    const std::size_t writes = in_place.size() + fresh.size();
    std::size_t written = 0;
    // Counts writes as they happen. For example, two in-place parts and one fresh part give copy,
    // copy, move. With no targets it is never called.
    const auto take_bytes = [&] { return ++written == writes ? std::move(*bytes) : std::string(*bytes); };
    for (std::string& part : in_place) {
        editor->put_part(part, take_bytes());
        summary.replaced_parts.push_back(std::move(part));
    }
    for (FreshPicture& picture : fresh) {
        // New parts go through add_media_part, so a Default is ensured when their extension has no
        // type yet.
        if (auto added = add_media_part(*editor, picture.part, std::move(picture.extension), take_bytes(),
                                        picture.content_type);
            !added)
            return pass(added);
        summary.replaced_parts.push_back(std::move(picture.part));
    }
    // Counts parts written, not links. With no matching links this is 0, and commit still runs.
    summary.replacements = summary.replaced_parts.size();
    auto facts = editor->commit(CopyPolicy::CopyWithRecreatedDirectories);
    if (!facts) return pass(facts);
    summary.facts = *facts;
    return summary;
}

Result<ImageReplacementSummary> replace_slide_image(std::string_view input, std::string_view output,
                                                    std::string_view relationship_id, std::string_view image_path) {
    // With no slide index, every slide part in the package is searched.
    return replace_slide_image_inner(input, output, std::nullopt, relationship_id, image_path);
}

Result<ImageReplacementSummary> replace_slide_image_at_index(std::string_view input, std::string_view output,
                                                             std::uint64_t slide_index,
                                                             std::string_view relationship_id,
                                                             std::string_view image_path) {
    // With a slide index, only that slide's relationships are searched, and a bad index fails.
    return replace_slide_image_inner(input, output, slide_index, relationship_id, image_path);
}

Result<MovieAddSummary> add_slide_movie(std::string_view input, std::string_view output, std::uint64_t slide_index,
                                        std::string_view movie_path, std::string_view poster_frame_path,
                                        std::uint64_t x_emu, std::uint64_t y_emu, std::uint64_t cx_emu,
                                        std::uint64_t cy_emu, std::string_view mime_type) {
    if (auto checked = check_frame_values(x_emu, y_emu, cx_emu, cy_emu); !checked) return pass(checked);
    // The MIME type is checked before any file is read; it later becomes the media part's content
    // type.
    if (!is_mime_type(mime_type)) return failure(Message::MimeTypeMalformed, {mime_type});
    // The extension of the movie path names the media part and its Default; an extension that
    // media_extension rejects fails here.
    auto extension = media_extension(movie_path, "movie");
    if (!extension) return pass(extension);
    auto package = open_input_aside(input);
    auto video = read_file_bytes(movie_path);
    if (!video) return pass(video);
    auto poster = read_picture(poster_frame_path);
    if (!poster) return pass(poster);

    auto opened = open_media_slide(package, output, slide_index);
    if (!opened) return pass(opened);
    SlideEditor* editor = &opened->editor;
    OpenSlide* slide = &opened->slide;
    MovieAddSummary summary{std::string(output), slide_index, slide->part, {}, {}, {}, {}, {}, 0, {}};
    // Names are reserved before the relationships, so every target names the final part. The parts
    // themselves are staged only after the slide XML is built.
    summary.media_part = editor->reserve_part_name(fill("ppt/media/media.{}", {*extension}));
    summary.poster_part = editor->reserve_part_name(fill("ppt/media/image.{}", {poster->format.extension}));
    const std::string target = media_target(summary.media_part);
    // The media and video relationships both target the same media part; the poster gets an
    // ordinary image relationship.
    auto media_id = editor->add_relationship(slide->part, media_relationship, target);
    if (!media_id) return pass(media_id);
    auto video_id = editor->add_relationship(slide->part, video_relationship, target);
    if (!video_id) return pass(video_id);
    auto poster_id = editor->add_relationship(slide->part, image_relationship, media_target(summary.poster_part));
    if (!poster_id) return pass(poster_id);
    summary.media_relationship_id = std::move(*media_id);
    summary.video_relationship_id = std::move(*video_id);
    summary.poster_relationship_id = std::move(*poster_id);

    const std::string_view file_name = file_name_of(movie_path);
    const MediaFrame frame{x_emu, y_emu, cx_emu, cy_emu};
    const MovieRelationships rels{summary.video_relationship_id, summary.media_relationship_id,
                                  summary.poster_relationship_id};
    // Movies always go into the top level of the shape tree; there is no group target.
    auto inserted = insert_new_shape(slide->xml, GroupTarget::top_level(), [&](std::uint64_t id) -> Result<std::string> {
        // A file name that is not valid UTF-8 is replaced; for example, shape id 7 gives 'Movie
        // 7'.
        const std::string name = is_valid_utf8(file_name) ? std::string(file_name) : fill("Movie {}", {dec(id)});
        return movie_xml(id, name, rels, frame);
    });
    if (!inserted) return pass(inserted);
    // Adds the play node for the new shape id to the XML just built, so the staged slide is the
    // timed XML, not inserted->xml.
    auto timed = add_movie_play_node(inserted->xml, inserted->shape_id);
    if (!timed) return pass(timed);
    editor->put_part(slide->part, std::move(*timed));
    // If the media part's extension already has a type in the package, mime_type only goes to
    // add_part and no Default is added.
    if (auto added = add_media_part(*editor, summary.media_part, *extension, std::move(*video), mime_type); !added)
        return pass(added);
    if (auto added = add_picture_part(*editor, summary.poster_part, std::move(*poster)); !added) return pass(added);
    auto facts = editor->commit(CopyPolicy::CopyWithRecreatedDirectories);
    if (!facts) return pass(facts);
    summary.shape_id = inserted->shape_id;
    summary.facts = *facts;
    return summary;
}

Result<OleObjectAddSummary> add_slide_ole_object_with_target(
    std::string_view input, std::string_view output, std::uint64_t slide_index, GroupTarget target,
    std::string_view object_path, std::string_view prog_id, std::uint64_t x_emu, std::uint64_t y_emu,
    std::uint64_t cx_emu, std::uint64_t cy_emu, std::optional<std::string_view> icon_path, std::uint64_t icon_cx_emu,
    std::uint64_t icon_cy_emu) {
    if (auto checked = check_frame_values(x_emu, y_emu, cx_emu, cy_emu); !checked) return pass(checked);
    // The icon size is checked along with the frame, before any I/O starts.
    if (auto checked = check_icon_size(icon_cx_emu, icon_cy_emu); !checked) return pass(checked);
    auto package = open_input_aside(input);
    auto object = read_file_bytes(object_path);
    if (!object) return pass(object);
    // The part's kind is decided from the bytes just read, before the slide is opened, so an
    // unknown package payload fails early.
    auto object_part = object_part_for(object_path, *object);
    if (!object_part) return pass(object_part);
    auto icon = read_icon(icon_path);
    if (!icon) return pass(icon);

    auto opened = open_media_slide(package, output, slide_index);
    if (!opened) return pass(opened);
    SlideEditor* editor = &opened->editor;
    OpenSlide* slide = &opened->slide;
    OleObjectAddSummary summary{std::string(output), slide_index, slide->part, {}, {}, {}, {}, 0, {}};
    // For a ZIP payload the template comes from package_payloads, for example
    // 'ppt/embeddings/Microsoft_Word_Document.docx', and it is reserved into a free name.
    summary.ole_part = editor->reserve_part_name(object_part->name_template);
    summary.icon_part = editor->reserve_part_name(fill("ppt/media/image.{}", {icon->format.extension}));
    // The target is built from the reserved file name alone, so it assumes the slide lies one
    // folder below ppt/.
    auto object_id = editor->add_relationship(slide->part, object_part->relationship_type,
                                              fill("../embeddings/{}", {file_name_of(summary.ole_part)}));
    if (!object_id) return pass(object_id);
    auto icon_id = editor->add_relationship(slide->part, image_relationship, media_target(summary.icon_part));
    if (!icon_id) return pass(icon_id);
    summary.ole_relationship_id = std::move(*object_id);
    summary.icon_relationship_id = std::move(*icon_id);

    const MediaFrame frame{x_emu, y_emu, cx_emu, cy_emu};
    const OleObjectParts parts{summary.ole_relationship_id, summary.icon_relationship_id, prog_id};
    const ShapeBuilder build = [&](std::uint64_t id) -> Result<std::string> {
        return ole_object_xml(id, parts, frame, icon_cx_emu, icon_cy_emu);
    };
    auto inserted = insert_new_shape(slide->xml, target, NewShape{build, 1, bounds_of(frame), {}});
    if (!inserted) return pass(inserted);
    editor->put_part(slide->part, std::move(inserted->xml));
    // Added directly with its fixed content type. Unlike pictures and movies, no Default is
    // ensured for the extension.
    editor->add_part(summary.ole_part, std::move(*object), object_part->content_type);
    // The icon goes through add_picture_part, so it follows the same Default rule as any new
    // picture part.
    if (auto added = add_picture_part(*editor, summary.icon_part, std::move(*icon)); !added) return pass(added);
    auto facts = editor->commit(CopyPolicy::CopyWithRecreatedDirectories);
    if (!facts) return pass(facts);
    summary.shape_id = inserted->shape_id;
    summary.facts = *facts;
    return summary;
}

}  // namespace velbrix
