"""Lengths in EMU (English Metric Units), the unit of every position and size in a deck.

    velbrix.Inches(1) == 914400        velbrix.Pt(12) == 152400        velbrix.Cm(2.54) == 914400

`Emu` is an int, so a length goes wherever an EMU integer does; it converts back with
`.inches`, `.pt`, `.cm` and `.emu`.
"""

from __future__ import annotations

__all__ = ["Emu", "Inches", "Pt", "Cm", "EMU_PER_INCH", "EMU_PER_POINT", "EMU_PER_CM"]

EMU_PER_INCH = 914400
EMU_PER_POINT = 12700
EMU_PER_CM = 360000


class Emu(int):
    """A length in EMU: 914400 to the inch, 12700 to the point, 360000 to the centimetre."""

    __slots__ = ()

    @property
    def emu(self) -> int:
        return int(self)

    @property
    def inches(self) -> float:
        return self / EMU_PER_INCH

    @property
    def pt(self) -> float:
        return self / EMU_PER_POINT

    @property
    def cm(self) -> float:
        return self / EMU_PER_CM

    def __repr__(self) -> str:
        return f"Emu({int(self)})"

    def __str__(self) -> str:
        return int.__repr__(self)


def Inches(inches: float) -> Emu:
    """The length of `inches` inches, rounded to the nearest EMU."""
    return Emu(round(inches * EMU_PER_INCH))


def Pt(points: float) -> Emu:
    """The length of `points` points (1/72 inch), rounded to the nearest EMU."""
    return Emu(round(points * EMU_PER_POINT))


def Cm(centimetres: float) -> Emu:
    """The length of `centimetres` centimetres, rounded to the nearest EMU."""
    return Emu(round(centimetres * EMU_PER_CM))
