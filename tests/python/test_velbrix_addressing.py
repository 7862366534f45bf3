"""The address checks of the velbrix package: an index or id that addresses nothing raises
NotFound (naming what and how many) before anything is written; the counts are those of the
native edit, checked against the native module on hand-made slides and on the corpus."""

import json
import zipfile

import pytest

import support
import velbrix_native
from velbrix import addressing
from velbrix.addressing import NotFound

NS_MC = "http://schemas.openxmlformats.org/markup-compatibility/2006"


def native_call(name):
    """`call(arguments)` for call_checked: the native function with the package's argument names."""
    function = getattr(velbrix_native, name + "_json")
    params = next(row[2] for row in velbrix_native._frame_rows if row[0] == name + "_json")

    def call(arguments):
        return json.loads(function(*(json.dumps(arguments["edits"]) if param[0] == "edits_json"
                                     else arguments[param[0]] for param in params)))
    return call


def call(name, **arguments):
    return addressing.call_checked(name, native_call(name), arguments)


def batch(deck, output, *edits, strict=True):
    return call("apply_edit_batch", input=str(deck), output=str(output), edits=list(edits), strict=strict)


@pytest.fixture
def deck(tmp_path):
    """Slide 0: a title, a text box, a picture (rId3), a 3 x 3 table and a group of two text
    boxes; 13 runs, 4 p:sp shapes, 5 top-level shapes."""
    return support.write_deck(tmp_path / "deck.pptx", slides=3, notes=True, tables=True, groups=True,
                              picture_sizes=[2048, 4096])


# ---- functions ---------------------------------------------------------------------------

FUNCTION_MISSES = [
    ("replace_slide_text_run_at_index", dict(slide_index=0, run_index=13, replacement="x"),
     "run 13 of slide 0: the slide has 13 runs"),
    ("set_slide_shape_text_at_index", dict(slide_index=0, shape_index=4, replacement="x"),
     "shape 4 of slide 0: the slide has 4 text shapes (p:sp, inside groups too)"),
    ("set_slide_shape_paragraph_text_at_index", dict(slide_index=0, shape_index=0, paragraph_index=1,
                                                     replacement="x"),
     "paragraph 1 of shape 0 of slide 0: the shape has 1 paragraph"),
    ("replace_table_cell_text", dict(slide_index=0, table_index=1, row_index=0, col_index=0, replacement="x"),
     "table 1 of slide 0: the slide has 1 table"),
    ("replace_table_cell_text", dict(slide_index=0, table_index=0, row_index=3, col_index=0, replacement="x"),
     "row 3 of table 0 of slide 0: the table has 3 rows"),
    ("replace_table_cell_text", dict(slide_index=0, table_index=0, row_index=2, col_index=3, replacement="x"),
     "column 3 of row 2 of table 0 of slide 0: the row has 3 cells"),
    ("replace_slide_image_at_index", dict(slide_index=0, relationship_id="rId9", image_path=None),
     "image relationship rId9 of slide 0: the slide has 1 image relationship (rId3)"),
    ("replace_slide_image_at_index", dict(slide_index=2, relationship_id="rId3", image_path=None),
     "image relationship rId3 of slide 2: the slide has 0 image relationships"),
    ("replace_slide_image", dict(relationship_id="rId9", image_path=None),
     "image relationship rId9: none of the 3 slides has one"),
]


def with_paths(arguments, deck, output):
    arguments = dict(arguments, input=str(deck), output=str(output))
    if "image_path" in arguments:
        arguments["image_path"] = str(deck)
    return arguments


@pytest.mark.parametrize("name,arguments,message", FUNCTION_MISSES)
def test_function_miss_raises_not_found_and_writes_nothing(deck, tmp_path, name, arguments, message):
    output = tmp_path / "out.pptx"
    with pytest.raises(NotFound) as raised:
        call(name, **with_paths(arguments, deck, output))
    assert str(raised.value) == message
    assert isinstance(raised.value, IndexError) and raised.value.function == name
    assert not output.exists()
    # strict=False gives the native behaviour: success, nothing replaced
    assert call(name, strict=False, **with_paths(arguments, deck, output))["replacements"] == 0


