"""The velbrix package over the native module: typed errors for every kind of failure, lengths,
preset shapes, and the package functions (signatures, parsed results, the strict hook)."""

import errno
import inspect
import json
import pickle
import re
import zipfile

import pytest

import velbrix_native
from support import REPO, write_deck
import velbrix
from velbrix import Cm, Emu, Inches, PresetShape, Pt, _functions, addressing, errors
from velbrix._examples import make_example_files


@pytest.fixture(scope="module")
def files(tmp_path_factory):
    folder = tmp_path_factory.mktemp("package")
    write_deck(folder / "deck.pptx", slides=3, notes=True, tables=True, groups=True)
    (folder / "not-a-zip.pptx").write_bytes(b"plain text")
    with zipfile.ZipFile(folder / "deck.pptx") as source, zipfile.ZipFile(folder / "broken-xml.pptx", "w") as target:
        for name in source.namelist():
            target.writestr(name, b"<p:presentation" if name == "ppt/presentation.xml" else source.read(name))
    return folder


# (call on the folder of files, error class, Python classes it also is, errno, filename)
FAILURES = [
    (lambda f: velbrix.summarize_presentation(f / "missing.pptx"),
     errors.IoError, (FileNotFoundError, OSError), errno.ENOENT, "missing.pptx"),
    (lambda f: velbrix.summarize_presentation(f),
     errors.IoError, (IsADirectoryError,), errno.EISDIR, ""),
    (lambda f: velbrix.inspect_package(f / "deck.pptx" / "x.pptx"),
     errors.IoError, (NotADirectoryError,), errno.ENOTDIR, "deck.pptx/x.pptx"),
    (lambda f: velbrix.add_slide_image(f / "deck.pptx", f / "out.pptx", 0, f / "missing.png", 0, 0, 1, 1),
     errors.IoError, (FileNotFoundError,), errno.ENOENT, "missing.png"),
    (lambda f: velbrix.summarize_presentation(f / "not-a-zip.pptx"),
     errors.ZipError, (), None, None),
    (lambda f: velbrix.summarize_presentation(f / "broken-xml.pptx"),
     errors.XmlError, (), None, None),
    (lambda f: velbrix.add_blank_slide_with_layout(f / "deck.pptx", f / "out.pptx", 7),
     errors.XmlTextDecodeError, (), None, None),
    (lambda f: velbrix.summarize_slide_at_index(f / "deck.pptx", 9),
     errors.InvalidInput, (ValueError,), None, None),
    (lambda f: velbrix.apply_edit_batch(f / "deck.pptx", f / "out.pptx", [{"type": "no_such_edit"}]),
     errors.InvalidInput, (ValueError,), None, None),
    (lambda f: velbrix.apply_edit_batch(f / "deck.pptx", f / "out.pptx", {"not": "a list"}),
     errors.InvalidInput, (ValueError,), None, None),
    (lambda f: velbrix.update_workbook_cells(b"not a zip", "Sheet1", []),
     errors.ZipError, (), None, None),
]


@pytest.mark.parametrize("call, kind, also, number, filename", FAILURES)
def test_failures_raise_their_kind(files, call, kind, also, number, filename):
    with pytest.raises(kind) as raised:
        call(files)
    error = raised.value
    assert isinstance(error, errors.VelbrixError) and isinstance(error, RuntimeError)
    assert all(isinstance(error, other) for other in also)
    assert error.message == str(error) and error.function == call.__code__.co_names[-1]
    if kind is errors.IoError:
        assert error.errno == number and error.strerror and error.filename.endswith(filename)
        assert str(error).endswith(": " + error.filename)
    assert pickle.loads(pickle.dumps(error)).__dict__ == error.__dict__


@pytest.mark.parametrize("call, kind", [
    (lambda f: velbrix.summarize_slide_at_index(f / "deck.pptx", -1), OverflowError),
    (lambda f: velbrix.summarize_slide_at_index(f / "deck.pptx", "0"), TypeError),
    (lambda f: velbrix.summarize_presentation(None), TypeError),
    (lambda f: velbrix.summarize_presentation(b"deck.pptx"), TypeError),
    (lambda f: velbrix.apply_edit_batch(f / "deck.pptx", f / "out.pptx", [{"size": float("nan")}]), ValueError),
    (lambda f: velbrix.summarize_presentation(f / "deck.pptx", 1), TypeError),
])
def test_argument_errors_are_pythons_own(files, call, kind):
    with pytest.raises(kind) as raised:
        call(files)
    assert not isinstance(raised.value, errors.VelbrixError)


