"""update_workbook_cells through the module: bytes in and out, errors, and the mended
faults, with openpyxl reading the results back."""

import io
import json
import subprocess
import sys
import zipfile

import pytest

import velbrix_native
from workbook_checks import cell_values, entries, entry, load, openpyxl_workbook, tables_of, with_shared_strings

SHEET = "xl/worksheets/sheet1.xml"


def update(data, cells, sheet="Data"):
    return velbrix_native.update_workbook_cells(data, sheet, json.dumps(cells))


@pytest.fixture(scope="module")
def book(tmp_path_factory):
    return openpyxl_workbook(tmp_path_factory.mktemp("book") / "book.xlsx").read_bytes()


def with_entry(data, name, content):
    """The package with one entry's content replaced (or added), everything else as it was."""
    out = io.BytesIO()
    with zipfile.ZipFile(io.BytesIO(data)) as zin, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as zout:
        names = zin.namelist()
        for info in zin.infolist():
            zout.writestr(info, content if info.filename == name else zin.read(info))
        if name not in names:
            zout.writestr(name, content)
    return out.getvalue()


def without_entry(data, name):
    out = io.BytesIO()
    with zipfile.ZipFile(io.BytesIO(data)) as zin, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as zout:
        for info in zin.infolist():
            if info.filename != name:
                zout.writestr(info, zin.read(info))
    return out.getvalue()


def test_values_read_back(book):
    out = update(book, [["B2", "n", "42.5"], ["C3", "s", "x < y & é"], ["B4", "e", ""], ["J20", "n", "1e3"],
                        ["K21", "s", " lead"]])
    assert out[:2] == b"PK"
    values = cell_values(out, "Data")
    before = cell_values(book, "Data")
    expected = {**before, "B2": 42.5, "C3": "x < y & é", "J20": 1000.0, "K21": " lead"}
    del expected["B4"]
    assert values == expected


def test_no_updates_keeps_every_entry(book):
    assert entries(update(book, [])) == entries(book)


def test_later_updates_win(book):
    values = cell_values(update(book, [["B2", "n", "1"], ["B2", "s", "x"], ["C2", "e", ""], ["C2", "n", "5"],
                                       ["D2", "n", "5"], ["D2", "e", ""]]), "Data")
    assert (values["B2"], values["C2"], values.get("D2")) == ("x", 5, None)


def test_references_name_the_same_cell(book):
    out = update(book, [["$h$9", "n", "1"], ["H9", "n", "2"], ["h9", "n", "3"], ["A+12", "n", "4"]])
    values = cell_values(out, "Data")
    assert (values["H9"], values["A12"]) == (3, 4)


@pytest.mark.parametrize("cells, message", [
    ([["A0", "n", "1"]], "invalid input: invalid cell reference: A0"),
    ([["2B", "n", "1"]], "invalid input: invalid cell reference: 2B"),
    ([["ABCD1", "n", "1"]], "invalid input: invalid cell reference: ABCD1"),
    ([["A1B", "n", "1"]], "invalid input: invalid cell reference: A1B"),
    # Beyond the sheet's last column (XFD) and row (1048576): once accepted, then lost.
    ([["ZZZ1", "n", "1"]], "invalid input: invalid cell reference: ZZZ1"),
    ([["XFE1", "s", "x"]], "invalid input: invalid cell reference: XFE1"),
    ([["A2000000", "n", "1"]], "invalid input: invalid cell reference: A2000000"),
    ([["A1048577", "e", ""]], "invalid input: invalid cell reference: A1048577"),
    ([["B2", "n", "inf"]], "invalid input: cell B2 value is not a finite number: inf"),
    ([["B2", "n", "NaN"]], "invalid input: cell B2 value is not a finite number: NaN"),
    ([["B2", "n", "1,5"]], "invalid input: cell B2 value is not a finite number: 1,5"),
    ([["B2", "n", ""]], "invalid input: cell B2 value is not a finite number: "),
    ([["B2", "n", "1e999"]], "invalid input: cell B2 value is not a finite number: 1e999"),
])
def test_invalid_updates_fail_before_the_package_is_read(cells, message):
    with pytest.raises(RuntimeError) as caught:
        update(b"not a zip", cells)
    assert str(caught.value) == message


def test_sheet_limits_are_accepted(book):
    out = update(book, [["XFD1048576", "n", "7"]])
    assert load(out)["Data"]["XFD1048576"].value == 7  # one cell: iterating would build the whole grid
    assert b'<c r="XFD1048576"><v>7</v></c>' in entry(out, SHEET)


