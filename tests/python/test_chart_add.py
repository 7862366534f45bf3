"""New charts: every chart type reads back in python-pptx as that type with the data asked, each
series tied to the cells of the embedded workbook that hold its data (read with openpyxl), the
package gains no defect or schema violation, new parts take the first free names, groups take
charts as they take pictures, LibreOffice draws them, and a refused request writes nothing."""

import io
import json
import platform
import re
import shutil
import subprocess
import zipfile

import pytest

import velbrix_native as vn
from package_checks import assert_no_new_defects, assert_no_new_violations
from support import convert_with_libreoffice, soffice, write_deck

try:
    import openpyxl
    from lxml import etree
    from pptx import Presentation
    from pptx.chart.data import CategoryChartData
    from pptx.enum.chart import XL_CHART_TYPE as XL
    from pptx.util import Emu
except ImportError:  # PyPy: python-pptx and openpyxl are CPython test oracles
    Presentation = None

oracles = pytest.mark.skipif(Presentation is None, reason="python-pptx and openpyxl are CPython test oracles")

FRAME = (914400, 914400, 4572000, 3429000)
C = {"c": "http://schemas.openxmlformats.org/drawingml/2006/chart"}

CATEGORIES = {"categories": ["East", "West", "North"],
              "series": [{"name": "Sales", "values": [1.5, None, 3]}, {"name": "Costs", "values": [2, 4, -1]}]}
XY = {"series": [{"name": "Run A", "x_values": [0.5, 1, 2], "values": [3, 1, None]},
                 {"name": "Run B", "x_values": [4, 5, 6], "values": [7, 8, 9]}]}
BUBBLES = {"series": [{"name": "Small", "x_values": [1, 2], "values": [3, 4], "sizes": [5, 6]},
                      {"name": "Large", "x_values": [7, 8], "values": [9, 10], "sizes": [11, 12]}]}
MULTI_LEVEL = {"categories": [["2025", "Q1"], ["2025", "Q2"], ["2026", "Q1"]],
               "series": [{"name": "Units", "values": [10, 20, 30]}],
               "number_format": "0.0"}

# chart_type -> (the type python-pptx reads, the data)
CHART_TYPES = {
    "bar_clustered": ("BAR_CLUSTERED", CATEGORIES),
    "bar_stacked": ("BAR_STACKED", CATEGORIES),
    "bar_stacked_100": ("BAR_STACKED_100", CATEGORIES),
    "column_clustered": ("COLUMN_CLUSTERED", MULTI_LEVEL),
    "column_stacked": ("COLUMN_STACKED", CATEGORIES),
    "column_stacked_100": ("COLUMN_STACKED_100", CATEGORIES),
    "line": ("LINE", CATEGORIES),
    "line_markers": ("LINE_MARKERS", CATEGORIES),
    "pie": ("PIE", CATEGORIES),
    "doughnut": ("DOUGHNUT", CATEGORIES),
    "area": ("AREA", CATEGORIES),
    "scatter": ("XY_SCATTER", XY),
    "bubble": ("BUBBLE", BUBBLES),
}


def add_chart(deck, out, chart_type, data, slide_index=0):
    return json.loads(vn.add_slide_chart_json(str(deck), str(out), slide_index, chart_type, *FRAME, json.dumps(data)))


def charts_of(path, slide_index=0):
    """The charts on a slide, groups included, by shape id."""
    def walk(shapes):
        for shape in shapes:
            if shape.shape_type is not None and shape.shape_type == 6:  # a group
                yield from walk(shape.shapes)
            elif getattr(shape, "has_chart", False) and shape.has_chart:
                yield shape.shape_id, shape.chart
    return dict(walk(Presentation(str(path)).slides[slide_index].shapes))


# ---- what the workbook holds behind each series -------------------------------------------------

def cells_of(sheets, formula):
    """The values of the cells a formula such as Sheet1!$B$2:$B$4 names, row by row (a list per row
    of a range wider than one column)."""
    sheet, first, last = re.fullmatch(r"(\w+)!\$?([A-Z]+\$?\d+)(?::\$?([A-Z]+\$?\d+))?", formula).groups()
    rows = sheets[sheet][first.replace("$", ""):(last or first).replace("$", "")]
    values = [[cell.value for cell in row] for row in rows]
    return [row[0] if len(row) == 1 else row for row in values]


def formula(ser, source):
    found = ser.xpath(f"./c:{source}//c:f/text()")
    return found[0] if found else None


def cached_points(ser, source):
    """The cached points of a series' source, None for a blank one."""
    count = int(ser.xpath(f"./c:{source}//c:ptCount/@val")[0])
    points = [None] * count
    for pt in ser.xpath(f"./c:{source}//c:pt"):
        points[int(pt.get("idx"))] = float(pt.findtext("c:v", namespaces=C))
    return points


def expected_categories(data):
    return [tuple(c) if isinstance(c, list) else c for c in data.get("categories", [])]


