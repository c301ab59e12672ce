#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes the service worker: a fixed list of every file of the built page, cached under the build's hash.

Usage: make_sw.py TEMPLATE SITE_DIR
"""
import hashlib
import json
import os
import sys


def main(template, site):
    files = []
    for root, _, names in os.walk(site):
        for name in names:
            path = os.path.relpath(os.path.join(root, name), site)
            if path != "sw.js" and not path.endswith(".txt"):
                files.append(path.replace(os.sep, "/"))
    files.sort()
    digest = hashlib.sha256()
    for path in files:
        digest.update(path.encode())
        with open(os.path.join(site, path), "rb") as f:
            digest.update(f.read())
    with open(template, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(["./"] + files, indent=2))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main(*sys.argv[1:])
