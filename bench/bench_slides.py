"""Slide deletion and duplication against python-pptx and against copying the file.

Generates (once) a deck of 300 slides, each with speaker notes and a picture (incompressible,
stored), then times in fresh interpreters, median of several runs:

- delete: every second slide (half of them) removed with delete_slides_json; python-pptx has
  no public deletion, so its side uses the usual XML-level recipe: drop the presentation's
  relationship to the slide and its sldId entry, then save (the save leaves out every part
  nothing reaches any more, the notes and pictures of the deleted slides included);
- duplicate: one slide copied as the new last slide with duplicate_slide_json; python-pptx's
  side is the usual recipe: add a slide on the source's layout, deep-copy the shape tree and
  copy the source's relationships under the same ids (notes are not copied), then save;
- cp: copying the file (shutil.copyfile), the floor every rewrite of the package is held to.

    python bench/bench_slides.py [--runs 5] [--slides 300] [--picture-size 200000]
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
REPO = HERE.parent
SOURCE_SLIDE = "ppt/slides/slide2.xml"


def slides_to_delete(count: int) -> list:
    return [f"ppt/slides/slide{n}.xml" for n in range(1, count + 1, 2)]


def pptx_delete(path: str, out: str, count: int) -> None:
    import pptx

    prs = pptx.Presentation(path)
    sld_id_lst = prs.slides._sldIdLst
    for sld_id in list(sld_id_lst)[::2]:
        prs.part.rels.pop(sld_id.rId)
        sld_id_lst.remove(sld_id)
    prs.save(out)


def pptx_duplicate(path: str, out: str) -> None:
    import copy

    import pptx
    from pptx.opc.package import _Relationship

    prs = pptx.Presentation(path)
    source = prs.slides[1]
    dest = prs.slides.add_slide(source.slide_layout)
    tree = dest.shapes._spTree
    for shape in list(dest.shapes):
        tree.remove(shape._element)
    for shape in source.shapes:
        tree.append(copy.deepcopy(shape._element))
    rels = dest.part.rels
    for rId, rel in source.part.rels.items():
        if rel.reltype.endswith(("/slideLayout", "/notesSlide")):
            continue
        rels._rels[rId] = _Relationship(rels._base_uri, rId, rel.reltype, rel._target_mode, rel._target)
    prs.save(out)


def run_side(side: str, path: str, out: str, count: int) -> None:
    """Child process: one run of `side`; prints the seconds it took."""
    if side.startswith("ours"):
        import velbrix_native as vn
    start = time.perf_counter()
    if side == "ours-delete":
        vn.delete_slides_json(path, out, slides_to_delete(count))
    elif side == "ours-duplicate":
        vn.duplicate_slide_json(path, out, SOURCE_SLIDE)
    elif side == "pptx-delete":
        pptx_delete(path, out, count)
    elif side == "pptx-duplicate":
        pptx_duplicate(path, out)
    else:
        shutil.copyfile(path, out)
    print(time.perf_counter() - start)


def measure(side: str, path: Path, count: int) -> float:
    out = HERE / "out" / f"slides-{side}.pptx"
    result = subprocess.run([sys.executable, __file__, "--side", side, str(path), str(out), "--slides", str(count)],
                            check=True, stdout=subprocess.PIPE, text=True)
    return float(result.stdout)


def make_deck(path: Path, slides: int, picture_size: int) -> Path:
    if not path.exists():
        sizes = ",".join([str(picture_size)] * slides)
        subprocess.run([sys.executable, str(REPO / "tools" / "make_deck.py"), str(path), "--slides", str(slides),
                        "--notes", "--picture-sizes", sizes, "--seed", "11"], check=True)
    return path


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--side")
    parser.add_argument("path", nargs="?")
    parser.add_argument("out", nargs="?")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--slides", type=int, default=300)
    parser.add_argument("--picture-size", type=int, default=200_000)
    parser.add_argument("--ours-only", action="store_true", help="skip python-pptx (e.g. where it is missing)")
    args = parser.parse_args()
    if args.side:
        return run_side(args.side, args.path, args.out, args.slides)

    deck = make_deck(HERE / "out" / f"slides-{args.slides}x{args.picture_size}.pptx", args.slides, args.picture_size)
    print(f"deck: {deck.stat().st_size / 2**20:.1f} MiB, {args.slides} slides with notes and a picture of "
          f"{args.picture_size / 1000:.0f} kB each, {sys.implementation.name} {sys.version.split()[0]}")
    sides = ["cp", "ours-delete", "ours-duplicate"]
    if not args.ours_only:
        sides += ["pptx-delete", "pptx-duplicate"]
    times = {side: statistics.median(measure(side, deck, args.slides) for _ in range(args.runs)) for side in sides}
    for side in sides:
        print(f"{side:15} {times[side] * 1000:9.1f} ms   {times[side] / times['cp']:6.2f}x cp")
    if not args.ours_only:
        for op in ("delete", "duplicate"):
            print(f"{op}: python-pptx / ours = {times['pptx-' + op] / times['ours-' + op]:.1f}x")


if __name__ == "__main__":
    main()
