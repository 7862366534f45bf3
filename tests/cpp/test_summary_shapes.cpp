// Shape summaries: the block walk, kinds, identity, paragraph scans, run formatting,
// relationship ids, transforms and group children.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "velbrix_core/summary_shape_extract/paragraphs.hpp"
#include "velbrix_core/summary_shape_extract/shape_summary.hpp"
#include "velbrix_core/summary_shape_extract/shape_blocks.hpp"
#include "velbrix_core/xml_package_helpers/slide/shape_transform.hpp"

using namespace velbrix;

namespace {

// Builds a minimal p:sp whose cNvPr carries the numeric id and the name "S" plus that id, so sp(3)
// gives id "3" and name "S3". The body is appended after nvSpPr, which is where callers put spPr
// or txBody.
std::string sp(int id, const std::string& body = "") {
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"S" + std::to_string(id) +
           "\"/></p:nvSpPr>" + body + "</p:sp>";
}

// Wraps paragraph markup in a p:txBody with an empty a:bodyPr ahead of it, the layout a shape's
// text body takes.
std::string text_body(const std::string& paragraphs) {
    return "<p:txBody><a:bodyPr/>" + paragraphs + "</p:txBody>";
}

// Builds an a:xfrm with off and ext, so xfrm(1, 2, 3, 4) gives x=1, y=2, cx=3, cy=4. The extra
// markup goes after a:ext inside the xfrm, which is where the group tests put chOff and chExt.
std::string xfrm(int x, int y, int cx, int cy, const std::string& extra = "") {
    return "<a:xfrm><a:off x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/><a:ext cx=\"" +
           std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"/>" + extra + "</a:xfrm>";
}

// Builds a p:grpSp named "G" whose grpSpPr holds the given transform and whose child markup
// follows grpSpPr. An empty transform leaves grpSpPr open and closed with nothing inside.
std::string group(int id, const std::string& transform, const std::string& children) {
    return "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"G\"/></p:nvGrpSpPr><p:grpSpPr>" +
           transform + "</p:grpSpPr>" + children + "</p:grpSp>";
}

// The summary of a block that is expected to succeed.
ShapeSummary summary_of(std::string_view block) {
    // A failed summary is reported as a non-fatal expectation that prints the block. A default
    // ShapeSummary is then returned, so the caller's own checks still run and report the wrong
    // values.
    auto summary = summarize_shape_block(block);
    EXPECT_TRUE(summary.has_value()) << block;
    return summary.value_or(ShapeSummary{});
}

// Keeps each block's text up to its first space or '>'. sp(2) therefore gives "<p:sp" and
// "<p:sp/>" gives "<p:sp/", which lets the expectations tell empty-element shapes from opened
// ones.
std::vector<std::string> names_of(const std::vector<std::string_view>& blocks) {
    std::vector<std::string> out;
    for (auto b : blocks) out.emplace_back(b.substr(0, b.find_first_of(" >")));
    return out;
}

}  // namespace

// Only elements directly in the given content are listed, and a group comes back as a single block
// with its children inside it.
TEST(ShapeBlocks, WalkListsTopLevelShapesOnly) {
    struct Case {
        std::string name;
        std::string content;
        std::vector<std::string> expected;
    };
    // The Choice holds a chart frame and the Fallback a picture; the cases below expect neither of
    // them to be listed.
    const std::string chart_choice =
        "<mc:AlternateContent><mc:Choice><p:graphicFrame><c:chart r:id=\"rId2\"/></p:graphicFrame></mc:Choice>"
        "<mc:Fallback><p:pic></p:pic></mc:Fallback></mc:AlternateContent>";
    // The skipped alternate content cases give no block of their own. An unclosed AlternateContent
    // does not swallow the shape after it. An unclosed shape stops the walk after the shapes
    // before it, and non-shape elements give an empty list.
    const std::vector<Case> cases = {
        {"plain", sp(2) + "<p:cxnSp></p:cxnSp>", {"<p:sp", "<p:cxnSp"}},
        {"group keeps its children", group(2, "", sp(3) + sp(4)) + sp(5), {"<p:grpSp", "<p:sp"}},
        {"alternate content skipped", sp(2) + chart_choice + sp(3), {"<p:sp", "<p:sp"}},
        {"closed alternate content before", chart_choice + "<p:pic></p:pic>", {"<p:pic"}},
        {"alternate content without end", "<mc:AlternateContent><p:sp></p:sp>", {"<p:sp"}},
        {"unterminated shape ends the list", sp(2) + "<p:sp><p:nvSpPr>", {"<p:sp"}},
        {"no shapes", "<p:nvGrpSpPr/><p:grpSpPr/>", {}},
        {"empty-element shapes are complete", "<p:sp/>" + sp(2) + "<p:grpSp/><p:cxnSp/>", {"<p:sp/", "<p:sp", "<p:grpSp/", "<p:cxnSp/"}},
    };
    for (const Case& c : cases) EXPECT_EQ(names_of(extract_shape_blocks(c.content)), c.expected) << c.name;
}

