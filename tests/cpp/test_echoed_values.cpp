// Caller values echoed in messages: cut past a limit with their length, never inside a UTF-8
// sequence, and only where a message row says its placeholder holds such a value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/base/text_template.hpp"

using namespace velbrix;

namespace {

// Each case holds the value, the limit in characters and the exact echoed text.
struct EchoCase {
    std::string value;
    std::size_t limit;
    std::string expected;
};

TEST(EchoedValues, CutPastTheLimitWithTheirLength) {
    const std::string e_acute = "\xC3\xA9";
    std::string acutes;
    for (int i = 0; i < 4; ++i) acutes += e_acute;
    // Limits count characters, not bytes. Four é are 8 bytes but 4 characters, so at limit 3 three
    // é (6 bytes) pass unchanged. Four é are cut after the sixth byte and marked "(4 characters)".
    // "ab"+é+"d" is cut just after é, so é's two bytes are never split.
    const std::vector<EchoCase> cases = {
        {"", 3, ""},
        {"abc", 3, "abc"},
        {"abcd", 3, "abc\u2026 (4 characters)"},
        {acutes.substr(0, 6), 3, acutes.substr(0, 6)},
        {acutes, 3, acutes.substr(0, 6) + "\u2026 (4 characters)"},
        {"ab" + e_acute + "d", 3, "ab" + e_acute + "\u2026 (4 characters)"},
        {std::string(200, 'x'), echo_limit, std::string(200, 'x')},
        {std::string(100000, 'x'), echo_limit, std::string(200, 'x') + "\u2026 (100000 characters)"},
    };
    // These cases pin echo_limit at 200: a 200-character value passes whole, and a
    // 100000-character value keeps its first 200.
    for (const EchoCase& c : cases) EXPECT_EQ(echoed(c.value, c.limit), c.expected) << c.value;
    // Paths get a larger limit of 4096 characters.
    EXPECT_EQ(echoed_path(std::string(4096, 'p')), std::string(4096, 'p'));
    EXPECT_EQ(echoed_path(std::string(4097, 'p')), std::string(4096, 'p') + "\u2026 (4097 characters)");
}

TEST(EchoedValues, MessagesCutOnlyTheCallersValue) {
    const std::string huge(1000, 'q');
    const std::string listed(300, 'l');
    // Only the second argument, the caller's value, is cut. The 300-character list in the third
    // argument is echoed whole.
    EXPECT_EQ(failure(Message::ValueNotInList, {"placeholder_type", huge, listed}).error().display(),
              "invalid input: placeholder_type " + std::string(200, 'q') + "\u2026 (1000 characters) is not one of " +
                  listed);
    EXPECT_EQ(failure(Message::UnsupportedAutoShapePreset, {"rect"}).error().display(),
              "invalid input: unsupported auto shape preset geometry: rect");
    // A 300-character path stays whole.
    const std::string path(300, 'p');
    EXPECT_EQ(failure(Message::PathWithoutExtension, {"image", path}).error().display(),
              "invalid input: image path has no extension: " + path);
}

TEST(EchoedValues, OsErrorsNameTheirPath) {
    EXPECT_EQ(os_error_text(2, "/a/b.pptx"), "No such file or directory (os error 2): /a/b.pptx");
    // An empty path is named as "the path is empty" rather than left blank.
    EXPECT_EQ(os_error_text(2, ""), "No such file or directory (os error 2): the path is empty");
    // Long paths in OS errors are cut the same way as echoed_path, at 4096 characters.
    EXPECT_EQ(os_error_text(36, std::string(5000, 'n')),
              "File name too long (os error 36): " + std::string(4096, 'n') + "\u2026 (5000 characters)");
}

}  // namespace
