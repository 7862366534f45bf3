"""The command line: every function of the native module as a sub-command.

    velbrix summarize_presentation deck.pptx
    velbrix summarize_slide_at_index deck.pptx 2
    velbrix summarize_slide_at_index --path deck.pptx --slide_index 2 --outline
    velbrix update_workbook_cells --xlsx book.xlsx --sheet_name Sheet1 --cells_json @cells.json --out new.xlsx

    velbrix summarize_presentation deck.pptx --outline
    velbrix add_slide_image --help

The sub-commands come from the module itself: its functions in registration order, each
named without its "_json" suffix, with the parameters of its signature. Each parameter is
given by position or as "--name value". The kind of a parameter comes from the module's
rows (`velbrix_native._frame_rows`): integers are converted, an optional parameter takes "none"
for None, a JSON text or a list takes "@file" to read it from a file (a list is otherwise a JSON
array or comma-separated items), and a bytes parameter names the file to read. A function
returning bytes writes them to "--out FILE" (or standard output). "NAME --help" prints the
function's documentation entry.

The JSON result is printed and the exit status is 0; with --outline, a readable outline instead
(for summarize_presentation: per slide its number, title and first lines of text). A failure
prints its message on standard error and exits with 1.
"""

from __future__ import annotations

import argparse
import json
import os
import sys
from dataclasses import dataclass
from pathlib import Path
from typing import Any, Dict, List, Optional, Sequence

import velbrix_native

PROG = "velbrix"
NONE_SPELLING = "none"
JSON_SUFFIX = "_json"


class UsageError(Exception):
    """A bad command line: reported as one line, exit status 1."""


# ---- what the module offers ------------------------------------------------------------


@dataclass
class Param:
    name: str
    kind: str  # "text", "json", "int", "text_list", "int_list" or "bytes"
    optional: bool  # None is accepted (spelled "none")
    required: bool  # no default


@dataclass
class Command:
    name: str
    function: Any
    params: List[Param]
    signature: str  # the native function's, as the type stub declares it
    returns_bytes: bool


# The command-line kind and the Python type of each kind of native parameter.
KINDS = {
    "text": ("text", "str"),
    "json": ("json", "str"),
    "unsigned": ("int", "int"),
    "signed": ("int", "int"),
    "bytes": ("bytes", "bytes"),
    "text list": ("text_list", "list[str]"),
    "index list": ("int_list", "list[int]"),
}
RESULT_TYPES = {"json": "str", "bytes": "bytes"}


def command_name(function_name: str) -> str:
    return function_name[: -len(JSON_SUFFIX)] if function_name.endswith(JSON_SUFFIX) else function_name


def declared(name: str, kind: str, accepts_none: bool, defaults_to_none: bool) -> str:
    annotation = KINDS[kind][1] + (" | None" if accepts_none else "")
    return f"{name}: {annotation}" + (" = None" if defaults_to_none else "")


def describe(name: str, result: str, params: Sequence[tuple]) -> Command:
    signature = f"{name}({', '.join(declared(*p) for p in params)}) -> {RESULT_TYPES[result]}"
    described = [Param(p_name, KINDS[kind][0], accepts_none, not defaults_to_none)
                 for p_name, kind, accepts_none, defaults_to_none in params]
    return Command(command_name(name), getattr(velbrix_native, name), described, signature, result == "bytes")


def commands() -> Dict[str, Command]:
    """The sub-commands, from the module's rows, in registration order."""
    return {command_name(name): describe(name, result, params) for name, result, params in velbrix_native._frame_rows}


def entry_text(name: str) -> str:
    """The documentation entry of a sub-command; empty when it has none."""
    from velbrix import _reference

    try:
        entry = _reference.entries_by_name(_reference.load()).get(name)
    except _reference.EntryError:
        return ""
    return _reference.entry_text(entry) if entry else ""


# ---- arguments -------------------------------------------------------------------------


