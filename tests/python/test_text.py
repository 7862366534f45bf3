"""Text search and replace, and shape, paragraph and run text setting, through the module:
results, what the slide XML holds afterwards, what stays byte for byte, and the package
around the edited slides."""

import json
import struct
import zipfile

import pytest

import velbrix_native
from make_deck import NS_A, NS_P, NS_R, XML_DECL, ZIP_TIME, deck_parts
from package_checks import assert_no_new_defects
from support import pretty_json, write_deck

SLIDE1 = "ppt/slides/slide1.xml"


def write_parts(path, parts, deflate_media=False):
    with zipfile.ZipFile(path, "w") as archive:
        for name, data in parts:
            info = zipfile.ZipInfo(name, ZIP_TIME)
            stored = name.startswith("ppt/media/") and not deflate_media
            info.compress_type = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED
            info.external_attr = 0o100644 << 16
            archive.writestr(info, data)
    return path


def slide_with(shapes):
    return (XML_DECL + f'<p:sld xmlns:a="{NS_A}" xmlns:r="{NS_R}" xmlns:p="{NS_P}"><p:cSld><p:spTree>'
            '<p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>'
            f"{shapes}</p:spTree></p:cSld></p:sld>").encode()


def sp(shape_id, paragraphs, descr="AT&amp;T"):
    return (f'<p:sp><p:nvSpPr><p:cNvPr id="{shape_id}" name="Shape {shape_id}" descr="{descr}"/><p:cNvSpPr/>'
            f'<p:nvPr/></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/>{paragraphs}</p:txBody></p:sp>')


def run(text, props='<a:rPr lang="en-US"/>'):
    return f"<a:r>{props}<a:t>{text}</a:t></a:r>"


def group(shape_id, children):
    return (f'<p:grpSp><p:nvGrpSpPr><p:cNvPr id="{shape_id}" name="Group"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>'
            f"<p:grpSpPr/>{children}</p:grpSp>")


# Slide 1 of the text fixture: a text box of two paragraphs, a group of two shapes, a title.
TEXT_SHAPES = (
    sp(2, "<a:p>" + run("Hello", '<a:rPr lang="en-US" b="1"/>') + run(" world") + '<a:endParaRPr lang="en-US"/></a:p>'
       + "<a:p>" + run("AT&amp;T") + "</a:p>")
    + group(3, sp(4, "<a:p>" + run("in group") + "</a:p>") + sp(5, "<a:p>" + run("second") + "</a:p>"))
    + sp(6, "<a:p>" + run("Title") + "</a:p>")
)


@pytest.fixture
def text_deck(tmp_path):
    parts = [(n, slide_with(TEXT_SHAPES) if n == SLIDE1 else d)
             for n, d in deck_parts(slides=2, notes=True, picture_sizes=[5000])]
    return write_parts(tmp_path / "text.pptx", parts)


def read_part(path, name):
    with zipfile.ZipFile(path) as archive:
        return archive.read(name).decode()


def summary(**fields):
    return pretty_json(fields)


# ---- search and replace ----------------------------------------------------------------

def test_replace_in_all_slides(deck, tmp_path):
    out = tmp_path / "out" / "nested" / "replaced.pptx"  # missing parents are created
    result = velbrix_native.replace_slide_text_json(str(deck), str(out), "Slide", "Page & <more>")
    with zipfile.ZipFile(deck) as archive:
        count = len(archive.infolist())
    assert result == summary(path=str(out), replacements=3, part_count=count, has_vba=False)
    for number in (1, 2, 3):
        slide = read_part(out, f"ppt/slides/slide{number}.xml")
        assert f"<a:t>Page &amp; &lt;more&gt; {number}</a:t>" in slide
        assert f"<a:t>Text of slide {number}</a:t>" in slide  # matching is case-sensitive
    assert read_part(out, "ppt/notesSlides/notesSlide1.xml") == read_part(deck, "ppt/notesSlides/notesSlide1.xml")
    assert_no_new_defects(deck, out)


def test_replace_at_index_changes_only_that_slide(deck, tmp_path):
    out = tmp_path / "one.pptx"
    result = json.loads(velbrix_native.replace_slide_text_at_index_json(str(deck), str(out), 1, "slide", "page"))
    assert result["replacements"] == 1
    assert "<a:t>Text of page 2</a:t>" in read_part(out, "ppt/slides/slide2.xml")
    for other in ("ppt/slides/slide1.xml", "ppt/slides/slide3.xml"):
        assert read_part(out, other) == read_part(deck, other)


