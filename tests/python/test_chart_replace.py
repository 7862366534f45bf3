"""New data for charts: decks made with python-pptx's add_chart (bar, line, pie, XY, bubble) and
the charts of the corpus take new data of the same size, fewer and more points, one series
more and one less, and blank points. python-pptx must read exactly the new data back, openpyxl
the new values in the workbook's cells behind the chart's formulas with every other cell and
sheet as it was; the output adds no package defect and no schema violation, and the input is
untouched. Bad requests are refused with the project's message, and nothing is written."""

import io
import json
import re
import zipfile

import pytest

# The oracles: python-pptx, openpyxl and lxml (CPython only).
pytest.importorskip("pptx")
pytest.importorskip("openpyxl")
pytest.importorskip("lxml")

import openpyxl  # noqa: E402
from lxml import etree  # noqa: E402
from openpyxl.utils.cell import column_index_from_string, get_column_letter
from pptx import Presentation
from pptx.chart.data import BubbleChartData, CategoryChartData, XyChartData
from pptx.enum.chart import XL_CHART_TYPE
from pptx.shapes.group import GroupShape
from pptx.util import Emu

import velbrix_native
from package_checks import assert_no_new_defects, assert_no_new_violations
from support import corpus_decks, rewrite_zip

C = "http://schemas.openxmlformats.org/drawingml/2006/chart"
NS = {"c": C}
XY_TYPES = ("scatterChart", "bubbleChart")
KEPT_CELL = ("K20", "kept")


# ---- decks made with python-pptx ------------------------------------------------------------

def category_data(categories, series):
    data = CategoryChartData()
    data.categories = categories
    for name, values in series:
        data.add_series(name, values)
    return data


def xy_data(series, bubble=False):
    data = BubbleChartData() if bubble else XyChartData()
    for name, points in series:
        added = data.add_series(name)
        for point in points:
            added.add_data_point(*point)
    return data


MADE = {
    "bar": (XL_CHART_TYPE.COLUMN_CLUSTERED,
            lambda: category_data(["a", "b", "c"], [("s1", (1, 2, 3)), ("s2", (4, 5, 6))])),
    "line": (XL_CHART_TYPE.LINE_MARKERS,
             lambda: category_data(["a", "b", "c"], [("s1", (1, 2, 3)), ("s2", (4, 5, 6))])),
    "pie": (XL_CHART_TYPE.PIE, lambda: category_data(["a", "b", "c"], [("s1", (1, 2, 3))])),
    "xy": (XL_CHART_TYPE.XY_SCATTER,
           lambda: xy_data([("s1", [(1, 2), (3, 4)]), ("s2", [(5, 6), (7, 8), (9, 10)])])),
    "bubble": (XL_CHART_TYPE.BUBBLE,
               lambda: xy_data([("s1", [(1, 2, 3), (3, 4, 5)]), ("s2", [(5, 6, 7), (7, 8, 9)])], bubble=True)),
}


def made_deck(path, kind, labels=False):
    """A one-slide deck with a chart of `kind`; its workbook has a far cell and a second sheet
    that no replacement may touch."""
    chart_type, data = MADE[kind]
    prs = Presentation()
    slide = prs.slides.add_slide(prs.slide_layouts[6])
    chart = slide.shapes.add_chart(chart_type, Emu(500000), Emu(500000), Emu(6000000), Emu(4000000), data()).chart
    if labels:
        chart.plots[0].has_data_labels = True
        chart.plots[0].data_labels.show_value = True
    workbook = chart.part.chart_workbook
    book = openpyxl.load_workbook(io.BytesIO(workbook.xlsx_part.blob))
    book["Sheet1"][KEPT_CELL[0]] = KEPT_CELL[1]
    notes = book.create_sheet("Notes")
    notes["A1"], notes["B2"] = "note", 3
    blob = io.BytesIO()
    book.save(blob)
    workbook.update_from_xlsx_blob(blob.getvalue())
    prs.save(path)
    return path


