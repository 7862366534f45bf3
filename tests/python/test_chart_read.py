"""Reading chart data: every chart of the corpus decks and of decks made by python-pptx's add_chart
for each chart type it offers reads as python-pptx reads it (categories, flattened for multi-level
ones, series names, values, XY values); refusals name what is wrong; the deck is never changed."""

import json
import math
import subprocess
import sys
import zipfile

import pytest

import velbrix_native
from support import corpus_decks, rewrite_zip
from velbrix import _examples

try:
    import pptx
    from pptx.chart.data import BubbleChartData, CategoryChartData, XyChartData
    from pptx.enum.chart import XL_CHART_TYPE
    from pptx.shapes.group import GroupShape
    from pptx.util import Inches
except ImportError:  # PyPy runs without python-pptx
    pptx = None

needs_pptx = pytest.mark.skipif(pptx is None, reason="python-pptx is not installed")


def read(path, slide_index=0):
    return json.loads(velbrix_native.read_chart_data_json(str(path), slide_index))


# ---- what python-pptx reads ------------------------------------------------------------------


def chart_frames(shapes):
    """The chart frames among shapes, groups entered, in document order."""
    for shape in shapes:
        if isinstance(shape, GroupShape):
            yield from chart_frames(shape.shapes)
        elif getattr(shape, "has_chart", False) and shape.has_chart:
            yield shape


def number_or_none(value):
    return None if value is None or math.isnan(value) else value


def label_matches(ours, theirs):
    """A category label of ours against python-pptx's text ("" for a missing one)."""
    if ours is None:
        return theirs == ""
    if isinstance(ours, str):
        return ours == theirs
    return ours == float(theirs)


def x_values_of(series):
    """python-pptx's x values of an XY series, read as it reads the y values."""
    x = series._element.xVal
    if x is None:
        return None
    return [number_or_none(x.pt_v(i)) for i in range(x.ptCount_val)]


def assert_plot_matches(ours, plot, where):
    theirs = list(plot.series)
    assert len(ours["series"]) == len(theirs), where
    for s, (mine, series) in enumerate(zip(ours["series"], theirs)):
        here = f"{where} series {s}"
        # python-pptx reads a name only from a point; a name written in place (c:tx/c:v) reads as "".
        assert (mine["name"] or "") == series.name or (series.name == "" and mine["references"]["name"] is None), here
        assert mine["values"] == [number_or_none(v) for v in series.values], here
        if mine["x_values"] is not None:
            assert mine["categories"] is None, here
            assert mine["x_values"] == x_values_of(series), here
    categories = plot.categories
    first = next((s["categories"] for s in ours["series"] if s["categories"] is not None), None)
    if first is None or categories.depth == 0:
        return
    if categories.depth > 1:
        flattened = [labels for labels in first if labels is not None]
        assert [tuple(labels) for labels in flattened] == list(categories.flattened_labels), where
    else:
        assert len(first) == len(categories), where
        for ours_label, theirs_label in zip(first, categories):
            assert label_matches(ours_label, theirs_label), (where, ours_label, theirs_label)


def assert_slide_matches(path, slide_index, slide):
    reading = read(path, slide_index)
    frames = list(chart_frames(slide.shapes))
    charts = reading["charts"]
    assert [c["shape_id"] for c in charts] == [f.shape_id for f in frames], (path, slide_index)
    for chart, frame in zip(charts, frames):
        where = f"{path.name} slide {slide_index} chart {chart['chart_index']}"
        assert chart["name"] == frame.name, where
        assert chart["chart_part"] == frame.chart.part.partname.lstrip("/"), where
        plots = list(frame.chart.plots)
        assert len(chart["plots"]) == len(plots), where
        for p, (ours, plot) in enumerate(zip(chart["plots"], plots)):
            assert_plot_matches(ours, plot, f"{where} plot {p}")
        if frame.chart.has_title and frame.chart.chart_title.has_text_frame:
            assert chart["title"] == frame.chart.chart_title.text_frame.text, where
    return len(charts)


# ---- the corpus ------------------------------------------------------------------------------


def chart_decks():
    return [p for p in corpus_decks() if "ppt/charts/" in " ".join(_names(p))]


def _names(path):
    with zipfile.ZipFile(path) as archive:
        return archive.namelist()


