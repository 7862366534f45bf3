"""The documentation entries of the package's functions: read from reference/*.md, rendered as
text (docstrings, `velbrix NAME --help`) and as one markdown page (docs/functions.md).

A reference file is `# Title`, an intro paragraph, then one entry per function:

    ## name                     the package name of the function
    One sentence. (Further paragraphs optional.)
    ### Parameters             "- `name` (...): ..." bullets in signature order, or "None."
    ### JSON `name`             optional, one per JSON parameter; "#### " sub-headings allowed
    ### Result
    ### Errors
    ### Example                one ```python block

The parser is strict: a heading out of place, a section missing or a parameter bullet of
another form is an EntryError naming the file and line.
"""

from __future__ import annotations

import re
from dataclasses import dataclass
from pathlib import Path
from typing import Dict, Iterable, List, Optional, Sequence, Tuple

__all__ = ["EntryError", "Section", "Entry", "ReferenceFile", "REFERENCE_DIR", "FILE_ORDER", "parse_file",
           "load", "entries_by_name", "entry_text", "markdown_page"]

REFERENCE_DIR = Path(__file__).resolve().parent / "reference"

# The reference files in the order the documentation presents them; others follow by name.
FILE_ORDER = ("inspection", "slides", "text", "tables", "workbook", "batch", "placeholders", "media",
              "auto_shapes", "connectors", "text_boxes", "groups", "freeforms", "charts", "templates")

FENCE = "```"
NAME = re.compile(r"[a-z_][a-z0-9_]*\Z")
JSON_TITLE = re.compile(r"JSON `([a-z_][a-z0-9_]*)`\Z")
PARAMETER_BULLET = re.compile(r"- (`[a-z_][a-z0-9_]*`(?:, `[a-z_][a-z0-9_]*`)*) \(")
FIRST_TITLES = ("Parameters",)
LAST_TITLES = ("Result", "Errors", "Example")
NONE = "None."


class EntryError(ValueError):
    """A reference file that does not follow the entry structure."""


@dataclass(frozen=True)
class Section:
    title: str  # "Parameters", "JSON `edits`", "Result", ...
    lines: Tuple[str, ...]  # the markdown body, without the heading

    @property
    def json_parameter(self) -> Optional[str]:
        found = JSON_TITLE.match(self.title)
        return found.group(1) if found else None

    def subsections(self) -> List[Tuple[str, Tuple[str, ...]]]:
        """(title, lines) of each "#### " sub-heading of the body."""
        return [(title[len("#### "):], body) for title, body in split_at(self.lines, "#### ")[1]]


@dataclass(frozen=True)
class Entry:
    name: str
    file: str  # the stem of its reference file
    line: int  # where its heading is, 1-based
    lead: Tuple[str, ...]  # the summary sentence and any further paragraphs
    sections: Tuple[Section, ...]
    parameters: Tuple[str, ...]  # the names of the Parameters bullets, in order

    @property
    def summary(self) -> str:
        return " ".join(paragraphs(self.lead)[0])

    def section(self, title: str) -> Section:
        return next(section for section in self.sections if section.title == title)

    @property
    def json_sections(self) -> Dict[str, Section]:
        return {s.json_parameter: s for s in self.sections if s.json_parameter is not None}

    @property
    def example(self) -> str:
        return code_blocks(self.section("Example").lines, "python")[0]

    def json_examples(self) -> List[Tuple[str, str, str]]:
        """(JSON parameter, sub-heading, code) of every ```json block under a "#### " sub-heading."""
        return [(parameter, title, code)
                for parameter, section in self.json_sections.items()
                for title, body in section.subsections()
                for code in code_blocks(body, "json")]


@dataclass(frozen=True)
class ReferenceFile:
    stem: str
    title: str
    intro: Tuple[str, ...]
    entries: Tuple[Entry, ...]


# ---- reading ---------------------------------------------------------------------------


def outside_fences(lines: Sequence[str]) -> List[bool]:
    """For each line, whether it is outside a fenced code block (fence lines count as inside)."""
    inside = False
    flags = []
    for line in lines:
        if line.startswith(FENCE):
            inside = not inside
            flags.append(False)
        else:
            flags.append(not inside)
    if inside:
        raise EntryError("a fenced code block is not closed")
    return flags


