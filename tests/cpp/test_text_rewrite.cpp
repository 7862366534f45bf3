// In-slide text edits: search and replace, shape, paragraph and run text, appends, breaks,
// and the group child variants. Each case is a tiny slide and the exact output expected.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "velbrix_core/text_rewrite/text_content.hpp"

#include "slide_edit_cases.hpp"

using namespace velbrix;

namespace {

using velbrix::testing::Case;
using velbrix::testing::Edit;
using velbrix::testing::run_cases;

// Each shape gets its fixed non-visual and property children before the body, so the edits under
// test must step past them to reach the text.
std::string tree(const std::string& shapes) { return "<p:spTree><p:nvGrpSpPr/>" + shapes + "</p:spTree>"; }
std::string sp(const std::string& body) { return "<p:sp><p:nvSpPr/><p:spPr/>" + body + "</p:sp>"; }
std::string group(const std::string& children) { return "<p:grpSp><p:nvGrpSpPr/>" + children + "</p:grpSp>"; }
std::string body(const std::string& paragraphs) {
    return "<p:txBody><a:bodyPr/><a:lstStyle/>" + paragraphs + "</p:txBody>";
}
std::string para(const std::string& content) { return "<a:p>" + content + "</a:p>"; }
std::string run(const std::string& text) { return "<a:r><a:rPr lang=\"en-US\"/><a:t>" + text + "</a:t></a:r>"; }
// A whole paragraph with one property-less run, the form the writers emit for new text, so
// expected outputs use it.
std::string plain(const std::string& text) { return "<a:p><a:r><a:t>" + text + "</a:t></a:r></a:p>"; }
// A picture is not a p:sp, so the shape indexes below skip it.
const std::string pic = "<p:pic><p:nvPicPr/><p:blipFill/><p:spPr/></p:pic>";
// The end-of-paragraph properties come last in a paragraph; appended runs and breaks are expected
// just before them.
const std::string end_para = "<a:endParaRPr lang=\"en-US\"/>";

}  // namespace

