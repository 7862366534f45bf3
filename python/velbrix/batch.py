"""velbrix.Batch: build an edit batch with keyword arguments, apply it in one package rewrite.
velbrix.batch.run: one function over many decks in worker processes (see velbrix.runner).

    import velbrix
    from velbrix import Inches, Pt

    result = (velbrix.Batch("deck.pptx")
              .bold(slide=0, shape=0, paragraph=0, run=0)
              .font_size(slide=0, shape=1, run=0, size=Pt(28))
              .move(slide=0, shape=1, x=Inches(1), y=Inches(2))
              .cell_text(slide=0, table=0, row=1, column=2, text="42")
              .apply("out.pptx"))
"""

from __future__ import annotations

import json
import os
from typing import Any, Dict, List, Optional, Sequence, Tuple

import velbrix_native

from velbrix import addressing
from velbrix.addressing import InvalidInput
from velbrix.runner import Interrupted, Summary, run

__all__ = ["Batch", "run", "Summary", "Interrupted"]

UNSET: Any = object()  # a keyword not given: the property is left as it is
INDEX_LIMIT = 2 ** 64
LENGTH_LIMIT = 2 ** 63
MARGIN_NAMES = {"left": "lIns", "right": "rIns", "top": "tIns", "bottom": "bIns"}
STYLE_FLAG_NAMES = {"first_row": "firstRow", "first_column": "firstCol", "last_row": "lastRow",
                    "last_column": "lastCol", "banded_rows": "bandRow", "banded_columns": "bandCol"}
WORD_WRAP = {True: "square", False: "none"}
GEOMETRY_FIELDS = ("x_emu", "y_emu", "cx_emu", "cy_emu")
TRANSFORM_KEYS = dict(zip(GEOMETRY_FIELDS, ("x", "y", "cx", "cy")))


def is_int(value: Any) -> bool:
    return isinstance(value, int) and not isinstance(value, bool)


# Field kinds: a test and the words of the message when it fails.
KINDS = {
    "index": (lambda value: is_int(value) and 0 <= value < INDEX_LIMIT, "a non-negative integer"),
    "length": (lambda value: is_int(value) and -LENGTH_LIMIT <= value < LENGTH_LIMIT,
               "a length in EMU (an integer, or Emu, Pt, Inches, Cm)"),
    "optional length": (lambda value: value is None or is_int(value) and -LENGTH_LIMIT <= value < LENGTH_LIMIT,
                        "a length in EMU (an integer, or Emu, Pt, Inches, Cm) or None"),
    "text": (lambda value: isinstance(value, str), "a string"),
    "optional text": (lambda value: value is None or isinstance(value, str), "a string or None"),
    "optional flag": (lambda value: value is None or isinstance(value, bool), "True, False or None"),
    "flag": (lambda value: isinstance(value, bool), "True or False"),
    "texts": (lambda value: isinstance(value, (list, tuple)) and all(isinstance(item, str) for item in value),
              "a list of strings"),
    "indices": (lambda value: isinstance(value, (list, tuple)) and all(KINDS["index"][0](item) for item in value),
                "a list of non-negative integers"),
    "fields": (lambda value: isinstance(value, dict) and all(isinstance(key, str) and isinstance(text, str)
                                                              for key, text in value.items()),
               "a dict of strings to strings"),
    "spacing": (lambda value: value is None or isinstance(value, (dict, float)) or KINDS["length"][0](value),
                "a length in EMU, a float multiple of the line, a {'kind': ...} object or None"),
}


