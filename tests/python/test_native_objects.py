"""The hidden entry points that hand the summaries over as Python objects: the same values as
json.loads of the JSON functions' text, the same failures, and nothing listed in the row list."""

import gc
import json
import weakref

import pytest

import velbrix_native
from support import corpus_decks, rewrite_zip, run, slide_with, sp, write_deck

SLIDE1 = "ppt/slides/slide1.xml"
SLIDE1_RELS = "ppt/slides/_rels/slide1.xml.rels"

GENERATED = {  # name -> write_deck arguments
    "plain": dict(slides=1),
    "notes-pictures": dict(slides=3, notes=True, picture_sizes=[300, 5000]),
    "tables-groups": dict(slides=4, tables=True, groups=True),
    "everything": dict(slides=5, notes=True, tables=True, groups=True, picture_sizes=[2048]),
}

# Texts the JSON writer escapes or replaces: quotes and backslashes, control characters written
# as character references, non-ASCII text, and bytes that are not UTF-8.
AWKWARD_SLIDE = slide_with(
    sp(2, "<a:p>" + run('say "hi" \\ back&#9;tab&#1;one') + run("caf\u00e9 \u20ac \U0001F600") + "</a:p>")
    + sp(3, "<a:p>" + run("\u00ff") + "</a:p>", descr="x")).replace("\u00ff".encode(), b"\xff\xfe")


def assert_same_as_json(deck):
    deck = str(deck)
    summary = json.loads(velbrix_native.summarize_presentation_json(deck))
    assert velbrix_native._summarize_presentation_objects(deck) == summary
    parsed = velbrix_native._summarize_presentation_parsed(deck, json.loads)
    assert parsed == summary and list(parsed) == list(summary)
    for index in range(summary["slide_count"]):
        assert velbrix_native._summarize_slide_at_index_objects(deck, index) == json.loads(
            velbrix_native.summarize_slide_at_index_json(deck, index))


@pytest.mark.parametrize("name", GENERATED)
def test_generated_decks_parse_alike(tmp_path, name):
    assert_same_as_json(write_deck(tmp_path / f"{name}.pptx", **GENERATED[name]))


def test_escaped_and_invalid_texts_parse_alike(tmp_path):
    base = write_deck(tmp_path / "base.pptx", slides=2)
    deck = rewrite_zip(base, tmp_path / "awkward.pptx", replace={
        SLIDE1: AWKWARD_SLIDE,
        SLIDE1_RELS: lambda rels: rels.replace("</Relationships>",
                                               '<Relationship Id="rId99" Type="http://example.com/x" '
                                               'Target="caf\udcc3\udca9-\udcff.bin" TargetMode="External"/>'
                                               "</Relationships>"),
    })
    assert_same_as_json(deck)
    texts = velbrix_native._summarize_slide_at_index_objects(str(deck), 0)["texts"]
    assert 'say "hi" \\ back\ttab\x01one' in texts and "\ufffd\ufffd" in texts


@pytest.mark.parametrize("deck", corpus_decks(), ids=lambda p: p.name)
def test_corpus_decks_parse_alike(deck):
    assert_same_as_json(deck)


def failure(function, *args):
    try:
        function(*args)
    except Exception as error:  # noqa: BLE001 - the type is what is compared
        return type(error), str(error)
    pytest.fail("the call succeeded")


DEEP_GROUPS = "<p:grpSp><p:grpSpPr/>" * 300 + "</p:grpSp>" * 300


@pytest.mark.parametrize("args", [
    ("missing.pptx",),
    ("not-a-zip.pptx",),
    ("deep.pptx",),
    (b"deck.pptx",),
    ("deck\0.pptx",),
    (),
    ("deck.pptx", "surplus"),
], ids=["missing", "not-a-zip", "slide-refused", "bytes-path", "nul-in-path", "no-argument", "surplus-argument"])
def test_presentation_failures_are_the_json_functions(tmp_path, monkeypatch, args):
    monkeypatch.chdir(tmp_path)
    deck = write_deck(tmp_path / "deck.pptx", slides=40)
    (tmp_path / "not-a-zip.pptx").write_bytes(b"plain text")
    # a slide late in the deck refused, after others were made
    rewrite_zip(deck, tmp_path / "deep.pptx", replace={
        "ppt/slides/slide37.xml": lambda xml: xml.replace("</p:spTree>", DEEP_GROUPS + "</p:spTree>")})
    kind, message = failure(velbrix_native.summarize_presentation_json, *args)
    # A binding failure names the function called.
    named = message.replace("summarize_presentation_json", "_summarize_presentation_objects")
    assert failure(velbrix_native._summarize_presentation_objects, *args) == (kind, named)
    if len(args) == 1:  # the parser given besides changes no failure
        named = message.replace("summarize_presentation_json", "_summarize_presentation_parsed")
        assert failure(velbrix_native._summarize_presentation_parsed, *args, json.loads) == (kind, named)


