// New shapes: the XML of each kind, the checks of their arguments, the groups that grow
// around new content, regrouping, placeholders and the JSON forms they read. Each case is a
// tiny input and the exact text expected (or the error's display form).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "velbrix_core/json/json_arg.hpp"
#include "velbrix_core/xml_builders/auto_shapes.hpp"
#include "velbrix_core/xml_builders/shape_insertion.hpp"
#include "velbrix_core/xml_builders/connectors.hpp"
#include "velbrix_core/xml_builders/groups.hpp"
#include "velbrix_core/xml_builders/placeholders.hpp"

using namespace velbrix;

namespace {

// Wraps the given shapes in a slide shape tree with its own non-visual properties (id 1) and an
// empty grpSpPr. The shapes become children of that tree, and id 1 is always taken.
std::string tree(const std::string& shapes) {
    return "<p:sld><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/></p:nvGrpSpPr><p:grpSpPr/>" + shapes +
           "</p:spTree></p:cSld></p:sld>";
}
std::string xfrm(long x, long y, long cx, long cy) {
    return "<a:xfrm><a:off x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/><a:ext cx=\"" +
           std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"/></a:xfrm>";
}
// A minimal p:sp named "s". With the default empty transform the shape has no frame.
std::string sp(std::uint64_t id, const std::string& transform = "") {
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"s\"/></p:nvSpPr><p:spPr>" + transform +
           "</p:spPr></p:sp>";
}
// A group transform whose chOff and chExt set the child space that maps onto the group's off and
// ext.
std::string group_xfrm(long x, long y, long cx, long cy, long chx, long chy, long chcx, long chcy) {
    return "<a:xfrm><a:off x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/><a:ext cx=\"" +
           std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"/><a:chOff x=\"" + std::to_string(chx) +
           "\" y=\"" + std::to_string(chy) + "\"/><a:chExt cx=\"" + std::to_string(chcx) + "\" cy=\"" +
           std::to_string(chcy) + "\"/></a:xfrm>";
}
std::string grp(std::uint64_t id, const std::string& transform, const std::string& children) {
    return "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"g\"/></p:nvGrpSpPr><p:grpSpPr>" +
           transform + "</p:grpSpPr>" + children + "</p:grpSp>";
}
// A tiny element that carries only the id the builder was handed, so the expected text shows which
// id was allocated.
std::string mark(std::uint64_t id) { return "<new id=\"" + std::to_string(id) + "\"/>"; }

// Puts success text and error display text into one string, so both kinds of case compare with a
// single EXPECT_EQ.
std::string shown(const Result<std::string>& r) { return r ? *r : r.error().display(); }

template <class T>
std::string error_of(const Result<T>& r) {
    // Success gives the empty string, which is why the accepted geometry case expects "".
    return r ? std::string() : r.error().display();
}

// The text from the first `from` through the next `through` (the whole text when absent).
std::string excerpt(const std::string& text, const std::string& from, const std::string& through) {
    // When `from` is absent, begin is npos, so end is also npos and the whole text is returned.
    // The same happens when `through` is missing after `from`. The result includes `through`
    // itself.
    const std::size_t begin = text.find(from);
    const std::size_t end = begin == std::string::npos ? begin : text.find(through, begin);
    if (end == std::string::npos) return text;
    return text.substr(begin, end + through.size() - begin);
}

// Appears in expected XML as off x=1 y=2 and ext cx=3 cy=4.
const ShapeGeometry at_1234{1, 2, 3, 4};

TEST(ShapeBuilders, WriteEachKind) {
    struct Case {
        std::string what;
        std::string actual;
        std::string expected;
    };
    // The guide name holds markup characters and the value is negative, which checks escaping and
    // signed output.
    const std::vector<AdjustmentGuide> adj{{"adj", 25000}};
    const std::vector<AdjustmentGuide> hostile{{"a<b\"", -1}};
    const std::vector<FreeformPathOperation> square{PathMoveTo{0, 0}, PathLineTo{100, 0}, PathLineTo{100, -5},
                                                    PathClose{}};
    // Each generated name uses the id minus one: id 2 gives "TextBox 1", 4 gives "Rectangle 3" and
    // 5 gives "Connector 4". Text is split on newlines into paragraphs and escaped. No text gives
    // an empty a:p, while "" gives one empty run. An auto shape without guides writes an open and
    // close a:avLst rather than a self-closed one.
    const std::vector<Case> cases = {
        {"text box without text", text_box_shape_xml(2, at_1234, std::nullopt),
         "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"TextBox 1\"/><p:cNvSpPr txBox=\"1\"/><p:nvPr/></p:nvSpPr><p:spPr>"
         "<a:xfrm><a:off x=\"1\" y=\"2\"/><a:ext cx=\"3\" cy=\"4\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/>"
         "</a:prstGeom><a:noFill/></p:spPr><p:txBody><a:bodyPr wrap=\"none\"><a:spAutoFit/></a:bodyPr><a:lstStyle/>"
         "<a:p/></p:txBody></p:sp>"},
        {"two lines, escaped", text_box_shape_xml(2, at_1234, "a<b\nc"),
         "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"TextBox 1\"/><p:cNvSpPr txBox=\"1\"/><p:nvPr/></p:nvSpPr><p:spPr>"
         "<a:xfrm><a:off x=\"1\" y=\"2\"/><a:ext cx=\"3\" cy=\"4\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/>"
         "</a:prstGeom><a:noFill/></p:spPr><p:txBody><a:bodyPr wrap=\"none\"><a:spAutoFit/></a:bodyPr><a:lstStyle/>"
         "<a:p><a:r><a:t>a&lt;b</a:t></a:r></a:p><a:p><a:r><a:t>c</a:t></a:r></a:p></p:txBody></p:sp>"},
        {"auto shape without guides or text", auto_shape_xml(4, "Rectangle", "rect", at_1234, std::nullopt, {}),
         "<p:sp><p:nvSpPr><p:cNvPr id=\"4\" name=\"Rectangle 3\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm>"
         "<a:off x=\"1\" y=\"2\"/><a:ext cx=\"3\" cy=\"4\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst></a:avLst>"
         "</a:prstGeom></p:spPr><p:style><a:lnRef idx=\"1\"><a:schemeClr val=\"accent1\"/></a:lnRef>"
         "<a:fillRef idx=\"3\"><a:schemeClr val=\"accent1\"/></a:fillRef><a:effectRef idx=\"2\">"
         "<a:schemeClr val=\"accent1\"/></a:effectRef><a:fontRef idx=\"minor\"><a:schemeClr val=\"lt1\"/>"
         "</a:fontRef></p:style><p:txBody><a:bodyPr rtlCol=\"0\" anchor=\"ctr\"/><a:lstStyle/>"
         "<a:p><a:pPr algn=\"ctr\"/></a:p></p:txBody></p:sp>"},
        {"one guide", excerpt(auto_shape_xml(4, "Rectangle", "rect", at_1234, "", adj), "<a:avLst>", "</a:avLst>"),
         "<a:avLst><a:gd name=\"adj\" fmla=\"val 25000\"/></a:avLst>"},
        {"a guide name is escaped",
         excerpt(auto_shape_xml(4, "Rectangle", "rect", at_1234, "", hostile), "<a:avLst>", "</a:avLst>"),
         "<a:avLst><a:gd name=\"a&lt;b&quot;\" fmla=\"val -1\"/></a:avLst>"},
        {"the empty text is one empty run",
         excerpt(auto_shape_xml(4, "Rectangle", "rect", at_1234, "", {}), "<a:lstStyle/>", "</p:txBody>"),
         "<a:lstStyle/><a:p><a:r><a:t></a:t></a:r></a:p></p:txBody>"},
        {"connector back and up flips both ways", connector_shape_xml(5, "line", {500, 400, 100, 100}, {}, {}),
         "<p:cxnSp><p:nvCxnSpPr><p:cNvPr id=\"5\" name=\"Connector 4\"/><p:cNvCxnSpPr/><p:nvPr/></p:nvCxnSpPr>"
         "<p:spPr><a:xfrm flipH=\"1\" flipV=\"1\"><a:off x=\"100\" y=\"100\"/><a:ext cx=\"400\" cy=\"300\"/></a:xfrm>"
         "<a:prstGeom prst=\"line\"><a:avLst/></a:prstGeom></p:spPr><p:style><a:lnRef idx=\"2\">"
         "<a:schemeClr val=\"accent1\"/></a:lnRef><a:fillRef idx=\"0\"><a:schemeClr val=\"accent1\"/></a:fillRef>"
         "<a:effectRef idx=\"1\"><a:schemeClr val=\"accent1\"/></a:effectRef><a:fontRef idx=\"minor\">"
         "<a:schemeClr val=\"tx1\"/></a:fontRef></p:style></p:cxnSp>"},
        {"connector glued at its end only",
         excerpt(connector_shape_xml(5, "line", {100, 100, 100, 500}, std::nullopt, Connection{7, 2}), "<p:cNvCxnSpPr",
                 "</p:cNvCxnSpPr>"),
         "<p:cNvCxnSpPr><a:endCxn id=\"7\" idx=\"2\"/></p:cNvCxnSpPr>"},
        {"a vertical connector has no flip",
         excerpt(connector_shape_xml(5, "line", {100, 100, 100, 500}, std::nullopt, std::nullopt), "<a:xfrm",
                 "</a:xfrm>"),
         "<a:xfrm><a:off x=\"100\" y=\"100\"/><a:ext cx=\"0\" cy=\"400\"/></a:xfrm>"},
        {"freeform path",
         excerpt(shown(freeform_shape_xml(3, at_1234, 100, 100, square, std::nullopt)), "<a:path ", "</a:path>"),
         "<a:path w=\"100\" h=\"100\"><a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo><a:lnTo><a:pt x=\"100\" y=\"0\"/>"
         "</a:lnTo><a:lnTo><a:pt x=\"100\" y=\"-5\"/></a:lnTo><a:close/></a:path>"},
        {"freeform without path", shown(freeform_shape_xml(3, at_1234, 1, 1, {}, std::nullopt)),
         "invalid input: freeform shape requires at least one path operation"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

// Preset names are case sensitive: "Rect" is refused. A supported preset without a display name of
// its own, such as star7, gets "Auto Shape". Connector presets are not auto shapes, and
// straightConnector1 is refused as a connector preset too.
TEST(ShapeBuilders, PresetNames) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"roundRect", "Rounded Rectangle"},
        {"star7", "Auto Shape"},
        {"flowChartInputOutput", "Flowchart Data"},
        {"Rect", "invalid input: unsupported auto shape preset geometry: Rect"},
        {"straightConnector1", "invalid input: unsupported auto shape preset geometry: straightConnector1"},
    };
    for (const auto& [preset, expected] : cases) {
        auto name = auto_shape_display_name(preset);
        EXPECT_EQ(name ? std::string(*name) : name.error().display(), expected) << preset;
    }
    EXPECT_TRUE(connector_preset_geometry("bentConnector3"));
    EXPECT_EQ(connector_preset_geometry("straightConnector1").error().display(),
              "invalid input: unsupported connector preset geometry: straightConnector1");
}

// 27273042316900 is the largest accepted value and one more is refused. A value near 2^64 is
// reported unsigned, not wrapped to a negative. check_range takes name and value pairs and reports
// the one out of range: here x sits exactly at the minimum and y is one below it.
TEST(ShapeBuilders, GeometryOutsideTheSchemaIsRefused) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {error_of(unsigned_geometry(27273042316900, 0, 27273042316900, 0)), ""},
        {error_of(unsigned_geometry(27273042316901, 0, 1, 1)),
         "invalid input: x_emu 27273042316901 is out of range (0 to 27273042316900)"},
        {error_of(unsigned_geometry(0, 0, 1, 18446744073709551615ULL)),
         "invalid input: cy_emu 18446744073709551615 is out of range (0 to 27273042316900)"},
        {error_of(check_range({{"cx_emu", -1}}, 0, max_coordinate)),
         "invalid input: cx_emu -1 is out of range (0 to 27273042316900)"},
        {error_of(check_range({{"x_emu", -27273042329600}, {"y_emu", -27273042329601}}, min_coordinate, max_coordinate)),
         "invalid input: y_emu -27273042329601 is out of range (-27273042329600 to 27273042316900)"},
    };
    for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

