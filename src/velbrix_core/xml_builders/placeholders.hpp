#pragma once
// Placeholder shapes (p:sp with a p:ph reference): no geometry or text of their own, they
// take both from the layout and master placeholder of the same type and index.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velbrix_core/json/json_arg.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/shape_records.hpp"

namespace velbrix {

// Refuses values the schema does not know: a type, orientation or size outside its lists,
// an index that is not a decimal from 0 to 4294967295. Absent and empty values pass.
[[nodiscard]] Result<void> check_placeholder_spec(const PlaceholderShapeSpec& spec);

// The placeholders a layout gives its slides (date, footer and slide number left out).
[[nodiscard]] std::vector<PlaceholderShapeSpec> placeholder_specs_from_layout_xml(std::string_view layout_xml);

// The placeholder shape with id `id`, named after its type and a number no shape of the
// slide uses yet.
// The placeholders added to the slide text as its last top-level shapes, in order (each sees
// the names and ids of those before it), skipping when asked those the slide already has;
// their ids.
[[nodiscard]] Result<std::vector<std::uint64_t>> add_placeholders_to_slide(
    std::string& slide_xml, const std::vector<PlaceholderShapeSpec>& specs, bool skip_present);

[[nodiscard]] std::string placeholder_shape_xml(std::string_view slide_xml, std::uint64_t id,
                                                const PlaceholderShapeSpec& spec);

}  // namespace velbrix
