"""Summaries against python-pptx over every deck of the corpus and a generated deck with
tables and groups: slide parts in order, top-level shapes (id, name), shape texts, positions,
group children, table cell texts and notes text.

python-pptx joins paragraphs with a line feed and renders a line break as a vertical tab, as
our shape texts do. Both skip shapes inside "mc:AlternateContent" at the top of a shape tree
(python-pptx lists only shape elements), so no difference is expected anywhere; the notes
differ in form only (python-pptx gives the body placeholder's text, we give every text element
of the notes page), which the notes check allows for.
"""

import json

import pytest

import velbrix_native
from support import corpus_decks, write_deck

pptx = pytest.importorskip("pptx")
from pptx.shapes.group import GroupShape  # noqa: E402

DECKS = [pytest.param(p, id=p.name) for p in corpus_decks()]


@pytest.fixture(scope="module")
def generated_deck(tmp_path_factory):
    return write_deck(tmp_path_factory.mktemp("peer") / "deck.pptx", slides=4, notes=True, picture_sizes=[64],
                      tables=True, groups=True)


def position(shape):
    return [shape.left, shape.top, shape.width, shape.height]


def check_shape(theirs, ours, where):
    where = f"{where}/{theirs.name}"
    assert (str(theirs.shape_id), theirs.name) == (ours["id"], ours["name"]), where
    if theirs.has_text_frame:
        assert ours["text"] == theirs.text_frame.text, where
    if getattr(theirs, "has_table", False) and theirs.has_table:
        rows = [[cell.text for cell in row.cells] for row in theirs.table.rows]
        assert [t["rows"] for t in ours["tables"]] == [rows], where
    # python-pptx reports a placeholder's inherited position; ours reports what the shape says.
    transform = ours["transform"]
    if transform is not None:
        assert [transform[k] for k in ("x", "y", "cx", "cy")] == position(theirs), where
    elif not theirs.is_placeholder:
        assert position(theirs) == [None] * 4, where
    if isinstance(theirs, GroupShape):
        children = list(theirs.shapes)
        assert len(children) == len(ours["children"]), where
        for child, summary in zip(children, ours["children"]):
            check_shape(child, summary, where)


def notes_runs(slide):
    """The non-blank run texts of the notes body, each trimmed, in order."""
    if not slide.has_notes_slide or slide.notes_slide.notes_text_frame is None:
        return []
    frame = slide.notes_slide.notes_text_frame
    return [run.text.strip() for p in frame.paragraphs for run in p.runs if run.text.strip()]


def is_subsequence(items, sequence):
    rest = iter(sequence)
    return all(any(item == candidate for candidate in rest) for item in items)


def compare_with_peer(path):
    theirs = pptx.Presentation(str(path))
    ours = json.loads(velbrix_native.summarize_presentation_json(str(path)))
    slides = list(theirs.slides)
    assert [s["part"] for s in ours["slides"]] == [str(s.part.partname).lstrip("/") for s in slides]
    for slide, summary in zip(slides, ours["slides"]):
        shapes = list(slide.shapes)
        assert [(s["id"], s["name"]) for s in summary["shapes"]] == [(str(s.shape_id), s.name) for s in shapes]
        for shape, shape_summary in zip(shapes, summary["shapes"]):
            check_shape(shape, shape_summary, summary["part"])
        assert is_subsequence(notes_runs(slide), summary["notes"]), summary["part"]
        if not slide.has_notes_slide:
            assert summary["notes"] == [], summary["part"]


def test_generated_deck_agrees_with_python_pptx(generated_deck):
    compare_with_peer(generated_deck)


@pytest.mark.skipif(not DECKS, reason="no corpus of real decks found (set VELBRIX_CORPUS)")
@pytest.mark.parametrize("path", DECKS)
def test_corpus_deck_agrees_with_python_pptx(path):
    compare_with_peer(path)