// A shape with a frame added to a group: the group grows to bound it, keeping the mapping
// of its child space, and its parents grow with it.
TEST(ShapeInsertion, GroupsGrowAroundNewShapes) {
    struct Case {
        std::string what;
        GroupTarget target;
        std::string input;
        TransformSummary frame;
        std::string expected;
    };
    // The existing child spans 10 to 20 on both axes of the group's child space.
    const std::string inner = sp(4, xfrm(10, 10, 10, 10));
    // In the scaled case the group maps 100 child units onto 200 (scale 2). The new frame spans x
    // -50..50 and y 50..150, so the union with 0..100 is chOff (-50, 0) and chExt (150, 150). The
    // place becomes off x 1000 + (-50)*2 = 900 and ext 300 by 300. New ids follow the largest
    // used: 3 for the empty group, 5 once id 4 exists.
    const std::vector<Case> cases = {
        {"an empty group takes the frame", GroupTarget::group(0), tree(grp(2, group_xfrm(0, 0, 0, 0, 0, 0, 0, 0), "")),
         {100, 200, 30, 40}, tree(grp(2, group_xfrm(100, 200, 30, 40, 100, 200, 30, 40), mark(3)))},
        {"a frame inside changes nothing", GroupTarget::group(0),
         tree(grp(2, group_xfrm(0, 0, 100, 100, 0, 0, 100, 100), inner)), {20, 20, 5, 5},
         tree(grp(2, group_xfrm(0, 0, 100, 100, 0, 0, 100, 100), inner + mark(5)))},
        {"a scaled group keeps its scale", GroupTarget::group(0),
         tree(grp(2, group_xfrm(1000, 1000, 200, 200, 0, 0, 100, 100), inner)), {-50, 50, 100, 100},
         tree(grp(2, group_xfrm(900, 1000, 300, 300, -50, 0, 150, 150), inner + mark(5)))},
        {"the parents grow too", GroupTarget::nested(0, 0),
         tree(grp(2, group_xfrm(0, 0, 100, 100, 0, 0, 100, 100),
                  grp(3, group_xfrm(0, 0, 100, 100, 0, 0, 100, 100), inner))),
         {0, 0, 300, 50},
         tree(grp(2, group_xfrm(0, 0, 300, 100, 0, 0, 300, 100),
                  grp(3, group_xfrm(0, 0, 300, 100, 0, 0, 300, 100), inner + mark(5))))},
        {"a group without a transform stays so", GroupTarget::group(0), tree(grp(2, "", inner)), {0, 0, 300, 50},
         tree(grp(2, "", inner + mark(5)))},
    };
    for (const Case& c : cases) {
        // The builder returns mark(id), so the expected text shows the allocated id in the place
        // where the shape was inserted.
        NewShape shape{[](std::uint64_t id) -> Result<std::string> { return mark(id); }, 1, c.frame, {}};
        auto inserted = insert_new_shape(c.input, c.target, shape);
        ASSERT_TRUE(inserted) << c.what << ": " << inserted.error().display();
        EXPECT_EQ(inserted->xml, c.expected) << c.what;
    }
    // A new group in a group is placed on its shape's frame.
    NewShape shape{[](std::uint64_t id) -> Result<std::string> { return mark(id); }, 1, TransformSummary{5, 6, 7, 8}, {}};
    auto wrapped = insert_new_shape(tree(grp(2, group_xfrm(0, 0, 0, 0, 0, 0, 0, 0), "")), GroupTarget::new_group_in(0),
                                    shape);
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->xml, tree(grp(2, group_xfrm(5, 6, 7, 8, 5, 6, 7, 8),
                                     group_shape_around_xml(3, {5, 6, 7, 8}, mark(4)))));
    EXPECT_EQ(wrapped->shape_id, 4u);
}

