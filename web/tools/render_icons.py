#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Renders the program's icon for the web app manifest, at each size, with headless Chromium.

Usage: render_icons.py ICON_SVG OUT_DIR SIZE...
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402


def main(svg, out_dir, *sizes):
    os.makedirs(out_dir, exist_ok=True)
    svg = os.path.abspath(svg)
    with tempfile.TemporaryDirectory(prefix="porukami-icons-") as tmp:
        for size in map(int, sizes):
            page = os.path.join(tmp, "icon-%d.html" % size)
            with open(page, "w", encoding="utf-8") as f:
                f.write('<!doctype html><body style="margin:0;background:transparent">'
                        '<img src="file://%s" style="display:block;width:%dpx;height:%dpx">' % (svg, size, size))
            out = os.path.abspath(os.path.join(out_dir, "icon-%d.png" % size))
            subprocess.run(chromium.flags(os.path.join(tmp, "profile")) + [
                "--default-background-color=00000000", "--window-size=%d,%d" % (size, size),
                "--screenshot=" + out, "file://" + page], check=True,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


if __name__ == "__main__":
    main(*sys.argv[1:])
