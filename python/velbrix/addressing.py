"""Address checks: an index or id that addresses nothing raises NotFound instead of succeeding.

The native edits treat a paragraph, run, table, cell, shape or group index past the end (and a
relationship id the slide lacks) as a valid request that changes nothing (`replacements: 0`).
The package calls `call_checked` for the functions `has_check` names; it checks every address
before the native call, so nothing is written at `output` when one misses.

The checks read the addressed slide's XML once and count exactly what the native edit counts,
which differs by edit (see `SlideModel`): text, paragraph and formatting edits count `sp`
elements anywhere (inside groups too); geometry counts shape elements not nested in another
shape; run formatting counts run start tags over the whole slide, run text replacement also
self-closing runs; tables count `tbl`, `tr` and `tc` elements. In a batch the edits of a slide
are checked in order against a model that follows the structural edits before them (appended
paragraphs and runs, shape texts set, table rows and columns inserted or deleted, merges), so an
edit may address what an earlier edit of the same batch created.

`resolve_edits` also translates the addresses velbrix.Batch takes (a shape, paragraph and run as
the slide summary lists them) into the index each native edit counts, against the same model.

A search that finds nothing is not a miss. Out-of-range slide indexes, and the deletions, slide
orders, merge ranges and table row and column edits, are refused by the native module itself.
"""

from __future__ import annotations

import json
import os
import re
import zipfile
import xml.parsers.expat
from typing import Any, Callable, Dict, Iterator, List, Optional, Sequence, Tuple

import velbrix_native

try:
    from velbrix.errors import InvalidInput, NotFound, translate as translate_error
except ImportError:  # the package core not there yet: stand-ins with the same signature
    class _StandIn(RuntimeError):
        def __init__(self, message: str, function: str = ""):
            super().__init__(message)
            self.message = message
            self.function = function

    class NotFound(_StandIn, IndexError):  # type: ignore[no-redef]
        """An index or id addresses nothing."""

    class InvalidInput(_StandIn, ValueError):  # type: ignore[no-redef]
        """An argument or a JSON input is not acceptable."""

    def translate_error(error: RuntimeError, function: str, paths: Sequence[str] = ()) -> Exception:
        return error

__all__ = ["NotFound", "InvalidInput", "has_check", "call_checked", "resolve_edits", "SlideModel", "EDIT_FIELD_ORDER"]


# ---- the slide model ----------------------------------------------------------------------

SHAPE_ELEMENTS = frozenset(("sp", "pic", "cxnSp", "grpSp", "graphicFrame"))
START_TAG = re.compile(rb'<[^\s/>]+(?:\s+[^\s=/>]+\s*=\s*(?:"[^"]*"|\'[^\']*\'))*\s*(/?)>')


class Paragraph:
    """One `p` element: kind "start" (start tag), "empty" (self-closing) or "none" (a holder for
    runs outside any paragraph); runs are True for a start tag, False for a self-closing run."""

    __slots__ = ("kind", "runs")

    def __init__(self, kind: str, runs: Optional[List[bool]] = None):
        self.kind = kind
        self.runs = runs if runs is not None else []


def plain_paragraphs(count: int) -> List[Paragraph]:
    """What the native text writers produce: paragraphs with one unformatted run each."""
    return [Paragraph("start", [True]) for _ in range(count)]


class Shape:
    """An `sp` element (start tag): its text body ("start", "empty" or None) and every paragraph."""

    __slots__ = ("body", "paragraphs")

    def __init__(self):
        self.body: Optional[str] = None
        self.paragraphs: List[Paragraph] = []

    def all_paragraphs(self) -> List[Paragraph]:
        return self.paragraphs


class Cell(Shape):
    """A `tc` element; `tag` is False for a self-closing cell."""

    __slots__ = ("tag",)

    def __init__(self, tag: bool):
        super().__init__()
        self.tag = tag


def empty_cell() -> Cell:
    cell = Cell(True)
    cell.body = "start"
    cell.paragraphs = plain_paragraphs(1)
    return cell


class Table:
    """A `tbl` element: its grid column count and its rows of cells."""

    __slots__ = ("grid", "rows")

    def __init__(self):
        self.grid = 0
        self.rows: List[List[Cell]] = []

    def all_paragraphs(self) -> List[Paragraph]:
        return [paragraph for row in self.rows for cell in row for paragraph in cell.paragraphs]


class Loose:
    """Paragraphs and runs outside any `sp` and `tc`, in document order between them."""

    __slots__ = ("paragraphs",)

    def __init__(self):
        self.paragraphs: List[Paragraph] = []

    def all_paragraphs(self) -> List[Paragraph]:
        return self.paragraphs


class Group:
    """A `grpSp` element: its direct `sp` children (text edits) and its count of direct shape
    children other than groups (geometry edits)."""

    __slots__ = ("text_children", "geometry_children")

    def __init__(self):
        self.text_children: List[Shape] = []
        self.geometry_children = 0


class Block:
    """A top-level shape as the slide summary lists it: its id, its element's local name, its
    range of text holders, and its index in each native count of shapes (None where that count
    leaves it out): `text_shape` among `sp` start tags anywhere, `geometry` among shape elements
    not nested in another shape, `tree_child` among the shape tree's direct shape children."""

    __slots__ = ("id", "element", "first", "last", "text_shape", "geometry", "tree_child")

    def __init__(self, element: str, first: int, geometry: int, tree_child: Optional[int]):
        self.id: Optional[str] = None
        self.element = element
        self.first = first
        self.last = first
        self.text_shape: Optional[int] = None
        self.geometry = geometry
        self.tree_child = tree_child


