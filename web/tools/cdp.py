# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A small DevTools-protocol client for Debian's headless Chromium, and a static server on 127.0.0.1.

The browser tests and the web build's own tools use it. The tests drive the page only through real input
events (Input.dispatchMouseEvent) and read it back with Runtime.evaluate, as a person would look at the screen.
"""
import asyncio
import base64
import functools
import http.server
import itertools
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading

import websockets

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402


def wait_for_script(predicate, timeout, poll_ms):
    """A promise, in the page, of the JS expression `predicate` once truthy, or null after `timeout` seconds."""
    return """new Promise((resolve) => {
        const until = performance.now() + %f;
        const check = () => {
            let v;
            try { v = (%s); } catch (e) { v = undefined; }
            if (v) return resolve(v);
            if (performance.now() > until) return resolve(null);
            setTimeout(check, %d);
        };
        check();
    })""" % (timeout * 1000, predicate, poll_ms)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # keeps connections open, as any real web server does
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".woff2": "font/woff2",
        ".js": "text/javascript",
        ".svg": "image/svg+xml",
    }

    def log_message(self, *args):
        pass


class QuietServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.connections = set()
        self.lock = threading.Lock()

    def process_request(self, request, client_address):
        with self.lock:
            self.connections.add(request)
        super().process_request(request, client_address)

    def shutdown_request(self, request):
        with self.lock:
            self.connections.discard(request)
        super().shutdown_request(request)

    def drop_connections(self):
        """Ends the connections kept open, as a server that stops does: a browser must not go on talking to
        a closed server's threads (one started again at the same port would seem to answer with the old one's
        settings)."""
        with self.lock:
            kept = list(self.connections)
        for request in kept:
            try:
                request.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            super().handle_error(request, client_address)  # a browser that goes away is no error


class Server:
    """Serves a folder on 127.0.0.1 at a free port, in a thread of its own.

    `headers` are added to every answer; `types` maps a file name's ending to the type sent for it,
    as a server set up wrongly would; `port` 0 takes a free one.
    """

    def __init__(self, folder, headers=None, types=None, port=0):
        class Handler(QuietHandler):
            extensions_map = {**QuietHandler.extensions_map, **(types or {})}

            def end_headers(self):
                for name, value in (headers or {}).items():
                    self.send_header(name, value)
                super().end_headers()

        handler = functools.partial(Handler, directory=folder)
        self.httpd = QuietServer(("127.0.0.1", port), handler)
        self.port = self.httpd.server_address[1]
        self.url = "http://127.0.0.1:%d/" % self.port
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.httpd.drop_connections()


class CdpError(RuntimeError):
    pass


class Session:
    """One page target: commands, events and a few helpers for mouse input and reading the page."""

    def __init__(self, browser, session_id):
        self.browser = browser
        self.id = session_id
        self.listeners = []

    async def send(self, method, **params):
        return await self.browser.send(method, params, self.id)

    def on(self, method, callback):
        self.listeners.append((method, callback))

    async def eval(self, expression, await_promise=True):
        r = await self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                            awaitPromise=await_promise)
        if "exceptionDetails" in r:
            raise CdpError("%s: %s" % (expression[:200], json.dumps(r["exceptionDetails"])[:800]))
        return r["result"].get("value")

    async def wait_for(self, predicate, timeout=10.0, poll_ms=4):
        """Waits in the page until the JS expression `predicate` is truthy; returns its value."""
        value = await self.eval(wait_for_script(predicate, timeout, poll_ms))
        if value is None:
            raise CdpError("timed out waiting for: " + predicate)
        return value

    async def mouse(self, kind, x, y, button="none", click_count=0, buttons=None):
        mask = {"none": 0, "left": 1, "right": 2, "middle": 4}
        params = dict(type=kind, x=x, y=y, button=button, clickCount=click_count)
        params["buttons"] = buttons if buttons is not None else (mask[button] if kind == "mousePressed" else 0)
        await self.send("Input.dispatchMouseEvent", **params)

    async def click(self, x, y, button="left", count=1):
        await self.mouse("mouseMoved", x, y)
        for n in range(1, count + 1):
            await self.mouse("mousePressed", x, y, button, n)
            await self.mouse("mouseReleased", x, y, button, n)

    async def screenshot(self, path):
        r = await self.send("Page.captureScreenshot", format="png")
        with open(path, "wb") as f:
            f.write(base64.b64decode(r["data"]))

    async def set_viewport(self, width, height):
        await self.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                        deviceScaleFactor=1, mobile=False)

    async def set_offline(self, offline=True):
        """Every request of the page fails from now on, as with the network cable pulled."""
        await self.send("Network.emulateNetworkConditions", offline=offline, latency=0, downloadThroughput=-1,
                        uploadThroughput=-1)

    async def navigate(self, url):
        loaded = asyncio.get_running_loop().create_future()
        self.on("Page.loadEventFired", lambda p: loaded.done() or loaded.set_result(True))
        await self.send("Page.navigate", url=url)
        await asyncio.wait_for(loaded, 20)

    async def reload(self):
        """As the browser's reload button does."""
        loaded = asyncio.get_running_loop().create_future()
        self.on("Page.loadEventFired", lambda p: loaded.done() or loaded.set_result(True))
        await self.send("Page.reload")
        await asyncio.wait_for(loaded, 20)