def category_request(categories, series, number_format=None):
    data = {"categories": categories, "series": [{"name": n, "values": v} for n, v in series]}
    if number_format:
        data["number_format"] = number_format
    return data


def xy_request(series):
    return {"series": [dict(zip(("name", "x_values", "values", "sizes"), s)) for s in series]}


CATEGORY_CASES = {
    "same size": category_request(["x", "y", "z"], [("n1", [9, 8, 7]), ("n2", [1.5, -2, 3e3])]),
    "fewer points": category_request(["x", "y"], [("n1", [9, 8]), ("n2", [1, 2])]),
    "more points": category_request(["v", "w", "x", "y", "z"], [("n1", [1, 2, 3, 4, 5]), ("n2", [5, 4, 3, 2, 1])]),
    "one series more": category_request(["x", "y", "z"], [("n1", [1, 2, 3]), ("n2", [4, 5, 6]), ("n3", [7, 8, 9])]),
    "one series less": category_request(["x", "y", "z"], [("n1", [1, 2, 3])]),
    "blank points": category_request(["x", "y", "z"], [("n1", [None, 2, 3]), ("n2", [4, None, None])], "0.0"),
}
XY_CASES = {
    "same size": xy_request([("n1", [1, 2], [3, 4]), ("n2", [5, 6, 7], [8, 9, 10])]),
    "fewer points": xy_request([("n1", [1], [3]), ("n2", [5, 6], [8, 9])]),
    "more points": xy_request([("n1", [1, 2, 3, 4], [4, 3, 2, 1]), ("n2", [5, 6, 7, 8, 9], [1, 2, 3, 4, 5])]),
    "one series more": xy_request([("n1", [1, 2], [3, 4]), ("n2", [5, 6], [7, 8]), ("n3", [9, 10], [11, 12])]),
    "one series less": xy_request([("n1", [1, 2, 3], [3, 4, 5])]),
    "blank points": xy_request([("n1", [1, 2], [None, 4]), ("n2", [5, 6, 7], [8, None, 10])]),
}
BUBBLE_CASES = {
    "same size": xy_request([("n1", [1, 2], [3, 4], [5, 6]), ("n2", [5, 6], [7, 8], [1, 2])]),
    "fewer points": xy_request([("n1", [1], [3], [5]), ("n2", [5], [7], [1])]),
    "more points": xy_request([("n1", [1, 2, 3], [3, 4, 5], [5, 6, 7]), ("n2", [5, 6, 7], [7, 8, 9], [1, 2, 3])]),
    "one series more": xy_request([("n1", [1], [2], [3]), ("n2", [4], [5], [6]), ("n3", [7], [8], [9])]),
    "one series less": xy_request([("n1", [1, 2], [3, 4], [5, 6])]),
    "blank points": xy_request([("n1", [1, 2], [None, 4], [5, 6]), ("n2", [5, 6], [7, 8], [None, 2])]),
}
CASES = {"bar": CATEGORY_CASES, "line": CATEGORY_CASES, "xy": XY_CASES, "bubble": BUBBLE_CASES,
         "pie": {name: {**data, "series": data["series"][:1]} for name, data in CATEGORY_CASES.items()
                 if name != "one series less"}}


# ---- reading back ---------------------------------------------------------------------------

def charts_in_order(shapes):
    """The charts of a shape tree in document order, groups included."""
    for shape in shapes:
        if isinstance(shape, GroupShape):
            yield from charts_in_order(shape.shapes)
        elif getattr(shape, "has_chart", False) and shape.has_chart:
            yield shape.chart


def chart_at(path, slide_index, chart_index):
    slide = Presentation(path).slides[slide_index]
    return list(charts_in_order(slide.shapes))[chart_index]


def cache_points(ser, element):
    """The cached numbers of a series' c:xVal / c:bubbleSize, None where a point is blank."""
    count = ser.xpath(f"./c:{element}//c:ptCount/@val")
    points = [None] * (int(count[0]) if count else 0)
    for pt in ser.xpath(f"./c:{element}//c:pt"):
        points[int(pt.get("idx"))] = float(pt.xpath("./c:v")[0].text)
    return points


