/*
 * Adds a movie to a slide. The video bytes and a poster picture are read while the input is
 * opened. Inside the slide edit, two ppt/media names are reserved and three slide relationships
 * are made. A movie shape is then appended at the top level of the shape tree, and a play node is
 * added to the slide's timing. The media and poster parts are written only after the slide XML has
 * been built.
 */
#include "velbrix_core/package_mutation_media/movies.hpp"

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
#include "velbrix_core/base/utf8_text.hpp"

namespace velbrix {

namespace {

constexpr std::string_view video_relationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/video";
// This media relationship and the video relationship both point at the same media part, and the
// movie shape carries both ids.
constexpr std::string_view media_relationship = "http://schemas.microsoft.com/office/2007/relationships/media";

struct MovieFiles {
    std::string video;
    PictureFile poster;
};

// The video is read as raw bytes without any format check, and it is read first, so a missing
// movie file is reported before a bad poster path.
Result<MovieFiles> read_movie_files(std::string_view movie_path, std::string_view poster_path) {
    auto video = read_file_bytes(movie_path);
    if (!video) return pass(video);
    auto poster = read_picture(poster_path);
    if (!poster) return pass(poster);
    return MovieFiles{std::move(*video), std::move(*poster)};
}

// Values already checked by add_slide_movie, held as views into the caller's strings, which
// outlive the edit.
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
    // The empty members are filled below; the shape id starts at 0, and the facts are set later by
    // add_media_from_files.
    MovieAddSummary summary{std::string(request.output), request.slide_index, slide.part, {}, {}, {}, {}, {}, 0, {}};
    // Names are reserved before the relationships so that their targets can be built from the
    // reserved names.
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
        // A file name that is not valid UTF-8 is not used as the shape name; the id is used
        // instead, as in "Movie 7".
        const std::string name =
            is_valid_utf8(request.file_name) ? std::string(request.file_name) : fill("Movie {}", {dec(id)});
        return movie_xml(id, name, rels, request.frame);
    });
    if (!inserted) return pass(inserted);
    // The play node refers to the shape id just assigned, so it is added to the XML that already
    // holds the new shape.
    auto timed = add_movie_play_node(inserted->xml, inserted->shape_id);
    if (!timed) return pass(timed);
    slide.xml = std::move(*timed);
    // The video part gets the caller's mime type, plus a Default for its extension when the name
    // has no type yet.
    if (auto added = add_media_part(editor, summary.media_part, std::string(request.extension), std::move(files.video),
                                    request.mime_type);
        !added)
        return pass(added);
    if (auto added = add_picture_part(editor, summary.poster_part, std::move(files.poster)); !added) return pass(added);
    summary.shape_id = inserted->shape_id;
    return summary;
}

}  // namespace

Result<MovieAddSummary> add_slide_movie(std::string_view input, std::string_view output, std::uint64_t slide_index,
                                        std::string_view movie_path, std::string_view poster_frame_path,
                                        std::uint64_t x_emu, std::uint64_t y_emu, std::uint64_t cx_emu,
                                        std::uint64_t cy_emu, std::string_view mime_type) {
    if (auto checked = check_frame_values(x_emu, y_emu, cx_emu, cy_emu); !checked) return pass(checked);
    if (!is_mime_type(mime_type)) return failure(Message::MimeTypeMalformed, {mime_type});
    auto extension = media_extension(movie_path, "movie");
    if (!extension) return pass(extension);
    // file_name_of gives a view into movie_path, which lives for the whole call, as the request
    // needs.
    const MovieRequest request{output, slide_index, file_name_of(movie_path), *extension, mime_type,
                               MediaFrame{x_emu, y_emu, cx_emu, cy_emu}};
    // Both lambdas capture by reference; they run inside add_media_from_files before this function
    // returns.
    return add_media_from_files<MovieAddSummary>(
        input, output, slide_index, [&] { return read_movie_files(movie_path, poster_frame_path); },
        [&](SlideEditor& parts, OpenSlide& slide, MovieFiles files) {
            return add_movie(parts, slide, request, std::move(files));
        });
}

}  // namespace velbrix
