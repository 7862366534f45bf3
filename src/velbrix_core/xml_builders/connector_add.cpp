/*
 * Validates every argument of a connector request before calling add_shape_to_slide with a
 * NewShape. A NewShape is a builder that turns the id it is given into XML, the number of shapes
 * it emits, their bounding box and an optional check run against the slide text.
 * add_slide_connector builds one connector whose ends may be glued to shapes already on the slide,
 * so its check looks those shapes up. The second entry point builds two auto shapes and a
 * connector glued between them from consecutive ids, and needs no check.
 */
#include "velbrix_core/xml_builders/connector_add.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/xml_builders/auto_shapes.hpp"
#include "velbrix_core/xml_builders/connectors.hpp"
#include "velbrix_core/xml_builders/shape_insertion.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

// Shape ids and connection-site indices are 32-bit unsigned in the schema.
constexpr std::uint64_t largest_id = 4294967295;

// The smallest box holding both; for a = {0, 0, 10, 10} and b = {5, 20, 10, 5} it gives x 0, y 0,
// cx max(10, 15) = 15, cy max(10, 25) = 25.
TransformSummary union_of(const TransformSummary& a, const TransformSummary& b) {
    const std::int64_t x = std::min(a.x, b.x);
    const std::int64_t y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.cx, b.x + b.cx) - x, std::max(a.y + a.cy, b.y + b.cy) - y};
}

// Each end point coordinate must lie within max_coordinate; the names are the parameter names a
// refusal reports, so both entry points share this check under their own wording.
Result<ConnectorEnds> checked_ends(std::uint64_t bx, std::uint64_t by, std::uint64_t ex, std::uint64_t ey,
                                   std::array<std::string_view, 4> names) {
    auto checked = check_unsigned_range({{names[0], bx}, {names[1], by}, {names[2], ex}, {names[3], ey}},
                                        static_cast<std::uint64_t>(max_coordinate));
    if (!checked) return pass(checked);
    return ConnectorEnds{bx, by, ex, ey};
}

// A shape's frame checked under its own parameter names, so that a refusal says which shape it
// concerns; then the same geometry as any auto shape's.
Result<ShapeGeometry> named_geometry(std::array<std::string_view, 4> names, std::uint64_t x, std::uint64_t y,
                                     std::uint64_t cx, std::uint64_t cy) {
    auto checked = check_unsigned_range({{names[0], x}, {names[1], y}, {names[2], cx}, {names[3], cy}},
                                        static_cast<std::uint64_t>(max_coordinate));
    if (!checked) return pass(checked);
    return unsigned_geometry(x, y, cx, cy);
}

// One end's glue from the optional arguments: present with its shape id (site 0 by default).
struct GlueArguments {
    std::string_view id_name;
    std::string_view site_name;
    std::optional<std::uint64_t> shape_id;
    std::optional<std::uint64_t> site;
};

// No shape id means an unglued end, but a site given without its id is refused rather than
// dropped. With an id, id and site must fit 32 bits and a missing site becomes 0, so shape 7 alone
// gives Connection{7, 0}.
Result<std::optional<Connection>> connection_of(const GlueArguments& a) {
    if (!a.shape_id) {
        if (a.site) return failure(Message::ConnectionIndexWithoutShape, {a.site_name, a.id_name});
        return std::nullopt;
    }
    auto checked = check_unsigned_range({{a.id_name, *a.shape_id}, {a.site_name, a.site.value_or(0)}}, largest_id);
    if (!checked) return pass(checked);
    return Connection{*a.shape_id, a.site.value_or(0)};
}

// Glue only to shapes that are on the slide, and never to the connector itself.
SlideCheck glue_check(std::optional<Connection> start, std::optional<Connection> end) {
    // Both ends are captured by value because the returned check outlives this call. Start is
    // tested before end and the first failure is returned; testing the connector's own id before
    // the lookup gives a self-glue its own message.
    return [start, end](std::string_view slide_xml, std::uint64_t connector_id) -> Result<void> {
        const std::set<std::uint64_t> ids = used_shape_ids(slide_xml);
        for (const auto& connection : {start, end}) {
            if (!connection) continue;
            if (connection->shape_id == connector_id)
                return failure(Message::ConnectionToItself, {dec(connector_id)});
            if (!ids.contains(connection->shape_id))
                return failure(Message::ConnectionShapeMissing, {dec(connection->shape_id)});
        }
        return {};
    };
}

}  // namespace

