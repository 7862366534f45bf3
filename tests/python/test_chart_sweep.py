"""Charts against their real consumers, over every chart of the corpus and of decks made by
python-pptx's `add_chart` for every chart type it writes (chart_decks.py):

- read_chart_data_json agrees with what python-pptx reads: plots, series names, categories
  (flattened labels for multi-level ones), values, XY values, bubble sizes, formulas;
- replace_chart_data_json with data of the same size, fewer points, more points, one series
  more and one less, applied to every chart of a deck in turn: python-pptx reads exactly the
  new data, the chart keeps its styling and its series their formatting, openpyxl reads the new
  data in the cells the chart's formulas name, cells the old data left are empty and every
  other sheet and cell is as it was, and the output adds no package defect and no schema
  violation;
- add_slide_chart_json of every chart type reads back in python-pptx as that type with its
  data, with a workbook openpyxl opens holding that data;
- LibreOffice renders the outputs: with data labels on, the new numbers are on the page.
"""

import json
import platform
import re
import shutil
import subprocess
import zipfile
from copy import deepcopy
from pathlib import Path
from typing import NamedTuple, Optional

import pytest

import velbrix_native as vn
from package_checks import package_defects, violation_kinds
from support import convert_with_libreoffice, soffice

pytest.importorskip("pptx")  # the oracle: CPython only
pytest.importorskip("openpyxl")

import chart_decks as cd  # noqa: E402
from lxml import etree  # noqa: E402  (python-pptx's XML library)
from pptx.enum.chart import XL_CHART_TYPE  # noqa: E402


def needs(*functions):
    missing = [f for f in functions if not hasattr(vn, f)]
    return pytest.mark.skipif(bool(missing), reason=f"velbrix_native has no {', '.join(missing)} yet")


DECKS = ([pytest.param(lambda p=p: p, id=p.stem) for p in cd.corpus_chart_decks()]
         + [pytest.param(lambda n=n: cd.pptx_chart_deck(n), id=n) for n in cd.PPTX_DECKS])


def deck_charts(deck):
    """(slide index, chart index, python-pptx's facts) of every chart of the deck."""
    return [(slide, index, facts) for slide in cd.slides_with_charts(deck)
            for index, facts in enumerate(cd.slide_chart_facts(deck, slide))]


# ---- comparing with python-pptx -------------------------------------------------------------------


def same_label(ours, theirs) -> bool:
    """A category of ours against python-pptx's label: text as text, a number as the number the
    label spells, a list level by level, a missing one against python-pptx's empty label."""
    if isinstance(ours, list):
        theirs = list(theirs) if isinstance(theirs, (list, tuple)) else [theirs]
        return len(ours) == len(theirs) and all(map(same_label, ours, theirs))
    if ours is None:
        return theirs in ("", None)
    if isinstance(ours, (int, float)) and not isinstance(ours, bool):
        try:
            return float(theirs) == float(ours)
        except (TypeError, ValueError):
            return False
    return ours == theirs


def same_points(ours, theirs) -> bool:
    if ours is None or theirs is None:
        return ours is None and theirs is None
    return len(ours) == len(theirs) and all(map(same_label, ours, theirs))


# What read_chart_data_json says of a series, against python-pptx: key -> comparison.
SERIES_CHECKS = {
    "name": lambda ours, theirs: (ours or "") == theirs,
    "categories": same_points,
    "values": same_points,
    "x_values": same_points,
    "sizes": same_points,
    "number_format": lambda ours, theirs: ours == theirs,
    "references": lambda ours, theirs: ours == theirs,
}
CHART_CHECKS = {
    "shape_id": lambda ours, theirs: int(ours) == theirs,
    "name": lambda ours, theirs: ours == theirs,
    "chart_part": lambda ours, theirs: ours == theirs,
    "workbook_part": lambda ours, theirs: ours == theirs,
    "title": lambda ours, theirs: theirs is None or ours == theirs,  # an auto title has no text to compare
}


