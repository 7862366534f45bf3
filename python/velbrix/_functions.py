"""The package functions: one per function of the native module, built from its rows.

Each takes the native parameters under their package names (a JSON text parameter loses its
"_json" suffix and takes the Python value), accepts any os.PathLike for a path, returns the parsed
result, raises the typed errors of velbrix.errors, and has the documentation entry as its
docstring. Functions whose indices and ids the package checks also take `strict=True`.
"""

from __future__ import annotations

import inspect
import json
import linecache
import os
import platform
from typing import Any, Callable, Dict, List, NamedTuple, Optional, Sequence, Tuple, Union

import velbrix_native

from velbrix import _reference, addressing
from velbrix.errors import translate

__all__ = ["Parameter", "Function", "functions", "package_name", "build", "build_all"]

JSON_SUFFIX = "_json"

# Text parameters that name a file.
PATH_PARAMETERS = frozenset({"path", "input", "output", "image_path", "movie_path", "poster_frame_path",
                             "object_path", "icon_path"})

PathArgument = Union[str, os.PathLike]

# The annotation of each kind of native parameter in the package signature.
ANNOTATIONS = {
    "text": str,
    "json": Any,
    "unsigned": int,
    "signed": int,
    "bytes": bytes,
    "text list": List[str],
    "index list": List[int],
}
RESULT_ANNOTATIONS = {"json": Dict[str, Any], "bytes": bytes}

# Native entry points that build the result's dicts and lists directly, used where that is faster
# than parsing the JSON text (CPython; PyPy parses JSON faster than it builds objects through its
# C API emulation).
OBJECT_ENTRY_POINTS = {
    "summarize_presentation_json": "_summarize_presentation_objects",
    "summarize_slide_at_index_json": "_summarize_slide_at_index_objects",
}
# Native entry points that take a JSON parser as their last argument and parse the result piece
# by piece while the rest is still being made, used where the parser is faster than building
# the objects natively (PyPy).
PARSED_ENTRY_POINTS = {
    "summarize_presentation_json": "_summarize_presentation_parsed",
}


class Parameter(NamedTuple):
    native: str  # the native name ("edits_json")
    name: str  # the package name ("edits")
    kind: str  # "text", "json", "unsigned", "signed", "bytes", "text list", "index list"
    accepts_none: bool
    defaults_to_none: bool

    @property
    def is_path(self) -> bool:
        return self.kind == "text" and self.name in PATH_PARAMETERS

    def annotation(self) -> Any:
        annotation = PathArgument if self.is_path else ANNOTATIONS[self.kind]
        return Optional[annotation] if self.accepts_none else annotation


class Function(NamedTuple):
    native: str  # "add_slide_image_json"
    name: str  # "add_slide_image"
    result: str  # "json" or "bytes"
    parameters: Tuple[Parameter, ...]


def package_name(native: str) -> str:
    return native[: -len(JSON_SUFFIX)] if native.endswith(JSON_SUFFIX) else native


def functions(module=velbrix_native) -> List[Function]:
    """The package form of every row of the native module, in registration order."""
    return [Function(native, package_name(native), result,
                     tuple(Parameter(p_name, package_name(p_name) if kind == "json" else p_name, kind, accepts_none,
                                     defaults_to_none)
                           for p_name, kind, accepts_none, defaults_to_none in params))
            for native, result, params in module._frame_rows]


# ---- calling ---------------------------------------------------------------------------


def native_value(parameter: Parameter, value: Any) -> Any:
    if value is None:
        return None
    if parameter.kind == "json":
        return json.dumps(value, ensure_ascii=False, allow_nan=False)
    if parameter.is_path:
        return os.fspath(value)
    return value


def native_call(function: Function) -> Tuple[Callable[..., Any], Callable[[Any], Any]]:
    """The native callable of a function and the parser of what it returns."""
    identity = lambda result: result  # noqa: E731
    objects = OBJECT_ENTRY_POINTS.get(function.native)
    if objects and platform.python_implementation() == "CPython" and hasattr(velbrix_native, objects):
        return getattr(velbrix_native, objects), identity
    parsed = PARSED_ENTRY_POINTS.get(function.native)
    if parsed and hasattr(velbrix_native, parsed):
        call_parsing = getattr(velbrix_native, parsed)
        return (lambda *values: call_parsing(*values, json.loads)), identity
    parse = identity if function.result == "bytes" else json.loads
    return getattr(velbrix_native, function.native), parse


