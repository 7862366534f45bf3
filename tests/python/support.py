"""Shared helpers of the Python tests: where the corpus is, the deck generator, LibreOffice-written
decks, the decks every sweep runs over, and the package manifest computed independently with
zipfile and hashlib."""

from __future__ import annotations

import ast
import functools
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path
from typing import Dict, List, NamedTuple, Optional

REPO = Path(__file__).resolve().parents[2]
STUB = REPO / "python" / "velbrix_native.pyi"

sys.path.insert(0, str(REPO / "tools"))
import make_deck  # noqa: E402
from make_deck import NS_A, NS_P, NS_R, REL, XML_DECL, write_deck  # noqa: E402  (write_deck re-exported)

__all__ = ["REPO", "STUB", "write_deck", "corpus_dir", "corpus_decks", "soffice", "convert_with_libreoffice",
           "libreoffice_decks", "sweep_decks", "zip_manifest", "part_kind", "pretty_json",
           "stub_functions", "stub_parameters", "StubParameter", "write_parts", "rewrite_zip", "read_part",
           "part_names", "CT_RELS", "add_rel", "add_override", "list_rels_by_override", "slide_with", "sp", "run",
           "group"]


def corpus_dir() -> Optional[Path]:
    """The real decks: $VELBRIX_CORPUS, else <repo>/../shared/corpus/pptx, else /work/shared/corpus/pptx."""
    candidates = [os.environ.get("VELBRIX_CORPUS"), REPO.parent / "shared" / "corpus" / "pptx",
                  "/work/shared/corpus/pptx"]
    for candidate in candidates:
        if candidate and Path(candidate).is_dir():
            return Path(candidate)
    return None


def corpus_decks() -> List[Path]:
    folder = corpus_dir()
    return sorted(folder.glob("*.pptx")) if folder else []


# ---- LibreOffice-written decks -----------------------------------------------------------------
#
# Our generated decks, opened and saved again by LibreOffice: another producer's way of writing a
# package (it lists every part, relationship parts included, by Override, and writes its own
# masters, layouts and markup). They are made once and kept under build/, keyed by the
# generator's source and these arguments, so later sessions (the PyPy run after the CPython
# one) reuse them.

LIBREOFFICE_DECKS = {  # file stem -> make_deck arguments
    "libreoffice-notes": dict(slides=3, notes=True),
    "libreoffice-tables-groups": dict(slides=3, tables=True, groups=True),
    "libreoffice-pictures": dict(slides=2, picture_sizes=[2048, 4096]),
    "libreoffice-everything": dict(slides=4, notes=True, tables=True, groups=True, picture_sizes=[3000]),
}
# Decks made from one of those with the Default for rels left out of the content types: the
# relationship parts then have a content type only through their Overrides, as some producers
# write them. Variant -> the LibreOffice deck it is made from.
LIBREOFFICE_VARIANTS = {"libreoffice-rels-by-override": "libreoffice-everything"}
RELS_DEFAULT = re.compile(r'<Default Extension="rels"[^>]*/>')
CT_RELS = "application/vnd.openxmlformats-package.relationships+xml"
LIBREOFFICE_CACHE = REPO / "build" / "test-decks"


def soffice() -> Optional[str]:
    return shutil.which("soffice") or shutil.which("libreoffice")


def convert_with_libreoffice(files, outdir, target: str = "pptx") -> List[Path]:
    """Converts `files` to `target` in one soffice process with a private user profile (so that
    parallel runs never share one); returns the output paths, in the order of `files`."""
    outdir = Path(outdir)
    outdir.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="velbrix-soffice-profile-") as profile:
        command = [soffice(), f"-env:UserInstallation={Path(profile).as_uri()}", "--headless", "--norestore",
                   "--convert-to", target, "--outdir", str(outdir), *map(str, files)]
        done = subprocess.run(command, capture_output=True, text=True, timeout=600)
    outputs = [outdir / f"{Path(f).stem}.{target}" for f in files]
    missing = [str(p) for p in outputs if not p.is_file()]
    if done.returncode != 0 or missing:
        raise RuntimeError(f"soffice failed (exit {done.returncode}); missing {missing}\n{done.stdout}{done.stderr}")
    return outputs


