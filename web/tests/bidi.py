# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A small WebDriver BiDi client for Debian's headless firefox-esr, shaped like cdp.py's.

Firefox speaks BiDi itself on its remote-debugging port; no driver program stands between. Input goes in as
real pointer actions (input.performActions), the page is read back with script.evaluate, and every request
the page makes is logged from network.beforeRequestSent.
"""
import asyncio
import base64
import errno
import itertools
import json
import math
import os
import random
import re
import shutil
import socket
import subprocess
import tempfile
import sys
import threading

import websockets

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import cdp  # noqa: E402  (the page-side wait both browsers share)

FIREFOX = shutil.which("firefox-esr") or "/usr/bin/firefox-esr"
PORTS = range(24000, 25000)

# A fresh profile that opens no first-run or what's-new page and makes no request of its own: no
# telemetry, no updates, no safe-browsing lists, no remote settings, no captive-portal or connectivity
# checks, no prefetching. The machine's network is closed; a request that leaves would only hang.
PREFS = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.page": 0,
    "browser.startup.homepage": "about:blank",
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.startup.firstrunSkipsHomepage": True,
    "startup.homepage_welcome_url": "about:blank",
    "startup.homepage_welcome_url.additional": "",
    "browser.aboutwelcome.enabled": False,
    "browser.newtabpage.enabled": False,
    "browser.newtabpage.activity-stream.feeds.system.topstories": False,
    "browser.newtabpage.activity-stream.feeds.snippets": False,
    "browser.newtabpage.activity-stream.telemetry": False,
    "browser.newtabpage.activity-stream.showSponsored": False,
    "browser.newtabpage.activity-stream.showSponsoredTopSites": False,
    "browser.tabs.warnOnClose": False,
    "browser.sessionstore.resume_from_crash": False,
    "browser.uitour.enabled": False,
    "browser.discovery.enabled": False,
    "browser.ping-centre.telemetry": False,
    "browser.search.update": False,
    "browser.search.geoip.url": "",
    "browser.region.network.url": "",
    "browser.region.update.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "browser.safebrowsing.blockedURIs.enabled": False,
    "browser.safebrowsing.provider.google4.updateURL": "",
    "browser.safebrowsing.provider.mozilla.updateURL": "",
    "browser.contentblocking.report.lockwise.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.enabled": False,
    "toolkit.telemetry.unified": False,
    "toolkit.telemetry.archive.enabled": False,
    "toolkit.telemetry.server": "",
    "toolkit.telemetry.shutdownPingSender.enabled": False,
    "toolkit.telemetry.firstShutdownPing.enabled": False,
    "toolkit.telemetry.newProfilePing.enabled": False,
    "toolkit.telemetry.updatePing.enabled": False,
    "toolkit.telemetry.bhrPing.enabled": False,
    "toolkit.startup.max_resumed_crashes": -1,
    "app.normandy.enabled": False,
    "app.shield.optoutstudies.enabled": False,
    "app.update.auto": False,
    "app.update.enabled": False,
    "app.update.disabledForTesting": True,
    "app.update.checkInstallTime": False,
    "extensions.update.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "extensions.blocklist.enabled": False,
    "extensions.systemAddon.update.enabled": False,
    # Release builds read this only with MOZ_REMOTE_SETTINGS_DEVTOOLS=1 in the environment (set below).
    "services.settings.server": "data:,#remote-settings-dummy/v1",
    "services.sync.enabled": False,
    "identity.fxaccounts.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "captivedetect.canonicalURL": "",
    "network.dns.disablePrefetch": True,
    "network.prefetch-next": False,
    "network.predictor.enabled": False,
    "network.http.speculative-parallel-limit": 0,
    "network.trr.mode": 5,
    "security.OCSP.enabled": 0,
    "security.remote_settings.crlite_filters.enabled": False,
    "geo.provider.network.url": "",
    "media.gmp-manager.url": "",
    "media.gmp-manager.updateEnabled": False,
    "media.gmp-manager.chromium-update-url": "",
    "media.gmp-gmpopenh264.autoupdate": False,
    "media.gmp-widevinecdm.autoupdate": False,
    "media.gmp-gmpopenh264.enabled": False,
    "media.gmp-widevinecdm.enabled": False,
    "media.autoplay.default": 0,
    "dom.disable_open_during_load": False,
    "ui.prefersReducedMotion": 0,
}


class BidiError(RuntimeError):
    pass


def _user_js(prefs):
    return "".join("user_pref(%s, %s);\n" % (json.dumps(k), json.dumps(v)) for k, v in sorted(prefs.items()))


def _free_port():
    """A port of our own range that nothing listens on yet."""
    ports = list(PORTS)
    random.shuffle(ports)
    for port in ports:
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError as e:
                if e.errno == errno.EADDRINUSE:
                    continue
                raise
            return port
    raise BidiError("no free port in %d-%d" % (PORTS[0], PORTS[-1]))


def _value(remote):
    """A BiDi RemoteValue as the Python value JSON would give (what cdp.py's returnByValue gives)."""
    kind = remote.get("type")
    v = remote.get("value")
    if kind in ("undefined", "null"):
        return None
    if kind == "number":
        return {"NaN": math.nan, "-0": -0.0, "Infinity": math.inf, "-Infinity": -math.inf}.get(v, v) \
            if isinstance(v, str) else v
    if kind in ("string", "boolean"):
        return v
    if kind == "bigint":
        return int(v)
    if kind in ("array", "set"):
        return [_value(x) for x in v or []]
    if kind in ("object", "map"):
        out = {}
        for key, item in v or []:
            out[key if isinstance(key, str) else str(_value(key))] = _value(item)
        return out
    if kind == "date":
        return v
    return {"type": kind}  # a node, function, window …: a handle JSON would not carry either


class Page:
    """One top-level browsing context: commands, events and the same helpers as cdp.Session."""

    def __init__(self, browser, context):
        self.browser = browser
        self.id = context
        self.listeners = []
        self.errors = []
        self.requests = []

    async def send(self, method, **params):
        return await self.browser.send(method, params)

    def on(self, method, callback):
        self.listeners.append((method, callback))

    async def eval(self, expression, await_promise=True):
        r = await self.send("script.evaluate", expression=expression, target={"context": self.id},
                            awaitPromise=await_promise, resultOwnership="none")
        if r.get("type") == "exception":
            d = r["exceptionDetails"]
            raise BidiError("%s: %s" % (expression[:200], d.get("text", json.dumps(d)[:800])))
        return _value(r["result"])

    async def wait_for(self, predicate, timeout=10.0, poll_ms=4):
        """Waits in the page until the JS expression `predicate` is truthy; returns its value."""
        value = await self.eval(cdp.wait_for_script(predicate, timeout, poll_ms))
        if value is None:
            raise BidiError("timed out waiting for: " + predicate)
        return value

    async def actions(self, steps):
        """One sequence of pointer actions of the mouse, dispatched as the browser's own input."""
        await self.send("input.performActions", context=self.id, actions=[{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": steps}])

    async def mouse(self, kind, x, y, button="none", click_count=0, buttons=None):
        """cdp.Session.mouse's events; the browser keeps the pressed buttons and counts the clicks itself."""
        steps = [{"type": "pointerMove", "x": x, "y": y, "origin": "viewport", "duration": 0}]
        code = {"left": 0, "middle": 1, "right": 2}.get(button)
        if kind == "mousePressed":
            steps.append({"type": "pointerDown", "button": code})
        elif kind == "mouseReleased":
            steps.append({"type": "pointerUp", "button": code})
        await self.actions(steps)

    async def click(self, x, y, button="left", count=1):
        # The clicks of a double click go in one sequence, well inside the system's double-click time.
        code = {"left": 0, "middle": 1, "right": 2}[button]
        steps = [{"type": "pointerMove", "x": x, "y": y, "origin": "viewport", "duration": 0}]
        for _ in range(count):
            steps += [{"type": "pointerDown", "button": code}, {"type": "pointerUp", "button": code}]
        await self.actions(steps)

    async def screenshot(self, path):
        r = await self.send("browsingContext.captureScreenshot", context=self.id, origin="viewport")
        with open(path, "wb") as f:
            f.write(base64.b64decode(r["data"]))

    async def set_viewport(self, width, height):
        await self.send("browsingContext.setViewport", context=self.id,
                        viewport={"width": width, "height": height}, devicePixelRatio=1)

    async def navigate(self, url):
        await self.send("browsingContext.navigate", context=self.id, url=url, wait="complete")

    async def reload(self):
        """As the browser's reload button does."""
        await self.send("browsingContext.reload", context=self.id, wait="complete")

    async def set_offline(self, offline=True):
        """Every request of the page fails from now on, as with the network cable pulled."""
        await self.send("emulation.setNetworkConditions", contexts=[self.id],
                        networkConditions={"type": "offline"} if offline else None)


class Browser:
    """Debian's firefox-esr, headless with a fresh profile, driven over its WebDriver BiDi WebSocket."""

    def __init__(self):
        self.tmp = None
        self.proc = None
        self.ws = None
        self.ids = itertools.count(1)
        self.pending = {}
        self.pages = {}
        self.spare = None
        self.reader = None
        self.log = []
        self.looked_up = None

    async def start(self, width=1024, height=768):
        self.tmp = tempfile.mkdtemp(prefix="porukami-firefox-")
        profile = os.path.join(self.tmp, "profile")
        os.mkdir(profile)
        with open(os.path.join(profile, "user.js"), "w") as f:
            f.write(_user_js(PREFS))
        port = _free_port()
        # Every host name Firefox looks up goes to a log, so that a test can see it reached for no other.
        env = dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1", MOZ_NO_REMOTE="1", MOZ_REMOTE_SETTINGS_DEVTOOLS="1",
                   MOZ_LOG="nsHostResolver:5", MOZ_LOG_FILE=os.path.join(self.tmp, "dns"))
        env.pop("DISPLAY", None)
        args = [FIREFOX, "--headless", "--remote-debugging-port", str(port), "--profile", profile,
                "--no-remote", "--new-instance", "--window-size=%d,%d" % (width, height), "about:blank"]
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                     env=env, cwd=self.tmp)
        url = await asyncio.get_running_loop().run_in_executor(None, self._bidi_url)
        self.ws = await websockets.connect(url + "/session", max_size=64 * 1024 * 1024, ping_interval=None,
                                           origin=None)
        self.reader = asyncio.create_task(self._read())
        await self.send("session.new", {"capabilities": {"alwaysMatch": {"acceptInsecureCerts": False}}})
        await self.send("session.subscribe", {"events": ["network.beforeRequestSent", "log.entryAdded"]})
        tree = await self.send("browsingContext.getTree", {"maxDepth": 0})
        self.spare = tree["contexts"][0]["context"]
        return self

    def _bidi_url(self):
        for line in self.proc.stderr:
            self.log.append(line)
            m = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
            if m:
                threading.Thread(target=lambda: [None for _ in self.proc.stderr], daemon=True).start()
                return m.group(1)
        raise BidiError("Firefox did not start: " + "".join(self.log[-20:]))

    async def _read(self):
        async for message in self.ws:
            msg = json.loads(message)
            if msg.get("type") in ("success", "error") and "id" in msg:
                future = self.pending.pop(msg["id"], None)
                if future and not future.done():
                    if msg["type"] == "error":
                        future.set_exception(BidiError("%s: %s" % (msg.get("error"), msg.get("message"))))
                    else:
                        future.set_result(msg.get("result", {}))
            elif msg.get("type") == "event":
                self._event(msg["method"], msg.get("params", {}))

    def _event(self, method, params):
        context = params.get("context") or params.get("source", {}).get("context")
        page = self.pages.get(context)
        if not page:
            return
        if method == "network.beforeRequestSent":
            page.requests.append({"url": params["request"]["url"], "method": params["request"]["method"]})
        elif method == "log.entryAdded" and (params.get("type") == "javascript" or params.get("level") == "error"):
            page.errors.append(params.get("text"))
        for name, callback in list(page.listeners):
            if name == method:
                callback(params)

    async def send(self, method, params=None):
        n = next(self.ids)
        future = asyncio.get_running_loop().create_future()
        self.pending[n] = future
        await self.ws.send(json.dumps({"id": n, "method": method, "params": params or {}}))
        return await asyncio.wait_for(future, 60)

    async def new_page(self, width=1024, height=768):
        # A tab of our own: the one headless Firefox starts with never gets the focus (document.hasFocus()
        # stays false and no focus mark is drawn), as no window a person opens is left without it.
        context = (await self.send("browsingContext.create", {"type": "tab"}))["context"]
        if self.spare:
            await self.send("browsingContext.close", {"context": self.spare})
            self.spare = None
        page = Page(self, context)
        self.pages[context] = page
        await page.set_viewport(width, height)
        return page

    async def close_page(self, page):
        await self.send("browsingContext.close", {"context": page.id})
        self.pages.pop(page.id, None)

    def hosts(self):
        """The host names Firefox has looked up, for any page or for itself."""
        if self.looked_up is not None:
            return self.looked_up
        found = set()
        for name in os.listdir(self.tmp):
            if name.startswith("dns"):
                with open(os.path.join(self.tmp, name), errors="replace") as f:
                    found.update(re.findall(r"Resolving host \[([^\]]*)\]", f.read()))
        return found

    def stray_hosts(self):
        """Hosts beyond this machine that Firefox looked up: none, with the profile's preferences."""
        return sorted(self.hosts() - {"127.0.0.1", "localhost", "::1"})

    async def close(self):
        try:
            if self.ws:
                await self.send("browser.close")
        except Exception:  # noqa: BLE001
            pass
        if self.reader:
            self.reader.cancel()
        if self.proc:
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if self.tmp:
            self.looked_up = self.hosts()
            shutil.rmtree(self.tmp, ignore_errors=True)
