"""Adding many placeholders to one slide: add_slide_placeholder_shapes_json with n placeholders
of distinct idx, for growing n, to show how the time scales.

Generates (once) a one-slide deck with tools/make_deck.py, then for each n adds n body
placeholders (idx 1 to n) to the slide, in a fresh interpreter each time (only the call is
timed), median of several runs. The last column is the time per placeholder: flat when the
work grows linearly with n, growing with n when it grows faster.

    python bench/bench_placeholders.py [--runs 3] [--counts 1000,2000,4000,8000]
"""

from __future__ import annotations

import argparse
import json
import statistics
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parent


def make_deck(path: Path) -> Path:
    if not path.exists():
        path.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run([sys.executable, str(REPO / "tools" / "make_deck.py"), str(path), "--slides", "1"], check=True)
    return path


def specs(count: int) -> str:
    return json.dumps([{"placeholder_type": "body", "placeholder_idx": str(i)} for i in range(1, count + 1)])


def run_side(source: str, target: str, count: str) -> None:
    """Child process: the placeholders added; prints the seconds it took."""
    import velbrix_native

    text = specs(int(count))
    start = time.perf_counter()
    velbrix_native.add_slide_placeholder_shapes_json(source, target, 0, text)
    print(time.perf_counter() - start)


def time_child(source: Path, target: Path, count: int) -> float:
    target.unlink(missing_ok=True)
    output = subprocess.run([sys.executable, __file__, "--side", "ours", str(source), str(target), str(count)],
                            check=True, stdout=subprocess.PIPE).stdout
    return float(output)


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--side", choices=["ours"])
    parser.add_argument("paths", nargs="*")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--counts", default="1000,2000,4000,8000")
    args = parser.parse_args()
    if args.side:
        return run_side(*args.paths)

    deck = make_deck(HERE / "out" / "placeholders-1.pptx")
    target = HERE / "out" / "placeholders-output.pptx"
    print(f"one-slide deck, n body placeholders of distinct idx, {sys.implementation.name} "
          f"{sys.version.split()[0]}")
    for count in (int(n) for n in args.counts.split(",")):
        seconds = statistics.median(time_child(deck, target, count) for _ in range(args.runs))
        print(f"n = {count:6}   {seconds * 1000:9.1f} ms   {seconds / count * 1e6:7.1f} us per placeholder")
    target.unlink(missing_ok=True)
    print(f"(medians of {args.runs} runs)")


if __name__ == "__main__":
    main()
