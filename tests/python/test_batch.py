"""Edit batches through the module: every kind of edit, the values a batch refuses before
any file is touched, deletions that take their pictures and animations along, output over
input, and a sweep over generated and real decks where every output must add no package
defect (nor, where openxml-audit is installed, a new kind of schema violation) and
python-pptx must read back what was set."""

import json
import re
import shutil
import subprocess
import zipfile
import xml.etree.ElementTree as ET

import pytest

import velbrix_native
from package_checks import assert_no_new_defects
from support import corpus_decks, read_part, write_deck

A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
P = "{http://schemas.openxmlformats.org/presentationml/2006/main}"
SHAPES = {"sp", "pic", "cxnSp", "grpSp", "graphicFrame"}

try:
    import pptx
    from pptx.text.text import _Run
except ImportError:  # PyPy has no python-pptx here
    pptx = None

try:
    import openxml_audit
except ImportError:
    openxml_audit = None


def local(tag):
    return tag.rsplit("}", 1)[-1]


def apply(src, out, edits):
    return json.loads(velbrix_native.apply_edit_batch_json(str(src), str(out), json.dumps(edits)))


def slide_parts(path):
    """Slide parts in presentation order."""
    with zipfile.ZipFile(path) as z:
        rels = {r.get("Id"): r.get("Target") for r in ET.fromstring(z.read("ppt/_rels/presentation.xml.rels"))}
        ids = [s.get("{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id")
               for s in ET.fromstring(z.read("ppt/presentation.xml")).iter(P + "sldId")]
        return ["ppt/" + rels[i].lstrip("/").removeprefix("ppt/") for i in ids]


def read_xml(path, part):
    with zipfile.ZipFile(path) as z:
        return ET.fromstring(z.read(part))


@pytest.fixture
def deck(tmp_path):
    return write_deck(tmp_path / "deck.pptx", slides=3, notes=True, picture_sizes=[2000, 3000, 4000],
                      tables=True, groups=True)


# ---- every kind of edit ------------------------------------------------------------------------

FONT = {"set_bold": True, "bold": True, "set_italic": True, "italic": True, "set_underline": True, "underline": True,
        "set_size": True, "size": 24 * 12700, "set_name": True, "name": "Arial", "set_color": True, "color": "FF0000"}

