// Presentation and slide summaries: text runs, shapes of the shape tree, notes,
// relationship groups, transition and timing flags, and the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velbrix_core/summary_package_extract/summary_package_extract.hpp"
#include "velbrix_core/summary_shape_extract/paragraph_pass.hpp"
#include "velbrix_core/summary_shape_extract/shape_summary.hpp"
#include "zip_fixture.hpp"

namespace velbrix {
namespace {

using testing::FixtureEntry;
using testing::TempDir;

// Each relationship Type is this prefix plus a short suffix such as "slide" or "image".
const std::string rel_root = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Each item is a triple of Id, Type suffix and Target, written as one Relationship element.
std::string rels(const std::vector<std::vector<std::string>>& items) {
    std::string body;
    for (const auto& r : items)
        body += "<Relationship Id=\"" + r[0] + "\" Type=\"" + rel_root + r[1] + "\" Target=\"" + r[2] + "\"/>";
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + body +
           "</Relationships>";
}

// The tree goes inside p:cSld, and the tail after it, which is where transition and timing
// elements sit. The namespace prefixes are bound to short placeholder URIs.
std::string slide_xml(const std::string& tree, const std::string& tail = "") {
    return "<p:sld xmlns:p=\"p\" xmlns:a=\"a\" xmlns:r=\"r\"><p:cSld>" + tree + "</p:cSld>" + tail + "</p:sld>";
}

// The text is inserted raw, so callers can embed entities, comments, CDATA or broken markup in the
// run.
std::string text_shape(int id, const std::string& text) {
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"T\"/></p:nvSpPr><p:txBody><a:p><a:r><a:t>" +
           text + "</a:t></a:r></a:p></p:txBody></p:sp>";
}

// Two slides listed in reverse order by the presentation: slide2 has notes whose part is
// missing, slide1 has a video, a transition and a timing element, and notes.
std::vector<FixtureEntry> two_slide_package() {
    // The vbaProject.bin entry is what has_vba reports. slide2's only text sits outside any shape
    // tree.
    return {
        {"ppt/presentation.xml",
         "<p:presentation xmlns:p=\"p\" xmlns:r=\"r\"><p:sldIdLst><p:sldId id=\"256\" r:id=\"rId3\"/>"
         "<p:sldId id=\"257\" r:id=\"rId2\"/></p:sldIdLst></p:presentation>"},
        {"ppt/_rels/presentation.xml.rels", rels({{"rId2", "slide", "slides/slide1.xml"}, {"rId3", "slide", "slides/slide2.xml"}})},
        {"ppt/slides/slide1.xml",
         slide_xml("<p:spTree><p:grpSpPr/>" + text_shape(2, "  first  ") + "</p:spTree>",
                   "<p:transition/><p:timing><p:tnLst/></p:timing>")},
        {"ppt/slides/_rels/slide1.xml.rels",
         rels({{"rId1", "video", "../media/m.mp4"}, {"rId2", "notesSlide", "../notesSlides/notesSlide1.xml"},
               {"rId3", "image", "../media/i.png"}})},
        {"ppt/notesSlides/notesSlide1.xml", slide_xml("<p:spTree>" + text_shape(2, "R&amp;D notes") + "</p:spTree>")},
        {"ppt/slides/slide2.xml", slide_xml("<a:t>no tree</a:t>")},
        {"ppt/slides/_rels/slide2.xml.rels", rels({{"rId1", "notesSlide", "../notesSlides/notesSlide9.xml"}})},
        {"ppt/vbaProject.bin", "x"},
    };
}

}  // namespace

// Every element whose local name is t, with any prefix or none, yields its decoded and trimmed
// text, while a:tx does not match. Empty or blank results are dropped. A mismatched end tag ends
// the scan, so only "one" survives. CRLF becomes LF, and CDATA is taken literally and joined to
// its neighbours. The byte 0xFF becomes the UTF-8 encoding of the replacement character.
TEST(TextRuns, TrimmedTextOfEveryTextElement) {
    struct Case {
        std::string xml;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"<a:p><a:t>  word  </a:t></a:p>", {"word"}},
        {"<a:t>   </a:t><a:t/><a:t></a:t>", {}},
        {"<a:t>R&amp;D</a:t><a:t>Tom &amp; Jerry</a:t>", {"R&D", "Tom & Jerry"}},
        {"<t>plain</t><x:t>other</x:t><a:tx>not text</a:tx>", {"plain", "other"}},
        {"<a:t>a</a:t><p:other>outside</p:other>", {"a"}},
        {"<a:t>one</a:t><a:t>two</a:x><a:t>three</a:t>", {"one"}},
        {"<a:t>line\r\nend</a:t>", {"line\nend"}},
        {"<a:t>A<![CDATA[B <&>]]>C</a:t><a:t><![CDATA[  ]]></a:t>", {"AB <&>C"}},
        {"<a:t>a\xFF</a:t>", {"a\xEF\xBF\xBD"}},
    };
    for (const Case& c : cases) EXPECT_EQ(extract_text_runs(c.xml), c.expected) << c.xml;
}

