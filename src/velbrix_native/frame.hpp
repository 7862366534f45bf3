#pragma once
// The generic binder. Every exported function is one row
//
//     Frame<"inspect_package_json", &velbrix::inspect_package, "path">::def
//
// naming the Python function, the core operation and the operation's parameters in order.
// From that row alone the frame builds the text signature "inspect_package_json(path)\n--\n\n",
// binds positional and keyword arguments to the names, converts each with the caster chosen
// by the operation's C++ parameter type, calls the operation once and renders its
// Result<R> (pretty JSON as str, or bytes for a ByteBuffer), or raises. A parameter declared
// as "name=None" is optional and defaults to None; its C++ type must be a std::optional.
//
// Casters never raise: they return a value or an ArgError. Only the dispatcher (this header's
// Frame::call and frame.cpp) sets Python exceptions, and no C++ exception leaves a frame.
//
// A parameter's kind follows from its C++ type, and for file paths also from its name (the
// same name is a path in every row): a path holding a NUL character is refused with
// ValueError, as Python's open() refuses it, rather than cut at the NUL by the system.
//
// The output of an editing call takes its place only after the result was rendered: the
// call runs inside an OutputCommit, so it either returns with its output in place or raises
// with nothing changed.
//
// A row whose operation is wrapped in `ObjectsOf` returns the parsed form of the result (the
// objects json.loads would make of its text), built from the result's record directly, as does
// an operation that builds them itself (a PythonValue); such rows are added with
// add_hidden_functions, as entry points beside the listed ones.
//
// The module also lists what its rows say, in registration order, under the hidden attribute
// `_frame_rows`: each function's name, result kind and parameters with their kinds. The type
// stub velbrix_native.pyi is generated from that list (tools/generate_stub.py).

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "velbrix_core/base/byte_buffer.hpp"
#include "velbrix_core/json/json_arg.hpp"
#include "velbrix_core/json/json_text.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/xml_package_helpers/package/package_writer.hpp"
#include "velbrix_native/object_sink.hpp"

namespace velbrix::native {

// ---------------------------------------------------------------------------------------
// Compile-time text

template <std::size_t N>
struct fixed_string {
    char text[N]{};
    constexpr fixed_string(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
    }
    [[nodiscard]] constexpr std::string_view view() const { return {text, N - 1}; }
};

inline constexpr std::string_view default_none_suffix = "=None";

[[nodiscard]] constexpr bool declared_optional(std::string_view declared) {
    return declared.ends_with(default_none_suffix);
}
[[nodiscard]] constexpr std::string_view declared_name(std::string_view declared) {
    return declared_optional(declared) ? declared.substr(0, declared.size() - default_none_suffix.size())
                                       : declared;
}

// "name(a, b=None)\n--\n\n": the form the interpreter splits into __text_signature__.
template <fixed_string Name, fixed_string... Params>
[[nodiscard]] consteval auto make_text_signature() {
    constexpr std::array<std::string_view, sizeof...(Params)> params{Params.view()...};
    constexpr std::string_view close = ")\n--\n\n";
    constexpr std::size_t size = [&] {
        std::size_t n = Name.view().size() + 1 + close.size();
        for (std::size_t i = 0; i < params.size(); ++i) n += params[i].size() + (i ? 2 : 0);
        return n;
    }();
    std::array<char, size + 1> out{};
    std::size_t at = 0;
    auto put = [&](std::string_view s) {
        for (char c : s) out[at++] = c;
    };
    put(Name.view());
    put("(");
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i) put(", ");
        put(params[i]);
    }
    put(close);
    return out;
}

// ---------------------------------------------------------------------------------------
// Conversion results

enum class Refusal : std::uint8_t { Type, Overflow, Value, Json, Memory };

struct ArgError {
    Refusal kind;
    std::string message;
};

template <class T>
using Converted = std::expected<T, ArgError>;

// Turns the interpreter's pending exception into an ArgError and clears it.
[[nodiscard]] ArgError take_pending_error() noexcept;

