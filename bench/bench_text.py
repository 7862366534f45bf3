"""Replacing text in all slides: replace_slide_text_json against `cp` of the deck and against
python-pptx's usual run-by-run replace loop plus save.

Generates (once) a deck of 300 slides with 300 incompressible pictures (about 108 MB in all),
then times each side several times, ours and python-pptx each in a fresh interpreter (only
the operation itself is timed, not the imports), and reports the medians and the ratios.
Targets: within 3 times `cp`, at least 20 times faster than python-pptx.

    python bench/bench_text.py [--runs 5] [--slides 300] [--picture-size 360000] [--deflate-media]
"""

from __future__ import annotations

import argparse
import subprocess
import sys
import time
from pathlib import Path

from bench_support import compare_with_cp

HERE = Path(__file__).resolve().parent
REPO = HERE.parent
SEARCH, REPLACEMENT = "Slide", "Page"


def run_side(side: str, source: str, target: str) -> None:
    """Child process: one replacement over all slides; prints the seconds it took."""
    if side == "ours":
        import velbrix_native

        start = time.perf_counter()
        velbrix_native.replace_slide_text_json(source, target, SEARCH, REPLACEMENT)
    else:
        import pptx

        start = time.perf_counter()
        prs = pptx.Presentation(source)
        for slide in prs.slides:
            for shape in slide.shapes:
                if not shape.has_text_frame:
                    continue
                for paragraph in shape.text_frame.paragraphs:
                    for run in paragraph.runs:
                        if SEARCH in run.text:
                            run.text = run.text.replace(SEARCH, REPLACEMENT)
        prs.save(target)
    print(time.perf_counter() - start)


def time_child(side: str, source: Path, target: Path) -> float:
    target.unlink(missing_ok=True)
    output = subprocess.run([sys.executable, __file__, "--side", side, str(source), str(target)], check=True,
                            stdout=subprocess.PIPE).stdout
    return float(output)


def time_cp(source: Path, target: Path) -> float:
    target.unlink(missing_ok=True)
    start = time.perf_counter()
    subprocess.run(["cp", str(source), str(target)], check=True)
    return time.perf_counter() - start


def make_deck(path: Path, slides: int, picture_size: int, deflate_media: bool) -> Path:
    if not path.exists():
        sizes = ",".join([str(picture_size)] * slides)
        command = [sys.executable, str(REPO / "tools" / "make_deck.py"), str(path), "--slides", str(slides),
                   "--picture-sizes", sizes, "--seed", "11"]
        subprocess.run(command + (["--deflate-media"] if deflate_media else []), check=True)
    return path


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--side", choices=["ours", "python-pptx"])
    parser.add_argument("paths", nargs="*")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--slides", type=int, default=300)
    parser.add_argument("--picture-size", type=int, default=360_000)
    parser.add_argument("--deflate-media", action="store_true", help="pictures deflated instead of stored")
    args = parser.parse_args()
    if args.side:
        return run_side(args.side, *args.paths)

    media = "deflated" if args.deflate_media else "stored"
    deck = make_deck(HERE / "out" / f"text-{args.slides}x{args.picture_size}-{media}.pptx", args.slides,
                     args.picture_size, args.deflate_media)
    print(f"deck: {deck.stat().st_size / 1e6:.1f} MB, {args.slides} slides, {args.slides} pictures of "
          f"{args.picture_size / 1000:.0f} kB ({media}), {sys.implementation.name} {sys.version.split()[0]}")
    target = HERE / "out" / "text-output.pptx"
    sides = {"cp": lambda: time_cp(deck, target), "ours": lambda: time_child("ours", deck, target)}
    compare_with_cp(sides, lambda: time_child("python-pptx", deck, target), args.runs, target,
                    "  (target: at most 3)", "  (target: at least 20)")


if __name__ == "__main__":
    main()
