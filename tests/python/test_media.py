"""Pictures, movies, OLE objects and picture replacement: media reuse by content, part names
free in any letter case, content types, the play node of a movie, the built-in icon, and what
python-pptx reads back. Each case builds its deck with the generator and edits it in place."""

import hashlib
import io
import json
import re
import zipfile

import pytest

import velbrix_native as vn
from package_checks import assert_no_new_defects, package_defects
from support import write_deck

try:
    import pptx
    from pptx.enum.shapes import MSO_SHAPE_TYPE, PP_MEDIA_TYPE
except ImportError:  # PyPy: python-pptx is a CPython test oracle
    pptx = None

try:
    from PIL import Image as PILImage
except ImportError:
    PILImage = None

EMU = dict(x_emu=914400, y_emu=457200, cx_emu=1828800, cy_emu=914400)


# ---- fixtures ----------------------------------------------------------------------------------

def png_bytes(seed=0):
    """A small valid PNG whose content depends on `seed` (written without Pillow)."""
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    rows = b"".join(b"\x00" + bytes([(seed * 37 + x * 11 + y) % 256 for x in range(4 * 3)]) for y in range(4))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


JPEG_BYTES = bytes.fromhex(
    "ffd8ffe000104a46494600010100000100010000ffdb004300080606070605080707070909080a0c140d0c0b0b0c1912130f141d1a1f"
    "1e1d1a1c1c20242e2720222c231c1c2837292c30313434341f27393d38323c2e333432ffc0000b080001000101011100ffc4001f0000"
    "010501010101010100000000000000000102030405060708090a0bffc400b5100002010303020403050504040000017d010203000411"
    "05122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435363738393a434445"
    "464748494a535455565758595a636465666768696a737475767778797a838485868788898a92939495969798999aa2a3a4a5a6a7a8a9"
    "aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9faffda0008010100"
    "003f00fbd3ffd9")


@pytest.fixture
def media(tmp_path):
    """Files to add: two PNGs, a JPEG, a movie, an OLE compound file and an .xlsx."""
    files = {"a.png": png_bytes(1), "b.png": png_bytes(2), "photo.JPEG": JPEG_BYTES, "clip.mp4": b"\0\0\0\x18ftypmp42" + bytes(64),
             "object.bin": b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(504)}
    book = io.BytesIO()
    with zipfile.ZipFile(book, "w") as z:
        z.writestr("[Content_Types].xml", "<Types/>")
    files["book.xlsx"] = book.getvalue()
    files["archive.zip"] = book.getvalue()
    paths = {}
    for name, data in files.items():
        (tmp_path / name).write_bytes(data)
        paths[name] = str(tmp_path / name)
    return paths


def deck_path(tmp_path, name="deck.pptx", **kwargs):
    kwargs.setdefault("slides", 2)
    return str(write_deck(tmp_path / name, **kwargs))


def call(function, *args, **kwargs):
    return json.loads(getattr(vn, function)(*args, **kwargs))


def read(path, name):
    with zipfile.ZipFile(path) as z:
        return z.read(name)


def names(path):
    with zipfile.ZipFile(path) as z:
        return z.namelist()


def rewrite(path, out, edit):
    """Copies a package, passing each (name, bytes) through `edit`, which returns the new pair."""
    with zipfile.ZipFile(path) as src, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            name, data = edit(info.filename, src.read(info.filename))
            dst.writestr(name, data)
    return str(out)


def slide_text(path, n=1):
    return read(path, f"ppt/slides/slide{n}.xml").decode()


# ---- pictures ------------------------------------------------------------------------------------

def test_same_picture_twice_reuses_the_part_and_the_relationship(tmp_path, media):
    deck = deck_path(tmp_path)
    one, two, three = (str(tmp_path / f"{n}.pptx") for n in ("one", "two", "three"))
    first = call("add_slide_image_json", deck, one, 0, media["a.png"], **EMU)
    second = call("add_slide_image_json", one, two, 0, media["a.png"], **EMU)
    other = call("add_slide_image_json", two, three, 1, media["a.png"], **EMU)
    assert first["image_part"] == second["image_part"] == other["image_part"] == "ppt/media/image1.png"
    assert first["relationship_id"] == second["relationship_id"]
    assert second["shape_id"] == first["shape_id"] + 1
    assert second["part_count"] == first["part_count"] == other["part_count"]
    assert other["slide_part"] == "ppt/slides/slide2.xml"
    types = read(three, "[Content_Types].xml").decode()
    assert types.count('Extension="png"') == 1
    for out in (one, two, three):
        assert_no_new_defects(deck, out)
    if pptx:
        pictures = [s for s in pptx.Presentation(three).slides[0].shapes if s.shape_type == MSO_SHAPE_TYPE.PICTURE]
        assert len(pictures) == 2
        for picture in pictures:
            assert picture.image.sha1 == hashlib.sha1(png_bytes(1)).hexdigest()
            assert picture.image.content_type == "image/png"
            assert (picture.left, picture.top, picture.width, picture.height) == tuple(EMU.values())


