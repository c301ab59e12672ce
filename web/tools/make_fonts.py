#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Cuts the game's three faces down to the characters it shows and writes them as woff2 with their licences.

Usage: make_fonts.py TEXTS PAGE OUT_DIR
TEXTS holds "family<TAB>text" lines from dump_texts; PAGE is the page, whose own texts go to the P Gothic face.
"""
import html.parser
import os
import shutil
import subprocess
import sys

from fontTools.misc.timeTools import epoch_diff
from fontTools.ttLib import TTFont

# The core's font names, the face each stands for here, the file written and the name the cut face carries
# (a cut-down IPA face may not go by the original's name).
FACES = {
    "ＭＳ Ｐゴシック": ("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf", "pgothic.woff2", "Porukami PGothic"),
    "ＭＳ ゴシック": ("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "gothic.woff2", "Porukami Gothic"),
    "Arial": ("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf", "sans-bold.woff2", "Porukami Sans"),
}
DEFAULT_FAMILY = "ＭＳ ゴシック"  # labels left at the default font take the fixed-width face, as on the desktop
PAGE_FAMILY = "ＭＳ Ｐゴシック"  # the page's own few words
LICENCES = {
    "fonts-ipafont-gothic": ["/usr/share/doc/fonts-ipafont-gothic/copyright"],
    "fonts-liberation2": ["/usr/share/doc/fonts-liberation2/copyright"],
}


class PageText(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.text = []
        self.skip = 0

    def handle_starttag(self, tag, attrs):
        if tag in ("script", "style", "head"):
            self.skip += 1

    def handle_endtag(self, tag):
        if tag in ("script", "style", "head"):
            self.skip -= 1

    def handle_data(self, data):
        if not self.skip:
            self.text.append(data.strip())


def release_time(source):
    """The time a cut face carries: the release's own (SOURCE_DATE_EPOCH), else the original face's.

    Never the time of the build, so that the same sources give the same files and a returning visitor's
    browser keeps the faces it has.
    """
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch:
        return int(epoch) - epoch_diff  # the font's clock counts from 1904
    return TTFont(source, lazy=True)["head"].modified


def rename(path, family, stamp):
    font = TTFont(path, recalcTimestamp=False)
    font["head"].created = font["head"].modified = stamp
    for record in font["name"].names:
        if record.nameID in (1, 16):
            record.string = family
        elif record.nameID in (3, 4):
            record.string = family + (" Bold" if "Bold" in str(record) else "")
        elif record.nameID == 6:
            record.string = family.replace(" ", "-")
    font.save(path)


def main(texts_path, page_path, out_dir):
    chars = {family: set() for family in FACES}
    with open(texts_path, encoding="utf-8") as f:
        for line in f:
            family, _, text = line.rstrip("\n").partition("\t")
            chars[family if family in FACES else DEFAULT_FAMILY].update(text)
    page = PageText()
    with open(page_path, encoding="utf-8") as f:
        page.feed(f.read())
    chars[PAGE_FAMILY].update("".join(page.text))
    os.makedirs(out_dir, exist_ok=True)
    for family, (source, name, new_name) in FACES.items():
        wanted = "".join(sorted(chars[family]))
        out = os.path.join(out_dir, name)
        subprocess.run(["pyftsubset", source, "--text=" + wanted, "--flavor=woff2", "--layout-features=*",
                        "--no-hinting", "--desubroutinize", "--drop-tables+=FFTM", "--output-file=" + out],
                       check=True)
        rename(out, new_name, release_time(source))
        with open(os.path.join(out_dir, name + ".txt"), "w", encoding="utf-8") as f:
            f.write(wanted + "\n")
    with open(os.path.join(out_dir, "README.txt"), "w", encoding="utf-8") as f:
        f.write("The page's fonts are cut down to the characters the game shows, and renamed:\n")
        for _, (source, name, new_name) in FACES.items():
            f.write("  %s (%s) from %s\n" % (name, new_name, source))
        f.write("The originals come with Debian's packages %s; any of them may take the place of its cut-down\n"
                "face under the same file name. Their licences are the LICENSE-* files beside this one.\n"
                % ", ".join(LICENCES))
    for package, files in LICENCES.items():
        for path in files:
            shutil.copyfile(path, os.path.join(out_dir, "LICENSE-%s-%s.txt" % (package, os.path.basename(path))))


if __name__ == "__main__":
    main(*sys.argv[1:])