def read_text_file(reference: str) -> str:
    try:
        return Path(reference).read_text(encoding="utf-8")
    except (OSError, UnicodeDecodeError) as error:
        raise UsageError(f"cannot read {reference}: {error}") from None


def parse_int(param: Param, text: str) -> int:
    try:
        return int(text, 10)
    except ValueError:
        raise UsageError(f"argument {param.name}: not an integer: {text!r}") from None


def parse_list(param: Param, text: str) -> list:
    from_file = text.startswith("@")
    if from_file:
        text = read_text_file(text[1:])
    stripped = text.strip()
    if stripped.startswith("["):
        try:
            items = json.loads(stripped)
        except ValueError as error:
            raise UsageError(f"argument {param.name}: not a JSON array: {error}") from None
        if not isinstance(items, list):
            raise UsageError(f"argument {param.name}: not a JSON array")
    elif from_file:
        items = [line.strip() for line in stripped.splitlines() if line.strip()]
    else:
        items = [item.strip() for item in stripped.split(",") if item.strip()] if stripped else []
    if param.kind == "int_list":
        return [item if isinstance(item, int) else parse_int(param, str(item)) for item in items]
    return [str(item) for item in items]


def read_bytes_file(reference: str) -> bytes:
    try:
        return Path(reference).read_bytes()
    except OSError as error:
        raise UsageError(f"cannot read {reference}: {error}") from None


def convert(param: Param, text: str) -> Any:
    """The value of one command-line argument for its parameter."""
    if param.optional and text == NONE_SPELLING:
        return None
    if param.kind == "int":
        return parse_int(param, text)
    if param.kind in ("text_list", "int_list"):
        return parse_list(param, text)
    if param.kind == "json":
        return read_text_file(text[1:]) if text.startswith("@") else text
    if param.kind == "bytes":
        return read_bytes_file(text)
    return text


# ---- the parser ------------------------------------------------------------------------


class Parser(argparse.ArgumentParser):
    """Reports a bad command line as one line with exit status 1."""

    def error(self, message: str):
        raise UsageError(f"{self.prog}: {message}")


POSITIONALS = "velbrix positionals"


def overview(table: Dict[str, Command]) -> str:
    lines = [f"usage: {PROG} NAME [arguments] [--name value ...]", "",
             "Inspect and edit .pptx packages. Each function of the module is a sub-command;",
             f"'{PROG} NAME --help' shows its parameters.", "", "functions:"]
    width = max(len(name) for name in table) + 2
    lines += [f"  {name:<{width}}{command.signature}" for name, command in table.items()]
    lines += ["", f"'{PROG} {BATCH} NAME --inputs GLOB ...' runs a function over many files ('{PROG} {BATCH} --help')."]
    return "\n".join(lines)


def build_parser(command: Command) -> Parser:
    usage = " ".join(p.name if p.required else f"[{p.name}]" for p in command.params)
    description = command.signature + "\n\n" + entry_text(command.name)
    parser = Parser(prog=f"{PROG} {command.name}", description=description.rstrip("\n"),
                    usage=f"%(prog)s {usage} [--name value ...]", formatter_class=argparse.RawDescriptionHelpFormatter)
    # Positional values fill, in order, the parameters not given as options; the help
    # lists each parameter once.
    parser.add_argument(POSITIONALS, nargs="*", default=[], help=argparse.SUPPRESS)
    for param in command.params:
        parser.add_argument(f"--{param.name}", dest=param.name, default=None, metavar=param.name.upper(),
                            help=argument_help(param))
    if command.returns_bytes:
        parser.add_argument("--out", dest="velbrix out", metavar="FILE", help="file for the bytes returned")
    else:
        parser.add_argument("--outline", dest="velbrix outline", action="store_true",
                            help="print the result as a readable outline instead of JSON")
    return parser


KIND_HELP = {
    "text": "text",
    "json": "JSON text, or @FILE",
    "int": "integer",
    "text_list": "list: JSON array, comma-separated items, or @FILE",
    "int_list": "list of integers: JSON array, comma-separated, or @FILE",
    "bytes": "FILE to read",
}


