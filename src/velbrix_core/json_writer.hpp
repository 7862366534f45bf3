#pragma once
// A small streaming writer for the pretty JSON of result records: two-space indentation,
// members in declaration order, no trailing line break. Each record type provides
// `void write_json(JsonWriter&, const Record&)` next to its definition; the writer finds it
// by argument-dependent lookup, so nested records, lists and optionals compose.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velbrix {

class JsonWriter {
public:
    JsonWriter() = default;
    // A writer for a value that goes `depth` levels deep into another writer's output, where
    // rendered() then writes it: the texts are those one writer would give. Values rendered
    // side by side on several threads join this way.
    [[nodiscard]] static JsonWriter nested(std::size_t depth);

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }

    // Starts a member of the current object: the key (a plain field name, written unescaped),
    // then its value must follow.
    void key(std::string_view name);

    void value(std::string_view text);
    void value(const std::string& text) { value(std::string_view(text)); }
    void value(const char* text) { value(std::string_view(text)); }
    void value(bool flag);
    void value(std::uint64_t number);
    void value(std::int64_t number);
    void value(std::uint32_t number) { value(static_cast<std::uint64_t>(number)); }
    void value(std::int32_t number) { value(static_cast<std::int64_t>(number)); }
    void null();
    // Writes a value rendered by a writer nested at the current depth.
    void rendered(std::string_view json);

    template <class T>
    void value(const std::optional<T>& maybe) {
        if (maybe) value(*maybe);
        else null();
    }
    template <class T>
    void value(const std::vector<T>& items) {
        begin_array();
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

    [[nodiscard]] std::string take() { return std::move(out_); }
    [[nodiscard]] const std::string& text() const { return out_; }

private:
    void open(char bracket);
    void close(char bracket);
    void before_value();
    void newline_indent();

    struct Level {
        bool empty = true;
    };
    std::string out_;
    std::vector<Level> levels_;
    bool after_key_ = false;
};

// A value rendered already, by a writer nested at the depth it is written at.
struct RenderedJson {
    std::string text;
};

inline void write_json(JsonWriter& w, const RenderedJson& value) { w.rendered(value.text); }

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

}  // namespace velbrix