// A transform as drawn: a child point p goes to (p - chOff) * ext / chExt + off, is mirrored
// about the centre (off + ext / 2) on a flipped axis, then turned clockwise by rot about it.
struct Drawn {
    // off, ext, ch_off and ch_ext each hold an x value and a y value. flip holds the horizontal
    // and vertical mirror flags.
    std::array<long double, 2> off{}, ext{}, ch_off{}, ch_ext{};
    long double rot = 0;
    std::array<bool, 2> flip{};
};
using Point = std::array<long double, 2>;

Point drawn_point(const Drawn& t, Point p) {
    Point q;
    for (int a = 0; a < 2; ++a) {
        // A zero chExt on an axis is treated as scale 1, so a shape's own transform, which has no
        // chExt, maps its points unchanged.
        const long double scale = t.ch_ext[a] == 0 ? 1 : t.ext[a] / t.ch_ext[a];
        q[a] = (p[a] - t.ch_off[a]) * scale + t.off[a];
        if (t.flip[a]) q[a] = 2 * t.off[a] + t.ext[a] - q[a];
    }
    // rot is in 60000ths of a degree, so 1800000 is 30 degrees. With y pointing down, the usual
    // rotation matrix below turns points clockwise on screen.
    const long double angle = t.rot / 60000 * std::numbers::pi_v<long double> / 180;
    const long double cx = t.off[0] + t.ext[0] / 2, cy = t.off[1] + t.ext[1] / 2;
    const long double dx = q[0] - cx, dy = q[1] - cy;
    return {cx + dx * std::cos(angle) - dy * std::sin(angle), cy + dx * std::sin(angle) + dy * std::cos(angle)};
}

