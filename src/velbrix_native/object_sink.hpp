#pragma once
// A result record handed to Python as the objects json.loads would make of its JSON text (dicts,
// lists, str, int, bool, None), built straight from the record by its JSON writer, with no text
// between.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "velbrix_core/json/json_tape.hpp"
#include "velbrix_core/json/json_writer.hpp"

namespace velbrix::native {

// Builds one value from the calls of a JsonWriter. A failing step of the interpreter (out of
// memory) leaves its exception pending and the rest of the calls do nothing.
class PythonObjectSink final : public JsonValueSink {
public:
    PythonObjectSink() = default;
    PythonObjectSink(const PythonObjectSink&) = delete;
    PythonObjectSink& operator=(const PythonObjectSink&) = delete;
    ~PythonObjectSink() override;

    void begin_object(std::size_t size) override;
    void end_object() override;
    void begin_array(std::size_t size) override;
    void end_array() override;
    void key(std::string_view name) override;
    void string(std::string_view text, bool ascii) override;
    void boolean(bool flag) override;
    void signed_integer(std::int64_t number) override;
    void unsigned_integer(std::uint64_t number) override;
    void real_number(double number) override;
    void null() override;
    void replay(const JsonTape& tape) override;
    // Takes `value` (a new reference, built apart with this sink) where the next value goes.
    void adopt(PyObject* value);

    // The record's value built apart from any other (a new reference), or nullptr with the
    // exception set; the sink is then ready for the next.
    template <class T>
    [[nodiscard]] PyObject* build(const T& record) {
        JsonWriter writer(*this);
        writer.value(record);
        return take();
    }

private:
    // An open dict or list; a list made with room for `size` items fills them in order.
    struct Open {
        PyObject* container;  // borrowed: its parent (or root_) holds it
        bool is_list;
        Py_ssize_t size;
        Py_ssize_t filled;
    };
    // One interned key per field name, known by the address and size of the name's text: the
    // keys a JsonWriter hands on are the names of record fields, static texts (as a tape, too,
    // relies on), so one address stands for one name.
    struct CachedKey {
        const char* data = nullptr;
        std::size_t size = 0;
        PyObject* text = nullptr;
    };
    static constexpr std::size_t key_slots = 512;

    // Takes the new reference `value` into the open container, or as the root.
    void add(PyObject* value);
    void open(PyObject* container, bool is_list, Py_ssize_t size);
    void close();
    void fail();
    [[nodiscard]] PyObject* take();
    [[nodiscard]] PyObject* key_object(std::string_view name);

    PyObject* root_ = nullptr;
    PyObject* pending_key_ = nullptr;  // borrowed from keys_
    std::vector<Open> open_;
    std::vector<CachedKey> keys_ = std::vector<CachedKey>(key_slots);
    bool failed_ = false;
};

// Pauses the cyclic garbage collector for a scope, where the interpreter offers that: a large
// result is many new containers, each of which would otherwise count towards a collection that
// can find nothing to free in them.
class CollectorPause {
public:
    CollectorPause();
    ~CollectorPause();
    CollectorPause(const CollectorPause&) = delete;
    CollectorPause& operator=(const CollectorPause&) = delete;

private:
    bool was_enabled_ = false;
};

// The Python objects of a record's JSON value (a new reference), or nullptr with the exception set.
template <class T>
[[nodiscard]] PyObject* python_objects(const T& record) {
    CollectorPause pause;
    PythonObjectSink sink;
    return sink.build(record);
}

// A value built as Python objects already, owned; nullptr when building it failed, with the
// exception set. Made and released where the interpreter's lock is held.
class PythonValue {
public:
    explicit PythonValue(PyObject* owned) : object_(owned) {}
    PythonValue(PythonValue&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    PythonValue& operator=(PythonValue&& other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    PythonValue(const PythonValue&) = delete;
    PythonValue& operator=(const PythonValue&) = delete;
    ~PythonValue() { Py_XDECREF(object_); }

    [[nodiscard]] explicit operator bool() const { return object_ != nullptr; }
    [[nodiscard]] PyObject* new_reference() const {
        Py_XINCREF(object_);
        return object_;
    }

private:
    PyObject* object_;
};

}  // namespace velbrix::native