// Each text element's decoded text is searched on its own, left to right and without overlap, so
// "aaa" gives "Xa" and text split over two runs is not matched. An element holding a comment or an
// unknown entity such as "&nbsp;" is left alone. A changed element is written back escaped as a
// whole, so ">" becomes "&gt;" and "'" becomes "&apos;", while CDATA is decoded. Elements named t
// match under any prefix, but a:tab does not. An empty search changes nothing. Invalid UTF-8 is an
// error only inside a text element.
TEST(ReplaceTextNodes, MatchesTheDecodedTextOfOneTextElement) {
    // Captures search and replacement by value, so each Edit keeps its own strings after the
    // lambda returns.
    auto replace = [](std::string search, std::string replacement) -> Edit {
        return [=](std::string_view xml) { return replace_text_nodes(xml, search, replacement); };
    };
    const std::string two_runs = para(run("Hel") + run("lo"));
    const std::vector<Case> cases = {
        {"non-overlapping, even", replace("aa", "X"), "<a:t>aaaa</a:t>", "<a:t>XX</a:t>", 2},
        {"non-overlapping, odd", replace("aa", "X"), "<a:t>aaa</a:t>", "<a:t>Xa</a:t>", 1},
        {"across runs", replace("Hello", "X"), two_runs, two_runs, 0},
        {"references decoded", replace("<b>", "X"), "<a:t>&lt;b&gt;</a:t>", "<a:t>X</a:t>", 1},
        {"R&D", replace("R&D", "R & D"), "<a:t>R&amp;D</a:t><a:t>R&#38;D</a:t>",
         "<a:t>R &amp; D</a:t><a:t>R &amp; D</a:t>", 2},
        {"across a reference", replace("a b", "c"), "<a:t>a&#x20;b</a:t>", "<a:t>c</a:t>", 1},
        {"kept references come back as references", replace("x", "y"), "<a:t>x&#13;&#9;&lt;</a:t>",
         "<a:t>y&#x0D;\t&lt;</a:t>", 1},
        {"unknown entity: not searched", replace("x", "y"), "<a:t>x&nbsp;</a:t>", "<a:t>x&nbsp;</a:t>", 0},
        {"comment inside: not searched", replace("x", "y"), "<a:t>x<!--c--></a:t>", "<a:t>x<!--c--></a:t>", 0},
        {"text between references", replace("b", "c"), "<a:t>&lt;b&gt;</a:t>", "<a:t>&lt;c&gt;</a:t>", 1},
        {"replacement escaped", replace("T", "&<\n"), "<a:t>AT</a:t>", "<a:t>A&amp;&lt;\n</a:t>", 1},
        {"changed node escaped whole", replace("a", "b"), "<a:t>a>'</a:t>", "<a:t>b&gt;&apos;</a:t>", 1},
        {"attributes and outside text kept", replace("x", "y"),
         "<p:cNvPr name=\"x\" descr='x'/>x<a:t>x</a:t><a:t/>x<!--x--><a:t><![CDATA[x]]></a:t>",
         "<p:cNvPr name=\"x\" descr='x'/>x<a:t>y</a:t><a:t/>x<!--x--><a:t>y</a:t>", 2},
        {"any prefix", replace("x", "y"), "<t>x</t><w:t>x</w:t><a:tab>x</a:tab>", "<t>y</t><w:t>y</w:t><a:tab>x</a:tab>",
         2},
        {"empty search", replace("", "y"), "<a:t>x</a:t>", "<a:t>x</a:t>", 0},
        {"multibyte", replace("é", "e"), "<a:t>Café é</a:t>", "<a:t>Cafe e</a:t>", 2},
        {"invalid UTF-8 in a text element", replace("x", "y"), "<a:t>\xff</a:t>",
         "xml text decode error: invalid utf-8 sequence in text node", 0},
        {"invalid UTF-8 outside text elements", replace("x", "y"), "<a:b>\xff</a:b><a:t>x</a:t>",
         "<a:b>\xff</a:b><a:t>y</a:t>", 1},
        {"malformed", replace("x", "y"), "<a:t>x</a:b>",
         "xml error: mismatched end tag: expected </a:t>, found </a:b> at position 6", 0},
    };
    run_cases(cases);
}

TEST(ReplaceTextNodes, UntouchedBytesPassThrough) {
    // The BOM, XML declaration, CRLF, single-quoted and spaced attributes, comment and processing
    // instruction must all come back byte for byte when nothing matches.
    const std::string slide =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<p:sld xmlns:a='urn:a' xmlns:p=\"urn:p\"><!-- c --><p:cSld>\r\n  <a:t xml:space = \"preserve\" >one&#x20;"
        "two</a:t><?pi x?></p:cSld></p:sld>";
    auto same = replace_text_nodes(slide, "three", "3");
    ASSERT_TRUE(same);
    EXPECT_EQ(same->xml, slide);
    auto changed = replace_text_nodes(slide, "two", "2");
    ASSERT_TRUE(changed);
    std::string expected = slide;
    // "one&#x20;two</a:t>" begins with the 12 bytes "one&#x20;two"; since the element changed it
    // is written back decoded, and "&#x20;" becomes a plain space in "one 2".
    expected.replace(expected.find("one&#x20;two</a:t>"), 12, "one 2");
    EXPECT_EQ(changed->xml, expected);
}

