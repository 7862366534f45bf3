// Registration group native_charts: reading chart data, replacing it, and new charts.

#include "velbrix_native/frame.hpp"
#include "velbrix_native/groups.hpp"

namespace velbrix::native {

int register_native_charts(PyObject* module) {
    return add_functions(module, {
        // reading
        // data replacement
        // new charts
    });
}

}  // namespace velbrix::native
