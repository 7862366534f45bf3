"""Tables through the module: a new table (empty or with cell texts) and the text of one
cell. Tables are read back with zipfile and ElementTree, and with python-pptx where it is
installed."""

import json
import zipfile
import xml.etree.ElementTree as ET

import pytest

import velbrix_native
from package_checks import assert_no_new_defects
from support import write_deck

A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
P = "{http://schemas.openxmlformats.org/presentationml/2006/main}"


def tables_of(path, part="ppt/slides/slide1.xml"):
    """Per table of the slide: its rows of cell texts (paragraphs joined by line feeds)."""
    with zipfile.ZipFile(path) as z:
        root = ET.fromstring(z.read(part))
    return [[["\n".join("".join(t.text or "" for t in p.iter(A + "t")) for p in tc.iter(A + "p"))
              for tc in tr.findall(A + "tc")] for tr in tbl.findall(A + "tr")] for tbl in root.iter(A + "tbl")]


def python_pptx_tables(path, slide=0):
    pptx = pytest.importorskip("pptx")
    shapes = pptx.Presentation(str(path)).slides[slide].shapes
    return [s for s in shapes if s.has_table]


@pytest.fixture
def deck(tmp_path):
    return write_deck(tmp_path / "deck.pptx", slides=2, tables=True)


def add_table(deck, out, texts=None, rows=3, cols=4, slide=0):
    if texts is None:
        return json.loads(velbrix_native.add_slide_table_json(str(deck), str(out), slide, rows, cols, 100, 200,
                                                              4000000, 1500000))
    return json.loads(velbrix_native.add_slide_table_with_cell_texts_json(
        str(deck), str(out), slide, rows, cols, 100, 200, 4000000, 1500000, json.dumps(texts)))


def test_add_table_summary_and_cells(deck, tmp_path):
    out = tmp_path / "out.pptx"
    summary = add_table(deck, out, [[0, 0, "a<b"], [0, 1, "x & y"], [1, 2, "two\nlines"], [0, 0, "ignored"]])
    assert summary["slide_part"] == "ppt/slides/slide1.xml"
    assert (summary["table_index"], summary["rows"], summary["cols"]) == (1, 3, 4)
    assert list(summary) == ["path", "slide_index", "slide_part", "table_index", "shape_id", "rows", "cols",
                             "part_count", "has_vba"]
    new = tables_of(out)[1]
    assert new == [["a<b", "x & y", "", ""], ["", "", "two\nlines", ""], ["", "", "", ""]]
    assert_no_new_defects(deck, out)
    with zipfile.ZipFile(out) as z:
        ids = [e.get("id") for e in ET.fromstring(z.read("ppt/slides/slide1.xml")).iter(P + "cNvPr")]
        names = [e.get("name") for e in ET.fromstring(z.read("ppt/slides/slide1.xml")).iter(P + "cNvPr")]
    assert str(summary["shape_id"]) == ids[-1] and names[-1] == f"Table {summary['shape_id']}"


def test_add_table_reads_in_python_pptx(deck, tmp_path):
    out = tmp_path / "out.pptx"
    add_table(deck, out, [[2, 3, "last"]])
    frame = python_pptx_tables(out)[-1]
    table = frame.table
    assert (len(table.rows), len(table.columns)) == (3, 4)
    assert [c.width for c in table.columns] == [1000000] * 4
    assert (frame.width, frame.height) == (4000000, 1500000)
    assert table.first_row and table.horz_banding
    assert table.cell(2, 3).text == "last" and table.cell(0, 0).text == ""


def test_add_empty_table_equals_empty_cell_list(deck, tmp_path):
    add_table(deck, tmp_path / "a.pptx")
    add_table(deck, tmp_path / "b.pptx", [])
    with zipfile.ZipFile(tmp_path / "a.pptx") as a, zipfile.ZipFile(tmp_path / "b.pptx") as b:
        assert a.read("ppt/slides/slide1.xml") == b.read("ppt/slides/slide1.xml")


@pytest.mark.parametrize("rows, cols, texts, message", [
    (0, 3, [], "table rows and columns must be greater than zero"),
    (2, 3, [[2, 0, "x"]], "table cell 2,0 is outside 2x3 table"),
    (1000, 1000, [], "table of 1000x1000 cells is larger than the limit of 100000 cells"),
])
def test_add_table_refusals_come_before_the_input_is_opened(tmp_path, rows, cols, texts, message):
    with pytest.raises(RuntimeError, match=f"^invalid input: {message}$"):
        add_table(tmp_path / "missing.pptx", tmp_path / "out.pptx", texts, rows, cols)
    assert not (tmp_path / "out.pptx").exists()


LARGEST = 27273042316900


