"""Values that XML attributes cannot hold as they are, and workbook updates that no reader
would show or that would name the wrong string: each case is refused or written so that the
output parses and reads back."""

import io
import json
import zipfile
import xml.dom.minidom

import pytest

import velbrix_native as vn
from support import write_deck
from test_media import png_bytes
from workbook_checks import cell_values, entry, openpyxl_workbook, with_shared_strings

try:
    import pptx
    from pptx.enum.shapes import MSO_SHAPE_TYPE
except ImportError:  # PyPy: python-pptx is a CPython test oracle
    pptx = None

import openpyxl

SHEET = "xl/worksheets/sheet1.xml"
GEOMETRY = (914400, 457200, 1828800, 914400)


def slide_xml(path, n=1):
    with zipfile.ZipFile(path) as z:
        return z.read(f"ppt/slides/slide{n}.xml")


def parsed_attribute(path, tag, attribute):
    """The value a strict XML parser reads from the last `tag` of slide 1 (the slide must parse)."""
    document = xml.dom.minidom.parseString(slide_xml(path))
    return document.getElementsByTagName(tag)[-1].getAttribute(attribute)


# ---- attribute values ---------------------------------------------------------------------------

# text given -> what a reader gets back: characters XML cannot hold as _xHHHH_ (as the text
# writers write them), tab, line feed and carriage return exactly.
ATTRIBUTE_CASES = [
    ("Pkg\x01", "Pkg_x0001_"),
    ("\x00\x08\x0b\x0c\x0e\x1f", "_x0000__x0008__x000B__x000C__x000E__x001F_"),
    ("a\ufffeb\uffff", "a_xFFFE_b_xFFFF_"),
    ("tab\tline\ncr\r", "tab\tline\ncr\r"),
    ('Pack&"age<>\'', 'Pack&"age<>\''),
]


@pytest.fixture
def deck(tmp_path):
    return str(write_deck(tmp_path / "deck.pptx", slides=1))


@pytest.fixture
def files(tmp_path):
    paths = {"poster": tmp_path / "poster.png", "object": tmp_path / "object.bin"}
    paths["poster"].write_bytes(png_bytes(1))
    paths["object"].write_bytes(b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(504))
    return {k: str(v) for k, v in paths.items()}


@pytest.mark.parametrize("given, read_back", ATTRIBUTE_CASES)
def test_ole_prog_id(tmp_path, deck, files, given, read_back):
    out = str(tmp_path / "out.pptx")
    vn.add_slide_ole_object_json(deck, out, 0, files["object"], given, *GEOMETRY, None, 10, 10)
    assert parsed_attribute(out, "p:oleObj", "progId") == read_back
    if pptx:
        frame = [s for s in pptx.Presentation(out).slides[0].shapes
                 if s.shape_type == MSO_SHAPE_TYPE.EMBEDDED_OLE_OBJECT][0]
        assert frame.ole_format.prog_id == read_back


@pytest.mark.parametrize("given, read_back", ATTRIBUTE_CASES)
def test_adjustment_guide_name(tmp_path, deck, given, read_back):
    out = str(tmp_path / "out.pptx")
    vn.add_slide_auto_shape_with_options_json(deck, out, 0, "roundRect", *GEOMETRY, "t",
                                              json.dumps([[given, 25000]]))
    assert parsed_attribute(out, "a:gd", "name") == read_back
    if pptx:
        pptx.Presentation(out)


@pytest.mark.parametrize("given, read_back", [ATTRIBUTE_CASES[0], ATTRIBUTE_CASES[2]])
def test_movie_file_name(tmp_path, deck, files, given, read_back):
    movie = tmp_path / f"{given}.mp4"
    movie.write_bytes(b"\0\0\0\x18ftypmp42" + bytes(64))
    out = str(tmp_path / "out.pptx")
    vn.add_slide_movie_json(deck, out, 0, str(movie), files["poster"], *GEOMETRY, "video/mp4")
    document = xml.dom.minidom.parseString(slide_xml(out))
    movie_shape = document.getElementsByTagName("p:pic")[-1]
    assert movie_shape.getElementsByTagName("p:cNvPr")[0].getAttribute("name") == f"{read_back}.mp4"
    if pptx:
        assert pptx.Presentation(out).slides[0].shapes[-1].name == f"{read_back}.mp4"


