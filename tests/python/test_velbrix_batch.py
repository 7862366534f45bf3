"""velbrix.Batch: one method per edit type, fields checked when an edit is added, runs addressed
as (shape, paragraph, run) and translated to the slide-wide index, verified by reading back."""

import json

import pytest

import support
import velbrix_native
from velbrix import addressing
from velbrix.addressing import NotFound
from velbrix.batch import Batch, InvalidInput


class Length(int):
    """An int subclass, as the package's Emu, Pt, Inches and Cm values are."""


@pytest.fixture
def deck(tmp_path):
    return support.write_deck(tmp_path / "deck.pptx", slides=3, notes=True, tables=True, groups=True,
                              picture_sizes=[2048, 4096])


def summary(path, slide):
    return json.loads(velbrix_native.summarize_slide_at_index_json(str(path), slide))


# One call per method; together they reach all 30 edit types and apply cleanly to the deck.
CALLS = [
    ("reorder_slides", dict(order=[2, 0, 1]), "reorder_slides"),
    ("delete_shape", dict(slide=2, shape=2), "delete_shape"),
    ("delete_group_child", dict(slide=1, group_id=6, child_id=7), "delete_group_shape_child"),
    ("text", dict(slide=0, shape=0, text="Title\nSubtitle"), "set_shape_text"),
    ("group_child_text", dict(slide=2, group=0, child=0, text="g"), "set_group_shape_child_text"),
    ("group_child_paragraph_text", dict(slide=2, group=0, child=1, paragraph=1, text="added"),
     "set_group_shape_child_paragraph_text"),
    ("group_child_run_text", dict(slide=2, group=0, child=1, paragraph=0, run=0, text="r"),
     "set_group_shape_child_run_text"),
    ("paragraph_text", dict(slide=0, shape=1, paragraph=0, text="p"), "set_paragraph_text"),
    ("run_text", dict(slide=0, shape=1, paragraph=0, run=0, text="r"), "replace_text_run"),
    ("bold", dict(slide=0, shape=0, paragraph=1, run=0), "set_text_run_bold"),
    ("italic", dict(slide=0, run_index=2, value=False), "set_text_run_italic"),
    ("underline", dict(slide=0, shape=3, paragraph=2, run=0, value=None), "set_text_run_underline"),
    ("font_size", dict(slide=0, shape=1, run=0, size=Length(24 * 12700)), "set_text_run_font_size"),
    ("font_name", dict(slide=0, shape=1, run=0, name="Arial"), "set_text_run_font_name"),
    ("formatting", dict(slide=1, shape=0, run=0, bold=True, color="FF0000", size=None), "set_text_run_formatting"),
    ("append_paragraph", dict(slide=1, shape=1, text="more"), "append_paragraph_text"),
    ("append_run", dict(slide=1, shape=1, paragraph=1, text=" and more"), "append_text_run"),
    ("line_break", dict(slide=1, shape=1, paragraph=0, run_slot=1), "insert_paragraph_line_break"),
    ("paragraph_format", dict(slide=1, shape=0, paragraph=0, alignment="ctr", level=1, line_spacing=1.5,
                              space_before=Length(76200), space_after=None), "set_paragraph_properties"),
    ("paragraph_font", dict(slide=1, shape=0, paragraph=0, italic=True, fill_type="solid", language="de-DE"),
     "set_paragraph_font_properties"),
    ("move", dict(slide=0, shape=1, x=0, y=0, width=Length(914400), height=914400), "set_shape_geometry"),
    ("move_group_child", dict(slide=0, group=0, child=1, x=0, y=0, width=100, height=100),
     "set_group_shape_child_geometry"),
    ("text_frame", dict(slide=0, shape=1, left=Length(0), top=91440, word_wrap=False, vertical_anchor="ctr",
                        auto_size=None), "set_text_frame_properties"),
    ("cell_text", dict(slide=0, table=0, row=2, column=2, text="42"), "replace_table_cell_text"),
    ("merge_cells", dict(slide=0, table=0, first_row=0, last_row=1, first_column=0, last_column=1,
                         paragraphs=["a", "b"]), "set_table_cell_merge"),
    ("split_cells", dict(slide=0, table=0, first_row=0, last_row=0, first_column=0, last_column=1),
     "set_table_cell_merge"),
    ("table_style", dict(slide=1, table=0, first_row=False, banded_columns=True), "set_table_style_flags"),
    ("insert_row", dict(slide=1, table=0, row=3), "insert_table_row"),
    ("delete_row", dict(slide=1, table=0, row=0), "delete_table_row"),
    ("insert_column", dict(slide=1, table=0, column=0), "insert_table_column"),
    ("delete_column", dict(slide=1, table=0, column=3), "delete_table_column"),
]


