#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Serves the built site, and nothing else: its own files, a folder's index.html for the folder, no folder
listings and nothing outside the site (not through "..", nor through a link that points out of it).

Usage: serve.py SITE_DIR [ADDRESS [PORT]]
ADDRESS is 127.0.0.1 (this machine only) unless given; 0.0.0.0 serves every network the machine is on, for
a PC class, and the addresses the learners open are printed.
"""
import functools
import http.server
import json
import os
import socket
import subprocess
import sys
import urllib.parse

TYPES = {
    ".wasm": "application/wasm",  # the browser compiles it while it downloads only when it has this type
    ".webmanifest": "application/manifest+json",
    ".woff2": "font/woff2",
    ".js": "text/javascript",
    ".svg": "image/svg+xml",
    ".html": "text/html; charset=utf-8",
    ".css": "text/css",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
}


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def __init__(self, *args, root, **kwargs):
        self.root = root
        super().__init__(*args, directory=root, **kwargs)

    def send_head(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if "\0" in path:
            self.send_error(404)
            return None
        full = os.path.realpath(self.translate_path(self.path))
        if full != self.root and not full.startswith(self.root + os.sep):
            self.send_error(404)
            return None
        if os.path.isdir(full):
            index = os.path.realpath(os.path.join(full, "index.html"))
            if not index.startswith(self.root + os.sep) or not os.path.isfile(index):
                self.send_error(404)  # a folder is never listed
                return None
            if not path.endswith("/"):
                self.send_response(301)
                self.send_header("Location", urllib.parse.urlsplit(self.path).path + "/")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return None
            full = index
        elif not os.path.isfile(full):
            self.send_error(404)
            return None
        try:
            f = open(full, "rb")
        except OSError:
            self.send_error(404)
            return None
        stat = os.fstat(f.fileno())
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(full))
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", self.date_time_string(stat.st_mtime))
        self.send_header("Cache-Control", "no-cache")  # the service worker keeps the files; the server says what is new
        self.end_headers()
        return f

    def list_directory(self, path):
        self.send_error(404)
        return None


class SiteServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            super().handle_error(request, client_address)


def lan_addresses():
    """The machine's IPv4 addresses other than its own loopback one."""
    try:
        out = subprocess.run(["ip", "-j", "-4", "addr", "show", "up"], capture_output=True, text=True,
                             check=True).stdout
        found = [a["local"] for link in json.loads(out) for a in link.get("addr_info", [])
                 if not a["local"].startswith("127.")]
    except (OSError, subprocess.CalledProcessError, ValueError, KeyError):
        found = []
    if not found:
        try:
            found = sorted({info[4][0] for info in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET)
                            if not info[4][0].startswith("127.")})
        except OSError:
            pass
    return found


def make_server(site, address="127.0.0.1", port=0):
    root = os.path.realpath(site)
    return SiteServer((address, int(port)), functools.partial(SiteHandler, root=root))


def banner(address, port, lan):
    """What the terminal says: where to open the page, and for a network, the address the learners open."""
    if address in ("0.0.0.0", ""):
        lines = ["Porukami is served to the network. The learners open:",
                 "ポルカミをネットワークに公開しています。生徒のパソコンでは次のアドレスを開いてください:"]
        lines += ["    http://%s:%d/" % (a, port) for a in lan or ["(this machine's network address)"]]
        lines.append("On this machine: http://127.0.0.1:%d/" % port)
    elif address.startswith("127."):
        lines = ["Porukami on http://%s:%d/ (this machine only; ADDRESS=0.0.0.0 serves the network)" % (address, port)]
    else:
        lines = ["Porukami is served to the network. The learners open:",
                 "ポルカミをネットワークに公開しています。生徒のパソコンでは次のアドレスを開いてください:",
                 "    http://%s:%d/" % (address, port)]
    return lines + ["Ctrl+C stops the server."]


def main(site, address="127.0.0.1", port="8014"):
    server = make_server(site, address, port)
    port = server.server_address[1]
    lan = lan_addresses() if address in ("0.0.0.0", "") else []
    print("\n".join(banner(address, port, lan)), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main(*sys.argv[1:])