@pytest.mark.parametrize("message, kind, number, filename", [
    ("io error: Permission denied (os error 13): /root/x.pptx", PermissionError, errno.EACCES, "/root/x.pptx"),
    ("io error: Operation not permitted (os error 1): a.pptx", PermissionError, errno.EPERM, "a.pptx"),
    ("io error: File exists (os error 17): a: b.pptx", FileExistsError, errno.EEXIST, "a: b.pptx"),
    ("io error: No space left on device (os error 28): out.pptx", OSError, errno.ENOSPC, "out.pptx"),
    ("io error: the file is too large", OSError, None, None),
])
def test_io_messages_give_errno_and_the_path_of_the_call(message, kind, number, filename):
    error = errors.translate(RuntimeError(message), "f", ["a: b.pptx", "a.pptx"])
    assert isinstance(error, errors.IoError) and isinstance(error, kind)
    assert (error.errno, error.filename) == (number, filename)


# ---- lengths and preset shapes -------------------------------------------------------------


@pytest.mark.parametrize("length, emu, inches, pt, cm", [
    (Inches(1), 914400, 1.0, 72.0, 2.54),
    (Pt(12), 152400, 1 / 6, 12.0, 0.42333),
    (Cm(2.54), 914400, 1.0, 72.0, 2.54),
    (Inches(0.29), 265176, 0.29, 20.88, 0.73660),  # rounded, not truncated
    (Emu(0), 0, 0.0, 0.0, 0.0),
])
def test_lengths_are_emu_integers(length, emu, inches, pt, cm):
    assert type(length) is Emu and length == emu and length.emu == emu and type(length.emu) is int
    assert (length.inches, length.pt, length.cm) == pytest.approx((inches, pt, cm), abs=1e-5)
    assert (str(length), repr(length)) == (str(emu), f"Emu({emu})")


def source_presets():
    """The preset names of the module's own table of auto shapes."""
    source = (REPO / "src" / "velbrix_core" / "xml_builders" / "auto_shapes.cpp").read_text(encoding="utf-8")
    named = source.split("named_presets[] = {", 1)[1].split("};", 1)[0]
    generic = source.split("generic_presets[] = {", 1)[1].split("};", 1)[0]
    return re.findall(r'\{"(\w+)",', named) + re.findall(r'"(\w+)"', generic)


def test_preset_shapes_are_the_module_presets():
    presets = source_presets()
    assert len(presets) == len(set(presets)) > 100
    assert sorted(member.value for member in PresetShape) == sorted(presets)
    assert PresetShape.ROUNDED_RECTANGLE == "roundRect" and PresetShape.ROUNDED_RECTANGLE.label == "rounded rectangle"
    assert (PresetShape.OVAL.value, str(PresetShape.OVAL), f"{PresetShape.OVAL}") == ("ellipse",) * 3
    assert PresetShape("star5") is PresetShape.STAR_5_POINT


def test_every_preset_shape_is_accepted(files, tmp_path):
    for member in PresetShape:
        result = json.loads(velbrix_native.add_slide_auto_shape_json(
            str(files / "deck.pptx"), str(tmp_path / "out.pptx"), 0, member, 0, 0, 914400, 914400))
        assert result["preset_geometry"] == member.value, member
    with pytest.raises(RuntimeError, match="invalid input"):
        velbrix_native.add_slide_auto_shape_json(str(files / "deck.pptx"), str(tmp_path / "out.pptx"), 0,
                                                 "roundrect", 0, 0, 914400, 914400)


# ---- the package functions ------------------------------------------------------------------


def without_json(name):
    return name[: -len("_json")] if name.endswith("_json") else name


@pytest.mark.parametrize("row", velbrix_native._frame_rows, ids=[row[0] for row in velbrix_native._frame_rows])
def test_one_package_function_per_native_row(row):
    native, result, params = row
    function = getattr(velbrix, without_json(native))
    assert (function.__name__, function.__module__, function.__doc__.strip() != "") == (without_json(native),
                                                                                        "velbrix", True)
    declared = [p for p in inspect.signature(function).parameters.values() if p.name != "strict"]
    assert [p.name for p in declared] == [without_json(n) if kind == "json" else n for n, kind, _, _ in params]
    assert [p.default for p in declared] == [None if to_none else inspect.Parameter.empty for *_, to_none in params]
    assert all(p.kind is inspect.Parameter.POSITIONAL_OR_KEYWORD for p in declared)
    assert (inspect.signature(function).return_annotation is bytes) == (result == "bytes")


