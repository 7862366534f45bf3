"""Media operations at their limits: relationship and time node ids at the top of their types,
picture replacement that must not write into a part that is no picture, the new part of a
replacement named after the new picture's format, the order of replaced parts, external
relationships in any letter case, and I/O errors that name the file they concern."""

import json
import re
import zipfile

import pytest

import velbrix_native as vn
from package_checks import assert_no_new_defects
from support import REL, add_rel, write_deck
from test_media import JPEG_BYTES, names, png_bytes, read, rewrite, slide_text

try:
    import pptx
except ImportError:  # PyPy: python-pptx is a CPython test oracle
    pptx = None

LAST_U64 = 18446744073709551615
LAST_U32 = 4294967295


@pytest.fixture
def files(tmp_path):
    paths = {}
    for name, data in {"a.png": png_bytes(1), "b.png": png_bytes(2), "photo.jpg": JPEG_BYTES,
                       "clip.mp4": b"\0\0\0\x18ftypmp42" + bytes(64),
                       "object.bin": b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(504)}.items():
        (tmp_path / name).write_bytes(data)
        paths[name] = str(tmp_path / name)
    return paths


def call(function, *args):
    return json.loads(getattr(vn, function)(*args))


def edit_part(deck, out, part, change):
    """A copy of `deck` with the text of `part` passed through `change`."""
    return rewrite(deck, out, lambda n, d: (n, change(d.decode()).encode()) if n == part else (n, d))


def assert_opens(path):
    """python-pptx reads every slide's shapes and relationships."""
    if pptx is None:
        return
    for slide in pptx.Presentation(path).slides:
        list(slide.shapes)
        for rel in slide.part.rels.values():
            if not rel.is_external:
                assert rel.target_part is not None


def relationship_ids(path, part):
    return re.findall(r'Id="([^"]*)"', read(path, part).decode())


# ---- relationship ids at the top of 64 bits ---------------------------------------------------

SLIDE_RELS = "ppt/slides/_rels/slide1.xml.rels"

ADDITIONS = {
    "movie": ("add_slide_movie_json", ("clip.mp4", "a.png"), ("video/mp4",),
              ("media_relationship_id", "video_relationship_id", "poster_relationship_id")),
    "object": ("add_slide_ole_object_json", ("object.bin", "Package"), ("b.png", 10, 10),
               ("ole_relationship_id", "icon_relationship_id")),
    "picture": ("add_slide_image_json", ("a.png",), (), ("relationship_id",)),
}


@pytest.mark.parametrize("existing, expected", [
    ([LAST_U64], ["rId2", "rId3", "rId4"]),                      # rId1 (the layout) is taken
    ([LAST_U64 - 1], [f"rId{LAST_U64}", "rId2", "rId3"]),      # the last number, then the first unused
    ([LAST_U64, 2, 4], ["rId3", "rId5", "rId6"]),
])
@pytest.mark.parametrize("kind", ADDITIONS)
def test_relationship_ids_past_the_largest_number_take_the_smallest_unused(tmp_path, files, existing, expected, kind):
    deck = str(write_deck(tmp_path / "deck.pptx", slides=1))

    def with_ids(text):
        for n in existing:
            text = add_rel(text, f"rId{n}", "hyperlink", f"http://example.com/{n}", external=True)
        return text

    deck = edit_part(deck, tmp_path / "ids.pptx", SLIDE_RELS, with_ids)
    function, paths, extra, fields = ADDITIONS[kind]
    args = [files.get(p, p) for p in paths] + [0, 0, 100, 100] + [files.get(e, e) for e in extra]
    out = str(tmp_path / "out.pptx")
    added = call(function, deck, out, 0, *args)
    assert [added[f] for f in fields] == expected[:len(fields)]
    ids = relationship_ids(out, SLIDE_RELS)
    assert len(ids) == len(set(ids)) and "rId0" not in ids
    assert_no_new_defects(deck, out)
    assert_opens(out)


# ---- time node ids at the top of 32 bits ----------------------------------------------------------