FUNCTION_HITS = [
    ("replace_slide_text_run_at_index", dict(slide_index=0, run_index=12, replacement="x")),
    ("set_slide_shape_text_at_index", dict(slide_index=0, shape_index=3, replacement="x")),
    ("set_slide_shape_paragraph_text_at_index", dict(slide_index=0, shape_index=3, paragraph_index=0,
                                                     replacement="x")),
    ("replace_table_cell_text", dict(slide_index=0, table_index=0, row_index=2, col_index=2, replacement="x")),
    ("replace_slide_image_at_index", dict(slide_index=0, relationship_id="rId3", image_path=None)),
    ("replace_slide_image", dict(relationship_id="rId3", image_path=None)),
]


@pytest.mark.parametrize("name,arguments", FUNCTION_HITS)
def test_function_hit_is_passed_through(deck, tmp_path, name, arguments):
    result = call(name, **with_paths(arguments, deck, tmp_path / "out.pptx"))
    assert result["replacements"] >= 1 and result["path"] == str(tmp_path / "out.pptx")


def test_checked_functions_and_unchecked_ones(deck, tmp_path):
    assert all(addressing.has_check(name) for name, _, _ in FUNCTION_MISSES)
    assert addressing.has_check("apply_edit_batch")
    # a search that finds nothing is not an error; slide indexes are the native module's
    assert not addressing.has_check("replace_slide_text_at_index")
    with pytest.raises(RuntimeError, match="slide index 7 was not found"):
        call("replace_slide_text_run_at_index", **with_paths(dict(slide_index=7, run_index=0, replacement="x"),
                                                             deck, tmp_path / "out.pptx"))


def test_unreadable_input_is_left_to_the_native_call(tmp_path):
    with pytest.raises(RuntimeError, match="io error"):
        call("set_slide_shape_text_at_index", input=str(tmp_path / "missing.pptx"),
             output=str(tmp_path / "out.pptx"), slide_index=0, shape_index=0, replacement="x")
    with pytest.raises(OverflowError):
        call("set_slide_shape_text_at_index", input=str(tmp_path / "missing.pptx"),
             output=str(tmp_path / "out.pptx"), slide_index=-1, shape_index=0, replacement="x")


# ---- edit batches ------------------------------------------------------------------------

S = dict(slide_index=0)
PATCH = dict(set_bold=True, bold=True, set_italic=False, italic=None, set_underline=False, underline=None,
             set_size=False, size=None, set_name=False, name=None)
GEOMETRY = dict(x_emu=1, y_emu=2, cx_emu=3, cy_emu=4)