def test_jpeg_is_named_jpg_and_a_missing_relationship_part_is_created(tmp_path, media):
    deck = rewrite(deck_path(tmp_path), tmp_path / "bare.pptx",
                   lambda n, d: (n, d) if n != "ppt/slides/_rels/slide2.xml.rels" else ("ppt/slides/_rels/x.rels", d))
    out = str(tmp_path / "out.pptx")
    added = call("add_slide_image_json", deck, out, 1, media["photo.JPEG"], 0, 0, 10, 10)
    assert added["image_part"] == "ppt/media/image1.jpg" and added["relationship_id"] == "rId1"
    assert 'Extension="jpg" ContentType="image/jpeg"' in read(out, "[Content_Types].xml").decode()
    assert "ppt/slides/_rels/slide2.xml.rels" in names(out)


@pytest.mark.parametrize("function, indices", [
    ("add_slide_group_image_json", (0,)),
    ("add_slide_nested_group_image_in_new_group_json", (0,)),
])
def test_pictures_go_into_groups(tmp_path, media, function, indices):
    deck = deck_path(tmp_path, groups=True)
    out = str(tmp_path / "out.pptx")
    frame = (4000000, 2000000, 1000000, 500000)  # beyond the group's child extents (0, 0, 3657600, 1828800)
    added = call(function, deck, out, 0, *indices, media["a.png"], *frame)
    xml = slide_text(out)
    group = xml[xml.index("<p:grpSp>"):]
    assert f'<p:cNvPr id="{added["shape_id"]}" name="Picture {added["shape_id"] - 1}"/>' in group
    assert_no_new_defects(deck, out)
    # the top-level group grows to bound the picture and keeps drawing its children where they were
    before, after = (group_transform(slide_text(d)) for d in (deck, out))
    off, ext, ch_off, ch_ext = after
    assert ch_off[0] <= frame[0] and ch_off[1] <= frame[1]
    assert ch_off[0] + ch_ext[0] >= frame[0] + frame[2] and ch_off[1] + ch_ext[1] >= frame[1] + frame[3]
    assert ext[0] * before[3][0] == before[1][0] * ch_ext[0]  # the same scale


def group_transform(xml):
    """off, ext, chOff, chExt of the first top-level group, as pairs of numbers."""
    found = re.search(r'<p:grpSp>.*?<a:off x="(\d+)" y="(\d+)"/><a:ext cx="(\d+)" cy="(\d+)"/>'
                      r'<a:chOff x="(\d+)" y="(\d+)"/><a:chExt cx="(\d+)" cy="(\d+)"/>', xml[xml.index("</p:grpSpPr>"):])
    n = [int(v) for v in found.groups()]
    return (n[0], n[1]), (n[2], n[3]), (n[4], n[5]), (n[6], n[7])


def test_picture_in_nested_and_deeper_groups(tmp_path, media):
    deck = deck_path(tmp_path, groups=True)
    one, two, three = (str(tmp_path / f"{n}.pptx") for n in ("one", "two", "three"))
    call("add_slide_nested_group_image_in_new_group_json", deck, one, 0, 0, media["a.png"], 1, 2, 3, 4)
    call("add_slide_group_shape_json", one, two, 0)
    nested_index = 2  # the two text boxes, then the new group
    added = call("add_slide_nested_group_image_json", one, two, 0, 0, nested_index, media["b.png"], 1, 2, 3, 4)
    assert added["image_part"] == "ppt/media/image2.png"
    with pytest.raises(RuntimeError, match="nested group child index 0 is not a group shape"):
        vn.add_slide_nested_group_image_json(one, three, 0, 0, 0, media["a.png"], 1, 2, 3, 4)
    with pytest.raises(RuntimeError, match="deeper nested group child index 0 is not a group shape"):
        vn.add_slide_deeper_nested_group_image_json(one, three, 0, 0, nested_index, 0, media["a.png"], 1, 2, 3, 4)


