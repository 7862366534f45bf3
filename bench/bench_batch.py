"""An edit batch of 1,000 formatting and geometry edits over a 300-slide deck:
apply_edit_batch_json against `cp` of the deck and against python-pptx making the same
edits and saving.

Uses the deck of bench_text.py (300 slides, 300 incompressible pictures of 360 kB), made once.
Each side runs in a fresh interpreter and only the edit and the save are timed. Target:
within 1.5 times `cp`.

    python bench/bench_batch.py [--runs 5] [--slides 300] [--edits 1000]
"""

from __future__ import annotations

import argparse
import json
import subprocess
import sys
import time
from pathlib import Path

from bench_support import compare_with_cp

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
from bench_text import make_deck, time_cp  # noqa: E402

KINDS = ("run", "paragraph", "geometry", "frame")


def batch(slides: int, edits: int) -> list:
    """Edit i touches slide i mod slides with the kind i mod 4."""
    out = []
    for i in range(edits):
        slide, kind = i % slides, KINDS[i % len(KINDS)]
        if kind == "run":
            out.append({"type": "set_text_run_formatting", "slide_index": slide, "run_index": 0, "set_bold": True,
                        "bold": True, "set_italic": False, "set_underline": False, "set_size": True,
                        "size": 28 * 12700, "set_name": False})
        elif kind == "paragraph":
            out.append({"type": "set_paragraph_properties", "slide_index": slide, "shape_index": 1,
                        "paragraph_index": 0, "set_alignment": True, "alignment": "ctr", "set_level": False,
                        "level": 0})
        elif kind == "geometry":
            out.append({"type": "set_shape_geometry", "slide_index": slide, "shape_index": 1, "x_emu": 457200 + i,
                        "y_emu": 1371600, "cx_emu": 6400800, "cy_emu": 914400})
        else:
            out.append({"type": "set_text_frame_properties", "slide_index": slide, "shape_index": 1,
                        "properties": {"set_word_wrap": True, "word_wrap": "none", "set_vertical_anchor": True,
                                       "vertical_anchor": "ctr"}})
    return out


def run_side(side: str, source: str, target: str, slides: int, edits: int) -> None:
    """Child process: the batch applied; prints the seconds it took."""
    edit_list = batch(slides, edits)
    if side == "ours":
        import velbrix_native

        text = json.dumps(edit_list)
        start = time.perf_counter()
        velbrix_native.apply_edit_batch_json(source, target, text)
    else:
        import pptx
        from pptx.enum.text import MSO_ANCHOR, PP_ALIGN
        from pptx.util import Emu

        start = time.perf_counter()
        prs = pptx.Presentation(source)
        all_slides = list(prs.slides)
        for edit in edit_list:
            shapes = all_slides[edit["slide_index"]].shapes
            if edit["type"] == "set_text_run_formatting":
                font = shapes[0].text_frame.paragraphs[0].runs[0].font
                font.bold, font.size = True, Emu(edit["size"])
            elif edit["type"] == "set_paragraph_properties":
                shapes[1].text_frame.paragraphs[0].alignment = PP_ALIGN.CENTER
            elif edit["type"] == "set_shape_geometry":
                shape = shapes[1]
                shape.left, shape.top = Emu(edit["x_emu"]), Emu(edit["y_emu"])
                shape.width, shape.height = Emu(edit["cx_emu"]), Emu(edit["cy_emu"])
            else:
                frame = shapes[1].text_frame
                frame.word_wrap, frame.vertical_anchor = False, MSO_ANCHOR.MIDDLE
        prs.save(target)
    print(time.perf_counter() - start)


def time_child(side: str, source: Path, target: Path, slides: int, edits: int) -> float:
    target.unlink(missing_ok=True)
    output = subprocess.run([sys.executable, __file__, "--side", side, str(source), str(target), "--slides",
                             str(slides), "--edits", str(edits)], check=True, stdout=subprocess.PIPE).stdout
    return float(output)


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--side", choices=["ours", "python-pptx"])
    parser.add_argument("paths", nargs="*")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--slides", type=int, default=300)
    parser.add_argument("--edits", type=int, default=1000)
    parser.add_argument("--picture-size", type=int, default=360_000)
    args = parser.parse_args()
    if args.side:
        return run_side(args.side, *args.paths, args.slides, args.edits)

    deck = make_deck(HERE / "out" / f"text-{args.slides}x{args.picture_size}-stored.pptx", args.slides,
                     args.picture_size, False)
    print(f"deck: {deck.stat().st_size / 1e6:.1f} MB, {args.slides} slides; a batch of {args.edits} edits; "
          f"{sys.implementation.name} {sys.version.split()[0]}")
    target = HERE / "out" / "batch-output.pptx"
    sides = {"cp": lambda: time_cp(deck, target),
             "ours": lambda: time_child("ours", deck, target, args.slides, args.edits)}
    peer = lambda: time_child("python-pptx", deck, target, args.slides, args.edits)  # noqa: E731
    compare_with_cp(sides, peer, args.runs, target, "  (target: at most 1.5)")


if __name__ == "__main__":
    main()
