"""Inspects, round-trips and edits a deck: python examples/demo.py DECK.pptx

Each call reads one package and returns pretty JSON; each edit writes a new package and
leaves its input as it was.
"""

import json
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
        edit_chain(deck, Path(scratch))


def edit_chain(deck: str, scratch: Path) -> None:
    """A small templating run: fill in text, add and reorder slides, then read the result."""
    steps = [
        ("replace_slide_text_json", lambda a, b: velbrix_native.replace_slide_text_json(a, b, "Slide", "Page")),
        ("set_slide_shape_text_at_index_json",
         lambda a, b: velbrix_native.set_slide_shape_text_at_index_json(a, b, 0, 0, "Quarterly report\nDraft")),
        ("duplicate_slide_json", lambda a, b: velbrix_native.duplicate_slide_json(a, b, "ppt/slides/slide1.xml")),
        ("add_blank_slide_json", lambda a, b: velbrix_native.add_blank_slide_json(a, b)),
        ("delete_slides_json",
         lambda a, b: velbrix_native.delete_slides_json(a, b, ["ppt/slides/slide2.xml"])),
    ]
    current = deck
    for number, (name, call) in enumerate(steps, 1):
        out = str(scratch / f"step{number}.pptx")
        print(f"\n{name}:")
        print(call(current, out))
        current = out
    summary = json.loads(velbrix_native.summarize_presentation_json(current))
    print("\nslides after the edits:")
    for slide in summary["slides"]:
        texts = " | ".join(shape["text"].replace("\n", " / ") for shape in slide["shapes"] if shape["text"])
        print(f"  {slide['part']}: {texts}")


if __name__ == "__main__":
    main()
