"""New shapes through every exported shape function: text boxes, auto shapes, freeforms,
connectors (plain and glued), empty groups, regrouping and placeholders, at every group
level. Each output keeps its package sound and reads back in python-pptx (where installed)
with the new shape where it was asked to be."""

import json
import math
import re
import zipfile
import xml.etree.ElementTree as ET

import pytest

import velbrix_native as vn
from package_checks import assert_no_new_defects
from support import write_deck

SLIDE1 = "ppt/slides/slide1.xml"
OPS = json.dumps([{"type": "move_to", "x": 0, "y": 0}, {"type": "line_to", "x": 100, "y": 0},
                  {"type": "line_to", "x": 100, "y": 100}, {"type": "close"}])
GEOMETRY = [100000, 200000, 300000, 400000]

# Where each family puts its shape: the addressing arguments, and the path of group indices
# (top-level groups first, then direct children) from the slide to the container.
TARGETS = {
    "top": ([], []),
    "group": ([0], [0]),
    "nested": ([0, 2], [0, 2]),
    "deeper": ([0, 2, 0], [0, 2, 0]),
    "new_group": ([0], [0, "new"]),
}

# function -> (target family, shape arguments, kind, text written or None)
CASES = {
    "add_slide_text_box_json": ("top", GEOMETRY, "text_box", None),
    "add_slide_text_box_with_text_json": ("top", GEOMETRY + ["a<b\nline 2"], "text_box", "a<b\nline 2"),
    "add_slide_group_text_box_with_text_json": ("group", GEOMETRY + ["in group"], "text_box", "in group"),
    "add_slide_nested_group_text_box_with_text_json": ("nested", GEOMETRY + ["nested"], "text_box", "nested"),
    "add_slide_deeper_nested_group_text_box_with_text_json": ("deeper", GEOMETRY + ["deeper"], "text_box", "deeper"),
    "add_slide_nested_group_text_box_in_new_group_with_text_json":
        ("new_group", GEOMETRY + ["wrapped"], "text_box", "wrapped"),
    "add_slide_auto_shape_json": ("top", ["roundRect"] + GEOMETRY, "auto_shape", None),
    "add_slide_auto_shape_with_text_json": ("top", ["ellipse"] + GEOMETRY + ["oval"], "auto_shape", "oval"),
    "add_slide_auto_shape_with_options_json":
        ("top", ["roundRect"] + GEOMETRY + ["opt", '[["adj", 25000]]'], "auto_shape", "opt"),
    "add_slide_group_auto_shape_with_text_json": ("group", ["rect"] + GEOMETRY + ["g"], "auto_shape", "g"),
    "add_slide_nested_group_auto_shape_with_text_json": ("nested", ["star7"] + GEOMETRY + ["n"], "auto_shape", "n"),
    "add_slide_deeper_nested_group_auto_shape_with_text_json":
        ("deeper", ["rect"] + GEOMETRY + ["d"], "auto_shape", "d"),
    "add_slide_nested_group_auto_shape_in_new_group_with_text_json":
        ("new_group", ["rect"] + GEOMETRY + ["w"], "auto_shape", "w"),
    "add_slide_freeform_shape_json": ("top", GEOMETRY + [100, 100, OPS], "freeform", None),
    "add_slide_freeform_shape_with_text_json": ("top", GEOMETRY + [100, 100, OPS, "f"], "freeform", "f"),
    "add_slide_group_freeform_shape_with_text_json": ("group", GEOMETRY + [100, 100, OPS, "g"], "freeform", "g"),
    "add_slide_nested_group_freeform_shape_with_text_json":
        ("nested", GEOMETRY + [100, 100, OPS, "n"], "freeform", "n"),
    "add_slide_deeper_nested_group_freeform_shape_with_text_json":
        ("deeper", GEOMETRY + [100, 100, OPS, "d"], "freeform", "d"),
    "add_slide_nested_group_freeform_shape_in_new_group_with_text_json":
        ("new_group", GEOMETRY + [100, 100, OPS, "w"], "freeform", "w"),
    "add_slide_connector_json": ("top", ["line", 500000, 400000, 100000, 100000], "connector", None),
    "add_slide_group_connector_json": ("group", ["bentConnector3"] + GEOMETRY, "connector", None),
    "add_slide_nested_group_connector_json": ("nested", ["curvedConnector3"] + GEOMETRY, "connector", None),
    "add_slide_deeper_nested_group_connector_json": ("deeper", ["line"] + GEOMETRY, "connector", None),
    "add_slide_nested_group_connector_in_new_group_json": ("new_group", ["line"] + GEOMETRY, "connector", None),
    "add_slide_connected_connector_json":
        ("top", ["line"] + GEOMETRY + [2, None, 3, 1], "connector", None),
    "add_slide_connected_group_connector_json":
        ("group", ["line"] + GEOMETRY + [None, None, 3, None], "connector", None),
    "add_slide_group_shape_json": ("top", [], "group", None),
    "add_slide_nested_group_shape_json": ("group", [], "group", None),
    "add_slide_group_shape_to_nested_group_json": ("nested", [], "group", None),
    "add_slide_group_shape_to_deeper_nested_group_json": ("deeper", [], "group", None),
}
WITH_AUTO_SHAPES = ["rect", 0, 0, 100000, 100000, "ellipse", 500000, 500000, 100000, 100000,
                    "bentConnector3", 100000, 50000, 500000, 550000, 3, 1]

