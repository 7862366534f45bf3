// Registration group native_media: pictures, movies and OLE objects.
//
// Full order of this group (a function is added here once it is implemented, in its place):
//   replace_slide_image_json, replace_slide_image_at_index_json, add_slide_image_json,
//   add_slide_group_image_json, add_slide_nested_group_image_json,
//   add_slide_deeper_nested_group_image_json, add_slide_nested_group_image_in_new_group_json,
//   add_slide_movie_json, add_slide_ole_object_json, add_slide_group_ole_object_json,
//   add_slide_nested_group_ole_object_json, add_slide_deeper_nested_group_ole_object_json,
//   add_slide_nested_group_ole_object_in_new_group_json

#include "velbrix_core/package_mutation_media/movies.hpp"
#include "velbrix_core/package_mutation_media/ole_objects.hpp"
#include "velbrix_core/package_mutation_media/picture_replacement.hpp"
#include "velbrix_core/package_mutation_media/pictures.hpp"
#include "velbrix_native/frame.hpp"
#include "velbrix_native/group_targets.hpp"
#include "velbrix_native/groups.hpp"

namespace velbrix::native {

// The two AtTarget aliases give the picture and OLE families five rows each, from top level
// through a new group in a group, and each wrapped operation must take the GroupTarget right after
// the slide index. The replacement rows and the movie row bind their operations directly, so they
// exist only without a group target. replace_slide_image_json carries no slide_index at all, while
// its _at_index row puts slide_index before relationship_id.
int register_native_media(PyObject* module) {
    using Image = AtTarget<&add_slide_image>;
    using Ole = AtTarget<&add_slide_ole_object_with_target>;
    // Rows follow the order of the header list. Within a family the level indices come right after
    // slide_index, and the adapter passes everything after them on untouched. For pictures that is
    // image_path and the x, y, cx, cy rectangle. For OLE objects it is object_path, prog_id, the
    // rectangle, then icon_path with the icon's own width and height. The movie row adds
    // poster_frame_path and ends in mime_type.
    return add_functions(module, {
        &Frame<"replace_slide_image_json", &replace_slide_image, "input", "output", "relationship_id",
               "image_path">::def,
        &Frame<"replace_slide_image_at_index_json", &replace_slide_image_at_index, "input", "output", "slide_index",
               "relationship_id", "image_path">::def,
        &Frame<"add_slide_image_json", &Image::top_level, "input", "output", "slide_index", "image_path", "x_emu",
               "y_emu", "cx_emu", "cy_emu">::def,
        &Frame<"add_slide_group_image_json", &Image::group, "input", "output", "slide_index", "group_index",
               "image_path", "x_emu", "y_emu", "cx_emu", "cy_emu">::def,
        &Frame<"add_slide_nested_group_image_json", &Image::nested, "input", "output", "slide_index", "group_index",
               "nested_group_child_index", "image_path", "x_emu", "y_emu", "cx_emu", "cy_emu">::def,
        &Frame<"add_slide_deeper_nested_group_image_json", &Image::deeper, "input", "output", "slide_index",
               "group_index", "nested_group_child_index", "deeper_group_child_index", "image_path", "x_emu", "y_emu",
               "cx_emu", "cy_emu">::def,
        &Frame<"add_slide_nested_group_image_in_new_group_json", &Image::new_group_in, "input", "output",
               "slide_index", "group_index", "image_path", "x_emu", "y_emu", "cx_emu", "cy_emu">::def,
        &Frame<"add_slide_movie_json", &add_slide_movie, "input", "output", "slide_index", "movie_path",
               "poster_frame_path", "x_emu", "y_emu", "cx_emu", "cy_emu", "mime_type">::def,
        &Frame<"add_slide_ole_object_json", &Ole::top_level, "input", "output", "slide_index", "object_path",
               "prog_id", "x_emu", "y_emu", "cx_emu", "cy_emu", "icon_path", "icon_cx_emu", "icon_cy_emu">::def,
        &Frame<"add_slide_group_ole_object_json", &Ole::group, "input", "output", "slide_index", "group_index",
               "object_path", "prog_id", "x_emu", "y_emu", "cx_emu", "cy_emu", "icon_path", "icon_cx_emu",
               "icon_cy_emu">::def,
        &Frame<"add_slide_nested_group_ole_object_json", &Ole::nested, "input", "output", "slide_index",
               "group_index", "nested_group_child_index", "object_path", "prog_id", "x_emu", "y_emu", "cx_emu",
               "cy_emu", "icon_path", "icon_cx_emu", "icon_cy_emu">::def,
        &Frame<"add_slide_deeper_nested_group_ole_object_json", &Ole::deeper, "input", "output", "slide_index",
               "group_index", "nested_group_child_index", "deeper_group_child_index", "object_path", "prog_id",
               "x_emu", "y_emu", "cx_emu", "cy_emu", "icon_path", "icon_cx_emu", "icon_cy_emu">::def,
        &Frame<"add_slide_nested_group_ole_object_in_new_group_json", &Ole::new_group_in, "input", "output",
               "slide_index", "group_index", "object_path", "prog_id", "x_emu", "y_emu", "cx_emu", "cy_emu",
               "icon_path", "icon_cx_emu", "icon_cy_emu">::def,
    });
}

}  // namespace velbrix::native
