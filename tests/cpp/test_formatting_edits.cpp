// Run, paragraph and text-frame formatting, and shape geometry, on the smallest slides that
// show each rule: new children at their schema place, elements under other prefixes closed
// with their own name, counts, and untouched bytes passed through.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "velbrix_core/text_rewrite/shape_geometry.hpp"
#include "velbrix_core/text_rewrite/text_formatting.hpp"

namespace velbrix {
namespace {

// Describes one edit scenario: the slide XML fed in, the edit to run on it, and the expected
// result. The result is either the expected XML with its change count, or the expected error
// message prefixed with "!".
struct Case {
    std::string name;
    std::string input;
    std::function<Result<SlideEdit>(std::string_view)> edit;
    std::string expected;  // "!message" for an expected error
    // Holds the number of changes the edit reports; error cases leave it at zero and it is never
    // checked for them.
    std::uint64_t count = 0;
};

// An error case ends at its message check and never compares XML or count.
void run_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        auto edited = c.edit(c.input);
        // The leading "!" only marks an error case and is stripped before comparing with the
        // error's message.
        if (c.expected.starts_with("!")) {
            ASSERT_FALSE(edited) << c.name;
            EXPECT_EQ(edited.error().message, c.expected.substr(1)) << c.name;
            continue;
        }
        ASSERT_TRUE(edited) << c.name << ": " << edited.error().message;
        EXPECT_EQ(edited->xml, c.expected) << c.name;
        EXPECT_EQ(edited->count, c.count) << c.name;
    }
}

// Each patch carries a set_ flag beside each value. A flag left false leaves that property alone,
// while for colours a flag set with std::nullopt removes the value, as the colour-removed case
// shows.
TextRunFormattingPatch bold(std::optional<bool> value) {
    TextRunFormattingPatch p;
    p.set_bold = true;
    p.bold = value;
    return p;
}
TextRunFormattingPatch color(std::optional<std::string> value) {
    TextRunFormattingPatch p;
    p.set_color = true;
    p.color = std::move(value);
    return p;
}
// Size is given in EMU at 12700 per point, so 20 points is 254000 EMU, written as sz="2000" in
// hundredths of a point. Setting both italic and size counts as two changes.
TextRunFormattingPatch italic_and_size(std::int64_t emu) {
    TextRunFormattingPatch p;
    p.set_italic = true;
    p.italic = true;
    p.set_size = true;
    p.size = emu;
    return p;
}

// Adapts the batch call to the Case signature. Each entry pairs a run index with its patch, and
// the result's XML and count are copied into a SlideEdit.
auto formatting(std::vector<std::pair<std::uint64_t, TextRunFormattingPatch>> entries) {
    return [entries](std::string_view xml) -> Result<SlideEdit> {
        auto edited = set_text_run_formatting_batch_in_slide(xml, entries);
        if (!edited) return std::unexpected(edited.error());
        return SlideEdit{edited->xml, edited->count};
    };
}