MSO_SHAPE_TYPE = {"text_box": 17, "auto_shape": 1, "freeform": 5, "group": 6}


@pytest.fixture
def nested_deck(tmp_path):
    """Two slides, each with a group of two text boxes; on the first slide that group also
    holds a group (child 2) that holds a group (its child 0)."""
    base = write_deck(tmp_path / "base.pptx", slides=2, groups=True)
    level2 = tmp_path / "level2.pptx"
    vn.add_slide_nested_group_shape_json(str(base), str(level2), 0, 0)
    level3 = tmp_path / "nested.pptx"
    vn.add_slide_group_shape_to_nested_group_json(str(level2), str(level3), 0, 0, 2)
    return level3


def slide_text(path, part=SLIDE1):
    with zipfile.ZipFile(path) as z:
        return z.read(part).decode()


def all_shapes(shapes):
    for shape in shapes:
        yield shape
        if shape.shape_type == 6:
            yield from all_shapes(shape.shapes)


def container(slide, path):
    """The shapes of the group reached by `path` (top-level group index, then child indices)."""
    shapes = slide.shapes
    for level, index in enumerate(path):
        if index == "new":
            shapes = shapes[len(shapes) - 1].shapes
            continue
        candidates = [s for s in shapes if s.shape_type == 6] if level == 0 else list(shapes)
        shapes = candidates[index].shapes
    return shapes


@pytest.mark.parametrize("function", list(CASES))
def test_each_function_adds_its_shape(nested_deck, tmp_path, function):
    family, shape_args, kind, text = CASES[function]
    indices, path = TARGETS[family]
    out = tmp_path / "out.pptx"
    summary = json.loads(getattr(vn, function)(str(nested_deck), str(out), 0, *indices, *shape_args))
    assert summary["path"] == str(out) and summary["slide_index"] == 0 and summary["slide_part"] == SLIDE1
    assert list(summary)[-2:] == ["part_count", "has_vba"]
    if kind in ("auto_shape", "connector"):
        assert summary["preset_geometry"] == shape_args[0]
    assert_no_new_defects(nested_deck, out)
    pptx = pytest.importorskip("pptx")
    slide = pptx.Presentation(str(out)).slides[0]
    ids = [s.shape_id for s in all_shapes(slide.shapes)]
    assert len(ids) == len(set(ids))
    shapes = container(slide, path)
    new = shapes[len(shapes) - 1]
    assert new.shape_id == summary["shape_id"]
    if kind == "connector":
        assert new.shape_type == 9 or new.__class__.__name__ == "Connector"
        begin = shape_args[1:3]
        end = shape_args[3:5]
        assert [new.begin_x, new.begin_y, new.end_x, new.end_y] == begin + end
        assert new.name == f"Connector {new.shape_id - 1}"
        return
    assert new.shape_type == MSO_SHAPE_TYPE[kind]
    if kind == "group":
        assert new.name == f"Group {new.shape_id - 1}"
        return
    assert [new.left, new.top, new.width, new.height] == GEOMETRY
    assert new.text_frame.text == ("" if text is None else text.replace("\n", "\n"))
    if kind == "auto_shape":
        preset = shape_args[0]
        assert new.name.endswith(f" {new.shape_id - 1}")
        assert re.search(rf'prst="{preset}"', slide_text(out))
        if function == "add_slide_auto_shape_with_options_json":
            assert list(new.adjustments) == [0.25]
    if kind == "text_box":
        assert new.name == f"TextBox {new.shape_id - 1}"
    if kind == "freeform":
        assert new.name == f"Freeform {new.shape_id - 1}"


