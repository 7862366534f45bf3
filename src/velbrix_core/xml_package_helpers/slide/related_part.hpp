#pragma once
// The part a part's relationship of one type leads to (a slide's notes slide or layout, a
// layout's master), as the editor holds it.

#include <optional>
#include <string>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/xml_package_helpers/slide/slide_editor.hpp"

namespace velbrix {

// The target of the first internal relationship of `source_part` whose type ends with
// `type_suffix` ("/notesSlide"), when the package holds that part; nothing otherwise.
[[nodiscard]] Result<std::optional<std::string>> related_part(const SlideEditor& parts, std::string_view source_part,
                                                              std::string_view type_suffix);

}  // namespace velbrix
