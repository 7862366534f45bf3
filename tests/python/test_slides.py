"""Slide lifecycle: blank slides, duplication and deletion, on generated decks with small
in-test changes (charts, comments, objects, hyperlinks, custom shows, odd slide lists)."""

import json
import re
import zipfile

import pytest

import velbrix_native as vn
from package_checks import assert_no_new_defects, package_defects
from support import REL, add_override, add_rel, part_names, read_part, rewrite_zip, write_deck

CT_SLIDE = "application/vnd.openxmlformats-officedocument.presentationml.slide+xml"
SLIDE = "ppt/slides/slide{}.xml".format


def slide_id_list(path):
    """(id, r:id) of the presentation's slide-id list, in order."""
    xml = read_part(path, "ppt/presentation.xml")
    return re.findall(r'<p:sldId id="(\d+)" r:id="(\w+)"', xml)


def pptx_titles(path):
    """The first text of every slide as python-pptx reads the deck (which renames slide parts
    to the slide order, so part names identify nothing)."""
    pptx = pytest.importorskip("pptx")
    return [next((s.text_frame.text for s in slide.shapes if s.has_text_frame), None)
            for slide in pptx.Presentation(str(path)).slides]


def shape_texts(slide):
    return [(s.shape_type, s.name, s.text_frame.text if s.has_text_frame else None) for s in slide.shapes]


# ---- blank slides -------------------------------------------------------------------------


def test_blank_slide_is_appended_with_the_layout_placeholders(deck, tmp_path):
    out = tmp_path / "out" / "blank.pptx"
    summary = json.loads(vn.add_blank_slide_json(str(deck), str(out)))
    before = part_names(deck)
    assert summary == {
        "path": str(out), "slide_part": "ppt/slides/slide4.xml", "relationship_id": "rId7",
        "layout_target": "../slideLayouts/slideLayout1.xml", "slide_id": 259, "slide_count": 4,
        "part_count": len(before) + 2, "has_vba": False,
    }
    assert part_names(out) == before + ["ppt/slides/slide4.xml", "ppt/slides/_rels/slide4.xml.rels"]
    slide = read_part(out, "ppt/slides/slide4.xml")
    assert '<p:ph type="title"/>' in slide and "<p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/><a:p/></p:txBody>" in slide
    assert slide_id_list(out)[-1] == ("259", "rId7")
    assert_no_new_defects(deck, out)
    assert pptx_titles(out) == ["Slide 1", "Slide 2", "Slide 3", ""]


def with_layouts(deck, dst, count):
    """The deck with layouts 2..count, layout 10 holding title, body, date, footer and number."""
    layout = read_part(deck, "ppt/slideLayouts/slideLayout1.xml")
    ph = ('<p:sp><p:nvSpPr><p:cNvPr id="{0}" name="P{0}"/><p:cNvSpPr/><p:nvPr><p:ph {1}/></p:nvPr></p:nvSpPr>'
          '<p:spPr><a:xfrm><a:off x="1" y="1"/><a:ext cx="1" cy="1"/></a:xfrm></p:spPr>'
          '<p:txBody><a:bodyPr/><a:p><a:r><a:t>x</a:t></a:r></a:p></p:txBody></p:sp>').format
    rich = "".join(ph(i + 2, a) for i, a in enumerate(
        ['type="title"', 'idx="1"', 'type="dt" idx="10"', 'type="ftr" idx="11"', 'type="sldNum" idx="12"']))
    rich_layout = re.sub(r"<p:sp>.*</p:sp>", rich, layout)
    names = [f"ppt/slideLayouts/slideLayout{n}.xml" for n in range(2, count + 1)]
    ct = "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"

    def types(text):
        for name in names:
            text = add_override(text, name, ct)
        return text
    return rewrite_zip(deck, dst, replace={"[Content_Types].xml": types},
                     add=[(n, rich_layout if n.endswith("t10.xml") else layout) for n in names])