// The kind follows the root element, with refinements from inner content. A picture holding a
// videoFile is a "movie" with has_picture false, while a blip embed sets has_picture. A frame with
// an oleObj is an "ole_object", a frame with a chart stays "graphic_frame" but sets has_chart, and
// an unrecognised root gives "unknown".
TEST(ShapeSummaryTest, KindsAndFlags) {
    struct Case {
        std::string block;
        std::string kind;
        bool has_picture;
        bool has_group;
        bool has_chart;
    };
    const std::vector<Case> cases = {
        {"<p:sp></p:sp>", "shape", false, false, false},
        {"<p:pic><a:blip r:embed=\"rId2\"/></p:pic>", "picture", true, false, false},
        {"<p:pic><p:nvPr><a:videoFile r:link=\"rId2\"/></p:nvPr></p:pic>", "movie", false, false, false},
        {"<p:graphicFrame><a:graphic><p:oleObj r:id=\"rId3\"/></a:graphic></p:graphicFrame>", "ole_object", false,
         false, false},
        {"<p:graphicFrame><a:graphicData><c:chart r:id=\"rId2\"/></a:graphicData></p:graphicFrame>", "graphic_frame",
         false, false, true},
        {"<p:grpSp></p:grpSp>", "group", false, true, false},
        {"<p:cxnSp></p:cxnSp>", "connector", false, false, false},
        {"<p:contentPart></p:contentPart>", "unknown", false, false, false},
    };
    for (const Case& c : cases) {
        const ShapeSummary s = summary_of(c.block);
        EXPECT_EQ(s.kind, c.kind) << c.block;
        EXPECT_EQ(s.has_picture, c.has_picture) << c.block;
        EXPECT_EQ(s.has_group, c.has_group) << c.block;
        EXPECT_EQ(s.has_chart, c.has_chart) << c.block;
    }
}

// Identity attributes are kept as written: the id need not be numeric and the name keeps "&amp;"
// undecoded. A ph without idx gives no index.
TEST(ShapeSummaryTest, IdentityAndPlaceholderAreRaw) {
    const ShapeSummary title = summary_of(
        "<p:sp><p:nvSpPr><p:cNvPr id=\"abc\" name=\"A &amp; B\"/><p:nvPr><p:ph type=\"title\"/></p:nvPr></p:nvSpPr>"
        "</p:sp>");
    EXPECT_EQ(title.id, "abc");
    EXPECT_EQ(title.name, "A &amp; B");
    EXPECT_TRUE(title.is_placeholder);
    EXPECT_EQ(title.placeholder_type, "title");
    EXPECT_EQ(title.placeholder_idx, std::nullopt);

    // A cNvPr without attributes yields absent values, not empty strings. With no xfrm anywhere,
    // both transforms are absent.
    const ShapeSummary bare = summary_of("<p:sp><p:nvSpPr><p:cNvPr/></p:nvSpPr></p:sp>");
    EXPECT_EQ(bare.id, std::nullopt);
    EXPECT_EQ(bare.name, std::nullopt);
    EXPECT_FALSE(bare.is_placeholder);
    EXPECT_EQ(bare.transform, std::nullopt);
    EXPECT_EQ(bare.effective_transform, std::nullopt);
}

