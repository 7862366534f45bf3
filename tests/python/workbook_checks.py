"""Helpers of the workbook tests: workbooks written by openpyxl and LibreOffice Calc from
our own code, reading cells and tables back with openpyxl, and the entries of a package."""

from __future__ import annotations

import io
import re
import shutil
import subprocess
import zipfile
from pathlib import Path
from typing import Dict, List, Tuple

import openpyxl
from openpyxl.styles import Font
from openpyxl.worksheet.table import Table, TableStyleInfo

# The escapes of characters XML cannot carry (control characters, U+FFFE, U+FFFF) and of the
# underscore that starts a literal "_x" and four hex digits.
ESCAPE = re.compile(r"_x(00[01][0-9A-Fa-f]|005[Ff]|[Ff]{3}[EeFf])_")


def decode_stored(value):
    """A string as openpyxl reads it, with the escapes above decoded (openpyxl decodes only
    the escaped underscore, and only in shared strings)."""
    if isinstance(value, str):
        return ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), value)
    return value


def load(data: bytes):
    return openpyxl.load_workbook(io.BytesIO(data))


def cell_values(data: bytes, sheet: str) -> Dict[str, object]:
    """Every cell that holds something, by coordinate (formulas as their text)."""
    ws = load(data)[sheet]
    return {c.coordinate: decode_stored(c.value) for row in ws.iter_rows() for c in row if c.value is not None}


def tables_of(data: bytes, sheet: str) -> List[Tuple[str, List[str], List[object]]]:
    """(name, column names, header cell values) of every table of the sheet."""
    ws = load(data)[sheet]
    found = []
    for table in ws.tables.values():
        first, _, _ = table.ref.partition(":")
        col, row = openpyxl.utils.cell.coordinate_from_string(first)
        start = openpyxl.utils.cell.column_index_from_string(col)
        names = [c.name for c in table.tableColumns]
        headers = [decode_stored(ws.cell(row=row, column=start + i).value) for i in range(len(names))]
        found.append((table.displayName, names, headers))
    return found


def entries(data: bytes) -> List[Tuple[str, bytes, int, int]]:
    """(name, content, CRC, method) of every entry, in stored order."""
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        return [(i.filename, archive.read(i), i.CRC, i.compress_type) for i in archive.infolist()]


def entry(data: bytes, name: str) -> bytes:
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        return archive.read(name)


def openpyxl_workbook(path: Path, rows: int = 6, with_table: bool = True) -> Path:
    """A chart-data-like sheet: a header row, categories and three series of numbers, a
    table over them, a formula beside them, a styled row and a styled column."""
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    ws.append([" ", "Series 1", "Series 2", "Series 3"])
    for r in range(1, rows):
        ws.append([f"Category {r}", r * 1.5, r * 2, r / 4])
    ws["F2"] = "=SUM(B2:D2)"
    ws.row_dimensions[rows + 3].font = Font(bold=True)
    ws.column_dimensions["H"].font = Font(italic=True)
    if with_table:
        table = Table(displayName="Table1", ref=f"A1:D{rows}")
        table.tableStyleInfo = TableStyleInfo(name="TableStyleMedium9", showRowStripes=True)
        ws.add_table(table)
    other = wb.create_sheet("Notes")
    other["A1"] = "second sheet"
    wb.save(path)
    return path


def soffice() -> str:
    found = shutil.which("soffice") or shutil.which("libreoffice")
    assert found, "LibreOffice Calc (Debian libreoffice-calc) is needed: make test installs it"
    return found


def libreoffice_convert(sources: List[Path], folder: Path, target: str) -> List[Path]:
    """The sources converted by LibreOffice Calc ("xlsx", "csv", ...) into `folder`."""
    folder.mkdir(parents=True, exist_ok=True)
    profile = folder / "profile"
    subprocess.run([soffice(), f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
                    "--convert-to", target, "--outdir", str(folder), *map(str, sources)],
                   check=True, capture_output=True, timeout=300)
    return [folder / (s.stem + "." + target.split(":")[0]) for s in sources]


INLINE = re.compile(rb'<c r="([A-Z]+[0-9]+)"( s="[0-9]+")? t="inlineStr"><is><t( xml:space="preserve")?>(.*?)</t></is></c>')
SST_TYPE = b"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings"
SST_CONTENT = b"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"


def with_shared_strings(data: bytes) -> bytes:
    """The openpyxl workbook (which keeps its strings inline) with its strings moved into a
    shared-string part, as Excel and LibreOffice write them; the first string twice over."""
    texts: List[bytes] = []

    def shared(match):
        if match.group(4) not in texts:
            texts.append(match.group(4))
        return b'<c r="%s"%s t="s"><v>%d</v></c>' % (match.group(1), match.group(2) or b"",
                                                     texts.index(match.group(4)))

    out = io.BytesIO()
    with zipfile.ZipFile(io.BytesIO(data)) as zin, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as zout:
        for info in zin.infolist():
            content = zin.read(info)
            if info.filename.startswith("xl/worksheets/sheet"):
                content = INLINE.sub(shared, content)
            elif info.filename == "xl/_rels/workbook.xml.rels":
                content = content.replace(b"</Relationships>", b'<Relationship Type="%s" Target="sharedStrings.xml" '
                                          b'Id="rId99"/></Relationships>' % SST_TYPE)
            elif info.filename == "[Content_Types].xml":
                content = content.replace(b"</Types>", b'<Override PartName="/xl/sharedStrings.xml" '
                                          b'ContentType="%s"/></Types>' % SST_CONTENT)
            zout.writestr(info, content)
        items = b"".join(b'<si><t xml:space="preserve">%s</t></si>' % t for t in texts + texts[:1])
        count = len(texts) + 1
        zout.writestr("xl/sharedStrings.xml", b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                      b'<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" '
                      b'uniqueCount="%d">%s</sst>' % (count, count, items))
    return out.getvalue()
