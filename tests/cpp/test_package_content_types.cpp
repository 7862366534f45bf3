#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "velbrix_core/xml_package_helpers/package/content_types.hpp"

namespace velbrix {
namespace {

const std::string types = "<Types><Default Extension=\"png\" ContentType=\"image/png\"/>"
                          "<Override PartName=\"/ppt/slides/slide3.xml\" ContentType=\"old\"/></Types>";

TEST(ContentTypes, EnsureAddsOnlyWhatIsMissing) {
    struct Case {
        Result<std::string> result;
        std::string expected;
    };
    const std::string end = "</Types>";
    const std::string body = types.substr(0, types.size() - end.size());
    const Case cases[] = {
        {ensure_default_content_type(types, "png", "x"), types},
        {ensure_default_content_type(types, "PNG", "image/png"),
         body + "<Default Extension=\"PNG\" ContentType=\"image/png\"/></Types>"},
        {ensure_default_content_type(types, "a\"b", "c&d"),
         body + "<Default Extension=\"a&quot;b\" ContentType=\"c&amp;d\"/></Types>"},
        {ensure_content_type_override(types, "/ppt/slides/slide3.xml", "new"), types},
        {ensure_content_type_override(types, "/ppt/slides/slide4.xml", "s"),
         body + "<Override PartName=\"/ppt/slides/slide4.xml\" ContentType=\"s\"/></Types>"},
        {ensure_default_content_type("Extension=\"png\"", "png", "x"), "Extension=\"png\""},
        {append_content_type_override(types, "/ppt/slides/slide3.xml", "a&b"),
         body + "<Override PartName=\"/ppt/slides/slide3.xml\" ContentType=\"a&b\"/></Types>"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.result) << c.result.error().display();
        EXPECT_EQ(*c.result, c.expected);
    }
    EXPECT_EQ(ensure_default_content_type("<Types/>", "png", "x").error().display(),
              "invalid input: [Content_Types].xml is missing </Types>");
    EXPECT_EQ(ensure_content_type_override("<Types/>", "/a", "x").error().display(),
              "invalid input: [Content_Types].xml is missing </Types>");
    EXPECT_EQ(append_content_type_override("<Types/>", "/a", "x").error().display(),
              "xml text decode error: expected closing marker </Types>");
}

TEST(ContentTypes, FindOverrideWithOrWithoutLeadingSlash) {
    const std::string text = "<Types><Default Extension=\"xml\" ContentType=\"d\"/>"
                             "<Override PartName=\"/ppt/charts/chart1.xml\" ContentType=\"c&amp;1\"/>"
                             "<Override PartName=\"/ppt/charts/chart1.xml\" ContentType=\"second\"/>"
                             "<Override PartName=\"/ppt/x.xml\"/>"
                             "<Override PartName=\"/ppt/y.xml\" ContentType=\"y\"></Types>";
    struct Case {
        std::string part;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"ppt/charts/chart1.xml", "c&1"},
        {"/ppt/charts/chart1.xml", "c&1"},
        {"ppt/x.xml", ""},
        {"ppt/missing.xml", std::nullopt},
        {"xml", std::nullopt},
        {"ppt/y.xml", "y"},  // read before the XML error
    };
    for (const auto& c : cases) EXPECT_EQ(find_content_type_override(text, c.part), c.expected) << c.part;
}

}  // namespace
}  // namespace velbrix
