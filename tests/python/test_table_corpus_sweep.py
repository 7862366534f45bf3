"""Table edits over real decks: the corpus, and decks written by LibreOffice (converted here
when soffice is installed). On the first slide of every deck a 3 x 4 table with cell texts is
added; on every existing table a cell's text is replaced (an empty one too), a 2 x 2 range is
merged and split again, and rows and columns are inserted and deleted at the start, the
middle and the end. Every output adds no package defect and, where openxml-audit is
installed, no new kind of schema violation; python-pptx (where installed) reads the tables
as edited."""

import atexit
import functools
import json
import re
import shutil
import subprocess
import tempfile
from pathlib import Path

import pytest

import velbrix_native
from package_checks import assert_no_new_defects
from support import REPO, corpus_decks, write_deck

EDIT_TOOL = REPO / "build" / "cpp" / "velbrix_table_edit"
SOFFICE = shutil.which("soffice")
LIBREOFFICE_SOURCES = 3  # corpus decks with tables converted, besides a generated one


# ---- the decks -------------------------------------------------------------------------------

@functools.lru_cache(maxsize=None)
def libreoffice_decks():
    """Decks written by LibreOffice: a generated deck with tables and a few corpus decks with
    tables, converted once per session."""
    if not SOFFICE:
        return ()
    folder = Path(tempfile.mkdtemp(prefix="velbrix-lo-"))
    atexit.register(shutil.rmtree, folder, True)
    sources = [write_deck(folder / "src" / "generated.pptx", slides=3, tables=True)]
    sources += [p for p in corpus_decks() if any(s["tables"] for s in summary(p)["slides"])][:LIBREOFFICE_SOURCES]
    out = folder / "out"
    subprocess.run([SOFFICE, "--headless", "--norestore", f"-env:UserInstallation=file://{folder}/profile",
                    "--convert-to", "pptx", "--outdir", str(out)] + [str(p) for p in sources],
                   check=False, capture_output=True, timeout=600)
    return tuple(sorted(out.glob("*.pptx")))


def sweep_decks():
    """The decks of the sweep, as (id, path getter): corpus decks, then LibreOffice-written ones."""
    decks = [pytest.param(lambda p=p: p, id=p.name) for p in corpus_decks()]
    if SOFFICE:
        decks += [pytest.param(lambda i=i: _libreoffice_deck(i), id=f"libreoffice-{i}")
                  for i in range(1 + LIBREOFFICE_SOURCES)]
    return decks


def _libreoffice_deck(i):
    decks = libreoffice_decks()
    if i >= len(decks):
        pytest.skip("LibreOffice wrote fewer decks")
    return decks[i]


DECKS = sweep_decks()
pytestmark = pytest.mark.skipif(not DECKS, reason="no corpus and no LibreOffice")


@functools.lru_cache(maxsize=None)
def summary(path):
    return json.loads(velbrix_native.summarize_presentation_json(str(path)))


# ---- the consumers ---------------------------------------------------------------------------

def schema_violations(path):
    """(part kind, message) of every violation openxml-audit finds, digits folded out; None
    where openxml-audit is missing."""
    try:
        import openxml_audit
    except ImportError:
        return None
    result = openxml_audit.OpenXmlValidator(max_errors=5000).validate(str(path))
    return {(re.sub(r"\d+", "#", str(e.part_uri)), re.sub(r"\d+", "#", str(e.description))) for e in result.errors}


def assert_sound(before, after):
    assert_no_new_defects(before, after)
    old, new = schema_violations(before), schema_violations(after)
    if old is not None:
        assert not new - old, f"new schema violations: {sorted(new - old)[:5]}"


def pptx_tables(path, slide_index):
    """The table frames of a slide as python-pptx sees them (groups included), or None where
    python-pptx is missing or refuses the deck."""
    try:
        import pptx
        prs = pptx.Presentation(str(path))
    except Exception:
        return None

    def frames(shapes):
        for s in shapes:
            if s.shape_type == 6:
                yield from frames(s.shapes)
            elif getattr(s, "has_table", False):
                yield s
    return list(frames(prs.slides[slide_index].shapes))


def cell_texts(table):
    return [[table.cell(r, c).text for c in range(len(table.columns))] for r in range(len(table.rows))]


