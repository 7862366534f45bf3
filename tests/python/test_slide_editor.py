"""What every slide-level operation inherits from the slide editor: content types in step
with the parts whatever the producer, slide ids and part numbers that stay free and in
range, new slides without dangling references, deleted slides gone from the sections, and
new shapes at group targets."""

import json
import re

import pytest

import velbrix_native as vn
from package_checks import assert_no_new_defects, package_defects
from support import list_rels_by_override, part_names, read_part, rewrite_zip, write_deck
from test_slides import SLIDE, slide_id_list

def list_every_part(src, dst):
    """The deck as LibreOffice writes it: every part, relationship parts included, listed by an
    Override, and no Default for rels."""
    names = part_names(src)
    return rewrite_zip(src, dst, replace={"[Content_Types].xml": lambda types: list_rels_by_override(types, names)})


@pytest.fixture
def listed_deck(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=3, notes=True)
    return list_every_part(deck, tmp_path / "listed.pptx")


@pytest.mark.parametrize("function, args", [
    ("add_blank_slide_json", []),
    ("duplicate_slide_json", [SLIDE(2)]),
    ("delete_slide_json", [SLIDE(2)]),
    ("delete_slides_json", [[SLIDE(1), SLIDE(3)]]),
])
def test_content_types_follow_the_parts_when_every_part_is_listed(listed_deck, tmp_path, function, args):
    assert not package_defects(listed_deck)
    out = tmp_path / "out.pptx"
    getattr(vn, function)(str(listed_deck), str(out), *args)
    assert_no_new_defects(listed_deck, out)
    types = read_part(out, "[Content_Types].xml")
    present = set(part_names(out))
    for part in re.findall(r'PartName="/([^"]+)"', types):
        assert part in present, f"Override of a removed part: {part}"


def test_new_slide_number_skips_a_leftover_relationship_part(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=1)
    rels = read_part(deck, "ppt/slides/_rels/slide1.xml.rels")
    src = rewrite_zip(deck, tmp_path / "leftover.pptx", add=[("ppt/slides/_rels/slide2.xml.rels", rels)])
    for function, args in (("add_blank_slide_json", []), ("duplicate_slide_json", [SLIDE(1)])):
        out = tmp_path / f"{function}.pptx"
        summary = json.loads(getattr(vn, function)(str(src), str(out), *args))
        assert summary["slide_part"] == SLIDE(3)
        assert_no_new_defects(src, out)


@pytest.mark.parametrize("existing, expected", [
    (["256", "2147483647"], 257),           # largest + 1 would leave the range: smallest unused
    (["2147483646"], 2147483647),          # the last id of the range is still fine
    (["18446744073709551615"], 256),       # a huge id does not wrap to 0
])
def test_new_slide_ids_stay_in_range(tmp_path, existing, expected):
    deck = write_deck(tmp_path / "deck.pptx", slides=len(existing))
    ids = iter(existing)
    src = rewrite_zip(deck, tmp_path / "ids.pptx", replace={
        "ppt/presentation.xml": lambda t: re.sub(r'<p:sldId id="\d+"', lambda m: f'<p:sldId id="{next(ids)}"', t)})
    summary = json.loads(vn.add_blank_slide_json(str(src), str(tmp_path / "out.pptx")))
    assert summary["slide_id"] == expected
    assert slide_id_list(tmp_path / "out.pptx")[-1][0] == str(expected)


def test_blank_slide_drops_what_would_refer_to_the_layouts_relationships(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=1)
    layout = "ppt/slideLayouts/slideLayout1.xml"
    # a title placeholder with tags and a hyperlink that use the layout's own relationships
    def refer(t):
        return t.replace("<p:nvPr>", '<p:nvPr><p:custDataLst><p:tags r:id="rId1"/></p:custDataLst>', 1).replace(
            "<p:cNvPr ", '<p:cNvPr descr="x" ', 1)
    text = read_part(deck, layout)
    if "<p:ph" not in text or "<p:nvPr>" not in text:
        pytest.skip("the generated layout has no placeholder with properties")
    src = rewrite_zip(deck, tmp_path / "refs.pptx", replace={layout: refer})
    out = tmp_path / "out.pptx"
    summary = json.loads(vn.add_blank_slide_json(str(src), str(out)))
    slide = read_part(out, summary["slide_part"])
    assert 'r:id="' not in slide and "r:embed" not in slide
    assert "<p:custDataLst></p:custDataLst>" in slide or "<p:custDataLst/>" in slide or "custDataLst" not in slide
    assert_no_new_defects(src, out)