// Paragraphs are joined by "\n" in text, and a line break inside a paragraph appears as "\v". Each
// break is recorded as the number of runs seen before it in its paragraph: "A", br, "B" gives 1,
// and an empty run plus "z" before a break gives 2. Entities and CDATA are decoded here, unlike in
// names. Text outside a:t is ignored, and an unclosed element drops its whole paragraph.
TEST(ShapeSummaryTest, ParagraphsRunsBreaksAndFields) {
    struct Case {
        std::string name;
        std::string paragraphs;
        std::string text;
        std::vector<std::vector<std::string>> runs;
        std::vector<std::vector<std::uint64_t>> breaks;
    };
    const std::vector<Case> cases = {
        {"two runs keep their spaces", "<a:p><a:r><a:t>Hello </a:t></a:r><a:r><a:t>world</a:t></a:r></a:p>",
         "Hello world", {{"Hello ", "world"}}, {{}}},
        {"line break", "<a:p><a:r><a:t>A</a:t></a:r><a:br/><a:r><a:t>B</a:t></a:r></a:p>", "A\vB", {{"A", "B"}}, {{1}}},
        {"paragraphs joined by line feed", "<a:p><a:r><a:t>A</a:t></a:r></a:p><a:p/><a:p><a:r><a:t>C</a:t></a:r></a:p>",
         "A\n\nC", {{"A"}, {}, {"C"}}, {{}, {}, {}}},
        {"references resolved", "<a:p><a:r><a:t>R&amp;D &#x41;&lt;</a:t></a:r></a:p>", "R&D A<", {{"R&D A<"}}, {{}}},
        {"text outside t ignored", "<a:p><a:r><a:rPr/>x<a:t>y</a:t></a:r></a:p>", "y", {{"y"}}, {{}}},
        {"empty run", "<a:p><a:r/><a:r><a:t>z</a:t></a:r><a:br/></a:p>", "z\v", {{"", "z"}}, {{2}}},
        {"CDATA is text", "<a:p><a:r><a:t>A<![CDATA[B<]]>C</a:t></a:r></a:p>", "AB<C", {{"AB<C"}}, {{}}},
        {"malformed cuts the scan", "<a:p><a:r><a:t>ok</a:t></a:r></a:p><a:p><a:r><a:t>x</a:r>", "ok", {{"ok"}}, {{}}},
    };
    for (const Case& c : cases) {
        const ShapeSummary s = summary_of(sp(2, text_body(c.paragraphs)));
        EXPECT_EQ(s.text, c.text) << c.name;
        EXPECT_EQ(s.paragraph_runs, c.runs) << c.name;
        EXPECT_EQ(s.paragraph_line_breaks, c.breaks) << c.name;
        // Every per-paragraph list has one entry per paragraph. The bold list also has one entry
        // per run, even for runs without rPr.
        EXPECT_EQ(s.paragraphs.size(), c.runs.size()) << c.name;
        EXPECT_EQ(s.paragraph_run_bold.size(), c.runs.size()) << c.name;
        for (std::size_t i = 0; i < c.runs.size() && i < s.paragraph_run_bold.size(); ++i)
            EXPECT_EQ(s.paragraph_run_bold[i].size(), c.runs[i].size()) << c.name;
    }
    // The paragraph scan alone keeps a trailing "\v" when the paragraph ends in a break.
    EXPECT_EQ(extract_paragraph_texts(text_body("<a:p><a:r><a:t>A</a:t></a:r><a:br/></a:p>")),
              (std::vector<std::string>{"A\v"}));
}

