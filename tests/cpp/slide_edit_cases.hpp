#pragma once
// Case tables of in-slide edits: a tiny slide, the edit, and the exact output and count
// expected, or the error's display form.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/xml_package_helpers/slide/slide_edit.hpp"

namespace velbrix::testing {

using Edit = std::function<Result<SlideEdit>(std::string_view)>;

struct Case {
    std::string what;
    Edit edit;
    std::string input;
    std::string expected;  // the rewritten XML, or the error's display form
    std::uint64_t count = 0;
};

inline void run_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        auto edited = c.edit(c.input);
        if (!edited) {
            EXPECT_EQ(edited.error().display(), c.expected) << c.what;
            continue;
        }
        EXPECT_EQ(edited->xml, c.expected) << c.what;
        EXPECT_EQ(edited->count, c.count) << c.what;
    }
}

}  // namespace velbrix::testing