// The shape's paragraphs are replaced by one plain paragraph per line, and a trailing line feed
// adds an empty one. Shape indexes count p:sp elements in document order, including those inside
// groups but not pictures or the groups themselves: in mixed, box is 0, g0 is 1, g1 is 2 and title
// is 3, so 4 is past the end and leaves the slide as it was. A shape with no text body, or a
// self-closing one, is left unchanged.
TEST(ShapeText, ParagraphsBecomePlainLines) {
    auto set = [](std::uint64_t shape, std::string text) -> Edit {
        return [=](std::string_view xml) { return set_shape_text_at_index_in_slide(xml, shape, text); };
    };
    const std::string one = sp(body(para("<a:pPr algn=\"ctr\"/>" + run("old") + end_para)));
    const std::string three = sp(body(para(run("1")) + "<a:p/>" + para("<a:fld id=\"f\"><a:t>3</a:t></a:fld>")));
    const std::string empty_run = plain("");
    // text box, picture, group of two shapes, title
    const std::string mixed =
        tree(sp(body(plain("box"))) + pic + group(sp(body(plain("g0"))) + sp(body(plain("g1")))) +
             sp(body(plain("title"))));
    // Builds the expected slide by swapping one shape's paragraph; names lists the four text
    // shapes in counting order, so the same number is both the shape index and the name index.
    auto mixed_with = [&](int which, const std::string& text) {
        const std::string names[] = {"box", "g0", "g1", "title"};
        std::string out = mixed;
        const std::string old = plain(names[which]);
        out.replace(out.find(old), old.size(), plain(text));
        return out;
    };
    const std::vector<Case> cases = {
        {"empty text", set(0, ""), one, sp(body(empty_run)), 1},
        {"trailing line feed", set(0, "a\n"), one, sp(body(plain("a") + empty_run)), 1},
        {"three paragraphs", set(0, "x"), three, sp(body(plain("x"))), 3},
        {"no paragraph at all", set(0, "x"), sp("<p:txBody><a:bodyPr/></p:txBody>"),
         sp("<p:txBody><a:bodyPr/>" + plain("x") + "</p:txBody>"), 1},
        {"no text body", set(0, "x"), sp(""), sp(""), 0},
        {"self-closing text body", set(0, "x"), sp("<p:txBody/>"), sp("<p:txBody/>"), 0},
        {"index past the shapes", set(4, "x"), mixed, mixed, 0},
        {"pictures and groups not counted", set(1, "x"), mixed, mixed_with(1, "x"), 1},
        {"shapes in groups counted", set(3, "x"), mixed, mixed_with(3, "x"), 1},
        {"escaped", set(0, "<"), one, sp(body(plain("&lt;"))), 1},
        {"cut inside the body", set(0, "x"), "<p:sp><p:txBody><a:bodyPr/>",
         "xml text decode error: unexpected end of XML while rewriting text body", 0},
    };
    run_cases(cases);
}

// The first text element of the addressed paragraph takes the whole text, and later text elements
// are emptied while run properties and breaks stay. Line feeds are not split but escaped into the
// text. When references or CDATA sit in the text, the paragraph ends up holding only the new text.
// A paragraph with no text element, or an index past the paragraphs, leaves the slide unchanged.
TEST(ParagraphText, FirstTextNodeTakesTheWholeText) {
    auto set = [](std::uint64_t shape, std::uint64_t paragraph, std::string text) -> Edit {
        return [=](std::string_view xml) {
            return set_shape_paragraph_text_at_index_in_slide(xml, shape, paragraph, text);
        };
    };
    const std::string bold = "<a:r><a:rPr b=\"1\"/><a:t>Hel</a:t></a:r>";
    const std::string italic = "<a:r><a:rPr i=\"1\"/><a:t>lo</a:t></a:r>";
    const std::string two_runs = sp(body(para("<a:pPr/>" + bold + "<a:br/>" + italic + end_para)));
    const std::string other = sp(body(plain("keep") + para(run("p1"))));
    const std::string only_end = sp(body(para(end_para) + para("<a:r><a:t/></a:r>")));
    const std::vector<Case> cases = {
        {"two runs", set(0, 0, "New"), two_runs,
         sp(body(para("<a:pPr/><a:r><a:rPr b=\"1\"/><a:t>New</a:t></a:r><a:br/><a:r><a:rPr i=\"1\"/><a:t></a:t></a:r>" +
                      end_para))),
         2},
        {"second paragraph only", set(0, 1, "x"), other, sp(body(plain("keep") + para(run("x")))), 1},
        // The paragraph holds exactly the new text: references and CDATA do not survive.
        {"references dropped", set(0, 0, "X"), sp(body(plain("AT&amp;T"))), sp(body(plain("X"))), 3},
        {"reference first", set(0, 0, "X"), sp(body(plain("&amp;T"))), sp(body(plain("X"))), 2},
        {"CDATA dropped", set(0, 0, "X"), sp(body(plain("a<![CDATA[b]]>"))), sp(body(plain("X"))), 2},
        {"no text content", set(0, 0, "X"), only_end, only_end, 0},
        {"index past the paragraphs", set(0, 2, "X"), other, other, 0},
        {"not split, escaped", set(0, 0, "a\n<b"), other, sp(body(plain("a\n&lt;b") + para(run("p1")))), 1},
        {"other shapes untouched", set(1, 0, "X"), tree(sp(body(plain("a"))) + sp(body(plain("b")))),
         tree(sp(body(plain("a"))) + sp(body(plain("X")))), 1},
    };
    run_cases(cases);
}

