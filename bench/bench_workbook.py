"""update_workbook_cells against openpyxl's load, set and save.

Generates (once) a workbook whose first sheet holds 200,000 cells (10,000 rows of 20
columns: numbers, and a label column of shared strings), then sets 200 cells (100 numbers,
100 strings, some of them new cells) on each side, each run in a fresh interpreter, and
reports the median time of the update itself (bytes in, bytes out; openpyxl from bytes to
bytes as well) and each process's peak resident memory next to that of an interpreter that
only imports both modules. Times are wall-clock time, what a caller waits; the CPU time of
the update (all threads: ours deflates a large sheet on several cores) is printed beside it.

    python bench/bench_workbook.py [--runs 5] [--rows 10000] [--columns 20]
"""

from __future__ import annotations

import argparse
import io
import json
import random
import statistics
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parent
sys.path.insert(0, str(REPO / "tests" / "python"))

from bench_support import measure, print_medians  # noqa: E402


def updates(rows: int, columns: int) -> list:
    """200 updates at fixed random places: numbers and strings, a few beyond the data."""
    rng = random.Random(7)
    from openpyxl.utils import get_column_letter

    cells = []
    for i in range(200):
        row = rng.randint(1, rows + 20)
        column = rng.randint(1, columns + 2)
        reference = f"{get_column_letter(column)}{row}"
        cells.append([reference, "n", f"{rng.random() * 1000:.3f}"] if i % 2 else [reference, "s", f"text {i} <&>"])
    return cells


def run_side(side: str, path: str, cells_json: str) -> None:
    """Child process: one update, timed from the bytes in memory to the new bytes."""
    import openpyxl  # noqa: F401 - imported on every side, so that the baselines match
    import velbrix_native

    data = Path(path).read_bytes()
    cells = json.loads(cells_json)
    start, start_cpu = time.perf_counter(), time.process_time()
    if side == "ours":
        velbrix_native.update_workbook_cells(data, "Data", cells_json)
    elif side == "openpyxl":
        wb = openpyxl.load_workbook(io.BytesIO(data))
        ws = wb["Data"]
        for reference, kind, value in cells:
            ws[reference] = float(value) if kind == "n" else value
        out = io.BytesIO()
        wb.save(out)
    print(time.perf_counter() - start, time.process_time() - start_cpu)


def make_workbook(path: Path, rows: int, columns: int) -> Path:
    """Written by openpyxl, strings then moved into a shared-string part as Excel keeps them."""
    if path.exists():
        return path
    import openpyxl
    from workbook_checks import with_shared_strings

    wb = openpyxl.Workbook(write_only=True)
    ws = wb.create_sheet("Data")
    rng = random.Random(3)
    ws.append(["Label"] + [f"Series {c}" for c in range(1, columns)])
    for r in range(1, rows):
        ws.append([f"Category {r % 500}"] + [round(rng.random() * 100, 2) for _ in range(1, columns)])
    buffer = io.BytesIO()
    wb.save(buffer)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(with_shared_strings(buffer.getvalue()))
    return path


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--side", choices=["ours", "openpyxl", "baseline"])
    parser.add_argument("path", nargs="?")
    parser.add_argument("cells", nargs="?")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--rows", type=int, default=10_000)
    parser.add_argument("--columns", type=int, default=20)
    args = parser.parse_args()
    if args.side:
        return run_side(args.side, args.path, args.cells)

    book = make_workbook(HERE / "out" / f"workbook-{args.rows}x{args.columns}.xlsx", args.rows, args.columns)
    cells_json = json.dumps(updates(args.rows, args.columns))
    print(f"workbook: {book.stat().st_size / 2**20:.1f} MiB, {args.rows * args.columns} cells, 200 updates, "
          f"{sys.implementation.name} {sys.version.split()[0]}")
    results = {side: [] for side in ("ours", "openpyxl", "baseline")}
    for run in range(args.runs):
        for side in results:
            if side == "openpyxl" and run >= 3:
                continue  # slow: three runs are enough for a median
            results[side].append(measure(__file__, side, book, cells_json))
    median = print_medians(results, ("ours", "openpyxl"))
    cpu = {side: statistics.median(run[2][0] for run in results[side]) for side in ("ours", "openpyxl")}
    print(f"CPU time: ours {cpu['ours'] * 1000:.1f} ms, openpyxl {cpu['openpyxl'] * 1000:.1f} ms "
          f"({cpu['openpyxl'] / cpu['ours']:.1f}x)")
    base_mem = median["baseline"][1]
    ours, theirs = median["ours"], median["openpyxl"]
    print(f"openpyxl/ours: {theirs[0] / ours[0]:.1f}x the time, "
          f"{(theirs[1] - base_mem) / max(ours[1] - base_mem, 0.1):.1f}x the memory")


if __name__ == "__main__":
    main()
