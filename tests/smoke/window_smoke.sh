#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Places, maximises, restores and drags the two windows of the real program on an X server of the given size,
# under openbox or with no window manager at all, and checks where their frames end up.
# usage: window_smoke.sh APP WIDTHxHEIGHT openbox|none
set -euo pipefail
app="$1" size="$2" wm="$3"
. "$(dirname "$0")/lib.sh"
PORUKAMI_SMOKE_SCREEN="$size" in_xvfb "$@"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT
fail() { echo "FAIL ($size, $wm): $*"; exit 1; }

# Polls a command for up to five seconds.
wait_for() {
  for _ in $(seq 1 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.05; done
  return 1
}

# The free area: the window manager's work area, or the whole screen.
area() {
  if [ "$wm" = none ] || [ -z "${AW:-}" ]; then
    AX=0 AY=0
    read -r AW AH < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  fi
}

window() { xdotool search --onlyvisible --name '^ポルカミ$' 2>/dev/null | tail -n1 || true; }
# A window other than $1 is mapped.
other_window() { local w; w=$(window); [ -n "$w" ] && [ "$w" != "$1" ]; }

# Client area CX CY CW CH and frame FX FY FW FH of window $1, the frame from _NET_FRAME_EXTENTS.
measure() {
  local info l=0 r=0 t=0 b=0 ext
  info=$(xwininfo -id "$1")
  CX=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
  CY=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
  CW=$(echo "$info" | awk '/Width:/ {print $2}')
  CH=$(echo "$info" | awk '/Height:/ {print $2}')
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
  [ -n "$ext" ] && IFS=, read -r l r t b <<<"$ext"
  FX=$((CX - l)) FY=$((CY - t)) FW=$((CW + l + r)) FH=$((CH + t + b))
  STATE=$(xprop -id "$1" _NET_WM_STATE 2>/dev/null || true)
}
maximised() { measure "$1"; [[ "$STATE" == *MAXIMIZED_VERT* && "$STATE" == *MAXIMIZED_HORZ* ]]; }
framed() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
show() { echo "$1: client ${CW}x${CH} at $CX,$CY; frame ${FW}x${FH} at $FX,$FY; area ${AW}x${AH} at $AX,$AY"; }

# Centred within a pixel, or, where the frame is larger than the area, its top edge and right end inside it.
placed() {
  measure "$1"
  if [ "$FW" -le "$AW" ]; then
    local dx=$((2 * FX + FW - 2 * AX - AW)); [ "${dx#-}" -le 2 ] || return 1
  else
    [ $((FX + FW)) -eq $((AX + AW)) ] || return 1
  fi
  if [ "$FH" -le "$AH" ]; then
    local dy=$((2 * FY + FH - 2 * AY - AH)); [ "${dy#-}" -le 2 ] || return 1
  else
    [ "$FY" -eq "$AY" ] || return 1
  fi
}
fills_area() { measure "$1"; [ "$FX" -eq "$AX" ] && [ "$FY" -eq "$AY" ] && [ "$FW" -eq "$AW" ] && [ "$FH" -eq "$AH" ]; }
restored() { measure "$1"; [[ "$STATE" != *MAXIMIZED* ]] && [ "$CW" -eq 640 ] && [ "$CH" -eq 456 ]; }

# A real drag with the left button from one point to another, in steps; HELD_W x HELD_H is the practice
# window's client size while the button is still down.
drag() {
  xdotool mousemove "$1" "$2" mousedown 1
  xdotool mousemove $(($1 + ($3 - $1) / 2)) $(($2 + ($4 - $2) / 2)); sleep 0.1
  xdotool mousemove "$3" "$4"; sleep 0.2
  read -r HELD_W HELD_H < <(xwininfo -id "${stage:-$menu}" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  xdotool mouseup 1; sleep 0.4
}

if [ "$wm" = openbox ]; then
  openbox >/dev/null 2>&1 & pids+=($!)
  wait_for sh -c "xprop -root _NET_WORKAREA | grep -q '='" || fail "openbox did not start"
  read -r AX AY AW AH < <(xprop -root _NET_WORKAREA | sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\).*/\1 \2 \3 \4/p')
fi
area

"$app" >/dev/null 2>&1 & app_pid=$!; pids+=($app_pid)
wait_for other_window none || fail "menu window never mapped"
menu=$(window)
[ "$wm" = none ] || wait_for framed "$menu" || fail "menu never framed"
wait_for placed "$menu" || { show menu; fail "menu frame not centred or not on screen"; }
show menu
[ "$CW" -eq 360 ] && [ "$CH" -eq 288 ] || fail "menu client area is ${CW}x${CH}"

# 練習１, where the core places it in the menu's client area.
read -r bl bt bw bh < <(layout_box menu 'Command1(0)')
xdotool mousemove $((CX + bl + bw / 2)) $((CY + bt + bh / 2)) click 1
wait_for other_window "$menu" || fail "practice window never mapped"
stage=$(window)
if [ "$wm" = none ]; then
  # Nothing maximises the window but the program itself.
  wait_for fills_area "$stage" || { show stage; fail "practice window does not fill the screen"; }
  show stage
  echo "ok"; exit 0
fi
wait_for maximised "$stage" || fail "practice window not maximised"
wait_for fills_area "$stage" || { show "maximised stage"; fail "maximised frame does not fill the area"; }
show "maximised stage"
max_w=$CW max_h=$CH

# The bottom-right corner of the maximised frame, dragged inwards.
drag $((FX + FW - 1)) $((FY + FH - 1)) $((FX + FW - 121)) $((FY + FH - 61))
measure "$stage"; show "maximised stage after a corner drag"
[ "$CW" -eq "$max_w" ] && [ "$CH" -eq "$max_h" ] || fail "maximised window resized to ${CW}x${CH} by a drag"
maximised "$stage" || fail "a corner drag unmaximised the window"

# Openbox's restore box, left of the close box at the frame's top right.
toggle() { measure "$stage"; xdotool mousemove $((FX + FW - 28)) $((FY + 10)) click 1; }
toggle
wait_for restored "$stage" || { show stage; fail "restore box did not restore the window to 640x456"; }
wait_for placed "$stage" || { show "restored stage"; fail "restored frame not centred or not on screen"; }
show "restored stage"
xwininfo -id "$stage" | grep -q "Map State: IsViewable" || fail "restored window not viewable"

# The corner of the restored frame dragged outwards, where it is on screen, and its top edge dragged down.
if [ $((FX + FW)) -le $((AX + AW)) ] && [ $((FY + FH)) -le $((AY + AH)) ]; then
  drag $((FX + FW - 1)) $((FY + FH - 1)) $((FX + FW + 119)) $((FY + FH + 59))
  restored "$stage" || { show "after corner drag"; fail "restored window resized to ${CW}x${CH} by a corner drag"; }
  [ "$HELD_W" -le 641 ] && [ "$HELD_H" -le 457 ] || fail "restored window grew to ${HELD_W}x${HELD_H} during a corner drag"
  show "restored stage after a corner drag"
fi
edge_x=$(((FX > AX ? FX : AX) + 40))
drag "$edge_x" "$FY" "$edge_x" $((FY + 60))
restored "$stage" || { show "after edge drag"; fail "restored window resized to ${CW}x${CH} by a drag of its top edge"; }
show "restored stage after a drag of its top edge"

# The box toggles: maximised again, and restored again, centred.
toggle
wait_for maximised "$stage" || { show stage; fail "the maximise box of the restored window did not maximise it"; }
wait_for fills_area "$stage" || { show stage; fail "maximised again, but the frame does not fill the area"; }
show "maximised again"
toggle
wait_for restored "$stage" || { show stage; fail "second restore did not give 640x456"; }
wait_for placed "$stage" || { show stage; fail "restored again, frame not centred or not on screen"; }
show "restored again"

# Minimised and brought back: still restored, 640x456, where it was (once openbox's animation is over).
measure "$stage"; before="$FX,$FY"
xdotool windowminimize "$stage"
wait_for sh -c "xprop -id $stage WM_STATE | grep -q Iconic" || fail "window did not minimise"
xdotool windowactivate "$stage" 2>/dev/null || xdotool windowmap "$stage"
wait_for sh -c "xwininfo -id $stage | grep -q IsViewable" || fail "window did not come back from minimised"
at_before() { restored "$stage" && [ "$FX,$FY" = "$before" ]; }
wait_for at_before || { show stage; fail "window came back from minimised at ${CW}x${CH}, frame at $FX,$FY, not $before"; }
show "stage after minimise and restore"
sleep 0.3

# The close boxes, on screen at every size: the practice window's brings the menu back, the menu's ends the program.
is_window() { [ "$(window)" = "$1" ]; }
xdotool mousemove $((FX + FW - 10)) $((FY + 10)) click 1
wait_for is_window "$menu" || fail "the practice window's close box did not bring the menu back"
measure "$menu"
xdotool mousemove $((FX + FW - 10)) $((FY + 10)) click 1
wait_for sh -c "! kill -0 $app_pid" || fail "the menu's close box did not end the program"
echo "ok"