// Shapes come only from p:spTree. A slide without a tree, or with an unclosed one, gives an empty
// list rather than a failure. Alternate content inside the tree is skipped, so frame 9 is not
// listed. A shape without an id would show as "?".
TEST(SlideShapes, ShapeTreeContentOnly) {
    struct Case {
        std::string name;
        std::string slide;
        std::vector<std::string> ids;
    };
    const std::string chart =
        "<mc:AlternateContent><mc:Choice Requires=\"c14\"><p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"9\"/>"
        "</p:nvGraphicFramePr></p:graphicFrame></mc:Choice></mc:AlternateContent>";
    const std::vector<Case> cases = {
        {"two shapes", slide_xml("<p:spTree>" + text_shape(2, "a") + text_shape(3, "b") + "</p:spTree>"), {"2", "3"}},
        {"no shape tree", slide_xml("<p:bg/>" + text_shape(2, "a")), {}},
        {"unterminated tree", slide_xml("<p:spTree>" + text_shape(2, "a")), {}},
        {"chart inside alternate content", slide_xml("<p:spTree>" + chart + text_shape(4, "c") + "</p:spTree>"), {"4"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> ids;
        const auto shapes = extract_shapes(c.slide);
        ASSERT_TRUE(shapes) << c.name;
        for (const ShapeSummary& s : *shapes) ids.push_back(s.id.value_or("?"));
        EXPECT_EQ(ids, c.ids) << c.name;
    }
}

// A graphic frame holding a table whose cells hold these paragraphs.
std::string table_frame(int id, const std::vector<std::string>& cells) {
    // The same row is written twice, so the table has two identical rows. An empty cell string
    // gives a cell whose txBody holds no paragraph.
    std::string row;
    for (const std::string& cell : cells) row += "<a:tc><a:txBody>" + cell + "</a:txBody></a:tc>";
    return "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"" + std::to_string(id) +
           "\" name=\"F\"/></p:nvGraphicFramePr><a:graphic><a:graphicData><a:tbl><a:tblGrid/><a:tr>" + row +
           "</a:tr><a:tr>" + row + "</a:tr></a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
}

// The paragraphs a slide's event pass gives its shapes and table cells are those of each
// block scanned alone, also where the pass cannot serve a block (comments, CDATA, XML errors,
// blocks that a text scan finds inside markup).
TEST(SlideShapes, OnePassParagraphsEqualScansOfEachBlock) {
    const std::string cell = "<a:p><a:r><a:t>one</a:t></a:r></a:p><a:p><a:r><a:t>two</a:t></a:r></a:p>";
    const std::string group =
        "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"5\" name=\"G\"/></p:nvGrpSpPr><p:grpSpPr/>" + text_shape(6, "in") +
        "<p:grpSp><p:grpSpPr/>" + text_shape(7, "deeper") + "</p:grpSp></p:grpSp>";
    // The trees cover nested groups, comments and CDATA in run text, a commented-out shape, an
    // unclosed a:t, a stray end tag, and an unclosed shape holding another. They also cover tables
    // with empty or broken cells and tables inside groups.
    const std::vector<std::string> trees = {
        text_shape(2, "a") + text_shape(3, "b") + group,
        text_shape(2, "a<!-- c -->b") + text_shape(3, "c<![CDATA[d]]>e"),
        text_shape(2, "a") + "<!-- " + text_shape(3, "commented") + " -->" + text_shape(4, "z"),
        text_shape(2, "a") + "<p:sp><a:p><a:r><a:t>x</a:r></a:p></p:sp>" + text_shape(4, "after"),
        text_shape(2, "a") + "</x>" + text_shape(3, "after an error"),
        "<p:sp><a:p><a:r><a:t>open" + text_shape(3, "inner"),
        text_shape(2, "a") + table_frame(3, {cell, "", "<a:p/>", cell}) + table_frame(4, {cell}),
        table_frame(3, {cell, "<a:p><a:r><a:t>x<!-- c --></a:t></a:r></a:p>", "<a:p><a:t><![CDATA[d]]></a:t></a:p>"}),
        table_frame(3, {cell, "<a:p><a:r><a:t>x</a:r></a:p>", cell}) + text_shape(4, "after"),
        "<p:grpSp><p:grpSpPr/>" + table_frame(3, {cell}) + "</p:grpSp>" + table_frame(4, {cell, "</x>", cell}),
        // A table inside a paragraph: its cells' paragraphs are not the shape's own.
        "<p:sp><p:txBody><a:p><a:r><a:t>x</a:t></a:r>" + table_frame(3, {cell, cell}) + "</a:p></p:txBody></p:sp>",
    };
    for (const std::string& tree : trees) {
        const std::string slide = slide_xml("<p:spTree>" + tree + "</p:spTree>");
        // The lone summary uses its own memo and no pass. The shared summary is requested first
        // and the pass is fed afterwards. Every tokenizer event goes to the pass until Eof, or
        // until next() returns nothing on an XML error.
        TableMemo alone_tables;
        auto alone = summarize_shape_tree(slide, alone_tables);
        ParagraphPass pass(slide);
        TableMemo pass_tables(&pass);
        auto shared = summarize_shape_tree(slide, pass_tables, &pass);
        xml::Tokenizer tokenizer(slide);
        for (auto event = tokenizer.next(); event && event->kind != xml::EventKind::Eof; event = tokenizer.next())
            pass.on(*event);
        // finish and complete run before any result is compared, so the shared summaries are
        // checked only after the pass has seen the whole slide.
        pass.finish();
        pass_tables.complete();
        ASSERT_TRUE(alone && shared) << tree;
        EXPECT_EQ(render_json(*shared), render_json(*alone)) << tree;
    }
}

// Slides follow the order of sldIdLst, so slide2, listed first through rId3, is at index 0. A
// notes relationship whose part is absent leaves notes empty without failing.
TEST(PresentationSummaryTest, SlidesInPresentationOrderWithNotesAndRelationships) {
    TempDir dir;
    const auto path = testing::write_zip(dir.path("deck.pptx"), two_slide_package());
    auto summary = summarize_presentation(path);
    ASSERT_TRUE(summary) << summary.error().display();
    EXPECT_EQ(summary->path, path);
    EXPECT_EQ(summary->slide_count, 2u);
    EXPECT_TRUE(summary->has_vba);
    ASSERT_EQ(summary->slides.size(), 2u);

    const SlideSummary& first = summary->slides[0];
    EXPECT_EQ(first.part, "ppt/slides/slide2.xml");
    EXPECT_EQ(first.texts, (std::vector<std::string>{"no tree"}));
    EXPECT_TRUE(first.shapes.empty());
    EXPECT_TRUE(first.notes.empty());  // the notes part is missing
    EXPECT_FALSE(first.has_transition);

    // slide1's texts are trimmed but its shape text is not. Its notes are decoded, its three
    // relationships are also sorted into media and image groups, and the transition and timing
    // elements after cSld set their flags.
    const SlideSummary& second = summary->slides[1];
    EXPECT_EQ(second.part, "ppt/slides/slide1.xml");
    EXPECT_EQ(second.texts, (std::vector<std::string>{"first"}));
    ASSERT_EQ(second.shapes.size(), 1u);
    EXPECT_EQ(second.shapes[0].text, "  first  ");  // shape texts are not trimmed
    EXPECT_EQ(second.notes, (std::vector<std::string>{"R&D notes"}));
    ASSERT_EQ(second.relationships.size(), 3u);
    ASSERT_EQ(second.media_relationships.size(), 1u);
    EXPECT_EQ(second.media_relationships[0].id, "rId1");
    ASSERT_EQ(second.image_relationships.size(), 1u);
    EXPECT_EQ(second.image_relationships[0].id, "rId3");
    EXPECT_TRUE(second.chart_relationships.empty());
    EXPECT_TRUE(second.has_transition);
    EXPECT_TRUE(second.has_timing);

    // The index is zero-based in presentation order, so index 1 is slide1. Its JSON must match the
    // same slide inside the full summary.
    auto one = summarize_slide_at_index(path, 1);
    ASSERT_TRUE(one) << one.error().display();
    EXPECT_EQ(render_json(*one), render_json(second));
}

TEST(PresentationSummaryTest, EmptyPresentationAndFailures) {
    TempDir dir;
    // A presentation without a slide-id list gives zero slides and no VBA. The JSON's field order
    // and two-space indentation are part of the expectation.
    const auto empty = testing::write_zip(dir.path("empty.pptx"), {{"ppt/presentation.xml", "<p:presentation/>"}});
    auto summary = summarize_presentation(empty);
    ASSERT_TRUE(summary) << summary.error().display();
    EXPECT_EQ(render_json(*summary),
              "{\n  \"path\": \"" + empty + "\",\n  \"slide_count\": 0,\n  \"slides\": [],\n  \"has_vba\": false\n}");

    const auto deck = testing::write_zip(dir.path("deck.pptx"), two_slide_package());
    testing::write_file(dir.path("text.pptx"), "not a zip");
    const auto broken = testing::write_zip(dir.path("broken.pptx"), {{"ppt/presentation.xml", "<p:presentation><a>"},
                                                                     {"ppt/slides/slide1.xml", "<p:sld/>"}});
    struct Case {
        std::string path;
        std::uint64_t index;
        std::string display;
    };
    // Index 2 is past the two slides of the deck. A missing file is an io error, and a file that
    // is not a zip is a zip error. Only the prefixes are compared, since the messages go on with
    // details.
    const std::vector<Case> cases = {
        {deck, 2, "invalid input: slide index 2 was not found"},
        {dir.path("missing.pptx"), 0, "io error: "},
        {dir.path("text.pptx"), 0, "zip error: "},
    };
    for (const Case& c : cases) {
        auto slide = summarize_slide_at_index(c.path, c.index);
        ASSERT_FALSE(slide) << c.path;
        EXPECT_TRUE(slide.error().display().starts_with(c.display)) << slide.error().display();
    }
    // Malformed XML inside a slide is no failure; an unclosed presentation is no XML error
    // either (the end of input ends the slide-id list).
    auto tolerant = summarize_presentation(broken);
    // The broken package still summarizes, and one slide is expected.
    ASSERT_TRUE(tolerant) << tolerant.error().display();
    EXPECT_EQ(tolerant->slide_count, 1u);
}

}  // namespace velbrix
