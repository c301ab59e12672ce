#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Benchmarks of the web edition in Debian's headless Chromium; writes bench/WEB_RESULTS.md.

Usage: web_bench.py SITE_DIR [RESULTS_FILE]
- transfer size: every file the service worker keeps (the whole page), each gzip -9, summed;
- page load: navigation start to the first frame after the menu is mirrored with its fonts, on 127.0.0.1,
  median of 20 loads, each in a fresh browser context (nothing cached) and 20 repeat loads (service worker);
- input to response: the release of a click on the haniwa to the frame that shows it smashed.
"""
import asyncio
import gzip
import json
import os
import re
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web", "tests"))
import cdp  # noqa: E402
import run as web_tests  # noqa: E402

BUDGET_GZIP_KB = 400
BUDGET_LOAD_MS = 150
FRAME_MS = 1000 / 60


def transfer_size(site):
    with open(os.path.join(site, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    # What the worker keeps: the page's files, and the optional ones it keeps when they are there.
    files = []
    for name in ("FILES", "OPTIONAL"):
        listed = re.search(r"const %s = ([\[{].*?[\]}]);" % name, worker, re.S)
        if listed:
            files += list(json.loads(listed.group(1)))
    rows = []
    for name in files:
        if name == "./":  # the same bytes as index.html, which the worker fetches under both names
            continue
        path = os.path.join(site, "index.html" if name == "./" else name)
        with open(path, "rb") as f:
            data = f.read()
        rows.append((name, len(data), len(gzip.compress(data, 9))))
    return rows


async def load_times(browser, url, runs):
    cold, warm = [], []
    for _ in range(runs):
        context = await browser.send("Target.createBrowserContext", {"disposeOnDetach": True})
        target = await browser.send("Target.createTarget", {"url": "about:blank",
                                                            "browserContextId": context["browserContextId"]})
        attached = await browser.send("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True})
        page = cdp.Session(browser, attached["sessionId"])
        page.target_id = target["targetId"]
        browser.sessions[page.id] = page
        await page.send("Page.enable")
        await page.set_viewport(1024, 768)
        for times in (cold, warm):
            await page.navigate(url)
            await page.eval("window.porukami.ready.then(() => navigator.serviceWorker.ready)")
            times.append(await page.eval("performance.getEntriesByName('menu-painted')[0].startTime"))
        await browser.close_page(page)
        await browser.send("Target.disposeBrowserContext", {"browserContextId": context["browserContextId"]})
    return cold, warm


async def input_to_response(ctx, rounds):
    p = await ctx.page(1024, 768)
    await p.eval("window.porukami.ready")
    await web_tests.open_practice(p, 0)
    await web_tests.start_level(p, 1)
    smashed = await p.eval("window.porukami.pictures().findIndex((x) => x.resource.includes('haniwa_smashed'))")
    # The frame that shows the smashed figure is the first one that begins after the click was handled.
    await p.eval("""window.latency = [];
      document.addEventListener('mouseup', (e) => {
        const released = e.timeStamp;
        requestAnimationFrame((frame) => {
          const el = t.el('Image_P1(0)');
          if (el.drawn === %d) latency.push([frame - released, performance.now() - released]);
        });
      }, true); true""" % smashed)
    for _ in range(rounds):
        v = await p.wait_for("t.box('Image_P1(0)') && t.picture('Image_P1(0)') !== %d && t.box('Image_P1(0)')"
                             % smashed, timeout=15)
        await p.click(v["cx"], v["cy"])
        await p.wait_for("!t.shown('Image_P1(0)')", timeout=15)
    return await p.eval("window.latency")


async def main(site, out):
    load = os.getloadavg()[0]
    rows = transfer_size(site)
    total_raw = sum(r[1] for r in rows)
    total_gz = sum(r[2] for r in rows)
    server = cdp.Server(site)
    browser = await cdp.Browser().start()
    try:
        cold, warm = await load_times(browser, server.url, 20)
        ctx = web_tests.Context(browser, server, "/tmp")
        latency = await input_to_response(ctx, 10)
    finally:
        await browser.close()
        server.close()
    response = [x[0] for x in latency]
    lines = [
        "# Web edition benchmarks",
        "",
        "Measured with `make bench-web` (`bench/web_bench.py`) in Debian's headless Chromium (%s), on 127.0.0.1,"
        % os.path.basename(cdp.chromium.CHROMIUM),
        "%s, load average %.1f over %d cores at the start (the machine was shared)." % (
            time.strftime("%Y-%m-%d"), load, os.cpu_count()),
        "",
        "| Figure | Measured | Budget |",
        "|---|---|---|",
        "| Transfer size of the whole page, gzip -9 (%d files) | %.1f KB (%.1f KB unpacked) | < %d KB |"
        % (len(rows), total_gz / 1024, total_raw / 1024, BUDGET_GZIP_KB),
        "| Page load to menu painted, nothing cached, median of %d | %.1f ms (min %.1f, max %.1f) | < %d ms |"
        % (len(cold), statistics.median(cold), min(cold), max(cold), BUDGET_LOAD_MS),
        "| Page load to menu painted, repeat visit (service worker), median of %d | %.1f ms (min %.1f, max %.1f) "
        "| < %d ms |" % (len(warm), statistics.median(warm), min(warm), max(warm), BUDGET_LOAD_MS),
        "| Click on the haniwa to the frame that shows it smashed, median of %d | %.1f ms (max %.1f) | within one "
        "frame, %.1f ms |" % (len(response), statistics.median(response), max(response), FRAME_MS),
        "",
        "Gzip sizes by file:",
        "",
        "| File | Bytes | Gzip |",
        "|---|---|---|",
    ]
    for name, raw, gz in sorted(rows, key=lambda r: -r[2]):
        lines.append("| `%s` | %d | %d |" % (name, raw, gz))
    text = "\n".join(lines) + "\n"
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)
    print(text)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    asyncio.run(main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "WEB_RESULTS.md")))
