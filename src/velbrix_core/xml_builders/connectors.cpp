/*
 * Builds the p:cxnSp element of a connector. The preset is checked against a fixed list, the end
 * points become a box plus flip flags, and glue points become stCxn and endCxn children.
 */
#include "velbrix_core/xml_builders/connectors.hpp"

#include <algorithm>
#include <utility>

#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/xml_builders/shape_insertion.hpp"
#include "velbrix_core/xml_package_helpers/xml/xml_scan.hpp"

namespace velbrix {

namespace {

constexpr std::string_view connector_presets[] = {"line", "bentConnector3", "curvedConnector3"};

// Placeholders in order: id, the number in the name, the cNvCxnSpPr element, flip attributes,
// offset x and y, extent cx and cy, and the preset.
constexpr std::string_view connector_template =
    "<p:cxnSp><p:nvCxnSpPr><p:cNvPr id=\"{}\" name=\"Connector {}\"/>{}<p:nvPr/></p:nvCxnSpPr><p:spPr>"
    "<a:xfrm{}><a:off x=\"{}\" y=\"{}\"/><a:ext cx=\"{}\" cy=\"{}\"/></a:xfrm><a:prstGeom prst=\"{}\"><a:avLst/>"
    "</a:prstGeom></p:spPr><p:style><a:lnRef idx=\"2\"><a:schemeClr val=\"accent1\"/></a:lnRef><a:fillRef idx=\"0\">"
    "<a:schemeClr val=\"accent1\"/></a:fillRef><a:effectRef idx=\"1\"><a:schemeClr val=\"accent1\"/></a:effectRef>"
    "<a:fontRef idx=\"minor\"><a:schemeClr val=\"tx1\"/></a:fontRef></p:style></p:cxnSp>";
constexpr std::string_view start_connection_template = "<a:stCxn id=\"{}\" idx=\"{}\"/>";
constexpr std::string_view end_connection_template = "<a:endCxn id=\"{}\" idx=\"{}\"/>";

}  // namespace

// End points may come in any order; for begin (100, 50) and end (40, 80) the box is x 40, y 50, cx
// 60, cy 30.
TransformSummary bounds_of(const ConnectorEnds& e) {
    const auto [left, right] = std::minmax(e.begin_x, e.end_x);
    const auto [top, bottom] = std::minmax(e.begin_y, e.end_y);
    return {static_cast<std::int64_t>(left), static_cast<std::int64_t>(top), static_cast<std::int64_t>(right - left),
            static_cast<std::int64_t>(bottom - top)};
}

Result<void> connector_preset_geometry(std::string_view preset) {
    if (std::ranges::find(connector_presets, preset) != std::end(connector_presets)) return {};
    return failure(Message::UnsupportedConnectorPreset, {preset});
}

std::string connector_shape_xml(std::uint64_t id, std::string_view preset, const ConnectorEnds& ends,
                                const std::optional<Connection>& start, const std::optional<Connection>& end) {
    std::string connections = "<p:cNvCxnSpPr/>";
    // An unglued connector gets the empty element; otherwise stCxn precedes endCxn inside it.
    if (start || end) {
        connections = "<p:cNvCxnSpPr>";
        if (start) connections += fill(start_connection_template, {dec(start->shape_id), dec(start->site)});
        if (end) connections += fill(end_connection_template, {dec(end->shape_id), dec(end->site)});
        connections += "</p:cNvCxnSpPr>";
    }
    std::string flips;
    // The box loses the direction of the line, so flips restore it: the example above runs right
    // to left and downward, so only flipH is set.
    if (ends.end_x < ends.begin_x) flips += " flipH=\"1\"";
    if (ends.end_y < ends.begin_y) flips += " flipV=\"1\"";
    const TransformSummary box = bounds_of(ends);
    // The name is numbered one below the id, so id 5 gives "Connector 4".
    return fill(connector_template, {dec(id), dec(id - 1), connections, flips, dec_signed(box.x), dec_signed(box.y),
                                     dec_signed(box.cx), dec_signed(box.cy), xml_attr(preset)});
}

}  // namespace velbrix
