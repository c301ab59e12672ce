#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program in hostile environments (no display at all: no_display_smoke.sh):
# - no font that can draw Japanese (fontconfig set up with the Liberation faces alone): one line on
#   stderr naming fonts-ipafont-gothic, and the menu comes up all the same; none with the normal fonts;
# - QT_QPA_PLATFORM=offscreen, as the test suites use it, still starts without any display.
# usage: environment_smoke.sh PORUKAMI
set -euo pipefail
. "$(dirname "$0")/lib.sh"
in_xvfb "$@"
app=$(realpath "$1")
need_tool fc-list
need_tool timeout
work=$(mktemp -d)
pid=
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT

failures=0
bad() { echo "  FAIL: $*"; failures=$((failures + 1)); }

# Nothing that would pick another window system.
plain=(-u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u QT_QPA_PLATFORM)

# The offscreen platform needs no display: the program starts and runs until it is stopped.
status=0
env "${plain[@]}" QT_QPA_PLATFORM=offscreen timeout 2 "$app" >/dev/null 2>"$work/err" || status=$?
echo "DISPLAY unset, QT_QPA_PLATFORM=offscreen: status $status (124: still running when stopped)"
[ "$status" = 124 ] || bad "offscreen: exit status $status, not still running: $(cat "$work/err")"

# Starts the program on the X display with the given environment, leaves its stderr in $work/err
# once its menu is up, and whether the menu came up in $menu_up.
menu_run() {
  env -u QT_QPA_PLATFORM "$@" "$app" 2>"$work/err" &
  pid=$!
  menu_up=no
  wait_menu >/dev/null && menu_up=yes
  sleep 0.5
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}

font_line='^porukami: .*Japanese.*fonts-ipafont-gothic'

# A fontconfig set-up with the Liberation faces alone: no font can draw Japanese.
liberation=$(fc-list -f '%{file}\n' 'Liberation Sans' 2>/dev/null | head -n1 | xargs -r dirname)
[ -n "$liberation" ] || fail "the Liberation fonts are missing (fonts-liberation)"
cat >"$work/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$liberation</dir>
  <cachedir>$work/fontcache</cachedir>
</fontconfig>
EOF
if FONTCONFIG_FILE="$work/fonts.conf" fc-list :lang=ja | grep -q .; then
  fail "the test's fontconfig set-up still has a Japanese font"
fi
menu_run FONTCONFIG_FILE="$work/fonts.conf"
echo "Liberation fonts only: menu up: $menu_up, stderr: $(cat "$work/err")"
[ "$menu_up" = yes ] || bad "without Japanese fonts the menu did not come up"
grep -q "$font_line" "$work/err" || bad "without Japanese fonts nothing names fonts-ipafont-gothic"
[ "$(grep -c 'fonts-ipafont-gothic' "$work/err")" -le 1 ] || bad "the font line is written more than once"

# The normal set-up: not a word about fonts.
if fc-list :lang=ja | grep -q .; then
  menu_run
  echo "normal fonts: menu up: $menu_up, stderr: $(cat "$work/err")"
  [ "$menu_up" = yes ] || bad "the menu did not come up"
  if grep -q 'fonts-ipafont-gothic' "$work/err"; then bad "with Japanese fonts installed the font line is written"; fi
else
  bad "this system has no Japanese font (fonts-ipafont-gothic): the normal case cannot be checked"
fi

[ "$failures" -eq 0 ] || fail "$failures of the environment checks failed"
echo "every hostile environment was handled"
