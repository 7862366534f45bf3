"""The example files of the documentation, and the deck generator they come from.

`make_example_files(directory)` writes deck.pptx (3 slides, each with a title placeholder, a text
box, a 3 x 3 table, a group of two text boxes and notes; two pictures), chart.pptx (one slide with a
clustered column chart of two series over three regions, its data in an embedded workbook),
picture.png and poster.png (4 x 3 pixels), movie.mp4 (a few hundred bytes) and object.xlsx and
book.xlsx (one sheet, Sheet1).
`python -m velbrix._examples` runs every example of the documentation entries, and every edit
example of the batch entry, each in a new temporary folder holding those files; it prints one line
per failure and exits with 1 on any.

The deck generator writes a small, valid presentation package: one slide master, one layout and a
theme, and N slides, each with a title and a text box; optionally speaker notes on every slide, a
table and a group of two text boxes on every slide, and pictures of given byte sizes (random,
incompressible content behind a PNG signature), spread over the slides in turn. The same arguments
always give the same bytes (tools/make_deck.py is its command line).

This module needs neither the native module nor the rest of the package until examples are run.
"""

from __future__ import annotations

import argparse
import contextlib
import io
import json
import os
import random
import struct
import sys
import tempfile
import traceback
import zipfile
import zlib
from pathlib import Path
from typing import Callable, Iterable, List, NamedTuple, Optional, Sequence, Tuple
from xml.sax.saxutils import escape

NS_P = "http://schemas.openxmlformats.org/presentationml/2006/main"
NS_A = "http://schemas.openxmlformats.org/drawingml/2006/main"
NS_R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
NS_PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships"
NS_CT = "http://schemas.openxmlformats.org/package/2006/content-types"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
CT = "application/vnd.openxmlformats-officedocument.presentationml."
CT_THEME = "application/vnd.openxmlformats-officedocument.theme+xml"
XML_DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
ROOT_NS = f'xmlns:a="{NS_A}" xmlns:r="{NS_R}" xmlns:p="{NS_P}"'
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
ZIP_TIME = (1980, 1, 1, 0, 0, 0)

Part = Tuple[str, bytes]


def rels_xml(rels: Iterable[Tuple[str, str, str]]) -> bytes:
    body = "".join(f'<Relationship Id="{rid}" Type="{REL}{kind}" Target="{target}"/>' for rid, kind, target in rels)
    return (XML_DECL + f'<Relationships xmlns="{NS_PKG_REL}">{body}</Relationships>').encode()


def rels_name(part: str) -> str:
    folder, _, file = part.rpartition("/")
    return f"{folder}/_rels/{file}.rels" if folder else f"_rels/{file}.rels"


def text_body(text: str) -> str:
    return f"<p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang=\"en-US\"/><a:t>{escape(text)}</a:t></a:r></a:p></p:txBody>"


def xfrm(x: int, y: int, cx: int, cy: int) -> str:
    return f'<a:xfrm><a:off x="{x}" y="{y}"/><a:ext cx="{cx}" cy="{cy}"/></a:xfrm>'


def title_shape(shape_id: int, text: str) -> str:
    return (
        f'<p:sp><p:nvSpPr><p:cNvPr id="{shape_id}" name="Title {shape_id - 1}"/>'
        '<p:cNvSpPr><a:spLocks noGrp="1"/></p:cNvSpPr><p:nvPr><p:ph type="title"/></p:nvPr></p:nvSpPr>'
        f"<p:spPr/>{text_body(text)}</p:sp>"
    )


def text_box(shape_id: int, text: str) -> str:
    return (
        f'<p:sp><p:nvSpPr><p:cNvPr id="{shape_id}" name="TextBox {shape_id - 1}"/>'
        '<p:cNvSpPr txBox="1"/><p:nvPr/></p:nvSpPr>'
        f'<p:spPr>{xfrm(914400, 1828800, 7315200, 914400)}<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>'
        f'<a:noFill/></p:spPr>{text_body(text)}</p:sp>'
    )


