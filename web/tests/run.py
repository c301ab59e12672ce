#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The web edition in a real browser: Debian's headless Chromium, real mouse input over the DevTools protocol.
Chromium runs play.py's tests for every browser and the ones below, which need the protocol's own means.

Usage: run.py SITE_DIR [TEST_NAME...]
Screenshots go to SITE_DIR/../screenshots.
"""
import asyncio
import base64
import hashlib
import io
import math
import os
import re
import shutil
import sys
import tempfile
import time

import numpy
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import cdp  # noqa: E402
import make_sw  # noqa: E402
import play  # noqa: E402
from play import PAGE_HELPERS, Failure, check, click_control, open_practice, report, start_level  # noqa: E402

# The tests that any browser runs, then those that need the DevTools protocol.
TESTS = list(play.SHARED_TESTS)


def test(fn):
    TESTS.append(fn)
    return fn


# ---- input that a browser handles differently from a desktop window ------------------------------------------

@test
async def hidden_page_shows_the_on_time_state_on_return(ctx):
    """A game on a hidden page: the browser wakes its timer once a second, then (frozen) not at all, and the
    window shrinks meanwhile. The first frame after return shows every tick that came due, from the new
    layout; no held-back tick runs after it."""
    p = await ctx.page(1024, 768)
    await open_practice(p, 0)
    await click_control(p, "Command_Level(2)")
    await p.wait_for("t.shown('Image_P1(0)')", timeout=5)
    area_before = (await p.eval("window.porukami.snapshot()"))["record"]["Area_Width"]
    window = await ctx.browser.send("Browser.getWindowForTarget", {"targetId": p.target_id})
    await ctx.browser.send("Browser.setWindowBounds", {"windowId": window["windowId"],
                                                       "bounds": {"windowState": "minimized"}})
    check(await p.eval("document.visibilityState") == "hidden", "the minimised page is not hidden")
    # The first frame after return, and the ticks of the frames after it.
    await p.eval("""window.shown = { frames: [] };
      requestAnimationFrame(function frame() {
        shown.frames.push({ now: performance.now(), ticks: window.porukami.trace.ticks.length,
                            record: shown.frames.length ? null : window.porukami.snapshot().record,
                            haniwa: shown.frames.length ? null : t.box('Image_P1(0)') });
        if (shown.frames.length < 90) requestAnimationFrame(frame);
      }); true""")
    await asyncio.sleep(2.5)
    await p.send("Page.setWebLifecycleState", state="frozen")
    await p.set_viewport(800, 600)
    await asyncio.sleep(3.5)
    await p.send("Page.setWebLifecycleState", state="active")
    await ctx.browser.send("Browser.setWindowBounds", {"windowId": window["windowId"],
                                                       "bounds": {"windowState": "normal"}})
    await p.wait_for("shown.frames.length >= 90", timeout=10)
    trace = await p.eval("window.porukami.trace")
    shown = await p.eval("window.shown")
    settled = (await p.eval("window.porukami.snapshot()"))["record"]
    start = next(e for e in trace["events"] if e["name"] == "Command_Level(2)")["at"]
    ticks = [tk for tk in trace["ticks"] if tk["at"] >= start]
    t0 = ticks[0]["due"] - 500
    # 上級: 500 to "Go!!", 500 to play, 500 to the first pop-up; each round 100 rising, 800 up, 100 sinking, 800.
    schedule = [500, 1000, 1500]
    for _ in range(20):
        schedule += [schedule[-1] + 100, schedule[-1] + 900, schedule[-1] + 1000, schedule[-1] + 1800]
    dues = [tk["due"] - t0 for tk in ticks]
    check(dues == schedule[:len(dues)], "due times %r, expected %r" % (dues, schedule[:len(dues)]))
    first = shown["frames"][0]
    came_due = [d for d in schedule if t0 + d <= first["now"] - 20]
    ran = [tk for tk in ticks if tk["at"] <= first["now"]]
    report("hidden %.0f ms; %d ticks came due, %d had run by the first frame" % (
        first["now"] - t0 - 1500, len(came_due), len(ran)))
    check(len(came_due) > 8, "too few ticks came due while hidden: %d" % len(came_due))
    check(len(ran) >= len(came_due), "the first frame after return shows %d of the %d ticks that came due"
          % (len(ran), len(came_due)))
    held = [(tk["due"] - t0, round(tk["at"] - tk["due"], 1)) for tk in ticks if tk["at"] > first["now"]
            and tk["at"] - tk["due"] > 20]
    check(not held, "held-back ticks ran after the first frame (due, late): %r" % held)
    rec = first["record"]
    check(rec["Area_Width"] == settled["Area_Width"] != area_before,
          "the first frame used a play field %d wide; the layout for the page now gives %d (before: %d)"
          % (rec["Area_Width"], settled["Area_Width"], area_before))
    if first["haniwa"]:
        check(first["haniwa"]["x"] + first["haniwa"]["w"] <= 800 and first["haniwa"]["y"] + first["haniwa"]["h"] <= 600,
              "the haniwa is outside the page: %r" % first["haniwa"])
    check(not p.errors, "page errors: %r" % p.errors)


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
    snap = await play.snapshot(p)
    check(snap["record"]["Mode_No"] == 0, "the drag goes on after the release outside")
    normal = await p.eval("t.picture('Image_P3(0)') === window.porukami.snapshot().record.Item_No + %d"
                          % (await p.eval("window.porukami.pictures().findIndex((x) => x.resource.includes('prize_01'))") - 1))
    check(normal, "the prize keeps its grabbed look")
    # Moving the pointer back without a button moves nothing.
    await p.mouse("mouseMoved", 400, 300)
    after = await p.eval("t.box('Image_P3(0)')")
    check(after and abs(after["cx"] - held["cx"]) <= 1, "the prize moved after the drag ended: %r" % after)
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
            // is alpha − channel, which for an opaque pixel is 255 − channel. (Firefox rounds its
            // premultiplied translucent pixels one step apart from this, so the test is Chromium's.)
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


@test
async def score_digits_stay_on_one_grid(ctx):
    """Counting 10/10/20 on to 10/11/20 changes the one digit's pixels only: no pair of digits is kerned."""
    p = await ctx.page(1024, 768)
    await open_practice(p, 0)

    async def shots(kerning):
        # A copy of the score label, styled as the page styles it, on a white ground where it can be seen.
        await p.eval("""(() => {
          const score = t.el('Label_Score');
          const c = document.createElement('div');
          c.className = score.className;
          c.style.cssText = score.style.cssText;
          c.id = 'grid';
          Object.assign(c.style, {left: '100px', top: '200px', width: '48px', height: '20px', background: '#ffffff',
                                  textAlign: 'right', color: '#ff0000'});
          if (%s) c.style.fontKerning = 'normal';
          c.textContent = '10/10/20';
          document.getElementById('stage').appendChild(c);
          return true;
        })()""" % ("true" if kerning else "false"))
        images = []
        for text in ("10/10/20", "10/11/20"):
            await p.eval("document.getElementById('grid').textContent = %r" % text)
            await p.eval("new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))")
            r = await p.send("Page.captureScreenshot", format="png",
                             clip={"x": 100, "y": 200, "width": 48, "height": 20, "scale": 1})
            images.append(numpy.asarray(Image.open(io.BytesIO(base64.b64decode(r["data"]))).convert("RGB"), dtype=int))
        cell = await p.eval("""(() => {
          const range = document.createRange();
          const node = document.getElementById('grid').firstChild;
          range.setStart(node, 4);
          range.setEnd(node, 5);
          const b = range.getBoundingClientRect();
          return [b.left - 100, b.right - 100];
        })()""")
        await p.eval("document.getElementById('grid').remove()")
        keep = [x for x in range(48) if x < math.floor(cell[0]) - 1 or x > math.ceil(cell[1])]
        a, b = images[0][:, keep, 1], images[1][:, keep, 1]
        return int((abs(a - b) > 24).sum()), int((a < 200).sum())

    differing, inked = await shots(kerning=False)
    check(inked > 60, "too little of the score compared: %d pixels" % inked)
    check(differing == 0, "%d pixels outside the changed digit moved" % differing)
    # The same with pair kerning on moves the other digits: the face kerns "11", so the check above can fail.
    kerned, _ = await shots(kerning=True)
    check(kerned > 0, "kerning moved nothing: the check proves nothing here")
    report("pixels moved outside the changed digit: %d without kerning, %d with" % (differing, kerned))