EDITS = [
    {"type": "set_shape_text", "slide_index": 1, "shape_index": 1, "replacement": "new text"},
    {"type": "set_group_shape_child_text", "slide_index": 1, "group_index": 0, "child_index": 0, "replacement": "g"},
    {"type": "set_group_shape_child_paragraph_text", "slide_index": 1, "group_index": 0, "child_index": 1,
     "paragraph_index": 0, "replacement": "gp"},
    {"type": "set_group_shape_child_run_text", "slide_index": 2, "group_index": 0, "child_index": 0,
     "paragraph_index": 0, "run_index": 0, "replacement": "gr"},
    {"type": "set_paragraph_text", "slide_index": 2, "shape_index": 1, "paragraph_index": 0, "replacement": "p"},
    {"type": "replace_text_run", "slide_index": 2, "run_index": 0, "replacement": "run"},
    {"type": "set_text_run_bold", "slide_index": 0, "run_index": 0, "bold": True},
    {"type": "set_text_run_italic", "slide_index": 0, "run_index": 0, "italic": True},
    {"type": "set_text_run_underline", "slide_index": 0, "run_index": 0, "underline": True},
    {"type": "set_text_run_font_size", "slide_index": 0, "run_index": 0, "size": 20 * 12700},
    {"type": "set_text_run_font_name", "slide_index": 0, "run_index": 0, "name": "Courier New"},
    dict({"type": "set_text_run_formatting", "slide_index": 0, "run_index": 1}, **FONT),
    {"type": "append_paragraph_text", "slide_index": 0, "shape_index": 1, "text": "appended"},
    {"type": "append_text_run", "slide_index": 0, "shape_index": 1, "paragraph_index": 0, "text": " run"},
    {"type": "insert_paragraph_line_break", "slide_index": 0, "shape_index": 1, "paragraph_index": 0, "run_slot": 1},
    {"type": "set_paragraph_properties", "slide_index": 0, "shape_index": 1, "paragraph_index": 0,
     "set_alignment": True, "alignment": "ctr", "set_level": True, "level": 1,
     "spacing": {"line_spacing": {"kind": "multiple", "value": 1.5}, "space_before": {"kind": "emu", "value": 76200}}},
    dict({"type": "set_paragraph_font_properties", "slide_index": 0, "shape_index": 1, "paragraph_index": 0,
          "set_fill_type": False, "set_language": True, "language_id": "de-DE"}, **FONT),
    {"type": "set_shape_geometry", "slide_index": 0, "shape_index": 1, "x_emu": 100, "y_emu": 200,
     "cx_emu": 3000000, "cy_emu": 400000},
    {"type": "set_group_shape_child_geometry", "slide_index": 0, "group_index": 0, "child_index": 1,
     "x_emu": 10, "y_emu": 20, "cx_emu": 30, "cy_emu": 40},
    {"type": "set_text_frame_properties", "slide_index": 0, "shape_index": 1,
     "properties": {"margins": {"lIns": 0, "tIns": 45720}, "set_word_wrap": True, "word_wrap": "none",
                    "set_vertical_anchor": True, "vertical_anchor": "ctr", "set_auto_size": True,
                    "auto_size": "spAutoFit"}},
    {"type": "delete_shape", "slide_index": 1, "shape_index": 2},
    {"type": "delete_group_shape_child", "slide_index": 2, "group_shape_id": 6, "child_shape_id": 8},
    {"type": "reorder_slides", "slide_indices": [2, 0, 1]},
]

TABLE_EDITS = [
    {"type": "replace_table_cell_text", "slide_index": 2, "table_index": 0, "row_index": 0, "col_index": 0,
     "replacement": "cell"},
    {"type": "set_table_cell_merge", "slide_index": 2, "table_index": 0, "row_min": 1, "row_max": 1, "col_min": 0,
     "col_max": 1, "kind": "merge"},
    {"type": "set_table_style_flags", "slide_index": 2, "table_index": 0, "flags": {"bandRow": False}},
    {"type": "insert_table_row", "slide_index": 2, "table_index": 0, "row_index": 1},
    {"type": "delete_table_row", "slide_index": 2, "table_index": 0, "row_index": 3},
    {"type": "insert_table_column", "slide_index": 2, "table_index": 0, "col_index": 3},
    {"type": "delete_table_column", "slide_index": 2, "table_index": 0, "col_index": 3},
]


def test_every_kind_of_edit(tmp_path, deck):
    edits = EDITS + TABLE_EDITS
    out = tmp_path / "out.pptx"
    result = apply(deck, out, edits)
    assert result["path"] == str(out) and result["edits"] == len(edits)
    assert len(result["edit_replacements"]) == len(edits)
    assert all(count > 0 for count in result["edit_replacements"]), result["edit_replacements"]
    assert result["replacements"] >= sum(result["edit_replacements"])
    assert_no_new_defects(deck, out)
    # The picture of the deleted shape and the slide's relationship to it are gone.
    with zipfile.ZipFile(out) as z:
        assert "ppt/media/image2.png" not in z.namelist()
        assert "image2.png" not in z.read("ppt/slides/_rels/slide2.xml.rels").decode()
    assert slide_parts(out) == ["ppt/slides/slide3.xml", "ppt/slides/slide1.xml", "ppt/slides/slide2.xml"]
    if pptx is None:
        return
    prs = pptx.Presentation(str(out))
    first = prs.slides[1]  # the input's first slide, moved to second place
    runs = first.shapes._spTree.xpath(".//a:r")
    font = _Run(runs[0], None).font
    assert (font.bold, font.italic, font.underline, font.size.pt, font.name) == (True, True, True, 20, "Courier New")
    font = _Run(runs[1], None).font
    assert (font.bold, font.size.pt, font.name, str(font.color.rgb)) == (True, 24, "Arial", "FF0000")
    box = first.shapes[1]
    assert (box.left, box.top, box.width, box.height) == (100, 200, 3000000, 400000)
    frame = box.text_frame
    assert (frame.margin_left, frame.margin_top, frame.word_wrap) == (0, 45720, False)
    paragraph = frame.paragraphs[0]
    assert (paragraph.alignment, paragraph.level, paragraph.line_spacing, paragraph.space_before.pt) == (2, 1, 1.5, 6)
    assert paragraph.font.bold and paragraph.font.name == "Arial" and str(paragraph.font.color.rgb) == "FF0000"
    assert prs.slides[0].shapes[1].text_frame.paragraphs[0].text == "p"


