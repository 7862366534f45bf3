"""New shapes on the first slide of real decks (the corpus, and generated decks as
LibreOffice writes them): one of each kind at the top level, each kind at each group level
that the deck has, a connector glued to two new auto shapes, a regrouping of two children
and the placeholders of the first layout. Every output adds no package defect (nor, where
openxml-audit is installed, a schema violation its input lacks) and python-pptx (where
installed) reads each new shape where it was asked to be, with unique ids."""

import json
import re
import shutil
import subprocess
import zipfile
from pathlib import Path

import pytest

import velbrix_native as vn
from package_checks import assert_no_new_defects
from support import corpus_decks, write_deck

try:
    import openxml_audit
except ImportError:  # the schema comparison runs where the validator is installed
    openxml_audit = None

GEOMETRY = [914400, 914400, 1828800, 457200]
OPS = json.dumps([{"type": "move_to", "x": 0, "y": 0}, {"type": "line_to", "x": 100, "y": 0},
                  {"type": "line_to", "x": 50, "y": 100}, {"type": "close"}])
GENERATED = {"lo-groups": {"slides": 2, "groups": True, "notes": True}, "lo-tables": {"slides": 2, "tables": True}}


def sweep_decks():
    """The decks of the sweep: corpus decks by path, and the generated decks that LibreOffice
    rewrites (made once per session by the `lo_decks` fixture) by name."""
    decks = [pytest.param(str(d), id=d.stem) for d in corpus_decks()]
    if shutil.which("soffice"):
        decks += [pytest.param(name, id=name) for name in GENERATED]
    return decks


@pytest.fixture(scope="session")
def lo_decks(tmp_path_factory):
    """The generated decks, each converted to pptx by LibreOffice (one run for all)."""
    folder = tmp_path_factory.mktemp("lo")
    sources = [write_deck(folder / f"{name}.pptx", **options) for name, options in GENERATED.items()]
    out = folder / "out"
    profile = (folder / "profile").as_uri()
    subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--norestore", "--convert-to", "pptx",
                    "--outdir", str(out), *map(str, sources)], check=True, capture_output=True, timeout=300)
    return {name: out / f"{name}.pptx" for name in GENERATED}


def violations(path, cache={}):
    """The validator's (part kind, message) pairs of a package, digits folded out, so that
    renumbered parts and shifted element positions compare equal."""
    stat = Path(path).stat()
    key = (str(path), stat.st_mtime_ns, stat.st_size)
    if key not in cache:
        result = openxml_audit.OpenXmlValidator(max_errors=5000).validate(str(path))
        cache[key] = {(re.sub(r"\d+", "#", str(e.part_uri)), re.sub(r"\d+", "#", str(e.description)))
                      for e in result.errors}
    return cache[key]


def assert_sound(deck, out):
    """No package defect and (where the validator is installed) no schema violation that the
    input did not have."""
    assert_no_new_defects(deck, out)
    if openxml_audit is not None:
        added = violations(out) - violations(deck)
        assert not added, f"{out} adds violations: {sorted(added)}"


def has_slides(path):
    with zipfile.ZipFile(path) as z:
        return any(n.startswith("ppt/slides/slide") and n.endswith(".xml") for n in z.namelist())


def error_of(function, *args):
    try:
        getattr(vn, function)(*map(str, args[:2]), *args[2:])
    except RuntimeError as e:
        return str(e)
    return None


def group_targets(deck, probe):
    """The group targets the first slide has: [] (top level), [g], [g, n], [g, n, d]."""
    targets = [[]]
    if error_of("add_slide_nested_group_shape_json", deck, probe, 0, 0):
        return targets
    targets.append([0])
    for function in ("add_slide_group_shape_to_nested_group_json", "add_slide_group_shape_to_deeper_nested_group_json"):
        for child in range(200):
            error = error_of(function, deck, probe, 0, *targets[-1], child)
            if error is None:
                targets.append(targets[-1] + [child])
                break
            if "is not a group shape" not in error:
                return targets
        else:
            return targets
    return targets


PREFIX = {1: "group", 2: "nested_group", 3: "deeper_nested_group"}


def kinds_at(target):
    """(function, arguments after the target, what the new shape is) of each kind at a target."""
    level = len(target)
    if level == 0:
        return [
            ("add_slide_text_box_with_text_json", GEOMETRY + ["text box\nline 2"], ("text_box", "text box\nline 2")),
            ("add_slide_auto_shape_with_options_json", ["roundRect"] + GEOMETRY + ["rounded", '[["adj", 30000]]'],
             ("auto_shape", "rounded")),
            ("add_slide_freeform_shape_with_text_json", GEOMETRY + [100, 100, OPS, "free"], ("freeform", "free")),
            ("add_slide_connector_json", ["bentConnector3", 100, 200, 900000, 700000], ("connector", None)),
            ("add_slide_group_shape_json", [], ("group", None)),
        ]
    prefix = PREFIX[level]
    kinds = [
        (f"add_slide_{prefix}_text_box_with_text_json", GEOMETRY + ["in group"], ("text_box", "in group")),
        (f"add_slide_{prefix}_auto_shape_with_text_json", ["ellipse"] + GEOMETRY + ["oval"], ("auto_shape", "oval")),
        (f"add_slide_{prefix}_freeform_shape_with_text_json", GEOMETRY + [100, 100, OPS, "f"], ("freeform", "f")),
        (f"add_slide_{prefix}_connector_json", ["line", 900000, 700000, 100, 200], ("connector", None)),
        ({1: "add_slide_nested_group_shape_json", 2: "add_slide_group_shape_to_nested_group_json",
          3: "add_slide_group_shape_to_deeper_nested_group_json"}[level], [], ("group", None)),
    ]
    if level == 1:
        kinds += [
            ("add_slide_nested_group_text_box_in_new_group_with_text_json", GEOMETRY + ["wrapped"],
             ("text_box", "wrapped")),
            ("add_slide_nested_group_auto_shape_in_new_group_with_text_json", ["rect"] + GEOMETRY + ["w"],
             ("auto_shape", "w")),
            ("add_slide_nested_group_freeform_shape_in_new_group_with_text_json", GEOMETRY + [100, 100, OPS, "w"],
             ("freeform", "w")),
            ("add_slide_nested_group_connector_in_new_group_json", ["line"] + GEOMETRY, ("connector", None)),
        ]
    return kinds


