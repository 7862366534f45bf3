"""summarize_presentation_json and summarize_slide_at_index_json: record layout, generated
decks with tables, groups, notes and pictures, damaged decks, failures, and a sweep over
every deck of the corpus."""

import json
import zipfile

import pytest

import velbrix_native
from support import corpus_decks, rewrite_zip, write_deck

CORPUS = corpus_decks()
needs_corpus = pytest.mark.skipif(not CORPUS, reason="no corpus of real decks found (set VELBRIX_CORPUS)")

PRESENTATION_FIELDS = ["path", "slide_count", "slides", "has_vba"]
SLIDE_FIELDS = ["part", "texts", "shapes", "tables", "notes", "relationships", "image_relationships",
                "chart_relationships", "comment_relationships", "media_relationships", "ole_relationships",
                "has_transition", "has_timing"]
SHAPE_FIELDS = ["id", "name", "kind", "is_placeholder", "placeholder_type", "placeholder_idx", "text", "paragraphs",
                "paragraph_runs", "paragraph_line_breaks", "paragraph_fields", "paragraph_run_bold",
                "paragraph_run_italic", "paragraph_run_underline", "paragraph_run_font_size",
                "paragraph_run_font_name", "tables", "relationship_ids", "has_chart", "has_picture", "has_group",
                "transform", "effective_transform", "children"]
TABLE_FIELDS = ["rows", "row_count", "col_count"]
TRANSFORM_FIELDS = ["x", "y", "cx", "cy"]
RELATIONSHIP_FIELDS = ["id", "relationship_type", "target", "target_mode"]


def summarize(path):
    return json.loads(velbrix_native.summarize_presentation_json(str(path)))


def slide_at(path, index):
    return json.loads(velbrix_native.summarize_slide_at_index_json(str(path), index))


@pytest.fixture
def full_deck(tmp_path):
    """Three slides, each with a title, a text box, a 3 x 3 table and a group of two text
    boxes; notes on every slide; two pictures on the first two slides."""
    return write_deck(tmp_path / "full.pptx", slides=3, notes=True, picture_sizes=[100, 200], tables=True,
                      groups=True)


def test_fields_in_record_order(full_deck):
    summary = summarize(full_deck)
    assert list(summary) == PRESENTATION_FIELDS
    slide = summary["slides"][0]
    assert list(slide) == SLIDE_FIELDS
    assert list(slide["relationships"][0]) == RELATIONSHIP_FIELDS
    assert list(slide["tables"][0]) == TABLE_FIELDS
    for shape in slide["shapes"]:
        assert list(shape) == SHAPE_FIELDS
    group = slide["shapes"][-1]
    assert list(group["transform"]) == TRANSFORM_FIELDS
    assert list(group["children"][0]) == SHAPE_FIELDS


def test_generated_deck(full_deck):
    summary = summarize(full_deck)
    assert summary["path"] == str(full_deck)
    assert summary["slide_count"] == 3 and not summary["has_vba"]
    assert [s["part"] for s in summary["slides"]] == [f"ppt/slides/slide{n}.xml" for n in (1, 2, 3)]

    first = summary["slides"][0]
    assert first["texts"][:2] == ["Slide 1", "Text of slide 1"]
    assert [(s["id"], s["name"], s["kind"]) for s in first["shapes"]] == [
        ("2", "Title 1", "shape"), ("3", "TextBox 2", "shape"), ("4", "Picture 3", "picture"),
        ("5", "Table 4", "graphic_frame"), ("6", "Group 5", "group")]
    title, box, picture, frame, group = first["shapes"]
    assert (title["is_placeholder"], title["placeholder_type"], title["transform"]) == (True, "title", None)
    assert box["paragraph_runs"] == [["Text of slide 1"]] and box["paragraph_run_bold"] == [[None]]
    assert picture["has_picture"] and picture["relationship_ids"] == ["rId3"]
    rows = [[f"S1R{r}C{c}" for c in (1, 2, 3)] for r in (1, 2, 3)]
    assert frame["tables"] == [{"rows": rows, "row_count": 3, "col_count": 3}] == first["tables"]
    assert frame["transform"] == {"x": 914400, "y": 2743200, "cx": 5486400, "cy": 1112520}

    # The group is placed at half the size of its child space.
    assert group["has_group"] and group["text"] == "Group text 1 of slide 1\nGroup text 2 of slide 1"
    assert [c["effective_transform"] for c in group["children"]] == [
        {"x": 5029200, "y": 4572000, "cx": 1828800, "cy": 457200},
        {"x": 5029200, "y": 5029200, "cx": 1828800, "cy": 457200}]
    assert group["children"][1]["transform"] == {"x": 0, "y": 914400, "cx": 3657600, "cy": 914400}

    assert first["notes"] == ["Notes of slide 1"]
    assert [r["id"] for r in first["relationships"]] == ["rId1", "rId2", "rId3"]
    assert [r["target"] for r in first["image_relationships"]] == ["../media/image1.png"]
    assert first["media_relationships"] == first["chart_relationships"] == []
    assert not first["has_transition"] and not first["has_timing"]
    assert summary["slides"][2]["image_relationships"] == []


def test_slide_at_index_is_the_slide_of_the_presentation(full_deck):
    summary = summarize(full_deck)
    for index, slide in enumerate(summary["slides"]):
        assert slide_at(full_deck, index) == slide
    text = velbrix_native.summarize_slide_at_index_json(path=str(full_deck), slide_index=1)
    assert text.startswith('{\n  "part": "ppt/slides/slide2.xml",\n  "texts": [\n    "Slide 2",')