def test_media_names_fill_gaps_and_compare_without_case(tmp_path, media):
    # image1.PNG (other bytes) blocks image1.png; image3.png is taken: the new part is image2.png
    base = deck_path(tmp_path, picture_sizes=[500, 600, 700])

    def edit(name, data):
        if name == "ppt/media/image1.png":
            return "ppt/media/image1.PNG", data
        if name == "ppt/media/image2.png":
            return "ppt/media/other.png", data
        if name.endswith(".rels"):
            return name, data.replace(b"media/image1.png", b"media/image1.PNG").replace(b"media/image2.png",
                                                                                          b"media/other.png")
        return name, data

    deck = rewrite(base, tmp_path / "cased.pptx", edit)
    out = str(tmp_path / "out.pptx")
    added = call("add_slide_image_json", deck, out, 0, media["a.png"], 0, 0, 1, 1)
    assert added["image_part"] == "ppt/media/image2.png"
    assert_no_new_defects(deck, out)


def test_an_equal_part_in_another_letter_case_is_reused(tmp_path, media):
    base = deck_path(tmp_path)
    first = str(tmp_path / "first.pptx")
    call("add_slide_image_json", base, first, 0, media["a.png"], 0, 0, 1, 1)
    cased = rewrite(first, tmp_path / "cased.pptx",
                    lambda n, d: (n.replace("image1.png", "image1.PNG"), d.replace(b"image1.png", b"image1.PNG")))
    out = str(tmp_path / "out.pptx")
    added = call("add_slide_image_json", cased, out, 1, media["a.png"], 0, 0, 1, 1)
    assert added["image_part"] == "ppt/media/image1.PNG"
    assert not [n for n in names(out) if n.lower() == "ppt/media/image1.png" and n != "ppt/media/image1.PNG"]


def test_a_jpeg_part_of_another_spelling_is_not_reused(tmp_path, media):
    base = deck_path(tmp_path)
    first = str(tmp_path / "first.pptx")
    call("add_slide_image_json", base, first, 0, media["photo.JPEG"], 0, 0, 1, 1)
    spelled = rewrite(first, tmp_path / "jpeg.pptx",
                      lambda n, d: (n.replace("image1.jpg", "image1.jpeg"),
                                    d.replace(b"image1.jpg", b"image1.jpeg").replace(b'"jpg"', b'"jpeg"')))
    out = str(tmp_path / "out.pptx")
    added = call("add_slide_image_json", spelled, out, 0, media["photo.JPEG"], 0, 0, 1, 1)
    assert added["image_part"] == "ppt/media/image1.jpg"  # a new part: image1.jpeg is another name
    assert {"ppt/media/image1.jpeg", "ppt/media/image1.jpg"} <= set(names(out))
    assert_no_new_defects(spelled, out)


@pytest.mark.parametrize("args, message", [
    ((0, "picture"), "image path has no extension: "),
    ((0, "x.webp"), "unsupported image extension: webp"),
    ((0, "missing.png"), "^io error: "),
    ((5, "a.png"), "slide index 5 was not found"),
])
def test_picture_refusals(tmp_path, media, args, message):
    deck = deck_path(tmp_path)
    slide, name = args
    path = media.get(name, str(tmp_path / name))
    with pytest.raises(RuntimeError, match=message):
        vn.add_slide_image_json(deck, str(tmp_path / "out.pptx"), slide, path, 0, 0, 1, 1)
    assert not (tmp_path / "out.pptx").exists()


@pytest.mark.parametrize("function, extra", [
    ("add_slide_image_json", ()),
    ("add_slide_movie_json", ("video/mp4",)),
    ("add_slide_ole_object_json", (None, 10, 10)),
])
def test_coordinates_outside_the_schema_are_refused(tmp_path, media, function, extra):
    deck = deck_path(tmp_path)
    files = {"add_slide_image_json": (media["a.png"],), "add_slide_movie_json": (media["clip.mp4"], media["a.png"]),
             "add_slide_ole_object_json": (media["object.bin"], "Package")}[function]
    with pytest.raises(RuntimeError, match=r"cx_emu 27273042316901 is out of range \(0 to 27273042316900\)"):
        getattr(vn, function)(deck, str(tmp_path / "o.pptx"), 0, *files, 0, 0, 27273042316901, 1, *extra)


