#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes the service worker: every file of the built page with its SHA-256, kept under the build's hash.

Usage: make_sw.py TEMPLATE SITE_DIR

What the page needs is kept whole or not at all; the manifest is kept when it is there; what only an
installing browser fetches (icons, screenshots), the guides, which a reader fetches when opening them, and the
licence texts are not kept.
"""
import hashlib
import json
import os
import sys

NOT_KEPT = ("icons/", "screenshots/", "guides/")
OPTIONAL = ("manifest.webmanifest",)


def site_files(site):
    files = []
    for root, _, names in os.walk(site):
        for name in names:
            path = os.path.relpath(os.path.join(root, name), site).replace(os.sep, "/")
            if path != "sw.js":
                files.append(path)
    return sorted(files)


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def main(template, site):
    files = site_files(site)
    digests = {path: sha256(os.path.join(site, path)) for path in files}
    version = hashlib.sha256("".join("%s %s\n" % (p, d) for p, d in digests.items()).encode()).hexdigest()[:16]
    kept = [p for p in files if not p.startswith(NOT_KEPT) and not p.endswith(".txt")]
    essential = {p: digests[p] for p in kept if p not in OPTIONAL}
    essential["./"] = digests["index.html"]
    optional = {p: digests[p] for p in kept if p in OPTIONAL}
    with open(template, encoding="utf-8") as f:
        text = f.read()
    text = (text.replace("@VERSION@", version)
            .replace("@FILES@", json.dumps(dict(sorted(essential.items())), indent=2))
            .replace("@OPTIONAL@", json.dumps(optional, indent=2)))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main(*sys.argv[1:])