@needs_pptx
@pytest.mark.parametrize("path", chart_decks(), ids=lambda p: p.name)
def test_corpus_charts_read_as_python_pptx_reads_them(path):
    before = path.read_bytes()
    prs = pptx.Presentation(str(path))
    for index, slide in enumerate(prs.slides):
        assert_slide_matches(path, index, slide)
    assert path.read_bytes() == before


def test_corpus_has_charts_to_read():
    if not corpus_decks():
        pytest.skip("no corpus")
    assert len(chart_decks()) >= 20


# ---- decks made by python-pptx ----------------------------------------------------------------

# Each chart type python-pptx can add: the plot it reads as (type, bar direction, grouping) and
# the data it takes.
CHART_TYPES = {
    "AREA": ("area", None, "standard", "category"),
    "AREA_STACKED": ("area", None, "stacked", "category"),
    "AREA_STACKED_100": ("area", None, "percentStacked", "category"),
    "BAR_CLUSTERED": ("bar", "bar", "clustered", "category"),
    "BAR_STACKED": ("bar", "bar", "stacked", "category"),
    "BAR_STACKED_100": ("bar", "bar", "percentStacked", "category"),
    "COLUMN_CLUSTERED": ("bar", "col", "clustered", "category"),
    "COLUMN_STACKED": ("bar", "col", "stacked", "category"),
    "COLUMN_STACKED_100": ("bar", "col", "percentStacked", "category"),
    "DOUGHNUT": ("doughnut", None, None, "category"),
    "DOUGHNUT_EXPLODED": ("doughnut", None, None, "category"),
    "LINE": ("line", None, "standard", "category"),
    "LINE_MARKERS": ("line", None, "standard", "category"),
    "LINE_MARKERS_STACKED": ("line", None, "stacked", "category"),
    "LINE_MARKERS_STACKED_100": ("line", None, "percentStacked", "category"),
    "LINE_STACKED": ("line", None, "stacked", "category"),
    "LINE_STACKED_100": ("line", None, "percentStacked", "category"),
    "PIE": ("pie", None, None, "category"),
    "PIE_EXPLODED": ("pie", None, None, "category"),
    "RADAR": ("radar", None, None, "category"),
    "RADAR_FILLED": ("radar", None, None, "category"),
    "RADAR_MARKERS": ("radar", None, None, "category"),
    "XY_SCATTER": ("scatter", None, None, "xy"),
    "XY_SCATTER_LINES": ("scatter", None, None, "xy"),
    "XY_SCATTER_LINES_NO_MARKERS": ("scatter", None, None, "xy"),
    "XY_SCATTER_SMOOTH": ("scatter", None, None, "xy"),
    "XY_SCATTER_SMOOTH_NO_MARKERS": ("scatter", None, None, "xy"),
    "BUBBLE": ("bubble", None, None, "bubble"),
    "BUBBLE_THREE_D_EFFECT": ("bubble", None, None, "bubble"),
}

SERIES = [("Sales & costs", (1.5, None, -2.0, 1e-7)), ("Q2", (4.0, 5.25, 6.0, 12345678.9))]


def chart_data(kind, categories):
    if kind == "category":
        data = CategoryChartData(number_format="0.00")
        data.categories = categories
        for name, values in SERIES:
            data.add_series(name, values)
        return data
    data = XyChartData() if kind == "xy" else BubbleChartData()
    for s, (name, values) in enumerate(SERIES):
        series = data.add_series(name)
        for i, y in enumerate(values):
            if y is None:
                continue
            if kind == "xy":
                series.add_data_point(i + 0.5 * s, y)
            else:
                series.add_data_point(i + 0.5 * s, y, 3 + i)
    return data


def add_chart_deck(path, type_name, categories=("North", "South", "East", "West"), grouped=False):
    prs = pptx.Presentation()
    slide = prs.slides.add_slide(prs.slide_layouts[6])
    shapes = slide.shapes.add_group_shape().shapes if grouped else slide.shapes
    kind = CHART_TYPES[type_name][3]
    shapes.add_chart(getattr(XL_CHART_TYPE, type_name), Inches(1), Inches(1), Inches(6), Inches(4),
                     chart_data(kind, categories))
    prs.save(str(path))
    return path


