# Type stub of the native module velbrix_native. Every function returns the pretty JSON text
# of its result record (update_workbook_cells: the new workbook's bytes) and raises
# RuntimeError with the failure's message.
# Generated from the module's rows by tools/generate_stub.py: do not edit by hand.

def build_info_json() -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.build_info is the Python form.

    Reports how the module was built.

    The values are fixed when the module is compiled; the call reads no file.

    Parameters
    ----------
    None.

    Result
    ------
    - `build_profile` (string): the build profile, `"release"` for a release build.
    - `debug_assertions` (boolean): whether the module was built with debug assertions.
    - `package` (string): the name of the native package, `"velbrix-py"`.
    - `version` (string): the version of the module, for example `"0.1.2"`.

        {"build_profile": "release", "debug_assertions": false, "package": "velbrix-py", "version": "0.1.2"}

    Errors
    ------
    None.

    Example
    -------
        import velbrix

        info = velbrix.build_info()
        print(info["version"], info["build_profile"])
    """
def inspect_package_json(path: str) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.inspect_package is the Python form.

    Lists every entry of a package (a .pptx, .xlsx or any ZIP file) with its size, SHA-256 digest and kind.

    Each entry is read whole to measure and digest it, so the call reads the whole package. Entries are
    listed sorted by name, byte by byte (capital letters before small ones); directory entries are listed
    too, with size 0.

    Parameters
    ----------
    - `path` (path): the package to read; it is never changed.

    Result
    ------
    - `path` (string): `path` as the caller gave it (not made absolute).
    - `parts` (list of objects): one object per entry, sorted by name:
      - `name` (string): the entry name as stored in the archive, for example `"ppt/slides/slide1.xml"`.
      - `size` (integer): the number of bytes of the entry once decompressed.
      - `sha256` (string): the SHA-256 digest of the decompressed content, 64 lowercase hexadecimal digits.
      - `kind` (string): decided from the name by the first rule that applies: `"relationships"` (ends
        with `.rels`), `"vba"` (ends with `vbaProject.bin`), `"xml"` (ends with `.xml`), `"media"` (starts
        with `ppt/media/`), `"embedding"` (starts with `ppt/embeddings/`), otherwise `"binary"`.

        {
          "path": "deck.pptx",
          "parts": [
            {"name": "[Content_Types].xml", "size": 1982, "sha256": "b24ca266b311ff09d7f05781f9986b9a753e92a89dc2e0d3f2c03dbcd193ff6f", "kind": "xml"},
            {"name": "ppt/media/image1.png", "size": 2048, "sha256": "97873cba90190358c65d141f741471367f2ddafb79829a2a3fc51641468fe8dd", "kind": "media"}
          ]
        }

    Errors
    ------
    - `IoError`: the file cannot be opened or an entry cannot be read (`FileNotFoundError` when it does
      not exist, `IsADirectoryError` for a directory); an entry whose data fails its checksum.
    - `ZipError`: the file is not a ZIP archive, or an entry cannot be opened (an encrypted entry, an
      unsupported compression method).

    Example
    -------
        import velbrix

        manifest = velbrix.inspect_package("deck.pptx")
        for part in manifest["parts"]:
            print(part["kind"], part["size"], part["name"])
    """
def summarize_presentation_json(path: str) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.summarize_presentation is the Python form.

    Summarizes every slide of a deck, in presentation order: texts, shapes, tables, notes and relationships.

    Slides are listed in the order the presentation shows them; the position in `slides` is the
    0-based slide index that the editing functions take, and the position in a slide's `shapes` is its
    shape position among the top-level shapes. A slide part with malformed XML does not fail the
    summary: what was found before the malformed spot is reported.

    Parameters
    ----------
    - `path` (path): the deck to read; it is never changed.

    Result
    ------
    An object with these fields (every field is always present; "or null" marks a value that can be
    absent):

    - `path` (string): `path` as the caller gave it.
    - `slide_count` (integer): the number of slides (the length of `slides`).
    - `slides` (list of objects): one per slide, in presentation order (index 0 is the first slide):
      - `part` (string): the slide's part name, for example `"ppt/slides/slide1.xml"`; the name that
        `duplicate_slide`, `delete_slide` and `delete_slides` take.
      - `texts` (list of strings): the text of every text element (normally one per run) of the slide,
        in document order, across all shapes and tables; each text has its leading and trailing white
        space removed, and empty texts are left out.
      - `shapes` (list of objects): the slide's top-level shapes in document order (shapes inside a
        group are listed under the group's `children`; shapes inside alternate content, such as a chart
        with its fallback, are not listed). Each shape object:
        - `id` (string or null): the shape id as written in the file, for example `"2"`.
        - `name` (string or null): the shape name, for example `"Title 1"`.
        - `kind` (string): `"shape"` (a text box, placeholder or preset shape), `"picture"`, `"movie"`,
          `"graphic_frame"` (a table or chart frame), `"ole_object"`, `"group"`, `"connector"` or
          `"unknown"`.
        - `is_placeholder` (boolean): whether the shape is a placeholder.
        - `placeholder_type` (string or null): the placeholder type as written, for example `"title"`;
          null when the shape is not a placeholder or the type is not written.
        - `placeholder_idx` (string or null): the placeholder index as written, for example `"1"`.
        - `text` (string): the texts of `paragraphs` joined with a line feed (`"\\n"`).
        - `paragraphs` (list of strings): the text of each paragraph, in document order, untrimmed; a
          line break inside a paragraph is a vertical tab (`"\\u000b"`). For a group or a table frame
          this includes the paragraphs of every child shape and table cell.
        - `paragraph_runs` (list of lists of strings): for each paragraph, the text of each run.
        - `paragraph_line_breaks` (list of lists of integers): for each paragraph, for each line break,
          the number of runs of the paragraph before it.
        - `paragraph_fields` (list of lists of objects): for each paragraph, its fields (a slide
          number, a date):
          - `run_slot` (integer): the number of runs of the paragraph before the field.
          - `line_breaks_before` (integer): the number of line breaks of the paragraph before the field.
          - `text` (string): the field's text as last saved.
        - `paragraph_run_bold` (list of lists of booleans or null): for each paragraph, for each run,
          its bold setting; null when the run does not set it.
        - `paragraph_run_italic` (list of lists of booleans or null): the italic setting of each run.
        - `paragraph_run_underline` (list of lists of booleans or null): whether each run is underlined
          (false for underline `none`, true for any other style).
        - `paragraph_run_font_size` (list of lists of integers or null): the font size of each run in
          hundredths of a point (2400 is 24 pt).
        - `paragraph_run_font_name` (list of lists of strings or null): the Latin typeface of each run.
        - `tables` (list of objects): the tables inside the shape, with the fields of the slide's
          `tables` below.
        - `relationship_ids` (list of strings): every relationship id the shape refers to (a picture's
          image, a movie, a chart), sorted, without duplicates.
        - `has_chart` (boolean): the shape refers to a chart.
        - `has_picture` (boolean): the shape is a picture (`kind` is `"picture"`).
        - `has_group` (boolean): the shape is a group.
        - `transform` (object or null): the shape's own position and size as written in the file; null
          when the shape has none (a placeholder that takes its place from the layout):
          - `x`, `y` (integers, EMU): the top-left corner; 914400 EMU = 1 inch.
          - `cx`, `cy` (integers, EMU): the width and height.
        - `effective_transform` (object or null): the same four fields (EMU) giving where the shape is
          placed on the slide after the mapping of every enclosing group; equal to `transform` for a
          top-level shape.
        - `children` (list of objects): for a group, its child shapes, each with all the fields of a
          shape object (groups nest); empty for any other shape.
      - `tables` (list of objects): every table of the slide in document order; the position is the
        0-based table index that the table functions take:
        - `rows` (list of lists of strings): for each row, the text of each cell (a cell's paragraphs
          joined with a line feed); cells covered by a merge are listed like any other.
        - `row_count` (integer): the number of rows.
        - `col_count` (integer): the largest number of cells in any row.
      - `notes` (list of strings): the texts of the slide's notes page, trimmed like `texts`; empty
        when the slide has no notes.
      - `relationships` (list of objects): every relationship of the slide, sorted by id, then target:
        - `id` (string): the relationship id, for example `"rId3"`.
        - `relationship_type` (string): the full relationship type URI.
        - `target` (string): the target as written, relative to the slide's folder, for example
          `"../media/image1.png"`.
        - `target_mode` (string or null): `"External"` for an external link; null otherwise.
      - `image_relationships` (list of objects): the relationships whose type ends with `/image`.
      - `chart_relationships` (list of objects): those whose type ends with `/chart`.
      - `comment_relationships` (list of objects): those whose type ends with `/comments` or `/comment`.
      - `media_relationships` (list of objects): those whose type ends with `/audio`, `/media` or
        `/video`.
      - `ole_relationships` (list of objects): those whose type ends with `/oleObject` or `/package`.
      - `has_transition` (boolean): the slide has a transition.
      - `has_timing` (boolean): the slide has animation timing.
    - `has_vba` (boolean): the package contains a macro project (an entry named `...vbaProject.bin`).

    The grouped relationship lists hold the same objects as `relationships`, in the same order.

        {
          "path": "deck.pptx",
          "slide_count": 1,
          "slides": [
            {
              "part": "ppt/slides/slide1.xml",
              "texts": ["Slide 1", "Text of slide 1"],
              "shapes": [
                {
                  "id": "3",
                  "name": "TextBox 2",
                  "kind": "shape",
                  "is_placeholder": false,
                  "placeholder_type": null,
                  "placeholder_idx": null,
                  "text": "Text of slide 1",
                  "paragraphs": ["Text of slide 1"],
                  "paragraph_runs": [["Text of slide 1"]],
                  "paragraph_line_breaks": [[]],
                  "paragraph_fields": [[]],
                  "paragraph_run_bold": [[null]],
                  "paragraph_run_italic": [[null]],
                  "paragraph_run_underline": [[null]],
                  "paragraph_run_font_size": [[null]],
                  "paragraph_run_font_name": [[null]],
                  "tables": [],
                  "relationship_ids": [],
                  "has_chart": false,
                  "has_picture": false,
                  "has_group": false,
                  "transform": {"x": 914400, "y": 1828800, "cx": 7315200, "cy": 914400},
                  "effective_transform": {"x": 914400, "y": 1828800, "cx": 7315200, "cy": 914400},
                  "children": []
                }
              ],
              "tables": [{"rows": [["S1R1C1", "S1R1C2"]], "row_count": 1, "col_count": 2}],
              "notes": ["Notes of slide 1"],
              "relationships": [
                {"id": "rId1", "relationship_type": "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout", "target": "../slideLayouts/slideLayout1.xml", "target_mode": null}
              ],
              "image_relationships": [],
              "chart_relationships": [],
              "comment_relationships": [],
              "media_relationships": [],
              "ole_relationships": [],
              "has_transition": false,
              "has_timing": false
            }
          ],
          "has_vba": false
        }

    Errors
    ------
    - `IoError`: the deck or one of its slide or notes parts cannot be read (`FileNotFoundError` when
      the file does not exist, `IsADirectoryError` for a directory).
    - `ZipError`: the file is not a ZIP archive, or an entry cannot be opened.
    - `XmlError`: the presentation part (`ppt/presentation.xml`) holds malformed XML.
    - `InvalidInput`: a part read whole is larger than 268435456 bytes once decompressed.

    Example
    -------
        import velbrix

        summary = velbrix.summarize_presentation("deck.pptx")
        for index, slide in enumerate(summary["slides"]):
            print(index, slide["part"], [shape["name"] for shape in slide["shapes"]])
    """
def summarize_slide_at_index_json(path: str, slide_index: int) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.summarize_slide_at_index is the Python form.

    Summarizes one slide: its texts, shapes, tables, notes and relationships.

    The result is the slide object of `summarize_presentation` for that slide alone; only this slide
    and its notes are summarized, which costs less than summarizing a large deck.

    Parameters
    ----------
    - `path` (path): the deck to read; it is never changed.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to summarize.

    Result
    ------
    One slide object, with the fields of an entry of `slides` in `summarize_presentation`:

    - `part` (string): the slide's part name.
    - `texts` (list of strings): the slide's texts, one per text element, trimmed, in document order.
    - `shapes` (list of objects): the top-level shapes, each with `id`, `name`, `kind`,
      `is_placeholder`, `placeholder_type`, `placeholder_idx`, `text`, `paragraphs`, `paragraph_runs`,
      `paragraph_line_breaks`, `paragraph_fields`, `paragraph_run_bold`, `paragraph_run_italic`,
      `paragraph_run_underline`, `paragraph_run_font_size` (hundredths of a point),
      `paragraph_run_font_name`, `tables`, `relationship_ids`, `has_chart`, `has_picture`, `has_group`,
      `transform` and `effective_transform` (`x`, `y`, `cx`, `cy` in EMU, or null) and `children`
      (nested shape objects), as described under `summarize_presentation`.
    - `tables` (list of objects): every table of the slide, each with `rows` (list of lists of
      strings), `row_count` (integer) and `col_count` (integer).
    - `notes` (list of strings): the texts of the notes page; empty when there is none.
    - `relationships` (list of objects): each with `id`, `relationship_type`, `target` and
      `target_mode` (string or null).
    - `image_relationships`, `chart_relationships`, `comment_relationships`, `media_relationships`,
      `ole_relationships` (lists of objects): the relationships of each kind.
    - `has_transition` (boolean): the slide has a transition.
    - `has_timing` (boolean): the slide has animation timing.

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `IoError`: the deck or the slide cannot be read (`FileNotFoundError` when the file does not exist).
    - `ZipError`: the file is not a ZIP archive.
    - `XmlError`: the presentation part holds malformed XML.

    Example
    -------
        import velbrix

        slide = velbrix.summarize_slide_at_index("deck.pptx", 0)
        print(slide["texts"])
        print(slide["tables"][0]["rows"][0], slide["notes"])
    """
def roundtrip_package_json(input: str, output: str) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.roundtrip_package is the Python form.

    Copies a package byte for byte to a new path and reports the manifest of the copy.

    The output is identical to the input; the call checks that the input can be read as a package and
    lists its entries as `inspect_package` does. Missing parent directories of `output` are created.

    Parameters
    ----------
    - `input` (path): the package to copy; it is never changed.
    - `output` (path): where the copy is written (atomically: a temporary file renamed into place, so
      a failed call leaves any existing file at `output` untouched).

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `parts` (list of objects): one per entry, sorted by name, each with `name` (string), `size`
      (integer, bytes once decompressed), `sha256` (string, 64 lowercase hexadecimal digits) and `kind`
      (string: `"relationships"`, `"vba"`, `"xml"`, `"media"`, `"embedding"` or `"binary"`), as
      `inspect_package` reports them.

    Errors
    ------
    - `IoError`: the input cannot be read or the output cannot be written (`FileNotFoundError` when the
      input does not exist).
    - `ZipError`: the input is not a ZIP archive; nothing is written at `output`.

    Example
    -------
        import velbrix

        manifest = velbrix.roundtrip_package("deck.pptx", "copy.pptx")
        print(manifest["path"], len(manifest["parts"]))
    """
def add_blank_slide_json(input: str, output: str) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_blank_slide is the Python form.

    Appends an empty slide that uses the layout of the first slide that has one.

    The new slide takes over the layout's content placeholders (title, body, picture and so on) empty
    and without their own position, so it inherits position and formatting from the layout; date,
    footer and slide-number placeholders are not taken over. The new slide has no notes.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place).

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_part` (string): the part name of the new slide, `ppt/slides/slideN.xml` with N one more
      than the largest slide number in the deck.
    - `relationship_id` (string): the id of the new slide's relationship from the presentation, for
      example `"rId7"`.
    - `layout_target` (string): the layout the new slide uses, as its relationship target, for example
      `"../slideLayouts/slideLayout1.xml"`.
    - `slide_id` (integer): the slide id written into the presentation's slide list (256 or more).
    - `slide_count` (integer): the number of slides of the output.
    - `part_count` (integer): the number of entries written to the output package, directories
      included.
    - `has_vba` (boolean): whether the output contains a macro project.

        {
          "path": "out.pptx",
          "slide_part": "ppt/slides/slide4.xml",
          "relationship_id": "rId7",
          "layout_target": "../slideLayouts/slideLayout1.xml",
          "slide_id": 259,
          "slide_count": 4,
          "part_count": 28,
          "has_vba": false
        }

    Errors
    ------
    - `XmlTextDecodeError`: no slide of the deck has a layout (also when the deck has no slides):
      "no slide layout relationship found"; use `add_blank_slide_with_layout` instead.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive, or it lacks `ppt/presentation.xml`,
      `ppt/_rels/presentation.xml.rels` or `[Content_Types].xml`.

    Example
    -------
        import velbrix

        result = velbrix.add_blank_slide("deck.pptx", "out.pptx")
        print(result["slide_part"], result["slide_count"])
    """
