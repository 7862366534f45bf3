"""Fitting pictures to their frames through the module, on decks python-pptx makes: contain and
cover as python-pptx reads them back (extents, position, crop), a picture placeholder that takes
its frame from the layout, the refusals (nothing written), and a LibreOffice render of a picture
of four stripes that shows each stripe in its own proportions."""

import json
import platform
import zipfile

import pytest

import velbrix_native
from package_checks import assert_no_new_defects, assert_no_new_violations
from support import convert_with_libreoffice, read_part, rewrite_zip, soffice

pptx = pytest.importorskip("pptx")
Image = pytest.importorskip("PIL.Image")
from pptx.util import Emu  # noqa: E402

STRIPES = [(255, 0, 0), (0, 160, 0), (0, 0, 255), (255, 200, 0)]  # left to right, 50 x 100 pixels each
LEFT, TOP, SIDE = 914400, 914400, 1828800  # the square frame of the picture on slide 0
PICTURE_WITH_CAPTION = 8  # the layout of python-pptx's default template with a picture placeholder


def stripes_png(path):
    image = Image.new("RGB", (200, 100))
    for k, color in enumerate(STRIPES):
        image.paste(color, (50 * k, 0, 50 * (k + 1), 100))
    image.save(path)
    return path


@pytest.fixture
def picture_deck(tmp_path):
    """Slide 0: the stripes stretched over a square frame (shape id 2). Slide 1: the stripes in
    the picture placeholder of a layout, as python-pptx inserts them (cropped, no frame of its own)."""
    png = stripes_png(tmp_path / "stripes.png")
    deck = pptx.Presentation()
    slide = deck.slides.add_slide(deck.slide_layouts[6])
    slide.shapes.add_picture(str(png), Emu(LEFT), Emu(TOP), Emu(SIDE), Emu(SIDE))
    slide = deck.slides.add_slide(deck.slide_layouts[PICTURE_WITH_CAPTION])
    placeholder = next(p for p in slide.placeholders if p.placeholder_format.type == 18)  # PICTURE
    placeholder.insert_picture(str(png))
    path = tmp_path / "pictures.pptx"
    deck.save(path)
    return path


def fit(deck, out, slide, shape_id, mode):
    return json.loads(velbrix_native.fit_picture_json(str(deck), str(out), slide, shape_id, mode))


def picture(path, slide):
    return next(s for s in pptx.Presentation(str(path)).slides[slide].shapes if s.shape_type == 13)  # PICTURE


def placeholder_picture(deck, slide=1):
    return next(s for s in pptx.Presentation(str(deck)).slides[slide].placeholders
                if s.placeholder_format.type == 18)  # PICTURE