def test_layout_index_counts_layouts_in_natural_order(deck, tmp_path):
    src = with_layouts(deck, tmp_path / "layouts.pptx", 11)
    out = tmp_path / "blank.pptx"
    summary = json.loads(vn.add_blank_slide_with_layout_json(str(src), str(out), 9))
    assert summary["layout_target"] == "../slideLayouts/slideLayout10.xml"
    slide = read_part(out, summary["slide_part"])
    assert re.findall(r"<p:ph ([^/]*)/>", slide) == ['type="title"', 'idx="1"']
    assert slide.count("<p:spPr/>") == 2
    with pytest.raises(RuntimeError, match=r"^xml text decode error: slide layout index 11 was not found$"):
        vn.add_blank_slide_with_layout_json(str(src), str(tmp_path / "x.pptx"), 11)
    assert not (tmp_path / "x.pptx").exists()


def test_deck_without_slides(tmp_path):
    deck = write_deck(tmp_path / "empty.pptx", slides=0, notes=True)
    out = tmp_path / "blank.pptx"
    summary = json.loads(vn.add_blank_slide_with_layout_json(str(deck), str(out), 0))
    assert (summary["slide_part"], summary["slide_id"], summary["slide_count"]) == (SLIDE(1), 256, 1)
    xml = read_part(out, "ppt/presentation.xml")
    # The new list follows the notes master list, as the schema orders them.
    assert re.search(r"</p:notesMasterIdLst><p:sldIdLst><p:sldId id=\"256\" r:id=\"\w+\"/></p:sldIdLst><p:sldSz", xml)
    assert_no_new_defects(deck, out)
    with pytest.raises(RuntimeError, match=r"^xml text decode error: no slide layout relationship found$"):
        vn.add_blank_slide_json(str(deck), str(tmp_path / "x.pptx"))


@pytest.mark.parametrize("function", ["add_blank_slide_json", "duplicate_slide_json"])
def test_new_slide_fills_an_empty_element_list_and_reuses_an_existing_override(deck, tmp_path, function):
    one = write_deck(tmp_path / "one.pptx", slides=1)
    src = rewrite_zip(one, tmp_path / "odd.pptx", replace={
        # an empty-element slide list, and a stale override for the part the new slide gets
        "ppt/presentation.xml": lambda t: re.sub(r"<p:sldIdLst>.*</p:sldIdLst>", "<p:sldIdLst/>", t),
        "[Content_Types].xml": lambda t: add_override(t, SLIDE(2), CT_SLIDE),
    })
    out = tmp_path / "out.pptx"
    args = [SLIDE(1)] if function == "duplicate_slide_json" else []
    summary = json.loads(getattr(vn, function)(str(src), str(out), *args))
    assert summary["slide_part"] == SLIDE(2)
    xml = read_part(out, "ppt/presentation.xml")
    assert xml.count("sldIdLst") == 2 and "<p:sldIdLst/>" not in xml
    assert read_part(out, "[Content_Types].xml").count(f'PartName="/{SLIDE(2)}"') == 1
    assert not package_defects(out)
    # python-pptx reads the slide list, which now names the one new slide
    assert pptx_titles(out) == (["Slide 1"] if args else [""])


@pytest.mark.parametrize("function, args", [
    ("add_blank_slide_json", []), ("duplicate_slide_json", [SLIDE(1)]), ("delete_slide_json", [SLIDE(1)]),
])
def test_unreadable_inputs(tmp_path, function, args):
    with pytest.raises(RuntimeError, match=r"^io error: "):
        getattr(vn, function)(str(tmp_path / "missing.pptx"), str(tmp_path / "o.pptx"), *args)
    bogus = tmp_path / "bogus.pptx"
    bogus.write_bytes(b"not a zip archive")
    with pytest.raises(RuntimeError, match=r"^zip error: "):
        getattr(vn, function)(str(bogus), str(tmp_path / "o.pptx"), *args)


# ---- duplication --------------------------------------------------------------------------