class CachedSeries:
    """A series of a plot python-pptx does not read (3-D area charts), read from its caches."""

    def __init__(self, ser):
        self._element = ser
        names = ser.xpath("./c:tx//c:v/text()")
        self.name = names[0] if names else ""
        self.values = cache_points(ser, "val")


def plot_series(plot):
    try:
        return list(plot.series)
    except NotImplementedError:
        sers = plot._element.xpath("./c:ser")
        return [CachedSeries(ser) for ser in sorted(sers, key=lambda ser: int(ser.xpath("./c:order/@val")[0]))]


def all_series(chart):
    return [series for plot in chart.plots for series in plot_series(plot)]


def is_xy(chart):
    return any(plot._element.tag.endswith(XY_TYPES) for plot in chart.plots)


def read_data(chart):
    """The data python-pptx reads from the chart, in the request's form."""
    series = []
    for s in all_series(chart):
        entry = {"name": s.name or None, "values": list(s.values)}
        if is_xy(chart):
            entry["x_values"] = cache_points(s._element, "xVal")
            if s._element.xpath("./c:bubbleSize"):
                entry["sizes"] = cache_points(s._element, "bubbleSize")
        series.append(entry)
    data = {"series": series}
    if not is_xy(chart):
        data["categories"] = list(chart.plots[0].categories)
    return data


def expected_data(request):
    series = [{k: v for k, v in s.items() if k in ("name", "values", "x_values", "sizes")} for s in request["series"]]
    for s in series:
        s.setdefault("name", None)
    data = {"series": series}
    if "categories" in request:
        data["categories"] = request["categories"]
    return data


FORMULA = re.compile(r"^(?:'((?:[^']|'')+)'|([^!]+))!\$([A-Z]+)\$(\d+)(?::\$([A-Z]+)\$(\d+))?$")


def formula_cells(formula):
    """(sheet, [cell, ...]) of a one-area range formula, row by row."""
    m = FORMULA.match(formula)
    assert m, formula
    sheet = m.group(1).replace("''", "'") if m.group(1) else m.group(2)
    first_col, first_row = column_index_from_string(m.group(3)), int(m.group(4))
    last_col = column_index_from_string(m.group(5) or m.group(3))
    last_row = int(m.group(6) or m.group(4))
    return sheet, [f"{get_column_letter(c)}{r}" for r in range(first_row, last_row + 1)
                   for c in range(first_col, last_col + 1)]


def chart_formulas(chart):
    """{(series position, element): formula} of the chart's series."""
    found = {}
    for i, s in enumerate(all_series(chart)):
        for element in ("tx", "cat", "val", "xVal", "yVal", "bubbleSize"):
            f = s._element.xpath(f"./c:{element}//c:f/text()")
            if f:
                found[(i, element)] = f[0]
    return found


def sheet_values(blob):
    book = openpyxl.load_workbook(io.BytesIO(blob))
    return {ws.title: {c.coordinate: c.value for row in ws.iter_rows() for c in row if c.value is not None}
            for ws in book.worksheets}


def box(cells):
    """The rectangle around cells, as (rows, columns) ranges."""
    rows = [int(re.sub(r"[A-Z]", "", c)) for c in cells]
    cols = [column_index_from_string(re.sub(r"\d", "", c)) for c in cells]
    return range(min(rows), max(rows) + 1), range(min(cols), max(cols) + 1)


def in_box(cell, rectangle):
    rows, cols = rectangle
    return int(re.sub(r"[A-Z]", "", cell)) in rows and column_index_from_string(re.sub(r"\d", "", cell)) in cols