def _libreoffice_cache_key() -> str:
    digest = hashlib.sha256(Path(make_deck.SOURCE).read_bytes())  # the generator behind the command
    digest.update(repr([LIBREOFFICE_DECKS, LIBREOFFICE_VARIANTS, RELS_DEFAULT.pattern]).encode())
    return digest.hexdigest()[:16]


@functools.lru_cache(maxsize=None)
def libreoffice_decks() -> List[Path]:
    """The LibreOffice-written decks and their variants, made on first use; none where
    LibreOffice is missing."""
    if not soffice():
        return []
    folder = LIBREOFFICE_CACHE / f"libreoffice-{_libreoffice_cache_key()}"
    if not folder.is_dir():
        LIBREOFFICE_CACHE.mkdir(parents=True, exist_ok=True)
        work = Path(tempfile.mkdtemp(prefix="making-", dir=LIBREOFFICE_CACHE))
        try:
            sources = [write_deck(work / "source" / f"{stem}.pptx", **args) for stem, args in LIBREOFFICE_DECKS.items()]
            convert_with_libreoffice(sources, work / "out")
            for stem, source in LIBREOFFICE_VARIANTS.items():
                rewrite_zip(work / "out" / f"{source}.pptx", work / "out" / f"{stem}.pptx",
                            replace={"[Content_Types].xml": lambda types: RELS_DEFAULT.sub("", types)})
            try:
                os.rename(work / "out", folder)
            except OSError:
                if not folder.is_dir():  # not a concurrent session that got there first
                    raise
        finally:
            shutil.rmtree(work, ignore_errors=True)
    return [folder / f"{stem}.pptx" for stem in [*LIBREOFFICE_DECKS, *LIBREOFFICE_VARIANTS]]


def sweep_decks() -> List[Path]:
    """Every deck the sweeps run over: the real decks of the corpus, then the LibreOffice-written
    ones. A sweep parametrizes over this list (and may filter it)."""
    return corpus_decks() + libreoffice_decks()


# ---- building and patching small packages ------------------------------------------------------
# Whole packages from parts, copies with parts replaced, added or dropped, and the small
# markup builders the tests patch parts with.

def _as_bytes(data) -> bytes:
    return data.encode("utf-8", "surrogateescape") if isinstance(data, str) else data


def write_parts(path, parts, store_media: bool = True):
    """A package from (name, bytes or text) pairs, stored in that order as the generator stores
    them (fixed date; XML deflated, media stored unless store_media is False). A name ending in
    "/" with no data makes a directory entry."""
    return make_deck.write_parts(path, [(name, _as_bytes(data if data is not None else b"")) for name, data in parts],
                                 store_media)


def rewrite_zip(source, target, replace=None, add=(), drop=(), date_time=None):
    """A copy of the package at `source` with some parts replaced, some added at the end and
    some left out; optionally every entry re-dated. `replace` maps a part name to its new
    content (bytes or text) or to a function of its old text (bytes that are not UTF-8 come
    through as surrogate escapes and go back unchanged). Copied entries keep their compression;
    added ones are deflated. `target` is a path or a writable binary file."""
    replace = replace or {}
    with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as zout:
        for info in zin.infolist():
            if info.filename in drop:
                continue
            if date_time:
                info.date_time = date_time
            data = zin.read(info.filename)
            new = replace.get(info.filename)
            if callable(new):
                new = new(data.decode("utf-8", "surrogateescape"))
            zout.writestr(info, data if new is None else _as_bytes(new))
        for name, data in add:
            zout.writestr(name, _as_bytes(data))
    return target


def add_rel(rels_text: str, rid: str, kind: str, target: str, external: bool = False) -> str:
    """A relationship part's text with one more relationship of the officeDocument type `kind`."""
    mode = ' TargetMode="External"' if external else ""
    return rels_text.replace(
        "</Relationships>", f'<Relationship Id="{rid}" Type="{REL}{kind}" Target="{target}"{mode}/></Relationships>')


def add_override(types: str, part: str, content_type: str) -> str:
    """A content-types text with one more Override for `part`."""
    return types.replace("</Types>", f'<Override PartName="/{part}" ContentType="{content_type}"/></Types>')


