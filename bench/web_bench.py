#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Benchmarks of the web edition in Debian's headless Chromium, each beside its reference in the same run;
writes bench/WEB_RESULTS.md.

Usage: web_bench.py SITE_DIR [RESULTS_FILE]

References (bench/web/): plain_menu.html, the same menu as plain HTML and CSS with the same fonts and
pictures; timer_floor.html, one picture that follows the click practice's 上級 schedule on one restarted
setTimeout. Both are served from a folder of their own beside the site, with the site's fonts and pictures.

BENCH_RUNS (default 20) sets the number of runs of each figure.
"""
import asyncio
import functools
import gzip
import os
import re
import shutil
import socket
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web", "tools"))
import cdp  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
RUNS = int(os.environ.get("BENCH_RUNS", "20"))
GAMES_AT_ONCE = 4  # pairs of games played side by side, each page in a renderer of its own

# Budgets, as ratios to the reference measured in the same run.
LOAD_RATIO = 1.25
PAGE_BYTES_RATIO = 2.5
FIRST_VISIT_KB = 130
GAME_CPU_RATIO = 2.0
LATENESS_MS = 1.0
LENGTH_MS = 2.0
MEMORY_RATIO = 2.0
GROWTH_MIB = 1.0

# 上級 of the click practice: 500 "Ready...", 500 "Go!!", 500 to the first pop-up, 20 rounds of 2L − 200.
GAME_MS = 1500 + 20 * (2 * 1000 - 200)


class LoggingHandler(cdp.QuietHandler):
    """Notes every path the browser asks for, for the transfer figures: whether the page or its service
    worker asked (the worker's own script, and what it fetches, which names it as referrer), and which were
    answered "not modified" (a revalidation, no body sent)."""

    def setup(self):
        super().setup()
        # As web servers do on their connections: the body goes out behind the headers at once, not after
        # the browser's delayed acknowledgement of them (which held a file back 40 ms now and then).
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def do_GET(self):
        path = self.path.split("?")[0]
        by_worker = (self.headers.get("Service-Worker") == "script" or
                     (self.headers.get("Referer") or "").split("?")[0].endswith("/sw.js"))
        (self.server.by_worker if by_worker else self.server.requested).append(path)
        super().do_GET()

    def send_response(self, code, message=None):
        if code == 304:
            self.server.not_modified.append(self.path.split("?")[0])
        super().send_response(code, message)


class LoggingServer(cdp.Server):
    def __init__(self, folder):
        super().__init__(folder)
        self.httpd.RequestHandlerClass = functools.partial(LoggingHandler, directory=folder)
        self.httpd.requested = []
        self.httpd.by_worker = []
        self.httpd.not_modified = []
        self.folder = folder

    def take(self):
        r = self.httpd.requested
        self.httpd.requested = []
        return r

    def take_by_worker(self):
        r = self.httpd.by_worker
        self.httpd.by_worker = []
        return r

    def take_not_modified(self):
        r = self.httpd.not_modified
        self.httpd.not_modified = []
        return r


# "Completely painted": the first animation frame in which the menu has its heading and buttons with their
# faces loaded, and both title mice drawn. Checked at the start of every frame from the document's start, the
# same way for both pages; the frame it sees complete is the one painted next.
PAINT_PROBE = r"""
(() => {
  const fonts = () => document.fonts.check('bold 23px "Porukami PGothic"') &&
                      document.fonts.check('bold 21px "Porukami Gothic"');
  const drawn = (el) => {
    if (el.tagName === 'IMG') return el.complete && el.naturalWidth > 0;
    if (!el.width || !el.height) return false;
    const d = el.getContext('2d').getImageData(0, 0, el.width, el.height).data;
    for (let i = 3; i < d.length; i += 4) if (d[i]) return true;
    return false;
  };
  const complete = () => {
    const menu = document.getElementById('menu');
    if (!menu || menu.hidden) return false;
    const pictures = menu.querySelectorAll('img, canvas');
    return menu.querySelectorAll('button').length === 5 && pictures.length === 2 &&
           [...pictures].every(drawn) && fonts();
  };
  const frame = () => {
    if (complete()) window.benchPainted = performance.now();
    else requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
})();
"""

# Runs the page's clock and timers this many times faster, for the many games of the memory figure.
FAST_CLOCK = r"""
(() => {
  const k = %d;
  const now = performance.now.bind(performance);
  const start = now();
  performance.now = () => start + (now() - start) * k;
  const setTimeout0 = window.setTimeout;
  window.setTimeout = (f, d, ...a) => setTimeout0(f, (d || 0) / k, ...a);
})();
"""


def gz(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), 9))


def gz_sum(folder, paths):
    total = 0
    for p in paths:
        name = p.lstrip("/") or "index.html"
        full = os.path.join(folder, name)
        if os.path.isfile(full):
            total += gz(full)
    return total


def renderers(browser_pid):
    """PIDs of the browser's renderer processes."""
    out = set()
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                cmd = f.read()  # one string with spaces once the process has set its title
            with open("/proc/%s/stat" % pid) as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            continue
        # (a new browser context gets a renderer for the browser's own interface as well)
        if b"--type=renderer" in cmd and b"--top-chrome-webui" not in cmd and ppid_chain(ppid, browser_pid):
            out.add(int(pid))
    return out


def ppid_chain(pid, ancestor):
    for _ in range(6):
        if pid == ancestor:
            return True
        try:
            with open("/proc/%d/stat" % pid) as f:
                pid = int(f.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            return False
    return False


def private_mib(pid):
    total = 0
    try:
        f = open("/proc/%d/smaps_rollup" % pid)
    except OSError:
        return 0  # gone
    with f:
        for line in f:
            if line.startswith(("Private_Clean:", "Private_Dirty:")):
                total += int(line.split()[1])
    return total / 1024


def private_file_mib(pid):
    """Of the private memory, the pages backed by files (Chromium's code, its fonts and data files) that only
    this process has touched; the rest is anonymous memory."""
    total = 0
    counted = False
    try:
        f = open("/proc/%d/smaps" % pid)
    except OSError:
        return 0
    with f:
        for line in f:
            if re.match(r"[0-9a-f]+-[0-9a-f]+ ", line):
                fields = line.split(None, 5)
                path = fields[5].strip() if len(fields) > 5 else ""
                counted = path.startswith("/") and not path.startswith(("/memfd:", "/dev/"))
            elif counted and line.startswith(("Private_Clean:", "Private_Dirty:")):
                total += int(line.split()[1])
    return total / 1024


async def new_page(browser, width=1024, height=768, fresh_context=True):
    """A page in a browser context of its own (nothing cached), with the renderer process it got."""
    before = renderers(browser.proc.pid)
    params = {"url": "about:blank"}
    context = None
    if fresh_context:
        context = (await browser.send("Target.createBrowserContext", {"disposeOnDetach": True}))["browserContextId"]
        params["browserContextId"] = context
    target = await browser.send("Target.createTarget", params)
    attached = await browser.send("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True})
    page = cdp.Session(browser, attached["sessionId"])
    page.target_id = target["targetId"]
    page.context = context
    browser.sessions[page.id] = page
    await page.send("Page.enable")
    await page.send("Runtime.enable")
    await page.set_viewport(width, height)
    page.before = before
    return page


async def renderer_of(page):
    """The renderer process a page opened (call after it has loaded, with no other page opening): of the
    renderers started since, the largest; the others are the browser's spare renderer and the first one of
    about:blank on its way out."""
    new = renderers(page.browser.proc.pid) - page.before
    if not new:
        raise cdp.CdpError("no renderer process for the page")
    return max(new, key=private_mib)


async def dispose(browser, page):
    await browser.close_page(page)
    if page.context:
        await browser.send("Target.disposeBrowserContext", {"browserContextId": page.context})


async def painted_at(page, url):
    await page.navigate(url)
    return await page.wait_for("window.benchPainted", timeout=20, poll_ms=50)


# ---- load and transfer ----------------------------------------------------------------------------------------

async def load_figures(browser, site, plain):
    times = {"porukami": ([], []), "plain": ([], [])}
    fetched = {"porukami": None, "first": None, "plain": None, "first-not-modified": None}
    for run in range(RUNS):
        order = ["porukami", "plain"] if run % 2 == 0 else ["plain", "porukami"]
        for which in order:
            server, url = (site, site.url) if which == "porukami" else (plain, plain.url + "plain_menu.html")
            page = await new_page(browser)
            await page.send("Page.addScriptToEvaluateOnNewDocument", source=PAINT_PROBE)
            server.take()
            server.take_by_worker()
            server.take_not_modified()
            cold, warm = times[which]
            cold.append(await painted_at(page, url))
            # What the first visit fetched, once the service worker has installed: the page's own files,
            # also those it asks for after its first frame, and the worker's.
            if which == "porukami":
                await page.eval("navigator.serviceWorker.ready.then(() => true)")
            await page.eval("new Promise((r) => setTimeout(r, 100))")
            page_files = server.take()
            worker_files = server.take_by_worker()
            not_modified = server.take_not_modified()
            if which == "porukami":
                if fetched["porukami"] is None:
                    fetched["porukami"] = page_files
                    fetched["first"] = page_files + worker_files
                    fetched["first-not-modified"] = not_modified
            elif fetched["plain"] is None:
                fetched["plain"] = page_files
            warm.append(await painted_at(page, url))
            await dispose(browser, page)
    return times, fetched


# ---- a 上級 game: main-thread time, tick lateness, game length -----------------------------------------------

async def task_ms(page):
    m = await page.send("Performance.getMetrics")
    return next(x["value"] for x in m["metrics"] if x["name"] == "TaskDuration") * 1000


async def porukami_game(browser, site):
    page = await new_page(browser)
    await page.navigate(site.url)
    await page.eval("window.porukami.ready")
    await page.eval(cdp_helpers())
    await page.send("Performance.enable")
    b = await page.wait_for("t.box('Command1(0)')")
    await page.click(b["cx"], b["cy"])
    b = await page.wait_for("t.box('Command_Level(2)')")
    await page.eval("new Promise((r) => setTimeout(r, 1000))")  # the window's own settling is not the game's
    await page.mouse("mouseMoved", b["cx"], b["cy"])
    t0 = await task_ms(page)
    w0 = time.monotonic()
    await page.mouse("mousePressed", b["cx"], b["cy"], "left", 1)
    await page.mouse("mouseReleased", b["cx"], b["cy"], "left", 1)
    await asyncio.sleep(GAME_MS / 1000 + 0.3)
    t1 = await task_ms(page)
    w1 = time.monotonic()
    trace = await page.eval("window.porukami.trace")
    ended = await page.eval("t.ending()")
    await dispose(browser, page)
    click = next(e["at"] for e in reversed(trace["events"]) if e["name"] == "Command_Level(2)")
    ticks = [t for t in trace["ticks"] if t["at"] >= click]
    late = [t["at"] - t["due"] for t in ticks]
    return {"cpu": (t1 - t0) / (w1 - w0), "late": late, "length": ticks[-1]["at"] - click if ticks else 0,
            "ticks": len(ticks), "ended": ended}


async def floor_game(browser, plain, rest):
    page = await new_page(browser)
    await page.navigate(plain.url + "timer_floor.html")
    await page.eval("Promise.all([...document.images].map((i) => i.decode())).then(() => true)")
    await page.send("Performance.enable")
    await page.eval("new Promise((r) => setTimeout(r, 1000))")
    # The pointer rests over the page where it rests over Porukami's (on its level button), so that the
    # browser's own work for a pointer inside the page (hover updates after layouts) is on both sides.
    await page.mouse("mouseMoved", *rest)
    t0 = await task_ms(page)
    w0 = time.monotonic()
    await page.eval("start(), true")
    await asyncio.sleep(GAME_MS / 1000 + 0.3)
    t1 = await task_ms(page)
    w1 = time.monotonic()
    f = await page.eval("window.floor")
    await dispose(browser, page)
    late = [t["at"] - t["due"] for t in f["ticks"]]
    return {"cpu": (t1 - t0) / (w1 - w0), "late": late, "length": f["ended"] - f["started"], "ticks": len(late)}


def cdp_helpers():
    with open(os.path.join(HERE, "..", "web", "tests", "play.py"), encoding="utf-8") as f:
        return re.search(r'PAGE_HELPERS = r"""(.*?)"""', f.read(), re.S).group(1)


async def level_button(browser, site):
    page = await new_page(browser)
    await page.navigate(site.url)
    await page.eval("window.porukami.ready")
    await page.eval(cdp_helpers())
    b = await page.wait_for("t.box('Command1(0)')")
    await page.click(b["cx"], b["cy"])
    b = await page.wait_for("t.box('Command_Level(2)')")
    await dispose(browser, page)
    return b["cx"], b["cy"]


async def game_figures(browser, site, plain):
    rest = await level_button(browser, site)
    ours, floors = [], []
    done = 0
    while done < RUNS:
        n = min(GAMES_AT_ONCE, RUNS - done)
        results = await asyncio.gather(*[porukami_game(browser, site) for _ in range(n)],
                                       *[floor_game(browser, plain, rest) for _ in range(n)])
        ours += results[:n]
        floors += results[n:]
        done += n
    return ours, floors


# ---- renderer memory ------------------------------------------------------------------------------------------

# A renderer's private memory swings by megabytes with Chromium's own caches (fonts, styles, decoded pictures,
# raster tiles) and with when its collector last ran, so one reading says little about what the page keeps.
# Each reading here comes after a settling step: every collectable object collected, the renderer told of
# critical memory pressure (it drops what caches it can), a pause for its threads to finish freeing, and a
# last collection. What the page itself keeps is then read apart from the rest: its JavaScript heap, its
# array buffers, its WebAssembly memory, the DOM and other objects of Blink's collected heap
# (kept canvases and images among them), canvas pixels, and pictures held in the memory cache. Three such
# readings at each point, the median of each part.
READINGS = 3
SETTLE_S = 0.5
HELD = ("js", "buffers", "wasm", "dom", "canvas", "pictures")


async def memory_dump(browser, pid):
    """The sizes, in bytes, of the allocators Chromium's memory-infra sees in process `pid` (a deterministic
    dump: the process collects its garbage first)."""
    values = []
    done = asyncio.get_running_loop().create_future()
    listeners = [("Tracing.dataCollected", lambda p: values.extend(p["value"])),
                 ("Tracing.tracingComplete", lambda p: done.done() or done.set_result(True))]
    browser.listeners.extend(listeners)
    try:
        await browser.send("Tracing.start", {"transferMode": "ReportEvents", "traceConfig": {
            "includedCategories": ["disabled-by-default-memory-infra"], "memoryDumpConfig": {"triggers": []}}})
        await browser.send("Tracing.requestMemoryDump", {"deterministic": True, "levelOfDetail": "detailed"})
        await browser.send("Tracing.end")
        await asyncio.wait_for(done, 60)
    finally:
        for listener in listeners:
            browser.listeners.remove(listener)
    out = {}
    for e in values:
        allocators = e.get("args", {}).get("dumps", {}).get("allocators") if e.get("ph") == "v" else None
        if e.get("pid") != pid or not allocators:
            continue
        for name, a in allocators.items():
            attrs = a.get("attrs", {})
            for key in ("size", "allocated_objects_size", "effective_size"):
                if key in attrs:
                    out[name + "#" + key] = int(attrs[key]["value"], 16)
    return out


async def settle(page):
    await page.send("HeapProfiler.collectGarbage")
    await page.send("Memory.simulatePressureNotification", level="critical")
    await asyncio.sleep(SETTLE_S)  # not the page's clock, which may run fast
    await page.send("HeapProfiler.collectGarbage")


async def memory_reading(browser, page, pid):
    """One settled reading of the renderer, MiB: its private memory, what the page keeps by kind, and a few
    of Chromium's own figures beside them."""
    readings = []
    for _ in range(READINGS):
        await settle(page)
        usage = await page.send("Runtime.getHeapUsage")
        counters = await page.send("Memory.getDOMCounters")
        dump = await memory_dump(browser, pid)
        mib = lambda b: b / 1048576  # noqa: E731
        r = {
            "renderer": private_mib(pid),
            "files": private_file_mib(pid),
            "js": mib(usage["usedSize"]),
            "buffers": mib(usage["backingStorageSize"]),
            "wasm": mib(await page.eval("window.porukami && window.porukami.memoryBytes ? window.porukami.memoryBytes() : 0")),
            "dom": mib(usage["embedderHeapUsedSize"]),
            "canvas": mib(dump.get("canvas#size", 0)),
            "pictures": mib(dump.get("web_cache/Image_resources#size", 0)),
            # Chromium's own, for the details: what its malloc holds (fonts, styles, layout, caches), the
            # raster tiles, the shared memory it hands the compositor.
            "malloc": mib(dump.get("malloc#allocated_objects_size", 0)),
            "tiles": mib(dump.get("cc/tile_memory#size", 0)),
            "shared": mib(dump.get("shared_memory#size", 0)),
            "nodes": counters["nodes"],
            "documents": counters["documents"],
            "listeners": counters["jsEventListeners"],
        }
        r["held"] = sum(r[k] for k in HELD)
        readings.append(r)
    return {k: statistics.median(r[k] for r in readings) for k in readings[0]}


async def memory_after_load(browser, site, plain):
    ours, ref = [], []
    for run in range(max(3, RUNS // 4)):
        for which in (["porukami", "plain"] if run % 2 == 0 else ["plain", "porukami"]):
            page = await new_page(browser)
            await page.send("Page.addScriptToEvaluateOnNewDocument", source=PAINT_PROBE)
            await page.send("HeapProfiler.enable")
            await painted_at(page, site.url if which == "porukami" else plain.url + "plain_menu.html")
            await page.eval("new Promise((r) => setTimeout(r, 1500))")
            (ours if which == "porukami" else ref).append(await memory_reading(browser, page, await renderer_of(page)))
            await dispose(browser, page)
    return ours, ref


GAME_LOOP = r"""
(async (games) => {
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  const click = (name) => t.el(name).click();
  const until = async (f) => { while (!f()) await sleep(20); };
  for (let g = 0; g < games; ++g) {
    const practice = window.benchGames % 4;
    click('Command1(' + practice + ')');
    await until(() => t.shown('Command_Level(2)'));
    click('Command_Level(2)');
    await until(() => t.ending());
    click('Command_End(1)');
    await until(() => t.shown('Command1(0)'));
    ++window.benchGames;
  }
  return window.benchGames;
})(GAMES)
"""


async def memory_growth(browser, site, first=10, last=200, speed=100):
    """Games of the four practices in turn, on a clock `speed` times as fast; settled readings after `first`
    and after `last` games."""
    page = await new_page(browser)
    await page.send("Page.addScriptToEvaluateOnNewDocument", source=FAST_CLOCK % speed)
    await page.send("HeapProfiler.enable")
    await page.navigate(site.url)
    await page.eval("window.porukami.ready")
    await page.eval(cdp_helpers())
    await page.eval("window.benchGames = 0")
    readings = []
    done = 0
    renderer = await renderer_of(page)
    for target in (first, last):
        while done < target:  # a few games an evaluation, each well inside the protocol's time-out
            n = min(10, target - done)
            await page.eval(GAME_LOOP.replace("GAMES", str(n)))
            done += n
        r = await memory_reading(browser, page, renderer)
        r["games"] = done
        readings.append(r)
    await dispose(browser, page)
    return readings


def med(xs):
    return statistics.median(xs) if xs else float("nan")


def verdict(ok):
    return "PASS" if ok else "FAIL"


async def main(site_dir, out):
    load = os.getloadavg()[0]
    work = tempfile.mkdtemp(prefix="porukami-webbench-")
    plain_dir = os.path.join(work, "plain")
    os.makedirs(plain_dir)
    for name in os.listdir(os.path.join(HERE, "web")):
        shutil.copy(os.path.join(HERE, "web", name), plain_dir)
    for sub in ("fonts", "pictures"):
        os.symlink(os.path.abspath(os.path.join(site_dir, sub)), os.path.join(plain_dir, sub))
    site = LoggingServer(site_dir)
    plain = LoggingServer(plain_dir)
    browser = await cdp.Browser().start()
    try:
        started = time.monotonic()
        times, fetched = await load_figures(browser, site, plain)
        print("load: %.0f s" % (time.monotonic() - started), flush=True)
        ours, floors = await game_figures(browser, site, plain)
        print("games: %.0f s" % (time.monotonic() - started), flush=True)
        mem_ours, mem_ref = await memory_after_load(browser, site, plain)
        growth = await memory_growth(browser, site)
        print("memory: %.0f s" % (time.monotonic() - started), flush=True)
        plain_kb = gz_sum(plain_dir, fetched["plain"]) / 1024
    finally:
        await browser.close()
        site.close()
        plain.close()
        shutil.rmtree(work, ignore_errors=True)

    rows = []

    def row(figure, ours_text, ref_text, ratio_text, budget, ok):
        rows.append("| %s | %s | %s | %s | %s | %s |" % (figure, ours_text, ref_text, ratio_text, budget, verdict(ok)))

    for i, label in enumerate(("nothing cached", "second visit (service worker; the reference from the HTTP cache)")):
        a, b = med(times["porukami"][i]), med(times["plain"][i])
        row("Load → menu completely painted, %s, median of %d" % (label, len(times["porukami"][i])),
            "%.1f ms" % a, "%.1f ms" % b, "%.2f×" % (a / b), "≤ %.2f×" % LOAD_RATIO, a <= LOAD_RATIO * b)
    page_kb = gz_sum(site_dir, fetched["porukami"]) / 1024
    first_unique = sorted(set(fetched["first"]))
    first_kb = gz_sum(site_dir, first_unique) / 1024
    # A revalidation answered "not modified" sends no body.
    bodies = list(fetched["first"])
    for p in fetched["first-not-modified"]:
        bodies.remove(p)
    first_all_kb = gz_sum(site_dir, bodies) / 1024
    row("Bytes the page itself fetches on a first visit, its service worker's apart, gzip -9 (%d requests)" % len(fetched["porukami"]), "%.1f KB" % page_kb,
        "%.1f KB" % plain_kb, "%.2f×" % (page_kb / plain_kb), "≤ %.1f×" % PAGE_BYTES_RATIO,
        page_kb <= PAGE_BYTES_RATIO * plain_kb)
    row("First visit with the service worker's precache, gzip -9, each file once (%d files; as requested, "
        "%d requests, %d of them answered not modified, %.1f KB)" % (
            len(first_unique), len(fetched["first"]), len(fetched["first-not-modified"]), first_all_kb),
        "%.1f KB" % first_kb, "%.1f KB" % plain_kb, "%.2f×" % (first_kb / plain_kb), "≤ %d KB" % FIRST_VISIT_KB,
        first_kb <= FIRST_VISIT_KB)
    cpu_a, cpu_b = med([g["cpu"] for g in ours]), med([g["cpu"] for g in floors])
    row("Main-thread time during a 上級 click game, median of %d" % len(ours), "%.2f ms/s" % cpu_a,
        "%.2f ms/s" % cpu_b, "%.2f×" % (cpu_a / cpu_b), "≤ %.1f×" % GAME_CPU_RATIO, cpu_a <= GAME_CPU_RATIO * cpu_b)
    late_a = med([med(g["late"]) for g in ours])
    late_b = med([med(g["late"]) for g in floors])
    p99 = med([sorted(g["late"])[min(len(g["late"]) - 1, int(len(g["late"]) * 0.99))] for g in ours])
    row("Tick lateness, median of the games' medians (largest %.2f ms at the median game)" % p99,
        "%.2f ms" % late_a, "%.2f ms" % late_b, "", "≤ %.1f ms" % LATENESS_MS, late_a <= LATENESS_MS)
    lengths = [g["length"] - GAME_MS for g in ours]
    floor_lengths = [g["length"] - GAME_MS for g in floors]
    row("Game length − %d ms (level click to the ending tick), median [min, max]" % GAME_MS,
        "%+.1f ms [%+.1f, %+.1f]" % (med(lengths), min(lengths), max(lengths)),
        "%+.1f ms [%+.1f, %+.1f]" % (med(floor_lengths), min(floor_lengths), max(floor_lengths)), "",
        "within ±%d ms" % LENGTH_MS, all(abs(x) <= LENGTH_MS for x in lengths))
    # The figures the budgets name are the renderer's whole private memory. Beside them: after load, the same
    # without the pages of Chromium's files that only this renderer has touched so far (clean, and shared as
    # soon as another renderer touches them: 0.3 to 4.8 MiB of either page's figure from run to run); over the
    # games, what the page itself keeps, which Chromium's own caches do not move.
    ma, mb = med([r["renderer"] for r in mem_ours]), med([r["renderer"] for r in mem_ref])
    fa = med([r["renderer"] - r["files"] for r in mem_ours])
    fb = med([r["renderer"] - r["files"] for r in mem_ref])
    row("Renderer private memory after load, settled, median of %d (its pages of files apart: %.1f vs %.1f MiB, "
        "%.2f×)" % (len(mem_ours), fa, fb, fa / fb),
        "%.1f MiB" % ma, "%.1f MiB" % mb, "%.2f×" % (ma / mb), "≤ %.1f×" % MEMORY_RATIO, ma <= MEMORY_RATIO * mb)
    g0, g1 = growth
    games = "game %d → %d (the four practices in turn, clock 100× fast)" % (g0["games"], g1["games"])
    row("Renderer private memory, settled, " + games,
        "%+.2f MiB (%.1f → %.1f)" % (g1["renderer"] - g0["renderer"], g0["renderer"], g1["renderer"]), "", "",
        "< %.0f MiB" % GROWTH_MIB, g1["renderer"] - g0["renderer"] < GROWTH_MIB)
    row("What the page keeps (JS heap, array buffers, WebAssembly memory, DOM, canvases, pictures), settled, " + games,
        "%+.2f MiB (%.2f → %.2f)" % (g1["held"] - g0["held"], g0["held"], g1["held"]), "", "",
        "< %.0f MiB" % GROWTH_MIB, g1["held"] - g0["held"] < GROWTH_MIB)

    lines = [
        "# Web edition benchmarks",
        "",
        "Measured with `make bench-web` (`bench/web_bench.py`) in Debian's headless Chromium (%s), on 127.0.0.1,"
        % chromium_version(),
        "%s, load average %.1f over %d cores at the start (the machine was shared). Each figure beside its "
        "reference in the same run: `bench/web/plain_menu.html` (the menu as plain HTML and CSS, the same fonts "
        "and pictures) and `bench/web/timer_floor.html` (one picture on the click practice's 上級 schedule, one "
        "restarted setTimeout). Loads interleaved, each cold one in a fresh browser context; games %d pairs at "
        "a time, each page in a renderer of its own." % (time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), load,
                                                         os.cpu_count(), GAMES_AT_ONCE),
        "",
        "| Figure | Porukami | Reference | Ratio | Budget | Result |",
        "|---|---|---|---|---|---|",
        *rows,
        "",
        "Details:",
        "",
        "- cold loads, ms: Porukami %s; reference %s" % (spread(times["porukami"][0]), spread(times["plain"][0])),
        "- warm loads, ms: Porukami %s; reference %s" % (spread(times["porukami"][1]), spread(times["plain"][1])),
        "- games: Porukami ticks %s, endings %s; reference ticks %s" % (
            sorted({g["ticks"] for g in ours}), sorted({str(g["ended"]) for g in ours}),
            sorted({g["ticks"] for g in floors})),
        "- main-thread ms/s: Porukami %s; reference %s" % (spread([g["cpu"] for g in ours]),
                                                           spread([g["cpu"] for g in floors])),
        "- memory after load, renderer private MiB: Porukami %s; reference %s" % (
            spread([r["renderer"] for r in mem_ours]), spread([r["renderer"] for r in mem_ref])),
        "- what it consists of after load, MiB, median: Porukami %s; reference %s" % (
            parts(mem_ours), parts(mem_ref)),
        "- growth, game %d → %d, MiB: %s; renderer private %.1f → %.1f (%+.2f); Chromium's malloc %.1f → %.1f, "
        "raster tiles %.1f → %.1f; DOM nodes %d → %d, documents %d → %d, listeners %d → %d" % (
            g0["games"], g1["games"], ", ".join("%s %.2f → %.2f" % (k, g0[k], g1[k]) for k in HELD),
            g0["renderer"], g1["renderer"], g1["renderer"] - g0["renderer"], g0["malloc"], g1["malloc"],
            g0["tiles"], g1["tiles"], g0["nodes"], g1["nodes"], g0["documents"], g1["documents"],
            g0["listeners"], g1["listeners"]),
        "- how memory is read: each reading after a full collection, a simulated critical memory pressure, "
        "%.1f s to settle and a second collection; %d readings at each point, the median of each part. What the "
        "page keeps: V8's used heap, the array buffers' backing stores, the WebAssembly memory, "
        "Blink's collected heap in use (DOM, kept canvases and images), canvas pixels and pictures in the memory "
        "cache (memory-infra). The renderer's private memory also holds Chromium's own caches, which grow and "
        "shrink by megabytes on their own: over the games both are judged, what the page keeps being the steady "
        "one. Parts: files, "
        "the pages of Chromium's code and data files only this renderer has touched; js, V8's used heap; "
        "buffers, array buffers; wasm, the WebAssembly memory's size; dom, Blink's collected heap in use; "
        "canvas, canvas pixels; pictures, pictures in the memory cache; malloc, the live objects of Chromium's "
        "malloc (fonts, styles, layout, decoded pictures, caches); tiles, raster tiles; shared, shared memory "
        "mapped (tiles and other buffers handed to the compositor)." % (SETTLE_S, READINGS),
        "",
        "Files of the first visit, gzip -9:",
        "",
        "| File | Gzip | Fetched by |",
        "|---|---|---|",
    ]
    page_set = set(fetched["porukami"])
    for p in first_unique:
        name = p.lstrip("/") or "index.html"
        full = os.path.join(site_dir, name)
        size = gz(full) if os.path.isfile(full) else 0
        lines.append("| `%s` | %d | %s |" % (p, size, "page" if p in page_set else "service worker"))
    text = "\n".join(lines) + "\n"
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)
    print(text)
    return 0 if all(r.endswith("PASS |") for r in rows) else 1


def parts(readings):
    keys = ("renderer", "files") + HELD + ("malloc", "tiles", "shared")
    return ", ".join("%s %.2f" % (k, med([r[k] for r in readings])) for k in keys)


def spread(xs):
    if not xs:
        return "-"
    return "min %.1f, median %.1f, max %.1f" % (min(xs), med(xs), max(xs))


def chromium_version():
    import subprocess
    try:
        return subprocess.run([cdp.chromium.CHROMIUM, "--version"], capture_output=True, text=True,
                              timeout=20).stdout.strip().splitlines()[0]
    except Exception:  # noqa: BLE001
        return os.path.basename(cdp.chromium.CHROMIUM)


if __name__ == "__main__":
    sys.exit(asyncio.run(main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE,
                                                                                             "WEB_RESULTS.md"))))
