"""velbrix.Batch: one method per edit type, fields checked when an edit is added, runs addressed
as (shape, paragraph, run) and translated to the slide-wide index, verified by reading back."""

import json
import re
import zipfile
from xml.etree import ElementTree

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


# One call per method; together they reach all 31 edit types and apply cleanly to the deck.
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
    ("fill_fields", dict(slide=2, fields={"Slide": "Page"}), "fill_text_fields"),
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


# ---- one shape and paragraph address for every method --------------------------------------
#
# The oracle reads the slide with ElementTree: the summary's shapes are the shape tree's direct
# shape children, a text shape's paragraphs the `a:p` children of its text body, groups the
# `grpSp` elements in document order. An edit given a summary address must change exactly the
# element the oracle finds there, or be refused when the edit cannot take it.

A, P = "{%s}" % support.NS_A, "{%s}" % support.NS_P
SHAPE_TAGS = {P + name for name in ("sp", "pic", "grpSp", "graphicFrame", "cxnSp")}
PARAGRAPH_TAG = re.compile(rb"<(?:[\w.-]+:)?p(?=[\s/>])[^>]*?(/?)>")


class SlideXml:
    def __init__(self, path, slide):
        with zipfile.ZipFile(path) as archive:
            data = archive.read(summary(path, slide)["part"])
        root = ElementTree.fromstring(data)
        self.paragraphs = list(root.iter(A + "p"))
        self.self_closing = {id(paragraph): bool(match.group(1))
                             for paragraph, match in zip(self.paragraphs, PARAGRAPH_TAG.finditer(data))}
        self.shapes = [child for child in root.find(f".//{P}spTree") if child.tag in SHAPE_TAGS]
        self.groups = list(root.iter(P + "grpSp"))

    def position(self, paragraph):
        return next(index for index, item in enumerate(self.paragraphs) if item is paragraph)


def text_paragraphs(shape):
    body = shape.find(P + "txBody")
    return [] if body is None else body.findall(A + "p")


def changed(before, after, items):
    old, new = items(before), items(after)
    assert len(old) == len(new)
    return [index for index, (a, b) in enumerate(zip(old, new))
            if ElementTree.tostring(a) != ElementTree.tostring(b)]


SHAPE_EDITS = [("text", dict(text="changed")), ("append_paragraph", dict(text="added")),
               ("text_frame", dict(left=7654321))]
# method, arguments, whether it takes an empty <a:p/>, whether it takes a paragraph without runs
PARAGRAPH_EDITS = [("paragraph_text", dict(text="changed"), False, False),
                   ("append_run", dict(text="added"), False, True),
                   ("line_break", dict(run_slot=0), True, True),
                   ("paragraph_format", dict(space_before=1234567), True, True),
                   ("paragraph_font", dict(color="123456"), True, True)]
GROUP_CHILD_EDITS = [("group_child_paragraph_text", dict(text="changed"), False),
                     ("group_child_run_text", dict(run=0, text="changed"), True)]


def outcome(batch, output, read):
    """What one edit did: ("refused", message) or ("changed", the indices `read` finds changed)."""
    try:
        batch.apply(output)
    except InvalidInput as refusal:
        return "refused", str(refusal)
    return "changed", read()


def address_misses(path, output):
    """Every summary address of every slide of `path` given to every method: the addresses at
    which an edit did not change exactly what the summary shows there (empty when all did)."""
    misses = []
    slides = json.loads(velbrix_native.summarize_presentation_json(str(path)))["slide_count"]
    for slide in range(slides):
        before, listed = SlideXml(path, slide), summary(path, slide)["shapes"]
        assert [entry["id"] for entry in listed] == [shape.find(f".//{P}cNvPr").get("id") for shape in before.shapes]
        for index, shape in enumerate(before.shapes):
            has_body = shape.tag == P + "sp" and shape.find(P + "txBody") is not None
            for method, arguments in SHAPE_EDITS:
                got = outcome(getattr(Batch(path), method)(slide=slide, shape=index, **arguments), output,
                              lambda: changed(before, SlideXml(output, slide), lambda xml: xml.shapes))
                if got[0] != ("changed" if has_body else "refused") or has_body and got[1] != [index]:
                    misses.append((path.name, slide, index, method, got))
            for paragraph, element in enumerate(text_paragraphs(shape)):
                for method, arguments, takes_empty, takes_runless in PARAGRAPH_EDITS:
                    takes = ((takes_empty or not before.self_closing[id(element)])
                             and (takes_runless or element.find(A + "r") is not None))
                    got = outcome(getattr(Batch(path), method)(slide=slide, shape=index, paragraph=paragraph,
                                                               **arguments), output,
                                  lambda: changed(before, SlideXml(output, slide), lambda xml: xml.paragraphs))
                    if got != (("changed", [before.position(element)]) if takes else ("refused", got[1])):
                        misses.append((path.name, slide, index, paragraph, method, got))
            moved = outcome(Batch(path).move(slide=slide, shape=index, x=12345, y=0, width=1, height=1), output,
                            lambda: changed(before, SlideXml(output, slide), lambda xml: xml.shapes))
            if moved != ("changed", [index]):
                misses.append((path.name, slide, index, "move", moved))
            Batch(path).delete_shape(slide=slide, shape=index).apply(output)
            if [entry["id"] for entry in summary(output, slide)["shapes"]] != [
                    entry["id"] for number, entry in enumerate(listed) if number != index]:
                misses.append((path.name, slide, index, "delete_shape"))
        for group, element in enumerate(before.groups):
            children = [child for child in element if child.tag == P + "sp"]
            for child, child_element in enumerate(children):
                for paragraph, target in enumerate(text_paragraphs(child_element)):
                    for method, arguments, takes_runless in GROUP_CHILD_EDITS:
                        takes = (not before.self_closing[id(target)]
                                 and (takes_runless or target.find(A + "r") is not None))
                        got = outcome(getattr(Batch(path), method)(slide=slide, group=group, child=child,
                                                                   paragraph=paragraph, **arguments), output,
                                      lambda: changed(before, SlideXml(output, slide), lambda xml: xml.paragraphs))
                        if got != (("changed", [before.position(target)]) if takes else ("refused", got[1])):
                            misses.append((path.name, slide, group, child, paragraph, method, got))
    return misses


