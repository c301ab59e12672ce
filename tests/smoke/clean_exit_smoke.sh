#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every way out of the real program ends it with status 0 and not a word from a sanitizer, also on
# a machine without a D-Bus session bus. Built with ASan, this is the leak check of a whole run: the
# suite runs it with tests/lsan.supp, which suppresses the one leak inside libdbus and nothing else.
# usage: clean_exit_smoke.sh PORUKAMI LSAN_SUPPRESSIONS
set -euo pipefail
. "$(dirname "$0")/lib.sh"
need_tool openbox
in_xvfb "$@"
app=$(realpath "$1")
supp=$(realpath "$2")
unset QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS
case "${LSAN_OPTIONS:-}" in
  *suppressions=*) ;;
  *) export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$supp" ;;
esac
work=$(mktemp -d)
pid=
wm=
trap 'kill $pid $wm 2>/dev/null || true; rm -rf "$work"' EXIT

# A window manager, for the menu's close box (Alt+F4 asks the window to close, as the box does).
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5

failures=0
bad() { echo "  FAIL: $*"; failures=$((failures + 1)); }

# Waits for the program to end; checks its status and that nothing was reported.
ended_cleanly() {
  local what=$1 status=0
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && { bad "$what: the program did not end"; kill "$pid"; }
  wait "$pid" || status=$?
  pid=
  echo "$what: status $status"
  [ "$status" = 0 ] || bad "$what: exit status $status, not 0"
  if grep -E 'Sanitizer|runtime error|leak' "$work/err"; then bad "$what: a sanitizer reported"; fi
  local suppressed
  suppressed=$(awk '/Suppressions used/ {on = 1; next} on && $1 ~ /^[0-9]+$/ {printf " %s (%s bytes)", $3, $2}' "$work/err")
  [ -z "$suppressed" ] || echo "  suppressed:$suppressed"
}

start() {
  xdotool mousemove 0 0
  "$app" 2>"$work/err" &
  pid=$!
}

# The menu's end button.
start
menu=$(wait_menu) || fail "the menu did not come up"
read -r x y < <(menu_button_xy 4 "$(geometry "$menu")")
click_at "$x" "$y"
ended_cleanly "終了 on the menu"

# A practice played for a moment, aborted and closed, then the menu's close box.
start
menu=$(wait_menu) || fail "the menu did not come up"
read -r x y < <(menu_button_xy 2 "$(geometry "$menu")")
click_at "$x" "$y"
stage=$(wait_stage) || fail "the practice window did not come up"
sleep 0.5
g=$(geometry "$stage")
read -r x y < <(control_xy stage 'Command_Level(2)' "$g")  # 上級
click_at "$x" "$y"
sleep 1.5
menu=$(leave_stage "$stage") || fail "the menu did not come back"
xdotool windowactivate --sync "$menu" key alt+F4
ended_cleanly "a practice, then the menu's close box"

[ "$failures" -eq 0 ] || fail "$failures of the exit checks failed"
echo "every exit was clean"
