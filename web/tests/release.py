#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The release as people get it, in Debian's headless Chromium and firefox-esr with real mouse input.

The single HTML file opened from a folder (file://) plays a perfect game of every practice, fetches
nothing, and plays with the network off, in Chromium and (the menu checked from a screenshot, one game)
in Firefox; it links the guide file beside it. The site's zip, unpacked into a sub-folder of a plain
static web server, plays a perfect game, is installable with the installers' items in place, links its
guides from a corner of the page, and opened from a folder says to use the single file.

Usage: release.py DIST_DIR SCREENSHOT_DIR [TEST_NAME...]
"""
import asyncio
import base64
import glob
import io
import json
import math
import os
import re
import shutil
import sys
import tempfile
import time
import traceback
import urllib.parse
import urllib.request
import zipfile

from PIL import Image, ImageChops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import cdp  # noqa: E402
import firefox  # noqa: E402
import play  # noqa: E402
from play import Failure, check, report, url_of  # noqa: E402

TESTS = []


def test(fn):
    TESTS.append(fn)
    return fn


async def open_page(ctx, url, width=1024, height=768, offline=False):
    """A Chromium page at `url`, its errors noted, the browser's own refusals (the page's policy) among them."""
    p = await ctx.browser.new_page(width, height)
    await p.send("Log.enable")
    p.on("Log.entryAdded", lambda e: e["entry"]["level"] == "error" and p.errors.append(e["entry"]))
    if offline:
        await p.set_offline()
    await ctx.load(p, url)
    return p


def single_file(dist):
    found = [f for f in glob.glob(os.path.join(dist, "porukami-*.html")) if "-guide-" not in f]
    check(len(found) == 1, "one single-file edition in %s: %r" % (dist, found))
    return found[0]


def file_url(path):
    return "file://" + urllib.parse.quote(os.path.abspath(path))


def away_from(requests, url):
    """The requests for anything but the file at `url` itself and the data it holds."""
    return [u for u in map(url_of, requests) if u != url and not u.startswith("data:")]


def check_requests(p, url):
    away = away_from(p.requests, url)
    check(not away, "requests left the file: %r" % away[:5])
    check(url in map(url_of, p.requests), "the network log saw not even the page itself")


def single_file_game(practice, name):
    async def fn(dist, ctx):
        url = file_url(single_file(dist))
        p = await open_page(ctx, url)
        check(await p.eval("location.protocol") == "file:", "not opened from a folder")
        # The site's message for a page opened from a folder is not for this one, which plays from there.
        notice = await p.eval("((n) => n && !n.hidden && n.textContent)(document.getElementById('notice'))")
        check(not notice, "the single file shows a message: %r" % notice)
        await play.perfect_game(ctx, p, practice)
        check_requests(p, url)
        policy = await p.eval("document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content")
        check("default-src 'none'" in policy, "the page's policy lets requests through: %r" % policy)
    fn.__name__ = "single_file_from_a_folder_perfect_%s_game" % name
    return test(fn)


for _practice, _name, _ in play.PERFECT_GAMES:
    single_file_game(_practice, _name)


@test
async def single_file_plays_with_the_network_off(dist, ctx):
    url = file_url(single_file(dist))
    p = await open_page(ctx, url, offline=True)
    await play.perfect_game(ctx, p, 1)
    check_requests(p, url)
    check(not await p.eval("navigator.onLine"), "the network was not off")


@test
async def single_file_blocks_what_is_not_its_own(dist, ctx):
    # The page's policy is in force: a script, a picture or a fetch from elsewhere is refused.
    p = await open_page(ctx, file_url(single_file(dist)))
    refused = await p.eval("""(async () => {
      const out = {};
      try { await fetch('https://example.invalid/x'); out.fetch = 'let through'; } catch (e) { out.fetch = 'refused'; }
      const s = document.createElement('script'); s.textContent = 'window.injected = 1'; document.body.append(s);
      out.inline = window.injected ? 'let through' : 'refused';
      out.image = await new Promise((resolve) => {
        const img = new Image(); img.onload = () => resolve('let through'); img.onerror = () => resolve('refused');
        img.src = 'file:///usr/share/pixmaps/debian-logo.png';
      });
      return out;
    })()""")
    check(refused == {"fetch": "refused", "inline": "refused", "image": "refused"}, "policy: %r" % refused)


@test
async def single_file_in_firefox_shows_the_menu_and_plays_offline(dist, ctx):
    # The menu read from Firefox's screenshot against Chromium's, then one perfect game with the network off.
    url = file_url(single_file(dist))
    log = await firefox.play_url(url, 0, ctx.shots, offline=True)
    check(not log["errors"], "page errors in Firefox: %r" % log["errors"])
    away = away_from(log["requests"], url)
    check(not away, "requests left the file in Firefox: %r" % away[:5])
    check(not log["stray_hosts"], "Firefox looked up hosts: %r" % log["stray_hosts"])


class Served:
    """The zip unpacked into a sub-folder of a plain static server on 127.0.0.1."""

    def __init__(self, dist):
        zips = glob.glob(os.path.join(dist, "porukami-web-*.zip"))
        check(len(zips) == 1, "one site zip in %s: %r" % (dist, zips))
        self.tmp = tempfile.mkdtemp(prefix="porukami-served-")
        folder = os.path.join(self.tmp, "www", "school", "pc-class")
        os.makedirs(folder)
        with zipfile.ZipFile(zips[0]) as z:
            tops = {n.split("/")[0] for n in z.namelist()}
            check(len(tops) == 1, "the zip has more than one top folder: %r" % tops)
            z.extractall(folder)
        self.site = os.path.join(folder, tops.pop())
        self.server = cdp.Server(os.path.join(self.tmp, "www"))
        self.url = self.server.url + "school/pc-class/" + os.path.basename(self.site) + "/"

    def close(self):
        self.server.close()
        shutil.rmtree(self.tmp, ignore_errors=True)


@test
async def zip_in_a_sub_folder_plays_and_is_installable(dist, ctx):
    served = Served(dist)
    try:
        p = await open_page(ctx, served.url)
        await play.perfect_game(ctx, p, 2)
        outside = [u for u in map(url_of, p.requests) if not u.startswith((served.url, "data:"))]
        check(not outside, "the page asked for files outside its folder: %r" % outside)
        await p.eval("navigator.serviceWorker.ready.then(() => true)")
        errors = (await p.send("Page.getInstallabilityErrors"))["installabilityErrors"]
        check(errors == [], "not installable: %r" % errors)
        manifest = await p.send("Page.getAppManifest")
        check(not manifest.get("errors"), "manifest errors: %r" % manifest.get("errors"))
        check(manifest["url"] == served.url + "manifest.webmanifest", "manifest at %s" % manifest["url"])
    finally:
        served.close()


@test
async def zip_index_opened_from_a_folder_points_to_the_single_file(dist, ctx):
    # Unpacked onto a USB stick and opened by double-click, the site cannot play: it says so, in Japanese,
    # and names the single file of the same version.
    served = Served(dist)
    try:
        p = await ctx.browser.new_page(1024, 768)
        await p.navigate("file://" + urllib.parse.quote(os.path.join(served.site, "index.html")))
        text = await p.wait_for("((n) => n && !n.hidden && n.textContent)(document.getElementById('notice'))")
        name = os.path.basename(single_file(dist))
        check(name in text and "ウェブサーバー" in text, "the message says %r" % text)
        await p.screenshot(ctx.shot("zip-from-a-folder"))
    finally:
        served.close()


async def follow(p, selector, path_end):
    """Clicks the link `selector` where it is on screen and waits until the page at `path_end` has loaded."""
    box = await p.wait_for("((r) => r && r.width && {x: r.left + r.width / 2, y: r.top + r.height / 2})"
                           "(document.querySelector(%r)?.getBoundingClientRect())" % selector)
    await p.click(box["x"], box["y"])
    for _ in range(200):
        try:
            if await p.eval("document.readyState === 'complete' && location.pathname.endsWith(%r)" % path_end):
                return
        except cdp.CdpError:
            pass  # the old page is going away
        await asyncio.sleep(0.05)
    raise Failure("the link %s did not lead to %s" % (selector, path_end))


async def check_guides_link_on_the_menu(p):
    """The guides' link sits in a corner of the page, clear of the menu, and under the practice window."""
    link = await p.eval("document.getElementById('guides').getBoundingClientRect().toJSON()")
    menu = await p.eval("document.getElementById('menu').getBoundingClientRect().toJSON()")
    size = await p.eval("[innerWidth, innerHeight]")
    check(link["right"] <= size[0] and link["bottom"] <= size[1] and link["right"] > size[0] - 40
          and link["bottom"] > size[1] - 40, "the guides' link is not in the corner: %r" % link)
    check(link["top"] > menu["bottom"] or link["left"] > menu["right"], "the link overlaps the menu: %r" % link)
    await play.open_practice(p, 0)
    on_top = await p.eval("document.elementFromPoint(%f, %f).id" % (link["x"] + 2, link["y"] + 2))
    check(on_top != "guides", "the guides' link shows over the practice window")
    await play.click_control(p, "Command_End(1)")
    await p.wait_for("t.shown('Command1(0)')")


