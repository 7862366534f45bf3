"""The documentation entries (python/velbrix/reference/*.md): the strict parser, one entry per native
function with its parameters in signature order, the generated files up to date, and every example
run against the example files."""

from pathlib import Path

import pytest

import velbrix
import velbrix_native
from generate_reference import outputs
from support import REPO
from velbrix import _examples, _functions, _reference, addressing
from velbrix._reference import EntryError, entry_text, markdown_page, parse_file

FIXTURES = Path(__file__).resolve().parent / "fixtures" / "reference"


# ---- the parser ----------------------------------------------------------------------------


def test_sample_entries_parse_into_their_parts():
    sample = _reference.load(FIXTURES)
    assert [f.stem for f in sample] == ["sample"]
    build_info, batch = sample[0].entries
    assert (build_info.name, build_info.parameters, build_info.summary) == ("build_info", (), "Reports how the "
                                                                            "module was built.")
    assert [s.title for s in batch.sections] == ["Parameters", "JSON `edits`", "Result", "Errors", "Example"]
    assert batch.parameters == ("input", "output", "edits") and list(batch.json_sections) == ["edits"]
    assert [(p, title) for p, title, _ in batch.json_examples()] == [("edits", "set_text_run_bold"),
                                                                    ("edits", "set_shape_text")]
    assert batch.example.startswith("import velbrix\n\n# a comment line") and batch.line == 33


def test_text_and_markdown_renderings():
    sample = _reference.load(FIXTURES)
    batch = sample[0].entries[1]
    text = entry_text(batch)
    assert text.startswith("Applies a list of edits to a deck in one pass.\n\nThe edits run in order.\n\nParameters\n---")
    assert "set_text_run_bold:\n" in text and "    # a comment line, not a heading\n" in text and "```" not in text
    page = markdown_page(sample, "Functions", "Generated.")
    assert "- [Sample](#sample): [`build_info`](#build_info), [`apply_edit_batch`](#apply_edit_batch)\n" in page
    assert "\n### apply_edit_batch\n" in page and "\n##### set_shape_text\n" in page
    assert "\n# a comment line, not a heading\n" in page  # code is never demoted


ENTRY = """# T

Intro.

## name_here

One sentence.

### Parameters

- `path` (path): the deck.
- `x_emu`, `y_emu` (EMU): the corner.

### Result

- `path` (string): the path.

### Errors

None.

### Example

```python
print(1)
```
"""


@pytest.mark.parametrize("old, new, complaint", [
    ("# T\n", "T\n", "must start with '# Title'"),
    ("Intro.\n", "", "no intro paragraph"),
    ("## name_here", "## Name Here", "is not a function name"),
    ("One sentence.\n", "", "no summary sentence"),
    ("### Result\n\n- `path` (string): the path.\n\n", "", "expected Parameters"),
    ("### Errors\n\nNone.\n\n### Example", "### Example\n\n```python\nx\n```\n\n### Errors\n\nNone.\n\n### Notes",
     "expected Parameters"),
    ("### Parameters", "### JSON `edits`\n\nText.\n\n### Parameters", "expected Parameters"),
    ("- `path` (path): the deck.", "- path: the deck.", "is not a '- `name` (...): ...' bullet"),
    ("- `path` (path): the deck.\n- `x_emu`, `y_emu` (EMU): the corner.", "Text.", "is not a '- `name`"),
    ("- `path` (string): the path.", "", "section 'Result' is empty"),
    ("None.\n\n### Example", "None.\n\n#### Sub\n\n### Example", "heading '#### Sub' inside section 'Errors'"),
    ("```python\nprint(1)\n```", "print(1)", "exactly one ```python block"),
    ("```python\nprint(1)\n```", "```python\nprint(1)\n```\n```python\nprint(2)\n```", "exactly one ```python"),
    ("```python\nprint(1)\n```", "```python\nprint(1)\n", "not closed"),
])
def test_malformed_entries_are_refused_with_their_place(old, new, complaint):
    assert parse_file(ENTRY, "t").entries[0].parameters == ("path", "x_emu", "y_emu")
    assert old in ENTRY
    with pytest.raises(EntryError, match=r"^t\.md") as refused:
        parse_file(ENTRY.replace(old, new, 1), "t")
    assert complaint in str(refused.value)


def test_a_function_documented_twice_is_refused():
    twice = parse_file(ENTRY, "a"), parse_file(ENTRY, "b")
    with pytest.raises(EntryError, match=r"b\.md:5: name_here is already documented in a\.md:5"):
        _reference.entries_by_name(twice)


# ---- the entries against the module ---------------------------------------------------------

REFERENCE = REPO / "python" / "velbrix" / "reference"
FILES = _reference.load(REFERENCE)
ENTRIES = _reference.entries_by_name(FILES)
FUNCTIONS = {function.name: function for function in _functions.functions()}


def test_every_native_function_has_one_entry_and_every_entry_a_function():
    assert sorted(set(FUNCTIONS) - set(ENTRIES)) == [], "functions without an entry"
    assert sorted(set(ENTRIES) - set(FUNCTIONS)) == [], "entries naming no native function"
    assert [f.stem for f in FILES if f.stem not in _reference.FILE_ORDER] == []


@pytest.mark.parametrize("name", sorted(set(ENTRIES) & set(FUNCTIONS)))
def test_entry_parameters_follow_the_signature(name):
    entry, function = ENTRIES[name], FUNCTIONS[name]
    documented = list(entry.parameters)
    if documented[-1:] == ["strict"] and addressing.has_check(name):
        documented.pop()
    assert documented == [p.name for p in function.parameters]
    assert list(entry.json_sections) == [p.name for p in function.parameters if p.kind == "json"]
    assert getattr(velbrix, name).__doc__ == entry_text(entry)


def test_generated_files_are_current():
    for path, text in outputs(velbrix_native).items():
        assert path.read_text(encoding="utf-8") == text, f"{path.name} is not current: run tools/generate_reference.py"


# ---- the examples ---------------------------------------------------------------------------


@pytest.mark.parametrize("example", _examples.examples(REFERENCE), ids=lambda example: example.label)
def test_examples_run(example, tmp_path, monkeypatch):
    monkeypatch.chdir(_examples.make_example_files(tmp_path))
    example.run(example.code, example.label)


def test_example_runner_reports_each_failure_on_one_line(tmp_path, capsys):
    (tmp_path / "sample.md").write_text((FIXTURES / "sample.md").read_text(encoding="utf-8").replace(
        '"shape_index": 1, "replacement"', '"shape_index": 1, "nonsense"'), encoding="utf-8")
    assert _examples.run_all(tmp_path) == 1
    printed = capsys.readouterr().out.splitlines()
    assert len(printed) == 1 and printed[0].startswith("sample.md apply_edit_batch #### set_shape_text: InvalidInput: ")
    assert _examples.run_all(FIXTURES) == 0