@needs_pptx
@pytest.mark.parametrize("type_name", sorted(CHART_TYPES))
def test_added_charts_read_as_python_pptx_reads_them(tmp_path, type_name):
    path = add_chart_deck(tmp_path / "chart.pptx", type_name)
    assert assert_slide_matches(path, 0, pptx.Presentation(str(path)).slides[0]) == 1
    chart = read(path)["charts"][0]
    plot_type, bar_direction, grouping, kind = CHART_TYPES[type_name]
    plot = chart["plots"][0]
    assert (plot["type"], plot["bar_direction"], plot["grouping"]) == (plot_type, bar_direction, grouping)
    assert chart["workbook_part"].startswith("ppt/embeddings/") and not chart["workbook_external"]
    first = plot["series"][0]
    assert first["name"] == "Sales & costs"
    assert first["references"]["name"].startswith("Sheet1!$")
    if kind == "category":
        assert first["categories"] == ["North", "South", "East", "West"]
        assert first["values"] == [1.5, None, -2.0, 1e-7]
        assert first["number_format"] == "0.00"
        assert first["references"]["values"] == "Sheet1!$B$2:$B$5"
        assert first["x_values"] is None and first["sizes"] is None
    else:
        assert first["categories"] is None
        assert first["x_values"] == [0, 2, 3] and first["values"] == [1.5, -2.0, 1e-7]
        assert first["sizes"] == ([3, 5, 6] if kind == "bubble" else None)


@needs_pptx
@pytest.mark.parametrize("label, categories, expected", [
    ("numbers", (1.5, 2, 30, 4e-3), [1.5, 2, 30, 0.004]),
    ("dates", tuple(__import__("datetime").date(2024, 1, d) for d in (1, 2, 3, 4)), [45292, 45293, 45294, 45295]),
])
def test_numeric_categories_read_as_numbers(tmp_path, label, categories, expected):
    path = add_chart_deck(tmp_path / f"{label}.pptx", "LINE", categories)
    assert read(path)["charts"][0]["plots"][0]["series"][0]["categories"] == expected
    assert_slide_matches(path, 0, pptx.Presentation(str(path)).slides[0])


@needs_pptx
def test_multi_level_categories_and_charts_in_groups(tmp_path):
    prs = pptx.Presentation()
    slide = prs.slides.add_slide(prs.slide_layouts[6])
    data = CategoryChartData()
    for country, cities in (("US", ("SF", "LA")), ("UK", ("London",))):
        parent = data.add_category(country)
        for city in cities:
            parent.add_sub_category(city)
    data.add_series("Population", (0.8, 3.9, 8.9))
    outer = slide.shapes.add_group_shape()
    inner = outer.shapes.add_group_shape()
    inner.shapes.add_chart(XL_CHART_TYPE.COLUMN_CLUSTERED, 0, 0, Inches(4), Inches(3), data)
    slide.shapes.add_chart(XL_CHART_TYPE.PIE, Inches(5), 0, Inches(4), Inches(3), chart_data("category", ("a", "b", "c", "d")))
    path = tmp_path / "groups.pptx"
    prs.save(str(path))
    assert assert_slide_matches(path, 0, pptx.Presentation(str(path)).slides[0]) == 2
    charts = read(path)["charts"]
    assert [c["chart_index"] for c in charts] == [0, 1]
    assert charts[0]["plots"][0]["series"][0]["categories"] == [["US", "SF"], ["US", "LA"], ["UK", "London"]]


# ---- refusals and edge cases, on the example chart deck ----------------------------------------


@pytest.fixture
def chart_deck(tmp_path):
    return _examples.write_parts(tmp_path / "chart.pptx", _examples.chart_deck_parts())


def test_example_deck_reads_its_chart(chart_deck):
    reading = read(chart_deck)
    assert reading["path"] == str(chart_deck) and reading["slide_index"] == 0
    (chart,) = reading["charts"]
    assert (chart["chart_index"], chart["shape_id"], chart["name"]) == (0, 3, "Chart 2")
    assert chart["chart_part"] == "ppt/charts/chart1.xml"
    assert chart["workbook_part"] == "ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx"
    assert chart["title"] == "Sales by region"
    series = chart["plots"][0]["series"]
    assert [(s["name"], s["categories"], s["values"]) for s in series] == [
        ("Sales", ["North", "South", "East"], [12, 9, 15]), ("Costs", ["North", "South", "East"], [7, 11, 4])]
    assert series[1]["references"] == {"name": "Sheet1!$C$1", "categories": "Sheet1!$A$2:$A$4",
                                       "values": "Sheet1!$C$2:$C$4", "x_values": None, "sizes": None}