def argument_help(param: Param) -> str:
    text = KIND_HELP[param.kind]
    if param.optional:
        text += f", or '{NONE_SPELLING}'"
    if not param.required:
        text += " (optional)"
    return text + "; or by position"


def call_arguments(command: Command, namespace: argparse.Namespace) -> Dict[str, Any]:
    values = vars(namespace)
    positionals = list(values[POSITIONALS])
    unnamed = [p for p in command.params if values[p.name] is None]
    if len(positionals) > len(unnamed):
        surplus = " ".join(positionals[len(unnamed):])
        raise UsageError(f"{PROG} {command.name}: unrecognized arguments: {surplus}")
    texts = {p.name: values[p.name] for p in command.params if values[p.name] is not None}
    texts.update((p.name, text) for p, text in zip(unnamed, positionals))
    arguments = {}
    for param in command.params:
        text = texts.get(param.name)
        if text is None:
            if param.required:
                raise UsageError(f"{PROG} {command.name}: missing argument {param.name}")
            continue
        arguments[param.name] = convert(param, text)
    return arguments


# ---- output ----------------------------------------------------------------------------


def is_blank(value: Any) -> bool:
    if isinstance(value, (list, dict)):
        members = value.values() if isinstance(value, dict) else value
        return all(is_blank(v) for v in members)
    return value is None or value is False or value == ""


def scalar_text(value: Any) -> str:
    if isinstance(value, str):
        return json.dumps(value, ensure_ascii=False)
    return json.dumps(value)


def outline_lines(value: Any, indent: str = "") -> List[str]:
    """A readable outline of a JSON value: one line per member, blank members left out."""
    lines: List[str] = []
    if isinstance(value, dict):
        for key, member in value.items():
            if is_blank(member):
                continue
            if isinstance(member, (dict, list)):
                lines.append(f"{indent}{key}:")
                lines += outline_lines(member, indent + "  ")
            else:
                lines.append(f"{indent}{key}: {scalar_text(member)}")
    elif isinstance(value, list):
        for item in value:
            if isinstance(item, (dict, list)):
                nested = outline_lines(item, indent + "  ")
                lines.append(f"{indent}- " + (nested[0].strip() if nested else "(empty)"))
                lines += nested[1:]
            else:
                lines.append(f"{indent}- {scalar_text(item)}")
    else:
        lines.append(indent + scalar_text(value))
    return lines


TITLE_PLACEHOLDERS = ("title", "ctrTitle")
OUTLINE_LINES = 3  # lines of text under each slide's title
OUTLINE_WIDTH = 100  # characters a line at most


def one_line(text: str) -> str:
    """The text on one line (line breaks and runs of white space as single spaces), cut to the width."""
    text = " ".join(text.split())
    return text if len(text) <= OUTLINE_WIDTH else text[: OUTLINE_WIDTH - 1] + "\u2026"


def slide_outline(number: int, slide: Dict[str, Any]) -> List[str]:
    """"N. title" and the first lines of the slide's other text; the title is the title
    placeholder's text, else the slide's first text."""
    shapes = slide["shapes"]
    title_shape = next((s for s in shapes if s["placeholder_type"] in TITLE_PLACEHOLDERS), None)
    title = one_line(" ".join(title_shape["paragraphs"])) if title_shape else ""
    lines = [one_line(p) for s in shapes if s is not title_shape for p in s["paragraphs"]]
    lines = [line for line in lines if line]
    if not title and lines:
        title = lines.pop(0)
    return [f"{number}. {title or '(no text)'}"] + [f"   {line}" for line in lines[:OUTLINE_LINES]]


def presentation_outline(summary: Dict[str, Any]) -> List[str]:
    count = summary["slide_count"]
    lines = [f"{summary['path']}: {count} slide{'' if count == 1 else 's'}"]
    for number, slide in enumerate(summary["slides"], 1):
        lines += slide_outline(number, slide)
    return lines