# ---- refused before anything is touched -------------------------------------------------------------

def run_edit(**fields):
    return dict({"slide_index": 0, "run_index": 0}, **fields)


REFUSED = [
    ([run_edit(type="set_text_run_font_size", size=100)], "invalid font size 100"),
    ([run_edit(type="set_text_run_formatting", **dict(FONT, color="#FF0000"))], "invalid colour \"#FF0000\""),
    ([run_edit(type="set_text_run_formatting", **dict(FONT, color=""))], "invalid colour \"\""),
    ([run_edit(type="set_text_run_formatting", **dict(FONT, set_bold=False))], "`bold` is given while `set_bold`"),
    ([run_edit(type="set_text_run_font_name", name="A\u0001")], "invalid font name text"),
    ([{"type": "set_paragraph_properties", "slide_index": 0, "shape_index": 0, "paragraph_index": 0,
       "set_alignment": True, "alignment": "center", "set_level": False, "level": 0}], "invalid alignment"),
    ([{"type": "set_paragraph_properties", "slide_index": 0, "shape_index": 0, "paragraph_index": 0,
       "set_alignment": False, "set_level": True, "level": 9}], "invalid level 9"),
    ([{"type": "set_paragraph_font_properties", "slide_index": 0, "shape_index": 0, "paragraph_index": 0,
       **dict((k, False) for k in ("set_bold", "set_italic", "set_underline", "set_size", "set_name")),
       "set_fill_type": True, "fill_type": "pattern"}], "invalid fill type \"pattern\""),
    ([{"type": "set_shape_geometry", "slide_index": 0, "shape_index": 0, "x_emu": 0, "y_emu": 0, "cx_emu": -5,
       "cy_emu": 1}], "invalid width -5"),
    ([{"type": "set_text_frame_properties", "slide_index": 0, "shape_index": 0,
       "properties": {"set_word_wrap": True, "word_wrap": "Square"}}], "unsupported text frame word wrap value: Square"),
    ([{"type": "reorder_slides", "slide_indices": [0]}, {"type": "reorder_slides", "slide_indices": [0]}],
     "edit batch contains more than one slide reorder"),
    ([{"type": "delete_shape", "slide_index": 7, "shape_index": 0}], "slide index 7 was not found"),
    ([{"type": "Delete_shape"}], "unknown variant `Delete_shape`, expected one of `reorder_slides`"),
]


@pytest.mark.parametrize("edits,message", REFUSED, ids=[m for _, m in REFUSED])
def test_refused_batches_touch_nothing(tmp_path, deck, edits, message):
    out = tmp_path / "out.pptx"
    with pytest.raises(RuntimeError, match=re.escape(message)):
        apply(deck, out, edits)
    assert not out.exists()


# ---- edits applied while the package is written ------------------------------------------------

