// The module root: the initialiser of velbrix_native, its one execution step, and the
// module's own registration list.
//
// Full order of the module's own list (a function is added here once it is implemented):
//   add_slide_group_auto_shape_with_text_json, add_slide_nested_group_auto_shape_with_text_json,
//   add_slide_deeper_nested_group_auto_shape_with_text_json,
//   add_slide_nested_group_auto_shape_in_new_group_with_text_json, add_slide_group_connector_json,
//   add_slide_connected_group_connector_json, add_slide_connected_group_connector_with_auto_shapes_json,
//   add_slide_nested_group_connector_json, add_slide_deeper_nested_group_connector_json,
//   add_slide_nested_group_connector_in_new_group_json, add_slide_group_shape_json,
//   add_slide_nested_group_shape_json, add_slide_group_shape_to_nested_group_json,
//   add_slide_group_shape_to_deeper_nested_group_json, group_slide_existing_group_children_json,
//   group_slide_existing_nested_group_children_json,
//   group_slide_existing_deeper_nested_group_children_json, add_slide_freeform_shape_json,
//   add_slide_freeform_shape_with_text_json, add_slide_group_freeform_shape_with_text_json,
//   add_slide_nested_group_freeform_shape_with_text_json,
//   add_slide_deeper_nested_group_freeform_shape_with_text_json,
//   add_slide_nested_group_freeform_shape_in_new_group_with_text_json, apply_edit_batch_json

#include "velbrix_core/package_mutation_batch.hpp"
#include "velbrix_core/xml_builders.hpp"
#include "velbrix_native/frame.hpp"
#include "velbrix_native/group_targets.hpp"
#include "velbrix_native/groups.hpp"

namespace velbrix::native {
namespace {

int register_module_functions(PyObject* module) {
    using EmptyGroup = AtTarget<&add_group_shape>;
    return add_functions(module, {
        &Frame<"add_slide_group_shape_json", &EmptyGroup::top_level, "input", "output", "slide_index">::def,
        &Frame<"add_slide_nested_group_shape_json", &EmptyGroup::group, "input", "output", "slide_index",
               "group_index">::def,
        &Frame<"add_slide_group_shape_to_nested_group_json", &EmptyGroup::nested, "input", "output", "slide_index",
               "group_index", "nested_group_child_index">::def,
        &Frame<"add_slide_group_shape_to_deeper_nested_group_json", &EmptyGroup::deeper, "input", "output",
               "slide_index", "group_index", "nested_group_child_index", "deeper_group_child_index">::def,
        &Frame<"apply_edit_batch_json", &apply_edit_batch_from_json, "input", "output", "edits_json">::def,
    });
}

using RegistrationStep = int (*)(PyObject*);

constexpr RegistrationStep registration_steps[] = {
    register_native_core, register_native_media, register_native_shapes, register_native_text_boxes,
    register_module_functions,
};

// The first failing step stops the import with its pending exception.
int exec_module(PyObject* module) {
    if (!PyModule_Check(module)) {
        PyErr_Format(PyExc_TypeError, "'%.200s' object cannot be converted to 'PyModule'", Py_TYPE(module)->tp_name);
        return -1;
    }
    for (RegistrationStep step : registration_steps)
        if (step(module) < 0) return -1;
    return 0;
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&exec_module)},
    {0, nullptr},
};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "velbrix_native",  // m_name
    "",                // m_doc
    0,                 // m_size: no per-module state
    nullptr,           // m_methods: every function comes from the execution step
    module_slots,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace
}  // namespace velbrix::native

PyMODINIT_FUNC PyInit_velbrix_native() {
    return PyModuleDef_Init(&velbrix::native::module_def);
}
