# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The page's tests that do not depend on the browser: helpers read into the page, the bot that plays a
perfect 上級 game of each practice through real input, the check of every control's box, and the runner.

A page is a cdp.Session (Chromium) or a bidi.Page (Firefox); both give send, eval, wait_for, mouse, click,
screenshot, set_viewport and navigate, and keep the page's errors in `errors` and the requests it made in
`requests` (url, method).
"""
import asyncio
import math
import os
import time
import traceback

class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def report(line):
    print("    " + line, flush=True)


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
    """What a test has at hand: its browser, the site's server, the screenshot folder, the site's folder."""

    def __init__(self, browser, server, shots, site=None, prefix=""):
        self.browser = browser
        self.server = server
        self.shots = shots
        self.site = site
        self.prefix = prefix
        self.others = []
        self.cleanup = []

    async def page(self, width=1024, height=768, browser=None):
        p = await self.blank_page(width, height, browser)
        await self.load(p)
        return p

    async def blank_page(self, width=1024, height=768, browser=None):
        """A page that notes its errors and requests, not yet anywhere."""
        return await (browser or self.browser).new_page(width, height)

    async def load(self, p, url=None):
        await p.navigate(url or self.server.url)
        await p.eval("window.porukami.ready")
        await p.eval(PAGE_HELPERS)

    async def other(self, kind):
        """A second browser for the test, of the other driver's `Browser` class; closed with the test."""
        b = await kind().start()
        self.others.append(b)
        return b

    def shot(self, name):
        return os.path.join(self.shots, self.prefix + name + ".png")


async def snapshot(p):
    """The core's model as the page has it: the state record and every control of both windows."""
    return await p.eval("window.porukami.snapshot()")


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
    snap = await snapshot(p)
    rec = snap["record"]
    check(rec["Hit_Count"] == 20 and rec["Round_Max"] == 20, "score %r" % rec)
    ending = next(c for c in snap["stage"] if c["name"] == "Image_Ending")
    box = await p.eval("t.box('Image_Ending')")
    check(box is not None, "the ending picture is not shown")
    placed = ending["box"]
    check((box["x"], box["y"], box["w"], box["h"]) == (placed["left"], placed["top"], placed["width"], placed["height"]),
          "ending picture at %r, the core placed it at %r" % (box, placed))
    check(placed["width"] == rec["Pos_X"] and placed["height"] == rec["Pos_Y"], "fitted size %r" % placed)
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


async def play_click(ctx, p):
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


async def play_fishing(ctx, p):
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


async def play_crane(ctx, p):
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


async def play_flags(ctx, p):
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
    snap = await snapshot(p)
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
        b = c["box"]
        absolute[c["name"]] = (ox + b["left"], oy + b["top"])
        box = boxes[c["name"]]
        shown = c["visible"] and (parent is None or parent["visible"])
        check((box is not None) == shown, "%s shown %s, model %s" % (c["name"], box is not None, shown))
        if not box:
            continue
        if c["auto_size"]:
            left = math.floor(c["left"] + c["width"] / 2 - box["w"] / 2)
            check((box["x"], box["y"]) == (ox + left, oy + b["top"]), "%s at %r" % (c["name"], box))
        else:
            want = (ox + b["left"], oy + b["top"], b["width"], b["height"])
            check((box["x"], box["y"], box["w"], box["h"]) == want, "%s at %r, the core says %r" % (c["name"], box, want))
        checked += 1
    check(checked > 5, "only %d controls checked" % checked)
    return snap


# practice number, name and bot of each perfect game
PERFECT_GAMES = ((0, "click", play_click), (1, "fishing", play_fishing), (2, "crane", play_crane),
                 (3, "flag", play_flags))


async def perfect_game(ctx, p, practice):
    """Plays one perfect 上級 game of `practice` on a loaded page and checks its ending."""
    _, _, bot = PERFECT_GAMES[practice]
    await bot(ctx, p)



# ---- the tests that every browser runs ---------------------------------------------------------------------

SHARED_TESTS = []


def shared(fn):
    SHARED_TESTS.append(fn)
    return fn


def url_of(request):
    return request if isinstance(request, str) else request["url"]


def perfect_game_test(practice, name):
    async def fn(ctx):
        p = await ctx.page(1024, 768)
        await perfect_game(ctx, p, practice)
        beyond = [r for r in p.requests if not url_of(r).startswith((ctx.server.url, "data:", "blob:"))]
        check(not beyond, "requests beyond the site: %r" % beyond)
    fn.__name__ = "perfect_%s_game" % name
    return shared(fn)