def walk(shapes):
    """Every shape with the shapes of its container, in document order."""
    for shape in shapes:
        yield shape, shapes
        if shape.shape_type == 6:
            yield from walk(shape.shapes)


class Reader:
    """What python-pptx reads from an output; nothing where python-pptx is not installed."""

    def __init__(self, out, check_ids=True):
        try:
            import pptx
        except ImportError:
            self.slide = None
            return
        self.slide = pptx.Presentation(str(out)).slides[0]
        found = list(walk(self.slide.shapes))
        ids = [s.shape_id for s, _ in found]
        assert not check_ids or len(ids) == len(set(ids)), f"{out}: repeated shape ids"
        self.by_id = {s.shape_id: (s, siblings) for s, siblings in found}

    def check(self, shape_id, kind, text, args, last=True):
        if self.slide is None:
            return
        shape, siblings = self.by_id[shape_id]
        if last:
            assert siblings[len(siblings) - 1].shape_id == shape_id
        shape.name  # noqa: B018
        if kind == "connector":
            ends = [shape.begin_x, shape.begin_y, shape.end_x, shape.end_y]
            assert ends == args[1:5]
            return
        if kind == "group":
            assert shape.shape_type == 6
            return
        if kind == "placeholder":
            assert shape.is_placeholder
            shape.placeholder_format.type  # noqa: B018
            shape.placeholder_format.idx  # noqa: B018
            return
        assert shape.shape_type == {"text_box": 17, "auto_shape": 1, "freeform": 5}[kind]
        geometry = args[1:5] if kind == "auto_shape" else args[0:4]
        assert [shape.left, shape.top, shape.width, shape.height] == geometry
        assert shape.text_frame.text == text
        if kind == "auto_shape":
            shape.auto_shape_type  # noqa: B018
            list(shape.adjustments)


def check_regrouped(deck, out, group_id):
    """The new group holds the gathered children in document order, in the place of the
    first of them; the other children keep their order."""
    before, after = Reader(deck, check_ids=False), Reader(out)
    if after.slide is None:
        return
    first_group = next(s for s in before.slide.shapes if s.shape_type == 6)
    before_ids = [s.shape_id for s in first_group.shapes]
    group, siblings = after.by_id[group_id]
    gathered = [s.shape_id for s in group.shapes]
    rest = [s.shape_id for s in siblings if s.shape_id != group_id]
    assert gathered == [i for i in before_ids if i in gathered]
    assert rest == [i for i in before_ids if i not in gathered]
    assert [s.shape_id for s in siblings].index(group_id) == before_ids.index(gathered[0])


@pytest.mark.parametrize("deck", sweep_decks())
def test_shapes_on_the_first_slide(deck, tmp_path, request):
    deck = request.getfixturevalue("lo_decks")[deck] if deck in GENERATED else Path(deck)
    if not has_slides(deck):
        pytest.skip("no slides")
    probe = tmp_path / "probe.pptx"
    n = 0
    for target in group_targets(deck, probe):
        for function, args, (kind, text) in kinds_at(target):
            n += 1
            out = tmp_path / f"out{n}.pptx"
            summary = json.loads(getattr(vn, function)(str(deck), str(out), 0, *target, *args))
            assert_sound(deck, out)
            Reader(out).check(summary["shape_id"], kind, text, args)

    out = tmp_path / "glued.pptx"
    args = ["rect", 0, 0, 400000, 300000, "ellipse", 2000000, 1000000, 400000, 300000,
            "bentConnector3", 400000, 150000, 2000000, 1150000, 3, 1]
    summary = json.loads(vn.add_slide_connected_connector_with_auto_shapes_json(str(deck), str(out), 0, *args))
    assert_sound(deck, out)
    reader = Reader(out)
    connector_id = summary["shape_id"]
    reader.check(connector_id, "connector", None, ["", 400000, 150000, 2000000, 1150000])
    reader.check(connector_id - 2, "auto_shape", "", ["rect", 0, 0, 400000, 300000], last=False)
    if reader.slide is not None:
        element = reader.by_id[connector_id][0]._element
        ns = {"a": "http://schemas.openxmlformats.org/drawingml/2006/main"}
        assert [e.get("id") for e in element.findall(".//a:stCxn", ns) + element.findall(".//a:endCxn", ns)] == \
            [str(connector_id - 2), str(connector_id - 1)]

    out = tmp_path / "regrouped.pptx"
    try:
        summary = json.loads(vn.group_slide_existing_group_children_json(str(deck), str(out), 0, 0, [0, 1]))
    except RuntimeError as e:
        assert str(e).startswith(("invalid input: group shape index 0 was not found",
                                  "invalid input: group child index 1 was not found",
                                  "invalid input: selected group child is missing transform")), e
    else:
        assert_sound(deck, out)
        check_regrouped(deck, out, summary["shape_id"])

    out = tmp_path / "placeholders.pptx"
    summary = json.loads(vn.add_slide_layout_placeholders_json(str(deck), str(out), 0, 0))
    assert_sound(deck, out)
    reader = Reader(out)
    for shape_id in summary["shape_ids"]:
        reader.check(shape_id, "placeholder", None, [], last=False)