// Runs are the open <a:r> elements of the slide, counted in document order.
TEST(RunFormatting, Cases) {
    const std::string run = "<a:r><a:t>x</a:t></a:r>";
    // A self-closing <a:r/> is skipped, so index 0 means the second run. Three patches of run 0
    // merge into b, i and sz, the last bold wins, and the count is 3. An index past the last run
    // leaves the XML unchanged with count 0 and no error. A gradFill sits in solidFill's slot and
    // is replaced in place. Removing the colour leaves rPr as an open and close pair.
    run_cases({
        {"bold on a bare run", run, formatting({{0, bold(true)}}), "<a:r><a:rPr b=\"1\"/><a:t>x</a:t></a:r>", 1},
        {"bold removed", "<a:r><a:rPr lang=\"en-US\" b=\"1\"/><a:t>x</a:t></a:r>",
         [](std::string_view x) { return set_text_run_optional_attribute_at_index_in_slide(x, 0, "b", std::nullopt); },
         "<a:r><a:rPr lang=\"en-US\"/><a:t>x</a:t></a:r>", 1},
        {"underline false", run, [](std::string_view x) { return set_text_run_underline_at_index_in_slide(x, 0, false); },
         "<a:r><a:rPr u=\"none\"/><a:t>x</a:t></a:r>", 1},
        {"italic and 20 points", run, formatting({{0, italic_and_size(20 * 12700)}}),
         "<a:r><a:rPr i=\"1\" sz=\"2000\"/><a:t>x</a:t></a:r>", 2},
        {"font after an existing fill",
         "<a:r><a:rPr><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:rPr><a:t>x</a:t></a:r>",
         [](std::string_view x) { return set_text_run_font_name_at_index_in_slide(x, 0, "Arial"); },
         "<a:r><a:rPr><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill><a:latin typeface=\"Arial\"/></a:rPr>"
         "<a:t>x</a:t></a:r>",
         1},
        {"fill after line properties, before the font",
         "<a:r><a:rPr><a:ln w=\"1\"/><a:latin typeface=\"X\"/></a:rPr></a:r>", formatting({{0, color("FF0000")}}),
         "<a:r><a:rPr><a:ln w=\"1\"/><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill><a:latin typeface=\"X\"/>"
         "</a:rPr></a:r>",
         1},
        {"a gradient replaced in place",
         "<a:r><a:rPr><a:gradFill><a:gsLst/></a:gradFill><a:latin typeface=\"X\"/></a:rPr></a:r>",
         formatting({{0, color("00FF00")}}),
         "<a:r><a:rPr><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill><a:latin typeface=\"X\"/></a:rPr></a:r>", 1},
        {"colour removed", "<a:r><a:rPr b=\"1\"><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill></a:rPr></a:r>",
         formatting({{0, color(std::nullopt)}}), "<a:r><a:rPr b=\"1\"></a:rPr></a:r>", 1},
        {"an empty element under another prefix", "<x:r><x:rPr b=\"0\"/><x:t>x</x:t></x:r>",
         [](std::string_view x) { return set_text_run_font_name_at_index_in_slide(x, 0, "Arial"); },
         "<x:r><x:rPr b=\"0\"><x:latin typeface=\"Arial\"/></x:rPr><x:t>x</x:t></x:r>", 1},
        {"self-closing runs are not counted", "<a:r/>" + run, formatting({{0, bold(true)}}),
         "<a:r/><a:r><a:rPr b=\"1\"/><a:t>x</a:t></a:r>", 1},
        {"patches of one run merge, the later wins", run,
         formatting({{0, bold(true)}, {0, italic_and_size(12700)}, {0, bold(false)}}),
         "<a:r><a:rPr b=\"0\" i=\"1\" sz=\"100\"/><a:t>x</a:t></a:r>", 3},
        {"a run beyond the last", run, formatting({{4, bold(true)}}), run, 0},
    });
}

// Takes line spacing, space before and space after, in that order. An absent value leaves that
// spacing as it is, as the existing lnSpc in the third case shows.
ParagraphSpacingPatch spacing(std::optional<ParagraphSpacingValue> line, std::optional<ParagraphSpacingValue> before,
                              std::optional<ParagraphSpacingValue> after) {
    return {std::move(line), std::move(before), std::move(after)};
}

// Wraps the paragraphs in a shape whose text body starts with an empty bodyPr; the paragraph edits
// address it as shape 0.
std::string shape(std::string_view paragraphs) {
    return "<p:sp><p:txBody><a:bodyPr/>" + std::string(paragraphs) + "</p:txBody></p:sp>";
}

