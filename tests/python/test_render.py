"""Edited outputs render in LibreOffice: a handful of edits of one generated deck are converted
to PDF in one soffice process, and each PDF has the expected pages (pdfinfo) showing the
expected slide texts in order (pdftotext).

Runs under CPython only: rendering does not depend on the interpreter, and one run keeps the
time of `make test` down."""

import platform
import re
import shutil
import subprocess

import pytest

import velbrix_native as vn
from support import convert_with_libreoffice, soffice, write_deck

pytestmark = [
    pytest.mark.skipif(platform.python_implementation() != "CPython", reason="rendering is checked under CPython"),
    pytest.mark.skipif(not soffice() or not shutil.which("pdfinfo"), reason="needs LibreOffice and poppler-utils"),
]

SLIDE = "ppt/slides/slide{}.xml".format
TEXTS = ["Text of slide 1", "Text of slide 2", "Text of slide 3"]

# Output name -> (edit of the deck, the text-box line of each page in order). Every slide of
# the deck has a text box "Text of slide N" (its title placeholder has no size of its own, so
# LibreOffice draws no title); a blank slide has no text box.
EDITS = {
    "unedited": (lambda src, out: shutil.copy(src, out), TEXTS),
    "blank": (lambda src, out: vn.add_blank_slide_json(src, out), TEXTS + [None]),
    "duplicate": (lambda src, out: vn.duplicate_slide_json(src, out, SLIDE(2)), TEXTS + [TEXTS[1]]),
    "delete": (lambda src, out: vn.delete_slide_json(src, out, SLIDE(1)), TEXTS[1:]),
    "delete-reorder": (lambda src, out: vn.delete_slides_json(src, out, [SLIDE(2)], [SLIDE(3), SLIDE(1)]),
                       [TEXTS[2], TEXTS[0]]),
    "replace-text": (lambda src, out: vn.replace_slide_text_json(src, out, "Text of", "Words on"),
                     ["Words on slide 1", "Words on slide 2", "Words on slide 3"]),
    "shape-text": (lambda src, out: vn.set_slide_shape_text_at_index_json(src, out, 1, 1, "Text of slide 2 renamed"),
                   [TEXTS[0], "Text of slide 2 renamed", TEXTS[2]]),
}
MARKER = re.compile(r"^(?:Text of|Words on) slide \d(?: renamed)?$", re.MULTILINE)


@pytest.fixture(scope="module")
def rendered(tmp_path_factory):
    """Every edited output converted to PDF, by output name."""
    folder = tmp_path_factory.mktemp("render")
    deck = write_deck(folder / "deck.pptx", slides=3, notes=True, tables=True, groups=True)
    outputs = []
    for name, (edit, _) in EDITS.items():
        out = folder / f"{name}.pptx"
        edit(str(deck), str(out))
        outputs.append(out)
    pdfs = convert_with_libreoffice(outputs, folder / "pdf", "pdf")
    return {out.stem: pdf for out, pdf in zip(outputs, pdfs)}


def page_count(pdf):
    info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"^Pages:\s+(\d+)$", info, re.MULTILINE)[1])


def page_markers(pdf):
    """The text-box line of each page (None for a page without one), from pdftotext."""
    text = subprocess.run(["pdftotext", "-layout", str(pdf), "-"], capture_output=True, text=True, check=True).stdout
    pages = text.split("\f")[:-1]  # every page ends with a form feed
    return [next((m[0] for m in MARKER.finditer("\n".join(line.strip() for line in page.splitlines()))), None)
            for page in pages]


@pytest.mark.parametrize("name", list(EDITS))
def test_edited_output_renders_its_slides(rendered, name):
    markers = EDITS[name][1]
    assert page_count(rendered[name]) == len(markers)
    assert page_markers(rendered[name]) == markers
