/*
 * Embeds a file in a slide as an object shown by an icon. Reading classifies the file by its
 * bytes. Anything that does not open with the ZIP local-header signature goes to an oleObject.bin
 * part. A ZIP file must carry one of six Office extensions and becomes a package part with that
 * document's content type. The icon is the given picture or the built-in PNG. Adding then reserves
 * both part names, relates the slide to them, inserts the frame at the requested group target, and
 * only after that writes the object and icon parts.
 */
#include "velbrix_core/package_mutation_media/ole_objects.hpp"

#include <optional>
#include <string>
#include <utility>

#include "velbrix_core/base/files.hpp"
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

constexpr std::string_view ole_relationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/oleObject";
constexpr std::string_view ole_content_type = "application/vnd.openxmlformats-officedocument.oleObject";

// Office documents embedded as packages: the extension of the object file, the part's
// file stem and its content type.
struct PackagePayload {
    std::string_view extension;
    std::string_view stem;
    std::string_view content_type;
};

// Matched against the lower-cased extension of the object path; the stem names the embedded part,
// so "report.XLSX" asks for ppt/embeddings/Microsoft_Excel_Worksheet.xlsx before reservation.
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

// The four bytes that open a ZIP local file header; a prefix test on the raw file bytes decides
// which kind of part the object becomes.
constexpr std::string_view zip_signature = "PK\x03\x04";

struct ObjectPart {
    std::string name_template;
    std::string_view relationship_type;
    std::string_view content_type;
};

// Where the object's bytes go: an Office document (a ZIP package) as a package part of its
// own type, anything else as an OLE object part.
Result<ObjectPart> object_part_for(std::string_view object_path, std::string_view bytes) {
    // Bytes that are not a ZIP take this branch whatever the file's extension is.
    if (!bytes.starts_with(zip_signature))
        return ObjectPart{"ppt/embeddings/oleObject.bin", ole_relationship, ole_content_type};
    auto extension = media_extension(object_path, "object");
    // A missing extension and an unlisted one both end in PackagePayloadUnknown, so the extension
    // error itself is not reported.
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
    // The built-in bytes are copied into an owned string, and the png format is set directly
    // because there is no path to take it from.
    if (!icon_path) return PictureFile{std::string(builtin_icon_png()), {"png", "image/png"}};
    return read_picture(*icon_path);
}

struct ObjectFiles {
    std::string object;
    ObjectPart part;
    PictureFile icon;
};

Result<ObjectFiles> read_object_files(std::string_view object_path, std::optional<std::string_view> icon_path) {
    // The object is read first because its bytes decide the part; the icon comes last, so an
    // object error is reported before an icon error.
    auto object = read_file_bytes(object_path);
    if (!object) return pass(object);
    auto object_part = object_part_for(object_path, *object);
    if (!object_part) return pass(object_part);
    auto icon = read_icon(icon_path);
    if (!icon) return pass(icon);
    return ObjectFiles{std::move(*object), std::move(*object_part), std::move(*icon)};
}

// target picks where in the shape tree the frame goes; icon_cx and icon_cy are the icon's size,
// checked by check_icon_size.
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
    // The target is built from the reserved name's file name, as in "../embeddings/oleObject.bin".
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
    // The builder receives the id that insert_new_shape assigns, and the frame's bounds go along
    // with it for placement at the group target.
    auto inserted = insert_new_shape(slide.xml, request.target, NewShape{build, 1, bounds_of(request.frame), {}});
    if (!inserted) return pass(inserted);
    slide.xml = std::move(inserted->xml);
    // The object's content type comes from object_part_for and is written as given, while the icon
    // below goes through the Default check.
    editor.add_part(summary.ole_part, std::move(files.object), files.part.content_type);
    if (auto added = add_picture_part(editor, summary.icon_part, std::move(files.icon)); !added) return pass(added);
    summary.shape_id = inserted->shape_id;
    return summary;
}

}  // namespace

Result<OleObjectAddSummary> add_slide_ole_object_with_target(
    std::string_view input, std::string_view output, std::uint64_t slide_index, GroupTarget target,
    std::string_view object_path, std::string_view prog_id, std::uint64_t x_emu, std::uint64_t y_emu,
    std::uint64_t cx_emu, std::uint64_t cy_emu, std::optional<std::string_view> icon_path, std::uint64_t icon_cx_emu,
    std::uint64_t icon_cy_emu) {
    if (auto checked = check_frame_values(x_emu, y_emu, cx_emu, cy_emu); !checked) return pass(checked);
    if (auto checked = check_icon_size(icon_cx_emu, icon_cy_emu); !checked) return pass(checked);
    // Frame and icon sizes are checked before the input is opened, so bad numbers fail without
    // reading any file.
    const OleRequest request{output, slide_index, target, prog_id, MediaFrame{x_emu, y_emu, cx_emu, cy_emu},
                             icon_cx_emu, icon_cy_emu};
    return add_media_from_files<OleObjectAddSummary>(
        input, output, slide_index, [&] { return read_object_files(object_path, icon_path); },
        [&](SlideEditor& parts, OpenSlide& slide, ObjectFiles files) {
            return add_ole_object(parts, slide, request, std::move(files));
        });
}

}  // namespace velbrix