// A field takes a run slot without becoming a run. "Page " is slot 0, so the first field sits at
// slot 1 with no break before it, and the empty field after the a:br counts one break. The field's
// text joins the paragraph text, but its b="1" is absent from the run list, which holds only the
// single real run.
TEST(ShapeSummaryTest, FieldsRecordTheirPlace) {
    const ShapeSummary s = summary_of(sp(
        2, text_body("<a:p><a:r><a:t>Page </a:t></a:r><a:fld id=\"{1}\" type=\"slidenum\"><a:rPr b=\"1\"/><a:t>7</a:t>"
                     "</a:fld><a:br/><a:fld type=\"datetime\"/></a:p>")));
    ASSERT_EQ(s.paragraph_fields.size(), 1u);
    ASSERT_EQ(s.paragraph_fields[0].size(), 2u);
    EXPECT_EQ(s.paragraph_fields[0][0].run_slot, 1u);
    EXPECT_EQ(s.paragraph_fields[0][0].line_breaks_before, 0u);
    EXPECT_EQ(s.paragraph_fields[0][0].text, "7");
    EXPECT_EQ(s.paragraph_fields[0][1].line_breaks_before, 1u);
    EXPECT_EQ(s.paragraph_fields[0][1].text, "");
    EXPECT_EQ(s.paragraphs[0], "Page 7\v");  // field text counts in the paragraph
    EXPECT_EQ(s.paragraph_run_bold, (std::vector<std::vector<std::optional<bool>>>{{std::nullopt}}));
}

// Boolean attributes accept "1", "true", "0" and "off"; other words such as "yes" give no value.
// u="none" means false, and any other underline value such as "sng" means true. sz must be a
// signed integer: "-5" gives -5, "+7" gives 7 and "12pt" gives no value. A latin element without
// typeface gives no font, and a run without rPr gives no values at all.
TEST(ShapeSummaryTest, RunFormattingConversions) {
    struct Case {
        std::string rpr;
        std::optional<bool> bold, italic, underline;
        std::optional<std::int64_t> size;
        std::optional<std::string> font;
    };
    const std::vector<Case> cases = {
        {"<a:rPr b=\"1\" sz=\"2400\"/>", true, std::nullopt, std::nullopt, 2400, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"<a:rPr b=\"off\" i=\"true\" u=\"none\" sz=\"-5\"/>", false, true, false, -5, std::nullopt},
        {"<a:rPr b=\"yes\" u=\"sng\" sz=\"12pt\"><a:latin typeface=\"Arial\"/></a:rPr>", std::nullopt, std::nullopt,
         true, std::nullopt, "Arial"},
        {"<a:rPr i=\"0\" sz=\"+7\"><a:latin/></a:rPr>", std::nullopt, false, std::nullopt, 7, std::nullopt},
    };
    for (const Case& c : cases) {
        const ShapeSummary s =
            summary_of(sp(2, text_body("<a:p><a:r>" + c.rpr + "<a:t>x</a:t></a:r></a:p>")));
        ASSERT_EQ(s.paragraph_run_bold.size(), 1u) << c.rpr;
        EXPECT_EQ(s.paragraph_run_bold[0], std::vector<std::optional<bool>>{c.bold}) << c.rpr;
        EXPECT_EQ(s.paragraph_run_italic[0], std::vector<std::optional<bool>>{c.italic}) << c.rpr;
        EXPECT_EQ(s.paragraph_run_underline[0], std::vector<std::optional<bool>>{c.underline}) << c.rpr;
        EXPECT_EQ(s.paragraph_run_font_size[0], std::vector<std::optional<std::int64_t>>{c.size}) << c.rpr;
        EXPECT_EQ(s.paragraph_run_font_name[0], std::vector<std::optional<std::string>>{c.font}) << c.rpr;
    }
    // Field properties are not run properties; the generic reader matches by local name.
    EXPECT_EQ(extract_paragraph_run_property("<a:p><x:r><x:rPr lang=\"de\"/></x:r><a:r/></a:p>", "rPr", "lang"),
              (RunPropertyValues{{std::string("de"), std::nullopt}}));
}

// Ids from r:embed, r:id and r:link are gathered, duplicates are dropped, and the rest are sorted
// as strings. "rId10" therefore sorts before "rId2", and the repeated "rId9" appears once.
TEST(ShapeSummaryTest, RelationshipIdsSortedOnce) {
    const ShapeSummary s = summary_of(
        "<p:pic><a:blip r:embed=\"rId9\"/><a:blip r:embed=\"rId9\"/><a:hlinkClick r:id=\"rId10\"/>"
        "<a:videoFile r:link=\"rId2\"/></p:pic>");
    EXPECT_EQ(s.relationship_ids, (std::vector<std::string>{"rId10", "rId2", "rId9"}));
}

