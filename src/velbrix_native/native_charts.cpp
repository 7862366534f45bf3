// Registration group native_charts: reading chart data, replacing it, and new charts.

#include "velbrix_core/charts/chart_add.hpp"
#include "velbrix_core/charts/chart_read.hpp"
#include "velbrix_core/charts/chart_replace.hpp"
#include "velbrix_native/frame.hpp"
#include "velbrix_native/group_targets.hpp"
#include "velbrix_native/groups.hpp"

namespace velbrix::native {

// Binds add_slide_chart to the five group-target levels. Reading and data replacement are bound
// directly, with no GroupTarget, and find their chart by slide_index and chart_index.
// read_chart_data_json is the only row in this group without an output path.
int register_native_charts(PyObject* module) {
    using Chart = AtTarget<&add_slide_chart>;
    // Each new-chart row carries chart_type before the x, y, cx, cy rectangle and data_json last,
    // the same final argument that replace_chart_data_json takes. A negative result stops
    // exec_module.
    return add_functions(module, {
        // reading
        &Frame<"read_chart_data_json", &read_chart_data, "input", "slide_index">::def,
        // data replacement
        &Frame<"replace_chart_data_json", &replace_chart_data, "input", "output", "slide_index", "chart_index",
               "data_json">::def,
        // new charts
        &Frame<"add_slide_chart_json", &Chart::top_level, "input", "output", "slide_index", "chart_type", "x_emu",
               "y_emu", "cx_emu", "cy_emu", "data_json">::def,
        &Frame<"add_slide_group_chart_json", &Chart::group, "input", "output", "slide_index", "group_index",
               "chart_type", "x_emu", "y_emu", "cx_emu", "cy_emu", "data_json">::def,
        &Frame<"add_slide_nested_group_chart_json", &Chart::nested, "input", "output", "slide_index", "group_index",
               "nested_group_child_index", "chart_type", "x_emu", "y_emu", "cx_emu", "cy_emu", "data_json">::def,
        &Frame<"add_slide_deeper_nested_group_chart_json", &Chart::deeper, "input", "output", "slide_index",
               "group_index", "nested_group_child_index", "deeper_group_child_index", "chart_type", "x_emu", "y_emu",
               "cx_emu", "cy_emu", "data_json">::def,
        &Frame<"add_slide_nested_group_chart_in_new_group_json", &Chart::new_group_in, "input", "output",
               "slide_index", "group_index", "chart_type", "x_emu", "y_emu", "cx_emu", "cy_emu", "data_json">::def,
    });
}

}  // namespace velbrix::native
