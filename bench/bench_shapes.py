"""Adding one shape to a large deck, against python-pptx and against copying the file.

Generates (once) a deck of 300 slides, each with speaker notes and a picture (incompressible,
stored), then times in fresh interpreters, median of several runs:

- ours: an auto shape with text added to the middle slide (add_slide_auto_shape_with_text_json);
  the other entries are copied with their compressed bytes as they are;
- python-pptx: the same shape with slide.shapes.add_shape and a text, then save;
- cp: copying the file (shutil.copyfile), the floor every rewrite of the package is held to.

    python bench/bench_shapes.py [--runs 5] [--slides 300] [--picture-size 200000]
"""

from __future__ import annotations

import argparse
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
from bench_slides import make_deck  # noqa: E402  (the same 300-slide deck)

GEOMETRY = (914400, 914400, 1828800, 914400)


def pptx_add_shape(path: str, out: str, slide_index: int) -> None:
    import pptx
    from pptx.enum.shapes import MSO_SHAPE

    prs = pptx.Presentation(path)
    shape = prs.slides[slide_index].shapes.add_shape(MSO_SHAPE.ROUNDED_RECTANGLE, *GEOMETRY)
    shape.text_frame.text = "added"
    prs.save(out)


def run_side(side: str, path: str, out: str, slide_index: int) -> None:
    """Child process: one run of `side`; prints the seconds it took."""
    if side == "ours":
        import velbrix_native as vn
    start = time.perf_counter()
    if side == "ours":
        vn.add_slide_auto_shape_with_text_json(path, out, slide_index, "roundRect", *GEOMETRY, "added")
    elif side == "pptx":
        pptx_add_shape(path, out, slide_index)
    else:
        shutil.copyfile(path, out)
    print(time.perf_counter() - start)


def measure(side: str, path: Path, slide_index: int) -> float:
    out = HERE / "out" / f"shapes-{side}.pptx"
    result = subprocess.run([sys.executable, __file__, "--side", side, str(path), str(out),
                             "--slide-index", str(slide_index)], check=True, stdout=subprocess.PIPE, text=True)
    return float(result.stdout)


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--side")
    parser.add_argument("path", nargs="?")
    parser.add_argument("out", nargs="?")
    parser.add_argument("--slide-index", type=int, default=0)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--slides", type=int, default=300)
    parser.add_argument("--picture-size", type=int, default=200_000)
    parser.add_argument("--ours-only", action="store_true", help="skip python-pptx (e.g. where it is missing)")
    args = parser.parse_args()
    if args.side:
        return run_side(args.side, args.path, args.out, args.slide_index)

    deck = make_deck(HERE / "out" / f"slides-{args.slides}x{args.picture_size}.pptx", args.slides, args.picture_size)
    middle = args.slides // 2
    print(f"deck: {deck.stat().st_size / 2**20:.1f} MiB, {args.slides} slides with notes and a picture of "
          f"{args.picture_size / 1000:.0f} kB each, {sys.implementation.name} {sys.version.split()[0]}")
    sides = ["cp", "ours"] + ([] if args.ours_only else ["pptx"])
    times = {side: statistics.median(measure(side, deck, middle) for _ in range(args.runs)) for side in sides}
    for side in sides:
        print(f"{side:6} {times[side] * 1000:9.1f} ms   {times[side] / times['cp']:6.2f}x cp")
    if not args.ours_only:
        print(f"add a shape: python-pptx / ours = {times['pptx'] / times['ours']:.1f}x")


if __name__ == "__main__":
    main()
