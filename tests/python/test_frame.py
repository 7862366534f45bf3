"""The module and its call frames: registered functions, signatures against the stub, and
argument binding and conversion errors, checked over every registered function."""

import ast
import inspect

import pytest

import velbrix_native
from support import pretty_json, rewrite_zip, stub_functions, write_deck

STUB = stub_functions()
P = inspect.Parameter

# Parameter kinds by name. A name has the same kind in every function, except where
# KIND_BY_FUNCTION says otherwise.
TEXT, JSON_TEXT, OPTIONAL_TEXT, INDEX, SIGNED, OPTIONAL_INDEX, TEXT_LIST, INDEX_LIST, BYTES = (
    "text", "json text", "optional text", "index", "signed", "optional index", "list of text",
    "list of indices", "bytes")
KIND_BY_NAME = {
    **dict.fromkeys(
        ["input", "output", "path", "search", "replacement", "text", "preset_geometry", "begin_preset_geometry",
         "end_preset_geometry", "connector_preset_geometry", "image_path", "movie_path", "poster_frame_path",
         "mime_type", "object_path", "prog_id", "relationship_id", "source_slide_part", "target_slide_part",
         "placeholder_type", "placeholder_orient", "sheet_name", "chart_type", "mode"], TEXT),
    **dict.fromkeys(
        ["edits_json", "operations_json", "placeholders_json", "cell_texts_json", "adjustment_guides_json",
         "cells_json", "data_json", "fields_json"], JSON_TEXT),
    **dict.fromkeys(["icon_path", "placeholder_size", "placeholder_idx"], OPTIONAL_TEXT),
    **dict.fromkeys(
        ["slide_index", "layout_index", "group_index", "nested_group_child_index", "deeper_group_child_index",
         "shape_index", "paragraph_index", "run_index", "table_index", "row_index", "col_index", "rows", "cols", "chart_index",
         "x_emu", "y_emu", "cx_emu", "cy_emu", "begin_x_emu", "begin_y_emu", "end_x_emu", "end_y_emu",
         "begin_cx_emu", "begin_cy_emu", "end_cx_emu", "end_cy_emu", "connector_begin_x_emu",
         "connector_begin_y_emu", "connector_end_x_emu", "connector_end_y_emu", "icon_cx_emu", "icon_cy_emu",
         "begin_cxn_pt_idx", "end_cxn_pt_idx", "shape_id"], INDEX),
    **dict.fromkeys(["begin_shape_id", "end_shape_id"], OPTIONAL_INDEX),
    **dict.fromkeys(["target_slide_parts", "ordered_survivor_parts"], TEXT_LIST),
    **dict.fromkeys(["child_indices", "slide_indices"], INDEX_LIST),
    "xlsx": BYTES,
}
FREEFORM = ["add_slide_freeform_shape_json", "add_slide_freeform_shape_with_text_json",
            "add_slide_group_freeform_shape_with_text_json", "add_slide_nested_group_freeform_shape_with_text_json",
            "add_slide_deeper_nested_group_freeform_shape_with_text_json",
            "add_slide_nested_group_freeform_shape_in_new_group_with_text_json"]
KIND_BY_FUNCTION = {
    **{(f, p): SIGNED for f in FREEFORM for p in ["x_emu", "y_emu", "cx_emu", "cy_emu", "path_w", "path_h"]},
    ("add_slide_auto_shape_with_options_json", "text"): OPTIONAL_TEXT,
    **{(f, p): OPTIONAL_INDEX for f in ["add_slide_connected_connector_json", "add_slide_connected_group_connector_json"]
       for p in ["begin_cxn_pt_idx", "end_cxn_pt_idx"]},
}

# For each kind: a value of the right type (a path under /dev/null names nothing that exists
# or can be created), and a value of the wrong type.
VALID = {TEXT: "/dev/null/missing/x.pptx", JSON_TEXT: "[]", OPTIONAL_TEXT: None, INDEX: 0, SIGNED: 0,
         OPTIONAL_INDEX: None, TEXT_LIST: [], INDEX_LIST: [], BYTES: b""}
WRONG = {TEXT: b"x.pptx", JSON_TEXT: b"[]", OPTIONAL_TEXT: 1, INDEX: "1", SIGNED: 1.5, OPTIONAL_INDEX: "1",
         TEXT_LIST: "ppt/slides/slide1.xml", INDEX_LIST: "1", BYTES: "x"}


def kind_of(function, param):
    kind = KIND_BY_FUNCTION.get((function, param), KIND_BY_NAME.get(param))
    assert kind, f"parameter {param} of {function} has no kind in this test's table"
    return kind


def params_of(function):
    return [a.arg for a in STUB[function].args.args]


def valid_args(function):
    return {p: VALID[kind_of(function, p)] for p in params_of(function)}


def with_params(*kinds):
    """(function, parameter) pairs over every stub function whose parameter has one of `kinds`."""
    return [pytest.param(f, p, id=f"{f}-{p}") for f in STUB for p in params_of(f) if kind_of(f, p) in kinds]


WITH_PARAMS = [f for f in STUB if params_of(f)]