def test_edits_applied_while_writing_are_those_applied_first(tmp_path, deck):
    """A batch that deletes and reorders nothing edits each slide just before it is written; its
    output and counts are those of editing every slide first, as a batch with a reorder does."""
    edits = [e for e in EDITS + TABLE_EDITS if not e["type"].startswith(("delete_", "reorder_"))]
    while_writing = apply(deck, tmp_path / "a.pptx", edits)
    first = apply(deck, tmp_path / "b.pptx", edits + [{"type": "reorder_slides", "slide_indices": [0, 1, 2]}])
    assert while_writing["edit_replacements"] == first["edit_replacements"][:-1]
    assert while_writing["replacements"] == first["replacements"] - first["edit_replacements"][-1]
    assert [read_part(tmp_path / "a.pptx", p) for p in slide_parts(deck)] == \
           [read_part(tmp_path / "b.pptx", p) for p in slide_parts(deck)]


@pytest.mark.parametrize("slide3", ["broken", "unreadable"])
def test_first_failure_in_slide_order_whatever_the_entry_order(tmp_path, deck, slide3):
    """Slide 0 is broken and slide 2 broken or unreadable (a stored entry whose bytes no longer
    match its CRC), with slide 2's entry first in the package: the batch fails with slide 0's
    error, as editing one slide after the other gives, and writes nothing."""
    with zipfile.ZipFile(deck) as z:
        entries = [(i, z.read(i.filename)) for i in z.infolist()]
    entries.sort(key=lambda e: e[0].filename != "ppt/slides/slide3.xml")
    source = tmp_path / "broken.pptx"
    with zipfile.ZipFile(source, "w") as z:
        for info, data in entries:
            if info.filename == "ppt/slides/slide1.xml":
                data = data.replace(b"</p:sld>", b"<a:x></p:sld>")
            elif info.filename == "ppt/slides/slide3.xml":
                data = data.replace(b"</p:sld>", b"<a:y></p:sld>")
                info.compress_type = zipfile.ZIP_STORED
            z.writestr(info, data)
    if slide3 == "unreadable":
        raw = source.read_bytes()
        at = raw.index(b"<a:y>")
        source.write_bytes(raw[:at] + b"<a:z>" + raw[at + 5:])
    out = tmp_path / "out.pptx"
    edits = [{"type": "set_text_run_bold", "slide_index": i, "run_index": 0, "bold": True} for i in (2, 1, 0)]
    with pytest.raises(RuntimeError, match=re.escape("expected </a:x>")):
        apply(source, out, edits)
    assert not out.exists()


def test_output_over_input(tmp_path, deck):
    before = zipfile.ZipFile(deck).namelist()
    apply(deck, deck, [{"type": "set_text_run_bold", "slide_index": 0, "run_index": 0, "bold": True}])
    with zipfile.ZipFile(deck) as z:
        assert z.namelist() == before and z.testzip() is None
        assert b'b="1"' in z.read("ppt/slides/slide1.xml")


def test_empty_batch_copies(tmp_path, deck):
    result = apply(deck, tmp_path / "out.pptx", [])
    assert (result["edits"], result["replacements"], result["edit_replacements"]) == (0, 0, [])
    with zipfile.ZipFile(deck) as a, zipfile.ZipFile(tmp_path / "out.pptx") as b:
        assert [(i.filename, i.CRC) for i in a.infolist()] == [(i.filename, i.CRC) for i in b.infolist()]


def test_inherited_position_is_moved(tmp_path, deck):
    out = tmp_path / "out.pptx"
    result = apply(deck, out, [{"type": "set_shape_geometry", "slide_index": 0, "shape_index": 0, "x_emu": 457200,
                                "y_emu": 91440, "cx_emu": 8229600, "cy_emu": 1143000}])
    assert result["replacements"] == 1
    assert_no_new_defects(deck, out)
    if pptx is not None:
        title = pptx.Presentation(str(out)).slides[0].shapes[0]
        assert (title.left, title.top, title.width, title.height) == (457200, 91440, 8229600, 1143000)


# ---- the sweep ----------------------------------------------------------------------------------