def read_differences(ours, theirs, where):
    """Where our read result of one chart differs from python-pptx's facts."""
    found = [f"{where}: {key} {ours.get(key)!r} != {theirs[key]!r}"
             for key, check in CHART_CHECKS.items() if not check(ours.get(key), theirs[key])]
    if ours.get("workbook_external"):
        found.append(f"{where}: workbook_external is true for an embedded workbook")
    if len(ours["plots"]) != len(theirs["plots"]):
        return found + [f"{where}: {len(ours['plots'])} plots != {len(theirs['plots'])}"]
    for p, (plot, their_plot) in enumerate(zip(ours["plots"], theirs["plots"])):
        for key in ("type", "bar_direction", "grouping"):
            if plot.get(key) != their_plot[key]:
                found.append(f"{where} plot {p}: {key} {plot.get(key)!r} != {their_plot[key]!r}")
        if len(plot["series"]) != len(their_plot["series"]):
            found.append(f"{where} plot {p}: {len(plot['series'])} series != {len(their_plot['series'])}")
            continue
        for s, (series, their_series) in enumerate(zip(plot["series"], their_plot["series"])):
            found += [f"{where} plot {p} series {s}: {key} {series.get(key)!r} != {their_series[key]!r}"
                      for key, check in SERIES_CHECKS.items() if not check(series.get(key), their_series[key])]
    return found


@needs("read_chart_data_json")
@pytest.mark.parametrize("get_deck", DECKS)
def test_read_agrees_with_python_pptx(get_deck):
    deck = get_deck()
    slides = len(cd.presentation(deck).slides)
    with_charts = set(cd.slides_with_charts(deck))
    differences = []
    for slide in range(slides):
        result = json.loads(vn.read_chart_data_json(str(deck), slide))
        assert (result["path"], result["slide_index"]) == (str(deck), slide)
        theirs = cd.slide_chart_facts(deck, slide) if slide in with_charts else []
        if len(result["charts"]) != len(theirs):
            differences.append(f"slide {slide}: {len(result['charts'])} charts != {len(theirs)}")
            continue
        for index, (ours, their_chart) in enumerate(zip(result["charts"], theirs)):
            if ours["chart_index"] != index:
                differences.append(f"slide {slide}: chart_index {ours['chart_index']} at {index}")
            differences += read_differences(ours, their_chart, f"slide {slide} chart {index}")
    assert not differences, "\n".join(differences)


# ---- replacement data -----------------------------------------------------------------------------
#
# The new data is made from what python-pptx reads of the chart: the same kind of categories
# (numbers stay numbers, multi-level stays multi-level) and values no input holds.


class Variant(NamedTuple):
    points: int                   # points added to each series (negative: taken away)
    series: int                   # series added (negative: removed from the end)
    number_format: Optional[str]  # given with the data
    blank: bool                   # the first series has a blank second point


VARIANTS = {
    "same-size": Variant(0, 0, None, False),
    "fewer-points": Variant(-1, 0, None, False),
    "more-points": Variant(2, 0, "0.00", True),
    "series-added": Variant(0, 1, None, False),
    "series-removed": Variant(0, -1, None, False),
}


def new_value(variant_index, series, point):
    return 100 * (series + 1) + 3 * point + 0.25 + 0.5 * (point % 2) + 1000 * variant_index


def new_categories(old, count, variant):
    """`count` categories like the old ones: numbers counting on from the first, lists as deep,
    text otherwise (the first with characters XML escapes)."""
    first = old[0] if old else "x"
    if isinstance(first, list):
        return [[f"Group {chr(65 + i // 2)}"] * (len(first) - 1) + [f"{variant} {i + 1}"] for i in range(count)]
    try:
        start = int(float(first))
        return [start + 7 * i for i in range(count)]
    except (ValueError, OverflowError):
        return [f"{variant} <{i + 1}> & co" if i == 0 else f"{variant} {i + 1}" for i in range(count)]