# (edit type, fields of a miss, message after "edit 0 (type): ")
EDIT_MISSES = [
    ("set_shape_text", dict(shape_index=4, replacement="x"),
     "shape 4 of slide 0: the slide has 4 text shapes (p:sp, inside groups too)"),
    ("set_group_shape_child_text", dict(group_index=1, child_index=0, replacement="x"),
     "group 1 of slide 0: the slide has 1 group (nested ones too)"),
    ("set_group_shape_child_text", dict(group_index=0, child_index=2, replacement="x"),
     "child 2 of group 0 of slide 0: the group has 2 direct p:sp children"),
    ("set_group_shape_child_paragraph_text", dict(group_index=0, child_index=0, paragraph_index=2, replacement="x"),
     "paragraph 2 of child 0 of group 0 of slide 0: the child has 1 paragraph; index 1 adds one"),
    ("set_group_shape_child_run_text", dict(group_index=0, child_index=0, paragraph_index=0, run_index=2,
                                            replacement="x"),
     "run 2 of paragraph 0 of child 0 of group 0 of slide 0: the paragraph has 1 run; index 1 adds one"),
    ("set_paragraph_text", dict(shape_index=1, paragraph_index=1, replacement="x"),
     "paragraph 1 of shape 1 of slide 0: the shape has 1 paragraph"),
    ("replace_text_run", dict(run_index=13, replacement="x"), "run 13 of slide 0: the slide has 13 runs"),
    ("set_text_run_bold", dict(run_index=13, bold=True), "run 13 of slide 0: the slide has 13 runs"),
    ("set_text_run_italic", dict(run_index=20, italic=True), "run 20 of slide 0: the slide has 13 runs"),
    ("set_text_run_underline", dict(run_index=13, underline=True), "run 13 of slide 0: the slide has 13 runs"),
    ("set_text_run_font_size", dict(run_index=13, size=12700), "run 13 of slide 0: the slide has 13 runs"),
    ("set_text_run_font_name", dict(run_index=13, name="Arial"), "run 13 of slide 0: the slide has 13 runs"),
    ("set_text_run_formatting", dict(run_index=13, **PATCH), "run 13 of slide 0: the slide has 13 runs"),
    ("append_paragraph_text", dict(shape_index=9, text="x"),
     "shape 9 of slide 0: the slide has 4 text shapes (p:sp, inside groups too)"),
    ("append_text_run", dict(shape_index=0, paragraph_index=1, text="x"),
     "paragraph 1 of shape 0 of slide 0: the shape has 1 paragraph"),
    ("insert_paragraph_line_break", dict(shape_index=0, paragraph_index=1, run_slot=0),
     "paragraph 1 of shape 0 of slide 0: the shape has 1 paragraph"),
    ("set_paragraph_properties", dict(shape_index=0, paragraph_index=1, set_alignment=True, alignment="ctr",
                                      set_level=False, level=0),
     "paragraph 1 of shape 0 of slide 0: the shape has 1 paragraph"),
    ("set_paragraph_font_properties", dict(shape_index=0, paragraph_index=1, **PATCH),
     "paragraph 1 of shape 0 of slide 0: the shape has 1 paragraph"),
    ("set_shape_geometry", dict(shape_index=5, **GEOMETRY), "shape 5 of slide 0: the slide has 5 top-level shapes"),
    ("set_group_shape_child_geometry", dict(group_index=0, child_index=2, **GEOMETRY),
     "child 2 of group 0 of slide 0: the group has 2 direct child shapes (groups not counted)"),
    ("set_text_frame_properties", dict(shape_index=4, properties={"margins": {"lIns": 0}}),
     "shape 4 of slide 0: the slide has 4 text shapes (p:sp, inside groups too)"),
    ("replace_table_cell_text", dict(table_index=0, row_index=0, col_index=3, replacement="x"),
     "column 3 of row 0 of table 0 of slide 0: the row has 3 cells"),
    ("set_table_cell_merge", dict(table_index=1, row_min=0, row_max=1, col_min=0, col_max=1, kind="merge"),
     "table 1 of slide 0: the slide has 1 table"),
    ("set_table_style_flags", dict(table_index=1, flags={"firstRow": True}), "table 1 of slide 0: the slide has 1 table"),
]


@pytest.mark.parametrize("edit_type,fields,message", EDIT_MISSES, ids=[case[0] for case in EDIT_MISSES])
def test_batch_edit_miss_names_position_and_type(deck, tmp_path, edit_type, fields, message):
    output = tmp_path / "out.pptx"
    first = dict(type="set_shape_text", shape_index=0, replacement="Title", **S)
    with pytest.raises(NotFound) as raised:
        batch(deck, output, first, dict(type=edit_type, **S, **fields))
    assert str(raised.value) == f"edit 1 ({edit_type}): {message}"
    assert not output.exists()
    # the native module takes the same batch and changes nothing for the missing address
    result = batch(deck, output, first, dict(type=edit_type, **S, **fields), strict=False)
    assert result["edit_replacements"][1] == 0