# The outline of a function's result where it has one of its own; others list every member.
OUTLINES = {"summarize_presentation": presentation_outline}


def write_result(command: Command, result: Any, namespace: argparse.Namespace) -> None:
    if command.returns_bytes or isinstance(result, bytes):
        target = getattr(namespace, "velbrix out", None)
        if target:
            try:
                Path(target).write_bytes(result)
            except OSError as error:
                raise UsageError(f"cannot write {target}: {error}") from None
        else:
            sys.stdout.buffer.write(result)
            sys.stdout.flush()
        return
    if getattr(namespace, "velbrix outline", False):
        outline = OUTLINES.get(command.name, outline_lines)
        print("\n".join(outline(json.loads(result))))
    else:
        print(result)


# ---- batch: one function over many decks ------------------------------------------------

BATCH = "batch"
BATCH_USAGE = (f"{PROG} {BATCH} NAME --inputs GLOB [--output TEMPLATE] [arguments] [--name value ...]\n"
               "       [--workers N] [--results FILE] [--dask ADDRESS|local]")
BATCH_TEXT = f"""Runs the function NAME once per file the glob matches ("**" spans folders; quote it), in worker
processes. The input fills the function's first path parameter; --output is the template of the
output path, with {{name}}, {{stem}}, {{suffix}}, {{parent}} (the input's folder below the glob's
fixed folders) and {{index}}; the other arguments are given as for '{PROG} NAME', by position or
as --name value, the same for every file. Each job's line (arguments, result or error, seconds)
goes to --results FILE (JSON Lines; run the same command again to resume: jobs recorded as
succeeded whose output exists are skipped) or to standard output; the summary goes to standard
error. --dask runs the jobs on a Dask cluster (its scheduler's address, or 'local' for a
LocalCluster; pip install 'velbrix-py[dask]'). Exit status: 0 when every job succeeded, 2 when
some failed, 1 when the batch was refused, 130 when Ctrl-C stopped it.

  {PROG} {BATCH} replace_slide_text --inputs 'library/**/*.pptx' --output 'fixed/{{parent}}/{{stem}}.pptx' Contoso Northwind
  {PROG} {BATCH} summarize_presentation --inputs 'library/**/*.pptx' --results inventory.jsonl"""
BATCH_OVERVIEW = f"usage: {BATCH_USAGE}\n\n{BATCH_TEXT}"
SOME_FAILED = 2
INTERRUPTED = 130


