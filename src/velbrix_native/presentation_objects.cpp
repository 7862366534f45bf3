#include "velbrix_native/presentation_objects.hpp"

#include <thread>
#include <utility>

#include "velbrix_core/json/json_tape.hpp"
#include "velbrix_core/summary_package_extract/presentation_summary_work.hpp"

namespace velbrix::native {

namespace {

// One slide of the summary: built already, or taped. Written to the sink that built it.
struct PythonSlide {
    JsonTape tape;
    PythonValue built;
    PythonObjectSink* sink;
};

void write_json(JsonWriter& w, const PythonSlide& slide) {
    if (slide.built) return slide.sink->adopt(slide.built.new_reference());
    w.replay(slide.tape);
}

}  // namespace

Result<PythonValue> summarize_presentation_objects(std::string_view path) {
    CollectorPause pause;
    PythonObjectSink sink;
    const std::thread::id caller = std::this_thread::get_id();
    const auto finish = [&](SlideSummary slide, std::size_t xml_size) {
        if (std::this_thread::get_id() == caller) {
            if (PyObject* built = sink.build(slide)) return PythonSlide{{}, PythonValue(built), &sink};
            PyErr_Clear();  // taped instead: built again below, the failure is reported then
        }
        // Room for twice the slide's XML is most often enough for its tape.
        return PythonSlide{record_json_tape(slide, 2 * xml_size + 512), PythonValue(nullptr), &sink};
    };
    auto summary = summarize_presentation_as<PythonSlide>(path, finish);
    if (!summary) return pass(summary);
    return PythonValue(sink.build(*summary));
}

}  // namespace velbrix::native
