#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The class server (make web-serve): the site's own files with their types, a folder's index.html, and
nothing else: no folder listing, nothing outside the site by "..", by an encoded "..", or by a link.
What it prints names the address the learners open.

Usage: serve_test.py
"""
import http.client
import os
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import serve  # noqa: E402


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="porukami-serve-")
        root = cls.tmp.name
        site = os.path.join(root, "site")
        os.makedirs(os.path.join(site, "fonts"))
        os.makedirs(os.path.join(site, "guides"))
        files = {"index.html": "<!doctype html>page", "porukami.wasm": "\0asm", "fonts/a.woff2": "wOF2",
                 "manifest.webmanifest": "{}", "guides/index.html": "guide"}
        for name, text in files.items():
            with open(os.path.join(site, name), "w") as f:
                f.write(text)
        with open(os.path.join(root, "secret.txt"), "w") as f:
            f.write("not the site's")
        os.symlink(os.path.join(root, "secret.txt"), os.path.join(site, "link.txt"))
        os.symlink(root, os.path.join(site, "up"))
        serve.SiteHandler.log_message = lambda *args: None
        cls.server = serve.make_server(site, "127.0.0.1", 0)
        cls.port = cls.server.server_address[1]
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        cls.tmp.cleanup()

    def get(self, path):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        c.request("GET", path)
        r = c.getresponse()
        body = r.read()
        c.close()
        return r.status, r.getheader("Content-Type"), r.getheader("Location"), body

    def test_the_sites_files_with_their_types(self):
        for path, status, kind, body in (
                ("/", 200, "text/html; charset=utf-8", b"<!doctype html>page"),
                ("/index.html", 200, "text/html; charset=utf-8", b"<!doctype html>page"),
                ("/porukami.wasm", 200, "application/wasm", b"\0asm"),
                ("/fonts/a.woff2", 200, "font/woff2", b"wOF2"),
                ("/manifest.webmanifest", 200, "application/manifest+json", b"{}"),
                ("/guides/", 200, "text/html; charset=utf-8", b"guide"),
                ("/index.html?v=2", 200, "text/html; charset=utf-8", b"<!doctype html>page")):
            with self.subTest(path=path):
                got = self.get(path)
                self.assertEqual((got[0], got[1], got[3]), (status, kind, body))

    def test_a_folder_with_an_index_is_sent_there(self):
        status, _, location, _ = self.get("/guides")
        self.assertEqual((status, location), (301, "/guides/"))

    def test_nothing_else(self):
        for path in ("/fonts/", "/fonts", "/../secret.txt", "/%2e%2e/secret.txt", "/fonts/..%2f..%2fsecret.txt",
                     "/link.txt", "/up/secret.txt", "/up/", "/missing.html", "/index.html%00.txt"):
            with self.subTest(path=path):
                status, _, _, body = self.get(path)
                self.assertEqual(status, 404, body[:80])
                self.assertNotIn(b"not the site's", body)
                self.assertNotIn(b"a.woff2", body)  # no listing of the folder

    def test_what_the_terminal_says(self):
        local = serve.banner("127.0.0.1", 8014, [])
        self.assertIn("http://127.0.0.1:8014/", local[0])
        self.assertIn("this machine only", local[0])
        network = serve.banner("0.0.0.0", 8014, ["192.168.10.5", "10.0.0.7"])
        self.assertIn("    http://192.168.10.5:8014/", network)
        self.assertIn("    http://10.0.0.7:8014/", network)
        self.assertTrue(any("生徒のパソコン" in line for line in network))
        self.assertNotIn("    http://0.0.0.0:8014/", network)

    def test_the_machines_addresses_leave_out_loopback(self):
        self.assertFalse([a for a in serve.lan_addresses() if a.startswith("127.")])


if __name__ == "__main__":
    unittest.main(verbosity=2)
