"""Failures name what they concern: the argument (a JSON text by its parameter name, a file by its
path, a value by its parameter), the edit of a batch (its 0-based position and type, after the
kind), or the slide part of a presentation's summary."""

import json
import re

import pytest

import velbrix_native
from support import rewrite_zip, write_deck

SLIDE2 = "ppt/slides/slide2.xml"
DEEP_GROUPS = ('<p:grpSp><p:nvGrpSpPr><p:cNvPr id="9" name="g"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>'
               * 300 + "</p:grpSp>" * 300)


@pytest.fixture(scope="module")
def files(tmp_path_factory):
    folder = tmp_path_factory.mktemp("context")
    deck = write_deck(folder / "deck.pptx", slides=3, tables=True, groups=True)
    rewrite_zip(deck, folder / "deep.pptx",
                replace={SLIDE2: lambda xml: xml.replace("</p:spTree>", DEEP_GROUPS + "</p:spTree>")})
    rewrite_zip(deck, folder / "broken.pptx",
                replace={SLIDE2: lambda xml: xml.replace("</p:spTree>", "</p:sp></p:spTree>")})
    (folder / "movie.mp4").write_bytes(b"\0" * 64)
    return folder


def bold(slide, run=0):
    return {"type": "set_text_run_bold", "slide_index": slide, "run_index": run, "bold": True}


def batch(*edits, deck="deck.pptx"):
    return lambda f: velbrix_native.apply_edit_batch_json(str(f / deck), str(f / "out.pptx"), json.dumps(edits))


def rect(f):
    return str(f / "deck.pptx"), str(f / "out.pptx"), 0


# (case, call of the files' folder, the message in full; "..." stands for the rest of the reader's text)
CASES = [
    # JSON-text arguments: the reader's refusal after the parameter's name
    ("edits_json", batch({"type": "nope"}),
     "argument 'edits_json': unknown variant `nope`, expected one of ... at line 1 column 16"),
    ("cell_texts_json", lambda f: velbrix_native.add_slide_table_with_cell_texts_json(
        *rect(f), 2, 2, 0, 0, 10, 10, '[[5, 0]]'),
     "argument 'cell_texts_json': invalid length 2, expected struct CellText with 3 elements at line 1 column 7"),
    ("cells_json", lambda f: velbrix_native.update_workbook_cells(b"", "Sheet1", '[["B2", "n"'),
     "argument 'cells_json': EOF while parsing a list at line 1 column 11"),
    ("operations_json", lambda f: velbrix_native.add_slide_freeform_shape_json(
        *rect(f), 0, 0, 10, 10, 10, 10, '[{"type": "curve"}]'),
     "argument 'operations_json': unknown variant `curve`, expected one of `move_to`, `line_to`, `close` "
     "at line 1 column 17"),
    ("placeholders_json", lambda f: velbrix_native.add_slide_placeholder_shapes_json(*rect(f), '{}'),
     "argument 'placeholders_json': invalid type: map, expected a sequence at line 1 column 2"),
    ("adjustment_guides_json", lambda f: velbrix_native.add_slide_auto_shape_with_options_json(
        *rect(f), "rect", 0, 0, 10, 10, "t", '[{"name": "adj", "value": "x"}]'),
     "argument 'adjustment_guides_json': invalid type: string \"x\", expected i64 at line 1 column 29"),
    # edits of a batch that fail on the package, and the values a batch refuses before it
    ("edit slide index", batch(bold(0), bold(9)), "invalid input: edit 1 (set_text_run_bold): slide index 9 was not found"),
    ("edit table index", batch(bold(0), {"type": "insert_table_row", "slide_index": 1, "table_index": 7, "row_index": 0}),
     "invalid input: edit 1 (insert_table_row): table index 7 was not found"),
    ("edit merge range", batch({"type": "set_table_cell_merge", "slide_index": 1, "table_index": 0, "row_min": 2,
                                "row_max": 1, "col_min": 0, "col_max": 0, "kind": "merge"}),
     "invalid input: edit 0 (set_table_cell_merge): table merge range is invalid"),
    ("edit shape deletion", batch(bold(0), {"type": "delete_shape", "slide_index": 0, "shape_index": 99}),
     "invalid input: edit 1 (delete_shape): shape index 99 was not found"),
    ("edit shape deleted twice", batch(*[{"type": "delete_shape", "slide_index": 2, "shape_index": 0}] * 2),
     "invalid input: edit 1 (delete_shape): shape index 0 is deleted more than once"),
    ("edit group child deletion", batch({"type": "delete_group_shape_child", "slide_index": 0, "group_shape_id": 4,
                                         "child_shape_id": 999}),
     "invalid input: edit 0 (delete_group_shape_child): group shape id 4 was not found"),
    ("edit reorder", batch(bold(1), {"type": "reorder_slides", "slide_indices": [0, 1]}),
     "invalid input: edit 1 (reorder_slides): slide order has 2 entries for 3 slides"),
    ("edit second reorder", batch(*[{"type": "reorder_slides", "slide_indices": [0, 1, 2]}] * 2),
     "invalid input: edit 1 (reorder_slides): edit batch contains more than one slide reorder"),
    ("edit value", batch(bold(0), {"type": "set_text_run_font_size", "slide_index": 0, "run_index": 0, "size": 100}),
     "invalid input: edit 1 (set_text_run_font_size): invalid font size 100 (expected 12700 to 50800126 EMU, "
     "1 to 4000 points)"),
    ("edit on broken slide", batch(bold(0), bold(1), deck="broken.pptx"),
     "xml error: edit 1 (set_text_run_bold): mismatched end tag: expected </p:spTree>, found </p:sp> at position ..."),
    # the slide part of a presentation's summary
    ("summary slide part", lambda f: velbrix_native.summarize_presentation_json(str(f / "deep.pptx")),
     "invalid input: slide part ppt/slides/slide2.xml: shape groups nested more than 256 levels deep"),
    # values and files, by their parameter or path
    ("value", lambda f: velbrix_native.add_slide_text_box_json(*rect(f), 2**62, 0, 10, 10),
     "invalid input: x_emu 4611686018427387904 is out of range (0 to 27273042316900)"),
    ("value of the end shape", lambda f: velbrix_native.add_slide_connected_connector_with_auto_shapes_json(
        *rect(f), "rect", 0, 0, 1, 1, "rect", 0, 2**62, 1, 1, "line", 0, 0, 1, 1, 0, 0),
     "invalid input: end_y_emu 4611686018427387904 is out of range (0 to 27273042316900)"),
    ("type", lambda f: velbrix_native.add_slide_text_box_json(*rect(f), "0", 0, 10, 10),
     "argument 'x_emu': 'str' object cannot be interpreted as an integer"),
    ("poster frame path", lambda f: velbrix_native.add_slide_movie_json(
        *rect(f), str(f / "movie.mp4"), str(f / "no-poster.png"), 0, 0, 10, 10, "video/mp4"),
     "io error: No such file or directory (os error 2): .../no-poster.png"),
]


def pattern(message):
    return "^" + ".*".join(re.escape(part) for part in message.split("...")) + "$"


@pytest.mark.parametrize("call, message", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_failure_names_what_it_concerns(files, call, message):
    with pytest.raises(Exception) as caught:
        call(files)
    assert re.match(pattern(message), str(caught.value), re.DOTALL), str(caught.value)
    assert not (files / "out.pptx").exists()