class SlideModel:
    """What the native edits count on one slide, read from its XML with expat.

    `items` holds every text holder (Shape, Table, Loose) in document order: the slide-wide run
    order walks them. `shapes` are the `sp` start tags anywhere, `groups` the `grpSp` start tags
    anywhere, `tables` the `tbl` start tags, `geometry_shapes` the count of shape elements not
    nested in another shape, `tree_children` the count of the shape tree's direct shape children,
    `blocks` the summary's top-level shapes (outside markup-compatibility content)."""

    def __init__(self, xml_bytes: bytes):
        self.items: List[Any] = []
        self.shapes: List[Shape] = []
        self.groups: List[Group] = []
        self.tables: List[Table] = []
        self.blocks: List[Block] = []
        self.geometry_shapes = 0
        self.tree_children = 0
        _SlideScan(self, xml_bytes).run()

    # slide-wide runs, in document order
    def paragraphs(self) -> Iterator[Paragraph]:
        for item in self.items:
            yield from item.all_paragraphs()

    def run_count(self, self_closing_too: bool) -> int:
        return sum(sum(1 for tag in paragraph.runs if tag or self_closing_too) for paragraph in self.paragraphs())

    def run_at(self, index: int) -> Optional[Tuple[Paragraph, int]]:
        """The run with slide-wide index `index` counting every run (start or self-closing)."""
        for paragraph in self.paragraphs():
            if index < len(paragraph.runs):
                return paragraph, index
            index -= len(paragraph.runs)
        return None

    def block_paragraphs(self, block: Block) -> List[Paragraph]:
        return [paragraph for item in self.items[block.first:block.last] for paragraph in item.all_paragraphs()
                if paragraph.kind != "none"]

    def run_index(self, target: Paragraph, run: int, self_closing_too: bool) -> int:
        """Slide-wide index of run `run` of paragraph `target`, among run start tags or among
        every run."""
        index = 0
        for paragraph in self.paragraphs():
            runs = paragraph.runs[:run] if paragraph is target else paragraph.runs
            index += sum(1 for tag in runs if tag or self_closing_too)
            if paragraph is target:
                return index
        raise LookupError("paragraph not in the slide")


class _SlideScan:
    """One expat pass filling a SlideModel; `close` undoes `open` per element."""

    def __init__(self, model: SlideModel, data: bytes):
        self.model = model
        self.data = data
        self.parser = xml.parsers.expat.ParserCreate()
        self.parser.StartElementHandler = self.start
        self.parser.EndElementHandler = self.end
        self.closers: List[List[Optional[Callable[[], None]]]] = []
        self.parents: List[str] = []  # local names of the open elements
        self.shape: Optional[Shape] = None  # the open sp
        self.cell: Optional[Cell] = None
        self.table_stack: List[Table] = []
        self.group_stack: List[Group] = []
        self.paragraph: Optional[Paragraph] = None
        self.loose: Optional[Loose] = None
        self.shape_depth = 0
        self.alternate_depth = 0
        self.block: Optional[Block] = None
        self.block_depth = 0

    def run(self) -> None:
        self.parser.Parse(self.data, True)

    def self_closing(self) -> bool:
        match = START_TAG.match(self.data, self.parser.CurrentByteIndex)
        return bool(match and match.group(1))

    def start(self, name: str, attributes: Dict[str, str]) -> None:
        local = name.rpartition(":")[2]
        closers: List[Optional[Callable[[], None]]] = [self.parents.pop]
        opener = self.OPENERS.get(local)
        shape_element = local in SHAPE_ELEMENTS
        if opener is not None or shape_element:
            is_start = not self.self_closing()
            if shape_element and is_start:
                closers.append(self.open_shape_element(local))
            if opener is not None:
                closers.append(opener(self, is_start, attributes))
        elif local == "cNvPr" and self.block is not None and self.block.id is None:
            self.block.id = attributes.get("id")
        self.closers.append(closers)
        self.parents.append(local)

    def end(self, name: str) -> None:
        for closer in reversed(self.closers.pop()):
            if closer is not None:
                closer()

    def restore(self, **values: Any) -> Callable[[], None]:
        """A closer that sets attributes of the scan back when the element ends."""
        def close():
            for name, value in values.items():
                setattr(self, name, value)
        return close

    # holders of paragraphs
    def container(self) -> Any:
        if self.cell is not None:
            return self.cell
        if self.shape is not None:
            return self.shape
        if self.loose is None:
            self.loose = Loose()
            self.model.items.append(self.loose)
        return self.loose

    def add_item(self, item: Any) -> None:
        self.model.items.append(item)
        self.loose = None

    def open_shape_element(self, local: str) -> Callable[[], None]:
        model = self.model
        if local != "grpSp" and self.group_stack:
            self.group_stack[-1].geometry_children += 1
        opened_block = None
        if self.shape_depth == 0:
            tree_child = None
            if self.parents and self.parents[-1] == "spTree":
                tree_child = model.tree_children
                model.tree_children += 1
            if self.alternate_depth == 0:
                opened_block = self.block = Block(local, len(model.items), model.geometry_shapes, tree_child)
                self.loose = None
            model.geometry_shapes += 1
        self.shape_depth += 1

        def close():
            self.shape_depth -= 1
            if opened_block is not None:
                opened_block.last = len(model.items)
                model.blocks.append(opened_block)
                self.block = None
                self.loose = None
        return close

    def open_sp(self, is_start: bool, attributes) -> Optional[Callable[[], None]]:
        if not is_start:
            return None
        shape = Shape()
        if self.shape_depth == 1 and self.block is not None:
            self.block.text_shape = len(self.model.shapes)
        self.model.shapes.append(shape)
        if self.group_stack:
            self.group_stack[-1].text_children.append(shape)
        self.add_item(shape)
        self.shape = shape
        return self.restore(shape=None, loose=None)

    def open_group(self, is_start: bool, attributes) -> Optional[Callable[[], None]]:
        if not is_start:
            return None
        group = Group()
        self.model.groups.append(group)
        self.group_stack.append(group)
        return self.group_stack.pop

    def open_text_body(self, is_start: bool, attributes) -> None:
        holder = self.cell if self.cell is not None else self.shape
        if holder is not None and holder.body is None:
            holder.body = "start" if is_start else "empty"

    def open_paragraph(self, is_start: bool, attributes) -> Optional[Callable[[], None]]:
        paragraph = Paragraph("start" if is_start else "empty")
        self.container().paragraphs.append(paragraph)
        if not is_start:
            return None
        self.paragraph = paragraph
        return self.restore(paragraph=None)

    def open_run(self, is_start: bool, attributes) -> None:
        paragraph = self.paragraph
        if paragraph is None:
            paragraphs = self.container().paragraphs
            if not paragraphs or paragraphs[-1].kind != "none":
                paragraphs.append(Paragraph("none"))
            paragraph = paragraphs[-1]
        paragraph.runs.append(is_start)

    def open_table(self, is_start: bool, attributes) -> Optional[Callable[[], None]]:
        if not is_start:
            return None
        table = Table()
        self.model.tables.append(table)
        if not self.table_stack:
            self.add_item(table)
        self.table_stack.append(table)

        def close():
            self.table_stack.pop()
            self.loose = None
        return close

    def open_row(self, is_start: bool, attributes) -> None:
        if self.table_stack:
            self.table_stack[-1].rows.append([])

    def open_cell(self, is_start: bool, attributes) -> Optional[Callable[[], None]]:
        if not self.table_stack or not self.table_stack[-1].rows:
            return None
        cell = Cell(is_start)
        self.table_stack[-1].rows[-1].append(cell)
        if not is_start:
            return None
        self.cell = cell
        return self.restore(cell=None)

    def open_grid_column(self, is_start: bool, attributes) -> None:
        if self.table_stack:
            self.table_stack[-1].grid += 1

    def open_alternate(self, is_start: bool, attributes) -> Optional[Callable[[], None]]:
        if not is_start:
            return None
        self.alternate_depth += 1

        def close():
            self.alternate_depth -= 1
        return close

    OPENERS = {"sp": open_sp, "grpSp": open_group, "txBody": open_text_body, "p": open_paragraph, "r": open_run,
               "tbl": open_table, "tr": open_row, "tc": open_cell, "gridCol": open_grid_column,
               "AlternateContent": open_alternate}