class Browser:
    """Debian's Chromium, headless with a fresh profile, driven over its DevTools WebSocket."""

    def __init__(self):
        self.tmp = None
        self.proc = None
        self.ws = None
        self.ids = itertools.count(1)
        self.pending = {}
        self.sessions = {}
        self.listeners = []  # the browser target's own events (Tracing, …)
        self.reader = None

    async def start(self, width=1024, height=768, flags=()):
        self.tmp = tempfile.mkdtemp(prefix="porukami-chromium-")
        args = chromium.flags(os.path.join(self.tmp, "profile")) + list(flags) + [
            "--remote-debugging-port=0", "--window-size=%d,%d" % (width, height), "about:blank"]
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        url = await asyncio.get_running_loop().run_in_executor(None, self._devtools_url)
        self.ws = await websockets.connect(url, max_size=64 * 1024 * 1024, ping_interval=None)
        self.reader = asyncio.create_task(self._read())
        return self

    def _devtools_url(self):
        for line in self.proc.stderr:
            m = re.search(r"DevTools listening on (ws://\S+)", line)
            if m:
                threading.Thread(target=lambda: [None for _ in self.proc.stderr], daemon=True).start()
                return m.group(1)
        raise CdpError("Chromium did not start")

    async def _read(self):
        async for message in self.ws:
            msg = json.loads(message)
            if "id" in msg:
                future = self.pending.pop(msg["id"], None)
                if future and not future.done():
                    if "error" in msg:
                        future.set_exception(CdpError(json.dumps(msg["error"])))
                    else:
                        future.set_result(msg.get("result", {}))
            else:
                target = self.sessions.get(msg["sessionId"]) if "sessionId" in msg else self
                if target:
                    for method, callback in list(target.listeners):
                        if method == msg.get("method"):
                            callback(msg.get("params", {}))

    async def send(self, method, params=None, session_id=None):
        n = next(self.ids)
        msg = {"id": n, "method": method, "params": params or {}}
        if session_id:
            msg["sessionId"] = session_id
        future = asyncio.get_running_loop().create_future()
        self.pending[n] = future
        await self.ws.send(json.dumps(msg))
        return await asyncio.wait_for(future, 60)

    async def new_page(self, width=1024, height=768):
        target = await self.send("Target.createTarget", {"url": "about:blank"})
        attached = await self.send("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True})
        page = Session(self, attached["sessionId"])
        page.target_id = target["targetId"]
        self.sessions[page.id] = page
        page.errors = []
        page.requests = []
        page.on("Runtime.exceptionThrown", lambda e: page.errors.append(e["exceptionDetails"]))
        page.on("Runtime.consoleAPICalled", lambda e: e["type"] == "error" and page.errors.append(e["args"]))
        page.on("Network.requestWillBeSent", lambda e: page.requests.append(
            {"url": e["request"]["url"], "method": e["request"]["method"]}))
        await page.send("Page.enable")
        await page.send("Runtime.enable")
        await page.send("Network.enable")
        await page.set_viewport(width, height)
        return page

    async def close_page(self, page):
        await self.send("Target.closeTarget", {"targetId": page.target_id})
        self.sessions.pop(page.id, None)

    async def close(self):
        try:
            if self.ws:
                await self.send("Browser.close")
        except Exception:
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
            shutil.rmtree(self.tmp, ignore_errors=True)