def add_blank_slide_with_layout_json(input: str, output: str, layout_index: int) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_blank_slide_with_layout is the Python form.

    Appends an empty slide that uses the layout at a given position among the deck's layouts.

    Layouts are counted over the whole package, in natural order of their part names
    (`slideLayout2.xml` before `slideLayout10.xml`), whatever slide master they belong to. The new slide
    takes over the layout's content placeholders empty, as `add_blank_slide` does.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place).
    - `layout_index` (integer, 0-based, below the number of layout parts): the layout to use; 0 is
      `ppt/slideLayouts/slideLayout1.xml` in a deck whose layouts are numbered from 1.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_part` (string): the part name of the new slide, for example `"ppt/slides/slide4.xml"`.
    - `relationship_id` (string): the id of the new slide's relationship from the presentation.
    - `layout_target` (string): the chosen layout as the new slide's relationship target, for example
      `"../slideLayouts/slideLayout1.xml"`.
    - `slide_id` (integer): the slide id written into the presentation's slide list (256 or more).
    - `slide_count` (integer): the number of slides of the output.
    - `part_count` (integer): the number of entries written to the output package, directories
      included.
    - `has_vba` (boolean): whether the output contains a macro project.

    Errors
    ------
    - `XmlTextDecodeError`: `layout_index` is not below the number of layout parts ("slide layout index
      1 was not found").
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive, or it lacks `ppt/presentation.xml`,
      `ppt/_rels/presentation.xml.rels` or `[Content_Types].xml`.

    Example
    -------
        import velbrix

        result = velbrix.add_blank_slide_with_layout("deck.pptx", "out.pptx", 0)
        print(result["slide_part"], result["layout_target"])
    """
def duplicate_slide_json(input: str, output: str, source_slide_part: str) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.duplicate_slide is the Python form.

    Copies a slide and appends the copy as the last slide.

    The copy gets its own notes page, charts (with their embedded workbooks and styles), comments and
    embedded objects, so editing the copy does not change the source. Pictures, movies, sounds and the
    layout are shared with the source slide. External links are kept as they are. A slide with any
    other kind of relationship (for example a link to another slide, or tags) is refused rather than
    copied incompletely.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place).
    - `source_slide_part` (string): the part name of the slide to copy, for example
      `"ppt/slides/slide2.xml"` (no leading `/`); compared exactly.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_part` (string): the part name of the copy, `ppt/slides/slideN.xml` with N one more than the
      largest slide number in the deck.
    - `relationship_id` (string): the id of the copy's relationship from the presentation.
    - `layout_target` (string): the layout of the source slide (shared by the copy), as its
      relationship target.
    - `slide_id` (integer): the slide id written into the presentation's slide list.
    - `slide_count` (integer): the number of slides of the output.
    - `part_count` (integer): the number of entries written to the output package, directories
      included.
    - `has_vba` (boolean): whether the output contains a macro project.

    Errors
    ------
    - `InvalidInput`: `source_slide_part` is not a slide of the deck ("source slide part
      ppt/slides/slide9.xml was not found in the presentation"); the slide has no layout; the slide has
      a relationship of a kind that cannot be copied ("cannot duplicate slide relationship type ...
      without an explicit copy policy"); a chart, notes, comment or embedded-object part the slide
      refers to is missing.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive, or it lacks `ppt/presentation.xml`,
      `ppt/_rels/presentation.xml.rels` or `[Content_Types].xml`.
    - `XmlError`: a relationship part to rewrite holds malformed XML.

    Example
    -------
        import velbrix

        result = velbrix.duplicate_slide("deck.pptx", "out.pptx", "ppt/slides/slide2.xml")
        print(result["slide_part"], result["slide_count"])
    """
def delete_slide_json(input: str, output: str, target_slide_part: str) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.delete_slide is the Python form.

    Deletes one slide, with every part that only this slide used.

    The slide's notes page, comments, charts and pictures are removed when nothing that is kept refers
    to them; parts still used by another slide or by the presentation stay. Links from other slides to
    the deleted slide are left as they are. Every entry of the output is compressed anew.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place).
    - `target_slide_part` (string): the part name of the slide to delete, for example
      `"ppt/slides/slide2.xml"` (no leading `/`); compared exactly.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `deleted_slide_parts` (list of strings): the deleted slide part, in a one-element list.
    - `deleted_relationship_ids` (list of strings): the id of the deleted slide's relationship from the
      presentation, in a one-element list.
    - `survivor_count` (integer): the number of slides left.
    - `part_count` (integer): the number of entries written to the output package, directories
      included.
    - `has_vba` (boolean): whether the output contains a macro project.

        {
          "path": "out.pptx",
          "deleted_slide_parts": ["ppt/slides/slide2.xml"],
          "deleted_relationship_ids": ["rId4"],
          "survivor_count": 2,
          "part_count": 21,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `target_slide_part` is not a slide of the deck ("target slide part
      ppt/slides/slide9.xml was not found in the presentation"); it is the only slide ("cannot delete
      all slides; presentation must contain at least one slide"); the presentation has no relationship
      to it.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive, or it lacks `ppt/presentation.xml`,
      `ppt/_rels/presentation.xml.rels` or `[Content_Types].xml`.
    - `XmlError`: the presentation, its relationships or the content types hold malformed XML.

    Example
    -------
        import velbrix

        result = velbrix.delete_slide("deck.pptx", "out.pptx", "ppt/slides/slide2.xml")
        print(result["survivor_count"])
    """
def delete_slides_json(
    input: str, output: str, target_slide_parts: list[str], ordered_survivor_parts: list[str] | None = None
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.delete_slides is the Python form.

    Deletes several slides at once, with every part that only they used, and optionally reorders the slides left.

    Parts the deleted slides used are removed when nothing that is kept refers to them, as in
    `delete_slide`. With `ordered_survivor_parts`, the remaining slides take that order.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place).
    - `target_slide_parts` (list of strings, at least one, no repeats): the part names of the slides to
      delete, for example `["ppt/slides/slide1.xml"]`. A single string is refused: pass a list.
    - `ordered_survivor_parts` (list of strings, or None; default None): the part names of every slide
      that remains, in the order they should have; None keeps their current order. It must name each
      remaining slide exactly once and no deleted one.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `deleted_slide_parts` (list of strings): the deleted slide parts, sorted by byte order (so
      `ppt/slides/slide10.xml` comes before `ppt/slides/slide2.xml`).
    - `deleted_relationship_ids` (list of strings): the ids of the deleted slides' relationships from
      the presentation, sorted by byte order.
    - `survivor_count` (integer): the number of slides left.
    - `part_count` (integer): the number of entries written to the output package, directories
      included.
    - `has_vba` (boolean): whether the output contains a macro project.

        {
          "path": "out.pptx",
          "deleted_slide_parts": ["ppt/slides/slide1.xml", "ppt/slides/slide3.xml"],
          "deleted_relationship_ids": ["rId3", "rId5"],
          "survivor_count": 1,
          "part_count": 17,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `target_slide_parts` is empty, names a part twice, names a part that is not a
      slide of the deck, or names every slide; `ordered_survivor_parts` does not have one entry per
      remaining slide ("ordered survivor parts count (1) does not match surviving slides count (2)"),
      names a deleted slide, names a slide twice, or names a part that is not a slide of the deck.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive, or it lacks `ppt/presentation.xml`,
      `ppt/_rels/presentation.xml.rels` or `[Content_Types].xml`.
    - `XmlError`: the presentation, its relationships or the content types hold malformed XML.

    Example
    -------
        import velbrix

        result = velbrix.delete_slides("deck.pptx", "out.pptx", ["ppt/slides/slide2.xml"],
                                       ["ppt/slides/slide3.xml", "ppt/slides/slide1.xml"])
        print(result["deleted_slide_parts"], result["survivor_count"])
    """
def replace_slide_text_json(input: str, output: str, search: str, replacement: str) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.replace_slide_text is the Python form.

    Replaces every occurrence of a text in the runs of every slide.

    Matching is exact (case-sensitive, no normalization) and within one run: a text split over two
    runs, or over a line break, is not found. Occurrences are replaced left to right without overlap.
    Formatting of the runs is kept. A search that finds nothing is not an error: the deck is written
    with `replacements` 0.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place).
    - `search` (string): the text to find; an empty string finds nothing.
    - `replacement` (string): the text that takes its place; a line feed in it stays inside the run (it
      does not start a new paragraph).

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `replacements` (integer): the number of occurrences replaced, over all slides.
    - `part_count` (integer): the number of entries written to the output package, directories
      included.
    - `has_vba` (boolean): whether the output contains a macro project.

        {"path": "out.pptx", "replacements": 3, "part_count": 26, "has_vba": false}

    Errors
    ------
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive.
    - `XmlError`: a slide holds malformed XML.
    - `XmlTextDecodeError`: a text of a slide is not valid UTF-8.

    Example
    -------
        import velbrix

        result = velbrix.replace_slide_text("deck.pptx", "out.pptx", "Slide", "Page")
        print(result["replacements"])
    """
def replace_slide_text_at_index_json(input: str, output: str, slide_index: int, search: str, replacement: str) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.replace_slide_text_at_index is the Python form.

    Replaces every occurrence of a text in the runs of one slide.

    Matching works as in `replace_slide_text`: exact, case-sensitive, within one run. A search that
    finds nothing is not an error: the deck is written with `replacements` 0.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to search.
    - `search` (string): the text to find; an empty string finds nothing.
    - `replacement` (string): the text that takes its place; a line feed in it stays inside the run.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `replacements` (integer): the number of occurrences replaced on the slide.
    - `part_count` (integer): the number of entries written to the output package, directories
      included.
    - `has_vba` (boolean): whether the output contains a macro project.

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 5 was not found").
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive.
    - `XmlError`: the slide holds malformed XML.
    - `XmlTextDecodeError`: a text of the slide is not valid UTF-8.

    Example
    -------
        import velbrix

        result = velbrix.replace_slide_text_at_index("deck.pptx", "out.pptx", 0, "slide", "page")
        print(result["replacements"])
    """
def replace_slide_text_run_at_index_json(
    input: str, output: str, slide_index: int, run_index: int, replacement: str
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.replace_slide_text_run_at_index is the Python form.

    Sets the text of one run, addressed by its position among all runs of the slide.

    The run keeps its formatting; only the text of its first text element changes. The run index
    counts every run of the slide in document order, across all shapes, groups and table cells: use the
    `paragraph_runs` of each shape in `summarize_slide_at_index` to count them.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide that holds the run.
    - `run_index` (integer, 0-based, below the number of runs of the slide): the run to change.
    - `replacement` (string): the run's new text; a line feed in it stays inside the run.
    - `strict` (boolean, keyword-only, default True): raise `NotFound` when `run_index` addresses no
      run; False returns `replacements` 0 instead.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as given.
    - `run_index` (integer): `run_index` as given.
    - `replacements` (integer): 1 when the run was found and changed, otherwise 0.
    - `part_count` (integer): the number of entries written to the output package, directories
      included.
    - `has_vba` (boolean): whether the output contains a macro project.

        {"path": "out.pptx", "slide_index": 0, "run_index": 0, "replacements": 1, "part_count": 26, "has_vba": false}

    Errors
    ------
    - `NotFound`: `run_index` is not below the number of runs of the slide; with `strict=False`,
      returns `replacements: 0` instead.
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive.
    - `XmlError`: the slide holds malformed XML.

    Example
    -------
        import velbrix

        result = velbrix.replace_slide_text_run_at_index("deck.pptx", "out.pptx", 0, 0, "Quarterly review")
        print(result["replacements"])
    """
def set_slide_shape_text_at_index_json(
    input: str, output: str, slide_index: int, shape_index: int, replacement: str
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.set_slide_shape_text_at_index is the Python form.

    Replaces the whole text of a shape with plain paragraphs, one per line of the new text.

    The text is split at line feeds into paragraphs, each holding one run without formatting; a
    vertical tab (`"\\v"`) becomes a line break inside a paragraph. The old paragraphs, with their run
    and paragraph formatting, fields and line breaks, are removed; the text body's own settings (body
    properties, list styles) are kept. A shape without a text body is left unchanged.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide that holds the shape.
    - `shape_index` (integer, 0-based, below the number of text shapes of the slide): the shape to
      change; counts text shapes only, including those inside groups (see the introduction).
    - `replacement` (string): the new text; each line feed starts a new paragraph; an empty string
      leaves one empty paragraph.
    - `strict` (boolean, keyword-only, default True): raise `NotFound` when `shape_index` addresses no
      shape; False returns `replacements` 0 instead.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as given.
    - `shape_index` (integer): `shape_index` as given.
    - `replacements` (integer): the number of paragraphs removed from the shape (at least 1 when the
      shape has a text body); 0 when the shape was not found or has no text body.
    - `part_count` (integer): the number of entries written to the output package, directories
      included.
    - `has_vba` (boolean): whether the output contains a macro project.

        {"path": "out.pptx", "slide_index": 0, "shape_index": 1, "replacements": 1, "part_count": 26, "has_vba": false}

    Errors
    ------
    - `NotFound`: `shape_index` is not below the number of text shapes of the slide; with
      `strict=False`, returns `replacements: 0` instead.
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive.
    - `XmlError`: the slide holds malformed XML.
    - `XmlTextDecodeError`: the slide ends inside the shape's text body.

    Example
    -------
        import velbrix

        result = velbrix.set_slide_shape_text_at_index("deck.pptx", "out.pptx", 0, 1, "First line\\nSecond line")
        print(result["replacements"])
    """
def set_slide_shape_paragraph_text_at_index_json(
    input: str, output: str, slide_index: int, shape_index: int, paragraph_index: int, replacement: str
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.set_slide_shape_paragraph_text_at_index is the Python form.

    Sets the text of one paragraph of a shape, keeping its runs and formatting.

    The whole new text goes into the paragraph's first text; the paragraph's later runs keep their
    formatting but their text becomes empty. Paragraph properties, line breaks and fields stay. The
    text is not split: a line feed stays inside the run and does not start a new paragraph; a vertical
    tab (`"\\v"`) becomes a line break. A paragraph that holds no text at all (such as the empty
    paragraph of a new blank slide's placeholder) is left unchanged, with `replacements` 0: use
    `set_slide_shape_text_at_index` for such a shape.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide that holds the shape.
    - `shape_index` (integer, 0-based, below the number of text shapes of the slide): the shape; counts
      text shapes only, including those inside groups (see the introduction).
    - `paragraph_index` (integer, 0-based, below the number of paragraphs of the shape): the paragraph
      to change.
    - `replacement` (string): the paragraph's new text.
    - `strict` (boolean, keyword-only, default True): raise `NotFound` when `shape_index` or
      `paragraph_index` addresses nothing; False returns `replacements` 0 instead.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as given.
    - `shape_index` (integer): `shape_index` as given.
    - `paragraph_index` (integer): `paragraph_index` as given.
    - `replacements` (integer): the number of text pieces of the paragraph that were set or emptied
      (normally the number of its runs with text); 0 when nothing was changed.
    - `part_count` (integer): the number of entries written to the output package, directories
      included.
    - `has_vba` (boolean): whether the output contains a macro project.

        {"path": "out.pptx", "slide_index": 0, "shape_index": 0, "paragraph_index": 0, "replacements": 1, "part_count": 26, "has_vba": false}

    Errors
    ------
    - `NotFound`: `shape_index` is not below the number of text shapes of the slide, or
      `paragraph_index` is not below the number of paragraphs of the shape; with `strict=False`,
      returns `replacements: 0` instead.
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive.
    - `XmlError`: the slide holds malformed XML.

    Example
    -------
        import velbrix

        result = velbrix.set_slide_shape_paragraph_text_at_index("deck.pptx", "out.pptx", 0, 0, 0, "New title")
        print(result["replacements"])
    """
def replace_table_cell_text_json(
    input: str, output: str, slide_index: int, table_index: int, row_index: int, col_index: int, replacement: str
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.replace_table_cell_text is the Python form.

    Sets the text of one table cell, keeping its runs and formatting.

    The cell's first text receives the whole new text; later runs and paragraphs of the cell keep their
    formatting but their text becomes empty. The text is not split: a line feed stays inside the run.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide that holds the table.
    - `table_index` (integer, 0-based, below the number of tables of the slide): the table.
    - `row_index` (integer, 0-based, below the number of rows of the table): the cell's row.
    - `col_index` (integer, 0-based, below the number of cells of the row): the cell's column.
    - `replacement` (string): the cell's new text.
    - `strict` (boolean, keyword-only, default True): raise `NotFound` when `table_index`, `row_index`
      or `col_index` addresses nothing; False returns `replacements` 0 instead.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as given.
    - `table_index` (integer): `table_index` as given.
    - `row_index` (integer): `row_index` as given.
    - `col_index` (integer): `col_index` as given.
    - `replacements` (integer): 1 when the cell was found and its text set; 0 when the cell was not
      found or holds no text element.
    - `part_count` (integer): the number of entries written to the output package, directories
      included.
    - `has_vba` (boolean): whether the output contains a macro project.

        {"path": "out.pptx", "slide_index": 0, "table_index": 0, "row_index": 1, "col_index": 2, "replacements": 1, "part_count": 26, "has_vba": false}

    Errors
    ------
    - `NotFound`: `table_index` is not below the number of tables of the slide, `row_index` not below
      the number of rows, or `col_index` not below the number of cells of the row; with
      `strict=False`, returns `replacements: 0` instead.
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 7 was not found").
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive.
    - `XmlError`: the slide holds malformed XML.

    Example
    -------
        import velbrix

        result = velbrix.replace_table_cell_text("deck.pptx", "out.pptx", 0, 0, 1, 2, "Total")
        print(result["replacements"])
    """
def add_slide_table_json(
    input: str, output: str, slide_index: int, rows: int, cols: int, x_emu: int, y_emu: int, cx_emu: int, cy_emu: int
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_table is the Python form.

    Adds an empty table with the given number of rows and columns to a slide, in front of its other shapes.

    The table is a new frame named `Table N` (N its shape id), appended after the slide's other
    shapes, with the table style Medium Style 2 - Accent 1 and header-row and banded-row formatting. All columns
    get the same width (`cx_emu` divided by `cols`, rounded down) and all rows the same height
    (`cy_emu` divided by `rows`, rounded down). Every cell holds one empty paragraph. Only the slide
    changes; every other entry is copied unchanged.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the table to.
    - `rows` (integer, at least 1): the number of rows.
    - `cols` (integer, at least 1): the number of columns.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the table's top-left corner on the slide; 914400
      EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the table's width and height.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as given.
    - `slide_part` (string): the part name of the slide, for example `"ppt/slides/slide3.xml"`.
    - `table_index` (integer): the index of the new table among the slide's tables (the number of
      tables the slide had before).
    - `shape_id` (integer): the id of the new table frame, one more than the largest shape id of the
      slide.
    - `rows` (integer): `rows` as given.
    - `cols` (integer): `cols` as given.
    - `part_count` (integer): the number of entries written to the output package, directories
      included.
    - `has_vba` (boolean): whether the output contains a macro project.

        {"path": "out.pptx", "slide_index": 2, "slide_part": "ppt/slides/slide3.xml", "table_index": 1, "shape_id": 8, "rows": 2, "cols": 3, "part_count": 26, "has_vba": false}

    Errors
    ------
    - `InvalidInput`: `rows` or `cols` is 0 ("table rows and columns must be greater than zero"); an
      EMU value is above 27273042316900 ("x_emu 9223372036854775808 is out of range (0 to
      27273042316900)"); `slide_index` is not below the number of slides; the slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_table("deck.pptx", "out.pptx", 2, 2, 3, 914400, 4572000, 5486400, 740664)
        print(result["table_index"], result["shape_id"])
    """
def add_slide_table_with_cell_texts_json(
    input: str,
    output: str,
    slide_index: int,
    rows: int,
    cols: int,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    cell_texts_json: str,
) -> str:
    """
    The native form takes JSON text for `cell_texts_json` and returns the pretty JSON text of the result; velbrix.add_slide_table_with_cell_texts is the Python form.

    Adds a table as `add_slide_table` does, with given texts in some of its cells.

    Cells without a text hold one empty paragraph. A cell text is split at line feeds into one
    paragraph per line, each with one run without formatting.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the table to.
    - `rows` (integer, at least 1): the number of rows.
    - `cols` (integer, at least 1): the number of columns.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the table's top-left corner on the slide; 914400
      EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the table's width and height.
    - `cell_texts` (list of `[row, column, text]`): the texts of the cells to fill (see below).

    JSON `cell_texts`
    -----------------
    A list of triples `[row, column, text]`, each a list of exactly three values:

    - `row` (integer, 0-based, below `rows`): the cell's row; required.
    - `column` (integer, 0-based, below `cols`): the cell's column; required.
    - `text` (string): the cell's text; each line feed starts a new paragraph; required.

    The order does not matter; a cell named twice takes the text of its first triple. An empty list
    gives the same table as `add_slide_table`.

        [[0, 0, "Region"], [0, 1, "Sales"], [1, 0, "North"], [1, 1, "1200"]]

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as given.
    - `slide_part` (string): the part name of the slide, for example `"ppt/slides/slide3.xml"`.
    - `table_index` (integer): the index of the new table among the slide's tables.
    - `shape_id` (integer): the id of the new table frame.
    - `rows` (integer): `rows` as given.
    - `cols` (integer): `cols` as given.
    - `part_count` (integer): the number of entries written to the output package, directories
      included.
    - `has_vba` (boolean): whether the output contains a macro project.

    Errors
    ------
    - `InvalidInput`: a triple names a cell outside the table ("table cell 2,0 is outside 2x2 table");
      a triple does not have exactly three values, or its row or column is negative or not an integer,
      or `cell_texts` is not a list; `rows` or `cols` is 0; an EMU value is above 27273042316900;
      `slide_index` is not below the number of slides. The cell checks are made before the deck is
      opened.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive.

    Example
    -------
        import velbrix

        cells = [[0, 0, "Region"], [0, 1, "Sales"], [1, 0, "North"], [1, 1, "1200"]]
        result = velbrix.add_slide_table_with_cell_texts("deck.pptx", "out.pptx", 2, 2, 2, 914400, 4572000,
                                                         3657600, 740664, cells)
        print(result["table_index"])
    """
def update_workbook_cells(xlsx: bytes, sheet_name: str, cells_json: str) -> bytes:
    """
    The native form takes JSON text for `cells_json` and returns the result's bytes; velbrix.update_workbook_cells is the Python form.

    Sets or empties cells of one worksheet of a workbook, passed and returned as bytes.

    Only the worksheet and, when string cells are added to it, the shared-string table change; every
    other entry is copied unchanged, in its order. A cell keeps its style; new cells and rows are
    inserted in order. String values go into the workbook's shared-string table when it has one, and
    are written as inline strings otherwise. Emptying a cell that does not exist changes nothing. A
    cell that holds a formula is refused rather than overwritten.

    Parameters
    ----------
    - `xlsx` (bytes): the complete workbook package, for example `open("book.xlsx", "rb").read()`; a
      `bytes` object (not `bytearray`).
    - `sheet_name` (string): the name of the worksheet to change, as shown on its tab; compared
      exactly (case-sensitive).
    - `cells` (list of `[reference, kind, value]`): the cells to set or empty (see below).

    JSON `cells`
    ------------
    A list of triples `[reference, kind, value]`, each a list of exactly three strings, applied in list
    order (a later triple for the same cell wins):

    - `reference` (string): the cell, such as `"B2"`; column letters `A` to `XFD` in either case, row
      from 1 to 1048576; `$` signs are ignored (`"$B$2"` is `"B2"`); required.
    - `kind` (string): `"n"` for a number, `"s"` for a string, `"e"` to empty the cell; lower case;
      required.
    - `value` (string): for `"n"`, a finite decimal number (`"42"`, `"-0.5"`, `"1e3"`), stored exactly as
      written; for `"s"`, any text; for `"e"`, ignored but present (use `""`). Always a string, also for
      numbers; required.

        [["A1", "n", "42"], ["B2", "s", "Total"], ["C1", "e", ""]]

    Result
    ------
    The complete new workbook package, as `bytes`; write it to a file or embed it where the input came
    from.

    Errors
    ------
    - `InvalidInput`: a reference is not a cell or lies outside column `XFD` or row 1048576
      ("invalid cell reference: A0"); a `"n"` value is not a
      finite number ("cell A1 value is not a finite number: abc"); a kind is not `"n"`, `"s"` or `"e"`
      ("unsupported workbook cell kind: N"); a triple does not hold exactly three strings; no sheet has
      the name `sheet_name` ("sheet Sheet2 was not found"); the workbook, the sheet's relationship or
      the sheet's part is missing; a cell to change holds a formula ("worksheet cell to update holds a
      formula"); the worksheet has no sheet data or a row or cell without its reference. The cells are
      checked before the package is opened.
    - `ZipError`: `xlsx` is not a ZIP archive.
    - `XmlError`: the workbook, worksheet or shared-string part holds malformed XML.

    Example
    -------
        import velbrix

        data = open("book.xlsx", "rb").read()
        updated = velbrix.update_workbook_cells(data, "Sheet1", [["A1", "n", "42"], ["B2", "s", "Total"]])
        open("updated.xlsx", "wb").write(updated)
    """
def replace_slide_image_json(input: str, output: str, relationship_id: str, image_path: str) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.replace_slide_image is the Python form.

    Replaces the bytes of the pictures that image relationship `relationship_id` points to, on every slide that has one.

    Nothing else in the slides changes: each picture part the selected relationships lead to receives the file's
    bytes, so every picture showing that part changes. A part that other relationships (ones not selected) also
    show is left as it is; the selected relationships are moved to a new part holding the bytes instead, named and
    typed after the file's extension (a file of no picture format keeps the old part's). A part replaced in place
    keeps its name and content type, so replace a picture with one of the same format. The file's content is not
    checked.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `relationship_id` (string): the id of an image relationship of the slides, e.g. `rId3` (a slide summary lists each picture's `relationship_ids`). Relationships with that id that are not image relationships are ignored.
    - `image_path` (path): the file whose bytes the pictures take.

    Result
    ------
    - `path` (string): the output path, as passed.
    - `relationship_id` (string): the relationship id, as passed.
    - `replacements` (integer): the number of parts that received the bytes.
    - `replaced_parts` (list of strings): those parts' names, in the package's entry order (a new part's name where the relationships were moved to one).
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

        {"path": "replaced.pptx", "relationship_id": "rId3", "replacements": 2,
         "replaced_parts": ["ppt/media/image1.png", "ppt/media/image2.png"], "part_count": 26, "has_vba": false}

    Errors
    ------
    - `NotFound`: no slide has an image relationship `relationship_id` (with `strict=False`, returns `replacements: 0` instead).
    - `InvalidInput`: an image relationship `relationship_id` leads to a part that is not a picture (neither under `ppt/media/` nor of an image content type).
    - `IoError`: the deck or the file cannot be read, or the output cannot be written (`FileNotFoundError` when a file does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.

    Example
    -------
        import velbrix

        result = velbrix.replace_slide_image("deck.pptx", "replaced.pptx", "rId3", "poster.png")
        print(result["replaced_parts"])
    """
def replace_slide_image_at_index_json(
    input: str, output: str, slide_index: int, relationship_id: str, image_path: str
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.replace_slide_image_at_index is the Python form.

    Replaces the bytes of the pictures that image relationship `relationship_id` of one slide points to.

    Nothing else in the slide changes. A picture part that only this slide's relationship shows receives the
    file's bytes in place, keeping its name and content type, so replace a picture with one of the same format.
    A part that other relationships also show (another slide, say) is left as it is: the slide's relationship is
    moved to a new part holding the bytes, named and typed after the file's extension (a file of no picture format
    keeps the old part's). The file's content is not checked.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `relationship_id` (string): the id of an image relationship of that slide, e.g. `rId3` (a slide summary lists each picture's `relationship_ids`). A relationship with that id that is not an image relationship is ignored.
    - `image_path` (path): the file whose bytes the pictures take.

    Result
    ------
    - `path` (string): the output path, as passed.
    - `relationship_id` (string): the relationship id, as passed.
    - `replacements` (integer): the number of parts that received the bytes (0 or 1).
    - `replaced_parts` (list of strings): those parts' names (a new part's name where the relationship was moved to one).
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

        {"path": "replaced.pptx", "relationship_id": "rId3", "replacements": 1,
         "replaced_parts": ["ppt/media/image2.png"], "part_count": 26, "has_vba": false}

    Errors
    ------
    - `NotFound`: the slide has no image relationship `relationship_id` (with `strict=False`, returns `replacements: 0` instead).
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `InvalidInput`: the relationship leads to a part that is not a picture (neither under `ppt/media/` nor of an image content type).
    - `IoError`: the deck or the file cannot be read, or the output cannot be written (`FileNotFoundError` when a file does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.

    Example
    -------
        import velbrix

        result = velbrix.replace_slide_image_at_index("deck.pptx", "replaced.pptx", 1, "rId3", "poster.png")
        print(result["replaced_parts"])
    """
def add_slide_image_json(
    input: str, output: str, slide_index: int, image_path: str, x_emu: int, y_emu: int, cx_emu: int, cy_emu: int
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_image is the Python form.

    Adds a picture from an image file at the end of a slide's shape tree (in front of the other shapes).

    The picture is a rectangle stretched to the frame, named `Picture N` (N = its id minus 1), with the next free shape id of the slide. A picture whose bytes equal a picture part already in the deck (same format, same size, same SHA-256 digest) reuses that part, and the slide's image relationship to it when it has one.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `image_path` (path): the picture file. Its extension gives the format, in any letter case: `.png`; `.jpg`, `.jpeg`, `.jpe`, `.jfif`; `.gif`; `.bmp`; `.tif`, `.tiff`. The content is not decoded.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the picture's top-left corner on the slide; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the picture's width and height on the slide.

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide index, as passed.
    - `slide_part` (string): the slide's part name, e.g. `ppt/slides/slide1.xml`.
    - `relationship_id` (string): the id of the slide's image relationship the picture uses (new or reused), e.g. `rId4`.
    - `image_part` (string): the picture's media part (new or reused), e.g. `ppt/media/image3.png`.
    - `shape_id` (integer): the id of the new picture shape.
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

        {"path": "picture_added.pptx", "slide_index": 0, "slide_part": "ppt/slides/slide1.xml", "relationship_id": "rId4",
         "image_part": "ppt/media/image3.png", "shape_id": 9, "part_count": 27, "has_vba": false}

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `InvalidInput`: a position or size above 27273042316900 EMU ("x_emu 27273042316901 is out of range (0 to 27273042316900)"). A negative integer raises `OverflowError` before the call.
    - `InvalidInput`: `image_path` has no extension ("image path has no extension: picture") or one not in the list ("unsupported image extension: webp").
    - `IoError`: the deck or the picture cannot be read, or the output cannot be written (`FileNotFoundError` when a file does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_image("deck.pptx", "picture_added.pptx", 0, "picture.png", 914400, 914400, 1828800, 1371600)
        print(result["shape_id"], result["image_part"])
    """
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
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_group_image is the Python form.

    Adds a picture from an image file as the last child of a group on the top level of a slide.

    The picture is a rectangle stretched to the frame, named `Picture N` (N = its id minus 1), with the next free shape id of the slide. A picture whose bytes equal a picture part already in the deck (same format, same size, same SHA-256 digest) reuses that part, and the slide's image relationship to it when it has one.

    Coordinates inside a group are the group's child coordinates: the space its children are positioned in, mapped onto the group's frame on the slide (in the group of `deck.pptx`, two child EMU make one slide EMU). The target group, and each group around it, grows to bound the new picture, keeping its scale so that the existing children stay where they are drawn; a group whose child extents are zero (an empty group just added) takes the picture's frame as its own.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `group_index` (integer, 0-based): the group on the top level of the slide's shape tree. It counts only groups that are direct children of the shape tree, in document order; other shapes and everything inside a group are not counted (on each slide of `deck.pptx` the one group is 0).
    - `image_path` (path): the picture file. Its extension gives the format, in any letter case: `.png`; `.jpg`, `.jpeg`, `.jpe`, `.jfif`; `.gif`; `.bmp`; `.tif`, `.tiff`. The content is not decoded.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the picture's top-left corner, in the target group's child coordinates; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the picture's width and height, in the target group's child coordinates.

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide index, as passed.
    - `slide_part` (string): the slide's part name, e.g. `ppt/slides/slide1.xml`.
    - `relationship_id` (string): the id of the slide's image relationship the picture uses (new or reused), e.g. `rId4`.
    - `image_part` (string): the picture's media part (new or reused), e.g. `ppt/media/image3.png`.
    - `shape_id` (integer): the id of the new picture shape.
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `InvalidInput`: `group_index` is not below the number of top-level groups ("group shape index 1 was not found").
    - `InvalidInput`: a position or size above 27273042316900 EMU ("x_emu 27273042316901 is out of range (0 to 27273042316900)"). A negative integer raises `OverflowError` before the call.
    - `InvalidInput`: `image_path` has no extension ("image path has no extension: picture") or one not in the list ("unsupported image extension: webp").
    - `IoError`: the deck or the picture cannot be read, or the output cannot be written (`FileNotFoundError` when a file does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_group_image("deck.pptx", "picture_in_group.pptx", 0, 0, "picture.png", 0, 1828800, 1828800, 914400)
        print(result["shape_id"])
    """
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
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_nested_group_image is the Python form.

    Adds a picture from an image file as the last child of a group nested in a top-level group (level 2).

    The picture is a rectangle stretched to the frame, named `Picture N` (N = its id minus 1), with the next free shape id of the slide. A picture whose bytes equal a picture part already in the deck (same format, same size, same SHA-256 digest) reuses that part, and the slide's image relationship to it when it has one.

    Coordinates inside a group are the group's child coordinates: the space its children are positioned in, mapped onto the group's frame on the slide (in the group of `deck.pptx`, two child EMU make one slide EMU). The target group, and each group around it, grows to bound the new picture, keeping its scale so that the existing children stay where they are drawn; a group whose child extents are zero (an empty group just added) takes the picture's frame as its own.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `group_index` (integer, 0-based): the group on the top level of the slide's shape tree. It counts only groups that are direct children of the shape tree, in document order; other shapes and everything inside a group are not counted (on each slide of `deck.pptx` the one group is 0).
    - `nested_group_child_index` (integer, 0-based): a direct child of group `group_index`. It counts every direct child of that group, of any kind (shapes, pictures, tables, connectors, groups), in document order; the child it selects must be a group.
    - `image_path` (path): the picture file. Its extension gives the format, in any letter case: `.png`; `.jpg`, `.jpeg`, `.jpe`, `.jfif`; `.gif`; `.bmp`; `.tif`, `.tiff`. The content is not decoded.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the picture's top-left corner, in the target group's child coordinates; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the picture's width and height, in the target group's child coordinates.

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide index, as passed.
    - `slide_part` (string): the slide's part name, e.g. `ppt/slides/slide1.xml`.
    - `relationship_id` (string): the id of the slide's image relationship the picture uses (new or reused), e.g. `rId4`.
    - `image_part` (string): the picture's media part (new or reused), e.g. `ppt/media/image3.png`.
    - `shape_id` (integer): the id of the new picture shape.
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `InvalidInput`: `group_index` is not below the number of top-level groups ("group shape index 1 was not found").
    - `InvalidInput`: group `group_index` has no child at `nested_group_child_index` ("nested group child index 5 was not found") or that child is not a group ("nested group child index 0 is not a group shape").
    - `InvalidInput`: a position or size above 27273042316900 EMU ("x_emu 27273042316901 is out of range (0 to 27273042316900)"). A negative integer raises `OverflowError` before the call.
    - `InvalidInput`: `image_path` has no extension ("image path has no extension: picture") or one not in the list ("unsupported image extension: webp").
    - `IoError`: the deck or the picture cannot be read, or the output cannot be written (`FileNotFoundError` when a file does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.

    Example
    -------
        import velbrix

        # Group 0 of slide 0 holds two text boxes; add a group as its child 2, then a picture into that.
        velbrix.add_slide_nested_group_shape("deck.pptx", "nested.pptx", 0, 0)
        result = velbrix.add_slide_nested_group_image("nested.pptx", "picture_nested.pptx", 0, 0, 2, "picture.png", 0, 0, 914400, 914400)
        print(result["shape_id"])
    """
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
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_deeper_nested_group_image is the Python form.

    Adds a picture from an image file as the last child of a group two levels below a top-level group (level 3).

    The picture is a rectangle stretched to the frame, named `Picture N` (N = its id minus 1), with the next free shape id of the slide. A picture whose bytes equal a picture part already in the deck (same format, same size, same SHA-256 digest) reuses that part, and the slide's image relationship to it when it has one.

    Coordinates inside a group are the group's child coordinates: the space its children are positioned in, mapped onto the group's frame on the slide (in the group of `deck.pptx`, two child EMU make one slide EMU). The target group, and each group around it, grows to bound the new picture, keeping its scale so that the existing children stay where they are drawn; a group whose child extents are zero (an empty group just added) takes the picture's frame as its own.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `group_index` (integer, 0-based): the group on the top level of the slide's shape tree. It counts only groups that are direct children of the shape tree, in document order; other shapes and everything inside a group are not counted (on each slide of `deck.pptx` the one group is 0).
    - `nested_group_child_index` (integer, 0-based): a direct child of group `group_index`. It counts every direct child of that group, of any kind (shapes, pictures, tables, connectors, groups), in document order; the child it selects must be a group.
    - `deeper_group_child_index` (integer, 0-based): a direct child of the nested group. It counts every direct child of the nested group, of any kind, in document order; the child it selects must be a group.
    - `image_path` (path): the picture file. Its extension gives the format, in any letter case: `.png`; `.jpg`, `.jpeg`, `.jpe`, `.jfif`; `.gif`; `.bmp`; `.tif`, `.tiff`. The content is not decoded.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the picture's top-left corner, in the target group's child coordinates; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the picture's width and height, in the target group's child coordinates.

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide index, as passed.
    - `slide_part` (string): the slide's part name, e.g. `ppt/slides/slide1.xml`.
    - `relationship_id` (string): the id of the slide's image relationship the picture uses (new or reused), e.g. `rId4`.
    - `image_part` (string): the picture's media part (new or reused), e.g. `ppt/media/image3.png`.
    - `shape_id` (integer): the id of the new picture shape.
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `InvalidInput`: `group_index` is not below the number of top-level groups ("group shape index 1 was not found").
    - `InvalidInput`: group `group_index` has no child at `nested_group_child_index` ("nested group child index 5 was not found") or that child is not a group ("nested group child index 0 is not a group shape").
    - `InvalidInput`: the nested group has no child at `deeper_group_child_index` ("deeper nested group child index 3 was not found") or that child is not a group ("deeper nested group child index 0 is not a group shape").
    - `InvalidInput`: a position or size above 27273042316900 EMU ("x_emu 27273042316901 is out of range (0 to 27273042316900)"). A negative integer raises `OverflowError` before the call.
    - `InvalidInput`: `image_path` has no extension ("image path has no extension: picture") or one not in the list ("unsupported image extension: webp").
    - `IoError`: the deck or the picture cannot be read, or the output cannot be written (`FileNotFoundError` when a file does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.

    Example
    -------
        import velbrix

        # Build group 0 > child 2 (a group) > child 0 (a group), then add the picture there.
        velbrix.add_slide_nested_group_shape("deck.pptx", "nested.pptx", 0, 0)
        velbrix.add_slide_group_shape_to_nested_group("nested.pptx", "deeper.pptx", 0, 0, 2)
        result = velbrix.add_slide_deeper_nested_group_image("deeper.pptx", "picture_deeper.pptx", 0, 0, 2, 0, "picture.png", 0, 0, 914400, 914400)
        print(result["shape_id"])
    """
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
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_nested_group_image_in_new_group is the Python form.

    Adds a picture from an image file inside a new group that becomes the last child of a top-level group.

    The picture is a rectangle stretched to the frame, named `Picture N` (N = its id minus 1), with the next free shape id of the slide. A picture whose bytes equal a picture part already in the deck (same format, same size, same SHA-256 digest) reuses that part, and the slide's image relationship to it when it has one.

    The new group becomes the last child of group `group_index` and holds only the picture; its frame and its child coordinates equal the picture's frame, so `x_emu` to `cy_emu` are in the child coordinates of group `group_index`, which grows to bound the new group, keeping its scale (on `deck.pptx`, two child EMU make one slide EMU). The new group, named `Group N` (N = its id minus 1), takes the next free shape id and the picture the one after it.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `group_index` (integer, 0-based): the group on the top level of the slide's shape tree. It counts only groups that are direct children of the shape tree, in document order; other shapes and everything inside a group are not counted (on each slide of `deck.pptx` the one group is 0).
    - `image_path` (path): the picture file. Its extension gives the format, in any letter case: `.png`; `.jpg`, `.jpeg`, `.jpe`, `.jfif`; `.gif`; `.bmp`; `.tif`, `.tiff`. The content is not decoded.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the picture's top-left corner, in the target group's child coordinates; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the picture's width and height, in the target group's child coordinates.

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide index, as passed.
    - `slide_part` (string): the slide's part name, e.g. `ppt/slides/slide1.xml`.
    - `relationship_id` (string): the id of the slide's image relationship the picture uses (new or reused), e.g. `rId4`.
    - `image_part` (string): the picture's media part (new or reused), e.g. `ppt/media/image3.png`.
    - `shape_id` (integer): the id of the new picture shape (the new group's id is one less).
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `InvalidInput`: `group_index` is not below the number of top-level groups ("group shape index 1 was not found").
    - `InvalidInput`: a position or size above 27273042316900 EMU ("x_emu 27273042316901 is out of range (0 to 27273042316900)"). A negative integer raises `OverflowError` before the call.
    - `InvalidInput`: `image_path` has no extension ("image path has no extension: picture") or one not in the list ("unsupported image extension: webp").
    - `IoError`: the deck or the picture cannot be read, or the output cannot be written (`FileNotFoundError` when a file does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_nested_group_image_in_new_group("deck.pptx", "picture_new_group.pptx", 0, 0, "picture.png", 0, 1828800, 1828800, 914400)
        print(result["shape_id"])
    """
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
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_movie is the Python form.

    Embeds a video file in a slide, shown as a poster picture that plays the video when clicked.

    The movie is a picture shape at the end of the slide's shape tree, named after the video's file name, with the
    next free shape id. The video and the poster become two new parts under `ppt/media/` (never shared with
    existing parts), and the slide gets three new relationships (media, video, poster). The slide's timing gains a
    play node for the movie; a slide without timing gets one. The video is stored as it is, never decoded.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `movie_path` (path): the video file. It needs an extension (any one, e.g. `.mp4`); the part is named `ppt/media/mediaN.EXT` with the extension in lower case.
    - `poster_frame_path` (path): the picture shown until the video plays. Its extension gives the format, in any letter case: `.png`; `.jpg`, `.jpeg`, `.jpe`, `.jfif`; `.gif`; `.bmp`; `.tif`, `.tiff`.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the movie's top-left corner on the slide; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the movie's width and height on the slide.
    - `mime_type` (string, `type/subtype`): the video's content type, e.g. `video/mp4`; the deck declares it for the video's extension unless it already declares one.

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide index, as passed.
    - `slide_part` (string): the slide's part name, e.g. `ppt/slides/slide3.xml`.
    - `media_relationship_id` (string): the id of the slide's new media relationship to the video.
    - `video_relationship_id` (string): the id of the slide's new video relationship to the video.
    - `poster_relationship_id` (string): the id of the slide's new image relationship to the poster.
    - `media_part` (string): the new video part, e.g. `ppt/media/media1.mp4`.
    - `poster_part` (string): the new poster part, e.g. `ppt/media/image3.png`.
    - `shape_id` (integer): the id of the new movie shape.
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

        {"path": "movie_added.pptx", "slide_index": 2, "slide_part": "ppt/slides/slide3.xml",
         "media_relationship_id": "rId3", "video_relationship_id": "rId4", "poster_relationship_id": "rId5",
         "media_part": "ppt/media/media1.mp4", "poster_part": "ppt/media/image3.png", "shape_id": 8,
         "part_count": 28, "has_vba": false}

    Errors
    ------
    - `InvalidInput`: `mime_type` is not of the form `type/subtype` ("mime type is not of the form type/subtype: mp4"); each half starts with a letter or digit and holds letters, digits and `!#$&-^_.+`, at most 127 characters.
    - `InvalidInput`: `movie_path` has no extension ("movie path has no extension: movie").
    - `InvalidInput`: `poster_frame_path` has no extension ("image path has no extension: picture") or one not in the list ("unsupported image extension: webp").
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `InvalidInput`: a position or size above 27273042316900 EMU ("x_emu 27273042316901 is out of range (0 to 27273042316900)"). A negative integer raises `OverflowError` before the call.
    - `IoError`: the deck, the video or the poster cannot be read, or the output cannot be written (`FileNotFoundError` when a file does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_movie("deck.pptx", "movie_added.pptx", 2, "movie.mp4", "poster.png", 914400, 914400, 3657600, 2057400, "video/mp4")
        print(result["media_part"], result["shape_id"])
    """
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
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_ole_object is the Python form.

    Embeds a file in a slide as an OLE object shown as an icon, at the end of the slide's shape tree.

    The object is a graphic frame named `Object N` (N = its id minus 1), with the next free shape id of the slide. The object and its icon become new parts (never shared with existing parts), and the slide gets two new relationships.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `object_path` (path): the file to embed, stored unchanged. An Office document (a ZIP package named `.xlsx`, `.xlsm`, `.docx`, `.docm`, `.pptx` or `.pptm`) is embedded as a package part of its own type; any file that is not a ZIP archive is embedded as an OLE object part (`oleObjectN.bin`).
    - `prog_id` (string): the program id of the application that opens the object, e.g. `Excel.Sheet.12`, `Word.Document.12`, `Package`; written as given (escaped), not checked.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the object's top-left corner on the slide; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the object's width and height on the slide.
    - `icon_path` (path or None): the icon picture, in one of the picture formats (`.png`; `.jpg`, `.jpeg`, `.jpe`, `.jfif`; `.gif`; `.bmp`; `.tif`, `.tiff`); None uses a built-in 1 x 1 pixel PNG. The icon is drawn over the object's frame.
    - `icon_cx_emu`, `icon_cy_emu` (EMU, 0 to 2147483647): the size of the object's image as recorded in the object (`imgW`, `imgH`); they do not change the frame.

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide index, as passed.
    - `slide_part` (string): the slide's part name, e.g. `ppt/slides/slide3.xml`.
    - `ole_relationship_id` (string): the id of the slide's new relationship to the embedded object.
    - `icon_relationship_id` (string): the id of the slide's new image relationship to the icon.
    - `ole_part` (string): the new embedded part: `ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx` (and the like) for an Office document, `ppt/embeddings/oleObject1.bin` (and the like) for any other file.
    - `icon_part` (string): the new icon part, e.g. `ppt/media/image3.png`.
    - `shape_id` (integer): the id of the new object frame.
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

        {"path": "object_added.pptx", "slide_index": 2, "slide_part": "ppt/slides/slide3.xml",
         "ole_relationship_id": "rId3", "icon_relationship_id": "rId4",
         "ole_part": "ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx", "icon_part": "ppt/media/image3.png",
         "shape_id": 8, "part_count": 28, "has_vba": false}

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `InvalidInput`: a position or size above 27273042316900 EMU ("x_emu 27273042316901 is out of range (0 to 27273042316900)"). A negative integer raises `OverflowError` before the call.
    - `InvalidInput`: `object_path` is a ZIP archive whose extension is none of `.xlsx`, `.xlsm`, `.docx`, `.docm`, `.pptx`, `.pptm` ("object file is a ZIP package of no known kind ...").
    - `InvalidInput`: `icon_path` has no extension ("image path has no extension: picture") or one not in the list ("unsupported image extension: webp").
    - `InvalidInput`: `icon_cx_emu` or `icon_cy_emu` is above 2147483647 ("icon_cx_emu 2147483648 is out of range (0 to 2147483647)").
    - `IoError`: the deck, the object or the icon cannot be read, or the output cannot be written (`FileNotFoundError` when a file does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_ole_object("deck.pptx", "object_added.pptx", 2, "object.xlsx", "Excel.Sheet.12",
                                             914400, 914400, 1828800, 914400, None, 1828800, 914400)
        print(result["ole_part"])
    """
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
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_group_ole_object is the Python form.

    Embeds a file as an OLE object shown as an icon, as the last child of a group on the top level of a slide.

    The object is a graphic frame named `Object N` (N = its id minus 1), with the next free shape id of the slide. The object and its icon become new parts (never shared with existing parts), and the slide gets two new relationships.

    Coordinates inside a group are the group's child coordinates: the space its children are positioned in, mapped onto the group's frame on the slide (in the group of `deck.pptx`, two child EMU make one slide EMU). The target group, and each group around it, grows to bound the new object, keeping its scale so that the existing children stay where they are drawn; a group whose child extents are zero (an empty group just added) takes the object's frame as its own.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `group_index` (integer, 0-based): the group on the top level of the slide's shape tree. It counts only groups that are direct children of the shape tree, in document order; other shapes and everything inside a group are not counted (on each slide of `deck.pptx` the one group is 0).
    - `object_path` (path): the file to embed, stored unchanged. An Office document (a ZIP package named `.xlsx`, `.xlsm`, `.docx`, `.docm`, `.pptx` or `.pptm`) is embedded as a package part of its own type; any file that is not a ZIP archive is embedded as an OLE object part (`oleObjectN.bin`).
    - `prog_id` (string): the program id of the application that opens the object, e.g. `Excel.Sheet.12`, `Word.Document.12`, `Package`; written as given (escaped), not checked.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the object's top-left corner, in the target group's child coordinates; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the object's width and height, in the target group's child coordinates.
    - `icon_path` (path or None): the icon picture, in one of the picture formats (`.png`; `.jpg`, `.jpeg`, `.jpe`, `.jfif`; `.gif`; `.bmp`; `.tif`, `.tiff`); None uses a built-in 1 x 1 pixel PNG. The icon is drawn over the object's frame.
    - `icon_cx_emu`, `icon_cy_emu` (EMU, 0 to 2147483647): the size of the object's image as recorded in the object (`imgW`, `imgH`); they do not change the frame.

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide index, as passed.
    - `slide_part` (string): the slide's part name, e.g. `ppt/slides/slide3.xml`.
    - `ole_relationship_id` (string): the id of the slide's new relationship to the embedded object.
    - `icon_relationship_id` (string): the id of the slide's new image relationship to the icon.
    - `ole_part` (string): the new embedded part: `ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx` (and the like) for an Office document, `ppt/embeddings/oleObject1.bin` (and the like) for any other file.
    - `icon_part` (string): the new icon part, e.g. `ppt/media/image3.png`.
    - `shape_id` (integer): the id of the new object frame.
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `InvalidInput`: `group_index` is not below the number of top-level groups ("group shape index 1 was not found").
    - `InvalidInput`: a position or size above 27273042316900 EMU ("x_emu 27273042316901 is out of range (0 to 27273042316900)"). A negative integer raises `OverflowError` before the call.
    - `InvalidInput`: `object_path` is a ZIP archive whose extension is none of `.xlsx`, `.xlsm`, `.docx`, `.docm`, `.pptx`, `.pptm` ("object file is a ZIP package of no known kind ...").
    - `InvalidInput`: `icon_path` has no extension ("image path has no extension: picture") or one not in the list ("unsupported image extension: webp").
    - `InvalidInput`: `icon_cx_emu` or `icon_cy_emu` is above 2147483647 ("icon_cx_emu 2147483648 is out of range (0 to 2147483647)").
    - `IoError`: the deck, the object or the icon cannot be read, or the output cannot be written (`FileNotFoundError` when a file does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_group_ole_object("deck.pptx", "object_in_group.pptx", 0, 0, "object.xlsx", "Excel.Sheet.12",
                                                   0, 1828800, 1828800, 914400, "picture.png", 1828800, 914400)
        print(result["shape_id"])
    """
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
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_nested_group_ole_object is the Python form.

    Embeds a file as an OLE object shown as an icon, as the last child of a group nested in a top-level group (level 2).

    The object is a graphic frame named `Object N` (N = its id minus 1), with the next free shape id of the slide. The object and its icon become new parts (never shared with existing parts), and the slide gets two new relationships.

    Coordinates inside a group are the group's child coordinates: the space its children are positioned in, mapped onto the group's frame on the slide (in the group of `deck.pptx`, two child EMU make one slide EMU). The target group, and each group around it, grows to bound the new object, keeping its scale so that the existing children stay where they are drawn; a group whose child extents are zero (an empty group just added) takes the object's frame as its own.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `group_index` (integer, 0-based): the group on the top level of the slide's shape tree. It counts only groups that are direct children of the shape tree, in document order; other shapes and everything inside a group are not counted (on each slide of `deck.pptx` the one group is 0).
    - `nested_group_child_index` (integer, 0-based): a direct child of group `group_index`. It counts every direct child of that group, of any kind (shapes, pictures, tables, connectors, groups), in document order; the child it selects must be a group.
    - `object_path` (path): the file to embed, stored unchanged. An Office document (a ZIP package named `.xlsx`, `.xlsm`, `.docx`, `.docm`, `.pptx` or `.pptm`) is embedded as a package part of its own type; any file that is not a ZIP archive is embedded as an OLE object part (`oleObjectN.bin`).
    - `prog_id` (string): the program id of the application that opens the object, e.g. `Excel.Sheet.12`, `Word.Document.12`, `Package`; written as given (escaped), not checked.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the object's top-left corner, in the target group's child coordinates; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the object's width and height, in the target group's child coordinates.
    - `icon_path` (path or None): the icon picture, in one of the picture formats (`.png`; `.jpg`, `.jpeg`, `.jpe`, `.jfif`; `.gif`; `.bmp`; `.tif`, `.tiff`); None uses a built-in 1 x 1 pixel PNG. The icon is drawn over the object's frame.
    - `icon_cx_emu`, `icon_cy_emu` (EMU, 0 to 2147483647): the size of the object's image as recorded in the object (`imgW`, `imgH`); they do not change the frame.

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide index, as passed.
    - `slide_part` (string): the slide's part name, e.g. `ppt/slides/slide3.xml`.
    - `ole_relationship_id` (string): the id of the slide's new relationship to the embedded object.
    - `icon_relationship_id` (string): the id of the slide's new image relationship to the icon.
    - `ole_part` (string): the new embedded part: `ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx` (and the like) for an Office document, `ppt/embeddings/oleObject1.bin` (and the like) for any other file.
    - `icon_part` (string): the new icon part, e.g. `ppt/media/image3.png`.
    - `shape_id` (integer): the id of the new object frame.
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `InvalidInput`: `group_index` is not below the number of top-level groups ("group shape index 1 was not found").
    - `InvalidInput`: group `group_index` has no child at `nested_group_child_index` ("nested group child index 5 was not found") or that child is not a group ("nested group child index 0 is not a group shape").
    - `InvalidInput`: a position or size above 27273042316900 EMU ("x_emu 27273042316901 is out of range (0 to 27273042316900)"). A negative integer raises `OverflowError` before the call.
    - `InvalidInput`: `object_path` is a ZIP archive whose extension is none of `.xlsx`, `.xlsm`, `.docx`, `.docm`, `.pptx`, `.pptm` ("object file is a ZIP package of no known kind ...").
    - `InvalidInput`: `icon_path` has no extension ("image path has no extension: picture") or one not in the list ("unsupported image extension: webp").
    - `InvalidInput`: `icon_cx_emu` or `icon_cy_emu` is above 2147483647 ("icon_cx_emu 2147483648 is out of range (0 to 2147483647)").
    - `IoError`: the deck, the object or the icon cannot be read, or the output cannot be written (`FileNotFoundError` when a file does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.

    Example
    -------
        import velbrix

        # Group 0 of slide 0 holds two text boxes; add a group as its child 2, then the object into that.
        velbrix.add_slide_nested_group_shape("deck.pptx", "nested.pptx", 0, 0)
        result = velbrix.add_slide_nested_group_ole_object("nested.pptx", "object_nested.pptx", 0, 0, 2, "object.xlsx", "Excel.Sheet.12",
                                                           0, 0, 1828800, 914400, None, 1828800, 914400)
        print(result["shape_id"])
    """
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
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_deeper_nested_group_ole_object is the Python form.

    Embeds a file as an OLE object shown as an icon, as the last child of a group two levels below a top-level group (level 3).

    The object is a graphic frame named `Object N` (N = its id minus 1), with the next free shape id of the slide. The object and its icon become new parts (never shared with existing parts), and the slide gets two new relationships.

    Coordinates inside a group are the group's child coordinates: the space its children are positioned in, mapped onto the group's frame on the slide (in the group of `deck.pptx`, two child EMU make one slide EMU). The target group, and each group around it, grows to bound the new object, keeping its scale so that the existing children stay where they are drawn; a group whose child extents are zero (an empty group just added) takes the object's frame as its own.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `group_index` (integer, 0-based): the group on the top level of the slide's shape tree. It counts only groups that are direct children of the shape tree, in document order; other shapes and everything inside a group are not counted (on each slide of `deck.pptx` the one group is 0).
    - `nested_group_child_index` (integer, 0-based): a direct child of group `group_index`. It counts every direct child of that group, of any kind (shapes, pictures, tables, connectors, groups), in document order; the child it selects must be a group.
    - `deeper_group_child_index` (integer, 0-based): a direct child of the nested group. It counts every direct child of the nested group, of any kind, in document order; the child it selects must be a group.
    - `object_path` (path): the file to embed, stored unchanged. An Office document (a ZIP package named `.xlsx`, `.xlsm`, `.docx`, `.docm`, `.pptx` or `.pptm`) is embedded as a package part of its own type; any file that is not a ZIP archive is embedded as an OLE object part (`oleObjectN.bin`).
    - `prog_id` (string): the program id of the application that opens the object, e.g. `Excel.Sheet.12`, `Word.Document.12`, `Package`; written as given (escaped), not checked.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the object's top-left corner, in the target group's child coordinates; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the object's width and height, in the target group's child coordinates.
    - `icon_path` (path or None): the icon picture, in one of the picture formats (`.png`; `.jpg`, `.jpeg`, `.jpe`, `.jfif`; `.gif`; `.bmp`; `.tif`, `.tiff`); None uses a built-in 1 x 1 pixel PNG. The icon is drawn over the object's frame.
    - `icon_cx_emu`, `icon_cy_emu` (EMU, 0 to 2147483647): the size of the object's image as recorded in the object (`imgW`, `imgH`); they do not change the frame.

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide index, as passed.
    - `slide_part` (string): the slide's part name, e.g. `ppt/slides/slide3.xml`.
    - `ole_relationship_id` (string): the id of the slide's new relationship to the embedded object.
    - `icon_relationship_id` (string): the id of the slide's new image relationship to the icon.
    - `ole_part` (string): the new embedded part: `ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx` (and the like) for an Office document, `ppt/embeddings/oleObject1.bin` (and the like) for any other file.
    - `icon_part` (string): the new icon part, e.g. `ppt/media/image3.png`.
    - `shape_id` (integer): the id of the new object frame.
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `InvalidInput`: `group_index` is not below the number of top-level groups ("group shape index 1 was not found").
    - `InvalidInput`: group `group_index` has no child at `nested_group_child_index` ("nested group child index 5 was not found") or that child is not a group ("nested group child index 0 is not a group shape").
    - `InvalidInput`: the nested group has no child at `deeper_group_child_index` ("deeper nested group child index 3 was not found") or that child is not a group ("deeper nested group child index 0 is not a group shape").
    - `InvalidInput`: a position or size above 27273042316900 EMU ("x_emu 27273042316901 is out of range (0 to 27273042316900)"). A negative integer raises `OverflowError` before the call.
    - `InvalidInput`: `object_path` is a ZIP archive whose extension is none of `.xlsx`, `.xlsm`, `.docx`, `.docm`, `.pptx`, `.pptm` ("object file is a ZIP package of no known kind ...").
    - `InvalidInput`: `icon_path` has no extension ("image path has no extension: picture") or one not in the list ("unsupported image extension: webp").
    - `InvalidInput`: `icon_cx_emu` or `icon_cy_emu` is above 2147483647 ("icon_cx_emu 2147483648 is out of range (0 to 2147483647)").
    - `IoError`: the deck, the object or the icon cannot be read, or the output cannot be written (`FileNotFoundError` when a file does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.

    Example
    -------
        import velbrix

        # Build group 0 > child 2 (a group) > child 0 (a group), then add the object there.
        velbrix.add_slide_nested_group_shape("deck.pptx", "nested.pptx", 0, 0)
        velbrix.add_slide_group_shape_to_nested_group("nested.pptx", "deeper.pptx", 0, 0, 2)
        result = velbrix.add_slide_deeper_nested_group_ole_object("deeper.pptx", "object_deeper.pptx", 0, 0, 2, 0, "object.xlsx", "Excel.Sheet.12",
                                                                  0, 0, 1828800, 914400, None, 1828800, 914400)
        print(result["shape_id"])
    """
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
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_nested_group_ole_object_in_new_group is the Python form.

    Embeds a file as an OLE object shown as an icon, inside a new group that becomes the last child of a top-level group.

    The object is a graphic frame named `Object N` (N = its id minus 1), with the next free shape id of the slide. The object and its icon become new parts (never shared with existing parts), and the slide gets two new relationships.

    The new group becomes the last child of group `group_index` and holds only the object; its frame and its child coordinates equal the object's frame, so `x_emu` to `cy_emu` are in the child coordinates of group `group_index`, which grows to bound the new group, keeping its scale (on `deck.pptx`, two child EMU make one slide EMU). The new group, named `Group N` (N = its id minus 1), takes the next free shape id and the object the one after it.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `group_index` (integer, 0-based): the group on the top level of the slide's shape tree. It counts only groups that are direct children of the shape tree, in document order; other shapes and everything inside a group are not counted (on each slide of `deck.pptx` the one group is 0).
    - `object_path` (path): the file to embed, stored unchanged. An Office document (a ZIP package named `.xlsx`, `.xlsm`, `.docx`, `.docm`, `.pptx` or `.pptm`) is embedded as a package part of its own type; any file that is not a ZIP archive is embedded as an OLE object part (`oleObjectN.bin`).
    - `prog_id` (string): the program id of the application that opens the object, e.g. `Excel.Sheet.12`, `Word.Document.12`, `Package`; written as given (escaped), not checked.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the object's top-left corner, in the target group's child coordinates; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the object's width and height, in the target group's child coordinates.
    - `icon_path` (path or None): the icon picture, in one of the picture formats (`.png`; `.jpg`, `.jpeg`, `.jpe`, `.jfif`; `.gif`; `.bmp`; `.tif`, `.tiff`); None uses a built-in 1 x 1 pixel PNG. The icon is drawn over the object's frame.
    - `icon_cx_emu`, `icon_cy_emu` (EMU, 0 to 2147483647): the size of the object's image as recorded in the object (`imgW`, `imgH`); they do not change the frame.

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide index, as passed.
    - `slide_part` (string): the slide's part name, e.g. `ppt/slides/slide3.xml`.
    - `ole_relationship_id` (string): the id of the slide's new relationship to the embedded object.
    - `icon_relationship_id` (string): the id of the slide's new image relationship to the icon.
    - `ole_part` (string): the new embedded part: `ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx` (and the like) for an Office document, `ppt/embeddings/oleObject1.bin` (and the like) for any other file.
    - `icon_part` (string): the new icon part, e.g. `ppt/media/image3.png`.
    - `shape_id` (integer): the id of the new object frame (the new group's id is one less).
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `InvalidInput`: `group_index` is not below the number of top-level groups ("group shape index 1 was not found").
    - `InvalidInput`: a position or size above 27273042316900 EMU ("x_emu 27273042316901 is out of range (0 to 27273042316900)"). A negative integer raises `OverflowError` before the call.
    - `InvalidInput`: `object_path` is a ZIP archive whose extension is none of `.xlsx`, `.xlsm`, `.docx`, `.docm`, `.pptx`, `.pptm` ("object file is a ZIP package of no known kind ...").
    - `InvalidInput`: `icon_path` has no extension ("image path has no extension: picture") or one not in the list ("unsupported image extension: webp").
    - `InvalidInput`: `icon_cx_emu` or `icon_cy_emu` is above 2147483647 ("icon_cx_emu 2147483648 is out of range (0 to 2147483647)").
    - `IoError`: the deck, the object or the icon cannot be read, or the output cannot be written (`FileNotFoundError` when a file does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_nested_group_ole_object_in_new_group("deck.pptx", "object_new_group.pptx", 0, 0, "object.xlsx",
                                                                       "Excel.Sheet.12", 0, 1828800, 1828800, 914400, None, 1828800, 914400)
        print(result["shape_id"])
    """
def add_slide_placeholder_shape_json(
    input: str,
    output: str,
    slide_index: int,
    placeholder_type: str,
    placeholder_orient: str,
    placeholder_size: str | None,
    placeholder_idx: str | None,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_placeholder_shape is the Python form.

    Adds one placeholder shape, described by its type, orientation, size and index, to a slide.

    The name is the type's base name (`title` and `ctrTitle`: Title; `subTitle`: Subtitle; `body`: Text
    Placeholder; `dt`: Date Placeholder; `ftr`: Footer Placeholder; `sldNum`: Slide Number Placeholder; `pic`:
    Picture Placeholder; `tbl`: Table Placeholder; `chart`: Chart Placeholder; `dgm`: SmartArt Placeholder;
    `media`: Media Placeholder; `clipArt`: ClipArt Placeholder; `sldImg`: Image Placeholder; `obj` and `hdr`:
    Content Placeholder), preceded by "Vertical " when the orientation is `vert`, and followed by a number: the
    new id minus 1, or the next number up that no shape name of the slide uses. Attributes equal to their default
    are not written. The values are checked before the deck is opened.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `placeholder_type` (string): the placeholder type, exactly one of `title`, `body`, `ctrTitle`, `subTitle`, `dt`, `sldNum`, `ftr`, `hdr`, `obj`, `chart`, `tbl`, `clipArt`, `dgm`, `media`, `sldImg`, `pic` (letter case counts); `""` means `obj`.
    - `placeholder_orient` (string): `horz` or `vert`; `""` means `horz`.
    - `placeholder_size` (string or None): `full`, `half` or `quarter`; None or `""` means `full`.
    - `placeholder_idx` (string or None): the placeholder index as decimal digits, `"0"` to `"4294967295"`; it pairs the placeholder with the layout's placeholder of the same index. None or `""` means `"0"`.

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide index, as passed.
    - `slide_part` (string): the slide's part name, e.g. `ppt/slides/slide1.xml`.
    - `placeholder_type` (string): the type, as passed (`""` stays `""`).
    - `placeholder_idx` (string or null): the index, as passed; null when None was passed.
    - `shape_id` (integer): the id of the new placeholder shape.
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

        {"path": "placeholder_added.pptx", "slide_index": 0, "slide_part": "ppt/slides/slide1.xml",
         "placeholder_type": "body", "placeholder_idx": "1", "shape_id": 9, "part_count": 26, "has_vba": false}

    Errors
    ------
    - `InvalidInput`: `placeholder_type`, `placeholder_orient` or `placeholder_size` is not one of its values ("placeholder_type Title is not one of title, body, ctrTitle, ...").
    - `InvalidInput`: `placeholder_idx` is not a decimal number from 0 to 4294967295 ("placeholder_idx -1 is not a decimal number from 0 to 4294967295").
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `IoError`: the deck cannot be read, or the output cannot be written (`FileNotFoundError` when a file does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_placeholder_shape("deck.pptx", "placeholder_added.pptx", 0, "body", "horz", None, "1")
        print(result["shape_id"])
    """
def add_slide_placeholder_shapes_json(input: str, output: str, slide_index: int, placeholders_json: str) -> str:
    """
    The native form takes JSON text for `placeholders_json` and returns the pretty JSON text of the result; velbrix.add_slide_placeholder_shapes is the Python form.

    Adds several placeholder shapes, given as a JSON list, to a slide in one call.

    The placeholders are added in list order with consecutive new shape ids, each named after its type as
    `add_slide_placeholder_shape` names it (a later one sees the names of the earlier ones, so two `body`
    placeholders get two different numbers). Placeholders the slide already has are not skipped. Every entry is
    checked before the deck is opened; a refused entry stops the call and nothing is written.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `placeholders` (list of dicts, at least one): the placeholders to add, in order (below).

    JSON `placeholders`
    -------------------
    A JSON array (in Python, a list of dicts) with at least one object. Each object has four optional fields, each
    a string or null; a missing field, null and `""` all mean the default. No other field is accepted, and a field
    may appear only once.

    - `placeholder_type` (string): one of `title`, `body`, `ctrTitle`, `subTitle`, `dt`, `sldNum`, `ftr`, `hdr`, `obj`, `chart`, `tbl`, `clipArt`, `dgm`, `media`, `sldImg`, `pic` (letter case counts); default `obj`.
    - `placeholder_orient` (string): `horz` or `vert`; default `horz`.
    - `placeholder_size` (string): `full`, `half` or `quarter`; default `full`.
    - `placeholder_idx` (string): the placeholder index as decimal digits, `"0"` to `"4294967295"` (a JSON number is refused); default `"0"`.

        [{"placeholder_type": "body", "placeholder_idx": "1"}, {"placeholder_type": "pic", "placeholder_size": "half", "placeholder_idx": "2"}]

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide index, as passed.
    - `slide_part` (string): the slide's part name, e.g. `ppt/slides/slide1.xml`.
    - `shape_ids` (list of integers): the ids of the new placeholder shapes, in list order.
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

        {"path": "placeholders_added.pptx", "slide_index": 0, "slide_part": "ppt/slides/slide1.xml",
         "shape_ids": [9, 10], "part_count": 26, "has_vba": false}

    Errors
    ------
    - `InvalidInput`: `placeholders` is empty ("at least one placeholder shape is required").
    - `InvalidInput`: `placeholders` is not a list of objects, or an object has an unknown field, a repeated field, or a field that is neither a string nor null (e.g. "unknown field `type`, expected one of `placeholder_type`, `placeholder_orient`, `placeholder_size`, `placeholder_idx` at line 1 column 16").
    - `InvalidInput`: a type, orientation or size is not one of its values ("placeholder_type x is not one of title, body, ctrTitle, ..."), or an index is not a decimal number from 0 to 4294967295.
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `IoError`: the deck cannot be read, or the output cannot be written (`FileNotFoundError` when a file does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.

    Example
    -------
        import velbrix

        placeholders = [{"placeholder_type": "body", "placeholder_idx": "1"},
                        {"placeholder_type": "pic", "placeholder_size": "half", "placeholder_idx": "2"}]
        result = velbrix.add_slide_placeholder_shapes("deck.pptx", "placeholders_added.pptx", 0, placeholders)
        print(result["shape_ids"])
    """
def add_slide_layout_placeholders_json(input: str, output: str, slide_index: int, layout_index: int) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_layout_placeholders is the Python form.

    Adds to a slide the placeholders of a slide layout that the slide does not have yet.

    Each placeholder of the layout, in the layout's order, is copied with its type, orientation, size and index
    (no position, size or text), except date, footer and slide-number placeholders, and except one whose type and
    index (defaults `obj` and `0`) a placeholder of the slide already has. When nothing is left to add, the deck is
    written unchanged in content and `shape_ids` is empty. The layout is chosen by index only: the slide's own
    layout is neither consulted nor changed.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `layout_index` (integer, 0-based, below the number of slide layouts): the layout, counted among the parts `ppt/slideLayouts/slideLayoutN.xml` in the order of N (`slideLayout2.xml` before `slideLayout10.xml`).

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide index, as passed.
    - `slide_part` (string): the slide's part name, e.g. `ppt/slides/slide1.xml`.
    - `shape_ids` (list of integers): the ids of the new placeholder shapes, in the layout's order; empty when none was added.
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

        {"path": "title_restored.pptx", "slide_index": 0, "slide_part": "ppt/slides/slide1.xml",
         "shape_ids": [9], "part_count": 26, "has_vba": false}

    Errors
    ------
    - `XmlTextDecodeError`: `layout_index` is not below the number of slide layouts ("slide layout index 1 was not found").
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `IoError`: the deck cannot be read, or the output cannot be written (`FileNotFoundError` when a file does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.

    Example
    -------
        import velbrix

        # Slide 0 already has the layout's title; delete it, then add it back from layout 0.
        velbrix.apply_edit_batch("deck.pptx", "untitled.pptx", [{"type": "delete_shape", "slide_index": 0, "shape_index": 0}])
        result = velbrix.add_slide_layout_placeholders("untitled.pptx", "title_restored.pptx", 0, 0)
        print(result["shape_ids"])
    """
def add_slide_auto_shape_json(
    input: str, output: str, slide_index: int, preset_geometry: str, x_emu: int, y_emu: int, cx_emu: int, cy_emu: int
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_auto_shape is the Python form.

    Adds a preset shape without text to the top of a slide.

    The shape holds one empty, centred paragraph, so text typed into it later is centred.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the shape to.
    - `preset_geometry` (string): the preset shape name, exact and case-sensitive, for example `"rect"`,
      `"roundRect"` or `"ellipse"`; one of the 177 names listed in the introduction of the auto shapes reference
      (`list(velbrix.PresetShape)` gives them too). Line and connector presets are refused.
    - `x_emu`, `y_emu` (EMU, integer from 0 to 27273042316900): the shape's top-left corner; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, integer from 0 to 27273042316900): the shape's width and height.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `preset_geometry` (string): `preset_geometry` as passed.
    - `shape_id` (integer): the id of the new shape.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "preset_geometry": "roundRect",
          "shape_id": 9,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `preset_geometry` is not an accepted name (checked before the deck is opened); a coordinate
      or size is above 27273042316900; `slide_index` is not below the number of slides ("slide index 7 was
      not found"); the slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative number for a coordinate, size or index.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_auto_shape("deck.pptx", "out.pptx", 0, "roundRect", 914400, 914400, 1828800, 914400)
        print(result["shape_id"])
    """
def add_slide_auto_shape_with_text_json(
    input: str,
    output: str,
    slide_index: int,
    preset_geometry: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    text: str,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_auto_shape_with_text is the Python form.

    Adds a preset shape holding a text to the top of a slide.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the shape to.
    - `preset_geometry` (string): the preset shape name, exact and case-sensitive, for example `"rect"`,
      `"roundRect"` or `"ellipse"`; one of the 177 names listed in the introduction of the auto shapes reference
      (`list(velbrix.PresetShape)` gives them too). Line and connector presets are refused.
    - `x_emu`, `y_emu` (EMU, integer from 0 to 27273042316900): the shape's top-left corner; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, integer from 0 to 27273042316900): the shape's width and height.
    - `text` (string): the shape's text. It is split at line feeds (`"\\n"`); each line becomes one paragraph
      holding one run without formatting. The empty string gives one empty paragraph.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `preset_geometry` (string): `preset_geometry` as passed.
    - `shape_id` (integer): the id of the new shape.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "preset_geometry": "rightArrow",
          "shape_id": 9,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `preset_geometry` is not an accepted name (checked before the deck is opened); a coordinate
      or size is above 27273042316900; `slide_index` is not below the number of slides ("slide index 7 was
      not found"); the slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative number for a coordinate, size or index.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_auto_shape_with_text(
            "deck.pptx", "out.pptx", 0, "rightArrow", 914400, 914400, 2743200, 914400, "Next step")
        print(result["shape_id"], result["slide_part"])
    """
def add_slide_auto_shape_with_options_json(
    input: str,
    output: str,
    slide_index: int,
    preset_geometry: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    text: str | None,
    adjustment_guides_json: str,
) -> str:
    """
    The native form takes JSON text for `adjustment_guides_json` and returns the pretty JSON text of the result; velbrix.add_slide_auto_shape_with_options is the Python form.

    Adds a preset shape to the top of a slide, with an optional text and adjustment values for its geometry.

    Adjustment values change a preset's adjustable features, such as the corner radius of `roundRect` or
    the head size of an arrow. With `text` None and an empty `adjustment_guides` list the shape is the one
    `add_slide_auto_shape` adds.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the shape to.
    - `preset_geometry` (string): the preset shape name, exact and case-sensitive, for example `"rect"`,
      `"roundRect"` or `"ellipse"`; one of the 177 names listed in the introduction of the auto shapes reference
      (`list(velbrix.PresetShape)` gives them too). Line and connector presets are refused.
    - `x_emu`, `y_emu` (EMU, integer from 0 to 27273042316900): the shape's top-left corner; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, integer from 0 to 27273042316900): the shape's width and height.
    - `text` (string or None): the shape's text, split at line feeds (`"\\n"`) into paragraphs of one
      unformatted run each; None gives one empty, centred paragraph, and the empty string one empty paragraph.
    - `adjustment_guides` (list): the preset's adjustment values, as described below; `[]` for none.

    JSON `adjustment_guides`
    ------------------------
    An array of guides, each either a two-element array `[name, value]` or an object
    `{"name": name, "value": value}` (no other fields):

    - `name` (string, required): the adjustment's name as the preset defines it: `adj` for presets with one
      adjustment, `adj1`, `adj2`, ... for presets with several. The name is not checked against the preset;
      a name the preset does not have is ignored by presentation programs.
    - `value` (integer, required, signed 64-bit): the adjustment's value, in the units the preset defines
      (often 100000ths of the shape's shorter side: for `roundRect`, `adj` 16667 is the default corner
      radius and 50000 the largest). The value is not checked.

    The guides are written in the order given.

        [["adj", 30000]]

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `preset_geometry` (string): `preset_geometry` as passed.
    - `shape_id` (integer): the id of the new shape.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "preset_geometry": "roundRect",
          "shape_id": 9,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `adjustment_guides` is not an array of guides of the form above (for example
      `[["adj"]]`, or a value that is not an integer); checked before the deck is opened.
    - `InvalidInput`: `preset_geometry` is not an accepted name (checked before the deck is opened); a coordinate
      or size is above 27273042316900; `slide_index` is not below the number of slides ("slide index 7 was
      not found"); the slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative number for a coordinate, size or index.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_auto_shape_with_options(
            "deck.pptx", "out.pptx", 0, "roundRect", 914400, 914400, 2743200, 914400, "Rounded", [["adj", 30000]])
        print(result["shape_id"])
    """
def add_slide_connector_json(
    input: str,
    output: str,
    slide_index: int,
    preset_geometry: str,
    begin_x_emu: int,
    begin_y_emu: int,
    end_x_emu: int,
    end_y_emu: int,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_connector is the Python form.

    Adds a connector between two points to the top of a slide, glued to nothing.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the connector to.
    - `preset_geometry` (string): the connector's shape, exact and case-sensitive: `"line"` (straight),
      `"bentConnector3"` (elbow) or `"curvedConnector3"` (curved).
    - `begin_x_emu`, `begin_y_emu` (EMU, integer from 0 to 27273042316900): where the connector starts; 914400 EMU
      = 1 inch.
    - `end_x_emu`, `end_y_emu` (EMU, integer from 0 to 27273042316900): where it ends.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `preset_geometry` (string): the connector's preset as passed.
    - `shape_id` (integer): the id of the new connector.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "preset_geometry": "line",
          "shape_id": 9,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `preset_geometry` is not one of the three connector presets (checked before the deck is
      opened); a coordinate is above 27273042316900; `slide_index` is not below the number of slides ("slide
      index 7 was not found"); the slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative number for a coordinate, id or index.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_connector("deck.pptx", "out.pptx", 0, "line", 914400, 4572000, 4572000, 4572000)
        print(result["shape_id"])
    """
def add_slide_connected_connector_json(
    input: str,
    output: str,
    slide_index: int,
    preset_geometry: str,
    begin_x_emu: int,
    begin_y_emu: int,
    end_x_emu: int,
    end_y_emu: int,
    begin_shape_id: int | None,
    begin_cxn_pt_idx: int | None,
    end_shape_id: int | None,
    end_cxn_pt_idx: int | None,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_connected_connector is the Python form.

    Adds a connector to the top of a slide, with its start, its end, or both glued to shapes on the slide.

    Gluing records which shapes the ends belong to; the connector is drawn from the points passed, not from the
    shapes' positions, so pass the points of the connection sites. A presentation program keeps a glued connector
    attached when the shapes move. With all four glue arguments None the connector is the one
    `add_slide_connector` adds.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the connector to.
    - `preset_geometry` (string): the connector's shape, exact and case-sensitive: `"line"` (straight),
      `"bentConnector3"` (elbow) or `"curvedConnector3"` (curved).
    - `begin_x_emu`, `begin_y_emu` (EMU, integer from 0 to 27273042316900): where the connector starts; 914400 EMU
      = 1 inch.
    - `end_x_emu`, `end_y_emu` (EMU, integer from 0 to 27273042316900): where it ends.
    - `begin_shape_id` (integer or None): the id of the shape the connector's start is glued to; None for a free
      start. The shape must be on the slide, at any depth (the `id` of a shape in `summarize_slide_at_index`).
    - `begin_cxn_pt_idx` (integer or None, 0 to 4294967295): the connection site of that shape, 0-based in the
      order its preset defines (for `rect` and `roundRect`: 0 top, 1 left, 2 bottom, 3 right); None means 0. It is
      not checked against the shape. Giving it without `begin_shape_id` is refused.
    - `end_shape_id` (integer or None): the id of the shape the connector's end is glued to; None for a free end;
      the same rules as `begin_shape_id`.
    - `end_cxn_pt_idx` (integer or None, 0 to 4294967295): the connection site at the end; None means 0; refused
      without `end_shape_id`.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `preset_geometry` (string): the connector's preset as passed.
    - `shape_id` (integer): the id of the new connector.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "preset_geometry": "bentConnector3",
          "shape_id": 9,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: a shape id is not on the slide ("connection shape id 99 is not on the slide") or is
      the new connector's own id; a connection site is given without its shape id ("begin_cxn_pt_idx is given
      without begin_shape_id"); an id or site is above 4294967295.
    - `InvalidInput`: `preset_geometry` is not one of the three connector presets (checked before the deck is
      opened); a coordinate is above 27273042316900; `slide_index` is not below the number of slides ("slide
      index 7 was not found"); the slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative number for a coordinate, id or index.

    Example
    -------
        import velbrix

        # On slide 0 of deck.pptx, shape 3 is a text box and shape 4 a picture below it, to the left.
        result = velbrix.add_slide_connected_connector(
            "deck.pptx", "out.pptx", 0, "bentConnector3", 4572000, 2743200, 914400, 3200400, 3, 2, 4, 0)
        print(result["shape_id"])
    """
def add_slide_connected_connector_with_auto_shapes_json(
    input: str,
    output: str,
    slide_index: int,
    begin_preset_geometry: str,
    begin_x_emu: int,
    begin_y_emu: int,
    begin_cx_emu: int,
    begin_cy_emu: int,
    end_preset_geometry: str,
    end_x_emu: int,
    end_y_emu: int,
    end_cx_emu: int,
    end_cy_emu: int,
    connector_preset_geometry: str,
    connector_begin_x_emu: int,
    connector_begin_y_emu: int,
    connector_end_x_emu: int,
    connector_end_y_emu: int,
    begin_cxn_pt_idx: int,
    end_cxn_pt_idx: int,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_connected_connector_with_auto_shapes is the Python form.

    Adds two new preset shapes and a connector glued to both to the top of a slide.

    The three are added in this order with consecutive ids: the first shape takes the next free id of the slide,
    the second the one after, the connector the third; the result reports the connector's id (the shapes' ids are
    two and one less). The shapes hold no text (one empty, centred paragraph). The connector is drawn from the
    points passed, not from the shapes' positions, so pass the points of the connection sites.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the connector to.
    - `begin_preset_geometry` (string): the preset of the shape at the start, one of the 177 auto shape
      preset names listed in the introduction of the auto shapes reference (`list(velbrix.PresetShape)` gives
      them too), for example `"rect"`; line and connector presets are refused.
    - `begin_x_emu`, `begin_y_emu` (EMU, integer from 0 to 27273042316900): that shape's top-left corner;
      914400 EMU = 1 inch.
    - `begin_cx_emu`, `begin_cy_emu` (EMU, integer from 0 to 27273042316900): its width and height.
    - `end_preset_geometry` (string): the preset of the shape at the end, from the same names.
    - `end_x_emu`, `end_y_emu` (EMU, integer from 0 to 27273042316900): that shape's top-left corner.
    - `end_cx_emu`, `end_cy_emu` (EMU, integer from 0 to 27273042316900): its width and height.
    - `connector_preset_geometry` (string): the connector's shape, exact and case-sensitive: `"line"`
      (straight), `"bentConnector3"` (elbow) or `"curvedConnector3"` (curved).
    - `connector_begin_x_emu`, `connector_begin_y_emu` (EMU, integer from 0 to 27273042316900): where the
      connector starts (normally a connection site of the first shape).
    - `connector_end_x_emu`, `connector_end_y_emu` (EMU, integer from 0 to 27273042316900): where it ends.
    - `begin_cxn_pt_idx` (integer, 0 to 4294967295): the connection site of the first shape the start is glued
      to, 0-based in the order its preset defines (for `rect` and `roundRect`: 0 top, 1 left, 2 bottom, 3
      right); not checked against the shape.
    - `end_cxn_pt_idx` (integer, 0 to 4294967295): the connection site of the second shape the end is glued to.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `preset_geometry` (string): the connector's preset as passed.
    - `shape_id` (integer): the id of the new connector.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "preset_geometry": "line",
          "shape_id": 11,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: a shape preset is not an accepted auto shape name, or the connector preset is not one of
      the three (checked in that order, before the deck is opened); a coordinate or size is above
      27273042316900 (the message names the parameter, such as `end_y_emu`); a
      connection site is above 4294967295; `slide_index` is not below the number of slides; the slide has no
      shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative number for a coordinate, id or index.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_connected_connector_with_auto_shapes(
            "deck.pptx", "out.pptx", 0,
            "rect", 914400, 4572000, 914400, 457200, "roundRect", 3200400, 4572000, 914400, 457200,
            "line", 1828800, 4800600, 3200400, 4800600, 3, 1)
        print(result["shape_id"])  # the connector; the shapes are shape_id - 2 and shape_id - 1
    """
def add_slide_text_box_json(
    input: str, output: str, slide_index: int, x_emu: int, y_emu: int, cx_emu: int, cy_emu: int
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_text_box is the Python form.

    Adds an empty text box at the top level of a slide.

    The text box holds one empty paragraph.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the text box to.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the text box's top-left corner on the slide; 914400
      EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the text box's width and height.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as given.
    - `slide_part` (string): the part name of the slide, for example `"ppt/slides/slide1.xml"`.
    - `shape_id` (integer): the id of the new text box.
    - `part_count` (integer): the number of entries written to the output package, directories
      included.
    - `has_vba` (boolean): whether the output contains a macro project.

        {"path": "out.pptx", "slide_index": 0, "slide_part": "ppt/slides/slide1.xml", "shape_id": 9, "part_count": 26, "has_vba": false}

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 9 was not found");
      an EMU value is above 27273042316900 ("x_emu 27273042316901 is out of range (0 to
      27273042316900)"); the slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_text_box("deck.pptx", "out.pptx", 0, 914400, 914400, 1828800, 457200)
        print(result["shape_id"])
    """
def add_slide_text_box_with_text_json(
    input: str, output: str, slide_index: int, x_emu: int, y_emu: int, cx_emu: int, cy_emu: int, text: str
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_text_box_with_text is the Python form.

    Adds a text box with text at the top level of a slide.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the text box to.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the text box's top-left corner on the slide; 914400
      EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the text box's width and height.
    - `text` (string): the text; each line feed starts a new paragraph; an empty string gives one empty
      paragraph.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as given.
    - `slide_part` (string): the part name of the slide.
    - `shape_id` (integer): the id of the new text box.
    - `part_count` (integer): the number of entries written to the output package, directories
      included.
    - `has_vba` (boolean): whether the output contains a macro project.

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides; an EMU value is above
      27273042316900; the slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_text_box_with_text("deck.pptx", "out.pptx", 0, 914400, 914400, 3657600, 914400,
                                                      "Revenue up 12%\\nCosts flat")
        print(result["shape_id"], result["slide_part"])
    """
def add_slide_group_text_box_with_text_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    text: str,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_group_text_box_with_text is the Python form.

    Adds a text box with text as the last child of a group at the top level of a slide.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide that holds the group.
    - `group_index` (integer, 0-based, below the number of top-level groups of the slide): the group to
      add the text box to; counts top-level groups only.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the text box's top-left corner, in the group's child
      coordinates; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the text box's width and height, in the group's
      child coordinates.
    - `text` (string): the text; each line feed starts a new paragraph.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as given.
    - `slide_part` (string): the part name of the slide.
    - `shape_id` (integer): the id of the new text box.
    - `part_count` (integer): the number of entries written to the output package, directories
      included.
    - `has_vba` (boolean): whether the output contains a macro project.

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found");
      `slide_index` is not below the number of slides; an EMU value is above 27273042316900.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_group_text_box_with_text("deck.pptx", "out.pptx", 0, 0, 0, 1828800, 3657600, 914400,
                                                            "Group text 3")
        print(result["shape_id"])
    """
def add_slide_nested_group_text_box_with_text_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    nested_group_child_index: int,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    text: str,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_nested_group_text_box_with_text is the Python form.

    Adds a text box with text as the last child of a group nested in a top-level group.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide that holds the groups.
    - `group_index` (integer, 0-based, below the number of top-level groups of the slide): the
      top-level group.
    - `nested_group_child_index` (integer, 0-based, below the number of direct children of that
      group): the nested group, counted among all direct children of the top-level group; the child
      must be a group.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the text box's top-left corner, in the nested group's
      child coordinates; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the text box's width and height, in the nested
      group's child coordinates.
    - `text` (string): the text; each line feed starts a new paragraph.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as given.
    - `slide_part` (string): the part name of the slide.
    - `shape_id` (integer): the id of the new text box.
    - `part_count` (integer): the number of entries written to the output package, directories
      included.
    - `has_vba` (boolean): whether the output contains a macro project.

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group; `nested_group_child_index` addresses
      no child ("nested group child index 5 was not found") or a child that is not a group ("nested
      group child index 0 is not a group shape"); `slide_index` is not below the number of slides; an
      EMU value is above 27273042316900.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive.

    Example
    -------
        import velbrix

        velbrix.add_slide_nested_group_shape("deck.pptx", "nested.pptx", 0, 0)  # an empty group, child 2 of group 0
        result = velbrix.add_slide_nested_group_text_box_with_text("nested.pptx", "out.pptx", 0, 0, 2,
                                                                   0, 0, 1828800, 457200, "Nested")
        print(result["shape_id"])
    """
def add_slide_deeper_nested_group_text_box_with_text_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    nested_group_child_index: int,
    deeper_group_child_index: int,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    text: str,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_deeper_nested_group_text_box_with_text is the Python form.

    Adds a text box with text as the last child of a group at the third level (a group in a group in a top-level group).

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide that holds the groups.
    - `group_index` (integer, 0-based, below the number of top-level groups of the slide): the
      top-level group.
    - `nested_group_child_index` (integer, 0-based): the second-level group, counted among all direct
      children of the top-level group; the child must be a group.
    - `deeper_group_child_index` (integer, 0-based): the third-level group, counted among all direct
      children of the second-level group; the child must be a group.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the text box's top-left corner, in the third-level
      group's child coordinates; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the text box's width and height, in the same
      coordinates.
    - `text` (string): the text; each line feed starts a new paragraph.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as given.
    - `slide_part` (string): the part name of the slide.
    - `shape_id` (integer): the id of the new text box.
    - `part_count` (integer): the number of entries written to the output package, directories
      included.
    - `has_vba` (boolean): whether the output contains a macro project.

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group; `nested_group_child_index` addresses
      no child or a child that is not a group; `deeper_group_child_index` addresses no child ("deeper
      nested group child index 1 was not found") or a child that is not a group ("deeper nested group
      child index 0 is not a group shape"); `slide_index` is not below the number of slides; an EMU
      value is above 27273042316900.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive.

    Example
    -------
        import velbrix

        velbrix.add_slide_nested_group_shape("deck.pptx", "level2.pptx", 0, 0)  # child 2 of group 0
        velbrix.add_slide_group_shape_to_nested_group("level2.pptx", "level3.pptx", 0, 0, 2)  # child 0 of that
        result = velbrix.add_slide_deeper_nested_group_text_box_with_text("level3.pptx", "out.pptx", 0, 0, 2, 0,
                                                                          0, 0, 1828800, 457200, "Deeper")
        print(result["shape_id"])
    """
def add_slide_nested_group_text_box_in_new_group_with_text_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    text: str,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_nested_group_text_box_in_new_group_with_text is the Python form.

    Adds a new group holding a text box with text as the last child of a top-level group.

    The new group is named `Group N` and gets the next free id; the text box gets the id after it. The
    new group takes the text box's position and size, so the text box is drawn where `x_emu` and
    `y_emu` place it in the top-level group's child coordinates.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide that holds the group.
    - `group_index` (integer, 0-based, below the number of top-level groups of the slide): the
      top-level group to add the new group to.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the text box's top-left corner, in the top-level
      group's child coordinates; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the text box's width and height, in the same
      coordinates.
    - `text` (string): the text; each line feed starts a new paragraph.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as given.
    - `slide_part` (string): the part name of the slide.
    - `shape_id` (integer): the id of the new text box (the new group's id is one less).
    - `part_count` (integer): the number of entries written to the output package, directories
      included.
    - `has_vba` (boolean): whether the output contains a macro project.

        {"path": "out.pptx", "slide_index": 0, "slide_part": "ppt/slides/slide1.xml", "shape_id": 10, "part_count": 26, "has_vba": false}

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 3 was not found");
      `slide_index` is not below the number of slides; an EMU value is above 27273042316900.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_nested_group_text_box_in_new_group_with_text("deck.pptx", "out.pptx", 0, 0,
                                                                                0, 1828800, 1828800, 457200, "Boxed")
        print(result["shape_id"])
    """
def add_slide_group_auto_shape_with_text_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    preset_geometry: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    text: str,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_group_auto_shape_with_text is the Python form.

    Adds a preset shape holding a text to a group at the top level of a slide.

    The new shape becomes the group's last child. Its position and size are read in the group's child coordinates,
    which the group scales onto the slide (in `deck.pptx` the group draws its children at half size). The group
    grows to include the new shape, keeping its scale, so its other children stay where they are drawn; a group
    that holds nothing yet takes the shape's frame as its own, one to one.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the shape to.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).
    - `preset_geometry` (string): the preset shape name, exact and case-sensitive, for example `"rect"`,
      `"roundRect"` or `"ellipse"`; one of the 177 names listed in the introduction of the auto shapes reference
      (`list(velbrix.PresetShape)` gives them too). Line and connector presets are refused.
    - `x_emu`, `y_emu` (EMU, integer from 0 to 27273042316900): the shape's top-left corner, in the target group's
      child coordinates (see above); 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, integer from 0 to 27273042316900): the shape's width and height, in the same
      coordinates.
    - `text` (string): the shape's text. It is split at line feeds (`"\\n"`); each line becomes one paragraph
      holding one run without formatting. The empty string gives one empty paragraph.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `preset_geometry` (string): `preset_geometry` as passed.
    - `shape_id` (integer): the id of the new shape.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "preset_geometry": "ellipse",
          "shape_id": 9,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: `preset_geometry` is not an accepted name (checked before the deck is opened); a coordinate
      or size is above 27273042316900; `slide_index` is not below the number of slides.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative number for a coordinate, size or index.

    Example
    -------
        import velbrix

        # Slide 0 of deck.pptx has one top-level group (index 0) of two text boxes.
        result = velbrix.add_slide_group_auto_shape_with_text(
            "deck.pptx", "out.pptx", 0, 0, "ellipse", 0, 1828800, 3657600, 914400, "In the group")
        print(result["shape_id"])
    """
def add_slide_nested_group_auto_shape_with_text_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    nested_group_child_index: int,
    preset_geometry: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    text: str,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_nested_group_auto_shape_with_text is the Python form.

    Adds a preset shape holding a text to a group nested in a top-level group (the second level).

    The target is reached in two steps: `group_index` picks a group at the top level of the slide, then
    `nested_group_child_index` picks a child of that group, which must itself be a group. The new shape becomes
    the group's last child. Its position and size are read in the group's child coordinates, which the group
    scales onto the slide (in `deck.pptx` the group draws its children at half size). The group grows to include
    the new shape, keeping its scale, so its other children stay where they are drawn; a group that holds nothing
    yet takes the shape's frame as its own, one to one.
    Each group around it grows in the same way where needed.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the shape to.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).
    - `nested_group_child_index` (integer, 0-based): the nested group, counted among all direct children of the
      group that `group_index` selects, in document order (shapes, pictures, tables, connectors and groups alike);
      the child at this position must be a group.
    - `preset_geometry` (string): the preset shape name, exact and case-sensitive, for example `"rect"`,
      `"roundRect"` or `"ellipse"`; one of the 177 names listed in the introduction of the auto shapes reference
      (`list(velbrix.PresetShape)` gives them too). Line and connector presets are refused.
    - `x_emu`, `y_emu` (EMU, integer from 0 to 27273042316900): the shape's top-left corner, in the target group's
      child coordinates (see above); 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, integer from 0 to 27273042316900): the shape's width and height, in the same
      coordinates.
    - `text` (string): the shape's text. It is split at line feeds (`"\\n"`); each line becomes one paragraph
      holding one run without formatting. The empty string gives one empty paragraph.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `preset_geometry` (string): `preset_geometry` as passed.
    - `shape_id` (integer): the id of the new shape.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "preset_geometry": "ellipse",
          "shape_id": 10,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: `nested_group_child_index` addresses no child of the group ("nested group child index 3
      was not found") or a child that is not a group ("nested group child index 0 is not a group shape").
    - `InvalidInput`: `preset_geometry` is not an accepted name (checked before the deck is opened); a coordinate
      or size is above 27273042316900; `slide_index` is not below the number of slides.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative number for a coordinate, size or index.

    Example
    -------
        import velbrix

        # Group 0 of slide 0 holds two text boxes; an empty group added to it becomes its child 2.
        velbrix.add_slide_nested_group_shape("deck.pptx", "nested.pptx", 0, 0)
        result = velbrix.add_slide_nested_group_auto_shape_with_text(
            "nested.pptx", "out.pptx", 0, 0, 2, "ellipse", 0, 1828800, 914400, 914400, "Nested")
        print(result["shape_id"])
    """
def add_slide_deeper_nested_group_auto_shape_with_text_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    nested_group_child_index: int,
    deeper_group_child_index: int,
    preset_geometry: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    text: str,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_deeper_nested_group_auto_shape_with_text is the Python form.

    Adds a preset shape holding a text to a group at the third level: a group inside a group inside a
    top-level group.

    The target is reached in three steps: `group_index` picks a group at the top level of the slide,
    `nested_group_child_index` a child of it that is a group, and `deeper_group_child_index` a child of
    that one that is a group. The new shape becomes the group's last child. Its position and size are read in the
    group's child coordinates, which the group scales onto the slide (in `deck.pptx` the group draws its children
    at half size). The group grows to include the new shape, keeping its scale, so its other children stay where
    they are drawn; a group that holds nothing yet takes the shape's frame as its own, one to one. Each group
    around it grows in the same way where needed.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the shape to.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).
    - `nested_group_child_index` (integer, 0-based): the nested group, counted among all direct children of the
      group that `group_index` selects, in document order (shapes, pictures, tables, connectors and groups alike);
      the child at this position must be a group.
    - `deeper_group_child_index` (integer, 0-based): the deeper nested group, counted among all direct children of
      the nested group in the same way; the child at this position must be a group.
    - `preset_geometry` (string): the preset shape name, exact and case-sensitive, for example `"rect"`,
      `"roundRect"` or `"ellipse"`; one of the 177 names listed in the introduction of the auto shapes reference
      (`list(velbrix.PresetShape)` gives them too). Line and connector presets are refused.
    - `x_emu`, `y_emu` (EMU, integer from 0 to 27273042316900): the shape's top-left corner, in the target group's
      child coordinates (see above); 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, integer from 0 to 27273042316900): the shape's width and height, in the same
      coordinates.
    - `text` (string): the shape's text. It is split at line feeds (`"\\n"`); each line becomes one paragraph
      holding one run without formatting. The empty string gives one empty paragraph.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `preset_geometry` (string): `preset_geometry` as passed.
    - `shape_id` (integer): the id of the new shape.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "preset_geometry": "star5",
          "shape_id": 11,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: `nested_group_child_index` addresses no child of the group ("nested group child index 3
      was not found") or a child that is not a group ("nested group child index 0 is not a group shape").
    - `InvalidInput`: `deeper_group_child_index` addresses no child of the nested group ("deeper nested group
      child index 0 was not found") or a child that is not a group ("deeper nested group child index 0 is not a
      group shape").
    - `InvalidInput`: `preset_geometry` is not an accepted name (checked before the deck is opened); a coordinate
      or size is above 27273042316900; `slide_index` is not below the number of slides.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative number for a coordinate, size or index.

    Example
    -------
        import velbrix

        velbrix.add_slide_nested_group_shape("deck.pptx", "step1.pptx", 0, 0)  # group 0 gets child 2, a group
        velbrix.add_slide_group_shape_to_nested_group("step1.pptx", "step2.pptx", 0, 0, 2)  # its child 0: a group
        result = velbrix.add_slide_deeper_nested_group_auto_shape_with_text(
            "step2.pptx", "out.pptx", 0, 0, 2, 0, "star5", 0, 1828800, 914400, 914400, "Deep")
        print(result["shape_id"])
    """
def add_slide_nested_group_auto_shape_in_new_group_with_text_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    preset_geometry: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    text: str,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_nested_group_auto_shape_in_new_group_with_text is the Python form.

    Adds a new group holding one preset shape with a text to a group at the top level of a slide.

    The new group becomes the top-level group's last child. It takes the next free shape id and the
    shape the one after; the result reports the shape's id (the group's is one less). The new group is
    placed on the shape's frame and maps its child coordinates one to one, so the shape is drawn where
    `x_emu`, `y_emu`, `cx_emu` and `cy_emu` put it in the top-level group's child coordinates, which the
    group scales onto the slide. The top-level group grows to include the new group, keeping its scale, so
    its other children stay where they are drawn.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the shape to.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).
    - `preset_geometry` (string): the preset shape name, exact and case-sensitive, for example `"rect"`,
      `"roundRect"` or `"ellipse"`; one of the 177 names listed in the introduction of the auto shapes reference
      (`list(velbrix.PresetShape)` gives them too). Line and connector presets are refused.
    - `x_emu`, `y_emu` (EMU, integer from 0 to 27273042316900): the shape's top-left corner, in the target group's
      child coordinates (see above); 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, integer from 0 to 27273042316900): the shape's width and height, in the same
      coordinates.
    - `text` (string): the shape's text. It is split at line feeds (`"\\n"`); each line becomes one paragraph
      holding one run without formatting. The empty string gives one empty paragraph.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `preset_geometry` (string): `preset_geometry` as passed.
    - `shape_id` (integer): the id of the new shape.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "preset_geometry": "rect",
          "shape_id": 10,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: `preset_geometry` is not an accepted name (checked before the deck is opened); a coordinate
      or size is above 27273042316900; `slide_index` is not below the number of slides.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative number for a coordinate, size or index.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_nested_group_auto_shape_in_new_group_with_text(
            "deck.pptx", "out.pptx", 0, 0, "rect", 0, 1828800, 1828800, 914400, "Wrapped")
        print(result["shape_id"])  # the new group's id is result["shape_id"] - 1
    """
def add_slide_group_connector_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    preset_geometry: str,
    begin_x_emu: int,
    begin_y_emu: int,
    end_x_emu: int,
    end_y_emu: int,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_group_connector is the Python form.

    Adds a connector between two points, glued to nothing, to a group at the top level of a slide.

    The connector becomes the group's last child. Its end points are read in the group's child coordinates, which
    the group scales onto the slide (in `deck.pptx` the group draws its children at half size). The group grows to
    include the connector, keeping its scale, so its other children stay where they are drawn; a group that holds
    nothing yet takes the connector's frame as its own, one to one.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the connector to.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).
    - `preset_geometry` (string): the connector's shape, exact and case-sensitive: `"line"` (straight),
      `"bentConnector3"` (elbow) or `"curvedConnector3"` (curved).
    - `begin_x_emu`, `begin_y_emu` (EMU, integer from 0 to 27273042316900): where the connector starts, in the
      target group's child coordinates (see above); 914400 EMU = 1 inch.
    - `end_x_emu`, `end_y_emu` (EMU, integer from 0 to 27273042316900): where it ends, in the same coordinates.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `preset_geometry` (string): the connector's preset as passed.
    - `shape_id` (integer): the id of the new connector.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "preset_geometry": "line",
          "shape_id": 9,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: `preset_geometry` is not one of the three connector presets (checked before the deck is
      opened); a coordinate is above 27273042316900; `slide_index` is not below the number of slides ("slide
      index 7 was not found"); the slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative number for a coordinate, id or index.

    Example
    -------
        import velbrix

        # Slide 0 of deck.pptx has one top-level group (index 0); its children span 3657600 x 1828800.
        result = velbrix.add_slide_group_connector("deck.pptx", "out.pptx", 0, 0, "line", 0, 1828800, 3657600, 1828800)
        print(result["shape_id"])
    """
def add_slide_connected_group_connector_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    preset_geometry: str,
    begin_x_emu: int,
    begin_y_emu: int,
    end_x_emu: int,
    end_y_emu: int,
    begin_shape_id: int | None,
    begin_cxn_pt_idx: int | None,
    end_shape_id: int | None,
    end_cxn_pt_idx: int | None,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_connected_group_connector is the Python form.

    Adds a connector to a group at the top level of a slide, with its start, its end, or both glued to
    shapes on the slide.

    The connector becomes the group's last child. Its end points are read in the group's child coordinates, which
    the group scales onto the slide (in `deck.pptx` the group draws its children at half size). The group grows to
    include the connector, keeping its scale, so its other children stay where they are drawn; a group that holds
    nothing yet takes the connector's frame as its own, one to one. The glued shapes may be anywhere on the slide,
    inside the group or not. Gluing records which shapes the ends belong to; the connector is drawn from the
    points passed, not from the shapes' positions, so pass the points of the connection sites. A presentation
    program keeps a glued connector attached when the shapes move.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the connector to.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).
    - `preset_geometry` (string): the connector's shape, exact and case-sensitive: `"line"` (straight),
      `"bentConnector3"` (elbow) or `"curvedConnector3"` (curved).
    - `begin_x_emu`, `begin_y_emu` (EMU, integer from 0 to 27273042316900): where the connector starts, in the
      target group's child coordinates (see above); 914400 EMU = 1 inch.
    - `end_x_emu`, `end_y_emu` (EMU, integer from 0 to 27273042316900): where it ends, in the same coordinates.
    - `begin_shape_id` (integer or None): the id of the shape the connector's start is glued to; None for a free
      start. The shape must be on the slide, at any depth (the `id` of a shape in `summarize_slide_at_index`).
    - `begin_cxn_pt_idx` (integer or None, 0 to 4294967295): the connection site of that shape, 0-based in the
      order its preset defines (for `rect` and `roundRect`: 0 top, 1 left, 2 bottom, 3 right); None means 0. It is
      not checked against the shape. Giving it without `begin_shape_id` is refused.
    - `end_shape_id` (integer or None): the id of the shape the connector's end is glued to; None for a free end;
      the same rules as `begin_shape_id`.
    - `end_cxn_pt_idx` (integer or None, 0 to 4294967295): the connection site at the end; None means 0; refused
      without `end_shape_id`.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `preset_geometry` (string): the connector's preset as passed.
    - `shape_id` (integer): the id of the new connector.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "preset_geometry": "bentConnector3",
          "shape_id": 9,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: a shape id is not on the slide ("connection shape id 99 is not on the slide") or is
      the new connector's own id; a connection site is given without its shape id ("begin_cxn_pt_idx is given
      without begin_shape_id"); an id or site is above 4294967295.
    - `InvalidInput`: `preset_geometry` is not one of the three connector presets (checked before the deck is
      opened); a coordinate is above 27273042316900; `slide_index` is not below the number of slides ("slide
      index 7 was not found"); the slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative number for a coordinate, id or index.

    Example
    -------
        import velbrix

        # Group 0 of slide 0 holds text boxes 7 and 8, one above the other; glue their right sides (site 3).
        result = velbrix.add_slide_connected_group_connector(
            "deck.pptx", "out.pptx", 0, 0, "bentConnector3", 3657600, 457200, 3657600, 1371600, 7, 3, 8, 3)
        print(result["shape_id"])
    """
def add_slide_connected_group_connector_with_auto_shapes_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    begin_preset_geometry: str,
    begin_x_emu: int,
    begin_y_emu: int,
    begin_cx_emu: int,
    begin_cy_emu: int,
    end_preset_geometry: str,
    end_x_emu: int,
    end_y_emu: int,
    end_cx_emu: int,
    end_cy_emu: int,
    connector_preset_geometry: str,
    connector_begin_x_emu: int,
    connector_begin_y_emu: int,
    connector_end_x_emu: int,
    connector_end_y_emu: int,
    begin_cxn_pt_idx: int,
    end_cxn_pt_idx: int,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_connected_group_connector_with_auto_shapes is the Python form.

    Adds two new preset shapes and a connector glued to both to a group at the top level of a slide.

    The three are added in this order with consecutive ids: the first shape takes the next free id of the slide,
    the second the one after, the connector the third; the result reports the connector's id (the shapes' ids are
    two and one less). The shapes hold no text (one empty, centred paragraph). The connector is drawn from the
    points passed, not from the shapes' positions, so pass the points of the connection sites. All three become
    the group's last children, in that order, and their positions are read in
    the group's child coordinates, which the group scales onto the slide. The group grows to include them,
    keeping its scale, so its other children stay where they are drawn.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the connector to.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).
    - `begin_preset_geometry` (string): the preset of the shape at the start, one of the 177 auto shape
      preset names listed in the introduction of the auto shapes reference (`list(velbrix.PresetShape)` gives
      them too), for example `"rect"`; line and connector presets are refused.
    - `begin_x_emu`, `begin_y_emu` (EMU, integer from 0 to 27273042316900): that shape's top-left corner, in the
      group's child coordinates (the same for every position below);
      914400 EMU = 1 inch.
    - `begin_cx_emu`, `begin_cy_emu` (EMU, integer from 0 to 27273042316900): its width and height.
    - `end_preset_geometry` (string): the preset of the shape at the end, from the same names.
    - `end_x_emu`, `end_y_emu` (EMU, integer from 0 to 27273042316900): that shape's top-left corner.
    - `end_cx_emu`, `end_cy_emu` (EMU, integer from 0 to 27273042316900): its width and height.
    - `connector_preset_geometry` (string): the connector's shape, exact and case-sensitive: `"line"`
      (straight), `"bentConnector3"` (elbow) or `"curvedConnector3"` (curved).
    - `connector_begin_x_emu`, `connector_begin_y_emu` (EMU, integer from 0 to 27273042316900): where the
      connector starts (normally a connection site of the first shape).
    - `connector_end_x_emu`, `connector_end_y_emu` (EMU, integer from 0 to 27273042316900): where it ends.
    - `begin_cxn_pt_idx` (integer, 0 to 4294967295): the connection site of the first shape the start is glued
      to, 0-based in the order its preset defines (for `rect` and `roundRect`: 0 top, 1 left, 2 bottom, 3
      right); not checked against the shape.
    - `end_cxn_pt_idx` (integer, 0 to 4294967295): the connection site of the second shape the end is glued to.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `preset_geometry` (string): the connector's preset as passed.
    - `shape_id` (integer): the id of the new connector.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "preset_geometry": "line",
          "shape_id": 11,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: a shape preset is not an accepted auto shape name, or the connector preset is not one of
      the three (checked in that order, before the deck is opened); a coordinate or size is above
      27273042316900 (the message names the parameter, such as `end_y_emu`); a
      connection site is above 4294967295; `slide_index` is not below the number of slides; the slide has no
      shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative number for a coordinate, id or index.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_connected_group_connector_with_auto_shapes(
            "deck.pptx", "out.pptx", 0, 0,
            "rect", 0, 2000000, 900000, 400000, "roundRect", 2700000, 2000000, 900000, 400000,
            "line", 900000, 2200000, 2700000, 2200000, 3, 1)
        print(result["shape_id"])
    """
def add_slide_nested_group_connector_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    nested_group_child_index: int,
    preset_geometry: str,
    begin_x_emu: int,
    begin_y_emu: int,
    end_x_emu: int,
    end_y_emu: int,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_nested_group_connector is the Python form.

    Adds a connector between two points, glued to nothing, to a group nested in a top-level group (the
    second level).

    The target is reached in two steps: `group_index` picks a group at the top level of the slide, then
    `nested_group_child_index` picks a child of that group, which must itself be a group. The connector becomes
    the group's last child. Its end points are read in the group's child coordinates, which the group scales onto
    the slide (in `deck.pptx` the group draws its children at half size). The group grows to include the
    connector, keeping its scale, so its other children stay where they are drawn; a group that holds nothing yet
    takes the connector's frame as its own, one to one. Each
    group around it grows in the same way where needed.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the connector to.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).
    - `nested_group_child_index` (integer, 0-based): the nested group, counted among all direct children of the
      group that `group_index` selects, in document order (shapes, pictures, tables, connectors and groups alike);
      the child at this position must be a group.
    - `preset_geometry` (string): the connector's shape, exact and case-sensitive: `"line"` (straight),
      `"bentConnector3"` (elbow) or `"curvedConnector3"` (curved).
    - `begin_x_emu`, `begin_y_emu` (EMU, integer from 0 to 27273042316900): where the connector starts, in the
      target group's child coordinates (see above); 914400 EMU = 1 inch.
    - `end_x_emu`, `end_y_emu` (EMU, integer from 0 to 27273042316900): where it ends, in the same coordinates.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `preset_geometry` (string): the connector's preset as passed.
    - `shape_id` (integer): the id of the new connector.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "preset_geometry": "curvedConnector3",
          "shape_id": 10,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: `nested_group_child_index` addresses no child of the group ("nested group child index 3
      was not found") or a child that is not a group ("nested group child index 0 is not a group shape").
    - `InvalidInput`: `preset_geometry` is not one of the three connector presets (checked before the deck is
      opened); a coordinate is above 27273042316900; `slide_index` is not below the number of slides ("slide
      index 7 was not found"); the slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative number for a coordinate, id or index.

    Example
    -------
        import velbrix

        # Group 0 of slide 0 holds two text boxes; an empty group added to it becomes its child 2.
        velbrix.add_slide_nested_group_shape("deck.pptx", "nested.pptx", 0, 0)
        result = velbrix.add_slide_nested_group_connector(
            "nested.pptx", "out.pptx", 0, 0, 2, "curvedConnector3", 0, 0, 1828800, 914400)
        print(result["shape_id"])
    """
def add_slide_deeper_nested_group_connector_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    nested_group_child_index: int,
    deeper_group_child_index: int,
    preset_geometry: str,
    begin_x_emu: int,
    begin_y_emu: int,
    end_x_emu: int,
    end_y_emu: int,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_deeper_nested_group_connector is the Python form.

    Adds a connector between two points, glued to nothing, to a group at the third level: a group inside a
    group inside a top-level group.

    The target is reached in three steps: `group_index` picks a group at the top level of the slide,
    `nested_group_child_index` a child of it that is a group, and `deeper_group_child_index` a child of
    that one that is a group. The connector becomes the group's last child. Its end points are read in the group's
    child coordinates, which the group scales onto the slide (in `deck.pptx` the group draws its children at half
    size). The group grows to include the connector, keeping its scale, so its other children stay where they are
    drawn; a group that holds nothing yet takes the connector's frame as its own, one to one. Each group around it
    grows in the same way where needed.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the connector to.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).
    - `nested_group_child_index` (integer, 0-based): the nested group, counted among all direct children of the
      group that `group_index` selects, in document order (shapes, pictures, tables, connectors and groups alike);
      the child at this position must be a group.
    - `deeper_group_child_index` (integer, 0-based): the deeper nested group, counted among all direct children of
      the nested group in the same way; the child at this position must be a group.
    - `preset_geometry` (string): the connector's shape, exact and case-sensitive: `"line"` (straight),
      `"bentConnector3"` (elbow) or `"curvedConnector3"` (curved).
    - `begin_x_emu`, `begin_y_emu` (EMU, integer from 0 to 27273042316900): where the connector starts, in the
      target group's child coordinates (see above); 914400 EMU = 1 inch.
    - `end_x_emu`, `end_y_emu` (EMU, integer from 0 to 27273042316900): where it ends, in the same coordinates.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `preset_geometry` (string): the connector's preset as passed.
    - `shape_id` (integer): the id of the new connector.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "preset_geometry": "line",
          "shape_id": 11,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: `nested_group_child_index` addresses no child of the group ("nested group child index 3
      was not found") or a child that is not a group ("nested group child index 0 is not a group shape").
    - `InvalidInput`: `deeper_group_child_index` addresses no child of the nested group ("deeper nested group
      child index 0 was not found") or a child that is not a group ("deeper nested group child index 0 is not a
      group shape").
    - `InvalidInput`: `preset_geometry` is not one of the three connector presets (checked before the deck is
      opened); a coordinate is above 27273042316900; `slide_index` is not below the number of slides ("slide
      index 7 was not found"); the slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative number for a coordinate, id or index.

    Example
    -------
        import velbrix

        velbrix.add_slide_nested_group_shape("deck.pptx", "step1.pptx", 0, 0)  # group 0 gets child 2, a group
        velbrix.add_slide_group_shape_to_nested_group("step1.pptx", "step2.pptx", 0, 0, 2)  # its child 0: a group
        result = velbrix.add_slide_deeper_nested_group_connector(
            "step2.pptx", "out.pptx", 0, 0, 2, 0, "line", 0, 0, 1828800, 0)
        print(result["shape_id"])
    """
def add_slide_nested_group_connector_in_new_group_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    preset_geometry: str,
    begin_x_emu: int,
    begin_y_emu: int,
    end_x_emu: int,
    end_y_emu: int,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_nested_group_connector_in_new_group is the Python form.

    Adds a new group holding one connector, glued to nothing, to a group at the top level of a slide.

    The new group becomes the top-level group's last child. It takes the next free shape id and the
    connector the one after; the result reports the connector's id (the group's is one less). The new group
    is placed on the connector's frame and maps its child coordinates one to one, so the connector is drawn
    where its end points put it in the top-level group's child coordinates, which the group scales onto the
    slide. The top-level group grows to include the new group, keeping its scale, so its other children
    stay where they are drawn.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the connector to.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).
    - `preset_geometry` (string): the connector's shape, exact and case-sensitive: `"line"` (straight),
      `"bentConnector3"` (elbow) or `"curvedConnector3"` (curved).
    - `begin_x_emu`, `begin_y_emu` (EMU, integer from 0 to 27273042316900): where the connector starts, in the
      target group's child coordinates (see above); 914400 EMU = 1 inch.
    - `end_x_emu`, `end_y_emu` (EMU, integer from 0 to 27273042316900): where it ends, in the same coordinates.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `preset_geometry` (string): the connector's preset as passed.
    - `shape_id` (integer): the id of the new connector.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "preset_geometry": "curvedConnector3",
          "shape_id": 10,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: `preset_geometry` is not one of the three connector presets (checked before the deck is
      opened); a coordinate is above 27273042316900; `slide_index` is not below the number of slides ("slide
      index 7 was not found"); the slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative number for a coordinate, id or index.

    Example
    -------
        import velbrix

        result = velbrix.add_slide_nested_group_connector_in_new_group(
            "deck.pptx", "out.pptx", 0, 0, "curvedConnector3", 0, 0, 3657600, 1828800)
        print(result["shape_id"])  # the new group's id is result["shape_id"] - 1
    """
def add_slide_group_shape_json(input: str, output: str, slide_index: int) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_group_shape is the Python form.

    Adds an empty group to the top of a slide.

    The new group is empty, with a zero position and size; it takes the next free shape id of the slide (one more
    than the largest id on it) and is named `Group` and that id minus one (`Group 8` for id 9). The first shape
    added to it later gives it its frame, one to one. It becomes the last top-level shape, so its `group_index` is
    the number of top-level groups
    the slide had before.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `shape_id` (integer): the id of the new group.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "shape_id": 9,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 7 was not found"); the
      slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative index.

    Example
    -------
        import velbrix

        # Slide 0 of deck.pptx has one top-level group, so the new one has group_index 1.
        result = velbrix.add_slide_group_shape("deck.pptx", "out.pptx", 0)
        velbrix.add_slide_group_auto_shape_with_text(
            "out.pptx", "filled.pptx", 0, 1, "rect", 914400, 914400, 914400, 914400, "In the new group")
        print(result["shape_id"])
    """
def add_slide_nested_group_shape_json(input: str, output: str, slide_index: int, group_index: int) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_nested_group_shape is the Python form.

    Adds an empty group into a group at the top level of a slide, making a nested group.

    The new group is empty, with a zero position and size; it takes the next free shape id of the slide (one more
    than the largest id on it) and is named `Group` and that id minus one (`Group 8` for id 9). The first shape
    added to it later gives it its frame, one to one. It becomes the top-level group's last child, so its
    `nested_group_child_index` is the number of
    children that group had before. The top-level group's position and size do not change.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `shape_id` (integer): the id of the new group.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "shape_id": 9,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 7 was not found"); the
      slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative index.

    Example
    -------
        import velbrix

        # Group 0 of slide 0 holds two text boxes, so the new group is its child 2.
        result = velbrix.add_slide_nested_group_shape("deck.pptx", "out.pptx", 0, 0)
        print(result["shape_id"])
    """
def add_slide_group_shape_to_nested_group_json(
    input: str, output: str, slide_index: int, group_index: int, nested_group_child_index: int
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_group_shape_to_nested_group is the Python form.

    Adds an empty group into a nested group (a group inside a top-level group), making a group at the third
    level.

    The target is reached in two steps: `group_index` picks a group at the top level of the slide, then
    `nested_group_child_index` picks a child of that group, which must itself be a group. The new group is empty,
    with a zero position and size; it takes the next free shape id of the slide (one more than the largest id on
    it) and is named `Group` and that id minus one (`Group 8` for id 9). The first shape added to it later gives
    it its frame, one to one. It becomes
    the nested group's last child, so its `deeper_group_child_index` is the number of children the nested
    group had before. No group's position or size changes.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).
    - `nested_group_child_index` (integer, 0-based): the nested group, counted among all direct children of the
      group that `group_index` selects, in document order (shapes, pictures, tables, connectors and groups alike);
      the child at this position must be a group.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `shape_id` (integer): the id of the new group.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "shape_id": 10,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: `nested_group_child_index` addresses no child of the group ("nested group child index 3
      was not found") or a child that is not a group ("nested group child index 0 is not a group shape").
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 7 was not found"); the
      slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative index.

    Example
    -------
        import velbrix

        velbrix.add_slide_nested_group_shape("deck.pptx", "nested.pptx", 0, 0)  # group 0 gets child 2, a group
        result = velbrix.add_slide_group_shape_to_nested_group("nested.pptx", "out.pptx", 0, 0, 2)
        print(result["shape_id"])
    """
def add_slide_group_shape_to_deeper_nested_group_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    nested_group_child_index: int,
    deeper_group_child_index: int,
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.add_slide_group_shape_to_deeper_nested_group is the Python form.

    Adds an empty group into a group at the third level (a group inside a group inside a top-level group),
    making a group at the fourth level.

    The target is reached in three steps: `group_index` picks a group at the top level of the slide,
    `nested_group_child_index` a child of it that is a group, and `deeper_group_child_index` a child of that
    one that is a group. The new group is empty, with a zero position and size; it takes the next free shape id of
    the slide (one more than the largest id on it) and is named `Group` and that id minus one (`Group 8` for id
    9). The first shape added to it later gives it its frame, one to one. It becomes that group's last child. No
    group's position or size changes. The
    shape functions of this package address groups to the third level only, so the new group can be filled
    through `group_slide_existing_deeper_nested_group_children` but not addressed itself.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).
    - `nested_group_child_index` (integer, 0-based): the nested group, counted among all direct children of the
      group that `group_index` selects, in document order (shapes, pictures, tables, connectors and groups alike);
      the child at this position must be a group.
    - `deeper_group_child_index` (integer, 0-based): the deeper nested group, counted among all direct children of
      the nested group in the same way; the child at this position must be a group.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `shape_id` (integer): the id of the new group.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "shape_id": 11,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: `nested_group_child_index` addresses no child of the group ("nested group child index 3
      was not found") or a child that is not a group ("nested group child index 0 is not a group shape").
    - `InvalidInput`: `deeper_group_child_index` addresses no child of the nested group ("deeper nested group
      child index 0 was not found") or a child that is not a group ("deeper nested group child index 0 is not a
      group shape").
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 7 was not found"); the
      slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative index.

    Example
    -------
        import velbrix

        velbrix.add_slide_nested_group_shape("deck.pptx", "step1.pptx", 0, 0)  # group 0 gets child 2, a group
        velbrix.add_slide_group_shape_to_nested_group("step1.pptx", "step2.pptx", 0, 0, 2)  # its child 0: a group
        result = velbrix.add_slide_group_shape_to_deeper_nested_group("step2.pptx", "out.pptx", 0, 0, 2, 0)
        print(result["shape_id"])
    """
def group_slide_existing_group_children_json(
    input: str, output: str, slide_index: int, group_index: int, child_indices: list[int]
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.group_slide_existing_group_children is the Python form.

    Gathers some children of a group at the top level of a slide into a new group inside it.

    The new group takes the next free shape id of the slide (one more than the largest id on it), is named `Group`
    and that id minus one, and takes the place of the first selected child (the one with the smallest index); the
    selected children move into it in their document order, and the other children keep their order. The new group
    is placed on the box that bounds the selected children and maps its child coordinates one to one, so every
    child stays where it is drawn; the top-level group's own position and size do not change.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).
    - `child_indices` (list of integers, 0-based, at least one, no repeats): the children to gather, counted among
      all direct children of the group in document order (shapes, pictures, tables, connectors and groups alike).
      Their order in the list does not matter.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `shape_id` (integer): the id of the new group.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "shape_id": 9,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: `child_indices` is empty ("at least one group child is required"), names a child past
      the end ("group child index 3 was not found") or one child twice ("group child index 1 is repeated"); a
      selected child has no position of its own, such as a placeholder that takes its position from the layout
      ("selected group child is missing transform").
    - `TypeError` (Python's own): `child_indices` is not a sequence of integers.
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 7 was not found"); the
      slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative index.

    Example
    -------
        import velbrix

        # Group 0 of slide 0 holds two text boxes (children 0 and 1); put both in a group of their own.
        result = velbrix.group_slide_existing_group_children("deck.pptx", "out.pptx", 0, 0, [0, 1])
        print(result["shape_id"])
    """
def group_slide_existing_nested_group_children_json(
    input: str, output: str, slide_index: int, group_index: int, nested_group_child_index: int, child_indices: list[int]
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.group_slide_existing_nested_group_children is the Python form.

    Gathers some children of a nested group (a group inside a top-level group) into a new group inside it.

    The nested group is reached in two steps: `group_index` picks a group at the top level of the slide,
    then `nested_group_child_index` picks a child of that group, which must itself be a group.
    The new group takes the next free shape id of the slide (one more than the largest id on it), is named `Group`
    and that id minus one, and takes the place of the first selected child (the one with the smallest index); the
    selected children move into it in their document order, and the other children keep their order. The new group
    is placed on the box that bounds the selected children and maps its child coordinates one to one, so every
    child stays where it is drawn; the nested group's own position and size do not change.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).
    - `nested_group_child_index` (integer, 0-based): the nested group, counted among all direct children of the
      group that `group_index` selects, in document order (shapes, pictures, tables, connectors and groups alike);
      the child at this position must be a group.
    - `child_indices` (list of integers, 0-based, at least one, no repeats): the children to gather, counted among
      all direct children of the nested group in document order (shapes, pictures, tables, connectors and groups
      alike). Their order in the list does not matter.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `shape_id` (integer): the id of the new group.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "shape_id": 12,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: `nested_group_child_index` addresses no child of the group ("nested group child index 3
      was not found") or a child that is not a group ("nested group child index 0 is not a group shape").
    - `InvalidInput`: `child_indices` is empty ("at least one group child is required"), names a child past
      the end ("group child index 3 was not found") or one child twice ("group child index 1 is repeated"); a
      selected child has no position of its own, such as a placeholder that takes its position from the layout
      ("selected group child is missing transform").
    - `TypeError` (Python's own): `child_indices` is not a sequence of integers.
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 7 was not found"); the
      slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative index.

    Example
    -------
        import velbrix

        velbrix.add_slide_nested_group_shape("deck.pptx", "step1.pptx", 0, 0)  # group 0 gets child 2, a group
        velbrix.add_slide_nested_group_auto_shape_with_text(
            "step1.pptx", "step2.pptx", 0, 0, 2, "rect", 0, 0, 914400, 457200, "A")
        velbrix.add_slide_nested_group_auto_shape_with_text(
            "step2.pptx", "step3.pptx", 0, 0, 2, "rect", 0, 457200, 914400, 457200, "B")
        result = velbrix.group_slide_existing_nested_group_children("step3.pptx", "out.pptx", 0, 0, 2, [0, 1])
        print(result["shape_id"])
    """
def group_slide_existing_deeper_nested_group_children_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    nested_group_child_index: int,
    deeper_group_child_index: int,
    child_indices: list[int],
) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.group_slide_existing_deeper_nested_group_children is the Python form.

    Gathers some children of a group at the third level (a group inside a group inside a top-level group)
    into a new group inside it.

    The third-level group is reached in three steps: `group_index` picks a group at the top level of the
    slide, `nested_group_child_index` a child of it that is a group, and `deeper_group_child_index` a child
    of that one that is a group. The new group takes the next free shape id of the slide (one more than the
    largest id on it), is named `Group` and that id minus one, and takes the place of the first selected child
    (the one with the smallest index); the selected children move into it in their document order, and the other
    children keep their order. The new group is placed on the box that bounds the selected children and maps its
    child coordinates one to one, so every child stays where it is drawn; the third-level group's own position and
    size do not change.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).
    - `nested_group_child_index` (integer, 0-based): the nested group, counted among all direct children of the
      group that `group_index` selects, in document order (shapes, pictures, tables, connectors and groups alike);
      the child at this position must be a group.
    - `deeper_group_child_index` (integer, 0-based): the deeper nested group, counted among all direct children of
      the nested group in the same way; the child at this position must be a group.
    - `child_indices` (list of integers, 0-based, at least one, no repeats): the children to gather, counted among
      all direct children of the third-level group in document order (shapes, pictures, tables, connectors and
      groups alike). Their order in the list does not matter.

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `shape_id` (integer): the id of the new group.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "shape_id": 12,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: `nested_group_child_index` addresses no child of the group ("nested group child index 3
      was not found") or a child that is not a group ("nested group child index 0 is not a group shape").
    - `InvalidInput`: `deeper_group_child_index` addresses no child of the nested group ("deeper nested group
      child index 0 was not found") or a child that is not a group ("deeper nested group child index 0 is not a
      group shape").
    - `InvalidInput`: `child_indices` is empty ("at least one group child is required"), names a child past
      the end ("group child index 3 was not found") or one child twice ("group child index 1 is repeated"); a
      selected child has no position of its own, such as a placeholder that takes its position from the layout
      ("selected group child is missing transform").
    - `TypeError` (Python's own): `child_indices` is not a sequence of integers.
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 7 was not found"); the
      slide has no shape tree.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative index.

    Example
    -------
        import velbrix

        velbrix.add_slide_nested_group_shape("deck.pptx", "step1.pptx", 0, 0)  # group 0 gets child 2, a group
        velbrix.add_slide_group_shape_to_nested_group("step1.pptx", "step2.pptx", 0, 0, 2)  # its child 0: a group
        velbrix.add_slide_deeper_nested_group_auto_shape_with_text(
            "step2.pptx", "step3.pptx", 0, 0, 2, 0, "rect", 0, 0, 914400, 457200, "Alone")
        result = velbrix.group_slide_existing_deeper_nested_group_children("step3.pptx", "out.pptx", 0, 0, 2, 0, [0])
        print(result["shape_id"])
    """
def add_slide_freeform_shape_json(
    input: str,
    output: str,
    slide_index: int,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    path_w: int,
    path_h: int,
    operations_json: str,
) -> str:
    """
    The native form takes JSON text for `operations_json` and returns the pretty JSON text of the result; velbrix.add_slide_freeform_shape is the Python form.

    Adds a freeform shape without text to the top of a slide.

    The shape holds one empty, centred paragraph, so text typed into it later is centred.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the shape to.
    - `x_emu`, `y_emu` (EMU, integer from -27273042329600 to 27273042316900): the shape's top-left corner; 914400
      EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, integer from 0 to 27273042316900): the shape's width and height; the path is
      stretched to fill them.
    - `path_w`, `path_h` (integer from 0 to 27273042316900): the width and height of the path's own coordinate
      box; a point at (`path_w`, `path_h`) is drawn at the frame's bottom-right corner.
    - `operations` (list): the path, as described below.

    JSON `operations`
    -----------------
    An array of path commands, drawn in order; at least one. Each command is an object whose `type` field
    says what it does:

    - `{"type": "move_to", "x": X, "y": Y}`: start a new part of the outline at (X, Y) without drawing.
    - `{"type": "line_to", "x": X, "y": Y}`: draw a straight line from the current point to (X, Y).
    - `{"type": "close"}`: draw a line back to the start of the current part and close it.

    `x` and `y` are required for `move_to` and `line_to`: integers from -27273042329600 to 27273042316900,
    in the path's own coordinates (0 to `path_w` across, 0 to `path_h` down); points outside that box are
    allowed and drawn outside the frame. No other fields are accepted. The path is not checked further: it
    need not start with `move_to`.

        [
          {"type": "move_to", "x": 0, "y": 100},
          {"type": "line_to", "x": 50, "y": 0},
          {"type": "line_to", "x": 100, "y": 100},
          {"type": "close"}
        ]

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `shape_id` (integer): the id of the new shape.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "shape_id": 9,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `operations` is not an array of commands of the form above (a missing or unknown `type`, a
      missing `x` or `y`, a field that does not belong, a number that is not an integer); checked before the
      deck is opened.
    - `InvalidInput`: a number is outside its range (the message names it: "cx_emu -10 is out of range (0 to
      27273042316900)", "path point x ... is out of range"); `slide_index` is not below the number of slides
      ("slide index 7 was not found"); the slide has no shape tree; `operations` is empty ("freeform shape
      requires at least one path operation").
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative index, or a number beyond the signed 64-bit range.

    Example
    -------
        import velbrix

        TRIANGLE = [{"type": "move_to", "x": 0, "y": 100}, {"type": "line_to", "x": 50, "y": 0},
                    {"type": "line_to", "x": 100, "y": 100}, {"type": "close"}]
        result = velbrix.add_slide_freeform_shape(
            "deck.pptx", "out.pptx", 0, 914400, 914400, 1828800, 1828800, 100, 100, TRIANGLE)
        print(result["shape_id"])
    """
def add_slide_freeform_shape_with_text_json(
    input: str,
    output: str,
    slide_index: int,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    path_w: int,
    path_h: int,
    operations_json: str,
    text: str,
) -> str:
    """
    The native form takes JSON text for `operations_json` and returns the pretty JSON text of the result; velbrix.add_slide_freeform_shape_with_text is the Python form.

    Adds a freeform shape holding a text to the top of a slide.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the shape to.
    - `x_emu`, `y_emu` (EMU, integer from -27273042329600 to 27273042316900): the shape's top-left corner; 914400
      EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, integer from 0 to 27273042316900): the shape's width and height; the path is
      stretched to fill them.
    - `path_w`, `path_h` (integer from 0 to 27273042316900): the width and height of the path's own coordinate
      box; a point at (`path_w`, `path_h`) is drawn at the frame's bottom-right corner.
    - `operations` (list): the path, as described below.
    - `text` (string): the shape's text. It is split at line feeds (`"\\n"`); each line becomes one paragraph
      holding one run without formatting. The empty string gives one empty paragraph.

    JSON `operations`
    -----------------
    An array of path commands, drawn in order; at least one. Each command is an object whose `type` field
    says what it does:

    - `{"type": "move_to", "x": X, "y": Y}`: start a new part of the outline at (X, Y) without drawing.
    - `{"type": "line_to", "x": X, "y": Y}`: draw a straight line from the current point to (X, Y).
    - `{"type": "close"}`: draw a line back to the start of the current part and close it.

    `x` and `y` are required for `move_to` and `line_to`: integers from -27273042329600 to 27273042316900,
    in the path's own coordinates (0 to `path_w` across, 0 to `path_h` down); points outside that box are
    allowed and drawn outside the frame. No other fields are accepted. The path is not checked further: it
    need not start with `move_to`.

        [
          {"type": "move_to", "x": 0, "y": 100},
          {"type": "line_to", "x": 50, "y": 0},
          {"type": "line_to", "x": 100, "y": 100},
          {"type": "close"}
        ]

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `shape_id` (integer): the id of the new shape.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "shape_id": 9,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `operations` is not an array of commands of the form above (a missing or unknown `type`, a
      missing `x` or `y`, a field that does not belong, a number that is not an integer); checked before the
      deck is opened.
    - `InvalidInput`: a number is outside its range (the message names it: "cx_emu -10 is out of range (0 to
      27273042316900)", "path point x ... is out of range"); `slide_index` is not below the number of slides
      ("slide index 7 was not found"); the slide has no shape tree; `operations` is empty ("freeform shape
      requires at least one path operation").
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative index, or a number beyond the signed 64-bit range.

    Example
    -------
        import velbrix

        TRIANGLE = [{"type": "move_to", "x": 0, "y": 100}, {"type": "line_to", "x": 50, "y": 0},
                    {"type": "line_to", "x": 100, "y": 100}, {"type": "close"}]
        result = velbrix.add_slide_freeform_shape_with_text(
            "deck.pptx", "out.pptx", 0, 914400, 914400, 1828800, 1828800, 100, 100, TRIANGLE, "Up")
        print(result["shape_id"])
    """
def add_slide_group_freeform_shape_with_text_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    path_w: int,
    path_h: int,
    operations_json: str,
    text: str,
) -> str:
    """
    The native form takes JSON text for `operations_json` and returns the pretty JSON text of the result; velbrix.add_slide_group_freeform_shape_with_text is the Python form.

    Adds a freeform shape holding a text to a group at the top level of a slide.

    The new shape becomes the group's last child. Its position and size are read in the group's child coordinates,
    which the group scales onto the slide (in `deck.pptx` the group draws its children at half size). The group
    grows to include the new shape, keeping its scale, so its other children stay where they are drawn; a group
    that holds nothing yet takes the shape's frame as its own, one to one.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the shape to.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).
    - `x_emu`, `y_emu` (EMU, integer from -27273042329600 to 27273042316900): the shape's top-left corner, in the
      target group's child coordinates (see above); 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, integer from 0 to 27273042316900): the shape's width and height; the path is
      stretched to fill them.
    - `path_w`, `path_h` (integer from 0 to 27273042316900): the width and height of the path's own coordinate
      box; a point at (`path_w`, `path_h`) is drawn at the frame's bottom-right corner.
    - `operations` (list): the path, as described below.
    - `text` (string): the shape's text. It is split at line feeds (`"\\n"`); each line becomes one paragraph
      holding one run without formatting. The empty string gives one empty paragraph.

    JSON `operations`
    -----------------
    An array of path commands, drawn in order; at least one. Each command is an object whose `type` field
    says what it does:

    - `{"type": "move_to", "x": X, "y": Y}`: start a new part of the outline at (X, Y) without drawing.
    - `{"type": "line_to", "x": X, "y": Y}`: draw a straight line from the current point to (X, Y).
    - `{"type": "close"}`: draw a line back to the start of the current part and close it.

    `x` and `y` are required for `move_to` and `line_to`: integers from -27273042329600 to 27273042316900,
    in the path's own coordinates (0 to `path_w` across, 0 to `path_h` down); points outside that box are
    allowed and drawn outside the frame. No other fields are accepted. The path is not checked further: it
    need not start with `move_to`.

        [
          {"type": "move_to", "x": 0, "y": 100},
          {"type": "line_to", "x": 50, "y": 0},
          {"type": "line_to", "x": 100, "y": 100},
          {"type": "close"}
        ]

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `shape_id` (integer): the id of the new shape.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "shape_id": 9,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: `operations` is not an array of commands of the form above (a missing or unknown `type`, a
      missing `x` or `y`, a field that does not belong, a number that is not an integer); checked before the
      deck is opened.
    - `InvalidInput`: a number is outside its range (the message names it: "cx_emu -10 is out of range (0 to
      27273042316900)", "path point x ... is out of range"); `slide_index` is not below the number of slides
      ("slide index 7 was not found"); the slide has no shape tree; `operations` is empty ("freeform shape
      requires at least one path operation").
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative index, or a number beyond the signed 64-bit range.

    Example
    -------
        import velbrix

        # Slide 0 of deck.pptx has one top-level group (index 0) of two text boxes.
        TRIANGLE = [{"type": "move_to", "x": 0, "y": 100}, {"type": "line_to", "x": 50, "y": 0},
                    {"type": "line_to", "x": 100, "y": 100}, {"type": "close"}]
        result = velbrix.add_slide_group_freeform_shape_with_text(
            "deck.pptx", "out.pptx", 0, 0, 0, 1828800, 914400, 914400, 100, 100, TRIANGLE, "In the group")
        print(result["shape_id"])
    """
def add_slide_nested_group_freeform_shape_with_text_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    nested_group_child_index: int,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    path_w: int,
    path_h: int,
    operations_json: str,
    text: str,
) -> str:
    """
    The native form takes JSON text for `operations_json` and returns the pretty JSON text of the result; velbrix.add_slide_nested_group_freeform_shape_with_text is the Python form.

    Adds a freeform shape holding a text to a group nested in a top-level group (the second level).

    The target is reached in two steps: `group_index` picks a group at the top level of the slide, then
    `nested_group_child_index` picks a child of that group, which must itself be a group. The new shape becomes
    the group's last child. Its position and size are read in the group's child coordinates, which the group
    scales onto the slide (in `deck.pptx` the group draws its children at half size). The group grows to include
    the new shape, keeping its scale, so its other children stay where they are drawn; a group that holds nothing
    yet takes the shape's frame as its own, one to one.
    Each group around it grows in the same way where needed.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the shape to.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).
    - `nested_group_child_index` (integer, 0-based): the nested group, counted among all direct children of the
      group that `group_index` selects, in document order (shapes, pictures, tables, connectors and groups alike);
      the child at this position must be a group.
    - `x_emu`, `y_emu` (EMU, integer from -27273042329600 to 27273042316900): the shape's top-left corner, in the
      target group's child coordinates (see above); 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, integer from 0 to 27273042316900): the shape's width and height; the path is
      stretched to fill them.
    - `path_w`, `path_h` (integer from 0 to 27273042316900): the width and height of the path's own coordinate
      box; a point at (`path_w`, `path_h`) is drawn at the frame's bottom-right corner.
    - `operations` (list): the path, as described below.
    - `text` (string): the shape's text. It is split at line feeds (`"\\n"`); each line becomes one paragraph
      holding one run without formatting. The empty string gives one empty paragraph.

    JSON `operations`
    -----------------
    An array of path commands, drawn in order; at least one. Each command is an object whose `type` field
    says what it does:

    - `{"type": "move_to", "x": X, "y": Y}`: start a new part of the outline at (X, Y) without drawing.
    - `{"type": "line_to", "x": X, "y": Y}`: draw a straight line from the current point to (X, Y).
    - `{"type": "close"}`: draw a line back to the start of the current part and close it.

    `x` and `y` are required for `move_to` and `line_to`: integers from -27273042329600 to 27273042316900,
    in the path's own coordinates (0 to `path_w` across, 0 to `path_h` down); points outside that box are
    allowed and drawn outside the frame. No other fields are accepted. The path is not checked further: it
    need not start with `move_to`.

        [
          {"type": "move_to", "x": 0, "y": 100},
          {"type": "line_to", "x": 50, "y": 0},
          {"type": "line_to", "x": 100, "y": 100},
          {"type": "close"}
        ]

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `shape_id` (integer): the id of the new shape.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "shape_id": 10,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: `nested_group_child_index` addresses no child of the group ("nested group child index 3
      was not found") or a child that is not a group ("nested group child index 0 is not a group shape").
    - `InvalidInput`: `operations` is not an array of commands of the form above (a missing or unknown `type`, a
      missing `x` or `y`, a field that does not belong, a number that is not an integer); checked before the
      deck is opened.
    - `InvalidInput`: a number is outside its range (the message names it: "cx_emu -10 is out of range (0 to
      27273042316900)", "path point x ... is out of range"); `slide_index` is not below the number of slides
      ("slide index 7 was not found"); the slide has no shape tree; `operations` is empty ("freeform shape
      requires at least one path operation").
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative index, or a number beyond the signed 64-bit range.

    Example
    -------
        import velbrix

        TRIANGLE = [{"type": "move_to", "x": 0, "y": 100}, {"type": "line_to", "x": 50, "y": 0},
                    {"type": "line_to", "x": 100, "y": 100}, {"type": "close"}]
        velbrix.add_slide_nested_group_shape("deck.pptx", "nested.pptx", 0, 0)  # group 0 gets child 2, a group
        result = velbrix.add_slide_nested_group_freeform_shape_with_text(
            "nested.pptx", "out.pptx", 0, 0, 2, 0, 1828800, 914400, 914400, 100, 100, TRIANGLE, "Nested")
        print(result["shape_id"])
    """
def add_slide_deeper_nested_group_freeform_shape_with_text_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    nested_group_child_index: int,
    deeper_group_child_index: int,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    path_w: int,
    path_h: int,
    operations_json: str,
    text: str,
) -> str:
    """
    The native form takes JSON text for `operations_json` and returns the pretty JSON text of the result; velbrix.add_slide_deeper_nested_group_freeform_shape_with_text is the Python form.

    Adds a freeform shape holding a text to a group at the third level: a group inside a group inside a
    top-level group.

    The target is reached in three steps: `group_index` picks a group at the top level of the slide,
    `nested_group_child_index` a child of it that is a group, and `deeper_group_child_index` a child of
    that one that is a group. The new shape becomes the group's last child. Its position and size are read in the
    group's child coordinates, which the group scales onto the slide (in `deck.pptx` the group draws its children
    at half size). The group grows to include the new shape, keeping its scale, so its other children stay where
    they are drawn; a group that holds nothing yet takes the shape's frame as its own, one to one. Each group
    around it grows in the same way where needed.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the shape to.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).
    - `nested_group_child_index` (integer, 0-based): the nested group, counted among all direct children of the
      group that `group_index` selects, in document order (shapes, pictures, tables, connectors and groups alike);
      the child at this position must be a group.
    - `deeper_group_child_index` (integer, 0-based): the deeper nested group, counted among all direct children of
      the nested group in the same way; the child at this position must be a group.
    - `x_emu`, `y_emu` (EMU, integer from -27273042329600 to 27273042316900): the shape's top-left corner, in the
      target group's child coordinates (see above); 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, integer from 0 to 27273042316900): the shape's width and height; the path is
      stretched to fill them.
    - `path_w`, `path_h` (integer from 0 to 27273042316900): the width and height of the path's own coordinate
      box; a point at (`path_w`, `path_h`) is drawn at the frame's bottom-right corner.
    - `operations` (list): the path, as described below.
    - `text` (string): the shape's text. It is split at line feeds (`"\\n"`); each line becomes one paragraph
      holding one run without formatting. The empty string gives one empty paragraph.

    JSON `operations`
    -----------------
    An array of path commands, drawn in order; at least one. Each command is an object whose `type` field
    says what it does:

    - `{"type": "move_to", "x": X, "y": Y}`: start a new part of the outline at (X, Y) without drawing.
    - `{"type": "line_to", "x": X, "y": Y}`: draw a straight line from the current point to (X, Y).
    - `{"type": "close"}`: draw a line back to the start of the current part and close it.

    `x` and `y` are required for `move_to` and `line_to`: integers from -27273042329600 to 27273042316900,
    in the path's own coordinates (0 to `path_w` across, 0 to `path_h` down); points outside that box are
    allowed and drawn outside the frame. No other fields are accepted. The path is not checked further: it
    need not start with `move_to`.

        [
          {"type": "move_to", "x": 0, "y": 100},
          {"type": "line_to", "x": 50, "y": 0},
          {"type": "line_to", "x": 100, "y": 100},
          {"type": "close"}
        ]

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `shape_id` (integer): the id of the new shape.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "shape_id": 11,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: `nested_group_child_index` addresses no child of the group ("nested group child index 3
      was not found") or a child that is not a group ("nested group child index 0 is not a group shape").
    - `InvalidInput`: `deeper_group_child_index` addresses no child of the nested group ("deeper nested group
      child index 0 was not found") or a child that is not a group ("deeper nested group child index 0 is not a
      group shape").
    - `InvalidInput`: `operations` is not an array of commands of the form above (a missing or unknown `type`, a
      missing `x` or `y`, a field that does not belong, a number that is not an integer); checked before the
      deck is opened.
    - `InvalidInput`: a number is outside its range (the message names it: "cx_emu -10 is out of range (0 to
      27273042316900)", "path point x ... is out of range"); `slide_index` is not below the number of slides
      ("slide index 7 was not found"); the slide has no shape tree; `operations` is empty ("freeform shape
      requires at least one path operation").
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative index, or a number beyond the signed 64-bit range.

    Example
    -------
        import velbrix

        TRIANGLE = [{"type": "move_to", "x": 0, "y": 100}, {"type": "line_to", "x": 50, "y": 0},
                    {"type": "line_to", "x": 100, "y": 100}, {"type": "close"}]
        velbrix.add_slide_nested_group_shape("deck.pptx", "step1.pptx", 0, 0)  # group 0 gets child 2, a group
        velbrix.add_slide_group_shape_to_nested_group("step1.pptx", "step2.pptx", 0, 0, 2)  # its child 0: a group
        result = velbrix.add_slide_deeper_nested_group_freeform_shape_with_text(
            "step2.pptx", "out.pptx", 0, 0, 2, 0, 0, 1828800, 914400, 914400, 100, 100, TRIANGLE, "Deep")
        print(result["shape_id"])
    """
def add_slide_nested_group_freeform_shape_in_new_group_with_text_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    path_w: int,
    path_h: int,
    operations_json: str,
    text: str,
) -> str:
    """
    The native form takes JSON text for `operations_json` and returns the pretty JSON text of the result; velbrix.add_slide_nested_group_freeform_shape_in_new_group_with_text is the Python form.

    Adds a new group holding one freeform shape with a text to a group at the top level of a slide.

    The new group becomes the top-level group's last child. It takes the next free shape id and the shape
    the one after; the result reports the shape's id (the group's is one less). The new group is placed on
    the shape's frame and maps its child coordinates one to one, so the shape is drawn where `x_emu`,
    `y_emu`, `cx_emu` and `cy_emu` put it in the top-level group's child coordinates, which the group
    scales onto the slide. The top-level group grows to include the new group, keeping its scale, so its
    other children stay where they are drawn.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (missing parent folders are created; the file is written to a
      temporary name and renamed into place).
    - `slide_index` (integer, 0-based, below the number of slides): the slide to add the shape to.
    - `group_index` (integer, 0-based): the group, counted among the groups at the top level of the slide only, in
      document order (other top-level shapes are not counted, nor are groups inside groups).
    - `x_emu`, `y_emu` (EMU, integer from -27273042329600 to 27273042316900): the shape's top-left corner, in the
      top-level group's child coordinates (see above); 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, integer from 0 to 27273042316900): the shape's width and height; the path is
      stretched to fill them.
    - `path_w`, `path_h` (integer from 0 to 27273042316900): the width and height of the path's own coordinate
      box; a point at (`path_w`, `path_h`) is drawn at the frame's bottom-right corner.
    - `operations` (list): the path, as described below.
    - `text` (string): the shape's text. It is split at line feeds (`"\\n"`); each line becomes one paragraph
      holding one run without formatting. The empty string gives one empty paragraph.

    JSON `operations`
    -----------------
    An array of path commands, drawn in order; at least one. Each command is an object whose `type` field
    says what it does:

    - `{"type": "move_to", "x": X, "y": Y}`: start a new part of the outline at (X, Y) without drawing.
    - `{"type": "line_to", "x": X, "y": Y}`: draw a straight line from the current point to (X, Y).
    - `{"type": "close"}`: draw a line back to the start of the current part and close it.

    `x` and `y` are required for `move_to` and `line_to`: integers from -27273042329600 to 27273042316900,
    in the path's own coordinates (0 to `path_w` across, 0 to `path_h` down); points outside that box are
    allowed and drawn outside the frame. No other fields are accepted. The path is not checked further: it
    need not start with `move_to`.

        [
          {"type": "move_to", "x": 0, "y": 100},
          {"type": "line_to", "x": 50, "y": 0},
          {"type": "line_to", "x": 100, "y": 100},
          {"type": "close"}
        ]

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `slide_index` (integer): `slide_index` as passed.
    - `slide_part` (string): the part name of the changed slide, for example `"ppt/slides/slide1.xml"`.
    - `shape_id` (integer): the id of the new shape.
    - `part_count` (integer): the number of entries written to the output package, folder entries included.
    - `has_vba` (boolean): whether the output package holds a VBA project (`vbaProject.bin`).

        {
          "path": "out.pptx",
          "slide_index": 0,
          "slide_part": "ppt/slides/slide1.xml",
          "shape_id": 10,
          "part_count": 26,
          "has_vba": false
        }

    Errors
    ------
    - `InvalidInput`: `group_index` addresses no top-level group ("group shape index 1 was not found").
    - `InvalidInput`: `operations` is not an array of commands of the form above (a missing or unknown `type`, a
      missing `x` or `y`, a field that does not belong, a number that is not an integer); checked before the
      deck is opened.
    - `InvalidInput`: a number is outside its range (the message names it: "cx_emu -10 is out of range (0 to
      27273042316900)", "path point x ... is out of range"); `slide_index` is not below the number of slides
      ("slide index 7 was not found"); the slide has no shape tree; `operations` is empty ("freeform shape
      requires at least one path operation").
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck
      does not exist).
    - `ZipError`: `input` is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.
    - `OverflowError` (Python's own): a negative index, or a number beyond the signed 64-bit range.

    Example
    -------
        import velbrix

        TRIANGLE = [{"type": "move_to", "x": 0, "y": 100}, {"type": "line_to", "x": 50, "y": 0},
                    {"type": "line_to", "x": 100, "y": 100}, {"type": "close"}]
        result = velbrix.add_slide_nested_group_freeform_shape_in_new_group_with_text(
            "deck.pptx", "out.pptx", 0, 0, 0, 1828800, 914400, 914400, 100, 100, TRIANGLE, "Wrapped")
        print(result["shape_id"])  # the new group's id is result["shape_id"] - 1
    """
def apply_edit_batch_json(input: str, output: str, edits_json: str) -> str:
    """
    The native form takes JSON text for `edits_json` and returns the pretty JSON text of the result; velbrix.apply_edit_batch is the Python form.

    Applies a list of edits to a deck and writes the edited deck in one pass.

    The whole list is read, and its values checked, before the deck is opened. The edits of one slide are applied
    to that slide in list order, each one seeing the result of the edits before it; shape and group
    child deletions of a slide always come after every other edit of that slide, so every other edit
    addresses the shapes as they were before any deletion. Every `slide_index` counts the slides of the
    input, also when the same batch reorders them. Any failing edit fails the whole batch and nothing is
    written at `output`.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written (atomically: a temporary file renamed into place);
      missing parent directories are created.
    - `edits` (list of dicts): the edits, in the order they are applied; an empty list writes a copy
      of the deck. See the JSON section below.
    - `strict` (boolean, keyword-only, default True): raise `NotFound` when an edit's index addresses
      nothing (see Errors); False lets such an edit count 0 in `edit_replacements` instead.

    JSON `edits`
    ------------
    A list of edit objects. Each object has these common fields:

    - `type` (string, required): the kind of edit, one of the 31 names below (case-sensitive).
    - `slide_index` (integer, 0-based, below the number of slides, required for every type except
      `reorder_slides`): the slide to edit, in the slide order of the input.

    Every other field belongs to the type and is listed under it. A field marked optional may be
    omitted or given as `null`; both mean "no value". All other fields are required, also when their
    value does not matter (`level` of `set_paragraph_properties`, `set_bold` to `set_name` of the
    formatting edits). A member that the type does not know is refused ("unknown field"), except inside the nested
    `spacing` and `properties` objects, which ignore unknown members. Indexes are non-negative integers;
    lengths are signed integers in EMU (914400 per inch, 12700 per point). An edit may also be written as
    an array: the type name, then `slide_index` (except for `reorder_slides`), then the fields in the
    order listed under its type.

    Indexes count from 0 in document order, but what they count depends on the field and the type:

    - Tree index (`shape_index` of `delete_shape` and `set_shape_geometry`): the shapes of the slide's
      shape tree at the top level: text shapes, pictures, tables (graphic frames), connectors and groups;
      a group counts once, with everything inside it. This is the order of `shapes` in
      `summarize_slide_at_index`.
    - Text shape index (`shape_index` of every text, paragraph and text-frame edit): every `p:sp` shape
      of the slide, those inside groups included. Pictures, tables, connectors and groups take no number,
      so the same number can address a different shape than the tree index does.
    - Slide run index (`run_index` of `replace_text_run` and the `set_text_run_*` edits): every text run
      of the slide, across all shapes, groups and table cells, in document order; text fields (slide
      numbers, dates) and line breaks are not runs. There is no shape or
      paragraph index in these edits: to address run R of paragraph P of a shape, count the runs of every
      shape before it (the `paragraph_runs` of `summarize_slide_at_index`, table cells included).
    - Group index (`group_index`): every group of the slide in document order, nested groups included
      (an outer group comes before the groups inside it).
    - Group child index (`child_index`): for the text edits, the `p:sp` shapes that are direct children
      of the group; for `set_group_shape_child_geometry`, the direct children other than groups (text
      shapes, pictures, tables, connectors). Shapes of nested groups are not children of the outer group.
    - Paragraph index (`paragraph_index`): the paragraphs of the addressed shape.
    - Table index (`table_index`): every table of the slide in document order, tables in groups
      included; `row_index` and `col_index` count the rows of that table and the cells of a row.
    - Shape ids (`group_shape_id`, `child_shape_id`): the `id` of a shape as `summarize_slide_at_index`
      reports it (a string there, an integer here).

    On slide 0 of `deck.pptx` (as `tools/make_deck.py` makes it) the indexes are:

    | Shape | Tree index | Text shape index | Slide run indexes |
    |---|---|---|---|
    | title placeholder "Slide 1" (id 2) | 0 | 0 | 0 |
    | text box "Text of slide 1" (id 3) | 1 | 1 | 1 |
    | picture (id 4) | 2 | none | none |
    | 3 x 3 table (id 5), table index 0 | 3 | none | 2 to 10, row by row |
    | group (id 6), group index 0 | 4 | none | none |
    | first text box of the group (id 7), child index 0 | none | 2 | 11 |
    | second text box of the group (id 8), child index 1 | none | 3 | 12 |

    Two details of the counting: a paragraph written as an empty element (`<a:p/>`, as python-pptx
    writes an empty paragraph) is not counted by `set_paragraph_text`, `append_text_run`,
    `set_group_shape_child_paragraph_text` and `set_group_shape_child_run_text`, while
    `set_paragraph_properties`, `set_paragraph_font_properties` and `insert_paragraph_line_break` (and
    the summaries) count it. Shapes inside `mc:AlternateContent` are counted twice (the choice and the
    fallback) by the text shape index and by `set_shape_geometry`, and not at all by `delete_shape`.

    A batch of two edits that sets the text box's text and makes the title bold:

        [
          {"type": "set_shape_text", "slide_index": 0, "shape_index": 1, "replacement": "Revenue grew 12%"},
          {"type": "set_text_run_bold", "slide_index": 0, "run_index": 0, "bold": true}
        ]

    Each edit adds a count to `edit_replacements` (described per type). Texts may hold any characters;
    `<`, `>`, `&` and quotes are escaped, and control characters other than tab, line feed and carriage
    return are written in the `_xHHHH_` form.

    reorder_slides:

    Puts the slides into a new order. Only the presentation's slide list changes; slide parts keep
    their names. At most one `reorder_slides` edit is allowed in a batch, and it takes no `slide_index`.
    Count: 1 when the order changed, 0 when it is the current order.

    - `slide_indices` (list of integers, required): a permutation of 0 to the number of slides minus
      1; entry i is the input index of the slide that comes i-th.

        {"type": "reorder_slides", "slide_indices": [2, 0, 1]}

    delete_shape:

    Deletes one top-level shape (with everything inside it, for a group), the animations that target
    it, the slide's relationships that only it used, and the parts (pictures, media) that nothing else
    refers to any more. Count: 1.

    - `shape_index` (integer, 0-based tree index, below the number of top-level shapes): the shape to
      delete. The same index twice in one slide is refused.

        {"type": "delete_shape", "slide_index": 0, "shape_index": 2}

    delete_group_shape_child:

    Deletes one direct child of a group, found by shape ids, with the same clean-up as `delete_shape`.
    The group's own position and size are not changed. Count: 1.

    - `group_shape_id` (integer): the id of the group (any group of the slide, nested ones included).
    - `child_shape_id` (integer): the id of a direct child of that group (any kind of shape, a nested
      group included). The same pair twice in one slide is refused.

        {"type": "delete_group_shape_child", "slide_index": 0, "group_shape_id": 6, "child_shape_id": 8}

    set_shape_text:

    Replaces the whole text of a shape: one new paragraph per line of the text, each with one run
    without formatting. Run and paragraph formatting of the old text is dropped; the text body's
    settings and list styles stay. A shape without a text body is left unchanged. Count: the number of
    paragraphs removed (at least 1).

    - `shape_index` (integer, 0-based text shape index): the shape.
    - `replacement` (string): the new text; each line feed starts a new paragraph.

        {"type": "set_shape_text", "slide_index": 0, "shape_index": 1, "replacement": "Revenue grew 12%"}

    set_group_shape_child_text:

    Replaces the whole text of a text shape that is a direct child of a group, as `set_shape_text`
    does. Count: the number of paragraphs removed (at least 1).

    - `group_index` (integer, 0-based group index): the group.
    - `child_index` (integer, 0-based, among the group's direct `p:sp` children): the shape.
    - `replacement` (string): the new text; each line feed starts a new paragraph.

        {"type": "set_group_shape_child_text", "slide_index": 0, "group_index": 0, "child_index": 1, "replacement": "North"}

    set_group_shape_child_paragraph_text:

    Sets the text of one paragraph of a group's child shape. The first text of the paragraph takes the
    whole new text and its later runs become empty; runs keep their formatting. A `paragraph_index`
    equal to the number of paragraphs appends a new paragraph with the text. Count: the number of
    texts written or emptied (1 for an appended paragraph).

    - `group_index` (integer, 0-based group index): the group.
    - `child_index` (integer, 0-based, among the group's direct `p:sp` children): the shape.
    - `paragraph_index` (integer, 0-based, at most the number of paragraphs of the shape): the
      paragraph.
    - `replacement` (string): the new text; a line feed stays inside the paragraph.

        {"type": "set_group_shape_child_paragraph_text", "slide_index": 0, "group_index": 0, "child_index": 0, "paragraph_index": 0, "replacement": "Q3 target"}

    set_group_shape_child_run_text:

    Sets the text of one run of one paragraph of a group's child shape; the run keeps its formatting.
    A `run_index` equal to the number of runs of the paragraph appends a new run without formatting.
    Count: 1.

    - `group_index` (integer, 0-based group index): the group.
    - `child_index` (integer, 0-based, among the group's direct `p:sp` children): the shape.
    - `paragraph_index` (integer, 0-based, below the number of paragraphs of the shape): the paragraph.
    - `run_index` (integer, 0-based, among the runs of that paragraph only, at most their number): the
      run.
    - `replacement` (string): the run's new text.

        {"type": "set_group_shape_child_run_text", "slide_index": 0, "group_index": 0, "child_index": 0, "paragraph_index": 0, "run_index": 0, "replacement": "East"}

    set_paragraph_text:

    Sets the text of one paragraph of a shape. The first text of the paragraph takes the whole new
    text and its later runs become empty; runs, their formatting, line breaks and the paragraph's
    properties stay. A paragraph without any text is left unchanged. Count: the number of texts
    written or emptied.

    - `shape_index` (integer, 0-based text shape index): the shape.
    - `paragraph_index` (integer, 0-based, below the number of paragraphs of the shape): the paragraph.
    - `replacement` (string): the new text; a line feed stays inside the paragraph.

        {"type": "set_paragraph_text", "slide_index": 0, "shape_index": 0, "paragraph_index": 0, "replacement": "Quarterly review"}

    replace_text_run:

    Sets the text of one run; the run keeps its formatting and only the text of its first text element
    changes. Count: 1.

    - `run_index` (integer, 0-based slide run index, below the number of runs of the slide): the run.
      Runs written as an empty element (`<a:r/>`) are counted here, unlike in the `set_text_run_*`
      edits.
    - `replacement` (string): the run's new text; a line feed stays inside the run.

        {"type": "replace_text_run", "slide_index": 0, "run_index": 1, "replacement": "Updated figures"}

    set_text_run_bold:

    Sets or removes bold on one run (attribute `b` of its run properties, which are created when the
    run has none). Count: 1.

    - `run_index` (integer, 0-based slide run index, below the number of runs of the slide): the run.
      There is no shape index: the run index counts the runs of the whole slide.
    - `bold` (boolean, optional): true for bold, false for not bold; no value removes the setting, so
      the run inherits it.

        {"type": "set_text_run_bold", "slide_index": 0, "run_index": 0, "bold": true}

    set_text_run_italic:

    Sets or removes italic on one run (attribute `i`). Count: 1.

    - `run_index` (integer, 0-based slide run index, below the number of runs of the slide): the run.
    - `italic` (boolean, optional): true for italic, false for upright; no value removes the setting.

        {"type": "set_text_run_italic", "slide_index": 0, "run_index": 1, "italic": true}

    set_text_run_underline:

    Sets or removes a single underline on one run (attribute `u`: `sng` for true, `none` for false).
    Count: 1.

    - `run_index` (integer, 0-based slide run index, below the number of runs of the slide): the run.
    - `underline` (boolean, optional): true for a single underline, false for none; no value removes
      the setting.

        {"type": "set_text_run_underline", "slide_index": 0, "run_index": 1, "underline": true}

    set_text_run_font_size:

    Sets or removes the font size of one run. Count: 1.

    - `run_index` (integer, 0-based slide run index, below the number of runs of the slide): the run.
    - `size` (integer, EMU, optional, 12700 to 50800126, that is 1 to 4000 points): the size; it is
      stored in hundredths of a point (EMU divided by 127, the fraction dropped), so 12700 EMU is 1
      point. No value removes the setting.

        {"type": "set_text_run_font_size", "slide_index": 0, "run_index": 0, "size": 508000}

    set_text_run_font_name:

    Sets or removes the Latin font of one run (a `latin` element of its run properties). Count: 1.

    - `run_index` (integer, 0-based slide run index, below the number of runs of the slide): the run.
    - `name` (string, optional, not empty): the typeface, for example `"Arial"`; no value removes the
      run's Latin font.

        {"type": "set_text_run_font_name", "slide_index": 0, "run_index": 1, "name": "Arial"}

    set_text_run_formatting:

    Changes several character settings of one run at once. Each setting has a `set_` flag: false
    leaves the setting as it is (its value must then be omitted or `null`); true applies the value,
    and no value removes the setting. Consecutive `set_text_run_formatting` edits of a slide are
    applied together; for the same run a later edit's settings win. Count: the number of `set_` flags
    that are true.

    - `run_index` (integer, 0-based slide run index, below the number of runs of the slide): the run.
    - `set_bold` (boolean, required), `bold` (boolean, optional): bold.
    - `set_italic` (boolean, required), `italic` (boolean, optional): italic.
    - `set_underline` (boolean, required), `underline` (boolean, optional): single underline (true) or
      none (false).
    - `set_size` (boolean, required), `size` (integer, EMU, optional, 12700 to 50800126): the font
      size, stored in hundredths of a point as for `set_text_run_font_size`.
    - `set_name` (boolean, required), `name` (string, optional, not empty): the Latin typeface.
    - `set_color` (boolean, optional, default false), `color` (string, optional): a solid text colour
      as six hexadecimal digits, for example `"1F4E79"`; it replaces any fill of the run. No value
      removes the run's fill.

        {"type": "set_text_run_formatting", "slide_index": 0, "run_index": 1, "set_bold": true, "bold": true, "set_italic": false, "set_underline": false, "set_size": true, "size": 254000, "set_name": false, "set_color": true, "color": "1F4E79"}

    append_paragraph_text:

    Adds a paragraph at the end of a shape's text, with one run without formatting. A shape without a
    text body is left unchanged. Count: 1.

    - `shape_index` (integer, 0-based text shape index): the shape.
    - `text` (string): the new paragraph's text; a line feed stays inside the paragraph.

        {"type": "append_paragraph_text", "slide_index": 0, "shape_index": 1, "text": "Source: finance team"}

    append_text_run:

    Adds a run without formatting at the end of one paragraph of a shape. Count: 1.

    - `shape_index` (integer, 0-based text shape index): the shape.
    - `paragraph_index` (integer, 0-based, below the number of paragraphs of the shape): the paragraph.
    - `text` (string): the new run's text.

        {"type": "append_text_run", "slide_index": 0, "shape_index": 1, "paragraph_index": 0, "text": " (draft)"}

    insert_paragraph_line_break:

    Inserts a line break (`a:br`) into one paragraph of a shape. Count: 1.

    - `shape_index` (integer, 0-based text shape index): the shape.
    - `paragraph_index` (integer, 0-based, below the number of paragraphs of the shape): the paragraph.
    - `run_slot` (integer, 0-based, at most the number of runs of the paragraph): the break goes before
      the run counted `run_slot` within the paragraph; a slot equal to the number of runs puts it at the
      end. A larger slot is refused.

        {"type": "insert_paragraph_line_break", "slide_index": 0, "shape_index": 1, "paragraph_index": 0, "run_slot": 1}

    set_paragraph_properties:

    Sets the alignment, outline level and spacing of one paragraph of a shape. Count: the number of
    settings applied (alignment when `set_alignment`, level when `set_level`, and each spacing given).

    - `shape_index` (integer, 0-based text shape index): the shape.
    - `paragraph_index` (integer, 0-based, below the number of paragraphs of the shape): the paragraph.
    - `set_alignment` (boolean, required): whether to change the alignment.
    - `alignment` (string, optional; only with `set_alignment` true): one of `l`, `ctr`, `r`, `just`,
      `justLow`, `dist`, `thaiDist`; no value removes the paragraph's alignment.
    - `set_level` (boolean, required): whether to change the outline level.
    - `level` (integer, required, 0 to 8; must be 0 when `set_level` is false): the outline level; 0
      removes the setting.
    - `spacing` (object, optional): the spacings to change, each member optional:
      `line_spacing`, `space_before`, `space_after`. Each is an object with `kind`:
      `{"kind": "multiple", "value": 1.5}` (a multiple of the line, 0 to 132; 1.0 is single spacing),
      `{"kind": "emu", "value": 76200}` (an absolute spacing in EMU, 0 to 20116863, stored in
      hundredths of a point, so 12700 EMU is 1 point) or `{"kind": "clear"}` (remove that spacing).

        {"type": "set_paragraph_properties", "slide_index": 0, "shape_index": 1, "paragraph_index": 0, "set_alignment": true, "alignment": "ctr", "set_level": false, "level": 0, "spacing": {"space_before": {"kind": "emu", "value": 76200}}}

    set_paragraph_font_properties:

    Sets the default character settings of one paragraph of a shape (its `defRPr`), which apply to
    runs without settings of their own; runs keep their own settings. Count: the number of `set_`
    flags that are true.

    - `shape_index` (integer, 0-based text shape index): the shape.
    - `paragraph_index` (integer, 0-based, below the number of paragraphs of the shape): the paragraph.
    - `set_bold`, `bold`, `set_italic`, `italic`, `set_underline`, `underline`, `set_size`, `size`,
      `set_name`, `name`, `set_color`, `color` (as in `set_text_run_formatting`, with the same
      required flags, ranges and defaults).
    - `set_fill_type` (boolean, optional, default false), `fill_type` (string, optional): `"solid"`
      writes an empty solid fill, `"background"` writes no fill (`noFill`); ignored when a `color` is
      given.
    - `set_language` (boolean, optional, default false), `language_id` (string, optional, not empty):
      the language tag, for example `"de-DE"`; no value removes it.

        {"type": "set_paragraph_font_properties", "slide_index": 0, "shape_index": 1, "paragraph_index": 0, "set_bold": true, "bold": true, "set_italic": false, "set_underline": false, "set_size": true, "size": 304800, "set_name": false, "set_color": false}

    set_shape_geometry:

    Moves and resizes a top-level shape by rewriting the offset and size of its transform; rotation,
    flips and any group's child coordinates stay. A shape whose position is inherited (an empty
    placeholder) gets a transform of its own. Moving a group moves and scales its children with it.
    Count: 1.

    - `shape_index` (integer, 0-based tree index): the shape, picture, table, connector or group.
    - `x_emu`, `y_emu` (integers, EMU, -27273042329600 to 27273042316900): the top-left corner.
    - `cx_emu`, `cy_emu` (integers, EMU, 0 to 27273042316900): the width and height.

        {"type": "set_shape_geometry", "slide_index": 0, "shape_index": 1, "x_emu": 914400, "y_emu": 1371600, "cx_emu": 5486400, "cy_emu": 914400}

    set_group_shape_child_geometry:

    Moves and resizes a direct child of a group. The values are in the group's child coordinate space
    (its `chOff` and `chExt`); the group's own transform is not recomputed. Count: 1.

    - `group_index` (integer, 0-based group index): the group.
    - `child_index` (integer, 0-based, among the group's direct children other than groups): the child.
    - `x_emu`, `y_emu` (integers, EMU, -27273042329600 to 27273042316900): the top-left corner.
    - `cx_emu`, `cy_emu` (integers, EMU, 0 to 27273042316900): the width and height.

        {"type": "set_group_shape_child_geometry", "slide_index": 0, "group_index": 0, "child_index": 1, "x_emu": 0, "y_emu": 914400, "cx_emu": 1828800, "cy_emu": 914400}

    set_text_frame_properties:

    Sets the inner margins, word wrap, vertical anchor and auto-fit of a shape's text frame (its
    `bodyPr`). Count: the number of margins given plus one for each `set_` flag that is true; 0 for an
    empty or omitted `properties`.

    - `shape_index` (integer, 0-based text shape index): the shape.
    - `properties` (object, optional): the settings, each member optional; a value is accepted only
      when its `set_` flag is true:
      - `margins` (object): margin name to value in EMU (-2147483648 to 2147483647); names `lIns`
        (left), `rIns` (right), `tIns` (top), `bIns` (bottom).
      - `set_word_wrap` (boolean, default false), `word_wrap` (string): `"square"` (wrap) or `"none"`;
        no value removes the setting.
      - `set_vertical_anchor` (boolean, default false), `vertical_anchor` (string): `"t"`, `"ctr"`,
        `"b"`, `"just"` or `"dist"`; no value removes the setting.
      - `set_auto_size` (boolean, default false), `auto_size` (string): `"normAutofit"` (shrink text
        on overflow), `"spAutoFit"` (resize shape to fit text) or `"noAutofit"`; it replaces any
        auto-fit setting, and no value removes it.

        {"type": "set_text_frame_properties", "slide_index": 0, "shape_index": 1, "properties": {"margins": {"lIns": 91440, "rIns": 91440}, "set_vertical_anchor": true, "vertical_anchor": "ctr"}}

    replace_table_cell_text:

    Sets the text of one table cell. The first text of the cell takes the whole new text and its
    other texts become empty; runs and paragraphs keep their formatting. A cell without any text gets
    a new run holding the text. Count: 1.

    - `table_index` (integer, 0-based table index): the table.
    - `row_index` (integer, 0-based, below the number of rows): the row.
    - `col_index` (integer, 0-based, below the number of cells of the row; merged-away cells count):
      the cell.
    - `replacement` (string): the cell's new text; a line feed stays inside the text.

        {"type": "replace_table_cell_text", "slide_index": 0, "table_index": 0, "row_index": 1, "col_index": 2, "replacement": "42"}

    set_table_cell_merge:

    Merges a rectangle of cells into one, or splits it again. A merge gives the top-left cell the
    spans and marks the others as merged; the top-left cell's text becomes `paragraphs` and the other
    cells' text is emptied. A split removes the merge marks of the cells and keeps their text. Count:
    the number of cells marked, plus for a merge the number of paragraphs replaced.

    - `table_index` (integer, 0-based table index): the table.
    - `row_min`, `row_max` (integers, 0-based, `row_min` at most `row_max`, below the number of rows):
      the first and last row of the rectangle.
    - `col_min`, `col_max` (integers, 0-based, `col_min` at most `col_max`, below the number of
      columns): the first and last column.
    - `kind` (string): `"merge"` or `"split"`.
    - `paragraphs` (list of strings, optional, default empty): the text of the merged cell, one string
      per paragraph. Omitted, the merged cell is left with one empty paragraph, so pass the old text to
      keep it. Ignored by a split.

        {"type": "set_table_cell_merge", "slide_index": 0, "table_index": 0, "row_min": 0, "row_max": 0, "col_min": 0, "col_max": 2, "kind": "merge", "paragraphs": ["Results"]}

    set_table_style_flags:

    Turns the table style's special rows and columns on or off. Flags not named stay as they are.
    Count: 1.

    - `table_index` (integer, 0-based table index): the table.
    - `flags` (object, required): flag name to boolean; names `firstRow` (header row), `lastRow`
      (total row), `firstCol`, `lastCol`, `bandRow` (banded rows), `bandCol` (banded columns). An empty
      object changes nothing but still counts 1.

        {"type": "set_table_style_flags", "slide_index": 0, "table_index": 0, "flags": {"firstRow": true, "bandRow": false}}

    insert_table_row:

    Inserts an empty row into a table. The new row takes the height of the row above it (of row 0 when
    inserted first) and the table's frame grows by that height. Inserting through a vertically merged
    cell is refused. Count: 1.

    - `table_index` (integer, 0-based table index): the table.
    - `row_index` (integer, 0-based, at most the number of rows): the new row's position; the number of
      rows appends it at the end.

        {"type": "insert_table_row", "slide_index": 0, "table_index": 0, "row_index": 3}

    delete_table_row:

    Deletes one row of a table; the table's frame shrinks by its height. The only row of a table, and a
    row with merged cells, cannot be deleted. Count: 1.

    - `table_index` (integer, 0-based table index): the table.
    - `row_index` (integer, 0-based, below the number of rows): the row.

        {"type": "delete_table_row", "slide_index": 0, "table_index": 0, "row_index": 2}

    insert_table_column:

    Inserts an empty column into a table. The new column takes the width of the column to its left (of
    column 0 when inserted first) and the table's frame grows by that width. Inserting through a
    horizontally merged cell is refused. Count: 1 plus the number of rows.

    - `table_index` (integer, 0-based table index): the table.
    - `col_index` (integer, 0-based, at most the number of columns): the new column's position; the
      number of columns appends it at the end.

        {"type": "insert_table_column", "slide_index": 0, "table_index": 0, "col_index": 3}

    delete_table_column:

    Deletes one column of a table; the table's frame shrinks by its width. The only column of a table,
    and a column with merged cells, cannot be deleted. Count: 1 plus the number of rows.

    - `table_index` (integer, 0-based table index): the table.
    - `col_index` (integer, 0-based, below the number of columns): the column.

        {"type": "delete_table_column", "slide_index": 0, "table_index": 0, "col_index": 2}

    fill_text_fields:

    Replaces every occurrence of each key of `fields` on the slide, as `fill_text_fields` does (keys
    over several runs of a paragraph, the longest key first, values not searched again, line feeds as
    line breaks), but on the slide only, not its notes. Count: the number of replacements.

    - `fields` (object of strings, required): the keys and their values, as `fields` of
      `fill_text_fields` gives them (no empty key, none longer than 65536 bytes, at most 100000 keys).

        {"type": "fill_text_fields", "slide_index": 0, "fields": {"Slide": "Page", "{{client}}": "Northwind"}}

    Result
    ------
    - `path` (string): `output` as the caller gave it.
    - `edits` (integer): the number of edits in the batch.
    - `replacements` (integer): the sum of the edits' counts, plus the number of relationships removed
      because only deleted shapes used them.
    - `part_count` (integer): the number of entries written to the output package, directories
      included (fewer than the input's when deleted shapes took pictures or media with them).
    - `has_vba` (boolean): whether the output contains a macro project.
    - `edit_replacements` (list of integers): each edit's own count, in batch order (what each type
      counts is given under its type); 0 means the edit changed nothing.

        {"path": "out.pptx", "edits": 2, "replacements": 2, "part_count": 26, "has_vba": false, "edit_replacements": [1, 1]}

    Errors
    ------
    - `NotFound`: an edit's index addresses nothing: a text shape index (`shape_index` of the text,
      paragraph and text-frame edits), a tree index of `set_shape_geometry`, a `paragraph_index`
      (more than one past the end for `set_group_shape_child_paragraph_text`), a slide `run_index`, a
      `group_index` or `child_index`, a group child's `run_index` more than one past the end, or a
      `table_index`, `row_index` or `col_index` of `replace_table_cell_text`, or the `table_index` of
      `set_table_cell_merge` or `set_table_style_flags`, past the end. With `strict=False`, the batch
      succeeds and that edit counts 0 in `edit_replacements` (`replacements: 0` for a batch of one).
    - `InvalidInput`: `edits` is not a valid list of edits. The message names the argument and ends
      with the line and column of the JSON text where reading stopped: an unknown `type` ("argument
      'edits_json': unknown variant `bold`, expected one of `reorder_slides`, ..."), a missing field
      ("missing field `run_index`"), a field the type does not know ("unknown field `shape_index`,
      expected one of `type`, `slide_index`, `run_index`, `bold`"), a field given twice, a value of the
      wrong type (a string for an index, a fraction for an integer, `null` for a required field) or a
      negative index.
    - `InvalidInput`: a value is out of its range or not accepted (font size, colour, empty font name
      or language, alignment, level, spacing, margin, coordinate, fill type, an empty or too long key of
      `fill_text_fields`, too many keys), or a value is given while its `set_` flag is false. The message names the edit by its 0-based position and its type:
      "invalid input: edit 1 (set_text_run_font_size): invalid font size 5 (expected 12700 to 50800126
      EMU, 1 to 4000 points)".
    - `InvalidInput`: an edit cannot be applied; the message names the edit the same way, then the
      reason: "edit 0 (set_text_run_bold): slide index 3 was not found"; "edit batch contains more than
      one slide reorder"; "slide order has 2 entries for 3 slides", "slide order index 1 is duplicated",
      "slide order index 5 was not found"; "shape index 5 was not found" and "shape index 1 is deleted
      more than once" (`delete_shape`); "group shape id 7 was not found", "group child shape id 3 was
      not found in group 6" and "group child shape id 8 in group 6 is deleted more than once"
      (`delete_group_shape_child`); "run slot out of range"; "unsupported text frame margin attribute:
      left" (and likewise for word wrap, vertical anchor and auto-size values); "table merge range is
      invalid", "unknown table cell merge edit: Merge", "table cell 5,5 is outside 3x3 table";
      "unsupported table style flag: header"; "table index 1 was not found", "table row index 4 out of
      range (table has 3 rows)", "table column index 4 out of range (table has 3 columns)", "cannot
      delete the only row of a table", "cannot delete row 1 because it contains merged cells", "cannot
      insert row 1 through merged cells" and the same for columns (the row and column edits).
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the
      deck does not exist).
    - `ZipError`: the input is not a ZIP archive.
    - `XmlError`: an edited slide or the presentation part holds malformed XML.
    - `XmlTextDecodeError`: the presentation has no slide list to reorder ("presentation has no slide id
      list"), or a slide's XML ends inside a shape being deleted.

    Example
    -------
        import velbrix

        result = velbrix.apply_edit_batch("deck.pptx", "out.pptx", [
            {"type": "set_shape_text", "slide_index": 0, "shape_index": 1, "replacement": "Revenue grew 12%"},
            {"type": "set_text_run_bold", "slide_index": 0, "run_index": 0, "bold": True},
            {"type": "delete_shape", "slide_index": 1, "shape_index": 2},
        ])
        print(result["edit_replacements"])
    """
def read_chart_data_json(input: str, slide_index: int) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.read_chart_data is the Python form.

    Reads the data of every chart on one slide: plots, series names, categories and values.

    A chart is a graphic frame whose graphic data is a chart; charts inside groups count, at any
    depth, and inside alternate content only the first branch holding one counts. The data comes from
    the chart part's caches; the workbook behind the chart is not opened. The deck is only read.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `slide_index` (integer, 0-based, below the number of slides): the slide whose charts are read.

    Result
    ------
    - `path` (string): `input` as the caller gave it.
    - `slide_index` (integer): the slide read.
    - `charts` (list of objects): one per chart of the slide, in document order:
      - `chart_index` (integer): the chart's position in this list, from 0; the other chart functions
        take it.
      - `shape_id` (integer) and `name` (string): the graphic frame's id and name.
      - `chart_part` (string): the chart's part name, such as `"ppt/charts/chart1.xml"`.
      - `workbook_part` (string or null): the embedded workbook behind the chart, such as
        `"ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx"`; for data linked to an external file, the
        link's target as stored; null when the chart names none.
      - `workbook_external` (boolean): the data is linked to an external file.
      - `title` (string or null): the chart title's text, paragraphs joined by line feeds; null when
        the chart has no title text of its own.
      - `plots` (list of objects): the plots of the chart's plot area in document order (a combined
        chart has several), each with:
        - `type` (string): the plot's kind as the chart part names it, without "Chart": `"bar"`
          (bars and columns), `"bar3D"`, `"line"`, `"line3D"`, `"pie"`, `"pie3D"`, `"ofPie"`,
          `"doughnut"`, `"area"`, `"area3D"`, `"scatter"`, `"bubble"`, `"radar"`, `"stock"`,
          `"surface"` or `"surface3D"`.
        - `bar_direction` (string or null): `"col"` (columns) or `"bar"` (horizontal bars); null for
          other types.
        - `grouping` (string or null): `"clustered"`, `"stacked"`, `"percentStacked"` or
          `"standard"`; null for types without one.
        - `series` (list of objects): in the chart's series order, each with:
          - `name` (string or null): the series name; null when the series has none.
          - `categories` (list or null): one item per category: a string, a number (numeric or date
            categories, as the number Excel stores), for multi-level categories a list of labels from
            the outermost level to the leaf, or null for a category without a label. Null for XY
            (scatter and bubble) series and for series without categories.
          - `values` (list): the values (y values for XY series), a number or null for a blank point.
          - `x_values` (list or null): the x values of XY series (numbers, or strings where the x
            values are text); null for other series.
          - `sizes` (list or null): the bubble sizes of bubble series; null for other series.
          - `number_format` (string or null): the format code of the values, such as `"General"` or
            `"0.0%"`.
          - `references` (object): the worksheet ranges behind the series, as formulas such as
            `"Sheet1!$B$2:$B$5"`, each null where the data is not linked: `name`, `categories`,
            `values`, `x_values`, `sizes`.

    Numbers are JSON numbers, written in the shortest form that reads back as the same value; cached
    values that are not finite numbers (a cache can hold `NaN`) read as null.

        {
          "path": "chart.pptx",
          "slide_index": 0,
          "charts": [
            {
              "chart_index": 0, "shape_id": 3, "name": "Chart 2", "chart_part": "ppt/charts/chart1.xml",
              "workbook_part": "ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx", "workbook_external": false,
              "title": "Sales by region",
              "plots": [
                {
                  "type": "bar", "bar_direction": "col", "grouping": "clustered",
                  "series": [
                    {
                      "name": "Sales", "categories": ["North", "South", "East"], "values": [12, 9, 15],
                      "x_values": null, "sizes": null, "number_format": "General",
                      "references": {"name": "Sheet1!$B$1", "categories": "Sheet1!$A$2:$A$4",
                                     "values": "Sheet1!$B$2:$B$4", "x_values": null, "sizes": null}
                    }
                  ]
                }
              ]
            }
          ]
        }

    Errors
    ------
    - `InvalidInput`: `slide_index` is past the last slide ("slide index 3 was not found"); a chart's
      relationship is missing ("chart relationship rId2 of ppt/slides/slide1.xml was not found"); a
      chart part is missing ("chart part ppt/charts/chart1.xml was not found") or is not a chart
      ("chart part ppt/charts/chart1.xml: no c:chartSpace root element").
    - `XmlError`: the slide or a chart part holds malformed XML; the message names the chart part.
    - `IoError`, `ZipError`: the deck cannot be read.

    Example
    -------
        import velbrix

        reading = velbrix.read_chart_data("chart.pptx", 0)
        for chart in reading["charts"]:
            for plot in chart["plots"]:
                for series in plot["series"]:
                    print(chart["chart_index"], series["name"], list(zip(series["categories"], series["values"])))
    """
def replace_chart_data_json(input: str, output: str, slide_index: int, chart_index: int, data_json: str) -> str:
    """
    The native form takes JSON text for `data_json` and returns the pretty JSON text of the result; velbrix.replace_chart_data is the Python form.

    Replaces the data of one chart on a slide: the values the chart shows, and the cells behind them in its embedded workbook.

    Charts are counted per slide from 0, graphic frames holding a chart in document order, those inside groups
    included. The data's series map onto the chart's in order: plots in document order, the series of each
    by their order in the chart, as `read_chart_data` lists them. Each series keeps its formatting, data
    labels, markers and extensions, and the chart keeps its styling; only each series' name, categories and
    values (for XY charts x values, y values and bubble sizes) are written anew, as the copies of the data
    that PowerPoint and LibreOffice draw (the caches) under worksheet references (`Sheet1!$B$2:$B$5`) that grow
    or shrink with the data. Series beyond the chart's are copies of the last series of the last plot that has
    series, placed after it with new numbers; series beyond the data are removed from the end.

    The embedded workbook changes only where the chart's data is: ranges grow or shrink in place when the
    cells they grow into are empty, cells left over by shorter data are emptied, and other sheets, cells,
    styles, tables and formulas stay. Where a longer range would run into other cells, the chart's data is
    written afresh from the top-left cell of its old block (categories in the first column, one column per
    series; XY data as column pairs), when every cell that takes held only this chart's data or nothing. A
    category or series name that heads a column of an Excel table renames that column. A chart whose workbook
    is linked from outside the deck, or that has none, gets its caches and references only.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created.
    - `slide_index` (integer, 0-based, below the number of slides): the slide that shows the chart.
    - `chart_index` (integer, 0-based, below the number of charts of the slide): the chart.
    - `data` (object): the new data (see below).

    JSON `data`
    -----------
    An object with these members:

    - `categories` (list): the category labels, strings or numbers; for categories of several levels, each a
      list of labels from the outermost level to the innermost. Left out for XY (scatter and bubble) charts.
    - `series` (list of objects, at least one): in the chart's series order, each with:
      - `name` (string or null): the series name; null or left out for none.
      - `values` (list of numbers or nulls): one per category (the y values of an XY series); null leaves a point blank.
      - `x_values` (list of numbers or nulls): the x values of an XY series, as many as `values`; given for every series of an XY chart and for none of other charts.
      - `sizes` (list of numbers or nulls): the bubble sizes of a bubble chart's series, as many as `values`.
    - `number_format` (string, optional): the number format of the values, as Excel writes it (`"0.0%"`); by default each series keeps its own.

    Numbers are written as given; `NaN`, `Infinity` and numbers too large for a double are refused.

        {"categories": ["North", "South", "East"],
         "series": [{"name": "2024", "values": [12.5, 9, null]}, {"name": "2025", "values": [14, 10.5, 7]}]}

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): `slide_index` as given.
    - `slide_part` (string): the slide's part name, e.g. `"ppt/slides/slide1.xml"`.
    - `chart_index` (integer): `chart_index` as given.
    - `chart_part` (string): the chart's part name, e.g. `"ppt/charts/chart1.xml"`.
    - `workbook_part` (string or null): the chart's embedded workbook part, the target of its link for a workbook linked from outside, or null when the chart has none.
    - `workbook_updated` (boolean): whether the embedded workbook was rewritten.
    - `workbook_external` (boolean): whether the chart's workbook is linked from outside the deck (and so was not touched).
    - `series_count` (integer): the number of series the chart has now.
    - `category_count` (integer): the number of categories given (0 for XY data).
    - `series_added` (integer): the series added to the chart.
    - `series_removed` (integer): the series removed from the chart.
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

        {"path": "replaced.pptx", "slide_index": 0, "slide_part": "ppt/slides/slide1.xml", "chart_index": 0,
         "chart_part": "ppt/charts/chart1.xml", "workbook_part": "ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx",
         "workbook_updated": true, "workbook_external": false, "series_count": 2, "category_count": 3,
         "series_added": 0, "series_removed": 0, "part_count": 14, "has_vba": false}

    Errors
    ------
    - `InvalidInput`: `slide_index` or `chart_index` addresses nothing ("chart index 2 was not found"); the
      data is malformed or of the wrong shape (series of another length than the categories, a non-finite
      number, no series); the data does not fit the chart ("XY data does not fit a bar chart, which takes
      category data"); the chart has no series ("the chart has no series for new data to follow"); the chart part is missing
      ("chart part ppt/charts/chart1.xml was not found"); a cell the data must take holds a formula or
      other data; the embedded workbook is not a workbook.
    - `IoError`: the deck cannot be read or the output cannot be written.
    - `ZipError`: the deck, or the embedded workbook, is not a ZIP archive.
    - `XmlError`: the chart part or the workbook holds malformed XML.

    Example
    -------
        import velbrix

        data = {"categories": ["North", "South", "East"],
                "series": [{"name": "2024", "values": [12.5, 9, None]}, {"name": "2025", "values": [14, 10.5, 7]}]}
        result = velbrix.replace_chart_data("chart.pptx", "replaced.pptx", 0, 0, data)
        print(result["series_added"], result["workbook_updated"])
    """
def add_slide_chart_json(
    input: str,
    output: str,
    slide_index: int,
    chart_type: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    data_json: str,
) -> str:
    """
    The native form takes JSON text for `data_json` and returns the pretty JSON text of the result; velbrix.add_slide_chart is the Python form.

    Adds a chart of a common type, with its data in an embedded workbook, at the end of a slide's shape tree (in front of the other shapes).

    The chart is a graphic frame named `Chart N` (N = its id minus 1) with the next free shape id of the slide. Its chart part (`ppt/charts/chartN.xml`, the first free number) has a legend on the right, axes where the type has them, and series in the order given, each tied to the cells of the workbook that hold its data. The workbook is a new .xlsx of its own (`ppt/embeddings/Microsoft_Excel_WorksheetN.xlsx`) with one sheet, `Sheet1`, holding the data: for category charts the categories in column A (one column per level for multi-level categories) and one column per series with its name in row 1; for XY charts two columns per series (x, y; bubble charts x, y, size) side by side, the name above the y column. So PowerPoint's "Edit Data" opens the data the chart shows.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `chart_type` (string): one of `bar_clustered`, `bar_stacked`, `bar_stacked_100` (horizontal bars), `column_clustered`, `column_stacked`, `column_stacked_100` (vertical bars), `line` (without markers), `line_markers`, `pie`, `doughnut`, `area` (these take category data), `scatter` (markers only; XY data), `bubble` (bubble data); exact and lower case.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the chart's top-left corner on the slide; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the chart's width and height on the slide.
    - `data` (object): the categories and series to show, as described below.

    JSON `data`
    -----------
    An object with these members (no others):

    - `categories` (list, optional): the category labels, each a string or a number, or for multi-level categories a list of labels from the outermost level to the leaf (every category with the same number of levels). Category charts only; leave it out for XY data.
    - `series` (list, required, at least one): the series, each an object with
      - `name` (string or null, optional): the series' name, shown in the legend;
      - `values` (list of numbers or null): the values (the y values of XY data), null for a blank point; as many as there are categories when categories are given;
      - `x_values` (list of numbers or null, XY data only): the x values, as many as `values`;
      - `sizes` (list of numbers or null, bubble data only): the bubble sizes, as many as `values`.
      Either every series has `x_values` (XY data) or none does (category data); the same for `sizes` (bubble data, which also has `x_values`).
    - `number_format` (string, optional): the format code of the values, such as `"0.0%"`; `General` when left out.

    Numbers must be finite (`NaN`, `Infinity` and numbers too large for a double, such as `1e999`, are refused); they are stored as written.

    Category data:

        {"categories": ["North", "South"], "series": [{"name": "Sales", "values": [12.5, 9]}, {"name": "Costs", "values": [7, null]}]}

    Multi-level categories:

        {"categories": [["2025", "Q1"], ["2025", "Q2"]], "series": [{"name": "Units", "values": [10, 20]}], "number_format": "0.0"}

    XY data:

        {"series": [{"name": "Run A", "x_values": [0.5, 1, 2], "values": [3, 1, 4]}]}

    Bubble data:

        {"series": [{"name": "Sites", "x_values": [1, 2], "values": [3, 4], "sizes": [10, 25]}]}

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide index, as passed.
    - `slide_part` (string): the slide's part name, e.g. `ppt/slides/slide1.xml`.
    - `relationship_id` (string): the id of the slide's new relationship to the chart part, e.g. `rId4`.
    - `chart_part` (string): the new chart part, e.g. `ppt/charts/chart1.xml`.
    - `workbook_part` (string): the new workbook behind the chart, e.g. `ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx`.
    - `shape_id` (integer): the id of the new chart's graphic frame.
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

        {"path": "chart_added.pptx", "slide_index": 0, "slide_part": "ppt/slides/slide1.xml", "relationship_id": "rId4",
         "chart_part": "ppt/charts/chart1.xml", "workbook_part": "ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx",
         "shape_id": 9, "part_count": 29, "has_vba": false}

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `InvalidInput`: `chart_type` is not one of the list ("chart_type pies is not one of bar_clustered, bar_stacked, ...") or `data` is of another shape than the type takes ("XY data does not fit a bar_clustered chart, which takes category data"); checked before the deck is opened.
    - `InvalidInput`: `data` is not JSON of the form above, in the reader's words with the line and column ("unknown field `colour`, expected one of `categories`, `series`, `number_format` at line 1 column 41"), or its parts disagree: no series ("chart data has no series"), a series with more or fewer values than categories ("series 0 has 2 values for 1 categories"), series that differ in having `x_values` or `sizes` ("series 1 has no sizes where the first series has them"), categories of different depths ("category 1 has 2 levels where the first has 1"), a number that is not finite ("number out of range at line 1 column 29").
    - `InvalidInput`: a position or size above 27273042316900 EMU ("x_emu 27273042316901 is out of range (0 to 27273042316900)"). A negative integer raises `OverflowError` before the call.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.

    Example
    -------
        import velbrix

        data = {"categories": ["North", "South"], "series": [{"name": "Sales", "values": [12.5, 9]}, {"name": "Costs", "values": [7, None]}]}
        result = velbrix.add_slide_chart("deck.pptx", "chart_added.pptx", 0, "column_clustered", 914400, 1828800, 5486400, 3200400, data)
        print(result["chart_part"], result["workbook_part"])
    """
def add_slide_group_chart_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    chart_type: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    data_json: str,
) -> str:
    """
    The native form takes JSON text for `data_json` and returns the pretty JSON text of the result; velbrix.add_slide_group_chart is the Python form.

    Adds a chart with its data in an embedded workbook as the last child of a group on the top level of a slide.

    The chart is a graphic frame named `Chart N` (N = its id minus 1) with the next free shape id of the slide. Its chart part (`ppt/charts/chartN.xml`, the first free number) has a legend on the right, axes where the type has them, and series in the order given, each tied to the cells of the workbook that hold its data. The workbook is a new .xlsx of its own (`ppt/embeddings/Microsoft_Excel_WorksheetN.xlsx`) with one sheet, `Sheet1`, holding the data: for category charts the categories in column A (one column per level for multi-level categories) and one column per series with its name in row 1; for XY charts two columns per series (x, y; bubble charts x, y, size) side by side, the name above the y column. So PowerPoint's "Edit Data" opens the data the chart shows.

    Coordinates inside a group are the group's child coordinates: the space its children are positioned in, mapped onto the group's frame on the slide (in the group of `deck.pptx`, two child EMU make one slide EMU). The target group, and each group around it, grows to bound the new chart, keeping its scale so that the existing children stay where they are drawn; a group whose child extents are zero (an empty group just added) takes the chart's frame as its own.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `group_index` (integer, 0-based): the group on the top level of the slide's shape tree. It counts only groups that are direct children of the shape tree, in document order; other shapes and everything inside a group are not counted (on each slide of `deck.pptx` the one group is 0).
    - `chart_type` (string): one of `bar_clustered`, `bar_stacked`, `bar_stacked_100` (horizontal bars), `column_clustered`, `column_stacked`, `column_stacked_100` (vertical bars), `line` (without markers), `line_markers`, `pie`, `doughnut`, `area` (these take category data), `scatter` (markers only; XY data), `bubble` (bubble data); exact and lower case.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the chart's top-left corner, in the target group's child coordinates; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the chart's width and height, in the target group's child coordinates.
    - `data` (object): the categories and series to show, as described below.

    JSON `data`
    -----------
    The categories and series to show, exactly as for `add_slide_chart`: `categories` (optional), `series` (each with `name`, `values`, and `x_values` for XY data, `x_values` and `sizes` for bubble data) and `number_format` (optional).

        {"categories": ["North", "South"], "series": [{"name": "Sales", "values": [12.5, 9]}]}

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide index, as passed.
    - `slide_part` (string): the slide's part name, e.g. `ppt/slides/slide1.xml`.
    - `relationship_id` (string): the id of the slide's new relationship to the chart part, e.g. `rId4`.
    - `chart_part` (string): the new chart part, e.g. `ppt/charts/chart1.xml`.
    - `workbook_part` (string): the new workbook behind the chart, e.g. `ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx`.
    - `shape_id` (integer): the id of the new chart's graphic frame.
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `InvalidInput`: `group_index` is not below the number of top-level groups ("group shape index 1 was not found").
    - `InvalidInput`: `chart_type` is not one of the list ("chart_type pies is not one of bar_clustered, bar_stacked, ...") or `data` is of another shape than the type takes ("XY data does not fit a bar_clustered chart, which takes category data"); checked before the deck is opened.
    - `InvalidInput`: `data` is not JSON of the form above, in the reader's words with the line and column ("unknown field `colour`, expected one of `categories`, `series`, `number_format` at line 1 column 41"), or its parts disagree: no series ("chart data has no series"), a series with more or fewer values than categories ("series 0 has 2 values for 1 categories"), series that differ in having `x_values` or `sizes` ("series 1 has no sizes where the first series has them"), categories of different depths ("category 1 has 2 levels where the first has 1"), a number that is not finite ("number out of range at line 1 column 29").
    - `InvalidInput`: a position or size above 27273042316900 EMU ("x_emu 27273042316901 is out of range (0 to 27273042316900)"). A negative integer raises `OverflowError` before the call.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.

    Example
    -------
        import velbrix

        data = {"categories": ["North", "South"], "series": [{"name": "Sales", "values": [12.5, 9]}]}
        result = velbrix.add_slide_group_chart("deck.pptx", "chart_in_group.pptx", 0, 0, "pie", 0, 1828800, 1828800, 1828800, data)
        print(result["shape_id"])
    """
def add_slide_nested_group_chart_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    nested_group_child_index: int,
    chart_type: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    data_json: str,
) -> str:
    """
    The native form takes JSON text for `data_json` and returns the pretty JSON text of the result; velbrix.add_slide_nested_group_chart is the Python form.

    Adds a chart with its data in an embedded workbook as the last child of a group nested in a top-level group (level 2).

    The chart is a graphic frame named `Chart N` (N = its id minus 1) with the next free shape id of the slide. Its chart part (`ppt/charts/chartN.xml`, the first free number) has a legend on the right, axes where the type has them, and series in the order given, each tied to the cells of the workbook that hold its data. The workbook is a new .xlsx of its own (`ppt/embeddings/Microsoft_Excel_WorksheetN.xlsx`) with one sheet, `Sheet1`, holding the data: for category charts the categories in column A (one column per level for multi-level categories) and one column per series with its name in row 1; for XY charts two columns per series (x, y; bubble charts x, y, size) side by side, the name above the y column. So PowerPoint's "Edit Data" opens the data the chart shows.

    Coordinates inside a group are the group's child coordinates: the space its children are positioned in, mapped onto the group's frame on the slide (in the group of `deck.pptx`, two child EMU make one slide EMU). The target group, and each group around it, grows to bound the new chart, keeping its scale so that the existing children stay where they are drawn; a group whose child extents are zero (an empty group just added) takes the chart's frame as its own.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `group_index` (integer, 0-based): the group on the top level of the slide's shape tree. It counts only groups that are direct children of the shape tree, in document order; other shapes and everything inside a group are not counted (on each slide of `deck.pptx` the one group is 0).
    - `nested_group_child_index` (integer, 0-based): a direct child of group `group_index`. It counts every direct child of that group, of any kind (shapes, pictures, tables, connectors, groups), in document order; the child it selects must be a group.
    - `chart_type` (string): one of `bar_clustered`, `bar_stacked`, `bar_stacked_100` (horizontal bars), `column_clustered`, `column_stacked`, `column_stacked_100` (vertical bars), `line` (without markers), `line_markers`, `pie`, `doughnut`, `area` (these take category data), `scatter` (markers only; XY data), `bubble` (bubble data); exact and lower case.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the chart's top-left corner, in the target group's child coordinates; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the chart's width and height, in the target group's child coordinates.
    - `data` (object): the categories and series to show, as described below.

    JSON `data`
    -----------
    The categories and series to show, exactly as for `add_slide_chart`: `categories` (optional), `series` (each with `name`, `values`, and `x_values` for XY data, `x_values` and `sizes` for bubble data) and `number_format` (optional).

        {"categories": ["North", "South"], "series": [{"name": "Sales", "values": [12.5, 9]}]}

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide index, as passed.
    - `slide_part` (string): the slide's part name, e.g. `ppt/slides/slide1.xml`.
    - `relationship_id` (string): the id of the slide's new relationship to the chart part, e.g. `rId4`.
    - `chart_part` (string): the new chart part, e.g. `ppt/charts/chart1.xml`.
    - `workbook_part` (string): the new workbook behind the chart, e.g. `ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx`.
    - `shape_id` (integer): the id of the new chart's graphic frame.
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `InvalidInput`: `group_index` is not below the number of top-level groups ("group shape index 1 was not found").
    - `InvalidInput`: group `group_index` has no child at `nested_group_child_index` ("nested group child index 5 was not found") or that child is not a group ("nested group child index 0 is not a group shape").
    - `InvalidInput`: `chart_type` is not one of the list ("chart_type pies is not one of bar_clustered, bar_stacked, ...") or `data` is of another shape than the type takes ("XY data does not fit a bar_clustered chart, which takes category data"); checked before the deck is opened.
    - `InvalidInput`: `data` is not JSON of the form above, in the reader's words with the line and column ("unknown field `colour`, expected one of `categories`, `series`, `number_format` at line 1 column 41"), or its parts disagree: no series ("chart data has no series"), a series with more or fewer values than categories ("series 0 has 2 values for 1 categories"), series that differ in having `x_values` or `sizes` ("series 1 has no sizes where the first series has them"), categories of different depths ("category 1 has 2 levels where the first has 1"), a number that is not finite ("number out of range at line 1 column 29").
    - `InvalidInput`: a position or size above 27273042316900 EMU ("x_emu 27273042316901 is out of range (0 to 27273042316900)"). A negative integer raises `OverflowError` before the call.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.

    Example
    -------
        import velbrix

        # Group 0 of slide 0 holds two text boxes; add a group as its child 2, then a chart into that.
        velbrix.add_slide_nested_group_shape("deck.pptx", "nested.pptx", 0, 0)
        data = {"categories": ["North", "South"], "series": [{"name": "Sales", "values": [12.5, 9]}]}
        result = velbrix.add_slide_nested_group_chart("nested.pptx", "chart_nested.pptx", 0, 0, 2, "line", 0, 0, 1828800, 1828800, data)
        print(result["shape_id"])
    """
def add_slide_deeper_nested_group_chart_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    nested_group_child_index: int,
    deeper_group_child_index: int,
    chart_type: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    data_json: str,
) -> str:
    """
    The native form takes JSON text for `data_json` and returns the pretty JSON text of the result; velbrix.add_slide_deeper_nested_group_chart is the Python form.

    Adds a chart with its data in an embedded workbook as the last child of a group two levels below a top-level group (level 3).

    The chart is a graphic frame named `Chart N` (N = its id minus 1) with the next free shape id of the slide. Its chart part (`ppt/charts/chartN.xml`, the first free number) has a legend on the right, axes where the type has them, and series in the order given, each tied to the cells of the workbook that hold its data. The workbook is a new .xlsx of its own (`ppt/embeddings/Microsoft_Excel_WorksheetN.xlsx`) with one sheet, `Sheet1`, holding the data: for category charts the categories in column A (one column per level for multi-level categories) and one column per series with its name in row 1; for XY charts two columns per series (x, y; bubble charts x, y, size) side by side, the name above the y column. So PowerPoint's "Edit Data" opens the data the chart shows.

    Coordinates inside a group are the group's child coordinates: the space its children are positioned in, mapped onto the group's frame on the slide (in the group of `deck.pptx`, two child EMU make one slide EMU). The target group, and each group around it, grows to bound the new chart, keeping its scale so that the existing children stay where they are drawn; a group whose child extents are zero (an empty group just added) takes the chart's frame as its own.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `group_index` (integer, 0-based): the group on the top level of the slide's shape tree. It counts only groups that are direct children of the shape tree, in document order; other shapes and everything inside a group are not counted (on each slide of `deck.pptx` the one group is 0).
    - `nested_group_child_index` (integer, 0-based): a direct child of group `group_index`. It counts every direct child of that group, of any kind (shapes, pictures, tables, connectors, groups), in document order; the child it selects must be a group.
    - `deeper_group_child_index` (integer, 0-based): a direct child of the nested group. It counts every direct child of the nested group, of any kind, in document order; the child it selects must be a group.
    - `chart_type` (string): one of `bar_clustered`, `bar_stacked`, `bar_stacked_100` (horizontal bars), `column_clustered`, `column_stacked`, `column_stacked_100` (vertical bars), `line` (without markers), `line_markers`, `pie`, `doughnut`, `area` (these take category data), `scatter` (markers only; XY data), `bubble` (bubble data); exact and lower case.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the chart's top-left corner, in the target group's child coordinates; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the chart's width and height, in the target group's child coordinates.
    - `data` (object): the categories and series to show, as described below.

    JSON `data`
    -----------
    The categories and series to show, exactly as for `add_slide_chart`: `categories` (optional), `series` (each with `name`, `values`, and `x_values` for XY data, `x_values` and `sizes` for bubble data) and `number_format` (optional).

        {"categories": ["North", "South"], "series": [{"name": "Sales", "values": [12.5, 9]}]}

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide index, as passed.
    - `slide_part` (string): the slide's part name, e.g. `ppt/slides/slide1.xml`.
    - `relationship_id` (string): the id of the slide's new relationship to the chart part, e.g. `rId4`.
    - `chart_part` (string): the new chart part, e.g. `ppt/charts/chart1.xml`.
    - `workbook_part` (string): the new workbook behind the chart, e.g. `ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx`.
    - `shape_id` (integer): the id of the new chart's graphic frame.
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `InvalidInput`: `group_index` is not below the number of top-level groups ("group shape index 1 was not found").
    - `InvalidInput`: group `group_index` has no child at `nested_group_child_index` ("nested group child index 5 was not found") or that child is not a group ("nested group child index 0 is not a group shape").
    - `InvalidInput`: the nested group has no child at `deeper_group_child_index` ("deeper nested group child index 3 was not found") or that child is not a group ("deeper nested group child index 0 is not a group shape").
    - `InvalidInput`: `chart_type` is not one of the list ("chart_type pies is not one of bar_clustered, bar_stacked, ...") or `data` is of another shape than the type takes ("XY data does not fit a bar_clustered chart, which takes category data"); checked before the deck is opened.
    - `InvalidInput`: `data` is not JSON of the form above, in the reader's words with the line and column ("unknown field `colour`, expected one of `categories`, `series`, `number_format` at line 1 column 41"), or its parts disagree: no series ("chart data has no series"), a series with more or fewer values than categories ("series 0 has 2 values for 1 categories"), series that differ in having `x_values` or `sizes` ("series 1 has no sizes where the first series has them"), categories of different depths ("category 1 has 2 levels where the first has 1"), a number that is not finite ("number out of range at line 1 column 29").
    - `InvalidInput`: a position or size above 27273042316900 EMU ("x_emu 27273042316901 is out of range (0 to 27273042316900)"). A negative integer raises `OverflowError` before the call.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.

    Example
    -------
        import velbrix

        # Build group 0 > child 2 (a group) > child 0 (a group), then add the chart there.
        velbrix.add_slide_nested_group_shape("deck.pptx", "nested.pptx", 0, 0)
        velbrix.add_slide_group_shape_to_nested_group("nested.pptx", "deeper.pptx", 0, 0, 2)
        data = {"categories": ["North", "South"], "series": [{"name": "Sales", "values": [12.5, 9]}]}
        result = velbrix.add_slide_deeper_nested_group_chart("deeper.pptx", "chart_deeper.pptx", 0, 0, 2, 0, "bar_stacked", 0, 0, 1828800, 1828800, data)
        print(result["shape_id"])
    """
def add_slide_nested_group_chart_in_new_group_json(
    input: str,
    output: str,
    slide_index: int,
    group_index: int,
    chart_type: str,
    x_emu: int,
    y_emu: int,
    cx_emu: int,
    cy_emu: int,
    data_json: str,
) -> str:
    """
    The native form takes JSON text for `data_json` and returns the pretty JSON text of the result; velbrix.add_slide_nested_group_chart_in_new_group is the Python form.

    Adds a chart with its data in an embedded workbook inside a new group that becomes the last child of a top-level group.

    The chart is a graphic frame named `Chart N` (N = its id minus 1) with the next free shape id of the slide. Its chart part (`ppt/charts/chartN.xml`, the first free number) has a legend on the right, axes where the type has them, and series in the order given, each tied to the cells of the workbook that hold its data. The workbook is a new .xlsx of its own (`ppt/embeddings/Microsoft_Excel_WorksheetN.xlsx`) with one sheet, `Sheet1`, holding the data: for category charts the categories in column A (one column per level for multi-level categories) and one column per series with its name in row 1; for XY charts two columns per series (x, y; bubble charts x, y, size) side by side, the name above the y column. So PowerPoint's "Edit Data" opens the data the chart shows.

    The new group becomes the last child of group `group_index` and holds only the chart; its frame and its child coordinates equal the chart's frame, so `x_emu` to `cy_emu` are in the child coordinates of group `group_index`, which grows to bound the new group, keeping its scale (on `deck.pptx`, two child EMU make one slide EMU). The new group, named `Group N` (N = its id minus 1), takes the next free shape id and the chart the one after it.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer, 0-based, below the number of slides): the slide to change.
    - `group_index` (integer, 0-based): the group on the top level of the slide's shape tree. It counts only groups that are direct children of the shape tree, in document order; other shapes and everything inside a group are not counted (on each slide of `deck.pptx` the one group is 0).
    - `chart_type` (string): one of `bar_clustered`, `bar_stacked`, `bar_stacked_100` (horizontal bars), `column_clustered`, `column_stacked`, `column_stacked_100` (vertical bars), `line` (without markers), `line_markers`, `pie`, `doughnut`, `area` (these take category data), `scatter` (markers only; XY data), `bubble` (bubble data); exact and lower case.
    - `x_emu`, `y_emu` (EMU, 0 to 27273042316900): the chart's top-left corner, in the target group's child coordinates; 914400 EMU = 1 inch.
    - `cx_emu`, `cy_emu` (EMU, 0 to 27273042316900): the chart's width and height, in the target group's child coordinates.
    - `data` (object): the categories and series to show, as described below.

    JSON `data`
    -----------
    The categories and series to show, exactly as for `add_slide_chart`: `categories` (optional), `series` (each with `name`, `values`, and `x_values` for XY data, `x_values` and `sizes` for bubble data) and `number_format` (optional).

        {"categories": ["North", "South"], "series": [{"name": "Sales", "values": [12.5, 9]}]}

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide index, as passed.
    - `slide_part` (string): the slide's part name, e.g. `ppt/slides/slide1.xml`.
    - `relationship_id` (string): the id of the slide's new relationship to the chart part, e.g. `rId4`.
    - `chart_part` (string): the new chart part, e.g. `ppt/charts/chart1.xml`.
    - `workbook_part` (string): the new workbook behind the chart, e.g. `ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx`.
    - `shape_id` (integer): the id of the new chart's graphic frame (the new group's id is one less).
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

    Errors
    ------
    - `InvalidInput`: `slide_index` is not below the number of slides ("slide index 3 was not found").
    - `InvalidInput`: `group_index` is not below the number of top-level groups ("group shape index 1 was not found").
    - `InvalidInput`: `chart_type` is not one of the list ("chart_type pies is not one of bar_clustered, bar_stacked, ...") or `data` is of another shape than the type takes ("XY data does not fit a bar_clustered chart, which takes category data"); checked before the deck is opened.
    - `InvalidInput`: `data` is not JSON of the form above, in the reader's words with the line and column ("unknown field `colour`, expected one of `categories`, `series`, `number_format` at line 1 column 41"), or its parts disagree: no series ("chart data has no series"), a series with more or fewer values than categories ("series 0 has 2 values for 1 categories"), series that differ in having `x_values` or `sizes` ("series 1 has no sizes where the first series has them"), categories of different depths ("category 1 has 2 levels where the first has 1"), a number that is not finite ("number out of range at line 1 column 29").
    - `InvalidInput`: a position or size above 27273042316900 EMU ("x_emu 27273042316901 is out of range (0 to 27273042316900)"). A negative integer raises `OverflowError` before the call.
    - `IoError`: the deck cannot be read or the output cannot be written (`FileNotFoundError` when the deck does not exist, `IsADirectoryError` when a path is a folder).
    - `ZipError`: the deck is not a ZIP archive.
    - `XmlError`: the slide's XML is malformed.

    Example
    -------
        import velbrix

        data = {"categories": ["North", "South"], "series": [{"name": "Sales", "values": [12.5, 9]}]}
        result = velbrix.add_slide_nested_group_chart_in_new_group("deck.pptx", "chart_new_group.pptx", 0, 0, "doughnut", 0, 1828800, 1828800, 1828800, data)
        print(result["shape_id"])
    """
def fill_text_fields_json(input: str, output: str, fields_json: str, slide_indices: list[int] | None = None) -> str:
    """
    The native form takes JSON text for `fields_json` and returns the pretty JSON text of the result; velbrix.fill_text_fields is the Python form.

    Replaces every occurrence of each key of `fields` by its value, on the listed slides (all by default) and their notes, in one package rewrite.

    Text is searched paragraph by paragraph in text shapes, placeholders, groups at any depth and table cells. A
    key may run over several runs of one paragraph (as PowerPoint splits text that was edited or spell-checked):
    the value takes the formatting of the run where the key starts, the other runs the key covered lose the
    covered text, and a run left empty is removed. A line break or a field (slide number, date) between runs ends
    the text searched together, so a key across one is not replaced, and a field's own text is never changed.
    Everything else in a paragraph stays byte for byte. Where keys overlap at one position the longest wins;
    values are never searched again. A line feed in a value (also a carriage return or a vertical tab) becomes
    a line break in the run's paragraph, not a new paragraph; characters XML cannot hold are written in the
    `_xHHHH_` form python-pptx writes. Slides and notes without any key are copied as stored.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `fields` (dict): the keys and their values, both strings; see the JSON section below.
    - `slide_indices` (list of integers or None, default None): the slides to fill, 0-based in slide order (each with its notes slide); None fills every slide. An index given twice counts once.

    JSON `fields`
    -------------
    An object whose member names are the keys and whose members are the values, both strings: `{"{{client}}":
    "Northwind", "{{date}}": "13 December 2026"}`. Keys are literal texts with any delimiters (matched exactly,
    letter case included); a key may not be empty nor longer than 65536 bytes (UTF-8), and one call takes at most
    100000 keys. A key given twice is refused. The result lists the keys in the order given here.

    Result
    ------
    - `path` (string): the output path, as passed.
    - `replacements` (integer): the number of replacements, all keys together.
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).
    - `fields` (list of dicts): one per key, in the order of `fields`: `key` (string), `replacements` (integer) and `slide_indices` (list of integers: the slides where it was replaced, notes counting as their slide, in slide order).
    - `keys_not_found` (list of strings): the keys replaced nowhere, in the order of `fields`: a misspelt field shows here.

        {"path": "filled.pptx", "replacements": 3, "part_count": 26, "has_vba": false,
         "fields": [{"key": "Slide", "replacements": 3, "slide_indices": [0, 1, 2]},
                    {"key": "{{missing}}", "replacements": 0, "slide_indices": []}],
         "keys_not_found": ["{{missing}}"]}

    Errors
    ------
    - `InvalidInput`: `fields` is not an object of strings ("argument 'fields_json': invalid type: integer `5`, expected a string at line 1 column 14"), or gives a key twice ("duplicate field `{{a}}`").
    - `InvalidInput`: a key is empty ("text field key is empty"), a key is longer than the limit ("text field key ... is longer than the limit of 65536 bytes"), or there are more keys than the limit ("100001 text fields are more than the limit of 100000 fields").
    - `InvalidInput`: a slide index is past the last slide ("slide index 7 was not found").
    - `IoError`: the deck cannot be read, or the output cannot be written (`FileNotFoundError` when the deck does not exist).
    - `ZipError`: the deck is not a ZIP archive.
    - `XmlError`: a slide or notes slide holds malformed XML.
    - `XmlTextDecodeError`: a paragraph is cut off at the end of its part, or a text node is not UTF-8.

    Example
    -------
        import velbrix

        result = velbrix.fill_text_fields("deck.pptx", "filled.pptx", {"Slide": "Page", "{{client}}": "Northwind"})
        print(result["fields"][0]["slide_indices"], result["keys_not_found"])
    """
def fit_picture_json(input: str, output: str, slide_index: int, shape_id: int, mode: str) -> str:
    """
    The native form returns the pretty JSON text of the result; velbrix.fit_picture is the Python form.

    Fits the picture with shape id `shape_id` on one slide to its frame: stretched over it, contained in it, or covering it.

    `contain` keeps the image's proportions inside the frame, centred: the picture becomes as wide or as high as
    the frame. `cover` keeps the frame and fills it, the image cropped (`a:srcRect`) equally on two opposite
    sides. `stretch` keeps the frame and shows the whole image over it (a crop is removed). The image's
    proportions come from its file header (PNG, JPEG, GIF, BMP, TIFF; EMF and placeable WMF by their bounds),
    whatever the part is named. A picture in a picture placeholder that has no position and size of its own
    takes those of the layout's placeholder with the same `idx` (else the master's of the same type) and
    gets them written on the slide. Nothing else on the slide changes.

    Parameters
    ----------
    - `input` (path): the deck to read; it is never changed.
    - `output` (path): where the new deck is written, atomically (a temporary file beside it, renamed into place); missing parent folders are created. It may be the same path as `input`.
    - `slide_index` (integer): the slide, 0-based in slide order.
    - `shape_id` (integer): the picture's shape id (the `id` a slide summary lists, or `shape_id` of `add_slide_image`). A shape id names one picture even where several show the same image relationship.
    - `mode` (string): `stretch`, `contain` or `cover`.

    Result
    ------
    - `path` (string): the output path, as passed.
    - `slide_index` (integer): the slide, as passed.
    - `shape_id` (integer): the picture, as passed.
    - `mode` (string): the mode, as passed.
    - `image_part` (string): the part the picture shows ("" for a linked picture).
    - `image_width`, `image_height` (integer or None): the image's size from its header, in pixels (EMF and WMF: the units of their bounds); None when it cannot be read (only with `stretch`).
    - `x_emu`, `y_emu`, `cx_emu`, `cy_emu` (integer): the picture's position and size after fitting, in EMU.
    - `crop_left`, `crop_top`, `crop_right`, `crop_bottom` (integer): the crop of each edge in 1/1000 of a percent of the image (100000 is the whole image); 0 where nothing is cut.
    - `part_count` (integer): the number of entries in the output package, folder entries included.
    - `has_vba` (boolean): whether the output holds a VBA project (an entry named `vbaProject.bin`).

        {"path": "fitted.pptx", "slide_index": 0, "shape_id": 4, "mode": "cover", "image_part": "ppt/media/image1.png",
         "image_width": 4, "image_height": 3, "x_emu": 457200, "y_emu": 2286000, "cx_emu": 1828800, "cy_emu": 914400,
         "crop_left": 0, "crop_top": 16667, "crop_right": 0, "crop_bottom": 16667, "part_count": 26, "has_vba": false}

    Errors
    ------
    - `InvalidInput`: `mode` is not one of the three ("mode fill is not one of stretch, contain, cover").
    - `InvalidInput`: the slide index is past the last slide ("slide index 7 was not found"), no shape of the slide has the id ("shape id 9 was not found"), or the shape is not a picture ("shape id 2 is not a picture").
    - `InvalidInput`: with `contain` or `cover`, the picture shows no image the package holds ("picture shape id 4 shows no image that the package holds"), or the image's header is of no known format ("the size of picture ppt/media/image1.png cannot be read from its header (PNG, JPEG, GIF, BMP, TIFF, EMF or WMF)").
    - `InvalidInput`: the picture has no position and size, and its layout and master give none for its placeholder.
    - `IoError`: the deck cannot be read, or the output cannot be written (`FileNotFoundError` when the deck does not exist).
    - `ZipError`: the deck is not a ZIP archive.
    - `XmlError`: the slide holds malformed XML.

    Example
    -------
        import velbrix

        result = velbrix.fit_picture("deck.pptx", "fitted.pptx", 0, 4, "cover")
        print(result["crop_top"], result["crop_left"])
    """
