"""Errors a caller can act on: every refused argument is named, with what was expected, in the
same words under every interpreter; every I/O error names its path; echoed values are cut."""

import os

import pytest

import test_frame as frames
import velbrix_native
from support import write_deck

INDEX, SIGNED, OPTIONAL_INDEX, TEXT_LIST, INDEX_LIST = (
    frames.INDEX, frames.SIGNED, frames.OPTIONAL_INDEX, frames.TEXT_LIST, frames.INDEX_LIST)
UNSIGNED_RANGE = "(0 to 18446744073709551615)"
SIGNED_RANGE = "(-9223372036854775808 to 9223372036854775807)"
CUT = "\u2026"


def call_with(function, param, value):
    args = frames.valid_args(function)
    args[param] = value
    getattr(velbrix_native, function)(**args)


def refused(function, param, value, exception, text):
    with pytest.raises(exception) as caught:
        call_with(function, param, value)
    assert str(caught.value) == f"argument '{param}': {text}"


# (value, exception, reason) per kind of integer parameter.
INTEGER_CASES = {
    INDEX: [
        (-1, OverflowError, f"-1 is out of range {UNSIGNED_RANGE}"),
        (2**64, OverflowError, f"18446744073709551616 is out of range {UNSIGNED_RANGE}"),
        (-(2**64), OverflowError, f"-18446744073709551616 is out of range {UNSIGNED_RANGE}"),
        (10**1000, OverflowError, f"an integer of 3322 bits is out of range {UNSIGNED_RANGE}"),
        (None, TypeError, "'NoneType' object cannot be interpreted as an integer"),
        (1.5, TypeError, "'float' object cannot be interpreted as an integer"),
        ("1", TypeError, "'str' object cannot be interpreted as an integer"),
    ],
    SIGNED: [
        (-(2**63) - 1, OverflowError, f"-9223372036854775809 is out of range {SIGNED_RANGE}"),
        (2**63, OverflowError, f"9223372036854775808 is out of range {SIGNED_RANGE}"),
        (-(10**1000), OverflowError, f"a negative integer of 3322 bits is out of range {SIGNED_RANGE}"),
        ("1", TypeError, "'str' object cannot be interpreted as an integer"),
    ],
}
INTEGER_CASES[OPTIONAL_INDEX] = [case for case in INTEGER_CASES[INDEX] if case[0] is not None]


@pytest.mark.parametrize("function, param", frames.with_params(INDEX, OPTIONAL_INDEX, SIGNED))
def test_integer_argument_refusals_name_the_parameter(function, param):
    for value, exception, text in INTEGER_CASES[frames.kind_of(function, param)]:
        refused(function, param, value, exception, text)


def test_extreme_integers_in_range_are_accepted():
    """The range's ends pass conversion: the call fails later, on the missing input."""
    for index in (0, 2**64 - 1):
        with pytest.raises(RuntimeError, match="^io error: "):
            velbrix_native.summarize_slide_at_index_json("/dev/null/missing.pptx", index)
    args = frames.valid_args("add_slide_freeform_shape_json")
    for value in (-(2**63), 2**63 - 1):
        with pytest.raises(RuntimeError):
            velbrix_native.add_slide_freeform_shape_json(**{**args, "x_emu": value})


class Index:
    """An object standing for an integer through __index__."""

    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


def test_index_objects_convert_and_are_checked_alike():
    with pytest.raises(RuntimeError, match="^io error: "):
        velbrix_native.summarize_slide_at_index_json("/dev/null/missing.pptx", Index(3))
    with pytest.raises(OverflowError) as caught:
        velbrix_native.summarize_slide_at_index_json("/dev/null/missing.pptx", Index(-3))
    assert str(caught.value) == f"argument 'slide_index': -3 is out of range {UNSIGNED_RANGE}"


# (value, exception, reason) per kind of list parameter; {} is the element type expected.
LIST_CASES = {
    TEXT_LIST: ("str", [
        ("ppt/slides/slide1.xml", TypeError, "'str' object cannot be converted to 'Sequence[str]'"),
        (b"ppt/slides/slide1.xml", TypeError, "'bytes' object cannot be converted to 'Sequence[str]'"),
        (bytearray(b"ab"), TypeError, "'bytearray' object cannot be converted to 'Sequence[str]'"),
        (7, TypeError, "'int' object cannot be converted to 'Sequence[str]'"),
        (["ppt/slides/slide1.xml", 1], TypeError, "item 1: 'int' object cannot be converted to 'str'"),
        ([b"x"], TypeError, "item 0: 'bytes' object cannot be converted to 'str'"),
    ]),
    INDEX_LIST: ("int", [
        ("01", TypeError, "'str' object cannot be converted to 'Sequence[int]'"),
        (b"\x00\x01", TypeError, "'bytes' object cannot be converted to 'Sequence[int]'"),
        (1, TypeError, "'int' object cannot be converted to 'Sequence[int]'"),
        ([0, "1"], TypeError, "item 1: 'str' object cannot be interpreted as an integer"),
        ([0, 1, -1], OverflowError, f"item 2: -1 is out of range {UNSIGNED_RANGE}"),
        ((2**64,), OverflowError, f"item 0: 18446744073709551616 is out of range {UNSIGNED_RANGE}"),
    ]),
}


@pytest.mark.parametrize("function, param", frames.with_params(TEXT_LIST, INDEX_LIST))
def test_list_argument_refusals_name_the_parameter_and_item(function, param):
    for value, exception, text in LIST_CASES[frames.kind_of(function, param)][1]:
        refused(function, param, value, exception, text)


def test_unknown_keyword_is_echoed_cut():
    with pytest.raises(TypeError) as caught:
        velbrix_native.inspect_package_json(path="x.pptx", **{"k" * 1000: 1})
    assert str(caught.value) == (
        f"inspect_package_json() got an unexpected keyword argument '{'k' * 200}{CUT} (1000 characters)'")


