/*
 * Builds Python objects from a stream of value events, either called directly or replayed from a
 * JsonTape. Each new value goes into the innermost open container: into a dict under the key given
 * just before it, into a list's preallocated slots and then by append, or, when nothing is open,
 * in as the root. The first failure sets failed_ and drops the root, which owns everything built
 * so far. After that every event method returns at once, and take() hands back null with the
 * exception pending and resets the sink for reuse. Keys are interned and cached by the address of
 * their bytes, and CollectorPause keeps the cyclic collector off for its own lifetime on CPython
 * 3.10 and later.
 */
#include "velbrix_native/object_sink.hpp"

#include <cstring>

namespace velbrix::native {

namespace {

// Containers of up to this many members start in the interpreter's smallest dict.
constexpr std::size_t small_dict = 5;

PyObject* new_dict(std::size_t size) {
#ifndef PYPY_VERSION
    // Only CPython presizes, so a dict announced with 8 members is presized here, while 5 or
    // fewer, or any count on PyPy, goes to PyDict_New.
    if (size > small_dict) return _PyDict_NewPresized(static_cast<Py_ssize_t>(size));
#endif
    (void)size;
    return PyDict_New();
}

PyObject* new_reference(PyObject* object) {
    Py_INCREF(object);
    return object;
}

PyObject* new_text(std::string_view text, bool ascii) {
    const auto size = static_cast<Py_ssize_t>(text.size());
#ifndef PYPY_VERSION
    if (ascii) {
        // The caller must pass only bytes below 128: the string is made as compact ASCII with
        // maxchar 127 and filled by a raw copy with no check. A null result here goes on to add
        // and fails the sink.
        PyObject* object = PyUnicode_New(size, 127);
        if (object != nullptr) std::memcpy(PyUnicode_DATA(object), text.data(), text.size());
        return object;
    }
#endif
    (void)ascii;
    return PyUnicode_DecodeUTF8(text.data(), size, nullptr);
}

}  // namespace

PythonObjectSink::~PythonObjectSink() {
    Py_XDECREF(root_);
    for (const CachedKey& key : keys_) Py_XDECREF(key.text);
}

void PythonObjectSink::fail() {
    failed_ = true;
    Py_CLEAR(root_);
}

// Takes over the caller's reference: root_ keeps it, a list slot steals it, and the dict and
// append paths drop it once the container holds its own.
void PythonObjectSink::add(PyObject* value) {
    if (value == nullptr) return fail();
    if (open_.empty()) {
        root_ = value;
        return;
    }
    Open& top = open_.back();
    if (!top.is_list) {
        const int set = PyDict_SetItem(top.container, pending_key_, value);
        Py_DECREF(value);
        if (set < 0) fail();
        return;
    }
    if (top.filled < top.size) {
        // begin_array(3) followed by five items fills slots 0 to 2 here and then appends two,
        // leaving filled and size at 5, so close accepts it.
        PyList_SET_ITEM(top.container, top.filled++, value);
        return;
    }
    const int appended = PyList_Append(top.container, value);
    Py_DECREF(value);
    if (appended < 0) return fail();
    ++top.filled;
    ++top.size;
}

// The container goes into its parent at once, so that whatever fails later, every object
// made so far belongs to the root and is released with it.
void PythonObjectSink::open(PyObject* container, bool is_list, Py_ssize_t size) {
    add(container);
    if (failed_) return;
    open_.push_back(Open{container, is_list, size, 0});
}

void PythonObjectSink::close() {
    const Open top = open_.back();
    open_.pop_back();
    // A list made with room for more items than came would hold empty slots.
    if (top.is_list && top.filled != top.size) {
        PyErr_SetString(PyExc_SystemError, "a list received fewer items than announced");
        fail();
    }
}

void PythonObjectSink::begin_object(std::size_t size) {
    if (failed_) return;
    open(new_dict(size), false, 0);
}

void PythonObjectSink::end_object() {
    if (!failed_) close();
}

void PythonObjectSink::begin_array(std::size_t size) {
    if (failed_) return;
    open(PyList_New(static_cast<Py_ssize_t>(size)), true, static_cast<Py_ssize_t>(size));
}

void PythonObjectSink::end_array() {
    if (!failed_) close();
}

PyObject* PythonObjectSink::key_object(std::string_view name) {
    // A hit needs the same address and size, so equal key text at two addresses takes separate
    // entries, and two names that map to one slot evict each other.
    CachedKey& slot = keys_[(reinterpret_cast<std::uintptr_t>(name.data()) >> 2) % key_slots];
    if (slot.data == name.data() && slot.size == name.size()) return slot.text;
    PyObject* text = PyUnicode_FromStringAndSize(name.data(), static_cast<Py_ssize_t>(name.size()));
    if (text == nullptr) return nullptr;
    PyUnicode_InternInPlace(&text);
    Py_XDECREF(slot.text);
    slot = CachedKey{name.data(), name.size(), text};
    return text;
}

void PythonObjectSink::key(std::string_view name) {
    if (failed_) return;
    pending_key_ = key_object(name);
    if (pending_key_ == nullptr) fail();
}

void PythonObjectSink::string(std::string_view text, bool ascii) {
    if (!failed_) add(new_text(text, ascii));
}

void PythonObjectSink::boolean(bool flag) {
    if (!failed_) add(new_reference(flag ? Py_True : Py_False));
}

void PythonObjectSink::signed_integer(std::int64_t number) {
    if (!failed_) add(PyLong_FromLongLong(number));
}

void PythonObjectSink::unsigned_integer(std::uint64_t number) {
    if (!failed_) add(PyLong_FromUnsignedLongLong(number));
}

void PythonObjectSink::real_number(double number) {
    if (!failed_) add(PyFloat_FromDouble(number));
}

void PythonObjectSink::null() {
    if (!failed_) add(new_reference(Py_None));
}

// The calls of the tape made here, where they are not virtual.
void PythonObjectSink::replay(const JsonTape& tape) { replay_json_tape(tape, *this); }

void PythonObjectSink::adopt(PyObject* value) {
    if (failed_) return Py_XDECREF(value);
    add(value);
}

PyObject* PythonObjectSink::take() {
    // Ownership of the root passes to the caller; the key cache survives the reset, so later
    // documents reuse the interned keys.
    PyObject* root = failed_ ? nullptr : root_;
    root_ = nullptr;
    open_.clear();
    failed_ = false;
    return root;
}

CollectorPause::CollectorPause() {
#if !defined(PYPY_VERSION) && PY_VERSION_HEX >= 0x030A0000
    // PyGC_Disable returns the previous state, so a collector that was already off stays off when
    // the pause ends.
    was_enabled_ = PyGC_Disable() == 1;
#endif
}

CollectorPause::~CollectorPause() {
#if !defined(PYPY_VERSION) && PY_VERSION_HEX >= 0x030A0000
    if (was_enabled_) PyGC_Enable();
#endif
}

}  // namespace velbrix::native
