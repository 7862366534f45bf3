"""Charts for the chart tests: decks made with python-pptx's `add_chart` for every chart type it
can write, the corpus decks that hold charts, and the oracle: what python-pptx reads from a
chart (plots, series names, categories as flattened labels, values, XY values, bubble sizes,
formulas) and what openpyxl reads from the workbook behind it.

python-pptx's plot classes stop at the 3-D types, so the oracle reads every plot through
python-pptx's own category and series readers, which work on any plot element."""

from __future__ import annotations

import datetime
import functools
import io
import re
import tempfile
import zipfile
from pathlib import Path
from typing import Dict, List, Optional, Tuple

from support import corpus_decks

try:
    import pptx
    from pptx.chart.category import Categories
    from pptx.chart.datalabel import DataLabels
    from pptx.chart.data import BubbleChartData, CategoryChartData, XyChartData
    from pptx.chart.series import _BaseCategorySeries
    from pptx.enum.chart import XL_CHART_TYPE
    from pptx.enum.shapes import MSO_SHAPE_TYPE
    from pptx.util import Emu
except ImportError:  # PyPy: python-pptx is a CPython test oracle
    pptx = None

try:
    import openpyxl
    from openpyxl.utils.cell import column_index_from_string, get_column_letter
    from openpyxl.utils.datetime import to_excel
except ImportError:
    openpyxl = None

CHART_PART = re.compile(r"ppt/charts/chart[^/]*\.xml")
XY_TYPES = {"scatter", "bubble"}
FRAME = (Emu(457200), Emu(457200), Emu(7315200), Emu(4572000)) if pptx else None

# ---- corpus decks with charts ---------------------------------------------------------------------


@functools.lru_cache(maxsize=1)
def corpus_chart_decks() -> List[Path]:
    """The corpus decks that hold a chart part."""
    found = []
    for deck in corpus_decks():
        with zipfile.ZipFile(deck) as archive:
            if any(CHART_PART.fullmatch(name) for name in archive.namelist()):
                found.append(deck)
    return found


# ---- decks made with python-pptx ------------------------------------------------------------------
#
# Every chart type with a workbook writer, each on its own slide with data labels showing the
# values (so a rendered page shows the numbers), then decks of the harder cases: multi-level,
# numeric and date categories, number formats, blank points, several charts on one slide and a
# chart inside a group.

CATEGORY_TYPES = ["AREA", "AREA_STACKED", "AREA_STACKED_100", "BAR_CLUSTERED", "BAR_STACKED", "BAR_STACKED_100",
                  "COLUMN_CLUSTERED", "COLUMN_STACKED", "COLUMN_STACKED_100", "DOUGHNUT", "DOUGHNUT_EXPLODED",
                  "LINE", "LINE_MARKERS", "LINE_MARKERS_STACKED", "LINE_MARKERS_STACKED_100", "LINE_STACKED",
                  "LINE_STACKED_100", "PIE", "PIE_EXPLODED", "RADAR", "RADAR_FILLED", "RADAR_MARKERS"]
XY_CHART_TYPES = ["XY_SCATTER", "XY_SCATTER_LINES", "XY_SCATTER_LINES_NO_MARKERS", "XY_SCATTER_SMOOTH",
                  "XY_SCATTER_SMOOTH_NO_MARKERS"]
BUBBLE_TYPES = ["BUBBLE", "BUBBLE_THREE_D_EFFECT"]
ONE_SERIES = {"PIE", "PIE_EXPLODED", "DOUGHNUT", "DOUGHNUT_EXPLODED"}


def category_data(series: int = 2, categories=("East", "West", "North & <South>"), number_format=None,
                  blanks=False):
    data = CategoryChartData(number_format=number_format) if number_format else CategoryChartData()
    data.categories = list(categories)
    for s in range(series):
        values = [10.25 * (s + 1) + 3 * i for i in range(len(categories))]
        if blanks:
            values[1] = None
        data.add_series(f"Series {s + 1}", values)
    return data


def xy_data(series: int = 2, points: int = 4):
    data = XyChartData()
    for s in range(series):
        added = data.add_series(f"XY {s + 1}")
        for i in range(points):
            added.add_data_point(1.5 * i + s, 20.75 + 4 * i - 2 * s)
    return data