def picture(shape_id: int, rid: str, offset: int) -> str:
    return (
        f'<p:pic><p:nvPicPr><p:cNvPr id="{shape_id}" name="Picture {shape_id - 1}"/>'
        '<p:cNvPicPr><a:picLocks noChangeAspect="1"/></p:cNvPicPr><p:nvPr/></p:nvPicPr>'
        f'<p:blipFill><a:blip r:embed="{rid}"/><a:stretch><a:fillRect/></a:stretch></p:blipFill>'
        f'<p:spPr>{xfrm(457200 + offset, 3200400 + offset, 914400, 914400)}'
        '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr></p:pic>'
    )


def group_root() -> str:
    return (
        '<p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>'
        '<p:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/>'
        '<a:chOff x="0" y="0"/><a:chExt cx="0" cy="0"/></a:xfrm></p:grpSpPr>'
    )


TABLE_URI = "http://schemas.openxmlformats.org/drawingml/2006/table"


def table_cell(text: str) -> str:
    return (f'<a:tc><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang="en-US"/><a:t>{escape(text)}</a:t></a:r>'
            "</a:p></a:txBody><a:tcPr/></a:tc>")


def table_frame(shape_id: int, number: int, rows: int = 3, cols: int = 3) -> str:
    """A graphic frame holding a rows x cols table whose cells read "S{slide}R{row}C{col}"."""
    grid = "".join('<a:gridCol w="1828800"/>' for _ in range(cols))
    body = "".join(
        '<a:tr h="370840">' + "".join(table_cell(f"S{number}R{r + 1}C{c + 1}") for c in range(cols)) + "</a:tr>"
        for r in range(rows)
    )
    return (
        f'<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="{shape_id}" name="Table {shape_id - 1}"/>'
        '<p:cNvGraphicFramePr><a:graphicFrameLocks noGrp="1"/></p:cNvGraphicFramePr><p:nvPr/></p:nvGraphicFramePr>'
        f'<p:xfrm><a:off x="914400" y="2743200"/><a:ext cx="{1828800 * cols}" cy="{370840 * rows}"/></p:xfrm>'
        f'<a:graphic><a:graphicData uri="{TABLE_URI}"><a:tbl><a:tblPr firstRow="1" bandRow="1"/>'
        f"<a:tblGrid>{grid}</a:tblGrid>{body}</a:tbl></a:graphicData></a:graphic></p:graphicFrame>"
    )


def group_shape(shape_id: int, number: int) -> str:
    """A group placed at half the size of its child space, holding two text boxes."""
    children = "".join(
        f'<p:sp><p:nvSpPr><p:cNvPr id="{shape_id + k}" name="TextBox {shape_id + k - 1}"/>'
        f'<p:cNvSpPr txBox="1"/><p:nvPr/></p:nvSpPr><p:spPr>{xfrm(0, k * 914400 - 914400, 3657600, 914400)}'
        '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr>'
        f"{text_body(f'Group text {k} of slide {number}')}</p:sp>"
        for k in (1, 2)
    )
    return (
        f'<p:grpSp><p:nvGrpSpPr><p:cNvPr id="{shape_id}" name="Group {shape_id - 1}"/><p:cNvGrpSpPr/><p:nvPr/>'
        '</p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x="5029200" y="4572000"/><a:ext cx="1828800" cy="914400"/>'
        '<a:chOff x="0" y="0"/><a:chExt cx="3657600" cy="1828800"/></a:xfrm></p:grpSpPr>'
        f"{children}</p:grpSp>"
    )


