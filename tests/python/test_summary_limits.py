"""Summaries at the limits: slides of deeply nested elements of every kind the scanners pair
are summarised (or refused) quickly and without crashing, also in a thread with a small
stack; text in CDATA sections is text; invalid UTF-8 anywhere reads as U+FFFD."""

import json
import threading
import time
import zipfile

import pytest

import velbrix_native
from support import rewrite_zip, write_deck

SLIDE = "ppt/slides/slide1.xml"
NESTING = 100_000
TOO_DEEP = "^invalid input: slide part ppt/slides/slide1.xml: shape groups nested more than 256 levels deep$"


@pytest.fixture(scope="module")
def deck(tmp_path_factory):
    return write_deck(tmp_path_factory.mktemp("limits") / "deck.pptx", slides=1, notes=True)


NAMESPACES = " ".join(f'xmlns:{prefix}="http://schemas.openxmlformats.org/{uri}"' for prefix, uri in [
    ("a", "drawingml/2006/main"), ("p", "presentationml/2006/main"),
    ("r", "officeDocument/2006/relationships"), ("mc", "markup-compatibility/2006")])


def slide_with_tree(content):
    """A whole slide part whose shape tree holds `content`."""
    return (f'<p:sld {NAMESPACES}><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/>'
            f'</p:nvGrpSpPr><p:grpSpPr/>{content}</p:spTree></p:cSld></p:sld>').encode()


def nested(open_tag, close_tag, levels=NESTING, inner=""):
    return open_tag * levels + inner + close_tag * levels


def in_frame(content):
    return f"<p:graphicFrame><a:graphic><a:graphicData>{content}</a:graphicData></a:graphic></p:graphicFrame>"


def in_text_box(content):
    return (f'<p:sp><p:nvSpPr><p:cNvPr id="2" name="T"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr/>'
            f'<p:txBody>{content}</p:txBody></p:sp>')


# (name, shape-tree content, refused)
NESTED_CASES = [
    ("sp", nested("<p:sp>", "</p:sp>"), False),
    ("pic", nested("<p:pic>", "</p:pic>"), False),
    ("graphicFrame", nested("<p:graphicFrame>", "</p:graphicFrame>"), False),
    ("cxnSp", nested("<p:cxnSp>", "</p:cxnSp>"), False),
    ("grpSp", nested("<p:grpSp><p:grpSpPr/>", "</p:grpSp>"), True),
    ("grpSp, empty-element leaves", nested("<p:grpSp><p:grpSpPr/><p:grpSp/>", "</p:grpSp>"), True),
    ("grpSpPr", "<p:grpSp>" + nested("<p:grpSpPr>", "</p:grpSpPr>") + "</p:grpSp>", False),
    ("sp, empty-element inside", nested("<p:sp><p:sp/>", "</p:sp>"), False),
    ("AlternateContent", nested("<mc:AlternateContent>", "</mc:AlternateContent>", inner="<p:sp/>"), False),
    ("spTree", nested("<p:spTree>", "</p:spTree>"), False),
    ("tbl", in_frame(nested("<a:tbl>", "</a:tbl>")), False),
    ("tr", in_frame("<a:tbl>" + nested("<a:tr>", "</a:tr>") + "</a:tbl>"), False),
    ("tc", in_frame("<a:tbl><a:tr>" + nested("<a:tc>", "</a:tc>") + "</a:tr></a:tbl>"), False),
    ("tbl in tc", in_frame(nested("<a:tbl><a:tr><a:tc>", "</a:tc></a:tr></a:tbl>")), False),
    ("xfrm", in_text_box(nested("<a:xfrm>", "</a:xfrm>")), False),
    ("p", in_text_box(nested("<a:p>", "</a:p>")), False),
    ("r", in_text_box("<a:p>" + nested("<a:r>", "</a:r>") + "</a:p>"), False),
    ("unclosed tags", "<p:sp" * NESTING, False),
]


def summarize_slide(path):
    return velbrix_native.summarize_presentation_json(str(path))


