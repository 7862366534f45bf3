"""velbrix: inspect and edit PowerPoint (.pptx) packages.

The functions are those of the native module `velbrix_native`, re-exported here; the
command line (`velbrix`, or `python -m velbrix`) exposes each of them as a sub-command.
"""

from velbrix_native import *  # noqa: F401,F403

from velbrix.errors import InvalidInput, IoError, NotFound, VelbrixError, XmlError, XmlTextDecodeError, ZipError
from velbrix.shapes import PresetShape
from velbrix.units import Cm, Emu, Inches, Pt