def split_at(lines: Sequence[str], prefix: str) -> Tuple[Tuple[str, ...], List[Tuple[str, Tuple[str, ...]]]]:
    """The lines before the first heading `prefix` outside fences, and (heading line, body) of each."""
    flags = outside_fences(lines)
    starts = [i for i, line in enumerate(lines) if flags[i] and line.startswith(prefix)]
    head = tuple(lines[: starts[0]] if starts else lines)
    bounds = zip(starts, starts[1:] + [len(lines)])
    return head, [(lines[start], tuple(lines[start + 1:end])) for start, end in bounds]


def strip_blank(lines: Sequence[str]) -> Tuple[str, ...]:
    lines = list(lines)
    while lines and not lines[0].strip():
        lines.pop(0)
    while lines and not lines[-1].strip():
        lines.pop()
    return tuple(lines)


def paragraphs(lines: Sequence[str]) -> List[List[str]]:
    found: List[List[str]] = [[]]
    for line in lines:
        if line.strip():
            found[-1].append(line.strip())
        elif found[-1]:
            found.append([])
    return [p for p in found if p]


def code_blocks(lines: Sequence[str], language: str) -> List[str]:
    """The code of each ```language block."""
    blocks, current = [], None
    for line in lines:
        if current is None and line.strip() == FENCE + language:
            current = []
        elif current is not None and line.startswith(FENCE):
            blocks.append("\n".join(current) + "\n")
            current = None
        elif current is not None:
            current.append(line)
    return blocks


def check(condition: bool, where: str, message: str) -> None:
    if not condition:
        raise EntryError(f"{where}: {message}")


def parameter_names(section: Section, where: str) -> Tuple[str, ...]:
    """The names of the top-level bullets of Parameters; every one must name its parameters."""
    body = strip_blank(section.lines)
    if body == (NONE,):
        return ()
    names: List[str] = []
    flags = outside_fences(body)
    for line, outside in zip(body, flags):
        if not outside or line.startswith((" ", "\t")) or not line.strip():
            continue
        bullet = PARAMETER_BULLET.match(line)
        check(bullet is not None, where, f"a Parameters line is not a '- `name` (...): ...' bullet: {line!r}")
        names += [name.strip("`") for name in bullet.group(1).split(", ")]
    check(bool(names), where, f"Parameters lists no parameter (write {NONE!r} for none)")
    return tuple(names)


def check_titles(titles: Sequence[str], where: str) -> None:
    middle = titles[len(FIRST_TITLES):len(titles) - len(LAST_TITLES)]
    in_order = (tuple(titles[:len(FIRST_TITLES)]) == FIRST_TITLES and tuple(titles[-len(LAST_TITLES):]) == LAST_TITLES
                and len(titles) >= len(FIRST_TITLES) + len(LAST_TITLES)
                and all(JSON_TITLE.match(title) for title in middle))
    expected = "Parameters, JSON `name` (any), Result, Errors, Example"
    check(in_order, where, f"sections {list(titles)}; expected {expected}")
    parameters = [JSON_TITLE.match(title).group(1) for title in middle]
    check(len(set(parameters)) == len(parameters), where, "a JSON section is repeated")


def check_section(section: Section, where: str) -> None:
    body = strip_blank(section.lines)
    check(bool(body), where, f"section {section.title!r} is empty")
    flags = outside_fences(body)
    if section.json_parameter is None:
        stray = [line for line, outside in zip(body, flags) if outside and line.startswith("#")]
        check(not stray, where, f"heading {stray[0] if stray else ''!r} inside section {section.title!r}")
    if section.title == "Example":
        check(body[0] == FENCE + "python" and body[-1] == FENCE and body.count(FENCE) == 1, where,
              "Example must be exactly one ```python block")


def parse_entry(heading: str, body: Tuple[str, ...], stem: str, line: int) -> Entry:
    name = heading[len("## "):].strip()
    where = f"{stem}.md:{line} ({name})"
    check(bool(NAME.match(name)), where, f"the heading {heading!r} is not a function name")
    lead, parts = split_at(body, "### ")
    check(bool(strip_blank(lead)), where, "the entry has no summary sentence")
    sections = tuple(Section(title[len("### "):].strip(), lines) for title, lines in parts)
    check_titles([s.title for s in sections], where)
    for section in sections:
        check_section(section, where)
    parameters = parameter_names(sections[0], where)
    return Entry(name, stem, line, strip_blank(lead), sections, parameters)