@pytest.mark.parametrize("function, indices", [
    ("add_slide_connected_connector_with_auto_shapes_json", []),
    ("add_slide_connected_group_connector_with_auto_shapes_json", [0]),
])
def test_connector_with_two_new_auto_shapes(nested_deck, tmp_path, function, indices):
    out = tmp_path / "out.pptx"
    summary = json.loads(getattr(vn, function)(str(nested_deck), str(out), 0, *indices, *WITH_AUTO_SHAPES))
    assert summary["preset_geometry"] == "bentConnector3"
    assert_no_new_defects(nested_deck, out)
    connector_id = summary["shape_id"]
    xml = slide_text(out)
    assert (f'<a:stCxn id="{connector_id - 2}" idx="3"/><a:endCxn id="{connector_id - 1}" idx="1"/>') in xml
    pptx = pytest.importorskip("pptx")
    shapes = container(pptx.Presentation(str(out)).slides[0], indices)
    begin, end, connector = shapes[len(shapes) - 3], shapes[len(shapes) - 2], shapes[len(shapes) - 1]
    assert [begin.shape_id, end.shape_id, connector.shape_id] == [connector_id - 2, connector_id - 1, connector_id]
    assert begin.name == f"Rectangle {connector_id - 3}" and end.name == f"Oval {connector_id - 2}"
    assert [connector.begin_x, connector.begin_y, connector.end_x, connector.end_y] == [100000, 50000, 500000, 550000]


@pytest.mark.parametrize("function, indices, path", [
    ("group_slide_existing_group_children_json", [0], [0]),
    ("group_slide_existing_nested_group_children_json", [0, 2], [0, 2]),
])
def test_regroup(nested_deck, tmp_path, function, indices, path):
    src = nested_deck
    if path == [0, 2]:  # give the nested group two text boxes to gather
        src = tmp_path / "filled.pptx"
        one = tmp_path / "one.pptx"
        vn.add_slide_nested_group_text_box_with_text_json(str(nested_deck), str(one), 0, 0, 2, 0, 0, 10, 10, "a")
        vn.add_slide_nested_group_text_box_with_text_json(str(one), str(src), 0, 0, 2, 50, 50, 10, 10, "b")
    pptx = pytest.importorskip("pptx") if False else None
    out = tmp_path / "out.pptx"
    summary = json.loads(getattr(vn, function)(str(src), str(out), 0, *indices, [1, 0]))
    assert_no_new_defects(src, out)
    try:
        import pptx
    except ImportError:
        return
    before = container(pptx.Presentation(str(src)).slides[0], path)
    after = container(pptx.Presentation(str(out)).slides[0], path)
    group = after[0]
    assert group.shape_type == 6 and group.shape_id == summary["shape_id"]
    assert [s.shape_id for s in group.shapes] == [before[0].shape_id, before[1].shape_id]
    assert [s.shape_id for s in list(after)[1:]] == [s.shape_id for s in list(before)[2:]]
    # the children stay where they were drawn: the new group maps them one to one
    assert [group.left, group.top] == [min(before[0].left, before[1].left), min(before[0].top, before[1].top)]
    assert [(s.left, s.top, s.width, s.height) for s in group.shapes] == \
        [(s.left, s.top, s.width, s.height) for s in list(before)[:2]]


def test_placeholders(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=1)
    cases = [
        ("add_slide_placeholder_shape_json", ["title", "horz", None, None]),
        ("add_slide_placeholder_shape_json", ["body", "vert", "half", "10"]),
        ("add_slide_placeholder_shapes_json", [json.dumps([{"placeholder_type": "pic", "placeholder_idx": "12"},
                                                            {"placeholder_type": "tbl", "placeholder_idx": "13"}])]),
        ("add_slide_layout_placeholders_json", [0]),
    ]
    for n, (function, args) in enumerate(cases):
        out = tmp_path / f"out{n}.pptx"
        summary = json.loads(getattr(vn, function)(str(deck), str(out), 0, *args))
        assert_no_new_defects(deck, out)
        ids = summary["shape_ids"] if "shape_ids" in summary else [summary["shape_id"]]
        if function == "add_slide_placeholder_shape_json":
            assert summary["placeholder_type"] == args[0] and summary["placeholder_idx"] == args[3]
        try:
            import pptx
        except ImportError:
            continue
        slide = pptx.Presentation(str(out)).slides[0]
        shapes = {s.shape_id: s for s in slide.shapes}
        assert len(shapes) == len(slide.shapes)
        for shape_id in ids:
            new = shapes[shape_id]
            assert new.is_placeholder
            new.placeholder_format.type  # noqa: B018  (reads without raising)
        if function == "add_slide_placeholder_shape_json" and args[0] == "body":
            new = shapes[ids[0]]
            assert new.placeholder_format.idx == 10 and new.name.startswith("Vertical Text Placeholder")


