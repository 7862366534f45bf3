"""The command line: every function of the native module as a sub-command.

    velbrix summarize_presentation deck.pptx
    velbrix summarize_slide_at_index deck.pptx 2
    velbrix summarize_slide_at_index --path deck.pptx --slide_index 2 --outline
    velbrix update_workbook_cells --xlsx book.xlsx --sheet_name Sheet1 --cells_json @cells.json --out new.xlsx

The sub-commands come from the module itself: its functions in registration order, each
named without its "_json" suffix, with the parameters of its signature. Each parameter is
given by position or as "--name value". The kind of a parameter comes from the module's
type stub: integers are converted, an optional parameter takes "none" for None, a JSON text
or a list takes "@file" to read it from a file (a list is otherwise a JSON array or
comma-separated items), and a bytes parameter names the file to read. A function returning
bytes writes them to "--out FILE" (or standard output).

The JSON result is printed and the exit status is 0; a failure prints its message on
standard error and exits with 1.
"""

from __future__ import annotations

import argparse
import ast
import inspect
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
    kind: str  # "text", "json", "int", "text_list", "int_list", "bytes", or "auto" without a stub
    optional: bool  # None is accepted (spelled "none")
    required: bool  # no default


@dataclass
class Command:
    name: str
    function: Any
    params: List[Param]
    signature: str  # as the stub declares it, or as the module reports it
    returns_bytes: bool


def stub_path() -> Path:
    return Path(velbrix_native.__file__).with_name("velbrix_native.pyi")


def read_stub() -> Dict[str, ast.FunctionDef]:
    """The functions the type stub installed beside the module declares; none without it."""
    try:
        tree = ast.parse(stub_path().read_text(encoding="utf-8"))
    except (OSError, SyntaxError):
        return {}
    return {node.name: node for node in tree.body if isinstance(node, ast.FunctionDef)}


def kind_of(name: str, annotation: Optional[str]) -> tuple:
    """(kind, optional) of a parameter from its annotation text."""
    if annotation is None:
        return "auto", False
    optional = annotation.startswith("Optional[")
    inner = annotation[len("Optional["):-1] if optional else annotation
    if inner == "int":
        kind = "int"
    elif inner == "bytes":
        kind = "bytes"
    elif inner.split("[", 1)[0] in ("Sequence", "List", "list"):
        kind = "int_list" if inner.endswith("[int]") else "text_list"
    else:
        kind = "json" if name.endswith(JSON_SUFFIX) else "text"
    return kind, optional


def command_name(function_name: str) -> str:
    return function_name[: -len(JSON_SUFFIX)] if function_name.endswith(JSON_SUFFIX) else function_name


def module_functions() -> List[tuple]:
    """(name, function) of every function of the module, in registration order."""
    return [(name, value) for name, value in vars(velbrix_native).items()
            if not name.startswith("_") and callable(value)]


def describe(name: str, function: Any, stub: Dict[str, ast.FunctionDef]) -> Command:
    declared = stub.get(name)
    annotations: Dict[str, Optional[str]] = {}
    returns = None
    if declared is not None:
        annotations = {a.arg: ast.unparse(a.annotation) if a.annotation else None for a in declared.args.args}
        returns = ast.unparse(declared.returns) if declared.returns else None
    params = []
    for p in inspect.signature(function).parameters.values():
        kind, optional = kind_of(p.name, annotations.get(p.name))
        has_default = p.default is not inspect.Parameter.empty
        params.append(Param(p.name, kind, optional or (has_default and p.default is None), not has_default))
    signature = f"{name}{inspect.signature(function)}"
    if declared is not None:
        signature = f"{name}({ast.unparse(declared.args)})" + (f" -> {returns}" if returns else "")
    return Command(command_name(name), function, params, signature, returns == "bytes")


def commands() -> Dict[str, Command]:
    stub = read_stub()
    return {command_name(name): describe(name, function, stub) for name, function in module_functions()}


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
    if param.kind == "auto" and text.lstrip("-").isdigit():
        return int(text)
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
    return "\n".join(lines)


def build_parser(command: Command) -> Parser:
    usage = " ".join(p.name if p.required else f"[{p.name}]" for p in command.params)
    parser = Parser(prog=f"{PROG} {command.name}", description=command.signature,
                    usage=f"%(prog)s {usage} [--name value ...]")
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
    "auto": "value",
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
        print("\n".join(outline_lines(json.loads(result))))
    else:
        print(result)


def main(argv: Optional[Sequence[str]] = None) -> int:
    argv = list(sys.argv[1:] if argv is None else argv)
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