def test_replace_only_in_slide_parts_but_in_all_of_them(tmp_path):
    # A slide part the slide order does not list is still a slide part; notes, layouts and
    # masters never are.
    parts = deck_parts(slides=1, notes=True)
    parts.append(("ppt/slides/slide9.xml", slide_with(sp(2, "<a:p>" + run("Title") + "</a:p>"))))
    deck = write_parts(tmp_path / "orphan.pptx", parts)
    out = tmp_path / "out.pptx"
    result = json.loads(velbrix_native.replace_slide_text_json(str(deck), str(out), "Title", "T"))
    assert result["replacements"] == 1
    assert "<a:t>T</a:t>" in read_part(out, "ppt/slides/slide9.xml")
    for name in ("ppt/slideLayouts/slideLayout1.xml", "ppt/slideMasters/slideMaster1.xml"):
        assert read_part(out, name) == read_part(deck, name)


@pytest.mark.parametrize("search, replacement, count, expected", [
    ("", "x", 0, None),
    ("Hel", "J", 1, "<a:t>Jlo</a:t>"),
    ("Hello world", "x", 0, None),  # spans two runs
    ("&", "and", 1, "<a:t>ATandT</a:t>"),  # references are searched as the text they stand for
    ("T", "t", 3, "<a:t>At&amp;t</a:t>"),  # on both sides of the reference; and in "Title"
    ("o", "\n", 4, "<a:t> w\nrld</a:t>"),  # a line feed stays inside the text element
], ids=["empty-search", "plain", "across-runs", "reference", "around-reference", "line-feed"])
def test_replace_cases(text_deck, tmp_path, search, replacement, count, expected):
    out = tmp_path / "out.pptx"
    result = json.loads(velbrix_native.replace_slide_text_at_index_json(
        str(text_deck), str(out), 0, search, replacement))
    assert result["replacements"] == count
    slide = read_part(out, SLIDE1)
    if expected is None:
        assert slide == read_part(text_deck, SLIDE1)
    else:
        assert expected in slide
    assert 'descr="AT&amp;T"' in slide


def test_slide_index_out_of_range_creates_no_output(deck, tmp_path):
    out = tmp_path / "never.pptx"
    calls = [
        lambda: velbrix_native.replace_slide_text_at_index_json(str(deck), str(out), 3, "a", "b"),
        lambda: velbrix_native.set_slide_shape_text_at_index_json(str(deck), str(out), 3, 0, "b"),
        lambda: velbrix_native.set_slide_shape_paragraph_text_at_index_json(str(deck), str(out), 3, 0, 0, "b"),
        lambda: velbrix_native.replace_slide_text_run_at_index_json(str(deck), str(out), 2**64 - 1, 0, "b"),
    ]
    for call in calls:
        with pytest.raises(RuntimeError, match=r"^invalid input: slide index \d+ was not found$"):
            call()
    assert not out.exists()


def test_malformed_slide_is_an_xml_error(tmp_path):
    parts = [(n, b"<p:sld><a:t>x</a:b></p:sld>" if n == SLIDE1 else d) for n, d in deck_parts(slides=1)]
    deck = write_parts(tmp_path / "bad.pptx", parts)
    with pytest.raises(RuntimeError, match="^xml error: "):
        velbrix_native.replace_slide_text_json(str(deck), str(tmp_path / "o.pptx"), "x", "y")
    with pytest.raises(RuntimeError, match="^xml error: "):
        velbrix_native.set_slide_shape_text_at_index_json(str(deck), str(tmp_path / "o.pptx"), 0, 0, "y")


def test_invalid_utf8_in_text_is_a_decode_error(tmp_path):
    parts = [(n, slide_with(sp(2, "<a:p>" + run("x") + "</a:p>")).replace(b">x<", b">\xff<") if n == SLIDE1 else d)
             for n, d in deck_parts(slides=1)]
    deck = write_parts(tmp_path / "bad.pptx", parts)
    with pytest.raises(RuntimeError, match="^xml text decode error: "):
        velbrix_native.replace_slide_text_json(str(deck), str(tmp_path / "o.pptx"), "x", "y")


