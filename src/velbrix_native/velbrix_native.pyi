# Type stub of the native module velbrix_native. Every function returns the pretty JSON text
# of its result record and raises RuntimeError with the failure's message.
# Keep in step with the module: a test compares this file with the module's signatures.

def build_info_json() -> str: ...
def inspect_package_json(path: str) -> str: ...
def summarize_presentation_json(path: str) -> str: ...
def summarize_slide_at_index_json(path: str, slide_index: int) -> str: ...
def roundtrip_package_json(input: str, output: str) -> str: ...
def add_blank_slide_json(input: str, output: str) -> str: ...
def add_blank_slide_with_layout_json(input: str, output: str, layout_index: int) -> str: ...
def duplicate_slide_json(input: str, output: str, source_slide_part: str) -> str: ...
def delete_slide_json(input: str, output: str, target_slide_part: str) -> str: ...
def delete_slides_json(
    input: str, output: str, target_slide_parts: list[str], ordered_survivor_parts: list[str] | None = None
) -> str: ...
def replace_slide_text_json(input: str, output: str, search: str, replacement: str) -> str: ...
def replace_slide_text_at_index_json(input: str, output: str, slide_index: int, search: str, replacement: str) -> str: ...
def replace_slide_text_run_at_index_json(
    input: str, output: str, slide_index: int, run_index: int, replacement: str
) -> str: ...
def set_slide_shape_text_at_index_json(
    input: str, output: str, slide_index: int, shape_index: int, replacement: str
) -> str: ...
def set_slide_shape_paragraph_text_at_index_json(
    input: str, output: str, slide_index: int, shape_index: int, paragraph_index: int, replacement: str
) -> str: ...
def replace_slide_image_json(input: str, output: str, relationship_id: str, image_path: str) -> str: ...
def replace_slide_image_at_index_json(
    input: str, output: str, slide_index: int, relationship_id: str, image_path: str
) -> str: ...
def add_slide_image_json(
    input: str, output: str, slide_index: int, image_path: str, x_emu: int, y_emu: int, cx_emu: int, cy_emu: int
) -> str: ...
def add_slide_group_image_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    image_path: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
) -> str: ...
def add_slide_nested_group_image_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    nested_group_child_index: int,
    image_path: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
) -> str: ...
def add_slide_deeper_nested_group_image_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    nested_group_child_index: int,
    deeper_group_child_index: int,
    image_path: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
) -> str: ...
def add_slide_nested_group_image_in_new_group_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    image_path: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
) -> str: ...
def add_slide_movie_json(
    input: str,
    output: str,
    slide_index: int,
    movie_path: str,
    poster_frame_path: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    mime_type: str,
) -> str: ...
def add_slide_ole_object_json(
    input: str,
    output: str,
    slide_index: int,
    object_path: str,
    prog_id: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    icon_path: str | None,
    icon_cx_emu: int,
    icon_cy_emu: int,
) -> str: ...
def add_slide_group_ole_object_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    object_path: str,
    prog_id: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    icon_path: str | None,
    icon_cx_emu: int,
    icon_cy_emu: int,
) -> str: ...
def add_slide_nested_group_ole_object_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    nested_group_child_index: int,
    object_path: str,
    prog_id: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    icon_path: str | None,
    icon_cx_emu: int,
    icon_cy_emu: int,
) -> str: ...
def add_slide_deeper_nested_group_ole_object_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    nested_group_child_index: int,
    deeper_group_child_index: int,
    object_path: str,
    prog_id: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    icon_path: str | None,
    icon_cx_emu: int,
    icon_cy_emu: int,
) -> str: ...
def add_slide_nested_group_ole_object_in_new_group_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    object_path: str,
    prog_id: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    icon_path: str | None,
    icon_cx_emu: int,
    icon_cy_emu: int,
) -> str: ...
def add_slide_group_shape_json(input: str, output: str, slide_index: int) -> str: ...
def add_slide_nested_group_shape_json(input: str, output: str, slide_index: int, group_index: int) -> str: ...
def add_slide_group_shape_to_nested_group_json(
    input: str, output: str, slide_index: int, group_index: int, nested_group_child_index: int
) -> str: ...
def add_slide_group_shape_to_deeper_nested_group_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    nested_group_child_index: int,
    deeper_group_child_index: int,
) -> str: ...