def libreoffice_written(deck, folder):
    """The deck as LibreOffice writes it, or None without LibreOffice."""
    if shutil.which("soffice") is None:
        return None
    out = folder / "libreoffice"
    subprocess.run(["soffice", "--headless", "--norestore", f"-env:UserInstallation=file://{folder}/profile",
                    "--convert-to", "pptx", "--outdir", str(out), str(deck)],
                   check=True, capture_output=True, timeout=300)
    return out / deck.name


def sweep_decks(tmp_path_factory):
    """The decks of the sweep: a generated one with tables and groups, the same written by
    LibreOffice, and the real corpus."""
    folder = tmp_path_factory.mktemp("sweep")
    generated = write_deck(folder / "generated.pptx", slides=4, notes=True, picture_sizes=[1000, 2000],
                           tables=True, groups=True)
    converted = libreoffice_written(generated, folder)
    return [generated] + ([converted] if converted else []) + corpus_decks()


def top_level_shapes(tree):
    return [c for c in tree if local(c.tag) in SHAPES]


def shape_id(shape):
    return next((int(e.get("id")) for e in shape.iter() if local(e.tag) == "cNvPr"), None)


def slide_batch(index, root, tables):
    """One slide's edits on what it holds: its first run, first text shape, first shapes and group."""
    edits = []
    tree = next((e for e in root.iter() if local(e.tag) == "spTree"), None)
    if tree is None:
        return edits
    # Table edits first: the rows and columns they add may hold runs, and the first run of
    # the output is the one formatted below.
    if tables and any(local(e.tag) == "tbl" for e in root.iter()):
        edits += [{"type": "replace_table_cell_text", "slide_index": index, "table_index": 0, "row_index": 0,
                   "col_index": 0, "replacement": "cell"},
                  {"type": "insert_table_row", "slide_index": index, "table_index": 0, "row_index": 0},
                  {"type": "insert_table_column", "slide_index": index, "table_index": 0, "col_index": 0}]
    if any(True for e in root.iter(A + "r")):
        edits.append(dict({"type": "set_text_run_formatting", "slide_index": index, "run_index": 0}, **FONT))
    sps = [e for e in root.iter() if local(e.tag) == "sp"]
    text_sp = next((i for i, s in enumerate(sps) if s.find(P + "txBody") is not None), None)
    if text_sp is not None:
        edits += [
            {"type": "set_paragraph_properties", "slide_index": index, "shape_index": text_sp, "paragraph_index": 0,
             "set_alignment": True, "alignment": "r", "set_level": True, "level": 1,
             "spacing": {"line_spacing": {"kind": "multiple", "value": 1.2},
                         "space_before": {"kind": "emu", "value": 50800}, "space_after": {"kind": "clear"}}},
            dict({"type": "set_paragraph_font_properties", "slide_index": index, "shape_index": text_sp,
                  "paragraph_index": 0}, **FONT),
            {"type": "set_text_frame_properties", "slide_index": index, "shape_index": text_sp,
             "properties": {"margins": {"lIns": 91440, "rIns": 91440}, "set_word_wrap": True, "word_wrap": "square",
                            "set_vertical_anchor": True, "vertical_anchor": "b", "set_auto_size": True,
                            "auto_size": "normAutofit"}},
        ]
    top = top_level_shapes(tree)
    if top:
        edits.append({"type": "set_shape_geometry", "slide_index": index, "shape_index": 0, "x_emu": 0,
                      "y_emu": 0, "cx_emu": 914400, "cy_emu": 457200})
    groups = [e for e in root.iter() if local(e.tag) == "grpSp"]
    if groups and any(local(c.tag) in SHAPES - {"grpSp"} for c in groups[0]):
        edits.append({"type": "set_group_shape_child_geometry", "slide_index": index, "group_index": 0,
                      "child_index": 0, "x_emu": 0, "y_emu": 0, "cx_emu": 457200, "cy_emu": 457200})
    pictures = [i for i, s in enumerate(top) if local(s.tag) == "pic"]
    if pictures:
        edits.append({"type": "delete_shape", "slide_index": index, "shape_index": pictures[0]})
    top_groups = [s for s in top if local(s.tag) == "grpSp"]
    if top_groups:
        children = [c for c in top_groups[0] if local(c.tag) in SHAPES]
        if children and shape_id(top_groups[0]) is not None and shape_id(children[-1]) is not None:
            edits.append({"type": "delete_group_shape_child", "slide_index": index,
                          "group_shape_id": shape_id(top_groups[0]), "child_shape_id": shape_id(children[-1])})
    return edits