// Every a:xfrm of the slide in document order.
std::vector<Drawn> transforms_of(const std::string& xml) {
    // Matches lazily so each a:xfrm stops at its own closing tag. The pair pattern expects x
    // before y (or cx before cy) and single spaces. Flips are found by their literal attribute
    // text.
    static const std::regex element(R"re(<a:xfrm([^>]*)>(.*?)</a:xfrm>)re");
    static const std::regex pair(R"re(<a:(off|ext|chOff|chExt) (?:x|cx)="(-?\d+)" (?:y|cy)="(-?\d+)"/>)re");
    static const std::regex rot(R"re(rot="(-?\d+)")re");
    std::vector<Drawn> found;
    for (auto e = std::sregex_iterator(xml.begin(), xml.end(), element); e != std::sregex_iterator(); ++e) {
        Drawn t;
        const std::string head = (*e)[1], body = (*e)[2];
        std::smatch m;
        if (std::regex_search(head, m, rot)) t.rot = std::stold(m[1]);
        t.flip = {head.find("flipH=\"1\"") != std::string::npos, head.find("flipV=\"1\"") != std::string::npos};
        for (auto v = std::sregex_iterator(body.begin(), body.end(), pair); v != std::sregex_iterator(); ++v) {
            const std::string name = (*v)[1];
            // Any name other than off, ext or chOff falls to ch_ext, which the pattern restricts
            // to chExt.
            auto& field = name == "off" ? t.off : name == "ext" ? t.ext : name == "chOff" ? t.ch_off : t.ch_ext;
            field = {std::stold((*v)[2]), std::stold((*v)[3])};
        }
        found.push_back(t);
    }
    return found;
}