def plan_replacement(facts, variant):
    """(data for replace_chart_data_json, the series python-pptx should then read per plot), or
    None where the variant does not apply (no series; one series to remove; one point fewer
    than one)."""
    shape = VARIANTS[variant]
    old = cd.flat_series(facts)
    count = len(old) + shape.series
    if not old or count < 1:
        return None
    index = list(VARIANTS).index(variant)
    xy = {plot["type"] for plot in facts["plots"]} & cd.XY_TYPES
    bubble = any(plot["type"] == "bubble" for plot in facts["plots"])
    series = []
    if xy:
        for s in range(count):
            length = len(old[min(s, len(old) - 1)]["values"]) + shape.points
            if length < 1:
                return None
            entry = {"name": f"{variant} {s + 1}", "x_values": [1.5 * i + s for i in range(length)],
                     "values": [new_value(index, s, i) for i in range(length)]}
            if bubble:
                entry["sizes"] = [5.25 + i + s for i in range(length)]
            series.append(entry)
        data = {"series": series}
    else:
        length = len(old[0]["categories"]) + shape.points
        if length < 1:
            return None
        data = {"categories": new_categories(old[0]["categories"], length, variant)}
        for s in range(count):
            values = [new_value(index, s, i) for i in range(length)]
            if shape.blank and s == 0 and length > 2:
                values[1] = None
            series.append({"name": f"{variant} & {s + 1}", "values": values})
        data["series"] = series
    if shape.number_format:
        data["number_format"] = shape.number_format
    return data, expected_plots(facts, data)


def expected_plots(facts, data):
    """The series of each plot after the replacement: data series in order over the chart's
    series; added ones join the last plot, removed ones leave from the end."""
    counts = [len(plot["series"]) for plot in facts["plots"]]
    extra = len(data["series"]) - sum(counts)
    counts[-1] += max(extra, 0)
    for p in reversed(range(len(counts))):
        taken = min(counts[p], max(-extra, 0))
        counts[p] -= taken
        extra += taken
    plots, start = [], 0
    for plot, count in zip(facts["plots"], counts):
        plots.append([dict(series, categories=data.get("categories")) for series in data["series"][start:start + count]])
        start += count
    return plots


# ---- checking a replaced chart ----------------------------------------------------------------------


def series_data_differences(theirs, expected, where):
    """Where python-pptx's series differ from the data put in."""
    found = []
    if not SERIES_CHECKS["name"](expected.get("name"), theirs["name"]):
        found.append(f"{where}: name {theirs['name']!r} != {expected.get('name')!r}")
    for key in ("categories", "values", "x_values", "sizes"):
        if expected.get(key) is not None and not same_points(expected[key], theirs[key]):
            found.append(f"{where}: {key} {theirs[key]!r} != {expected[key]!r}")
    return found


# Children of a series that carry its formatting: kept as they were by the replacement.
SERIES_FORMATTING = ("c:spPr", "c:marker", "c:invertIfNegative", "c:smooth", "c:explosion", "c:shape")


def canonical(element) -> bytes:
    return etree.tostring(element, method="c14n")


def styling_without_series(chart_space) -> bytes:
    """The chart part with its series taken out: everything the replacement keeps."""
    copy = deepcopy(chart_space)
    for ser in copy.xpath(".//c:ser"):
        ser.getparent().remove(ser)
    return canonical(copy)


def formatting_differences(before, after, where):
    """Series formatting and chart styling the replacement changed."""
    found = []
    if styling_without_series(before) != styling_without_series(after):
        found.append(f"{where}: the chart outside its series changed")
    old = list(before.plotArea.iter_sers())
    new = list(after.plotArea.iter_sers())
    for s, (old_ser, new_ser) in enumerate(zip(old, new)):
        for tag in SERIES_FORMATTING:
            was = [canonical(e) for e in old_ser.xpath(f"./{tag}")]
            if was != [canonical(e) for e in new_ser.xpath(f"./{tag}")]:
                found.append(f"{where} series {s}: {tag} changed")
    for key in ("idx", "order"):
        values = [ser.xpath(f"./c:{key}/@val")[0] for ser in new]
        if len(set(values)) != len(values):
            found.append(f"{where}: c:{key} values repeat: {values}")
    return found


