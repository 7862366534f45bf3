#pragma once
// A presentation's summary as the Python objects its JSON text parses to.

#include <string_view>

#include "velbrix_core/base/text_template.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_native/frame.hpp"
#include "velbrix_native/object_sink.hpp"

namespace velbrix::native {

// The caller's thread (which holds the interpreter's lock) builds the objects of the slides it
// summarises there and then, and between them those of the slides the other threads have taped
// and handed over, so that the building runs while the other threads go on summarising. Fails
// as summarize_presentation does.
[[nodiscard]] Result<PythonValue> summarize_presentation_objects(std::string_view path);

// A Python callable taken as an argument, borrowed for the call.
struct PythonCallable {
    PyObject* object;
};

template <>
struct Caster<PythonCallable> {
    using Staged = PythonCallable;
    static constexpr std::string_view kind = "callable";
    static constexpr bool accepts_none = false;
    static Converted<PythonCallable> convert(PyObject* obj) noexcept {
        if (PyCallable_Check(obj)) return PythonCallable{obj};
        return std::unexpected(ArgError{Refusal::Type, fill("'{}' object is not callable", {Py_TYPE(obj)->tp_name})});
    }
    static Converted<PythonCallable> finish(Staged&& staged) noexcept { return staged; }
};

// The same objects made by `loads` (json.loads, or a parser like it) from each slide's compact
// JSON text, for interpreters that parse JSON faster than they make objects through their C API:
// every thread renders the slides it summarises, and the caller's thread parses its own as it
// makes them and, between them, those the other threads have handed over, so that the parsing
// runs while the other threads go on summarising. Fails as summarize_presentation does; when it
// does not and `loads` raised, with the first exception `loads` raised.
[[nodiscard]] Result<PythonValue> summarize_presentation_parsed(std::string_view path, PythonCallable loads);

}  // namespace velbrix::native
