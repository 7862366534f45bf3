/*
 * Replays a tape into any JsonValueSink one virtual call per step; a JsonWriter bound to a sink
 * hands the tape to that sink's replay, and a text writer replays through TextOfTape, whose plain
 * calls replay_json_tape inlines.
 */
#include "velbrix_core/json/json_tape.hpp"

#include "velbrix_core/json/json_writer.hpp"

namespace velbrix {

namespace {

// A text writer seen as a sink: the calls of a tape written as JSON text.
struct TextOfTape {
    JsonWriter& w;

    void begin_object(std::size_t size) { w.begin_object(size); }
    void end_object() { w.end_object(); }
    void begin_array(std::size_t size) { w.begin_array(size); }
    void end_array() { w.end_array(); }
    void key(std::string_view name) { w.key(name); }
    // The ascii flag goes unused: the writer's own value call scans the text for bytes to escape.
    void string(std::string_view text, bool) { w.value(text); }
    void boolean(bool flag) { w.value(flag); }
    void signed_integer(std::int64_t number) { w.value(number); }
    void unsigned_integer(std::uint64_t number) { w.value(number); }
    void real_number(double number) { w.value(number); }
    void null() { w.null(); }
};

}  // namespace

void JsonValueSink::replay(const JsonTape& tape) { replay_json_tape(tape, *this); }

void JsonWriter::replay(const JsonTape& tape) {
    if (sink_) return sink_->replay(tape);
    TextOfTape text{*this};
    replay_json_tape(tape, text);
}

}  // namespace velbrix
