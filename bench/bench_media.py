"""Adding a picture against python-pptx and against copying the file.

Generates (once) a deck of 300 slides, each with speaker notes and a 200 kB picture
(incompressible, stored), and a 5 MB PNG of noise; then times in fresh interpreters, median of
several runs:

- ours: add_slide_image_json puts the PNG on the first slide (every other entry is copied
  with its compressed bytes as they are);
- python-pptx: Presentation, add_picture on the first slide, save;
- cp: copying the file (shutil.copyfile), the floor every rewrite of the package is held to.

Each child also reports its peak resident memory above that of an interpreter that has only
imported the module, so the cost of holding the deck shows next to the size of the picture.

    python bench/bench_media.py [--runs 5] [--slides 300] [--picture-mb 5]
"""

from __future__ import annotations

import argparse
import random
import resource
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parent
FRAME = (914400, 914400, 3657600, 2743200)


def peak_mib() -> float:
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024


def run_side(side: str, path: str, out: str, picture: str) -> None:
    """Child process: one run of `side`; prints the seconds it took and the peak memory added."""
    if side == "ours":
        import velbrix_native as vn
    elif side == "pptx":
        import pptx
        from pptx.util import Emu
    base = peak_mib()
    start = time.perf_counter()
    if side == "ours":
        vn.add_slide_image_json(path, out, 0, picture, *FRAME)
    elif side == "pptx":
        prs = pptx.Presentation(path)
        prs.slides[0].shapes.add_picture(picture, *(Emu(v) for v in FRAME))
        prs.save(out)
    else:
        shutil.copyfile(path, out)
    print(time.perf_counter() - start, peak_mib() - base)


def measure(side: str, path: Path, picture: Path) -> tuple:
    out = HERE / "out" / f"media-{side}.pptx"
    result = subprocess.run([sys.executable, __file__, "--side", side, str(path), str(out), str(picture)],
                            check=True, stdout=subprocess.PIPE, text=True)
    seconds, memory = result.stdout.split()
    return float(seconds), float(memory)


def make_deck(path: Path, slides: int) -> Path:
    if not path.exists():
        sizes = ",".join(["200000"] * slides)
        subprocess.run([sys.executable, str(REPO / "tools" / "make_deck.py"), str(path), "--slides", str(slides),
                        "--notes", "--picture-sizes", sizes, "--seed", "11"], check=True)
    return path


def make_picture(path: Path, megabytes: int) -> Path:
    """A PNG of random RGB noise, about `megabytes` MB (noise does not compress)."""
    if not path.exists():
        from PIL import Image

        side = int((megabytes * 1_000_000 / 3) ** 0.5)
        noise = random.Random(5).randbytes(side * side * 3)
        Image.frombytes("RGB", (side, side), noise).save(path, compress_level=1)
    return path


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--side")
    parser.add_argument("path", nargs="?")
    parser.add_argument("out", nargs="?")
    parser.add_argument("picture", nargs="?")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--slides", type=int, default=300)
    parser.add_argument("--picture-mb", type=int, default=5)
    parser.add_argument("--ours-only", action="store_true", help="skip python-pptx (e.g. where it is missing)")
    args = parser.parse_args()
    if args.side:
        return run_side(args.side, args.path, args.out, args.picture)

    (HERE / "out").mkdir(exist_ok=True)
    deck = make_deck(HERE / "out" / f"slides-{args.slides}x200000.pptx", args.slides)
    picture = make_picture(HERE / "out" / f"noise-{args.picture_mb}mb.png", args.picture_mb)
    print(f"deck: {deck.stat().st_size / 2**20:.1f} MiB, {args.slides} slides with notes and a 200 kB picture each; "
          f"picture: {picture.stat().st_size / 2**20:.1f} MiB PNG; {sys.implementation.name} {sys.version.split()[0]}")
    sides = ["cp", "ours"] + ([] if args.ours_only else ["pptx"])
    runs = {side: [measure(side, deck, picture) for _ in range(args.runs)] for side in sides}
    times = {side: statistics.median(t for t, _ in runs[side]) for side in sides}
    for side in sides:
        memory = max(m for _, m in runs[side])
        print(f"{side:6} {times[side] * 1000:9.1f} ms   {times[side] / times['cp']:6.2f}x cp   "
              f"peak memory +{memory:.1f} MiB")
    if not args.ours_only:
        print(f"add a picture: python-pptx / ours = {times['pptx'] / times['ours']:.1f}x")


if __name__ == "__main__":
    main()
