"""Media over real decks: every corpus deck and LibreOffice-written decks get a PNG (twice, to
show reuse), a JPEG, a picture in a group where the first slide has one, a movie with a
poster, an OLE object with and without an icon, and a new picture behind the first picture.
Every output adds no package defect and no kind of schema violation its input lacked, and
python-pptx reads back what was put."""

import functools
import hashlib
import json
import os
import re
import shutil
import subprocess
import tempfile
import zipfile
from pathlib import Path

import pytest

import velbrix_native as vn
from package_checks import assert_no_new_defects
from support import corpus_decks, write_deck
from test_media import JPEG_BYTES, png_bytes

try:
    import pptx
    from pptx.enum.shapes import MSO_SHAPE_TYPE, PP_MEDIA_TYPE
except ImportError:  # PyPy: python-pptx is a CPython test oracle
    pptx = None

GENERATED = {"libreoffice-plain": dict(slides=3, notes=True), "libreoffice-pictures": dict(slides=2, picture_sizes=[900]),
             "libreoffice-groups": dict(slides=2, groups=True, tables=True)}
FRAME = (914400, 914400, 1828800, 1371600)


@functools.lru_cache(maxsize=1)
def libreoffice_decks():
    """Generated decks re-written by LibreOffice (soffice --convert-to pptx), made once per
    session; empty without soffice."""
    soffice = shutil.which("soffice")
    if not soffice:
        return {}
    folder = Path(tempfile.mkdtemp(prefix="velbrix-lo-"))
    sources = [write_deck(folder / "src" / f"{name}.pptx", **kwargs) for name, kwargs in GENERATED.items()]
    subprocess.run([soffice, "--headless", "--norestore", f"-env:UserInstallation=file://{folder}/profile",
                    "--convert-to", "pptx", "--outdir", str(folder), *map(str, sources)],
                   check=False, capture_output=True, timeout=300)
    return {name: folder / f"{name}.pptx" for name in GENERATED if (folder / f"{name}.pptx").exists()}


def media_sweep_decks():
    """The decks of the sweep: ids and a way to get each path (LibreOffice decks made lazily)."""
    decks = [(path.stem, lambda path=path: path) for path in corpus_decks()]
    if shutil.which("soffice"):
        decks += [(name, lambda name=name: libreoffice_decks().get(name)) for name in GENERATED]
    return decks


DECKS = media_sweep_decks()

# ---- schema violations (openxml-audit, where installed) --------------------------------------------------


@functools.lru_cache(maxsize=1)
def validator():
    try:
        import openxml_audit
    except ImportError:
        return None
    return openxml_audit.OpenXmlValidator(max_errors=5000)


def violation_kinds(path):
    fold = functools.partial(re.sub, r"\d+", "#")
    return {(fold(e.part_uri or ""), fold(e.description or "")) for e in validator().validate(str(path)).errors}


def check_output(deck, output, cache):
    assert_no_new_defects(deck, output)
    if validator() is None:
        return
    if "input" not in cache:
        cache["input"] = violation_kinds(deck)
    added = violation_kinds(output) - cache["input"]
    assert not added, f"{output} adds schema violations: {sorted(added)}"


# ---- python-pptx --------------------------------------------------------------------------------------


def shape_by_id(path, slide_index, shape_id):
    def walk(shapes):
        for shape in shapes:
            if shape.shape_id == shape_id:
                return shape
            if shape.shape_type == MSO_SHAPE_TYPE.GROUP:
                found = walk(shape.shapes)
                if found is not None:
                    return found
        return None

    return walk(pptx.Presentation(str(path)).slides[slide_index].shapes)


def check_picture(path, added, data, content_type):
    if pptx is None:
        return
    picture = shape_by_id(path, 0, added["shape_id"])
    assert picture.shape_type == MSO_SHAPE_TYPE.PICTURE
    assert picture.image.sha1 == hashlib.sha1(data).hexdigest()
    assert picture.image.content_type == content_type
    assert (picture.left, picture.top, picture.width, picture.height) == FRAME


# The file a picture is replaced with, by the extension of its part (the part keeps its content type).
REPLACEMENTS = {"png": "a.png", "jpg": "b.jpg", "jpeg": "b.jpg"}


