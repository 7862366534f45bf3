#pragma once
// The registration groups, each in its own source file, run by the module's execution step
// in this order: native_core, native_media, native_shapes, native_text_boxes, the module's
// own list (module.cpp), then the functions beyond those: native_charts and native_templates.
// Each returns 0, or -1 with the Python exception pending.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace velbrix::native {

[[nodiscard]] int register_native_core(PyObject* module);
[[nodiscard]] int register_native_media(PyObject* module);
[[nodiscard]] int register_native_shapes(PyObject* module);
[[nodiscard]] int register_native_text_boxes(PyObject* module);
[[nodiscard]] int register_native_charts(PyObject* module);
[[nodiscard]] int register_native_templates(PyObject* module);

}  // namespace velbrix::native