[[nodiscard]] Converted<std::string_view> convert_text(PyObject* obj) noexcept;
[[nodiscard]] Converted<std::uint64_t> convert_unsigned(PyObject* obj) noexcept;
[[nodiscard]] Converted<std::int64_t> convert_signed(PyObject* obj) noexcept;
[[nodiscard]] Converted<ByteView> convert_bytes(PyObject* obj) noexcept;
[[nodiscard]] Converted<std::vector<std::string>> convert_text_list(PyObject* obj) noexcept;
[[nodiscard]] Converted<std::vector<std::uint64_t>> convert_index_list(PyObject* obj) noexcept;

// ---------------------------------------------------------------------------------------
// Paths

// The parameters that name files, in every row that has them.
inline constexpr std::string_view path_parameters[] = {
    "input", "output", "path", "image_path", "movie_path", "poster_frame_path", "object_path", "icon_path",
};

[[nodiscard]] constexpr bool is_path_parameter(std::string_view name) {
    for (std::string_view path : path_parameters)
        if (path == name) return true;
    return false;
}

// ValueError "embedded null byte" for a path that the system would cut at a NUL.
[[nodiscard]] Converted<void> check_path(std::string_view path) noexcept;
template <class T>
[[nodiscard]] Converted<void> check_path(const std::optional<T>& path) noexcept {
    return path ? check_path(*path) : Converted<void>{};
}

// ---------------------------------------------------------------------------------------
// Casters: one per C++ parameter type. `convert` runs in parameter order; `finish` runs
// after every argument converted (only JSON text does work there, so a wrong type in a
// later argument is reported before a JSON failure in an earlier one).

// Each caster names its parameter kind ("text", "unsigned", ...) for the row list, and
// whether None is accepted.
template <class T, auto Convert, fixed_string Kind>
struct DirectCaster {
    using Staged = T;
    static constexpr std::string_view kind = Kind.view();
    static constexpr bool accepts_none = false;
    static Converted<T> convert(PyObject* obj) noexcept { return Convert(obj); }
    static Converted<T> finish(Staged&& staged) noexcept { return std::move(staged); }
};

template <class T>
struct Caster;

template <>
struct Caster<std::string_view> : DirectCaster<std::string_view, convert_text, "text"> {};
template <>
struct Caster<std::uint64_t> : DirectCaster<std::uint64_t, convert_unsigned, "unsigned"> {};
template <>
struct Caster<std::int64_t> : DirectCaster<std::int64_t, convert_signed, "signed"> {};
template <>
struct Caster<ByteView> : DirectCaster<ByteView, convert_bytes, "bytes"> {};
template <>
struct Caster<std::vector<std::string>> : DirectCaster<std::vector<std::string>, convert_text_list, "text list"> {};
template <>
struct Caster<std::vector<std::uint64_t>>
    : DirectCaster<std::vector<std::uint64_t>, convert_index_list, "index list"> {};

// None, or an omitted "=None" parameter (nullptr), is the empty optional.
template <class T>
struct Caster<std::optional<T>> {
    static_assert(std::is_same_v<typename Caster<T>::Staged, T>, "no optional JSON text");
    using Staged = std::optional<T>;
    static constexpr std::string_view kind = Caster<T>::kind;
    static constexpr bool accepts_none = true;
    static Converted<Staged> convert(PyObject* obj) noexcept {
        if (obj == nullptr || obj == Py_None) return Staged{};
        auto value = Caster<T>::convert(obj);
        if (!value) return pass(value);
        return Staged{std::move(*value)};
    }
    static Converted<Staged> finish(Staged&& staged) noexcept { return std::move(staged); }
};

template <class T>
struct Caster<JsonArg<T>> {
    using Staged = std::string_view;
    static constexpr std::string_view kind = "json";
    static constexpr bool accepts_none = false;
    static Converted<Staged> convert(PyObject* obj) noexcept { return convert_text(obj); }
    static Converted<JsonArg<T>> finish(Staged&& text) noexcept {
        try {
            auto parsed = parse_json_arg<T>(text);
            if (!parsed) return std::unexpected(ArgError{Refusal::Json, std::move(parsed.error())});
            return std::move(*parsed);
        } catch (const std::bad_alloc&) {
            return std::unexpected(ArgError{Refusal::Memory, {}});
        }
    }
};

// ---------------------------------------------------------------------------------------
// The dispatcher's non-generic steps (frame.cpp). Each raises the Python exception itself.

