"""The type stub is generated from the module's rows and the documentation entries
(tools/generate_reference.py): the checked-in file is exactly what the generator writes from the
module as built."""

import ast

import pytest

import velbrix_native
from generate_reference import outputs
from generate_stub import module_rows, render_stub
from support import STUB


def test_checked_in_stub_is_generated_from_the_rows():
    generated = outputs(velbrix_native)[STUB]
    checked_in = STUB.read_text(encoding="utf-8")
    assert checked_in == generated, f"{STUB.name} differs from the module's rows: run python tools/generate_reference.py"
    declared = {node.name for node in ast.parse(checked_in).body if isinstance(node, ast.FunctionDef)}
    assert declared == {row.name for row in module_rows(velbrix_native)}


@pytest.mark.parametrize("doc", ["Reports how the module was built.", "Reports how the module was built.\n\nSix lines.",
                                 'A line break is "\\u000b"; a path C:\\x; quotes """ inside.\n\nMore.'])
def test_a_documented_function_gets_its_text_as_docstring(doc):
    rows = module_rows(velbrix_native)
    tree = ast.parse(render_stub(rows, {rows[0].name: doc}))
    functions = [node for node in tree.body if isinstance(node, ast.FunctionDef)]
    assert [f.name for f in functions] == [row.name for row in rows]
    assert ast.get_docstring(functions[0]) == doc
    assert all(ast.get_docstring(f) is None for f in functions[1:])