class Batch:
    """An edit batch for one deck, built by method calls and applied in one package rewrite.

    Each method adds one edit (its batch type in brackets in its documentation), takes keyword
    arguments only and returns the batch, so calls chain. Indices count from 0. `slide` is the
    position in the deck's slide order. Lengths are EMU: an int, or `Emu`, `Pt`, `Inches`,
    `Cm` values.

    Shapes, paragraphs and runs are addressed as the slide summary lists them
    (`velbrix.summarize_slide_at_index`), the same way by every method:

    - `shape` is the index in the summary's `shapes` list: the top-level shapes of the slide
      in document order (a text shape, a picture, a table frame, a group: each one shape;
      the shapes inside a group are not counted);
    - `paragraph` is the index in that shape's `paragraphs` (empty `<a:p/>` paragraphs count);
      a group's paragraphs are those of its children and a table's those of its cells, for
      the run methods only;
    - `run` is the index in that paragraph's runs (its `paragraph_runs` entry).

    At `apply`, against the slide as the batch's earlier edits leave it, each address is
    translated to the index the edit takes (a text-shape index, a paragraph index counting
    start tags only, a slide-wide run index, ...). The text methods (`text`, `paragraph_text`,
    `append_paragraph`, `append_run`, `line_break`, `paragraph_format`, `paragraph_font`,
    `text_frame`) take only text shapes: a picture, table, group or connector raises
    InvalidInput naming the edit, the shape and its kind; so does an empty `<a:p/>` given to
    an edit that cannot write into one. The native index can be given instead: `run_index=`
    (every run of the slide, in document order) for the run methods, `text_shape_index=`
    (every `p:sp` of the slide, inside groups too) for the text methods.

    The group methods take `group` (groups anywhere, nested ones too, in document order) and
    `child` (the group's direct `p:sp` children for text, its direct non-group shapes for
    `move_group_child`), and `paragraph` as the summary lists that child's paragraphs;
    `delete_group_child` takes shape ids. The table methods take `table` (tables of the slide
    in document order), `row`, `column`.

    Arguments are checked when an edit is added: an unknown keyword raises TypeError, a value
    of the wrong type or out of range raises InvalidInput (a ValueError) naming the edit's
    position, type and field. An address past the end raises NotFound (an IndexError) at
    `apply`, before anything is written. `edits` is the list of edit objects as they are sent.
    """

    def __init__(self, deck: "str | os.PathLike[str]"):
        self.deck = os.fspath(deck)
        self._edits: List[Dict[str, Any]] = []
        self._addresses: Dict[int, Dict[str, int]] = {}

    def __repr__(self) -> str:
        return f"Batch({self.deck!r}, {len(self._edits)} edits)"

    def __len__(self) -> int:
        return len(self._edits)

    # ---- adding edits -----------------------------------------------------------------

    def _add(self, edit_type: str, fields: Dict[str, Tuple[str, Any]],
             address: Optional[Dict[str, int]] = None) -> "Batch":
        """Check each (kind, value) of `fields` and each index of the summary `address`
        (`shape`, `paragraph`, `run`), and append the edit: its fields in the native order, the
        native index fields the address stands for as None until `apply` translates it."""
        position = len(self._edits)
        address = address or {}
        for field, (kind, value) in {**fields, **{key: ("index", value) for key, value in address.items()}}.items():
            test, expected = KINDS[kind]
            if not test(value):
                raise InvalidInput(f"edit {position} ({edit_type}): field {field}: expected {expected}, "
                                   f"got {value!r}", "Batch")
        values = {field: plain(value) for field, (_, value) in fields.items()}
        edit: Dict[str, Any] = {"type": edit_type}
        for field in addressing.EDIT_FIELD_ORDER[edit_type]:
            if field in values:
                edit[field] = values.pop(field)
            elif address and field in addressing.ADDRESSED_FIELDS:
                edit[field] = None
        edit.update(values)
        self._edits.append(edit)
        if address:
            self._addresses[position] = {key: int(value) for key, value in address.items()}
        return self

    def _add_run_edit(self, edit_type: str, slide: int, shape: Optional[int], paragraph: int, run: Optional[int],
                      run_index: Optional[int], fields: Dict[str, Tuple[str, Any]]) -> "Batch":
        """An edit that takes a slide-wide run index: from `run_index`, or from (shape,
        paragraph, run), translated at apply."""
        position = len(self._edits)
        if (run_index is None) == (shape is None or run is None):
            raise TypeError(f"edit {position} ({edit_type}): give either shape and run (and paragraph) or "
                            "run_index")
        if run_index is not None:
            return self._add(edit_type, {"slide_index": ("index", slide), "run_index": ("index", run_index),
                                         **fields})
        return self._add(edit_type, {"slide_index": ("index", slide), **fields},
                         {"shape": shape, "paragraph": paragraph, "run": run})

    def _add_text_edit(self, edit_type: str, slide: int, shape: Optional[int], text_shape_index: Optional[int],
                       fields: Dict[str, Tuple[str, Any]], paragraph: Optional[int] = None) -> "Batch":
        """An edit that takes a text-shape index: from `text_shape_index`, or from the summary's
        `shape`, translated at apply; `paragraph`, for the edits that take one, counts the
        shape's paragraphs as the summary lists them."""
        position = len(self._edits)
        if (shape is None) == (text_shape_index is None):
            raise TypeError(f"edit {position} ({edit_type}): give either shape or text_shape_index")
        located = {"slide_index": ("index", slide)}
        address = {"shape": shape} if text_shape_index is None else {}
        if text_shape_index is not None:
            located["shape_index"] = ("index", text_shape_index)
        if paragraph is not None:
            address["paragraph"] = paragraph
        return self._add(edit_type, {**located, **fields}, address)

    def edit(self, edit_type: str, **fields: Any) -> "Batch":
        """Add an edit object as the native batch takes it (any of the 31 types, with its JSON
        field names), for fields the methods do not cover. Checked by the native reader."""
        if edit_type not in addressing.EDIT_FIELD_ORDER:
            raise InvalidInput(f"edit {len(self._edits)}: unknown edit type {edit_type!r}", "Batch")
        self._edits.append(dict(type=edit_type, **{key: plain(value) for key, value in fields.items()}))
        return self

    def reorder_slides(self, *, order: Sequence[int]) -> "Batch":
        """[reorder_slides] Put the slides in a new order: `order` lists the current slide
        indices in their new order (every slide once). At most one per batch; the other edits'
        `slide` always means the slide order before the batch."""
        return self._add("reorder_slides", {"slide_indices": ("indices", list(order))})

    def delete_shape(self, *, slide: int, shape: int) -> "Batch":
        """[delete_shape] Delete a top-level shape (`shape` as the summary lists it: a
        picture, a table or a whole group too). Deletions run after every other edit of the
        slide, so other edits see the shapes before any deletion."""
        return self._add("delete_shape", {"slide_index": ("index", slide)}, {"shape": shape})

    def delete_group_child(self, *, slide: int, group_id: int, child_id: int) -> "Batch":
        """[delete_group_shape_child] Delete the direct child with shape id `child_id` of the
        group with shape id `group_id` (ids as the summary's `id` fields give them)."""
        return self._add("delete_group_shape_child", {"slide_index": ("index", slide),
                                                      "group_shape_id": ("index", group_id),
                                                      "child_shape_id": ("index", child_id)})

    def text(self, *, slide: int, text: str, shape: Optional[int] = None,
             text_shape_index: Optional[int] = None) -> "Batch":
        """[set_shape_text] Replace a text shape's whole text: one plain paragraph per line
        of `text`; formatting of the old paragraphs is dropped. Address the shape as `shape`
        or by its `text_shape_index`."""
        return self._add_text_edit("set_shape_text", slide, shape, text_shape_index,
                                   {"replacement": ("text", text)})

    def paragraph_text(self, *, slide: int, paragraph: int, text: str, shape: Optional[int] = None,
                       text_shape_index: Optional[int] = None) -> "Batch":
        """[set_paragraph_text] Replace the text of one paragraph, keeping its runs'
        formatting (the first run gets the text, later runs become empty). The shape as
        `shape` or `text_shape_index`. An empty `<a:p/>` cannot take it (use `text`), nor a
        paragraph without runs (use `append_run`)."""
        return self._add_text_edit("set_paragraph_text", slide, shape, text_shape_index,
                                   {"replacement": ("text", text)}, paragraph)

    def run_text(self, *, slide: int, text: str, shape: Optional[int] = None, paragraph: int = 0,
                 run: Optional[int] = None, run_index: Optional[int] = None) -> "Batch":
        """[replace_text_run] Replace the text of one run, keeping its formatting. Address it
        as `shape`, `paragraph` (default 0), `run`, or by the slide-wide `run_index`."""
        return self._add_run_edit("replace_text_run", slide, shape, paragraph, run, run_index,
                                  {"replacement": ("text", text)})

    def bold(self, *, slide: int, shape: Optional[int] = None, paragraph: int = 0, run: Optional[int] = None,
             run_index: Optional[int] = None, value: Optional[bool] = True) -> "Batch":
        """[set_text_run_bold] Make a run bold (`value` True), not bold (False) or inherit
        (None). Address it as `shape`, `paragraph` (default 0), `run`, or by `run_index`."""
        return self._add_run_edit("set_text_run_bold", slide, shape, paragraph, run, run_index,
                                  {"bold": ("optional flag", value)})

    def italic(self, *, slide: int, shape: Optional[int] = None, paragraph: int = 0, run: Optional[int] = None,
               run_index: Optional[int] = None, value: Optional[bool] = True) -> "Batch":
        """[set_text_run_italic] Make a run italic (True), upright (False) or inherit (None)."""
        return self._add_run_edit("set_text_run_italic", slide, shape, paragraph, run, run_index,
                                  {"italic": ("optional flag", value)})

    def underline(self, *, slide: int, shape: Optional[int] = None, paragraph: int = 0, run: Optional[int] = None,
                  run_index: Optional[int] = None, value: Optional[bool] = True) -> "Batch":
        """[set_text_run_underline] Underline a run (True: single line), remove it (False) or
        inherit (None)."""
        return self._add_run_edit("set_text_run_underline", slide, shape, paragraph, run, run_index,
                                  {"underline": ("optional flag", value)})

    def font_size(self, *, slide: int, size: Optional[int], shape: Optional[int] = None, paragraph: int = 0,
                  run: Optional[int] = None, run_index: Optional[int] = None) -> "Batch":
        """[set_text_run_font_size] Set a run's font size (a length: `Pt(24)`), or inherit
        (None)."""
        return self._add_run_edit("set_text_run_font_size", slide, shape, paragraph, run, run_index,
                                  {"size": ("optional length", size)})

    def font_name(self, *, slide: int, name: Optional[str], shape: Optional[int] = None, paragraph: int = 0,
                  run: Optional[int] = None, run_index: Optional[int] = None) -> "Batch":
        """[set_text_run_font_name] Set a run's Latin typeface ("Arial"), or inherit (None)."""
        return self._add_run_edit("set_text_run_font_name", slide, shape, paragraph, run, run_index,
                                  {"name": ("optional text", name)})

    def formatting(self, *, slide: int, shape: Optional[int] = None, paragraph: int = 0, run: Optional[int] = None,
                   run_index: Optional[int] = None, bold: Any = UNSET, italic: Any = UNSET, underline: Any = UNSET,
                   size: Any = UNSET, name: Any = UNSET, color: Any = UNSET) -> "Batch":
        """[set_text_run_formatting] Set several properties of a run at once. Each keyword
        given is set (None removes it, so the run inherits); those not given are left alone.
        `color` is an RGB hex text such as "FF0000"."""
        fields = patch_fields({"bold": ("optional flag", bold), "italic": ("optional flag", italic),
                               "underline": ("optional flag", underline), "size": ("optional length", size),
                               "name": ("optional text", name), "color": ("optional text", color)})
        return self._add_run_edit("set_text_run_formatting", slide, shape, paragraph, run, run_index, fields)

    def append_paragraph(self, *, slide: int, text: str, shape: Optional[int] = None,
                         text_shape_index: Optional[int] = None) -> "Batch":
        """[append_paragraph_text] Add a paragraph with `text` at the end of a text shape's
        text (`shape` or `text_shape_index`)."""
        return self._add_text_edit("append_paragraph_text", slide, shape, text_shape_index, {"text": ("text", text)})

    def append_run(self, *, slide: int, paragraph: int, text: str, shape: Optional[int] = None,
                   text_shape_index: Optional[int] = None) -> "Batch":
        """[append_text_run] Add a run with `text` at the end of a paragraph of a text shape
        (`shape` or `text_shape_index`); not an empty `<a:p/>`: use `text`."""
        return self._add_text_edit("append_text_run", slide, shape, text_shape_index, {"text": ("text", text)},
                                   paragraph)

    def line_break(self, *, slide: int, paragraph: int, run_slot: int, shape: Optional[int] = None,
                   text_shape_index: Optional[int] = None) -> "Batch":
        """[insert_paragraph_line_break] Insert a line break into a paragraph of a text shape
        (`shape` or `text_shape_index`) before its run `run_slot` (the number of runs of the
        paragraph puts it at the end)."""
        return self._add_text_edit("insert_paragraph_line_break", slide, shape, text_shape_index,
                                   {"run_slot": ("index", run_slot)}, paragraph)

    def paragraph_format(self, *, slide: int, paragraph: int, shape: Optional[int] = None,
                         text_shape_index: Optional[int] = None, alignment: Any = UNSET, level: Any = UNSET,
                         line_spacing: Any = UNSET, space_before: Any = UNSET, space_after: Any = UNSET) -> "Batch":
        """[set_paragraph_properties] Set a paragraph's alignment ("l", "ctr", "r", "just";
        None removes it), outline `level` (0 removes it) and spacings. A spacing is a length
        (`Pt(6)`), a float multiple of the line (1.5), or None to remove it. The shape as
        `shape` or `text_shape_index`."""
        fields: Dict[str, Tuple[str, Any]] = {"set_alignment": ("flag", alignment is not UNSET),
                                              "alignment": ("optional text", None if alignment is UNSET else alignment),
                                              "set_level": ("flag", level is not UNSET),
                                              "level": ("index", 0 if level is UNSET else level)}
        spacings = {"line_spacing": line_spacing, "space_before": space_before, "space_after": space_after}
        for field, value in spacings.items():
            if value is not UNSET:
                fields[field] = ("spacing", value)
        self._add_text_edit("set_paragraph_properties", slide, shape, text_shape_index, fields, paragraph)
        edit = self._edits[-1]
        spacing = {field: spacing_value(edit.pop(field)) for field in spacings if field in edit}
        if spacing:
            edit["spacing"] = spacing
        return self

    def paragraph_font(self, *, slide: int, paragraph: int, shape: Optional[int] = None,
                       text_shape_index: Optional[int] = None, bold: Any = UNSET, italic: Any = UNSET,
                       underline: Any = UNSET, size: Any = UNSET, name: Any = UNSET, color: Any = UNSET,
                       fill_type: Any = UNSET, language: Any = UNSET) -> "Batch":
        """[set_paragraph_font_properties] Set the default run properties of a paragraph
        (its runs' own properties win). Keywords as `formatting`, plus `fill_type` ("solid"
        or "background") and `language` ("en-US"); each given is set, None removes it. The
        shape as `shape` or `text_shape_index`."""
        fields = patch_fields({"bold": ("optional flag", bold), "italic": ("optional flag", italic),
                               "underline": ("optional flag", underline), "size": ("optional length", size),
                               "name": ("optional text", name), "color": ("optional text", color),
                               "fill_type": ("optional text", fill_type)})
        fields.update({"set_language": ("flag", language is not UNSET),
                       "language_id": ("optional text", None if language is UNSET else language)})
        return self._add_text_edit("set_paragraph_font_properties", slide, shape, text_shape_index, fields, paragraph)

    def move(self, *, slide: int, shape: int, x: Optional[int] = None, y: Optional[int] = None,
             width: Optional[int] = None, height: Optional[int] = None) -> "Batch":
        """[set_shape_geometry] Move and resize a top-level shape (any kind; a group moves
        with its children). Values not given keep the shape's current ones (read from the deck
        at apply; the shape must then have a position of its own)."""
        values = {"x_emu": x, "y_emu": y, "cx_emu": width, "cy_emu": height}
        return self._add("set_shape_geometry", {"slide_index": ("index", slide), **{
            field: ("optional length", value) for field, value in values.items()}}, {"shape": shape})

    def move_group_child(self, *, slide: int, group: int, child: int, x: int, y: int, width: int,
                         height: int) -> "Batch":
        """[set_group_shape_child_geometry] Move and resize a direct child of a group, in the
        group's child coordinates. `child` counts the group's direct shapes other than groups."""
        return self._add("set_group_shape_child_geometry", {
            "slide_index": ("index", slide), "group_index": ("index", group), "child_index": ("index", child),
            "x_emu": ("length", x), "y_emu": ("length", y), "cx_emu": ("length", width),
            "cy_emu": ("length", height)})

    def text_frame(self, *, slide: int, shape: Optional[int] = None, text_shape_index: Optional[int] = None,
                   left: Any = UNSET, right: Any = UNSET, top: Any = UNSET, bottom: Any = UNSET,
                   word_wrap: Any = UNSET, vertical_anchor: Any = UNSET, auto_size: Any = UNSET) -> "Batch":
        """[set_text_frame_properties] Set a text shape's text frame (the shape as `shape` or
        `text_shape_index`): inner margins `left`, `right`, `top`, `bottom` (lengths),
        `word_wrap` (True/"square", False/"none", None removes), `vertical_anchor` ("t",
        "ctr", "b", "just", "dist") and `auto_size` ("normAutofit", "spAutoFit", "noAutofit";
        None removes)."""
        margins = {side: value for side, value in (("left", left), ("right", right), ("top", top),
                                                   ("bottom", bottom)) if value is not UNSET}
        wrap = WORD_WRAP.get(word_wrap, word_wrap) if isinstance(word_wrap, bool) else word_wrap
        fields: Dict[str, Tuple[str, Any]] = {side: ("length", value) for side, value in margins.items()}
        for field, value in (("word_wrap", wrap), ("vertical_anchor", vertical_anchor), ("auto_size", auto_size)):
            if value is not UNSET:
                fields[field] = ("optional text", value)
        self._add_text_edit("set_text_frame_properties", slide, shape, text_shape_index, fields)
        edit = self._edits[-1]
        properties: Dict[str, Any] = {"margins": {MARGIN_NAMES[side]: edit.pop(side) for side in margins}}
        for field in ("word_wrap", "vertical_anchor", "auto_size"):
            if field in edit:
                properties["set_" + field] = True
                properties[field] = edit.pop(field)
        edit["properties"] = properties
        return self

    def group_child_text(self, *, slide: int, group: int, child: int, text: str) -> "Batch":
        """[set_group_shape_child_text] Replace the whole text of a group's direct `p:sp`
        child, as `text` does for a shape."""
        return self._add("set_group_shape_child_text", {"slide_index": ("index", slide),
                                                        "group_index": ("index", group),
                                                        "child_index": ("index", child),
                                                        "replacement": ("text", text)})

    def group_child_paragraph_text(self, *, slide: int, group: int, child: int, paragraph: int,
                                   text: str) -> "Batch":
        """[set_group_shape_child_paragraph_text] Replace the text of one paragraph of a
        group's child (not an empty `<a:p/>`: use `group_child_text`); `paragraph` one past
        the last adds a paragraph."""
        return self._add("set_group_shape_child_paragraph_text", {
            "slide_index": ("index", slide), "group_index": ("index", group), "child_index": ("index", child),
            "replacement": ("text", text)}, {"paragraph": paragraph})

    def group_child_run_text(self, *, slide: int, group: int, child: int, paragraph: int, run: int,
                             text: str) -> "Batch":
        """[set_group_shape_child_run_text] Replace the text of one run of a group child's
        paragraph (not an empty `<a:p/>`); `run` counts the paragraph's runs, one past the
        last adds a run."""
        return self._add("set_group_shape_child_run_text", {
            "slide_index": ("index", slide), "group_index": ("index", group), "child_index": ("index", child),
            "run_index": ("index", run), "replacement": ("text", text)}, {"paragraph": paragraph})

    def cell_text(self, *, slide: int, table: int, row: int, column: int, text: str) -> "Batch":
        """[replace_table_cell_text] Replace the text of a table cell, keeping its formatting
        (its first text gets `text`, later ones become empty). `column` counts the row's cells,
        merged-over cells too."""
        return self._add("replace_table_cell_text", {"slide_index": ("index", slide), "table_index": ("index", table),
                                                     "row_index": ("index", row), "col_index": ("index", column),
                                                     "replacement": ("text", text)})

    def fill_fields(self, *, slide: int, fields: Dict[str, str]) -> "Batch":
        """[fill_text_fields] Replace every occurrence of each key of `fields` on the slide
        (not its notes) by its value, also where a key runs over several runs of a paragraph;
        the value takes the formatting of the run where the key starts."""
        return self._add("fill_text_fields", {"slide_index": ("index", slide), "fields": ("fields", dict(fields))})

    def merge_cells(self, *, slide: int, table: int, first_row: int, last_row: int, first_column: int,
                    last_column: int, paragraphs: Sequence[str] = ()) -> "Batch":
        """[set_table_cell_merge] Merge a rectangle of cells (bounds inclusive) into its
        top-left cell, which then holds `paragraphs` (one per item); the others are emptied."""
        return self._merge("merge", slide, table, first_row, last_row, first_column, last_column, paragraphs)

    def split_cells(self, *, slide: int, table: int, first_row: int, last_row: int, first_column: int,
                    last_column: int) -> "Batch":
        """[set_table_cell_merge] Undo merges in a rectangle of cells (bounds inclusive); the
        cells keep their text."""
        return self._merge("split", slide, table, first_row, last_row, first_column, last_column, ())

    def _merge(self, kind: str, slide: int, table: int, first_row: int, last_row: int, first_column: int,
               last_column: int, paragraphs: Sequence[str]) -> "Batch":
        return self._add("set_table_cell_merge", {
            "slide_index": ("index", slide), "table_index": ("index", table), "row_min": ("index", first_row),
            "row_max": ("index", last_row), "col_min": ("index", first_column), "col_max": ("index", last_column),
            "kind": ("text", kind), "paragraphs": ("texts", list(paragraphs))})

    def table_style(self, *, slide: int, table: int, first_row: Any = UNSET, first_column: Any = UNSET,
                    last_row: Any = UNSET, last_column: Any = UNSET, banded_rows: Any = UNSET,
                    banded_columns: Any = UNSET) -> "Batch":
        """[set_table_style_flags] Turn the table style's special formatting of the first or
        last row or column and the row or column banding on (True) or off (False)."""
        given = {name: value for name, value in (("first_row", first_row), ("first_column", first_column),
                                                 ("last_row", last_row), ("last_column", last_column),
                                                 ("banded_rows", banded_rows), ("banded_columns", banded_columns))
                 if value is not UNSET}
        self._add("set_table_style_flags", {"slide_index": ("index", slide), "table_index": ("index", table),
                                            **{name: ("flag", value) for name, value in given.items()}})
        edit = self._edits[-1]
        edit["flags"] = {STYLE_FLAG_NAMES[name]: edit.pop(name) for name in given}
        return self

    def insert_row(self, *, slide: int, table: int, row: int) -> "Batch":
        """[insert_table_row] Insert an empty row before row `row` (the row count appends)."""
        return self._table_edit("insert_table_row", slide, table, "row_index", row)

    def delete_row(self, *, slide: int, table: int, row: int) -> "Batch":
        """[delete_table_row] Delete a row (not one holding merged cells, nor the only row)."""
        return self._table_edit("delete_table_row", slide, table, "row_index", row)

    def insert_column(self, *, slide: int, table: int, column: int) -> "Batch":
        """[insert_table_column] Insert an empty column before column `column` (the column
        count appends); the table grows by the new column's width."""
        return self._table_edit("insert_table_column", slide, table, "col_index", column)

    def delete_column(self, *, slide: int, table: int, column: int) -> "Batch":
        """[delete_table_column] Delete a column (not one crossing merged cells, nor the only
        column)."""
        return self._table_edit("delete_table_column", slide, table, "col_index", column)

    def _table_edit(self, edit_type: str, slide: int, table: int, field: str, index: int) -> "Batch":
        return self._add(edit_type, {"slide_index": ("index", slide), "table_index": ("index", table),
                                     field: ("index", index)})

    # ---- the batch as sent, and applying it ---------------------------------------------

    @property
    def edits(self) -> List[Dict[str, Any]]:
        """The edit objects as they are sent to apply_edit_batch. Reading it translates the
        shape, paragraph and run addresses and fills the geometry values not given, which
        reads the deck."""
        return self._prepared(strict=False)

    def _prepared(self, strict: bool) -> List[Dict[str, Any]]:
        deck = addressing.Deck(self.deck)
        edits = [dict(edit) for edit in self._edits]
        for position, edit in enumerate(edits):
            if edit["type"] == "set_shape_geometry" and any(edit[field] is None for field in GEOMETRY_FIELDS):
                fill_geometry(deck, position, edit, self._addresses[position]["shape"])
        return addressing.resolve_edits(deck, edits, self._addresses, strict=strict)

    def apply(self, output: "str | os.PathLike[str]", *, strict: bool = True) -> Dict[str, Any]:
        """Apply the edits to the deck and write the result at `output` (the deck itself is
        never changed); returns apply_edit_batch's result (`path`, `edits`, `replacements`,
        `part_count`, `has_vba`). With `strict` False an index past the end changes nothing
        instead of raising NotFound (a run given as shape, paragraph, run must still exist), and
        a text shape without a text body or a paragraph without runs given to an edit that
        would leave it unchanged is not refused with InvalidInput."""
        edits = self._prepared(strict)
        function = getattr(__import__("velbrix"), "apply_edit_batch", None)
        if function is not None:
            return function(self.deck, output, edits, strict=False)
        return json.loads(velbrix_native.apply_edit_batch_json(self.deck, os.fspath(output), json.dumps(edits)))


