#include "velbrix_core/package_mutation_media/pictures.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/base/utf8_text.hpp"
#include "velbrix_core/xml_builders/shape_insertion.hpp"
#include "velbrix_core/xml_builders/media_shapes.hpp"
#include "velbrix_core/xml_package_helpers/package/package_edit.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

constexpr std::string_view image_relationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
constexpr std::string_view video_relationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/video";
constexpr std::string_view media_relationship = "http://schemas.microsoft.com/office/2007/relationships/media";
constexpr std::string_view ole_relationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/oleObject";
constexpr std::string_view package_relationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/package";
constexpr std::string_view ole_content_type = "application/vnd.openxmlformats-officedocument.oleObject";

// Office documents embedded as packages: the extension of the object file, the part's
// file stem and its content type.
struct PackagePayload {
    std::string_view extension;
    std::string_view stem;
    std::string_view content_type;
};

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

constexpr std::string_view zip_signature = "PK\x03\x04";

// ---- digests ------------------------------------------------------------------------------

struct DigestDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// SHA-256 fed piece by piece.
class Sha256 {
public:
    Sha256() : context_(EVP_MD_CTX_new()) {
        if (context_ && EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) context_.reset();
    }
    [[nodiscard]] bool ok() const { return context_ != nullptr; }
    void update(std::string_view bytes) { EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()); }
    [[nodiscard]] std::string finish() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_DigestFinal_ex(context_.get(), digest, &size);
        return std::string(reinterpret_cast<const char*>(digest), size);
    }

private:
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> context_;
};

Result<std::string> digest_of(std::string_view bytes) {
    Sha256 sha;
    if (!sha.ok()) return io_error("cannot start a SHA-256 digest");
    sha.update(bytes);
    return sha.finish();
}

// The digest of a package entry, streamed.
Result<std::string> digest_of_entry(const PackageReader& reader, std::uint64_t index) {
    Sha256 sha;
    if (!sha.ok()) return io_error("cannot start a SHA-256 digest");
    auto read = reader.read_entry_chunks(index, [&](std::string_view chunk) { sha.update(chunk); });
    if (!read) return pass(read);
    return sha.finish();
}

// ---- names --------------------------------------------------------------------------------

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equals_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

std::string media_target(std::string_view part) { return fill("../media/{}", {file_name_of(part)}); }

// The source part of a relationship part ("{dir}/_rels/{file}.rels" -> "{dir}/{file}").
std::optional<std::string> source_of_relationship_part(std::string_view rels_part) {
    if (!rels_part.ends_with(".rels")) return std::nullopt;
    const auto marker = rels_part.rfind("_rels/");
    if (marker == std::string_view::npos || (marker != 0 && rels_part[marker - 1] != '/')) return std::nullopt;
    std::string source(rels_part.substr(0, marker));
    source.append(rels_part.substr(marker + 6, rels_part.size() - marker - 6 - 5));
    return source;
}

bool is_image_link(const RelationshipSummary& rel) {
    return rel.relationship_type.ends_with("/image") && !is_external_relationship(rel);
}

// ---- pictures -----------------------------------------------------------------------------

struct PictureFile {
    std::string bytes;
    ImageFormat format;
};