// The corners of the two shapes of the fixture as drawn on the slide: shape A in the outer
// group (transforms 0, 1), shape B in the inner group inside it (transforms 2, 3).
std::vector<Point> drawn_corners(const std::string& xml) {
    // Indices come from document order: outer group 0, shape A 1, inner group 2, shape B 3.
    // Inserted marks carry no a:xfrm, so the indices still hold after insertion. Groups are
    // applied innermost first, so B goes through the inner group and then the outer one.
    const std::vector<Drawn> t = transforms_of(xml);
    std::vector<Point> corners;
    for (const auto& [shape, groups] : {std::pair{1, std::vector{0}}, std::pair{3, std::vector{2, 0}}}) {
        const Drawn& s = t.at(shape);
        // Top-left, bottom-right and top-right from off and ext alone. The shapes have no rotation
        // or flip of their own, so these are their true corners.
        for (const Point corner : {Point{s.off[0], s.off[1]}, Point{s.off[0] + s.ext[0], s.off[1] + s.ext[1]},
                                   Point{s.off[0] + s.ext[0], s.off[1]}}) {
            Point p = corner;
            for (const int g : groups) p = drawn_point(t.at(g), p);
            corners.push_back(p);
        }
    }
    return corners;
}

std::string turned_xfrm(const std::string& attributes, long x, long y, long cx, long cy, long chx, long chy) {
    std::string text = group_xfrm(x, y, cx, cy, chx, chy, 1000, 800);
    // Inserts the attributes right after "<a:xfrm", before its closing '>'. chExt is fixed at 1000
    // by 800.
    return text.insert(std::string("<a:xfrm").size(), attributes);
}

TEST(ShapeInsertion, RotatedAndFlippedGroupsKeepTheirChildrenWhereTheyAreDrawn) {
    struct Case {
        std::string what;
        std::string outer;  // attributes of the outer group's xfrm
        std::string inner;
        long outer_cx;  // outer place width: 1000 maps one to one, 2000 doubles
        bool into_inner;
    };
    const std::vector<Case> cases = {
        {"plain", "", "", 1000, false},
        {"rotated 30 degrees", " rot=\"1800000\"", "", 1000, false},
        {"rotated 90 degrees", " rot=\"5400000\"", "", 1000, false},
        {"rotated 180 degrees", " rot=\"10800000\"", "", 1000, false},
        {"rotated -45 degrees", " rot=\"-2700000\"", "", 1000, false},
        {"flipped horizontally", " flipH=\"1\"", "", 1000, false},
        {"flipped vertically", " flipV=\"1\"", "", 1000, false},
        {"flipped both ways", " flipH=\"1\" flipV=\"1\"", "", 1000, false},
        {"rotated and flipped", " rot=\"1800000\" flipH=\"1\"", "", 1000, false},
        {"rotated, flipped and scaled", " rot=\"1800000\" flipV=\"1\"", "", 2000, false},
        {"nested, both turned", " rot=\"5400000\" flipH=\"1\"", " rot=\"1800000\" flipV=\"1\"", 1000, true},
        {"nested, inner half turn", " rot=\"1800000\"", " rot=\"10800000\" flipH=\"1\"", 1000, true},
        {"nested, outer flipped, scaled", " flipH=\"1\" flipV=\"1\"", " rot=\"2700000\"", 2000, true},
    };
    for (const Case& c : cases) {
        // The outer child space spans 100..1100 by 100..900. Shape A (200..400, 300..400) and the
        // inner group's place (400..1400, 300..1100) give a union of 200..1400 by 300..1100, while
        // the new frame spans -700..1900 by -500..1900.
        const std::string inner = grp(3, turned_xfrm(c.inner, 400, 300, 1000, 800, 0, 0), sp(5, xfrm(100, 200, 300, 100)));
        const std::string slide =
            tree(grp(2, turned_xfrm(c.outer, 5000, 4000, c.outer_cx, 800, 100, 100), sp(4, xfrm(200, 300, 200, 100)) + inner));
        // Inner targets hold B at 100..400 by 200..300, which the new frame also exceeds on every
        // side. So whichever group is the target, its new chOff and chExt must equal the new frame
        // exactly.
        const GroupTarget target = c.into_inner ? GroupTarget::nested(0, 1) : GroupTarget::group(0);
        // the new shape reaches out on every side of what the target holds
        NewShape shape{[](std::uint64_t id) -> Result<std::string> { return mark(id); }, 1,
                       TransformSummary{-700, -500, 2600, 2400}, {}};
        auto inserted = insert_new_shape(slide, target, shape);
        ASSERT_TRUE(inserted) << c.what << ": " << inserted.error().display();
        const std::vector<Drawn> after = transforms_of(inserted->xml);
        // Index 2 is the inner group and 0 the outer one, as laid out in drawn_corners.
        const Drawn& grown = after.at(c.into_inner ? 2 : 0);
        EXPECT_EQ(grown.ch_off, (std::array<long double, 2>{-700, -500})) << c.what;
        EXPECT_EQ(grown.ch_ext, (std::array<long double, 2>{2600, 2400})) << c.what;
        const std::vector<Point> before = drawn_corners(slide), now = drawn_corners(inserted->xml);
        // Corners are compared in slide coordinates. The check is that the group grew by changing
        // both its place and its child space so that the drawn result stays the same under
        // rotation, flip and scale.
        for (std::size_t i = 0; i < before.size(); ++i) {
            // new offsets are whole EMU: a child may move by their rounding, no more
            EXPECT_LE(std::hypot(now[i][0] - before[i][0], now[i][1] - before[i][1]), 1.0L)
                << c.what << ", corner " << i << ": (" << double(before[i][0]) << ", " << double(before[i][1])
                << ") drawn at (" << double(now[i][0]) << ", " << double(now[i][1]) << ")";
        }
    }
}

