"""Shared helpers of the Python tests: where the corpus is, the deck generator, and the
package manifest computed independently with zipfile and hashlib."""

from __future__ import annotations

import ast
import hashlib
import json
import os
import sys
import zipfile
from pathlib import Path
from typing import Dict, List, Optional

REPO = Path(__file__).resolve().parents[2]
STUB = REPO / "src" / "velbrix_native" / "velbrix_native.pyi"

sys.path.insert(0, str(REPO / "tools"))
from make_deck import write_deck  # noqa: E402  (re-exported for the tests)

__all__ = ["REPO", "STUB", "write_deck", "corpus_dir", "corpus_decks", "zip_manifest", "part_kind",
           "pretty_json", "stub_functions", "rewrite_zip"]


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


def rewrite_zip(source, target, replace=None, drop=()):
    """A copy of a package with some parts replaced (name -> bytes) and some left out."""
    replace = replace or {}
    with zipfile.ZipFile(source) as src, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as out:
        for info in src.infolist():
            if info.filename not in drop:
                out.writestr(info, replace.get(info.filename, src.read(info)))
    return target


def pretty_json(value) -> str:
    """The module's rendering: two-space indentation, UTF-8 unescaped, no trailing line break."""
    return json.dumps(value, indent=2, ensure_ascii=False)


def stub_functions() -> Dict[str, ast.FunctionDef]:
    """The functions declared in the module's stub, by name, in order."""
    tree = ast.parse(STUB.read_text(encoding="utf-8"))
    return {node.name: node for node in tree.body if isinstance(node, ast.FunctionDef)}
