// Fitting pictures: sizes read from minimal headers of each format, the frame and crop of each
// mode, and the picture element written back (its own transform attributes kept, one srcRect).
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velbrix_core/package_mutation_media/picture_fit.hpp"
#include "velbrix_core/package_mutation_media/picture_size.hpp"

using namespace velbrix;

namespace {

// Appends the low `size` bytes of `value`, least significant first, and drops any higher bytes;
// bytes_le(40, 4) gives 0x28 0x00 0x00 0x00.
std::string bytes_le(std::uint64_t value, std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}
// Writes the same bytes most significant first; the `i-- > 0` test counts i from size-1 down to 0
// and never wraps the unsigned counter. bytes_be(13, 4) gives 0x00 0x00 0x00 0x0D.
std::string bytes_be(std::uint64_t value, std::size_t size) {
    std::string out;
    for (std::size_t i = size; i-- > 0;) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// Builds the PNG signature, then an IHDR chunk header of length 13 with big-endian width and
// height, then five zero bytes for the rest of IHDR, with no CRC. Width sits at bytes 16 to 19 and
// height at 20 to 23, so cutting the text to 20 bytes removes the height completely.
std::string png(std::uint32_t w, std::uint32_t h) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + bytes_be(13, 4) + "IHDR" + bytes_be(w, 4) + bytes_be(h, 4) +
           std::string(5, '\0');
}
// Builds SOI, then an APP0 segment of length 6 (the two length bytes plus "JFIF"), then a 0xFF
// fill byte before the 0xFFC2 progressive frame marker. The frame segment has length 11 and
// precision 8, and gives height before width as JPEG frame headers do, so the reader has to skip
// APP0 and the fill byte to find it.
std::string jpeg(std::uint16_t w, std::uint16_t h) {
    return std::string("\xFF\xD8\xFF\xE0", 4) + bytes_be(6, 2) + "JFIF" + std::string("\xFF\xFF\xC2", 3) +
           bytes_be(11, 2) + "\x08" + bytes_be(h, 2) + bytes_be(w, 2) + std::string(4, '\0');
}
// Builds "BM" and 12 zero bytes for the rest of the file header, then an info header of size 40
// with width and height as 32-bit two's complement. A negative height such as -44 marks rows
// stored top down, and the reader is expected to report 44.
std::string bmp(std::int32_t w, std::int32_t h) {
    return "BM" + std::string(12, '\0') + bytes_le(40, 4) + bytes_le(static_cast<std::uint32_t>(w), 4) +
           bytes_le(static_cast<std::uint32_t>(h), 4);
}
// Builds a byte-order mark with 42, then the first IFD at offset 8 holding three 12-byte entries,
// then a zero next-IFD offset. Width is written as SHORT (type 3) and height as LONG (type 4), so
// the reader has to handle both types. 70000 does not fit in 16 bits, so only a LONG can carry
// that height.
std::string tiff(bool big_endian, std::uint32_t w, std::uint32_t h) {
    // Picks the byte order that matches the header mark, so every field of the IFD agrees with it.
    auto n = [&](std::uint64_t v, std::size_t size) { return big_endian ? bytes_be(v, size) : bytes_le(v, size); };
    // Writes tag, type, a count of 1, then the 4-byte value field. A SHORT fills the first two
    // bytes of that field and zero pads the rest, while a LONG fills all four.
    auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
        return n(tag, 2) + n(type, 2) + n(1, 4) + (type == 3 ? n(value, 2) + n(0, 2) : n(value, 4));
    };
    return (big_endian ? std::string("MM\0*", 4) : std::string("II*\0", 4)) + n(8, 4) + n(3, 2) +
           entry(254, 4, 0) + entry(256, 3, w) + entry(257, 4, h) + n(0, 4);
}
// Builds a header record of type 1 and size 88: 16 zero bytes of bounds, then the frame rectangle
// as signed 32-bit values, then the " EMF" signature, padded so that 4+4+16+16+4+44 = 88. The
// expected size is right-left by bottom-top, so (-100, 0, 1900, 1000) gives 2000 by 1000.
std::string emf(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return bytes_le(1, 4) + bytes_le(88, 4) + std::string(16, '\0') + bytes_le(static_cast<std::uint32_t>(left), 4) +
           bytes_le(static_cast<std::uint32_t>(top), 4) + bytes_le(static_cast<std::uint32_t>(right), 4) +
           bytes_le(static_cast<std::uint32_t>(bottom), 4) + " EMF" + std::string(44, '\0');
}
// The four leading bytes mark a placeable header. They are followed by a zero handle, left and top
// of 0, then right and bottom as 16-bit values, then 1440 units per inch. With left and top at
// zero, the expected size is just right by bottom.
std::string wmf(std::int16_t right, std::int16_t bottom) {
    return std::string("\xD7\xCD\xC6\x9A", 4) + bytes_le(0, 2) + bytes_le(0, 2) + bytes_le(0, 2) +
           bytes_le(static_cast<std::uint16_t>(right), 2) + bytes_le(static_cast<std::uint16_t>(bottom), 2) +
           bytes_le(1440, 2);
}

}  // namespace

