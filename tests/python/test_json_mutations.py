"""Every JSON-text parameter of every function, fed texts derived from a valid one: each of its
truncations, trailing garbage, and at every node of the document a value of another kind, a
value one level too deep, an unknown variant tag, an unknown or repeated member, a record one
element short or long. Each is refused by the JSON reader before the operation runs, in the
project's own words (no library's text), naming a line and column inside the text: the end of
the text when it was cut short, or the start of a literal cut short."""

from __future__ import annotations

import json
import re

import pytest

import velbrix_native
from test_batch import EDITS, TABLE_EDITS

# One valid document per JSON parameter name (the same name has the same type in every
# function). Records are objects, or arrays (a variant's tag first) only where every field is
# required, so that an array one element short is malformed.
SAMPLES = {
    "edits_json": EDITS + TABLE_EDITS + [["delete_shape", 1, 2]],
    "operations_json": [{"type": "move_to", "x": 0, "y": 0}, {"type": "line_to", "x": 100, "y": -5},
                        ["line_to", 5, 5], {"type": "close"}],
    "placeholders_json": [{"placeholder_type": "title", "placeholder_orient": "horz", "placeholder_size": "full",
                           "placeholder_idx": "1"}],
    "cell_texts_json": [[0, 0, "a"], [1, 2, "b"]],
    "adjustment_guides_json": [["adj", 25000], {"name": "adj2", "value": -1}],
    "cells_json": [["A1", "n", "1.5"], ["B2", "s", "x"], ["C3", "e", ""]],
    "data_json": {"series": [{"name": "s", "values": [1.5, 2], "x_values": [0, 1]}], "number_format": "0.0"},
}

# Objects that take members of any name: maps, and patches that pass over members they do
# not know.
OPEN_OBJECTS = {"flags", "margins", "spacing", "properties"}
# Members that name a variant: "type" of an edit or path operation, "kind" of a spacing.
SPACINGS = {"line_spacing", "space_before", "space_after"}

# What the call fails with once the reader has accepted the text: the missing input.
CORE_FAILURES = ("io error", "zip error", "invalid input", "xml error")


# ---- the functions and their other arguments, from the module's rows --------------------------

PLACEHOLDER_VALUES = {"text": "/dev/null/missing/x.pptx", "unsigned": 0, "signed": 0, "bytes": b"",
                      "text list": [], "index list": []}
ROWS = {name: params for name, _, params in velbrix_native._frame_rows}
JSON_PARAMETERS = [(function, name) for function, params in ROWS.items()
                   for name, kind, _, _ in params if kind == "json"]


def call(function, param, text):
    """The message of the RuntimeError the call raises with `text` for `param`."""
    args = {name: None if accepts_none else PLACEHOLDER_VALUES.get(kind)
            for name, kind, accepts_none, _ in ROWS[function]}
    args[param] = text
    with pytest.raises(RuntimeError) as caught:
        getattr(velbrix_native, function)(**args)
    return str(caught.value)


# ---- documents with repeatable members, written over several lines ----------------------------


class Members(list):
    """An object as its (name, value) members, so that a name can repeat."""


def dumps(node, depth=0) -> str:
    if isinstance(node, dict):
        node = Members(node.items())
    if isinstance(node, Members):
        items, brackets = [f"{json.dumps(k)}: {dumps(v, depth + 1)}" for k, v in node], "{}"
    elif isinstance(node, list):
        items, brackets = [dumps(v, depth + 1) for v in node], "[]"
    else:
        return json.dumps(node)
    if not items:
        return brackets
    pad = "\n" + " " * (depth + 1)
    return brackets[0] + pad + ("," + pad).join(items) + "\n" + " " * depth + brackets[1]


def nodes(node, path=()):
    """(path, node) of the document and of everything inside it."""
    yield path, node
    children = node.items() if isinstance(node, dict) else enumerate(node) if isinstance(node, list) else ()
    for key, child in children:
        yield from nodes(child, path + (key,))


def replaced(node, path, value):
    if not path:
        return value
    copy = Members(node.items()) if isinstance(node, dict) else list(node)
    if isinstance(copy, Members):
        copy[:] = [(k, replaced(v, path[1:], value) if k == path[0] else v) for k, v in copy]
    else:
        copy[path[0]] = replaced(copy[path[0]], path[1:], value)
    return copy


def is_tag(path):
    return bool(path) and (path[-1] == "type" or (path[-1] == "kind" and len(path) > 1 and path[-2] in SPACINGS))