// A picture file with the format its extension names.
Result<PictureFile> read_picture(std::string_view path) {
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
    std::optional<std::string> digest;
    const PackageReader& reader = editor.reader();
    for (std::uint64_t i = 0; i < reader.entry_count(); ++i) {
        const std::string& name = reader.entry_name(i);
        if (!starts_with_nocase(name, "ppt/media/image") || !editor.has_part(name)) continue;
        auto extension = media_extension(name, "image");
        if (!extension || *extension != format.extension) continue;
        auto stat = reader.entry_stat(i);
        if (!stat) return pass(stat);
        if (stat->size != bytes.size()) continue;
        auto declared = editor.content_type(name);
        if (!declared) return pass(declared);
        if (*declared != format.content_type) continue;
        if (!digest) {
            auto computed = digest_of(bytes);
            if (!computed) return pass(computed);
            digest = std::move(*computed);
        }
        auto candidate = digest_of_entry(reader, i);
        if (!candidate) return pass(candidate);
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
    if (*equal) {
        auto existing = find_image_relationship(editor, slide_part, **equal);
        if (!existing) return pass(existing);
        if (*existing) return PlacedPicture{std::move(**equal), std::move(**existing)};
        auto id = editor.add_relationship(slide_part, image_relationship, make_relative_target(slide_part, **equal));
        if (!id) return pass(id);
        return PlacedPicture{std::move(**equal), std::move(*id)};
    }
    std::string part = editor.reserve_part_name(fill("ppt/media/image.{}", {picture.format.extension}));
    if (auto added = add_picture_part(editor, part, std::move(picture)); !added) return pass(added);
    auto id = editor.add_relationship(slide_part, image_relationship, media_target(part));
    if (!id) return pass(id);
    return PlacedPicture{std::move(part), std::move(*id)};
}

struct AddedPicture {
    PlacedPicture placed;
    std::uint64_t shape_id = 0;
};

// ---- replacement --------------------------------------------------------------------------

// A selected relationship: its slide and the part it leads to.
struct SelectedLink {
    std::string slide_part;
    std::string part;
};

// How many relationships of the whole package (External ones aside) lead to each part.
Result<std::map<std::string, std::size_t, std::less<>>> count_references(const SlideEditor& editor,
                                                                         const std::vector<std::string>& parts) {
    std::map<std::string, std::size_t, std::less<>> counts;
    for (const std::string& part : parts) counts[part] = 0;
    const PackageReader& reader = editor.reader();
    for (std::uint64_t i = 0; i < reader.entry_count(); ++i) {
        const auto source = source_of_relationship_part(reader.entry_name(i));
        if (!source) continue;
        auto rels = editor.relationships(*source);
        if (!rels) return pass(rels);
        for (const RelationshipSummary& rel : *rels) {
            if (is_external_relationship(rel)) continue;
            const std::string target = resolve_target(*source, rel.target);
            for (auto& [part, count] : counts)
                if (same_part_name(part, target)) ++count;
        }
    }
    return counts;
}

// The image relationships `id` of the slides that lead to a part of the package.
Result<std::vector<SelectedLink>> select_image_links(const SlideEditor& editor, const std::vector<std::string>& slides,
                                                     std::string_view id) {
    std::vector<SelectedLink> links;
    for (const std::string& slide : slides) {
        auto rels = editor.relationships(slide);
        if (!rels) return pass(rels);
        for (const RelationshipSummary& rel : *rels) {
            if (rel.id != id || !is_image_link(rel)) continue;
            std::string part = resolve_target(slide, rel.target);
            if (editor.has_part(part)) links.push_back({slide, std::move(part)});
        }
    }
    return links;
}

// A part that may take picture bytes: one under ppt/media/, or one the package types as an
// image. An image relationship that leads anywhere else (a slide, say) is a broken one, and
// picture bytes written there would break the package.
Result<void> check_picture_part(SlideEditor& editor, const SelectedLink& link, std::string_view id) {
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
    std::map<std::string, std::size_t, std::less<>> selected;  // part -> links leading there
    for (const SelectedLink& link : links) {
        if (auto checked = check_picture_part(editor, link, id); !checked) return pass(checked);
        ++selected[link.part];
    }
    std::vector<std::string> parts;
    const PackageReader& reader = editor.reader();
    for (std::uint64_t i = 0; i < reader.entry_count(); ++i)
        if (selected.contains(reader.entry_name(i))) parts.push_back(reader.entry_name(i));
    auto references = count_references(editor, parts);
    if (!references) return pass(references);
    std::vector<ReplacementTarget> targets;
    for (std::string& part : parts) {
        const bool elsewhere = references->at(part) > selected.at(part);
        targets.push_back({std::move(part), elsewhere});
    }
    return targets;
}

// The relationship part with relationship `id` pointing at `target` (escaped here).
Result<std::string> retarget_relationship(std::string_view rels_xml, std::string_view id, std::string_view target) {
    xml::Tokenizer tokenizer(rels_xml);
    std::string out;
    out.reserve(rels_xml.size() + target.size());
    while (true) {
        auto event = tokenizer.next();
        if (!event) return pass(event);
        const xml::Event& e = *event;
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
    if (auto format = image_format(image_path)) {
        fresh.extension = format->extension;
        fresh.content_type = format->content_type;
    } else {
        auto type = editor.content_type(part);
        if (!type) return pass(type);
        const auto dot = file_name_of(part).find_last_of('.');
        fresh.extension = dot == std::string_view::npos ? "bin" : file_name_of(part).substr(dot + 1);
        fresh.content_type = type->value_or("application/octet-stream");
    }
    const auto slash = part.find_last_of('/');
    fresh.part = editor.reserve_part_name(fill("{}image.{}", {part.substr(0, slash + 1), fresh.extension}));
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

// The file's bytes behind the image relationships `id` of the slides; the parts written. Each
// target takes the bytes in place or, when other references keep showing it, hands the
// selected relationships over to a new part with the bytes.
Result<std::vector<std::string>> replace_pictures(SlideEditor& editor, const std::vector<std::string>& slides,
                                                  std::string_view id, std::string_view image_path,
                                                  std::string bytes) {
    auto links = select_image_links(editor, slides, id);
    if (!links) return pass(links);
    auto targets = replacement_targets(editor, *links, id);
    if (!targets) return pass(targets);
    std::vector<std::string> in_place;
    std::vector<FreshPicture> fresh;
    for (const ReplacementTarget& target : *targets) {
        if (!target.shown_elsewhere) {
            in_place.push_back(target.part);
            continue;
        }
        auto moved = move_links_to_fresh_part(editor, *links, target.part, id, image_path);
        if (!moved) return pass(moved);
        fresh.push_back(std::move(*moved));
    }
    // The bytes are copied only for a second target, and moved into the last one.
    std::vector<std::string> replaced;
    const std::size_t writes = in_place.size() + fresh.size();
    std::size_t written = 0;
    const auto take_bytes = [&] { return ++written == writes ? std::move(bytes) : std::string(bytes); };
    for (std::string& part : in_place) {
        editor.put_part(part, take_bytes());
        replaced.push_back(std::move(part));
    }
    for (FreshPicture& picture : fresh) {
        if (auto added = add_media_part(editor, picture.part, std::move(picture.extension), take_bytes(),
                                        picture.content_type);
            !added)
            return pass(added);
        replaced.push_back(std::move(picture.part));
    }
    return replaced;
}

// ---- movies -------------------------------------------------------------------------------

struct MovieFiles {
    std::string video;
    PictureFile poster;
};

Result<MovieFiles> read_movie_files(std::string_view movie_path, std::string_view poster_path) {
    auto video = read_file_bytes(movie_path);
    if (!video) return pass(video);
    auto poster = read_picture(poster_path);
    if (!poster) return pass(poster);
    return MovieFiles{std::move(*video), std::move(*poster)};
}

struct MovieRequest {
    std::string_view output;
    std::uint64_t slide_index;
    std::string_view file_name;
    std::string_view extension;
    std::string_view mime_type;
    MediaFrame frame;
};

// The movie, its poster and their relationships added to the slide; the summary but its facts.
Result<MovieAddSummary> add_movie(SlideEditor& editor, OpenSlide& slide, const MovieRequest& request,
                                  MovieFiles files) {
    MovieAddSummary summary{std::string(request.output), request.slide_index, slide.part, {}, {}, {}, {}, {}, 0, {}};
    summary.media_part = editor.reserve_part_name(fill("ppt/media/media.{}", {request.extension}));
    summary.poster_part = editor.reserve_part_name(fill("ppt/media/image.{}", {files.poster.format.extension}));
    const std::string target = media_target(summary.media_part);
    auto media_id = editor.add_relationship(slide.part, media_relationship, target);
    if (!media_id) return pass(media_id);
    auto video_id = editor.add_relationship(slide.part, video_relationship, target);
    if (!video_id) return pass(video_id);
    auto poster_id = editor.add_relationship(slide.part, image_relationship, media_target(summary.poster_part));
    if (!poster_id) return pass(poster_id);
    summary.media_relationship_id = std::move(*media_id);
    summary.video_relationship_id = std::move(*video_id);
    summary.poster_relationship_id = std::move(*poster_id);

    const MovieRelationships rels{summary.video_relationship_id, summary.media_relationship_id,
                                  summary.poster_relationship_id};
    auto inserted = insert_new_shape(slide.xml, GroupTarget::top_level(), [&](std::uint64_t id) -> Result<std::string> {
        const std::string name =
            is_valid_utf8(request.file_name) ? std::string(request.file_name) : fill("Movie {}", {dec(id)});
        return movie_xml(id, name, rels, request.frame);
    });
    if (!inserted) return pass(inserted);
    auto timed = add_movie_play_node(inserted->xml, inserted->shape_id);
    if (!timed) return pass(timed);
    slide.xml = std::move(*timed);
    if (auto added = add_media_part(editor, summary.media_part, std::string(request.extension), std::move(files.video),
                                    request.mime_type);
        !added)
        return pass(added);
    if (auto added = add_picture_part(editor, summary.poster_part, std::move(files.poster)); !added) return pass(added);
    summary.shape_id = inserted->shape_id;
    return summary;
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
    if (!bytes.starts_with(zip_signature))
        return ObjectPart{"ppt/embeddings/oleObject.bin", ole_relationship, ole_content_type};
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
    if (!icon_path) return PictureFile{std::string(builtin_icon_png()), {"png", "image/png"}};
    return read_picture(*icon_path);
}

struct ObjectFiles {
    std::string object;
    ObjectPart part;
    PictureFile icon;
};

Result<ObjectFiles> read_object_files(std::string_view object_path, std::optional<std::string_view> icon_path) {
    auto object = read_file_bytes(object_path);
    if (!object) return pass(object);
    auto object_part = object_part_for(object_path, *object);
    if (!object_part) return pass(object_part);
    auto icon = read_icon(icon_path);
    if (!icon) return pass(icon);
    return ObjectFiles{std::move(*object), std::move(*object_part), std::move(*icon)};
}

struct OleRequest {
    std::string_view output;
    std::uint64_t slide_index;
    GroupTarget target;
    std::string_view prog_id;
    MediaFrame frame;
    std::uint64_t icon_cx;
    std::uint64_t icon_cy;
};

// The object, its icon and their relationships added to the slide; the summary but its facts.
Result<OleObjectAddSummary> add_ole_object(SlideEditor& editor, OpenSlide& slide, const OleRequest& request,
                                           ObjectFiles files) {
    OleObjectAddSummary summary{std::string(request.output), request.slide_index, slide.part, {}, {}, {}, {}, 0, {}};
    summary.ole_part = editor.reserve_part_name(files.part.name_template);
    summary.icon_part = editor.reserve_part_name(fill("ppt/media/image.{}", {files.icon.format.extension}));
    auto object_id = editor.add_relationship(slide.part, files.part.relationship_type,
                                             fill("../embeddings/{}", {file_name_of(summary.ole_part)}));
    if (!object_id) return pass(object_id);
    auto icon_id = editor.add_relationship(slide.part, image_relationship, media_target(summary.icon_part));
    if (!icon_id) return pass(icon_id);
    summary.ole_relationship_id = std::move(*object_id);
    summary.icon_relationship_id = std::move(*icon_id);

    const OleObjectParts parts{summary.ole_relationship_id, summary.icon_relationship_id, request.prog_id};
    const ShapeBuilder build = [&](std::uint64_t id) -> Result<std::string> {
        return ole_object_xml(id, parts, request.frame, request.icon_cx, request.icon_cy);
    };
    auto inserted = insert_new_shape(slide.xml, request.target, NewShape{build, 1, bounds_of(request.frame), {}});
    if (!inserted) return pass(inserted);
    slide.xml = std::move(inserted->xml);
    editor.add_part(summary.ole_part, std::move(files.object), files.part.content_type);
    if (auto added = add_picture_part(editor, summary.icon_part, std::move(files.icon)); !added) return pass(added);
    summary.shape_id = inserted->shape_id;
    return summary;
}

}  // namespace

// ---- operations -----------------------------------------------------------------------------

Result<ImageAddSummary> add_slide_image(std::string_view input, std::string_view output, std::uint64_t slide_index,
                                        GroupTarget target, std::string_view image_path, std::uint64_t x_emu,
                                        std::uint64_t y_emu, std::uint64_t cx_emu, std::uint64_t cy_emu) {
    if (auto checked = check_frame_values(x_emu, y_emu, cx_emu, cy_emu); !checked) return pass(checked);
    auto opened = SlideEditor::open_reading(input, output, [&] { return read_picture(image_path); });
    if (!opened) return pass(opened);
    const MediaFrame frame{x_emu, y_emu, cx_emu, cy_emu};
    auto done = opened->editor.edit_slide(
        SlideRef::at(slide_index),
        SlideEditing{SlideChange::MediaParts, [&](OpenSlide& slide, SlideEditor& parts) -> Result<AddedPicture> {
                         auto placed = place_picture(parts, slide.part, std::move(opened->read));
                         if (!placed) return pass(placed);
                         const ShapeBuilder build = [&](std::uint64_t id) -> Result<std::string> {
                             return picture_xml(id, placed->relationship_id, frame);
                         };
                         auto inserted = insert_new_shape(slide.xml, target, NewShape{build, 1, bounds_of(frame), {}});
                         if (!inserted) return pass(inserted);
                         slide.xml = std::move(inserted->xml);
                         return AddedPicture{std::move(*placed), inserted->shape_id};
                     }});
    if (!done) return pass(done);
    PlacedPicture& placed = done->value.placed;
    return ImageAddSummary{std::string(output),         slide_index,  std::move(done->slide_part),
                           std::move(placed.relationship_id), std::move(placed.part), done->value.shape_id,
                           done->facts};
}

Result<ImageReplacementSummary> replace_slide_image_inner(std::string_view input, std::string_view output,
                                                          std::optional<std::uint64_t> slide_index,
                                                          std::string_view relationship_id,
                                                          std::string_view image_path) {
    auto opened = SlideEditor::open_reading(input, output, [&] { return read_file_bytes(image_path); });
    if (!opened) return pass(opened);
    auto done = opened->editor.edit_slides(
        slide_index, SlideEditing{SlideChange::MediaParts, [&](const auto& slides, SlideEditor& parts) {
                                      return replace_pictures(parts, slides, relationship_id, image_path,
                                                              std::move(opened->read));
                                  }});
    if (!done) return pass(done);
    ImageReplacementSummary summary{std::string(output), std::string(relationship_id), 0, {}, done->facts};
    summary.replaced_parts = std::move(done->value);
    summary.replacements = summary.replaced_parts.size();
    return summary;
}

Result<ImageReplacementSummary> replace_slide_image(std::string_view input, std::string_view output,
                                                    std::string_view relationship_id, std::string_view image_path) {
    return replace_slide_image_inner(input, output, std::nullopt, relationship_id, image_path);
}

Result<ImageReplacementSummary> replace_slide_image_at_index(std::string_view input, std::string_view output,
                                                             std::uint64_t slide_index,
                                                             std::string_view relationship_id,
                                                             std::string_view image_path) {
    return replace_slide_image_inner(input, output, slide_index, relationship_id, image_path);
}

Result<MovieAddSummary> add_slide_movie(std::string_view input, std::string_view output, std::uint64_t slide_index,
                                        std::string_view movie_path, std::string_view poster_frame_path,
                                        std::uint64_t x_emu, std::uint64_t y_emu, std::uint64_t cx_emu,
                                        std::uint64_t cy_emu, std::string_view mime_type) {
    if (auto checked = check_frame_values(x_emu, y_emu, cx_emu, cy_emu); !checked) return pass(checked);
    if (!is_mime_type(mime_type)) return failure(Message::MimeTypeMalformed, {mime_type});
    auto extension = media_extension(movie_path, "movie");
    if (!extension) return pass(extension);
    auto opened = SlideEditor::open_reading(input, output, [&] { return read_movie_files(movie_path, poster_frame_path); });
    if (!opened) return pass(opened);
    const MovieRequest request{output, slide_index, file_name_of(movie_path), *extension, mime_type,
                               MediaFrame{x_emu, y_emu, cx_emu, cy_emu}};
    auto done = opened->editor.edit_slide(
        SlideRef::at(slide_index), SlideEditing{SlideChange::MediaParts, [&](OpenSlide& slide, SlideEditor& parts) {
                                                    return add_movie(parts, slide, request, std::move(opened->read));
                                                }});
    if (!done) return pass(done);
    done->value.facts = done->facts;
    return std::move(done->value);
}

Result<OleObjectAddSummary> add_slide_ole_object_with_target(
    std::string_view input, std::string_view output, std::uint64_t slide_index, GroupTarget target,
    std::string_view object_path, std::string_view prog_id, std::uint64_t x_emu, std::uint64_t y_emu,
    std::uint64_t cx_emu, std::uint64_t cy_emu, std::optional<std::string_view> icon_path, std::uint64_t icon_cx_emu,
    std::uint64_t icon_cy_emu) {
    if (auto checked = check_frame_values(x_emu, y_emu, cx_emu, cy_emu); !checked) return pass(checked);
    if (auto checked = check_icon_size(icon_cx_emu, icon_cy_emu); !checked) return pass(checked);
    auto opened = SlideEditor::open_reading(input, output, [&] { return read_object_files(object_path, icon_path); });
    if (!opened) return pass(opened);
    const OleRequest request{output, slide_index, target, prog_id, MediaFrame{x_emu, y_emu, cx_emu, cy_emu},
                             icon_cx_emu, icon_cy_emu};
    auto done = opened->editor.edit_slide(
        SlideRef::at(slide_index), SlideEditing{SlideChange::MediaParts, [&](OpenSlide& slide, SlideEditor& parts) {
                                                    return add_ole_object(parts, slide, request, std::move(opened->read));
                                                }});
    if (!done) return pass(done);
    done->value.facts = done->facts;
    return std::move(done->value);
}

}  // namespace velbrix