def slide_xml(number: int, pictures: Sequence[str], tables: bool = False, groups: bool = False) -> bytes:
    shapes = title_shape(2, f"Slide {number}") + text_box(3, f"Text of slide {number}")
    shapes += "".join(picture(4 + i, rid, i * 91440) for i, rid in enumerate(pictures))
    next_id = 4 + len(pictures)
    if tables:
        shapes += table_frame(next_id, number)
        next_id += 1
    if groups:
        shapes += group_shape(next_id, number)
    return (
        XML_DECL + f"<p:sld {ROOT_NS}><p:cSld><p:spTree>{group_root()}{shapes}</p:spTree></p:cSld>"
        "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>"
    ).encode()


def notes_xml(number: int) -> bytes:
    body = (
        '<p:sp><p:nvSpPr><p:cNvPr id="2" name="Notes Placeholder 1"/><p:cNvSpPr><a:spLocks noGrp="1"/>'
        '</p:cNvSpPr><p:nvPr><p:ph type="body" idx="1"/></p:nvPr></p:nvSpPr><p:spPr/>'
        f"{text_body(f'Notes of slide {number}')}</p:sp>"
    )
    return (XML_DECL + f"<p:notes {ROOT_NS}><p:cSld><p:spTree>{group_root()}{body}</p:spTree></p:cSld></p:notes>").encode()


COLOR_MAP = 'bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"'


def master_xml() -> bytes:
    return (
        XML_DECL + f"<p:sldMaster {ROOT_NS}><p:cSld><p:bg><p:bgRef idx=\"1001\"><a:schemeClr val=\"bg1\"/></p:bgRef></p:bg>"
        f"<p:spTree>{group_root()}{title_shape(2, 'Title')}</p:spTree></p:cSld>"
        f"<p:clrMap {COLOR_MAP}/>"
        '<p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst>'
        "<p:txStyles><p:titleStyle/><p:bodyStyle/><p:otherStyle/></p:txStyles></p:sldMaster>"
    ).encode()


def layout_xml() -> bytes:
    return (
        XML_DECL + f'<p:sldLayout {ROOT_NS} type="title" preserve="1"><p:cSld name="Title Only">'
        f"<p:spTree>{group_root()}{title_shape(2, 'Title')}</p:spTree></p:cSld>"
        "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>"
    ).encode()


def notes_master_xml() -> bytes:
    return (
        XML_DECL + f"<p:notesMaster {ROOT_NS}><p:cSld><p:spTree>{group_root()}</p:spTree></p:cSld>"
        f"<p:clrMap {COLOR_MAP}/></p:notesMaster>"
    ).encode()


def theme_xml(name: str) -> bytes:
    colors = "".join(
        f'<a:{slot}><a:srgbClr val="{value}"/></a:{slot}>'
        for slot, value in [
            ("dk1", "000000"), ("lt1", "FFFFFF"), ("dk2", "44546A"), ("lt2", "E7E6E6"),
            ("accent1", "4472C4"), ("accent2", "ED7D31"), ("accent3", "A5A5A5"), ("accent4", "FFC000"),
            ("accent5", "5B9BD5"), ("accent6", "70AD47"), ("hlink", "0563C1"), ("folHlink", "954F72"),
        ]
    )
    fonts = '<a:latin typeface="Calibri"/><a:ea typeface=""/><a:cs typeface=""/>'
    fill = '<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>'
    line = f'<a:ln w="6350">{fill}</a:ln>'
    effect = "<a:effectStyle><a:effectLst/></a:effectStyle>"
    return (
        XML_DECL + f'<a:theme xmlns:a="{NS_A}" name="{name}"><a:themeElements>'
        f'<a:clrScheme name="{name}">{colors}</a:clrScheme>'
        f'<a:fontScheme name="{name}"><a:majorFont>{fonts}</a:majorFont><a:minorFont>{fonts}</a:minorFont></a:fontScheme>'
        f'<a:fmtScheme name="{name}"><a:fillStyleLst>{fill * 3}</a:fillStyleLst><a:lnStyleLst>{line * 3}</a:lnStyleLst>'
        f"<a:effectStyleLst>{effect * 3}</a:effectStyleLst><a:bgFillStyleLst>{fill * 3}</a:bgFillStyleLst></a:fmtScheme>"
        "</a:themeElements></a:theme>"
    ).encode()


