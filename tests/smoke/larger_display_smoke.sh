#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The menu entry's 大きく表示 action, run as its Exec line says, on a screen of the given size under
# openbox: the menu comes up 1.5 times as large and fits the screen, the practice window fits it
# maximised, and a click game plays (a hit haniwa puts its trophy into the status bar).
# usage: larger_display_smoke.sh PORUKAMI DESKTOP_ENTRY WIDTHxHEIGHT
set -euo pipefail
. "$(dirname "$0")/lib.sh"
export PORUKAMI_SMOKE_SCREEN=$3
in_xvfb "$@"
app=$(realpath "$1") entry=$2
need_tool openbox

# The action's command, with the program under test in place of the installed one.
exec_line=$(awk '/^\[/ { g = $0; next } g == "[Desktop Action larger]" && /^Exec=/ { print substr($0, 6) }' "$entry")
read -r -a cmd <<<"$exec_line"
[ "${cmd[-1]}" = porukami ] || fail "the action runs '$exec_line', not porukami"
cmd[-1]=$app

openbox >/dev/null 2>&1 & wm=$!
pids=("$wm")
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT
for _ in $(seq 1 100); do xprop -root _NET_WORKAREA 2>/dev/null | grep -q '=' && break; sleep 0.05; done
read -r AX AY AW AH < <(xprop -root _NET_WORKAREA | sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\).*/\1 \2 \3 \4/p')
[ -n "${AW:-}" ] || fail "openbox did not start"

"${cmd[@]}" >/dev/null 2>&1 & pids+=($!)
s() { echo $(( ($1 * 3 + 1) / 2 )); }  # a length in the program's own pixels, as the screen has it

# The frame of window $1 lies inside the work area.
inside() {
  local l=0 r=0 t=0 b=0 ext x y w h
  read -r x y w h < <(geometry "$1")
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
  [ -n "$ext" ] && IFS=, read -r l r t b <<<"$ext"
  [ $((x - l)) -ge "$AX" ] && [ $((y - t)) -ge "$AY" ] && [ $((x + w + r)) -le $((AX + AW)) ] &&
    [ $((y + h + b)) -le $((AY + AH)) ]
}

read -r mw mh < <(menu_size)
menu=
for _ in $(seq 1 300); do
  for id in $(visible_windows); do
    read -r _ _ w h < <(geometry "$id")
    [ "$w" = "$(s "$mw")" ] && [ "$h" = "$(s "$mh")" ] && menu=$id
  done
  [ -n "$menu" ] && break
  sleep 0.05
done
[ -n "$menu" ] || fail "no menu of $(s "$mw")x$(s "$mh") came up ($(for id in $(visible_windows); do geometry "$id"; done))"
for _ in $(seq 1 60); do inside "$menu" && break; sleep 0.05; done
inside "$menu" || fail "the larger menu does not fit the ${AW}x${AH} work area: $(geometry "$menu")"
# The centre of control $2 of window $1 on the screen, the practice window being $3 × $4 of the program's pixels.
centre() {
  local left top cw ch
  read -r left top cw ch < <(layout_box "$1" "$2" "${3:-640}" "${4:-456}")
  echo "$(s $((2 * left + cw))) $(s $((2 * top + ch)))" | awk '{ print int($1 / 2), int($2 / 2) }'
}
read -r mx my _ _ < <(geometry "$menu")
read -r cx cy < <(centre menu 'Command1(0)')
click_at $((mx + cx)) $((my + cy))  # 練習１

stage=
for _ in $(seq 1 300); do
  for id in $(visible_windows); do [ "$id" != "$menu" ] && stage=$id; done
  [ -n "$stage" ] && break
  sleep 0.05
done
[ -n "$stage" ] || fail "the practice window did not come up"
for _ in $(seq 1 100); do inside "$stage" && xprop -id "$stage" _NET_WM_STATE | grep -q MAXIMIZED_VERT && break; sleep 0.05; done
inside "$stage" || fail "the larger practice window does not fit the work area: $(geometry "$stage")"
read -r x y w h < <(geometry "$stage")
echo "menu $(geometry "$menu" | cut -d' ' -f3,4), practice window ${w}x${h} in a ${AW}x${AH} work area"

# The practice window's client area in the program's own pixels, and 上級 in it.
lw=$((w * 2 / 3)) lh=$((h * 2 / 3))
read -r cx cy < <(centre stage 'Command_Level(2)' "$lw" "$lh")
click_at $((x + cx)) $((y + cy))
# The play field between the toolbar and the status bar.
read -r _ _ _ toolbar < <(layout_box stage Base_Command "$lw" "$lh")
read -r _ status_top _ _ < <(layout_box stage Base_Status "$lw" "$lh")
fy=$((y + $(s "$toolbar"))) fh=$(($(s "$status_top") - $(s "$toolbar")))
hit=0
for _ in $(seq 1 200); do
  box=$(import -window root -crop "${w}x${fh}+${x}+${fy}" png:- 2>/dev/null |
    convert - +repage -bordercolor '#FFEEEE' -border 1 -fuzz 8% -trim -format '%w %h %X %Y' info: 2>/dev/null || true)
  read -r bw bh bx by <<<"$box"
  # The haniwa, 91 × 81, once "Ready..." and "Go!!" are gone.
  if [ -n "${bw:-}" ] && [ "$bw" -gt "$(s 40)" ] && [ "$bw" -le "$(s 100)" ] && [ "$bh" -gt "$(s 40)" ] &&
    [ "$bh" -le "$(s 90)" ]; then
    click_at $((x + ${bx#+} - 1 + bw / 2)) $((fy + ${by#+} - 1 + bh / 2))
    hit=1
    break
  fi
  sleep 0.05
done
[ "$hit" = 1 ] || fail "no haniwa came up"
# The first trophy's cell, beside the white score box in the status bar.
sleep 0.3
sb=$((y + $(s "$status_top")))
bg=$(pixel $((x + $(s 700))) $((sb + $(s 16))))
read -r tl tt tcw tch < <(layout_box stage 'Image_Status(0)' "$lw" "$lh")
read -r tw th < <(content_box "$bg" $((x + $(s "$tl"))) $((y + $(s "$tt"))) $(s "$tcw") $(s "$tch"))
[ "$tw" -gt 10 ] && [ "$th" -gt 10 ] || fail "no trophy in the status bar after the hit (${tw}x${th} on $bg)"
echo ok
