// Registration group native_templates: filling text fields and fitting pictures to their frames.

#include "velbrix_core/package_mutation_media/picture_fit.hpp"
#include "velbrix_core/text_rewrite/text_fields.hpp"
#include "velbrix_native/frame.hpp"
#include "velbrix_native/groups.hpp"

namespace velbrix::native {

int register_native_templates(PyObject* module) {
    return add_functions(module, {
        // text fields
        &Frame<"fill_text_fields_json", &fill_text_fields, "input", "output", "fields_json",
               "slide_indices=None">::def,
        // picture fit
        &Frame<"fit_picture_json", &fit_picture, "input", "output", "slide_index", "shape_id", "mode">::def,
    });
}

}  // namespace velbrix::native