def test_presentation_without_slides(tmp_path):
    deck = write_deck(tmp_path / "empty.pptx", slides=0)
    assert velbrix_native.summarize_presentation_json(str(deck)) == (
        '{\n  "path": "' + str(deck) + '",\n  "slide_count": 0,\n  "slides": [],\n  "has_vba": false\n}')
    with pytest.raises(RuntimeError, match="^invalid input: slide index 0 was not found$"):
        velbrix_native.summarize_slide_at_index_json(str(deck), 0)


@pytest.mark.parametrize("index, error, message", [
    (3, RuntimeError, "^invalid input: slide index 3 was not found$"),
    (2 ** 64 - 1, RuntimeError, "^invalid input: slide index 18446744073709551615 was not found$"),
    (-1, OverflowError, None),
    (2 ** 64, OverflowError, None),
])
def test_slide_index_out_of_range(full_deck, index, error, message):
    with pytest.raises(error, match=message):
        velbrix_native.summarize_slide_at_index_json(str(full_deck), index)


@pytest.mark.parametrize("function, args", [
    (velbrix_native.summarize_presentation_json, ()),
    (velbrix_native.summarize_slide_at_index_json, (0,)),
])
def test_unreadable_inputs(tmp_path, function, args):
    with pytest.raises(RuntimeError, match="^io error: "):
        function(str(tmp_path / "missing.pptx"), *args)
    (tmp_path / "text.pptx").write_text("not a package")
    with pytest.raises(RuntimeError, match="^zip error: "):
        function(str(tmp_path / "text.pptx"), *args)


def test_malformed_slide_is_reported_not_raised(tmp_path, full_deck):
    slide = zipfile.ZipFile(full_deck).read("ppt/slides/slide2.xml").decode()
    cut = slide.index("<p:pic>") if "<p:pic>" in slide else slide.index("<p:graphicFrame>")
    broken = slide[:cut] + "<a:t>dangling</p:sld>"
    deck = rewrite_zip(full_deck, tmp_path / "broken.pptx", {"ppt/slides/slide2.xml": broken.encode()})
    slide = summarize(deck)["slides"][1]
    assert slide["texts"] == ["Slide 2", "Text of slide 2"]
    assert [s["id"] for s in slide["shapes"]] == []  # the shape tree has no end any more
    assert slide["notes"] == ["Notes of slide 2"]


def test_missing_notes_part_gives_no_notes(tmp_path, full_deck):
    deck = rewrite_zip(full_deck, tmp_path / "no-notes.pptx", drop={"ppt/notesSlides/notesSlide1.xml"})
    summary = summarize(deck)
    assert summary["slides"][0]["notes"] == []
    assert summary["slides"][1]["notes"] == ["Notes of slide 2"]


def test_macro_project_and_relationship_groups(tmp_path, full_deck):
    rels_name = "ppt/slides/_rels/slide3.xml.rels"
    rels = zipfile.ZipFile(full_deck).read(rels_name).decode()
    root = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    extra = "".join(f'<Relationship Id="rId{n}" Type="{root}{kind}" Target="{target}"{mode}/>' for n, kind, target, mode in [
        (7, "video", "../media/m.mp4", ""), (8, "chart", "../charts/chart1.xml", ""),
        (9, "comments", "../comments/comment1.xml", ""), (10, "oleObject", "https://example.com/x", ' TargetMode="External"'),
        (11, "package", "../embeddings/p.pptx", "")])
    rels = rels.replace("</Relationships>", extra + "</Relationships>")
    slide = zipfile.ZipFile(full_deck).read("ppt/slides/slide3.xml").decode()
    slide = slide.replace("</p:cSld>", '</p:cSld><p:transition spd="fast"/><p:timing><p:tnLst/></p:timing>')
    deck = rewrite_zip(full_deck, tmp_path / "rels.pptx", {rels_name: rels.encode(), "ppt/slides/slide3.xml": slide.encode()})
    with zipfile.ZipFile(deck, "a") as archive:
        archive.writestr("ppt/vbaProject.bin", b"\0")
    summary = summarize(deck)
    assert summary["has_vba"]
    third = summary["slides"][2]
    ids = lambda key: [r["id"] for r in third[key]]  # noqa: E731
    assert ids("relationships") == ["rId1", "rId10", "rId11", "rId2", "rId7", "rId8", "rId9"]
    assert (ids("media_relationships"), ids("chart_relationships"), ids("comment_relationships"),
            ids("ole_relationships")) == (["rId7"], ["rId8"], ["rId9"], ["rId10", "rId11"])
    assert third["ole_relationships"][0]["target_mode"] == "External"
    assert third["has_transition"] and third["has_timing"]


@needs_corpus
@pytest.mark.parametrize("path", [pytest.param(p, id=p.name) for p in CORPUS])
def test_corpus_summaries(path):
    summary = summarize(path)
    assert summary["slide_count"] == len(summary["slides"])
    for index, slide in enumerate(summary["slides"]):
        assert slide_at(path, index) == slide
    with pytest.raises(RuntimeError, match=f"^invalid input: slide index {summary['slide_count']} was not found$"):
        velbrix_native.summarize_slide_at_index_json(str(path), summary["slide_count"])
