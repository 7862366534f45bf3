"""Adding a table: add_slide_table_with_cell_texts_json against `cp` of the deck and against
python-pptx's add_table, cell texts and save.

Generates (once) a deck of 300 slides with 300 incompressible pictures (the deck of
bench_text.py), then adds a 6 x 5 table with a text in every cell to the middle slide. Each
side runs several times, ours and python-pptx each in a fresh interpreter (only the
operation itself is timed, not the imports); the medians and ratios are reported.

    python bench/bench_tables.py [--runs 5] [--slides 300] [--picture-size 360000]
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
REPO = HERE.parent
ROWS, COLS = 6, 5
X, Y, CX, CY = 457200, 1371600, 8229600, 3657600
TEXTS = [[r, c, f"R{r}C{c}"] for r in range(ROWS) for c in range(COLS)]


def run_side(side: str, source: str, target: str, slide: str) -> None:
    """Child process: one table added; prints the seconds it took."""
    index = int(slide)
    if side == "ours":
        import velbrix_native

        start = time.perf_counter()
        velbrix_native.add_slide_table_with_cell_texts_json(source, target, index, ROWS, COLS, X, Y, CX, CY,
                                                            json.dumps(TEXTS))
    else:
        import pptx

        start = time.perf_counter()
        prs = pptx.Presentation(source)
        table = prs.slides[index].shapes.add_table(ROWS, COLS, X, Y, CX, CY).table
        for r, c, text in TEXTS:
            table.cell(r, c).text = text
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

    deck = make_deck(HERE / "out" / f"text-{args.slides}x{args.picture_size}-stored.pptx", args.slides,
                     args.picture_size, False)
    slide = args.slides // 2
    print(f"deck: {deck.stat().st_size / 1e6:.1f} MB, {args.slides} slides, a {ROWS} x {COLS} table with cell "
          f"texts added to slide {slide}, {sys.implementation.name} {sys.version.split()[0]}")
    target = HERE / "out" / "tables-output.pptx"
    sides = {"cp": lambda: time_cp(deck, target), "ours": lambda: time_child("ours", deck, target, slide)}
    compare_with_cp(sides, lambda: time_child("python-pptx", deck, target, slide), args.runs, target)


if __name__ == "__main__":
    main()
