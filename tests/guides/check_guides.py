#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The built guides: the web pages link only their own files (and the game's page beside them), the
single file holds everything itself, and both say the game's numbers.

usage: check_guides.py SOURCE WEB_DIR SINGLE_FILE VERSION
"""
import base64
import html.parser
import os
import re
import sys

source, web_dir, single, version = sys.argv[1:5]
failures = []


def fail(why):
    failures.append(why)


class Page(html.parser.HTMLParser):
    def __init__(self, text):
        super().__init__()
        self.links, self.ids, self.text = [], set(), []
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            if a["id"] in self.ids:
                fail(f"id {a['id']} twice")
            self.ids.add(a["id"])
        for key in ("href", "src"):
            if key in a:
                self.links.append((tag, key, a[key]))

    def handle_data(self, data):
        self.text.append(data)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def no_outside_addresses(name, text):
    for m in re.finditer(r'(?:href|src)="((?:[a-z]+:)?//[^"]*|https?:[^"]*)"', text):
        fail(f"{name} links outside itself: {m.group(1)[:60]}")
    if "{{" in text:
        fail(f"{name} has an unfilled {{{{…}}}}")
    if re.search(r"@import|url\(", text):
        fail(f"{name} fetches something from its style")


# The web edition's pages.
pages = {}
for name in ("play.html", "teach.html"):
    path = os.path.join(web_dir, name)
    if not os.path.isfile(path):
        fail(f"no {name} in {web_dir}")
        continue
    text = read(path)
    no_outside_addresses(name, text)
    # A strict Content-Security-Policy of the site (scripts and styles from its own files) lets them be.
    if re.search(r"<script|\sstyle=|<style", text):
        fail(f"{name} has a script or an inline style")
    pages[name] = Page(text)
for name, page in pages.items():
    for tag, key, target in page.links:
        file, _, anchor = target.partition("#")
        if target in ("../index.html", "../pictures/icon_mouse_face.svg"):
            continue  # the game's own page and icon, beside the guide's folder
        if file and not os.path.isfile(os.path.join(web_dir, file)):
            fail(f"{name}: {target} is not in the guide's folder")
        if anchor and (file or name) in pages and anchor not in pages[file or name].ids:
            fail(f"{name}: {target} names no id of that page")
        if tag == "img" and not file.startswith("img/"):
            fail(f"{name}: picture {target} outside img/")
with open(os.path.join(web_dir, "guide.css"), encoding="utf-8") as f:
    no_outside_addresses("guide.css", f.read())
shipped = set(os.listdir(os.path.join(web_dir, "img")))
named = {t[len("img/"):] for p in pages.values() for tag, key, t in p.links if tag == "img"}
if shipped != named:
    fail(f"img/ holds {sorted(shipped ^ named)} that the pages do not name, or lacks them")

# The single file: everything inside, its links to its own ids, the game's single file beside it.
text = read(single)
no_outside_addresses(os.path.basename(single), text)
one = Page(text)
for tag, key, target in one.links:
    if target.startswith("#"):
        if target[1:] not in one.ids:
            fail(f"single file: {target} names no id")
    elif target.startswith("data:image/png;base64,"):
        data = base64.b64decode(target.split(",", 1)[1], validate=True)
        if not data.startswith(b"\x89PNG\r\n\x1a\n"):
            fail("single file: an inlined picture is no PNG")
    elif target.startswith("data:image/svg+xml;base64,"):
        data = base64.b64decode(target.split(",", 1)[1], validate=True)
        if tag != "link" or b"<svg" not in data:
            fail("single file: an inlined drawing is no icon")
    elif target != f"porukami-{version}.html":
        fail(f"single file: {key}={target[:60]} is not inside it")
if re.search(r"<link[^>]+stylesheet", text) or "<style>" not in text:
    fail("single file: its style is not inside it")
if "content=\"default-src 'none'; img-src data:; style-src 'unsafe-inline'\"" not in text:
    fail("single file: its policy does not forbid every fetch")
inlined = [t for tag, k, t in one.links if tag == "img"]
if len(inlined) != sum(1 for p in pages.values() for tag, k, t in p.links if tag == "img"):
    fail("single file: not every picture of the two pages is inside it")

# The numbers the game plays by, as a player meets them, in the levels table of both editions.
levels = [("初級", "10回", "4.0秒"), ("中級", "15回", "2.5秒"), ("上級", "20回", "1.0秒"),
          ("特級", "20回", "0.7秒"), ("超特級", "20回", "0.4秒")]
targets = [("練習１ クリック", ["4.0秒", "2.5秒", "1.0秒", "0.7秒", "0.4秒"]),
           ("練習２ ダブルクリック", ["4.0秒", "2.5秒", "1.0秒", "0.7秒", "0.4秒"]),
           ("練習３ ドラッグ＆ドロップ", ["4.5秒", "3.0秒", "1.5秒", "1.2秒", "0.9秒"]),
           ("練習４ 右クリック", ["3.8秒", "2.3秒", "0.8秒", "0.5秒", "0.2秒"])]
for name, body in [("play.html", read(os.path.join(web_dir, "play.html"))), ("single file", text)]:
    rows = [re.sub(r"<[^>]+>", "|", r) for r in re.findall(r"<tr>.*?</tr>", body)]
    cells = [[c for c in r.split("|") if c] for r in rows]
    for level, rounds, period in levels:
        if not any(c[:3] == [level, rounds, period] for c in cells):
            fail(f"{name}: no row {level} {rounds} {period}")
    for practice, times in targets:
        if not any(c[:1] == [practice] and c[-5:] == times for c in cells):
            fail(f"{name}: no row {practice} {' '.join(times)}")
    for want in ("上級で" + "Perfect!!", "「超特級」（「特級」のかわりに出ます）"):
        if want not in body:
            fail(f"{name}: the unlocking rule lacks {want}")
    for score in ("00/01/10", "01/01/10", "10/10/10", "00/00/10"):
        if f'<span class="score">{score}</span>' not in body:
            fail(f"{name}: the score {score} is not quoted")

for f in failures:
    print("FAIL:", f, file=sys.stderr)
if failures:
    sys.exit(1)
print("ok")