// Run indexes count a:r elements over the whole slide in document order: the bold run is 0, the
// table cell's run 1, the self-closing run 2 and the group's run 3. A self-closing run is opened
// and given a text element. Fields and breaks are not counted.
TEST(RunText, CountsRunsOfTheWholeSlide) {
    auto set = [](std::uint64_t index, std::string text) -> Edit {
        return [=](std::string_view xml) { return replace_text_run_at_index_in_slide(xml, index, text); };
    };
    const std::string bold = "<a:r><a:rPr lang=\"en-US\" b=\"1\" dirty=\"0\"/><a:t>old</a:t></a:r>";
    const std::string table = "<p:graphicFrame><a:tbl><a:tr><a:tc><a:txBody>" + plain("cell") +
                              "</a:txBody></a:tc></a:tr></a:tbl></p:graphicFrame>";
    const std::string slide = tree(sp(body(para(bold))) + table + group(sp(body(para("<a:r/>" + run("g"))))));
    auto with = [&](const std::string& old, const std::string& now) {
        std::string out = slide;
        out.replace(out.find(old), old.size(), now);
        return out;
    };
    const std::vector<Case> cases = {
        {"run properties kept exactly", set(0, "N"), slide,
         with(bold, "<a:r><a:rPr lang=\"en-US\" b=\"1\" dirty=\"0\"/><a:t>N</a:t></a:r>"), 1},
        {"table runs counted", set(1, "N"), slide, with("<a:t>cell</a:t>", "<a:t>N</a:t>"), 1},
        {"self-closing run", set(2, "N&"), slide, with("<a:r/>", "<a:r><a:t>N&amp;</a:t></a:r>"), 1},
        {"runs in groups", set(3, "N"), slide, with("<a:t>g</a:t>", "<a:t>N</a:t>"), 1},
        {"index past the runs", set(4, "N"), slide, slide, 0},
        {"fields and breaks are not runs", set(0, "N"),
         para("<a:fld id=\"f\"><a:t>1</a:t></a:fld><a:br/><a:r><a:t>2</a:t></a:r>"),
         para("<a:fld id=\"f\"><a:t>1</a:t></a:fld><a:br/><a:r><a:t>N</a:t></a:r>"), 1},
    };
    run_cases(cases);
}

