#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Renders the program's icon for the web app manifest, at each size, with headless Chromium.

Usage: render_icons.py ICON_SVG OUT_DIR SIZE... [--maskable COLOUR SIZE...]
After --maskable come the sizes of the maskable icon (icon-maskable-SIZE.png): the face on a square of
COLOUR, small enough that the launcher's mask, which keeps at least the centred circle of 80 % of the
side, cuts none of it.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402


# The face's ears reach 0.55 of the side from its centre; the mask's safe circle has a radius of 0.4.
MASKABLE_SCALE = 0.7


def render(tmp, svg, out, size, background=None):
    page = os.path.join(tmp, os.path.basename(out) + ".html")
    face = round(size * MASKABLE_SCALE) if background else size
    with open(page, "w", encoding="utf-8") as f:
        f.write('<!doctype html><body style="margin:0;background:%s;display:flex;align-items:center;'
                'justify-content:center;width:%dpx;height:%dpx">'
                '<img src="file://%s" style="display:block;width:%dpx;height:%dpx">'
                % (background or "transparent", size, size, svg, face, face))
    subprocess.run(chromium.flags(os.path.join(tmp, "profile")) + [
        "--default-background-color=00000000", "--window-size=%d,%d" % (size, size),
        "--screenshot=" + os.path.abspath(out), "file://" + page], check=True,
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


def main(svg, out_dir, *args):
    os.makedirs(out_dir, exist_ok=True)
    svg = os.path.abspath(svg)
    sizes, maskable, background = list(args), [], None
    if "--maskable" in sizes:
        at = sizes.index("--maskable")
        sizes, background, maskable = sizes[:at], sizes[at + 1], sizes[at + 2:]
    with tempfile.TemporaryDirectory(prefix="porukami-icons-") as tmp:
        for size in map(int, sizes):
            render(tmp, svg, os.path.join(out_dir, "icon-%d.png" % size), size)
        for size in map(int, maskable):
            render(tmp, svg, os.path.join(out_dir, "icon-maskable-%d.png" % size), size, background)


if __name__ == "__main__":
    main(*sys.argv[1:])
