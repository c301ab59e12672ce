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

menu=
for _ in $(seq 1 300); do
  for id in $(visible_windows); do
    read -r _ _ w h < <(geometry "$id")
    [ "$w" = "$(s 360)" ] && [ "$h" = "$(s 288)" ] && menu=$id
  done
  [ -n "$menu" ] && break
  sleep 0.05
done
[ -n "$menu" ] || fail "no menu of $(s 360)x$(s 288) came up ($(for id in $(visible_windows); do geometry "$id"; done))"
for _ in $(seq 1 60); do inside "$menu" && break; sleep 0.05; done
inside "$menu" || fail "the larger menu does not fit the ${AW}x${AH} work area: $(geometry "$menu")"
read -r mx my _ _ < <(geometry "$menu")
click_at $((mx + $(s 180))) $((my + $(s 64)))  # 練習１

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

# 上級, in the toolbar's lower row, right column.
a=$(( w * 2 / 3 - 5 ))
click_at $((x + $(s $((2 + a - 78 + 32))))) $((y + $(s $((2 + 28 + 12)))))
# The play field between the toolbar (61) and the status bar (32), in the program's pixels.
fy=$((y + $(s 61))) fh=$((h - $(s 93)))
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
# The first trophy's cell: 108 … 132 across the status bar, beside its white score box.
sleep 0.3
sb=$((y + h - $(s 32)))
bg=$(pixel $((x + $(s 700))) $((sb + $(s 16))))
read -r tw th < <(content_box "$bg" $((x + $(s 110))) $((sb + $(s 4))) $(s 24) $(s 24))
[ "$tw" -gt 10 ] && [ "$th" -gt 10 ] || fail "no trophy in the status bar after the hit (${tw}x${th} on $bg)"
echo ok
