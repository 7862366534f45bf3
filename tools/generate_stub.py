"""Renders the type stub python/velbrix_native.pyi from the rows of the installed native
module, so the stub's functions, parameter names, order and kinds are the module's own.

    python tools/generate_stub.py           rewrite the stub (with docs/functions.md)
    python tools/generate_stub.py --check   exit 1 when either differs

The module lists its rows under `_frame_rows`: per function (name, result kind, parameters),
per parameter (name, kind, accepts None, defaults to None), in registration order. A function
given a documentation text in `docs` gets it as its docstring in the stub; the docstrings come
from the documentation entries, so writing the stub is tools/generate_reference.py's job.
"""

from __future__ import annotations

import sys
from pathlib import Path
from typing import Iterable, Mapping, NamedTuple, Sequence

STUB = Path(__file__).resolve().parent.parent / "python" / "velbrix_native.pyi"

HEADER = """\
# Type stub of the native module velbrix_native. Every function returns the pretty JSON text
# of its result record (update_workbook_cells: the new workbook's bytes) and raises
# RuntimeError with the failure's message.
# Generated from the module's rows by tools/generate_stub.py: do not edit by hand.
"""

# The Python type of each kind of parameter and result.
ANNOTATIONS = {
    "text": "str",
    "json": "str",
    "unsigned": "int",
    "signed": "int",
    "bytes": "bytes",
    "text list": "list[str]",
    "index list": "list[int]",
}

LINE_LENGTH = 120
INDENT = "    "


class Param(NamedTuple):
    name: str
    kind: str
    accepts_none: bool
    defaults_to_none: bool


class Row(NamedTuple):
    name: str
    result: str
    params: Sequence[Param]


def module_rows(module) -> list[Row]:
    return [Row(name, result, [Param(*param) for param in params]) for name, result, params in module._frame_rows]


def declare_param(param: Param) -> str:
    annotation = ANNOTATIONS[param.kind] + (" | None" if param.accepts_none else "")
    return f"{param.name}: {annotation}" + (" = None" if param.defaults_to_none else "")


def docstring(doc: str) -> str:
    """The doc as a triple-quoted literal whose value is the doc itself (backslashes escaped)."""
    lines = doc.strip("\n").replace("\\", "\\\\").replace('"""', '\\"""').split("\n")
    body = "\n".join(INDENT + line if line else "" for line in lines)
    return f'{INDENT}"""{body[len(INDENT):]}"""' if len(lines) == 1 else f'{INDENT}"""\n{body}\n{INDENT}"""'


def declare_function(row: Row, doc: str | None) -> str:
    """The def, laid out as the formatter lays it out: on one line when it fits, else the
    parameters on one indented line, else one parameter a line."""
    params = [declare_param(p) for p in row.params]
    tail = f") -> {ANNOTATIONS[row.result]}:" + ("" if doc else " ...")
    head = f"def {row.name}("
    one_line = head + ", ".join(params) + tail
    if len(one_line) <= LINE_LENGTH or not params:
        text = one_line
    elif len(INDENT + ", ".join(params)) <= LINE_LENGTH:
        text = f"{head}\n{INDENT}{', '.join(params)}\n{tail}"
    else:
        text = head + "\n" + "".join(f"{INDENT}{p},\n" for p in params) + tail
    return text + ("\n" + docstring(doc) if doc else "") + "\n"


def render_stub(rows: Iterable[Row], docs: Mapping[str, str] | None = None) -> str:
    docs = docs or {}
    return HEADER + "\n" + "".join(declare_function(row, docs.get(row.name)) for row in rows)


def main(argv: Sequence[str] | None = None) -> int:
    import generate_reference

    return generate_reference.main(argv)


if __name__ == "__main__":
    sys.exit(main())
