/*
 * Checks how new entries are added to a [Content_Types].xml text. ensure_default_content_type adds
 * a Default just before </Types> only when that extension is not already present, and the match is
 * case-sensitive. append_content_type_override appends even when the part already has an Override.
 * When </Types> is missing, the two functions fail with different error texts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "velbrix_core/xml_package_helpers/package/content_types.hpp"

namespace velbrix {
namespace {

// One Default for "png" and one Override for slide3 with content type "old", so each case either
// finds or misses an existing entry.
const std::string types = "<Types><Default Extension=\"png\" ContentType=\"image/png\"/>"
                          "<Override PartName=\"/ppt/slides/slide3.xml\" ContentType=\"old\"/></Types>";

TEST(ContentTypes, EnsureAddsOnlyWhatIsMissing) {
    struct Case {
        Result<std::string> result;
        std::string expected;
    };
    const std::string end = "</Types>";
    // The expected texts are body plus the new element plus "</Types>", which shows that the new
    // element goes directly before the closing tag.
    const std::string body = types.substr(0, types.size() - end.size());
    // The fourth case has no </Types> at all and still succeeds unchanged, because the existing
    // Extension="png" is found before the closing tag is looked for.
    const Case cases[] = {
        {ensure_default_content_type(types, "png", "x"), types},
        {ensure_default_content_type(types, "PNG", "image/png"),
         body + "<Default Extension=\"PNG\" ContentType=\"image/png\"/></Types>"},
        {ensure_default_content_type(types, "a\"b", "c&d"),
         body + "<Default Extension=\"a&quot;b\" ContentType=\"c&amp;d\"/></Types>"},
        {ensure_default_content_type("Extension=\"png\"", "png", "x"), "Extension=\"png\""},
        {append_content_type_override(types, "/ppt/slides/slide3.xml", "a&b"),
         body + "<Override PartName=\"/ppt/slides/slide3.xml\" ContentType=\"a&b\"/></Types>"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.result) << c.result.error().display();
        EXPECT_EQ(*c.result, c.expected);
    }
    // The self-closing "<Types/>" has no closing marker, and each function reports this with its
    // own error kind and text.
    EXPECT_EQ(ensure_default_content_type("<Types/>", "png", "x").error().display(),
              "invalid input: [Content_Types].xml is missing </Types>");
    EXPECT_EQ(append_content_type_override("<Types/>", "/a", "x").error().display(),
              "xml text decode error: expected closing marker </Types>");
}

}  // namespace
}  // namespace velbrix
