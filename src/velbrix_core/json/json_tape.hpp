#pragma once
// A value kept as the calls a JsonValueSink receives, recorded one after the other in one
// buffer: a summary of one slide is taped on the core that made it (its records then freed
// there), and the tape is later replayed into the sink that builds the final value, as fast as
// reading one buffer goes. Written by a JsonWriter, a tape gives the value's JSON text.
//
// Keys are kept by address, not copied: they must outlive the tape, as record field names,
// static texts, do.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "velbrix_core/json/json_sink.hpp"
#include "velbrix_core/json/json_writer.hpp"

namespace velbrix {

struct JsonTape {
    std::string bytes;
};

namespace json_tape {

enum class Step : char { BeginObject, EndObject, BeginArray, EndArray, Key, Ascii, Utf8, True, False, Null, Signed, Unsigned, Real };

template <class T>
[[nodiscard]] inline T read_word(const char*& at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

}  // namespace json_tape

// Records the calls it receives onto a tape.
class JsonTapeRecorder final : public JsonValueSink {
public:
    explicit JsonTapeRecorder(std::size_t size_hint = 0) { tape_.bytes.reserve(size_hint); }

    void begin_object(std::size_t size) override { step(json_tape::Step::BeginObject), word(size); }
    void end_object() override { step(json_tape::Step::EndObject); }
    void begin_array(std::size_t size) override { step(json_tape::Step::BeginArray), word(size); }
    void end_array() override { step(json_tape::Step::EndArray); }
    void key(std::string_view name) override {
        step(json_tape::Step::Key), word(name.data()), word(name.size());
    }
    void string(std::string_view text, bool ascii) override {
        step(ascii ? json_tape::Step::Ascii : json_tape::Step::Utf8), word(text.size());
        tape_.bytes.append(text);
    }
    void boolean(bool flag) override { step(flag ? json_tape::Step::True : json_tape::Step::False); }
    void signed_integer(std::int64_t number) override { step(json_tape::Step::Signed), word(number); }
    void unsigned_integer(std::uint64_t number) override { step(json_tape::Step::Unsigned), word(number); }
    void real_number(double number) override { step(json_tape::Step::Real), word(number); }
    void null() override { step(json_tape::Step::Null); }

    [[nodiscard]] JsonTape take() { return std::move(tape_); }

private:
    void step(json_tape::Step s) { tape_.bytes += static_cast<char>(s); }
    template <class T>
    void word(T value) {
        tape_.bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }

    JsonTape tape_;
};

// Replays the tape's calls into `sink`: any type with the calls of a JsonValueSink, so that
// a sink of a final type has them inlined.
template <class Sink>
void replay_json_tape(const JsonTape& tape, Sink& sink) {
    using json_tape::read_word;
    using json_tape::Step;
    const char* at = tape.bytes.data();
    const char* const end = at + tape.bytes.size();
    while (at < end) {
        switch (static_cast<Step>(*at++)) {
            case Step::BeginObject: sink.begin_object(read_word<std::size_t>(at)); break;
            case Step::EndObject: sink.end_object(); break;
            case Step::BeginArray: sink.begin_array(read_word<std::size_t>(at)); break;
            case Step::EndArray: sink.end_array(); break;
            case Step::Key: {
                const char* name = read_word<const char*>(at);
                sink.key(std::string_view(name, read_word<std::size_t>(at)));
                break;
            }
            case Step::Ascii:
            case Step::Utf8: {
                const bool ascii = at[-1] == static_cast<char>(Step::Ascii);
                const auto size = read_word<std::size_t>(at);
                sink.string(std::string_view(at, size), ascii);
                at += size;
                break;
            }
            case Step::True: sink.boolean(true); break;
            case Step::False: sink.boolean(false); break;
            case Step::Null: sink.null(); break;
            case Step::Signed: sink.signed_integer(read_word<std::int64_t>(at)); break;
            case Step::Unsigned: sink.unsigned_integer(read_word<std::uint64_t>(at)); break;
            case Step::Real: sink.real_number(read_word<double>(at)); break;
        }
    }
}

inline void write_json(JsonWriter& w, const JsonTape& tape) { w.replay(tape); }

// The tape of a record's value, in room for about `size_hint` bytes.
template <class T>
[[nodiscard]] JsonTape record_json_tape(const T& record, std::size_t size_hint = 0) {
    JsonTapeRecorder recorder(size_hint);
    JsonWriter writer(recorder);
    writer.value(record);
    return recorder.take();
}

}  // namespace velbrix