# ---- reading a slide ----------------------------------------------------------------------


class Deck:
    """The deck of one call: slide summaries and slide models, each read once, lazily."""

    def __init__(self, path):
        self.path = os.fspath(path) if isinstance(path, os.PathLike) else path
        self.summaries: Dict[int, dict] = {}
        self.models: Dict[int, SlideModel] = {}

    def summary(self, slide: int) -> dict:
        if slide not in self.summaries:
            self.summaries[slide] = json.loads(velbrix_native.summarize_slide_at_index_json(self.path, slide))
        return self.summaries[slide]

    def model(self, slide: int) -> SlideModel:
        if slide not in self.models:
            part = self.summary(slide)["part"]
            with zipfile.ZipFile(self.path) as archive:
                self.models[slide] = SlideModel(archive.read(part))
        return self.models[slide]



class _Unreadable(Exception):
    """The deck or a slide cannot be read here: the native call reports whatever is wrong."""


def read_model(deck: Deck, slide: int) -> SlideModel:
    try:
        return deck.model(slide)
    except (RuntimeError, OSError, KeyError, ValueError, zipfile.BadZipFile, xml.parsers.expat.ExpatError) as error:
        raise _Unreadable() from error


# ---- misses and their messages ------------------------------------------------------------


class Miss(Exception):
    """An address that addresses nothing; the text says what and how many there are."""


def count_of(count: int, noun: str, plural: Optional[str] = None) -> str:
    return f"{count} {noun if count == 1 else (plural or noun + 's')}"


def need(index: int, count: int, what: str, owner: str, noun: str, plural: Optional[str] = None,
         note: str = "", extra: int = 0) -> None:
    """Raise Miss when `index` is not below `count` (+ `extra` for edits that add one past the
    end): "run 7 of slide 0: the slide has 5 runs"."""
    if index >= count + extra:
        raise Miss(f"{what}: the {owner} has {count_of(count, noun, plural)}{note}")


def start_paragraphs(holder: Shape) -> List[Paragraph]:
    return [paragraph for paragraph in holder.paragraphs if paragraph.kind == "start"]


def real_paragraphs(holder: Shape) -> List[Paragraph]:
    return [paragraph for paragraph in holder.paragraphs if paragraph.kind != "none"]