def check_workbook(before_chart, after_chart, request):
    """The cells behind the new formulas hold the new data; cells of old formulas that no new
    one takes are empty; every cell outside the chart's block, and every other sheet, as it was."""
    before = sheet_values(before_chart.part.chart_workbook.xlsx_part.blob)
    after = sheet_values(after_chart.part.chart_workbook.xlsx_part.blob)
    old, new = chart_formulas(before_chart), chart_formulas(after_chart)
    taken = {}
    for (i, element), formula in new.items():
        sheet, cells = formula_cells(formula)
        wanted = request_values(request, i, element)
        got = [after[sheet].get(cell) for cell in cells]
        assert got == wanted, (element, formula, got, wanted)
        taken.setdefault(sheet, set()).update(cells)
    block = {}
    for formula in list(old.values()) + list(new.values()):
        sheet, cells = formula_cells(formula)
        block.setdefault(sheet, set()).update(cells)
    for formula in old.values():
        sheet, cells = formula_cells(formula)
        for cell in cells:
            if cell not in taken.get(sheet, ()):
                assert after[sheet].get(cell) is None, (formula, cell, after[sheet].get(cell))
    for sheet, cells in before.items():
        rectangle = box(block[sheet]) if sheet in block else None
        kept = {c: v for c, v in cells.items() if rectangle is None or not in_box(c, rectangle)}
        now = {c: v for c, v in after[sheet].items() if rectangle is None or not in_box(c, rectangle)}
        assert now == kept, sheet


def request_values(request, i, element):
    series = request["series"][i]
    if element == "tx":
        return [series["name"]]
    if element == "cat":
        return request["categories"]
    key = {"val": "values", "yVal": "values", "xVal": "x_values", "bubbleSize": "sizes"}[element]
    return series[key]


def replace(source, output, data, slide_index=0, chart_index=0):
    return json.loads(velbrix_native.replace_chart_data_json(str(source), str(output), slide_index, chart_index,
                                                            json.dumps(data)))


# ---- made decks -----------------------------------------------------------------------------

MADE_CASES = [pytest.param(kind, name, id=f"{kind}-{name}") for kind, cases in CASES.items() for name in cases]


@pytest.mark.parametrize("kind,case", MADE_CASES)
def test_made_charts_read_back_the_new_data(tmp_path, kind, case):
    source = made_deck(tmp_path / "in.pptx", kind)
    original = source.read_bytes()
    request = CASES[kind][case]
    output = tmp_path / "out.pptx"
    result = replace(source, output, request)
    before, after = chart_at(source, 0, 0), chart_at(output, 0, 0)
    old_count = len(all_series(before))
    assert result["chart_part"] == after.part.partname.lstrip("/")
    assert result["workbook_part"] == after.part.chart_workbook.xlsx_part.partname.lstrip("/")
    assert (result["workbook_updated"], result["workbook_external"]) == (True, False)
    assert result["series_count"] == len(request["series"])
    assert result["category_count"] == len(request.get("categories", []))
    assert result["series_added"] == max(0, len(request["series"]) - old_count)
    assert result["series_removed"] == max(0, old_count - len(request["series"]))
    assert read_data(after) == expected_data(request)
    check_workbook(before, after, request)
    assert source.read_bytes() == original
    assert_no_new_defects(source, output)
    assert_no_new_violations(source, output)


def test_added_series_copy_the_last_one_with_fresh_numbers(tmp_path):
    source = made_deck(tmp_path / "in.pptx", "line")
    replace(source, tmp_path / "out.pptx", CATEGORY_CASES["one series more"])
    series = [s._element for s in all_series(chart_at(tmp_path / "out.pptx", 0, 0))]
    assert [(s.xpath("./c:idx/@val"), s.xpath("./c:order/@val")) for s in series] == [
        (["0"], ["0"]), (["1"], ["1"]), (["2"], ["2"])]
    data_elements = {f"{{{C}}}{name}" for name in ("idx", "order", "tx", "cat", "val")}
    formatting = lambda s: [etree.tostring(child) for child in s if child.tag not in data_elements]
    assert [child.tag for child in series[2]] == [child.tag for child in series[1]]
    assert formatting(series[2]) == formatting(series[1])


# ---- charts without a workbook of their own ---------------------------------------------------