# ---- offline and installable ---------------------------------------------------------------------------------

@test
async def a_small_viewport_lays_out_the_least_window_and_scrolls(ctx):
    """Below 640 × 456 the practice window keeps that size and the page scrolls; sprites stay on a resize."""
    p = await ctx.page(1024, 768)
    await open_practice(p, 0)
    await start_level(p, 0)
    await p.wait_for("t.shown('Image_P1(0)')", timeout=10)
    before = await p.eval("t.el('Image_P1(0)').getBoundingClientRect().toJSON()")
    await p.set_viewport(500, 360)
    await p.wait_for("window.porukami.snapshot().record.Area_Width === 635")
    rec = (await p.eval("window.porukami.snapshot()"))["record"]
    check(rec["Area_Height"] == 456 - 93, "play field %r" % rec)
    title = await p.eval("t.box('Image_Title(0)')")
    check(title["x"] >= 0, "the title lies off the left of the page: %r" % title)
    scroll = await p.eval("[document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight]")
    check(scroll == [640, 456], "the page scrolls over %r" % scroll)
    after = await p.eval("t.el('Image_P1(0)').getBoundingClientRect().toJSON()")
    check((after["x"], after["y"]) == (before["x"], before["y"]), "the haniwa moved: %r, %r" % (before, after))
    # The status bar is at the bottom of the window, reached by scrolling.
    await p.eval("window.scrollTo(0, 1000)")
    status = await p.eval("document.querySelector('[data-name=\"Base_Status\"]').getBoundingClientRect().toJSON()")
    check(status["bottom"] == 360, "the status bar ends at %r" % status)
    await p.screenshot(ctx.shot("stage-500x360-scrolled"))
    check(not p.errors, "page errors: %r" % p.errors)