def test_duplicate_copies_notes_and_shares_pictures(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=3, notes=True, picture_sizes=[3000, 4000, 5000])
    out = tmp_path / "dup.pptx"
    summary = json.loads(vn.duplicate_slide_json(str(deck), str(out), SLIDE(2)))
    assert (summary["slide_part"], summary["slide_count"], summary["layout_target"]) == (
        SLIDE(4), 4, "../slideLayouts/slideLayout1.xml")
    new = ["ppt/notesSlides/_rels/notesSlide4.xml.rels", "ppt/notesSlides/notesSlide4.xml", SLIDE(4),
           "ppt/slides/_rels/slide4.xml.rels"]
    assert part_names(out) == part_names(deck) + new
    assert summary["part_count"] == len(part_names(deck)) + 4
    assert read_part(out, SLIDE(4)) == read_part(deck, SLIDE(2))
    rels = read_part(out, "ppt/slides/_rels/slide4.xml.rels")
    assert 'Target="../media/image2.png"' in rels and 'Target="../notesSlides/notesSlide4.xml"' in rels
    assert 'Target="../slides/slide4.xml"' in read_part(out, "ppt/notesSlides/_rels/notesSlide4.xml.rels")
    assert_no_new_defects(deck, out)
    pptx = pytest.importorskip("pptx")
    slides = pptx.Presentation(str(out)).slides
    assert len(slides) == 4 and shape_texts(slides[3]) == shape_texts(slides[1])
    assert slides[3].notes_slide.notes_text_frame.text == "Notes of slide 2"


CHART = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<c:chartSpace '
         'xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart"/>')
CT_CHART = "application/vnd.openxmlformats-officedocument.drawingml.chart+xml"


