// Text that XML cannot hold: the one rule of the text writers (line ends, control
// characters, U+FFFE and U+FFFF, vertical tabs as line breaks where a text can hold one),
// seen through the writers and through every kind of in-slide text edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velbrix_core/text_rewrite/text_content.hpp"
#include "velbrix_core/text_rewrite/text_helpers.hpp"

using namespace velbrix;

namespace {

struct TextCase {
    std::string text;
    std::string expected;
};

std::string p_runs(const std::string& inner) { return "<a:p>" + inner + "</a:p>"; }
std::string r(const std::string& text) { return "<a:r><a:t>" + text + "</a:t></a:r>"; }

}  // namespace

// Plain text keeps tab and line feed. Other control characters below 0x20 become _xHHHH_ with four
// uppercase hex digits. Both "\r\n" and a lone "\r" become "\n", so "\r\r\n\n" reads as a lone
// "\r", then "\r\n", then "\n": three line feeds. U+FFFE and U+FFFF are escaped, while their
// neighbours U+FFFD and U+FFFA pass unchanged.
TEST(HardeningText, PlainTextRule) {
    const std::vector<TextCase> cases = {
        {"plain \t\n text", "plain \t\n text"},
        {std::string("a\0b", 3), "a_x0000_b"},
        {"\x01\x08", "_x0001__x0008_"},
        {"a\vb", "a_x000B_b"},
        {"\f\x0e\x1f", "_x000C__x000E__x001F_"},
        {"a\r\nb", "a\nb"},
        {"a\rb", "a\nb"},
        {"\r\r\n\n", "\n\n\n"},
        {"\xEF\xBF\xBE|\xEF\xBF\xBF", "_xFFFE_|_xFFFF_"},
        {"\xEF\xBF\xBD \xEF\xBF\xBA", "\xEF\xBF\xBD \xEF\xBF\xBA"},  // U+FFFD and U+FFFA stay
        {"\xEF\xBF", "\xEF\xBF"},                                  // cut short: not a noncharacter
    };
    for (const TextCase& c : cases) EXPECT_EQ(plain_text(c.text), c.expected) << c.text;
    // write_plain_text also applies the XML escaping, so markup characters become entities beside
    // the _x0007_ escape, and the "\r" still turns into "\n".
    xml::EventWriter writer;
    write_plain_text(writer, "<\x07&\r>");
    EXPECT_EQ(writer.take(), "&lt;_x0007_&amp;\n&gt;");
}

// In the paragraph writers, each line end starts a new paragraph and a vertical tab becomes
// <a:br/> between two runs. A lone "\v" therefore yields an empty run on each side of the break.
// In "a\v\r\nb" the first paragraph ends with the break and an empty run before "b" opens the
// second.
TEST(HardeningText, ParagraphWritersTurnVerticalTabsIntoBreaks) {
    const std::string br = "<a:br/>";
    const std::vector<TextCase> cases = {
        {"a\vb", p_runs(r("a") + br + r("b"))},
        {"\v", p_runs(r("") + br + r(""))},
        {"a\r\nb\rc", p_runs(r("a")) + p_runs(r("b")) + p_runs(r("c"))},
        {"a\v\r\nb", p_runs(r("a") + br + r("")) + p_runs(r("b"))},
        {"x\x07y\x1b", p_runs(r("x_x0007_y_x001B_"))},
    };
    for (const TextCase& c : cases) EXPECT_EQ(replacement_paragraphs_xml(c.text), c.expected) << c.text;
    xml::EventWriter writer;
    // write_plain_paragraph writes a single paragraph. Only the vertical tab splits it; "\n" stays
    // inside the run, and "\r" is turned into "\n" there.
    write_plain_paragraph(writer, "a\nb\vc\rd");
    EXPECT_EQ(writer.take(), p_runs(r("a\nb") + br + r("c\nd")));
}

