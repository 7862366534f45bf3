#pragma once
// "[Content_Types].xml": the content type a part has, and text-level edits that add or drop
// its Default and Override elements.

#include <optional>
#include <string>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/xml_package_helpers/package/part_names.hpp"

namespace velbrix {

inline constexpr std::string_view content_types_part = "[Content_Types].xml";

// Adds a Default element unless the text already holds Extension="{extension}";
// InvalidInput when it must add one and "</Types>" is missing.
[[nodiscard]] Result<std::string> ensure_default_content_type(std::string_view types_text, std::string_view extension,
                                                              std::string_view content_type);
// Adds an Override element (values unescaped) without looking for an existing one;
// XmlTextDecode when "</Types>" is missing.
[[nodiscard]] Result<std::string> append_content_type_override(std::string_view types_bytes,
                                                               std::string_view part_name,
                                                               std::string_view content_type);

// The content type the package gives the part: its Override (part names compared without
// regard to ASCII case), else the Default of its extension (also without case), else nothing.
[[nodiscard]] std::optional<std::string> content_type_of(std::string_view types_text, std::string_view part_name);

// Drops the Override elements that name one of `part_names` (without leading "/", compared
// without regard to ASCII case); everything else passes through byte for byte.
[[nodiscard]] Result<std::string> remove_content_type_overrides(std::string_view types_bytes,
                                                                const PartNameSet& part_names);

}  // namespace velbrix