def test_new_media_shapes_go_before_the_shape_trees_extension_list(tmp_path, media):
    deck = rewrite(deck_path(tmp_path), tmp_path / "ext.pptx",
                   lambda n, d: (n, d.replace(b"</p:spTree>", b"<p:extLst><p:ext uri=\"{X}\"/></p:extLst></p:spTree>")
                                 if n == "ppt/slides/slide1.xml" else d))
    out = str(tmp_path / "out.pptx")
    call("add_slide_image_json", deck, out, 0, media["a.png"], 0, 0, 1, 1)
    assert "</p:pic><p:extLst><p:ext uri=\"{X}\"/></p:extLst></p:spTree>" in slide_text(out)


def test_other_media_are_copied_raw(tmp_path, media):
    deck = deck_path(tmp_path, picture_sizes=[5000, 6000], store_media=False)
    out = str(tmp_path / "out.pptx")
    call("add_slide_image_json", deck, out, 0, media["a.png"], 0, 0, 1, 1)
    with zipfile.ZipFile(deck) as a, zipfile.ZipFile(out) as b:
        for name in ("ppt/media/image1.png", "ppt/media/image2.png"):
            ia, ib = a.getinfo(name), b.getinfo(name)
            assert (ia.compress_type, ia.compress_size, ia.CRC) == (ib.compress_type, ib.compress_size, ib.CRC)
        # a new picture is stored (it is compressed already); new XML is deflated
        assert b.getinfo("ppt/media/image3.png").compress_type == zipfile.ZIP_STORED
        assert b.getinfo("ppt/slides/slide1.xml").compress_type == zipfile.ZIP_DEFLATED


# ---- replacement ---------------------------------------------------------------------------------

def shared_picture_deck(tmp_path, media):
    """Two slides showing one media part through their rId of the same number."""
    deck = deck_path(tmp_path)
    one, two = str(tmp_path / "shared1.pptx"), str(tmp_path / "shared2.pptx")
    first = call("add_slide_image_json", deck, one, 0, media["a.png"], 0, 0, 1, 1)
    second = call("add_slide_image_json", one, two, 1, media["a.png"], 0, 0, 1, 1)
    assert first["relationship_id"] == second["relationship_id"]
    return two, first["relationship_id"]


def test_replacing_a_shared_picture_at_one_slide_leaves_the_other(tmp_path, media):
    deck, rid = shared_picture_deck(tmp_path, media)
    out = str(tmp_path / "out.pptx")
    replaced = call("replace_slide_image_at_index_json", deck, out, 0, rid, media["b.png"])
    assert replaced["replacements"] == 1 and replaced["replaced_parts"] == ["ppt/media/image2.png"]
    assert read(out, "ppt/media/image1.png") == png_bytes(1)
    assert read(out, "ppt/media/image2.png") == png_bytes(2)
    assert b'Target="../media/image2.png"' in read(out, "ppt/slides/_rels/slide1.xml.rels")
    assert b'Target="../media/image1.png"' in read(out, "ppt/slides/_rels/slide2.xml.rels")
    assert_no_new_defects(deck, out)
    if pptx:
        slides = pptx.Presentation(out).slides
        sha = [next(s for s in slide.shapes if s.shape_type == MSO_SHAPE_TYPE.PICTURE).image.sha1 for slide in slides]
        assert sha == [hashlib.sha1(png_bytes(2)).hexdigest(), hashlib.sha1(png_bytes(1)).hexdigest()]


def test_replacing_on_every_slide_rewrites_the_shared_part_once(tmp_path, media):
    deck, rid = shared_picture_deck(tmp_path, media)
    out = str(tmp_path / "out.pptx")
    replaced = call("replace_slide_image_json", deck, out, rid, media["photo.JPEG"])
    assert replaced == {"path": out, "relationship_id": rid, "replacements": 1,
                        "replaced_parts": ["ppt/media/image1.png"], "part_count": len(names(deck)),
                        "has_vba": False}
    assert read(out, "ppt/media/image1.png") == JPEG_BYTES
    assert read(out, "[Content_Types].xml") == read(deck, "[Content_Types].xml")
    nothing = call("replace_slide_image_json", deck, out, "rId999", media["b.png"])
    assert nothing["replacements"] == 0 and nothing["replaced_parts"] == []