// Each case first asserts that a size was found exactly when one is expected, and compares width
// and height only after that. Inputs that are cut short, zero sized, frameless, unknown or empty
// must yield nullopt.
TEST(PictureSize, ReadFromTheHeaderOfEachFormat) {
    struct Case {
        std::string what;
        std::string bytes;
        std::optional<PictureSize> expected;
    };
    const std::vector<Case> cases = {
        {"png", png(640, 480), PictureSize{640, 480}},
        {"jpeg, progressive frame after an APP0 segment and fill bytes", jpeg(300, 200), PictureSize{300, 200}},
        {"gif", "GIF89a" + bytes_le(17, 2) + bytes_le(5, 2), PictureSize{17, 5}},
        {"bmp, rows top down", bmp(33, -44), PictureSize{33, 44}},
        {"bmp core header", "BM" + std::string(12, '\0') + bytes_le(12, 4) + bytes_le(7, 2) + bytes_le(9, 2),
         PictureSize{7, 9}},
        {"tiff little-endian", tiff(false, 1000, 70000), PictureSize{1000, 70000}},
        {"tiff big-endian", tiff(true, 12, 34), PictureSize{12, 34}},
        {"emf frame", emf(-100, 0, 1900, 1000), PictureSize{2000, 1000}},
        {"placeable wmf", wmf(2880, 1440), PictureSize{2880, 1440}},
        {"png cut short", png(640, 480).substr(0, 20), std::nullopt},
        {"zero width", png(0, 480), std::nullopt},
        {"jpeg without a frame", std::string("\xFF\xD8\xFF\xD9", 4), std::nullopt},
        {"unknown format", "hello world, this is not a picture", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto size = read_picture_size(c.bytes);
        // ASSERT stops the whole test at the first mismatch in whether a size was found, so a
        // nullopt is never dereferenced below.
        ASSERT_EQ(size.has_value(), c.expected.has_value()) << c.what;
        if (!size) continue;
        EXPECT_EQ(size->width, c.expected->width) << c.what;
        EXPECT_EQ(size->height, c.expected->height) << c.what;
    }
}

TEST(PictureFit, FrameAndCropOfEachMode) {
    // The frame is 400000 by 300000 at (1000, 2000), a 4:3 ratio that every mode's expected
    // numbers are derived from.
    const ShapeGeometry frame{1000, 2000, 400000, 300000};  // 4:3
    struct Case {
        std::string what;
        std::optional<PictureSize> size;
        PictureFit mode;
        ShapeGeometry frame;
        PictureCrop crop;
    };
    // Contain with a 2:1 image keeps the width of 400000 and takes height 400000/2 = 200000, then
    // moves y down by (300000-200000)/2 = 50000. Cover with a 2:1 image shows (4/3)/2 = 2/3 of the
    // width and cuts 1/6 of it from each side, which is 16667 of 100000 after rounding. A 1:1
    // image shows 3/4 of its height and cuts 12500 from top and bottom.
    const std::vector<Case> cases = {
        {"stretch keeps the frame", PictureSize{100, 100}, PictureFit::Stretch, frame, {}},
        {"contain, wider image: full width, centred vertically", PictureSize{200, 100}, PictureFit::Contain,
         {1000, 2000 + 50000, 400000, 200000}, {}},
        {"contain, taller image: full height, centred horizontally", PictureSize{100, 100}, PictureFit::Contain,
         {1000 + 50000, 2000, 300000, 300000}, {}},
        {"cover, wider image: cut at the sides", PictureSize{200, 100}, PictureFit::Cover, frame,
         {16667, 0, 16667, 0}},
        {"cover, taller image: cut at top and bottom", PictureSize{100, 100}, PictureFit::Cover, frame,
         {0, 12500, 0, 12500}},
        {"same proportions: nothing to do", PictureSize{4, 3}, PictureFit::Cover, frame, {}},
        {"no size: the frame as it is", std::nullopt, PictureFit::Contain, frame, {}},
    };
    for (const Case& c : cases) {
        // The input is always the shared `frame`, while c.frame holds the expected result.
        const FittedPicture fitted = fit_to_frame(frame, c.size, c.mode);
        EXPECT_EQ(fitted.frame.x, c.frame.x) << c.what;
        EXPECT_EQ(fitted.frame.y, c.frame.y) << c.what;
        EXPECT_EQ(fitted.frame.cx, c.frame.cx) << c.what;
        EXPECT_EQ(fitted.frame.cy, c.frame.cy) << c.what;
        EXPECT_EQ(fitted.crop.left, c.crop.left) << c.what;
        EXPECT_EQ(fitted.crop.top, c.crop.top) << c.what;
        EXPECT_EQ(fitted.crop.right, c.crop.right) << c.what;
        EXPECT_EQ(fitted.crop.bottom, c.crop.bottom) << c.what;
    }
    // Only stretch, contain and cover are accepted. Any other name returns an error whose display
    // text lists them.
    EXPECT_FALSE(picture_fit_mode("fill"));
    EXPECT_EQ(picture_fit_mode("fill").error().display(),
              "invalid input: mode fill is not one of stretch, contain, cover");
}

TEST(PictureFit, PictureElementWrittenBack) {
    const std::string blip = "<a:blip r:embed=\"rId2\"><a:extLst/></a:blip>";
    const std::string nv = "<p:nvPicPr><p:cNvPr id=\"4\" name=\"P\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr>";
    const std::string own_xfrm = "<a:xfrm rot=\"60000\"><a:off x=\"1\" y=\"2\"/><a:ext cx=\"3\" cy=\"4\"/></a:xfrm>";
    const std::string geometry = "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>";
    // The frame is x 10, y 20, cx 30, cy 40. The crop is left, top, right, bottom, and only the
    // non-zero t and b are expected in the written srcRect.
    const FittedPicture cropped{{10, 20, 30, 40}, {0, 5, 0, 5}};
    const FittedPicture whole{{10, 20, 30, 40}, {}};
    struct Case {
        std::string what;
        std::string pic;
        FittedPicture fitted;
        std::string expected;
    };
    // In the first case the old srcRect l="9" is replaced by the new crop, and the transform keeps
    // rot while getting new off and ext. In the second case an empty crop removes the srcRect, and
    // the self-closed p:spPr is opened to hold a new a:xfrm.
    const std::vector<Case> cases = {
        {"own transform kept with its attributes, srcRect replaced",
         "<p:pic>" + nv + "<p:blipFill>" + blip + "<a:srcRect l=\"9\"/><a:stretch><a:fillRect/></a:stretch>" +
             "</p:blipFill><p:spPr>" + own_xfrm + geometry + "</p:spPr></p:pic>",
         cropped,
         "<p:pic>" + nv + "<p:blipFill>" + blip + "<a:srcRect t=\"5\" b=\"5\"/><a:stretch><a:fillRect/></a:stretch>" +
             "</p:blipFill><p:spPr><a:xfrm rot=\"60000\"><a:off x=\"10\" y=\"20\"/><a:ext cx=\"30\" cy=\"40\"/>"
             "</a:xfrm>" + geometry + "</p:spPr></p:pic>"},
        {"placeholder picture without a transform: one added, no crop",
         "<p:pic>" + nv + "<p:blipFill><a:blip r:embed=\"rId2\"/><a:srcRect/><a:stretch/></p:blipFill><p:spPr/></p:pic>",
         whole,
         "<p:pic>" + nv + "<p:blipFill><a:blip r:embed=\"rId2\"/><a:stretch/></p:blipFill><p:spPr><a:xfrm>"
         "<a:off x=\"10\" y=\"20\"/><a:ext cx=\"30\" cy=\"40\"/></a:xfrm></p:spPr></p:pic>"},
    };
    for (const Case& c : cases) {
        // The picture must parse as exactly one shape. Its transform_tag tells
        // write_fitted_picture which transform to rewrite or where to add one.
        auto shapes = read_shape_facts(c.pic);
        ASSERT_TRUE(shapes) << c.what;
        ASSERT_EQ(shapes->size(), 1u) << c.what;
        auto written = write_fitted_picture(c.pic, (*shapes)[0].transform_tag, c.fitted);
        ASSERT_TRUE(written) << c.what;
        EXPECT_EQ(*written, c.expected) << c.what;
    }
}

TEST(PictureFit, ShapeFactsOfPlaceholdersAndGroups) {
    // The spTree's own grpSpPr transform is not reported as a shape. The facts come in document
    // order: the title, the group, then the shape nested inside the group.
    const std::string layout =
        "<p:spTree><p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>"
        "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"T\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"title\"/></p:nvPr></p:nvSpPr>"
        "<p:spPr/></p:sp>"
        "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"3\" name=\"G\"/></p:nvGrpSpPr><p:grpSpPr/>"
        "<p:sp><p:nvSpPr><p:cNvPr id=\"5\" name=\"Pic\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"pic\" idx=\"13\"/></p:nvPr>"
        "</p:nvSpPr><p:spPr><a:xfrm><a:off x=\"-5\" y=\"6\"/><a:ext cx=\"7\" cy=\"8\"/></a:xfrm></p:spPr></p:sp>"
        "</p:grpSp></p:spTree>";
    auto shapes = read_shape_facts(layout);
    ASSERT_TRUE(shapes);
    ASSERT_EQ(shapes->size(), 3u);
    const ShapeFacts& title = (*shapes)[0];
    EXPECT_TRUE(title.placeholder);
    EXPECT_EQ(title.placeholder_type, "title");
    // The title's p:ph has no idx attribute, yet "0" is expected. Its spPr has no transform, so
    // the frame is empty.
    EXPECT_EQ(title.placeholder_idx, "0");
    EXPECT_FALSE(title.frame);
    EXPECT_EQ((*shapes)[1].local, "grpSp");
    EXPECT_EQ((*shapes)[1].id, 3u);
    EXPECT_FALSE((*shapes)[1].placeholder);
    const ShapeFacts& picture = (*shapes)[2];
    EXPECT_EQ(picture.placeholder_idx, "13");
    ASSERT_TRUE(picture.frame);
    EXPECT_EQ(picture.frame->x, -5);
    EXPECT_EQ(picture.frame->cy, 8);
    // begin and end are offsets into the source text that span the whole p:sp element, from its
    // opening tag through "</p:sp>".
    EXPECT_EQ(layout.substr(picture.begin, 5), "<p:sp");
    EXPECT_EQ(layout.substr(picture.end - 7, 7), "</p:sp>");
}