def without_workbook(source, target, external):
    """The deck with its chart's workbook linked from outside, or with no workbook at all."""
    with zipfile.ZipFile(source) as z:
        rels_name = next(n for n in z.namelist() if n.startswith("ppt/charts/_rels/"))
        chart_name = rels_name.replace("_rels/", "").removesuffix(".rels")
        rels, chart = z.read(rels_name).decode(), z.read(chart_name).decode()
    if external:
        rels = re.sub(r'Target="[^"]*"', 'Target="file:///C:/data/book.xlsx" TargetMode="External"', rels)
        rels = rels.replace("/package\"", "/oleObject\"")
        replace_parts = {rels_name: rels}
    else:
        rels = re.sub(r"<Relationship [^>]*/>", "", rels)
        chart = re.sub(r"<c:externalData [^>]*>.*?</c:externalData>|<c:externalData [^>]*/>", "", chart, flags=re.S)
        replace_parts = {rels_name: rels, chart_name: chart}
    rewrite_zip(source, target, replace=replace_parts)
    return target


@pytest.mark.parametrize("external", [True, False], ids=["external", "none"])
def test_charts_without_an_embedded_workbook_get_their_caches(tmp_path, external):
    source = without_workbook(made_deck(tmp_path / "made.pptx", "bar"), tmp_path / "in.pptx", external)
    request = CATEGORY_CASES["more points"]
    result = replace(source, tmp_path / "out.pptx", request)
    assert (result["workbook_updated"], result["workbook_external"]) == (False, external)
    assert (result["workbook_part"] is None) == (not external)
    after = chart_at(tmp_path / "out.pptx", 0, 0)
    assert read_data(after) == expected_data(request)
    assert list(chart_formulas(after).values())[:3] == ["Sheet1!$B$1", "Sheet1!$A$2:$A$6", "Sheet1!$B$2:$B$6"]
    assert_no_new_defects(source, tmp_path / "out.pptx")


# ---- refusals ---------------------------------------------------------------------------------

def broken_chart_part(source, target, how):
    with zipfile.ZipFile(source) as z:
        chart_name = next(n for n in z.namelist() if re.match(r"ppt/charts/chart\d+\.xml$", n))
        workbook_name = next(n for n in z.namelist() if n.startswith("ppt/embeddings/"))
    if how == "missing chart":
        rewrite_zip(source, target, drop=[chart_name])
    elif how == "chart not XML":
        rewrite_zip(source, target, replace={chart_name: b"<c:chartSpace><c:chart>"})
    else:
        rewrite_zip(source, target, replace={workbook_name: b"not a workbook"})
    return target


REFUSALS = [
    ("bar", {"categories": ["a"], "series": [{"values": [1]}]}, 0, 1, "invalid input: chart index 1 was not found"),
    ("bar", {"series": [{"x_values": [1], "values": [2]}]}, 0, 0,
     "invalid input: XY data does not fit a bar chart, which takes category data"),
    ("xy", {"categories": ["a"], "series": [{"values": [2]}]}, 0, 0,
     "invalid input: category data does not fit a scatter chart, which takes XY data"),
    ("xy", {"series": [{"x_values": [1], "values": [2], "sizes": [3]}]}, 0, 0,
     "invalid input: bubble data does not fit a scatter chart, which takes XY data"),
    ("bubble", {"series": [{"x_values": [1], "values": [2]}]}, 0, 0,
     "invalid input: XY data does not fit a bubble chart, which takes bubble data"),
    ("bar", {"categories": ["a"], "series": [{"values": [1]}]}, 3, 0, "invalid input: slide index 3 was not found"),
]


@pytest.mark.parametrize("kind,data,slide_index,chart_index,message", REFUSALS)
def test_requests_that_do_not_fit_are_refused(tmp_path, kind, data, slide_index, chart_index, message):
    source = made_deck(tmp_path / "in.pptx", kind)
    output = tmp_path / "out" / "out.pptx"
    with pytest.raises(RuntimeError) as error:
        replace(source, output, data, slide_index, chart_index)
    assert str(error.value) == message
    assert not output.exists()


