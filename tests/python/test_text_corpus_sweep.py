"""Text edits over every deck of the corpus and the LibreOffice-written decks: replace a frequent
letter in all slides, set the text of every text-bearing shape of the first slide, set the
first paragraph of each. No output may add a package defect or a kind of schema violation, and
python-pptx (where installed) must read the new texts where they were put while every other
shape keeps its text."""

import json
import posixpath
import re
import zipfile
import xml.etree.ElementTree as ET

import pytest

import velbrix_native
from package_checks import assert_no_new_defects, assert_no_new_violations
from support import sweep_decks

SWEEP = sweep_decks()
pytestmark = pytest.mark.skipif(not SWEEP, reason="no corpus of real decks (set VELBRIX_CORPUS) nor LibreOffice")
DECKS = [pytest.param(p, id=p.name) for p in SWEEP]

P_NS = "{http://schemas.openxmlformats.org/presentationml/2006/main}"
R_ID = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"
REL_NS = "{http://schemas.openxmlformats.org/package/2006/relationships}"
SLIDE_NAME = re.compile(r"ppt/slides/slide(\d+)\.xml")


def local(tag):
    return tag.rsplit("}", 1)[-1]


def first_slide(path):
    """The first slide part in presentation order (the slide-id list, else name order)."""
    with zipfile.ZipFile(path) as z:
        names = set(z.namelist())
        slides = sorted((n for n in names if SLIDE_NAME.fullmatch(n)), key=lambda n: int(SLIDE_NAME.fullmatch(n)[1]))
        if not slides:
            return None
        rels = {r.get("Id"): posixpath.normpath(posixpath.join("ppt", r.get("Target", "")))
                for r in ET.fromstring(z.read("ppt/_rels/presentation.xml.rels")).iter(REL_NS + "Relationship")}
        ids = [s.get(R_ID) for s in ET.fromstring(z.read("ppt/presentation.xml")).iter(P_NS + "sldId")]
        ordered = [rels.get(i) for i in ids]
        return ordered[0] if sorted(ordered) == sorted(slides) else slides[0]


def slide_xml(path, part):
    with zipfile.ZipFile(path) as z:
        return ET.fromstring(z.read(part))


def text_bearing_shapes(path, part):
    """(shape index as the text edits count it, cNvPr id) of every sp with a text body."""
    found = []
    shapes = [e for e in slide_xml(path, part).iter() if local(e.tag) == "sp"]
    for index, shape in enumerate(shapes):
        if any(local(c.tag) == "txBody" for c in shape):
            ids = [e.get("id") for e in shape.iter() if local(e.tag) == "cNvPr"]
            found.append((index, int(ids[0]) if ids else None))
    return found


def letter_count(path, letter):
    """Occurrences of `letter` in the text of "t" elements of all slide parts."""
    with zipfile.ZipFile(path) as z:
        return sum((e.text or "").count(letter)
                   for n in z.namelist() if SLIDE_NAME.fullmatch(n)
                   for e in ET.fromstring(z.read(n)).iter() if local(e.tag) == "t")


# ---- the python-pptx oracle --------------------------------------------------------------

def open_deck(path):
    """The deck as python-pptx reads it, or None where python-pptx is missing or refuses it."""
    try:
        import pptx
        return pptx.Presentation(str(path))
    except Exception:  # not installed (PyPy), or a deck it cannot read even unedited
        return None


def all_shapes(shapes):
    for shape in shapes:
        yield shape
        if shape.shape_type == 6:  # a group: its children too
            yield from all_shapes(shape.shapes)


def texts_by_slide(prs):
    """Per slide, the (shape id, text frame text) of every shape with a text frame."""
    return [[(s.shape_id, s.text_frame.text) for s in all_shapes(slide.shapes) if s.has_text_frame]
            for slide in prs.slides]


def first_slide_of(prs, part):
    return next(s for s in prs.slides if str(s.part.partname) == "/" + part)


def frames_by_id(prs, part):
    """Text frames of the first slide by shape id, for ids that occur once."""
    shapes = [s for s in all_shapes(first_slide_of(prs, part).shapes) if s.has_text_frame]
    ids = [s.shape_id for s in shapes]
    return {s.shape_id: s.text_frame for s in shapes if ids.count(s.shape_id) == 1}


# ---- the sweep -------------------------------------------------------------------------------

@pytest.mark.parametrize("path", DECKS)
def test_replace_a_frequent_letter(path, tmp_path):
    out = tmp_path / "replaced.pptx"
    result = json.loads(velbrix_native.replace_slide_text_json(str(path), str(out), "e", "E"))
    assert result["replacements"] == letter_count(path, "e")
    assert letter_count(out, "e") == 0
    assert_no_new_defects(path, out)
    assert_no_new_violations(path, out)
    before, after = open_deck(path), open_deck(out)
    if before is not None:
        assert after is not None
        expected = [[(i, t.replace("e", "E")) for i, t in slide] for slide in texts_by_slide(before)]
        assert texts_by_slide(after) == expected


@pytest.mark.parametrize("path", DECKS)
def test_set_every_shape_text_of_the_first_slide(path, tmp_path):
    part = first_slide(path)
    shapes = text_bearing_shapes(path, part) if part else []
    if not shapes:
        pytest.skip("no text-bearing shape on the first slide")
    current = path
    for index, _ in shapes:
        out = tmp_path / f"shape{index}.pptx"
        result = json.loads(velbrix_native.set_slide_shape_text_at_index_json(
            str(current), str(out), 0, index, f"Shape {index}\nsecond line"))
        assert result["replacements"] >= 1
        current = out
    assert_no_new_defects(path, current)
    assert_no_new_violations(path, current)
    before, after = open_deck(path), open_deck(current)
    if before is None:
        return
    set_texts = {shape_id: f"Shape {index}\nsecond line" for index, shape_id in shapes}
    old, new = frames_by_id(before, part), frames_by_id(after, part)
    assert new.keys() == old.keys()
    for shape_id, frame in new.items():
        assert frame.text == set_texts.get(shape_id, old[shape_id].text), shape_id


@pytest.mark.parametrize("path", DECKS)
def test_set_first_paragraph_of_each_shape(path, tmp_path):
    part = first_slide(path)
    shapes = text_bearing_shapes(path, part) if part else []
    if not shapes:
        pytest.skip("no text-bearing shape on the first slide")
    current = path
    changed = {}
    for index, shape_id in shapes:
        out = tmp_path / f"paragraph{index}.pptx"
        result = json.loads(velbrix_native.set_slide_shape_paragraph_text_at_index_json(
            str(current), str(out), 0, index, 0, f"First {index}"))
        if result["replacements"]:
            changed[shape_id] = f"First {index}"
        current = out
    assert_no_new_defects(path, current)
    assert_no_new_violations(path, current)
    before, after = open_deck(path), open_deck(current)
    if before is None:
        return
    old, new = frames_by_id(before, part), frames_by_id(after, part)
    for shape_id, frame in new.items():
        paragraphs = [p.text for p in frame.paragraphs]
        old_paragraphs = [p.text for p in old[shape_id].paragraphs]
        if shape_id in changed:
            # line breaks stay in the paragraph; its text is exactly the new text
            assert paragraphs[0].replace("\v", "") == changed[shape_id]
            assert paragraphs[1:] == old_paragraphs[1:]
        else:
            assert paragraphs == old_paragraphs