@pytest.mark.parametrize("with_texts", [False, True])
@pytest.mark.parametrize("frame, message", [
    ([LARGEST + 1, 0, 10, 10], "x_emu 27273042316901"),
    ([0, 2**64 - 1, 10, 10], "y_emu 18446744073709551615"),
    ([0, 0, 2**64 - 1, 10], "cx_emu 18446744073709551615"),
    ([0, 0, 10, 2**63], "cy_emu 9223372036854775808"),
])
def test_add_table_refuses_a_frame_the_shape_functions_refuse(tmp_path, deck, frame, message, with_texts):
    out = tmp_path / "out.pptx"
    expected = f"^invalid input: {message} is out of range \\(0 to {LARGEST}\\)$"
    shape_args = (str(deck), str(out), 0, "rect", *frame)
    with pytest.raises(RuntimeError, match=expected):
        velbrix_native.add_slide_auto_shape_json(*shape_args)
    table_args = (str(deck), str(out), 0, 2, 2, *frame)
    with pytest.raises(RuntimeError, match=expected):
        if with_texts:
            velbrix_native.add_slide_table_with_cell_texts_json(*table_args, "[]")
        else:
            velbrix_native.add_slide_table_json(*table_args)
    assert not out.exists()


def test_add_table_takes_the_largest_frame(deck, tmp_path):
    out = tmp_path / "out.pptx"
    velbrix_native.add_slide_table_json(str(deck), str(out), 0, 2, 2, LARGEST, LARGEST, LARGEST, LARGEST)
    assert_no_new_defects(deck, out)
    with zipfile.ZipFile(out) as z:
        root = ET.fromstring(z.read("ppt/slides/slide1.xml"))
    assert {c.get("w") for c in root.iter(A + "gridCol")} >= {str(LARGEST // 2)}


@pytest.mark.parametrize("texts", ["[[0, 0]]", "[[0, -1, \"x\"]]", "[[0, 0, \"x\", 1]]", "[[0, 0.5, \"x\"]]",
                                   "[[0, 0, 7]]", "{}", "not json"])
def test_add_table_refuses_malformed_cell_texts(deck, tmp_path, texts):
    with pytest.raises(RuntimeError):
        velbrix_native.add_slide_table_with_cell_texts_json(str(deck), str(tmp_path / "o.pptx"), 0, 2, 2, 0, 0, 9, 9,
                                                            texts)


def test_add_table_to_a_missing_slide(deck, tmp_path):
    with pytest.raises(RuntimeError, match="^invalid input: slide index 5 was not found$"):
        add_table(deck, tmp_path / "out.pptx", slide=5)


def test_replace_cell_text(deck, tmp_path):
    out = tmp_path / "out.pptx"
    result = json.loads(velbrix_native.replace_table_cell_text_json(str(deck), str(out), 1, 0, 2, 1, "new\n<&>"))
    assert result["replacements"] == 1
    assert list(result) == ["path", "slide_index", "table_index", "row_index", "col_index", "replacements",
                            "part_count", "has_vba"]
    assert tables_of(out, "ppt/slides/slide2.xml")[0][2] == ["S2R3C1", "new\n<&>", "S2R3C3"]
    assert tables_of(out) == tables_of(deck)
    assert_no_new_defects(deck, out)


def test_replace_cell_text_fills_an_empty_table(deck, tmp_path):
    """Every cell of a new table is empty; each can be filled, PowerPoint's empty cells too."""
    empty = tmp_path / "empty.pptx"
    add_table(deck, empty, rows=2, cols=2)
    current = empty
    for r in range(2):
        for c in range(2):
            out = tmp_path / f"filled{r}{c}.pptx"
            result = json.loads(velbrix_native.replace_table_cell_text_json(str(current), str(out), 0, 1, r, c,
                                                                           f"{r}{c}"))
            assert result["replacements"] == 1
            current = out
    assert tables_of(current)[1] == [["00", "01"], ["10", "11"]]


def test_replace_cell_text_of_a_missing_cell_or_slide(deck, tmp_path):
    out = tmp_path / "out.pptx"
    result = json.loads(velbrix_native.replace_table_cell_text_json(str(deck), str(out), 0, 0, 9, 0, "x"))
    assert result["replacements"] == 0
    assert tables_of(out) == tables_of(deck)
    with pytest.raises(RuntimeError, match="^invalid input: slide index 2 was not found$"):
        velbrix_native.replace_table_cell_text_json(str(deck), str(out), 2, 0, 0, 0, "x")


def test_replaced_cell_reads_in_python_pptx(deck, tmp_path):
    out = tmp_path / "out.pptx"
    velbrix_native.replace_table_cell_text_json(str(deck), str(out), 0, 0, 1, 1, "one\ntwo")
    table = python_pptx_tables(out)[0].table
    assert table.cell(1, 1).text == "one\ntwo"
    assert table.cell(1, 2).text == "S1R2C3"