def test_every_edit_type_has_a_method_and_the_batch_applies(deck, tmp_path):
    batch = Batch(deck)
    for method, arguments, _ in CALLS:
        assert getattr(batch, method)(**arguments) is batch
    assert [edit["type"] for edit in batch.edits] == [edit_type for _, _, edit_type in CALLS]
    assert {edit_type for _, _, edit_type in CALLS} == set(addressing.EDIT_FIELD_ORDER)
    result = batch.apply(tmp_path / "out.pptx")
    assert result["edits"] == len(CALLS) and all(count > 0 for count in result["edit_replacements"])
    assert all(getattr(Batch, method).__doc__ for method, _, _ in CALLS) and Batch.__doc__


def test_edit_objects_as_sent(deck):
    edits = (Batch(deck).font_size(slide=0, shape=3, paragraph=1, run=0, size=Length(2 * 12700))
             .text_frame(slide=0, shape=1, right=Length(5), word_wrap=True)
             .paragraph_format(slide=0, shape=0, paragraph=0, space_before=Length(12700))
             .move(slide=0, shape=1, x=Length(914400)).edits)
    assert edits[0] == {"type": "set_text_run_font_size", "slide_index": 0, "size": 25400, "run_index": 3}
    assert edits[1]["properties"] == {"margins": {"rIns": 5}, "set_word_wrap": True, "word_wrap": "square"}
    assert edits[2]["spacing"] == {"space_before": {"kind": "emu", "value": 12700}}
    assert (edits[2]["set_alignment"], edits[2]["set_level"]) == (False, False)
    # the values of a move not given are the shape's current ones
    assert edits[3] == {"type": "set_shape_geometry", "slide_index": 0, "shape_index": 1, "x_emu": 914400,
                        "y_emu": 1828800, "cx_emu": 7315200, "cy_emu": 914400}
    assert all(type(value) is int for edit in edits for value in edit.values() if isinstance(value, int)
               and not isinstance(value, bool))


BAD_CALLS = [
    ("bold", dict(slide=0, shape=0, run=-1), InvalidInput,
     "edit 0 (set_text_run_bold): field run: expected a non-negative integer, got -1"),
    ("bold", dict(slide=0, run_index=1, value="yes"), InvalidInput,
     "edit 0 (set_text_run_bold): field bold: expected True, False or None, got 'yes'"),
    ("font_size", dict(slide=0, run_index=0, size=12.5), InvalidInput,
     "edit 0 (set_text_run_font_size): field size: expected a length in EMU (an integer, or Emu, Pt, Inches, Cm) "
     "or None, got 12.5"),
    ("move", dict(slide=0, shape=1, x=2 ** 63), InvalidInput,
     "edit 0 (set_shape_geometry): field x_emu: expected a length in EMU (an integer, or Emu, Pt, Inches, Cm) "
     "or None, got 9223372036854775808"),
    ("cell_text", dict(slide=0, table=True, row=0, column=0, text="x"), InvalidInput,
     "edit 0 (replace_table_cell_text): field table_index: expected a non-negative integer, got True"),
    ("text", dict(slide=0, shape=0, text=3), InvalidInput,
     "edit 0 (set_shape_text): field replacement: expected a string, got 3"),
    ("bold", dict(slide=0, shape_index=1, run=0), TypeError, "shape_index"),
    ("bold", dict(slide=0, shape=0, run=0, run_index=0), TypeError,
     "edit 0 (set_text_run_bold): give either shape and run (and paragraph) or run_index"),
    ("bold", dict(slide=0), TypeError, "give either shape and run"),
]


