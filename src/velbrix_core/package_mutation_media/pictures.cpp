/*
 * Adds a picture from an image file to one slide, reusing an identical media part already in the
 * package when there is one. add_slide_image checks the frame and passes two callbacks to
 * add_media_from_files: one reads the picture file, the other (add_picture) edits the opened
 * slide. add_picture first places the picture. find_equal_picture looks for an image part with the
 * same extension, size, declared content type and SHA-256; when one is found, the slide's existing
 * image relationship to it is reused or a new one is added. Otherwise a new media part and
 * relationship are created. A picture shape that refers to that relationship id is then inserted
 * into the slide XML.
 */
#include "velbrix_core/package_mutation_media/pictures.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "velbrix_core/base/files.hpp"
#include "velbrix_core/base/sha256.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/package_mutation_media/media_files.hpp"
#include "velbrix_core/package_mutation_media/media_parts.hpp"
#include "velbrix_core/xml_builders/media_shapes.hpp"
#include "velbrix_core/xml_builders/shape_insertion.hpp"
#include "velbrix_core/xml_package_helpers/package/part_names.hpp"
#include "velbrix_core/xml_package_helpers/package/relationships.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"

namespace velbrix {

namespace {

// A failure to start the hasher is returned as this result's error, so callers never get a digest
// of partial input.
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
    // Every chunk goes into the one hasher as it is read, so the entry is hashed piece by piece; a
    // read error ends the digest with that error.
    auto read = reader.read_entry_chunks(index, [&](std::string_view chunk) { sha->update(chunk); });
    if (!read) return pass(read);
    return sha->finish();
}

// A picture part of the package (ppt/media/image*, named with the format's extension in any
// letter case) with exactly these bytes: same size first, then the same SHA-256. Only
// candidates are read, one piece at a time.
Result<std::optional<std::string>> find_equal_picture(SlideEditor& editor, std::string_view bytes,
                                                      const ImageFormat& format) {
    // Stays empty until a candidate passes every cheaper check, so the new bytes are hashed at
    // most once, and not at all when no candidate gets that far.
    std::optional<std::string> digest;
    const PackageReader& reader = editor.reader();
    for (std::uint64_t i = 0; i < reader.entry_count(); ++i) {
        const std::string& name = reader.entry_name(i);
        // Entries that the editor does not report as parts are skipped, even when the archive
        // still lists them.
        if (!starts_with_nocase(name, "ppt/media/image") || !editor.has_part(name)) continue;
        auto extension = media_extension(name, "image");
        // The extension must equal the format's exactly; a PNG picture never matches
        // ppt/media/image3.jpeg.
        if (!extension || *extension != format.extension) continue;
        auto stat = reader.entry_stat(i);
        if (!stat) return pass(stat);
        // Size is compared before the content type is looked up or anything is hashed, because it
        // is the cheapest way to reject a part.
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
        // The first part whose digest matches is returned; later equal parts are not examined.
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
        // The equal part is not yet linked from this slide, so a relationship with a target
        // relative to the slide is added; the part itself is left untouched.
        auto id = editor.add_relationship(slide_part, image_relationship, make_relative_target(slide_part, **equal));
        if (!id) return pass(id);
        return PlacedPicture{std::move(**equal), std::move(*id)};
    }
    // The editor turns the pattern (ppt/media/image.png for a PNG) into a part name not already in
    // use, and both the new part and the relationship use that reserved name.
    std::string part = editor.reserve_part_name(fill("ppt/media/image.{}", {picture.format.extension}));
    if (auto added = add_picture_part(editor, part, std::move(picture)); !added) return pass(added);
    auto id = editor.add_relationship(slide_part, image_relationship, media_target(part));
    if (!id) return pass(id);
    return PlacedPicture{std::move(part), std::move(*id)};
}

struct PictureRequest {
    std::string_view output;
    std::uint64_t slide_index;
    GroupTarget target;
    MediaFrame frame;
};

// The picture, its part and its relationship added to the slide; the summary but its facts.
Result<ImageAddSummary> add_picture(SlideEditor& editor, OpenSlide& slide, const PictureRequest& request,
                                    PictureFile picture) {
    auto placed = place_picture(editor, slide.part, std::move(picture));
    if (!placed) return pass(placed);
    // Called with the shape id that the insertion chooses, so the picture XML carries that id
    // together with the relationship placed above.
    const ShapeBuilder build = [&](std::uint64_t id) -> Result<std::string> {
        return picture_xml(id, placed->relationship_id, request.frame);
    };
    // Exactly one new shape, whose bounds are those of the requested frame.
    auto inserted = insert_new_shape(slide.xml, request.target, NewShape{build, 1, bounds_of(request.frame), {}});
    if (!inserted) return pass(inserted);
    // The slide XML is replaced only after the insertion has succeeded.
    slide.xml = std::move(inserted->xml);
    return ImageAddSummary{std::string(request.output),       request.slide_index,      slide.part,
                           std::move(placed->relationship_id), std::move(placed->part), inserted->shape_id,
                           {}};
}

}  // namespace

Result<ImageAddSummary> add_slide_image(std::string_view input, std::string_view output, std::uint64_t slide_index,
                                        GroupTarget target, std::string_view image_path, std::uint64_t x_emu,
                                        std::uint64_t y_emu, std::uint64_t cx_emu, std::uint64_t cy_emu) {
    // The frame values are checked before the package is opened or the image file is read.
    if (auto checked = check_frame_values(x_emu, y_emu, cx_emu, cy_emu); !checked) return pass(checked);
    const PictureRequest request{output, slide_index, target, MediaFrame{x_emu, y_emu, cx_emu, cy_emu}};
    // The request captures everything add_picture needs apart from the editor, the slide and the
    // picture, which add_media_from_files supplies.
    return add_media_from_files<ImageAddSummary>(
        input, output, slide_index, [&] { return read_picture(image_path); },
        [&](SlideEditor& parts, OpenSlide& slide, PictureFile picture) {
            return add_picture(parts, slide, request, std::move(picture));
        });
}

}  // namespace velbrix
