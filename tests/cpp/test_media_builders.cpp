// Media builders: formats of media files, values the schema accepts, and where a movie's
// play node goes in the slide's timing (each case a slide fragment and the exact result).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/base/files.hpp"
#include "velbrix_core/package_mutation_media/media_files.hpp"
#include "velbrix_core/xml_builders/media_shapes.hpp"
#include "zip_fixture.hpp"

using namespace velbrix;

namespace {

// The cases compare whole slide texts, so this must match add_movie_play_node's output byte for
// byte for shape id 7; fill puts the node id into the "{}" slot.
constexpr std::string_view node7 =  // the play node of shape 7, with the node id left open
    "<p:video><p:cMediaNode vol=\"80000\"><p:cTn id=\"{}\" fill=\"hold\" display=\"0\"><p:stCondLst>"
    "<p:cond delay=\"indefinite\"/></p:stCondLst></p:cTn><p:tgtEl><p:spTgt spid=\"7\"/></p:tgtEl></p:cMediaNode>"
    "</p:video>";

// For example, node("2") gives the play node whose cTn carries id="2".
std::string node(std::string_view id) { return fill(node7, {id}); }

// Builds the tmRoot par with the given id, putting children inside its childTnLst, so an expected
// result such as root("1", node("2")) reads as one root holding one play node.
std::string root(std::string_view id, std::string_view children) {
    return fill("<p:par><p:cTn id=\"{}\" dur=\"indefinite\" restart=\"never\" nodeType=\"tmRoot\"><p:childTnLst>{}"
                "</p:childTnLst></p:cTn></p:par>",
                {id, children});
}

// Extensions are matched without regard to case, and JPEG, jfif and jpe all give "jpg" while tif
// gives "tiff". A dot in a directory name ("x.y/", "dir.d/") is not taken as the extension, and a
// file name that starts with its dot or ends with one counts as having none.
TEST(MediaBuilders, ImageFormatsByExtension) {
    struct Case {
        std::string path;
        std::string extension_or_error;
        std::string content_type;
    };
    const std::vector<Case> cases = {
        {"a/photo.PNG", "png", "image/png"},
        {"photo.JPEG", "jpg", "image/jpeg"},
        {"x.y/photo.jfif", "jpg", "image/jpeg"},
        {"p.jpe", "jpg", "image/jpeg"},
        {"p.Gif", "gif", "image/gif"},
        {"p.bmp", "bmp", "image/bmp"},
        {"p.tif", "tiff", "image/tiff"},
        {"picture", "invalid input: image path has no extension: picture", ""},
        {"dir.d/.png", "invalid input: image path has no extension: dir.d/.png", ""},
        {"p.", "invalid input: image path has no extension: p.", ""},
        {"picture.webp", "invalid input: unsupported image extension: webp", ""},
    };
    for (const Case& c : cases) {
        auto format = image_format(c.path);
        // An empty content type marks an error case, and in that case the second field holds the
        // expected error text instead of an extension.
        if (c.content_type.empty()) {
            ASSERT_FALSE(format) << c.path;
            EXPECT_EQ(format.error().display(), c.extension_or_error);
        } else {
            ASSERT_TRUE(format) << c.path;
            EXPECT_EQ(format->extension, c.extension_or_error);
            EXPECT_EQ(format->content_type, c.content_type);
        }
    }
    // media_extension lowercases the same way and puts the kind of media it was given ("movie")
    // into its error text.
    EXPECT_EQ(*media_extension("clips/Movie.MP4", "movie"), "mp4");
    EXPECT_EQ(media_extension("clip", "movie").error().display(), "invalid input: movie path has no extension: clip");
}

// A type and a subtype must each be nonempty around a single slash; dots and dashes are allowed,
// while parameters, a second slash, spaces, quotes and angle brackets are refused.
TEST(MediaBuilders, MimeTypesOfTheFormTypeSlashSubtype) {
    for (std::string_view good : {"video/mp4", "video/x-ms-wmv", "application/vnd.ms-asf", "audio/mpeg"})
        EXPECT_TRUE(is_mime_type(good)) << good;
    for (std::string_view bad : {"", "mp4", "video/", "/mp4", "video/mp4; codecs=x", "video/mp4/x", "vi deo/mp4",
                                 "video/\"mp4\"", "video/<x>"})
        EXPECT_FALSE(is_mime_type(bad)) << bad;
}

// The bounds are inclusive: 27273042316900 passes for x and cx, and one more fails. The error
// names the argument and its value, and the largest unsigned 64-bit value is printed in full, not
// wrapped.
TEST(MediaBuilders, ValuesOutsideTheSchemaAreRefused) {
    EXPECT_TRUE(check_frame_values(0, 0, 27273042316900, 27273042316900));
    EXPECT_EQ(check_frame_values(27273042316901, 0, 1, 1).error().display(),
              "invalid input: x_emu 27273042316901 is out of range (0 to 27273042316900)");
    EXPECT_EQ(check_frame_values(0, 0, 1, 18446744073709551615ull).error().display(),
              "invalid input: cy_emu 18446744073709551615 is out of range (0 to 27273042316900)");
    // The icon bound 2147483647 is inclusive, and 2147483648 is refused for icon_cy_emu.
    EXPECT_TRUE(check_icon_size(2147483647, 0));
    EXPECT_EQ(check_icon_size(1, 2147483648).error().display(),
              "invalid input: icon_cy_emu 2147483648 is out of range (0 to 2147483647)");
}

// Shape names count from the id minus one (id 6 gives "Picture 5", id 8 gives "Object 7"), and
// caller-named texts such as the movie name and progId are XML-escaped (& as &amp;, " as &quot;).
TEST(MediaBuilders, TemplatesEscapeWhatTheCallerNames) {
    EXPECT_EQ(picture_xml(6, "rId2", {1, 2, 3, 4}),
              "<p:pic><p:nvPicPr><p:cNvPr id=\"6\" name=\"Picture 5\"/><p:cNvPicPr><a:picLocks noChangeAspect=\"1\"/>"
              "</p:cNvPicPr><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed=\"rId2\"/><a:stretch><a:fillRect/>"
              "</a:stretch></p:blipFill><p:spPr><a:xfrm><a:off x=\"1\" y=\"2\"/><a:ext cx=\"3\" cy=\"4\"/></a:xfrm>"
              "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr></p:pic>");
    // The triple gives the oleObj relationship id, the id of the icon image's blip and the progId,
    // in that order.
    const std::string ole = ole_object_xml(8, {"rId3", "rId4", "A&\"B"}, {1, 2, 3, 4}, 5, 6);
    EXPECT_NE(ole.find("<p:cNvPr id=\"8\" name=\"Object 7\"/>"), std::string::npos);
    EXPECT_NE(ole.find("<p:oleObj showAsIcon=\"1\" r:id=\"rId3\" imgW=\"5\" imgH=\"6\" progId=\"A&amp;&quot;B\">"),
              std::string::npos);
    EXPECT_NE(ole.find("<a:blip r:embed=\"rId4\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr><a:xfrm>"
                       "<a:off x=\"1\" y=\"2\"/><a:ext cx=\"3\" cy=\"4\"/>"),
              std::string::npos);
    // The movie triple is placed as the videoFile link, the p:ext embed and the poster blip, in
    // that order, as the three finds check.
    const std::string movie = movie_xml(5, "a&b.mp4", {"rId4", "rId3", "rId5"}, {0, 0, 1, 1});
    EXPECT_NE(movie.find("name=\"a&amp;b.mp4\""), std::string::npos);
    EXPECT_NE(movie.find("<a:videoFile r:link=\"rId4\"/>"), std::string::npos);
    EXPECT_NE(movie.find("r:embed=\"rId3\"/></p:ext>"), std::string::npos);
    EXPECT_NE(movie.find("<a:blip r:embed=\"rId5\"/>"), std::string::npos);
}

// In every case here the new node's id is one more than the largest cTn id already present: a bare
// root 1 gives 2, main_seq's ids 2 to 4 give 5, and an existing node 2 gives 3.
TEST(MediaBuilders, PlayNodeGoesIntoTheRootTimeNode) {
    const std::string tree = "<p:cSld><p:spTree/></p:cSld>";
    const std::string main_seq =
        "<p:par><p:cTn id=\"2\" nodeType=\"mainSeq\"><p:childTnLst><p:par><p:cTn id=\"3\" nodeType=\"clickEffect\">"
        "<p:childTnLst><p:set><p:cBhvr><p:cTn id=\"4\"/></p:cBhvr></p:set></p:childTnLst></p:cTn></p:par>"
        "</p:childTnLst></p:cTn></p:par>";
    struct Case {
        std::string slide;
        std::string expected;
    };
    // A new timing goes after the transition and before extLst, or at the end of p:sld when
    // neither exists, and the XML declaration is kept in front.
    const std::vector<Case> cases = {
        // no timing: created before the slide's extLst, after its transition
        {"<p:sld>" + tree + "<p:transition/><p:extLst/></p:sld>",
         "<p:sld>" + tree + "<p:transition/><p:timing><p:tnLst>" + root("1", node("2")) +
             "</p:tnLst></p:timing><p:extLst/></p:sld>"},
        {"<?xml version=\"1.0\"?><p:sld>" + tree + "</p:sld>",
         "<?xml version=\"1.0\"?><p:sld>" + tree + "<p:timing><p:tnLst>" + root("1", node("2")) +
             "</p:tnLst></p:timing></p:sld>"},
        // a click effect's list closes first: the node still goes to the root's list
        {"<p:sld>" + tree + "<p:timing><p:tnLst>" + root("1", main_seq) + "</p:tnLst></p:timing></p:sld>",
         "<p:sld>" + tree + "<p:timing><p:tnLst>" + root("1", main_seq + node("5")) + "</p:tnLst></p:timing></p:sld>"},
        // a second movie follows the first
        {"<p:sld>" + tree + "<p:timing><p:tnLst>" + root("1", node("2")) + "</p:tnLst></p:timing></p:sld>",
         "<p:sld>" + tree + "<p:timing><p:tnLst>" + root("1", node("2") + node("3")) + "</p:tnLst></p:timing></p:sld>"},
        // the empty root PowerPoint writes
        {"<p:sld>" + tree +
             "<p:timing><p:tnLst><p:par><p:cTn id=\"1\" dur=\"indefinite\" restart=\"never\" nodeType=\"tmRoot\"/>"
             "</p:par></p:tnLst></p:timing></p:sld>",
         "<p:sld>" + tree + "<p:timing><p:tnLst>" + root("1", node("2")) + "</p:tnLst></p:timing></p:sld>"},
        // an empty child list
        {"<p:sld>" + tree +
             "<p:timing><p:tnLst><p:par><p:cTn id=\"1\" dur=\"indefinite\" restart=\"never\" nodeType=\"tmRoot\">"
             "<p:childTnLst/></p:cTn></p:par></p:tnLst></p:timing></p:sld>",
         "<p:sld>" + tree + "<p:timing><p:tnLst>" + root("1", node("2")) + "</p:tnLst></p:timing></p:sld>"},
        // a timing without a node list: one is created before the build list
        {"<p:sld>" + tree + "<p:timing><p:bldLst/></p:timing></p:sld>",
         "<p:sld>" + tree + "<p:timing><p:tnLst>" + root("1", node("2")) + "</p:tnLst><p:bldLst/></p:timing></p:sld>"},
    };
    // The shape id 7 passed here matches the spTgt spid baked into node7.
    for (const Case& c : cases) {
        auto added = add_movie_play_node(c.slide, 7);
        ASSERT_TRUE(added) << c.slide << " " << added.error().display();
        EXPECT_EQ(*added, c.expected) << c.slide;
    }
    // An empty tnLst has no tmRoot to receive the node and is refused with its own error; a slide
    // cut off inside its timing also fails.
    EXPECT_EQ(add_movie_play_node("<p:sld>" + tree + "<p:timing><p:tnLst/></p:timing></p:sld>", 7).error().display(),
              "invalid input: slide timing has no root time node");
    EXPECT_FALSE(add_movie_play_node("<p:sld>" + tree + "<p:timing><p:tnLst>", 7));
}

// Checks the PNG file signature at the start and the final IEND chunk with its CRC at the end, so
// the built-in bytes form a whole file, not a cut one.
TEST(MediaBuilders, BuiltInIconIsAnOpaquePng) {
    const std::string_view png = builtin_icon_png();
    EXPECT_TRUE(png.starts_with("\x89PNG\r\n\x1a\n"));
    EXPECT_TRUE(png.ends_with(std::string_view("IEND\xae\x42\x60\x82", 8)));
}

}  // namespace

// A media file comes back byte for byte: empty, small, and large enough for the buffer that is
// read into in one go to ask for huge pages.
TEST(MediaBuilders, MediaFilesReadWhole) {
    // The same file name is rewritten for each size, so every read sees only the bytes of the
    // current round.
    velbrix::testing::TempDir dir;
    // The sizes are 0, 3 and 5 MiB plus one byte (5242881); the empty file must read back as an
    // empty value, not as an error.
    for (std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{(5 << 20) + 1}}) {
        std::string bytes(size, '\0');
        // Bytes that vary with their position make a dropped, doubled or shifted block change the
        // comparison, which zeros alone would not.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
        velbrix::testing::write_file(dir.path("media.bin"), bytes);
        auto read = read_file_bytes(dir.path("media.bin"));
        ASSERT_TRUE(read) << size;
        // EXPECT_TRUE on == keeps a failure from printing megabytes of both values, which
        // EXPECT_EQ would do.
        EXPECT_TRUE(*read == bytes) << size;
    }
}
