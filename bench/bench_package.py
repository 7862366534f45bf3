"""What a parsed summary costs over the JSON text, in the interpreter this runs in.

Times, on the 300-slide deck of bench_summaries.py (made by it, once):

- summarize_presentation_json (the JSON text);
- the same followed by json.loads (the parsed result by a round trip through the text);
- _summarize_presentation_objects (the parsed result built from the records directly);
- _summarize_presentation_parsed with json.loads (each slide's JSON parsed as soon as the slide
  is made, while the other core goes on summarising);
- velbrix.summarize_presentation, when the velbrix package offers it;

and the same for summarize_slide_at_index on one slide. Each line gives the best of several
rounds (one warm-up round first, for the imports and PyPy's JIT); the functions take turns
within a round, so a load that comes and goes on a shared machine weighs on all of them alike.
A result is released after its time is taken: freeing it is the caller's, whenever the caller
drops it (for the parsed summary, about a fifth of what building it costs). Ratios are to the
JSON call.

    python bench/bench_package.py [--slides 300] [--rounds 15]
"""

from __future__ import annotations

import argparse
import json
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import velbrix_native  # noqa: E402
from bench_summaries import make_deck  # noqa: E402  (the same deck)

try:
    import velbrix
except ImportError:
    velbrix = None


def presentation_calls(deck: str) -> dict:
    calls = {
        "summarize_presentation_json": lambda: velbrix_native.summarize_presentation_json(deck),
        "  + json.loads": lambda: json.loads(velbrix_native.summarize_presentation_json(deck)),
        "_summarize_presentation_objects": lambda: velbrix_native._summarize_presentation_objects(deck),
    }
    if hasattr(velbrix_native, "_summarize_presentation_parsed"):
        calls["_summarize_presentation_parsed"] = lambda: velbrix_native._summarize_presentation_parsed(
            deck, json.loads)
    if velbrix is not None and hasattr(velbrix, "summarize_presentation"):
        calls["velbrix.summarize_presentation"] = lambda: velbrix.summarize_presentation(deck)
    return calls


def slide_calls(deck: str, index: int) -> dict:
    calls = {
        "summarize_slide_at_index_json": lambda: velbrix_native.summarize_slide_at_index_json(deck, index),
        "  + json.loads": lambda: json.loads(velbrix_native.summarize_slide_at_index_json(deck, index)),
        "_summarize_slide_at_index_objects": lambda: velbrix_native._summarize_slide_at_index_objects(deck, index),
    }
    if velbrix is not None and hasattr(velbrix, "summarize_slide_at_index"):
        calls["velbrix.summarize_slide_at_index"] = lambda: velbrix.summarize_slide_at_index(deck, index)
    return calls


def best_of_rounds(calls: dict, rounds: int) -> dict:
    """The best time of each call over `rounds` rounds, after one warm-up round."""
    best = {label: float("inf") for label in calls}
    for round_number in range(rounds + 1):
        for label, call in calls.items():
            start = time.perf_counter()
            result = call()
            seconds = time.perf_counter() - start
            del result
            if round_number:
                best[label] = min(best[label], seconds)
    return best


def report(title: str, best: dict) -> None:
    labels = list(best)
    base = best[labels[0]]
    print(title)
    for label in labels:
        print(f"  {label:36} {best[label] * 1000:8.2f} ms  {best[label] / base:5.2f}x")
    parsed = {label: best[label] for label in labels[1:] if not label.startswith("velbrix.")}
    fastest = min(parsed, key=parsed.get)
    print(f"  parsed result, the faster way here: {fastest.strip()} ({parsed[fastest] / base:.2f}x the JSON call)")


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--slides", type=int, default=300)
    parser.add_argument("--rounds", type=int, default=15)
    args = parser.parse_args()
    deck = str(make_deck(HERE / "out" / f"summaries-{args.slides}.pptx", args.slides))
    size = len(velbrix_native.summarize_presentation_json(deck))
    print(f"deck: {args.slides} slides, {Path(deck).stat().st_size / 1024:.0f} KiB; summary {size / 2**20:.1f} MiB "
          f"of JSON; {sys.implementation.name} {sys.version.split()[0]}, best of {args.rounds} rounds")
    report("whole presentation", best_of_rounds(presentation_calls(deck), args.rounds))
    report(f"one slide (index {args.slides // 2})", best_of_rounds(slide_calls(deck, args.slides // 2), args.rounds * 4))


if __name__ == "__main__":
    main()
