"""Damaged input never crashes the interpreter: every call either succeeds or raises
RuntimeError. Decks of the corpus are damaged in reproducible ways (bytes of slide XML
changed, cut or spliced with markup; the archive itself cut or bit-flipped), then every
function the module's stub declares runs on them, its arguments chosen by parameter name,
else by the annotation, so a function added later is exercised without editing this test."""

import io
import random
import zipfile

import pytest

import velbrix_native as v
from support import corpus_decks, rewrite_zip, stub_functions, stub_parameters

DECKS = corpus_decks()
SPLICES = [b"<p:sp>", b"</p:sp>", b"<a:t>", b"&amp;", b"<p:grpSp>", b"<a:br/>", b"<a:tbl>", b"\xff\xfe"]
SLIDE, OTHER_SLIDE = "ppt/slides/slide1.xml", "ppt/slides/slide2.xml"
TEXTS = ["e", "E&<", "", "x\ny", "p"]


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
    with zipfile.ZipFile(deck) as z:
        names = z.namelist()
    victim = rng.choice([n for n in names if n.endswith((".xml", ".rels"))])
    damaged = [n for n in names if n == victim or (n.startswith("ppt/slides/slide") and rng.random() < 0.3)]
    buffer = io.BytesIO()
    rewrite_zip(deck, buffer, replace={
        n: lambda text: damage_xml(rng, text.encode("utf-8", "surrogateescape")) for n in damaged})
    return buffer.getvalue()


def damaged_archive(rng, deck):
    data = bytearray(deck.read_bytes())
    if rng.random() < 0.3:
        return bytes(data[:rng.randrange(len(data))])
    for _ in range(rng.randint(1, 20)):
        data[rng.randrange(len(data))] = rng.randrange(256)
    return bytes(data)


# ---- arguments from the stub -------------------------------------------------------------------
# Each rule is a function of the call's context (the damaged deck, the output path, the random
# source). A parameter takes the rule of its name, else of its name's ending, else of its
# annotation (with "| None" stripped); anything else gets None where it may be None, else text.
# A wrong guess raises TypeError, which fails the test rather than passing unexercised.

class Context:
    def __init__(self, path, out, rng, data):
        self.path, self.out, self.rng, self.data = path, out, rng, data


BY_NAME = {
    "input": lambda c: c.path,
    "path": lambda c: c.path,
    "output": lambda c: c.out,
    "ordered_survivor_parts": lambda c: [OTHER_SLIDE],
}
BY_ENDING = [
    ("_path", lambda c: c.path),
    ("_parts", lambda c: [SLIDE]),
    ("_part", lambda c: SLIDE),
    ("_json", lambda c: c.rng.choice(["[]", "{}", "[{"])),
    ("_emu", lambda c: c.rng.choice([0, 914400])),
    ("_index", lambda c: c.rng.randrange(4)),
]
BY_ANNOTATION = {
    "str": lambda c: c.rng.choice(TEXTS),
    "int": lambda c: c.rng.randrange(4),
    "bool": lambda c: c.rng.random() < 0.5,
    "bytes": lambda c: c.data,
    "list[str]": lambda c: [SLIDE],
    "list[int]": lambda c: [c.rng.randrange(3)],
}


def argument(parameter, context):
    rule = BY_NAME.get(parameter.name)
    rule = rule or next((r for ending, r in BY_ENDING if parameter.name.endswith(ending)), None)
    rule = rule or BY_ANNOTATION.get(parameter.annotation.replace(" | None", ""))
    if rule:
        return rule(context)
    return None if "None" in parameter.annotation else context.rng.choice(TEXTS)


FUNCTIONS = {name: stub_parameters(node) for name, node in stub_functions().items()}


def calls(context):
    for name, parameters in FUNCTIONS.items():
        yield name, {p.name: argument(p, context) for p in parameters}


@pytest.mark.skipif(not DECKS, reason="no corpus of real decks found")
@pytest.mark.parametrize("damage", [damaged_parts, damaged_archive])
@pytest.mark.parametrize("seed", range(4))
def test_damaged_decks_fail_cleanly(damage, seed, tmp_path):
    rng = random.Random(seed)
    path, out = str(tmp_path / "in.pptx"), str(tmp_path / "out.pptx")
    for _ in range(12):
        data = damage(rng, rng.choice(DECKS))
        with open(path, "wb") as f:
            f.write(data)
        for name, args in calls(Context(path, out, rng, data)):
            try:
                getattr(v, name)(**args)
            except RuntimeError:
                pass

