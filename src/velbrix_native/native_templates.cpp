// Registration group native_templates: filling text fields and fitting pictures to their frames.

#include "velbrix_native/frame.hpp"
#include "velbrix_native/groups.hpp"

namespace velbrix::native {

int register_native_templates(PyObject* module) {
    return add_functions(module, {
        // text fields
        // picture fit
    });
}

}  // namespace velbrix::native
