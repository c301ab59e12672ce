#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The desktop and the page look the same, control by control: the same states rendered by the desktop's
windows under Xvfb and by the page in headless Chromium, at a 1024 × 768 client area, with the same draws.
For every control shown: the same box, the same background, ink within 5 % and lying in the same place.
Then the desktop at scale factor 2: its bold captions carry the ink per logical pixel they carry at 1x.

usage: parity.py PARITY_DESKTOP SITE_DIR OUT_DIR
       parity.py --compare OUT_DIR     (the renderings kept by an earlier run, compared again)
Every difference is listed; the exit status is 1 when there is any. Both renderings of each state are kept
in OUT_DIR for a look.
"""
import asyncio
import base64
import json
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "web", "tools"))
import cdp  # noqa: E402
import states  # noqa: E402


class ChromiumBot:
    """The bot states.render_states() plays with, over one DevTools page session."""

    def __init__(self, page):
        self.page = page

    async def load(self, url, preload):
        await self.page.send("Page.addScriptToEvaluateOnNewDocument", source=preload)
        await self.page.navigate(url)

    async def eval(self, expression):
        return await self.page.eval(expression)

    async def click(self, x, y, button="left", count=1):
        await self.page.click(x, y, button, count)

    async def screenshot(self):
        r = await self.page.send("Page.captureScreenshot", format="png")
        return base64.b64decode(r["data"])


class Xvfb:
    """An X server of our own on a free display, at the given screen size."""

    def __init__(self, width, height):
        # A display of its own: PORUKAMI_DISPLAYS names the ones this machine leaves to the test.
        for n in os.environ.get("PORUKAMI_DISPLAYS", "123 124").split():
            self.display = ":" + n
            if not os.path.exists("/tmp/.X11-unix/X" + n) and not os.path.exists("/tmp/.X%s-lock" % n):
                break
        else:
            raise RuntimeError("no free X display")
        self.proc = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "%dx%dx24" % (width, height),
                                      "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X" + self.display[1:]):
                return
            time.sleep(0.05)
        raise RuntimeError("Xvfb did not start")

    def close(self):
        self.proc.terminate()
        self.proc.wait(10)


def desktop_states(binary, out, scale=1):
    """Runs the desktop's harness under an X server of its own; its renderings, as render_states() gives them."""
    os.makedirs(out, exist_ok=True)
    x = Xvfb(states.CLIENT[0] * scale, states.CLIENT[1] * scale)
    try:
        env = dict(os.environ, DISPLAY=x.display, QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=str(scale))
        env.pop("WAYLAND_DISPLAY", None)
        subprocess.run([binary, out], check=True, env=env, stdout=subprocess.DEVNULL, timeout=300)
    finally:
        x.close()
    with open(os.path.join(out, "desktop.json")) as f:
        found = json.load(f)
    result = {}
    for name, s in found.items():
        with open(os.path.join(out, name + ".png"), "rb") as f:
            result[name] = dict(s, png=f.read())
    return result


async def web_states(site, out):
    server = cdp.Server(site)
    browser = await cdp.Browser().start(*states.CLIENT)
    try:
        page = await browser.new_page(*states.CLIENT)
        result = await states.render_states(ChromiumBot(page), server.url)
    finally:
        await browser.close()
        server.close()
    os.makedirs(out, exist_ok=True)
    for name, s in result.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(s["png"])
    with open(os.path.join(out, "web.json"), "w") as f:
        json.dump({name: {k: v for k, v in s.items() if k != "png"} for name, s in result.items()}, f)
    return result


# Bold captions, whose weight the desktop draws itself where the face has none.
BOLD = ["Label1", "Command1(0)", "Command1(2)", "Label_Title1", "Label_Stage", "Label_P4"]


def bold_ink_per_logical_pixel(one, two):
    """Differences in bold ink per logical pixel between the desktop at scale 1 and at scale 2, beyond 10 %."""
    diffs = []
    for state in ("menu", "open-0", "play-3", "perfect"):
        a, b = one[state], two[state]
        ia, ib = states.pixels(a["png"]), states.pixels(b["png"])
        for name in BOLD:
            if name not in a["controls"] or name not in b["controls"]:
                continue
            ink1 = states.measure(ia, a["controls"][name], a.get("ratio", 1))[1]
            ink2 = states.measure(ib, b["controls"][name], b.get("ratio", 1))[1]
            ratio = ink2 / max(ink1, 1)
            print("    %s %s: ink %.0f at 1x, %.0f per logical pixel at 2x (%.2f)" % (state, name, ink1, ink2, ratio))
            if abs(ratio - 1) > 0.10:
                diffs.append("%s %s: bold ink at scale 2 is %.2f of scale 1" % (state, name, ratio))
    return diffs


def main(binary, site, out):
    desktop = desktop_states(binary, os.path.join(out, "desktop"))
    web = asyncio.run(web_states(site, os.path.join(out, "chromium")))
    failed = []
    for name in states.STATES:
        diffs = states.compare(desktop[name], web[name])
        print("%s %s: %d controls, %d differences" % ("PASS" if not diffs else "FAIL", name,
                                                        len(desktop[name]["controls"]), len(diffs)))
        for d in diffs:
            print("    " + d)
        failed += diffs
    scaled = desktop_states(binary, os.path.join(out, "desktop-2x"), scale=2)
    diffs = bold_ink_per_logical_pixel(desktop, scaled)
    print("%s bold ink at scale factor 2" % ("PASS" if not diffs else "FAIL"))
    for d in diffs:
        print("    " + d)
    failed += diffs
    print("%d differences; renderings in %s" % (len(failed), out))
    return 1 if failed else 0


def kept(folder, listing):
    with open(os.path.join(folder, listing)) as f:
        found = json.load(f)
    for name, s in found.items():
        with open(os.path.join(folder, name + ".png"), "rb") as f:
            s["png"] = f.read()
    return found


def compare_kept(out):
    desktop, web = kept(os.path.join(out, "desktop"), "desktop.json"), kept(os.path.join(out, "chromium"), "web.json")
    failed = 0
    for name in states.STATES:
        diffs = states.compare(desktop[name], web[name])
        print("%s %s: %d differences" % ("PASS" if not diffs else "FAIL", name, len(diffs)))
        for d in diffs:
            print("    " + d)
        failed += len(diffs)
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--compare":
        sys.exit(compare_kept(sys.argv[2]))
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
