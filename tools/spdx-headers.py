#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Adds an SPDX copyright and licence header to every tracked file that can carry one and lacks it.

    tools/spdx-headers.py [--root DIR]           add the missing headers (DIR: this checkout)
    tools/spdx-headers.py [--root DIR] --check   only list the files that lack one (status 1 if any)

Safe to run again: a file with a header is left as it is. Files that .reuse/dep5 covers (pictures,
generated files, the Debian copyright file) and the licence texts are skipped. A tracked file of a
kind the table below does not know is named, and the run fails, so that it is added here or to
.reuse/dep5 rather than forgotten.
"""
import argparse
import datetime
import fnmatch
import pathlib
import subprocess
import sys

HOLDER = "Porukami developers"

# First match wins; the drawings and anything made from them are under the art licence, the
# AppStream metadata under the licence AppStream asks of it, everything else under the program's.
LICENCES = [
    ("pictures/*.svg", "CC-BY-SA-4.0"),
    ("*.metainfo.xml", "CC0-1.0"),
    ("*.metainfo.xml.in", "CC0-1.0"),
    ("*", "GPL-3.0-or-later"),
]

# Comment syntax by file name, then by suffix; (line start, line end).
HASH = ("# ", "")
SLASHES = ("// ", "")
CSS = ("/* ", " */")
XML = ("<!-- ", " -->")
ROFF = ('.\\" ', "")
BY_NAME = {
    "CMakeLists.txt": HASH,
    "Makefile": HASH,
    ".gitignore": HASH,
    ".gitattributes": HASH,
    ".npmignore": HASH,
    ".editorconfig": HASH,
}
BY_SUFFIX = {
    ".c": SLASHES, ".cc": SLASHES, ".cpp": SLASHES, ".h": SLASHES, ".hpp": SLASHES,
    ".js": SLASHES, ".mjs": SLASHES, ".cjs": SLASHES, ".ts": SLASHES, ".qml": SLASHES,
    ".css": CSS,
    ".cmake": HASH, ".sh": HASH, ".py": HASH, ".supp": HASH, ".desktop": HASH,
    ".toml": HASH, ".yml": HASH, ".yaml": HASH, ".cfg": HASH, ".ini": HASH, ".conf": HASH,
    ".md": XML, ".svg": XML, ".xml": XML, ".html": XML, ".htm": XML, ".qrc": XML, ".ui": XML,
    **{f".{n}": ROFF for n in range(1, 10)},
}

# Written in two parts so that licence scanners do not take this file's code for its own tags.
TAG_COPYRIGHT = "SPDX-" + "FileCopyrightText:"
TAG_LICENCE = "SPDX-" + "License-Identifier:"
HEAD_LINES = 20  # a header further down than this is not this file's own


def tracked_files(root):
    out = subprocess.run(["git", "-C", str(root), "ls-files", "-z"], check=True, capture_output=True).stdout
    return [p for p in out.decode().split("\0") if p]


def dep5_globs(root):
    dep5 = root / ".reuse" / "dep5"
    if not dep5.exists():
        return []
    globs, in_files = [], False
    for line in dep5.read_text(encoding="utf-8").splitlines():
        if line.startswith("Files:"):
            globs += line[len("Files:"):].split()
            in_files = True
        elif in_files and line[:1] in (" ", "\t"):
            globs += line.split()
        else:
            in_files = False
    return globs


def licence_of(path):
    for pattern, licence in LICENCES:
        if fnmatch.fnmatchcase(path, pattern):
            return licence
    raise AssertionError("no licence rule matches " + path)


def style_of(path, first_line):
    name = pathlib.PurePosixPath(path).name
    if name in BY_NAME:
        return BY_NAME[name]
    suffixes = pathlib.PurePosixPath(path).suffixes
    if suffixes and suffixes[-1] == ".in":  # a template: the kind of what it makes
        suffixes = suffixes[:-1]
    if suffixes and suffixes[-1] in BY_SUFFIX:
        return BY_SUFFIX[suffixes[-1]]
    if first_line.startswith("#!"):
        return HASH
    return None


def has_header(lines):
    return any(TAG_LICENCE in line for line in lines[:HEAD_LINES])


def insert_at(lines, style):
    """Index of the line the header goes before: after a shebang (and a Python encoding line), an
    XML declaration, an HTML doctype or a CSS @charset, which must stay first."""
    if not lines:
        return 0
    if lines[0].startswith("#!"):
        if style == HASH and len(lines) > 1 and lines[1].startswith("#") and "coding" in lines[1]:
            return 2
        return 1
    if style == XML and (lines[0].startswith("<?xml") or lines[0].lower().startswith("<!doctype")):
        return 1
    if style == CSS and lines[0].startswith("@charset"):
        return 1
    return 0


def with_header(text, path, year):
    newline = "\r\n" if "\r\n" in text else "\n"
    lines = text.splitlines(keepends=True)
    start, end = style_of(path, lines[0] if lines else "")
    header = [
        f"{start}{TAG_COPYRIGHT} {year} {HOLDER}{end}{newline}",
        f"{start}{TAG_LICENCE} {licence_of(path)}{end}{newline}",
    ]
    i = insert_at(lines, (start, end))
    if i > 0 and not lines[i - 1].endswith(("\n", "\r")):
        lines[i - 1] += newline
    rest = lines[i:]
    # A blank line sets the header apart, except in roff, where it would print as one.
    if rest and rest[0].strip() and (start, end) != ROFF:
        header.append(newline)
    return "".join(lines[:i] + header + rest)


def main(argv):
    parser = argparse.ArgumentParser(description="Adds SPDX headers to the tracked files that lack one.")
    parser.add_argument("--check", action="store_true", help="only list the files that lack a header")
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent,
                        help="the git checkout to work on (default: the one holding this tool)")
    args = parser.parse_args(argv[1:])
    check, root = args.check, args.root
    skip = dep5_globs(root) + ["LICENSES/*", ".reuse/*"]
    year = datetime.date.today().year
    lacking, unknown = [], []
    for path in tracked_files(root):
        file = root / path
        if any(fnmatch.fnmatchcase(path, g) for g in skip) or file.is_symlink() or not file.is_file():
            continue
        data = file.read_bytes()
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError:
            unknown.append(path + " (not UTF-8 text: cover it in .reuse/dep5)")
            continue
        lines = text.splitlines()
        if has_header(lines):
            continue
        if style_of(path, lines[0] if lines else "") is None:
            unknown.append(path + " (no comment syntax known: add it to tools/spdx-headers.py or .reuse/dep5)")
            continue
        lacking.append(path)
        if not check:
            file.write_bytes(with_header(text, path, year).encode("utf-8"))
    for path in lacking:
        print(("lacks a header: " if check else "header added: ") + path)
    for path in unknown:
        print("cannot add a header: " + path, file=sys.stderr)
    return 1 if unknown or (check and lacking) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