def test_missing_input_and_not_a_package(tmp_path):
    with pytest.raises(RuntimeError, match="^io error: "):
        velbrix_native.replace_slide_text_json(str(tmp_path / "none.pptx"), str(tmp_path / "o.pptx"), "a", "b")
    junk = tmp_path / "junk.pptx"
    junk.write_bytes(b"not a zip archive")
    with pytest.raises(RuntimeError, match="^zip error: "):
        velbrix_native.set_slide_shape_text_at_index_json(str(junk), str(tmp_path / "o.pptx"), 0, 0, "b")


# ---- the package around the edited slide -------------------------------------------------

def raw_entry(path, info):
    """The compressed bytes of an entry as stored."""
    with open(path, "rb") as f:
        f.seek(info.header_offset)
        header = f.read(30)
        name_len, extra_len = struct.unpack("<HH", header[26:30])
        f.seek(info.header_offset + 30 + name_len + extra_len)
        return f.read(info.compress_size)


@pytest.mark.parametrize("deflate_media", [False, True], ids=["stored-media", "deflated-media"])
def test_unchanged_entries_keep_their_compressed_data(tmp_path, deflate_media):
    parts = deck_parts(slides=3, notes=True, picture_sizes=[40000, 3000, 100])
    parts.insert(1, ("ppt/", b""))
    deck = write_parts(tmp_path / "in.pptx", parts, deflate_media)
    out = tmp_path / "out.pptx"
    result = json.loads(velbrix_native.replace_slide_text_json(str(deck), str(out), "Slide 2", "Two"))
    assert result["replacements"] == 1
    with zipfile.ZipFile(deck) as a, zipfile.ZipFile(out) as b:
        before, after = a.infolist(), b.infolist()
        assert [i.filename for i in after] == [i.filename for i in before]
        assert result["part_count"] == len(before)
        for old, new in zip(before, after):
            assert new.date_time == (1980, 1, 1, 0, 0, 0), new.filename
            if new.filename.endswith("/"):
                assert new.is_dir() and new.external_attr >> 16 == 0o40755
                continue
            assert new.external_attr >> 16 == 0o100644, new.filename
            assert new.compress_type == old.compress_type, new.filename
            if new.filename == "ppt/slides/slide2.xml":
                assert b"<a:t>Two</a:t>" in b.read(new.filename)
            else:
                assert raw_entry(out, new) == raw_entry(deck, old), new.filename
    assert_no_new_defects(deck, out)


def test_editing_in_place(text_deck):
    result = json.loads(velbrix_native.set_slide_shape_text_at_index_json(
        str(text_deck), str(text_deck), 0, 3, "In place"))
    assert result["replacements"] == 1
    assert "<a:t>In place</a:t>" in read_part(text_deck, SLIDE1)


# ---- shape, paragraph and run text ---------------------------------------------------------

def test_set_shape_text(text_deck, tmp_path):
    out = tmp_path / "out.pptx"
    result = velbrix_native.set_slide_shape_text_at_index_json(str(text_deck), str(out), 0, 0, "One\nTwo <3>")
    with zipfile.ZipFile(text_deck) as archive:
        count = len(archive.infolist())
    assert result == summary(path=str(out), slide_index=0, shape_index=0, replacements=2, part_count=count,
                             has_vba=False)
    slide = read_part(out, SLIDE1)
    assert ("<a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>One</a:t></a:r></a:p>"
            "<a:p><a:r><a:t>Two &lt;3&gt;</a:t></a:r></a:p></p:txBody>") in slide
    assert "Hello" not in slide and "<a:t>in group</a:t>" in slide
    assert_no_new_defects(text_deck, out)


@pytest.mark.parametrize("shape_index, expected", [
    (1, "<a:t>X</a:t></a:r></a:p></p:txBody></p:sp><p:sp><p:nvSpPr><p:cNvPr id=\"5\""),  # first shape in the group
    (3, "<a:t>X</a:t></a:r></a:p></p:txBody></p:sp></p:spTree>"),  # the title: groups are not counted
    (4, None),  # no such shape: written anyway, nothing changed
])
def test_shape_index_counts_shapes_in_groups(text_deck, tmp_path, shape_index, expected):
    out = tmp_path / "out.pptx"
    result = json.loads(velbrix_native.set_slide_shape_text_at_index_json(
        str(text_deck), str(out), 0, shape_index, "X"))
    slide = read_part(out, SLIDE1)
    if expected is None:
        assert result["replacements"] == 0 and slide == read_part(text_deck, SLIDE1)
    else:
        assert result["replacements"] == 1 and expected in slide


