# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Debian's Chromium, headless, with a fresh profile: the flags the page's build and tests share."""
import os
import shutil

CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"


def flags(user_data_dir):
    args = [
        CHROMIUM, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        "--no-default-browser-check", "--hide-scrollbars", "--disable-dev-shm-usage",
        "--user-data-dir=" + user_data_dir,
    ]
    if os.geteuid() == 0:
        args.append("--no-sandbox")  # Chromium's sandbox cannot run as root
    return args
