#include "velbrix_native/presentation_objects.hpp"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "velbrix_core/json/json_tape.hpp"
#include "velbrix_core/json/json_writer.hpp"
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

namespace {

// A value's compact JSON text (no spaces or line breaks), as the JsonWriter's calls give it.
class CompactJsonText final : public JsonValueSink {
public:
    explicit CompactJsonText(std::size_t size_hint) { text_.reserve(size_hint); }

    void begin_object(std::size_t) override { open('{'); }
    void end_object() override { close('}'); }
    void begin_array(std::size_t) override { open('['); }
    void end_array() override { close(']'); }
    void key(std::string_view name) override {
        before_value();
        append_json_string(text_, name);
        text_ += ':';
        after_key_ = true;
    }
    void string(std::string_view text, bool) override {
        before_value();
        append_json_string(text_, text);
    }
    void boolean(bool flag) override { put(flag ? "true" : "false"); }
    void signed_integer(std::int64_t number) override { number_value(number); }
    void unsigned_integer(std::uint64_t number) override { number_value(number); }
    void null() override { put("null"); }

    [[nodiscard]] std::string take() { return std::move(text_); }

private:
    // A comma before every member or item but a container's first.
    void before_value() {
        if (!after_key_ && !first_) text_ += ',';
        after_key_ = first_ = false;
    }
    void open(char bracket) {
        before_value();
        text_ += bracket;
        first_ = true;
    }
    void close(char bracket) {
        text_ += bracket;
        first_ = false;
    }
    void put(std::string_view literal) {
        before_value();
        text_ += literal;
    }
    template <class Number>
    void number_value(Number number) {
        before_value();
        char digits[24];
        text_.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
    }

    std::string text_;
    bool first_ = true;  // nothing written yet in the open container (or at all)
    bool after_key_ = false;
};

template <class T>
[[nodiscard]] std::string compact_json(const T& record, std::size_t size_hint) {
    CompactJsonText text(size_hint);
    JsonWriter writer(text);
    writer.value(record);
    return text.take();
}

// One slide's compact JSON text and, once parsed, its objects: kept in one place while the slide
// moves among its thread's results, so that the caller's thread can parse it meanwhile.
struct SlideText {
    std::string text;
    PythonValue parsed{nullptr};
};

// One slide of the summary, written to `sink` as its parsed objects.
struct ParsedSlide {
    std::unique_ptr<SlideText> slide;
    PythonObjectSink* sink;
};

void write_json(JsonWriter&, const ParsedSlide& done) { done.sink->adopt(done.slide->parsed.new_reference()); }

// loads(text): a new reference, or nullptr with the exception set.
[[nodiscard]] PyObject* parse_with(PythonCallable loads, std::string_view text) {
    PyObject* str = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
    if (str == nullptr) return nullptr;
    PyObject* parsed = PyObject_CallFunctionObjArgs(loads.object, str, nullptr);
    Py_DECREF(str);
    return parsed;
}

// The first exception `loads` raised on the caller's thread, kept until it is raised again or
// dropped.
class HeldException {
public:
    HeldException() = default;
    HeldException(const HeldException&) = delete;
    HeldException& operator=(const HeldException&) = delete;
    ~HeldException() {
        Py_XDECREF(type_);
        Py_XDECREF(value_);
        Py_XDECREF(traceback_);
    }

    [[nodiscard]] explicit operator bool() const { return type_ != nullptr; }
    void hold() { PyErr_Fetch(&type_, &value_, &traceback_); }
    void raise() {
        PyErr_Restore(type_, value_, traceback_);
        type_ = value_ = traceback_ = nullptr;
    }

private:
    PyObject* type_ = nullptr;
    PyObject* value_ = nullptr;
    PyObject* traceback_ = nullptr;
};

// Parses the slides with `loads` on the caller's thread (the one that holds the interpreter's
// lock): each slide it makes there and then, and after each also those the other threads have
// handed over since, so that the parsing keeps pace with the summarising.
class SlideParser {
public:
    explicit SlideParser(PythonCallable loads) : loads_(loads) {}

    // The slide made final, on the thread that summarised it.
    [[nodiscard]] ParsedSlide finish(const SlideSummary& summary, std::size_t xml_size, PythonObjectSink& sink) {
        // Most slides' compact text is well within their XML's size.
        auto slide = std::make_unique<SlideText>(SlideText{compact_json(summary, xml_size + 256)});
        if (std::this_thread::get_id() != caller_) {
            const std::lock_guard lock(mutex_);
            handed_over_.push_back(slide.get());
        } else {
            parse(*slide);
            parse_handed_over();
        }
        return ParsedSlide{std::move(slide), &sink};
    }

    // Parses the slides not parsed yet; false with the exception set when `loads` raised (the
    // first exception it raised).
    [[nodiscard]] bool parse_rest(std::vector<ParsedSlide>& slides) {
        for (ParsedSlide& done : slides) parse(*done.slide);
        if (!raised_) return true;
        raised_.raise();
        return false;
    }

private:
    void parse(SlideText& slide) {
        if (slide.parsed || raised_) return;
        slide.parsed = PythonValue(parse_with(loads_, slide.text));
        if (slide.parsed) std::string().swap(slide.text);
        else raised_.hold();
    }

    void parse_handed_over() {
        std::vector<SlideText*> slides;
        {
            const std::lock_guard lock(mutex_);
            slides.swap(handed_over_);
        }
        for (SlideText* slide : slides) parse(*slide);
    }

    PythonCallable loads_;
    const std::thread::id caller_ = std::this_thread::get_id();
    HeldException raised_;
    std::mutex mutex_;
    std::vector<SlideText*> handed_over_;  // alive until the summary's results are returned
};

}  // namespace

Result<PythonValue> summarize_presentation_parsed(std::string_view path, PythonCallable loads) {
    PythonObjectSink sink;
    SlideParser parser(loads);
    const auto finish = [&](SlideSummary slide, std::size_t xml_size) { return parser.finish(slide, xml_size, sink); };
    auto summary = summarize_presentation_as<ParsedSlide>(path, finish);
    if (!summary) return pass(summary);
    if (!parser.parse_rest(summary->slides)) return PythonValue(nullptr);
    return PythonValue(sink.build(*summary));
}

}  // namespace velbrix::native
