#pragma once
// A small streaming writer for the pretty JSON of result records: two-space indentation,
// members in declaration order, no trailing line break. Each record type provides
// `void write_json(JsonWriter&, const Record&)` next to its definition; the writer finds it
// by argument-dependent lookup, so nested records, lists and optionals compose. A writer made
// for a JsonValueSink hands the same values to the sink instead of writing text.

#include <concepts>
#include <cstring>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velbrix_core/base/utf8_text.hpp"
#include "velbrix_core/json/json_sink.hpp"

namespace velbrix {

struct RenderedJson;
struct JsonPieces;

class JsonWriter {
public:
    JsonWriter() = default;
    // A writer that hands every value to `sink` (which must outlive it) and writes no text.
    explicit JsonWriter(JsonValueSink& sink) : sink_(&sink) {}
    // A writer for a value that goes `depth` levels deep into another writer's output, where
    // rendered() then writes it: the texts are those one writer would give. Values rendered
    // apart from one another join this way.
    [[nodiscard]] static JsonWriter nested(std::size_t depth);
    // A writer that leaves values rendered already where they are and notes their places, for
    // take_pieces(): a large text is then put together once, where it is finally kept.
    [[nodiscard]] static JsonWriter placing_rendered();

    // `size`: how many members or items follow, for a sink that makes room for them.
    void begin_object(std::size_t size = 0) {
        if (sink_) [[unlikely]]
            return sink_->begin_object(size);
        open('{');
    }
    void end_object() {
        if (sink_) [[unlikely]]
            return sink_->end_object();
        close('}');
    }
    void begin_array(std::size_t size = 0) {
        if (sink_) [[unlikely]]
            return sink_->begin_array(size);
        open('[');
    }
    void end_array() {
        if (sink_) [[unlikely]]
            return sink_->end_array();
        close(']');
    }

    // Starts a member of the current object: the key (a plain field name, written unescaped),
    // then its value must follow.
    void key(std::string_view name) {
        if (sink_) [[unlikely]]
            return sink_->key(name);
        start_item();
        char* at = room(name.size() + 4);
        at[0] = '"';
        std::memcpy(at + 1, name.data(), name.size());
        std::memcpy(at + 1 + name.size(), "\": ", 3);
        used_ += name.size() + 4;
        after_key_ = true;
    }

    void value(std::string_view text);
    void value(const std::string& text) { value(std::string_view(text)); }
    void value(const char* text) { value(std::string_view(text)); }
    void value(bool flag);
    void value(std::uint64_t number);
    void value(std::int64_t number);
    void value(std::uint32_t number) { value(static_cast<std::uint64_t>(number)); }
    void value(std::int32_t number) { value(static_cast<std::int64_t>(number)); }
    // The shortest text that reads back as the same number; null for NaN and the infinities,
    // which JSON cannot hold.
    void value(double number);
    void null();
    // Writes a value rendered by a writer nested at the current depth.
    void rendered(const RenderedJson& value);
    // Writes the value recorded on a tape (json_tape.hpp).
    void replay(const JsonTape& tape);

    template <class T>
    void value(const std::optional<T>& maybe) {
        if (maybe) value(*maybe);
        else null();
    }
    template <class T>
    void value(const std::vector<T>& items) {
        begin_array(items.size());
        for (const T& item : items) value(item);
        end_array();
    }
    template <class T>
        requires requires(JsonWriter& w, const T& r) { write_json(w, r); }
    void value(const T& record) {
        write_json(*this, record);
    }

    template <class T>
    void field(std::string_view name, const T& v) {
        key(name);
        value(v);
    }

    // Room for a text of about `size` bytes, so that it is written without growing step by step.
    void reserve(std::size_t size);