def test_slides_without_charts_read_empty(tmp_path):
    deck = _examples.write_deck(tmp_path / "deck.pptx", slides=2, tables=True, groups=True)
    assert read(deck, 1)["charts"] == []


CHART = "ppt/charts/chart1.xml"
CHART_RELS = "ppt/charts/_rels/chart1.xml.rels"


def chart_text():
    return _examples.chart_xml().decode()


@pytest.mark.parametrize("label, replace, drop, check", [
    ("linked to an external file",
     {CHART_RELS: '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                  '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/oleObject" '
                  'Target="file:///C:/data/book.xlsx" TargetMode="External"/></Relationships>'},
     (), lambda c: (c["workbook_part"], c["workbook_external"]) == ("file:///C:/data/book.xlsx", True)),
    ("without a workbook", {}, (CHART_RELS,), lambda c: (c["workbook_part"], c["workbook_external"]) == (None, False)),
    ("a blank point and NaN in the cache",
     {CHART: chart_text().replace('<c:pt idx="1"><c:v>9</c:v></c:pt>', "").replace(">15<", ">NaN<")},
     (), lambda c: c["plots"][0]["series"][0]["values"] == [12, None, None]),
    ("no title", {CHART: chart_text().replace("<c:title>", "<c:title><c:overlay val=\"0\"/></c:title><c:x>")
                  .replace("</c:title>", "</c:x>", 2).replace("</c:x>", "</c:title>", 1)},
     (), lambda c: c["title"] is None),
])
def test_chart_variants(tmp_path, chart_deck, label, replace, drop, check):
    variant = tmp_path / "variant.pptx"
    rewrite_zip(chart_deck, variant, replace=replace, drop=drop)
    assert check(read(variant)["charts"][0]), label


@pytest.mark.parametrize("label, slide_index, replace, drop, message", [
    ("slide past the end", 1, {}, (), "invalid input: slide index 1 was not found"),
    ("chart part missing", 0, {}, (CHART,),
     "invalid input: chart part ppt/charts/chart1.xml was not found"),
    ("chart part not a chart", 0, {CHART: "<c:userShapes/>"}, (),
     "invalid input: chart part ppt/charts/chart1.xml: no c:chartSpace root element"),
    ("chart part not XML", 0, {CHART: b"\x00\x01<<>>\xff"}, (),
     "xml error: chart part ppt/charts/chart1.xml: "),
    ("chart part cut short", 0, {CHART: chart_text()[:900]}, (),
     "xml error: chart part ppt/charts/chart1.xml: unexpected end of input"),
])
def test_refusals(tmp_path, chart_deck, label, slide_index, replace, drop, message):
    variant = tmp_path / "variant.pptx"
    rewrite_zip(chart_deck, variant, replace=replace, drop=drop)
    with pytest.raises(RuntimeError) as raised:
        read(variant, slide_index)
    assert str(raised.value).startswith(message), label


def test_hostile_chart_parts_read_in_their_size(tmp_path, chart_deck):
    points = "".join(f'<c:pt idx="{i}"><c:v>{i}</c:v></c:pt>' for i in range(100000))
    huge = chart_text().replace('<c:ptCount val="3"/><c:pt idx="0"><c:v>12</c:v>',
                                f'<c:ptCount val="99999999999999"/>{points}<c:pt idx="100000"><c:v>12</c:v>', 1)
    variant = tmp_path / "hostile.pptx"
    rewrite_zip(chart_deck, variant, replace={CHART: huge})
    values = read(variant)["charts"][0]["plots"][0]["series"][0]["values"]
    assert len(values) == 100003 and values[99999] == 99999


def test_package_function_and_cli(chart_deck):
    import velbrix

    assert velbrix.read_chart_data(chart_deck, 0) == read(chart_deck)
    done = subprocess.run([sys.executable, "-m", "velbrix", "read_chart_data", str(chart_deck), "0"],
                          capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stderr
    assert json.loads(done.stdout) == read(chart_deck)
    assert "slide_index" in subprocess.run([sys.executable, "-m", "velbrix", "read_chart_data", "--help"],
                                           capture_output=True, text=True, check=False).stdout
