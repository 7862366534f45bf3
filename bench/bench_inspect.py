"""inspect_package_json against Python's zipfile + hashlib on a large package.

Generates (once) a package of about 120 MB, nearly all of it incompressible pictures in a few
hundred entries, then runs each side several times, each run in a fresh interpreter, and
reports the median time of the inspection itself, the ratio, and each process's peak resident
memory next to that of an interpreter that only imports the module.

    python bench/bench_inspect.py [--runs 5] [--pictures 300] [--picture-size 400000]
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
sys.path.insert(0, str(REPO / "tests" / "python"))

from bench_support import measure, print_medians  # noqa: E402


def run_side(side: str, path: str) -> None:
    """Child process: inspect `path` once and print the seconds the inspection took."""
    if side == "ours":
        import velbrix_native

        start = time.perf_counter()
        velbrix_native.inspect_package_json(path)
    elif side == "zipfile":
        from support import zip_manifest

        start = time.perf_counter()
        json.dumps(zip_manifest(path), indent=2)
    else:  # the interpreter and the module, nothing inspected: the memory baseline
        import velbrix_native  # noqa: F401

        start = time.perf_counter()
    print(time.perf_counter() - start)


def make_package(path: Path, pictures: int, picture_size: int) -> Path:
    """Generated in a child process: a child's peak memory counts what it inherits from
    this driver, so the driver never holds the package."""
    if not path.exists():
        sizes = ",".join([str(picture_size)] * pictures)
        subprocess.run([sys.executable, str(REPO / "tools" / "make_deck.py"), str(path), "--slides", "30", "--notes",
                        "--picture-sizes", sizes, "--seed", "7"], check=True)
    return path


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--side", choices=["ours", "zipfile", "baseline"])
    parser.add_argument("path", nargs="?")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--pictures", type=int, default=300)
    parser.add_argument("--picture-size", type=int, default=400_000)
    args = parser.parse_args()
    if args.side:
        return run_side(args.side, args.path)

    package = make_package(HERE / "out" / f"large-{args.pictures}x{args.picture_size}.pptx", args.pictures,
                           args.picture_size)
    print(f"package: {package.stat().st_size / 2**20:.1f} MiB, {args.pictures} pictures of "
          f"{args.picture_size / 1000:.0f} kB, {sys.implementation.name} {sys.version.split()[0]}")
    results = {side: [] for side in ("ours", "zipfile", "baseline")}
    for _ in range(args.runs):
        for side in results:
            results[side].append(measure(__file__, side, package))
    median = print_medians(results, ("ours", "zipfile"))
    print(f"ratio zipfile/ours: {median['zipfile'][0] / median['ours'][0]:.2f}x  (median of {args.runs} runs)")


if __name__ == "__main__":
    main()
