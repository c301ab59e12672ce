#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The web edition in Debian's headless firefox-esr, driven over WebDriver BiDi with real pointer input: the
tests of play.py that every browser runs, and Firefox held against Chromium where the two must agree.

Usage: firefox.py SITE_DIR [TEST_NAME...]       the Firefox tests; screenshots go to SITE_DIR/../screenshots
       firefox.py --play URL [PRACTICE] [SHOTS]  opens URL (http:// or file://), checks the menu against
                                                  Chromium's and plays one perfect 上級 game; prints the page's
                                                  network log as JSON; exits 1 if anything failed, a request
                                                  left the URL's own folder or Firefox looked up another host
From Python: asyncio.run(firefox.play_url(url, practice, offline=True)) (see play_url).
"""
import asyncio
import collections
import contextlib
import json
import math
import os
import shutil
import sys
import tempfile

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import bidi  # noqa: E402
import cdp  # noqa: E402
import play  # noqa: E402
from play import Failure, check, check_boxes, open_practice, report  # noqa: E402

# The tests that any browser runs, then Firefox's own.
TESTS = list(play.SHARED_TESTS)


def test(fn):
    TESTS.append(fn)
    return fn


# ---- reading screenshots ----------------------------------------------------------------------------------

def crop(image, box, inset=0):
    """The whole pixels inside a control's box, `inset` pixels in from each side."""
    left, top = math.floor(box["x"]) + inset, math.floor(box["y"]) + inset
    right, bottom = math.ceil(box["x"] + box["w"]) - inset, math.ceil(box["y"] + box["h"]) - inset
    return image.crop((left, top, right, bottom))


def ground(region, by_row=False):
    """The colour most of a region has, a label's background; or, `by_row`, the colour of each of its rows,
    for a face that shades from top to bottom as a button's may."""
    pixels = list(region.getdata())
    if not by_row:
        return [collections.Counter(pixels).most_common(1)[0][0]]
    width = region.size[0]
    return [collections.Counter(pixels[i:i + width]).most_common(1)[0][0] for i in range(0, len(pixels), width)]


def ink(region, by_row=False):
    """How much is drawn on a region's ground: each pixel counts by how far its colour is from the ground
    of its row (1 for full contrast), so anti-aliased edges count in part, the same in both browsers.
    Returns the total and the ink's centre of mass (x, y) in the region."""
    grounds = ground(region, by_row)
    width = region.size[0]
    total = sx = sy = 0.0
    for i, pixel in enumerate(region.getdata()):
        back = grounds[i // width if by_row else 0]
        w = max(abs(a - b) for a, b in zip(pixel, back)) / 255
        if w:
            total += w
            sx += w * (i % width)
            sy += w * (i // width)
    return total, ((sx / total, sy / total) if total else (None, None))


def same_ground(a, b, tolerance=2):
    return len(a) == len(b) and all(abs(x - y) <= tolerance for p, q in zip(a, b) for x, y in zip(p, q))


async def screenshot(p, path):
    await p.screenshot(path)
    return Image.open(path).convert("RGB")


# The text of a button sits well inside its 1-pixel frame, which the focus mark colours.
BUTTON_INSET = 5


def inset_of(control):
    return BUTTON_INSET if control["kind"] == 0 else 0


# ---- the menu, control by control, as Chromium draws it ----------------------------------------------------

async def menu_controls(ctx, p, prefix):
    """The menu's controls as this browser shows them: the core's box checked against the page, then each
    control's ground, ink and ink centre read from a screenshot."""
    snap = await check_boxes(p, "menu")
    image = await screenshot(p, ctx.shot(prefix + "menu"))
    seen = {}
    for c in snap["menu"]:
        box = await p.eval("t.box(%r)" % c["name"])
        check(box is not None, "%s is not shown" % c["name"])
        region = crop(image, box, inset_of(c))
        amount, centre = ink(region, c["kind"] == 0)
        seen[c["name"]] = {"box": box, "ground": ground(region, c["kind"] == 0), "ink": amount, "centre": centre,
                           "kind": c["kind"]}
    menu = await p.eval("document.getElementById('menu').getBoundingClientRect().toJSON()")
    seen["menu"] = {"box": {k: menu[k] for k in ("x", "y")}, "ground": ground(crop(image, {
        "x": menu["x"], "y": menu["y"], "w": menu["width"], "h": menu["height"]}))}
    return seen


async def check_menu_against_chromium(ctx, p, url=None):
    """Every control of the menu in Firefox at Chromium's place and size, on the same ground colour, drawn
    with ink where Chromium's is and as much of it for the pictures. Returns both readings."""
    chromium = await ctx.other(cdp.Browser)
    q = await chromium.new_page(1024, 768)
    await ctx.load(q, url)
    ours = await menu_controls(ctx, p, "")
    theirs = await menu_controls(ctx, q, "chromium-")
    window, reference = ours["menu"], theirs["menu"]
    check(window["box"] == reference["box"] and same_ground(window["ground"], reference["ground"]),
          "menu window: Firefox %r, Chromium %r" % (window, reference))
    for name, f in ours.items():
        if name == "menu":
            continue
        c = theirs[name]
        check(f["box"] == c["box"], "%s at %r in Firefox, %r in Chromium" % (name, f["box"], c["box"]))
        check(same_ground(f["ground"], c["ground"]),
              "%s ground %r in Firefox, %r in Chromium" % (name, f["ground"], c["ground"]))
        check(c["ink"] > 20, "%s carries no ink in Chromium: %r" % (name, c))
        ratio = f["ink"] / c["ink"]
        if f["kind"] == 2:
            check(abs(ratio - 1) <= 0.05, "%s picture ink %.3f of Chromium's" % (name, ratio))
        else:
            # The weight of bold text is the other test's; here the text must be there, in the same place.
            check(ratio > 0.5, "%s text ink only %.3f of Chromium's" % (name, ratio))
        shift = math.dist(f["centre"], c["centre"])
        check(shift <= 1.5, "%s ink centred %.1f px away from Chromium's: %r, %r" % (name, shift, f, c))
    report("menu ink, Firefox/Chromium: " + " ".join(
        "%s %.2f" % (n, ours[n]["ink"] / theirs[n]["ink"]) for n in ours if n != "menu"))
    await chromium.close_page(q)
    return ours, theirs


@test
async def menu_as_in_chromium(ctx):
    p = await ctx.page(1024, 768)
    await check_menu_against_chromium(ctx, p)
    check(not p.errors, "page errors: %r" % p.errors)


# ---- bold captions --------------------------------------------------------------------------------------

# Bold texts that read the same in both browsers whatever the draws: the menu, the practice window's title
# and level label, and "Ready..." with the first score of a 初級 game (shown for 2 s).
BOLD_CAPTIONS = ("Label1", "Command1(0)", "Command1(1)", "Command1(2)", "Command1(3)", "Command1(4)")
BOLD_IN_GAME = ("Label_Title1", "Label_Level", "Label_Stage", "Label_Score")


async def bold_ink(ctx, p, prefix):
    snap = await play.snapshot(p)
    kinds = {c["name"]: c for c in snap["menu"]}
    image = await screenshot(p, ctx.shot(prefix + "bold-menu"))
    found = {}
    for name in BOLD_CAPTIONS:
        check(kinds[name]["font"]["bold"], "%s is not bold" % name)
        region = crop(image, await p.eval("t.box(%r)" % name), inset_of(kinds[name]))
        found[name] = ink(region, kinds[name]["kind"] == 0)[0]
    await open_practice(p, 3)
    await play.click_control(p, "Command_Level(0)")
    for attempt in range(3):
        await p.wait_for("t.text('Label_Stage') === 'Ready...'")
        image = await screenshot(p, ctx.shot(prefix + "bold-ready"))
        boxes = {name: await p.eval("t.box(%r)" % name) for name in BOLD_IN_GAME}
        if await p.eval("t.text('Label_Stage') === 'Ready...'"):
            break
        await play.click_control(p, "Command_End(0)")  # too slow for the lead-in: once more
        await play.click_control(p, "Command_Level(0)")
    else:
        raise Failure("no screenshot within the lead-in")
    kinds = {c["name"]: c for c in (await play.snapshot(p))["stage"]}
    for name in BOLD_IN_GAME:
        check(kinds[name]["font"]["bold"] and boxes[name], "%s is not a bold text on show: %r" % (name, boxes[name]))
        found[name] = ink(crop(image, boxes[name]))[0]
    return found


@test
async def bold_captions_as_heavy_as_in_chromium(ctx):
    p = await ctx.page(1024, 768)
    chromium = await ctx.other(cdp.Browser)
    q = await ctx.page(1024, 768, chromium)
    ours = await bold_ink(ctx, p, "")
    theirs = await bold_ink(ctx, q, "chromium-")
    ratios = {name: ours[name] / theirs[name] for name in ours}
    report("bold ink, Firefox/Chromium: " + " ".join("%s %.2f" % kv for kv in ratios.items()))
    wrong = {name: round(r, 3) for name, r in ratios.items() if abs(r - 1) > 0.10}
    check(not wrong, "bold captions whose ink is not within 10 %% of Chromium's: %r" % wrong)


# ---- focus ------------------------------------------------------------------------------------------------

def marked_on_ring(image, box, inset):
    """Pixels in the focus mark's colour on the ring `inset` pixels inside a box: the desktop's highlight, a
    blue that no face, frame or caption of a button has."""
    left, top = round(box["x"]) + inset, round(box["y"]) + inset
    right, bottom = round(box["x"] + box["w"]) - 1 - inset, round(box["y"] + box["h"]) - 1 - inset
    ring = [(x, y) for x in range(left, right + 1) for y in (top, bottom)]
    ring += [(x, y) for y in range(top + 1, bottom) for x in (left, right)]
    return sum(1 for xy in ring if image.getpixel(xy)[2] - image.getpixel(xy)[0] > 80)


@test
async def first_button_shows_its_focus_mark(ctx):
    chromium = await ctx.other(cdp.Browser)
    for label, browser in (("firefox", ctx.browser), ("chromium", chromium)):
        p = await ctx.page(1024, 768, browser)
        focused = await p.eval("[document.activeElement.dataset.name, document.hasFocus(), "
                               "document.activeElement.matches(':focus-visible')]")
        check(focused == ["Command1(0)", True, True], "%s: the focus on opening is %r" % (label, focused))
        image = await screenshot(p, ctx.shot("focus-" + label))
        first = marked_on_ring(image, await p.eval("t.box('Command1(0)')"), 0)
        second = marked_on_ring(image, await p.eval("t.box('Command1(1)')"), 0)
        report("%s: %d pixels of the first button's frame in the focus colour, %d of the second's" % (label, first, second))
        # The frame in the highlight colour, as the desktop draws it: all of its 716 pixels but the round corners.
        check(first > 650 and second == 0, "%s: focus mark %d pixels, unfocused %d" % (label, first, second))


# ---- what leaves the page ----------------------------------------------------------------

def leaving(requests):
    """Requests that go anywhere but the file itself: what a page opened from a folder must never make."""
    return [r for r in requests if not r["url"].startswith(("file:", "data:", "blob:", "about:"))]


@test
async def network_log_sees_a_file_page_reach_out(ctx):
    # The check the single-file edition relies on: a page opened from a folder that asks a server for
    # something shows in the log, one that keeps to its own file does not.
    folder = tempfile.mkdtemp(prefix="porukami-file-")
    ctx.cleanup.append(lambda: shutil.rmtree(folder, ignore_errors=True))
    quiet = os.path.join(folder, "quiet.html")
    loud = os.path.join(folder, "loud.html")
    with open(quiet, "w") as f:
        f.write('<!doctype html><img src="data:image/gif;base64,R0lGODlhAQABAAAAACw=">')
    with open(loud, "w") as f:
        f.write('<!doctype html><script>fetch(%s).catch(() => {})</script>' % json.dumps(ctx.server.url + "probe"))
    p = await ctx.browser.new_page(640, 480)
    await p.navigate("file://" + quiet)
    check(not leaving(p.requests), "a quiet file page made requests: %r" % p.requests)
    await p.navigate("file://" + loud)
    for _ in range(100):
        if leaving(p.requests):
            break
        await asyncio.sleep(0.05)
    out = leaving(p.requests)
    check([r["url"] for r in out] == [ctx.server.url + "probe"], "requests seen: %r" % p.requests)


# ---- the release's entry point --------------------------------------------------------------------------

async def play_url(url, practice=0, shots=None, offline=False, browser_class=bidi.Browser):
    """Opens `url` (http:// or file://) in a fresh headless browser, Firefox unless told otherwise, with the
    network off if `offline`; checks Firefox's menu against Chromium's drawing of the same URL, plays one
    perfect 上級 game of `practice`, and returns the page's network log, the requests in it that left the
    file or site, the page's errors and any host beyond this machine that Firefox looked up by itself.
    Raises play.Failure when the page falls short."""
    shots = shots or tempfile.mkdtemp(prefix="porukami-play-")
    os.makedirs(shots, exist_ok=True)
    browser = await browser_class().start()
    ctx = play.Context(browser, None, shots, prefix="firefox-" if browser_class is bidi.Browser else "chromium-")
    try:
        p = await browser.new_page(1024, 768)
        if offline:
            await p.set_offline()
        await ctx.load(p, url)
        if browser_class is bidi.Browser:
            await check_menu_against_chromium(ctx, p, url)
        await play.perfect_game(ctx, p, practice)
    finally:
        for b in [browser] + ctx.others:
            await b.close()
    here = url.split("?")[0].rsplit("/", 1)[0] + "/"
    # A data: address by its start only: the single file's pictures and fonts are hundreds of kB each.
    requests = [dict(r, url=r["url"][:80] + "…" if r["url"].startswith("data:") and len(r["url"]) > 80 else r["url"])
                for r in p.requests]
    return {"requests": requests, "errors": p.errors,
            "leaving": [r for r in leaving(p.requests) if not r["url"].startswith(here)],
            "stray_hosts": browser.stray_hosts() if hasattr(browser, "stray_hosts") else []}


def main(argv):
    if argv and argv[0] == "--play":
        url = argv[1]
        practice = int(argv[2]) if len(argv) > 2 else 0
        try:
            with contextlib.redirect_stdout(sys.stderr):  # the tests' remarks; stdout carries the log alone
                log = asyncio.run(play_url(url, practice, argv[3] if len(argv) > 3 else None))
        except Exception as e:  # noqa: BLE001
            print("FAIL %s: %s" % (url, e), file=sys.stderr)
            return 1
        print(json.dumps(log, indent=1, ensure_ascii=False))
        return 1 if log["errors"] or log["leaving"] or log["stray_hosts"] else 0
    return asyncio.run(play.run(TESTS, argv[0], argv[1:], bidi.Browser, cdp.Server, "Firefox", "firefox-"))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