def first_picture_relationship(path):
    """(slide index, relationship id, target) of the first slide's first image relationship whose part exists."""
    with zipfile.ZipFile(path) as z:
        names = set(z.namelist())
        slides = sorted((n for n in names if re.fullmatch(r"ppt/slides/slide\d+\.xml", n)),
                        key=lambda n: int(re.search(r"\d+", n).group()))
        order = json.loads(vn.summarize_presentation_json(str(path)))
        parts = [s["part"] for s in order["slides"]] if order.get("slides") else slides
        for index, slide in enumerate(parts):
            rels_name = f"ppt/slides/_rels/{slide.rsplit('/', 1)[1]}.rels"
            if rels_name not in names:
                continue
            for tag in re.findall(r"<Relationship\b[^>]*>", z.read(rels_name).decode()):
                target = re.search(r'Target="([^"]*)"', tag).group(1)
                if tag.find('/image"') > 0 and "External" not in tag and \
                        f"ppt/media/{target.rsplit('/', 1)[-1]}" in names:
                    return index, re.search(r'Id="([^"]*)"', tag).group(1), target
    return None


@pytest.fixture(scope="module")
def files(tmp_path_factory):
    folder = tmp_path_factory.mktemp("media-files")
    contents = {"a.png": png_bytes(7), "b.jpg": JPEG_BYTES, "clip.mp4": b"\0\0\0\x18ftypmp42" + bytes(32),
                "object.bin": b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(504)}
    for name, data in contents.items():
        (folder / name).write_bytes(data)
    return {name: str(folder / name) for name in contents}


@pytest.mark.skipif(not DECKS, reason="no corpus and no LibreOffice")
@pytest.mark.parametrize("deck_id, get_deck", DECKS, ids=[d[0] for d in DECKS])
def test_media_over_real_decks(tmp_path, files, deck_id, get_deck):
    deck = get_deck()
    if deck is None:
        pytest.skip("LibreOffice did not write this deck")
    if not json.loads(vn.summarize_presentation_json(str(deck))).get("slide_count", 1):
        pytest.skip("no slides")
    steps = []  # (name, summary): each step edits the output of the one before

    def add(name, function, *args):
        source = str(tmp_path / f"{steps[-1][0]}.pptx") if steps else str(deck)
        steps.append((name, json.loads(getattr(vn, function)(source, str(tmp_path / f"{name}.pptx"), 0, *args))))
        return steps[-1][1]

    first = add("png1", "add_slide_image_json", files["a.png"], *FRAME)
    second = add("png2", "add_slide_image_json", files["a.png"], *FRAME)
    assert (second["image_part"], second["relationship_id"]) == (first["image_part"], first["relationship_id"])
    assert second["part_count"] == first["part_count"]
    jpeg = add("jpeg", "add_slide_image_json", files["b.jpg"], *FRAME)
    try:
        grouped = add("group", "add_slide_group_image_json", 0, files["a.png"], *FRAME)
    except RuntimeError as error:
        assert "group shape index 0 was not found" in str(error)
        grouped = None
    movie = add("movie", "add_slide_movie_json", files["clip.mp4"], files["a.png"], *FRAME, "video/mp4")
    ole = add("ole", "add_slide_ole_object_json", files["object.bin"], "Package", *FRAME, None, 914400, 914400)
    ole_icon = add("ole-icon", "add_slide_ole_object_json", files["object.bin"], "Package", *FRAME, files["b.jpg"],
                   914400, 914400)
    final = tmp_path / f"{steps[-1][0]}.pptx"
    cache = {}
    check_output(deck, final, cache)

    if pptx is not None:
        check_picture(final, second, png_bytes(7), "image/png")
        check_picture(final, jpeg, JPEG_BYTES, "image/jpeg")
        if grouped:
            check_picture(final, grouped, png_bytes(7), "image/png")
        shape = shape_by_id(final, 0, movie["shape_id"])
        assert shape.media_type == PP_MEDIA_TYPE.MOVIE
        assert shape.poster_frame.blob == png_bytes(7)
        assert shape.part.related_part(movie["video_relationship_id"]).blob == Path(files["clip.mp4"]).read_bytes()
        for added in (ole, ole_icon):
            frame = shape_by_id(final, 0, added["shape_id"])
            assert frame.ole_format.prog_id == "Package"
            assert frame.ole_format.blob == Path(files["object.bin"]).read_bytes()
            assert frame.ole_format.show_as_icon

    found = first_picture_relationship(deck)
    if found:
        slide, rid, part = found
        replacement = REPLACEMENTS.get(part.rsplit(".", 1)[-1].lower())
        if replacement is None:
            return  # a format this sweep has no file of
        output = tmp_path / "replaced.pptx"
        replaced = json.loads(vn.replace_slide_image_at_index_json(str(deck), str(output), slide, rid,
                                                                   files[replacement]))
        assert replaced["replacements"] == 1
        check_output(deck, output, cache)
        with zipfile.ZipFile(output) as z:
            assert z.read(replaced["replaced_parts"][0]) == Path(files[replacement]).read_bytes()
