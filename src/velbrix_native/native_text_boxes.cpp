// Registration group native_text_boxes: text boxes, also inside groups.
//
// Full order of this group (a function is added here once it is implemented, in its place):
//   add_slide_text_box_json, add_slide_text_box_with_text_json,
//   add_slide_group_text_box_with_text_json, add_slide_nested_group_text_box_with_text_json,
//   add_slide_deeper_nested_group_text_box_with_text_json,
//   add_slide_nested_group_text_box_in_new_group_with_text_json

#include "velbrix_native/frame.hpp"
#include "velbrix_native/groups.hpp"

namespace velbrix::native {

int register_native_text_boxes(PyObject* module) {
    return add_functions(module, {});
}

}  // namespace velbrix::native