def test_public_surface():
    assert velbrix.native is velbrix_native
    names = set(velbrix.__all__)
    assert {without_json(row[0]) for row in velbrix_native._frame_rows} <= names
    assert {"VelbrixError", "IoError", "NotFound", "InvalidInput", "Emu", "Pt", "Inches", "Cm", "PresetShape"} <= names
    assert not any(name.endswith("_json") for name in dir(velbrix))


@pytest.mark.parametrize("call, native", [
    (lambda f: velbrix.summarize_presentation(f / "deck.pptx"),
     lambda f: velbrix_native.summarize_presentation_json(str(f / "deck.pptx"))),
    (lambda f: velbrix.summarize_slide_at_index(path=f / "deck.pptx", slide_index=2),
     lambda f: velbrix_native.summarize_slide_at_index_json(str(f / "deck.pptx"), 2)),
    (lambda f: velbrix.add_slide_auto_shape(f / "deck.pptx", f / "a.pptx", 0, PresetShape.ROUNDED_RECTANGLE,
                                            Inches(1), Pt(36), Cm(5), Emu(914400)),
     lambda f: velbrix_native.add_slide_auto_shape_json(str(f / "deck.pptx"), str(f / "a.pptx"), 0, "roundRect",
                                                        914400, 457200, 1800000, 914400)),
    (lambda f: velbrix.apply_edit_batch(f / "deck.pptx", f / "b.pptx", [
        {"type": "set_shape_text", "slide_index": 1, "shape_index": 0, "replacement": "Titel \u00fcber \"alles\""}]),
     lambda f: velbrix_native.apply_edit_batch_json(str(f / "deck.pptx"), str(f / "b.pptx"), json.dumps([
         {"type": "set_shape_text", "slide_index": 1, "shape_index": 0, "replacement": "Titel \u00fcber \"alles\""}]))),
    (lambda f: velbrix.delete_slides(f / "deck.pptx", f / "c.pptx", ("ppt/slides/slide2.xml",)),
     lambda f: velbrix_native.delete_slides_json(str(f / "deck.pptx"), str(f / "c.pptx"), ["ppt/slides/slide2.xml"])),
])
def test_results_are_the_native_results_parsed(files, call, native):
    assert call(files) == json.loads(native(files))


def test_workbook_cells_take_a_list_and_return_bytes(files):
    data = (make_example_files(files / "examples") / "book.xlsx").read_bytes()
    cells = [["B2", "n", "42"], ["C3", "s", "caf\u00e9"]]
    assert velbrix.update_workbook_cells(data, "Sheet1", cells) == velbrix_native.update_workbook_cells(
        data, "Sheet1", json.dumps(cells))


def test_checked_functions_take_strict_and_go_through_the_check(files, monkeypatch):
    calls = []

    def call_checked(name, call, arguments):
        calls.append((name, dict(arguments)))
        return {"checked": call(dict(arguments, replacement="Checked"))}

    monkeypatch.setattr(addressing, "has_check", lambda name: name == "replace_slide_text_run_at_index")
    monkeypatch.setattr(addressing, "call_checked", call_checked)
    row = next(f for f in _functions.functions() if f.name == "replace_slide_text_run_at_index")
    function = _functions.build(row, {})
    strict = inspect.signature(function).parameters["strict"]
    assert (strict.kind, strict.default) == (inspect.Parameter.KEYWORD_ONLY, True)
    out = files / "strict.pptx"
    result = function(files / "deck.pptx", out, 0, 0, "Plain")
    assert calls == [("replace_slide_text_run_at_index", {"input": files / "deck.pptx", "output": out,
                                                          "slide_index": 0, "run_index": 0, "replacement": "Plain"})]
    assert result["checked"]["replacements"] == 1
    assert velbrix.summarize_slide_at_index(out, 0)["texts"][0] == "Checked"
    assert function(files / "deck.pptx", out, 0, 0, "Plain", strict=False)["replacements"] == 1 and len(calls) == 1
    with pytest.raises(TypeError):
        function(files / "deck.pptx", out, 0, 0, "Plain", False)