def batch_parser(command: Command, fixed: Command) -> Parser:
    parser = Parser(prog=f"{PROG} {BATCH} {command.name}", usage=BATCH_USAGE.replace("NAME", command.name, 1),
                    description=f"{command.signature}\n\n{BATCH_TEXT}", formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument(POSITIONALS, nargs="*", default=[], help=argparse.SUPPRESS)
    for param in fixed.params:
        parser.add_argument(f"--{param.name}", dest=param.name, default=None, metavar=param.name.upper(),
                            help=argument_help(param))
    parser.add_argument("--inputs", dest="velbrix inputs", required=True, metavar="GLOB", help="the input files")
    parser.add_argument("--output", dest="velbrix output", metavar="TEMPLATE", help="the output path of each input")
    parser.add_argument("--workers", dest="velbrix workers", type=int, metavar="N", help="processes (default: one per core)")
    parser.add_argument("--results", dest="velbrix results", metavar="FILE", help="the JSON Lines results, appended to")
    parser.add_argument("--dask", dest="velbrix dask", metavar="ADDRESS", help="a Dask scheduler's address, or 'local'")
    return parser


def fixed_command(command: Command) -> Command:
    """The command without the parameters each input fills: its input path and its output."""
    from velbrix import runner

    filled = (runner.input_parameter([p.name for p in command.params]), runner.OUTPUT_PARAMETER)
    params = [p for p in command.params if p.name not in filled]
    return Command(f"{BATCH} {command.name}", command.function, params, command.signature, command.returns_bytes)


def package_arguments(command: Command, arguments: Dict[str, Any]) -> Dict[str, Any]:
    """The arguments under the package's names, JSON texts parsed."""
    kinds = {p.name: p.kind for p in command.params}
    values = {}
    for name, value in arguments.items():
        if kinds[name] == "json" and value is not None:
            try:
                value = json.loads(value)
            except ValueError as error:
                raise UsageError(f"argument {name}: not JSON: {error}") from None
        values[command_name(name)] = value
    return values


def run_batch(command: Command, fixed: Command, namespace: argparse.Namespace):
    """The batch the command line describes, run; its Summary."""
    from velbrix import runner

    options = {key[len(f"{PROG} "):]: value for key, value in vars(namespace).items() if key.startswith(f"{PROG} ")}
    dask = options["dask"]
    results = options["results"] or sys.stdout
    return runner.run(command.name, options["inputs"], workers=options["workers"], results=results,
                      progress=results is not sys.stdout or not sys.stdout.isatty(),
                      arguments=package_arguments(command, call_arguments(fixed, namespace)),
                      output=options["output"], executor="dask" if dask else "local",
                      address=None if dask in (None, "local") else dask)


def batch_message(name: str, error: BaseException) -> str:
    """One line: the command, then the message without the runner's own "batch: "."""
    message = str(error)
    if message.startswith(PROG):
        return message
    prefix = f"{BATCH}: "
    return f"{PROG} {BATCH} {name}: {message[len(prefix):] if message.startswith(prefix) else message}"


def batch_main(argv: Sequence[str]) -> int:
    from velbrix.runner import Interrupted

    if not argv or argv[0] in ("-h", "--help"):
        print(BATCH_OVERVIEW)
        return 0 if argv else 1
    command = commands().get(argv[0])
    try:
        if command is None:
            raise UsageError(f"{PROG} {BATCH}: unknown function {argv[0]!r} (see '{PROG} --help')")
        fixed = fixed_command(command)
        summary = run_batch(command, fixed, batch_parser(command, fixed).parse_intermixed_args(argv[1:]))
    except Interrupted as stop:
        print(f"{PROG} {BATCH} {command.name}: {stop.summary}", file=sys.stderr)
        return INTERRUPTED
    except BrokenPipeError:
        # The reader went away (velbrix batch ... | head): stop quietly.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 1
    except (UsageError, ImportError, RuntimeError, TypeError, ValueError, OSError) as error:
        print(batch_message(argv[0], error), file=sys.stderr)
        return 1
    print(f"{PROG} {BATCH} {command.name}: {summary}", file=sys.stderr)
    return SOME_FAILED if summary.failures else 0


def main(argv: Optional[Sequence[str]] = None) -> int:
    argv = list(sys.argv[1:] if argv is None else argv)
    if argv and argv[0] == BATCH:
        return batch_main(argv[1:])
    table = commands()
    command = table.get(argv[0]) if argv else None
    try:
        if not argv or argv[0] in ("-h", "--help"):
            print(overview(table))
            return 0 if argv else 1
        if command is None:
            raise UsageError(f"{PROG}: unknown function {argv[0]!r} (see '{PROG} --help')")
        # Positional arguments and options may come in any order.
        namespace = build_parser(command).parse_intermixed_args(argv[1:])
        result = command.function(**call_arguments(command, namespace))
        write_result(command, result, namespace)
    except UsageError as error:
        message = str(error)
        if command is not None and not message.startswith(PROG):
            message = f"{PROG} {command.name}: {message}"
        print(message, file=sys.stderr)
        return 1
    except (RuntimeError, TypeError, OverflowError, ValueError) as error:
        print(f"{PROG} {command.name}: {error}", file=sys.stderr)
        return 1
    except BrokenPipeError:
        # The reader went away (velbrix ... | head): stop quietly.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 1
    return 0