def pic(shape_id):
    return (f'<p:pic><p:nvPicPr><p:cNvPr id="{shape_id}" name="Picture {shape_id}"/><p:cNvPicPr/><p:nvPr/>'
            '</p:nvPicPr><p:blipFill/><p:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="10" cy="10"/></a:xfrm>'
            '</p:spPr></p:pic>')


def paragraph(*texts):
    return "<a:p>" + "".join(support.run(text) for text in texts) + "</a:p>"


RUNLESS = '<a:p><a:endParaRPr lang="en-US"/></a:p>'
ODD_SLIDE = support.slide_with(
    support.sp(2, "<a:p/>" + paragraph("A") + RUNLESS + paragraph("B", "C"))
    + '<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">'
      '<mc:Choice Requires="p14">' + support.sp(15, paragraph("M")) + "</mc:Choice><mc:Fallback/></mc:AlternateContent>"
    + pic(3)
    + support.group(10, support.sp(11, "<a:p/>" + paragraph("G") + RUNLESS)
                    + support.group(12, support.sp(13, paragraph("N"))) + pic(14))
    + '<p:sp><p:nvSpPr><p:cNvPr id="16" name="No body 16"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr/></p:sp>'
    + support.sp(20, paragraph("Z1") + "<a:p/>" + paragraph("Z2")))


@pytest.fixture
def odd_deck(tmp_path):
    """Slide 0 lists shapes 2, 3 (picture), 10 (group), 16 (no text body), 20; a text shape inside
    markup-compatibility content and the group's children come before 16 and 20 in the native
    text-shape count. Empty <a:p/> and paragraphs without runs in 2, 11 and 20."""
    base = support.write_deck(tmp_path / "base.pptx", slides=1)
    support.rewrite_zip(base, tmp_path / "odd.pptx", replace={"ppt/slides/slide1.xml": ODD_SLIDE})
    return tmp_path / "odd.pptx"


@pytest.mark.parametrize("which", ["deck", "odd_deck"])
def test_every_summary_address_reaches_what_the_summary_shows(request, tmp_path, which):
    assert address_misses(request.getfixturevalue(which), tmp_path / "out.pptx") == []


@pytest.mark.skipif(not support.corpus_decks(), reason="no corpus")
def test_corpus_summary_addresses_reach_what_the_summary_shows(tmp_path):
    misses = [miss for path in support.corpus_decks() for miss in address_misses(path, tmp_path / "out.pptx")]
    assert misses == []


