#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The web edition in a real browser: Debian's headless Chromium, real mouse input over the DevTools protocol.

Usage: run.py SITE_DIR [TEST_NAME...]
Screenshots go to SITE_DIR/../screenshots.
"""
import asyncio
import base64
import hashlib
import math
import os
import re
import shutil
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

TESTS = []


def test(fn):
    TESTS.append(fn)
    return fn


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# Helpers the tests read the page with: a control's box on screen, its text, its picture, the model.
PAGE_HELPERS = r"""
window.t = {
  el: (name) => document.querySelector('[data-name="' + name + '"]'),
  shown: (name) => {
    const el = t.el(name);
    if (!el) return false;
    for (let e = el; e && e !== document.body; e = e.parentElement) if (e.hidden) return false;
    return true;
  },
  box: (name) => {
    if (!t.shown(name)) return null;
    const r = t.el(name).getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height, cx: r.left + r.width / 2, cy: r.top + r.height / 2 };
  },
  text: (name) => (t.shown(name) ? t.el(name).textContent : null),
  picture: (name) => (t.el(name) ? t.el(name).model.picture : -1),
  ending: () => { const s = t.text('Label_Stage'); return s === 'Perfect!!' || s === 'Game Over' ? s : null; },
  painted: (name) => {
    const c = t.el(name);
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let n = 0;
    for (let i = 3; i < d.length; i += 4) if (d[i]) ++n;
    return n;
  },
};
true
"""


class Context:
    def __init__(self, browser, server, shots, site=None):
        self.browser = browser
        self.server = server
        self.shots = shots
        self.site = site

    async def page(self, width=1024, height=768):
        p = await self.blank_page(width, height)
        await self.load(p)
        return p

    async def blank_page(self, width=1024, height=768):
        """A page that notes its errors, not yet anywhere."""
        p = await self.browser.new_page(width, height)
        p.errors = []
        p.on("Runtime.exceptionThrown", lambda e: p.errors.append(e["exceptionDetails"]))
        p.on("Runtime.consoleAPICalled", lambda e: e["type"] == "error" and p.errors.append(e["args"]))
        return p

    async def load(self, p, url=None):
        await p.navigate(url or self.server.url)
        await p.eval("window.porukami.ready")
        await p.eval(PAGE_HELPERS)

    def shot(self, name):
        return os.path.join(self.shots, name + ".png")


async def click_control(p, name, button="left", count=1):
    b = await p.wait_for("t.box(%r)" % name)
    await p.click(b["cx"], b["cy"], button, count)


async def open_practice(p, practice):
    await click_control(p, "Command1(%d)" % practice)
    await p.wait_for("t.shown('Command_Level(0)')")


async def start_level(p, level):
    await click_control(p, "Command_Level(%d)" % level)
    await p.wait_for("t.text('Label_Stage') === 'Ready...'")


async def check_perfect(ctx, p, name):
    """The ending of a perfect 上級 game: "Perfect!!", the enlarged picture where the core put it, 特級 unlocked."""
    end = await p.wait_for("t.ending()", timeout=15)
    check(end == "Perfect!!", "%s ended with %s" % (name, end))
    snap = await p.eval("window.porukami.snapshot()")
    rec = snap["record"]
    check(rec["Hit_Count"] == 20 and rec["Round_Max"] == 20, "score %r" % rec)
    ending = next(c for c in snap["stage"] if c["name"] == "Image_Ending")
    box = await p.eval("t.box('Image_Ending')")
    check(box is not None, "the ending picture is not shown")
    check((box["x"], box["y"], box["w"], box["h"]) == (ending["px"], ending["py"], ending["pw"], ending["ph"]),
          "ending picture at %r, the core placed it at %r" % (box, ending))
    check(ending["pw"] == rec["Pos_X"] and ending["ph"] == rec["Pos_Y"], "fitted size %r" % ending)
    check(box["w"] > 300, "the ending picture is not enlarged: %r" % box)
    painted = await p.eval("t.painted('Image_Ending')")
    check(painted > box["w"] * box["h"] * 0.2, "ending picture barely drawn: %d pixels" % painted)
    special = await p.eval("t.box('Command_Level(3)')")
    check(special is not None and await p.eval("!t.el('Command_Level(3)').disabled")
          and await p.eval("t.text('Command_Level(3)')") == "特級", "特級 is not unlocked")
    score = await p.eval("t.text('Label_Score')")
    check(score == "20/20/20", "score text %r" % score)
    trophies = await p.eval("[...Array(20).keys()].filter((i) => t.shown('Image_Status(' + i + ')')).length")
    check(trophies == 20, "%d trophies on show" % trophies)
    await p.screenshot(ctx.shot("perfect-" + name))
    check(not p.errors, "page errors: %r" % p.errors)


# ---- a bot that plays a perfect 上級 game of each practice through real input -------------------------------

@test
async def perfect_click_game(ctx):
    p = await ctx.page(1024, 768)
    await play_perfect_click_game(ctx, p)


async def play_perfect_click_game(ctx, p):
    await open_practice(p, 0)
    await start_level(p, 2)
    smashed = await p.eval("window.porukami.pictures().findIndex((x) => x.resource.includes('haniwa_smashed'))")
    shot = False
    while True:
        v = await p.wait_for("t.ending() ? {end: t.ending()} : "
                             "(t.box('Image_P1(0)') && t.picture('Image_P1(0)') !== %d ? t.box('Image_P1(0)') : null)"
                             % smashed, timeout=10)
        if "end" in v:
            break
        await p.click(v["cx"], v["cy"])
        await p.wait_for("t.picture('Image_P1(0)') === %d || !t.shown('Image_P1(0)')" % smashed)
        if not shot:
            await p.screenshot(ctx.shot("click-hit"))
            shot = True
        await p.wait_for("!t.shown('Image_P1(0)')")
    await check_perfect(ctx, p, "click")


@test
async def perfect_fishing_game(ctx):
    p = await ctx.page(1024, 768)
    await open_practice(p, 1)
    await start_level(p, 2)
    single_tried = False
    fish = "[...Array(11).keys()].map((i) => 'Image_P2(' + i + ')').find((n) => t.shown(n))"
    while True:
        v = await p.wait_for("t.ending() ? {end: t.ending()} : (%s ? {name: %s, box: t.box(%s)} : null)"
                             % (fish, fish, fish), timeout=10)
        if "end" in v:
            break
        if not single_tried:
            # A single click is no double click: the fish stays.
            await p.click(v["box"]["cx"], v["box"]["cy"])
            await asyncio.sleep(0.05)
            check(await p.eval("t.shown(%r) && window.porukami.snapshot().record.Hit_Count === 0" % v["name"]),
                  "a single click caught the fish")
            single_tried = True
        await p.click(v["box"]["cx"], v["box"]["cy"], "left", 2)
        await p.wait_for("!t.shown(%r)" % v["name"])
    await check_perfect(ctx, p, "fishing")


async def drag(p, start, end, steps=6, button="left"):
    mask = {"left": 1, "right": 2, "middle": 4}[button]
    await p.mouse("mouseMoved", start[0], start[1])
    await p.mouse("mousePressed", start[0], start[1], button, 1)
    for k in range(1, steps + 1):
        x = start[0] + (end[0] - start[0]) * k / steps
        y = start[1] + (end[1] - start[1]) * k / steps
        await p.mouse("mouseMoved", x, y, button, 0, buttons=mask)
    await p.mouse("mouseReleased", end[0], end[1], button, 1)


@test
async def perfect_crane_game(ctx):
    p = await ctx.page(1024, 768)
    await open_practice(p, 2)
    await start_level(p, 2)
    hole = await p.wait_for("t.box('Image_P3_Hole')")
    shot = False
    while True:
        v = await p.wait_for("t.ending() ? {end: t.ending()} : t.box('Image_P3(0)')", timeout=10)
        if "end" in v:
            break
        await drag(p, (v["cx"], v["cy"]), (hole["cx"], hole["cy"]))
        await p.wait_for("!t.shown('Image_P3(0)')")
        if not shot:
            await p.screenshot(ctx.shot("crane-caught"))
            shot = True
        await p.wait_for("!t.shown('Image_P3(0)') && t.ending() || "
                         "t.shown('Image_P3(0)')", timeout=10)
    await check_perfect(ctx, p, "crane")


def flag_response(command):
    """Which button meets a flag command: the flag named in its last clause, none if that clause says ない."""
    clause = command.split("ないで")[-1]
    if "ないで" in command and clause.endswith("ない"):
        return None
    return "left" if clause[0] == "白" else "right"


@test
async def perfect_flag_game(ctx):
    p = await ctx.page(1024, 768)
    await open_practice(p, 3)
    await start_level(p, 2)
    done = 0
    routes = set()
    pressed = []
    while True:
        v = await p.wait_for(
            "t.ending() ? {end: t.ending()} : ((c) => c && t.text('Label_P4') && +c.split('/')[1] > %d ? "
            "{round: +c.split('/')[1], text: t.text('Label_P4'), command: t.box('Label_P4')} : null)"
            "(t.text('Label_Score'))" % done, timeout=10)
        if "end" in v:
            break
        done = v["round"]
        response = flag_response(v["text"])
        if response:
            # A press on the boy, on the command under him and on the bare play field all count alike.
            route = len(pressed) % 3
            pressed.append(done)
            if route == 0:
                pose = await p.wait_for("[0, 1, 2, 3].map((i) => t.box('Image_P4(' + i + ')')).find((b) => b)")
                await p.click(pose["cx"], pose["cy"], response)
            elif route == 1:
                await p.click(v["command"]["cx"], v["command"]["cy"], response)
            else:
                await p.click(20, 100, response)
            routes.add(route)
        if done == 3:
            await p.screenshot(ctx.shot("flags-command"))
    check(done == 20, "%d commands seen" % done)
    check(routes == {0, 1, 2}, "presses went only to %r" % routes)
    await check_perfect(ctx, p, "flags")


# ---- layout, as the core computes it, for two viewport sizes ---------------------------------------------

async def check_boxes(p, window):
    """Every visible control's element lies on the whole-pixel box the core gives it, inside its panel."""
    snap = await p.eval("window.porukami.snapshot()")
    controls = snap[window]
    origin = await p.eval("(() => { const r = document.getElementById(%r).getBoundingClientRect(); "
                          "return [r.left, r.top]; })()" % window)
    boxes = await p.eval("Object.fromEntries([...document.querySelectorAll('#%s [data-name]')].map((e) => "
                         "[e.dataset.name, t.box(e.dataset.name)]))" % window)
    absolute = {}
    checked = 0
    for c in controls:
        if c["kind"] == 4:  # lines are drawn as their end points say
            continue
        parent = controls[c["parent"]] if c["parent"] >= 0 else None
        ox, oy = absolute[parent["name"]] if parent else origin
        if parent:
            ox, oy = ox + 2, oy + 2  # the panel's inner area begins inside its border
        absolute[c["name"]] = (ox + c["px"], oy + c["py"])
        box = boxes[c["name"]]
        shown = c["visible"] and (parent is None or parent["visible"])
        check((box is not None) == shown, "%s shown %s, model %s" % (c["name"], box is not None, shown))
        if not box:
            continue
        if c["autoSize"]:
            left = math.floor(c["left"] + c["width"] / 2 - box["w"] / 2)
            check((box["x"], box["y"]) == (ox + left, oy + c["py"]), "%s at %r" % (c["name"], box))
        else:
            check((box["x"], box["y"], box["w"], box["h"]) == (ox + c["px"], oy + c["py"], c["pw"], c["ph"]),
                  "%s at %r, the core says %r" % (c["name"], box, (ox + c["px"], oy + c["py"], c["pw"], c["ph"])))
        checked += 1
    check(checked > 5, "only %d controls checked" % checked)
    return snap


