"""The velbrix package over the native module: typed errors for every kind of failure."""

import errno
import pickle
import zipfile

import pytest

import velbrix_native
from support import write_deck
from velbrix import errors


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