@test
async def zip_guides_open_from_the_pages_corner_and_lead_back(dist, ctx):
    served = Served(dist)
    try:
        p = await open_page(ctx, served.url)
        await check_guides_link_on_the_menu(p)
        await follow(p, "#guides", "/guides/play.html")
        check("遊び方" in await p.eval("document.title"), "the guides' page is %r" % await p.eval("document.title"))
        pictures = await p.eval("[...document.images].map((i) => [i.src, i.complete && i.naturalWidth > 0])")
        check(pictures and all(ok for _, ok in pictures), "pictures of the guide missing: %r" % pictures)
        await p.screenshot(ctx.shot("zip-guide"))
        await follow(p, "a[href='teach.html']", "/guides/teach.html")
        await follow(p, "a[href='../index.html']", "/index.html")
        await p.eval("window.porukami.ready")
        await p.eval(play.PAGE_HELPERS)
        await p.wait_for("t.shown('Command1(0)')")
        # The guides name the game's icon, so the browser asks the server's root for none.
        outside = [u for u in map(url_of, p.requests) if not u.startswith((served.url, "data:"))]
        check(not outside, "the guides asked for files outside the site's folder: %r" % outside)
        check(not p.errors, "page errors: %r" % p.errors)
    finally:
        served.close()


@test
async def single_file_links_the_guide_file_beside_it(dist, ctx):
    p = await open_page(ctx, file_url(single_file(dist)))
    href = await p.eval("document.getElementById('guides').getAttribute('href')")
    check(re.fullmatch(r"porukami-guide-[0-9.]+\.html", href) and os.path.isfile(os.path.join(dist, href)),
          "the single file's guides link is %r" % href)
    await check_guides_link_on_the_menu(p)
    await follow(p, "#guides", "/" + href)
    back = await p.eval("[...document.links].map((a) => a.getAttribute('href')).filter((h) => h.endsWith('.html'))")
    check(os.path.basename(single_file(dist)) in back, "the guide does not lead back to the game: %r" % back)
    await follow(p, "a[href='%s']" % os.path.basename(single_file(dist)), "/" + os.path.basename(single_file(dist)))
    await p.eval("window.porukami.ready")