# (deck fixture, method, arguments, error, message after "edit 0 (type): ")
ADDRESS_ERRORS = [
    ("deck", "text", dict(shape=3, text="x"), InvalidInput,
     'shape 3 of slide 0 ("Table 4") is a table, not a text shape; edit its cells with cell_text'),
    ("deck", "paragraph_format", dict(shape=2, paragraph=0, alignment="r"), InvalidInput,
     'shape 2 of slide 0 ("Picture 3") is a picture, not a text shape; a picture holds no text'),
    ("deck", "text_frame", dict(shape=4, left=0), InvalidInput,
     'shape 4 of slide 0 ("Group 5") is a group, not a text shape; edit its children\'s text with the group_child_ '
     'methods'),
    ("odd_deck", "append_paragraph", dict(shape=3, text="x"), InvalidInput,
     'shape 3 of slide 0 ("No body 16") has no text body, which append_paragraph_text does not add'),
    ("odd_deck", "paragraph_text", dict(shape=0, paragraph=0, text="x"), InvalidInput,
     "paragraph 0 of shape 0 of slide 0 is an empty <a:p/>, which set_paragraph_text does not address; set the "
     "whole text with text instead"),
    ("odd_deck", "append_run", dict(shape=4, paragraph=1, text="x"), InvalidInput,
     "paragraph 1 of shape 4 of slide 0 is an empty <a:p/>, which append_text_run does not address; set the whole "
     "text with text instead"),
    ("odd_deck", "paragraph_text", dict(shape=0, paragraph=2, text="x"), InvalidInput,
     "paragraph 2 of shape 0 of slide 0 has no runs, which set_paragraph_text does not add; add a run with "
     "append_run, or set the whole text with text"),
    ("odd_deck", "group_child_paragraph_text", dict(group=0, child=0, paragraph=0, text="x"), InvalidInput,
     "paragraph 0 of child 0 of group 0 of slide 0 is an empty <a:p/>, which set_group_shape_child_paragraph_text "
     "does not address; set the whole text with group_child_text instead"),
    ("odd_deck", "text", dict(shape=5, text="x"), NotFound, "shape 5 of slide 0: the slide has 5 shapes"),
    ("odd_deck", "line_break", dict(shape=0, paragraph=4, run_slot=0), NotFound,
     "paragraph 4 of shape 0 of slide 0: the shape has 4 paragraphs"),
    ("odd_deck", "group_child_paragraph_text", dict(group=0, child=0, paragraph=4, text="x"), NotFound,
     "paragraph 4 of child 0 of group 0 of slide 0: the child has 3 paragraphs; index 3 adds one"),
    ("odd_deck", "move", dict(shape=5, x=0, y=0, width=1, height=1), NotFound,
     "shape 5 of slide 0: the slide has 5 shapes"),
]


@pytest.mark.parametrize("which,method,arguments,error,message", ADDRESS_ERRORS,
                         ids=[f"{case[1]}-{case[4][:30]}" for case in ADDRESS_ERRORS])
def test_address_the_edit_cannot_take_is_refused_at_apply(request, tmp_path, which, method, arguments, error,
                                                          message):
    output = tmp_path / "out.pptx"
    batch = getattr(Batch(request.getfixturevalue(which)), method)(slide=0, **arguments)
    with pytest.raises(error) as raised:
        batch.apply(output)
    assert re.fullmatch(r"edit 0 \(\w+\): " + re.escape(message), str(raised.value))
    assert not output.exists()


def test_without_strict_a_miss_or_an_edit_that_changes_nothing_passes(odd_deck, tmp_path):
    output = tmp_path / "out.pptx"
    quiet = (Batch(odd_deck).text(slide=0, shape=3, text="x").paragraph_text(slide=0, shape=0, paragraph=2, text="x")
             .line_break(slide=0, shape=0, paragraph=9, run_slot=0).text(slide=0, shape=7, text="x"))
    assert quiet.apply(output, strict=False)["edit_replacements"] == [0, 0, 0, 0]
    # a shape or paragraph of the wrong kind has no native meaning to fall back on
    for refused in (Batch(odd_deck).text(slide=0, shape=1, text="x"),
                    Batch(odd_deck).paragraph_text(slide=0, shape=0, paragraph=0, text="x")):
        with pytest.raises(InvalidInput):
            refused.apply(output, strict=False)


def test_translation_follows_earlier_edits_and_native_indices_pass_through(odd_deck, tmp_path):
    output = tmp_path / "out.pptx"
    batch = (Batch(odd_deck).text(slide=0, shape=4, text="one\ntwo\nthree")  # its <a:p/> replaced
             .paragraph_text(slide=0, shape=4, paragraph=1, text="TWO")
             .append_run(slide=0, shape=0, paragraph=3, text="!")  # after the <a:p/> and the runless paragraph
             .text(slide=0, text_shape_index=1, text="inside markup compatibility"))
    assert [(edit.get("shape_index"), edit.get("paragraph_index")) for edit in batch.edits] == [
        (5, None), (5, 1), (0, 2), (1, None)]
    batch.apply(output)
    shapes = summary(output, 0)["shapes"]
    assert shapes[4]["paragraphs"] == ["one", "TWO", "three"]
    assert shapes[0]["paragraph_runs"][3] == ["B", "C", "!"]
    assert "inside markup compatibility" in zipfile.ZipFile(output).read("ppt/slides/slide1.xml").decode()
    with pytest.raises(TypeError, match=r"^edit 0 \(set_shape_text\): give either shape or text_shape_index$"):
        Batch(odd_deck).text(slide=0, shape=0, text_shape_index=0, text="x")