// The transform is read from a:xfrm or p:xfrm. A non-numeric or missing coordinate becomes 0
// (y="z" and the absent cy here), but an xfrm without a:ext, an unclosed xfrm, or a self-closing
// xfrm followed by loose off and ext gives none. For a shape outside any group, the effective
// transform equals the extracted one.
TEST(ShapeSummaryTest, Transforms) {
    struct Case {
        std::string block;
        std::optional<TransformSummary> expected;
    };
    const std::vector<Case> cases = {
        {"<p:sp><p:spPr>" + xfrm(1, 2, 3, 4) + "</p:spPr></p:sp>", TransformSummary{1, 2, 3, 4}},
        {"<p:graphicFrame><p:xfrm><a:off x=\"5\" y=\"6\"/><a:ext cx=\"7\" cy=\"8\"/></p:xfrm></p:graphicFrame>",
         TransformSummary{5, 6, 7, 8}},
        {"<p:sp><a:xfrm><a:off x=\"-5\" y=\"z\"/><a:ext cx=\"1\"/><a:extLst/></a:xfrm></p:sp>",
         TransformSummary{-5, 0, 1, 0}},
        {"<p:sp><a:xfrm><a:off x=\"1\" y=\"2\"/><a:extLst/></a:xfrm></p:sp>", std::nullopt},
        {"<p:sp><a:xfrm><a:off x=\"1\" y=\"2\"/><a:ext cx=\"1\" cy=\"1\"/></p:sp>", std::nullopt},  // no end
        {"<p:sp><a:xfrm/><a:off x=\"1\" y=\"2\"/><a:ext cx=\"1\" cy=\"1\"/></p:sp>", std::nullopt},   // empty
    };
    for (const Case& c : cases) {
        EXPECT_EQ(extract_transform(c.block), c.expected) << c.block;
        EXPECT_EQ(summary_of(c.block).effective_transform, c.expected) << c.block;
    }
}

// The expected values follow offset = group off + (child off - chOff) * ext / chExt and extent =
// child ext * ext / chExt. In the scaled case the scale is 2000/1000 = 2, so 1000 + 100*2 = 1200
// and 500*2 = 1000. With a zero chExt only the shift applies: y = 20 + (100 - 0) = 120. With no
// chOff and chExt the scale is 1 and chOff counts as 0: x = 10 + 100 = 110.
TEST(ShapeSummaryTest, GroupsMapTheirChildren) {
    const std::string child = "<p:sp><p:spPr>" + xfrm(100, 100, 500, 500) + "</p:spPr></p:sp>";
    const std::string scaled = xfrm(1000, 1000, 2000, 2000, "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"1000\" cy=\"1000\"/>");
    struct Case {
        std::string name;
        std::string block;
        std::optional<TransformSummary> child_effective;
    };
    // In the rounding case the scale is 3/2, so 1.5 becomes 2 and -1.5 becomes -2. In the nested
    // case the inner group gives 1200, which the outer group maps to 1000 + 1200*2 = 3400 with
    // extent 1000*2 = 2000.
    const std::vector<Case> cases = {
        {"scaled", group(2, scaled, child), TransformSummary{1200, 1200, 1000, 1000}},
        {"shifted child space",
         group(2, xfrm(10, 20, 500, 500, "<a:chOff x=\"100\" y=\"50\"/><a:chExt cx=\"500\" cy=\"500\"/>"), child),
         TransformSummary{10, 70, 500, 500}},
        {"zero child extent shifts only",
         group(2, xfrm(10, 20, 500, 500, "<a:chOff x=\"100\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/>"), child),
         TransformSummary{10, 120, 500, 500}},
        {"missing chExt takes the placed extent", group(2, xfrm(10, 20, 30, 40), child),
         TransformSummary{110, 120, 500, 500}},
        {"rounding halves away from zero",
         group(2, xfrm(0, 0, 3, 3, "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"2\" cy=\"2\"/>"),
               "<p:sp><a:xfrm><a:off x=\"1\" y=\"-1\"/><a:ext cx=\"1\" cy=\"1\"/></a:xfrm></p:sp>"),
         TransformSummary{2, -2, 2, 2}},
        {"group without transform", group(2, "", child), TransformSummary{100, 100, 500, 500}},
        {"nested groups map twice", group(2, scaled, group(3, scaled, child)), TransformSummary{3400, 3400, 2000, 2000}},
    };
    for (const Case& c : cases) {
        const ShapeSummary g = summary_of(c.block);
        ASSERT_EQ(g.children.size(), 1u) << c.name;
        // Follows first children down to the innermost shape, so the nested-group case checks the
        // leaf rather than the inner group.
        const ShapeSummary* leaf = &g.children[0];
        while (!leaf->children.empty()) leaf = &leaf->children[0];
        EXPECT_EQ(leaf->effective_transform, c.child_effective) << c.name;
    }
}