def test_set_paragraph_text(text_deck, tmp_path):
    out = tmp_path / "out.pptx"
    result = velbrix_native.set_slide_shape_paragraph_text_at_index_json(str(text_deck), str(out), 0, 0, 0, "New")
    with zipfile.ZipFile(text_deck) as archive:
        count = len(archive.infolist())
    assert result == summary(path=str(out), slide_index=0, shape_index=0, paragraph_index=0, replacements=2,
                             part_count=count, has_vba=False)
    slide = read_part(out, SLIDE1)
    assert ('<a:r><a:rPr lang="en-US" b="1"/><a:t>New</a:t></a:r><a:r><a:rPr lang="en-US"/><a:t></a:t></a:r>'
            '<a:endParaRPr lang="en-US"/>') in slide


def test_set_paragraph_text_leaves_exactly_the_new_text(text_deck, tmp_path):
    # "AT&amp;T" is two text nodes around a reference: none of it may survive.
    out = tmp_path / "out.pptx"
    result = json.loads(velbrix_native.set_slide_shape_paragraph_text_at_index_json(
        str(text_deck), str(out), 0, 0, 1, "X"))
    assert result["replacements"] == 3
    assert '<a:p><a:r><a:rPr lang="en-US"/><a:t>X</a:t></a:r></a:p>' in read_part(out, SLIDE1)


def test_set_run_text(text_deck, tmp_path):
    out = tmp_path / "out.pptx"
    result = velbrix_native.replace_slide_text_run_at_index_json(str(text_deck), str(out), 0, 0, "Bye & <")
    with zipfile.ZipFile(text_deck) as archive:
        count = len(archive.infolist())
    assert result == summary(path=str(out), slide_index=0, run_index=0, replacements=1, part_count=count,
                             has_vba=False)
    assert '<a:r><a:rPr lang="en-US" b="1"/><a:t>Bye &amp; &lt;</a:t></a:r>' in read_part(out, SLIDE1)
    # runs are counted over the whole slide: run 3 is the first run of the group
    out2 = tmp_path / "out2.pptx"
    velbrix_native.replace_slide_text_run_at_index_json(str(text_deck), str(out2), 0, 3, "G")
    assert "<a:t>G</a:t>" in read_part(out2, SLIDE1) and "in group" not in read_part(out2, SLIDE1)


@pytest.mark.parametrize("call", [
    lambda i, o: velbrix_native.set_slide_shape_paragraph_text_at_index_json(i, o, 0, 0, 5, "x"),
    lambda i, o: velbrix_native.set_slide_shape_paragraph_text_at_index_json(i, o, 0, 9, 0, "x"),
    lambda i, o: velbrix_native.replace_slide_text_run_at_index_json(i, o, 0, 99, "x"),
], ids=["paragraph", "shape", "run"])
def test_index_that_matches_nothing_is_not_an_error(text_deck, tmp_path, call):
    out = tmp_path / "out.pptx"
    assert json.loads(call(str(text_deck), str(out)))["replacements"] == 0
    assert read_part(out, SLIDE1) == read_part(text_deck, SLIDE1)


def test_python_pptx_reads_what_was_set(text_deck, tmp_path):
    pptx = pytest.importorskip("pptx")
    a, b, c = (tmp_path / n for n in ("a.pptx", "b.pptx", "c.pptx"))
    velbrix_native.set_slide_shape_text_at_index_json(str(text_deck), str(a), 0, 1, "Line 1\nLine 2")
    velbrix_native.set_slide_shape_paragraph_text_at_index_json(str(a), str(b), 0, 0, 1, "Second")
    velbrix_native.replace_slide_text_json(str(b), str(c), "Title", "Heading")
    shapes = pptx.Presentation(str(c)).slides[0].shapes
    assert shapes[0].text_frame.text == "Hello world\nSecond"
    assert shapes[1].shapes[0].text_frame.text == "Line 1\nLine 2"
    assert shapes[1].shapes[1].text_frame.text == "second"
    assert shapes[2].text_frame.text == "Heading"
