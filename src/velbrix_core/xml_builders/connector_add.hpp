#pragma once
// Connectors placed at a group target: plain, glued to shapes of the slide by id, or glued to
// two new auto shapes added with them.

#include <cstdint>
#include <optional>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/shape_records.hpp"
#include "velbrix_core/xml_package_helpers/slide/shape_tree.hpp"

namespace velbrix {

// A connector at the target, glued at either end when that end's shape id is given (site 0
// unless given). Refuses a site without its shape id, a shape id that is not on the slide,
// and ids or sites beyond 32 bits.
[[nodiscard]] Result<ConnectorAddSummary> add_slide_connector(
    std::string_view input, std::string_view output, std::uint64_t slide_index, GroupTarget target,
    std::string_view preset_geometry, std::uint64_t begin_x_emu, std::uint64_t begin_y_emu, std::uint64_t end_x_emu,
    std::uint64_t end_y_emu, std::optional<std::uint64_t> begin_shape_id, std::optional<std::uint64_t> begin_cxn_pt_idx,
    std::optional<std::uint64_t> end_shape_id, std::optional<std::uint64_t> end_cxn_pt_idx);

// Two new auto shapes and a connector glued from the first to the second, at the target;
// reports the connector.
[[nodiscard]] Result<ConnectorAddSummary> add_slide_connected_connector_with_auto_shapes(
    std::string_view input, std::string_view output, std::uint64_t slide_index, GroupTarget target,
    std::string_view begin_preset_geometry, std::uint64_t begin_x_emu, std::uint64_t begin_y_emu,
    std::uint64_t begin_cx_emu, std::uint64_t begin_cy_emu, std::string_view end_preset_geometry,
    std::uint64_t end_x_emu, std::uint64_t end_y_emu, std::uint64_t end_cx_emu, std::uint64_t end_cy_emu,
    std::string_view connector_preset_geometry, std::uint64_t connector_begin_x_emu,
    std::uint64_t connector_begin_y_emu, std::uint64_t connector_end_x_emu, std::uint64_t connector_end_y_emu,
    std::uint64_t begin_cxn_pt_idx, std::uint64_t end_cxn_pt_idx);

}  // namespace velbrix
