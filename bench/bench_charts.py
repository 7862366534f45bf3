"""Replacing a chart's data: replace_chart_data_json against `cp` of the deck and against
python-pptx's replace_data and save.

Generates (once) the 300-slide deck of bench_text.py (300 incompressible pictures, stored) with
a column chart of 12 categories and 3 series on the middle slide, made by python-pptx's
add_chart (by our add_slide_chart_json where python-pptx is missing). Each run puts new values
and category names into that chart: the chart part and its embedded workbook are rewritten,
every other entry is copied. Ours and python-pptx each run in a fresh interpreter (only the
operation is timed, not the imports); the medians and ratios are reported.

    python bench/bench_charts.py [--runs 5] [--slides 300] [--picture-size 360000]
"""

from __future__ import annotations

import argparse
import json
import subprocess
import sys
import time
from pathlib import Path

from bench_support import compare_with_cp

from bench_text import make_deck, time_cp  # the same deck and the same `cp` side

HERE = Path(__file__).resolve().parent
FRAME = (457200, 1371600, 8229600, 3657600)
CATEGORIES, SERIES = 12, 3


def chart_data(seed: int) -> dict:
    return {"categories": [f"Month {c + 1} {seed}" for c in range(CATEGORIES)],
            "series": [{"name": f"Series {s + 1}", "values": [round(seed + 10.5 * s + 1.25 * c, 2)
                                                               for c in range(CATEGORIES)]}
                       for s in range(SERIES)]}


def python_pptx_data(data: dict):
    from pptx.chart.data import CategoryChartData

    chart_data = CategoryChartData()
    chart_data.categories = data["categories"]
    for series in data["series"]:
        chart_data.add_series(series["name"], series["values"])
    return chart_data


def make_chart_deck(path: Path, source: Path, slide: int) -> Path:
    """The source deck with a column chart on `slide`."""
    if path.exists():
        return path
    try:
        import pptx
        from pptx.enum.chart import XL_CHART_TYPE
    except ImportError:
        import velbrix_native

        velbrix_native.add_slide_chart_json(str(source), str(path), slide, "column_clustered", *FRAME,
                                            json.dumps(chart_data(0)))
        return path
    prs = pptx.Presentation(str(source))
    prs.slides[slide].shapes.add_chart(XL_CHART_TYPE.COLUMN_CLUSTERED, *FRAME, python_pptx_data(chart_data(0)))
    prs.save(str(path))
    return path


def run_side(side: str, source: str, target: str, slide: str) -> None:
    """Child process: one replacement; prints the seconds it took."""
    index = int(slide)
    data = chart_data(7)
    if side == "ours":
        import velbrix_native

        start = time.perf_counter()
        velbrix_native.replace_chart_data_json(source, target, index, 0, json.dumps(data))
    else:
        import pptx

        start = time.perf_counter()
        prs = pptx.Presentation(source)
        frame = next(shape for shape in prs.slides[index].shapes if shape.has_chart)
        frame.chart.replace_data(python_pptx_data(data))
        prs.save(target)
    print(time.perf_counter() - start)


def time_child(side: str, source: Path, target: Path, slide: int) -> float:
    target.unlink(missing_ok=True)
    output = subprocess.run([sys.executable, __file__, "--side", side, str(source), str(target), str(slide)],
                            check=True, stdout=subprocess.PIPE).stdout
    return float(output)


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--side", choices=["ours", "python-pptx"])
    parser.add_argument("paths", nargs="*")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--slides", type=int, default=300)
    parser.add_argument("--picture-size", type=int, default=360_000)
    args = parser.parse_args()
    if args.side:
        return run_side(args.side, *args.paths)

    slide = args.slides // 2
    source = make_deck(HERE / "out" / f"text-{args.slides}x{args.picture_size}-stored.pptx", args.slides,
                       args.picture_size, False)
    deck = make_chart_deck(HERE / "out" / f"charts-{args.slides}x{args.picture_size}.pptx", source, slide)
    print(f"deck: {deck.stat().st_size / 1e6:.1f} MB, {args.slides} slides, the data of a {CATEGORIES} x {SERIES} "
          f"column chart on slide {slide} replaced, {sys.implementation.name} {sys.version.split()[0]}")
    target = HERE / "out" / "charts-output.pptx"
    sides = {"cp": lambda: time_cp(deck, target), "ours": lambda: time_child("ours", deck, target, slide)}
    compare_with_cp(sides, lambda: time_child("python-pptx", deck, target, slide), args.runs, target,
                    cp_note=" (target: 1.5x)", peer_note=" (expected: 30x or more)")


if __name__ == "__main__":
    main()
