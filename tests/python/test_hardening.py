"""Hostile texts, names, paths and arguments, through the module: text that XML cannot hold,
search texts with markup characters, entry names that are not UTF-8, paths with NUL, inputs
and outputs that are not regular files, the longest output names, and sequences whose
length lies. Every edited slide parses as strict XML and reads back the expected text, also
in python-pptx where it is installed."""

import os
import stat
import zipfile
import xml.etree.ElementTree as ElementTree

import pytest

import velbrix_native as v
from make_deck import NS_A, NS_P
from package_checks import assert_no_new_defects
from support import zip_manifest, write_deck

try:
    from pptx import Presentation
except ImportError:  # the PyPy environment has no python-pptx
    Presentation = None

SLIDE1 = "ppt/slides/slide1.xml"


@pytest.fixture
def deck(tmp_path):
    return write_deck(tmp_path / "deck.pptx", slides=2, picture_sizes=[2000])


def slide_xml(path, name=SLIDE1):
    with zipfile.ZipFile(path) as archive:
        return archive.read(name)


def paragraphs_of_first_shape(path):
    """The text of each paragraph of the slide's first shape, read as python-pptx reads it
    (a line break is a vertical tab); the slide must parse as XML."""
    root = ElementTree.fromstring(slide_xml(path))
    shape = root.find(f".//{{{NS_P}}}sp")
    texts = []
    for paragraph in shape.iter(f"{{{NS_A}}}p"):
        pieces = []
        for child in paragraph:
            if child.tag == f"{{{NS_A}}}br":
                pieces.append("\v")
            elif child.tag in (f"{{{NS_A}}}r", f"{{{NS_A}}}fld"):
                pieces.append(child.findtext(f"{{{NS_A}}}t") or "")
        texts.append("".join(pieces))
    return texts


def first_shape_text(path):
    text = "\n".join(paragraphs_of_first_shape(path))
    if Presentation is not None:
        assert Presentation(path).slides[0].shapes[0].text_frame.text == text
    return text


def reopen(deck, out):
    """The output parses strictly, adds no package defect and reads back (in python-pptx too)."""
    assert_no_new_defects(deck, out)
    return first_shape_text(out)


# ---- text that XML cannot hold ----------------------------------------------------------

# Each class of character XML 1.0 cannot hold, and what python-pptx reads back for it when
# it stands in a run.
FORBIDDEN = [("\x00", "_x0000_"), ("\x07", "_x0007_"), ("\x0c", "_x000C_"), ("\x0e", "_x000E_"),
             ("\x1f", "_x001F_"), ("\ufffe", "_xFFFE_"), ("\uffff", "_xFFFF_")]

# (call, text python-pptx reads from the first shape after writing "a{c}b")
WRITERS = {
    "shape text": lambda d, o, t: v.set_slide_shape_text_at_index_json(d, o, 0, 0, t),
    "paragraph text": lambda d, o, t: v.set_slide_shape_paragraph_text_at_index_json(d, o, 0, 0, 0, t),
    "run text": lambda d, o, t: v.replace_slide_text_run_at_index_json(d, o, 0, 0, t),
}


@pytest.mark.parametrize("writer", sorted(WRITERS))
@pytest.mark.parametrize("char, escape", FORBIDDEN)
def test_forbidden_characters_are_written_as_escapes(deck, tmp_path, writer, char, escape):
    out = tmp_path / "out.pptx"
    json_result = WRITERS[writer](str(deck), str(out), f"a{char}b")
    assert '"replacements": 1' in json_result
    assert reopen(deck, out) == f"a{escape}b"


@pytest.mark.parametrize("char, escape", FORBIDDEN + [("\v", "_x000B_")])
def test_replacements_escape_forbidden_characters(deck, tmp_path, char, escape):
    out = tmp_path / "out.pptx"
    before = first_shape_text(deck)
    v.replace_slide_text_at_index_json(str(deck), str(out), 0, before[:3], f"<{char}&")
    assert reopen(deck, out) == f"<{escape}&" + before[3:]


@pytest.mark.parametrize("writer, expected", [
    ("shape text", "a\vb"),           # a line break, as python-pptx writes and reads it
    ("paragraph text", "a\vb"),       # the run is split around a line break
    ("run text", "a_x000B_b"),        # one run cannot hold a break: an escape
])
def test_vertical_tab_is_a_line_break_where_the_text_can_hold_one(deck, tmp_path, writer, expected):
    out = tmp_path / "out.pptx"
    WRITERS[writer](str(deck), str(out), "a\vb")
    assert reopen(deck, out) == expected