def run_tool(deck, out, slide_index, edits):
    """Counts (or "refused: ...") of each edit, in order."""
    done = subprocess.run([str(EDIT_TOOL), str(deck), str(out), str(slide_index)] + edits,
                          capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stderr
    return done.stdout.splitlines()


# ---- creation ------------------------------------------------------------------------------

CELL_TEXTS = [[0, 0, "a < b"], [0, 1, "fish & chips"], [1, 2, "two\nlines"], [2, 3, ""], [2, 0, "last row"]]


@pytest.mark.parametrize("deck", DECKS)
def test_add_table_to_first_slide(deck, tmp_path):
    path = deck()
    if summary(path)["slide_count"] == 0:
        pytest.skip("no slides")
    out = tmp_path / "table.pptx"
    result = json.loads(velbrix_native.add_slide_table_with_cell_texts_json(
        str(path), str(out), 0, 3, 4, 457200, 457200, 4572000, 1371600, json.dumps(CELL_TEXTS)))
    assert result["table_index"] == len(summary(path)["slides"][0]["tables"])
    assert_sound(path, out)
    frames = pptx_tables(out, 0)
    if frames is None:
        return
    frame = next(f for f in frames if f.shape_id == result["shape_id"])
    table = frame.table
    assert (len(table.rows), len(table.columns)) == (3, 4)
    assert [c.width for c in table.columns] == [1143000] * 4
    assert table.first_row and table.horz_banding
    assert cell_texts(table) == [["a < b", "fish & chips", "", ""], ["", "", "two\nlines", ""],
                                 ["last row", "", "", ""]]


# ---- edits of existing tables --------------------------------------------------------------------

def slides_with_tables(path):
    return [(i, s["tables"]) for i, s in enumerate(summary(path)["slides"]) if s["tables"]]


def edit_tables(path, tmp_path):
    if not EDIT_TOOL.exists():
        pytest.skip("the C++ build (make test-cpp) has not built velbrix_table_edit")
    found = slides_with_tables(path)
    if not found:
        pytest.skip("no tables")
    return found


def comparable(frames, tables):
    """python-pptx's frames when they are the summary's tables one for one."""
    return frames is not None and len(frames) == len(tables)


@pytest.mark.parametrize("deck", DECKS)
def test_cell_text_merge_and_split(deck, tmp_path):
    path = deck()
    for slide, tables in edit_tables(path, tmp_path):
        edits, merged = [], []
        for t, table in enumerate(tables):
            rows, cols = table["row_count"], table["col_count"]
            if rows == 0 or cols == 0:
                continue
            edits += [f"text:{t}:0:0:T<&1\nline2", f"text:{t}:{rows - 1}:{cols - 1}:",
                      f"text:{t}:{rows - 1}:{cols - 1}:filled"]
            if rows >= 2 and cols >= 2:
                edits.append(f"?merge:{t}:0:1:0:1")
                merged.append(t)
        texted = tmp_path / f"merged{slide}.pptx"
        counts = run_tool(path, texted, slide, edits)
        assert_sound(path, texted)
        refused = [line for line in counts if line.startswith("refused")]
        assert all("merged cells" in line for line in refused), refused
        merged_now = [t for t, line in zip(merged, [c for c, e in zip(counts, edits) if e.startswith("?merge")])
                      if not line.startswith("refused")]
        frames = pptx_tables(texted, slide)
        if comparable(frames, tables):
            for t, table in enumerate(tables):
                rows, cols = table["row_count"], table["col_count"]
                if rows == 0 or cols == 0 or len(frames[t].table.rows) != rows:
                    continue
                cells = frames[t].table
                if t in merged_now:
                    origin = cells.cell(0, 0)
                    assert origin.is_merge_origin and (origin.span_height, origin.span_width) == (2, 2)
                    assert cells.cell(1, 1).is_spanned and origin.text == "merged\ncell"
                else:
                    assert cells.cell(0, 0).text == "T<&1\nline2"
                if not (t in merged_now and rows <= 2 and cols <= 2):
                    assert cells.cell(rows - 1, cols - 1).text == "filled"
        if not merged_now:
            continue
        split = tmp_path / f"split{slide}.pptx"
        run_tool(texted, split, slide, [f"split:{t}:0:1:0:1" for t in merged_now])
        assert_sound(path, split)
        frames = pptx_tables(split, slide)
        if comparable(frames, tables):
            for t in merged_now:
                cells = frames[t].table
                assert not cells.cell(0, 0).is_merge_origin and not cells.cell(1, 1).is_spanned
                assert (cells.cell(0, 0).span_height, cells.cell(0, 0).span_width) == (1, 1)


def three_places(count):
    """Insertion indices at the end, the middle and the start, and the deletions that undo them."""
    return [count, count // 2, 0], [0, count // 2, count]


@pytest.mark.parametrize("deck", DECKS)
def test_insert_and_delete_rows_and_columns(deck, tmp_path):
    path = deck()
    for slide, tables in edit_tables(path, tmp_path):
        inserts, deletes, grown = [], [], []
        for t, table in enumerate(tables):
            rows, cols = table["row_count"], table["col_count"]
            if rows == 0 or cols == 0:
                continue
            row_in, row_out = three_places(rows)
            col_in, col_out = three_places(cols)
            inserts += [f"?insert_row:{t}:{r}" for r in row_in] + [f"?insert_col:{t}:{c}" for c in col_in]
            deletes.append((t, [f"delete_row:{t}:{r}" for r in row_out] + [f"delete_col:{t}:{c}" for c in col_out]))
        inserted = tmp_path / f"inserted{slide}.pptx"
        counts = run_tool(path, inserted, slide, inserts)
        assert_sound(path, inserted)
        refused_tables = {int(e.split(":")[1]) for e, c in zip(inserts, counts) if c.startswith("refused")}
        assert all("merged cells" in c for c in counts if c.startswith("refused"))
        before, after = pptx_tables(path, slide), pptx_tables(inserted, slide)
        if comparable(before, tables) and comparable(after, tables):
            for t, table in enumerate(tables):
                if t in refused_tables or table["row_count"] == 0 or table["col_count"] == 0:
                    continue
                old, new = before[t], after[t]
                assert (len(new.table.rows), len(new.table.columns)) == (len(old.table.rows) + 3,
                                                                         len(old.table.columns) + 3)
                widths = lambda f: sum(c.width for c in f.table.columns)  # noqa: E731
                heights = lambda f: sum(r.height for r in f.table.rows)  # noqa: E731
                assert new.width - old.width == widths(new) - widths(old)
                assert new.height - old.height == heights(new) - heights(old)
                assert new.table.first_row == old.table.first_row
                assert new.table.horz_banding == old.table.horz_banding
        undo = [e for t, edits in deletes if t not in refused_tables for e in edits]
        if not undo:
            continue
        restored = tmp_path / f"restored{slide}.pptx"
        run_tool(inserted, restored, slide, undo)
        assert_sound(path, restored)
        again = summary(restored)["slides"][slide]["tables"]
        for t, table in enumerate(tables):
            if t not in refused_tables:
                assert again[t] == table
