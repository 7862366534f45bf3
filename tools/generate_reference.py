"""Writes the files generated from the documentation entries (python/velbrix/reference/*.md):
docs/functions.md (every entry, grouped by file, with a table of contents) and the type stub
python/velbrix_native.pyi (each native function's docstring: a line on its JSON text form, then its
entry).

    python tools/generate_reference.py           rewrite both files
    python tools/generate_reference.py --check   exit 1 when either differs from what it would write

It needs the native module installed (its rows give the functions and their parameters); the
entries and, when run as a command, the velbrix package are read from this source tree.
"""

from __future__ import annotations

import argparse
import sys
from pathlib import Path
from typing import Dict, Mapping, Sequence

REPO = Path(__file__).resolve().parent.parent
if __name__ == "__main__":  # run as a command: this tree's package, not an installed one
    sys.path.insert(0, str(REPO / "python"))

from generate_stub import STUB, Row, module_rows, render_stub  # noqa: E402
from velbrix import _reference  # noqa: E402
from velbrix._functions import package_name  # noqa: E402

REFERENCE = REPO / "python" / "velbrix" / "reference"
FUNCTIONS_PAGE = REPO / "docs" / "functions.md"

PAGE_TITLE = "Functions"
PAGE_NOTE = ("Every function of the `velbrix` package: what it does, its parameters with their units and ranges, "
             "the JSON inputs, the result, the errors and an example. `help(velbrix.NAME)` and `velbrix NAME --help` "
             "show the same entries. The native module `velbrix_native` has the same functions with a `_json` "
             "suffix, taking and returning JSON text.\n\n"
             "Error messages: a failure of the package starts with its kind (\"invalid input: \", \"io error: \", ...); "
             "an I/O error ends with the path it concerns; a refused JSON input starts with \"argument 'NAME_json': \" "
             "followed by the reader's text quoted in the entries; a failing edit of a batch names its position and type "
             "(\"edit 2 (set_text_run_bold): \").\n\n"
             "Generated from `python/velbrix/reference/*.md` by `tools/generate_reference.py`: do not edit by hand.")


def native_form(row: Row) -> str:
    """The line that says how the native function differs from the package one."""
    returns = "the result's bytes" if row.result == "bytes" else "the pretty JSON text of the result"
    texts = [f"`{p.name}`" for p in row.params if p.kind == "json"]
    takes = f"takes JSON text for {', '.join(texts)} and " if texts else ""
    return f"The native form {takes}returns {returns}; velbrix.{package_name(row.name)} is the Python form."


def stub_docs(rows: Sequence[Row], entries: Mapping[str, _reference.Entry]) -> Dict[str, str]:
    docs = {}
    for row in rows:
        entry = entries.get(package_name(row.name))
        if entry is not None:
            docs[row.name] = native_form(row) + "\n\n" + _reference.entry_text(entry)
    return docs


def outputs(module, folder: Path = REFERENCE) -> Dict[Path, str]:
    """The text of each generated file."""
    files = _reference.load(folder)
    entries = _reference.entries_by_name(files)
    rows = module_rows(module)
    return {
        FUNCTIONS_PAGE: _reference.markdown_page(files, PAGE_TITLE, PAGE_NOTE),
        STUB: render_stub(rows, stub_docs(rows, entries)),
    }


def stale(module) -> list:
    """The generated files that differ from what the generator would write."""
    return [path for path, text in outputs(module).items()
            if not path.exists() or path.read_text(encoding="utf-8") != text]


def main(argv: Sequence[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true", help="only compare with the checked-in files")
    args = parser.parse_args(argv)
    import velbrix_native

    if args.check:
        differing = stale(velbrix_native)
        for path in differing:
            print(f"{path.relative_to(REPO)} is not current: run python tools/generate_reference.py", file=sys.stderr)
        return 1 if differing else 0
    for path, text in outputs(velbrix_native).items():
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