@pytest.mark.parametrize("writer, expected", [
    ("shape text", "a\nb\nc"),      # three paragraphs
    ("paragraph text", "a\nb\nc"),  # line feeds inside one run
    ("run text", "a\nb\nc"),
])
def test_carriage_returns_are_line_feeds(deck, tmp_path, writer, expected):
    out = tmp_path / "out.pptx"
    WRITERS[writer](str(deck), str(out), "a\r\nb\rc")
    assert b"\r" not in slide_xml(out)
    assert reopen(deck, out) == expected
    if writer == "shape text":
        assert len(paragraphs_of_first_shape(out)) == 3


def test_search_texts_with_markup_characters_match(deck, tmp_path):
    marked = tmp_path / "marked.pptx"
    v.set_slide_shape_text_at_index_json(str(deck), str(marked), 0, 0, "R&D <x> & more")
    out = tmp_path / "out.pptx"
    result = v.replace_slide_text_json(str(marked), str(out), "R&D <x>", "Research\r& <y>")
    assert '"replacements": 1' in result
    assert reopen(deck, out) == "Research\n& <y> & more"
    # Untouched slides and untouched text elements stay byte for byte.
    assert slide_xml(out, "ppt/slides/slide2.xml") == slide_xml(marked, "ppt/slides/slide2.xml")
    assert slide_xml(out).replace(b"Research\n&amp; &lt;y&gt; &amp; more", b"") == \
        slide_xml(marked).replace(b"R&amp;D &lt;x&gt; &amp; more", b"")


# ---- entry names that are not UTF-8 -----------------------------------------------------

def with_cp437_name(deck, path):
    """The deck with one more entry whose name is stored in CP437, UTF-8 flag clear."""
    with zipfile.ZipFile(deck) as zin, zipfile.ZipFile(path, "w") as zout:
        for info in zin.infolist():
            zout.writestr(info, zin.read(info))
        zout.writestr(zipfile.ZipInfo("ppt/media/XY.bin"), b"data")
    data = path.read_bytes().replace(b"ppt/media/XY.bin", b"ppt/media/\x84\x94.bin")
    path.write_bytes(data)
    return path


def test_names_without_the_utf8_flag_read_as_zipfile_reads_them(deck, tmp_path):
    named = with_cp437_name(deck, tmp_path / "named.pptx")
    assert "ppt/media/äö.bin" in zipfile.ZipFile(named).namelist()
    manifest = v.inspect_package_json(str(named))
    assert manifest == v.inspect_package_json(str(named))
    import json
    assert json.loads(manifest) == zip_manifest(named)
    out = tmp_path / "copy.pptx"
    assert json.loads(v.roundtrip_package_json(str(named), str(out))) == zip_manifest(named, str(out))
    assert out.read_bytes() == named.read_bytes()
    edited = tmp_path / "edited.pptx"
    v.replace_slide_text_json(str(named), str(edited), "Slide", "Page")
    assert "ppt/media/äö.bin" in zipfile.ZipFile(edited).namelist()


# ---- paths --------------------------------------------------------------------------------

NUL_CALLS = [
    ("path", lambda d, o: v.inspect_package_json(d + "\0x")),
    ("input", lambda d, o: v.roundtrip_package_json(d + "\0x", o)),
    ("output", lambda d, o: v.roundtrip_package_json(d, o + "\0x")),
    ("output", lambda d, o: v.set_slide_shape_text_at_index_json(d, o + "\0x", 0, 0, "t")),
]


@pytest.mark.parametrize("param, call", NUL_CALLS)
def test_paths_with_nul_are_refused(deck, tmp_path, param, call):
    with pytest.raises(ValueError, match="embedded null byte"):
        call(str(deck), str(tmp_path / "out.pptx"))
    assert sorted(p.name for p in tmp_path.iterdir()) == ["deck.pptx"]


def not_regular_inputs(tmp_path):
    fifo = tmp_path / "fifo"
    os.mkfifo(fifo)
    return [str(fifo), "/dev/zero"]


READERS = [
    lambda i, o: v.inspect_package_json(i),
    lambda i, o: v.summarize_presentation_json(i),
    lambda i, o: v.roundtrip_package_json(i, o),
    lambda i, o: v.replace_slide_text_json(i, o, "a", "b"),
]


@pytest.mark.parametrize("call", READERS)
def test_inputs_that_are_not_regular_files_are_refused(tmp_path, call):
    for source in not_regular_inputs(tmp_path):
        with pytest.raises(RuntimeError, match=f"^io error: {source} is not a regular file$"):
            call(source, str(tmp_path / "out.pptx"))
        os.path.exists(tmp_path / "fifo") and os.unlink(tmp_path / "fifo")
    assert list(tmp_path.iterdir()) == []


