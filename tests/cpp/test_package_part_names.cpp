/*
 * Checks the pure functions on package part names. It covers each part's relationship part name
 * and the reverse, resolving and relativizing targets, recognising slide and layout parts and
 * their numbers, natural ordering, and picking unused numbers and numbered part names. Each test
 * is a table of inputs with exact expected outputs, and some tests also check that two functions
 * invert each other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "velbrix_core/xml_package_helpers/package/part_names.hpp"

namespace velbrix {
namespace {

// The relationship part sits in a _rels folder beside the part and is named after the part's file
// plus ".rels"; the empty name, meaning the package itself, gives "_rels/.rels".
TEST(Relationships, RelationshipPartNames) {
    const std::pair<std::string, std::string> cases[] = {
        {"ppt/presentation.xml", "ppt/_rels/presentation.xml.rels"},
        {"ppt/slides/slide2.xml", "ppt/slides/_rels/slide2.xml.rels"},
        {"", "_rels/.rels"},
        {"top.xml", "_rels/top.xml.rels"},
    };
    for (const auto& [part, rels] : cases) EXPECT_EQ(relationship_part_name(part), rels) << part;
}

// Only a name of the form "{dir}/_rels/{file}.rels" is a relationship part; its source is the
// part whose relationship part name it is.
TEST(RelationshipSourcePart, InvertsTheRelationshipPartName) {
    // "_rels" counts only as the directory directly holding the file, so "a/_rels/b/_rels/c.rels"
    // maps to "a/_rels/b/c" while "a/_rels/b/c.rels" and "x_rels" do not; a name not ending in
    // .rels never maps.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"_rels/.rels", ""},
        {"ppt/_rels/presentation.xml.rels", "ppt/presentation.xml"},
        {"ppt/slides/_rels/slide3.xml.rels", "ppt/slides/slide3.xml"},
        {"_rels/top.xml.rels", "top.xml"},
        {"ppt/slides/_rels/slide3.xml.rels.rels", "ppt/slides/slide3.xml.rels"},
        {"a/_rels/b/_rels/c.rels", "a/_rels/b/c"},
        {"loose.rels", std::nullopt},
        {"a/_rels/b/c.rels", std::nullopt},
        {"a/x_rels/b.rels", std::nullopt},
        {"ppt/slides/_rels/slide3.xml", std::nullopt},
        {"ppt/slides/slide3.xml", std::nullopt},
    };
    // Each name that has a source must come back unchanged from relationship_part_name, so the two
    // functions stay inverse.
    for (const auto& [rels, source] : cases) {
        EXPECT_EQ(relationship_source_part(rels), source) << rels;
        if (source) {
            EXPECT_EQ(relationship_part_name(*source), rels);
        }
    }
}

// A leading "/" starts from the package root, ".." above the root is dropped
// ("../../../media/x.png" from ppt/slides gives "media/x.png"), and "." and empty segments vanish,
// so "//" collapses to one slash in the URL case too.
TEST(Relationships, TargetsResolveAgainstTheSourceDirectory) {
    struct Case {
        std::string source, target, expected;
    };
    const Case cases[] = {
        {"ppt/slides/slide1.xml", "../slideLayouts/slideLayout2.xml", "ppt/slideLayouts/slideLayout2.xml"},
        {"ppt/presentation.xml", "slides/slide1.xml", "ppt/slides/slide1.xml"},
        {"ppt/slides/slide1.xml", "../../../media/x.png", "media/x.png"},
        {"ppt/slides/slide1.xml", "/ppt/media/image1.png", "ppt/media/image1.png"},
        {"", "/x.xml", "x.xml"},
        {"", "ppt/presentation.xml", "ppt/presentation.xml"},
        {"a/b.xml", "./c//d/./e.xml", "a/c/d/e.xml"},
        {"a/b.xml", "http://example.com/x", "a/http:/example.com/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(resolve_target(c.source, c.target), c.expected) << c.target;
}

// A slide part is exactly lowercase "ppt/slides/slide", then digits, then ".xml". slide_number
// reads the number on its own, so "slide+7" gives 7 without being a slide part, and twenty digits
// give no number while the name still counts as a slide part.
TEST(SlideNames, SlideAndLayoutPartsAndNumbers) {
    struct Case {
        std::string name;
        bool slide;
        bool layout;
        std::optional<std::uint64_t> number;
    };
    const Case cases[] = {
        {"ppt/slides/slide12.xml", true, false, 12},
        {"ppt/slides/slide.xml", false, false, std::nullopt},
        {"ppt/slides/slideA.xml", false, false, std::nullopt},
        {"ppt/slides/_rels/slide1.xml.rels", false, false, std::nullopt},
        {"ppt/slides/Slide1.xml", false, false, std::nullopt},
        {"ppt/slides/slide+7.xml", false, false, 7},
        {"ppt/slides/slide99999999999999999999.xml", true, false, std::nullopt},
        {"ppt/slideLayouts/slideLayout3.xml", false, true, std::nullopt},
        {"ppt/slideLayouts/slideLayout.xml", false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_slide_part(c.name), c.slide) << c.name;
        EXPECT_EQ(is_slide_layout_part(c.name), c.layout) << c.name;
        EXPECT_EQ(slide_number(c.name), c.number) << c.name;
    }
}

// Numbers compare by value, so "slide02" and "slide2" are neither less nor greater, and a missing
// chunk orders first. Text compares by byte, so "B" (0x42) comes before "a" (0x61).
TEST(SlideNames, NaturalOrder) {
    struct Case {
        std::string a, b;
        bool less, greater;
    };
    const Case cases[] = {
        {"slide2", "slide10", true, false},
        {"slide02", "slide2", false, false},
        {"slide", "slide1", true, false},
        {"a1", "1a", true, false},  // a text chunk orders before a number chunk
        {"B", "a", true, false},
        {"x99999999999999999999", "x1", true, false},  // too large: 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(natural_less(c.a, c.b), c.less) << c.a << " < " << c.b;
        EXPECT_EQ(natural_less(c.b, c.a), c.greater) << c.b << " < " << c.a;
    }
    // natural_key splits a name into alternating text and number parts: "ab12c" gives "ab", 12,
    // "c".
    EXPECT_EQ(natural_key("ab12c"), (NaturalKey{std::string("ab"), std::uint64_t{12}, std::string("c")}));
}

// If count numbers fit after the largest used number in the range, the answer is that number plus
// one; otherwise it is the first gap of count free numbers from first. For example, {3, 9} with
// count 4 gives 10 to 13, so 10; {1, 3, last32} has a gap of one at 2, so it gives 4; used numbers
// outside the range are ignored; UINT64_MAX as the largest number does not wrap; and count 0 gives
// nothing.
TEST(UnusedNumbers, LargestPlusOneWhileTheRunFitsElseTheFirstGap) {
    constexpr std::uint64_t last32 = 4294967295;
    struct Case {
        std::set<std::uint64_t> used;
        std::uint64_t first, last, count;
        std::optional<std::uint64_t> expected;
    };
    const Case cases[] = {
        {{}, 1, last32, 1, 1},
        {{}, 256, 2147483647, 1, 256},
        {{3, 9}, 1, last32, 1, 10},
        {{3, 9}, 1, last32, 4, 10},
        {{last32}, 1, last32, 1, 1},
        {{1, 2, last32}, 1, last32, 1, 3},
        {{1, 4, last32}, 1, last32, 2, 2},
        {{1, 3, last32}, 1, last32, 2, 4},           // a gap of one does not hold two
        {{last32 - 1}, 1, last32, 1, last32},
        {{last32 - 1}, 1, last32, 2, 1},             // the run would pass the last number
        {{5000000000}, 1, last32, 1, 1},             // a used number beyond the range
        {{100}, 256, 2147483647, 1, 256},            // every used number below the range
        {{UINT64_MAX}, 1, UINT64_MAX, 1, 1},
        {{UINT64_MAX}, 0, UINT64_MAX, 1, 0},
        {{1, 2, 3}, 1, 3, 1, std::nullopt},           // nothing left
        {{}, 1, 3, 4, std::nullopt},                  // a run longer than the range
        {{1, 2}, 1, 3, 1, 3},
        {{}, 1, 3, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(next_unused_number(c.used, c.first, c.last, c.count), c.expected)
            << c.first << ".." << c.last << " x" << c.count;
    }
}

// Shared leading directories are dropped and one ".." is added per remaining source directory.
// "a/b/c.xml" to "a" shares none, since "a" is a file there, so the result is "../../a"; a source
// at the root gives the target unchanged.
TEST(PartNames, RelativeTargets) {
    struct Case {
        std::string source, target, expected;
    };
    const Case cases[] = {
        {"ppt/slides/slide4.xml", "ppt/media/image2.png", "../media/image2.png"},
        {"ppt/slides/slide4.xml", "ppt/slides/slide5.xml", "slide5.xml"},
        {"ppt/slides/slide1.xml", "ppt/slides/media.png", "media.png"},
        {"ppt/slides/slide4.xml", "ppt/notesSlides/notesSlide4.xml", "../notesSlides/notesSlide4.xml"},
        {"ppt/presentation.xml", "ppt/slides/slide1.xml", "slides/slide1.xml"},
        {"presentation.xml", "ppt/slides/slide1.xml", "ppt/slides/slide1.xml"},
        {"a/b/c.xml", "a", "../../a"},
        {"ppt/slides/slide1.xml", "docProps/app.xml", "../../docProps/app.xml"},
    };
    for (const auto& c : cases) EXPECT_EQ(make_relative_target(c.source, c.target), c.expected) << c.target;
}

// The digits ending the file's stem, before its last dot, are replaced by the lowest number that
// is free. "chart12" with 1 and 2 taken gives 3, "a9.b.c" has stem "a9.b" and so gives "a9.b1.c",
// and a stem without digits just gets 1 appended.
TEST(PartNames, NextFreeNumberedPart) {
    struct Case {
        PartNameSet names;
        std::string template_part;
        std::string expected;
    };
    const Case cases[] = {
        {{"ppt/charts/chart1.xml", "ppt/charts/chart2.xml"}, "ppt/charts/chart12.xml", "ppt/charts/chart3.xml"},
        {{}, "ppt/embeddings/Microsoft_Excel_Worksheet.xlsx", "ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx"},
        {{"ppt/media/1.png"}, "ppt/media/123.png", "ppt/media/2.png"},
        {{}, "ppt/embeddings/oleObject7", "ppt/embeddings/oleObject1"},
        {{"a1.b.c"}, "a9.b.c", "a9.b1.c"},
        {{}, "top", "top1"},
    };
    // Each case is copied because the call adds the chosen name to names, which the const table
    // cannot take and which the next check reads.
    for (auto c : cases) {
        EXPECT_EQ(next_free_numbered_part(c.names, c.template_part), c.expected) << c.template_part;
        EXPECT_TRUE(c.names.contains(c.expected));
    }
    // A set shared across calls gives consecutive names, because the first call recorded slide1.
    PartNameSet names;
    EXPECT_EQ(next_free_numbered_part(names, "ppt/slides/slide9.xml"), "ppt/slides/slide1.xml");
    EXPECT_EQ(next_free_numbered_part(names, "ppt/slides/slide9.xml"), "ppt/slides/slide2.xml");
}

}  // namespace
}  // namespace velbrix