def chart_deck(deck, dst, existing):
    """Slide 2 with a chart chart1.xml (workbook, style and colours); `existing` other charts."""
    chart_rels = add_rel(add_rel(add_rel(
        '<?xml version="1.0"?>\n<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        "</Relationships>", "rId1", "package", "../embeddings/Microsoft_Excel_Worksheet.xlsx"),
        "rId2", "chartStyle", "style1.xml").replace(REL + "chartStyle", "http://schemas.microsoft.com/office/2011/relationships/chartStyle"),
        "rId3", "chartColorStyle", "colors1.xml").replace(
            REL + "chartColorStyle", "http://schemas.microsoft.com/office/2011/relationships/chartColorStyle")
    charts = ["ppt/charts/chart1.xml"] + [f"ppt/charts/chart{n}.xml" for n in existing]

    def types(text):
        for chart in charts:
            text = add_override(text, chart, CT_CHART)
        text = add_override(text, "ppt/charts/style1.xml", "application/vnd.ms-office.chartstyle+xml")
        text = add_override(text, "ppt/charts/colors1.xml", "application/vnd.ms-office.chartcolorstyle+xml")
        return text.replace("</Types>", '<Default Extension="xlsx" ContentType="application/vnd.openxmlformats-'
                                        'officedocument.spreadsheetml.sheet"/></Types>')
    return rewrite_zip(deck, dst, replace={
        "ppt/slides/_rels/slide2.xml.rels": lambda t: add_rel(t, "rId9", "chart", "../charts/chart1.xml"),
        "[Content_Types].xml": types,
    }, add=[(c, CHART) for c in charts] + [
        ("ppt/charts/_rels/chart1.xml.rels", chart_rels),
        ("ppt/embeddings/Microsoft_Excel_Worksheet.xlsx", b"PK\x05\x06" + bytes(18)),
        ("ppt/charts/style1.xml", "<cs:chartStyle xmlns:cs=\"s\"/>"),
        ("ppt/charts/colors1.xml", "<cs:colorStyle xmlns:cs=\"s\"/>"),
    ])


@pytest.mark.parametrize("existing, copy", [([2], 3), ([3], 2)])
def test_duplicate_copies_a_chart_with_its_workbook_style_and_colours(deck, tmp_path, existing, copy):
    src = chart_deck(deck, tmp_path / "chart.pptx", existing)
    out = tmp_path / "dup.pptx"
    vn.duplicate_slide_json(str(src), str(out), SLIDE(2))
    assert f'Target="../charts/chart{copy}.xml"' in read_part(out, "ppt/slides/_rels/slide4.xml.rels")
    rels = read_part(out, f"ppt/charts/_rels/chart{copy}.xml.rels")
    for target in ["../embeddings/Microsoft_Excel_Worksheet1.xlsx", "style2.xml", "colors2.xml"]:
        assert f'Target="{target}"' in rels
    types = read_part(out, "[Content_Types].xml")
    assert f'<Override PartName="/ppt/charts/chart{copy}.xml" ContentType="{CT_CHART}"/>' in types
    assert '<Override PartName="/ppt/charts/colors2.xml" ContentType="application/vnd.ms-office.chartcolorstyle+xml"/>' in types
    # per relationship of the source (rId2 notes, rId9 chart): dependencies, then the part
    assert part_names(out)[len(part_names(src)):] == [
        "ppt/notesSlides/_rels/notesSlide4.xml.rels", "ppt/notesSlides/notesSlide4.xml",
        "ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx", "ppt/charts/style2.xml", "ppt/charts/colors2.xml",
        f"ppt/charts/_rels/chart{copy}.xml.rels", f"ppt/charts/chart{copy}.xml",
        SLIDE(4), "ppt/slides/_rels/slide4.xml.rels"]
    assert_no_new_defects(src, out)


def test_duplicate_copies_comments_and_embedded_objects(deck, tmp_path):
    src = rewrite_zip(deck, tmp_path / "objects.pptx", replace={
        "ppt/slides/_rels/slide1.xml.rels": lambda t: add_rel(add_rel(add_rel(
            t, "rId7", "comments", "../comments/comment1.xml"), "rId8", "oleObject", "../embeddings/oleObject1.bin"),
            "rId9", "hyperlink", "https://example.com/?a=1&amp;b=2", external=True),
        "[Content_Types].xml": lambda t: add_override(
            t, "ppt/comments/comment1.xml", "application/vnd.openxmlformats-officedocument.presentationml.comments+xml"),
    }, add=[("ppt/comments/comment1.xml", "<p:cmLst xmlns:p=\"p\"/>"), ("ppt/embeddings/oleObject1.bin", b"\xd0\xcf")])
    out = tmp_path / "dup.pptx"
    vn.duplicate_slide_json(str(src), str(out), SLIDE(1))
    rels = read_part(out, "ppt/slides/_rels/slide4.xml.rels")
    assert 'Target="../comments/comment2.xml"' in rels and 'Target="../embeddings/oleObject2.bin"' in rels
    assert 'Target="https://example.com/?a=1&amp;b=2" TargetMode="External"' in rels
    types = read_part(out, "[Content_Types].xml")
    assert 'PartName="/ppt/comments/comment2.xml"' in types and 'Extension="bin"' in types
    assert_no_new_defects(src, out)


@pytest.mark.parametrize("kind, target, message", [
    ("slide", "slide3.xml", "cannot duplicate slide relationship type " + REL + "slide without an explicit copy policy"),
    ("tags", "../tags/tag1.xml", "cannot duplicate slide relationship type " + REL + "tags without an explicit copy policy"),
])
def test_duplicate_refuses_relationships_without_a_copy_policy(deck, tmp_path, kind, target, message):
    src = rewrite_zip(deck, tmp_path / "src.pptx", replace={
        "ppt/slides/_rels/slide1.xml.rels": lambda t: add_rel(t, "rId8", kind, target)})
    out = tmp_path / "dup.pptx"
    with pytest.raises(RuntimeError) as raised:
        vn.duplicate_slide_json(str(src), str(out), SLIDE(1))
    assert str(raised.value) == "invalid input: " + message
    assert not out.exists()


@pytest.mark.parametrize("source, change, message", [
    ("/ppt/slides/slide1.xml", {}, "source slide part /ppt/slides/slide1.xml was not found in the presentation"),
    (SLIDE(1), {"ppt/slides/_rels/slide1.xml.rels": lambda t: re.sub(r"<Relationship [^>]*slideLayout\"[^>]*/>", "", t)},
     "source slide part ppt/slides/slide1.xml has no slide layout relationship"),
    (SLIDE(1), {"ppt/slides/_rels/slide1.xml.rels": lambda t: add_rel(t, "rId8", "chart", "../charts/chart9.xml")},
     "chart part ppt/charts/chart9.xml was not found"),
])
def test_duplicate_failures(deck, tmp_path, source, change, message):
    src = rewrite_zip(deck, tmp_path / "src.pptx", replace=change)
    with pytest.raises(RuntimeError) as raised:
        vn.duplicate_slide_json(str(src), str(tmp_path / "dup.pptx"), source)
    assert str(raised.value) == "invalid input: " + message


# ---- deletion -----------------------------------------------------------------------------


def test_delete_drops_the_slide_and_what_only_it_reaches(tmp_path):
    generated = write_deck(tmp_path / "gen.pptx", slides=3, notes=True, picture_sizes=[3000, 4000, 5000])
    deck = rewrite_zip(generated, tmp_path / "deck.pptx", date_time=(2021, 6, 5, 4, 3, 2))
    out = tmp_path / "del.pptx"
    summary = json.loads(vn.delete_slide_json(str(deck), str(out), SLIDE(2)))
    gone = {SLIDE(2), "ppt/slides/_rels/slide2.xml.rels", "ppt/notesSlides/notesSlide2.xml",
            "ppt/notesSlides/_rels/notesSlide2.xml.rels", "ppt/media/image2.png"}
    assert summary == {"path": str(out), "deleted_slide_parts": [SLIDE(2)], "deleted_relationship_ids": ["rId4"],
                       "survivor_count": 2, "part_count": len(part_names(deck)) - len(gone), "has_vba": False}
    assert part_names(out) == [n for n in part_names(deck) if n not in gone]
    types = read_part(out, "[Content_Types].xml")
    assert "/ppt/notesSlides/notesSlide2.xml" not in types and 'Extension="png"' in types
    assert "rId4" not in read_part(out, "ppt/_rels/presentation.xml.rels")
    with zipfile.ZipFile(out) as z:
        assert {i.date_time for i in z.infolist()} == {(1980, 1, 1, 0, 0, 0)}
    assert_no_new_defects(deck, out)
    assert pptx_titles(out) == ["Slide 1", "Slide 3"]


def test_delete_keeps_parts_that_something_kept_still_reaches(deck, tmp_path):
    # slide 3 also shows the picture of slide 1 (image1.png)
    src = rewrite_zip(deck, tmp_path / "shared.pptx", replace={
        "ppt/slides/_rels/slide3.xml.rels": lambda t: add_rel(t, "rId8", "image", "../media/image1.png")})
    out = tmp_path / "del.pptx"
    summary = json.loads(vn.delete_slides_json(str(src), str(out), [SLIDE(3), SLIDE(1)]))
    assert summary["deleted_slide_parts"] == [SLIDE(1), SLIDE(3)]
    assert summary["deleted_relationship_ids"] == ["rId3", "rId5"]
    names = part_names(out)
    assert "ppt/media/image1.png" not in names and "ppt/media/image2.png" in names
    assert "ppt/notesMasters/notesMaster1.xml" in names and "ppt/slideLayouts/slideLayout1.xml" in names
    assert_no_new_defects(src, out)


def test_delete_with_a_survivor_order(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=4)
    out = tmp_path / "del.pptx"
    vn.delete_slides_json(str(deck), str(out), [SLIDE(2)], ordered_survivor_parts=[SLIDE(4), SLIDE(1), SLIDE(3)])
    assert slide_id_list(out) == [("259", "rId6"), ("256", "rId3"), ("258", "rId5")]
    assert pptx_titles(out) == ["Slide 4", "Slide 1", "Slide 3"]
    assert json.loads(vn.delete_slides_json(str(deck), str(out), [SLIDE(2)], None))["survivor_count"] == 3


def test_delete_removes_links_to_deleted_slides(deck, tmp_path):
    jump = '<a:hlinkClick r:id="rId8" action="ppaction://hlinksldjump"/>'
    src = rewrite_zip(deck, tmp_path / "links.pptx", replace={
        "ppt/slides/_rels/slide1.xml.rels": lambda t: add_rel(t, "rId8", "slide", "slide2.xml"),
        SLIDE(1): lambda t: t.replace('<a:rPr lang="en-US"/>', f'<a:rPr lang="en-US">{jump}</a:rPr>', 1),
        "ppt/presentation.xml": lambda t: t.replace("<p:sldSz", '<p:custShowLst><p:custShow name="Short" id="0">'
                                                    '<p:sldLst><p:sld r:id="rId5"/><p:sld r:id="rId4"/></p:sldLst>'
                                                    "</p:custShow></p:custShowLst><p:sldSz"),
    })
    out = tmp_path / "del.pptx"
    vn.delete_slide_json(str(src), str(out), SLIDE(2))
    assert "rId8" not in read_part(out, "ppt/slides/_rels/slide1.xml.rels")
    slide = read_part(out, SLIDE(1))
    assert "hlinkClick" not in slide and '<a:rPr lang="en-US"></a:rPr>' in slide
    assert '<p:sldLst><p:sld r:id="rId5"/></p:sldLst>' in read_part(out, "ppt/presentation.xml")
    assert not package_defects(out)
    # the slide that linked nowhere else is written as it was
    assert read_part(out, SLIDE(3)) == read_part(src, SLIDE(3))


@pytest.mark.parametrize("targets, order, message", [
    ([], None, "no target slide parts specified for deletion"),
    ([SLIDE(1), SLIDE(2), SLIDE(1)], None, "duplicate target slide part specified for deletion: ppt/slides/slide1.xml"),
    (["/ppt/slides/slide1.xml"], None, "target slide part /ppt/slides/slide1.xml was not found in the presentation"),
    ([SLIDE(1), SLIDE(2), SLIDE(3)], None, "cannot delete all slides; presentation must contain at least one slide"),
    ([SLIDE(2)], [SLIDE(1)], "ordered survivor parts count (1) does not match surviving slides count (2)"),
    ([SLIDE(2)], [SLIDE(2), SLIDE(1)], "deleted slide part ppt/slides/slide2.xml cannot be included in ordered survivors"),
    ([SLIDE(2)], [SLIDE(1), SLIDE(1)], "duplicate survivor slide part in ordered survivors: ppt/slides/slide1.xml"),
    ([SLIDE(2)], [SLIDE(1), SLIDE(9)], "survivor slide part ppt/slides/slide9.xml was not found in the presentation"),
])
def test_delete_failures_write_nothing(deck, tmp_path, targets, order, message):
    out = tmp_path / "del.pptx"
    with pytest.raises(RuntimeError) as raised:
        vn.delete_slides_json(str(deck), str(out), targets, order)
    assert str(raised.value) == "invalid input: " + message
    assert not out.exists()


def test_delete_checks_the_target_list_before_opening_the_input(tmp_path):
    with pytest.raises(RuntimeError, match="^invalid input: duplicate target slide part"):
        vn.delete_slides_json(str(tmp_path / "missing.pptx"), str(tmp_path / "o.pptx"), [SLIDE(1), SLIDE(1)])


def test_delete_without_a_presentation_relationship(deck, tmp_path):
    src = rewrite_zip(deck, tmp_path / "src.pptx", drop={"ppt/_rels/presentation.xml.rels"})
    with pytest.raises(RuntimeError, match=r"^zip error: specified file not found in archive$"):
        vn.delete_slide_json(str(src), str(tmp_path / "o.pptx"), SLIDE(1))
