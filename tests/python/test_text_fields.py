"""Filling text fields through the module: keys split over runs as PowerPoint splits them, the
result's counts per key and slide, notes, the slide list, refused fields (nothing written), the
batch edit and the command line; python-pptx reads the filled text. Then a sweep over the corpus
and the LibreOffice-written decks: the first text of every text body, its run split at a random
place, is filled; the key is gone, the value is there in the formatting of the run where the key
started, every text without a key is unchanged, and no package defect or schema violation is added."""

import json
import random
import re
import subprocess
import sys
import zipfile
import xml.etree.ElementTree as ET

import pytest

import velbrix_native
from make_deck import deck_parts
from package_checks import assert_no_new_defects, assert_no_new_violations
from support import REPO, read_part, rewrite_zip, run, slide_with, sp, sweep_decks, write_parts

SLIDE1 = "ppt/slides/slide1.xml"
BOLD = '<a:rPr lang="en-US" b="1"/>'
ITALIC = '<a:rPr lang="en-US" i="1"/>'


def fill(deck, out, fields, slide_indices=None):
    return json.loads(velbrix_native.fill_text_fields_json(str(deck), str(out), json.dumps(fields), slide_indices))


def open_deck(path):
    """The deck as python-pptx reads it, or None where python-pptx is missing or refuses it."""
    try:
        import pptx as python_pptx
        return python_pptx.Presentation(str(path))
    except Exception:
        return None


def shape_texts(path, slide):
    deck = open_deck(path)
    if deck is None:
        pytest.skip("python-pptx is not installed")
    def texts(shapes):
        for shape in shapes:
            if hasattr(shape, "shapes"):  # a group
                yield from texts(shape.shapes)
            elif shape.has_text_frame:
                yield shape.text_frame.text
    return list(texts(deck.slides[slide].shapes))


# A letter split over runs the way PowerPoint leaves it after editing and spell-checking: the
# greeting's key over three runs, a key in a second paragraph after a line break, a key across
# a field (not replaced), and a key in a group.
LETTER = (
    sp(2, "<a:p>" + run("Dear {{na", BOLD) + run("m", ITALIC) + run("e}}, welcome", ITALIC) + "</a:p>"
       + '<a:p>' + run("From {{sender}}") + '<a:br><a:rPr lang="en-US"/></a:br>' + run("{{date}}") + "</a:p>"
       + "<a:p>" + run("{{da") + '<a:fld id="{B6F15528-21DE-4FAA-801E-634DDDAF4B2B}" type="slidenum">'
       "<a:rPr/><a:t>te}}</a:t></a:fld></a:p>")
    + '<p:grpSp><p:nvGrpSpPr><p:cNvPr id="3" name="G"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>'
    + sp(4, "<a:p>" + run("{{name}}'s copy") + "</a:p>") + "</p:grpSp>"
)


@pytest.fixture
def letter_deck(tmp_path):
    parts = [(n, slide_with(LETTER) if n == SLIDE1 else d)
             for n, d in deck_parts(slides=3, notes=True, tables=True, groups=True)]
    return write_parts(tmp_path / "letter.pptx", parts)


def test_keys_split_over_runs_are_filled_in_the_first_runs_format(letter_deck, tmp_path):
    out = tmp_path / "filled.pptx"
    result = fill(letter_deck, out, {"{{name}}": "Ann", "{{sender}}": "Bo & Co", "{{date}}": "13 Dec\n2026",
                                     "{{missing}}": "x"})
    assert result["fields"] == [
        {"key": "{{name}}", "replacements": 2, "slide_indices": [0]},
        {"key": "{{sender}}", "replacements": 1, "slide_indices": [0]},
        {"key": "{{date}}", "replacements": 1, "slide_indices": [0]},
        {"key": "{{missing}}", "replacements": 0, "slide_indices": []},
    ]
    assert result["keys_not_found"] == ["{{missing}}"] and result["replacements"] == 4
    slide = read_part(out, SLIDE1)
    assert "<a:p>" + run("Dear Ann", BOLD) + run(", welcome", ITALIC) + "</a:p>" in slide
    assert run("13 Dec", '<a:rPr lang="en-US"/>') + "<a:br/>" + run("2026", '<a:rPr lang="en-US"/>') in slide
    assert run("{{da") + '<a:fld' in slide  # the key across the field stays
    texts = shape_texts(out, 0)
    assert texts[0] == "Dear Ann, welcome\nFrom Bo & Co\v13 Dec\v2026\n{{date}}"
    assert texts[1] == "Ann's copy"
    assert read_part(out, "ppt/slides/slide2.xml") == read_part(letter_deck, "ppt/slides/slide2.xml")
    assert_no_new_defects(letter_deck, out)
    assert_no_new_violations(letter_deck, out)