def test_batch_edits_the_native_module_checks_itself_are_not_checked(deck, tmp_path):
    for edit in (dict(type="delete_shape", shape_index=9, **S), dict(type="insert_table_row", table_index=3,
                                                                      row_index=0, **S),
                 dict(type="set_table_cell_merge", table_index=0, row_min=0, row_max=5, col_min=0, col_max=0,
                      kind="merge", **S),
                 dict(type="reorder_slides", slide_indices=[0, 9, 1])):
        with pytest.raises(RuntimeError, match="^invalid input: ") as raised:
            batch(deck, tmp_path / "out.pptx", edit)
        assert not isinstance(raised.value, NotFound)


def test_batch_that_the_native_reader_refuses_is_left_to_it(deck, tmp_path):
    with pytest.raises(RuntimeError, match="missing field `run_index`"):
        batch(deck, tmp_path / "out.pptx", dict(type="set_text_run_bold", bold=True, **S),
              dict(type="set_shape_text", shape_index=99, replacement="x", **S))


def test_batch_array_form_is_checked(deck, tmp_path):
    with pytest.raises(NotFound, match=r"^edit 0 \(set_text_run_bold\): run 13 of slide 0"):
        batch(deck, tmp_path / "out.pptx", ["set_text_run_bold", 0, 13, True])


# Edits addressing what an earlier edit of the same batch made (or removed).
STRUCTURE_CASES = [
    ([dict(type="insert_table_row", table_index=0, row_index=3),
      dict(type="replace_table_cell_text", table_index=0, row_index=3, col_index=2, replacement="new")], None),
    ([dict(type="insert_table_column", table_index=0, col_index=0),
      dict(type="replace_table_cell_text", table_index=0, row_index=0, col_index=3, replacement="new")], None),
    ([dict(type="delete_table_row", table_index=0, row_index=0),
      dict(type="replace_table_cell_text", table_index=0, row_index=2, col_index=0, replacement="x")],
     "edit 1 (replace_table_cell_text): row 2 of table 0 of slide 0: the table has 2 rows"),
    ([dict(type="delete_table_column", table_index=0, col_index=0),
      dict(type="replace_table_cell_text", table_index=0, row_index=0, col_index=2, replacement="x")],
     "edit 1 (replace_table_cell_text): column 2 of row 0 of table 0 of slide 0: the row has 2 cells"),
    ([dict(type="set_shape_text", shape_index=1, replacement="a\nb\nc"),
      dict(type="set_paragraph_text", shape_index=1, paragraph_index=2, replacement="C")], None),
    ([dict(type="append_paragraph_text", shape_index=0, text="more"),
      dict(type="append_text_run", shape_index=0, paragraph_index=1, text="!"),
      dict(type="set_text_run_bold", run_index=14, bold=True)], None),
    ([dict(type="set_group_shape_child_paragraph_text", group_index=0, child_index=0, paragraph_index=1,
           replacement="added"),
      dict(type="set_group_shape_child_run_text", group_index=0, child_index=0, paragraph_index=1, run_index=1,
           replacement="run")], None),
    ([dict(type="set_table_cell_merge", table_index=0, row_min=0, row_max=0, col_min=0, col_max=1, kind="merge",
           paragraphs=["one", "two"]),
      dict(type="set_text_run_bold", run_index=13, bold=True)], None),
    ([dict(type="set_shape_text", shape_index=1, replacement="one line"),
      dict(type="set_paragraph_text", shape_index=1, paragraph_index=1, replacement="x")],
     "edit 1 (set_paragraph_text): paragraph 1 of shape 1 of slide 0: the shape has 1 paragraph"),
]


@pytest.mark.parametrize("edits,message", STRUCTURE_CASES)
def test_batch_follows_the_structure_earlier_edits_make(deck, tmp_path, edits, message):
    edits = [dict(edit, **S) for edit in edits]
    if message is None:
        result = batch(deck, tmp_path / "out.pptx", *edits)
        assert all(count > 0 for count in result["edit_replacements"])
    else:
        with pytest.raises(NotFound) as raised:
            batch(deck, tmp_path / "out.pptx", *edits)
        assert str(raised.value) == message


