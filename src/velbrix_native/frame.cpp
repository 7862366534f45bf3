#include "velbrix_native/frame.hpp"

#include <cstring>
#include <new>

#include "velbrix_core/base/text_template.hpp"

namespace velbrix::native {
namespace {

// A new reference that is released at the end of its scope.
struct OwnedRef {
    PyObject* obj;
    explicit OwnedRef(PyObject* o) : obj(o) {}
    OwnedRef(const OwnedRef&) = delete;
    OwnedRef& operator=(const OwnedRef&) = delete;
    ~OwnedRef() { Py_XDECREF(obj); }
};

std::unexpected<ArgError> refuse_type(PyObject* obj, std::string_view wanted) {
    return std::unexpected(
        ArgError{Refusal::Type, fill("'{}' object cannot be converted to '{}'", {Py_TYPE(obj)->tp_name, wanted})});
}

std::string str_of(PyObject* obj) {
    if (obj == nullptr) return {};
    OwnedRef text(PyObject_Str(obj));
    if (text.obj == nullptr) {
        PyErr_Clear();
        return {};
    }
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(text.obj, &size);
    if (utf8 == nullptr) {
        PyErr_Clear();
        return {};
    }
    return std::string(utf8, static_cast<std::size_t>(size));
}

Refusal refusal_of_pending() {
    if (PyErr_ExceptionMatches(PyExc_OverflowError)) return Refusal::Overflow;
    if (PyErr_ExceptionMatches(PyExc_MemoryError)) return Refusal::Memory;
    return Refusal::Type;
}

// Converts every element of a sequence with `element`. A str, bytes or bytearray is refused
// although Python counts it a sequence: its characters or bytes are never what the caller
// meant. The elements are taken through the iterator protocol, never by trusting len() for
// an allocation: a sequence whose length is a lie yields what it holds, or fails as its
// iterator fails. A refused element is named by its position.
template <class T, class Element>
Converted<std::vector<T>> convert_sequence(PyObject* obj, std::string_view wanted, Element element) noexcept {
    if (PyUnicode_Check(obj) || PyBytes_Check(obj) || PyByteArray_Check(obj) || !PySequence_Check(obj))
        return refuse_type(obj, wanted);
    try {
        OwnedRef iterator(PyObject_GetIter(obj));
        if (iterator.obj == nullptr) return std::unexpected(take_pending_error());
        std::vector<T> out;
        while (true) {
            OwnedRef item(PyIter_Next(iterator.obj));
            if (item.obj == nullptr) break;
            auto value = element(item.obj);
            if (!value) {
                ArgError& error = value.error();
                return std::unexpected(ArgError{error.kind, fill("item {}: {}", {dec(out.size()), error.message})});
            }
            out.emplace_back(std::move(*value));
        }
        if (PyErr_Occurred()) return std::unexpected(take_pending_error());
        return out;
    } catch (const std::exception&) {
        return std::unexpected(ArgError{Refusal::Memory, {}});
    }
}

// The int an integer argument stands for (a new reference): an int itself, or what
// __index__ gives. Anything else is refused in our words under every interpreter.
Converted<PyObject*> integer_of(PyObject* obj) {
    if (PyLong_Check(obj)) {
        Py_INCREF(obj);
        return obj;
    }
    if (!PyIndex_Check(obj)) {
        return std::unexpected(
            ArgError{Refusal::Type, fill("'{}' object cannot be interpreted as an integer", {Py_TYPE(obj)->tp_name})});
    }
    PyObject* index = PyNumber_Index(obj);
    if (index == nullptr) return std::unexpected(take_pending_error());
    return index;
}

// Integers up to this many bits (at most 200 decimal digits) are echoed in decimal; larger
// ones by their size, which costs nothing to find, rather than by a conversion to decimal
// that grows with the square of their length.
constexpr std::size_t echoed_integer_bits = 664;

std::string integer_text(PyObject* number) {
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(number, &overflow);
    if (overflow == 0 && !(value == -1 && PyErr_Occurred())) return std::to_string(value);
    PyErr_Clear();
    OwnedRef bits(PyObject_CallMethod(number, "bit_length", nullptr));
    const std::size_t size = bits.obj == nullptr ? 0 : PyLong_AsSize_t(bits.obj);
    if (PyErr_Occurred()) {
        PyErr_Clear();
        return "integer";
    }
    if (size <= echoed_integer_bits) {
        if (std::string text = str_of(number); !text.empty()) return text;
    }
    return fill("{} of {} bits", {overflow < 0 ? "a negative integer" : "an integer", dec(size)});
}

std::unexpected<ArgError> refuse_range(PyObject* number, std::string_view low, std::string_view high) {
    return std::unexpected(ArgError{Refusal::Overflow, fill("{} is out of range ({} to {})", {integer_text(number), low, high})});
}

Converted<std::string> convert_owned_text(PyObject* obj) noexcept {
    auto view = convert_text(obj);
    if (!view) return pass(view);
    return std::string(*view);
}

// Messages can quote bytes of a damaged part: invalid UTF-8 becomes U+FFFD rather than a
// UnicodeDecodeError in place of the real failure.
void set_error(PyObject* type, std::string_view message) {
    PyObject* text = PyUnicode_DecodeUTF8(message.data(), static_cast<Py_ssize_t>(message.size()), "replace");
    if (text == nullptr) return;  // out of memory: that exception stands
    PyErr_SetObject(type, text);
    Py_DECREF(text);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Casters

ArgError take_pending_error() noexcept {
    ArgError error{refusal_of_pending(), {}};
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    try {
        error.message = str_of(value);
    } catch (const std::bad_alloc&) {
        error.kind = Refusal::Memory;
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    return error;
}

// Borrowed from the str object, which the caller holds for the whole call.
Converted<std::string_view> convert_text(PyObject* obj) noexcept {
    if (!PyUnicode_Check(obj)) return refuse_type(obj, "str");
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(obj, &size);
    if (utf8 == nullptr) return std::unexpected(take_pending_error());
    return std::string_view(utf8, static_cast<std::size_t>(size));
}

Converted<std::uint64_t> convert_unsigned(PyObject* obj) noexcept {
    auto number = integer_of(obj);
    if (!number) return pass(number);
    OwnedRef held(*number);
    int overflow = 0;
    const long long small = PyLong_AsLongLongAndOverflow(held.obj, &overflow);
    if (small == -1 && overflow == 0 && PyErr_Occurred()) return std::unexpected(take_pending_error());
    if (overflow == 0 && small >= 0) return static_cast<std::uint64_t>(small);
    if (overflow > 0) {
        const unsigned long long large = PyLong_AsUnsignedLongLong(held.obj);
        if (!(large == static_cast<unsigned long long>(-1) && PyErr_Occurred())) return static_cast<std::uint64_t>(large);
        PyErr_Clear();
    }
    return refuse_range(held.obj, "0", "18446744073709551615");
}

Converted<std::int64_t> convert_signed(PyObject* obj) noexcept {
    auto number = integer_of(obj);
    if (!number) return pass(number);
    OwnedRef held(*number);
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(held.obj, &overflow);
    if (value == -1 && overflow == 0 && PyErr_Occurred()) return std::unexpected(take_pending_error());
    if (overflow == 0) return static_cast<std::int64_t>(value);
    return refuse_range(held.obj, "-9223372036854775808", "9223372036854775807");
}

Converted<ByteView> convert_bytes(PyObject* obj) noexcept {
    if (!PyBytes_Check(obj)) return refuse_type(obj, "bytes");
    char* data = nullptr;
    Py_ssize_t size = 0;
    if (PyBytes_AsStringAndSize(obj, &data, &size) < 0) return std::unexpected(take_pending_error());
    return ByteView{std::string_view(data, static_cast<std::size_t>(size))};
}

Converted<void> check_path(std::string_view path) noexcept {
    if (path.find('\0') != std::string_view::npos) return std::unexpected(ArgError{Refusal::Value, "embedded null byte"});
    return {};
}

Converted<std::vector<std::string>> convert_text_list(PyObject* obj) noexcept {
    return convert_sequence<std::string>(obj, "Sequence[str]", convert_owned_text);
}

Converted<std::vector<std::uint64_t>> convert_index_list(PyObject* obj) noexcept {
    return convert_sequence<std::uint64_t>(obj, "Sequence[int]", convert_unsigned);
}

// ---------------------------------------------------------------------------------------
// Binding

namespace {

std::optional<std::size_t> find_param(const ParamList& params, PyObject* key) {
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(key, &size);
    if (utf8 == nullptr) {
        PyErr_Clear();
        return std::nullopt;
    }
    std::string_view name(utf8, static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < params.names.size(); ++i)
        if (params.names[i] == name) return i;
    return std::nullopt;
}

// The binding failures, named after the function like the interpreter's own.
bool refuse_binding(const ParamList& params, std::string_view tmpl, std::string_view detail, std::string_view extra = {}) {
    set_error(PyExc_TypeError, fill(tmpl, {params.function, detail, extra}));
    return false;
}

}  // namespace

bool bind_arguments(const ParamList& params, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                    std::span<PyObject*> bound) {
    const std::size_t positional = static_cast<std::size_t>(nargs);
    if (positional > bound.size())
        return refuse_binding(params, "{}() takes at most {} arguments ({} given)", dec(bound.size()), dec(positional));
    for (std::size_t i = 0; i < positional; ++i) bound[i] = args[i];
    const Py_ssize_t keywords = kwnames == nullptr ? 0 : PyTuple_GET_SIZE(kwnames);
    for (Py_ssize_t k = 0; k < keywords; ++k) {
        PyObject* key = PyTuple_GET_ITEM(kwnames, k);
        auto at = find_param(params, key);
        if (!at) return refuse_binding(params, "{}() got an unexpected keyword argument '{}'", echoed(str_of(key)));
        if (bound[*at] != nullptr)
            return refuse_binding(params, "{}() got multiple values for argument '{}'", params.names[*at]);
        bound[*at] = args[nargs + k];
    }
    for (std::size_t i = 0; i < bound.size(); ++i)
        if (bound[i] == nullptr && !params.optional[i])
            return refuse_binding(params, "{}() missing required argument '{}'", params.names[i]);
    return true;
}

// ---------------------------------------------------------------------------------------
// Raising and results

// Every refusal of a value names the parameter: "argument 'slide_index': ...", a JSON text's
// too ("argument 'edits_json': unknown variant ... at line 1 column 15"), as a RuntimeError.
void raise_argument_error(std::string_view param, const ArgError& error) {
    PyObject* type = nullptr;
    switch (error.kind) {
    case Refusal::Type: type = PyExc_TypeError; break;
    case Refusal::Overflow: type = PyExc_OverflowError; break;
    case Refusal::Value: type = PyExc_ValueError; break;
    case Refusal::Json: type = PyExc_RuntimeError; break;
    case Refusal::Memory:
        PyErr_NoMemory();
        return;
    }
    set_error(type, fill("argument '{}': {}", {param, error.message}));
}

PyObject* raise_core_error(const VelbrixError& error) {
    set_error(PyExc_RuntimeError, error.display());
    return nullptr;
}

PyObject* text_result(std::string_view json) {
    PyObject* text = PyUnicode_DecodeUTF8(json.data(), static_cast<Py_ssize_t>(json.size()), "strict");
    if (text != nullptr) return text;
    // Part names are raw bytes; a rendering that is not UTF-8 is a rendering failure.
    ArgError error = take_pending_error();
    set_error(PyExc_RuntimeError, error.message);
    return nullptr;
}

PyObject* commit_rendered(OutputCommit& commit, PyObject* rendered) {
    if (rendered == nullptr) return nullptr;  // the outputs are dropped with the commit
    if (auto placed = commit.commit(); !placed) {
        Py_DECREF(rendered);
        return raise_core_error(placed.error());
    }
    return rendered;
}

PyObject* bytes_result(const ByteBuffer& buffer) {
    return PyBytes_FromStringAndSize(buffer.bytes.data(), static_cast<Py_ssize_t>(buffer.bytes.size()));
}

PyObject* raise_internal_fault(const char* what) {
    set_error(PyExc_SystemError, what);
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Registration

namespace {

constexpr const char* row_list_attribute = "_frame_rows";

PyObject* text_of(std::string_view text) {
    return PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
}

PyObject* truth(bool value) { return value ? Py_True : Py_False; }

// (name, kind, accepts None, defaults to None)
PyObject* param_entry(const ParamInfo& param) {
    OwnedRef name(text_of(param.name));
    OwnedRef kind(text_of(param.kind));
    if (name.obj == nullptr || kind.obj == nullptr) return nullptr;
    return PyTuple_Pack(4, name.obj, kind.obj, truth(param.accepts_none), truth(param.defaults_to_none));
}

// (name, result kind, (parameter entries...))
PyObject* row_entry(const RowDef& def) {
    OwnedRef params(PyTuple_New(static_cast<Py_ssize_t>(def.params.size())));
    if (params.obj == nullptr) return nullptr;
    for (std::size_t i = 0; i < def.params.size(); ++i) {
        PyObject* entry = param_entry(def.params[i]);
        if (entry == nullptr) return nullptr;
        PyTuple_SET_ITEM(params.obj, static_cast<Py_ssize_t>(i), entry);
    }
    OwnedRef name(PyUnicode_FromString(def.method.ml_name));
    OwnedRef result(text_of(def.result));
    if (name.obj == nullptr || result.obj == nullptr) return nullptr;
    return PyTuple_Pack(3, name.obj, result.obj, params.obj);
}

// The module's row list (a new reference), made empty on first use.
PyObject* row_list(PyObject* module) {
    if (PyObject_HasAttrString(module, row_list_attribute)) return PyObject_GetAttrString(module, row_list_attribute);
    PyObject* list = PyList_New(0);
    if (list == nullptr) return nullptr;
    if (PyModule_AddObject(module, row_list_attribute, list) < 0) {
        Py_DECREF(list);
        return nullptr;
    }
    Py_INCREF(list);
    return list;
}

int add_row(PyObject* rows, const RowDef& def) {
    OwnedRef entry(row_entry(def));
    return entry.obj == nullptr ? -1 : PyList_Append(rows, entry.obj);
}

// Adds the functions, and each to `rows` unless that is nullptr.
int add_module_functions(PyObject* module, PyObject* rows, std::initializer_list<RowDef*> defs) {
    const char* name = PyModule_GetName(module);
    if (name == nullptr) return -1;
    OwnedRef module_name(PyUnicode_FromString(name));
    if (module_name.obj == nullptr) return -1;
    for (RowDef* def : defs) {
        PyObject* function = PyCFunction_NewEx(&def->method, nullptr, module_name.obj);
        if (function == nullptr) return -1;
        if (PyModule_AddObject(module, def->method.ml_name, function) < 0) {
            Py_DECREF(function);
            return -1;
        }
        if (rows != nullptr && add_row(rows, *def) < 0) return -1;
    }
    return 0;
}

}  // namespace

int add_functions(PyObject* module, std::initializer_list<RowDef*> defs) {
    OwnedRef rows(row_list(module));
    if (rows.obj == nullptr) return -1;
    return add_module_functions(module, rows.obj, defs);
}

int add_hidden_functions(PyObject* module, std::initializer_list<RowDef*> defs) {
    return add_module_functions(module, nullptr, defs);
}

}  // namespace velbrix::native
