"""The main job in a few calls: a template deck filled, restyled by one batch, a slide duplicated
and one deleted, then the outline of the result.

    python examples/demo.py [TEMPLATE.pptx] [OUTPUT_FOLDER]

Every call reads one deck and writes a new one; the template is never changed. When LibreOffice
and pdftoppm are installed, the first slide of the result is rendered as a PNG too.
"""

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import velbrix
from velbrix import Inches, Pt

HERE = Path(__file__).resolve().parent
VALUES = {"Text of slide": "Revenue grew in region", "Group text": "Note"}


def fill(template: Path, folder: Path) -> Path:
    """Replaces each placeholder text everywhere in the deck, one call per value."""
    current = template
    for number, (search, replacement) in enumerate(VALUES.items(), 1):
        filled = folder / f"filled{number}.pptx"
        result = velbrix.replace_slide_text(current, filled, search, replacement)
        print(f"  filled {search!r} -> {replacement!r}: {result['replacements']} places")
        current = filled
    return current


def restyle(deck: Path, folder: Path) -> Path:
    """One batch: a new title, bold and larger, the text box moved, a table header cell."""
    out = folder / "restyled.pptx"
    result = (velbrix.Batch(deck)
              .text(slide=0, shape=0, text="Quarterly review")
              .bold(slide=0, shape=0, paragraph=0, run=0)
              .font_size(slide=0, shape=0, paragraph=0, run=0, size=Pt(40))
              .move(slide=0, shape=1, x=Inches(1), y=Inches(1.6))
              .cell_text(slide=0, table=0, row=0, column=0, text="Region")
              .apply(out))
    print(f"  restyled by one batch: {result['edits']} edits, {result['replacements']} changes")
    return out


def rearrange(deck: Path, folder: Path) -> Path:
    """Duplicates the first slide, then deletes the third."""
    parts = [slide["part"] for slide in velbrix.summarize_presentation(deck)["slides"]]
    velbrix.duplicate_slide(deck, folder / "duplicated.pptx", parts[0])
    print(f"  duplicated {parts[0]}")
    out = folder / "result.pptx"
    velbrix.delete_slides(folder / "duplicated.pptx", out, [parts[2]])
    print(f"  deleted {parts[2]}")
    return out


def outline(deck: Path) -> None:
    for number, slide in enumerate(velbrix.summarize_presentation(deck)["slides"], 1):
        texts = [shape["text"].replace("\n", " / ") for shape in slide["shapes"] if shape["text"]]
        print(f"  {number}. {texts[0] if texts else ''}")
        for text in texts[1:3]:
            print(f"       {text[:70]}")


def render_first_slide(deck: Path, folder: Path) -> None:
    """The first slide as a PNG, through LibreOffice and pdftoppm when both are installed."""
    if not (shutil.which("soffice") and shutil.which("pdftoppm")):
        print("(LibreOffice or pdftoppm not installed: no picture rendered)")
        return
    with tempfile.TemporaryDirectory() as profile:
        subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
                        "--convert-to", "pdf", "--outdir", str(folder), str(deck)],
                       check=True, capture_output=True, timeout=120)
    subprocess.run(["pdftoppm", "-png", "-r", "40", "-f", "1", "-l", "1", "-singlefile", str(deck.with_suffix(".pdf")),
                    str(folder / "slide1")], check=True, timeout=60)
    print(f"first slide rendered: {folder / 'slide1.png'}")


def main() -> None:
    template = Path(sys.argv[1]) if len(sys.argv) > 1 else HERE / "example.pptx"
    folder = Path(sys.argv[2]) if len(sys.argv) > 2 else HERE / "out"
    folder.mkdir(parents=True, exist_ok=True)
    slides = velbrix.summarize_presentation(template)["slide_count"]
    print(f"template: {template} ({slides} slides)")
    result = rearrange(restyle(fill(template, folder), folder), folder)
    print("outline of the result:")
    outline(result)
    print(f"output: {result}")
    render_first_slide(result, folder)


if __name__ == "__main__":
    main()