TEST(ShapeInsertion, ConsecutiveIdsStayInTheSchemaRange) {
    // The second argument is read here as how many consecutive ids are wanted. Ids 1 and 4 with 3
    // wanted give 5.
    EXPECT_EQ(next_shape_id(tree(sp(4)), 3), 5u);
    // After 4294967293, three ids would pass 4294967295, so the lowest free run is used instead:
    // 2, 3, 4.
    EXPECT_EQ(next_shape_id(tree(sp(4294967293ULL)), 3), 2u);
    // Two ids, 4294967294 and 4294967295, still fit above the largest used.
    EXPECT_EQ(next_shape_id(tree(sp(4294967293ULL) + sp(2) + sp(5)), 2), 4294967294u);
    // Three do not fit above, and 3..4 is cut short by id 5, so the run starts at 6.
    EXPECT_EQ(next_shape_id(tree(sp(4294967293ULL) + sp(2) + sp(5)), 3), 6u);
}

TEST(Regrouping, GathersChildrenInPlace) {
    struct Case {
        std::string what;
        std::vector<std::uint64_t> indices;
        std::string input;
        std::string expected;  // the new slide text, or the error's display form
    };
    const std::string a = sp(3, xfrm(100, 100, 50, 50));
    const std::string b = sp(4, xfrm(300, 50, 100, 100));
    const std::string c = sp(5, xfrm(0, 0, 1, 1));
    const std::string equation = "<mc:AlternateContent><mc:Choice Requires=\"a14\">" + sp(6, xfrm(10, 10, 10, 10)) +
                                 "</mc:Choice><mc:Fallback>" + sp(6, xfrm(10, 10, 10, 10)) +
                                 "</mc:Fallback></mc:AlternateContent>";
    const std::string head = group_xfrm(0, 0, 400, 150, 0, 0, 400, 150);
    // Indices {2, 0} gather a and b in document order, at the position of a. Their union is x
    // 100..400 by y 50..150, giving off (100, 50) and ext (300, 100), and the new group takes id 6
    // after 1..5. The mc:AlternateContent counts as one child, and its shape's id 6 pushes the new
    // group to 7. In the last case the selected child is the grp with id 3, which is bounded by
    // its own off and ext, so the new id is 5.
    const std::vector<Case> cases = {
        {"document order, in the place of the first", {2, 0}, tree(grp(2, head, a + c + b)),
         tree(grp(2, head, group_shape_around_xml(6, {100, 50, 300, 100}, a + b) + c))},
        {"an alternate content child moves whole", {1, 0}, tree(grp(2, head, c + equation + a)),
         tree(grp(2, head, group_shape_around_xml(7, {0, 0, 20, 20}, c + equation) + a))},
        {"a repeated index", {0, 1, 0}, tree(grp(2, head, a + b)), "invalid input: group child index 0 is repeated"},
        {"a missing index", {2}, tree(grp(2, head, a + b)), "invalid input: group child index 2 was not found"},
        {"no index", {}, tree(grp(2, head, a + b)), "invalid input: at least one group child is required"},
        {"a child without transform", {0}, tree(grp(2, head, sp(3))),
         "invalid input: selected group child is missing transform"},
        {"children after empty group properties", {0},
         tree("<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"2\" name=\"g\"/></p:nvGrpSpPr><p:grpSpPr/>" + grp(3, head, a) + b +
              "</p:grpSp>"),
         tree("<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"2\" name=\"g\"/></p:nvGrpSpPr><p:grpSpPr/>" +
              group_shape_around_xml(5, {0, 0, 400, 150}, grp(3, head, a)) + b + "</p:grpSp>")},
    };
    for (const Case& c : cases) {
        auto regrouped = group_children_xml(c.input, GroupTarget::group(0), c.indices);
        EXPECT_EQ(regrouped ? regrouped->xml : regrouped.error().display(), c.expected) << c.what;
    }
}