# ---- index spaces on a hand-made slide ---------------------------------------------------

def pic(shape_id):
    return (f'<p:pic><p:nvPicPr><p:cNvPr id="{shape_id}" name="Picture"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr>'
            '<p:blipFill/><p:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="10" cy="10"/></a:xfrm></p:spPr></p:pic>')


ODD_SLIDE = support.slide_with(
    support.sp(2, "<a:p/><a:p>" + support.run("A") + "<a:r/>" + support.run("B") + "</a:p>")
    + pic(3)
    + support.group(10, support.sp(11, "<a:p>" + support.run("G") + "</a:p>")
                    + support.group(12, support.sp(13, "<a:p>" + support.run("N") + "</a:p>")) + pic(14))
    + f'<mc:AlternateContent xmlns:mc="{NS_MC}"><mc:Choice Requires="p14">'
    + support.sp(15, "<a:p>" + support.run("M") + "</a:p>") + "</mc:Choice><mc:Fallback/></mc:AlternateContent>"
    + support.sp(20, "<a:p>" + support.run("Z") + "</a:p>") + pic(21))


@pytest.fixture
def odd_deck(tmp_path):
    """Slide 0: an empty <a:p/>, a self-closing run, a picture, a group holding a nested group
    and a picture, a shape inside markup-compatibility content, a last text box."""
    base = support.write_deck(tmp_path / "base.pptx", slides=1)
    support.rewrite_zip(base, tmp_path / "odd.pptx", replace={"ppt/slides/slide1.xml": ODD_SLIDE})
    return tmp_path / "odd.pptx"


# (edit reaching the last item of an index space, its native count, the field to push one past
# the end, message)
ODD_SPACES = [
    (dict(type="set_text_run_bold", run_index=5, bold=True), 1, "run_index",
     "run 6 of slide 0: the slide has 6 runs, not counting 1 empty <a:r/>"),
    (dict(type="replace_text_run", run_index=6, replacement="x"), 1, "run_index",
     "run 7 of slide 0: the slide has 7 runs"),
    (dict(type="set_paragraph_text", shape_index=0, paragraph_index=0, replacement="x"), 2, "paragraph_index",
     "paragraph 1 of shape 0 of slide 0: the shape has 1 paragraph, not counting 1 empty <a:p/>"),
    (dict(type="set_paragraph_properties", shape_index=0, paragraph_index=1, set_alignment=True, alignment="r",
          set_level=False, level=0), 1, "paragraph_index",
     "paragraph 2 of shape 0 of slide 0: the shape has 2 paragraphs"),
    (dict(type="set_shape_text", shape_index=4, replacement="x"), 1, "shape_index",
     "shape 5 of slide 0: the slide has 5 text shapes (p:sp, inside groups too)"),
    (dict(type="set_shape_geometry", shape_index=5, **GEOMETRY), 1, "shape_index",
     "shape 6 of slide 0: the slide has 6 top-level shapes"),
    (dict(type="set_group_shape_child_text", group_index=1, child_index=0, replacement="x"), 1, "group_index",
     "group 2 of slide 0: the slide has 2 groups (nested ones too)"),
    (dict(type="set_group_shape_child_text", group_index=0, child_index=0, replacement="x"), 1, "child_index",
     "child 1 of group 0 of slide 0: the group has 1 direct p:sp child"),
    (dict(type="set_group_shape_child_geometry", group_index=0, child_index=1, **GEOMETRY), 1, "child_index",
     "child 2 of group 0 of slide 0: the group has 2 direct child shapes (groups not counted)"),
]


@pytest.mark.parametrize("edit,hits,field,message", ODD_SPACES,
                         ids=[case[2] + "-" + case[0]["type"] for case in ODD_SPACES])
