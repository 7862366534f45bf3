"""docs/cookbook.md: every recipe runs as it stands, in order, in one folder of example files."""

import re

from support import REPO
from velbrix import _examples

COOKBOOK = REPO / "docs" / "cookbook.md"


def recipes():
    return re.findall(r"```python\n(.*?)```", COOKBOOK.read_text(encoding="utf-8"), re.S)


def test_every_recipe_runs_in_order(capsys):
    blocks = recipes()
    assert blocks
    with _examples.example_folder():
        for number, code in enumerate(blocks):
            exec(compile(code, f"cookbook.md recipe {number}", "exec"), {"__name__": "__main__"})
    printed = capsys.readouterr().out
    assert "run 5 of paragraph 0 of shape 0 of slide 0" in printed  # the NotFound recipe caught its error
    assert "no such deck: missing.pptx" in printed