def timing(root_id, children=()):
    nodes = "".join(f'<p:par><p:cTn id="{n}" fill="hold"/></p:par>' for n in children)
    listed = f"<p:childTnLst>{nodes}</p:childTnLst>" if children else ""
    return (f'<p:timing><p:tnLst><p:par><p:cTn id="{root_id}" dur="indefinite" restart="never" nodeType="tmRoot">'
            f"{listed}</p:cTn></p:par></p:tnLst></p:timing>")


@pytest.mark.parametrize("root_id, children, expected", [
    (LAST_U32, (), 1),
    (1, (LAST_U32,), 2),
    (1, (2, 3, LAST_U32), 4),
    (LAST_U32 - 1, (), LAST_U32),
    (7, (), 8),
])
def test_a_movie_takes_a_time_node_id_that_fits_unsigned_int(tmp_path, files, root_id, children, expected):
    deck = str(write_deck(tmp_path / "deck.pptx", slides=1))
    deck = edit_part(deck, tmp_path / "timed.pptx", "ppt/slides/slide1.xml",
                     lambda t: t.replace("</p:sld>", timing(root_id, children) + "</p:sld>"))
    out = str(tmp_path / "out.pptx")
    added = call("add_slide_movie_json", deck, out, 0, files["clip.mp4"], files["a.png"], 0, 0, 10, 10, "video/mp4")
    xml = slide_text(out)
    assert f'<p:video><p:cMediaNode vol="80000"><p:cTn id="{expected}" fill="hold" display="0">' in xml
    assert f'<p:spTgt spid="{added["shape_id"]}"/>' in xml
    node_ids = [int(n) for n in re.findall(r'<p:cTn id="(\d+)"', xml)]
    assert len(node_ids) == len(set(node_ids)) and max(node_ids) <= LAST_U32
    assert_opens(out)


# ---- what a replacement may write to ---------------------------------------------------------------

def deck_with_image_link(tmp_path, target, types=None):
    """A two-slide deck whose first slide has image relationship rId9 to `target` (relative to
    the slide); `types` edits the content types."""
    deck = str(write_deck(tmp_path / "deck.pptx", slides=2, picture_sizes=[300]))
    deck = edit_part(deck, tmp_path / "linked.pptx", SLIDE_RELS, lambda t: add_rel(t, "rId9", "image", target))
    if types:
        deck = edit_part(deck, tmp_path / "typed.pptx", "[Content_Types].xml", types)
    return deck


@pytest.mark.parametrize("function", ["replace_slide_image_json", "replace_slide_image_at_index_json"])
@pytest.mark.parametrize("target, part", [
    ("slide2.xml", "ppt/slides/slide2.xml"),
    ("../slideLayouts/slideLayout1.xml", "ppt/slideLayouts/slideLayout1.xml"),
    ("../../[Content_Types].xml", "[Content_Types].xml"),
    ("../theme/theme1.xml", "ppt/theme/theme1.xml"),
])
def test_a_picture_is_not_written_into_a_part_that_is_no_media(tmp_path, files, function, target, part):
    deck = deck_with_image_link(tmp_path, target)
    out = tmp_path / "out.pptx"
    args = (0, "rId9") if function.endswith("index_json") else ("rId9",)
    message = f"^invalid input: image relationship rId9 of ppt/slides/slide1.xml leads to {re.escape(part)}, " \
              "which is not a media part$"
    with pytest.raises(RuntimeError, match=message):
        getattr(vn, function)(deck, str(out), *args, files["a.png"])
    assert not out.exists()


