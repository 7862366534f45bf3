"""The command line `velbrix` (python -m velbrix): sub-commands derived from the module,
positional and --name arguments, conversions, @file, outline output and failures."""

import inspect
import json
import shutil
import subprocess
import sys
import zipfile
from pathlib import Path

import pytest

import velbrix_native
from support import write_deck

FUNCTIONS = [name for name, value in vars(velbrix_native).items() if not name.startswith("_") and callable(value)]


def run(*args, cwd=None):
    return subprocess.run([sys.executable, "-m", "velbrix", *map(str, args)], capture_output=True, text=True,
                          cwd=cwd)


def command_of(function):
    return function[: -len("_json")] if function.endswith("_json") else function


@pytest.fixture(scope="module")
def deck(tmp_path_factory):
    return write_deck(tmp_path_factory.mktemp("cli") / "deck.pptx", slides=3, notes=True, tables=True, groups=True)


def test_summaries_from_the_shell(deck):
    done = run("summarize_presentation", deck)
    assert (done.returncode, done.stderr) == (0, "")
    assert done.stdout == velbrix_native.summarize_presentation_json(str(deck)) + "\n"
    expected = velbrix_native.summarize_slide_at_index_json(str(deck), 1) + "\n"
    for args in ([deck, 1], [deck, "--slide_index", 1], ["--slide_index", 1, "--path", deck], ["--path", deck, 1]):
        done = run("summarize_slide_at_index", *args)
        assert (done.returncode, done.stdout, done.stderr) == (0, expected, ""), args


@pytest.mark.parametrize("args, message", [
    (["summarize_slide_at_index", "DECK", "x"], "argument slide_index: not an integer: 'x'"),
    (["summarize_slide_at_index", "DECK", 9], "invalid input: slide index 9 was not found"),
    (["summarize_slide_at_index", "DECK", -1], "summarize_slide_at_index"),
    (["summarize_slide_at_index", "DECK"], "missing argument slide_index"),
    (["summarize_slide_at_index", "DECK", 1, "--slide_index", 1], "unrecognized arguments: 1"),
    (["summarize_presentation", "DECK", "extra"], "unrecognized arguments: extra"),
    (["summarize_presentation", "/nonexistent/deck.pptx"], "io error: "),
    (["no_such_function"], "unknown function 'no_such_function'"),
])
def test_failures_print_one_line_and_exit_1(deck, args, message):
    done = run(*[deck if a == "DECK" else a for a in args])
    assert done.returncode == 1
    assert done.stdout == ""
    assert message in done.stderr
    assert done.stderr.count("\n") == 1, done.stderr


def test_help_lists_every_function_with_its_signature():
    done = run("--help")
    assert done.returncode == 0
    for function in FUNCTIONS:
        assert f"  {command_of(function)} " in done.stdout, function
        assert f"{function}(" in done.stdout, function
    assert run().returncode == 1


@pytest.mark.parametrize("function", FUNCTIONS)
def test_function_help_shows_its_parameters(function):
    done = run(command_of(function), "--help")
    assert done.returncode == 0
    assert f"{function}(" in done.stdout
    for name in inspect.signature(getattr(velbrix_native, function)).parameters:
        assert name in done.stdout


def test_outline_is_readable(deck):
    done = run("summarize_slide_at_index", deck, 0, "--outline")
    assert done.returncode == 0
    lines = done.stdout.splitlines()
    assert 'part: "ppt/slides/slide1.xml"' in lines
    assert any(line.strip() == 'name: "Group 4"' for line in lines)
    assert not any(line.strip().endswith(": null") or line.strip().endswith(": false") for line in lines)