TEST(Placeholders, NamesAttributesAndChecks) {
    using Spec = PlaceholderShapeSpec;
    struct Case {
        std::string what;
        std::string slide;
        std::uint64_t id;
        Spec spec;
        std::string expected;  // the shape's name and p:ph tag, or the check's error
    };
    // Replaces the name "s" of sp(2) with the given name. Only the names matter to these cases, so
    // the repeated id 2 does not.
    auto named = [](const std::string& name) { return sp(2).replace(sp(2).find("\"s\""), 3, "\"" + name + "\""); };
    // The number after the base name starts at id minus one and rises past names already taken: id
    // 3 gives Title 2, which is taken, so Title 3. Values equal to the defaults (obj, horz, full,
    // idx 0) write no attribute. hdr is named as a content placeholder. Case-sensitive checks
    // reject "Title" and "Vert". The idx must be unsigned decimal text within 32 bits, so "+1" and
    // 4294967296 fail.
    const std::vector<Case> cases = {
        {"title 3 on a slide with Title 2", tree(named("Title 2")), 3, {"title", {}, {}, {}},
         "name=\"Title 2\"|name=\"Title 3\"|<p:ph type=\"title\"/>"},
        {"Title 2 and 3 taken", tree(named("Title 2") + named("Title 3")), 3, {"title", {}, {}, {}},
         "name=\"Title 2\"|name=\"Title 3\"|name=\"Title 4\"|<p:ph type=\"title\"/>"},
        {"vertical body", tree(""), 5, {"body", "vert", {}, "10"},
         "name=\"Vertical Text Placeholder 4\"|<p:ph type=\"body\" orient=\"vert\" idx=\"10\"/>"},
        {"defaults write no attribute", tree(""), 5, {"obj", "horz", "full", "0"},
         "name=\"Content Placeholder 4\"|<p:ph/>"},
        {"hdr", tree(""), 5, {"hdr", {}, "half", {}}, "name=\"Content Placeholder 4\"|<p:ph type=\"hdr\" sz=\"half\"/>"},
        {"a misspelt type", tree(""), 5, {"Title", {}, {}, {}},
         "invalid input: placeholder_type Title is not one of title, body, ctrTitle, subTitle, dt, sldNum, ftr, hdr, "
         "obj, chart, tbl, clipArt, dgm, media, sldImg, pic"},
        {"a wrong orientation", tree(""), 5, {{}, "Vert", {}, {}},
         "invalid input: placeholder_orient Vert is not one of horz, vert"},
        {"a wrong size", tree(""), 5, {{}, {}, "small", {}},
         "invalid input: placeholder_size small is not one of full, half, quarter"},
        {"an index that is no number", tree(""), 5, {{}, {}, {}, "abc"},
         "invalid input: placeholder_idx abc is not a decimal number from 0 to 4294967295"},
        {"an index past 32 bits", tree(""), 5, {{}, {}, {}, "4294967296"},
         "invalid input: placeholder_idx 4294967296 is not a decimal number from 0 to 4294967295"},
        {"the largest index", tree(""), 5, {{}, {}, {}, "4294967295"},
         "name=\"Content Placeholder 4\"|<p:ph idx=\"4294967295\"/>"},
        {"a signed index", tree(""), 5, {{}, {}, {}, "+1"},
         "invalid input: placeholder_idx +1 is not a decimal number from 0 to 4294967295"},
    };
    for (const Case& c : cases) {
        // The spec is checked before any insertion, so error cases compare the check's message and
        // go no further.
        if (auto checked = check_placeholder_spec(c.spec); !checked) {
            EXPECT_EQ(checked.error().display(), c.expected) << c.what;
            continue;
        }
        auto inserted = insert_new_shape(c.slide, GroupTarget::top_level(), [&](std::uint64_t id) -> Result<std::string> {
            // Every case has a non-zero c.id, so the fixed id from the case, not the allocated
            // one, sets the name.
            return placeholder_shape_xml(c.slide, c.id == 0 ? id : c.id, c.spec);
        });
        ASSERT_TRUE(inserted) << c.what;
        std::string seen;
        // Collects each non-empty name attribute in document order, joined by '|'. The end > at +
        // 6 test skips the tree's empty name "". The first p:ph tag is added at the end.
        for (std::size_t at = inserted->xml.find("name=\""); at != std::string::npos;
             at = inserted->xml.find("name=\"", at + 1)) {
            const std::size_t end = inserted->xml.find('"', at + 6);
            if (end > at + 6) seen += (seen.empty() ? "" : "|") + inserted->xml.substr(at, end + 1 - at);
        }
        const std::size_t ph = inserted->xml.find("<p:ph");
        seen += "|" + inserted->xml.substr(ph, inserted->xml.find("/>", ph) + 2 - ph);
        EXPECT_EQ(seen, c.expected) << c.what;
    }
}

