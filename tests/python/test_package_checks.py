"""The package checks the other tests rely on: each defect they name, on the smallest change of a
generated deck, and the schema comparison by kind (digits folded) where openxml-audit is
installed."""

import pytest

from make_deck import deck_parts
from package_checks import (NewViolations, assert_no_new_violations, package_defects, schema_checks_available,
                            violation_kinds)
from support import CT_RELS, add_override, add_rel, list_rels_by_override, write_parts

TYPES = "[Content_Types].xml"
SLIDE1_RELS = "ppt/slides/_rels/slide1.xml.rels"


def patched_deck(path, change):
    parts = {name: data.decode() for name, data in deck_parts(slides=2, notes=True)}
    return write_parts(path, change(parts).items())


# Change of the generated deck -> the defects it shows.
CASES = {
    "sound": (lambda d: d, set()),
    "rels-by-override": (lambda d: {**d, TYPES: list_rels_by_override(d[TYPES], d)}, set()),
    "rels-part-without-content-type": (
        lambda d: {**d, TYPES: list_rels_by_override(d[TYPES], d, but=[SLIDE1_RELS])},
        {f"no content type: {SLIDE1_RELS}"}),
    "override-without-part": (
        lambda d: {**d, TYPES: add_override(d[TYPES], "ppt/slides/_rels/slide9.xml.rels", CT_RELS)},
        {"Override without part: /ppt/slides/_rels/slide9.xml.rels"}),
    "dangling-relationship": (
        lambda d: {**d, SLIDE1_RELS: add_rel(d[SLIDE1_RELS], "rId9", "image", "../media/missing.png")},
        {f"dangling relationship: {SLIDE1_RELS} rId9 -> ppt/media/missing.png"}),
    "duplicate-relationship-id": (
        lambda d: {**d, SLIDE1_RELS: add_rel(d[SLIDE1_RELS], "rId1", "image", "../media/missing.png")},
        {f"duplicate relationship id: {SLIDE1_RELS}",
         f"dangling relationship: {SLIDE1_RELS} rId1 -> ppt/media/missing.png"}),
}


@pytest.mark.parametrize("change, expected", CASES.values(), ids=CASES.keys())
def test_package_defects(tmp_path, change, expected):
    assert package_defects(patched_deck(tmp_path / "deck.pptx", change)) == expected


# A slide whose text box names its properties in the wrong order: a child out of order.
def out_of_order(slide):
    return slide.replace('<p:cNvSpPr txBox="1"/><p:nvPr/>', '<p:nvPr/><p:cNvSpPr txBox="1"/>', 1)


@pytest.mark.skipif(not schema_checks_available(), reason="openxml-audit is not installed")
def test_violations_compare_by_kind(tmp_path):
    sound = patched_deck(tmp_path / "sound.pptx", lambda d: d)
    one = patched_deck(tmp_path / "one.pptx", lambda d: {
        **d, "ppt/slides/slide1.xml": out_of_order(d["ppt/slides/slide1.xml"])})
    both = patched_deck(tmp_path / "both.pptx", lambda d: {
        **d, **{f"ppt/slides/slide{n}.xml": out_of_order(d[f"ppt/slides/slide{n}.xml"]) for n in (1, 2)}})
    added = violation_kinds(one) - violation_kinds(sound)
    assert added and all(part == "/ppt/slides/slide#.xml" for part, _ in added)
    assert violation_kinds(both) == violation_kinds(one)  # the same kind on another slide is no new kind
    assert_no_new_violations(one, both)
    with pytest.raises(NewViolations, match="adds schema violations"):
        assert_no_new_violations(sound, one)