@test
async def layout_as_the_core_computes(ctx):
    for width, height in ((801, 571), (1280, 720)):
        p = await ctx.page(width, height)
        menu = await p.eval("t.box && document.getElementById('menu').getBoundingClientRect().toJSON()")
        check((menu["x"], menu["y"], menu["width"], menu["height"]) ==
              ((width - 360) // 2, (height - 288) // 2, 360, 288), "menu window at %r" % menu)
        await check_boxes(p, "menu")
        await p.screenshot(ctx.shot("menu-%dx%d" % (width, height)))
        await open_practice(p, 2)
        snap = await check_boxes(p, "stage")
        rec = snap["record"]
        check((rec["Area_Width"], rec["Area_Height"]) == (width - 5, height - 93), "play field %r" % rec)
        await p.screenshot(ctx.shot("stage-%dx%d" % (width, height)))
        if width == 801:
            # Places worked out by hand for this size, the panels' 2-pixel borders added for their controls.
            expected = {"Command_Level(0)": (592, 30), "Command_End(1)": (720, 6), "Image_Title(0)": (108, 2),
                        "Image_Title(1)": (476, 2), "Image_P3_Hole": (0, 389)}
            for name, place in expected.items():
                b = await p.eval("t.box(%r)" % name)
                check((b["x"], b["y"]) == place, "%s at %r, expected %r" % (name, b, place))
            # The practice window follows the viewport: laid out again by the core on every resize.
            await p.set_viewport(640, 456)
            await p.wait_for("window.porukami.snapshot().record.Area_Width === 635")
            snap = await check_boxes(p, "stage")
            b = await p.eval("t.box('Image_Title(0)')")
            check((b["x"], b["y"]) == (27, 2), "title block at %r after the resize (25.5 goes to 25)" % b)
            await p.screenshot(ctx.shot("stage-640x456"))
        check(not p.errors, "page errors: %r" % p.errors)
        await ctx.browser.close_page(p)


# ---- timing -------------------------------------------------------------------------------------------------

@test
async def lead_in_and_tick_timings(ctx):
    p = await ctx.page(1024, 768)
    await open_practice(p, 0)
    await click_control(p, "Command_Level(2)")
    # 上級: "Go!!" and play at 500 ms steps, then each round 100 rising, 800 up, 100 sinking, 800 empty.
    offsets = [500, 1000, 1500, 1600, 2400, 2500, 3300, 3400, 4200, 4300, 5100]
    await p.wait_for("window.porukami.trace.ticks.length >= %d" % len(offsets), timeout=10)
    trace = await p.eval("window.porukami.trace")
    start = next(e for e in trace["events"] if e["name"] == "Command_Level(2)")["at"]
    ticks = trace["ticks"][:len(offsets)]
    t0 = ticks[0]["due"] - 500
    # Counted from the click: the core reads the clock as it handles it, just after the page noted it.
    check(math.floor(start) <= t0 <= start + 3, "lead-in counted from %r, clicked at %r" % (t0, start))
    dues = [tk["due"] - t0 for tk in ticks]
    check(dues == offsets, "due times %r, expected %r" % (dues, offsets))
    late = [tk["at"] - tk["due"] for tk in ticks]
    report("tick lateness, ms: " + " ".join("%.1f" % x for x in late))
    check(min(late) >= -0.3, "a tick ran early: %r" % late)
    check(max(late) < 6, "a tick ran late: %r" % late)
    check(sorted(late)[len(late) // 2] < 2, "ticks late by a median of %r" % sorted(late)[len(late) // 2])


# ---- input that a browser handles differently from a desktop window ------------------------------------------

@test
async def right_click_opens_no_context_menu(ctx):
    p = await ctx.page(1024, 768)
    await p.eval("window.menus = []; window.addEventListener('contextmenu', (e) => menus.push(e.defaultPrevented))")
    await click_control(p, "Command1(0)", "right")
    await p.mouse("mousePressed", 20, 20, "right", 1)
    await p.mouse("mouseReleased", 20, 20, "right", 1)
    await open_practice(p, 3)
    await start_level(p, 0)
    await p.wait_for("[0, 1, 2, 3].some((i) => t.shown('Image_P4(' + i + ')'))")
    await click_control(p, "Image_P4(0)", "right")
    await p.click(30, 300, "right")
    menus = await p.eval("window.menus")
    check(len(menus) >= 3, "only %d contextmenu events came" % len(menus))
    check(all(menus), "a context menu was let through: %r" % menus)
    check(await p.eval("t.shown('Command_Level(0)')"), "the practice window went away")


@test
async def drag_released_outside_the_page_ends_the_drag(ctx):
    p = await ctx.page(800, 600)
    await open_practice(p, 2)
    await start_level(p, 0)
    prize = await p.wait_for("t.box('Image_P3(0)')", timeout=10)
    grab = (prize["cx"], prize["cy"])
    outside = (-60, prize["cy"] + 40)
    await p.mouse("mouseMoved", *grab)
    await p.mouse("mousePressed", *grab, "left", 1)
    for k in range(1, 6):
        await p.mouse("mouseMoved", grab[0] + (outside[0] - grab[0]) * k / 5, grab[1] + 40 * k / 5, "left", 0,
                      buttons=1)
    held = await p.eval("t.box('Image_P3(0)')")
    check(abs(held["cx"] - outside[0]) <= 1 and abs(held["cy"] - outside[1]) <= 1,
          "the prize did not follow the pointer out of the page: %r" % held)
    check(await p.eval("window.porukami.snapshot().record.Mode_No") == 1, "no drag under way")
    await p.mouse("mouseReleased", *outside, "left", 1)
    snap = await p.eval("window.porukami.snapshot()")
    check(snap["record"]["Mode_No"] == 0, "the drag goes on after the release outside")
    normal = await p.eval("t.picture('Image_P3(0)') === window.porukami.snapshot().record.Item_No + %d"
                          % (await p.eval("window.porukami.pictures().findIndex((x) => x.resource.includes('prize_01'))") - 1))
    check(normal, "the prize keeps its grabbed look")
    # Moving the pointer back without a button moves nothing.
    await p.mouse("mouseMoved", 400, 300)
    after = await p.eval("t.box('Image_P3(0)')")
    check(after and abs(after["cx"] - held["cx"]) <= 1, "the prize moved after the drag ended: %r" % after)
    check(not p.errors, "page errors: %r" % p.errors)


@test
async def reload_mid_game_leaves_nothing_broken(ctx):
    p = await ctx.page(1024, 768)
    await open_practice(p, 0)
    await start_level(p, 2)
    await p.wait_for("t.shown('Image_P1(0)')")
    await ctx.load(p)
    check(await p.eval("t.shown('Command1(0)') && !t.shown('Command_Level(0)')"), "the menu is not back")
    check(await p.eval("window.porukami.snapshot().stage") is None, "a practice window outlived the reload")
    await p.screenshot(ctx.shot("after-reload"))
    await open_practice(p, 1)
    await start_level(p, 2)
    await p.wait_for("t.text('Label_Stage') === 'Go!!'", timeout=3)
    await p.wait_for("[...Array(11).keys()].some((i) => t.shown('Image_P2(' + i + ')'))", timeout=3)
    check(not p.errors, "page errors: %r" % p.errors)


@test
async def end_button_and_return_to_menu(ctx):
    p = await ctx.page(1024, 768)
    await open_practice(p, 3)
    await click_control(p, "Command_End(1)")
    await p.wait_for("t.shown('Command1(0)') && !document.getElementById('stage').querySelector('*')")
    await click_control(p, "Command1(4)")
    await p.wait_for("!document.getElementById('ended').hidden")
    check(await p.eval("!t.shown('Command1(0)')"), "the menu stays after 終了")
    await p.screenshot(ctx.shot("ended"))
    b = await p.eval("document.getElementById('again').getBoundingClientRect().toJSON()")
    await p.click(b["x"] + b["width"] / 2, b["y"] + b["height"] / 2)
    await p.wait_for("t.shown('Command1(0)')")
    await open_practice(p, 0)
    check(not p.errors, "page errors: %r" % p.errors)


# ---- pictures and fonts --------------------------------------------------------------------------------------

@test
async def grabbed_looks_and_mirror_are_exact(ctx):
    p = await ctx.page(1024, 768)
    await p.wait_for("window.porukami.pictures().every((x, k) => !k || window.porukami.render(k, x.width, x.height))")
    result = await p.eval(r"""(() => {
      const pics = window.porukami.pictures();
      const data = (c) => c.getContext('2d', {willReadFrequently: true}).getImageData(0, 0, c.width, c.height).data;
      let checked = 0, opaque = 0, wrong = [];
      pics.forEach((info, k) => {
        if (info.derivation === 0) return;
        for (const scale of [1, 2, 5]) {
          const w = info.width * scale, h = info.height * scale;
          const a = data(window.porukami.render(info.base, w, h)), b = data(window.porukami.render(k, w, h));
          for (let y = 0; y < h; ++y) for (let x = 0; x < w; ++x) {
            const i = (y * w + x) * 4;
            const j = info.derivation === 1 ? (y * w + (w - 1 - x)) * 4 : i;
            // The canvas holds colours premultiplied by alpha, and so does the screen: there a negative
            // is alpha − channel, which for an opaque pixel is 255 − channel.
            const alpha = a[j + 3];
            const held = (v) => Math.round(v * alpha / 255);
            let ok = alpha === b[i + 3];
            for (let ch = 0; ch < 3 && ok && alpha; ++ch) {
              ok = info.derivation === 1 ? a[j + ch] === b[i + ch]
                : alpha === 255 ? 255 - a[j + ch] === b[i + ch] : alpha - held(a[j + ch]) === held(b[i + ch]);
            }
            if (!ok && wrong.length < 5) wrong.push([k, scale, x, y, [...a.slice(j, j + 4)], [...b.slice(i, i + 4)]]);
            if (a[j + 3]) ++checked;
            if (a[j + 3] === 255) ++opaque;
          }
        }
      });
      return {checked, opaque, wrong};
    })()""")
    check(result["checked"] > 10000 and result["opaque"] > 5000, "too few pixels compared: %r" % result)
    report("compared %d pixels, %d of them opaque" % (result["checked"], result["opaque"]))
    check(not result["wrong"], "pixels that are not the exact mirror or negative: %r" % result["wrong"])


@test
async def fonts_are_the_pages_own_and_bold_is_bold(ctx):
    p = await ctx.page(1024, 768)
    faces = dict(await p.eval("[...document.fonts].map((f) => [f.family.replace(/\"/g, ''), f.status])"))
    # The menu's two faces are loaded before it shows; the score's face waits until a score is shown.
    check(faces.get("Porukami PGothic") == "loaded" and faces.get("Porukami Gothic") == "loaded"
          and "Porukami Sans" in faces, "web fonts: %r" % faces)
    # What Chromium actually drew each text with: the page's own faces, all of each text's glyphs.
    await p.send("DOM.enable")
    await p.send("CSS.enable")
    root = (await p.send("DOM.getDocument"))["root"]["nodeId"]
    for name, face in (("Label1", "Porukami PGothic"), ("Command1(2)", "Porukami Gothic")):
        node = (await p.send("DOM.querySelector", nodeId=root, selector='[data-name="%s"]' % name))["nodeId"]
        used = (await p.send("CSS.getPlatformFontsForNode", nodeId=node))["fonts"]
        check([(f["familyName"], f["isCustomFont"]) for f in used] == [(face, True)],
              "%s is drawn with %r" % (name, used))
    dark = await p.eval("""(() => {
      const ink = (weight) => {
        const c = document.createElement('canvas'); c.width = 300; c.height = 40;
        const x = c.getContext('2d'); x.font = weight + ' 23px "Porukami PGothic"'; x.fillText('練習内容', 2, 30);
        return x.getImageData(0, 0, 300, 40).data.filter((v, i) => i % 4 === 3 && v > 128).length;
      };
      return [ink('normal'), ink('bold')];
    })()""")
    check(dark[1] > dark[0] * 1.15, "bold text is not heavier than regular: %r" % dark)


# ---- offline and installable ---------------------------------------------------------------------------------

@test
async def works_offline_once_loaded(ctx):
    p = await ctx.page(1024, 768)
    await p.eval("navigator.serviceWorker.ready.then(() => true)")
    cached = await p.eval("caches.keys().then((k) => caches.open(k.find((n) => n.startsWith('porukami-'))))"
                          ".then((c) => c.keys()).then((r) => r.map((x) => new URL(x.url).pathname))")
    for needed in ("/", "/porukami.wasm", "/porukami.js", "/app.js", "/notice.js", "/fonts/pgothic.woff2",
                   "/pictures/haniwa_smashed.svg", "/manifest.webmanifest"):
        check(needed in cached, "%s is not cached: %r" % (needed, cached))
    # What only an installing browser fetches is left to it.
    check(not [c for c in cached if c.startswith("/icons/")], "icons are kept: %r" % cached)
    manifest = await p.eval("fetch('manifest.webmanifest').then((r) => r.json())")
    check(manifest["name"] == "ポルカミ" and any(i["sizes"] == "512x512" for i in manifest["icons"]), "manifest")
    await p.send("Network.enable")
    await p.send("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1,
                 uploadThroughput=-1)
    ctx.server.close()  # nothing answers any more
    await ctx.load(p)
    await open_practice(p, 0)
    await start_level(p, 2)
    await p.wait_for("t.shown('Image_P1(0)')", timeout=5)
    check(await p.eval("t.painted('Image_P1(0)')") > 1000, "the haniwa is not drawn offline")
    await p.screenshot(ctx.shot("offline"))


# ---- delivery: one version at a time, damaged files, the strict policy, offline without the extras ---------

POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'"
BROKEN = "ポルカミを読み込めませんでした。ページを再読み込みしてください。直らないときは管理している人に知らせてください。"
FROM_A_FOLDER = re.compile(r"^このページはウェブサーバーから開いてください。フォルダーやUSBメモリから遊ぶときは "
                           r"porukami-\d+\.\d+\.\d+\.html を開いてください。$")
DAY = 24 * 3600


def put_site(source, folder, age=DAY):
    """Makes `folder` hold exactly the files of `source`, dated `age` seconds back: files copied onto a
    plain static server a while ago, which it sends with that Last-Modified and no Cache-Control, so that
    the browser's HTTP cache counts them fresh for hours."""
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(source, folder)
    stamp = time.time() - age
    for root, _, names in os.walk(folder):
        for name in names:
            os.utime(os.path.join(root, name), (stamp, stamp))


def digests(folder):
    """Path -> SHA-256 of every file of a site; the folder's own address is its index.html."""
    table = {}
    for root, _, names in os.walk(folder):
        for name in names:
            full = os.path.join(root, name)
            with open(full, "rb") as f:
                table[os.path.relpath(full, folder).replace(os.sep, "/")] = hashlib.sha256(f.read()).hexdigest()
    table[""] = table["index.html"]
    return table


def make_version_2(v1, v2):
    """A second build of the same page: every file the page fetches that can carry a mark carries one (the
    fonts and icons stay as they were, as they often do between versions); the service worker is version
    1's with version 2's name and digests."""
    shutil.copytree(v1, v2)
    marks = {".html": b"<!-- v2 -->\n", ".svg": b"<!-- v2 -->\n", ".js": b"\n// v2\n", ".css": b"\n/* v2 */\n",
             ".webmanifest": b"\n", ".wasm": b"\x00\x03\x02v2"}  # the last: a custom section named "v2"
    for path in digests(v1):
        ext = os.path.splitext(path)[1]
        if path and path != "sw.js" and ext in marks:
            with open(os.path.join(v2, path), "ab") as f:
                f.write(marks[ext])
    old, new = digests(v1), digests(v2)
    with open(os.path.join(v1, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    v1_name = re.search(r"(?<![0-9a-f])[0-9a-f]{16}(?![0-9a-f])", worker).group(0)
    v2_name = hashlib.sha256(v1_name.encode()).hexdigest()[:16]
    worker = worker.replace(v1_name, v2_name)
    for path, digest in old.items():
        worker = worker.replace(digest, new[path])
    with open(os.path.join(v2, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    return v1_name, v2_name


class Answers:
    """Every answer a page got, read back from the browser's network log: path -> SHA-256 of the body."""

    def __init__(self, p):
        self.p = p
        self.urls = {}
        p.on("Network.responseReceived", lambda e: self.urls.__setitem__(e["requestId"], e["response"]["url"]))

    async def start(self):
        await self.p.send("Network.enable", maxTotalBufferSize=64 * 1024 * 1024)

    def clear(self):
        self.urls = {}

    async def bodies(self, base):
        out = {}
        for request, url in list(self.urls.items()):
            if not url.startswith(base) or url.endswith("?probe"):
                continue
            try:
                r = await self.p.send("Network.getResponseBody", requestId=request)
            except cdp.CdpError:
                continue  # an answer without a body: cancelled, or not modified
            body = base64.b64decode(r["body"]) if r["base64Encoded"] else r["body"].encode()
            out[url[len(base):].split("?")[0]] = hashlib.sha256(body).hexdigest()
        return out


def version_of(files, tables):
    """The one version all of `files` belong to; a file both versions share says nothing."""
    versions = set(tables)
    telling = 0
    for path, digest in files.items():
        if path == "sw.js":
            continue
        matches = {v for v, table in tables.items() if table.get(path) == digest}
        check(matches, "%s is of no version" % (path or "/"))
        if matches != set(tables):
            telling += 1
        versions &= matches
        check(versions, "files of two versions: %s is of %s, what came before it of another: %r"
              % (path or "/", matches, sorted(files)))
    check(telling >= 5, "only %d of the files tell the versions apart" % telling)
    return versions.pop()


# Every file the page would get if it asked for it now, by path (asked with a mark the log leaves out).
PAGE_FILES = """(async (paths) => {
  const hex = (b) => [...new Uint8Array(b)].map((x) => x.toString(16).padStart(2, '0')).join('');
  const out = {};
  for (const path of paths) {
    const r = await fetch((path || './') + '?probe');
    if (r.ok) out[path] = hex(await crypto.subtle.digest('SHA-256', await r.arrayBuffer()));
  }
  return out;
})(%s)"""

# What the service worker keeps: cache name -> path -> SHA-256.
KEPT = """(async () => {
  const hex = (b) => [...new Uint8Array(b)].map((x) => x.toString(16).padStart(2, '0')).join('');
  const out = {};
  for (const name of await caches.keys()) {
    if (!/^porukami-[0-9a-f]+$/.test(name)) continue;
    const cache = await caches.open(name);
    out[name] = {};
    for (const request of await cache.keys()) {
      const body = await (await cache.match(request)).arrayBuffer();
      out[name][new URL(request.url).pathname.slice(1)] = hex(await crypto.subtle.digest('SHA-256', body));
    }
  }
  return out;
})()"""

WORKER_SETTLED = ("navigator.serviceWorker.getRegistration().then((r) => "
                  "!r || (!r.installing && !r.waiting) ? 'settled' : null)")
NOTICE = ("(() => { const n = document.getElementById('notice'); "
          "return n && !n.hidden && n.offsetHeight > 0 ? n.textContent : null; })()")


async def until(p, promise, timeout=10):
    """Waits until the JS expression `promise`, asked again and again, gives something truthy."""
    end = time.monotonic() + timeout
    while True:
        value = await p.eval(promise)
        if value:
            return value
        if time.monotonic() > end:
            raise cdp.CdpError("timed out waiting for: " + promise)
        await asyncio.sleep(0.05)


async def visit(p, url, reload=False):
    """Opens `url` the way a visitor does (or, with `reload`, reloads the page), and waits for the page
    that stays: after a failed visit, the page loads once more on its own (fetching afresh what failed)."""
    await (p.reload() if reload else p.navigate(url))
    for _ in range(200):
        try:
            if await p.eval("document.readyState === 'complete' && localStorage.getItem('porukami-retry') !== 'done'"):
                break
        except cdp.CdpError:
            pass  # the page is being replaced
        await asyncio.sleep(0.05)
    await p.eval("window.porukami.ready")
    await p.eval(PAGE_HELPERS)


async def plays(p):
    """A game starts and its first figure is drawn."""
    await open_practice(p, 0)
    await start_level(p, 2)
    await p.wait_for("t.shown('Image_P1(0)') && t.painted('Image_P1(0)') > 1000", timeout=5)


@test
async def updates_never_mix_versions(ctx):
    tmp = tempfile.mkdtemp(prefix="porukami-update-")
    try:
        v2, served = os.path.join(tmp, "v2"), os.path.join(tmp, "served")
        v1_name, v2_name = make_version_2(ctx.site, v2)
        tables = {"v1": digests(ctx.site), "v2": digests(v2)}
        put_site(ctx.site, served)
        server = cdp.Server(served)
        p = await ctx.blank_page(1024, 768)
        answers = Answers(p)
        await answers.start()
        await visit(p, server.url)
        await p.wait_for("navigator.serviceWorker.controller", timeout=10)
        await asyncio.sleep(0.5)  # the pictures drawn ahead
        check(version_of(await answers.bodies(server.url), tables) == "v1", "the first visit is not of version 1")
        # Version 2 half uploaded (its WebAssembly cut short): the visitor goes on with the whole of version 1.
        put_site(v2, served)
        cut(os.path.join(served, "porukami.wasm"))
        for n in range(2):
            answers.clear()
            await visit(p, server.url, reload=n == 1)
            # The check the browser makes after a visit, made now, and its install attempt over.
            await p.eval("navigator.serviceWorker.getRegistration().then((r) => r.update()).then(() => 1, () => 1)")
            await until(p, WORKER_SETTLED)
            await asyncio.sleep(0.5)
            check(version_of(await answers.bodies(server.url), tables) == "v1", "a half-uploaded version 2 was used")
        check(list(await p.eval(KEPT)) == ["porukami-" + v1_name], "a half-uploaded version 2 was kept")
        await plays(p)
        put_site(v2, served)
        seen = []
        for n in range(1, 5):
            answers.clear()
            await visit(p, server.url, reload=n % 2 == 0)
            if n == 1:
                # A game under way while version 2 gets ready beside it: it plays on, on version 1.
                await open_practice(p, 0)
                await start_level(p, 2)
                await until(p, "caches.has('porukami-%s').then((has) => has && %s)" % (v2_name, WORKER_SETTLED), 15)
                now = await p.eval(PAGE_FILES % [k for k in tables["v1"] if k != "sw.js"])
                check(version_of(now, tables) == "v1", "the open page would now get version 2's files")
                await p.wait_for("t.shown('Image_P1(0)') && t.painted('Image_P1(0)') > 1000", timeout=5)
                check(await p.eval("window.porukami.snapshot().record.Stage_State") >= 3, "the game stopped")
            await asyncio.sleep(0.5)
            seen.append(version_of(await answers.bodies(server.url), tables))
        report("versions on the visits after the update: %s" % " ".join(seen))
        check(seen[-1] == "v2" and seen[-2] == "v2", "version 2 never reached the visitor: %s" % seen)
        check(seen.index("v2") <= 2, "version 2 came only on visit %d" % (seen.index("v2") + 1))
        # Version 1 goes once no page uses it: a visit a while after the last page of version 1 closed.
        await asyncio.sleep(11)
        await visit(p, server.url)
        try:
            await until(p, "caches.keys().then((k) => k.filter((n) => /^porukami-[0-9a-f]+$/.test(n)).length === 1)", 5)
        except cdp.CdpError:
            pass  # said below
        kept = await p.eval(KEPT)
        check(list(kept) == ["porukami-" + v2_name], "kept versions %r (version 1 is %s)" % (list(kept), v1_name))
        check(kept["porukami-" + v2_name] == {k: v for k, v in tables["v2"].items() if k in kept["porukami-" + v2_name]}
              and len(kept["porukami-" + v2_name]) > 40, "version 2 is not kept as built")
        check(not p.errors, "page errors: %r" % p.errors)
        server.close()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def cut(path):
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data[:len(data) // 2])


def empty(path):
    open(path, "wb").close()


def error_page(path):
    with open(path, "w", encoding="utf-8") as f:
        f.write("<!doctype html><title>Not Found</title><h1>Not Found</h1><p>The requested URL was not found.</p>\n")


async def check_damage(ctx, cases):
    """For each case: the page says what to do; the worker keeps nothing damaged; once the server is
    repaired (its files as they were, with their old dates) the next visit plays."""
    tmp = tempfile.mkdtemp(prefix="porukami-damage-")
    intact = digests(ctx.site)
    try:
        for k, (what, path, damage, types) in enumerate(cases):
            folder = os.path.join(tmp, str(k))
            put_site(ctx.site, folder)
            if damage == "missing":
                os.remove(os.path.join(folder, path))
            elif damage:
                damage(os.path.join(folder, path))
            server = cdp.Server(folder, types=types)
            p = await ctx.browser.new_page(1024, 768)
            await p.navigate(server.url)
            try:
                said = await p.wait_for(NOTICE, timeout=10)
            except cdp.CdpError:
                raise Failure("%s: no message on the page" % what)
            check(said == BROKEN, "%s: the page says %r" % (what, said))
            # Outside the game's windows.
            overlap = await p.eval("""(() => {
              const n = document.getElementById('notice').getBoundingClientRect();
              return ['menu', 'stage'].filter((id) => {
                const w = document.getElementById(id);
                if (w.hidden) return false;
                const r = w.getBoundingClientRect();
                return r.left < n.right && n.left < r.right && r.top < n.bottom && n.top < r.bottom;
              });
            })()""")
            check(not overlap, "%s: the message covers %r" % (what, overlap))
            await p.screenshot(ctx.shot("damaged-" + re.sub(r"[^a-z0-9]+", "-", what.lower()).strip("-")))
            await until(p, WORKER_SETTLED)
            for name, files in (await p.eval(KEPT)).items():
                bad = [f for f, digest in files.items() if intact.get(f) != digest]
                check(not bad, "%s: the worker keeps %r damaged in %s" % (what, bad, name))
            put_site(ctx.site, folder)
            if types:
                server.close()
                server = cdp.Server(folder, port=server.port)
            try:
                await visit(p, server.url, reload=True)  # as the message asks
                await plays(p)
            except (cdp.CdpError, asyncio.TimeoutError) as e:
                raise Failure("%s: after the repair the page does not play: %s" % (what, e))
            check(not await p.eval(NOTICE), "%s: the message stays after the repair" % what)
            report("%s: said so; played after the repair" % what)
            await ctx.browser.close_page(p)
            server.close()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


@test
async def a_damaged_core_says_so_and_is_not_kept(ctx):
    await check_damage(ctx, [
        ("the WebAssembly cut in half", "porukami.wasm", cut, None),
        ("the WebAssembly empty", "porukami.wasm", empty, None),
        ("the WebAssembly missing", "porukami.wasm", "missing", None),
        ("an HTML error page for the WebAssembly", "porukami.wasm", error_page, None),
        ("porukami.js cut in half", "porukami.js", cut, None),
        ("porukami.js missing", "porukami.js", "missing", None),
    ])


@test
async def a_damaged_page_says_so_and_is_not_kept(ctx):
    await check_damage(ctx, [
        ("app.js missing", "app.js", "missing", None),
        ("a font missing", "fonts/gothic.woff2", "missing", None),
        ("a picture missing", "pictures/haniwa_up.svg", "missing", None),
        ("the style sheet sent as text/plain", "style.css", None, {".css": "text/plain"}),
    ])


@test
async def the_site_opened_from_a_folder_says_so(ctx):
    p = await ctx.browser.new_page(1024, 768)
    await p.navigate("file://" + os.path.abspath(os.path.join(ctx.site, "index.html")))
    said = await p.wait_for(NOTICE, timeout=5)
    check(FROM_A_FOLDER.match(said), "the page says %r" % said)
    await p.screenshot(ctx.shot("from-a-folder"))


@test
async def plays_under_the_strict_content_security_policy(ctx):
    server = cdp.Server(ctx.site, headers={"Content-Security-Policy": POLICY})
    p = await ctx.blank_page(1024, 768)
    await p.send("Page.addScriptToEvaluateOnNewDocument", source=(
        "window.violations = []; document.addEventListener('securitypolicyviolation', "
        "(e) => violations.push(e.violatedDirective + ' ' + e.blockedURI));"))
    try:
        await visit(p, server.url)
    except cdp.CdpError as e:
        raise Failure("the page does not start under the policy: %s; %r" % (e, p.errors))
    await play_perfect_click_game(ctx, p)
    check(not await p.eval("window.violations"), "blocked: %r" % await p.eval("window.violations"))
    policy = await p.eval("(document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]') || {}).content")
    check(policy == POLICY, "the page's own policy is %r" % policy)
    server.close()


@test
async def offline_without_the_optional_files(ctx):
    tmp = tempfile.mkdtemp(prefix="porukami-optional-")
    try:
        for what, paths in (("no icons", ["icons/icon-192.png", "icons/icon-512.png"]),
                            ("no manifest", ["manifest.webmanifest"])):
            folder = os.path.join(tmp, what.replace(" ", "-"))
            put_site(ctx.site, folder)
            for path in paths:
                os.remove(os.path.join(folder, path))
            server = cdp.Server(folder)
            p = await ctx.blank_page(1024, 768)
            await visit(p, server.url)
            try:
                await p.wait_for("navigator.serviceWorker.controller", timeout=10)
            except cdp.CdpError:
                raise Failure("%s: the service worker never took over" % what)
            kept = next(iter((await p.eval(KEPT)).values()))
            check("porukami.wasm" in kept and "" in kept and not [k for k in kept if k.startswith("icons/")],
                  "%s: kept %r" % (what, sorted(kept)))
            await p.send("Network.enable")
            await p.send("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1,
                         uploadThroughput=-1)
            server.close()
            await visit(p, server.url)
            await plays(p)
            report("%s: plays offline" % what)
            await ctx.browser.close_page(p)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def report(line):
    print("    " + line, flush=True)


async def main(site, names):
    shots = os.path.join(os.path.dirname(os.path.abspath(site)), "screenshots")
    os.makedirs(shots, exist_ok=True)
    failed = []
    selected = [t for t in TESTS if not names or t.__name__ in names]
    # The offline test ends the server; it runs last.
    selected.sort(key=lambda t: t.__name__ == "works_offline_once_loaded")
    for fn in selected:
        server = cdp.Server(site)
        browser = await cdp.Browser().start()
        started = time.monotonic()
        try:
            await asyncio.wait_for(fn(Context(browser, server, shots, site)), 180)
            print("PASS %s (%.1f s)" % (fn.__name__, time.monotonic() - started), flush=True)
        except Exception as e:  # noqa: BLE001
            failed.append(fn.__name__)
            print("FAIL %s: %s" % (fn.__name__, e), flush=True)
            traceback.print_exc()
        finally:
            await browser.close()
            try:
                server.close()
            except Exception:  # noqa: BLE001
                pass
    print("%d of %d web tests passed; screenshots in %s" % (len(selected) - len(failed), len(selected), shots))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(asyncio.run(main(sys.argv[1], sys.argv[2:])))