def cells_expected(series_facts, series_data):
    """(sheet, cell) -> value the workbook should hold behind one series, from the formulas
    the replaced chart names. For multi-level categories only the leaf column is compared cell
    by cell; the outer columns are checked by `outer_level_differences`."""
    expected = {}
    refs = series_facts["references"]
    if refs["name"] and cd.parse_range(refs["name"]):
        expected[cd.range_cells(refs["name"])[0]] = series_data.get("name")
    pairs = [("values", series_data["values"]), ("x_values", series_data.get("x_values")),
             ("sizes", series_data.get("sizes"))]
    categories = series_data.get("categories")
    if categories is not None and refs["categories"]:
        pairs.append(("categories", [c[-1] if isinstance(c, list) else c for c in categories]))
    for key, values in pairs:
        parsed = cd.parse_range(refs[key]) if values is not None and refs[key] else None
        if parsed is None:
            continue
        sheet, rows = parsed
        cells = [row[-1] for row in rows] if len(rows) > 1 or len(rows[0]) == 1 else rows[0]
        if len(cells) != len(values):
            expected[(sheet, f"range {refs[key]}")] = f"{len(values)} cells"
        for cell, value in zip(cells, values):
            expected[(sheet, cell)] = value
    return expected


def outer_level_differences(cells, series_facts, categories, where):
    """Multi-level categories: each row's outer labels are the nearest ones at or above it."""
    parsed = cd.parse_range(series_facts["references"]["categories"] or "")
    if not parsed or not categories or not isinstance(categories[0], list):
        return []
    sheet, rows = parsed
    found = []
    for level in range(len(categories[0]) - 1):
        label = None
        for row, category in zip(rows, categories):
            label = cells.get((sheet, row[level]), label)
            if label != category[level]:
                found.append(f"{where}: {sheet}!{row[level]} level {level} reads {label!r}, not {category[level]!r}")
    return found


def workbook_differences(before_blob, after_blob, before_facts, after_facts, plots, where):
    """The new data in the cells the chart names, old data cells emptied, the rest unchanged."""
    if before_blob is None:
        return [] if after_blob is None else [f"{where}: a workbook appeared"]
    if after_blob is None:
        return [f"{where}: the workbook is gone"]
    if cd.workbook_sheets(before_blob) != cd.workbook_sheets(after_blob):
        return [f"{where}: sheets {cd.workbook_sheets(after_blob)} != {cd.workbook_sheets(before_blob)}"]
    before, after = cd.workbook_cells(before_blob), cd.workbook_cells(after_blob)
    found, expected = [], {}
    for series_facts, series_data in zip(cd.flat_series(after_facts), [s for plot in plots for s in plot]):
        expected.update(cells_expected(series_facts, series_data))
        found += outer_level_differences(after, series_facts, series_data.get("categories"), where)
    for key, value in expected.items():
        if key[1].startswith("range "):
            found.append(f"{where}: {key[1]} does not hold {value}")
        elif after.get(key) != cd.comparable(value):
            found.append(f"{where}: {key[0]}!{key[1]} reads {after.get(key)!r}, not {value!r}")
    old_cells = {cell for series in cd.flat_series(before_facts) for ref in series["references"].values()
                 for cell in cd.range_cells(ref)}
    new_cells = {cell for series in cd.flat_series(after_facts) for ref in series["references"].values()
                 for cell in cd.range_cells(ref)}
    # Formulas naming table columns (Table13[Series 2]) span those tables' cells.
    structured = {ref.split("[", 1)[0] for series in cd.flat_series(before_facts)
                  for ref in series["references"].values() if ref and "[" in ref and "!" not in ref}
    old_cells |= cd.table_cells(before_blob, structured)
    for key in sorted((set(before) | set(after)) - old_cells - new_cells):
        if before.get(key) != after.get(key):
            found.append(f"{where}: {key[0]}!{key[1]} changed from {before.get(key)!r} to {after.get(key)!r}")
    kept_headers = cd.table_header_cells(after_blob)
    for key in sorted(old_cells - new_cells - kept_headers):
        if after.get(key) is not None:
            found.append(f"{where}: {key[0]}!{key[1]} left over with {after[key]!r}")
    headers_before = cd.table_headers(before_blob)
    for name, (columns, headers) in cd.table_headers(after_blob).items():
        consistent = name in headers_before and headers_before[name][0] == headers_before[name][1]
        if consistent and columns != headers:
            found.append(f"{where}: table {name} columns {columns} differ from its headers {headers}")
    return found


