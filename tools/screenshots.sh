#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Takes the README's screenshots from the real program under Xvfb with a window manager.
# usage: tools/screenshots.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=${1:-build}
out=${2:-docs}
mkdir -p "$out"
display=:93
Xvfb $display -screen 0 1024x768x24 >/dev/null 2>&1 & xvfb=$!
trap 'kill $app $wm $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
sleep 0.5
openbox >/dev/null 2>&1 & wm=$!
sleep 0.5
"$build/porukami" >/dev/null 2>&1 & app=$!
sleep 1.5
menu=$(xdotool search --onlyvisible --name '^ポルカミ$' | head -n1)
import -window "$menu" -frame "$out/menu.png" 2>/dev/null || import -window "$menu" "$out/menu.png"
origin() {  # the client area's absolute top-left and width
  local info; info=$(xwininfo -id "$1")
  X=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
  Y=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
  WIDTH=$(echo "$info" | awk '/Width:/ {print $2}')
}
origin "$menu"
# 練習１ is the first button, 16 + 164 across and 48 + 16 down in the client area.
xdotool mousemove $((X + 180)) $((Y + 64)) click 1
sleep 1
stage=$(xdotool search --onlyvisible --name '^ポルカミ$' | head -n1)
origin "$stage"
# 初級: Area_Width − 206 + 32 across, 28 + 12 down, both plus the panel's 2-pixel border.
xdotool mousemove $((X + WIDTH - 5 - 206 + 34)) $((Y + 42)) click 1
sleep 6.3
import -window root "$out/stage-click.png"
