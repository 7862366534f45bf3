// Registration group native_text_boxes: text boxes, also inside groups.

#include "velbrix_core/xml_builders/auto_shape_add.hpp"
#include "velbrix_native/frame.hpp"
#include "velbrix_native/group_targets.hpp"
#include "velbrix_native/groups.hpp"
#include "velbrix_native/variants.hpp"

namespace velbrix::native {

// Both aliases wrap add_slide_text_box_impl through Leading with different numbers. The plain
// alias is used only at the top level, while the text alias supplies all five levels from top
// level to a new group in a group.
int register_native_text_boxes(PyObject* module) {
    using TextBox = AtTarget<Leading<&add_slide_text_box_impl, 8>::call>;
    using TextBoxWithText = AtTarget<Leading<&add_slide_text_box_impl, 9, 8>::call>;
    // Each row's names follow its adapter: group_index and any deeper child indices come right
    // after slide_index, then the x, y, cx, cy rectangle, with text last in the text rows.
    return add_functions(module, {
        &Frame<"add_slide_text_box_json", &TextBox::top_level, "input", "output", "slide_index", "x_emu", "y_emu",
               "cx_emu", "cy_emu">::def,
        &Frame<"add_slide_text_box_with_text_json", &TextBoxWithText::top_level, "input", "output", "slide_index",
               "x_emu", "y_emu", "cx_emu", "cy_emu", "text">::def,
        &Frame<"add_slide_group_text_box_with_text_json", &TextBoxWithText::group, "input", "output", "slide_index",
               "group_index", "x_emu", "y_emu", "cx_emu", "cy_emu", "text">::def,
        &Frame<"add_slide_nested_group_text_box_with_text_json", &TextBoxWithText::nested, "input", "output",
               "slide_index", "group_index", "nested_group_child_index", "x_emu", "y_emu", "cx_emu", "cy_emu",
               "text">::def,
        &Frame<"add_slide_deeper_nested_group_text_box_with_text_json", &TextBoxWithText::deeper, "input", "output",
               "slide_index", "group_index", "nested_group_child_index", "deeper_group_child_index", "x_emu", "y_emu",
               "cx_emu", "cy_emu", "text">::def,
        &Frame<"add_slide_nested_group_text_box_in_new_group_with_text_json", &TextBoxWithText::new_group_in,
               "input", "output", "slide_index", "group_index", "x_emu", "y_emu", "cx_emu", "cy_emu", "text">::def,
    });
}

}  // namespace velbrix::native