def plain(value: Any) -> Any:
    """Lengths (Emu and other int subclasses) as plain ints, lists as lists."""
    if is_int(value):
        return int(value)
    if isinstance(value, (list, tuple)):
        return [plain(item) for item in value]
    return value


def patch_fields(values: Dict[str, Tuple[str, Any]]) -> Dict[str, Tuple[str, Any]]:
    """A formatting patch: for each property, its `set_` flag (given or not) and its value."""
    fields: Dict[str, Tuple[str, Any]] = {}
    for name, (kind, value) in values.items():
        fields["set_" + name] = ("flag", value is not UNSET)
        fields[name] = (kind, None if value is UNSET else value)
    return fields


def spacing_value(value: Any) -> Dict[str, Any]:
    """A paragraph spacing: a length in EMU, a float multiple of the line, None to clear it,
    or the native {'kind': ...} object as it stands."""
    if isinstance(value, dict):
        return value
    if value is None:
        return {"kind": "clear"}
    if isinstance(value, float):
        return {"kind": "multiple", "value": value}
    return {"kind": "emu", "value": value}


def fill_geometry(deck: "addressing.Deck", position: int, edit: Dict[str, Any], shape: int) -> None:
    """The values of a move not given, from the current transform of the summary's `shape`."""
    slide = edit["slide_index"]
    where = f"edit {position} (set_shape_geometry): shape {shape} of slide {slide}"
    try:
        shapes = deck.summary(slide)["shapes"]
    except Exception:
        return  # the native call reports an unreadable deck or a slide index past the end
    if shape >= len(shapes):
        raise addressing.NotFound(f"{where}: the slide has {addressing.count_of(len(shapes), 'shape')}",
                                  "apply_edit_batch")
    transform = shapes[shape]["transform"]
    if transform is None:
        raise InvalidInput(f"{where}: the shape has no position of its own; give x, y, width and height", "Batch")
    for field, key in TRANSFORM_KEYS.items():
        if edit[field] is None:
            edit[field] = transform[key]
