#pragma once
// The slide order that every slide index means: the presentation's slide-id list when it
// names exactly the slide parts present, otherwise the slide parts in the natural order of
// their names.

#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/xml_package_helpers/package/package_reader.hpp"

namespace velbrix {

inline constexpr std::string_view presentation_part = "ppt/presentation.xml";

// Relationship ids (attributes "*:id") of the sldId elements, in document order.
[[nodiscard]] Result<std::vector<std::string>> slide_relationship_ids_in_presentation(std::string_view presentation_xml);

// The slide parts in presentation order.
[[nodiscard]] Result<std::vector<std::string>> slide_parts(const PackageReader& reader);

}  // namespace velbrix
