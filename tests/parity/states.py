# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The states the parity test compares, played on the page by any browser bot, and how two renderings compare.

A bot is any object with these coroutines (tests/parity/parity.py wraps Chromium's DevTools session as one):
    load(url, preload)       opens the page, running the script `preload` before any of the page's own
    eval(expression)         the value of a JS expression, promises awaited
    click(x, y, button, count)  real pointer input at a place of the viewport
    screenshot()             the viewport as PNG bytes

render_states(bot, url) plays every state of STATES and returns {state: {"png": bytes, "controls":
{name: [x, y, w, h]}, "size": [w, h]}}, boxes in the window's client area, as parity_desktop writes them.
measure() and compare() turn two such renderings into a list of differences.
"""
import io

import numpy
from PIL import Image

# The wall clock both editions see: the random source is seeded from it when a practice window loads.
FROZEN_SECONDS = 1_700_000_000
CLIENT = (1024, 768)

STATES = ["menu"] + ["%s-%d" % (s, p) for p in range(4) for s in ("open", "play")] + ["perfect", "game-over"]

FREEZE = "(() => { const t = %d; Date.now = () => t; })();" % (FROZEN_SECONDS * 1000)

HELPERS = r"""
window.pt = {
  el: (name) => document.querySelector('[data-name="' + name + '"]'),
  shown: (name) => {
    const el = pt.el(name);
    if (!el) return false;
    for (let e = el; e && e !== document.body; e = e.parentElement) if (e.hidden) return false;
    return true;
  },
  picture: (name) => (pt.el(name) ? pt.el(name).model.picture : -1),
  text: (name) => (pt.shown(name) ? pt.el(name).textContent : ''),
  record: () => window.porukami.snapshot().record,
  centre: (name) => { const r = pt.el(name).getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; },
  up: () => window.porukami.pictures().findIndex((x) => x.resource.includes('haniwa_up')),
  // Every control shown, its box in the window's client area.
  boxes: (window_id) => {
    const root = document.getElementById(window_id);
    const o = root.getBoundingClientRect();
    const out = {};
    for (const el of root.querySelectorAll('[data-name]')) {
      if (el.classList.contains('line') || !pt.shown(el.dataset.name)) continue;
      const r = el.getBoundingClientRect();
      out[el.dataset.name] = [r.left - o.left, r.top - o.top, r.width, r.height];
    }
    return {controls: out, origin: [o.left, o.top], size: [o.width, o.height]};
  },
};
true
"""

# What each practice shows once its game is under way, as the desktop's harness waits for it too.
PLAYING = [
    "pt.shown('Image_P1(0)') && pt.picture('Image_P1(0)') === pt.up()",
    "[...Array(11).keys()].some((i) => pt.shown('Image_P2(' + i + ')'))",
    "pt.shown('Image_P3(0)')",
    "pt.shown('Label_P4') && pt.text('Label_P4') !== ''",
]


async def wait_for(bot, predicate, timeout=15.0):
    js = """new Promise((resolve) => {
        const until = performance.now() + %f;
        const check = () => {
            let v;
            try { v = (%s); } catch (e) { v = undefined; }
            if (v || performance.now() > until) return resolve(v || null);
            setTimeout(check, 4);
        };
        check();
    })""" % (timeout * 1000, predicate)
    value = await bot.eval(js)
    if value is None:
        raise AssertionError("timed out waiting for: " + predicate)
    return value


async def click(bot, name):
    x, y = await bot.eval("pt.centre(%r)" % name)
    await bot.click(x, y, "left", 1)


async def capture(bot, window_id):
    boxes = await bot.eval("pt.boxes(%r)" % window_id)
    png = await bot.screenshot()
    image = Image.open(io.BytesIO(png)).convert("RGB")
    ox, oy = (int(round(v)) for v in boxes["origin"])
    w, h = (int(round(v)) for v in boxes["size"])
    out = io.BytesIO()
    image.crop((ox, oy, ox + w, oy + h)).save(out, "PNG")
    return {"png": out.getvalue(), "controls": boxes["controls"], "size": [w, h]}


async def render_states(bot, url):
    states = {}
    await bot.load(url, FREEZE)
    await bot.eval("window.porukami.ready")
    await bot.eval(HELPERS)
    states["menu"] = await capture(bot, "menu")
    for p in range(4):
        await click(bot, "Command1(%d)" % p)
        await wait_for(bot, "pt.shown('Command_Level(0)') && window.porukami.snapshot().record.Area_Width > 0")
        states["open-%d" % p] = await capture(bot, "stage")
        await click(bot, "Command_Level(0)")
        await wait_for(bot, PLAYING[p], 20)
        states["play-%d" % p] = await capture(bot, "stage")
        await click(bot, "Command_End(0)")
        await wait_for(bot, "!pt.el('Command_End(1)').disabled")
        await click(bot, "Command_End(1)")
        await wait_for(bot, "pt.shown('Command1(0)')")
    for name, spare in (("perfect", 0), ("game-over", 1)):
        await click(bot, "Command1(0)")
        await wait_for(bot, "pt.shown('Command_Level(0)')")
        await click(bot, "Command_Level(2)")
        while True:
            v = await wait_for(bot, "(pt.shown('Label_Stage') && pt.record().Stage_State === 0) ? 'end' : "
                               "(pt.record().Stage_State === 3 && pt.record().Round_No >= %d && %s) ? 'up' : null"
                               % (spare, PLAYING[0]), 20)
            if v == "end":
                break
            await click(bot, "Image_P1(0)")
            await wait_for(bot, "pt.record().Stage_State !== 3 || pt.picture('Image_P1(0)') !== pt.up()")
        states[name] = await capture(bot, "stage")
        await click(bot, "Command_End(1)")
        await wait_for(bot, "pt.shown('Command1(0)')")
    return states


# ---- measuring ------------------------------------------------------------------------------------------------

def pixels(png):
    return numpy.asarray(Image.open(io.BytesIO(png)).convert("RGB"), dtype=numpy.int16)


def measure(image, box, ratio=1):
    """Background (the commonest colour inside the box's frame, within 16 levels) and ink (how far each pixel of the box is from
    it, summed where it is more than a tenth) of a box."""
    x, y, w, h = (int(round(v * ratio)) for v in box)
    area = image[max(0, y):y + h, max(0, x):x + w]
    part = area.reshape(-1, 3)
    if not len(part):
        return None, 0.0, None
    inner = image[max(0, y) + ratio:y + h - ratio, max(0, x) + ratio:x + w - ratio].reshape(-1, 3)
    # The commonest colour within 16 levels, averaged: the face of a shaded button as well as a flat ground.
    ground = inner if len(inner) else part
    levels, counts = numpy.unique(ground // 16, axis=0, return_counts=True)
    back = ground[(ground // 16 == levels[counts.argmax()]).all(axis=1)].mean(axis=0).round().astype(numpy.int16)
    cover = numpy.abs(part - back).max(axis=1) / 255.0
    # Where the ink lies: the box around the pixels it covers more than half, in logical pixels.
    dense = (cover > 0.5).reshape(area.shape[:2])
    cols, rows = numpy.where(dense.any(axis=0))[0], numpy.where(dense.any(axis=1))[0]
    extent = None
    if len(cols):
        extent = tuple(float(v) / ratio for v in (cols[0], rows[0], cols[-1] + 1, rows[-1] + 1))
    return tuple(int(c) for c in back), float(cover[cover > 0.1].sum()) / (ratio * ratio), extent


def compare(desktop, web, ink_tolerance=0.05):
    """Differences between two renderings of one state: controls shown, places, sizes, background, ink."""
    diffs = []
    d_img, w_img = pixels(desktop["png"]), pixels(web["png"])
    names = sorted(set(desktop["controls"]) | set(web["controls"]))
    for name in names:
        d, w = desktop["controls"].get(name), web["controls"].get(name)
        if d is None or w is None:
            diffs.append("%s shown only %s" % (name, "on the desktop" if w is None else "on the page"))
            continue
        if [round(v) for v in d] != [round(v) for v in w]:
            diffs.append("%s box desktop %r, page %r" % (name, d, [round(v, 1) for v in w]))
            continue
        d_back, d_ink, d_extent = measure(d_img, d, desktop.get("ratio", 1))
        w_back, w_ink, w_extent = measure(w_img, w)
        if d_back is None or w_back is None or max(abs(a - b) for a, b in zip(d_back, w_back)) > 3:
            diffs.append("%s background desktop %r, page %r" % (name, d_back, w_back))
        if abs(d_ink - w_ink) > ink_tolerance * max(d_ink, w_ink, 20):
            diffs.append("%s ink desktop %.0f, page %.0f (%.2f)" % (name, d_ink, w_ink, w_ink / max(d_ink, 1)))
        if (d_extent is None) != (w_extent is None) or \
                (d_extent and max(abs(a - b) for a, b in zip(d_extent, w_extent)) > 2):
            diffs.append("%s ink spans desktop %r, page %r" % (name, d_extent, w_extent))
    return diffs
