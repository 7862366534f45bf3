// Registration group native_media: pictures, movies and OLE objects.
//
// Full order of this group (a function is added here once it is implemented, in its place):
//   replace_slide_image_json, replace_slide_image_at_index_json, add_slide_image_json,
//   add_slide_group_image_json, add_slide_nested_group_image_json,
//   add_slide_deeper_nested_group_image_json, add_slide_nested_group_image_in_new_group_json,
//   add_slide_movie_json, add_slide_ole_object_json, add_slide_group_ole_object_json,
//   add_slide_nested_group_ole_object_json, add_slide_deeper_nested_group_ole_object_json,
//   add_slide_nested_group_ole_object_in_new_group_json

#include "velbrix_native/frame.hpp"
#include "velbrix_native/groups.hpp"

namespace velbrix::native {

int register_native_media(PyObject* module) {
    return add_functions(module, {});
}

}  // namespace velbrix::native