@pytest.mark.parametrize("name, content, refused", NESTED_CASES, ids=[c[0] for c in NESTED_CASES])
def test_deep_nesting_is_summarised_or_refused_quickly(tmp_path, deck, name, content, refused):
    path = rewrite_zip(deck, tmp_path / "nested.pptx", {SLIDE: slide_with_tree(content)})
    start = time.perf_counter()
    if refused:
        with pytest.raises(RuntimeError, match=TOO_DEEP):
            summarize_slide(path)
    else:
        json.loads(summarize_slide(path))
    assert time.perf_counter() - start < 5, "quadratic time"  # well under a second when linear


def run_in_small_thread(function, stack_bytes=256 * 1024):
    """Runs `function` in a thread with a small stack; its result or its exception."""
    outcome = {}

    def target():
        try:
            outcome["result"] = function()
        except Exception as error:  # noqa: BLE001  (handed back to the test)
            outcome["error"] = error

    previous = threading.stack_size(stack_bytes)
    try:
        thread = threading.Thread(target=target)
        thread.start()
    finally:
        threading.stack_size(previous)
    thread.join()
    return outcome


def group_levels(levels):
    leaf = '<p:sp><p:nvSpPr><p:cNvPr id="9" name="Leaf"/></p:nvSpPr></p:sp>'
    return nested('<p:grpSp><p:nvGrpSpPr><p:cNvPr id="2" name="G"/></p:nvGrpSpPr><p:grpSpPr/>', "</p:grpSp>",
                  levels, leaf)


@pytest.mark.parametrize("levels", [256, 257, 1500, NESTING])
def test_deep_groups_in_a_thread_with_a_small_stack(tmp_path, deck, levels):
    path = rewrite_zip(deck, tmp_path / "groups.pptx", {SLIDE: slide_with_tree(group_levels(levels))})
    outcome = run_in_small_thread(lambda: velbrix_native.summarize_slide_at_index_json(str(path), 0))
    if levels <= 256:
        shape = json.loads(outcome["result"])["shapes"][0]
        for _ in range(levels):
            (shape,) = shape["children"]
        assert shape["name"] == "Leaf"
    else:
        assert isinstance(outcome["error"], RuntimeError)
        assert str(outcome["error"]) == TOO_DEEP.strip("^$")


def text_box(paragraph_xml):
    return in_text_box(f"<a:bodyPr/><a:p><a:r><a:t>{paragraph_xml}</a:t></a:r></a:p>")


def test_cdata_is_text(tmp_path, deck):
    path = rewrite_zip(deck, tmp_path / "cdata.pptx", {SLIDE: slide_with_tree(text_box("A<![CDATA[B <&>]]>C"))})
    slide = json.loads(summarize_slide(path))["slides"][0]
    assert slide["texts"] == ["AB <&>C"]
    assert slide["shapes"][0]["paragraph_runs"] == [["AB <&>C"]]
    pptx = pytest.importorskip("pptx")
    assert pptx.Presentation(str(path)).slides[0].shapes[0].text_frame.text == "AB <&>C"


def test_invalid_utf8_reads_as_replacement_characters(tmp_path, deck):
    with zipfile.ZipFile(deck) as archive:
        notes = archive.read("ppt/notesSlides/notesSlide1.xml").replace(b"Notes of slide 1", b"Notes \xff")
        rels = archive.read("ppt/slides/_rels/slide1.xml.rels").replace(b"slideLayout1.xml", b"slideLayout1\xe2\x82.xml")
    path = rewrite_zip(deck, tmp_path / "utf8.pptx", {
        SLIDE: slide_with_tree(text_box("caf\u00e9 @")).replace(b"@", b"\xc3"),
        "ppt/notesSlides/notesSlide1.xml": notes,
        "ppt/slides/_rels/slide1.xml.rels": rels,
    })
    summary = json.loads(summarize_slide(path))
    slide = summary["slides"][0]
    assert slide["texts"] == ["caf\u00e9 \ufffd"]
    assert slide["shapes"][0]["text"] == "caf\u00e9 \ufffd"
    assert slide["notes"] == ["Notes \ufffd"]
    assert slide["relationships"][0]["target"] == "../slideLayouts/slideLayout1\ufffd.xml"
    assert json.loads(velbrix_native.summarize_slide_at_index_json(str(path), 0)) == slide