PLACEHOLDER_SPECS = [{"placeholder_type": "body", "placeholder_idx": str(i)} for i in range(1, 6)] + [
    {"placeholder_type": "pic", "placeholder_orient": "vert", "placeholder_idx": "9"}, {"placeholder_type": "title"}]


@pytest.mark.parametrize("slide_edit", [
    lambda xml: xml,
    # names the new placeholders would take are already used
    lambda xml: xml.replace("</p:spTree>", "".join(
        f'<p:sp><p:nvSpPr><p:cNvPr id="{90 + n}" name="Text Placeholder {100 + n}"/><p:cNvSpPr/><p:nvPr/>'
        f'</p:nvSpPr><p:spPr/></p:sp>' for n in range(4)) + "</p:spTree>"),
    # the largest id is the schema's last: the smallest unused ids are taken
    lambda xml: xml.replace("</p:spTree>", '<p:sp><p:nvSpPr><p:cNvPr id="4294967295" name="Last"/><p:cNvSpPr/>'
                            '<p:nvPr/></p:nvSpPr><p:spPr/></p:sp><p:extLst/></p:spTree>'),
], ids=["plain", "names_taken", "largest_id"])
def test_placeholders_in_one_call_are_those_of_one_call_each(tmp_path, slide_edit):
    deck = patch_slide(write_deck(tmp_path / "plain.pptx", slides=1), tmp_path / "deck.pptx", slide_edit)
    batch = tmp_path / "batch.pptx"
    summary = json.loads(vn.add_slide_placeholder_shapes_json(str(deck), str(batch), 0,
                                                               json.dumps(PLACEHOLDER_SPECS)))
    step, ids = deck, []
    for n, spec in enumerate(PLACEHOLDER_SPECS):
        out = tmp_path / f"step{n}.pptx"
        single = json.loads(vn.add_slide_placeholder_shape_json(
            str(step), str(out), 0, spec["placeholder_type"], spec.get("placeholder_orient", "horz"),
            spec.get("placeholder_size"), spec.get("placeholder_idx")))
        step = out
        ids.append(single["shape_id"])
    assert summary["shape_ids"] == ids and len(set(ids)) == len(ids)
    assert slide_text(batch) == slide_text(step)
    assert_no_new_defects(deck, batch)


def test_layout_placeholders_already_on_the_slide_are_not_added_again(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=1)
    out = tmp_path / "out.pptx"
    first = json.loads(vn.add_slide_layout_placeholders_json(str(deck), str(out), 0, 0))
    again = tmp_path / "again.pptx"
    second = json.loads(vn.add_slide_layout_placeholders_json(str(out), str(again), 0, 0))
    assert second["shape_ids"] == []
    assert slide_text(again) == slide_text(out)
    with zipfile.ZipFile(deck) as z:
        layout = z.read("ppt/slideLayouts/slideLayout1.xml").decode()
    phs = [t for t in re.findall(r"<p:ph\b[^>]*>", layout) if not re.search(r'type="(dt|ftr|sldNum)"', t)]
    already = len(re.findall(r"<p:ph\b", slide_text(deck)))
    assert len(first["shape_ids"]) <= len(phs)
    assert len(re.findall(r"<p:ph\b", slide_text(out))) == already + len(first["shape_ids"])


# ---- mended faults ---------------------------------------------------------------------------

def patch_slide(src, dst, edit, part=SLIDE1):
    """A copy of the deck with the slide's XML passed through `edit`."""
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as zout:
        for info in zin.infolist():
            data = zin.read(info)
            if info.filename == part:
                data = edit(data.decode()).encode()
            zout.writestr(info, data)
    return dst


def refused(function, deck, out, *args):
    with pytest.raises(RuntimeError) as raised:
        getattr(vn, function)(str(deck), str(out), *args)
    assert not out.exists()
    return str(raised.value)


def test_guide_names_are_escaped(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=1)
    out = tmp_path / "out.pptx"
    vn.add_slide_auto_shape_with_options_json(str(deck), str(out), 0, "roundRect", *GEOMETRY, None,
                                              json.dumps([['a<b"&', 1000]]))
    assert_no_new_defects(deck, out)
    assert '<a:gd name="a&lt;b&quot;&amp;" fmla="val 1000"/>' in slide_text(out)


