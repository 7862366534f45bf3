// Registration group native_shapes: placeholders, auto shapes and connectors.
//
// Full order of this group (a function is added here once it is implemented, in its place):
//   add_slide_placeholder_shape_json, add_slide_placeholder_shapes_json,
//   add_slide_layout_placeholders_json, add_slide_auto_shape_json,
//   add_slide_auto_shape_with_text_json, add_slide_auto_shape_with_options_json,
//   add_slide_connector_json, add_slide_connected_connector_json,
//   add_slide_connected_connector_with_auto_shapes_json

#include "velbrix_native/frame.hpp"
#include "velbrix_native/groups.hpp"

namespace velbrix::native {

int register_native_shapes(PyObject* module) {
    return add_functions(module, {});
}

}  // namespace velbrix::native
