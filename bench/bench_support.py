"""What the benchmarks that run each side in a fresh interpreter share: one measured child
run, and the medians of several printed next to the memory of a bare interpreter."""

from __future__ import annotations

import os
import statistics
import subprocess
import sys


def measure(script: str, side: str, *args: str) -> tuple:
    """(seconds the child prints first, peak RSS of the child in MiB, further numbers the child
    prints) of `script --side side args`."""
    process = subprocess.Popen([sys.executable, script, "--side", side, *map(str, args)], stdout=subprocess.PIPE)
    output = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    returncode = os.waitstatus_to_exitcode(status)
    if returncode != 0:
        raise SystemExit(f"{side} run failed with status {returncode}")
    numbers = [float(value) for value in output.split()]
    return numbers[0], usage.ru_maxrss / 1024, numbers[1:]


def print_medians(results: dict, sides: tuple) -> dict:
    """Prints the median time and peak memory of each side (memory also over the "baseline"
    side) and returns the medians by side."""
    median = {side: (statistics.median(run[0] for run in runs), statistics.median(run[1] for run in runs))
              for side, runs in results.items()}
    base_mem = median["baseline"][1]
    for side in sides:
        seconds, memory = median[side]
        print(f"{side:8} {seconds * 1000:8.1f} ms   peak RSS {memory:6.1f} MiB "
              f"({memory - base_mem:+.1f} MiB over the bare interpreter)")
    return median


def compare_with_cp(sides: dict, peer, runs: int, target, cp_note: str = "", peer_note: str = "") -> dict:
    """Times each side of `sides` ("cp", "ours") and `peer` (python-pptx's side, when it is
    installed) `runs` times in turn, removes `target`, and prints the medians with the ratios
    ours / cp and python-pptx / ours. Returns the medians by side."""
    try:
        import pptx  # noqa: F401

        sides = {**sides, "python-pptx": peer}
    except ImportError:
        print("python-pptx is not installed: its side is skipped")
    results = {side: [] for side in sides}
    for _ in range(runs):
        for side, timed in sides.items():
            results[side].append(timed())
    target.unlink(missing_ok=True)
    median = {side: statistics.median(times) for side, times in results.items()}
    for side, seconds in median.items():
        print(f"{side:12} {seconds * 1000:9.1f} ms")
    print(f"ours / cp:          {median['ours'] / median['cp']:.2f}x{cp_note}")
    if "python-pptx" in median:
        print(f"python-pptx / ours: {median['python-pptx'] / median['ours']:.1f}x{peer_note}")
    print(f"(medians of {runs} runs)")
    return median
