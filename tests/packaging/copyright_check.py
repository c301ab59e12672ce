# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The package's copyright file: machine-readable, with every licence it names spelt out or pointed
to in Debian's common-licenses, and no Files pattern that matches nothing in the source.

    copyright_check.py COPYRIGHT SOURCE
"""
import pathlib
import re
import sys

from debian import copyright as dep5


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def words(text):
    return re.sub(r"\s+", " ", text.replace("\n .\n", "\n")).strip()


def main(path, source):
    source = pathlib.Path(source)
    try:
        with open(path, encoding="utf-8") as f:
            parsed = dep5.Copyright(f, strict=True)
    except (dep5.Error, ValueError) as e:
        fail(f"{path} is not machine-readable: {e}")
    texts = {p.license.synopsis: p.license.text for p in parsed.all_license_paragraphs()}
    files = list(parsed.all_files_paragraphs())
    if not files or files[0].files != ("*",):
        fail("the first Files paragraph does not cover everything (Files: *)")
    tracked = [p.relative_to(source).as_posix() for p in source.rglob("*")
               if p.is_file() and not p.relative_to(source).parts[0].startswith(("build", ".git"))]
    for paragraph in files:
        if not paragraph.copyright:
            fail(f"Files: {' '.join(paragraph.files)} has no Copyright")
        name = paragraph.license.synopsis
        text = paragraph.license.text or texts.get(name, "")
        if not text.strip():
            fail(f"licence {name} of Files: {' '.join(paragraph.files)} has no text")
        common = re.search(r"/usr/share/common-licenses/[A-Za-z0-9.+-]+", text)
        if common and not pathlib.Path(common.group(0)).exists():
            fail(f"licence {name} points to {common.group(0)}, which this system does not have")
        for pattern in paragraph.files:
            if pattern != "*" and not any(dep5.globs_to_re([pattern]).match(f) for f in tracked):
                fail(f"the pattern {pattern} matches no file in the source")
    # A licence that common-licenses lacks is given in full, as in LICENSES/.
    for name, spdx in {"CC-BY-SA-4.0": "CC-BY-SA-4.0"}.items():
        if name not in texts:
            fail(f"no License paragraph for {name}")
        full = (source / "LICENSES" / f"{spdx}.txt").read_text(encoding="utf-8")
        if words(texts[name]) != words(full):
            fail(f"the text of {name} differs from LICENSES/{spdx}.txt")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
