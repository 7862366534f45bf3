"""Checks of a written package that real consumers (PowerPoint, python-pptx) rely on.

`package_defects` lists what is wrong with a package; a test compares the defects of an
output with those its input already had, so an edit may keep but never add a defect.
"""

import posixpath
import zipfile
import xml.etree.ElementTree as ET

CT_NS = "{http://schemas.openxmlformats.org/package/2006/content-types}"
REL_NS = "{http://schemas.openxmlformats.org/package/2006/relationships}"
# Attributes in this namespace (r:id, r:embed, r:link, r:pict, ...) name relationships of their part.
R_NS = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"


def _source_of_rels(rels_name):
    """ppt/slides/_rels/slide1.xml.rels -> ppt/slides/slide1.xml; _rels/.rels -> ''."""
    folder, file = posixpath.split(rels_name)
    base = posixpath.dirname(folder)
    return posixpath.join(base, file[: -len(".rels")]) if file != ".rels" else base


def _resolve(source, target):
    if target.startswith("/"):
        return target[1:]
    parts = [p for p in posixpath.dirname(source).split("/") if p]
    for seg in target.split("/"):
        if seg in ("", "."):
            continue
        if seg == "..":
            if parts:
                parts.pop()
        else:
            parts.append(seg)
    return "/".join(parts)


def package_defects(path):
    """The set of defects of the package at `path`, as short readable strings."""
    defects = set()
    with zipfile.ZipFile(path) as z:
        bad = z.testzip()
        if bad is not None:
            defects.add(f"bad CRC: {bad}")
        names = [i.filename for i in z.infolist()]
        files = {n for n in names if not n.endswith("/")}
        if len(names) != len(set(names)):
            defects.add("duplicate entry names")
        parsed = {}
        for name in sorted(files):
            if name.endswith(".xml") or name.endswith(".rels"):
                try:
                    parsed[name] = ET.fromstring(z.read(name))
                except ET.ParseError as e:
                    defects.add(f"malformed XML: {name}: {e}")
        types = parsed.get("[Content_Types].xml")
        if types is None:
            defects.add("no content types")
            return defects
        defaults = {d.get("Extension", "").lower() for d in types.iter(CT_NS + "Default")}
        overrides = [o.get("PartName", "") for o in types.iter(CT_NS + "Override")]
        if len(overrides) != len(set(overrides)):
            defects.add("duplicate Override part names")
        override_set = set(overrides)
        for name in files - {"[Content_Types].xml"}:
            ext = name.rsplit(".", 1)[-1].lower() if "." in posixpath.basename(name) else ""
            if "/" + name not in override_set and ext not in defaults:
                defects.add(f"no content type: {name}")
        for part in override_set:
            if part[1:] not in files:
                defects.add(f"Override without part: {part}")
        for name, root in parsed.items():
            if not name.endswith(".rels"):
                continue
            source = _source_of_rels(name)
            ids = [r.get("Id") for r in root.iter(REL_NS + "Relationship")]
            if len(ids) != len(set(ids)):
                defects.add(f"duplicate relationship id: {name}")
            for rel in root.iter(REL_NS + "Relationship"):
                if rel.get("TargetMode") == "External":
                    continue
                target = _resolve(source, rel.get("Target", ""))
                if target not in files:
                    defects.add(f"dangling relationship: {name} {rel.get('Id')} -> {target}")
        for name, root in parsed.items():
            if name.endswith(".rels") or name == "[Content_Types].xml":
                continue
            folder, file = posixpath.split(name)
            rels = parsed.get(posixpath.join(folder, "_rels", file + ".rels"))
            defined = {r.get("Id") for r in rels.iter(REL_NS + "Relationship")} if rels is not None else set()
            for element in root.iter():
                for attribute, value in element.attrib.items():
                    if attribute.startswith(R_NS) and value and value not in defined:
                        defects.add(f"undefined relationship id: {name} {value}")
    return defects


def assert_no_new_defects(input_path, output_path):
    added = package_defects(output_path) - package_defects(input_path)
    assert not added, f"{output_path} adds defects: {sorted(added)}"