// A new paragraph goes at the end of the body, and its line feeds are kept in one run rather than
// split. A new run goes before endParaRPr, even one with children, or else before the paragraph's
// end tag. A shape without a text body, or a paragraph index past the end, leaves the slide
// unchanged.
TEST(AppendText, ParagraphsAndRunsGoWhereTheSchemaWantsThem) {
    auto append_paragraph = [](std::uint64_t shape, std::string text) -> Edit {
        return [=](std::string_view xml) { return append_shape_paragraph_text_in_slide(xml, shape, text); };
    };
    auto append_run = [](std::uint64_t shape, std::uint64_t paragraph, std::string text) -> Edit {
        return [=](std::string_view xml) { return append_shape_text_run_in_slide(xml, shape, paragraph, text); };
    };
    const std::string shape = sp(body(para(run("a") + end_para) + para(run("b"))));
    const std::vector<Case> cases = {
        {"paragraph at the end of the body", append_paragraph(0, "x\ny"), shape,
         sp(body(para(run("a") + end_para) + para(run("b")) + plain("x\ny"))), 1},
        {"no text body", append_paragraph(0, "x"), sp(""), sp(""), 0},
        // Runs precede the end-of-paragraph properties in the schema.
        {"run before endParaRPr", append_run(0, 0, "<x"), shape,
         sp(body(para(run("a") + "<a:r><a:t>&lt;x</a:t></a:r>" + end_para) + para(run("b")))), 1},
        {"run before the end tag", append_run(0, 1, "x"), shape,
         sp(body(para(run("a") + end_para) + para(run("b") + "<a:r><a:t>x</a:t></a:r>"))), 1},
        {"endParaRPr with children", append_run(0, 0, "x"),
         sp(body(para("<a:endParaRPr><a:solidFill/></a:endParaRPr>"))),
         sp(body(para("<a:r><a:t>x</a:t></a:r><a:endParaRPr><a:solidFill/></a:endParaRPr>"))), 1},
        {"index past the paragraphs", append_run(0, 2, "x"), shape, shape, 0},
    };
    run_cases(cases);
}

// Slot n puts the break before run n, and the slot after the last run puts it before endParaRPr or
// the end tag; any higher slot is an error. A self-closing paragraph is opened to take the break
// and still counts as a paragraph. A paragraph index past the end leaves the slide unchanged
// instead of failing.
TEST(LineBreak, RunSlotPlacesTheBreak) {
    auto insert = [](std::uint64_t paragraph, std::uint64_t slot) -> Edit {
        return [=](std::string_view xml) { return insert_shape_paragraph_line_break_in_slide(xml, 0, paragraph, slot); };
    };
    const std::string two = sp(body(para(run("a") + run("b") + end_para)));
    const std::string plain_two = sp(body(para(run("a") + run("b"))));
    const std::string with_empty = sp(body("<a:p algn=\"l\"/>" + para(run("c"))));
    const std::vector<Case> cases = {
        {"slot 0", insert(0, 0), two, sp(body(para("<a:br/>" + run("a") + run("b") + end_para))), 1},
        {"slot 1", insert(0, 1), two, sp(body(para(run("a") + "<a:br/>" + run("b") + end_para))), 1},
        {"slot 2 before endParaRPr", insert(0, 2), two, sp(body(para(run("a") + run("b") + "<a:br/>" + end_para))), 1},
        {"slot 2 at the end tag", insert(0, 2), plain_two, sp(body(para(run("a") + run("b") + "<a:br/>"))), 1},
        {"slot 3", insert(0, 3), two, "invalid input: run slot out of range", 0},
        {"self-closing paragraph, slot 0", insert(0, 0), with_empty,
         sp(body("<a:p algn=\"l\"><a:br/></a:p>" + para(run("c")))), 1},
        {"self-closing paragraph, slot 1", insert(0, 1), with_empty, "invalid input: run slot out of range", 0},
        {"self-closing paragraphs counted", insert(1, 1), with_empty,
         sp(body("<a:p algn=\"l\"/>" + para(run("c") + "<a:br/>"))), 1},
        {"index past the paragraphs", insert(2, 0), with_empty, with_empty, 0},
    };
    run_cases(cases);
}