def test_notes_tables_and_the_slide_list(letter_deck, tmp_path):
    out = tmp_path / "filled.pptx"
    result = fill(letter_deck, out, {"Notes of slide": "Say on slide", "R2C2": "middle", "{{name}}": "Ann"}, [2, 1, 2])
    counts = {f["key"]: (f["replacements"], f["slide_indices"]) for f in result["fields"]}
    assert counts == {"Notes of slide": (2, [1, 2]), "R2C2": (2, [1, 2]), "{{name}}": (0, [])}
    assert "<a:t>Say on slide 2</a:t>" in read_part(out, "ppt/notesSlides/notesSlide2.xml")
    assert "<a:t>S2middle</a:t>" in read_part(out, "ppt/slides/slide2.xml")
    for unchanged in (SLIDE1, "ppt/notesSlides/notesSlide1.xml"):
        assert read_part(out, unchanged) == read_part(letter_deck, unchanged)
    deck = open_deck(out)
    if deck is not None:
        assert deck.slides[2].notes_slide.notes_text_frame.text == "Say on slide 3"


@pytest.mark.parametrize("fields, message", [
    ('["a"]', "argument 'fields_json': invalid type: sequence, expected a map at line 1 column 5"),
    ('{"a": 1}', "argument 'fields_json': invalid type: integer `1`, expected a string at line 1 column 7"),
    ('{"a": "1", "a": "2"}', "argument 'fields_json': duplicate field `a` at line 1 column 20"),
    ('{"": "x"}', "invalid input: text field key is empty"),
    (json.dumps({"k" * 65537: "x"}), "invalid input: text field key " + "k" * 200
     + "\u2026 (65537 characters) is longer than the limit of 65536 bytes"),
    (json.dumps({f"k{i}": "v" for i in range(100001)}),
     "invalid input: 100001 text fields are more than the limit of 100000 fields"),
])
def test_refused_fields_write_nothing(deck, tmp_path, fields, message):
    out = tmp_path / "out.pptx"
    with pytest.raises(RuntimeError) as raised:
        velbrix_native.fill_text_fields_json(str(deck), str(out), fields)
    assert str(raised.value) == message
    assert not out.exists()


def test_slide_index_past_the_last_writes_nothing(deck, tmp_path):
    out = tmp_path / "out.pptx"
    with pytest.raises(RuntimeError, match="^invalid input: slide index 3 was not found$"):
        fill(deck, out, {"Slide": "Page"}, [0, 3])
    assert not out.exists()


def test_batch_fills_and_formats_in_one_rewrite(letter_deck, tmp_path):
    out = tmp_path / "batch.pptx"
    edits = [{"type": "fill_text_fields", "slide_index": 0, "fields": {"{{name}}": "Ann", "{{da": "no"}},
             {"type": "set_text_run_italic", "slide_index": 0, "run_index": 0, "italic": True},
             ["fill_text_fields", 1, {"Slide": "Page"}]]
    result = json.loads(velbrix_native.apply_edit_batch_json(str(letter_deck), str(out), json.dumps(edits)))
    assert result["edit_replacements"] == [4, 1, 1]
    deck = open_deck(out)
    if deck is not None:
        first = deck.slides[0].shapes[0].text_frame.paragraphs[0].runs[0]
        assert (first.text, first.font.bold, first.font.italic) == ("Dear Ann", True, True)
    assert "<a:t>Page 2</a:t>" in read_part(out, "ppt/slides/slide2.xml")
    with pytest.raises(RuntimeError, match=r"^invalid input: edit 0 \(fill_text_fields\): text field key is empty$"):
        velbrix_native.apply_edit_batch_json(str(letter_deck), str(out), json.dumps(
            [{"type": "fill_text_fields", "slide_index": 0, "fields": {"": "x"}}]))


def test_command_line_reads_the_fields_from_a_file(deck, tmp_path):
    fields = tmp_path / "fields.json"
    fields.write_text(json.dumps({"Slide": "Page", "{{nowhere}}": "x"}))
    out = tmp_path / "out.pptx"
    done = subprocess.run([sys.executable, "-m", "velbrix", "fill_text_fields", str(deck), str(out), f"@{fields}"],
                          capture_output=True, text=True, cwd=REPO)
    assert done.returncode == 0, done.stderr
    result = json.loads(done.stdout)
    assert result["replacements"] == 3 and result["keys_not_found"] == ["{{nowhere}}"]


