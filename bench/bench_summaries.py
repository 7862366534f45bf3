"""summarize_presentation_json against python-pptx reading the same deck.

Generates (once) a deck of 300 slides, each with a title, a text box, a 3 x 3 table, a group
of two text boxes and notes, then times each side in this interpreter, the best of several
runs after one warm-up run (the machine is shared, so the best run is the stable figure):

- ours: summarize_presentation_json (the JSON text), and the same followed by json.loads;
- python-pptx, "same facts": every slide's part name, its shapes with id, name, type,
  placeholder flag and position, each paragraph with its runs and their bold, italic,
  underline, size and typeface, table cell texts, group children, the notes text and the
  slide's relationships: the facts our summary reports;
- python-pptx, "texts and shapes only": shape ids, names and text-frame texts, table cell
  texts and group children's texts.

    python bench/bench_summaries.py [--slides 300] [--runs 5]

python-pptx is optional: without it only our timings are printed.
"""

from __future__ import annotations

import argparse
import json
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parent

import velbrix_native  # noqa: E402

try:
    import pptx
    from pptx.enum.shapes import MSO_SHAPE_TYPE
except ImportError:  # PyPy venv: ours only
    pptx = None


def make_deck(path: Path, slides: int) -> Path:
    if not path.exists():
        subprocess.run([sys.executable, str(REPO / "tools" / "make_deck.py"), str(path), "--slides", str(slides),
                        "--notes", "--tables", "--groups", "--picture-sizes", "2000,3000,4000"], check=True)
    return path


def ours(path: str) -> None:
    velbrix_native.summarize_presentation_json(path)


def ours_parsed(path: str) -> None:
    json.loads(velbrix_native.summarize_presentation_json(path))


def shape_facts(shape) -> dict:
    facts = {"id": shape.shape_id, "name": shape.name, "type": shape.shape_type, "placeholder": shape.is_placeholder,
             "position": (shape.left, shape.top, shape.width, shape.height)}
    if shape.has_text_frame:
        facts["paragraphs"] = [
            (p.text, [(r.text, r.font.bold, r.font.italic, r.font.underline, r.font.size, r.font.name) for r in p.runs])
            for p in shape.text_frame.paragraphs
        ]
    if getattr(shape, "has_table", False) and shape.has_table:
        facts["table"] = [[cell.text for cell in row.cells] for row in shape.table.rows]
    if shape.shape_type == MSO_SHAPE_TYPE.GROUP:
        facts["children"] = [shape_facts(child) for child in shape.shapes]
    return facts


def peer_same_facts(path: str) -> None:
    for slide in pptx.Presentation(path).slides:
        _ = {
            "part": str(slide.part.partname),
            "shapes": [shape_facts(shape) for shape in slide.shapes],
            "notes": slide.notes_slide.notes_text_frame.text if slide.has_notes_slide else None,
            "relationships": sorted((r.rId, r.reltype, r.target_ref) for r in slide.part.rels.values()),
        }


def texts_of(shape) -> list:
    texts = [shape.shape_id, shape.name]
    if shape.has_text_frame:
        texts.append(shape.text_frame.text)
    if getattr(shape, "has_table", False) and shape.has_table:
        texts += [cell.text for row in shape.table.rows for cell in row.cells]
    if shape.shape_type == MSO_SHAPE_TYPE.GROUP:
        texts += [texts_of(child) for child in shape.shapes]
    return texts


def peer_texts_and_shapes(path: str) -> None:
    for slide in pptx.Presentation(path).slides:
        _ = [texts_of(shape) for shape in slide.shapes]


def best_seconds(function, path: str, runs: int) -> float:
    function(path)  # warm-up: imports, caches, the JIT under PyPy
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        function(path)
        times.append(time.perf_counter() - start)
    return min(times)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--slides", type=int, default=300)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    deck = str(make_deck(HERE / "out" / f"summaries-{args.slides}.pptx", args.slides))
    size = len(velbrix_native.summarize_presentation_json(deck))
    print(f"deck: {args.slides} slides, {Path(deck).stat().st_size / 1024:.0f} KiB; summary {size / 2**20:.1f} MiB "
          f"of JSON; {sys.implementation.name} {sys.version.split()[0]}, best of {args.runs} runs")

    ours_time = best_seconds(ours, deck, args.runs)
    parsed_time = best_seconds(ours_parsed, deck, args.runs)
    print(f"  summarize_presentation_json             {ours_time * 1000:8.1f} ms")
    print(f"  summarize_presentation_json + json.loads {parsed_time * 1000:7.1f} ms")
    if pptx is None:
        print("  python-pptx is not installed here: no comparison")
        return
    for label, peer in [("same facts", peer_same_facts), ("texts and shapes only", peer_texts_and_shapes)]:
        peer_time = best_seconds(peer, deck, max(1, args.runs // 2))
        print(f"  python-pptx, {label:<27} {peer_time * 1000:8.1f} ms: ours {peer_time / ours_time:5.1f}x faster "
              f"({peer_time / parsed_time:.1f}x with json.loads)")


if __name__ == "__main__":
    main()