def test_path_with_a_nul_names_the_parameter():
    with pytest.raises(ValueError) as caught:
        velbrix_native.inspect_package_json("deck\0.pptx")
    assert str(caught.value) == "argument 'path': embedded null byte"


# ---------------------------------------------------------------------------------------
# I/O errors name their path


@pytest.fixture
def deck(tmp_path):
    return str(write_deck(tmp_path / "deck.pptx", slides=1))


def io_message(call):
    with pytest.raises(RuntimeError) as caught:
        call()
    return str(caught.value)


def test_missing_input_is_named(tmp_path):
    missing = str(tmp_path / "missing.pptx")
    calls = [
        lambda: velbrix_native.inspect_package_json(missing),
        lambda: velbrix_native.summarize_slide_at_index_json(missing, 0),
        lambda: velbrix_native.roundtrip_package_json(missing, str(tmp_path / "out.pptx")),
        lambda: velbrix_native.add_slide_text_box_json(missing, str(tmp_path / "out.pptx"), 0, 0, 0, 1, 1),
        lambda: velbrix_native.apply_edit_batch_json(missing, str(tmp_path / "out.pptx"), "[]"),
    ]
    for call in calls:
        assert io_message(call) == f"io error: No such file or directory (os error 2): {missing}"
    assert os.listdir(tmp_path) == []


def test_missing_source_file_is_told_from_the_input(deck, tmp_path):
    image = str(tmp_path / "missing.png")
    message = io_message(lambda: velbrix_native.add_slide_image_json(
        deck, str(tmp_path / "out.pptx"), 0, image, 0, 0, 10, 10))
    assert message == f"io error: No such file or directory (os error 2): {image}"


def writers(deck, output):
    """One editing call of each package-writing path: the rewriter, the round trip, a batch."""
    return [
        lambda: velbrix_native.add_slide_text_box_json(deck, output, 0, 0, 0, 10, 10),
        lambda: velbrix_native.roundtrip_package_json(deck, output),
        lambda: velbrix_native.apply_edit_batch_json(deck, output, "[]"),
        lambda: velbrix_native.replace_slide_text_json(deck, output, "a", "b"),
    ]


def test_empty_paths_are_named_as_empty(deck, tmp_path):
    for call in writers(deck, ""):
        assert io_message(call) == "io error: output path is empty"
    assert io_message(lambda: velbrix_native.inspect_package_json("")) == (
        "io error: No such file or directory (os error 2): the path is empty")
    assert sorted(os.listdir(tmp_path)) == ["deck.pptx"]
    assert not any(name.startswith(".velbrix-") for name in os.listdir("."))


def test_output_under_a_file_names_the_directory_being_created(deck, tmp_path):
    blocker = tmp_path / "file"
    blocker.write_bytes(b"x")
    for call in writers(deck, str(blocker / "sub" / "out.pptx")):
        assert io_message(call) == f"io error: Not a directory (os error 20): {blocker / 'sub'}"
    for call in writers(deck, str(blocker / "out.pptx")):
        assert io_message(call) == f"io error: Not a directory (os error 20): {blocker}"


def test_output_that_is_a_directory_is_named(deck, tmp_path):
    for call in writers(deck, str(tmp_path)):
        assert io_message(call) == f"io error: Is a directory (os error 21): {tmp_path}"


@pytest.mark.skipif(os.geteuid() == 0, reason="permissions do not bind root")
def test_output_in_a_read_only_directory_names_the_temporary_file(deck, tmp_path):
    locked = tmp_path / "locked"
    locked.mkdir()
    locked.chmod(0o500)
    try:
        for call in writers(deck, str(locked / "out.pptx")):
            assert io_message(call) == f"io error: Permission denied (os error 13): {locked / '.velbrix-XXXXXX'}"
    finally:
        locked.chmod(0o700)


def test_long_paths_are_cut_past_the_longest_path(tmp_path):
    missing = "/" + "d" * 5000
    assert io_message(lambda: velbrix_native.inspect_package_json(missing)) == (
        f"io error: File name too long (os error 36): {missing[:4096]}{CUT} (5001 characters)")


# ---------------------------------------------------------------------------------------
# Echoed values are cut to 200 characters and their length

HUGE = "x" * 1_000_000
SHOWN = f"{'x' * 200}{CUT} (1000000 characters)"


def test_echoed_argument_values_are_cut(deck, tmp_path):
    out = str(tmp_path / "out.pptx")
    cases = [
        (lambda: velbrix_native.add_slide_placeholder_shape_json(deck, out, 0, HUGE, "horz", None, None),
         f"invalid input: placeholder_type {SHOWN} is not one of "),
        (lambda: velbrix_native.add_slide_placeholder_shape_json(deck, out, 0, "body", "horz", None, "1" * 100_000),
         f"invalid input: placeholder_idx {'1' * 200}{CUT} (100000 characters) is not a decimal number from 0 to "),
        (lambda: velbrix_native.add_slide_auto_shape_json(deck, out, 0, HUGE, 0, 0, 1, 1),
         f"invalid input: unsupported auto shape preset geometry: {SHOWN}"),
        (lambda: velbrix_native.delete_slides_json(deck, out, [HUGE]),
         f"invalid input: target slide part {SHOWN} was not found in the presentation"),
        (lambda: velbrix_native.duplicate_slide_json(deck, out, HUGE),
         f"invalid input: source slide part {SHOWN} was not found in the presentation"),
    ]
    for call, start in cases:
        message = io_message(call)
        assert message.startswith(start)
        assert len(message) < 2000
    assert sorted(os.listdir(tmp_path)) == ["deck.pptx"]