@pytest.mark.parametrize("mode, frame, crops", [
    ("contain", (LEFT, TOP + SIDE // 4, SIDE, SIDE // 2), (0, 0, 0, 0)),
    ("cover", (LEFT, TOP, SIDE, SIDE), (0.25, 0, 0.25, 0)),
    ("stretch", (LEFT, TOP, SIDE, SIDE), (0, 0, 0, 0)),
])
def test_modes_as_python_pptx_reads_them(picture_deck, tmp_path, mode, frame, crops):
    out = tmp_path / f"{mode}.pptx"
    result = fit(picture_deck, out, 0, 2, mode)
    assert (result["image_width"], result["image_height"]) == (200, 100)
    assert (result["x_emu"], result["y_emu"], result["cx_emu"], result["cy_emu"]) == frame
    shape = picture(out, 0)
    assert (shape.left, shape.top, shape.width, shape.height) == frame
    assert (shape.crop_left, shape.crop_top, shape.crop_right, shape.crop_bottom) == crops
    assert_no_new_defects(picture_deck, out)
    assert_no_new_violations(picture_deck, out)


def test_placeholder_takes_the_frame_of_its_layout(picture_deck, tmp_path):
    layout = placeholder_picture(picture_deck)  # python-pptx reads the inherited frame
    inherited = (layout.left, layout.top, layout.width, layout.height)
    assert "<a:xfrm" not in read_part(picture_deck, "ppt/slides/slide2.xml")
    out = tmp_path / "contain.pptx"
    result = fit(picture_deck, out, 1, layout.shape_id, "contain")
    fitted = placeholder_picture(out)
    assert (fitted.crop_left, fitted.crop_top, fitted.crop_right, fitted.crop_bottom) == (0, 0, 0, 0)
    assert (fitted.left, fitted.top, fitted.width, fitted.height) == (
        result["x_emu"], result["y_emu"], result["cx_emu"], result["cy_emu"])
    wide = inherited[2] * 100 <= inherited[3] * 200  # the frame is at most twice as wide as high
    if wide:
        assert (fitted.left, fitted.width) == (inherited[0], inherited[2])
        assert abs(fitted.height * 2 - fitted.width) <= 2
    else:
        assert (fitted.top, fitted.height) == (inherited[1], inherited[3])
        assert abs(fitted.height * 2 - fitted.width) <= 2
    assert "<a:xfrm>" in read_part(out, "ppt/slides/slide2.xml")
    assert_no_new_defects(picture_deck, out)


def test_refusals_write_nothing(picture_deck, tmp_path):
    garbled = rewrite_zip(picture_deck, tmp_path / "garbled.pptx", replace={
        name: b"not a picture" for name in zipfile.ZipFile(picture_deck).namelist() if name.startswith("ppt/media/")})
    title_id = pptx.Presentation(str(picture_deck)).slides[1].shapes.title.shape_id
    cases = [
        (picture_deck, 0, 2, "fill", "invalid input: mode fill is not one of stretch, contain, cover"),
        (picture_deck, 5, 2, "cover", "invalid input: slide index 5 was not found"),
        (picture_deck, 0, 99, "cover", "invalid input: shape id 99 was not found"),
        (picture_deck, 1, title_id, "cover", f"invalid input: shape id {title_id} is not a picture"),
        (garbled, 0, 2, "contain", "invalid input: the size of picture ppt/media/image1.png cannot be read from its "
                                   "header (PNG, JPEG, GIF, BMP, TIFF, EMF or WMF)"),
    ]
    out = tmp_path / "out.pptx"
    for deck, slide, shape_id, mode, message in cases:
        with pytest.raises(RuntimeError) as raised:
            velbrix_native.fit_picture_json(str(deck), str(out), slide, shape_id, mode)
        assert str(raised.value) == message
        assert not out.exists()
    stretched = fit(garbled, out, 0, 2, "stretch")  # stretching needs no size
    assert (stretched["image_width"], stretched["image_height"]) == (None, None)


# ---- rendering ---------------------------------------------------------------------------------

def stripe_boxes(png):
    """The bounding box (left, top, right, bottom) of each stripe colour seen in the render."""
    image = Image.open(png).convert("RGB")
    width, height = image.size
    pixels = image.load()
    boxes = {}
    for y in range(0, height):
        for x in range(0, width):
            r, g, b = pixels[x, y]
            for k, (sr, sg, sb) in enumerate(STRIPES):
                if abs(r - sr) < 40 and abs(g - sg) < 40 and abs(b - sb) < 40:
                    left, top, right, bottom = boxes.get(k, (x, y, x, y))
                    boxes[k] = (min(left, x), min(top, y), max(right, x), max(bottom, y))
    return boxes


@pytest.mark.skipif(platform.python_implementation() != "CPython", reason="rendering is checked under CPython")
@pytest.mark.skipif(not soffice(), reason="needs LibreOffice")
def test_render_shows_each_stripe_undistorted(picture_deck, tmp_path):
    one_slide = tmp_path / "one.pptx"
    velbrix_native.delete_slide_json(str(picture_deck), str(one_slide), "ppt/slides/slide2.xml")
    outputs = []
    for mode in ("contain", "cover", "stretch"):
        outputs.append(tmp_path / f"{mode}.pptx")
        fit(one_slide, outputs[-1], 0, 2, mode)
    renders = dict(zip(("contain", "cover", "stretch"), convert_with_libreoffice(outputs, tmp_path / "png", "png")))
    expected = {"contain": ({0, 1, 2, 3}, 0.5), "cover": ({1, 2}, 0.5), "stretch": ({0, 1, 2, 3}, 0.25)}
    for mode, (visible, proportion) in expected.items():
        boxes = stripe_boxes(renders[mode])
        assert set(boxes) == visible, mode
        for left, top, right, bottom in boxes.values():
            assert abs((right - left + 1) / (bottom - top + 1) - proportion) < 0.06, mode
