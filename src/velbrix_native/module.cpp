// The module root: the initialiser of velbrix_native, its one execution step, and the
// module's own registration list.
//
// The module's own list ends with apply_edit_batch_json.

#include "velbrix_core/package_mutation_batch/batch.hpp"
#include "velbrix_core/xml_builders/auto_shape_add.hpp"
#include "velbrix_core/xml_builders/shape_insertion.hpp"
#include "velbrix_core/xml_builders/connector_add.hpp"
#include "velbrix_core/xml_builders/group_add.hpp"
#include "velbrix_native/frame.hpp"
#include "velbrix_native/group_targets.hpp"
#include "velbrix_native/groups.hpp"
#include "velbrix_native/variants.hpp"

namespace velbrix::native {
namespace {

// Registers the group-level members of the auto shape, connector and freeform families, plus empty
// groups and regrouping. The top-level auto shape and connector rows live in native_shapes and use
// these same adapter instantiations. Each alias must name an operation that matches the one
// AtTarget specialization: a function pointer taking input, output, slide index and GroupTarget
// before its own arguments. Otherwise the alias names an incomplete type and its rows do not
// compile. The adapter sets the names that follow slide_index: group adds group_index, nested adds
// nested_group_child_index, and deeper adds deeper_group_child_index as well.
int register_module_functions(PyObject* module) {
    using AutoShape = AtTarget<Leading<&add_slide_auto_shape_impl, 10, 9>::call>;
    using Connector = AtTarget<Leading<&add_slide_connector, 9>::call>;
    using ConnectedConnector = AtTarget<&add_slide_connector>;
    using ConnectorWithAutoShapes = AtTarget<&add_slide_connected_connector_with_auto_shapes>;
    using EmptyGroup = AtTarget<&add_group_shape>;
    using Regroup = AtTarget<&group_existing_group_children>;
    using Freeform = AtTarget<Leading<&add_slide_freeform_shape_impl, 11>::call>;
    using FreeformWithText = AtTarget<Leading<&add_slide_freeform_shape_impl, 12, 11>::call>;
    // Empty groups are registered at four levels, starting with top_level, and regrouping at three
    // levels, with child_indices last. Freeforms come with and without text, and only the text
    // variant reaches into groups. The result is passed back unchanged; a negative value stops
    // exec_module at this step, so native_charts and native_templates are then not registered.
    return add_functions(module, {
        &Frame<"add_slide_group_auto_shape_with_text_json", &AutoShape::group, "input", "output", "slide_index",
               "group_index", "preset_geometry", "x_emu", "y_emu", "cx_emu", "cy_emu", "text">::def,
        &Frame<"add_slide_nested_group_auto_shape_with_text_json", &AutoShape::nested, "input", "output",
               "slide_index", "group_index", "nested_group_child_index", "preset_geometry", "x_emu", "y_emu",
               "cx_emu", "cy_emu", "text">::def,
        &Frame<"add_slide_deeper_nested_group_auto_shape_with_text_json", &AutoShape::deeper, "input", "output",
               "slide_index", "group_index", "nested_group_child_index", "deeper_group_child_index",
               "preset_geometry", "x_emu", "y_emu", "cx_emu", "cy_emu", "text">::def,
        &Frame<"add_slide_nested_group_auto_shape_in_new_group_with_text_json", &AutoShape::new_group_in, "input",
               "output", "slide_index", "group_index", "preset_geometry", "x_emu", "y_emu", "cx_emu", "cy_emu",
               "text">::def,
        &Frame<"add_slide_group_connector_json", &Connector::group, "input", "output", "slide_index", "group_index",
               "preset_geometry", "begin_x_emu", "begin_y_emu", "end_x_emu", "end_y_emu">::def,
        &Frame<"add_slide_connected_group_connector_json", &ConnectedConnector::group, "input", "output",
               "slide_index", "group_index", "preset_geometry", "begin_x_emu", "begin_y_emu", "end_x_emu",
               "end_y_emu", "begin_shape_id", "begin_cxn_pt_idx", "end_shape_id", "end_cxn_pt_idx">::def,
        &Frame<"add_slide_connected_group_connector_with_auto_shapes_json", &ConnectorWithAutoShapes::group, "input",
               "output", "slide_index", "group_index", "begin_preset_geometry", "begin_x_emu", "begin_y_emu",
               "begin_cx_emu", "begin_cy_emu", "end_preset_geometry", "end_x_emu", "end_y_emu", "end_cx_emu",
               "end_cy_emu", "connector_preset_geometry", "connector_begin_x_emu", "connector_begin_y_emu",
               "connector_end_x_emu", "connector_end_y_emu", "begin_cxn_pt_idx", "end_cxn_pt_idx">::def,
        &Frame<"add_slide_nested_group_connector_json", &Connector::nested, "input", "output", "slide_index",
               "group_index", "nested_group_child_index", "preset_geometry", "begin_x_emu", "begin_y_emu",
               "end_x_emu", "end_y_emu">::def,
        &Frame<"add_slide_deeper_nested_group_connector_json", &Connector::deeper, "input", "output", "slide_index",
               "group_index", "nested_group_child_index", "deeper_group_child_index", "preset_geometry",
               "begin_x_emu", "begin_y_emu", "end_x_emu", "end_y_emu">::def,
        &Frame<"add_slide_nested_group_connector_in_new_group_json", &Connector::new_group_in, "input", "output",
               "slide_index", "group_index", "preset_geometry", "begin_x_emu", "begin_y_emu", "end_x_emu",
               "end_y_emu">::def,
        &Frame<"add_slide_group_shape_json", &EmptyGroup::top_level, "input", "output", "slide_index">::def,
        &Frame<"add_slide_nested_group_shape_json", &EmptyGroup::group, "input", "output", "slide_index",
               "group_index">::def,
        &Frame<"add_slide_group_shape_to_nested_group_json", &EmptyGroup::nested, "input", "output", "slide_index",
               "group_index", "nested_group_child_index">::def,
        &Frame<"add_slide_group_shape_to_deeper_nested_group_json", &EmptyGroup::deeper, "input", "output",
               "slide_index", "group_index", "nested_group_child_index", "deeper_group_child_index">::def,
        &Frame<"group_slide_existing_group_children_json", &Regroup::group, "input", "output", "slide_index",
               "group_index", "child_indices">::def,
        &Frame<"group_slide_existing_nested_group_children_json", &Regroup::nested, "input", "output",
               "slide_index", "group_index", "nested_group_child_index", "child_indices">::def,
        &Frame<"group_slide_existing_deeper_nested_group_children_json", &Regroup::deeper, "input", "output",
               "slide_index", "group_index", "nested_group_child_index", "deeper_group_child_index",
               "child_indices">::def,
        &Frame<"add_slide_freeform_shape_json", &Freeform::top_level, "input", "output", "slide_index", "x_emu",
               "y_emu", "cx_emu", "cy_emu", "path_w", "path_h", "operations_json">::def,
        &Frame<"add_slide_freeform_shape_with_text_json", &FreeformWithText::top_level, "input", "output",
               "slide_index", "x_emu", "y_emu", "cx_emu", "cy_emu", "path_w", "path_h", "operations_json",
               "text">::def,
        &Frame<"add_slide_group_freeform_shape_with_text_json", &FreeformWithText::group, "input", "output",
               "slide_index", "group_index", "x_emu", "y_emu", "cx_emu", "cy_emu", "path_w", "path_h",
               "operations_json", "text">::def,
        &Frame<"add_slide_nested_group_freeform_shape_with_text_json", &FreeformWithText::nested, "input", "output",
               "slide_index", "group_index", "nested_group_child_index", "x_emu", "y_emu", "cx_emu", "cy_emu",
               "path_w", "path_h", "operations_json", "text">::def,
        &Frame<"add_slide_deeper_nested_group_freeform_shape_with_text_json", &FreeformWithText::deeper, "input",
               "output", "slide_index", "group_index", "nested_group_child_index", "deeper_group_child_index",
               "x_emu", "y_emu", "cx_emu", "cy_emu", "path_w", "path_h", "operations_json", "text">::def,
        &Frame<"add_slide_nested_group_freeform_shape_in_new_group_with_text_json", &FreeformWithText::new_group_in,
               "input", "output", "slide_index", "group_index", "x_emu", "y_emu", "cx_emu", "cy_emu", "path_w",
               "path_h", "operations_json", "text">::def,
        &Frame<"apply_edit_batch_json", &apply_edit_batch_from_json, "input", "output", "edits_json">::def,
    });
}

using RegistrationStep = int (*)(PyObject*);

// exec_module runs these in array order, with the module's own list fifth, after the four earlier
// groups and before charts and templates, as groups.hpp declares. Each entry must have the
// int(PyObject*) shape of RegistrationStep.
constexpr RegistrationStep registration_steps[] = {
    register_native_core, register_native_media, register_native_shapes, register_native_text_boxes,
    register_module_functions, register_native_charts, register_native_templates,
};

// The first failing step stops the import with its pending exception.
int exec_module(PyObject* module) {
    // Py_mod_exec hands over whatever object module creation produced, and this check keeps a
    // non-module from reaching any registration step. The %.200s caps the type name at 200
    // characters in the message.
    if (!PyModule_Check(module)) {
        PyErr_Format(PyExc_TypeError, "'%.200s' object cannot be converted to 'PyModule'", Py_TYPE(module)->tp_name);
        return -1;
    }
    // A step returning a negative value has already set the Python exception; returning -1 at once
    // leaves it pending for the import, and the steps after it never run.
    for (RegistrationStep step : registration_steps)
        if (step(module) < 0) return -1;
    return 0;
}

// Only an execution slot is given, so the interpreter builds a plain module object from module_def
// and then calls exec_module on it; the {0, nullptr} entry ends the array.
PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&exec_module)},
    {0, nullptr},
};

// A non-null m_slots makes this a multi-phase definition. The three trailing nulls are m_traverse,
// m_clear and m_free, which have nothing to visit or release here.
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

// The exported name must be PyInit_ followed by the module name for the import to find it.
// PyModuleDef_Init only returns the definition as an object; creation and the execution step run
// afterwards in the import machinery, so registration errors surface there.
PyMODINIT_FUNC PyInit_velbrix_native() {
    return PyModuleDef_Init(&velbrix::native::module_def);
}