def test_deleted_slides_leave_the_sections(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=3)
    ids = [sid for sid, _ in slide_id_list(deck)]
    sections = (
        '<p:extLst><p:ext uri="{521415D9-36F7-43E2-AB2F-B90AF26B5E84}">'
        '<p14:sectionLst xmlns:p14="http://schemas.microsoft.com/office/powerpoint/2010/main">'
        f'<p14:section name="A" id="{{00000000-0000-0000-0000-000000000001}}"><p14:sldIdLst>'
        f'<p14:sldId id="{ids[0]}"/><p14:sldId id="{ids[1]}"/></p14:sldIdLst></p14:section>'
        f'<p14:section name="B" id="{{00000000-0000-0000-0000-000000000002}}"><p14:sldIdLst>'
        f'<p14:sldId id="{ids[2]}"/></p14:sldIdLst></p14:section>'
        '</p14:sectionLst></p:ext></p:extLst>')
    src = rewrite_zip(deck, tmp_path / "sections.pptx", replace={
        "ppt/presentation.xml": lambda t: t.replace("</p:presentation>", sections + "</p:presentation>")})
    out = tmp_path / "out.pptx"
    vn.delete_slides_json(str(src), str(out), [SLIDE(2), SLIDE(3)])
    xml = read_part(out, "ppt/presentation.xml")
    listed = re.findall(r'<p14:sldId id="(\d+)"/>', xml)
    assert listed == [ids[0]]
    # an emptied section stays
    assert 'name="B"' in xml and "<p14:sldIdLst></p14:sldIdLst>" in xml


GROUPED = 'add_slide_group_shape_json'


@pytest.mark.parametrize("function, indices, where", [
    ("add_slide_group_shape_json", [], "top"),
    ("add_slide_nested_group_shape_json", [0], "group"),
])
def test_empty_group_goes_to_its_target(tmp_path, function, indices, where):
    deck = write_deck(tmp_path / "deck.pptx", slides=2, groups=True)
    out = tmp_path / "out.pptx"
    summary = json.loads(getattr(vn, function)(str(deck), str(out), 1, *indices))
    assert summary["slide_index"] == 1 and summary["slide_part"] == SLIDE(2)
    assert list(summary)[-2:] == ["part_count", "has_vba"]
    assert_no_new_defects(deck, out)
    try:
        from pptx import Presentation
    except ImportError:
        return
    shapes = Presentation(str(out)).slides[1].shapes
    ids = [s.shape_id for s in shapes]
    if where == "top":
        new = shapes[len(shapes) - 1]
    else:
        group = next(s for s in shapes if s.shape_type == 6)
        new = group.shapes[len(group.shapes) - 1]
        ids += [s.shape_id for s in group.shapes]
    assert new.shape_type == 6 and new.shape_id == summary["shape_id"]
    assert new.name == f"Group {summary['shape_id'] - 1}"
    assert len(ids) == len(set(ids))


def test_group_target_errors(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=1, groups=True)
    out = tmp_path / "out.pptx"
    cases = [
        (vn.add_slide_nested_group_shape_json, [0, 5], "invalid input: group shape index 5 was not found"),
        (vn.add_slide_group_shape_to_nested_group_json, [0, 0, 0],
         "invalid input: nested group child index 0 is not a group shape"),
        (vn.add_slide_group_shape_to_deeper_nested_group_json, [0, 0, 9, 0],
         "invalid input: nested group child index 9 was not found"),
        (vn.add_slide_group_shape_json, [3], "invalid input: slide index 3 was not found"),
    ]
    for function, args, message in cases:
        with pytest.raises(RuntimeError) as raised:
            function(str(deck), str(out), *args)
        assert str(raised.value) == message
        assert not out.exists()