def replaced_chart_differences(deck, output, slide, index, before, data, plots, summary):
    """Everything python-pptx and openpyxl see wrong in one replaced chart of `output`."""
    where = f"slide {slide} chart {index} ({before['chart_part']})"
    after = cd.slide_chart_facts(output, slide)[index]
    found = []
    if [p["type"] for p in after["plots"]] != [p["type"] for p in before["plots"]]:
        return [f"{where}: plots {after['plots']} after, {before['plots']} before"]
    for p, (plot, expected) in enumerate(zip(after["plots"], plots)):
        if len(plot["series"]) != len(expected):
            found.append(f"{where} plot {p}: {len(plot['series'])} series, expected {len(expected)}")
            continue
        for s, (theirs, wanted) in enumerate(zip(plot["series"], expected)):
            found += series_data_differences(theirs, wanted, f"{where} plot {p} series {s}")
            if data.get("number_format") and theirs["number_format"] != data["number_format"]:
                found.append(f"{where} plot {p} series {s}: number format {theirs['number_format']!r}")
    found += formatting_differences(cd.chart_xml(deck, slide, index), cd.chart_xml(output, slide, index), where)
    found += workbook_differences(cd.chart_workbook_blob(deck, slide, index), cd.chart_workbook_blob(output, slide, index),
                                  before, after, plots, where)
    old_count = len(cd.flat_series(before))
    facts = {"chart_index": index, "chart_part": before["chart_part"], "workbook_part": before["workbook_part"],
             "workbook_updated": before["workbook_part"] is not None, "series_count": len(data["series"]),
             "series_added": max(len(data["series"]) - old_count, 0),
             "series_removed": max(old_count - len(data["series"]), 0)}
    if "categories" in data:
        facts["category_count"] = len(data["categories"])
    found += [f"{where}: summary {key} {summary.get(key)!r}, expected {value!r}"
              for key, value in facts.items() if summary.get(key) != value]
    return found


TAKEN = re.compile(r"cell '?(.+?)'?!\$?([A-Z]+)\$?(\d+) holds data that is not the chart's")
# The new data would write a number into the header of a table (another series' table): refused.
TABLE_HEADER = re.compile(r"cell '?(.+?)'?!\$?([A-Z]+)\$?(\d+) is a header of table")


def takes_other_data(error, deck, slide, index, facts) -> bool:
    """Whether a refusal is the one the data calls for: the new data would overwrite a cell
    outside the chart's old block (the rows and columns its ranges span) that holds something.
    A cell inside the block (a label of the layout that made the chart) is no reason to refuse."""
    if TABLE_HEADER.search(str(error)):
        return True
    match = TAKEN.search(str(error))
    if not match:
        return False
    sheet, cell = match[1], f"{match[2]}{match[3]}"
    row, column = cd.position(cell)
    block = old_block(facts, sheet)
    inside = block is not None and block[0] <= row <= block[2] and block[1] <= column <= block[3]
    held = cd.workbook_cells(cd.chart_workbook_blob(deck, slide, index)).get((sheet, cell))
    return not inside and held is not None


def old_block(facts, sheet):
    """(first row, first column, last row, last column) the chart's ranges span on the sheet."""
    positions = [cd.position(cell) for series in cd.flat_series(facts) for ref in series["references"].values()
                 for on, cell in cd.range_cells(ref) if on == sheet]
    if not positions:
        return None
    rows, columns = zip(*positions)
    return min(rows), min(columns), max(rows), max(columns)