@pytest.mark.skipif("delete_slides_json" not in FUNCTIONS, reason="delete_slides_json is not registered")
@pytest.mark.parametrize("parts, survivors", [
    ('["ppt/slides/slide2.xml"]', None),
    ("@parts.json", "none"),
    ("@parts.txt", None),
    ("ppt/slides/slide2.xml,ppt/slides/slide3.xml", "ppt/slides/slide1.xml"),
])
def test_lists_and_none(tmp_path, deck, parts, survivors):
    (tmp_path / "parts.json").write_text('["ppt/slides/slide2.xml"]')
    (tmp_path / "parts.txt").write_text("ppt/slides/slide2.xml\n\n")
    args = ["delete_slides", deck, tmp_path / "out.pptx", parts] + ([survivors] if survivors else [])
    done = run(*args, cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    json.loads(done.stdout)
    remaining = json.loads(velbrix_native.summarize_presentation_json(str(tmp_path / "out.pptx")))
    assert remaining["slide_count"] == (1 if "," in parts else 2)


@pytest.mark.parametrize("kind, text, expected", [
    ("json", "@cells.json", '[["B2", "n", "1"]]'),
    ("json", "[]", "[]"),
    ("text", "@cells.json", "@cells.json"),
    ("text", "none", "none"),
    ("int", "+7", 7),
    ("text_list", "a, b,", ["a", "b"]),
    ("text_list", "", []),
    ("int_list", "[1, 2]", [1, 2]),
    ("int_list", "3,4", [3, 4]),
])
def test_argument_conversion(tmp_path, monkeypatch, kind, text, expected):
    from velbrix.cli import Param, convert

    monkeypatch.chdir(tmp_path)
    (tmp_path / "cells.json").write_text('[["B2", "n", "1"]]')
    assert convert(Param("p", kind, optional=False, required=True), text) == expected
    assert convert(Param("p", kind, optional=True, required=False), "none") is None


def test_unreadable_at_file_is_one_line(deck):
    done = run("delete_slides", deck, "/dev/null/out.pptx", "@/nonexistent/parts.json")
    if "unknown function" in done.stderr:
        pytest.skip("delete_slides_json is not registered")
    assert done.returncode == 1 and done.stderr.startswith("velbrix delete_slides: cannot read /nonexistent/parts.json")
    assert done.stderr.count("\n") == 1


@pytest.mark.skipif("update_workbook_cells" not in FUNCTIONS, reason="update_workbook_cells is not registered")
def test_workbook_bytes_in_and_out(tmp_path):
    book = tmp_path / "book.xlsx"
    with zipfile.ZipFile(book, "w") as archive:
        archive.writestr("xl/workbook.xml", "<workbook/>")
    done = run("update_workbook_cells", "--xlsx", book, "--sheet_name", "Sheet1", "--cells_json", "[]",
               "--out", tmp_path / "new.xlsx")
    if done.returncode == 0:
        assert (tmp_path / "new.xlsx").read_bytes()[:2] == b"PK"
    else:
        assert done.stderr.count("\n") == 1


def test_console_script_is_installed(deck):
    script = shutil.which("velbrix", path=str(Path(sys.executable).parent))
    if script is None:
        pytest.skip("the package is not installed with its console script in this environment")
    done = subprocess.run([script, "summarize_presentation", str(deck)], capture_output=True, text=True)
    assert done.returncode == 0 and json.loads(done.stdout)["slide_count"] == 3


def test_function_help_prints_its_entry(monkeypatch, capsys):
    from velbrix import _reference, cli

    monkeypatch.setattr(_reference, "REFERENCE_DIR", Path(__file__).resolve().parent / "fixtures" / "reference")
    with pytest.raises(SystemExit) as exited:
        cli.main(["apply_edit_batch", "--help"])
    printed = capsys.readouterr().out
    assert exited.value.code == 0
    assert "apply_edit_batch_json(input: str, output: str, edits_json: str) -> str\n\nApplies a list of edits" in printed
    assert "\nJSON `edits`\n------------\n" in printed and '    {"type": "set_text_run_bold",' in printed


def test_presentation_outline(deck):
    done = run("summarize_presentation", deck, "--outline")
    assert (done.returncode, done.stderr) == (0, "")
    lines = done.stdout.splitlines()
    assert lines[:5] == [f"{deck}: 3 slides", "1. Slide 1", "   Text of slide 1", "   S1R1C1", "   S1R1C2"]
    assert lines[5:7] == ["2. Slide 2", "   Text of slide 2"] and len(lines) == 13


def shape(paragraphs, placeholder_type=None):
    return {"paragraphs": paragraphs, "placeholder_type": placeholder_type}


@pytest.mark.parametrize("shapes, expected", [
    ([shape(["Body"]), shape(["Q3\vresults"], "title")], ["7. Q3 results", "   Body"]),
    ([shape(["Subtitle"], "ctrTitle"), shape(["a", "", "b", "c", "d"])], ["7. Subtitle", "   a", "   b", "   c"]),
    ([shape([""], "title"), shape(["First", "Second"])], ["7. First", "   Second"]),
    ([shape(["  spaced \t out  "])], ["7. spaced out"]),
    ([shape(["x" * 150])], ["7. " + "x" * 99 + "\u2026"]),
    ([], ["7. (no text)"]),
])
def test_slide_outline_lines(shapes, expected):
    from velbrix.cli import slide_outline

    assert slide_outline(7, {"shapes": shapes}) == expected