struct ParamList {
    std::string_view function;
    std::span<const std::string_view> names;
    std::span<const bool> optional;
};

// Binds positional and keyword arguments to `bound` (nullptr where an optional one is
// omitted). False with TypeError set on a missing, unknown, repeated or surplus argument.
[[nodiscard]] bool bind_arguments(const ParamList& params, PyObject* const* args, Py_ssize_t nargs,
                                  PyObject* kwnames, std::span<PyObject*> bound);

void raise_argument_error(std::string_view param, const ArgError& error);
[[nodiscard]] PyObject* raise_core_error(const VelbrixError& error);
[[nodiscard]] PyObject* text_result(std::string_view json);
[[nodiscard]] PyObject* bytes_result(const ByteBuffer& buffer);
[[nodiscard]] PyObject* raise_internal_fault(const char* what);

// What a row says about one parameter.
struct ParamInfo {
    std::string_view name;
    std::string_view kind;  // the caster's kind
    bool accepts_none;      // a std::optional
    bool defaults_to_none;  // declared "name=None"
};

// A row's method definition with what the row says about its parameters and result
// ("json" text or "bytes").
struct RowDef {
    PyMethodDef method;
    std::string_view result;
    std::span<const ParamInfo> params;
};

// Adds the functions to the module one at a time, each also to the module's row list;
// -1 with the exception pending on failure.
[[nodiscard]] int add_functions(PyObject* module, std::initializer_list<RowDef*> defs);
// The same for entry points that the row list leaves out.
[[nodiscard]] int add_hidden_functions(PyObject* module, std::initializer_list<RowDef*> defs);

// Runs `body`, turning any C++ exception into a Python one: never a crash.
template <class F>
[[nodiscard]] PyObject* guarded(F&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return PyErr_NoMemory();
    } catch (const std::exception& e) {
        return raise_internal_fault(e.what());
    } catch (...) {
        return raise_internal_fault("unknown C++ exception");
    }
}

// A JSON text as a str: decoded, or, when it is ASCII, written straight into a new str
// (CPython), with no joined copy and no decoding.
struct PythonText {
    [[nodiscard]] PyObject* utf8(std::string_view json) const { return text_result(json); }
#ifndef PYPY_VERSION
    template <class Write>
    [[nodiscard]] PyObject* ascii(std::size_t size, const Write& write) const {
        PyObject* text = PyUnicode_New(static_cast<Py_ssize_t>(size), 127);
        if (text != nullptr) write(static_cast<char*>(PyUnicode_DATA(text)));
        return text;
    }
#endif
};

// A record handed to Python as objects instead of JSON text.
template <class T>
struct AsObjects {
    T record;
};

template <class T>
inline constexpr bool is_as_objects_v = false;
template <class T>
inline constexpr bool is_as_objects_v<AsObjects<T>> = true;

// An operation whose result record goes to Python as objects; same parameters, same failures.
template <auto Op, class Signature = decltype(Op)>
struct ObjectsOf;

template <auto Op, class R, class... A>
struct ObjectsOf<Op, Result<R> (*)(A...)> {
    static Result<AsObjects<R>> call(A... args) {
        auto result = Op(std::move(args)...);
        if (!result) return pass(result);
        return AsObjects<R>{std::move(*result)};
    }
};

template <class R>
[[nodiscard]] PyObject* render_result(const Result<R>& result) {
    if (!result) return raise_core_error(result.error());
    if constexpr (std::is_same_v<R, ByteBuffer>) return bytes_result(*result);
    else if constexpr (is_as_objects_v<R>) return python_objects(result->record);
    else if constexpr (std::is_same_v<R, PythonValue>) return result->new_reference();
    else return keep_json_text(*result, PythonText{});
}

// Puts the call's outputs in place once its result is rendered; on any failure before,
// they are dropped and nothing has changed.
[[nodiscard]] PyObject* commit_rendered(OutputCommit& commit, PyObject* rendered);

// ---------------------------------------------------------------------------------------
// The operation's signature

template <class F>
struct OpSignature;

template <class R, class... A>
struct OpSignature<R (*)(A...)> {
    using result = R;
    using params = std::tuple<std::remove_cvref_t<A>...>;
    static constexpr std::size_t arity = sizeof...(A);
};
template <class R, class... A>
struct OpSignature<R (*)(A...) noexcept> : OpSignature<R (*)(A...)> {};