def test_replacing_past_the_last_slide_fails(tmp_path, media):
    deck = deck_path(tmp_path)
    with pytest.raises(RuntimeError, match="^invalid input: slide index 2 was not found$"):
        vn.replace_slide_image_at_index_json(deck, str(tmp_path / "o.pptx"), 2, "rId2", media["b.png"])


# ---- movies ------------------------------------------------------------------------------------------

def test_movie_with_poster_and_play_node(tmp_path, media):
    deck = rewrite(deck_path(tmp_path), tmp_path / "ext.pptx",
                   lambda n, d: (n, d.replace(b"</p:sld>", b"<p:transition/><p:extLst><p:ext uri=\"{Y}\"/></p:extLst></p:sld>")
                                 if n == "ppt/slides/slide1.xml" else d))
    one, two = str(tmp_path / "one.pptx"), str(tmp_path / "two.pptx")
    first = call("add_slide_movie_json", deck, one, 0, media["clip.mp4"], media["a.png"], **EMU, mime_type="video/mp4")
    second = call("add_slide_movie_json", one, two, 0, media["clip.mp4"], media["a.png"], **EMU, mime_type="video/mp4")
    assert (first["media_part"], first["poster_part"]) == ("ppt/media/media1.mp4", "ppt/media/image1.png")
    assert (second["media_part"], second["poster_part"]) == ("ppt/media/media2.mp4", "ppt/media/image2.png")
    assert [first[k] for k in ("media_relationship_id", "video_relationship_id", "poster_relationship_id")] == \
        ["rId2", "rId3", "rId4"]
    xml = slide_text(two)
    assert re.search(r"<p:transition/><p:timing>.*</p:timing><p:extLst><p:ext uri=\"\{Y\}\"/></p:extLst></p:sld>$", xml)
    root_list = xml[xml.index('nodeType="tmRoot"><p:childTnLst>'):]
    assert root_list.count("<p:video>") == 2
    assert f'<p:spTgt spid="{first["shape_id"]}"/>' in xml and f'<p:spTgt spid="{second["shape_id"]}"/>' in xml
    assert 'Extension="mp4" ContentType="video/mp4"' in read(two, "[Content_Types].xml").decode()
    assert_no_new_defects(deck, two)
    if pptx:
        movies = [s for s in pptx.Presentation(two).slides[0].shapes if s.shape_type == MSO_SHAPE_TYPE.MEDIA]
        assert len(movies) == 2 and movies[0].media_type == PP_MEDIA_TYPE.MOVIE
        assert movies[0].poster_frame.blob == png_bytes(1)
        slide_part = pptx.Presentation(two).slides[0].part
        video = slide_part.related_part(first["video_relationship_id"]).blob
        assert video == open(media["clip.mp4"], "rb").read()


def test_movie_on_a_slide_with_the_empty_root_powerpoint_writes(tmp_path, media):
    timing = (b'<p:timing><p:tnLst><p:par><p:cTn id="1" dur="indefinite" restart="never" nodeType="tmRoot"/>'
              b"</p:par></p:tnLst></p:timing>")
    deck = rewrite(deck_path(tmp_path), tmp_path / "root.pptx",
                   lambda n, d: (n, d.replace(b"</p:sld>", timing + b"</p:sld>") if n == "ppt/slides/slide1.xml" else d))
    out = str(tmp_path / "out.pptx")
    added = call("add_slide_movie_json", deck, out, 0, media["clip.mp4"], media["a.png"], 0, 0, 1, 1, "video/mp4")
    assert (f'nodeType="tmRoot"><p:childTnLst><p:video><p:cMediaNode vol="80000"><p:cTn id="2" fill="hold" '
            f'display="0"><p:stCondLst><p:cond delay="indefinite"/></p:stCondLst></p:cTn><p:tgtEl><p:spTgt '
            f'spid="{added["shape_id"]}"/>') in slide_text(out)