@pytest.mark.parametrize("args, message", [
    (["Title", "horz", None, None], "invalid input: placeholder_type Title is not one of title, body, ctrTitle, "
     "subTitle, dt, sldNum, ftr, hdr, obj, chart, tbl, clipArt, dgm, media, sldImg, pic"),
    (["title", "vertical", None, None], "invalid input: placeholder_orient vertical is not one of horz, vert"),
    (["title", "horz", "big", None], "invalid input: placeholder_size big is not one of full, half, quarter"),
    (["body", "horz", None, "abc"],
     "invalid input: placeholder_idx abc is not a decimal number from 0 to 4294967295"),
    (["body", "horz", None, "4294967296"],
     "invalid input: placeholder_idx 4294967296 is not a decimal number from 0 to 4294967295"),
])
def test_placeholder_values_are_checked_before_the_package_is_opened(tmp_path, args, message):
    missing = tmp_path / "missing.pptx"
    assert refused("add_slide_placeholder_shape_json", missing, tmp_path / "out.pptx", 0, *args) == message
    specs = json.dumps([dict(zip(["placeholder_type", "placeholder_orient", "placeholder_size", "placeholder_idx"],
                                 args))])
    assert refused("add_slide_placeholder_shapes_json", missing, tmp_path / "out.pptx", 0, specs) == message


def test_placeholder_spec_with_an_unknown_field_is_refused(tmp_path):
    message = refused("add_slide_placeholder_shapes_json", tmp_path / "missing.pptx", tmp_path / "out.pptx", 0,
                      '[{"placeholder_typ": "title"}]')
    assert message.startswith("argument 'placeholders_json': unknown field `placeholder_typ`, "
                              "expected one of `placeholder_type`")


@pytest.mark.parametrize("function, args, message", [
    ("add_slide_freeform_shape_json", [0, 0, -1, 10, 100, 100, OPS],
     "invalid input: cx_emu -1 is out of range (0 to 27273042316900)"),
    ("add_slide_freeform_shape_json", [0, 0, 10, 10, 100, -100, OPS],
     "invalid input: path_h -100 is out of range (0 to 27273042316900)"),
    ("add_slide_freeform_shape_json", [-27273042329601, 0, 10, 10, 100, 100, OPS],
     "invalid input: x_emu -27273042329601 is out of range (-27273042329600 to 27273042316900)"),
    ("add_slide_freeform_shape_json", [0, 0, 10, 10, 100, 100, json.dumps([{"type": "move_to", "x": 0,
                                                                              "y": 2**62}])],
     f"invalid input: path point y {2**62} is out of range (-27273042329600 to 27273042316900)"),
    ("add_slide_text_box_json", [27273042316901, 0, 10, 10],
     "invalid input: x_emu 27273042316901 is out of range (0 to 27273042316900)"),
    ("add_slide_auto_shape_json", ["rect", 0, 0, 2**63, 10],
     f"invalid input: cx_emu {2**63} is out of range (0 to 27273042316900)"),
    ("add_slide_connector_json", ["line", 0, 0, 0, 2**64 - 1],
     f"invalid input: end_y_emu {2**64 - 1} is out of range (0 to 27273042316900)"),
])
def test_geometry_outside_the_schema_is_refused(tmp_path, function, args, message):
    deck = write_deck(tmp_path / "deck.pptx", slides=1)
    assert refused(function, deck, tmp_path / "out.pptx", 0, *args) == message


def test_negative_offsets_are_kept(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=1)
    out = tmp_path / "out.pptx"
    vn.add_slide_freeform_shape_json(str(deck), str(out), 0, -100, -200, 300, 400, 100, 100, OPS)
    assert_no_new_defects(deck, out)
    assert '<a:off x="-100" y="-200"/>' in slide_text(out)


def equation_group(text):
    """The first group's first child becomes an equation text box as PowerPoint stores it."""
    choice = ('<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">'
              '<mc:Choice xmlns:a14="http://schemas.microsoft.com/office/drawing/2010/main" Requires="a14">{}'
              "</mc:Choice><mc:Fallback>{}</mc:Fallback></mc:AlternateContent>")
    start = text.index("<p:grpSp>")
    first = text.index("<p:sp>", start)
    end = text.index("</p:sp>", first) + len("</p:sp>")
    shape = text[first:end]
    return text[:first] + choice.format(shape, shape) + text[end:]