def presentation_xml(slides: int, notes: bool) -> bytes:
    slide_ids = "".join(f'<p:sldId id="{256 + i}" r:id="rId{3 + i}"/>' for i in range(slides))
    notes_master = f'<p:notesMasterIdLst><p:notesMasterId r:id="rId{3 + slides}"/></p:notesMasterIdLst>' if notes else ""
    return (
        XML_DECL + f'<p:presentation {ROOT_NS} saveSubsetFonts="1">'
        '<p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst>'
        f"{notes_master}{f'<p:sldIdLst>{slide_ids}</p:sldIdLst>' if slides else ''}"
        '<p:sldSz cx="9144000" cy="6858000" type="screen4x3"/><p:notesSz cx="6858000" cy="9144000"/>'
        "<p:defaultTextStyle/></p:presentation>"
    ).encode()


def content_types(parts: Sequence[Part]) -> bytes:
    overrides = {
        "ppt/presentation.xml": CT + "presentation.main+xml",
        "ppt/slideMasters/": CT + "slideMaster+xml",
        "ppt/slideLayouts/": CT + "slideLayout+xml",
        "ppt/slides/": CT + "slide+xml",
        "ppt/notesSlides/": CT + "notesSlide+xml",
        "ppt/notesMasters/": CT + "notesMaster+xml",
        "ppt/theme/": CT_THEME,
    }
    entries = []
    for name, _ in parts:
        kind = next((ct for prefix, ct in overrides.items() if name.startswith(prefix) and name.endswith(".xml")), None)
        if kind:
            entries.append(f'<Override PartName="/{name}" ContentType="{kind}"/>')
    return (
        XML_DECL + f'<Types xmlns="{NS_CT}">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>'
        f'{"".join(entries)}</Types>'
    ).encode()


def picture_bytes(rng: random.Random, size: int) -> bytes:
    payload = rng.getrandbits(8 * size).to_bytes(size, "little") if size else b""
    return (PNG_SIGNATURE + payload)[:size]


def slide_parts(slides: int, notes: bool, picture_sizes: Sequence[int], rng: random.Random, tables: bool = False,
                groups: bool = False) -> List[Part]:
    parts: List[Part] = []
    for number in range(1, slides + 1):
        name = f"ppt/slides/slide{number}.xml"
        rels = [("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml")]
        if notes:
            rels.append(("rId2", "notesSlide", f"../notesSlides/notesSlide{number}.xml"))
        mine = [i for i in range(len(picture_sizes)) if i % slides == number - 1]
        pics = []
        for i in mine:
            rid = f"rId{len(rels) + 1}"
            rels.append((rid, "image", f"../media/image{i + 1}.png"))
            pics.append(rid)
            parts.append((f"ppt/media/image{i + 1}.png", picture_bytes(rng, picture_sizes[i])))
        parts.append((name, slide_xml(number, pics, tables, groups)))
        parts.append((rels_name(name), rels_xml(rels)))
        if notes:
            notes_name = f"ppt/notesSlides/notesSlide{number}.xml"
            parts.append((notes_name, notes_xml(number)))
            parts.append((rels_name(notes_name), rels_xml([
                ("rId1", "notesMaster", "../notesMasters/notesMaster1.xml"),
                ("rId2", "slide", f"../slides/slide{number}.xml"),
            ])))
    return parts