class Address:
    """The checks of one edit (or one function call) against a slide model; each returns the
    addressed object and raises Miss when the index is past the end."""

    def __init__(self, model: SlideModel, edit: Dict[str, Any]):
        self.model = model
        self.edit = edit
        self.slide = edit["slide_index"]

    def text_shape(self, field: str = "shape_index") -> Shape:
        index = self.edit[field]
        need(index, len(self.model.shapes), f"shape {index} of slide {self.slide}", "slide",
             "text shape (p:sp, inside groups too)", "text shapes (p:sp, inside groups too)")
        return self.model.shapes[index]

    def paragraph(self, holder: Shape, where: str, self_closing_too: bool, extra: int = 0) -> Optional[Paragraph]:
        index = self.edit["paragraph_index"]
        paragraphs = real_paragraphs(holder) if self_closing_too else start_paragraphs(holder)
        skipped = len(real_paragraphs(holder)) - len(paragraphs)
        note = f", not counting {skipped} empty <a:p/>" if skipped else ""
        need(index, len(paragraphs), f"paragraph {index} of {where}", where.split(" ")[0], "paragraph",
             note=note + (f"; index {len(paragraphs)} adds one" if extra else ""), extra=extra)
        return paragraphs[index] if index < len(paragraphs) else None

    def shape_where(self) -> str:
        return f"shape {self.edit['shape_index']} of slide {self.slide}"

    def slide_run(self, self_closing_too: bool) -> int:
        index = self.edit["run_index"]
        count = self.model.run_count(self_closing_too)
        skipped = self.model.run_count(True) - count
        need(index, count, f"run {index} of slide {self.slide}", "slide", "run",
             note=f", not counting {skipped} empty <a:r/>" if skipped else "")
        return index

    def group(self) -> Group:
        index = self.edit["group_index"]
        need(index, len(self.model.groups), f"group {index} of slide {self.slide}", "slide",
             "group (nested ones too)", "groups (nested ones too)")
        return self.model.groups[index]

    def group_where(self) -> str:
        return f"group {self.edit['group_index']} of slide {self.slide}"

    def group_text_child(self) -> Shape:
        group = self.group()
        index = self.edit["child_index"]
        need(index, len(group.text_children), f"child {index} of {self.group_where()}", "group",
             "direct p:sp child", "direct p:sp children")
        return group.text_children[index]

    def child_where(self) -> str:
        return f"child {self.edit['child_index']} of {self.group_where()}"

    def table(self) -> Table:
        index = self.edit["table_index"]
        need(index, len(self.model.tables), f"table {index} of slide {self.slide}", "slide", "table")
        return self.model.tables[index]

    def existing_table(self) -> Optional[Table]:
        """The addressed table, or None for the edits the native module checks itself."""
        index = self.edit["table_index"]
        return self.model.tables[index] if index < len(self.model.tables) else None

    def table_where(self) -> str:
        return f"table {self.edit['table_index']} of slide {self.slide}"

    def row(self, table: Table, field: str) -> List[Cell]:
        index = self.edit[field]
        need(index, len(table.rows), f"row {index} of {self.table_where()}", "table", "row")
        return table.rows[index]

    def cell(self, row: List[Cell], row_field: str, col_field: str, self_closing_too: bool) -> Cell:
        index = self.edit[col_field]
        cells = row if self_closing_too else [cell for cell in row if cell.tag]
        need(index, len(cells), f"column {index} of row {self.edit[row_field]} of {self.table_where()}", "row",
             "cell")
        return cells[index]


def set_body_text(holder: Shape, text: str) -> None:
    """A text body's paragraphs replaced by one plain paragraph per line (native shape text)."""
    if holder.body == "start":
        holder.paragraphs = plain_paragraphs(text.count("\n") + 1)


# One function per edit type: checks the addresses, then follows the edit's change of structure.


def check_shape_text(address: Address) -> None:
    set_body_text(address.text_shape(), address.edit["replacement"])


def check_shape(address: Address) -> None:
    address.text_shape()


def check_paragraph_text(address: Address) -> None:
    address.paragraph(address.text_shape(), address.shape_where(), self_closing_too=False)


def check_paragraph_any(address: Address) -> None:
    address.paragraph(address.text_shape(), address.shape_where(), self_closing_too=True)


def check_append_paragraph(address: Address) -> None:
    shape = address.text_shape()
    if shape.body == "start":
        shape.paragraphs.append(Paragraph("start", [True]))


def check_append_run(address: Address) -> None:
    paragraph = address.paragraph(address.text_shape(), address.shape_where(), self_closing_too=False)
    paragraph.runs.append(True)


def check_run_text(address: Address) -> None:
    paragraph, run = address.model.run_at(address.slide_run(self_closing_too=True))
    paragraph.runs[run] = True


def check_run_format(address: Address) -> None:
    address.slide_run(self_closing_too=False)


def check_group_child_text(address: Address) -> None:
    set_body_text(address.group_text_child(), address.edit["replacement"])


def check_group_child_paragraph_text(address: Address) -> None:
    child = address.group_text_child()
    if address.paragraph(child, address.child_where(), self_closing_too=False, extra=1) is None:
        if child.body == "start":
            child.paragraphs.append(Paragraph("start", [True]))


def check_group_child_run_text(address: Address) -> None:
    paragraph = address.paragraph(address.group_text_child(), address.child_where(), self_closing_too=False)
    index = address.edit["run_index"]
    where = f"run {index} of paragraph {address.edit['paragraph_index']} of {address.child_where()}"
    need(index, len(paragraph.runs), where, "paragraph", "run", note=f"; index {len(paragraph.runs)} adds one",
         extra=1)
    if index == len(paragraph.runs):
        paragraph.runs.append(True)
    else:
        paragraph.runs[index] = True


def check_geometry(address: Address) -> None:
    index = address.edit["shape_index"]
    need(index, address.model.geometry_shapes, f"shape {index} of slide {address.slide}", "slide",
         "top-level shape")


def check_group_child_geometry(address: Address) -> None:
    group = address.group()
    index = address.edit["child_index"]
    need(index, group.geometry_children, f"child {index} of {address.group_where()}", "group",
         "direct child shape (groups not counted)", "direct child shapes (groups not counted)")


def check_cell_text(address: Address) -> None:
    address.cell(address.row(address.table(), "row_index"), "row_index", "col_index", self_closing_too=False)


def check_table(address: Address) -> None:
    address.table()


def check_merge(address: Address) -> None:
    """Only the table is checked here: the native edit refuses a range outside the table."""
    edit = address.edit
    table = address.table()
    if edit["kind"] != "merge" or edit["row_min"] > edit["row_max"] or edit["col_min"] > edit["col_max"]:
        return
    anchor_text = "\n".join(edit.get("paragraphs") or [])
    for row_index, row in enumerate(table.rows[edit["row_min"]:edit["row_max"] + 1], edit["row_min"]):
        for col_index, cell in enumerate(row[edit["col_min"]:edit["col_max"] + 1], edit["col_min"]):
            if cell.tag:
                anchor = row_index == edit["row_min"] and col_index == edit["col_min"]
                set_body_text(cell, anchor_text if anchor else "")


def check_row_insert(address: Address) -> None:
    table = address.existing_table()
    if table is None:
        return  # refused by the native edit
    index = address.edit["row_index"]
    if index <= len(table.rows):
        table.rows.insert(index, [empty_cell() for _ in range(table.grid)])


