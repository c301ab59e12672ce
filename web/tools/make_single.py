#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes the single-file edition: the built page with its WebAssembly, scripts, style, fonts and pictures
inside one HTML file, which plays opened from a folder (file://) with no server and no network.

Usage: make_single.py SITE_DIR OUT_HTML [GUIDE_HREF [LICENCE_FILE...]]
GUIDE_HREF, when not empty, is where the page's link to the guides points (the guide file beside this one);
the LICENCE_FILEs go into the page beside the fonts' licences, which the site holds.

The WebAssembly is instantiated from bytes held in the page, the pictures and fonts are data: addresses,
and a Content-Security-Policy allows exactly the page's own inline scripts and style (by their hashes),
data: pictures and fonts, and nothing that goes over a network.
"""
import base64
import hashlib
import html
import json
import os
import re
import sys

MIME = {".svg": "image/svg+xml", ".png": "image/png", ".woff2": "font/woff2", ".wasm": "application/wasm"}


class Site:
    def __init__(self, folder):
        self.folder = folder

    def read(self, path):
        path = path.split("?")[0].split("#")[0]
        full = os.path.normpath(os.path.join(os.path.abspath(self.folder), path))
        if not full.startswith(os.path.abspath(self.folder) + os.sep):
            raise SystemExit("%s lies outside the site" % path)
        with open(full, "rb") as f:
            return f.read()

    def text(self, path):
        return self.read(path).decode("utf-8")

    def data_url(self, path):
        mime = MIME[os.path.splitext(path.split("?")[0])[1]]
        return "data:%s;base64,%s" % (mime, base64.b64encode(self.read(path)).decode("ascii"))


def script_text(source):
    # Inside <script> only "</script" (and "<!--") end or change the element; in JavaScript "<\/" means "</".
    return source.replace("</script", "<\\/script").replace("<!--", "<\\!--")


def attr(tag, name):
    m = re.search(r'\s%s\s*=\s*"([^"]*)"' % name, tag)
    return html.unescape(m.group(1)) if m else None


def sha256(text):
    return "'sha256-%s'" % base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii")


# Runs before the front-end, which then instantiates the WebAssembly from these bytes instead of fetching
# porukami.wasm and reads the drawings from data: addresses instead of files.
LOADER = """'use strict';
window.porukamiEmbedded = {
  wasm: Uint8Array.from(atob(%s), (c) => c.charCodeAt(0)),
  pictures: %s,
};
"""


def licences(site, extra):
    """The licences that go with the file, as an inert <template>: the program's, the pictures' and the
    fonts', which the site keeps as text files."""
    texts = []
    for path in extra:
        with open(path, encoding="utf-8") as f:
            texts.append((os.path.basename(path), f.read()))
    fonts = os.path.join(site.folder, "fonts")
    for name in sorted(os.listdir(fonts)):
        if name == "README.txt" or name.startswith("LICENSE-"):
            texts.append(("fonts/" + name, site.text("fonts/" + name)))
    return '<template id="licences">\n%s</template>\n' % "".join(
        '<pre title="%s">%s</pre>\n' % (html.escape(name), html.escape(text, quote=False)) for name, text in texts)


def build(site_dir, guide_href=None, licence_files=()):
    site = Site(site_dir)
    page = site.text("index.html")
    scripts = []  # inline sources, in order, for the policy's hashes
    styles = []

    def style(source):
        css = re.sub(r"url\(\s*([\"']?)([^)\"']+)\1\s*\)",
                     lambda m: m.group(0) if m.group(2).startswith("data:") else "url(%s)" % site.data_url(m.group(2)),
                     source)
        styles.append(css)
        return "<style>%s</style>" % css

    def link(m):
        tag = m.group(0)
        rel = (attr(tag, "rel") or "").split()
        href = attr(tag, "href")
        if "stylesheet" in rel:
            return style(site.text(href))
        if "icon" in rel:
            return '<link rel="icon" href="%s" type="%s">' % (site.data_url(href), attr(tag, "type") or "")
        # Preloads have nothing to fetch here; the manifest and installing need a web server.
        if {"preload", "modulepreload", "prefetch", "manifest"} & set(rel):
            return ""
        raise SystemExit("no single-file form for %s" % tag)

    def script(m):
        tag, body = m.group(1), m.group(2)
        src = attr(tag, "src")
        source = site.text(src) if src else body
        if src == "app.js" or (src and src.endswith("/app.js")):
            loader = LOADER % (json.dumps(base64.b64encode(site.read("porukami.wasm")).decode("ascii")),
                               json.dumps(pictures, sort_keys=True))
            scripts.append(script_text(loader))
            scripts.append(script_text(source))
            return "<script>%s</script>\n<script>%s</script>" % (scripts[-2], scripts[-1])
        scripts.append(script_text(source))
        return "<script>%s</script>" % scripts[-1]

    pictures = {}
    pictures_dir = os.path.join(site_dir, "pictures")
    for name in sorted(os.listdir(pictures_dir)):
        pictures["pictures/" + name] = site.data_url("pictures/" + name)

    page = re.sub(r'<meta\s+http-equiv="Content-Security-Policy"[^>]*>\s*', "", page, flags=re.I)
    page = re.sub(r"<style\b[^>]*>(.*?)</style>", lambda m: style(m.group(1)), page, flags=re.S)
    page = re.sub(r"<link\b[^>]*>", link, page)
    page = re.sub(r"<script\b([^>]*)>(.*?)</script>", script, page, flags=re.S)
    # The pictures of the menu's first frame, which the page comes with.
    page = re.sub(r'(<img\b[^>]*\ssrc=")([^"]+)"',
                  lambda m: '%s%s"' % (m.group(1), site.data_url(html.unescape(m.group(2)))), page)
    # The guides' link points to the guide file beside this one; without that file there is no link.
    if guide_href:
        page = re.sub(r'href="guides/[^"#]*', 'href="%s' % html.escape(guide_href), page)
    else:
        page = re.sub(r'<a\b[^>]*href="guides/[^"]*"[^>]*>.*?</a>\s*', "", page, flags=re.S)
    left = re.findall(r'\s(?:src|href)="(?!data:|#|https?:)([^"]+)"', page)
    left = [x for x in left if x != guide_href]
    if left:
        raise SystemExit("the single file would still fetch: %s" % ", ".join(left))

    page, n = re.subn(r"</body>", lambda m: licences(site, licence_files) + m.group(0), page, count=1)
    if n != 1:
        raise SystemExit("index.html has no </body>")

    policy = "; ".join([
        "default-src 'none'",
        # The core is built without eval; compiling its WebAssembly from the page's bytes still needs this.
        "script-src %s 'wasm-unsafe-eval'" % " ".join(dict.fromkeys(sha256(s) for s in scripts)),
        "style-src %s" % " ".join(dict.fromkeys(sha256(s) for s in styles)),
        "img-src data:",
        "font-src data:",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    meta = '<meta http-equiv="Content-Security-Policy" content="%s">' % html.escape(policy, quote=False)
    page, n = re.subn(r'(<meta charset="utf-8">)', r"\1\n" + meta.replace("\\", "\\\\"), page, count=1)
    if n != 1:
        raise SystemExit("index.html has no <meta charset=\"utf-8\">")
    return page


def main(site_dir, out, guide_href=None, licence_files=()):
    page = build(site_dir, guide_href, licence_files)
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write(page)
    os.replace(tmp, out)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] else None, sys.argv[4:])
