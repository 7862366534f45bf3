"""Filling 50 text fields over all slides: fill_text_fields_json against `cp` of the deck and
against python-pptx's usual run-by-run replace loop plus save, which misses the fields split
over runs (the number it missed is printed).

Generates (once) a deck of 300 slides with 300 incompressible pictures, each slide's text box
holding the 50 fields, every fifth one split over two runs as PowerPoint splits edited text;
then times each side several times in a fresh interpreter (only the operation itself is timed)
and reports the medians and the ratios. Target: within 1.5 times `cp`.

    python bench/bench_text_fields.py [--runs 5] [--slides 300] [--picture-size 360000]
"""

from __future__ import annotations

import argparse
import json
import re
import subprocess
import sys
import time
import zipfile
from pathlib import Path

from bench_support import compare_with_cp
from bench_text import time_cp

HERE = Path(__file__).resolve().parent
REPO = HERE.parent
FIELDS = {f"{{{{field{k:02}}}}}": f"value {k}" for k in range(50)}
RUN = '<a:r><a:rPr lang="en-US"/><a:t>{}</a:t></a:r>'


def field_runs() -> str:
    """The 50 fields as runs of one paragraph, every fifth split in two."""
    runs = []
    for k, key in enumerate(FIELDS):
        if k % 5 == 0:
            runs += [RUN.format(key[:4]), RUN.format(key[4:] + " ")]
        else:
            runs.append(RUN.format(key + " "))
    return "".join(runs)


def run_side(side: str, source: str, target: str) -> None:
    """Child process: the 50 fields filled over all slides; prints the seconds it took, then
    (python-pptx) how many fields were left unfilled."""
    if side == "ours":
        import velbrix_native

        start = time.perf_counter()
        velbrix_native.fill_text_fields_json(source, target, json.dumps(FIELDS))
        print(time.perf_counter() - start)
        return
    import pptx

    start = time.perf_counter()
    prs = pptx.Presentation(source)
    for slide in prs.slides:
        for shape in slide.shapes:
            if not shape.has_text_frame:
                continue
            for paragraph in shape.text_frame.paragraphs:
                for run in paragraph.runs:
                    text = run.text
                    for key, value in FIELDS.items():
                        if key in text:
                            text = text.replace(key, value)
                    if text != run.text:
                        run.text = text
    prs.save(target)
    seconds = time.perf_counter() - start
    missed = sum(shape.text_frame.text.count("{{field") for slide in pptx.Presentation(target).slides
                 for shape in slide.shapes if shape.has_text_frame)
    print(seconds, missed)


def time_child(side: str, source: Path, target: Path) -> float:
    target.unlink(missing_ok=True)
    output = subprocess.run([sys.executable, __file__, "--side", side, str(source), str(target)], check=True,
                            stdout=subprocess.PIPE).stdout.split()
    if len(output) > 1:
        print(f"python-pptx missed {int(float(output[1]))} fields split over runs")
    return float(output[0])


def make_deck(path: Path, slides: int, picture_size: int) -> Path:
    """The generated deck with each text box's text replaced by the field runs."""
    if path.exists():
        return path
    plain = path.with_suffix(".plain.pptx")
    sizes = ",".join([str(picture_size)] * slides)
    subprocess.run([sys.executable, str(REPO / "tools" / "make_deck.py"), str(plain), "--slides", str(slides),
                    "--picture-sizes", sizes, "--seed", "11"], check=True)
    text_box = re.compile(r"<a:r>(?:<a:rPr[^>]*/>)?<a:t>Text of slide \d+</a:t></a:r>")
    with zipfile.ZipFile(plain) as zin, zipfile.ZipFile(path, "w") as zout:
        for info in zin.infolist():
            data = zin.read(info.filename)
            if re.fullmatch(r"ppt/slides/slide\d+\.xml", info.filename):
                data = text_box.sub(field_runs(), data.decode()).encode()
            zout.writestr(info, data)
    plain.unlink()
    return path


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

    deck = make_deck(HERE / "out" / f"fields-{args.slides}x{args.picture_size}.pptx", args.slides, args.picture_size)
    print(f"deck: {deck.stat().st_size / 1e6:.1f} MB, {args.slides} slides of {len(FIELDS)} fields, "
          f"{sys.implementation.name} {sys.version.split()[0]}")
    target = HERE / "out" / "fields-output.pptx"
    sides = {"cp": lambda: time_cp(deck, target), "ours": lambda: time_child("ours", deck, target)}
    compare_with_cp(sides, lambda: time_child("python-pptx", deck, target), args.runs, target,
                    "  (target: at most 1.5)")


if __name__ == "__main__":
    main()
