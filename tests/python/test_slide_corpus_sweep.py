"""Slide lifecycle over every real deck of the corpus that has slides, and the LibreOffice-written
decks: a blank slide, a duplicate of each slide, the deletion of each slide and a deletion with
the survivors in reverse order. Every output keeps its package sound (no defect and no kind of
schema violation its input lacked) and reads back in python-pptx with the expected slides in the
expected order."""

import posixpath
import re
import zipfile

import pytest

import velbrix_native as vn
from package_checks import NewDefects, assert_no_new_defects, assert_no_new_violations
from support import sweep_decks

# The copy rules of duplication, by relationship type ending; anything else is refused.
COPY_SUFFIXES = ("/slideLayout", "/image", "/audio", "/video", "/media", "/chart", "/notesSlide", "/comments",
                 "/comment", "/oleObject", "/package")
REL_RE = re.compile(r"<Relationship\b([^>]*?)/?>")


def attribute(tag, name):
    found = re.search(rf'\b{name}="([^"]*)"', tag)
    return found.group(1) if found else None


def slide_parts(path):
    """The slide parts in the order of the presentation's slide-id list."""
    with zipfile.ZipFile(path) as z:
        presentation = z.read("ppt/presentation.xml").decode()
        rels = z.read("ppt/_rels/presentation.xml.rels").decode()
    targets = {attribute(t, "Id"): attribute(t, "Target") for t in REL_RE.findall(rels)}
    ids = re.findall(r'<p:sldId [^>]*r:id="(\w+)"', presentation)
    return [posixpath.normpath(posixpath.join("ppt", targets[i])) for i in ids]


def refusal(path, slide):
    """The copy-policy error that duplicating `slide` must raise, or None."""
    with zipfile.ZipFile(path) as z:
        rels_name = f"{posixpath.dirname(slide)}/_rels/{posixpath.basename(slide)}.rels"
        tags = REL_RE.findall(z.read(rels_name).decode()) if rels_name in z.namelist() else []
    rels = sorted(((attribute(t, "Id") or "", attribute(t, "Target") or "", attribute(t, "Type") or "",
                    attribute(t, "TargetMode")) for t in tags), key=lambda r: (r[0].encode(), r[1].encode()))
    for _, _, kind, mode in rels:
        if (mode or "").lower() != "external" and not kind.endswith(COPY_SUFFIXES):
            return f"invalid input: cannot duplicate slide relationship type {kind} without an explicit copy policy"
    return None


def slide_count(path):
    with zipfile.ZipFile(path) as z:
        return sum(1 for n in z.namelist() if re.fullmatch(r"ppt/slides/slide\d+\.xml", n))


def params(decks):
    return [pytest.param(d, id=d.stem) for d in decks]


DECKS = [d for d in sweep_decks() if slide_count(d) > 0]
if not DECKS:
    pytest.skip("no decks with slides found", allow_module_level=True)


def slide_contents(path):
    """Per slide, as python-pptx reads it: each shape's type, name and text."""
    pptx = pytest.importorskip("pptx")
    return [[(s.shape_type, s.name, s.text_frame.text if s.has_text_frame else None) for s in slide.shapes]
            for slide in pptx.Presentation(str(path)).slides]


class Checks:
    """Outputs of one deck, each with the slide contents expected in python-pptx. The schema
    checks run for every output as it comes; new package defects are gathered and raised after
    the python-pptx reading (where python-pptx is installed), so that a package defect (which a
    known fault may be marked xfail for, raises=NewDefects) never keeps the other checks from
    running."""

    def __init__(self, deck):
        self.deck = deck
        self.expected = []
        self.defects = []

    def output(self, out, expected):
        try:
            assert_no_new_defects(self.deck, out)
        except NewDefects as defects:
            self.defects.append(str(defects))
        assert_no_new_violations(self.deck, out)
        self.expected.append((out, expected))

    def read_back(self):
        try:
            import pptx  # noqa: F401
        except ImportError:
            pptx = None
        if pptx is not None:
            source = slide_contents(self.deck)
            for out, expected in self.expected:
                assert slide_contents(out) == expected(source), out
        if self.defects:
            raise NewDefects("\n".join(self.defects))
        if pptx is None:
            pytest.skip("python-pptx is not installed")


@pytest.mark.parametrize("deck", params(DECKS))
def test_blank_slide(deck, tmp_path):
    checks = Checks(deck)
    out = tmp_path / "blank.pptx"
    vn.add_blank_slide_json(str(deck), str(out))
    assert slide_parts(out)[:-1] == slide_parts(deck)
    checks.output(out, lambda source: source + [slide_contents(out)[-1]])
    checks.read_back()


@pytest.mark.parametrize("deck", params(DECKS))
def test_duplicate_each_slide(deck, tmp_path):
    checks = Checks(deck)
    for i, slide in enumerate(slide_parts(deck)):
        out = tmp_path / f"dup{i}.pptx"
        expected_error = refusal(deck, slide)
        if expected_error:
            with pytest.raises(RuntimeError) as raised:
                vn.duplicate_slide_json(str(deck), str(out), slide)
            assert str(raised.value) == expected_error
            assert not out.exists()
            continue
        vn.duplicate_slide_json(str(deck), str(out), slide)
        checks.output(out, lambda source, i=i: source + [source[i]])
    checks.read_back()


@pytest.mark.parametrize("deck", params([d for d in DECKS if slide_count(d) > 1]))
def test_delete_each_slide(deck, tmp_path):
    checks = Checks(deck)
    slides = slide_parts(deck)
    for i, slide in enumerate(slides):
        out = tmp_path / f"del{i}.pptx"
        vn.delete_slide_json(str(deck), str(out), slide)
        assert slide_parts(out) == slides[:i] + slides[i + 1:]
        checks.output(out, lambda source, i=i: source[:i] + source[i + 1:])
    out = tmp_path / "reversed.pptx"
    survivors = slides[1:][::-1]
    vn.delete_slides_json(str(deck), str(out), [slides[0]], survivors)
    assert slide_parts(out) == survivors
    checks.output(out, lambda source: source[1:][::-1])
    checks.read_back()
