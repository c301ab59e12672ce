#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Starts the real program under Xvfb and checks that the menu window ポルカミ is mapped at 360 × 288.
set -euo pipefail
app="$1"
command -v xvfb-run >/dev/null || { echo "xvfb-run missing"; exit 1; }
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$0" & pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  for _ in $(seq 1 150); do
    id=$(xdotool search --onlyvisible --name "^ポルカミ$" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then
      info=$(xwininfo -id "$id")
      echo "$info" | grep -E "Width|Height|Map State"
      echo "$info" | grep -q "Map State: IsViewable" || { echo "not viewable"; exit 1; }
      echo "$info" | grep -q "Width: 360" && echo "$info" | grep -q "Height: 288" && exit 0
      echo "unexpected size"; exit 1
    fi
    sleep 0.1
  done
  echo "menu window never mapped"; exit 1
' "$app"
