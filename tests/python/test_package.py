"""inspect_package_json and roundtrip_package_json against zipfile + hashlib, on generated
decks, small hand-made archives and every deck of the corpus."""

import json
import os
import stat

import pytest

import velbrix_native
from support import corpus_decks, pretty_json, write_deck, write_parts, zip_manifest

CORPUS = corpus_decks()
needs_corpus = pytest.mark.skipif(not CORPUS, reason="no corpus of real decks found (set VELBRIX_CORPUS)")


def corpus_params():
    return [pytest.param(p, id=p.name) for p in CORPUS]


def test_generated_deck_matches_zipfile(deck):
    assert velbrix_native.inspect_package_json(str(deck)) == pretty_json(zip_manifest(deck))


@needs_corpus
@pytest.mark.parametrize("path", corpus_params())
def test_corpus_inspection_matches_zipfile(path):
    assert json.loads(velbrix_native.inspect_package_json(str(path))) == zip_manifest(path)


@needs_corpus
@pytest.mark.parametrize("path", corpus_params())
def test_corpus_round_trip_is_byte_identical(path, tmp_path):
    output = tmp_path / "copy.pptx"
    manifest = json.loads(velbrix_native.roundtrip_package_json(str(path), str(output)))
    assert output.read_bytes() == path.read_bytes()
    assert manifest == zip_manifest(path, spelled=str(output))


@pytest.mark.parametrize("entries, expected_names, kinds", [
    ([], [], []),
    ([("b.xml", b"b"), ("A.xml", b"A"), ("a.xml", b"a")], ["A.xml", "a.xml", "b.xml"], ["xml"] * 3),
    ([("ppt/", None), ("ppt/media/", None), ("ppt/media/image1.xml", b"<x/>"), ("ppt/media/image1.PNG", b"\x89"),
      ("ppt/embeddings/oleObject1.bin", b"ole"), ("ppt/vbaProject.bin", b"vba"),
      ("ppt/_rels/vbaProject.bin.rels", b"<r/>"), ("docProps/thumbnail.jpeg", b"")],
     ["docProps/thumbnail.jpeg", "ppt/", "ppt/_rels/vbaProject.bin.rels", "ppt/embeddings/oleObject1.bin",
      "ppt/media/", "ppt/media/image1.PNG", "ppt/media/image1.xml", "ppt/vbaProject.bin"],
     ["binary", "binary", "relationships", "embedding", "media", "media", "xml", "vba"]),
], ids=["empty", "byte-order", "kinds-and-directories"])
def test_manifest_order_and_kinds(tmp_path, entries, expected_names, kinds):
    package = write_parts(tmp_path / "p.zip", entries)
    manifest = json.loads(velbrix_native.inspect_package_json(str(package)))
    assert [p["name"] for p in manifest["parts"]] == expected_names
    assert [p["kind"] for p in manifest["parts"]] == kinds
    assert manifest == zip_manifest(package)


def test_empty_manifest_renders_an_empty_array(tmp_path):
    package = write_parts(tmp_path / "empty.zip", [])
    assert velbrix_native.inspect_package_json(str(package)) == '{\n  "path": "%s",\n  "parts": []\n}' % package


def test_path_is_reported_as_spelled(deck, monkeypatch):
    monkeypatch.chdir(deck.parent)
    for spelled in ["deck.pptx", "./deck.pptx", "../" + deck.parent.name + "/deck.pptx"]:
        assert json.loads(velbrix_native.inspect_package_json(spelled))["path"] == spelled


@pytest.mark.parametrize("function", ["inspect_package_json", "roundtrip_package_json"])
@pytest.mark.parametrize("content, prefix", [(None, "io error: "), (b"not a zip archive", "zip error: ")],
                         ids=["missing", "not-zip"])
def test_unreadable_input_raises(tmp_path, function, content, prefix):
    source = tmp_path / "in.pptx"
    if content is not None:
        source.write_bytes(content)
    args = [str(source)] + ([str(tmp_path / "out.pptx")] if function.startswith("roundtrip") else [])
    with pytest.raises(RuntimeError, match=f"^{prefix}"):
        getattr(velbrix_native, function)(*args)


def test_failed_round_trip_writes_nothing(tmp_path):
    output = tmp_path / "out.pptx"
    with pytest.raises(RuntimeError, match="^io error: "):
        velbrix_native.roundtrip_package_json(str(tmp_path / "missing.pptx"), str(output))
    assert os.listdir(tmp_path) == []


def test_round_trip_onto_itself_leaves_the_file_unchanged(deck):
    before = deck.read_bytes()
    manifest = json.loads(velbrix_native.roundtrip_package_json(str(deck), str(deck)))
    assert deck.read_bytes() == before
    assert manifest == zip_manifest(deck)
    assert os.listdir(deck.parent) == [deck.name]


def test_round_trip_creates_parents_and_keeps_permissions(deck, tmp_path):
    os.chmod(deck, 0o640)
    output = tmp_path / "a" / "b" / "copy.pptx"
    velbrix_native.roundtrip_package_json(str(deck), str(output))
    assert output.read_bytes() == deck.read_bytes()
    assert stat.S_IMODE(output.stat().st_mode) == 0o640


def test_round_trip_replaces_an_existing_output(deck, tmp_path):
    output = tmp_path / "old.pptx"
    output.write_bytes(b"x" * 10_000_000)
    velbrix_native.roundtrip_package_json(str(deck), str(output))
    assert output.read_bytes() == deck.read_bytes()


def test_python_pptx_opens_generated_and_round_tripped_decks(tmp_path):
    pptx = pytest.importorskip("pptx")
    deck = write_deck(tmp_path / "d.pptx", slides=2, notes=True, picture_sizes=[500])
    output = tmp_path / "copy.pptx"
    velbrix_native.roundtrip_package_json(str(deck), str(output))
    presentation = pptx.Presentation(str(output))
    assert [s.shapes.title.text for s in presentation.slides] == ["Slide 1", "Slide 2"]
    assert presentation.slides[1].notes_slide.notes_text_frame.text == "Notes of slide 2"