def replace_every_chart(deck, folder, variant):
    """Each chart of the deck replaced in turn, each step on the output of the one before (so
    the last output holds every replaced chart, and shows any step that disturbs another's
    chart). Returns the last output, the charts replaced (slide, index, facts, data, plots,
    summary) and the refusals."""
    current, replaced, refusals = Path(deck), [], []
    for slide, index, facts in deck_charts(deck):
        planned = plan_replacement(facts, variant)
        if planned is None:
            continue
        data, plots = planned
        output = folder / f"{variant}-{slide}-{index}.pptx"
        try:
            summary = json.loads(vn.replace_chart_data_json(str(current), str(output), slide, index, json.dumps(data)))
        except RuntimeError as error:
            if not takes_other_data(error, deck, slide, index, facts):
                refusals.append(f"slide {slide} chart {index} ({facts['chart_part']}): {error}")
            continue
        replaced.append((slide, index, facts, data, plots, summary))
        current = output
    return current, replaced, refusals


@needs("replace_chart_data_json")
@pytest.mark.parametrize("variant", list(VARIANTS))
@pytest.mark.parametrize("get_deck", DECKS)
def test_replace_reads_back_as_the_new_data(tmp_path, get_deck, variant):
    deck = get_deck()
    final, replaced, refusals = replace_every_chart(deck, tmp_path, variant)
    differences = list(refusals)
    for slide, index, facts, data, plots, summary in replaced:
        differences += replaced_chart_differences(deck, final, slide, index, facts, data, plots, summary)
    if final != Path(deck):
        added = package_defects(final) - package_defects(deck)
        differences += [f"new package defect: {d}" for d in sorted(added)]
        kinds = violation_kinds(final)
        if kinds is not None:
            differences += [f"new schema violation: {v}" for v in sorted(kinds - violation_kinds(deck))]
    assert not differences, "\n".join(differences)


# ---- new charts ---------------------------------------------------------------------------------------

CATEGORY_DATA = {"categories": ["North", "South & <East>", "West"],
                 "series": [{"name": "Plan", "values": [12.25, 14.75, 9.5]},
                            {"name": "Actual", "values": [11.75, None, 10.25]}]}
ONE_SERIES_DATA = {"categories": ["Red", "Green", "Blue"], "series": [{"name": "Share", "values": [41.25, 33.5, 25.25]}]}
XY_DATA = {"series": [{"name": "First", "x_values": [1, 2.5, 4], "values": [3.25, 6.75, 5.5]},
                      {"name": "Second", "x_values": [0.5, 2, 3.5, 5], "values": [7.25, 4.75, 8.5, 2.25]}]}
BUBBLE_DATA = {"series": [{"name": "Bubbles", "x_values": [1, 2, 3], "values": [4.25, 5.5, 6.75],
                           "sizes": [10.5, 20.25, 30]}]}

# chart_type -> (the types python-pptx may read it as, data)
NEW_CHARTS = {
    "bar_clustered": ({XL_CHART_TYPE.BAR_CLUSTERED}, CATEGORY_DATA),
    "bar_stacked": ({XL_CHART_TYPE.BAR_STACKED}, CATEGORY_DATA),
    "bar_stacked_100": ({XL_CHART_TYPE.BAR_STACKED_100}, CATEGORY_DATA),
    "column_clustered": ({XL_CHART_TYPE.COLUMN_CLUSTERED}, CATEGORY_DATA),
    "column_stacked": ({XL_CHART_TYPE.COLUMN_STACKED}, CATEGORY_DATA),
    "column_stacked_100": ({XL_CHART_TYPE.COLUMN_STACKED_100}, CATEGORY_DATA),
    "line": ({XL_CHART_TYPE.LINE}, CATEGORY_DATA),
    "line_markers": ({XL_CHART_TYPE.LINE_MARKERS}, CATEGORY_DATA),
    "pie": ({XL_CHART_TYPE.PIE}, ONE_SERIES_DATA),
    "doughnut": ({XL_CHART_TYPE.DOUGHNUT}, ONE_SERIES_DATA),
    "area": ({XL_CHART_TYPE.AREA}, CATEGORY_DATA),
    "scatter": ({XL_CHART_TYPE.XY_SCATTER, XL_CHART_TYPE.XY_SCATTER_LINES,
                 XL_CHART_TYPE.XY_SCATTER_LINES_NO_MARKERS}, XY_DATA),
    "bubble": ({XL_CHART_TYPE.BUBBLE}, BUBBLE_DATA),
}
FRAME = (457200, 457200, 7315200, 4572000)