def test_alternate_content_child_counts_once_and_moves_whole(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=1, groups=True)
    src = patch_slide(deck, tmp_path / "equation.pptx", equation_group)
    out = tmp_path / "out.pptx"
    # children: the equation, the second text box; child 2 does not exist
    assert refused("group_slide_existing_group_children_json", src, out, 0, 0, [2]) == \
        "invalid input: group child index 2 was not found"
    vn.group_slide_existing_group_children_json(str(src), str(out), 0, 0, [0])
    assert_no_new_defects(src, out)
    xml = slide_text(out)
    assert xml.count("<mc:AlternateContent") == 1 and xml.count("<mc:Choice") == 1
    try:
        import pptx
    except ImportError:
        return
    group = next(s for s in pptx.Presentation(str(out)).slides[0].shapes if s.shape_type == 6)
    assert group.shapes[0].shape_type == 6 and len(group.shapes) == 2


def test_children_of_a_group_with_empty_properties(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=1, groups=True)
    level2 = tmp_path / "level2.pptx"
    vn.add_slide_nested_group_shape_json(str(deck), str(level2), 0, 0)

    def empty_properties(text):
        # the top-level group's own properties become <p:grpSpPr/>, its child group keeps its own
        start = text.index("<p:grpSp>")
        head = text.index("<p:grpSpPr>", start)
        end = text.index("</p:grpSpPr>", head) + len("</p:grpSpPr>")
        return text[:head] + "<p:grpSpPr/>" + text[end:]

    src = patch_slide(level2, tmp_path / "empty.pptx", empty_properties)
    out = tmp_path / "out.pptx"
    summary = json.loads(vn.add_slide_nested_group_text_box_with_text_json(str(src), str(out), 0, 0, 2, 1, 2, 3, 4,
                                                                           "x"))
    assert_no_new_defects(src, out)
    xml = slide_text(out)
    new = xml.index(f'<p:cNvPr id="{summary["shape_id"]}"')
    inner_group = xml.rindex("<p:grpSp>", 0, new)
    assert xml.index("<p:grpSp>") < inner_group  # inside the child group, not the top-level one


def test_regroup_refuses_repeated_children(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=1, groups=True)
    assert refused("group_slide_existing_group_children_json", deck, tmp_path / "out.pptx", 0, 0, [1, 0, 1]) == \
        "invalid input: group child index 1 is repeated"


@pytest.mark.parametrize("ids, message", [
    ([99, None, None, None], "invalid input: connection shape id 99 is not on the slide"),
    ([None, None, 2**32, None], f"invalid input: end_shape_id {2**32} is out of range (0 to 4294967295)"),
    ([2, 2**32, None, None], f"invalid input: begin_cxn_pt_idx {2**32} is out of range (0 to 4294967295)"),
    ([None, 1, None, None], "invalid input: begin_cxn_pt_idx is given without begin_shape_id"),
    ([None, None, None, 3], "invalid input: end_cxn_pt_idx is given without end_shape_id"),
])
def test_glue_is_checked(tmp_path, ids, message):
    deck = write_deck(tmp_path / "deck.pptx", slides=1)
    assert refused("add_slide_connected_connector_json", deck, tmp_path / "out.pptx", 0, "line", *GEOMETRY, *ids) == \
        message


def test_glue_to_the_connector_itself_is_refused(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=1)
    probe = json.loads(vn.add_slide_connector_json(str(deck), str(tmp_path / "probe.pptx"), 0, "line", *GEOMETRY))
    own = probe["shape_id"]
    assert refused("add_slide_connected_connector_json", deck, tmp_path / "out.pptx", 0, "line", *GEOMETRY, 2, 0,
                   own, 1) == f"invalid input: a connector cannot be glued to itself (shape id {own})"


def test_new_ids_stay_32_bit(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=1)
    src = patch_slide(deck, tmp_path / "big.pptx", lambda t: t.replace('<p:cNvPr id="2"', '<p:cNvPr id="4294967295"', 1))
    out = tmp_path / "out.pptx"
    summary = json.loads(vn.add_slide_text_box_json(str(src), str(out), 0, *GEOMETRY))
    assert summary["shape_id"] == 2
    out3 = tmp_path / "three.pptx"
    summary = json.loads(vn.add_slide_connected_connector_with_auto_shapes_json(str(src), str(out3), 0,
                                                                                *WITH_AUTO_SHAPES))
    assert summary["shape_id"] == 6  # 4, 5 and 6: the first three free ids in a row (1 and 3 are taken)


