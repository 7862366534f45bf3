// Registration group native_shapes: placeholders, auto shapes and connectors.

#include "velbrix_core/xml_builders/auto_shape_add.hpp"
#include "velbrix_core/xml_builders/connector_add.hpp"
#include "velbrix_core/xml_builders/placeholder_add.hpp"
#include "velbrix_native/frame.hpp"
#include "velbrix_native/group_targets.hpp"
#include "velbrix_native/groups.hpp"
#include "velbrix_native/variants.hpp"

namespace velbrix::native {

// All three auto shape aliases wrap the same add_slide_auto_shape_impl. The options row wraps it
// directly and passes text and adjustment_guides_json too, while the plain and text rows go
// through Leading with different numbers. AutoShapeWithText and the three connector aliases are
// the same instantiations module.cpp uses for its group rows, so top-level and grouped shapes of a
// kind share one adapter; only top_level is used here.
int register_native_shapes(PyObject* module) {
    using AutoShape = AtTarget<Leading<&add_slide_auto_shape_impl, 9>::call>;
    using AutoShapeWithText = AtTarget<Leading<&add_slide_auto_shape_impl, 10, 9>::call>;
    using AutoShapeWithOptions = AtTarget<&add_slide_auto_shape_impl>;
    using Connector = AtTarget<Leading<&add_slide_connector, 9>::call>;
    using ConnectedConnector = AtTarget<&add_slide_connector>;
    using ConnectorWithAutoShapes = AtTarget<&add_slide_connected_connector_with_auto_shapes>;
    // The three placeholder rows bind their operations directly, so placeholders are added only
    // without a group target. One row takes a single placeholder's type, orient, size and idx, one
    // a placeholders_json, and one a layout_index. The connected rows put shape ids and connection
    // point indices after the end coordinates; the auto-shape variant takes only the indices.
    return add_functions(module, {
        &Frame<"add_slide_placeholder_shape_json", &add_slide_placeholder_shape, "input", "output", "slide_index",
               "placeholder_type", "placeholder_orient", "placeholder_size", "placeholder_idx">::def,
        &Frame<"add_slide_placeholder_shapes_json", &add_slide_placeholder_shapes, "input", "output", "slide_index",
               "placeholders_json">::def,
        &Frame<"add_slide_layout_placeholders_json", &add_slide_layout_placeholders, "input", "output", "slide_index",
               "layout_index">::def,
        &Frame<"add_slide_auto_shape_json", &AutoShape::top_level, "input", "output", "slide_index",
               "preset_geometry", "x_emu", "y_emu", "cx_emu", "cy_emu">::def,
        &Frame<"add_slide_auto_shape_with_text_json", &AutoShapeWithText::top_level, "input", "output", "slide_index",
               "preset_geometry", "x_emu", "y_emu", "cx_emu", "cy_emu", "text">::def,
        &Frame<"add_slide_auto_shape_with_options_json", &AutoShapeWithOptions::top_level, "input", "output",
               "slide_index", "preset_geometry", "x_emu", "y_emu", "cx_emu", "cy_emu", "text",
               "adjustment_guides_json">::def,
        &Frame<"add_slide_connector_json", &Connector::top_level, "input", "output", "slide_index", "preset_geometry",
               "begin_x_emu", "begin_y_emu", "end_x_emu", "end_y_emu">::def,
        &Frame<"add_slide_connected_connector_json", &ConnectedConnector::top_level, "input", "output", "slide_index",
               "preset_geometry", "begin_x_emu", "begin_y_emu", "end_x_emu", "end_y_emu", "begin_shape_id",
               "begin_cxn_pt_idx", "end_shape_id", "end_cxn_pt_idx">::def,
        &Frame<"add_slide_connected_connector_with_auto_shapes_json", &ConnectorWithAutoShapes::top_level, "input",
               "output", "slide_index", "begin_preset_geometry", "begin_x_emu", "begin_y_emu", "begin_cx_emu",
               "begin_cy_emu", "end_preset_geometry", "end_x_emu", "end_y_emu", "end_cx_emu", "end_cy_emu",
               "connector_preset_geometry", "connector_begin_x_emu", "connector_begin_y_emu", "connector_end_x_emu",
               "connector_end_y_emu", "begin_cxn_pt_idx", "end_cxn_pt_idx">::def,
    });
}

}  // namespace velbrix::native
