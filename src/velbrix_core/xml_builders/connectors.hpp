#pragma once
// Connectors (p:cxnSp): plain, glued to shapes of the slide by id, or glued to two new auto
// shapes added with them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/shape_records.hpp"
#include "velbrix_core/models/summary_records.hpp"
#include "velbrix_core/xml_package_helpers/slide/shape_tree.hpp"

namespace velbrix {

// Succeeds for "line", "bentConnector3" and "curvedConnector3"; otherwise InvalidInput
// "unsupported connector preset geometry: {}".
[[nodiscard]] Result<void> connector_preset_geometry(std::string_view preset);

// A glue point: the connected shape's id and the index of its connection site.
struct Connection {
    std::uint64_t shape_id = 0;
    std::uint64_t site = 0;
};

struct ConnectorEnds {
    std::uint64_t begin_x = 0;
    std::uint64_t begin_y = 0;
    std::uint64_t end_x = 0;
    std::uint64_t end_y = 0;
};

// The box the connector's line spans.
[[nodiscard]] TransformSummary bounds_of(const ConnectorEnds& ends);

[[nodiscard]] std::string connector_shape_xml(std::uint64_t id, std::string_view preset, const ConnectorEnds& ends,
                                              const std::optional<Connection>& start,
                                              const std::optional<Connection>& end);

}  // namespace velbrix
