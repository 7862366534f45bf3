#pragma once
// Helpers shared by the C++ tests that work on tokenizer events.
#include <gtest/gtest.h>

#include <string_view>

#include "velbrix_core/xml_package_helpers/xml/xml_events.hpp"

namespace velbrix::testing {

// The first event of `text` (a tag, a reference, ...), for tests of the event helpers.
inline xml::Event first_event(std::string_view text) {
    xml::Tokenizer tokenizer(text);
    auto event = tokenizer.next();
    EXPECT_TRUE(event.has_value());
    return event.value_or(xml::Event{});
}

}  // namespace velbrix::testing