@test
async def zooming_keeps_the_looks_of_one_pixel_density(ctx):
    """Every zoom draws the window's pictures again for the new density; the looks kept for the old one go,
    so zooming to and fro keeps no more canvases than one density needs."""
    p = await ctx.page(1024, 768)
    await open_practice(p, 1)

    async def zoom(z):
        await p.send("Emulation.setDeviceMetricsOverride", width=round(1024 / z), height=round(768 / z),
                     deviceScaleFactor=z, mobile=False)
        await p.wait_for("window.devicePixelRatio === %r" % z)
        await p.eval("new Promise((r) => requestAnimationFrame(() => r(true)))")
        # Each picture shown at the new density, drawn.
        wrong = await p.eval("""[...document.querySelectorAll('#stage canvas')].filter((c) => t.shown(c.dataset.name))
          .filter((c) => c.width !== Math.round(c.box.width * devicePixelRatio) || (c.model.picture && !t.painted(c.dataset.name)))
          .map((c) => c.dataset.name)""")
        check(not wrong, "at zoom %r not drawn for the density: %r" % (z, wrong))

    async def nodes():
        await p.send("HeapProfiler.collectGarbage")
        return (await p.send("Memory.getDOMCounters"))["nodes"]

    # The practice's drawings load as its window opens, each a document of its own: counted once all are in.
    documents = []
    while len(documents) < 5 or len(set(documents[-5:])) > 1:
        check(len(documents) < 100, "the practice's drawings never finished loading: %r" % documents[-5:])
        documents.append((await p.send("Memory.getDOMCounters"))["documents"])
        await asyncio.sleep(0.1)
    await zoom(1.5)
    await zoom(1)
    one_density = await nodes()
    for z in (1.25, 1.5, 1.75, 2, 2.5, 3, 1):
        await zoom(z)
    after = await nodes()
    check(after <= one_density, "zooming kept canvases: %d nodes, %d at one density" % (after, one_density))
    check(not p.errors, "page errors: %r" % p.errors)