def deck_parts(slides: int = 1, notes: bool = False, picture_sizes: Sequence[int] = (), seed: int = 0,
               tables: bool = False, groups: bool = False) -> List[Part]:
    """All parts of the deck, in the order they are stored ([Content_Types].xml first)."""
    if slides < 1 and picture_sizes:
        raise ValueError("pictures need at least one slide")
    rng = random.Random(seed)
    pres_rels = [("rId1", "slideMaster", "slideMasters/slideMaster1.xml"), ("rId2", "theme", "theme/theme1.xml")]
    pres_rels += [(f"rId{3 + i}", "slide", f"slides/slide{i + 1}.xml") for i in range(slides)]
    parts: List[Part] = [
        ("_rels/.rels", rels_xml([("rId1", "officeDocument", "ppt/presentation.xml")])),
        ("ppt/presentation.xml", presentation_xml(slides, notes)),
        ("ppt/slideMasters/slideMaster1.xml", master_xml()),
        ("ppt/slideMasters/_rels/slideMaster1.xml.rels", rels_xml([
            ("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"), ("rId2", "theme", "../theme/theme1.xml"),
        ])),
        ("ppt/slideLayouts/slideLayout1.xml", layout_xml()),
        ("ppt/slideLayouts/_rels/slideLayout1.xml.rels", rels_xml([
            ("rId1", "slideMaster", "../slideMasters/slideMaster1.xml"),
        ])),
        ("ppt/theme/theme1.xml", theme_xml("Office Theme")),
    ]
    if notes:
        pres_rels.append((f"rId{3 + slides}", "notesMaster", "notesMasters/notesMaster1.xml"))
        parts += [
            ("ppt/notesMasters/notesMaster1.xml", notes_master_xml()),
            ("ppt/notesMasters/_rels/notesMaster1.xml.rels", rels_xml([("rId1", "theme", "../theme/theme2.xml")])),
            ("ppt/theme/theme2.xml", theme_xml("Notes Theme")),
        ]
    parts.append(("ppt/_rels/presentation.xml.rels", rels_xml(pres_rels)))
    parts += slide_parts(slides, notes, picture_sizes, rng, tables, groups)
    return [("[Content_Types].xml", content_types(parts))] + parts


def write_deck(path, slides: int = 1, notes: bool = False, picture_sizes: Sequence[int] = (), seed: int = 0,
               store_media: bool = True, tables: bool = False, groups: bool = False) -> Path:
    """Writes the deck to `path` (XML deflated; media stored unless store_media is False)."""
    return write_parts(path, deck_parts(slides, notes, picture_sizes, seed, tables, groups), store_media)


def write_parts(path, parts: Iterable[Part], store_media: bool = True) -> Path:
    """Writes parts in the given order with a fixed date (XML deflated; media stored unless
    store_media is False), creating missing parent folders."""
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    with zipfile.ZipFile(path, "w") as archive:
        for name, data in parts:
            info = zipfile.ZipInfo(name, ZIP_TIME)
            stored = store_media and name.startswith("ppt/media/")
            info.compress_type = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED
            info.external_attr = 0o100644 << 16
            archive.writestr(info, data)
    return path


def parse_sizes(text: str) -> List[int]:
    return [int(s) for s in text.split(",") if s.strip()]


def deck_main(argv: Sequence[str] | None = None) -> None:
    """The deck generator's command line (tools/make_deck.py)."""
    parser = argparse.ArgumentParser(description="Writes a small, valid presentation package (.pptx) for examples, tests and benchmarks.")
    parser.add_argument("output")
    parser.add_argument("--slides", type=int, default=3)
    parser.add_argument("--notes", action="store_true", help="speaker notes on every slide")
    parser.add_argument("--picture-sizes", type=parse_sizes, default=[], help="comma-separated byte sizes")
    parser.add_argument("--seed", type=int, default=0)
    parser.add_argument("--deflate-media", action="store_true", help="deflate pictures instead of storing them")
    parser.add_argument("--tables", action="store_true", help="a 3 x 3 table on every slide")
    parser.add_argument("--groups", action="store_true", help="a group of two text boxes on every slide")
    args = parser.parse_args(argv)
    write_deck(args.output, args.slides, args.notes, args.picture_sizes, args.seed, not args.deflate_media,
               args.tables, args.groups)



