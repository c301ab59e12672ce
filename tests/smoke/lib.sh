# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared by the Xvfb smoke tests: finding the two windows, reading their pixels, clicking them.
# Source it inside the X server the test runs (DISPLAY set).

fail() { echo "FAIL: $*" >&2; exit 1; }

need_tool() {
  command -v "$1" >/dev/null || fail "$1 is missing (tools/install-deps.sh installs it)"
}

# Runs the script that sources this file again inside an X server of its own, unless it already is.
# Usage, at the top of a test: in_xvfb "$@" (PORUKAMI_SMOKE_SCREEN=WIDTHxHEIGHT for another screen size)
# Xvfb picks a free display number itself (-displayfd) and says it once it takes connections:
# xvfb-run -a guesses one from lock files, which races with other servers starting at the same time.
# -noreset: the tests start the program again and again, and a server whose last client has left
# resets, dropping whoever connects meanwhile.
in_xvfb() {
  need_tool Xvfb
  need_tool xdotool
  need_tool xwininfo
  need_tool import
  [ -n "${PORUKAMI_SMOKE_INSIDE:-}" ] && return 0
  local dir status=0 server
  dir=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 "${PORUKAMI_SMOKE_SCREEN:-1024x768}x24" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
  server=$!
  for _ in $(seq 1 200); do
    [ -s "$dir/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
  done
  [ -s "$dir/display" ] || { cat "$dir/log" >&2; rm -rf "$dir"; fail "Xvfb did not start"; }
  DISPLAY=":$(tr -d '[:space:]' <"$dir/display")" PORUKAMI_SMOKE_INSIDE=1 bash "$0" "$@" || status=$?
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$dir"
  exit "$status"
}

# The visible windows titled exactly ポルカミ.
visible_windows() { xdotool search --onlyvisible --name '^ポルカミ$' 2>/dev/null || true; }

# "X Y W H" of a window, from its client area's absolute place.
geometry() {
  xwininfo -id "$1" | awk -F: '
    /Absolute upper-left X/ {x=$2} /Absolute upper-left Y/ {y=$2}
    /^ *Width/ {w=$2} /^ *Height/ {h=$2}
    END {printf "%d %d %d %d\n", x, y, w, h}'
}

# Where the core places control NAME of window menu or stage (the practice window's client area W × H):
# "LEFT TOP WIDTH HEIGHT" in that window's client area. The core's porukami_layout tells it; it stands
# beside the program the test runs ($app), or at $PORUKAMI_LAYOUT.
layout_box() {
  local tool=${PORUKAMI_LAYOUT:-$(dirname "$app")/porukami_layout}
  [ -x "$tool" ] || fail "no layout tool at $tool"
  "$tool" "${3:-640}" "${4:-456}" | awk -F'\t' -v w="$1" -v n="$2" '
    $1 == w && $2 == n {print $3, $4, $5, $6; found = 1; exit} END {exit !found}' ||
    fail "the layout has no $1 control $2"
}

# The menu window's client size, "W H".
menu_size() {
  local w h
  read -r _ _ w h < <(layout_box menu PORUKAMI_MENU)
  echo "$w $h"
}

# Whether window id $1 is the menu, by its client size.
is_menu() {
  local w h mw mh
  read -r _ _ w h < <(geometry "$1")
  read -r mw mh < <(menu_size)
  [ "$w" = "$mw" ] && [ "$h" = "$mh" ]
}

# Waits up to 15 s (a loaded machine, a sanitizer build) for the visible menu; prints its id.
wait_menu() {
  local id
  for _ in $(seq 1 300); do
    for id in $(visible_windows); do
      if is_menu "$id"; then echo "$id"; return 0; fi
    done
    sleep 0.05
  done
  return 1
}

# Whether the menu is on screen now.
menu_shown() {
  local id
  for id in $(visible_windows); do
    is_menu "$id" && return 0
  done
  return 1
}

# Waits up to 15 s for the visible practice window (any visible ポルカミ window that is not the menu).
wait_stage() {
  local id
  for _ in $(seq 1 300); do
    for id in $(visible_windows); do
      if ! is_menu "$id"; then echo "$id"; return 0; fi
    done
    sleep 0.05
  done
  return 1
}

# The colour of one screen pixel as RRGGBB.
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n1 | tr a-f A-F
}

# Width and height of what differs from background colour RRGGBB in a screen rectangle X Y W H
# ("0 0" when nothing does).
content_box() {
  local bg=$1 x=$2 y=$3 w=$4 h=$5 out
  out=$(import -window root -crop "${w}x${h}+${x}+${y}" png:- 2>/dev/null |
    convert - +repage -bordercolor "#$bg" -border 1 -fuzz 8% -trim -format '%w %h' info: 2>/dev/null || true)
  # Nothing but background trims to a single pixel.
  if [ -z "$out" ] || [ "$out" = "1 1" ]; then echo "0 0"; else echo "$out"; fi
}

# The practice whose background colour the practice window shows: 0 click … 3 right-click, or "?".
practice_of_colour() {
  case "$1" in
    FFEEEE) echo 0 ;;
    EEFFFF) echo 1 ;;
    EEFFEE) echo 2 ;;
    EEEEFF) echo 3 ;;
    *) echo "?" ;;
  esac
}

# A full click (press and release) at a screen point.
click_at() { xdotool mousemove "$1" "$2" click 1; }

# Centre on the screen of control NAME of window menu or stage, whose geometry is "X Y W H".
control_xy() {
  local x y w h left top cw ch
  read -r x y w h <<<"$3"
  read -r left top cw ch < <(layout_box "$1" "$2" "$w" "$h")
  echo "$((x + left + cw / 2)) $((y + top + ch / 2))"
}

# Centre of menu button i (0 … 4) of the menu window whose geometry is "X Y W H".
menu_button_xy() { control_xy menu "Command1($1)" "$2"; }

# Leaves the practice window by "中断" and "終了"; prints the menu's id once it is back.
leave_stage() {
  local stage=$1 g x y
  g=$(geometry "$stage")
  read -r x y < <(control_xy stage 'Command_End(0)' "$g")  # 中断
  click_at "$x" "$y"
  sleep 0.2
  read -r x y < <(control_xy stage 'Command_End(1)' "$g")  # 終了
  click_at "$x" "$y"
  wait_menu || fail "the menu did not come back"
}
