#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Takes the web app's screenshots, which a browser shows when it offers to install it, from the built page
in headless Chromium: the menu, and a practice window opened from it with a real click.

Usage: take_screenshots.py SITE_DIR OUT_DIR
Writes OUT_DIR/SHOTS' files at WIDTH × HEIGHT.
"""
import asyncio
import base64
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

WIDTH, HEIGHT = 1280, 800
# File, and the menu button that opens the practice shown (None: the menu itself).
SHOTS = (("menu.png", None), ("practice-crane.png", "Command1(2)"))


async def box(p, name):
    return await p.wait_for("((el) => el && !el.closest('[hidden]') && ((r) => ({x: r.left + r.width / 2, "
                            "y: r.top + r.height / 2}))(el.getBoundingClientRect()))"
                            "(document.querySelector('[data-name=\"%s\"]'))" % name)


async def main(site, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    server = cdp.Server(site)
    # Each frame's changed tiles drawn whole: drawn in part, over what the page's first frame left, a rounded
    # corner's edge can come out a level apart from one build to the next, and the release is built twice
    # to the same bytes.
    browser = await cdp.Browser().start(WIDTH, HEIGHT, flags=["--disable-partial-raster"])
    try:
        for name, button in SHOTS:
            p = await browser.new_page(WIDTH, HEIGHT)
            await p.navigate(server.url)
            await p.eval("window.porukami.ready")
            if button:
                b = await box(p, button)
                await p.click(b["x"], b["y"])
                await box(p, "Command_Level(0)")
            # Every picture drawn and nothing left to settle: the pointer off the window, two frames painted.
            await p.mouse("mouseMoved", WIDTH - 1, HEIGHT - 1)
            await p.wait_for("[...document.querySelectorAll('canvas')].every((c) => c.drawn !== -1)")
            await p.eval("document.fonts.ready.then(() => new Promise((r) => requestAnimationFrame(() => "
                         "requestAnimationFrame(() => r(true)))))")
            shot = await p.send("Page.captureScreenshot", format="png")
            with open(os.path.join(out_dir, name), "wb") as f:
                f.write(base64.b64decode(shot["data"]))
            await browser.close_page(p)
    finally:
        await browser.close()
        server.close()


if __name__ == "__main__":
    asyncio.run(main(*sys.argv[1:]))