def write_blank_deck(path):
    """A python-pptx deck of one blank slide per new chart, with a chart already on the first
    (so new part names must skip the taken ones)."""
    import pptx

    prs = pptx.Presentation()
    for _ in NEW_CHARTS:
        cd.blank_slide(prs)
    cd.add_chart(prs.slides[0].shapes, "PIE", cd.category_data(series=1), (0, 0, 914400, 914400))
    prs.save(path)
    return path


@pytest.fixture(scope="module")
def blank_deck(tmp_path_factory):
    return write_blank_deck(tmp_path_factory.mktemp("new-charts") / "blank.pptx")


def add_every_chart(deck, folder):
    """Every chart type added to its own slide, each on the output of the one before; returns
    the last output and the summaries by type."""
    current, summaries = Path(deck), {}
    for slide, (chart_type, (_, data)) in enumerate(NEW_CHARTS.items()):
        output = folder / f"add-{chart_type}.pptx"
        summaries[chart_type] = json.loads(vn.add_slide_chart_json(str(current), str(output), slide, chart_type,
                                                                   *FRAME, json.dumps(data)))
        current = output
    return current, summaries


def new_chart_differences(output, slide, chart_type, summary):
    types, data = NEW_CHARTS[chart_type]
    where = f"{chart_type} (slide {slide})"
    frames = [f for f in cd.chart_frames(output, slide) if f.shape_id == summary["shape_id"]]
    if len(frames) != 1:
        return [f"{where}: no chart with shape id {summary['shape_id']}"]
    chart = frames[0].chart
    found = []
    if chart.chart_type not in types:
        found.append(f"{where}: python-pptx reads {chart.chart_type}, not {types}")
    if (frames[0].left, frames[0].top, frames[0].width, frames[0].height) != FRAME:
        found.append(f"{where}: frame {(frames[0].left, frames[0].top, frames[0].width, frames[0].height)}")
    if not chart.has_legend:
        found.append(f"{where}: no legend")
    facts = cd.chart_facts(chart)
    expected = [dict(series, categories=data.get("categories")) for series in data["series"]]
    theirs = cd.flat_series(facts)
    if len(theirs) != len(expected):
        return found + [f"{where}: {len(theirs)} series, expected {len(expected)}"]
    for s, (series, wanted) in enumerate(zip(theirs, expected)):
        found += series_data_differences(series, wanted, f"{where} series {s}")
    if facts["chart_part"] != summary["chart_part"] or facts["workbook_part"] != summary["workbook_part"]:
        found.append(f"{where}: parts {facts['chart_part']}, {facts['workbook_part']} != summary {summary}")
    blob = chart.part.chart_workbook.xlsx_part.blob if chart.part.chart_workbook.xlsx_part else None
    if blob is None:
        return found + [f"{where}: no workbook"]
    cells = cd.workbook_cells(blob)
    for s, (series, wanted) in enumerate(zip(theirs, expected)):
        for key, value in cells_expected(series, wanted).items():
            if key[1].startswith("range ") or cells.get(key) != cd.comparable(value):
                found.append(f"{where} series {s}: {key} reads {cells.get(key)!r}, not {value!r}")
    return found


@needs("add_slide_chart_json")
def test_added_charts_read_back_as_asked(blank_deck, tmp_path):
    final, summaries = add_every_chart(blank_deck, tmp_path)
    differences = []
    for slide, chart_type in enumerate(NEW_CHARTS):
        differences += new_chart_differences(final, slide, chart_type, summaries[chart_type])
    parts = [s["chart_part"] for s in summaries.values()] + [s["workbook_part"] for s in summaries.values()]
    if len(set(parts)) != len(parts) or "ppt/charts/chart1.xml" in parts:
        differences.append(f"new parts repeat or reuse a taken name: {parts}")
    differences += [f"new package defect: {d}" for d in sorted(package_defects(final) - package_defects(blank_deck))]
    kinds = violation_kinds(final)
    if kinds is not None:
        differences += [f"new schema violation: {v}" for v in sorted(kinds - violation_kinds(blank_deck))]
    assert not differences, "\n".join(differences)