def slide_with(shapes: str) -> bytes:
    """A slide part whose shape tree holds `shapes` (markup)."""
    return (XML_DECL + f'<p:sld xmlns:a="{NS_A}" xmlns:r="{NS_R}" xmlns:p="{NS_P}"><p:cSld><p:spTree>'
            '<p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>'
            f"{shapes}</p:spTree></p:cSld></p:sld>").encode()


def sp(shape_id, paragraphs: str, descr: str = "AT&amp;T") -> str:
    """A shape with a text body of `paragraphs` (markup)."""
    return (f'<p:sp><p:nvSpPr><p:cNvPr id="{shape_id}" name="Shape {shape_id}" descr="{descr}"/><p:cNvSpPr/>'
            f'<p:nvPr/></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/>{paragraphs}</p:txBody></p:sp>')


def run(text: str, props: str = '<a:rPr lang="en-US"/>') -> str:
    return f"<a:r>{props}<a:t>{text}</a:t></a:r>"


def group(shape_id, children: str) -> str:
    return (f'<p:grpSp><p:nvGrpSpPr><p:cNvPr id="{shape_id}" name="Group"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>'
            f"<p:grpSpPr/>{children}</p:grpSp>")


def list_rels_by_override(types: str, names, but=()) -> str:
    """Content types as LibreOffice can write them: every relationship part among `names`
    (except those in `but`) listed by an Override, and no Default for rels."""
    types = RELS_DEFAULT.sub("", types)
    for name in names:
        if name.endswith(".rels") and name not in but:
            types = add_override(types, name, CT_RELS)
    return types


def read_part(path, name) -> str:
    with zipfile.ZipFile(path) as archive:
        return archive.read(name).decode()


def part_names(path) -> List[str]:
    """The entry names of a package, in stored order."""
    with zipfile.ZipFile(path) as archive:
        return [info.filename for info in archive.infolist()]


# Kind of a part by its name: the first rule that applies.
KIND_RULES = [
    (lambda n: n.endswith(".rels"), "relationships"),
    (lambda n: n.endswith("vbaProject.bin"), "vba"),
    (lambda n: n.endswith(".xml"), "xml"),
    (lambda n: n.startswith("ppt/media/"), "media"),
    (lambda n: n.startswith("ppt/embeddings/"), "embedding"),
    (lambda n: True, "binary"),
]


def part_kind(name: str) -> str:
    return next(kind for rule, kind in KIND_RULES if rule(name))


def zip_manifest(path, spelled: Optional[str] = None) -> Dict:
    """The manifest of a package as zipfile + hashlib see it: every entry, sorted by the bytes
    of its name, with its decompressed size, SHA-256 and kind."""
    parts = []
    with zipfile.ZipFile(path) as archive:
        for info in archive.infolist():
            digest = hashlib.sha256()
            size = 0
            with archive.open(info) as entry:
                for chunk in iter(lambda: entry.read(1 << 20), b""):
                    digest.update(chunk)
                    size += len(chunk)
            parts.append({"name": info.filename, "size": size, "sha256": digest.hexdigest(),
                          "kind": part_kind(info.filename)})
    parts.sort(key=lambda p: p["name"].encode("utf-8"))
    return {"path": str(path) if spelled is None else spelled, "parts": parts}


def pretty_json(value) -> str:
    """The module's rendering: two-space indentation, UTF-8 unescaped, no trailing line break."""
    return json.dumps(value, indent=2, ensure_ascii=False)


def stub_functions() -> Dict[str, ast.FunctionDef]:
    """The functions declared in the module's stub, by name, in order."""
    tree = ast.parse(STUB.read_text(encoding="utf-8"))
    return {node.name: node for node in tree.body if isinstance(node, ast.FunctionDef)}


class StubParameter(NamedTuple):
    name: str
    annotation: str  # as written in the stub, e.g. "list[str] | None"
    has_default: bool


def stub_parameters(node: ast.FunctionDef) -> List[StubParameter]:
    """The parameters of a stub function, in order."""
    args = node.args.args
    first_default = len(args) - len(node.args.defaults)
    return [StubParameter(a.arg, ast.unparse(a.annotation) if a.annotation else "", i >= first_default)
            for i, a in enumerate(args)]