MEDIA_READERS = [
    ("clip.png", lambda d, o, m: v.add_slide_image_json(d, o, 0, m, 0, 0, 10, 10)),
    ("clip.mp4", lambda d, o, m: v.add_slide_movie_json(d, o, 0, m, m, 0, 0, 10, 10, "video/mp4")),
    ("clip.bin", lambda d, o, m: v.add_slide_ole_object_json(d, o, 0, m, "Package", 0, 0, 10, 10, None, 10, 10)),
]


@pytest.mark.parametrize("name, call", MEDIA_READERS)
def test_media_files_that_are_not_regular_files_are_refused(deck, tmp_path, name, call):
    fifo = tmp_path / name  # never waited on for a writer
    os.mkfifo(fifo)
    with pytest.raises(RuntimeError, match=f"^io error: {fifo} is not a regular file$"):
        call(str(deck), str(tmp_path / "out.pptx"), str(fifo))
    assert not (tmp_path / "out.pptx").exists()


def special_outputs(tmp_path):
    fifo = tmp_path / "fifo"
    os.mkfifo(fifo)
    outputs = [(fifo, stat.S_ISFIFO)]
    try:
        device = tmp_path / "null"
        os.mknod(device, stat.S_IFCHR | 0o666, os.makedev(1, 3))
        outputs.append((device, stat.S_ISCHR))
    except PermissionError:
        pass
    return outputs


WRITERS_OF_OUTPUT = [
    lambda d, o: v.roundtrip_package_json(d, o),
    lambda d, o: v.set_slide_shape_text_at_index_json(d, o, 0, 0, "t"),
    lambda d, o: v.delete_slide_json(d, o, "ppt/slides/slide2.xml"),
]


@pytest.mark.parametrize("call", WRITERS_OF_OUTPUT)
def test_outputs_that_are_not_regular_files_are_refused(deck, tmp_path, call):
    for output, is_kind in special_outputs(tmp_path):
        with pytest.raises(RuntimeError, match=f"^io error: {output} is not a regular file$"):
            call(str(deck), str(output))
        assert is_kind(os.stat(output).st_mode)
    assert sorted(p.name for p in tmp_path.iterdir()) in (["deck.pptx", "fifo"], ["deck.pptx", "fifo", "null"])


@pytest.mark.parametrize("length", [249, 255])
def test_every_legal_output_name_works(deck, tmp_path, length):
    out = tmp_path / ("n" * (length - 5) + ".pptx")
    v.set_slide_shape_text_at_index_json(str(deck), str(out), 0, 0, "long")
    assert reopen(deck, out) == "long"
    out.unlink()
    v.roundtrip_package_json(str(deck), str(out))
    assert out.read_bytes() == deck.read_bytes()
    assert sorted(p.name for p in tmp_path.iterdir()) == sorted(["deck.pptx", out.name])


def test_a_failing_call_leaves_the_previous_output(deck, tmp_path):
    junk = tmp_path / "junk.pptx"
    junk.write_bytes(b"not a zip archive")
    out = tmp_path / "out.pptx"
    out.write_bytes(b"previous")
    with pytest.raises(RuntimeError, match="^zip error: "):
        v.roundtrip_package_json(str(junk), str(out))
    with pytest.raises(RuntimeError, match="^invalid input: slide index 9 was not found$"):
        v.set_slide_shape_text_at_index_json(str(deck), str(out), 9, 0, "t")
    assert out.read_bytes() == b"previous"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["deck.pptx", "junk.pptx", "out.pptx"]


# ---- sequences whose length lies ----------------------------------------------------------

class LyingSequence:
    """A sequence whose len() claims `length` while it holds `items`."""

    def __init__(self, items, length):
        self.items = list(items)
        self.length = length

    def __len__(self):
        return self.length

    def __getitem__(self, index):
        return self.items[index]


@pytest.mark.parametrize("length", [0, 2 ** 31, 2 ** 58, 2 ** 62])
def test_sequences_are_read_without_trusting_their_length(deck, tmp_path, length):
    out = tmp_path / "out.pptx"
    result = v.delete_slides_json(str(deck), str(out), LyingSequence(["ppt/slides/slide2.xml"], length))
    assert '"ppt/slides/slide2.xml"' in result
    assert "ppt/slides/slide2.xml" not in zipfile.ZipFile(out).namelist()
    if Presentation is not None:
        assert len(Presentation(out).slides) == 1


def test_a_sequence_that_fails_while_read_is_refused_with_its_message(deck, tmp_path):
    class Failing(LyingSequence):
        def __getitem__(self, index):
            raise KeyError("broken")

    with pytest.raises(TypeError, match="^argument 'target_slide_parts': 'broken'$"):
        v.delete_slides_json(str(deck), str(tmp_path / "out.pptx"), Failing([], 2 ** 58))
