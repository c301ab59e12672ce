#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The menu under real X input bursts: a click on a practice button followed within 0, 4, 8 or 16 ms
# by a click on another practice button, or on "終　　　了", must act as the first click alone.
# The practice window then shows the first practice's colour and plays the first practice's game,
# and the program goes on running.
# usage: menu_burst_smoke.sh PORUKAMI
set -euo pipefail
. "$(dirname "$0")/lib.sh"
in_xvfb "$@"
app=$(realpath "$1")

"$app" 2>/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

failures=0
bad() { echo "  FAIL: $*"; failures=$((failures + 1)); }

# Clicks menu button `first`, then after `gap` ms menu button `second`, in one xdotool run: the
# second click is on the X server's queue before the program has handled the first.
burst() {
  local first=$1 second=$2 gap=$3 menu g x1 y1 x2 y2
  menu=$(wait_menu) || fail "the menu is not shown"
  g=$(geometry "$menu")
  read -r x1 y1 < <(menu_button_xy "$first" "$g")
  read -r x2 y2 < <(menu_button_xy "$second" "$g")
  local pause=()
  [ "$gap" -gt 0 ] && pause=(sleep "0.$(printf %03d "$gap")")
  xdotool mousemove "$x1" "$y1" mousedown 1 mouseup 1 "${pause[@]}" mousemove "$x2" "$y2" mousedown 1 mouseup 1
}

# The practice the window is loaded for, by its background colour (right of the caption's column).
# Waits up to 3 s for the window to be painted in one of the four colours.
stage_practice() {
  local x y w h p
  read -r x y w h <<<"$1"
  for _ in $(seq 1 30); do
    p=$(practice_of_colour "$(pixel $((x + w - 12)) $((y + 61 + 12)))")
    [ "$p" != "?" ] && break
    sleep 0.1
  done
  echo "$p"
}

# Starts a 上級 game and tells whether the flag game's boy with his flags (144 × 107 pixels, shown
# from the start of play) comes up in the play field: a click game shows only the haniwa (91 × 81).
plays_flags() {
  local stage=$1 g x y w h bw bh seen=no
  g=$(geometry "$stage")
  read -r x y w h <<<"$g"
  local bg
  bg=$(pixel $((x + w - 12)) $((y + 61 + 12)))
  read -r bx by < <(control_xy stage 'Command_Level(2)' "$g")  # 上級: lead-in 500 + 500 ms
  click_at "$bx" "$by"
  sleep 1.35
  # Four looks in the next second; the big "Go!!" of the lead-in is not as high as the boy.
  for _ in 1 2 3 4; do
    read -r bw bh < <(content_box "$bg" "$x" $((y + 61)) "$w" $((h - 93)))
    [ "$bw" -gt 120 ] && [ "$bh" -gt 100 ] && seen=yes
    sleep 0.25
  done
  echo "$seen"
}

pair_trial() {
  local first=$1 second=$2 gap=$3 stage g p game
  burst "$first" "$second" "$gap"
  stage=$(wait_stage) || { bad "gap $gap ms, $first then $second: no practice window"; return; }
  sleep 0.3
  menu_shown && bad "gap $gap ms, $first then $second: the menu is still shown"
  g=$(geometry "$stage")
  p=$(stage_practice "$g")
  game=$(plays_flags "$stage")
  local want_game=no
  [ "$first" = 3 ] && want_game=yes
  echo "gap $gap ms, practice $first then $second: window colour of practice $p, flag game: $game"
  [ "$p" = "$first" ] || bad "gap $gap ms: the window shows practice $p, not $first"
  [ "$game" = "$want_game" ] || bad "gap $gap ms, $first then $second: the window of practice $p plays another game"
  leave_stage "$stage" >/dev/null
}

end_trial() {
  local first=$1 gap=$2 stage p
  burst "$first" 4 "$gap"
  sleep 0.8
  if ! kill -0 "$pid" 2>/dev/null; then
    bad "gap $gap ms, practice $first then 終了: the program ended"
    "$app" 2>/dev/null &
    pid=$!
    return
  fi
  stage=$(wait_stage) || { bad "gap $gap ms, $first then 終了: no practice window"; return; }
  p=$(stage_practice "$(geometry "$stage")")
  echo "gap $gap ms, practice $first then 終了: running, window colour of practice $p"
  [ "$p" = "$first" ] || bad "gap $gap ms: the window shows practice $p, not $first"
  leave_stage "$stage" >/dev/null
}

wait_menu >/dev/null || fail "the menu window never came up"
for gap in 0 4 8 16; do
  pair_trial 0 3 "$gap"
  pair_trial 3 0 "$gap"
  end_trial 1 "$gap"
  end_trial 2 "$gap"
done

[ "$failures" -eq 0 ] || fail "$failures of the burst checks failed"
echo "every burst acted as its first click alone"