def png_size(data):
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG")
    return int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")


@test
async def installers_find_id_maskable_icon_screenshots_and_description(dist, ctx):
    served = Served(dist)
    try:
        p = await open_page(ctx, served.url, 1280, 800)
        base = served.url + "manifest.webmanifest"
        with urllib.request.urlopen(base) as r:
            manifest = json.load(r)
        # The browser takes the id against the server's root, not the folder: the same name wherever the
        # site is copied, and the name of nothing else on that server.
        parsed = await p.send("Page.getAppId")
        check(parsed.get("appId") == served.server.url + "porukami", "the app's id is %r" % parsed)
        description = await p.eval("document.querySelector('meta[name=description]')?.content")
        check(description and len(description) > 20, "meta description %r" % description)

        def fetch(src):
            with urllib.request.urlopen(urllib.parse.urljoin(base, src)) as r:
                return r.read()

        maskable = [i for i in manifest["icons"] if "maskable" in i.get("purpose", "").split()]
        check(maskable, "no maskable icon")
        for icon in manifest["icons"]:
            data = fetch(icon["src"])
            if icon["type"] == "image/png":
                check("%dx%d" % png_size(data) == icon["sizes"], "%s is not %s" % (icon["src"], icon["sizes"]))
        # Outside the centred circle of 80 % of the side, which a launcher's mask always keeps, the maskable
        # icon is its opaque background only; the face is inside.
        icon = Image.open(io.BytesIO(fetch(maskable[0]["src"]))).convert("RGBA")
        w = icon.size[0]
        bg = icon.getpixel((0, 0))
        strays = [(u, v) for v in range(0, w, 4) for u in range(0, w, 4)
                  if math.hypot(u - w / 2, v - w / 2) > 0.4 * w
                  and max(abs(a - b) for a, b in zip(icon.getpixel((u, v)), bg)) > 2]
        check(bg[3] == 255 and not strays, "maskable icon outside its safe zone: %r %r" % (bg, strays[:5]))
        check(icon.getpixel((w // 2, w // 2)) != bg, "the maskable icon has no face in it")

        screenshots = manifest.get("screenshots", [])
        check(any(s.get("form_factor") == "wide" for s in screenshots), "no wide screenshot: %r" % screenshots)
        for s in screenshots:
            data = fetch(s["src"])
            check("%dx%d" % png_size(data) == s["sizes"], "%s is not %s" % (s["src"], s["sizes"]))
            check(s.get("label"), "%s has no label" % s["src"])
        # The menu's screenshot is the page as it is: the same picture as the menu on screen now.
        menu = next(s for s in screenshots if "menu" in s["src"])
        await p.mouse("mouseMoved", 1279, 799)
        await p.eval("new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true))))")
        now = Image.open(io.BytesIO(base64.b64decode((await p.send("Page.captureScreenshot", format="png"))["data"])))
        shipped = Image.open(io.BytesIO(fetch(menu["src"])))
        check(now.size == shipped.size, "screenshot %r, page %r" % (shipped.size, now.size))
        diff = ImageChops.difference(now.convert("RGB"), shipped.convert("RGB")).convert("L")
        differ = sum(1 for v in diff.getdata() if v)
        report("menu screenshot: %d of %d pixels differ from the page" % (differ, now.size[0] * now.size[1]))
        check(differ <= now.size[0] * now.size[1] * 0.002, "the menu's screenshot is not the page: %d pixels differ" % differ)

        # Fetched when installing, never on a visit: the icons and screenshots; nor are the guides kept.
        await p.eval("navigator.serviceWorker.ready.then(() => true)")
        cached = await p.eval("caches.keys().then((k) => caches.open(k.find((n) => n.startsWith('porukami-'))))"
                              ".then((c) => c.keys()).then((r) => r.map((x) => x.url))")
        check(served.url + "porukami.wasm" in cached, "the service worker keeps nothing: %r" % cached[:5])
        install_only = [u for u in cached if re.search(r"/(icons|screenshots|guides)/", u)]
        check(not install_only, "install-only files precached: %r" % install_only)
        sources = [i["src"] for i in manifest["icons"] if i["type"] == "image/png"] + [s["src"] for s in screenshots]
        check(all(re.match(r"(icons|screenshots)/", s) for s in sources), "install-only files elsewhere: %r" % sources)
    finally:
        served.close()


async def main(dist, shots, names):
    os.makedirs(shots, exist_ok=True)
    failed = []
    selected = [t for t in TESTS if not names or t.__name__ in names]
    for fn in selected:
        browser = await cdp.Browser().start()
        ctx = play.Context(browser, None, shots, prefix="release-")
        started = time.monotonic()
        try:
            await asyncio.wait_for(fn(dist, ctx), 240)
            print("PASS %s (%.1f s)" % (fn.__name__, time.monotonic() - started), flush=True)
        except Exception as e:  # noqa: BLE001
            failed.append(fn.__name__)
            print("FAIL %s: %s" % (fn.__name__, e), flush=True)
            traceback.print_exc()
        finally:
            for b in [browser] + ctx.others:
                await b.close()
    print("%d of %d release tests passed; screenshots in %s" % (len(selected) - len(failed), len(selected), shots))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(asyncio.run(main(sys.argv[1], sys.argv[2], sys.argv[3:])))