@pytest.mark.parametrize("method,arguments,error,message", BAD_CALLS)
def test_fields_are_checked_when_added(deck, method, arguments, error, message):
    with pytest.raises(error) as raised:
        getattr(Batch(deck), method)(**arguments)
    assert message in str(raised.value)
    if error is InvalidInput:
        assert isinstance(raised.value, ValueError)


def test_missing_address_raises_not_found_at_apply(deck, tmp_path):
    output = tmp_path / "out.pptx"
    batch = Batch(deck).bold(slide=0, shape=0, run=0).italic(slide=1, shape=4, paragraph=2, run=0)
    with pytest.raises(NotFound) as raised:
        batch.apply(output)
    assert str(raised.value) == "edit 1 (set_text_run_italic): paragraph 2 of shape 4 of slide 1: the shape has " \
                                "2 paragraphs"
    # a run given as shape, paragraph, run has no native meaning to fall back on
    with pytest.raises(NotFound):
        batch.apply(output, strict=False)
    assert not output.exists()
    by_index = Batch(deck).bold(slide=0, shape=0, run=0).italic(slide=1, run_index=99)
    with pytest.raises(NotFound, match=r"^edit 1 \(set_text_run_italic\): run 99 of slide 1: the slide has 13 runs$"):
        by_index.apply(output)
    assert by_index.apply(output, strict=False)["edit_replacements"] == [1, 0]


def every_run(shapes):
    return [(shape, paragraph, run) for shape, entry in enumerate(shapes)
            for paragraph, runs in enumerate(entry["paragraph_runs"]) for run in range(len(runs))]


def test_each_run_address_bolds_exactly_that_run(deck, tmp_path):
    output = tmp_path / "out.pptx"
    for slide in range(3):
        before = summary(deck, slide)["shapes"]
        for address in every_run(before):
            Batch(deck).bold(slide=slide, shape=address[0], paragraph=address[1], run=address[2]).apply(output)
            after = summary(output, slide)["shapes"]
            changed = [(shape, paragraph, run) for shape, paragraph, run in every_run(after)
                       if after[shape]["paragraph_run_bold"][paragraph][run]
                       != before[shape]["paragraph_run_bold"][paragraph][run]]
            assert changed == [address], (slide, address)


@pytest.mark.skipif(not support.corpus_decks(), reason="no corpus")
def test_corpus_run_addresses_reach_their_own_runs(tmp_path):
    """Every run of every slide of the real decks gets its own font size through one batch per
    slide; reading the result back finds each size at the run addressed."""
    output = tmp_path / "out.pptx"
    for path in support.corpus_decks():
        slides = json.loads(velbrix_native.summarize_presentation_json(str(path)))["slide_count"]
        for slide in range(slides):
            addresses = every_run(summary(path, slide)["shapes"])
            if not addresses:
                continue
            batch = Batch(path)
            for number, (shape, paragraph, run) in enumerate(addresses):
                batch.font_size(slide=slide, shape=shape, paragraph=paragraph, run=run, size=127 * (100 + number))
            batch.apply(output)
            after = summary(output, slide)["shapes"]
            sizes = [after[shape]["paragraph_run_font_size"][paragraph][run] for shape, paragraph, run in addresses]
            assert sizes == [100 + number for number in range(len(addresses))], (path.name, slide)


def test_run_addresses_follow_earlier_edits_of_the_batch(deck, tmp_path):
    output = tmp_path / "out.pptx"
    (Batch(deck).append_paragraph(slide=0, shape=1, text="new")
     .bold(slide=0, shape=1, paragraph=1, run=0)
     .apply(output))
    shapes = summary(output, 0)["shapes"]
    assert shapes[1]["paragraph_runs"] == [["Text of slide 1"], ["new"]]
    assert shapes[1]["paragraph_run_bold"] == [[None], [True]]
    assert [run for entry in shapes[3:] for runs in entry["paragraph_run_bold"] for run in runs] == [None] * 11