def bubble_data(series: int = 2, points: int = 3):
    data = BubbleChartData()
    for s in range(series):
        added = data.add_series(f"Bubbles {s + 1}")
        for i in range(points):
            added.add_data_point(2 * i + s, 30.5 + 5 * i + s, 4 + i)
    return data


def multi_level_data():
    data = CategoryChartData()
    for region, cities in (("Europe", ("Paris", "Rome")), ("Asia", ("Tokyo", "Seoul", "Delhi"))):
        parent = data.add_category(region)
        for city in cities:
            parent.add_sub_category(city)
    data.add_series("Sales", [11.5, 12.5, 13.5, 14.5, 15.5])
    data.add_series("Costs", [1.25, 2.25, 3.25, 4.25, 5.25])
    return data


def data_for_type(name: str):
    if name in XY_CHART_TYPES:
        return xy_data()
    if name in BUBBLE_TYPES:
        return bubble_data()
    return category_data(series=1 if name in ONE_SERIES else 2)


def add_chart(shapes, type_name: str, data, frame=None, labels: bool = False):
    chart = shapes.add_chart(getattr(XL_CHART_TYPE, type_name), *(frame or FRAME), data).chart
    if labels:  # on each series: python-pptx's plot-level labels leave XY plots out
        for ser in chart._chartSpace.plotArea.iter_sers():
            DataLabels(ser.get_or_add_dLbls()).show_value = True
    return chart


def blank_slide(prs):
    return prs.slides.add_slide(prs.slide_layouts[6])


def write_types_deck(path: Path) -> Path:
    """One chart of every type per slide, data labels showing the values."""
    prs = pptx.Presentation()
    for name in CATEGORY_TYPES + XY_CHART_TYPES + BUBBLE_TYPES:
        add_chart(blank_slide(prs).shapes, name, data_for_type(name), labels=True)
    prs.save(path)
    return path


def write_features_deck(path: Path) -> Path:
    """Multi-level, numeric and date categories, number formats, blank points; three charts on
    one slide; a chart in a group beside one outside it."""
    prs = pptx.Presentation()
    add_chart(blank_slide(prs).shapes, "COLUMN_CLUSTERED", multi_level_data())
    slide = blank_slide(prs)
    half = (Emu(457200), Emu(457200), Emu(4114800), Emu(2743200))
    lower = (Emu(457200), Emu(3429000), Emu(4114800), Emu(2743200))
    add_chart(slide.shapes, "COLUMN_CLUSTERED", category_data(categories=(2021, 2022, 2023.5), number_format="0.0%"),
              half)
    add_chart(slide.shapes, "LINE_MARKERS", category_data(blanks=True, number_format="#,##0.00"), lower)
    dates = [datetime.date(2024, 1, 1) + datetime.timedelta(days=31 * i) for i in range(3)]
    add_chart(slide.shapes, "AREA", category_data(categories=dates), (Emu(4800600), Emu(457200), Emu(3886200),
                                                                       Emu(2743200)))
    slide = blank_slide(prs)
    group = slide.shapes.add_group_shape()
    add_chart(group.shapes, "BAR_STACKED", category_data(series=3), half)
    add_chart(slide.shapes, "PIE", category_data(series=1), lower)
    prs.save(path)
    return path


# Deck name -> writer.
PPTX_DECKS = {"pptx-chart-types": write_types_deck, "pptx-chart-features": write_features_deck}


@functools.lru_cache(maxsize=1)
def pptx_chart_folder() -> Path:
    return Path(tempfile.mkdtemp(prefix="velbrix-chart-decks-"))


@functools.lru_cache(maxsize=None)
def pptx_chart_deck(name: str) -> Path:
    """The python-pptx deck `name`, written once per session."""
    return PPTX_DECKS[name](pptx_chart_folder() / f"{name}.pptx")


# ---- the oracle: python-pptx ----------------------------------------------------------------------


def local_name(element) -> str:
    return element.tag.rsplit("}", 1)[-1]


def chart_frames_of(slide) -> list:
    """The graphic frames holding a chart on the slide, in document order, groups included."""
    def walk(shapes):
        for shape in shapes:
            if shape.shape_type == MSO_SHAPE_TYPE.GROUP:
                yield from walk(shape.shapes)
            elif getattr(shape, "has_chart", False) and shape.has_chart:
                yield shape

    return list(walk(slide.shapes))


@functools.lru_cache(maxsize=8)
def _presentation(path: str, mtime_ns: int):
    return pptx.Presentation(path)