def parse_file(text: str, stem: str) -> ReferenceFile:
    lines = text.splitlines()
    where = f"{stem}.md"
    check(bool(lines) and lines[0].startswith("# "), where, "the file must start with '# Title'")
    try:
        intro, parts = split_at(lines[1:], "## ")
    except EntryError as error:
        raise EntryError(f"{where}: {error}") from None
    check(bool(strip_blank(intro)), where, "the file has no intro paragraph")
    check(not any(line.startswith("#") for line, outside in zip(intro, outside_fences(intro)) if outside), where,
          "a heading stands between the title and the first entry")
    entries, line = [], 2 + len(intro)
    for heading, body in parts:
        entries.append(parse_entry(heading, body, stem, line))
        line += 1 + len(body)
    return ReferenceFile(stem, lines[0][2:].strip(), strip_blank(intro), tuple(entries))


def file_key(path: Path) -> Tuple[int, str]:
    stem = path.stem
    return (FILE_ORDER.index(stem) if stem in FILE_ORDER else len(FILE_ORDER), stem)


def load(folder: Optional[Path] = None) -> List[ReferenceFile]:
    """Every reference file of `folder` (the package's own by default), in presentation order."""
    paths = sorted(Path(folder or REFERENCE_DIR).glob("*.md"), key=file_key)
    return [parse_file(path.read_text(encoding="utf-8"), path.stem) for path in paths]


def entries_by_name(files: Iterable[ReferenceFile]) -> Dict[str, Entry]:
    """The entries by function name; a name documented twice is an EntryError."""
    found: Dict[str, Entry] = {}
    for reference in files:
        for entry in reference.entries:
            first = found.setdefault(entry.name, entry)
            check(first is entry, f"{entry.file}.md:{entry.line}", f"{entry.name} is already documented in "
                  f"{first.file}.md:{first.line}")
    return found


# ---- text --------------------------------------------------------------------------------


def text_lines(lines: Sequence[str]) -> List[str]:
    """Markdown as plain text: code blocks indented, sub-headings as "Title:" lines."""
    out: List[str] = []
    inside = False
    for line in lines:
        if line.startswith(FENCE):
            inside = not inside
        elif inside:
            out.append("    " + line if line else "")
        elif line.startswith("#### "):
            out.append(line[len("#### "):].strip() + ":")
        else:
            out.append(line)
    return out


def entry_text(entry: Entry) -> str:
    """The entry as plain text: the lead, then each section under an underlined title."""
    lines = list(entry.lead)
    for section in entry.sections:
        lines += ["", section.title, "-" * len(section.title)]
        lines += text_lines(strip_blank(section.lines))
    return "\n".join(lines) + "\n"


# ---- markdown ----------------------------------------------------------------------------


def anchor(title: str) -> str:
    """The anchor GitHub gives a heading."""
    text = re.sub(r"[^\w\- ]", "", title.strip().lower())
    return text.replace(" ", "-")


def demoted(lines: Sequence[str]) -> List[str]:
    """The lines with every heading outside code blocks one level deeper."""
    flags = outside_fences(lines)
    return ["#" + line if outside and line.startswith("#") else line for line, outside in zip(lines, flags)]


def entry_markdown(entry: Entry) -> List[str]:
    lines = [f"### {entry.name}", "", *entry.lead]
    for section in entry.sections:
        lines += ["", f"#### {section.title}", "", *demoted(strip_blank(section.lines))]
    return lines


def markdown_page(files: Sequence[ReferenceFile], title: str, note: str) -> str:
    """One page: the title, a note, a table of contents by file, then every file's entries."""
    lines = [f"# {title}", "", note, "", "## Contents", ""]
    for reference in files:
        names = ", ".join(f"[`{e.name}`](#{anchor(e.name)})" for e in reference.entries)
        lines.append(f"- [{reference.title}](#{anchor(reference.title)}): {names}")
    for reference in files:
        lines += ["", f"## {reference.title}", "", *reference.intro]
        for entry in reference.entries:
            lines += ["", *entry_markdown(entry)]
    return "\n".join(lines) + "\n"