def test_movie_named_like_xml_gets_an_override_and_bad_mime_types_are_refused(tmp_path, media):
    deck = deck_path(tmp_path)
    movie = tmp_path / "weird.XML"
    movie.write_bytes(b"\0\0\0\x18ftypmp42")
    out = str(tmp_path / "out.pptx")
    added = call("add_slide_movie_json", deck, out, 0, str(movie), media["a.png"], 0, 0, 1, 1, "video/mp4")
    assert added["media_part"] == "ppt/media/media1.xml"
    types = read(out, "[Content_Types].xml").decode()
    assert '<Override PartName="/ppt/media/media1.xml" ContentType="video/mp4"/>' in types
    # the checker reads every .xml part as XML; the video is none
    added = package_defects(out) - package_defects(deck)
    assert [d for d in added if not d.startswith("malformed XML: ppt/media/media1.xml")] == []
    for bad in ("mp4", "video/mp4; codecs=avc1", 'video/"x"', ""):
        with pytest.raises(RuntimeError, match="mime type is not of the form type/subtype"):
            vn.add_slide_movie_json(deck, out, 0, media["clip.mp4"], media["a.png"], 0, 0, 1, 1, bad)
    with pytest.raises(RuntimeError, match="^invalid input: movie path has no extension: "):
        vn.add_slide_movie_json(deck, out, 0, str(tmp_path), media["a.png"], 0, 0, 1, 1, "video/mp4")


# ---- OLE objects -------------------------------------------------------------------------------------

def test_ole_object_with_the_built_in_icon(tmp_path, media):
    deck = deck_path(tmp_path, groups=True)
    one, two = str(tmp_path / "one.pptx"), str(tmp_path / "two.pptx")
    first = call("add_slide_ole_object_json", deck, one, 0, media["object.bin"], 'Pack&"age', *EMU.values(),
                 None, 100, 200)
    assert (first["ole_part"], first["icon_part"]) == ("ppt/embeddings/oleObject1.bin", "ppt/media/image1.png")
    second = call("add_slide_group_ole_object_json", one, two, 0, 0, media["object.bin"], "Package", 0, 0, 5, 5,
                  media["b.png"], 5, 5)
    assert (second["ole_part"], second["icon_part"]) == ("ppt/embeddings/oleObject2.bin", "ppt/media/image2.png")
    types = read(two, "[Content_Types].xml").decode()
    assert ('<Override PartName="/ppt/embeddings/oleObject1.bin" '
            'ContentType="application/vnd.openxmlformats-officedocument.oleObject"/>') in types
    assert 'progId="Pack&amp;&quot;age"' in slide_text(two)
    assert_no_new_defects(deck, two)
    icon = read(two, first["icon_part"])
    if PILImage:
        image = PILImage.open(io.BytesIO(icon))
        image.load()
        assert image.size == (1, 1) and image.mode == "RGBA"
        assert image.getpixel((0, 0))[3] == 255
    if pptx:
        frames = [s for s in pptx.Presentation(two).slides[0].shapes
                  if s.shape_type == MSO_SHAPE_TYPE.EMBEDDED_OLE_OBJECT]
        assert frames[0].ole_format.prog_id == 'Pack&"age'
        assert frames[0].ole_format.blob == open(media["object.bin"], "rb").read()
        assert frames[0].ole_format.show_as_icon


def test_an_office_document_is_embedded_as_a_package(tmp_path, media):
    deck = deck_path(tmp_path)
    out = str(tmp_path / "out.pptx")
    added = call("add_slide_ole_object_json", deck, out, 0, media["book.xlsx"], "Excel.Sheet.12", 0, 0, 9, 9, None, 9, 9)
    assert added["ole_part"] == "ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx"
    rels = read(out, "ppt/slides/_rels/slide1.xml.rels").decode()
    assert re.search(rf'Id="{added["ole_relationship_id"]}" Type="[^"]*/relationships/package" '
                     r'Target="../embeddings/Microsoft_Excel_Worksheet1.xlsx"', rels)
    assert ("ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet\""
            in read(out, "[Content_Types].xml").decode())
    assert read(out, added["ole_part"]) == open(media["book.xlsx"], "rb").read()
    assert_no_new_defects(deck, out)
    with pytest.raises(RuntimeError, match="object file is a ZIP package of no known kind"):
        vn.add_slide_ole_object_json(deck, out, 0, media["archive.zip"], "Package", 0, 0, 9, 9, None, 9, 9)