def stub_signature(node):
    args = node.args.args
    defaults = [None] * (len(args) - len(node.args.defaults)) + node.args.defaults
    params = []
    for arg, default in zip(args, defaults):
        if default is None:
            params.append(P(arg.arg, P.POSITIONAL_OR_KEYWORD))
        else:
            params.append(P(arg.arg, P.POSITIONAL_OR_KEYWORD, default=ast.literal_eval(default)))
    return inspect.Signature(params)


def test_module_has_exactly_the_stub_functions():
    public = {name for name in dir(velbrix_native) if not name.startswith("_")}
    assert public == set(STUB)
    assert all(callable(getattr(velbrix_native, name)) for name in public)


@pytest.mark.parametrize("function", list(STUB))
def test_signature_matches_stub(function):
    native = getattr(velbrix_native, function)
    assert inspect.signature(native) == stub_signature(STUB[function])
    assert native.__doc__ is None
    assert native.__name__ == function


def test_build_info_json_is_six_fixed_lines():
    assert velbrix_native.build_info_json() == pretty_json(
        {"build_profile": "release", "debug_assertions": False, "package": "velbrix-py", "version": "0.1.2"})
    assert len(velbrix_native.build_info_json().split("\n")) == 6


@pytest.mark.parametrize("args, kwargs", [((1,), {}), ((), {"x": 1})])
def test_build_info_json_takes_no_arguments(args, kwargs):
    with pytest.raises(TypeError, match="build_info_json"):
        velbrix_native.build_info_json(*args, **kwargs)


@pytest.mark.parametrize("function", WITH_PARAMS)
def test_missing_argument_names_the_function_and_parameter(function):
    first = params_of(function)[0]
    args = valid_args(function)
    del args[first]
    with pytest.raises(TypeError, match=rf"^{function}\(\) missing required argument '{first}'"):
        getattr(velbrix_native, function)(**args)


@pytest.mark.parametrize("function", WITH_PARAMS)
def test_unknown_keyword_is_refused(function):
    with pytest.raises(TypeError, match=rf"^{function}\(\) got an unexpected keyword argument 'bogus'"):
        getattr(velbrix_native, function)(**valid_args(function), bogus=1)


@pytest.mark.parametrize("function", WITH_PARAMS)
def test_surplus_and_repeated_arguments_are_refused(function):
    args = list(valid_args(function).values())
    native = getattr(velbrix_native, function)
    with pytest.raises(TypeError, match=rf"^{function}\(\) takes at most {len(args)} arguments"):
        native(*args, None)
    first = params_of(function)[0]
    with pytest.raises(TypeError, match=rf"^{function}\(\) got multiple values for argument '{first}'"):
        native(*args, **{first: args[0]})


@pytest.mark.parametrize("function, param", with_params(*WRONG))
def test_wrong_type_names_the_parameter(function, param):
    args = valid_args(function)
    args[param] = WRONG[kind_of(function, param)]
    with pytest.raises(TypeError, match=rf"^argument '{param}': "):
        getattr(velbrix_native, function)(**args)


@pytest.mark.parametrize("function, param", with_params(TEXT_LIST))
def test_str_is_not_a_list_of_text(function, param):
    args = valid_args(function)
    args[param] = "ppt/slides/slide1.xml"
    with pytest.raises(TypeError, match=rf"^argument '{param}': 'str' object cannot be converted to 'Sequence\[str\]'$"):
        getattr(velbrix_native, function)(**args)


@pytest.mark.parametrize("value", [-1, 2**64])
@pytest.mark.parametrize("function, param", with_params(INDEX, OPTIONAL_INDEX))
def test_index_out_of_range_overflows(function, param, value):
    args = valid_args(function)
    args[param] = value
    with pytest.raises(OverflowError, match=rf"^argument '{param}': -?\d+ is out of range \(0 to 18446744073709551615\)$"):
        getattr(velbrix_native, function)(**args)


@pytest.mark.parametrize("function", WITH_PARAMS)
def test_arguments_bind_by_position_or_keyword(function):
    """With well-typed arguments naming no existing file, both spellings reach the core
    operation and fail there alike."""
    args = valid_args(function)
    native = getattr(velbrix_native, function)
    errors = []
    for call in (lambda: native(*args.values()), lambda: native(**args)):
        with pytest.raises(RuntimeError) as caught:
            call()
        errors.append(str(caught.value))
    assert errors[0] == errors[1]


def test_failure_quoting_invalid_utf8_is_still_a_runtime_error(tmp_path):
    """A malformed slide whose element names are not UTF-8: the parser's message quotes them,
    and the caller still gets the RuntimeError (with U+FFFD), not a UnicodeDecodeError."""
    source = write_deck(tmp_path / "deck.pptx", slides=1)
    broken = rewrite_zip(source, tmp_path / "broken.pptx", replace={
        "ppt/slides/slide1.xml": lambda text: text.encode().replace(b"</p:spTree>", b"<a\xff></b\xfe></p:spTree>")})
    with pytest.raises(RuntimeError, match="^xml error: .*\ufffd"):
        velbrix_native.replace_slide_text_json(str(broken), str(tmp_path / "out.pptx"), "e", "E")
    assert not (tmp_path / "out.pptx").exists()