# ---- the example files ------------------------------------------------------------------------


def png_bytes(width: int = 4, height: int = 3, rgb: Tuple[int, int, int] = (68, 114, 196)) -> bytes:
    """A valid PNG of one colour (8-bit RGB)."""
    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return PNG_SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def mp4_bytes() -> bytes:
    """A few hundred bytes laid out as MP4 boxes (a file type box and a media data box)."""
    def box(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", 8 + len(data)) + kind + data

    return box(b"ftyp", b"isom" + struct.pack(">I", 512) + b"isomiso2mp41") + box(b"mdat", bytes(300))


NS_SHEET = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
CT_SHEET = "application/vnd.openxmlformats-officedocument.spreadsheetml."

WORKBOOK_PARTS: List[Part] = [
    ("[Content_Types].xml", (
        XML_DECL + f'<Types xmlns="{NS_CT}">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        f'<Override PartName="/xl/workbook.xml" ContentType="{CT_SHEET}sheet.main+xml"/>'
        f'<Override PartName="/xl/worksheets/sheet1.xml" ContentType="{CT_SHEET}worksheet+xml"/></Types>').encode()),
    ("_rels/.rels", rels_xml([("rId1", "officeDocument", "xl/workbook.xml")])),
    ("xl/workbook.xml", (
        XML_DECL + f'<workbook xmlns="{NS_SHEET}" xmlns:r="{NS_R}"><sheets>'
        '<sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>').encode()),
    ("xl/_rels/workbook.xml.rels", rels_xml([("rId1", "worksheet", "worksheets/sheet1.xml")])),
    ("xl/worksheets/sheet1.xml", (
        XML_DECL + f'<worksheet xmlns="{NS_SHEET}"><sheetData>'
        '<row r="1"><c r="A1" t="inlineStr"><is><t>Name</t></is></c><c r="B1" t="inlineStr"><is><t>Total</t></is></c>'
        '</row><row r="2"><c r="A2" t="inlineStr"><is><t>North</t></is></c><c r="B2"><v>12</v></c></row>'
        "</sheetData></worksheet>").encode()),
]


def workbook_bytes(parts: Sequence[Part] = WORKBOOK_PARTS) -> bytes:
    """A minimal workbook (the parts given): one sheet, Sheet1, with a header row and one row of values."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name, data in parts:
            info = zipfile.ZipInfo(name, ZIP_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data)
    return buffer.getvalue()


NS_C = "http://schemas.openxmlformats.org/drawingml/2006/chart"
CHART_ROWS = (("North", 12, 7), ("South", 9, 11), ("East", 15, 4))  # a region, then its sales and costs
CHART_SERIES = ("Sales", "Costs")


def chart_sheet_xml() -> bytes:
    """Sheet1 of the chart's workbook: the series names in row 1, the regions in column A."""
    def cell(ref: str, value) -> str:
        if isinstance(value, str):
            return f'<c r="{ref}" t="inlineStr"><is><t>{escape(value)}</t></is></c>'
        return f'<c r="{ref}"><v>{value}</v></c>'

    rows = [[""] + list(CHART_SERIES)] + [list(row) for row in CHART_ROWS]
    body = "".join(f'<row r="{r + 1}">' + "".join(cell(f"{'ABC'[c]}{r + 1}", v) for c, v in enumerate(row) if v != "")
                   + "</row>" for r, row in enumerate(rows))
    return (XML_DECL + f'<worksheet xmlns="{NS_SHEET}"><sheetData>{body}</sheetData></worksheet>').encode()


def chart_xml() -> bytes:
    """A clustered column chart of CHART_SERIES over the regions, its caches as the workbook holds them."""
    last = len(CHART_ROWS) + 1

    def reference(kind: str, values, formula: str) -> str:
        points = "".join(f'<c:pt idx="{i}"><c:v>{escape(str(v))}</c:v></c:pt>' for i, v in enumerate(values))
        cache = ("<c:formatCode>General</c:formatCode>" if kind == "num" else "") + f'<c:ptCount val="{len(values)}"/>'
        return f"<c:{kind}Ref><c:f>{formula}</c:f><c:{kind}Cache>{cache}{points}</c:{kind}Cache></c:{kind}Ref>"

    series = "".join(
        f'<c:ser><c:idx val="{s}"/><c:order val="{s}"/><c:tx>{reference("str", [name], f"Sheet1!${col}$1")}</c:tx>'
        f'<c:invertIfNegative val="0"/>'
        f'<c:cat>{reference("str", [r[0] for r in CHART_ROWS], f"Sheet1!$A$2:$A${last}")}</c:cat>'
        f'<c:val>{reference("num", [r[s + 1] for r in CHART_ROWS], f"Sheet1!${col}$2:${col}${last}")}</c:val></c:ser>'
        for s, (name, col) in enumerate(zip(CHART_SERIES, "BC")))
    axes = ('<c:catAx><c:axId val="1001"/><c:scaling><c:orientation val="minMax"/></c:scaling><c:delete val="0"/>'
            '<c:axPos val="b"/><c:crossAx val="1002"/></c:catAx>'
            '<c:valAx><c:axId val="1002"/><c:scaling><c:orientation val="minMax"/></c:scaling><c:delete val="0"/>'
            '<c:axPos val="l"/><c:majorGridlines/><c:crossAx val="1001"/></c:valAx>')
    return (
        XML_DECL + f'<c:chartSpace xmlns:c="{NS_C}" xmlns:a="{NS_A}" xmlns:r="{NS_R}"><c:chart>'
        '<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>Sales by region</a:t></a:r></a:p></c:rich></c:tx>'
        '<c:overlay val="0"/></c:title><c:autoTitleDeleted val="0"/><c:plotArea><c:layout/>'
        f'<c:barChart><c:barDir val="col"/><c:grouping val="clustered"/><c:varyColors val="0"/>{series}'
        f'<c:gapWidth val="150"/><c:axId val="1001"/><c:axId val="1002"/></c:barChart>{axes}</c:plotArea>'
        '<c:legend><c:legendPos val="r"/><c:overlay val="0"/></c:legend><c:plotVisOnly val="1"/></c:chart>'
        '<c:externalData r:id="rId1"><c:autoUpdate val="0"/></c:externalData></c:chartSpace>'
    ).encode()


def chart_frame(shape_id: int, rid: str) -> str:
    return (
        f'<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="{shape_id}" name="Chart {shape_id - 1}"/>'
        '<p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr>'
        '<p:xfrm><a:off x="914400" y="1828800"/><a:ext cx="7315200" cy="4114800"/></p:xfrm>'
        f'<a:graphic><a:graphicData uri="{NS_C}"><c:chart xmlns:c="{NS_C}" r:id="{rid}"/></a:graphicData></a:graphic>'
        "</p:graphicFrame>"
    )


def chart_deck_parts() -> List[Part]:
    """A one-slide deck whose slide holds a title and the chart of chart_xml(), with its workbook."""
    chart, book = "ppt/charts/chart1.xml", "ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx"
    slide = (XML_DECL + f"<p:sld {ROOT_NS}><p:cSld><p:spTree>{group_root()}{title_shape(2, 'Sales')}"
             f"{chart_frame(3, 'rId2')}</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>")
    replaced = {
        "ppt/slides/slide1.xml": slide.encode(),
        rels_name("ppt/slides/slide1.xml"): rels_xml([
            ("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"), ("rId2", "chart", "../charts/chart1.xml"),
        ]),
    }
    parts = [(name, replaced.get(name, data)) for name, data in deck_parts(slides=1)]
    sheet = [(name, chart_sheet_xml() if name.endswith("sheet1.xml") else data) for name, data in WORKBOOK_PARTS]
    parts += [(chart, chart_xml()), (rels_name(chart), rels_xml([("rId1", "package", "../embeddings/" + book.split("/")[-1])])),
              (book, workbook_bytes(sheet))]
    types = parts[0][1].decode().replace("</Types>", (
        '<Default Extension="xlsx" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"/>'
        f'<Override PartName="/{chart}" ContentType="application/vnd.openxmlformats-officedocument.drawingml.chart+xml"/>'
        "</Types>"))
    return [(parts[0][0], types.encode())] + parts[1:]


EXAMPLE_DECK = dict(slides=3, notes=True, tables=True, groups=True, picture_sizes=(2048, 4096))


def make_example_files(directory) -> Path:
    """Writes the example files into `directory` (created when missing); returns it."""
    folder = Path(directory)
    folder.mkdir(parents=True, exist_ok=True)
    write_deck(folder / "deck.pptx", **EXAMPLE_DECK)
    write_parts(folder / "chart.pptx", chart_deck_parts())
    (folder / "picture.png").write_bytes(png_bytes())
    (folder / "poster.png").write_bytes(png_bytes(rgb=(237, 125, 49)))
    (folder / "movie.mp4").write_bytes(mp4_bytes())
    for name in ("object.xlsx", "book.xlsx"):
        (folder / name).write_bytes(workbook_bytes())
    return folder


# ---- running the examples ---------------------------------------------------------------------


def run_python_example(code: str, label: str) -> None:
    """Runs an example's code in the current folder, its printed output discarded."""
    with contextlib.redirect_stdout(io.StringIO()):
        exec(compile(code, label, "exec"), {"__name__": "__main__"})


EDITS = "edits"  # the JSON parameter of apply_edit_batch, whose sub-headings each show one edit


def run_edit_example(code: str, label: str) -> None:
    """Applies one edit object of the batch entry to deck.pptx in the current folder."""
    import velbrix

    velbrix.apply_edit_batch("deck.pptx", "edited.pptx", [json.loads(code)])


class Example(NamedTuple):
    label: str  # "text.md replace_slide_text" or "batch.md apply_edit_batch #### set_shape_text"
    code: str
    run: Callable[[str, str], None]


def examples(folder: Optional[Path] = None) -> List[Example]:
    """Every example of the reference entries: each entry's python example, then the json edit
    examples under the sub-headings of its JSON `edits` section (one edit object each)."""
    from velbrix import _reference

    found = []
    for reference in _reference.load(folder):
        for entry in reference.entries:
            found.append(Example(f"{entry.file}.md {entry.name}", entry.example, run_python_example))
            found += [Example(f"{entry.file}.md {entry.name} #### {title}", code, run_edit_example)
                      for parameter, title, code in entry.json_examples() if parameter == EDITS]
    return found


@contextlib.contextmanager
def example_folder():
    """A new temporary folder holding the example files, as the current folder."""
    previous = os.getcwd()
    with tempfile.TemporaryDirectory(prefix="velbrix-example-") as directory:
        make_example_files(directory)
        os.chdir(directory)
        try:
            yield Path(directory)
        finally:
            os.chdir(previous)


def failure_line(example: Example, error: BaseException) -> str:
    where = traceback.extract_tb(error.__traceback__)[-1]
    message = str(error).splitlines()[0] if str(error) else ""
    return f"{example.label}: {type(error).__name__}: {message} (line {where.lineno})"


def run_all(folder: Optional[Path] = None) -> int:
    """Runs every example; prints one line per failure; 1 when any failed, else 0."""
    failures = 0
    cases = examples(folder)
    for example in cases:
        with example_folder():
            try:
                example.run(example.code, example.label)
            except Exception as error:  # every failure is reported, none stops the run
                failures += 1
                print(failure_line(example, error))
    print(f"{len(cases) - failures} of {len(cases)} examples ran", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(run_all())