def check_row_delete(address: Address) -> None:
    table = address.existing_table()
    if table is None:
        return  # refused by the native edit
    index = address.edit["row_index"]
    if index < len(table.rows):
        del table.rows[index]


def check_column_insert(address: Address) -> None:
    table = address.existing_table()
    if table is None:
        return  # refused by the native edit
    index = address.edit["col_index"]
    if index <= table.grid:
        table.grid += 1
        for row in table.rows:
            if index <= len(row):
                row.insert(index, empty_cell())


def check_column_delete(address: Address) -> None:
    table = address.existing_table()
    if table is None:
        return  # refused by the native edit
    index = address.edit["col_index"]
    if index < table.grid:
        table.grid -= 1
        for row in table.rows:
            if index < len(row):
                del row[index]


def check_nothing(address: Address) -> None:
    """Edits the native module checks itself (deletions raise when their target is missing)."""


EDIT_CHECKS: Dict[str, Callable[[Address], None]] = {
    "delete_shape": check_nothing,
    "delete_group_shape_child": check_nothing,
    "set_shape_text": check_shape_text,
    "set_group_shape_child_text": check_group_child_text,
    "set_group_shape_child_paragraph_text": check_group_child_paragraph_text,
    "set_group_shape_child_run_text": check_group_child_run_text,
    "set_paragraph_text": check_paragraph_text,
    "replace_text_run": check_run_text,
    "set_text_run_bold": check_run_format,
    "set_text_run_italic": check_run_format,
    "set_text_run_underline": check_run_format,
    "set_text_run_font_size": check_run_format,
    "set_text_run_font_name": check_run_format,
    "set_text_run_formatting": check_run_format,
    "append_paragraph_text": check_append_paragraph,
    "append_text_run": check_append_run,
    "insert_paragraph_line_break": check_paragraph_any,
    "set_paragraph_properties": check_paragraph_any,
    "set_paragraph_font_properties": check_paragraph_any,
    "set_shape_geometry": check_geometry,
    "set_group_shape_child_geometry": check_group_child_geometry,
    "set_text_frame_properties": check_shape,
    "replace_table_cell_text": check_cell_text,
    "set_table_cell_merge": check_merge,
    "set_table_style_flags": check_table,
    "insert_table_row": check_row_insert,
    "delete_table_row": check_row_delete,
    "insert_table_column": check_column_insert,
    "delete_table_column": check_column_delete,
    "fill_text_fields": check_nothing,
}


# ---- edit batches -------------------------------------------------------------------------

# The fields of each edit type in the order of the array form (["set_text_run_bold", 0, 3, true]).
EDIT_FIELD_ORDER: Dict[str, Tuple[str, ...]] = {
    "reorder_slides": ("slide_indices",),
    "delete_shape": ("slide_index", "shape_index"),
    "delete_group_shape_child": ("slide_index", "group_shape_id", "child_shape_id"),
    "set_shape_text": ("slide_index", "shape_index", "replacement"),
    "set_group_shape_child_text": ("slide_index", "group_index", "child_index", "replacement"),
    "set_group_shape_child_paragraph_text": ("slide_index", "group_index", "child_index", "paragraph_index",
                                             "replacement"),
    "set_group_shape_child_run_text": ("slide_index", "group_index", "child_index", "paragraph_index",
                                       "run_index", "replacement"),
    "set_paragraph_text": ("slide_index", "shape_index", "paragraph_index", "replacement"),
    "replace_text_run": ("slide_index", "run_index", "replacement"),
    "set_text_run_bold": ("slide_index", "run_index", "bold"),
    "set_text_run_italic": ("slide_index", "run_index", "italic"),
    "set_text_run_underline": ("slide_index", "run_index", "underline"),
    "set_text_run_font_size": ("slide_index", "run_index", "size"),
    "set_text_run_font_name": ("slide_index", "run_index", "name"),
    "set_text_run_formatting": ("slide_index", "run_index", "set_bold", "bold", "set_italic", "italic",
                                "set_underline", "underline", "set_size", "size", "set_name", "name", "set_color",
                                "color"),
    "append_paragraph_text": ("slide_index", "shape_index", "text"),
    "append_text_run": ("slide_index", "shape_index", "paragraph_index", "text"),
    "insert_paragraph_line_break": ("slide_index", "shape_index", "paragraph_index", "run_slot"),
    "set_paragraph_properties": ("slide_index", "shape_index", "paragraph_index", "set_alignment", "alignment",
                                 "set_level", "level", "spacing"),
    "set_paragraph_font_properties": ("slide_index", "shape_index", "paragraph_index", "set_bold", "bold",
                                      "set_italic", "italic", "set_underline", "underline", "set_size", "size",
                                      "set_name", "name", "set_color", "color", "set_fill_type", "fill_type",
                                      "set_language", "language_id"),
    "set_shape_geometry": ("slide_index", "shape_index", "x_emu", "y_emu", "cx_emu", "cy_emu"),
    "set_group_shape_child_geometry": ("slide_index", "group_index", "child_index", "x_emu", "y_emu", "cx_emu",
                                       "cy_emu"),
    "set_text_frame_properties": ("slide_index", "shape_index", "properties"),
    "replace_table_cell_text": ("slide_index", "table_index", "row_index", "col_index", "replacement"),
    "set_table_cell_merge": ("slide_index", "table_index", "row_min", "row_max", "col_min", "col_max", "kind",
                             "paragraphs"),
    "set_table_style_flags": ("slide_index", "table_index", "flags"),
    "insert_table_row": ("slide_index", "table_index", "row_index"),
    "delete_table_row": ("slide_index", "table_index", "row_index"),
    "insert_table_column": ("slide_index", "table_index", "col_index"),
    "delete_table_column": ("slide_index", "table_index", "col_index"),
    "fill_text_fields": ("slide_index", "fields"),
}