def flattened_categories(categories):
    """python-pptx's labels: the leaf level, with multi-level categories as tuples of every level."""
    if categories.depth == 1:
        return list(categories)
    return [tuple(levels) for levels in categories.flattened_labels]


@oracles
@pytest.mark.parametrize("chart_type", list(CHART_TYPES))
def test_each_chart_type_reads_back_with_its_data_and_workbook(tmp_path, chart_type):
    deck = write_deck(tmp_path / "deck.pptx", slides=2)
    out = tmp_path / "out.pptx"
    pptx_type, data = CHART_TYPES[chart_type]
    added = add_chart(deck, out, chart_type, data, slide_index=1)
    assert added["slide_part"] == "ppt/slides/slide2.xml"
    assert added["chart_part"] == "ppt/charts/chart1.xml"
    assert added["workbook_part"] == "ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx"

    chart = charts_of(out, 1)[added["shape_id"]]
    assert chart.chart_type == getattr(XL, pptx_type)
    assert chart.has_legend
    plot = chart.plots[0]
    series = list(plot.series)
    assert [s.name for s in series] == [s.get("name") for s in data["series"]]
    assert [list(s.values) for s in series] == [s["values"] for s in data["series"]]
    if "categories" in data:
        assert flattened_categories(plot.categories) == expected_categories(data)
    for s, asked in zip(series, data["series"]):
        for source, key in (("xVal", "x_values"), ("bubbleSize", "sizes")):
            assert (cached_points(s._element, source) if key in asked else None) == asked.get(key)

    workbook = openpyxl.load_workbook(io.BytesIO(chart.part.chart_workbook.xlsx_part.blob))
    assert workbook.sheetnames == ["Sheet1"]
    for s, asked in zip(series, data["series"]):
        ser = s._element
        assert cells_of(workbook, formula(ser, "tx")) == [asked["name"]]
        assert cells_of(workbook, formula(ser, "val") or formula(ser, "yVal")) == asked["values"]
        for source, key in (("xVal", "x_values"), ("bubbleSize", "sizes")):
            if key in asked:
                assert cells_of(workbook, formula(ser, source)) == asked[key]
        if "categories" in data:
            labels = cells_of(workbook, formula(ser, "cat"))
            assert [tuple(row) if isinstance(row, list) else row for row in labels] == expected_categories(data)
    if "number_format" in data:
        assert set(chart.part._element.xpath("//c:val//c:formatCode/text()")) == {data["number_format"]}

    assert_no_new_defects(deck, out)
    assert_no_new_violations(deck, out)


@oracles
def test_new_parts_take_the_first_free_names(tmp_path):
    # a deck of python-pptx with a chart of its own (chart1.xml and its workbook), then two of ours
    prs = Presentation()
    slide = prs.slides.add_slide(prs.slide_layouts[6])
    data = CategoryChartData()
    data.categories = ["a", "b"]
    data.add_series("S", (1, 2))
    slide.shapes.add_chart(XL.PIE, Emu(0), Emu(0), Emu(914400), Emu(914400), data)
    deck, one, two = tmp_path / "deck.pptx", tmp_path / "one.pptx", tmp_path / "two.pptx"
    prs.save(deck)
    first = add_chart(deck, one, "line", CATEGORIES)
    second = add_chart(one, two, "scatter", XY)
    assert (first["chart_part"], second["chart_part"]) == ("ppt/charts/chart2.xml", "ppt/charts/chart3.xml")
    assert first["workbook_part"] == "ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx"
    assert second["workbook_part"] == "ppt/embeddings/Microsoft_Excel_Worksheet2.xlsx"
    assert first["relationship_id"] != second["relationship_id"]
    assert second["shape_id"] == first["shape_id"] + 1
    charts = charts_of(two)
    assert [c.chart_type for c in charts.values()] == [XL.PIE, XL.LINE, XL.XY_SCATTER]
    with zipfile.ZipFile(two) as z:
        types = z.read("[Content_Types].xml").decode()
        assert types.count('Extension="xlsx"') == 1
        for part in ("chart2.xml", "chart3.xml"):
            assert (f'PartName="/ppt/charts/{part}" '
                    'ContentType="application/vnd.openxmlformats-officedocument.drawingml.chart+xml"') in types
        rels = z.read("ppt/charts/_rels/chart3.xml.rels").decode()
        assert 'Target="../embeddings/Microsoft_Excel_Worksheet2.xlsx"' in rels
        assert rels.count("relationships/package") == 1
    assert_no_new_defects(deck, two)
    assert_no_new_violations(deck, two)


