#pragma once
// A presentation's summary as the Python objects its JSON text parses to.

#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_native/object_sink.hpp"

namespace velbrix::native {

// The slides summarised on the caller's thread (which holds the interpreter's lock) are built
// as objects there and then, while the other threads go on summarising; the others are taped
// and built from their tapes afterwards. Fails as summarize_presentation does.
[[nodiscard]] Result<PythonValue> summarize_presentation_objects(std::string_view path);

}  // namespace velbrix::native
