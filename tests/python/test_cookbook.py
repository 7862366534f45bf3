"""docs/cookbook.md, docs/batch.md and the README's quick start: every block of Python runs as it
stands, in order, in one folder of example files."""

import re

import pytest

from support import REPO
from velbrix import _examples


def python_blocks(path):
    return re.findall(r"```python\n(.*?)```", path.read_text(encoding="utf-8"), re.S)


@pytest.mark.parametrize("page, printed_lines", [
    ("docs/cookbook.md", ["run 5 of paragraph 0 of shape 0 of slide 0", "no such deck: missing.pptx"]),
    ("README.md", ["run 99 of paragraph 0 of shape 0 of slide 0", "['{{client}}', '{{date}}']"]),
    ("docs/batch.md", ["6 jobs: 6 succeeded, 0 failed", "6 skipped as done before",
                       "batch: jobs 0 and 3 would both write 'fixed/deck0.pptx'"]),
])
def test_every_block_runs_in_order(page, printed_lines, capsys):
    blocks = python_blocks(REPO / page)
    assert blocks
    with _examples.example_folder():
        for number, code in enumerate(blocks):
            exec(compile(code, f"{page} block {number}", "exec"), {"__name__": "__main__"})
    printed = capsys.readouterr().out
    for line in printed_lines:  # the recipes that catch an error printed it
        assert line in printed