# Edits that take a slide-wide run index, and whether it counts self-closing runs too.
SLIDE_RUN_EDITS: Dict[str, bool] = {"replace_text_run": True, **{name: False for name in (
    "set_text_run_bold", "set_text_run_italic", "set_text_run_underline", "set_text_run_font_size",
    "set_text_run_font_name", "set_text_run_formatting")}}

INDEX_FIELDS = frozenset(("slide_index", "shape_index", "paragraph_index", "run_index", "group_index", "child_index",
                          "table_index", "row_index", "col_index", "row_min", "row_max", "col_min", "col_max"))
TEXT_FIELDS = frozenset(("replacement", "kind"))


def is_index(value: Any) -> bool:
    return isinstance(value, int) and not isinstance(value, bool) and 0 <= value < 2 ** 64


def readable_edit(edit: Any) -> Optional[Dict[str, Any]]:
    """The edit as an object with the fields the checks use, or None when it is not one the
    native reader accepts (the native call then reports it)."""
    if isinstance(edit, (list, tuple)) and edit and edit[0] in EDIT_FIELD_ORDER:
        edit = dict(zip(("type",) + EDIT_FIELD_ORDER[edit[0]], edit))
    if not isinstance(edit, dict) or edit.get("type") not in EDIT_FIELD_ORDER:
        return None
    for field in EDIT_FIELD_ORDER[edit["type"]]:
        value = edit.get(field)
        if field in INDEX_FIELDS and not is_index(value):
            return None
        if field in TEXT_FIELDS and not isinstance(value, str):
            return None
    paragraphs = edit.get("paragraphs")
    if paragraphs is not None and not (isinstance(paragraphs, list) and all(isinstance(p, str) for p in paragraphs)):
        return None
    return edit


# ---- summary addresses --------------------------------------------------------------------
#
# velbrix.Batch addresses what an edit changes as the slide summary lists it: `shape` is the
# index in the summary's `shapes` (top-level shapes), `paragraph` the index in that shape's
# `paragraphs` (empty <a:p/> too), `run` the index in that paragraph's runs. Each edit takes its
# own native count; the tables below say which, and `translate` maps the one to the other.

TEXT_SHAPE_EDITS = frozenset(("set_shape_text", "set_paragraph_text", "append_paragraph_text", "append_text_run",
                              "insert_paragraph_line_break", "set_paragraph_properties",
                              "set_paragraph_font_properties", "set_text_frame_properties"))

# Per edit: the Block attribute holding a shape's index in the edit's native count, the size of
# that count, what it counts (for a shape outside it) and how to give the native index instead.
SHAPE_SPACES: Dict[str, Tuple[str, Callable[[SlideModel], int], str, str]] = {
    **{name: ("text_shape", lambda model: len(model.shapes), "a text shape", "text_shape_index")
       for name in TEXT_SHAPE_EDITS},
    "set_shape_geometry": ("geometry", lambda model: model.geometry_shapes, "a top-level shape",
                           "the native shape_index through Batch.edit"),
    "delete_shape": ("tree_child", lambda model: model.tree_children, "a direct child of the shape tree",
                     "the native shape_index through Batch.edit"),
}

# Per edit taking a paragraph_index: whether it counts empty <a:p/> too, and the method that
# replaces the text holding an empty one.
PARAGRAPH_SPACES: Dict[str, Tuple[bool, str]] = {
    "set_paragraph_text": (False, "text"),
    "append_text_run": (False, "text"),
    "insert_paragraph_line_break": (True, ""),
    "set_paragraph_properties": (True, ""),
    "set_paragraph_font_properties": (True, ""),
    "set_group_shape_child_paragraph_text": (False, "group_child_text"),
    "set_group_shape_child_run_text": (False, "group_child_text"),
}
PARAGRAPH_ADDING_EDITS = frozenset(("set_group_shape_child_paragraph_text",))  # one past the last adds one
# Edits that write into a paragraph's first run and change nothing in a paragraph without runs,
# and the methods that can give it text instead.
RUN_FILLING_EDITS: Dict[str, str] = {
    "set_paragraph_text": "add a run with append_run, or set the whole text with text",
    "set_group_shape_child_paragraph_text": "add a run with group_child_run_text (run 0), or set the whole text with "
                                            "group_child_text",
}

# What a top-level shape element is, and where its text is edited instead of by a text edit.
ELEMENT_KINDS: Dict[str, Tuple[str, str]] = {
    "sp": ("a text shape", ""),
    "pic": ("a picture", "a picture holds no text"),
    "cxnSp": ("a connector", "a connector holds no text"),
    "grpSp": ("a group", "edit its children's text with the group_child_ methods"),
    "graphicFrame": ("a graphic frame (a chart, diagram or embedded object)", "it holds no text these edits reach"),
}
TABLE_KIND = ("a table", "edit its cells with cell_text")


class Refused(Exception):
    """An address of the wrong kind for its edit (a picture for a text edit, an empty <a:p/>
    for a paragraph text edit): InvalidInput. Those the native edit takes as a request that
    changes nothing (a text shape without a text body, a paragraph without runs) are refused
    only with `strict`."""


def block_kind(model: SlideModel, block: Block) -> Tuple[str, str]:
    if any(isinstance(item, Table) for item in model.items[block.first:block.last]):
        return TABLE_KIND
    return ELEMENT_KINDS.get(block.element, (f"a {block.element}", ""))


def summary_blocks(deck: Deck, model: SlideModel, slide: int, native: str) -> List[Block]:
    """The model's top-level shapes, checked to be the summary's `shapes` list."""
    if [entry.get("id") for entry in deck.summary(slide)["shapes"]] != [block.id for block in model.blocks]:
        raise Miss(f"slide {slide}: its shapes cannot be matched to the summary's list; give {native} instead")
    return model.blocks