    [[nodiscard]] std::string take();
    [[nodiscard]] JsonPieces take_pieces();
    // Whether the text written so far is plain ASCII.
    [[nodiscard]] bool ascii() const { return ascii_; }

private:
    // The small steps below are written here so that they inline into the record writers.
    void open(char bracket) {
        before_value();
        put(bracket);
        levels_.push_back(Level{});
    }
    void close(char bracket) {
        const bool was_empty = levels_.back().empty;
        levels_.pop_back();
        if (!was_empty) next_line(false);
        put(bracket);
    }
    // Separates array elements; object members are separated by key().
    void before_value() {
        if (after_key_) {
            after_key_ = false;
            return;
        }
        if (levels_.empty()) return;
        start_item();
    }
    void start_item() {
        Level& level = levels_.back();
        next_line(!level.empty);
        level.empty = false;
    }
    // A comma before a later item, then a line break and the current level's indentation: up
    // to 30 levels by one fixed-size copy, of which only `size` bytes count.
    void next_line(bool comma) {
        static constexpr char line[] = ",\n                                                                ";
        constexpr std::size_t copied = 64;
        static_assert(sizeof line >= copied + 1);
        const std::size_t size = comma + 1 + 2 * levels_.size();
        if (size > copied) return indent_deep(comma);
        std::memcpy(room(copied), line + !comma, copied);
        used_ += size;
    }
    void indent_deep(bool comma);
    void sink_string(std::string_view text);
    // Where the next `n` bytes go; the caller then counts those it wrote into used_.
    char* room(std::size_t n) { return out_.size() - used_ >= n ? out_.data() + used_ : grow(n); }
    char* grow(std::size_t n);
    void put(std::string_view bytes) {
        std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    void put(char c) { *room(1) = c, ++used_; }

    struct Level {
        bool empty = true;
    };
    // The text is the first used_ bytes of out_; the rest is room for more, grown in steps.
    std::string out_;
    std::size_t used_ = 0;
    std::vector<Level> levels_;
    bool after_key_ = false;
    bool placing_ = false;
    bool ascii_ = true;
    std::vector<std::pair<std::size_t, const RenderedJson*>> placed_;  // offsets in out_
    JsonValueSink* sink_ = nullptr;  // when set, every value goes there and out_ stays empty
};

// A value rendered already, by a writer nested at the depth it is written at.
struct RenderedJson {
    std::string text;
    bool ascii = false;  // the text is plain ASCII (then a Python str of it is a plain copy)
};

// A value rendered by a writer nested `depth` levels deep, in room for about `size_hint` bytes.
template <class T>
[[nodiscard]] RenderedJson render_nested_json(const T& value, std::size_t depth, std::size_t size_hint = 0) {
    JsonWriter writer = JsonWriter::nested(depth);
    writer.reserve(size_hint);
    writer.value(value);
    const bool ascii = writer.ascii();
    return RenderedJson{writer.take(), ascii};
}

inline void write_json(JsonWriter& w, const RenderedJson& value) { w.rendered(value); }

// A JSON text as the writer's own text with values rendered elsewhere placed at offsets in it
// (the values belong to the record that was written, and must outlive this).
struct JsonPieces {
    std::string own;
    std::vector<std::pair<std::size_t, const RenderedJson*>> placed;  // by offset

    [[nodiscard]] std::size_t size() const;
    [[nodiscard]] bool ascii() const;
    // Calls `copy(text)` for each piece of the text in order.
    template <class F>
    void for_each_piece(F&& copy) const {
        std::size_t at = 0;
        for (const auto& [offset, value] : placed) {
            copy(std::string_view(own).substr(at, offset - at));
            copy(std::string_view(value->text));
            at = offset;
        }
        copy(std::string_view(own).substr(at));
    }
    // Copies the text to `out` (room for size() bytes); a large text on several cores.
    void copy_to(char* out) const;
    [[nodiscard]] std::string joined() const;
};

// Writes `text` as a JSON string (quotes included) onto `out`; invalid UTF-8 sequences
// become U+FFFD, so the result is always valid UTF-8.
void append_json_string(std::string& out, std::string_view text);

// Renders any record (or list of records) as the pretty JSON text returned to callers. A
// record whose text is mostly known before it is written offers
// `std::size_t json_size_hint(const Record&)`, found by argument-dependent lookup.
template <class T>
[[nodiscard]] std::string render_json(const T& record) {
    JsonWriter writer;
    if constexpr (requires { json_size_hint(record); }) writer.reserve(json_size_hint(record));
    writer.value(record);
    return writer.take();
}

// The same text in pieces, the rendered values left in the record.
template <class T>
[[nodiscard]] JsonPieces render_json_pieces(const T& record) {
    JsonWriter writer = JsonWriter::placing_rendered();
    writer.value(record);
    return writer.take_pieces();
}

}  // namespace velbrix
