// Registration group native_charts: reading chart data, replacing it, and new charts.

#include "velbrix_core/charts/chart_read.hpp"
#include "velbrix_core/charts/chart_replace.hpp"
#include "velbrix_native/frame.hpp"
#include "velbrix_native/groups.hpp"

namespace velbrix::native {

int register_native_charts(PyObject* module) {
    return add_functions(module, {
        // reading
        &Frame<"read_chart_data_json", &read_chart_data, "input", "slide_index">::def,
        // data replacement
        &Frame<"replace_chart_data_json", &replace_chart_data, "input", "output", "slide_index", "chart_index",
               "data_json">::def,
        // new charts
    });
}

}  // namespace velbrix::native
