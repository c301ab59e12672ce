#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The program takes no command line: started with Qt's own options or anything else, the
# real program under Xvfb opens the same menu, titled ポルカミ, at the same place, pixel for pixel.
# usage: command_line_smoke.sh PORUKAMI
set -euo pipefail
. "$(dirname "$0")/lib.sh"
in_xvfb "$@"
app=$(realpath "$1")
need_tool compare
need_tool xprop
# The platform comes from the environment alone; here it is left to the default, X11.
unset QT_QPA_PLATFORM
work=$(mktemp -d)
pid=
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT

printf 'QWidget { background: red; color: green; } QPushButton { font-size: 30px; }\n' >"$work/evil.qss"

failures=0
bad() { echo "  FAIL: $*"; failures=$((failures + 1)); }

# Starts the program with the given arguments and leaves its menu's geometry in $geom and a picture
# of its client area in $work/$name.png; the pointer stays in a corner, away from the buttons.
run_menu() {
  local name=$1
  shift
  xdotool mousemove 0 0
  "$app" "$@" >"$work/$name.out" 2>&1 &
  pid=$!
  local menu
  if ! menu=$(wait_menu); then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return 1
  fi
  sleep 0.4  # painted
  geom=$(geometry "$menu")
  import -window "$menu" "$work/$name.png"
  class=$(xprop -id "$menu" WM_CLASS | sed 's/^[^=]*= *//')
  titles=$(for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do xdotool getwindowname "$id"; done)
  kill -0 "$pid" 2>/dev/null || return 1
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
}

run_menu plain || fail "the menu did not come up without arguments: $(head -c 300 "$work/plain.out")"
want_geom=$geom
want_class=$class
[ "$want_class" = '"porukami", "porukami"' ] || fail "the menu's class is $want_class"
echo "without arguments: menu at $geom"

check() {
  local name=$1
  shift
  if ! run_menu "$name" "$@"; then
    bad "'$*': no menu titled ポルカミ on the X display ($(head -c 300 "$work/$name.out"))"
    return
  fi
  local diff
  diff=$(compare -metric AE "$work/plain.png" "$work/$name.png" null: 2>&1 || true)
  echo "'$*': menu at $geom, class $class, $diff pixels differ, windows: $(echo "$titles" | sort -u | tr '\n' ' ')"
  [ "$geom" = "$want_geom" ] || bad "'$*': the menu is at $geom, not $want_geom"
  [ "$class" = "$want_class" ] || bad "'$*': the menu's class is $class, not $want_class"
  [ "$diff" = 0 ] || bad "'$*': the menu looks different ($diff pixels)"
  if echo "$titles" | grep -q Evil; then bad "'$*': a window is titled $(echo "$titles" | grep Evil)"; fi
}

check platform-offscreen -platform offscreen
check platform-bogus -platform bogus
check qwindowtitle -qwindowtitle Evil
check title -title Evil
check reverse -reverse
check style -style windows
check stylesheet -stylesheet "$work/evil.qss"
check geometry -geometry 200x100+0+0
check qwindowgeometry -qwindowgeometry 200x100+0+0
check display -display :99999
check name -name Evil -session Evil
check everything -platform bogus -qwindowtitle Evil -reverse -style windows -stylesheet "$work/evil.qss" \
  -geometry 10x10+1+1 --help -- extra words

[ "$failures" -eq 0 ] || fail "$failures of the command-line checks failed"
echo "every command line was ignored"
