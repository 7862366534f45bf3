"""What the benchmarks that run each side in a fresh interpreter share: one measured child
run, and the medians of several printed next to the memory of a bare interpreter."""

from __future__ import annotations

import os
import statistics
import subprocess
import sys


def measure(script: str, side: str, *args: str) -> tuple:
    """(seconds the child prints, peak RSS of the child in MiB) of `script --side side args`."""
    process = subprocess.Popen([sys.executable, script, "--side", side, *map(str, args)], stdout=subprocess.PIPE)
    output = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    returncode = os.waitstatus_to_exitcode(status)
    if returncode != 0:
        raise SystemExit(f"{side} run failed with status {returncode}")
    return float(output), usage.ru_maxrss / 1024


def print_medians(results: dict, sides: tuple) -> dict:
    """Prints the median time and peak memory of each side (memory also over the "baseline"
    side) and returns the medians by side."""
    median = {side: (statistics.median(t for t, _ in runs), statistics.median(m for _, m in runs))
              for side, runs in results.items()}
    base_mem = median["baseline"][1]
    for side in sides:
        seconds, memory = median[side]
        print(f"{side:8} {seconds * 1000:8.1f} ms   peak RSS {memory:6.1f} MiB "
              f"({memory - base_mem:+.1f} MiB over the bare interpreter)")
    return median
