"""Cell updates over real workbooks: those embedded in the corpus's chart decks (read in
place), and workbooks written by openpyxl and by LibreOffice Calc from our own code. In the
first sheet, numbers and strings go into existing and new cells, a table header is renamed
and cells are emptied; openpyxl must read exactly the values set and every other cell as
it was, every table's column names must match their header cells, and every entry other
than the rewritten parts must stay byte for byte. LibreOffice Calc opens one output."""

import datetime
import io
import json
import zipfile

import openpyxl
import pytest
from openpyxl.utils.cell import coordinate_from_string, column_index_from_string, get_column_letter
from openpyxl.utils.datetime import to_excel

import velbrix_native
from package_checks import assert_no_new_defects
from support import corpus_decks
from workbook_checks import (cell_values, entries, libreoffice_convert, load, openpyxl_workbook, tables_of,
                             with_shared_strings)

TEXT = "a < b & c \u2014 \u00e9\u00fc \x01 end"
HEADER = "Revenue <&> \u00e9"
# The parts an update may rewrite: the worksheet, the shared strings, tables, the workbook.
REWRITABLE = ("xl/worksheets/", "xl/sharedStrings.xml", "xl/tables/", "xl/workbook.xml")


def embedded_workbooks():
    found = []
    for deck in corpus_decks():
        with zipfile.ZipFile(deck) as archive:
            for name in archive.namelist():
                if name.startswith("ppt/embeddings/") and name.endswith(".xlsx"):
                    found.append(pytest.param(deck, name, id=f"{deck.name}:{name.rsplit('/', 1)[1]}"))
    return found


EMBEDDED = embedded_workbooks()


def comparable(value):
    """Dates come back from number cells with a date style: compare their serial numbers."""
    if isinstance(value, (datetime.datetime, datetime.date, datetime.time, datetime.timedelta)):
        return to_excel(value)
    return value


def position(coordinate):
    column, row = coordinate_from_string(coordinate)
    return row, column_index_from_string(column)


def plan_updates(data, sheet):
    """(updates, expected values after them) for the first sheet of a workbook."""
    ws = load(data)[sheet]
    before = cell_values(data, sheet)
    formulas = {c.coordinate for row in ws.iter_rows() for c in row if c.data_type == "f"}
    headers = set()
    tables = tables_of(data, sheet)
    for table in ws.tables.values():
        first = table.ref.split(":")[0]
        row, column = position(first)
        if table.headerRowCount != 0:
            headers |= {f"{get_column_letter(column + i)}{row}" for i in range(len(table.tableColumns))}
    free = sorted((c for c in before if c not in formulas and c not in headers), key=position)
    numbers = [c for c in free if isinstance(before[c], (int, float)) and not isinstance(before[c], bool)]
    updates = []
    if numbers:
        updates.append([numbers[0], "n", "42.5"])
    strings = [c for c in free if c not in {u[0] for u in updates}]
    if strings:
        updates.append([strings[0], "s", TEXT])
    if len(strings) > 1:
        updates.append([strings[-1], "e", ""])
    last_row = max([ws.max_row] + [position(c)[0] for c in before])
    last_column = max([ws.max_column] + [position(c)[1] for c in before])
    updates += [[f"A{last_row + 2}", "n", "-7"], [f"{get_column_letter(last_column + 1)}{last_row + 2}", "s", TEXT],
                [f"{get_column_letter(last_column + 2)}1", "n", "1e3"]]
    renamed = [h for h in sorted(headers, key=position) if h not in formulas][1:2]
    updates += [[h, "s", HEADER] for h in renamed]
    expected = dict(before)
    for reference, kind, value in updates:
        if kind == "e":
            expected.pop(reference, None)
        else:
            expected[reference] = float(value) if kind == "n" else value
    return updates, expected, tables, bool(renamed)


def check_update(data, tmp_path):
    try:
        sheet = load(data).sheetnames[0]
    except Exception as error:  # noqa: BLE001 - a workbook openpyxl cannot read is no oracle
        pytest.skip(f"openpyxl cannot read the input: {error}")
    updates, expected, tables_before, renamed = plan_updates(data, sheet)
    out = velbrix_native.update_workbook_cells(data, sheet, json.dumps(updates))

    after = cell_values(out, sheet)
    assert {k: comparable(v) for k, v in after.items()} == {k: comparable(v) for k, v in expected.items()}
    consistent_before = {name for name, columns, headers in tables_before if columns == headers}
    for name, columns, headers in tables_of(out, sheet):
        if name in consistent_before:
            assert columns == headers, name
    if renamed:
        assert any(HEADER in columns for _, columns, _ in tables_of(out, sheet))

    old, new = entries(data), entries(out)
    assert [e[0] for e in new] == [e[0] for e in old]
    changed = [o[0] for o, n in zip(old, new) if o != n]
    assert all(name.startswith(REWRITABLE) for name in changed), changed
    assert sum(name.startswith("xl/worksheets/") for name in changed) == 1, changed
    source, target = tmp_path / "in.xlsx", tmp_path / "out.xlsx"
    source.write_bytes(data)
    target.write_bytes(out)
    assert_no_new_defects(source, target)
    return out


@pytest.mark.skipif(not EMBEDDED, reason="no corpus of real decks found (set VELBRIX_CORPUS)")
@pytest.mark.parametrize("deck, name", EMBEDDED)
def test_embedded_workbooks(tmp_path, deck, name):
    with zipfile.ZipFile(deck) as archive:
        data = archive.read(name)
    check_update(data, tmp_path)


@pytest.fixture(scope="module")
def generated(tmp_path_factory):
    """Workbooks of openpyxl (inline strings, and the same with shared strings) and of
    LibreOffice Calc (which converts the openpyxl one)."""
    folder = tmp_path_factory.mktemp("generated")
    book = openpyxl_workbook(folder / "openpyxl.xlsx", rows=40)
    [calc] = libreoffice_convert([book], folder / "calc", "xlsx")
    return {"openpyxl": book.read_bytes(), "openpyxl-shared-strings": with_shared_strings(book.read_bytes()),
            "libreoffice": calc.read_bytes()}


@pytest.mark.parametrize("producer", ["openpyxl", "openpyxl-shared-strings", "libreoffice"])
def test_generated_workbooks(tmp_path, generated, producer):
    check_update(generated[producer], tmp_path)


def test_libreoffice_opens_an_output(tmp_path, generated):
    out = check_update(generated["libreoffice"], tmp_path)
    (tmp_path / "updated.xlsx").write_bytes(out)
    [csv] = libreoffice_convert([tmp_path / "updated.xlsx"], tmp_path / "csv", "csv:Text - txt - csv (StarCalc):44,34,76")
    text = csv.read_text(encoding="utf-8")
    assert "42.5" in text and "a < b & c \u2014 \u00e9\u00fc" in text and "1000" in text and "-7" in text