def invoker(function: Function) -> Callable[[Dict[str, Any]], Any]:
    """call(arguments): the native call with the package arguments, its result parsed and its
    failure translated."""
    call, parse = native_call(function)
    parameters = function.parameters
    paths = [p.name for p in parameters if p.is_path]

    def invoke(arguments: Dict[str, Any]) -> Any:
        values = [native_value(p, arguments[p.name]) for p in parameters]
        try:
            result = call(*values)
        except RuntimeError as error:
            named = [os.fspath(arguments[name]) for name in paths if arguments[name] is not None]
            raise translate(error, function.name, named) from None
        return parse(result)

    return invoke


# ---- the functions ---------------------------------------------------------------------


def signature(function: Function, strict: bool) -> inspect.Signature:
    positional = inspect.Parameter.POSITIONAL_OR_KEYWORD
    parameters = [inspect.Parameter(p.name, positional, annotation=p.annotation(),
                                    default=None if p.defaults_to_none else inspect.Parameter.empty)
                  for p in function.parameters]
    if strict:
        parameters.append(inspect.Parameter("strict", inspect.Parameter.KEYWORD_ONLY, default=True, annotation=bool))
    return inspect.Signature(parameters, return_annotation=RESULT_ANNOTATIONS[function.result])


def define(function: Function, strict: bool, run: Callable[[Dict[str, Any], bool], Any]) -> Callable[..., Any]:
    """A def with the function's own parameters (so that calls bind as Python binds them), passing
    them on to `run` as a dict."""
    names = [p.name for p in function.parameters]
    assert all(name.isidentifier() for name in names + [function.name]), function
    declared = [f"{p.name}=None" if p.defaults_to_none else p.name for p in function.parameters]
    declared += ["*", "strict=True"] if strict else []
    source = (f"def {function.name}({', '.join(declared)}):\n"
              f"    return run({{{', '.join(f'{name!r}: {name}' for name in names)}}}, "
              f"{'strict' if strict else 'False'})\n")
    namespace: Dict[str, Any] = {"run": run}
    filename = f"<velbrix.{function.name}>"
    linecache.cache[filename] = (len(source), None, source.splitlines(True), filename)  # for tracebacks
    exec(compile(source, filename, "exec"), namespace)
    return namespace[function.name]


def runner(function: Function, strict: bool) -> Callable[[Dict[str, Any], bool], Any]:
    invoke = invoker(function)
    if not strict:
        return lambda arguments, _: invoke(arguments)

    def run(arguments: Dict[str, Any], checked: bool) -> Any:
        if checked:
            return addressing.call_checked(function.name, invoke, arguments)
        return invoke(arguments)

    return run


def missing_entry(function: Function) -> str:
    return f"Calls velbrix_native.{function.native} (no documentation entry yet).\n"


def build(function: Function, entries: Dict[str, _reference.Entry]) -> Callable[..., Any]:
    strict = addressing.has_check(function.name)
    built = define(function, strict, runner(function, strict))
    built.__signature__ = signature(function, strict)
    built.__annotations__ = {p.name: p.annotation for p in built.__signature__.parameters.values()}
    built.__annotations__["return"] = built.__signature__.return_annotation
    built.__module__ = "velbrix"
    built.__qualname__ = function.name
    entry = entries.get(function.name)
    built.__doc__ = _reference.entry_text(entry) if entry else missing_entry(function)
    return built


def documented_entries() -> Dict[str, _reference.Entry]:
    """The entries of the package's reference files; none when they do not parse (the tests
    report that; the functions still work)."""
    try:
        return _reference.entries_by_name(_reference.load())
    except _reference.EntryError:
        return {}


def build_all(rows: Optional[Sequence[Function]] = None) -> Dict[str, Callable[..., Any]]:
    """The package functions by name, in registration order."""
    entries = documented_entries()
    return {function.name: build(function, entries) for function in (rows or functions())}
