#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Retakes every screenshot the guides show, from the real program under Xvfb (tools/xplay.py), and
# puts those the pages name into docs/guide/img. Three games run at once, each on its own display.
#   tools/guide-screenshots.sh BUILD_DIR [FIRST_DISPLAY_NUMBER]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
n=${2:-$((200 + RANDOM % 700))}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Waits for every game given, and fails once they are all over if any failed.
all() {
  local ok=0
  for pid in "$@"; do wait "$pid" || ok=1; done
  return $ok
}

take() {  # display, scenario, out, extra environment...
  local display=$1 scenario=$2 out=$3; shift 3
  mkdir -p "$out"
  env XPLAY_DISPLAY=":$display" "$@" python3 "$here/tools/xplay.py" "$build" "$out" "$scenario" >"$out/$scenario.log" 2>&1 \
    || { cat "$out/$scenario.log" >&2; echo "xplay $scenario failed" >&2; return 1; }
}

# Whole screens at 1024 × 768; the close-ups of the level buttons and the score twice as large (the
# toolkit's scale factor 2 on a 1920 × 1080 screen), so that they read well on the page.
zoom=(XPLAY_SCALE=2 XPLAY_SCREEN=1920x1080)
take $n click "$work/plain" & a=$!
take $((n + 1)) fish "$work/plain" & b=$!
take $((n + 2)) flags "$work/plain" & c=$!
all $a $b $c
take $n unlock "$work/zoom" "${zoom[@]}" & a=$!
take $((n + 1)) crane "$work/plain" & b=$!
take $((n + 2)) menu "$work/plain" & c=$!
all $a $b $c
take $n click "$work/zoom" "${zoom[@]}" & a=$!
# The larger display, as the menu entry's action starts it, on a 1366 × 768 screen.
take $((n + 1)) menu "$work/large" XPLAY_SCALE=1.5 XPLAY_SCREEN=1366x768 & b=$!
all $a $b
cp "$work/large/menu.png" "$work/plain/menu-large.png"
cp "$work/zoom"/levels-*.png "$work/zoom"/score-*.png "$work/plain/"

mkdir -p "$here/docs/guide/img"
for name in $(grep -oh 'src="img/[^"]*"' "$here"/docs/guide/*.html.in | sed 's|src="img/||; s|"$||' | sort -u); do
  [ -f "$work/plain/$name" ] || { echo "no screenshot $name was taken" >&2; exit 1; }
  cp "$work/plain/$name" "$here/docs/guide/img/$name"
  echo "docs/guide/img/$name"
done