@pytest.mark.parametrize("target, part, types", [
    ("../media/image7.png", "ppt/media/image7.png", None),
    ("../media/sound.wav", "ppt/media/sound.wav",  # under ppt/media/, whatever its type
     lambda t: t.replace("</Types>", '<Default Extension="wav" ContentType="audio/wav"/></Types>')),
    ("../pictures/logo.png", "ppt/pictures/logo.png", None),  # typed as an image by the png Default
    ("../pictures/logo.dat", "ppt/pictures/logo.dat",
     lambda t: t.replace("</Types>", '<Override PartName="/ppt/pictures/logo.dat" ContentType="image/x-wmf"/></Types>')),
])
def test_pictures_under_media_or_typed_as_images_are_replaced(tmp_path, files, target, part, types):
    deck = deck_with_image_link(tmp_path, target, types)
    with zipfile.ZipFile(deck, "a") as z:
        z.writestr(part, png_bytes(7))
    out = str(tmp_path / "out.pptx")
    replaced = call("replace_slide_image_at_index_json", deck, out, 0, "rId9", files["b.png"])
    assert replaced["replaced_parts"] == [part]
    assert read(out, part) == png_bytes(2)
    assert_opens(out)


# ---- the new part of a shared picture -----------------------------------------------------------------

def shared_deck(tmp_path, picture):
    """Two slides showing one picture part through their rId2."""
    deck = str(write_deck(tmp_path / "deck.pptx", slides=2))
    one, two = str(tmp_path / "one.pptx"), str(tmp_path / "two.pptx")
    call("add_slide_image_json", deck, one, 0, picture, 0, 0, 1, 1)
    call("add_slide_image_json", one, two, 1, picture, 0, 0, 1, 1)
    return two


@pytest.mark.parametrize("shown, new, part, content_type", [
    ("a.png", "photo.jpg", "ppt/media/image1.jpg", "image/jpeg"),  # numbers fill gaps per full name
    ("photo.jpg", "a.png", "ppt/media/image1.png", "image/png"),
    ("a.png", "b.png", "ppt/media/image2.png", "image/png"),
])
def test_a_picture_moved_to_a_new_part_is_named_and_typed_after_its_format(tmp_path, files, shown, new, part,
                                                                             content_type):
    deck = shared_deck(tmp_path, files[shown])
    out = str(tmp_path / "out.pptx")
    replaced = call("replace_slide_image_at_index_json", deck, out, 0, "rId2", files[new])
    assert replaced["replaced_parts"] == [part]
    assert read(out, part) == open(files[new], "rb").read()
    extension = part.rsplit(".", 1)[1]
    assert f'Extension="{extension}" ContentType="{content_type}"' in read(out, "[Content_Types].xml").decode()
    assert f'Target="../media/{part.rsplit("/", 1)[1]}"'.encode() in read(out, SLIDE_RELS)
    assert_no_new_defects(deck, out)
    if pptx:
        slide = pptx.Presentation(out).slides[0]
        picture = next(s for s in slide.shapes if s.shape_type == 13)
        assert picture.image.content_type == content_type


# ---- the order of replaced parts ------------------------------------------------------------------------

def test_replaced_parts_are_listed_in_the_order_of_the_package(tmp_path, files):
    deck = str(write_deck(tmp_path / "deck.pptx", slides=2, picture_sizes=[300, 400]))
    renamed = {"image1.png": "image6.PNG", "image2.png": "image16.png"}

    def rename(name, data):
        for old, new in renamed.items():
            name = name.replace(old, new)
            if name.endswith(".rels"):
                data = data.replace(old.encode(), new.encode())
        return name, data

    deck = rewrite(deck, tmp_path / "renamed.pptx", rename)
    out = str(tmp_path / "out.pptx")
    replaced = call("replace_slide_image_json", deck, out, "rId2", files["a.png"])
    assert replaced["replaced_parts"] == ["ppt/media/image6.PNG", "ppt/media/image16.png"]
    assert [n for n in names(out) if n.startswith("ppt/media/")] == replaced["replaced_parts"]
    assert_opens(out)


# ---- External in any letter case -------------------------------------------------------------------------

def external_image(rels, rid, target, mode):
    return rels.replace("</Relationships>", f'<Relationship Id="{rid}" Type="{REL}image" Target="{target}" '
                                            f'TargetMode="{mode}"/></Relationships>')