def presentation(path):
    """The deck opened by python-pptx, kept for the next questions about the same file (read
    only: never edit what this returns)."""
    return _presentation(str(path), Path(path).stat().st_mtime_ns)


def chart_frames(path, slide_index: int) -> list:
    return chart_frames_of(presentation(path).slides[slide_index])


def slides_with_charts(path) -> List[int]:
    return [i for i, slide in enumerate(presentation(path).slides) if chart_frames_of(slide)]


def point_texts(source) -> list:
    """The c:v texts of a c:tx/c:cat/c:xVal/... element by idx, ptCount long (None where missing)."""
    if source is None:
        return []
    count = source.xpath(".//c:ptCount/@val")
    points = {int(pt.get("idx")): first(pt, "./c:v/text()") for pt in source.xpath(".//c:pt")}
    length = int(count[0]) if count else (max(points) + 1 if points else 0)
    return [points.get(i) for i in range(length)]


def as_number(text):
    """A point's text as a number where it is one, else the text."""
    if text is None:
        return None
    try:
        return float(text)
    except ValueError:
        return text


def first(element, path: str) -> Optional[str]:
    found = element.xpath(path)
    return str(found[0]) if found else None


def series_facts(ser, plot_type: str, categories) -> Dict:
    """One series as python-pptx reads it."""
    xy = plot_type in XY_TYPES
    values_tag = "c:yVal" if xy else "c:val"
    return {
        "name": _BaseCategorySeries(ser).name,
        "categories": None if xy else categories,
        "values": [as_number(v) for v in point_texts(first_element(ser, values_tag))] if xy
        else list(_BaseCategorySeries(ser).values),
        "x_values": [as_number(v) for v in point_texts(first_element(ser, "c:xVal"))] if xy else None,
        "sizes": [as_number(v) for v in point_texts(first_element(ser, "c:bubbleSize"))]
        if plot_type == "bubble" else None,
        "number_format": first(ser, f"./{values_tag}//c:formatCode/text()"),
        "references": {"name": first(ser, "./c:tx//c:f/text()"),
                       "categories": None if xy else first(ser, "./c:cat//c:f/text()"),
                       "values": first(ser, f"./{values_tag}//c:f/text()"),
                       "x_values": first(ser, "./c:xVal//c:f/text()") if xy else None,
                       "sizes": first(ser, "./c:bubbleSize//c:f/text()") if plot_type == "bubble" else None},
    }


def first_element(element, tag: str):
    found = element.xpath(f"./{tag}")
    return found[0] if found else None


def plot_categories(xChart) -> list:
    """python-pptx's categories of a plot: one label per category, a tuple (outermost first)
    for multi-level categories."""
    categories = Categories(xChart)
    labels = categories.flattened_labels
    if categories.depth > 1:
        return [list(label) for label in labels]
    return [label[0] for label in labels]


def chart_facts(chart) -> Dict:
    """A chart's plots and series as python-pptx reads them."""
    plots = []
    for xChart in chart._chartSpace.plotArea.iter_xCharts():
        plot_type = local_name(xChart)[: -len("Chart")]
        categories = None if plot_type in XY_TYPES else plot_categories(xChart)
        plots.append({"type": plot_type,
                      "bar_direction": first(xChart, "./c:barDir/@val"),
                      "grouping": first(xChart, "./c:grouping/@val"),
                      "series": [series_facts(ser, plot_type, categories) for ser in xChart.sers]})
    title = None
    if chart.has_title and chart.chart_title.has_text_frame:
        title = chart.chart_title.text_frame.text
    workbook = chart.part.chart_workbook.xlsx_part
    return {"chart_part": str(chart.part.partname).lstrip("/"), "title": title, "plots": plots,
            "workbook_part": str(workbook.partname).lstrip("/") if workbook is not None else None}


def slide_chart_facts(path, slide_index: int) -> List[Dict]:
    """Every chart of the slide: shape id, name and chart_facts, in document order."""
    return [{"shape_id": frame.shape_id, "name": frame.name, **chart_facts(frame.chart)}
            for frame in chart_frames(path, slide_index)]


def flat_series(facts: Dict) -> List[Dict]:
    """The series of a chart across its plots, in document order of the plots."""
    return [series for plot in facts["plots"] for series in plot["series"]]


def chart_workbook_blob(path, slide_index: int, chart_index: int) -> Optional[bytes]:
    part = chart_frames(path, slide_index)[chart_index].chart.part.chart_workbook.xlsx_part
    return part.blob if part is not None else None


