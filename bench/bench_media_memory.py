"""How much memory the media operations take for a large media file.

Writes a file of incompressible bytes (200 MB by default) and runs each operation in a fresh
interpreter, which reports its peak resident memory above what it held just before the call
(the module imported, the arguments ready). An operation that holds the file once peaks at
about the file's size; one that copies it, or holds a deflated copy next to it, at a multiple.

- picture: add_slide_image_json with the file as a PNG;
- object: add_slide_ole_object_json with the file as an OLE object (a part that is deflated);
- replace: replace_slide_image_json of a picture the deck shows on one slide;
- replace-deflated: the same where the deck holds that picture deflated (so is the new one);
- replace-shared: the same picture shown on two slides, replaced on one of them (the bytes go
  to a new part).

    python bench/bench_media_memory.py [--megabytes 200]
"""

from __future__ import annotations

import argparse
import os
import resource
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parent
FRAME = (914400, 914400, 3657600, 2743200)
OPERATIONS = ("picture", "object", "replace", "replace-deflated", "replace-shared")


def resident_mib() -> float:
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") / 2**20


def peak_mib() -> float:
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024


def run_operation(operation: str, deck: str, out: str, media: str) -> None:
    """Child process: one call; prints the peak resident memory it added, in MiB."""
    import velbrix_native as vn

    before = resident_mib()
    if operation == "picture":
        vn.add_slide_image_json(deck, out, 0, media, *FRAME)
    elif operation == "object":
        vn.add_slide_ole_object_json(deck, out, 0, media, "Package", *FRAME, None, 100, 100)
    elif operation in ("replace", "replace-deflated"):
        vn.replace_slide_image_json(deck, out, "rId2", media)
    else:
        vn.replace_slide_image_at_index_json(deck, out, 0, "rId2", media)
    print(peak_mib() - before)


def make_media(folder: Path, megabytes: int, content: str) -> Path:
    """Random (incompressible) or zero bytes, named .png so that every operation takes them
    (none decodes them)."""
    path = folder / f"large-{content}.png"
    with open(path, "wb") as out:
        for _ in range(megabytes):
            out.write(os.urandom(1_000_000) if content == "random" else bytes(1_000_000))
    return path


def make_decks(folder: Path) -> dict:
    """A deck with one picture on its first slide (relationship rId2), and one that shows the
    same picture on both slides."""
    sys.path.insert(0, str(REPO / "tools"))
    from make_deck import write_deck

    import velbrix_native as vn

    plain = folder / "plain.pptx"
    write_deck(plain, slides=2)
    small = folder / "small.png"
    small.write_bytes(bytes.fromhex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                                    "1f15c4890000000d4944415478da6368686868f80f0005840280539374"
                                    "360000000049454e44ae426082"))
    one, shared = folder / "one.pptx", folder / "shared.pptx"
    first = vn.add_slide_image_json(str(plain), str(one), 0, str(small), *FRAME)
    vn.add_slide_image_json(str(one), str(shared), 1, str(small), *FRAME)
    assert '"relationship_id": "rId2"' in first, first
    deflated = folder / "deflated.pptx"
    with zipfile.ZipFile(one) as source, zipfile.ZipFile(deflated, "w", zipfile.ZIP_DEFLATED) as target:
        for info in source.infolist():
            target.writestr(info.filename, source.read(info.filename))
    return {"picture": plain, "object": plain, "replace": one, "replace-deflated": deflated, "replace-shared": shared}


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--megabytes", type=int, default=200)
    parser.add_argument("--content", choices=("random", "zeros"), default="random")
    parser.add_argument("--operation", choices=OPERATIONS)
    parser.add_argument("paths", nargs="*")
    args = parser.parse_args()
    if args.operation:
        run_operation(args.operation, *args.paths)
        return
    with tempfile.TemporaryDirectory(dir=HERE) as temp:
        folder = Path(temp)
        media = make_media(folder, args.megabytes, args.content)
        decks = make_decks(folder)
        size = media.stat().st_size / 2**20
        print(f"media file: {size:.0f} MiB of {args.content} bytes")
        for operation in OPERATIONS:
            out = folder / f"out-{operation}.pptx"
            result = subprocess.run([sys.executable, __file__, "--operation", operation, str(decks[operation]),
                                     str(out), str(media)], check=True, stdout=subprocess.PIPE, text=True)
            added = float(result.stdout)
            with zipfile.ZipFile(out) as package:  # every entry reads back with its CRC
                assert package.testzip() is None, operation
            print(f"{operation:17} peak +{added:8.1f} MiB  ({added / size:.2f}x the file)")


if __name__ == "__main__":
    main()
