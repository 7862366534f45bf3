"""Prints the manifest of a deck and round-trips it: python examples/demo.py DECK.pptx"""

import sys
import tempfile
from pathlib import Path

import velbrix_native


def main() -> None:
    deck = sys.argv[1] if len(sys.argv) > 1 else str(Path(__file__).with_name("example.pptx"))
    print(f"inspect_package_json({deck!r}):")
    print(velbrix_native.inspect_package_json(deck))
    with tempfile.TemporaryDirectory() as scratch:
        copy = str(Path(scratch) / "copy.pptx")
        print(f"\nroundtrip_package_json({deck!r}, {copy!r}):")
        print(velbrix_native.roundtrip_package_json(deck, copy))
        same = Path(copy).read_bytes() == Path(deck).read_bytes()
        print(f"\nround trip byte-identical: {same}")


if __name__ == "__main__":
    main()