Result<ConnectorAddSummary> add_slide_connector(std::string_view input, std::string_view output,
                                                std::uint64_t slide_index, GroupTarget target,
                                                std::string_view preset_geometry, std::uint64_t begin_x_emu,
                                                std::uint64_t begin_y_emu, std::uint64_t end_x_emu,
                                                std::uint64_t end_y_emu, std::optional<std::uint64_t> begin_shape_id,
                                                std::optional<std::uint64_t> begin_cxn_pt_idx,
                                                std::optional<std::uint64_t> end_shape_id,
                                                std::optional<std::uint64_t> end_cxn_pt_idx) {
    // The preset is checked first, so an unsupported one is reported before any coordinate.
    if (auto preset = connector_preset_geometry(preset_geometry); !preset) return std::unexpected(preset.error());
    auto ends = checked_ends(begin_x_emu, begin_y_emu, end_x_emu, end_y_emu,
                             {"begin_x_emu", "begin_y_emu", "end_x_emu", "end_y_emu"});
    if (!ends) return pass(ends);
    // Each end carries its own parameter names, so a refusal says whether begin or end was at
    // fault.
    auto start = connection_of({"begin_shape_id", "begin_cxn_pt_idx", begin_shape_id, begin_cxn_pt_idx});
    if (!start) return pass(start);
    auto end = connection_of({"end_shape_id", "end_cxn_pt_idx", end_shape_id, end_cxn_pt_idx});
    if (!end) return pass(end);
    // The builder receives the id chosen for the connector; an unglued end stays nullopt and gets
    // no stCxn or endCxn. The NewShape is completed by a count of one shape, the line's box as
    // bounds, and the glue check.
    NewShape shape{[&](std::uint64_t id) -> Result<std::string> {
                       return connector_shape_xml(id, preset_geometry, *ends, *start, *end);
                   },
                   1, bounds_of(*ends), glue_check(*start, *end)};
    // Compare the 2 passed by the second entry point, whose connector is built at id + 2.
    return summarize_addition<ConnectorAddSummary>(add_shape_to_slide(input, output, slide_index, target, shape),
                                                   output, slide_index, 0, preset_geometry);
}

Result<ConnectorAddSummary> add_slide_connected_connector_with_auto_shapes(
    std::string_view input, std::string_view output, std::uint64_t slide_index, GroupTarget target,
    std::string_view begin_preset_geometry, std::uint64_t begin_x_emu, std::uint64_t begin_y_emu,
    std::uint64_t begin_cx_emu, std::uint64_t begin_cy_emu, std::string_view end_preset_geometry,
    std::uint64_t end_x_emu, std::uint64_t end_y_emu, std::uint64_t end_cx_emu, std::uint64_t end_cy_emu,
    std::string_view connector_preset, std::uint64_t connector_begin_x_emu, std::uint64_t connector_begin_y_emu,
    std::uint64_t connector_end_x_emu, std::uint64_t connector_end_y_emu, std::uint64_t begin_cxn_pt_idx,
    std::uint64_t end_cxn_pt_idx) {
    // The display names double as the preset check for both auto shapes: begin is refused before
    // end, and both before the connector preset and any coordinate.
    auto begin_name = auto_shape_display_name(begin_preset_geometry);
    if (!begin_name) return pass(begin_name);
    auto end_name = auto_shape_display_name(end_preset_geometry);
    if (!end_name) return pass(end_name);
    if (auto preset = connector_preset_geometry(connector_preset); !preset) return std::unexpected(preset.error());
    auto begin_shape = named_geometry({"begin_x_emu", "begin_y_emu", "begin_cx_emu", "begin_cy_emu"}, begin_x_emu,
                                      begin_y_emu, begin_cx_emu, begin_cy_emu);
    if (!begin_shape) return pass(begin_shape);
    auto end_shape = named_geometry({"end_x_emu", "end_y_emu", "end_cx_emu", "end_cy_emu"}, end_x_emu, end_y_emu,
                                    end_cx_emu, end_cy_emu);
    if (!end_shape) return pass(end_shape);
    auto ends = checked_ends(connector_begin_x_emu, connector_begin_y_emu, connector_end_x_emu, connector_end_y_emu,
                             {"connector_begin_x_emu", "connector_begin_y_emu", "connector_end_x_emu",
                              "connector_end_y_emu"});
    if (!ends) return pass(ends);
    // Both sites are always given here, so they are range-checked directly instead of through
    // connection_of.
    auto sites = check_unsigned_range({{"begin_cxn_pt_idx", begin_cxn_pt_idx}, {"end_cxn_pt_idx", end_cxn_pt_idx}},
                                      largest_id);
    if (!sites) return pass(sites);
    const auto& b = *begin_shape;
    const auto& e = *end_shape;
    // Ids are consecutive: the begin shape takes id, the end shape id + 1, and the connector id +
    // 2, glued from the first to the second. The three pieces of XML are concatenated in that
    // order, and neither auto shape gets text or adjustment guides.
    NewShape shapes{[&](std::uint64_t id) -> Result<std::string> {
                        return auto_shape_xml(id, *begin_name, begin_preset_geometry, b, std::nullopt, {}) +
                               auto_shape_xml(id + 1, *end_name, end_preset_geometry, e, std::nullopt, {}) +
                               connector_shape_xml(id + 2, connector_preset, *ends,
                                                   Connection{id, begin_cxn_pt_idx}, Connection{id + 1, end_cxn_pt_idx});
                    },
                    3,
                    union_of(union_of({b.x, b.y, b.cx, b.cy}, {e.x, e.y, e.cx, e.cy}), bounds_of(*ends)),
                    {}};
    return summarize_addition<ConnectorAddSummary>(add_shape_to_slide(input, output, slide_index, target, shapes),
                                                   output, slide_index, 2, connector_preset);
}

}  // namespace velbrix