@pytest.mark.parametrize("where", ["tree", "group"])
def test_new_shapes_go_before_a_trailing_extension_list(tmp_path, where):
    ext = '<p:extLst><p:ext uri="{BB962C8B-B14F-4D97-AF65-F5344CB8AC3E}"/></p:extLst>'
    deck = write_deck(tmp_path / "deck.pptx", slides=1, groups=True)
    closing = "</p:spTree>" if where == "tree" else "</p:grpSp>"
    src = patch_slide(deck, tmp_path / "ext.pptx", lambda t: t.replace(closing, ext + closing, 1))
    out = tmp_path / "out.pptx"
    indices = [] if where == "tree" else [0]
    function = "add_slide_text_box_with_text_json" if where == "tree" else "add_slide_group_text_box_with_text_json"
    getattr(vn, function)(str(src), str(out), 0, *indices, *GEOMETRY, "x")
    assert_no_new_defects(src, out)
    xml = slide_text(out)
    assert re.search(r"<a:t>x</a:t></a:r></a:p></p:txBody></p:sp>" + re.escape(ext + closing), xml)


def group_transform(xml, group_id):
    """off, ext, chOff, chExt of the group with that id, as numbers."""
    start = xml.index(f'<p:cNvPr id="{group_id}"')
    head = xml[start:xml.index("</a:xfrm>", start)]
    return [int(v) for v in re.findall(r'(?:x|y|cx|cy)="(-?\d+)"', head.split("<a:xfrm", 1)[1])]


def test_a_group_grows_to_bound_a_new_child_and_keeps_its_children_in_place(tmp_path):
    """The generated group sits at (5029200, 4572000), 1828800 x 914400, and draws its child
    space (0, 0) 3657600 x 1828800 at half size. A shape added right of and above its children
    widens both the child space and the place, at the same scale, so nothing that was there
    moves; a new group in it is placed on its one shape."""
    deck = write_deck(tmp_path / "deck.pptx", slides=1, groups=True)
    group_id = int(re.search(r'<p:grpSp><p:nvGrpSpPr><p:cNvPr id="(\d+)"', slide_text(deck)).group(1))
    assert group_transform(slide_text(deck), group_id) == [5029200, 4572000, 1828800, 914400, 0, 0, 3657600, 1828800]
    out = tmp_path / "out.pptx"
    vn.add_slide_group_freeform_shape_with_text_json(str(deck), str(out), 0, 0, 3657600, -914400, 1828800, 914400,
                                                     100, 100, OPS, "new")
    assert_no_new_defects(deck, out)
    assert group_transform(slide_text(out), group_id) == \
        [5029200, 4572000 - 457200, 2743200, 914400 + 457200, 0, -914400, 5486400, 1828800 + 914400]
    nested = tmp_path / "nested.pptx"
    vn.add_slide_nested_group_auto_shape_in_new_group_with_text_json(str(deck), str(nested), 0, 0, "rect", 0,
                                                                     1828800, 914400, 914400, "below")
    xml = slide_text(nested)
    assert group_transform(xml, group_id) == [5029200, 4572000, 1828800, 1371600, 0, 0, 3657600, 2743200]
    new_group = int(re.findall(r'<p:grpSp><p:nvGrpSpPr><p:cNvPr id="(\d+)"', xml)[-1])
    assert group_transform(xml, new_group) == [0, 1828800, 914400, 914400] * 2


# ---- growing rotated and flipped groups --------------------------------------------------------

NS = {"a": "http://schemas.openxmlformats.org/drawingml/2006/main",
      "p": "http://schemas.openxmlformats.org/presentationml/2006/main"}


def drawn_point(xfrm, point):
    """A child point of the group with transform `xfrm` as the group draws it: scaled onto its
    place, mirrored about its centre on a flipped axis, turned clockwise by rot about it."""
    def pair(name, a, b):
        element = xfrm.find(f"a:{name}", NS)
        return int(element.get(a)), int(element.get(b))
    off, ext, ch_off, ch_ext = (pair("off", "x", "y"), pair("ext", "cx", "cy"), pair("chOff", "x", "y"),
                                pair("chExt", "cx", "cy"))
    q = []
    for axis, flip in enumerate(("flipH", "flipV")):
        scale = ext[axis] / ch_ext[axis] if ch_ext[axis] else 1
        value = (point[axis] - ch_off[axis]) * scale + off[axis]
        q.append(2 * off[axis] + ext[axis] - value if xfrm.get(flip) == "1" else value)
    angle = math.radians(int(xfrm.get("rot", "0")) / 60000)
    cx, cy = off[0] + ext[0] / 2, off[1] + ext[1] / 2
    dx, dy = q[0] - cx, q[1] - cy
    return cx + dx * math.cos(angle) - dy * math.sin(angle), cy + dx * math.sin(angle) + dy * math.cos(angle)


