"""The velbrix package over the native module: typed errors for every kind of failure, lengths
and preset shapes."""

import errno
import json
import pickle
import re
import zipfile

import pytest

import velbrix_native
from support import REPO, write_deck
from velbrix import Cm, Emu, Inches, PresetShape, Pt, errors


@pytest.fixture(scope="module")
def files(tmp_path_factory):
    folder = tmp_path_factory.mktemp("package")
    write_deck(folder / "deck.pptx", slides=3, notes=True, tables=True, groups=True)
    (folder / "not-a-zip.pptx").write_bytes(b"plain text")
    return folder


def native_failure(call):
    with pytest.raises(RuntimeError) as raised:
        call()
    return raised.value


# (call on the folder of files, error class, Python classes it also is, errno, filename)
FAILURES = [
    (lambda f: velbrix_native.summarize_presentation_json(str(f / "missing.pptx")),
     errors.IoError, (FileNotFoundError, OSError), errno.ENOENT, "missing.pptx"),
    (lambda f: velbrix_native.summarize_presentation_json(str(f)),
     errors.IoError, (IsADirectoryError,), errno.EISDIR, ""),
    (lambda f: velbrix_native.summarize_presentation_json(str(f / "deck.pptx" / "x.pptx")),
     errors.IoError, (NotADirectoryError,), errno.ENOTDIR, "deck.pptx/x.pptx"),
    (lambda f: velbrix_native.add_slide_image_json(str(f / "deck.pptx"), str(f / "out.pptx"), 0,
                                                   str(f / "missing.png"), 0, 0, 1, 1),
     errors.IoError, (FileNotFoundError,), errno.ENOENT, "missing.png"),
    (lambda f: velbrix_native.summarize_presentation_json(str(f / "not-a-zip.pptx")),
     errors.ZipError, (), None, None),
    (lambda f: velbrix_native.add_blank_slide_with_layout_json(str(f / "deck.pptx"), str(f / "out.pptx"), 7),
     errors.XmlTextDecodeError, (), None, None),
    (lambda f: velbrix_native.summarize_slide_at_index_json(str(f / "deck.pptx"), 9),
     errors.InvalidInput, (ValueError,), None, None),
    (lambda f: velbrix_native.apply_edit_batch_json(str(f / "deck.pptx"), str(f / "out.pptx"), "[{"),
     errors.InvalidInput, (ValueError,), None, None),
    (lambda f: velbrix_native.apply_edit_batch_json(str(f / "deck.pptx"), str(f / "out.pptx"), '[{"type": "x"}]'),
     errors.InvalidInput, (ValueError,), None, None),
]


@pytest.mark.parametrize("call, kind, also, number, filename", FAILURES)
def test_native_failures_translate_by_kind(files, call, kind, also, number, filename):
    native = native_failure(lambda: call(files))
    error = errors.translate(native, "some_function", [str(files / "deck.pptx")])
    assert isinstance(error, kind) and isinstance(error, errors.VelbrixError) and isinstance(error, RuntimeError)
    assert all(isinstance(error, other) for other in also)
    assert (error.message, str(error), error.function) == (str(native), str(native), "some_function")
    if kind is errors.IoError:
        assert error.errno == number and error.strerror and error.filename.endswith(filename)
        assert str(native).endswith(": " + error.filename)
    assert pickle.loads(pickle.dumps(error)).__dict__ == error.__dict__


def test_xml_errors_are_xml_error(files):
    broken = files / "broken.pptx"
    with zipfile.ZipFile(files / "deck.pptx") as source, zipfile.ZipFile(broken, "w") as target:
        for name in source.namelist():
            target.writestr(name, b"<p:presentation" if name == "ppt/presentation.xml" else source.read(name))
    native = native_failure(lambda: velbrix_native.summarize_presentation_json(str(broken)))
    assert type(errors.translate(native, "summarize_presentation")) is errors.XmlError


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
