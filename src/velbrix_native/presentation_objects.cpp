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

// Slides made on the other threads, handed over to the caller's thread (the one that holds the
// interpreter's lock) to be made into objects there between its own slides, so that this keeps
// pace with the summarising and little is left for the end. A slide is handed over by address:
// it stays where it is while its thread's results move, until the summary's results are returned.
template <class Slide>
class CallerHandOver {
public:
    [[nodiscard]] bool on_callers_thread() const { return std::this_thread::get_id() == caller_; }

    // On another thread: `slide`, made final there, for the caller's thread to take.
    void hand_over(Slide& slide) {
        const std::lock_guard lock(mutex_);
        handed_over_.push_back(&slide);
    }

    // On the caller's thread: `make(slide)` for each slide handed over since the last time.
    template <class Make>
    void make_handed_over(const Make& make) {
        std::vector<Slide*> slides;
        {
            const std::lock_guard lock(mutex_);
            slides.swap(handed_over_);
        }
        for (Slide* slide : slides) make(*slide);
    }

private:
    const std::thread::id caller_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::vector<Slide*> handed_over_;
};

// One slide's objects, or its tape until they are built: kept in one place while the slide
// moves among its thread's results, so that the caller's thread can build them meanwhile.
struct SlideObjects {
    JsonTape tape;
    PythonValue built{nullptr};
};

// One slide of the summary, written to the sink that built it.
struct PythonSlide {
    std::unique_ptr<SlideObjects> slide;
    PythonObjectSink* sink;
};

void write_json(JsonWriter& w, const PythonSlide& done) {
    if (done.slide->built) return done.sink->adopt(done.slide->built.new_reference());
    w.replay(done.slide->tape);
}

// A tape written as the value it holds.
struct TapedValue {
    const JsonTape& tape;
};

void write_json(JsonWriter& w, const TapedValue& value) { w.replay(value.tape); }

// Builds the slides' objects on the caller's thread: each slide it makes there and then, and
// after each those the other threads have taped and handed over since. A slide whose objects
// could not be built keeps its tape, to be built again with the summary, where the failure is
// reported.
class SlideBuilder {
public:
    explicit SlideBuilder(PythonObjectSink& sink) : sink_(sink) {}

    [[nodiscard]] PythonSlide finish(const SlideSummary& summary, std::size_t xml_size) {
        auto slide = std::make_unique<SlideObjects>();
        if (!hand_over_.on_callers_thread()) {
            // Room for twice the slide's XML is most often enough for its tape.
            slide->tape = record_json_tape(summary, 2 * xml_size + 512);
            hand_over_.hand_over(*slide);
        } else {
            slide->built = PythonValue(sink_.build(summary));
            if (!slide->built) {
                PyErr_Clear();
                slide->tape = record_json_tape(summary, 2 * xml_size + 512);
            }
            hand_over_.make_handed_over([this](SlideObjects& taped) { build(taped); });
        }
        return PythonSlide{std::move(slide), &sink_};
    }

private:
    void build(SlideObjects& slide) {
        slide.built = PythonValue(sink_.build(TapedValue{slide.tape}));
        if (slide.built) std::string().swap(slide.tape.bytes);
        else PyErr_Clear();
    }

    PythonObjectSink& sink_;
    CallerHandOver<SlideObjects> hand_over_;
};

}  // namespace

Result<PythonValue> summarize_presentation_objects(std::string_view path) {
    CollectorPause pause;
    PythonObjectSink sink;
    SlideBuilder builder(sink);
    const auto finish = [&](SlideSummary slide, std::size_t xml_size) { return builder.finish(slide, xml_size); };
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
    void real_number(double number) override { number_value(number); }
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
        char digits[32];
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
        if (!hand_over_.on_callers_thread()) {
            hand_over_.hand_over(*slide);
        } else {
            parse(*slide);
            hand_over_.make_handed_over([this](SlideText& handed) { parse(handed); });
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

    PythonCallable loads_;
    HeldException raised_;
    CallerHandOver<SlideText> hand_over_;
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
