"""velbrix: inspect and edit PowerPoint (.pptx) packages, and update .xlsx cells.

One function per function of the native module `velbrix_native`, named without its "_json"
suffix: paths as str or os.PathLike, JSON inputs as Python values, results parsed, failures
raised as the typed errors below. `help(velbrix.NAME)` shows a function's entry; the same
entries are in docs/functions.md. The command line (`velbrix`, or `python -m velbrix`) exposes
each function as a sub-command.

    import velbrix

    summary = velbrix.summarize_presentation("deck.pptx")
    velbrix.set_slide_shape_text_at_index("deck.pptx", "out.pptx", 0, 0, "New title")

`velbrix.native` is the native module itself, for callers who want the JSON text.
`velbrix.batch.run` runs one function over many decks in worker processes (docs/batch.md).
"""

import velbrix_native as native

from velbrix._functions import build_all as _build_all
from velbrix.errors import InvalidInput, IoError, NotFound, VelbrixError, XmlError, XmlTextDecodeError, ZipError
from velbrix.shapes import PresetShape
from velbrix.units import Cm, Emu, Inches, Pt

try:
    from velbrix.batch import Batch
except ModuleNotFoundError as missing:  # the builder ships in velbrix.batch; without it, no Batch
    if missing.name != "velbrix.batch":
        raise

_FUNCTIONS = _build_all()
globals().update(_FUNCTIONS)

__all__ = [*_FUNCTIONS, "VelbrixError", "IoError", "ZipError", "XmlError", "XmlTextDecodeError", "InvalidInput",
           "NotFound", "Emu", "Pt", "Inches", "Cm", "PresetShape", "native"] + (["Batch"] if "Batch" in globals() else [])