@test
async def works_offline_once_loaded(ctx):
    p = await ctx.page(1024, 768)
    await p.eval("navigator.serviceWorker.ready.then(() => true)")
    cached = await p.eval("caches.keys().then((k) => caches.open(k.find((n) => n.startsWith('porukami-'))))"
                          ".then((c) => c.keys()).then((r) => r.map((x) => new URL(x.url).pathname))")
    for needed in ("/", "/porukami.wasm", "/app.js", "/notice.js", "/fonts/pgothic.woff2",
                   "/pictures/haniwa_smashed.svg", "/manifest.webmanifest"):
        check(needed in cached, "%s is not cached: %r" % (needed, cached))
    # What only an installing browser fetches is left to it.
    check(not [c for c in cached if c.startswith(("/icons/", "/screenshots/"))], "install-only files kept: %r" % cached)
    manifest = await p.eval("fetch('manifest.webmanifest').then((r) => r.json())")
    check(manifest["name"] == "ポルカミ" and any(i["sizes"] == "512x512" for i in manifest["icons"]), "manifest")
    await p.set_offline()
    ctx.server.close()  # nothing answers any more
    await ctx.load(p)
    await open_practice(p, 0)
    await start_level(p, 2)
    await p.wait_for("t.shown('Image_P1(0)')", timeout=5)
    check(await p.eval("t.painted('Image_P1(0)')") > 1000, "the haniwa is not drawn offline")
    await p.screenshot(ctx.shot("offline"))


# ---- the menu's first frame, which the page comes with ------------------------------------------------------

FIRST_FRAME_PAINTED = """(() => {
  const menu = document.getElementById('menu');
  if (!menu || menu.hidden || !menu.classList.contains('first')) return null;
  const ready = [...menu.querySelectorAll('img')].every((i) => i.complete && i.naturalWidth > 0) &&
    document.fonts.check('21px "Porukami Gothic"', '練習') && document.fonts.check('23px "Porukami PGothic"', '練習');
  return ready && new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true))));
})()"""
PICTURE_LEVELS = 12  # of 255, per channel: the mirrored look is turned over after rasterising, not before


def pixels(png):
    return numpy.asarray(Image.open(io.BytesIO(base64.b64decode(png))).convert("RGBA")).astype(int)


@test
async def the_menu_is_painted_before_the_core_and_its_takeover_shows_no_change(ctx):
    """With the core held back, the page shows the whole menu: the first frame written into it when the site
    was built. Once the core is up, its own menu takes the place of that frame, and no pixel of its text,
    frames or colours changes (the pictures within a few levels): at one and at two device pixels per CSS
    pixel, in an odd-sized viewport (the centring on whole pixels)."""
    server = cdp.Server(ctx.site)  # an origin no service worker serves
    try:
        for ratio, (width, height) in ((1, (1023, 767)), (2, (800, 601))):
            p = await ctx.blank_page(width, height)
            await p.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                         deviceScaleFactor=ratio, mobile=False)
            held = []
            p.on("Fetch.requestPaused", lambda e: held.append(e["requestId"]))
            await p.send("Fetch.enable", patterns=[{"urlPattern": "*/porukami.wasm"}])
            await p.send("Page.navigate", url=server.url)
            await until(p, FIRST_FRAME_PAINTED)
            check(held and not await p.eval("!!window.porukami.enums()"), "the core was not held back")
            before = pixels((await p.send("Page.captureScreenshot", format="png"))["data"])
            for request in held:
                await p.send("Fetch.continueRequest", requestId=request)
            await p.eval("window.porukami.ready.then(() => true)")
            await p.eval(PAGE_HELPERS)
            await p.wait_for("[...document.querySelectorAll('#menu canvas')].every((c) => c.drawn > 0)")
            await p.eval("new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))")
            check(not await p.eval("document.querySelector('#menu.first, #menu img')"), "the first frame is still there")
            after = pixels((await p.send("Page.captureScreenshot", format="png"))["data"])
            check(before.shape == after.shape == (height * ratio, width * ratio, 4), "screenshot sizes")
            # Text, frames and colours stay exactly; a picture's look, which the core makes on a canvas, may
            # be rasterised a few levels apart from the browser's own drawing of it in the first frame.
            change = numpy.abs(before - after).max(axis=2)
            pictures = numpy.zeros(change.shape, bool)
            for name in ("Image1(0)", "Image1(1)"):
                r = await p.eval("(() => { const r = t.el(%r).getBoundingClientRect(); "
                                 "return [r.left, r.top, r.right, r.bottom]; })()" % name)
                x0, y0, x1, y1 = (round(v * ratio) for v in r)
                pictures[y0:y1, x0:x1] = True
            elsewhere = numpy.argwhere((change > 0) & ~pictures)
            in_pictures = int(change[pictures].max())
            if len(elsewhere) or in_pictures > PICTURE_LEVELS:
                Image.fromarray(before.astype(numpy.uint8)).save(ctx.shot("first-frame-%dx" % ratio))
                Image.fromarray(after.astype(numpy.uint8)).save(ctx.shot("taken-over-%dx" % ratio))
            check(not len(elsewhere), "at %d×: %d pixels changed when the core took over, e.g. at %r" % (
                ratio, len(elsewhere), elsewhere[:5].tolist()))
            check(in_pictures <= PICTURE_LEVELS, "at %d×: the pictures changed by %d levels" % (ratio, in_pictures))
            report("at %d×: the pictures changed by at most %d levels, nothing else" % (ratio, in_pictures))
            # The menu plays: its first button opens the click practice.
            await click_control(p, "Command1(0)")
            await p.wait_for("t.box('Command_Level(0)')", timeout=5)
            await ctx.browser.close_page(p)
    finally:
        server.close()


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
GAME_SETTLED = ("Promise.race([new Promise((r) => setTimeout(() => r(1), 5000)), "
                "window.porukami && window.porukami.ready ? window.porukami.ready.then(() => 1, () => 1) : 1])")
