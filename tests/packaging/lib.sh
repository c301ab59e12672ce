# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared by the packaging tests: failing with a reason, reading desktop entries, the expected tree.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

need_tool() {
  command -v "$1" >/dev/null || fail "$1 is missing (tools/install-deps.sh installs it)"
}

APP_ID=io.github.porukami.Porukami
ICON_SIZES=(32 48 64 128 256)

# What an install puts under its prefix, and nothing else; the program's folder is bin unless named
# (the Debian package keeps it in games).
expected_tree() {
  {
    echo "${1:-bin}/porukami"
    echo "share/applications/$APP_ID.desktop"
    echo share/doc/porukami/copyright
    echo share/doc/porukami/changelog.gz
    echo share/man/man6/porukami.6.gz
    for n in "${ICON_SIZES[@]}"; do echo "share/icons/hicolor/${n}x${n}/apps/porukami.png"; done
    echo share/icons/hicolor/scalable/apps/porukami.svg
    echo "share/metainfo/$APP_ID.metainfo.xml"
  } | LC_ALL=C sort
}

# The regular files under a directory, relative to it, sorted.
files_under() {
  (cd "$1" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort
}

# Value of KEY in the group GROUP (Desktop Entry unless named) of FILE; empty when absent.
desktop_key() {
  awk -v key="$2" -v want="[${3:-Desktop Entry}]" '
    /^\[/ { group = $0; next }
    group == want && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
  ' "$1"
}

same_lists() {  # name, expected, actual
  if [ "$2" != "$3" ]; then
    diff <(echo "$2") <(echo "$3") >&2 || true
    fail "$1 differs from what is expected (< expected, > found)"
  fi
}