@pytest.mark.parametrize("text", ['{"series": [{"values": [NaN]}]}', '{"series": [{"values": [1e999]}]}',
                                  '{"categories": ["a", "b"], "series": [{"values": [1]}]}',
                                  '{"series": []}', '{"series": [{"values": [1]}'])
def test_malformed_data_is_refused(tmp_path, text):
    source = made_deck(tmp_path / "in.pptx", "bar")
    output = tmp_path / "out.pptx"
    with pytest.raises(RuntimeError, match="^argument 'data_json': "):
        velbrix_native.replace_chart_data_json(str(source), str(output), 0, 0, text)
    assert not output.exists()


@pytest.mark.parametrize("how", ["missing chart", "chart not XML", "workbook not a workbook"])
def test_broken_parts_are_refused(tmp_path, how):
    source = broken_chart_part(made_deck(tmp_path / "made.pptx", "bar"), tmp_path / "in.pptx", how)
    output = tmp_path / "out.pptx"
    with pytest.raises(RuntimeError) as error:
        replace(source, output, CATEGORY_CASES["same size"])
    assert str(error.value).split(": ")[0] in ("invalid input", "xml error", "zip error")
    if how == "missing chart":
        assert str(error.value) == "invalid input: chart part ppt/charts/chart1.xml was not found"
    assert not output.exists()


# ---- the corpus -------------------------------------------------------------------------------

def corpus_charts():
    found = []
    for deck in corpus_decks():
        prs = Presentation(deck)
        for slide_index, slide in enumerate(prs.slides):
            for chart_index, chart in enumerate(charts_in_order(slide.shapes)):
                found.append(pytest.param(deck, slide_index, chart_index,
                                          id=f"{deck.name}:{slide_index}:{chart_index}"))
    return found


def corpus_request(chart, more):
    """New data for a corpus chart: one point more (or one fewer) and the same series count."""
    series = all_series(chart)
    points = max(1, len(list(series[0].values)) + (1 if more else -1))
    if is_xy(chart):
        bubble = any(s._element.xpath("./c:bubbleSize") for s in series)
        return xy_request([(f"n{i}", [float(p) for p in range(points)], [i + p / 2 for p in range(points)])
                           + (([p + 1 for p in range(points)],) if bubble else ()) for i in range(len(series))])
    return category_request([f"c{p}" for p in range(points)],
                            [(f"n{i}", [i * 10 + p for p in range(points)]) for i in range(len(series))])


# Charts whose workbook cannot take the data: their series name cells are named through an Excel
# table's structured references, which the workbook update does not follow.
# Charts whose formulas name table columns (Table13[Series 2]): their cells are checked by the sweep,
# which resolves the tables.
TABLE_COLUMN_CHARTS = {"cht-replace-data.pptx:6:0"}


@pytest.mark.parametrize("deck,slide_index,chart_index", corpus_charts())
@pytest.mark.parametrize("more", [True, False], ids=["more", "fewer"])
def test_corpus_charts_read_back_the_new_data(tmp_path, deck, slide_index, chart_index, more):
    before = chart_at(deck, slide_index, chart_index)
    output = tmp_path / "out.pptx"
    if not all_series(before):
        with pytest.raises(RuntimeError, match="^invalid input: the chart has no series for new data to follow$"):
            replace(deck, output, category_request(["a"], [("n", [1])]), slide_index, chart_index)
        return
    request = corpus_request(before, more)
    result = replace(deck, output, request, slide_index, chart_index)
    after = chart_at(output, slide_index, chart_index)
    assert result["chart_part"] == after.part.partname.lstrip("/")
    assert read_data(after) == expected_data(request)
    if result["workbook_updated"] and f"{deck.name}:{slide_index}:{chart_index}" not in TABLE_COLUMN_CHARTS:
        check_workbook(before, after, request)
    assert_no_new_defects(deck, output)
    assert_no_new_violations(deck, output)