TEST(Placeholders, SpecsFromALayout) {
    const std::string layout =
        "<p:sldLayout><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/></p:nvGrpSpPr><p:grpSpPr/>"
        "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"T\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"title\"/></p:nvPr></p:nvSpPr>"
        "<p:spPr/></p:sp>"
        "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"B\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"body\" sz=\"half\" idx=\"1\"/>"
        "</p:nvPr></p:nvSpPr><p:spPr/></p:sp>"
        "<p:sp><p:nvSpPr><p:cNvPr id=\"4\" name=\"D\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"dt\" idx=\"10\"/></p:nvPr>"
        "</p:nvSpPr><p:spPr/></p:sp>"
        "<p:sp><p:nvSpPr><p:cNvPr id=\"5\" name=\"R\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr/></p:sp>"
        "</p:spTree></p:cSld></p:sldLayout>";
    // Only shapes with a p:ph become specs, and the dt placeholder yields none here, which leaves
    // title and body. A title without idx gives nullopt here, unlike read_shape_facts, which
    // reports "0".
    const auto specs = placeholder_specs_from_layout_xml(layout);
    ASSERT_EQ(specs.size(), 2u);
    EXPECT_EQ(specs[0].placeholder_type, "title");
    EXPECT_EQ(specs[0].placeholder_idx, std::nullopt);
    EXPECT_EQ(specs[1].placeholder_type, "body");
    EXPECT_EQ(specs[1].placeholder_size, "half");
    EXPECT_EQ(specs[1].placeholder_idx, "1");
}

TEST(ShapeJson, InputForms) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"([{"placeholder_type": "title", "placeholder_idx": null}])", "ok"},
        {R"([{"placeholder_typ": "title"}])",
         "unknown field `placeholder_typ`, expected one of `placeholder_type`, `placeholder_orient`, "
         "`placeholder_size`, `placeholder_idx` at line 1 column 28"},
        {R"([{"placeholder_type": 1}])", "invalid type: integer `1`, expected a string at line 1 column 23"},
    };
    // An explicit null idx is accepted. An unknown field or a wrong type fails with a message that
    // names the expected fields or type and the line and column.
    for (const auto& [text, expected] : cases) {
        auto parsed = parse_json_arg<std::vector<PlaceholderShapeSpec>>(text);
        EXPECT_EQ(parsed ? "ok" : parsed.error(), expected) << text;
    }
    // Path operations are objects tagged by "type". Values may be negative, and close carries no
    // coordinates.
    auto operations = parse_json_arg<std::vector<FreeformPathOperation>>(
        R"([{"type": "move_to", "x": -1, "y": 2}, {"type": "line_to", "x": 3, "y": 4}, {"type": "close"}])");
    ASSERT_TRUE(operations);
    ASSERT_EQ(operations->value.size(), 3u);
    EXPECT_EQ(std::get<PathMoveTo>(operations->value[0]).x, -1);
    EXPECT_TRUE(std::holds_alternative<PathClose>(operations->value[2]));
    // An unknown type such as curve_to is refused, and the message lists the three known variants.
    auto bad = parse_json_arg<std::vector<FreeformPathOperation>>(R"([{"type": "curve_to"}])");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "unknown variant `curve_to`, expected one of `move_to`, `line_to`, `close` at line 1 "
                           "column 20");
    // Adjustment guides are read from two-element arrays of name and value, not from objects.
    auto guides = parse_json_arg<std::vector<AdjustmentGuide>>(R"([["adj", 25000], ["adj2", -3]])");
    ASSERT_TRUE(guides);
    EXPECT_EQ(guides->value[1].name, "adj2");
    EXPECT_EQ(guides->value[1].value, -3);
}

}  // namespace