TEST(ParagraphProperties, Cases) {
    const std::string text = "<a:r><a:t>x</a:t></a:r>";
    // Binds shape 0 and paragraph 0. The alignment and the level apply only when their set flag is
    // true.
    const auto props = [](bool set_alignment, std::optional<std::string> alignment, bool set_level, std::uint64_t level,
                          ParagraphSpacingPatch s) {
        return [=](std::string_view x) {
            return set_shape_paragraph_properties_in_slide(x, 0, 0, set_alignment, alignment, set_level, level, s);
        };
    };
    // SpacingMultiple 1.0 becomes spcPct 100000, SpacingEmu 76200 (6 points) becomes spcPts 600,
    // and SpacingEmu 127 (0.01 points) becomes spcPts 1. Level 0 removes lvl instead of writing
    // it, and that case counts 3 for level, line and before. SpacingClear deletes spcAft but keeps
    // pPr as an open and close pair. A self-closing <a:p/> is opened to take pPr, and only the
    // first paragraph is touched.
    run_cases({
        {"alignment on a bare paragraph", shape("<a:p>" + text + "</a:p>"), props(true, "ctr", false, 0, {}),
         shape("<a:p><a:pPr algn=\"ctr\"/>" + text + "</a:p>"), 1},
        {"level 0 removes, spacing written", shape("<a:p><a:pPr lvl=\"1\"/></a:p>"),
         props(false, {}, true, 0, spacing(SpacingMultiple{1.0}, SpacingEmu{76200}, {})),
         shape("<a:p><a:pPr><a:lnSpc><a:spcPct val=\"100000\"/></a:lnSpc><a:spcBef><a:spcPts val=\"600\"/></a:spcBef>"
               "</a:pPr></a:p>"),
         3},
        {"space before after an existing line spacing",
         shape("<a:p><a:pPr lvl=\"2\"><a:lnSpc><a:spcPct val=\"90000\"/></a:lnSpc><a:buNone/></a:pPr></a:p>"),
         props(false, {}, false, 0, spacing({}, SpacingEmu{127}, {})),
         shape("<a:p><a:pPr lvl=\"2\"><a:lnSpc><a:spcPct val=\"90000\"/></a:lnSpc><a:spcBef><a:spcPts val=\"1\"/>"
               "</a:spcBef><a:buNone/></a:pPr></a:p>"),
         1},
        {"space after cleared", shape("<a:p><a:pPr><a:spcAft><a:spcPts val=\"0\"/></a:spcAft></a:pPr></a:p>"),
         props(false, {}, false, 0, spacing({}, {}, SpacingClear{})), shape("<a:p><a:pPr></a:pPr></a:p>"), 1},
        {"a self-closing paragraph opened", shape("<a:p/><a:p/>"), props(false, {}, true, 2, {}),
         shape("<a:p><a:pPr lvl=\"2\"/></a:p><a:p/>"), 1},
        {"a shape beyond the last", shape("<a:p/>"),
         [](std::string_view x) {
             // Shape index 3 does not exist in a one-shape slide, so the slide comes back
             // unchanged with count 0.
             return set_shape_paragraph_properties_in_slide(x, 3, 0, true, "ctr", false, 0, {});
         },
         shape("<a:p/>"), 0},
    });
}

TEST(ParagraphFonts, Cases) {
    // Binds shape 0 and paragraph 0. The run patch in `font`, the fill type and the language are
    // all written into the paragraph's defRPr.
    const auto font = [](ParagraphFontPatch p) {
        return [=](std::string_view x) { return set_shape_paragraph_font_properties_in_slide(x, 0, 0, p); };
    };
    // Combines a colour with fill type "background". The case expects only the solidFill colour to
    // be written, yet a count of 2.
    ParagraphFontPatch colour_over_background;
    colour_over_background.font = color("FF0000");
    colour_over_background.set_fill_type = true;
    colour_over_background.fill_type = "background";
    ParagraphFontPatch language;
    language.set_language = true;
    language.language_id = "de-DE";
    ParagraphFontPatch solid;
    solid.set_fill_type = true;
    solid.fill_type = "solid";
    ParagraphFontPatch bolded;
    bolded.font = bold(true);
    // defRPr is created inside pPr when missing, placed after the bullet elements and before
    // extLst. An existing algn attribute is kept beside the new defRPr. Fill type "solid" alone
    // writes an empty solidFill after an existing ln.
    run_cases({
        {"colour wins over the fill type", shape("<a:p/>"), font(colour_over_background),
         shape("<a:p><a:pPr><a:defRPr><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></a:defRPr></a:pPr></a:p>"),
         2},
        {"language only", shape("<a:p><a:pPr algn=\"l\"/></a:p>"), font(language),
         shape("<a:p><a:pPr algn=\"l\"><a:defRPr lang=\"de-DE\"/></a:pPr></a:p>"), 1},
        {"defaults after bullets, before extensions", shape("<a:p><a:pPr><a:buNone/><a:extLst/></a:pPr></a:p>"),
         font(bolded), shape("<a:p><a:pPr><a:buNone/><a:defRPr b=\"1\"/><a:extLst/></a:pPr></a:p>"), 1},
        {"fill after existing line properties", shape("<a:p><a:pPr><a:defRPr><a:ln/></a:defRPr></a:pPr></a:p>"),
         font(solid), shape("<a:p><a:pPr><a:defRPr><a:ln/><a:solidFill/></a:defRPr></a:pPr></a:p>"), 1},
    });
}

