#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Starts the real program under Xvfb and checks that the menu window ポルカミ is mapped at 360 × 288.
set -euo pipefail
app="$1"
. "$(dirname "$0")/lib.sh"
in_xvfb "$@"

"$app" & pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
for _ in $(seq 1 150); do
  id=$(visible_windows | head -n1)
  if [ -n "$id" ]; then
    info=$(xwininfo -id "$id")
    echo "$info" | grep -E "Width|Height|Map State"
    echo "$info" | grep -q "Map State: IsViewable" || fail "not viewable"
    echo "$info" | grep -q "Width: 360" && echo "$info" | grep -q "Height: 288" && exit 0
    fail "unexpected size"
  fi
  sleep 0.1
done
fail "menu window never mapped"