for _practice, _name, _ in PERFECT_GAMES:
    perfect_game_test(_practice, _name)


@shared
async def layout_as_the_core_computes(ctx):
    for width, height in ((801, 571), (1280, 720)):
        p = await ctx.page(width, height)
        menu = await p.eval("t.box && document.getElementById('menu').getBoundingClientRect().toJSON()")
        check((menu["x"], menu["y"], menu["width"], menu["height"]) ==
              ((width - 360) // 2, (height - 288) // 2, 360, 288), "menu window at %r" % menu)
        await check_boxes(p, "menu")
        focus = await p.eval("document.activeElement.dataset.name")
        check(focus == "Command1(0)", "the menu opens with the focus on %r" % focus)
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


@shared
async def lead_in_and_tick_timings(ctx):
    p = await ctx.page(1024, 768)
    await open_practice(p, 0)
    await click_control(p, "Command_Level(2)")
    # 上級: "Go!!" and play at 500 ms steps, then each round 100 rising, 800 up, 100 sinking, 800 empty.
    offsets = [500, 1000, 1500, 1600, 2400, 2500, 3300, 3400, 4200, 4300, 5100]
    await p.wait_for("window.porukami.trace.ticks.length >= %d" % len(offsets), timeout=10)
    trace = await p.eval("window.porukami.trace")
    start = next(e for e in trace["events"] if e["name"] == "Command_Level(2)" and e["kind"] == "Click")["at"]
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


@shared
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


@shared
async def a_click_counts_only_when_released_on_the_figure(ctx):
    p = await ctx.page(1024, 768)
    await open_practice(p, 0)
    await start_level(p, 0)  # 初級: the figure stays up for 3800 ms
    v = await p.wait_for("t.box('Image_P1(0)')", timeout=10)
    off = (v["x"] + v["w"] + 20, v["cy"])
    await p.mouse("mouseMoved", v["cx"], v["cy"])
    await p.mouse("mousePressed", v["cx"], v["cy"], "left", 1)
    await p.mouse("mouseMoved", *off, "left", 0, buttons=1)
    await p.mouse("mouseReleased", *off, "left", 1)
    await asyncio.sleep(0.05)
    check(await p.eval("window.porukami.snapshot().record.Hit_Count") == 0, "a press released off the figure hit it")
    await p.click(v["cx"], v["cy"])
    check(await p.eval("window.porukami.snapshot().record.Hit_Count") == 1, "a click on the figure did not hit it")
    check(not p.errors, "page errors: %r" % p.errors)
    await ctx.browser.close_page(p)


@shared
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


@shared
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


async def run(tests, site, names, browser_class, server_class, label, prefix=""):
    """Runs each selected test in a fresh browser with a fresh server; prints PASS/FAIL; 0 if all passed."""
    shots = os.path.join(os.path.dirname(os.path.abspath(site)), "screenshots")
    os.makedirs(shots, exist_ok=True)
    failed = []
    selected = [t for t in tests if not names or t.__name__ in names]
    # The offline test ends the server; it runs last.
    selected.sort(key=lambda t: t.__name__ == "works_offline_once_loaded")
    for fn in selected:
        server = server_class(site)
        browser = await browser_class().start()
        ctx = Context(browser, server, shots, site, prefix)
        started = time.monotonic()
        error = None
        try:
            await asyncio.wait_for(fn(ctx), 180)
        except Exception as e:  # noqa: BLE001
            error = e
            traceback.print_exc()
        finally:
            for b in [browser] + ctx.others:
                await b.close()
            for step in ctx.cleanup:
                step()
            try:
                server.close()
            except Exception:  # noqa: BLE001
                pass
        # A browser that reaches beyond this machine by itself fails the test it ran.
        stray = sorted({h for b in [browser] + ctx.others if hasattr(b, "stray_hosts") for h in b.stray_hosts()})
        if stray and not error:
            error = Failure("the browser looked up %s" % ", ".join(stray))
        if error:
            failed.append(fn.__name__)
            print("FAIL %s: %s" % (fn.__name__, error), flush=True)
        else:
            print("PASS %s (%.1f s)" % (fn.__name__, time.monotonic() - started), flush=True)
    print("%d of %d %s tests passed; screenshots in %s" % (len(selected) - len(failed), len(selected), label, shots))
    return 1 if failed else 0