@pytest.mark.parametrize("cells_json, message", [
    ('[["B2", "N", "1"]]', "argument 'cells_json': unsupported workbook cell kind: N"),
    ('[["B2", "number", "1"]]', "argument 'cells_json': unsupported workbook cell kind: number"),
    ('[["B2", "n"]]', "argument 'cells_json': invalid length 2, expected struct WorkbookCellUpdateSpec with 3 "
                      "elements at line 1 column 12"),
    ('[["B2", "n", 1]]', "argument 'cells_json': invalid type: integer `1`, expected a string at line 1 column 14"),
    ('[["B2", "n", "1"]', "argument 'cells_json': EOF while parsing a list at line 1 column 17"),
])
def test_cells_json_failures_come_before_the_package(cells_json, message):
    with pytest.raises(RuntimeError) as caught:
        velbrix_native.update_workbook_cells(b"not a zip", "Data", cells_json)
    assert str(caught.value) == message


def test_package_failures(book):
    with pytest.raises(RuntimeError, match="^zip error: "):
        update(b"not a zip", [["B2", "n", "1"]])
    with pytest.raises(RuntimeError, match="^invalid input: sheet Nope was not found$"):
        update(book, [], sheet="Nope")
    with pytest.raises(RuntimeError, match="^invalid input: workbook part is missing$"):
        update(without_entry(book, "_rels/.rels"), [])
    with pytest.raises(RuntimeError, match="^invalid input: workbook part is missing$"):
        update(without_entry(book, "xl/workbook.xml"), [])
    with pytest.raises(RuntimeError, match="^invalid input: sheet Data relationship is missing$"):
        update(without_entry(book, "xl/_rels/workbook.xml.rels"), [])
    with pytest.raises(RuntimeError, match=f"^invalid input: sheet part {SHEET} is missing$"):
        update(without_entry(book, SHEET), [])
    with pytest.raises(RuntimeError, match="^xml error: "):
        update(with_entry(book, SHEET, entry(book, SHEET).replace(b"</sheetData>", b"</sheetDat>")), [])


def test_sheet_names_are_exact(book):
    """Sheets named Data and data (which Excel itself would not allow): data is the second."""
    book = with_entry(book, "xl/workbook.xml", entry(book, "xl/workbook.xml").replace(b'name="Notes"', b'name="data"'))
    out = update(book, [["B1", "n", "5"]], sheet="data")
    assert b'<c r="B1"><v>5</v></c>' in entry(out, "xl/worksheets/sheet2.xml")
    assert entry(out, SHEET) == entry(book, SHEET)


def test_shared_strings_reused_and_appended(book):
    data = with_shared_strings(book)
    strings_before = entry(data, "xl/sharedStrings.xml")
    out = update(data, [["G1", "s", "Series 2"], ["G2", "s", "brand new"], ["G3", "s", "brand new"],
                        ["A2", "n", "1"]])
    strings = entry(out, "xl/sharedStrings.xml")
    assert strings.count(b"<si>") == strings_before.count(b"<si>") + 1
    unique = strings_before.count(b"<si>")
    # Three cells more hold a shared string, one (A2) no longer does.
    assert b'count="%d" uniqueCount="%d"' % (unique + 2, unique + 1) in strings
    assert b'<c r="G1" t="s"><v>2</v></c>' in entry(out, SHEET)
    values = cell_values(out, "Data")
    assert (values["G1"], values["G2"], values["G3"], values["A2"]) == ("Series 2", "brand new", "brand new", 1)
    assert cell_values(data, "Data").items() - values.items() == {("A2", "Category 1")}


def test_inline_strings_without_a_shared_string_part(book):
    """openpyxl writes no shared-string part: strings go inline and no entry is added."""
    out = update(book, [["J1", "s", "inline <&>"]])
    assert [e[0] for e in entries(out)] == [e[0] for e in entries(book)]
    assert b'<c r="J1" t="inlineStr"><is><t>inline &lt;&amp;&gt;</t></is></c>' in entry(out, SHEET)
    assert cell_values(out, "Data")["J1"] == "inline <&>"


def test_control_characters_are_escaped(book):
    """A U+0001 once went into the worksheet raw, and openpyxl could not parse it."""
    text = "a\x01b\x1f\r_x0041_"
    for data in (book, with_shared_strings(book)):
        out = update(data, [["J1", "s", text]])
        stored = entry(out, SHEET) + (entry(out, "xl/sharedStrings.xml") if data is not book else b"")
        assert b"\x01" not in stored and b"a_x0001_b_x001F__x000D__x005F_x0041_" in stored
        assert cell_values(out, "Data")["J1"] == text