MODES = ["External", "external", "EXTERNAL"]


@pytest.mark.parametrize("mode", MODES)
def test_an_external_image_relationship_is_never_reused_for_a_picture(tmp_path, files, mode):
    deck = str(write_deck(tmp_path / "deck.pptx", slides=2))
    first = str(tmp_path / "first.pptx")
    call("add_slide_image_json", deck, first, 0, files["a.png"], 0, 0, 1, 1)
    linked = edit_part(first, tmp_path / "linked.pptx", "ppt/slides/_rels/slide2.xml.rels",
                       lambda t: external_image(t, "rId5", "../media/image1.png", mode))
    out = str(tmp_path / "out.pptx")
    added = call("add_slide_image_json", linked, out, 1, files["a.png"], 0, 0, 1, 1)
    assert added["image_part"] == "ppt/media/image1.png" and added["relationship_id"] == "rId6"
    assert_opens(out)


@pytest.mark.parametrize("mode", MODES)
def test_an_external_image_relationship_is_not_replaced_and_does_not_share_a_part(tmp_path, files, mode):
    deck = str(write_deck(tmp_path / "deck.pptx", slides=2, picture_sizes=[300]))
    # slide 2 links, externally, to a name equal to the picture part of slide 1
    deck = edit_part(deck, tmp_path / "linked.pptx", "ppt/slides/_rels/slide2.xml.rels",
                     lambda t: external_image(t, "rId2", "../media/image1.png", mode))
    out = str(tmp_path / "out.pptx")
    at_two = call("replace_slide_image_at_index_json", deck, out, 1, "rId2", files["a.png"])
    assert at_two["replaced_parts"] == []
    at_one = call("replace_slide_image_at_index_json", deck, out, 0, "rId2", files["a.png"])
    assert at_one["replaced_parts"] == ["ppt/media/image1.png"]  # in place: no other reference shows it
    assert read(out, "ppt/media/image1.png") == png_bytes(1)
    assert_opens(out)


# ---- I/O errors name their file ---------------------------------------------------------------------------

CALLS = {  # which file is missing -> the call
    "picture": lambda d, o, f: vn.add_slide_image_json(d, o, 0, f["missing"], 0, 0, 1, 1),
    "movie": lambda d, o, f: vn.add_slide_movie_json(d, o, 0, f["missing.mp4"], f["a.png"], 0, 0, 1, 1, "video/mp4"),
    "poster": lambda d, o, f: vn.add_slide_movie_json(d, o, 0, f["clip.mp4"], f["missing"], 0, 0, 1, 1, "video/mp4"),
    "object": lambda d, o, f: vn.add_slide_ole_object_json(d, o, 0, f["missing"], "P", 0, 0, 1, 1, None, 1, 1),
    "icon": lambda d, o, f: vn.add_slide_ole_object_json(d, o, 0, f["object.bin"], "P", 0, 0, 1, 1, f["missing"], 1, 1),
    "replacement": lambda d, o, f: vn.replace_slide_image_json(d, o, "rId2", f["missing"]),
}


@pytest.mark.parametrize("missing, error", [
    ("nothing-here.png", "No such file or directory (os error 2)"),
    ("folder.png", "Is a directory (os error 21)"),
])
@pytest.mark.parametrize("which", CALLS)
def test_an_unreadable_media_file_is_named(tmp_path, files, which, missing, error):
    deck = str(write_deck(tmp_path / "deck.pptx", slides=1))
    (tmp_path / "folder.png").mkdir()
    (tmp_path / "folder.mp4").mkdir()
    path = str(tmp_path / missing)
    paths = {**files, "missing": path, "missing.mp4": path.replace(".png", ".mp4")}
    named = paths["missing.mp4"] if which == "movie" else path
    with pytest.raises(RuntimeError, match=f"^io error: {re.escape(error)}: {re.escape(named)}$"):
        CALLS[which](deck, str(tmp_path / "out.pptx"), paths)
    assert not (tmp_path / "out.pptx").exists()