# ---- the malformations: each gives (where, text) ------------------------------------------------


def truncated(sample):
    text = dumps(sample)
    return [(f"first {n} characters", text[:n]) for n in range(len(text))]


def trailing_garbage(sample):
    return [(repr(tail), dumps(sample) + tail) for tail in [" x", ",", "]", "}", "[]", " 1", "\n\"\"", "\0"]]


def wrong_kind(sample):
    """Every node replaced by a value of another JSON kind: a number by a string, anything
    else by a number."""
    return [(path, dumps(replaced(sample, path, "7" if type(node) in (int, float) else 7)))
            for path, node in nodes(sample)]


def too_deep(sample):
    return [(path, dumps(replaced(sample, path, [node]))) for path, node in nodes(sample)]


def unknown_tag(sample):
    return [(path, dumps(replaced(sample, path, "no_such_kind"))) for path, _ in nodes(sample) if is_tag(path)]


def unknown_member(sample):
    return [(path, dumps(replaced(sample, path, Members(list(node.items()) + [("bogus", 1)]))))
            for path, node in nodes(sample) if isinstance(node, dict) and (not path or path[-1] not in OPEN_OBJECTS)]


def repeated_member(sample):
    return [(path, dumps(replaced(sample, path, Members(list(node.items()) + list(node.items())[:1]))))
            for path, node in nodes(sample) if isinstance(node, dict) and node]


def wrong_length(sample):
    """Each record in array form one element short and one element long."""
    records = [(i, node) for i, node in enumerate(sample) if isinstance(node, list)]
    return [(f"{i} {change}", dumps(replaced(sample, (i,), record)))
            for i, node in records for change, record in [("short", node[:-1]), ("long", node + [node[-1]])]]


MALFORMATIONS = [truncated, trailing_garbage, wrong_kind, too_deep, unknown_tag, unknown_member, repeated_member,
                 wrong_length]


# ---- the tests --------------------------------------------------------------------------------


def cut_literal(rest):
    """A literal cut short is refused where it starts."""
    return bool(rest) and any(word.startswith(rest) for word in ("true", "false", "null"))


def refusal_problem(message, text, at_end):
    """What is wrong with the reader's refusal of `text`, or None."""
    if "json.exception" in message or "[json" in message or message.startswith(CORE_FAILURES):
        return f"not the reader's refusal: {message[:300]}"
    position = re.search(r" at line (\d+) column (\d+)$", message)
    if not position:
        return f"no position: {message[:300]}"
    line, column = int(position[1]), int(position[2])
    lines = text.split("\n")
    if not (1 <= line <= len(lines) and column <= len(lines[line - 1])):
        return f"position outside the text: {message[:300]}"
    if at_end and (line, column) != (len(lines), len(lines[-1])) and not cut_literal(lines[-1][column - 1:]):
        return f"cut short, but not refused at its end: {message[:300]}"
    return None


def test_every_json_parameter_has_a_sample():
    assert {param for _, param in JSON_PARAMETERS} == set(SAMPLES)


@pytest.mark.parametrize("function, param", JSON_PARAMETERS, ids=[f"{f}-{p}" for f, p in JSON_PARAMETERS])
def test_sample_is_read(function, param):
    """The samples are valid: the call gets past the reader and fails on the missing input."""
    assert call(function, param, dumps(SAMPLES[param])).startswith(CORE_FAILURES)


@pytest.mark.parametrize("malformation", MALFORMATIONS, ids=[m.__name__ for m in MALFORMATIONS])
@pytest.mark.parametrize("function, param", JSON_PARAMETERS, ids=[f"{f}-{p}" for f, p in JSON_PARAMETERS])
def test_malformed_text_is_refused_by_the_reader_with_a_position(function, param, malformation):
    problems = []
    for where, text in malformation(SAMPLES[param]):
        problem = refusal_problem(call(function, param, text), text, at_end=malformation is truncated)
        if problem:
            problems.append(f"{where}: {problem}")
    assert not problems, f"{len(problems)} texts:\n" + "\n".join(problems[:10])


@pytest.mark.parametrize("kind", ["x", "N", "ns", ""])
def test_unknown_workbook_cell_kind_is_refused_by_name(kind):
    """The kind letter is checked after reading, in its own words and without a position."""
    cells = replaced(SAMPLES["cells_json"], (2, 1), kind)
    assert call("update_workbook_cells", "cells_json", dumps(cells)) == \
        f"argument 'cells_json': unsupported workbook cell kind: {kind}"