@needs("add_slide_group_chart_json")
def test_added_chart_in_a_group_reads_back(tmp_path):
    deck = cd.pptx_chart_deck("pptx-chart-features")
    slide = 2  # its first shape is a group holding a chart
    output = tmp_path / "group.pptx"
    summary = json.loads(vn.add_slide_group_chart_json(str(deck), str(output), slide, 0, "line_markers", *FRAME,
                                                       json.dumps(NEW_CHARTS["line_markers"][1])))
    group = cd.presentation(output).slides[slide].shapes[0]
    assert summary["shape_id"] in [shape.shape_id for shape in group.shapes if shape.has_chart]
    assert not new_chart_differences(output, slide, "line_markers", summary)
    assert not package_defects(output) - package_defects(deck)


# ---- rendering -------------------------------------------------------------------------------------
#
# The chart-types deck (one chart per slide, data labels showing the values) after every variant
# of the replacement, and the new charts, converted to PDF in one LibreOffice run.

RENDERS = pytest.mark.skipif(platform.python_implementation() != "CPython" or not soffice()
                             or not shutil.which("pdftotext"),
                             reason="rendering is checked under CPython, with LibreOffice and poppler-utils")


def label_texts(data, plot_type):
    """The numbers the data labels of a chart show: bubble charts label the sizes, a pie shows
    its first series only."""
    key = "sizes" if plot_type == "bubble" else "values"
    series = data["series"][:1] if plot_type == "pie" else data["series"]
    return {str(v) if float(v) != int(v) else str(int(v)) for s in series for v in s[key] if v is not None}


def legend_texts(data):
    """What the legend of a new chart shows: the categories of a one-series chart, else the
    series names."""
    if len(data["series"]) == 1 and "categories" in data:
        return set(data["categories"])
    return {s["name"] for s in data["series"]}


def page_texts(pdf):
    text = subprocess.run(["pdftotext", "-layout", str(pdf), "-"], capture_output=True, text=True, check=True).stdout
    return text.split("\f")[:-1]


@pytest.fixture(scope="module")
def rendered(tmp_path_factory):
    """Output name -> (PDF, slide index -> texts the page must show)."""
    folder = tmp_path_factory.mktemp("chart-render")
    outputs, shows = [], {}
    if hasattr(vn, "replace_chart_data_json"):
        deck = cd.pptx_chart_deck("pptx-chart-types")
        for variant in VARIANTS:
            (folder / variant).mkdir()
            final, replaced, _ = replace_every_chart(deck, folder / variant, variant)
            shows[variant] = {slide: label_texts(data, facts["plots"][0]["type"])
                              for slide, _, facts, data, *_ in replaced}
            outputs.append(Path(shutil.copy(final, folder / f"{variant}.pptx")))
    if hasattr(vn, "add_slide_chart_json"):
        blank = write_blank_deck(folder / "blank.pptx")
        final, _ = add_every_chart(blank, folder)
        shows["added"] = {slide: legend_texts(data) for slide, (_, data) in enumerate(NEW_CHARTS.values())}
        outputs.append(Path(shutil.copy(final, folder / "added.pptx")))
    pdfs = convert_with_libreoffice(outputs, folder / "pdf", "pdf") if outputs else []
    return {out.stem: (pdf, shows[out.stem]) for out, pdf in zip(outputs, pdfs)}


def missing_texts(pdf, shows):
    pages = page_texts(pdf)
    missing = {slide: sorted(t for t in texts if t not in pages[slide]) for slide, texts in shows.items()}
    return {slide: texts for slide, texts in missing.items() if texts}


@RENDERS
@needs("replace_chart_data_json")
@pytest.mark.parametrize("variant", list(VARIANTS))
def test_replaced_charts_render_their_new_values(rendered, variant):
    assert not missing_texts(*rendered[variant])


@RENDERS
@needs("add_slide_chart_json")
def test_added_charts_render(rendered):
    assert not missing_texts(*rendered["added"])