def drawn_corners(path):
    """By shape id, the corners of every shape (not group) of the slide with a transform of its own,
    as drawn on the slide."""
    corners = {}

    def walk(container, groups):
        for child in container:
            tag = child.tag.split("}")[1]
            if tag == "grpSp":
                walk(child, [child.find("p:grpSpPr/a:xfrm", NS)] + groups)
            elif tag == "sp" and child.find("p:spPr/a:xfrm", NS) is not None:
                xfrm = child.find("p:spPr/a:xfrm", NS)
                x, y = int(xfrm.find("a:off", NS).get("x")), int(xfrm.find("a:off", NS).get("y"))
                cx, cy = int(xfrm.find("a:ext", NS).get("cx")), int(xfrm.find("a:ext", NS).get("cy"))
                points = [(x, y), (x + cx, y), (x, y + cy), (x + cx, y + cy)]
                for group in groups:
                    points = [drawn_point(group, p) for p in points]
                corners[child.find("p:nvSpPr/p:cNvPr", NS).get("id")] = points

    walk(ET.fromstring(slide_text(path)).find("p:cSld/p:spTree", NS), [])
    return corners


def turned_group(outer, inner):
    """The deck's group with `inner` added to its transform's attributes and, for `outer` not
    None, wrapped in a group of its own place with `outer` as its attributes."""
    def edit(xml):
        start = xml.index("<p:grpSp>", xml.index("</p:nvGrpSpPr>"))
        end = xml.index("</p:grpSp>", start) + len("</p:grpSp>")
        group = xml[start:end].replace("<a:xfrm>", f"<a:xfrm{inner}>", 1)
        # its child space and children moved off the origin, so a new shape can reach past every side
        group = group.replace('<a:chOff x="0" y="0"/>', '<a:chOff x="2000000" y="3000000"/>')
        group = re.sub(r'<a:off x="0" y="(\d+)"/>', lambda m: f'<a:off x="2000000" y="{int(m[1]) + 3000000}"/>',
                       group)
        if outer is not None:
            group = ('<p:grpSp><p:nvGrpSpPr><p:cNvPr id="90" name="Outer"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>'
                     f'<p:grpSpPr><a:xfrm{outer}><a:off x="4000000" y="3000000"/><a:ext cx="4000000" cy="3000000"/>'
                     '<a:chOff x="4000000" y="3000000"/><a:chExt cx="4000000" cy="3000000"/></a:xfrm></p:grpSpPr>'
                     f"{group}</p:grpSp>")
        return xml[:start] + group + xml[end:]
    return edit


@pytest.mark.parametrize("outer, inner", [
    (None, ' rot="1800000"'),
    (None, ' rot="5400000"'),
    (None, ' rot="10800000"'),
    (None, ' flipH="1"'),
    (None, ' flipV="1"'),
    (None, ' flipH="1" flipV="1"'),
    (None, ' rot="2700000" flipH="1"'),
    (' rot="5400000" flipV="1"', ' rot="1800000"'),
    (' flipH="1"', ' rot="10800000" flipV="1"'),
])
def test_growing_a_turned_group_keeps_what_it_held_in_place(tmp_path, outer, inner):
    deck = patch_slide(write_deck(tmp_path / "plain.pptx", slides=1, groups=True), tmp_path / "deck.pptx",
                       turned_group(outer, inner))
    out = tmp_path / "out.pptx"
    # reaching out of the group's child space on every side
    frame = [1000000, 1000000, 6000000, 5000000]
    if outer is None:
        summary = vn.add_slide_group_text_box_with_text_json(str(deck), str(out), 0, 0, *frame, "new")
    else:
        summary = vn.add_slide_nested_group_text_box_with_text_json(str(deck), str(out), 0, 0, 0, *frame, "new")
    assert_no_new_defects(deck, out)
    before, after = drawn_corners(deck), drawn_corners(out)
    new_id = str(json.loads(summary)["shape_id"])
    assert set(after) == set(before) | {new_id}
    for shape_id, corners in before.items():
        for (x0, y0), (x1, y1) in zip(corners, after[shape_id]):
            assert math.hypot(x1 - x0, y1 - y0) <= 1, (shape_id, (x0, y0), (x1, y1))
    grown = [g for g in ET.fromstring(slide_text(out)).iter(f"{{{NS['p']}}}grpSp")][-1]
    child_space = grown.find("p:grpSpPr/a:xfrm", NS)
    assert child_space.find("a:chOff", NS).attrib == {"x": "1000000", "y": "1000000"}