// Binds shape 0. Margins are given as attribute name and value pairs, auto size by element name,
// and word wrap as the wrap attribute value.
TEST(TextFrame, Cases) {
    const auto frame = [](TextFramePropertiesPatch p) {
        return [=](std::string_view x) { return set_text_frame_properties_in_slide(x, 0, p); };
    };
    TextFramePropertiesPatch margins;
    margins.margins = {{"tIns", 100}, {"bIns", 0}};
    TextFramePropertiesPatch shrink;
    shrink.set_auto_size = true;
    shrink.auto_size = "spAutoFit";
    TextFramePropertiesPatch normal;
    normal.set_auto_size = true;
    normal.auto_size = "normAutofit";
    // Setting set_word_wrap with no value removes the wrap attribute rather than writing one.
    TextFramePropertiesPatch unwrap;
    unwrap.set_word_wrap = true;
    TextFramePropertiesPatch square;
    square.set_word_wrap = true;
    square.word_wrap = "Square";
    // Both the margin name and the wrap value are invalid here. The expected error names the
    // margin, so margins are validated before wrap.
    TextFramePropertiesPatch left;
    left.margins = {{"left", 1}};
    left.set_word_wrap = true;
    left.word_wrap = "Square";
    // tIns=100 and bIns=0 are written in name order, bIns first, after the existing wrap, for a
    // count of 2. A new auto-fit replaces normAutofit along with its fontScale. A body without
    // bodyPr gets one before its first paragraph, and a self-closing txBody is left alone with
    // count 0. An empty patch returns even malformed XML untouched, with count 0. The validation
    // errors arise on a bare <p:sp/>.
    run_cases({
        {"margins appended in name order", "<p:sp><p:txBody><a:bodyPr wrap=\"none\"/><a:p/></p:txBody></p:sp>",
         frame(margins), "<p:sp><p:txBody><a:bodyPr wrap=\"none\" bIns=\"0\" tIns=\"100\"/><a:p/></p:txBody></p:sp>", 2},
        {"auto-fit replaced",
         "<p:sp><p:txBody><a:bodyPr wrap=\"square\"><a:normAutofit fontScale=\"90000\"/></a:bodyPr></p:txBody></p:sp>",
         frame(shrink), "<p:sp><p:txBody><a:bodyPr wrap=\"square\"><a:spAutoFit/></a:bodyPr></p:txBody></p:sp>", 1},
        {"auto-fit after a text warp",
         "<p:sp><p:txBody><a:bodyPr><a:prstTxWarp prst=\"textNoShape\"/></a:bodyPr></p:txBody></p:sp>", frame(normal),
         "<p:sp><p:txBody><a:bodyPr><a:prstTxWarp prst=\"textNoShape\"/><a:normAutofit/></a:bodyPr></p:txBody></p:sp>",
         1},
        {"wrap removed", "<p:sp><p:txBody><a:bodyPr wrap=\"none\" rtlCol=\"0\"/></p:txBody></p:sp>", frame(unwrap),
         "<p:sp><p:txBody><a:bodyPr rtlCol=\"0\"/></p:txBody></p:sp>", 1},
        {"a body without properties", "<p:sp><p:txBody><a:p/></p:txBody></p:sp>", frame(shrink),
         "<p:sp><p:txBody><a:bodyPr><a:spAutoFit/></a:bodyPr><a:p/></p:txBody></p:sp>", 1},
        {"a self-closing body", "<p:sp><p:txBody/></p:sp>", frame(shrink), "<p:sp><p:txBody/></p:sp>", 0},
        {"an empty patch reads nothing", "<p:sp><broken", frame({}), "<p:sp><broken", 0},
        {"wrap values are case-sensitive", "<p:sp/>", frame(square), "!unsupported text frame word wrap value: Square"},
        {"margin names checked first", "<p:sp/>", frame(left), "!unsupported text frame margin attribute: left"},
    });
}