def violations(path):
    """(part kind, message) pairs of the schema violations, digits folded out."""
    report = openxml_audit.OpenXmlValidator(max_errors=5000).validate(str(path))
    return {(re.sub(r"\d+", "#", e.part_uri or ""), re.sub(r"\d+", "#", e.description or "")) for e in report.errors}


def test_sweep(tmp_path, tmp_path_factory):
    decks = sweep_decks(tmp_path_factory)
    failures = []
    for deck in decks:
        parts = slide_parts(deck)
        edits = []
        for index, part in enumerate(parts):
            edits += slide_batch(index, read_xml(deck, part), True)
        if len(parts) > 1:
            edits.append({"type": "reorder_slides", "slide_indices": list(reversed(range(len(parts))))})
        out = tmp_path / ("out-" + deck.name)
        try:
            apply(deck, out, edits)
            assert_no_new_defects(deck, out)
            if openxml_audit is not None:
                added = violations(out) - violations(deck)
                assert not added, f"adds violations: {sorted(added)[:5]}"
            if pptx is not None:
                # Positions in the output (the batch reverses the order) of the slides that had runs.
                formatted = {len(parts) - 1 - i if len(parts) > 1 else i for i, part in enumerate(parts)
                             if any(True for _ in read_xml(deck, part).iter(A + "r"))}
                check_read_back(out, len(parts), formatted)
        except (RuntimeError, AssertionError) as e:
            failures.append(f"{deck.name}: {e}")
    assert not failures, "\n".join(failures)


def check_read_back(out, slide_count, formatted):
    """Every slide whose input had runs (`formatted`: positions) holds the formatted run,
    unless the batch deleted the shape that held its runs. (python-pptx renames slide parts
    to follow the slide order, so slides are known by position.)"""
    prs = pptx.Presentation(str(out))
    assert len(prs.slides) == slide_count
    for position, slide in enumerate(prs.slides):
        runs = slide._element.xpath(".//a:r")
        if position not in formatted or not runs:
            continue
        fonts = [_Run(r, None).font for r in runs]
        assert any((f.bold, f.italic, f.underline, f.name, f.size and f.size.pt) == (True, True, True, "Arial", 24)
                   and str(f.color.rgb) == "FF0000" for f in fonts), position


@pytest.mark.skipif(shutil.which("soffice") is None, reason="LibreOffice is not installed")
def test_libreoffice_renders_a_batch(tmp_path, deck):
    out = tmp_path / "out.pptx"
    edits = []
    for index, part in enumerate(slide_parts(deck)):
        edits += slide_batch(index, read_xml(deck, part), False)
    apply(deck, out, edits)
    subprocess.run(["soffice", "--headless", "--norestore", f"-env:UserInstallation=file://{tmp_path}/profile",
                    "--convert-to", "pdf", "--outdir", str(tmp_path), str(out)],
                   check=True, capture_output=True, timeout=300)
    pdf = tmp_path / "out.pdf"
    assert pdf.read_bytes().startswith(b"%PDF")
    if shutil.which("pdfinfo"):
        info = subprocess.run(["pdfinfo", str(pdf)], check=True, capture_output=True, text=True).stdout
        assert re.search(r"^Pages:\s+3$", info, re.M), info