class ParseRefused(Exception):
    pass


class Parsed:
    """What the parser under test makes of a slide: an object whose release can be watched."""


def refusing_loads(refuse_at, made):
    """A parser that refuses its call number `refuse_at` (1-based) and every later one."""
    calls = []

    def loads(text):
        calls.append(json.loads(text))
        if len(calls) >= refuse_at:
            raise ParseRefused(len(calls))
        parsed = Parsed()
        made.add(parsed)
        return parsed

    return loads


@pytest.mark.parametrize("refuse_at", [1, 2, 25])
def test_a_refusing_parser_raises_its_exception_and_keeps_nothing(tmp_path, refuse_at):
    deck = str(write_deck(tmp_path / "deck.pptx", slides=40))
    made = weakref.WeakSet()
    with pytest.raises(ParseRefused) as raised:
        velbrix_native._summarize_presentation_parsed(deck, refusing_loads(refuse_at, made))
    assert raised.value.args == (refuse_at,)  # the first refusal, not a later one
    refusal = weakref.ref(raised.value)
    del raised
    gc.collect()
    assert refusal() is None and not made


def test_a_failing_deck_fails_as_the_json_function_whatever_the_parser(tmp_path):
    deck = write_deck(tmp_path / "deck.pptx", slides=40)
    rewrite_zip(deck, tmp_path / "deep.pptx", replace={
        "ppt/slides/slide37.xml": lambda xml: xml.replace("</p:spTree>", DEEP_GROUPS + "</p:spTree>")})
    expected = failure(velbrix_native.summarize_presentation_json, str(tmp_path / "deep.pptx"))
    assert failure(velbrix_native._summarize_presentation_parsed, str(tmp_path / "deep.pptx"),
                   refusing_loads(1, weakref.WeakSet())) == expected


def test_the_parser_makes_each_slide(tmp_path):
    deck = str(write_deck(tmp_path / "deck.pptx", slides=12, notes=True))
    summary = json.loads(velbrix_native.summarize_presentation_json(deck))
    parsed = velbrix_native._summarize_presentation_parsed(deck, lambda text: ("slide", json.loads(text)))
    assert parsed["slides"] == [("slide", slide) for slide in summary["slides"]]


@pytest.mark.parametrize("args, message", [
    (("deck.pptx",), "missing"),
    (("deck.pptx", 3), "'int' object is not callable"),
    (("deck.pptx", json.loads, 1), "at most"),
], ids=["no-parser", "not-callable", "surplus-argument"])
def test_parser_binding_refusals(tmp_path, monkeypatch, args, message):
    monkeypatch.chdir(tmp_path)
    write_deck(tmp_path / "deck.pptx", slides=1)
    kind, text = failure(velbrix_native._summarize_presentation_parsed, *args)
    assert kind is TypeError and message in text


@pytest.mark.parametrize("args", [
    ("deck.pptx", 2),
    ("deck.pptx", -1),
    ("deck.pptx", "0"),
    ("deck.pptx", 2**64),
    ("missing.pptx", 0),
], ids=["past-the-end", "negative", "text-index", "huge-index", "missing"])
def test_slide_failures_are_the_json_functions(tmp_path, monkeypatch, args):
    monkeypatch.chdir(tmp_path)
    write_deck(tmp_path / "deck.pptx", slides=2)
    kind, message = failure(velbrix_native.summarize_slide_at_index_json, *args)
    message = message.replace("summarize_slide_at_index_json", "_summarize_slide_at_index_objects")
    assert failure(velbrix_native._summarize_slide_at_index_objects, *args) == (kind, message)


def test_keywords_bind_as_in_the_json_functions(tmp_path):
    deck = str(write_deck(tmp_path / "deck.pptx", slides=2))
    assert velbrix_native._summarize_slide_at_index_objects(slide_index=1, path=deck) == json.loads(
        velbrix_native.summarize_slide_at_index_json(deck, 1))


def test_entry_points_are_left_out_of_the_row_list():
    listed = {row[0] for row in velbrix_native._frame_rows}
    assert "summarize_presentation_json" in listed
    assert not {"_summarize_presentation_objects", "_summarize_presentation_parsed",
                "_summarize_slide_at_index_objects"} & listed


@pytest.mark.parametrize("enabled", [True, False])
def test_collector_state_is_kept(tmp_path, enabled):
    deck = str(write_deck(tmp_path / "deck.pptx", slides=2))
    was = gc.isenabled()
    try:
        gc.enable() if enabled else gc.disable()
        velbrix_native._summarize_presentation_objects(deck)
        with pytest.raises(RuntimeError):
            velbrix_native._summarize_presentation_objects(str(tmp_path / "missing.pptx"))
        assert gc.isenabled() is enabled
    finally:
        gc.enable() if was else gc.disable()