REGISTERED = ("Promise.race([new Promise((r) => setTimeout(() => r(1), 10000)), "
              "window.porukami && window.porukami.registered ? window.porukami.registered.then(() => 1) : 1])")
NOTICE = ("(() => { const n = document.getElementById('notice'); "
          "return n && !n.hidden && n.offsetHeight > 0 ? n.textContent : null; })()")


# The menu's first frame on show, when no game took its place.
DEAD_MENU = "(() => { const m = document.querySelector('#menu.first'); return !!m && !m.hidden; })()"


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
            # Version 1's page is whole: what the worker found wrong with version 2 is none of its business.
            check(not await p.eval(NOTICE), "a page of version 1 says version 2 is damaged")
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
                # The page's own files: what the worker leaves to the network (the guides, say) is the server's.
                now = await p.eval(PAGE_FILES % [k for k in tables["v1"]
                                                  if k != "sw.js" and not k.startswith(make_sw.NOT_KEPT)])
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
            await p.eval(GAME_SETTLED)
            check(not await p.eval(DEAD_MENU), "%s: the menu's first frame stays, with no game behind it" % what)
            # The page registers its worker once the game is up, so no registration yet does not mean none
            # will come: the repair must not overtake an install still fetching the damaged files.
            await p.eval(REGISTERED)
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
        ("app.js cut in half", "app.js", cut, None),
    ])


@test
async def a_damaged_page_says_so_and_is_not_kept(ctx):
    await check_damage(ctx, [
        ("app.js missing", "app.js", "missing", None),
        ("a font missing", "fonts/gothic.woff2", "missing", None),
        ("a picture missing", "pictures/haniwa_up.svg", "missing", None),
        # What the menu does not show: found by the service worker as it keeps the version.
        ("a practice's picture cut in half", "pictures/prize_07_cow.svg", cut, None),
        ("the score's font missing", "fonts/sans-bold.woff2", "missing", None),
        ("the style sheet sent as text/plain", "style.css", None, {".css": "text/plain"}),
    ])


@test
async def the_site_opened_from_a_folder_says_so(ctx):
    p = await ctx.browser.new_page(1024, 768)
    await p.navigate("file://" + os.path.abspath(os.path.join(ctx.site, "index.html")))
    said = await p.wait_for(NOTICE, timeout=5)
    check(FROM_A_FOLDER.match(said), "the page says %r" % said)
    check(not await p.eval(DEAD_MENU), "the menu's first frame is shown, with no game behind it")
    await p.screenshot(ctx.shot("from-a-folder"))


@test
async def plays_with_the_module_sent_under_another_type(ctx):
    # As some plain servers send a file they have no type for.
    server = cdp.Server(ctx.site, types={".wasm": "application/octet-stream"})
    p = await ctx.blank_page(1024, 768)
    await visit(p, server.url)
    await plays(p)
    check(not await p.eval(NOTICE), "the page says %r" % await p.eval(NOTICE))
    server.close()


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
    await play.perfect_game(ctx, p, 0)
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


# Every test by its name, for the tools that run one on a page of their own.
globals().update((fn.__name__, fn) for fn in TESTS)
Context = play.Context

if __name__ == "__main__":
    sys.exit(asyncio.run(play.run(TESTS, sys.argv[1], sys.argv[2:], cdp.Browser, cdp.Server, "web")))