# ---- the sweep ------------------------------------------------------------------------------

SWEEP = sweep_decks()
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
SLIDE_NAME = re.compile(r"ppt/slides/slide\d+\.xml")
VALUE = "\u27e6filled {}\u27e7"


def first_run_texts(slide):
    """The text of the first run with text in each text body of the slide, in document order."""
    found = []
    for body in slide.iter():
        if body.tag.rsplit("}", 1)[-1] != "txBody":
            continue
        for r in body.iter(A + "r"):
            t = r.find(A + "t")
            if t is not None and t.text and t.text.strip():
                found.append(t.text)
                break
    return found


# A run of properties (self-closing, or with children inside the run) and one text element.
RUN_WITH_TEXT = re.compile(r"(<a:r>)(<a:rPr\b[^>]*/>|<a:rPr\b[^>]*[^/>]>(?:(?!</a:r>).)*?</a:rPr>)?<a:t>([^<]*)</a:t>(</a:r>)",
                           re.S)


def split_runs(text, rng):
    """The slide's XML text with every run of plain text split in two at a random place, so that
    each key (the first run's text of a text body) runs over two runs of the same properties."""
    def split(match):
        head, props, body, tail = match.group(1), match.group(2) or "", match.group(3), match.group(4)
        if len(body) < 2 or "&" in body:
            return match.group(0)
        at = rng.randrange(1, len(body))
        return f"{head}{props}<a:t>{body[:at]}</a:t></a:r><a:r>{props}<a:t>{body[at:]}</a:t>{tail}"
    return RUN_WITH_TEXT.sub(split, text)


def split_variant(deck, target):
    rng = random.Random(deck.name)
    with zipfile.ZipFile(deck) as z:
        slides = [n for n in z.namelist() if SLIDE_NAME.fullmatch(n)]
    rewrite_zip(deck, target, replace={n: (lambda text: split_runs(text, rng)) for n in slides})
    return target


def paragraph_runs(deck_path):
    """Per slide, (text, [(run text, bold, italic, size, name)]) of every paragraph of every text
    frame, as python-pptx reads them; None where python-pptx is missing or refuses the deck."""
    deck = open_deck(deck_path)
    if deck is None:
        return None
    return [[(p.text, [(r.text, r.font.bold, r.font.italic, r.font.size, r.font.name) for r in p.runs])
             for shape in slide.shapes if shape.has_text_frame for p in shape.text_frame.paragraphs]
            for slide in deck.slides]


def slide_keys(deck):
    keys = []
    with zipfile.ZipFile(deck) as z:
        for name in sorted(n for n in z.namelist() if SLIDE_NAME.fullmatch(n)):
            keys += [t for t in first_run_texts(ET.fromstring(z.read(name))) if t not in keys]
    return keys


def starts_with_key(text, runs, keys):
    """Whether the paragraph's first run starts a key that starts the paragraph."""
    return bool(runs) and text.startswith(runs[0][0]) and any(
        text.startswith(key) and (key.startswith(runs[0][0]) or runs[0][0].startswith(key)) for key in keys)


@pytest.mark.skipif(not SWEEP, reason="no corpus of real decks (set VELBRIX_CORPUS) nor LibreOffice")
@pytest.mark.parametrize("deck", [pytest.param(p, id=p.name) for p in SWEEP])
def test_sweep_first_texts_split_and_filled(deck, tmp_path):
    keys = slide_keys(deck)
    if not keys:
        pytest.skip("no text body with text")
    variant = split_variant(deck, tmp_path / "split.pptx")
    fields = {key: VALUE.format(i) for i, key in enumerate(keys)}
    out = tmp_path / "filled.pptx"
    result = fill(variant, out, fields)
    assert result["keys_not_found"] == []
    assert_no_new_defects(variant, out)
    assert_no_new_violations(variant, out)

    before, after = paragraph_runs(variant), paragraph_runs(out)
    if before is None:
        return
    for slide_before, slide_after in zip(before, after):
        assert len(slide_before) == len(slide_after)
        for (text, runs), (new_text, new_runs) in zip(slide_before, slide_after):
            if not any(key in text for key in keys):
                assert new_text == text
            elif starts_with_key(text, runs, keys):
                assert new_text.startswith(VALUE.format("").rstrip("\u27e7"))
                assert new_runs[0][1:] == runs[0][1:]