// Every in-slide text edit writes caller text under the same rule.
TEST(HardeningText, EveryTextEditFollowsTheRule) {
    // Caller text holding a vertical tab, a lone carriage return and a control character. as_run
    // is how it reads inside one run, where no break can stand: "\v" escaped and "\r" as "\n".
    const std::string text = "a\vb\rc\x01";
    const std::string as_run = "a_x000B_b\nc_x0001_";
    const std::string shape =
        "<p:sp><p:txBody><a:bodyPr/><a:p><a:r><a:rPr b=\"1\"/><a:t>old</a:t></a:r></a:p></p:txBody></p:sp>";
    const std::string group = "<p:grpSp>" + shape + "</p:grpSp>";
    // A failed edit is turned into its displayed error, so the mismatch message shows it instead
    // of the test stopping on an empty result.
    auto xml_of = [](Result<SlideEdit> edited) { return edited ? edited->xml : edited.error().display(); };
    const std::string br = "<a:br/>";
    struct Case {
        std::string what;
        std::string actual;
        std::string expected;
    };
    // Whole-shape and group-child text replace the body, so the old bold properties are gone and
    // "\r" starts a new paragraph. The appended paragraph and paragraph text keep "\r" as "\n"
    // inside one paragraph. Paragraph text repeats the first run's properties on the run after the
    // break. The run-level edits and the replacement have no place for a break, so "\v" is
    // escaped; the replacement of "ol" in "old" leaves the "d" behind the new text.
    const std::vector<Case> cases = {
        {"shape text", xml_of(set_shape_text_at_index_in_slide(shape, 0, text)),
         "<p:sp><p:txBody><a:bodyPr/>" + p_runs(r("a") + br + r("b")) + p_runs(r("c_x0001_")) + "</p:txBody></p:sp>"},
        {"group child text", xml_of(set_group_shape_child_text_in_slide(group, 0, 0, text)),
         "<p:grpSp><p:sp><p:txBody><a:bodyPr/>" + p_runs(r("a") + br + r("b")) + p_runs(r("c_x0001_")) +
             "</p:txBody></p:sp></p:grpSp>"},
        {"appended paragraph", xml_of(append_shape_paragraph_text_in_slide(shape, 0, text)),
         "<p:sp><p:txBody><a:bodyPr/><a:p><a:r><a:rPr b=\"1\"/><a:t>old</a:t></a:r></a:p>" +
             p_runs(r("a") + br + r("b\nc_x0001_")) + "</p:txBody></p:sp>"},
        {"paragraph text", xml_of(set_shape_paragraph_text_at_index_in_slide(shape, 0, 0, text)),
         "<p:sp><p:txBody><a:bodyPr/><a:p><a:r><a:rPr b=\"1\"/><a:t>a</a:t></a:r>" + br +
             "<a:r><a:rPr b=\"1\"/><a:t>b\nc_x0001_</a:t></a:r></a:p></p:txBody></p:sp>"},
        {"run text", xml_of(replace_text_run_at_index_in_slide(shape, 0, text)),
         "<p:sp><p:txBody><a:bodyPr/><a:p><a:r><a:rPr b=\"1\"/><a:t>" + as_run + "</a:t></a:r></a:p></p:txBody></p:sp>"},
        {"appended run", xml_of(append_shape_text_run_in_slide(shape, 0, 0, text)),
         "<p:sp><p:txBody><a:bodyPr/><a:p><a:r><a:rPr b=\"1\"/><a:t>old</a:t></a:r>" + r(as_run) +
             "</a:p></p:txBody></p:sp>"},
        {"replacement", xml_of(replace_text_nodes(shape, "ol", text)),
         "<p:sp><p:txBody><a:bodyPr/><a:p><a:r><a:rPr b=\"1\"/><a:t>" + as_run + "d</a:t></a:r></a:p></p:txBody></p:sp>"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

// In an existing paragraph a vertical tab splits the run that takes the text into two equal
// runs around a line break; where the text is not in a run, it is an escape.
TEST(HardeningText, ParagraphTextSplitsItsRunAtVerticalTabs) {
    // Sets paragraph 0 of shape 0 to "1\v2\v3", either directly or as child 0 of a group wrapped
    // around the same shape.
    auto set = [](std::string paragraph, bool group_child) {
        const std::string shape = "<p:sp><p:txBody>" + paragraph + "</p:txBody></p:sp>";
        auto edited = group_child
                          ? set_group_shape_child_paragraph_text_in_slide("<p:grpSp>" + shape + "</p:grpSp>", 0, 0, 0,
                                                                          "1\v2\v3")
                          : set_shape_paragraph_text_at_index_in_slide(shape, 0, 0, "1\v2\v3");
        return edited ? edited->xml : edited.error().display();
    };
    const std::string props = "<a:rPr lang=\"en\"><a:latin typeface=\"X\"/></a:rPr>";
    // The doubled space and single quotes show that the run's start tag is copied as written, not
    // rebuilt.
    const std::string run_start = "<a:r  id='r'>";
    // Each vertical tab closes the current run, writes a break, and reopens a copy of the first
    // run with its start tag and properties.
    const auto again = [&](const std::string& text) { return "</a:t></a:r><a:br/>" + run_start + props + "<a:t>" + text; };
    // The first run takes all the text, split into three runs; the following run "x" is kept but
    // emptied.
    EXPECT_EQ(set("<a:p>" + run_start + props + "<a:t>old</a:t></a:r><a:r><a:t>x</a:t></a:r></a:p>", false),
              "<p:sp><p:txBody><a:p>" + run_start + props + "<a:t>1" + again("2") + again("3") +
                  "</a:t></a:r><a:r><a:t></a:t></a:r></a:p></p:txBody></p:sp>");
    EXPECT_EQ(set("<a:p>" + run_start + props + "<a:t></a:t></a:r></a:p>", true),
              "<p:grpSp><p:sp><p:txBody><a:p>" + run_start + props + "<a:t>1" + again("2") + again("3") +
                  "</a:t></a:r></a:p></p:txBody></p:sp></p:grpSp>");
    // Text held by a field rather than a run cannot be split, so each vertical tab becomes the
    // _x000B_ escape.
    EXPECT_EQ(set("<a:p><a:fld id=\"f\"><a:t>old</a:t></a:fld></a:p>", false),
              "<p:sp><p:txBody><a:p><a:fld id=\"f\"><a:t>1_x000B_2_x000B_3</a:t></a:fld></a:p></p:txBody></p:sp>");
}