// Group indexes count every p:grpSp in document order, so the nested group is group 1. Child
// indexes count only the direct p:sp children of that group, skipping nested groups and pictures:
// sp "a" is child 0 and sp "b" is child 1. One past the last paragraph or run appends a new one,
// placing a run before endParaRPr if present; two past leaves the slide unchanged. Setting a
// paragraph fills its first text element and empties the rest.
TEST(GroupChildText, DirectChildrenOfTheAddressedGroup) {
    auto set_text = [](std::uint64_t g, std::uint64_t c, std::string text) -> Edit {
        return [=](std::string_view xml) { return set_group_shape_child_text_in_slide(xml, g, c, text); };
    };
    auto set_paragraph = [](std::uint64_t g, std::uint64_t c, std::uint64_t p, std::string text) -> Edit {
        return [=](std::string_view xml) { return set_group_shape_child_paragraph_text_in_slide(xml, g, c, p, text); };
    };
    auto set_run = [](std::uint64_t g, std::uint64_t c, std::uint64_t p, std::uint64_t r, std::string text) -> Edit {
        return [=](std::string_view xml) { return set_group_shape_child_run_text_in_slide(xml, g, c, p, r, text); };
    };
    // Group 0 holds: sp "a", nested group 1 (sp "n"), picture, sp "b".
    const std::string slide = tree(sp(body(plain("top"))) +
                                   group(sp(body(plain("a"))) + group(sp(body(plain("n")))) + pic +
                                         sp(body(para(run("b1") + run("b2") + end_para)))));
    auto with = [&](const std::string& old, const std::string& now) {
        std::string out = slide;
        out.replace(out.find(old), old.size(), now);
        return out;
    };
    const std::string empty_t = tree(group(sp(body(para("<a:r><a:t></a:t></a:r><a:r><a:t>z</a:t></a:r>")))));
    const std::vector<Case> cases = {
        {"first child", set_text(0, 0, "x"), slide, with(plain("a"), plain("x")), 1},
        {"nested groups are not children", set_text(0, 1, "x\ny"), slide,
         with(para(run("b1") + run("b2") + end_para), plain("x") + plain("y")), 1},
        {"nested groups are counted as groups", set_text(1, 0, "x"), slide, with(plain("n"), plain("x")), 1},
        {"child past the children", set_text(0, 2, "x"), slide, slide, 0},
        {"paragraph", set_paragraph(0, 1, 0, "x"), slide,
         with(run("b1") + run("b2"), run("x") + run("")), 2},
        {"paragraph, references dropped", set_paragraph(0, 0, 0, "x"),
         tree(group(sp(body(plain("A&amp;B"))))), tree(group(sp(body(plain("x"))))), 3},
        {"paragraph, empty text element filled", set_paragraph(0, 0, 0, "x"), empty_t,
         tree(group(sp(body(para("<a:r><a:t>x</a:t></a:r><a:r><a:t></a:t></a:r>"))))), 2},
        {"paragraph one past the last", set_paragraph(0, 0, 1, "x"), slide,
         with(plain("a"), plain("a") + plain("x")), 1},
        {"paragraph two past the last", set_paragraph(0, 0, 2, "x"), slide, slide, 0},
        {"run", set_run(0, 1, 0, 1, "x"), slide, with(run("b2"), run("x")), 1},
        {"run one past the last, before endParaRPr", set_run(0, 1, 0, 2, "x"), slide,
         with(run("b2") + end_para, run("b2") + "<a:r><a:t>x</a:t></a:r>" + end_para), 1},
        {"run one past the last, at the end tag", set_run(0, 0, 0, 1, "x"), slide,
         with(plain("a"), para("<a:r><a:t>a</a:t></a:r><a:r><a:t>x</a:t></a:r>")), 1},
        {"self-closing run", set_run(0, 0, 0, 0, "x"), tree(group(sp(body(para("<a:r/>"))))),
         tree(group(sp(body(para("<a:r><a:t>x</a:t></a:r>"))))), 1},
        {"run two past the last", set_run(0, 1, 0, 3, "x"), slide, slide, 0},
    };
    run_cases(cases);
}