@pytest.mark.parametrize("given, read_back", ATTRIBUTE_CASES)
def test_font_name_of_a_batch(tmp_path, deck, given, read_back):
    """Edit batches refuse the characters XML cannot hold before any escaping; the rest is
    written by the one rule."""
    out = str(tmp_path / "out.pptx")
    vn.add_slide_text_box_with_text_json(deck, out, 0, *GEOMETRY, "run")
    edits = json.dumps([{"type": "set_text_run_font_name", "slide_index": 0, "run_index": 0, "name": given}])
    if "_x" in read_back:
        refused = r"^invalid input: edit 0 \(set_text_run_font_name\): invalid font name text"
        with pytest.raises(RuntimeError, match=refused):
            vn.apply_edit_batch_json(out, out, edits)
        return
    vn.apply_edit_batch_json(out, out, edits)
    assert parsed_attribute(out, "a:latin", "typeface") == read_back
    if pptx:
        pptx.Presentation(out)


# ---- workbooks ------------------------------------------------------------------------------------

def update(data, cells, sheet="Data"):
    return vn.update_workbook_cells(data, sheet, json.dumps(cells))


def replaced(data, name, old, new):
    out = io.BytesIO()
    with zipfile.ZipFile(io.BytesIO(data)) as zin, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as zout:
        for info in zin.infolist():
            content = zin.read(info)
            zout.writestr(info, content.replace(old, new) if info.filename == name else content)
    return out.getvalue()


@pytest.fixture(scope="module")
def book(tmp_path_factory):
    return openpyxl_workbook(tmp_path_factory.mktemp("book") / "book.xlsx").read_bytes()


@pytest.fixture(scope="module")
def merged_book(tmp_path_factory):
    path = tmp_path_factory.mktemp("merged") / "merged.xlsx"
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    ws["A2"] = "title"
    ws["Q5"] = 1
    ws.merge_cells("A2:O2")
    ws.merge_cells("C4:D6")
    wb.save(path)
    return path.read_bytes()


@pytest.mark.parametrize("cells, message", [
    ([["B2", "s", "hi"]], "cell B2 lies inside the merged range A2:O2, which shows only the value of its top-left cell A2"),
    ([["A1", "n", "1"], ["$o$2", "n", "1"]], "cell O2 lies inside the merged range A2:O2"),
    ([["D6", "n", "1"]], "cell D6 lies inside the merged range C4:D6, which shows only the value of its top-left cell C4"),
])
def test_values_covered_by_a_merge_are_refused(merged_book, cells, message):
    with pytest.raises(RuntimeError, match="^invalid input: " + message.replace("$", r"\$")):
        update(merged_book, cells)


def test_merges_keep_their_top_left_cell_and_their_neighbours(merged_book):
    out = update(merged_book, [["A2", "s", "new title"], ["P2", "n", "2"], ["C3", "n", "3"], ["E4", "n", "4"],
                               ["C4", "n", "5"], ["B2", "e", ""]])
    values = cell_values(out, "Data")
    assert (values["A2"], values["P2"], values["C3"], values["E4"], values["C4"]) == ("new title", 2, 3, 4, 5)
    ws = openpyxl.load_workbook(io.BytesIO(out))["Data"]
    assert sorted(str(r) for r in ws.merged_cells.ranges) == ["A2:O2", "C4:D6"]


def beta_strings(book):
    """The shared strings written as the 2006 beta format wrote them: sstItem, not si."""
    data = with_shared_strings(book)
    data = replaced(data, "xl/sharedStrings.xml", b"<si>", b"<sstItem>")
    return replaced(data, "xl/sharedStrings.xml", b"</si>", b"</sstItem>")


@pytest.mark.parametrize("cells", [[["J1", "s", "hi"]], [["A2", "n", "1"]]],
                         ids=["a new string", "a string cell replaced"])
def test_shared_strings_that_cannot_be_read_are_refused(book, cells):
    with pytest.raises(RuntimeError, match="^invalid input: shared-string part xl/sharedStrings.xml cannot be read: "
                                           "it holds sstItem where sst and its si items are expected$"):
        update(beta_strings(book), cells)


def test_shared_strings_untouched_by_an_update_are_not_read(book):
    data = beta_strings(book)
    out = update(data, [["B2", "n", "7"]])
    assert entry(out, "xl/sharedStrings.xml") == entry(data, "xl/sharedStrings.xml")
    assert b'<c r="B2"' in entry(out, SHEET) and b"<v>7</v>" in entry(out, SHEET)


@pytest.mark.parametrize("mode", ["External", "external"])
def test_an_external_sheet_is_named_as_such(book, mode):
    rels = entry(book, "xl/_rels/workbook.xml.rels")
    data = replaced(book, "xl/_rels/workbook.xml.rels", b'Target="/xl/worksheets/sheet1.xml"',
                    b'Target="http://example.com/sheet1.xml" TargetMode="%s"' % mode.encode())
    assert data != book, rels
    with pytest.raises(RuntimeError, match=r"^invalid input: sheet Data relationship is external "
                                           r"\(target http://example.com/sheet1.xml\); only a sheet part inside "
                                           r"the workbook can be updated$"):
        update(data, [["B2", "n", "1"]])