def chart_xml(path, slide_index: int, chart_index: int):
    """The chart part's root element (lxml, python-pptx's classes)."""
    return chart_frames(path, slide_index)[chart_index].chart._chartSpace


# ---- the oracle: openpyxl -------------------------------------------------------------------------

RANGE = re.compile(r"^(?:'((?:[^']|'')+)'|([^!'\s]+))!\$?([A-Z]+)\$?(\d+)(?::\$?([A-Z]+)\$?(\d+))?$")


def parse_range(formula: str) -> Optional[Tuple[str, List[List[str]]]]:
    """(sheet, rows of cell coordinates) of a one-area range formula; None for anything else."""
    match = RANGE.match(formula or "")
    if not match:
        return None
    sheet = match[1].replace("''", "'") if match[1] else match[2]
    first_col, first_row = column_index_from_string(match[3]), int(match[4])
    last_col = column_index_from_string(match[5]) if match[5] else first_col
    last_row = int(match[6]) if match[6] else first_row
    return sheet, [[f"{get_column_letter(c)}{r}" for c in range(first_col, last_col + 1)]
                   for r in range(first_row, last_row + 1)]


def position(cell: str) -> Tuple[int, int]:
    """(row, column) of a cell coordinate such as "C12"."""
    column, row = re.match(r"([A-Z]+)(\d+)$", cell).groups()
    return int(row), column_index_from_string(column)


def range_cells(formula: str) -> List[Tuple[str, str]]:
    """(sheet, coordinate) of every cell of a one-area range formula."""
    parsed = parse_range(formula)
    if parsed is None:
        return []
    sheet, rows = parsed
    return [(sheet, cell) for row in rows for cell in row]


def comparable(value):
    """Cell values as numbers where they are numbers (dates as their serial numbers)."""
    if isinstance(value, (datetime.datetime, datetime.date, datetime.time, datetime.timedelta)):
        return float(to_excel(value))
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return float(value)
    return value


def workbook_cells(blob: bytes) -> Dict[Tuple[str, str], object]:
    """Every cell of every sheet that holds something, by (sheet, coordinate); formulas as text."""
    wb = openpyxl.load_workbook(io.BytesIO(blob))
    return {(ws.title, cell.coordinate): comparable(cell.value)
            for ws in wb.worksheets for row in ws.iter_rows() for cell in row if cell.value is not None}


def workbook_sheets(blob: bytes) -> List[str]:
    return openpyxl.load_workbook(io.BytesIO(blob), read_only=True).sheetnames


def table_header_cells(blob: bytes) -> set:
    """(sheet, coordinate) of every header cell of every table: a table column keeps its name."""
    wb = openpyxl.load_workbook(io.BytesIO(blob))
    found = set()
    for ws in wb.worksheets:
        for table in ws.tables.values():
            if table.headerRowCount == 0:
                continue
            column, row = re.match(r"([A-Z]+)(\d+)", table.ref.split(":")[0]).groups()
            start = column_index_from_string(column)
            found |= {(ws.title, f"{get_column_letter(start + i)}{row}") for i in range(len(table.tableColumns))}
    return found


def table_cells(blob: bytes, names) -> set:
    """(sheet, coordinate) of every cell of the named tables (by display name, any case)."""
    wanted = {name.lower() for name in names}
    wb = openpyxl.load_workbook(io.BytesIO(blob))
    found = set()
    for ws in wb.worksheets:
        for table in ws.tables.values():
            if table.displayName.lower() in wanted:
                found |= {(ws.title, cell.coordinate) for row in ws[table.ref] for cell in row}
    return found


def table_headers(blob: bytes) -> Dict[str, Tuple[List[str], List[object]]]:
    """Table name -> (column names, header cell values), for tables with a header row."""
    wb = openpyxl.load_workbook(io.BytesIO(blob))
    found = {}
    for ws in wb.worksheets:
        for table in ws.tables.values():
            if table.headerRowCount == 0:
                continue
            first_cell = table.ref.split(":")[0]
            column, row = re.match(r"([A-Z]+)(\d+)", first_cell).groups()
            start = column_index_from_string(column)
            names = [c.name for c in table.tableColumns]
            found[table.displayName] = (names, [ws.cell(row=int(row), column=start + i).value
                                                for i in range(len(names))])
    return found