template <class T>
inline constexpr bool is_optional_v = false;
template <class T>
inline constexpr bool is_optional_v<std::optional<T>> = true;

template <class R>
inline constexpr std::string_view result_kind = std::is_same_v<R, Result<ByteBuffer>> ? "bytes" : "json";

// ---------------------------------------------------------------------------------------
// The row

template <fixed_string Name, auto Op, fixed_string... Params>
struct Frame {
    using Sig = OpSignature<decltype(Op)>;
    using Args = typename Sig::params;
    static constexpr std::size_t arity = sizeof...(Params);
    static_assert(arity == Sig::arity, "a frame names every parameter of its operation, in order");

    template <std::size_t I>
    using Param = std::tuple_element_t<I, Args>;

    static constexpr std::array<std::string_view, arity> names{declared_name(Params.view())...};
    static constexpr std::array<bool, arity> optional{declared_optional(Params.view())...};
    static constexpr auto signature = make_text_signature<Name, Params...>();
    static constexpr auto param_infos = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<ParamInfo, arity>{
            ParamInfo{names[I], Caster<Param<I>>::kind, Caster<Param<I>>::accepts_none, optional[I]}...};
    }(std::make_index_sequence<arity>{});

    static consteval bool defaults_are_optional_and_last() {
        return []<std::size_t... I>(std::index_sequence<I...>) {
            bool seen_default = false;
            bool ok = true;
            ((ok = ok && (!optional[I] || is_optional_v<std::tuple_element_t<I, Args>>) &&
                   (optional[I] || !seen_default),
              seen_default = seen_default || optional[I]),
             ...);
            return ok;
        }(std::make_index_sequence<arity>{});
    }
    static_assert(defaults_are_optional_and_last(),
                  "a \"=None\" parameter must be a std::optional and follow every required one");

    static PyObject* call(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
        return guarded([&]() -> PyObject* {
            std::array<PyObject*, arity> bound{};
            if (!bind_arguments({Name.view(), names, optional}, args, nargs, kwnames, bound)) return nullptr;
            return invoke(bound, std::make_index_sequence<arity>{});
        });
    }

    static PyObject* call_without_arguments(PyObject*, PyObject*) noexcept {
        return guarded([] {
            OutputCommit commit;
            return commit_rendered(commit, render_result(Op()));
        });
    }

    static PyMethodDef make_method() {
        if constexpr (arity == 0)
            return {Name.text, &call_without_arguments, METH_NOARGS, signature.data()};
        else
            return {Name.text, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&call)),
                    METH_FASTCALL | METH_KEYWORDS, signature.data()};
    }
    static inline RowDef def = {make_method(), result_kind<typename Sig::result>, param_infos};

private:
    template <std::size_t... I>
    static PyObject* invoke(const std::array<PyObject*, arity>& bound, std::index_sequence<I...>) {
        std::tuple<std::optional<typename Caster<Param<I>>::Staged>...> staged;
        if (!(stage<I>(bound[I], std::get<I>(staged)) && ...)) return nullptr;
        std::tuple<std::optional<Param<I>>...> values;
        if (!(complete<I>(std::get<I>(staged), std::get<I>(values)) && ...)) return nullptr;
        OutputCommit commit;
        return commit_rendered(commit, render_result(Op(std::move(*std::get<I>(values))...)));
    }

    template <std::size_t I, class S>
    static bool stage(PyObject* obj, std::optional<S>& slot) {
        auto value = Caster<Param<I>>::convert(obj);
        if (!value) return raise_argument_error(names[I], value.error()), false;
        if constexpr (is_path_parameter(names[I])) {
            if (auto checked = check_path(*value); !checked) return raise_argument_error(names[I], checked.error()), false;
        }
        slot.emplace(std::move(*value));
        return true;
    }

    template <std::size_t I, class S, class T>
    static bool complete(std::optional<S>& staged, std::optional<T>& slot) {
        auto value = Caster<Param<I>>::finish(std::move(*staged));
        if (!value) return raise_argument_error(names[I], value.error()), false;
        slot.emplace(std::move(*value));
        return true;
    }
};

}  // namespace velbrix::native