// Children keep their document order and their own transforms even when the group has no transform
// to apply.
TEST(ShapeSummaryTest, GroupWithEmptyPropertiesKeepsChildrenAndNoTransform) {
    const std::string block = "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"2\" name=\"G\"/></p:nvGrpSpPr><p:grpSpPr/>" +
                              sp(3, "<p:spPr>" + xfrm(1, 2, 3, 4) + "</p:spPr>") + sp(4) + "</p:grpSp>";
    const ShapeSummary g = summary_of(block);
    EXPECT_EQ(g.transform, std::nullopt);  // the first child's transform is not the group's
    ASSERT_EQ(g.children.size(), 2u);
    EXPECT_EQ(g.children[0].id, "3");
    EXPECT_EQ(g.children[0].effective_transform, (TransformSummary{1, 2, 3, 4}));
    EXPECT_EQ(g.children[1].id, "4");
}

// A group's text joins its children's texts with "\n", while each child keeps only its own text.
TEST(ShapeSummaryTest, GroupParagraphsAndTablesCoverItsChildren) {
    const std::string block =
        group(2, xfrm(0, 0, 1, 1), sp(3, text_body("<a:p><a:r><a:t>a</a:t></a:r></a:p>")) +
                                       sp(4, text_body("<a:p><a:r><a:t>b</a:t></a:r></a:p>")));
    const ShapeSummary g = summary_of(block);
    EXPECT_EQ(g.text, "a\nb");
    EXPECT_EQ(g.children[1].text, "b");
    EXPECT_EQ(g.id, "2");
}

// Self-closing elements inside a group still become children. The inner group 3 gets one child of
// kind "group" from its self-closing grpSp.
TEST(ShapeSummaryTest, EmptyElementChildrenOfAGroup) {
    const ShapeSummary g = summary_of(group(2, xfrm(0, 0, 1, 1), "<p:sp/>" + group(3, "", "<p:grpSp/>") + sp(4)));
    ASSERT_EQ(g.children.size(), 3u);
    EXPECT_EQ(g.children[0].kind, "shape");
    EXPECT_EQ(g.children[1].id, "3");
    ASSERT_EQ(g.children[1].children.size(), 1u);
    EXPECT_EQ(g.children[1].children[0].kind, "group");
    EXPECT_EQ(g.children[2].id, "4");
}

// Each level wraps the shape in one more grpSp with an empty grpSpPr. Exactly max_group_nesting
// levels are accepted, and the walk down first children counts that many groups before reaching
// shape 2. One level more is refused with an invalid-input error.
TEST(ShapeSummaryTest, GroupNestingIsLimited) {
    const auto nested = [](std::size_t levels) {
        std::string block;
        for (std::size_t i = 0; i < levels; ++i) block += "<p:grpSp><p:grpSpPr/>";
        block += sp(2);
        for (std::size_t i = 0; i < levels; ++i) block += "</p:grpSp>";
        return block;
    };
    auto deepest = summarize_shape_block(nested(max_group_nesting));
    ASSERT_TRUE(deepest) << deepest.error().display();
    const ShapeSummary* leaf = &*deepest;
    std::size_t groups = 0;
    for (; !leaf->children.empty(); leaf = &leaf->children[0]) ++groups;
    EXPECT_EQ(groups, max_group_nesting);
    EXPECT_EQ(leaf->id, "2");

    auto refused = summarize_shape_block(nested(max_group_nesting + 1));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display(), "invalid input: shape groups nested more than 256 levels deep");
}