@oracles
def test_charts_go_into_groups(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=1, groups=True)
    one, two, three, four = (tmp_path / f"{n}.pptx" for n in ("one", "two", "three", "four"))
    data = json.dumps(CATEGORIES)
    in_group = json.loads(vn.add_slide_group_chart_json(str(deck), str(one), 0, 0, "pie", *FRAME, data))
    in_new = json.loads(vn.add_slide_nested_group_chart_in_new_group_json(str(one), str(two), 0, 0, "area",
                                                                         *FRAME, data))
    nested_index = 3  # the two text boxes, the pie, then the new group
    nested = json.loads(vn.add_slide_nested_group_chart_json(str(two), str(three), 0, 0, nested_index, "line",
                                                             *FRAME, data))
    vn.add_slide_group_shape_to_nested_group_json(str(three), str(four), 0, 0, nested_index)
    deeper_index = 2  # the area and the line, then the new group
    deeper = json.loads(vn.add_slide_deeper_nested_group_chart_json(str(four), str(four), 0, 0, nested_index,
                                                                   deeper_index,
                                                                   "doughnut", *FRAME, data))
    group = Presentation(str(four)).slides[0].shapes[-1]
    assert group.shape_type == 6
    charts = charts_of(four)
    assert {i: c.chart_type for i, c in charts.items()} == {
        in_group["shape_id"]: XL.PIE, in_new["shape_id"]: XL.AREA, nested["shape_id"]: XL.LINE,
        deeper["shape_id"]: XL.DOUGHNUT}
    assert {s.shape_id for s in group.shapes} >= {in_group["shape_id"]}
    assert_no_new_defects(deck, four)
    assert_no_new_violations(deck, four)


# ---- refusals -------------------------------------------------------------------------------

REFUSALS = [
    ("pies", CATEGORIES, FRAME,
     "invalid input: chart_type pies is not one of bar_clustered, bar_stacked, bar_stacked_100, column_clustered, "
     "column_stacked, column_stacked_100, line, line_markers, pie, doughnut, area, scatter, bubble"),
    ("bar_clustered", XY, FRAME, "invalid input: XY data does not fit a bar_clustered chart, which takes category data"),
    ("scatter", CATEGORIES, FRAME, "invalid input: category data does not fit a scatter chart, which takes XY data"),
    ("bubble", XY, FRAME, "invalid input: XY data does not fit a bubble chart, which takes bubble data"),
    ("scatter", BUBBLES, FRAME, "invalid input: bubble data does not fit a scatter chart, which takes XY data"),
    ("pie", CATEGORIES, (0, 0, 27273042316901, 1),
     "invalid input: cx_emu 27273042316901 is out of range (0 to 27273042316900)"),
]


@pytest.mark.parametrize("chart_type, data, frame, message", REFUSALS)
def test_refusals_write_nothing(tmp_path, chart_type, data, frame, message):
    deck = write_deck(tmp_path / "deck.pptx", slides=1)
    out = tmp_path / "sub" / "out.pptx"
    with pytest.raises(RuntimeError) as caught:
        vn.add_slide_chart_json(str(deck), str(out), 0, chart_type, *frame, json.dumps(data))
    assert str(caught.value) == message
    assert not out.parent.exists()


def test_refusals_of_the_slide_and_the_group_write_nothing(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=1)
    out = tmp_path / "out.pptx"
    data = json.dumps(CATEGORIES)
    with pytest.raises(RuntimeError, match="^invalid input: slide index 1 was not found$"):
        vn.add_slide_chart_json(str(deck), str(out), 1, "pie", *FRAME, data)
    with pytest.raises(RuntimeError, match="^invalid input: group shape index 0 was not found$"):
        vn.add_slide_group_chart_json(str(deck), str(out), 0, 0, "pie", *FRAME, data)
    assert not out.exists()


# ---- rendering -------------------------------------------------------------------------------

RENDERED = ["column_stacked", "bar_clustered", "line_markers", "pie", "scatter", "bubble"]


@pytest.mark.skipif(platform.python_implementation() != "CPython", reason="rendering is checked under CPython")
@pytest.mark.skipif(not soffice() or not shutil.which("pdftotext"), reason="needs LibreOffice and poppler-utils")
def test_libreoffice_draws_the_charts(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=1)
    outputs = []
    for chart_type in RENDERED:
        out = tmp_path / f"{chart_type}.pptx"
        add_chart(deck, out, chart_type, CHART_TYPES[chart_type][1])
        outputs.append(out)
    pdfs = convert_with_libreoffice(outputs, tmp_path / "pdf", "pdf")
    for chart_type, pdf in zip(RENDERED, pdfs):
        text = subprocess.run(["pdftotext", "-layout", str(pdf), "-"], capture_output=True, text=True,
                              check=True).stdout
        data = CHART_TYPES[chart_type][1]
        # the legend names the series (a pie's names its categories), category axes their labels
        legend = data["categories"] if chart_type == "pie" else [s["name"] for s in data["series"]]
        shown = legend + (data["categories"] if "categories" in data and chart_type != "pie" else [])
        missing = [label for label in shown if label not in text]
        assert not missing, f"{chart_type}: {missing} not drawn in {text!r}"
