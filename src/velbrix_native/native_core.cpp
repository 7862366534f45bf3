// Registration group native_core: package inspection, slides, text, tables, workbooks.
//
// Full order of this group (a function is added here once it is implemented, in its place):
//   build_info_json, inspect_package_json, summarize_presentation_json,
//   summarize_slide_at_index_json, roundtrip_package_json, add_blank_slide_json,
//   add_blank_slide_with_layout_json, duplicate_slide_json, delete_slide_json,
//   delete_slides_json, replace_slide_text_json, replace_slide_text_at_index_json,
//   replace_slide_text_run_at_index_json, set_slide_shape_text_at_index_json,
//   set_slide_shape_paragraph_text_at_index_json, replace_table_cell_text_json,
//   add_slide_table_json, add_slide_table_with_cell_texts_json, update_workbook_cells;
// then, left out of the row list, _summarize_presentation_objects,
// _summarize_presentation_parsed and _summarize_slide_at_index_objects.

#include "velbrix_core/base/build_info.hpp"
#include "velbrix_core/package_mutation_slides/slide_delete.hpp"
#include "velbrix_core/package_mutation_slides/slide_duplicate.hpp"
#include "velbrix_core/package_mutation_slides/slide_list.hpp"
#include "velbrix_core/xml_package_helpers/package/package_manifest.hpp"
#include "velbrix_core/summary_package_extract/summary_package_extract.hpp"
#include "velbrix_core/tables/table_cell_text.hpp"
#include "velbrix_core/tables/table_create.hpp"
#include "velbrix_core/text_rewrite/text_content.hpp"
#include "velbrix_core/workbook_cell_update/update_workbook_cells.hpp"
#include "velbrix_core/xml_package_helpers/package/package_writer.hpp"
#include "velbrix_native/frame.hpp"
#include "velbrix_native/groups.hpp"
#include "velbrix_native/presentation_objects.hpp"

namespace velbrix::native {

namespace {

// Hidden beside the listed ones: the summaries as the objects their JSON text parses to.
int register_summary_objects(PyObject* module) {
    // Runs only after the listed rows succeeded. The slide variant wraps, through ObjectsOf, the
    // same summarize_slide_at_index that summarize_slide_at_index_json binds. The two presentation
    // variants bind functions of their own, and _summarize_presentation_parsed takes a loads
    // argument besides the path.
    return add_hidden_functions(module, {
        &Frame<"_summarize_presentation_objects", &summarize_presentation_objects, "path">::def,
        &Frame<"_summarize_presentation_parsed", &summarize_presentation_parsed, "path", "loads">::def,
        &Frame<"_summarize_slide_at_index_objects", &ObjectsOf<&summarize_slide_at_index>::call, "path",
               "slide_index">::def,
    });
}

}  // namespace

// Registers in two stages, first the listed rows in the order the header comment gives and then
// the hidden summaries, so a failure in the first stage leaves the hidden names unregistered.
int register_native_core(PyObject* module) {
    // Rows differ in their inputs: build_info_json takes no argument, and the inspection and
    // summary rows read a single path. update_workbook_cells works on an xlsx path with no
    // separate output, while the rest read input and write output. delete_slides_json's last name
    // carries a =None suffix, as slide_indices does in native_templates, and
    // summarize_presentation_json binds summarize_presentation_rendered.
    const int listed = add_functions(module, {
        &Frame<"build_info_json", &build_info>::def,
        &Frame<"inspect_package_json", &inspect_package, "path">::def,
        &Frame<"summarize_presentation_json", &summarize_presentation_rendered, "path">::def,
        &Frame<"summarize_slide_at_index_json", &summarize_slide_at_index, "path", "slide_index">::def,
        &Frame<"roundtrip_package_json", &roundtrip_package, "input", "output">::def,
        &Frame<"add_blank_slide_json", &add_blank_slide_on_first_layout, "input", "output">::def,
        &Frame<"add_blank_slide_with_layout_json", &add_blank_slide_with_layout, "input", "output", "layout_index">::def,
        &Frame<"duplicate_slide_json", &duplicate_slide, "input", "output", "source_slide_part">::def,
        &Frame<"delete_slide_json", &delete_slide, "input", "output", "target_slide_part">::def,
        &Frame<"delete_slides_json", &delete_slides, "input", "output", "target_slide_parts",
               "ordered_survivor_parts=None">::def,
        &Frame<"replace_slide_text_json", &replace_slide_text, "input", "output", "search", "replacement">::def,
        &Frame<"replace_slide_text_at_index_json", &replace_slide_text_at_index, "input", "output", "slide_index",
               "search", "replacement">::def,
        &Frame<"replace_slide_text_run_at_index_json", &replace_slide_text_run_at_index, "input", "output",
               "slide_index", "run_index", "replacement">::def,
        &Frame<"set_slide_shape_text_at_index_json", &set_slide_shape_text_at_index, "input", "output",
               "slide_index", "shape_index", "replacement">::def,
        &Frame<"set_slide_shape_paragraph_text_at_index_json", &set_slide_shape_paragraph_text_at_index, "input",
               "output", "slide_index", "shape_index", "paragraph_index", "replacement">::def,
        &Frame<"replace_table_cell_text_json", &replace_table_cell_text, "input", "output", "slide_index",
               "table_index", "row_index", "col_index", "replacement">::def,
        &Frame<"add_slide_table_json", &add_slide_table, "input", "output", "slide_index", "rows", "cols", "x_emu",
               "y_emu", "cx_emu", "cy_emu">::def,
        &Frame<"add_slide_table_with_cell_texts_json", &add_slide_table_with_cell_texts, "input", "output",
               "slide_index", "rows", "cols", "x_emu", "y_emu", "cx_emu", "cy_emu", "cell_texts_json">::def,
        &Frame<"update_workbook_cells", &update_workbook_cells, "xlsx", "sheet_name", "cells_json">::def,
    });
    // A negative result from the listed rows is passed on as it is, with its exception still
    // pending, so exec_module stops. Otherwise the group's result is that of the hidden
    // registration.
    return listed < 0 ? listed : register_summary_objects(module);
}

}  // namespace velbrix::native