// Holds x, y, cx and cy in that order, as moved_off shows; a negative x is written exactly as
// given.
TEST(ShapeGeometry, Cases) {
    const ShapeGeometry to{-91440, 2, 3, 4};
    const std::string moved_off = "<a:off x=\"-91440\" y=\"2\"/><a:ext cx=\"3\" cy=\"4\"/>";
    const std::string old_off = "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"1\" cy=\"1\"/>";
    // Builds a shape whose xfrm carries rot="60", which must survive every edit untouched.
    const auto sp = [](std::string_view xfrm) {
        return "<p:sp><p:nvSpPr/><p:spPr><a:xfrm rot=\"60\">" + std::string(xfrm) + "</a:xfrm><a:prstGeom/></p:spPr></p:sp>";
    };
    // old_off occurs six times in tree. In order they are the first top-level shape, the group's
    // own xfrm, the group's direct shape, the shape in the nested group, the picture, and the
    // graphic frame.
    const std::string group = "<p:grpSp><p:grpSpPr><a:xfrm>" + old_off +
                              "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"1\" cy=\"1\"/></a:xfrm></p:grpSpPr>" + sp(old_off) +
                              "<p:grpSp><p:grpSpPr/>" + sp(old_off) + "</p:grpSp>" +
                              "<p:pic><p:spPr><a:xfrm>" + old_off + "</a:xfrm></p:spPr></p:pic></p:grpSp>";
    const std::string tree = "<p:spTree>" + sp(old_off) + group + "<p:graphicFrame><p:xfrm>" + old_off +
                             "</p:xfrm></p:graphicFrame></p:spTree>";
    // Top-level indexes count the direct children of spTree: 0 is the shape, 1 the group and 2 the
    // graphic frame.
    const auto shape_at = [&](std::uint64_t index) {
        return [=](std::string_view x) { return set_shape_geometry_at_index_in_slide(x, index, to); };
    };
    // Replaces the nth occurrence of `from`, counting from zero. Each search after the first
    // starts one past the previous hit.
    const auto replace_nth = [](std::string text, std::size_t n, std::string_view from, std::string_view with) {
        std::size_t at = 0;
        for (std::size_t i = 0; i <= n; ++i) at = text.find(from, i == 0 ? 0 : at + 1);
        return text.replace(at, from.size(), with);
    };
    // Moving the group rewrites only its off and ext, leaving chOff and chExt as they were. Child
    // 1 of group 0 resolves to the picture, so the nested group is not counted among that group's
    // children. The nested group is addressed as group 1 in its own right. A spPr with no xfrm is
    // opened and given one, without rot.
    run_cases({
        {"a shape keeps its rotation", tree, shape_at(0), replace_nth(tree, 0, old_off, moved_off), 1},
        {"a group moves, its child space stays", tree, shape_at(1), replace_nth(tree, 1, old_off, moved_off), 1},
        {"a graphic frame", tree, shape_at(2), replace_nth(tree, 5, old_off, moved_off), 1},
        {"beyond the last", tree, shape_at(3), tree, 0},
        {"the picture is the group's second child", tree,
         [&](std::string_view x) { return set_group_shape_child_geometry_in_slide(x, 0, 1, to); },
         replace_nth(tree, 4, old_off, moved_off), 1},
        {"the nested group is group 1", tree,
         [&](std::string_view x) { return set_group_shape_child_geometry_in_slide(x, 1, 0, to); },
         replace_nth(tree, 3, old_off, moved_off), 1},
        {"an inherited position gets a transform", "<p:spTree><p:sp><p:nvSpPr/><p:spPr/></p:sp></p:spTree>",
         shape_at(0),
         "<p:spTree><p:sp><p:nvSpPr/><p:spPr><a:xfrm>" + moved_off + "</a:xfrm></p:spPr></p:sp></p:spTree>", 1},
    });
}

}  // namespace
}  // namespace velbrix