def test_index_spaces_are_the_native_edits(odd_deck, tmp_path, edit, hits, field, message):
    edit = dict(edit, **S)
    assert batch(odd_deck, tmp_path / "out.pptx", edit)["edit_replacements"] == [hits]
    past = dict(edit, **{field: edit[field] + 1})
    with pytest.raises(NotFound) as raised:
        batch(odd_deck, tmp_path / "out.pptx", past)
    assert str(raised.value) == f"edit 0 ({edit['type']}): {message}"
    assert batch(odd_deck, tmp_path / "out.pptx", past, strict=False)["edit_replacements"] == [0]


def test_model_of_the_odd_slide(odd_deck):
    with zipfile.ZipFile(odd_deck) as archive:
        model = addressing.SlideModel(archive.read("ppt/slides/slide1.xml"))
    assert (model.run_count(False), model.run_count(True)) == (6, 7)
    assert [block.id for block in model.blocks] == ["2", "3", "10", "20", "21"]
    assert model.geometry_shapes == 6 and len(model.shapes) == 5 and len(model.groups) == 2
    summary = json.loads(velbrix_native.summarize_slide_at_index_json(str(odd_deck), 0))
    assert [shape["id"] for shape in summary["shapes"]] == ["2", "3", "10", "20", "21"]


# ---- corpus ------------------------------------------------------------------------------

def boundary_edits(model, slide):
    """Per index space: its last index (hits, unless its target holds nothing to change) and one past
    it (must change nothing), with the expected count of the past one."""
    edits = [dict(type="set_text_run_font_size", run_index=model.run_count(False), size=12700),
             dict(type="replace_text_run", run_index=model.run_count(True), replacement="q"),
             dict(type="set_text_frame_properties", shape_index=len(model.shapes), properties={"margins": {"lIns": 1}}),
             dict(type="set_shape_geometry", shape_index=model.geometry_shapes, **GEOMETRY),
             dict(type="set_table_style_flags", table_index=len(model.tables), flags={"bandCol": False})]
    for index, shape in enumerate(model.shapes):
        edits.append(dict(type="set_paragraph_properties", shape_index=index,
                          paragraph_index=len(addressing.real_paragraphs(shape)), set_alignment=True,
                          alignment="ctr", set_level=False, level=0))
    for index, table in enumerate(model.tables):
        for row, cells in enumerate(table.rows):
            edits.append(dict(type="replace_table_cell_text", table_index=index, row_index=row,
                              col_index=sum(1 for cell in cells if cell.tag), replacement="q"))
    for index, group in enumerate(model.groups):
        edits.append(dict(type="set_group_shape_child_geometry", group_index=index,
                          child_index=group.geometry_children, **GEOMETRY))
        edits.append(dict(type="set_group_shape_child_text", group_index=index,
                          child_index=len(group.text_children), replacement="q"))
    return [dict(edit, slide_index=slide) for edit in edits]


@pytest.mark.skipif(not support.corpus_decks(), reason="no corpus")
def test_corpus_addresses_one_past_the_end_change_nothing(tmp_path):
    """On every slide of the real decks, one past the end of each index space the model counts is
    an address the native edit finds nothing at, and the last run is one it formats."""
    for path in support.corpus_decks():
        deck = addressing.Deck(str(path))
        slides = json.loads(velbrix_native.summarize_presentation_json(str(path)))["slide_count"]
        for slide in range(slides):
            model = deck.model(slide)
            edits = boundary_edits(model, slide)
            expected = [0] * len(edits)
            if model.run_count(False):
                edits.append(dict(type="set_text_run_bold", run_index=model.run_count(False) - 1, bold=False,
                                  slide_index=slide))
                expected.append(1)
            result = json.loads(velbrix_native.apply_edit_batch_json(str(path), str(tmp_path / "out.pptx"),
                                                                     json.dumps(edits)))
            assert result["edit_replacements"] == expected, (path.name, slide)