def test_formula_cells_are_refused(book):
    for kind, value in (("n", "1"), ("e", "")):
        with pytest.raises(RuntimeError, match="^invalid input: worksheet cell to update holds a formula$"):
            update(book, [["F2", kind, value]])


def test_dependent_formulas_are_recalculated_on_open(book):
    """The sheet holds a formula: the workbook asks for a full calculation when opened."""
    stripped = with_entry(book, "xl/workbook.xml", entry(book, "xl/workbook.xml").replace(b' fullCalcOnLoad="1"', b""))
    assert b"fullCalcOnLoad" not in entry(stripped, "xl/workbook.xml")
    out = update(stripped, [["B2", "n", "9"]])
    assert b'fullCalcOnLoad="1"' in entry(out, "xl/workbook.xml")
    assert load(out).calculation.fullCalcOnLoad
    # Without formulas anywhere the workbook part stays as it is.
    no_formula = with_entry(stripped, SHEET, entry(stripped, SHEET).replace(b"<f>SUM(B2:D2)</f>", b""))
    assert entry(update(no_formula, [["B2", "n", "9"]]), "xl/workbook.xml") == entry(stripped, "xl/workbook.xml")


def test_table_header_renames_its_column(book):
    out = update(book, [["C1", "s", "Revenue & <costs>"]])
    [(name, columns, headers)] = tables_of(out, "Data")
    assert columns == headers == [" ", "Series 1", "Revenue & <costs>", "Series 3"]
    names = [n for n, *_ in entries(out)]
    table_part = next(n for n in names if n.startswith("xl/tables/"))
    assert b'name="Revenue &amp; &lt;costs&gt;"' in entry(out, table_part)


@pytest.mark.parametrize("cells, message", [
    ([["B1", "n", "1"]], "invalid input: cell B1 is a header of table Table1 and must hold text"),
    ([["D1", "e", ""]], "invalid input: cell D1 is a header of table Table1 and must hold text"),
    ([["D1", "s", "SERIES 1"]], "invalid input: cell D1 would give table Table1 two columns named SERIES 1"),
])
def test_table_headers_that_cannot_be_names_are_refused(book, cells, message):
    with pytest.raises(RuntimeError) as caught:
        update(book, cells)
    assert str(caught.value) == message


def test_rows_and_cells_without_r(book):
    """Some producers leave out r: positions follow from the order."""
    import re
    sheet = entry(book, SHEET)
    bare = re.sub(rb' r="[A-Z]*[0-9]+"', b"", sheet)
    data = with_entry(book, SHEET, bare)
    before = cell_values(data, "Data")
    out = update(data, [["B2", "n", "8"], ["E1", "s", "new"], ["A9", "n", "1"]])
    assert cell_values(out, "Data") == {**before, "B2": 8, "E1": "new", "A9": 1}


def test_new_cells_take_row_and_column_styles(book):
    ws_before = load(book)["Data"]
    styled_row = next(r for r, d in ws_before.row_dimensions.items() if d.s)
    out = update(book, [[f"B{styled_row}", "n", "1"], ["H3", "n", "2"], ["I3", "n", "3"]])
    ws = load(out)["Data"]
    assert ws[f"B{styled_row}"].font.b
    assert ws["H3"].font.i
    assert not ws["I3"].font.i and not ws["I3"].font.b


def test_command_line(tmp_path, book):
    source = tmp_path / "book.xlsx"
    source.write_bytes(book)
    (tmp_path / "cells.json").write_text('[["B2", "n", "5"], ["J1", "s", "from the shell"]]')
    done = subprocess.run([sys.executable, "-m", "velbrix", "update_workbook_cells", "--xlsx", str(source),
                           "--sheet_name", "Data", "--cells_json", "@cells.json", "--out", str(tmp_path / "new.xlsx")],
                          capture_output=True, text=True, cwd=tmp_path)
    assert (done.returncode, done.stdout, done.stderr) == (0, "", "")
    values = cell_values((tmp_path / "new.xlsx").read_bytes(), "Data")
    assert (values["B2"], values["J1"]) == (5, "from the shell")
    failed = subprocess.run([sys.executable, "-m", "velbrix", "update_workbook_cells", str(source), "Data",
                             '[["ZZZ1", "n", "1"]]', "--out", str(tmp_path / "bad.xlsx")],
                            capture_output=True, text=True)
    assert failed.returncode == 1
    assert failed.stderr == "velbrix update_workbook_cells: invalid input: invalid cell reference: ZZZ1\n"
    assert not (tmp_path / "bad.xlsx").exists()
