"""Damaged input never crashes the interpreter: every call either succeeds or raises
RuntimeError. Decks of the corpus are damaged in reproducible ways (bytes of slide XML
changed, cut or spliced with markup; the archive itself cut or bit-flipped), then every
registered reading and editing call runs on them."""

import io
import random
import zipfile

import pytest

import velbrix_native as v
from support import corpus_decks

DECKS = corpus_decks()
SPLICES = [b"<p:sp>", b"</p:sp>", b"<a:t>", b"&amp;", b"<p:grpSp>", b"<a:br/>", b"<a:tbl>", b"\xff\xfe"]


def damage_xml(rng, data):
    data = bytearray(data)
    for _ in range(rng.randint(1, 8)):
        at = rng.randrange(len(data)) if data else 0
        roll = rng.random()
        if roll < 0.4 and data:
            data[at] = rng.choice(b"<>/&\"'=:xp ")
        elif roll < 0.7 and data:
            del data[at:at + rng.randint(1, 40)]
        else:
            data[at:at] = rng.choice(SPLICES)
    return bytes(data)


def damaged_parts(rng, deck):
    with zipfile.ZipFile(deck) as zin:
        names = zin.namelist()
        victim = rng.choice([n for n in names if n.endswith((".xml", ".rels"))])
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w") as zout:
            for name in names:
                data = zin.read(name)
                if name == victim or (name.startswith("ppt/slides/slide") and rng.random() < 0.3):
                    data = damage_xml(rng, data)
                zout.writestr(name, data)
    return buffer.getvalue()


def damaged_archive(rng, deck):
    data = bytearray(deck.read_bytes())
    if rng.random() < 0.3:
        return bytes(data[:rng.randrange(len(data))])
    for _ in range(rng.randint(1, 20)):
        data[rng.randrange(len(data))] = rng.randrange(256)
    return bytes(data)


def calls(path, out, rng):
    slide = "ppt/slides/slide1.xml"
    return [
        lambda: v.inspect_package_json(path),
        lambda: v.roundtrip_package_json(path, out),
        lambda: v.summarize_presentation_json(path),
        lambda: v.summarize_slide_at_index_json(path, 0),
        lambda: v.add_blank_slide_json(path, out),
        lambda: v.add_blank_slide_with_layout_json(path, out, rng.randrange(3)),
        lambda: v.duplicate_slide_json(path, out, slide),
        lambda: v.delete_slide_json(path, out, slide),
        lambda: v.delete_slides_json(path, out, [slide], ["ppt/slides/slide2.xml"]),
        lambda: v.replace_slide_text_json(path, out, "e", "E&<"),
        lambda: v.replace_slide_text_at_index_json(path, out, 0, "a", ""),
        lambda: v.set_slide_shape_text_at_index_json(path, out, 0, rng.randrange(3), "x\ny"),
        lambda: v.set_slide_shape_paragraph_text_at_index_json(path, out, 0, rng.randrange(3), rng.randrange(2), "p"),
        lambda: v.replace_slide_text_run_at_index_json(path, out, 0, rng.randrange(4), "r"),
    ]


@pytest.mark.skipif(not DECKS, reason="no corpus of real decks found")
@pytest.mark.parametrize("damage", [damaged_parts, damaged_archive])
@pytest.mark.parametrize("seed", range(4))
def test_damaged_decks_fail_cleanly(damage, seed, tmp_path):
    rng = random.Random(seed)
    path, out = str(tmp_path / "in.pptx"), str(tmp_path / "out.pptx")
    for _ in range(12):
        with open(path, "wb") as f:
            f.write(damage(rng, rng.choice(DECKS)))
        for call in calls(path, out, rng):
            try:
                call()
            except RuntimeError:
                pass