def shape_address(deck: Deck, model: SlideModel, slide: int, edit_type: str, shape: int, strict: bool) -> int:
    """The native shape_index of `edit_type` for the summary's shape `shape`. Past the end of
    the summary's list (with strict False) it is as far past the end of the native count, so
    the native edit changes nothing."""
    attribute, size, takes, native = SHAPE_SPACES[edit_type]
    blocks = summary_blocks(deck, model, slide, native)
    where = f"shape {shape} of slide {slide}"
    if strict:
        need(shape, len(blocks), where, "slide", "shape")
    if shape >= len(blocks):
        return size(model) + shape - len(blocks)
    index = getattr(blocks[shape], attribute)
    name = deck.summary(slide)["shapes"][shape].get("name")
    if index is None:
        kind, instead = block_kind(model, blocks[shape])
        raise Refused(f'{where} ("{name}") is {kind}, not {takes}' + (f"; {instead}" if instead else ""))
    if strict and attribute == "text_shape" and model.shapes[index].body is None:
        raise Refused(f'{where} ("{name}") has no text body, which {edit_type} does not add')
    return index


def paragraph_holder(model: SlideModel, edit: Dict[str, Any]) -> Optional[Shape]:
    """The text shape or group child whose paragraphs the edit counts; None when the edit's
    shape, group or child index addresses nothing (its check reports that)."""
    if "group_index" in edit:
        group, child = edit["group_index"], edit["child_index"]
        if group < len(model.groups) and child < len(model.groups[group].text_children):
            return model.groups[group].text_children[child]
        return None
    index = edit["shape_index"]
    return model.shapes[index] if index < len(model.shapes) else None


def paragraph_address(holder: Shape, paragraph: int, where: str, edit_type: str, strict: bool) -> int:
    """The native paragraph_index of `edit_type` for paragraph `paragraph` of `holder` as the
    summary lists its paragraphs; past the end maps past the end, as shapes do."""
    counts_empty, instead = PARAGRAPH_SPACES[edit_type]
    listed = real_paragraphs(holder)
    native = listed if counts_empty else start_paragraphs(holder)
    extra = 1 if edit_type in PARAGRAPH_ADDING_EDITS else 0
    if strict:
        need(paragraph, len(listed), f"paragraph {paragraph} of {where}", where.split(" ")[0], "paragraph",
             note=f"; index {len(listed)} adds one" if extra else "", extra=extra)
    if paragraph >= len(listed):
        return len(native) + paragraph - len(listed)
    target = listed[paragraph]
    if target.kind == "empty" and not counts_empty:
        raise Refused(f"paragraph {paragraph} of {where} is an empty <a:p/>, which {edit_type} does not address; "
                      f"set the whole text with {instead} instead")
    if strict and edit_type in RUN_FILLING_EDITS and not target.runs:
        raise Refused(f"paragraph {paragraph} of {where} has no runs, which {edit_type} does not add; "
                      f"{RUN_FILLING_EDITS[edit_type]}")
    return native.index(target)


def run_address(deck: Deck, model: SlideModel, slide: int, address: Dict[str, int], self_closing_too: bool) -> int:
    """The slide-wide run index of run `run` of paragraph `paragraph` of the summary's shape
    `shape` (paragraphs and runs counted as the summary's paragraph_runs counts them)."""
    shape, paragraph, run = address["shape"], address["paragraph"], address["run"]
    blocks = summary_blocks(deck, model, slide, "run_index")
    need(shape, len(blocks), f"shape {shape} of slide {slide}", "slide", "shape")
    paragraphs = model.block_paragraphs(blocks[shape])
    where = f"shape {shape} of slide {slide}"
    need(paragraph, len(paragraphs), f"paragraph {paragraph} of {where}", "shape", "paragraph")
    target = paragraphs[paragraph]
    where = f"run {run} of paragraph {paragraph} of {where}"
    need(run, len(target.runs), where, "paragraph", "run")
    if not (self_closing_too or target.runs[run]):
        raise Miss(f"{where}: it is a self-closing run, which run formatting does not address")
    return model.run_index(target, run, self_closing_too)


def translate(deck: Deck, model: SlideModel, edit: Dict[str, Any], address: Dict[str, int],
              strict: bool) -> Dict[str, int]:
    """The native index fields of `edit` for its summary `address` (keys `shape`, `paragraph`,
    `run`, those the edit takes), against the model as the edits before it left it."""
    edit_type, slide = edit["type"], edit["slide_index"]
    if edit_type in SLIDE_RUN_EDITS:
        return {"run_index": run_address(deck, model, slide, address, SLIDE_RUN_EDITS[edit_type])}
    fields: Dict[str, int] = {}
    if "shape" in address:
        fields["shape_index"] = shape_address(deck, model, slide, edit_type, address["shape"], strict)
    if "paragraph" in address:
        located = dict(edit, **fields)
        holder = paragraph_holder(model, located)
        if "shape" in address:
            where = f"shape {address['shape']} of slide {slide}"
        elif "group_index" in located:
            where = Address(model, located).child_where()
        else:
            where = Address(model, located).shape_where()
        fields["paragraph_index"] = address["paragraph"] if holder is None else paragraph_address(
            holder, address["paragraph"], where, edit_type, strict)
    return fields


ADDRESSED_FIELDS = ("shape_index", "paragraph_index", "run_index")


def with_placeholders(edit: Any) -> Any:
    """An addressed edit with 0 for the native index fields not translated yet, to be read."""
    if not isinstance(edit, dict):
        return edit
    order = EDIT_FIELD_ORDER.get(edit.get("type"), ())
    return dict(edit, **{field: 0 for field in ADDRESSED_FIELDS if field in order and edit.get(field) is None})


