"""Peak memory of reading JSON-text arguments: how much a call's resident memory grows while
it reads a large JSON text, against the size of the text.

Each input is about 3 MB (--mb) and is read in a fresh interpreter: hostile shapes that fail
(a million empty objects as edits_json, the same inside one array, a list of numbers, the
same nested) and well-formed lists that are read whole (cell texts, workbook cells, the slide
indices of a reordering). The input package does not exist, so each call ends right after
reading its JSON (or at the reader's message). The child reports the growth of its resident
memory from just before the call to the peak during it (/proc/self/statm with the peak
reset through /proc/self/clear_refs, then resource.getrusage ru_maxrss). Not a timed test: the times printed are for orientation.

    python bench/bench_json_memory.py [--mb 3]
"""

from __future__ import annotations

import argparse
import os
import resource
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
from bench_support import measure  # noqa: E402

MISSING = "/nonexistent/velbrix-bench/in.pptx"
OUT = "/nonexistent/velbrix-bench/out.pptx"


def repeated(item: str, size: int, open_: str = "[", close: str = "]") -> str:
    """`open_` item,item,... `close`, about `size` bytes."""
    count = max(1, (size - len(open_) - len(close)) // (len(item) + 1))
    return open_ + ",".join([item] * count) + close


def edits(text: str):
    import velbrix_native

    return lambda: velbrix_native.apply_edit_batch_json(MISSING, OUT, text)


# name -> (call made of a text of about `size` bytes)
INPUTS = {
    "edits [{},{},...]": lambda size: edits(repeated("{}", size)),
    "edits [[{},{},...]]": lambda size: edits(repeated("{}", size, "[[", "]]")),
    "edits [1,1,...]": lambda size: edits(repeated("1", size)),
    "edits [[1,1,...]]": lambda size: edits(repeated("1", size, "[[", "]]")),
    "edits reorder of 0,0,...": lambda size: edits(
        repeated("0", size, '[{"type":"reorder_slides","slide_indices":[', "]}]")),
    "edits [[\"delete_shape\",0,0],...]": lambda size: edits(repeated('["delete_shape",0,0]', size)),
    "edits merge of \"\",\"\",...": lambda size: edits(
        repeated('""', size, '[{"type":"set_table_cell_merge","slide_index":0,"table_index":0,"row_min":0,'
                 '"row_max":0,"col_min":0,"col_max":0,"kind":"merge","paragraphs":[', "]}]")),
    "cell texts [[0,0,\"\"],...]": lambda size: cell_texts(repeated('[0,0,""]', size)),
    "workbook cells [[\"A1\",\"s\",\"\"],...]": lambda size: workbook_cells(repeated('["A1","s",""]', size)),
}


def cell_texts(text: str):
    import velbrix_native

    return lambda: velbrix_native.add_slide_table_with_cell_texts_json(MISSING, OUT, 0, 1, 1, 0, 0, 9, 9, text)


def workbook_cells(text: str):
    import velbrix_native

    return lambda: velbrix_native.update_workbook_cells(b"not a zip", "Data", text)


def resident_mib() -> float:
    """The resident memory now, after setting the peak back to it where Linux allows (so the
    text's own construction does not count as the call's peak)."""
    try:
        with open("/proc/self/clear_refs", "w") as clear:
            clear.write("5")
    except OSError:
        pass
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") / 2**20


def run_child(name: str, size: int) -> None:
    """Child process: prints the seconds of the call, its memory growth in MiB and the text's size."""
    call = INPUTS[name](size)
    before = resident_mib()
    start = time.perf_counter()
    try:
        call()
    except RuntimeError:
        pass
    seconds = time.perf_counter() - start
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
    print(seconds, max(0.0, peak - before), size / 2**20)


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--side")
    parser.add_argument("--mb", type=float, default=3)
    args = parser.parse_args()
    size = int(args.mb * 1_000_000)
    if args.side:
        run_child(args.side, size)
        return
    print(f"{'input':36} {'text':>8} {'growth':>10} {'ratio':>7} {'time':>9}")
    for name in INPUTS:
        seconds, _, (growth, text_mib) = measure(__file__, name, "--mb", args.mb)
        print(f"{name:36} {text_mib:6.1f} MiB {growth:6.1f} MiB {growth / text_mib:6.1f}x {seconds * 1000:7.1f} ms")


if __name__ == "__main__":
    main()
