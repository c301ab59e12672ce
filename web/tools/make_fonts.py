#!/usr/bin/python3
"""Cuts the game's three faces down to the characters it shows and writes them as woff2 with their licences.

Usage: make_fonts.py TEXTS PAGE OUT_DIR
TEXTS holds "family<TAB>text" lines from dump_texts; PAGE is the page, whose own texts go to the P Gothic face.
"""
import html.parser
import os
import shutil
import subprocess
import sys

# The core's font names, the face each stands for here, and the file written.
FACES = {
    "ＭＳ Ｐゴシック": ("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf", "pgothic.woff2"),
    "ＭＳ ゴシック": ("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "gothic.woff2"),
    "Arial": ("/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf", "sans-bold.woff2"),
}
DEFAULT_FAMILY = "ＭＳ ゴシック"  # labels left at the default font take the fixed-width face, as on the desktop
PAGE_FAMILY = "ＭＳ Ｐゴシック"  # the page's own few words
LICENCES = {
    "fonts-ipafont-gothic": ["/usr/share/doc/fonts-ipafont-gothic/copyright"],
    "fonts-liberation": ["/usr/share/doc/fonts-liberation/copyright", "/usr/share/common-licenses/GPL-2"],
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
    for family, (source, name) in FACES.items():
        wanted = "".join(sorted(chars[family]))
        subprocess.run(["pyftsubset", source, "--text=" + wanted, "--flavor=woff2", "--layout-features=*",
                        "--no-hinting", "--desubroutinize", "--output-file=" + os.path.join(out_dir, name)],
                       check=True)
        with open(os.path.join(out_dir, name + ".txt"), "w", encoding="utf-8") as f:
            f.write(wanted + "\n")
    for package, files in LICENCES.items():
        for path in files:
            shutil.copyfile(path, os.path.join(out_dir, "LICENSE-%s-%s.txt" % (package, os.path.basename(path))))


if __name__ == "__main__":
    main(*sys.argv[1:])