def resolve_edits(deck: "str | Deck", edits: Sequence[Any], addresses: Optional[Dict[int, Dict[str, int]]] = None,
                  strict: bool = True, function: str = "apply_edit_batch") -> List[Any]:
    """Check a batch and give it back with the summary address of each edit of `addresses`
    (edit position -> {"shape": ..., "paragraph": ..., "run": ...}, the keys its edit takes)
    translated to the native index fields the edit takes.

    Raises NotFound naming the edit's position and type for an address that addresses nothing
    (with strict False only for a run address, which has no native meaning to fall back on),
    and InvalidInput for an address of a kind its edit cannot take. Edits the native reader
    would refuse, and decks that cannot be read, are left to the native call, unless addresses
    need them (then the reading error is raised)."""
    addresses = addresses or {}
    readable = [readable_edit(with_placeholders(edit) if position in addresses else edit)
                for position, edit in enumerate(edits)]
    if any(edit is None for edit in readable):
        return list(edits)
    deck = deck if isinstance(deck, Deck) else Deck(deck)
    try:
        for slide in sorted({edit["slide_index"] for edit in readable if "slide_index" in edit}):
            read_model(deck, slide)
    except _Unreadable as unreadable:
        if not addresses:
            return list(edits)
        cause = unreadable.__cause__
        raise (translate_error(cause, function, [deck.path]) if type(cause) is RuntimeError else cause) from None
    resolved = list(edits)
    for position, edit in enumerate(readable):
        if edit["type"] == "reorder_slides":
            continue
        model = deck.model(edit["slide_index"])
        where = f"edit {position} ({edit['type']})"
        try:
            if position in addresses:
                try:
                    fields = translate(deck, model, edit, addresses[position], strict)
                except Miss as miss:
                    raise NotFound(f"{where}: {miss}", function) from None
                except Refused as refused:
                    raise InvalidInput(f"{where}: {refused}", function) from None
                edit = dict(edit, **fields)
                resolved[position] = dict(edits[position], **fields)
            EDIT_CHECKS[edit["type"]](Address(model, edit))
        except Miss as miss:
            if strict:
                raise NotFound(f"{where}: {miss}", function) from None
    return resolved


def check_edit_batch(arguments: Dict[str, Any]) -> None:
    resolve_edits(arguments["input"], arguments["edits"])


# ---- single functions ---------------------------------------------------------------------


def edit_check(edit_type: str) -> Callable[[Dict[str, Any]], None]:
    """The check of a function that does what one batch edit does, with the same fields."""

    def check(arguments: Dict[str, Any]) -> None:
        edit = readable_edit(dict(arguments, type=edit_type))
        if edit is None:
            return
        EDIT_CHECKS[edit_type](Address(read_model(Deck(arguments["input"]), edit["slide_index"]), edit))
    return check


def check_slide_image(arguments: Dict[str, Any]) -> None:
    slide, wanted = arguments["slide_index"], arguments["relationship_id"]
    if not is_index(slide) or not isinstance(wanted, str):
        return
    deck = Deck(arguments["input"])
    try:
        deck.summary(slide)
    except RuntimeError as error:
        raise _Unreadable() from error
    ids = [relationship["id"] for relationship in deck.summary(slide)["image_relationships"]]
    if wanted not in ids:
        listed = f" ({', '.join(ids)})" if ids else ""
        raise Miss(f"image relationship {wanted} of slide {slide}: the slide has "
                   f"{count_of(len(ids), 'image relationship')}{listed}")


SLIDE_PART = re.compile(r"ppt/slides/slide\d+\.xml")


def image_relationship_ids(archive: zipfile.ZipFile, slide_part: str) -> List[str]:
    folder, _, name = slide_part.rpartition("/")
    try:
        data = archive.read(f"{folder}/_rels/{name}.rels")
    except KeyError:
        return []
    ids: List[str] = []

    def start(tag: str, attributes: Dict[str, str]) -> None:
        if tag.rpartition(":")[2] == "Relationship" and attributes.get("Type", "").endswith("/image"):
            ids.append(attributes.get("Id", ""))
    parser = xml.parsers.expat.ParserCreate()
    parser.StartElementHandler = start
    parser.Parse(data, True)
    return ids


def check_deck_image(arguments: Dict[str, Any]) -> None:
    wanted = arguments["relationship_id"]
    if not isinstance(wanted, str):
        return
    with zipfile.ZipFile(arguments["input"]) as archive:
        slides = [name for name in archive.namelist() if SLIDE_PART.fullmatch(name)]
        if not any(wanted in image_relationship_ids(archive, part) for part in slides):
            raise Miss(f"image relationship {wanted}: none of the {count_of(len(slides), 'slide')} has one")


FUNCTION_CHECKS: Dict[str, Callable[[Dict[str, Any]], None]] = {
    "replace_slide_text_run_at_index": edit_check("replace_text_run"),
    "set_slide_shape_text_at_index": edit_check("set_shape_text"),
    "set_slide_shape_paragraph_text_at_index": edit_check("set_paragraph_text"),
    "replace_table_cell_text": edit_check("replace_table_cell_text"),
    "replace_slide_image_at_index": check_slide_image,
    "replace_slide_image": check_deck_image,
    "apply_edit_batch": check_edit_batch,
}


def has_check(name: str) -> bool:
    """Whether the package function `name` has an address check (and takes `strict`)."""
    return name in FUNCTION_CHECKS


def call_checked(name: str, call: Callable[[Dict[str, Any]], Any], arguments: Dict[str, Any]) -> Any:
    """Check the addresses of a call of package function `name`, then make it.

    `arguments` maps the package parameter names to the values given (paths as str, JSON
    parameters as Python values); a `strict` entry, if present, is taken out (False skips the
    check). `call(arguments)` makes the native call and returns its parsed result. Raises
    NotFound, before anything is written, when an index or id addresses nothing; a deck or
    argument the check cannot read is left to the native call to report."""
    strict = arguments.get("strict", True)
    if "strict" in arguments:
        arguments = {key: value for key, value in arguments.items() if key != "strict"}
    if strict:
        try:
            FUNCTION_CHECKS[name](arguments)
        except Miss as miss:
            raise NotFound(str(miss), name) from None
        except (_Unreadable, OSError, zipfile.BadZipFile, KeyError, xml.parsers.expat.ExpatError):
            pass
    return call(arguments)
