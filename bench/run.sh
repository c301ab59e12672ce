#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the benchmarks, each beside its reference, prints the table and writes bench/RESULTS.md.
#
#   bench/run.sh BUILD_DIR [startup] [open] [timer] [cpu] [perfect] [idle] [memory]
#
# With no figure named, all seven run and bench/RESULTS.md is rewritten; with some named, only those
# run and the results go to BUILD_DIR/bench/RESULTS.md. BENCH_QUICK=1 plays the timer games at level 4
# only. Exits 1 when a budget is missed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 1 ] || { echo "usage: bench/run.sh BUILD_DIR [startup|open|timer|cpu|perfect|idle|memory]..." >&2; exit 2; }
build=$(cd "$1" && pwd)
shift
all=(startup open timer cpu perfect idle memory)
figures=("$@")
[ ${#figures[@]} -eq 0 ] && figures=("${all[@]}")
for f in "${figures[@]}"; do
  case " ${all[*]} " in *" $f "*) ;; *) echo "unknown figure: $f (one of: ${all[*]})" >&2; exit 2 ;; esac
done
command_line="bench/run.sh $(basename "$build")${*:+ $*}${BENCH_QUICK:+ (BENCH_QUICK=$BENCH_QUICK)}"

# Configure again: libxcb1-dev may have been installed since the build folder was made.
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
case "$build_type" in
  Release|RelWithDebInfo) ;;
  *) echo "warning: $build is a '$build_type' build; measure with RelWithDebInfo" >&2 ;;
esac
cmake "$build" >/dev/null
cmake --build "$build" --target porukami bench_bare_window bench_plain_menu bench_inproc bench_map_launcher bench_paint_probe

bin="$build/bench"
app="$build/porukami"
work=$(mktemp -d)
rows="$work/rows"
details="$work/details"
: >"$rows"
: >"$details"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

xvfb_pid=""
started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${extra_servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Keeps ROW lines for the table and the rest as details; prints both as they come.
collect() {
  local title="$1"
  echo "### $title" >>"$details"
  while IFS= read -r line; do
    case "$line" in
      ROW$'\t'*) printf '%s\n' "${line#ROW	}" >>"$rows"; printf '  %s\n' "${line#ROW	}" | tr '\t' '|' ;;
      *) printf '%s\n' "$line" >>"$details"; printf '  %s\n' "$line" ;;
    esac
  done
}

start_xvfb() {
  [ -n "$xvfb_pid" ] && return
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
  export QT_QPA_PLATFORM=xcb
}

# An Xvfb of our own with openbox on it, for windows that open maximised; its display goes to $wm_display.
extra_servers=()
start_wm_display() {
  local fd_file
  fd_file=$(mktemp -p "$work")
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$fd_file" >/dev/null 2>&1 &
  extra_servers+=($!)
  for _ in $(seq 1 100); do
    [ -s "$fd_file" ] && break
    sleep 0.05
  done
  [ -s "$fd_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
  local d=":$(head -n1 "$fd_file")"
  DISPLAY="$d" openbox >/dev/null 2>&1 &
  extra_servers+=($!)
  sleep 0.5
  wm_display="$d"
}
stop_wm_displays() {
  local pid
  for pid in "${extra_servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  extra_servers=()
}

# ---- 1: start-up ----
figure_startup() {
  start_xvfb
  echo "exec to the menu completely painted (read back from the X server), Xvfb $DISPLAY 1024x768x24, no window manager; beside the plain-Qt menu (bench/plain_menu.cpp), 60 starts each, interleaved" \
    | collect "1 Start-up"
  "$bin/bench_paint_probe" startup --runs 60 "$app" "$bin/bench_plain_menu" | collect "1 Start-up" || true
  echo "exec to MapNotify of the first top-level window, beside a bare window" | collect "1 Start-up"
  if ! "$bin/bench_map_launcher" --runs 20 --warmup 1 --budget 1.3 "$app" "$bin/bench_bare_window" | collect "1 Start-up"; then
    # Over budget: the bare window plus one of Porukami's start-up steps at a time, each beside the bare window.
    local steps
    for steps in "font-db" "fonts" "icon32" "icon" "fonts icon" "menu"; do
      "$bin/bench_map_launcher" --runs 10 --warmup 1 "$bin/bench_startup_probe $steps" "$bin/bench_bare_window" \
        | awk -v s="$steps" '/median/ { m[++n] = $(NF - 7) } END { printf "# start-up step [%s]: %s ms vs bare %s ms, +%.1f ms\n", s, m[1], m[2], m[1] - m[2] }' \
        | collect "1 Start-up" || true
    done
  fi
}

# ---- 2: opening the practice window, and the pictures' first rendering ----
figure_open() {
  local a b
  start_wm_display
  a=$wm_display
  start_wm_display
  b=$wm_display
  echo "XTest click on a menu button to the maximised window completely painted on screen; Xvfb $a and $b 1280x800x24 with openbox; beside the plain-Qt menu, whose buttons open a plain maximised window; 52 openings each, interleaved, the four practices in turn" \
    | collect "2 Opening the practice window"
  "$bin/bench_paint_probe" open --runs 52 --displays "$a,$b" "$app" "$bin/bench_plain_menu" | collect "2 Opening the practice window" || true
  echo "the first opening after a fresh start of each program, a second on its menu first; 20 starts each, interleaved" \
    | collect "2 Opening the practice window"
  "$bin/bench_paint_probe" first-open --runs 20 --displays "$a,$b" "$app" "$bin/bench_plain_menu" | collect "2 Opening the practice window" || true
  stop_wm_displays
  QT_QPA_PLATFORM=offscreen "$bin/bench_inproc" open 20 | collect "2 Opening the practice window" || true
  QT_QPA_PLATFORM=offscreen "$bin/bench_inproc" pictures | collect "2 Pictures' first rendering" || true
}

# ---- 3: timer fidelity, one process per game, all at once ----
figure_timer() {
  local levels=(4 0)
  [ "${BENCH_QUICK:-0}" = 1 ] && levels=(4)
  local pids=()
  echo "real QtMouseTimer, no input; games run in parallel, one process each; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)" \
    | collect "3 Timer fidelity"
  for p in 0 1 2 3; do
    for level in "${levels[@]}"; do
      QT_QPA_PLATFORM=offscreen "$bin/bench_inproc" timer "$p" "$level" >"$work/timer.$p.$level" 2>&1 &
      pids+=($!)
    done
  done
  # For contrast: a real-time thread gets no poll() timer slack (normal threads get 0.1 % of the wait).
  local contrast=""
  if [ "${BENCH_QUICK:-0}" != 1 ] && chrt -f 1 true 2>/dev/null; then
    contrast="$work/timer.fifo"
    QT_QPA_PLATFORM=offscreen chrt -f 1 "$bin/bench_inproc" timer 1 0 "under SCHED_FIFO, for contrast" >"$contrast" 2>&1 &
    pids+=($!)
  fi
  for pid in "${pids[@]}"; do wait "$pid" || true; done
  for p in 0 1 2 3; do
    for level in "${levels[@]}"; do collect "3 Timer fidelity" <"$work/timer.$p.$level"; done
  done
  [ -n "$contrast" ] && collect "3 Timer fidelity" <"$contrast"
  return 0
}

# ---- 3: a game's CPU beside the plain-Qt timer floor: 上級 click games and floor games, all at once ----
figure_cpu() {
  local runs=10 pids=() i
  [ "${BENCH_QUICK:-0}" = 1 ] && runs=4
  echo "CPU time (every thread) per second of a 上級 click game with no input on the real QtMouseTimer, beside a plain maximised window whose one picture follows the same schedule on one restarted QTimer (bench_inproc timer-floor); offscreen platform, $runs of each at once; load $(cut -d' ' -f1-3 /proc/loadavg)" \
    | collect "3 Game CPU"
  for i in $(seq 1 "$runs"); do
    QT_QPA_PLATFORM=offscreen "$bin/bench_inproc" timer 0 2 "for the CPU figure" >"$work/cpu.game.$i" 2>&1 &
    pids+=($!)
    QT_QPA_PLATFORM=offscreen "$bin/bench_inproc" timer-floor 2 >"$work/cpu.floor.$i" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || true; done
  local game floor
  game=$(cat "$work"/cpu.game.* | sed -n 's/^# CPU \([0-9.]*\).*/\1/p' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  floor=$(cat "$work"/cpu.floor.* | sed -n 's/^# CPU \([0-9.]*\).*/\1/p' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  {
    echo "# game CPU, ms/s: $(cat "$work"/cpu.game.* | sed -n 's/^# CPU \([0-9.]*\).*/\1/p' | sort -g | tr '\n' ' ')"
    echo "# floor CPU, ms/s: $(cat "$work"/cpu.floor.* | sed -n 's/^# CPU \([0-9.]*\).*/\1/p' | sort -g | tr '\n' ' ')"
    grep -h '^# P1 click' "$work"/cpu.game.* || true
    awk -v a="$game" -v b="$floor" -v n="$runs" 'BEGIN {
      printf "ROW\t3 Game CPU, 上級 click game beside the plain-Qt timer floor, median of %d\t%.2f ms/s vs %.2f ms/s, %.2f×\t≤ 1.5×\t%s\n",
        n, a, b, a / b, (a <= 1.5 * b) ? "PASS" : "FAIL" }'
  } | collect "3 Game CPU"
}

# ---- 3: "Perfect!!" on time: a perfect game of every practice at every level, each in its own process on
# an Xvfb with openbox of its own; one level at a time, its four practices side by side ----
# (Twenty games at once on one machine measured mostly each other: with five at most, the games' own load
# stays far below the machine's.)
figure_perfect() {
  local levels=(0 1 2 3 4)
  [ "${BENCH_QUICK:-0}" = 1 ] && levels=(4)
  local pids p level d
  echo "real QtMouseTimer, every round met through the widgets 5 ms after its tick; what the X server draws into the window watched through the DAMAGE extension from a connection of its own (nothing read back); the four practices of a level side by side, one level after the other; load $(cut -d' ' -f1-3 /proc/loadavg)" \
    | collect "3 Perfect!! on time"
  for level in "${levels[@]}"; do
    pids=()
    for p in 0 1 2 3; do
      start_wm_display
      d=$wm_display
      DISPLAY="$d" QT_QPA_PLATFORM=xcb "$bin/bench_inproc" perfect "$p" "$level" >"$work/perfect.$p.$level" 2>&1 &
      pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || true; done
    stop_wm_displays
  done
  for p in 0 1 2 3; do
    for level in "${levels[@]}"; do grep -E '^(ROW|#)' "$work/perfect.$p.$level" | collect "3 Perfect!! on time"; done
  done
  return 0
}

# ---- 4: idle cost under Xvfb ----
clk_tck=$(getconf CLK_TCK)
cpu_ms() {  # utime + stime of the whole process
  sed 's/^.*) //' "/proc/$1/stat" | awk -v hz="$clk_tck" '{ print ($12 + $13) * 1000 / hz }'
}
thread_switches() {  # "tid voluntary-context-switches": each one is a sleep of that thread that ended
  local t
  for t in /proc/"$1"/task/*; do
    echo "${t##*/} $(sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "$t/status" 2>/dev/null)"
  done
}
wakeups_between() {  # "wake-ups ended started" between two thread_switches snapshots
  awk 'NR == FNR { a[$1] = $2; next }
       { if ($1 in a) { w += $2 - a[$1]; seen[$1] = 1 } else started++ }
       END { for (k in a) if (!(k in seen)) ended++; print w + 0, ended + 0, started + 0 }' "$1" "$2"
}
seconds_since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.0f", b - a }'; }

# Watches the process second by second until $4 seconds after $3 (our last action on it), noting every
# wake-up on the way: the toolkit's one-off timers fire here, and are reported, not counted.
settle() {
  local label="$1" pid="$2" since="$3" until="$4"
  thread_switches "$pid" >"$work/s0"
  while [ "$(seconds_since "$since")" -lt "$until" ]; do
    sleep 1
    thread_switches "$pid" >"$work/s1"
    read -r w e n < <(wakeups_between "$work/s0" "$work/s1")
    if [ "$w" -gt 0 ] || [ "$e" -gt 0 ] || [ "$n" -gt 0 ]; then
      echo "# $label, settling: $(seconds_since "$since") s after the last action, $w wake-ups, $e threads ended, $n started"
    fi
    mv "$work/s1" "$work/s0"
  done
}

# Ten quiet seconds: CPU and wake-ups from /proc, then ten more under strace -f -c.
measure_idle() {
  local label="$1" pid="$2" reference_wakeups="${3:-}"
  local c0 c1 w e n
  c0=$(cpu_ms "$pid")
  thread_switches "$pid" >"$work/m0"
  sleep 10
  c1=$(cpu_ms "$pid")
  thread_switches "$pid" >"$work/m1"
  read -r w e n < <(wakeups_between "$work/m0" "$work/m1")
  timeout -s INT 10 strace -f -c -o "$work/strace.c" -p "$pid" 2>/dev/null || true
  local calls total cpu
  calls=$(awk '$NF ~ /^(poll|ppoll|epoll_wait|epoll_pwait|select|pselect6|futex|nanosleep|clock_nanosleep|read|recvmsg|recvfrom|timerfd_settime)$/ {
                 printf "%s%s %s", sep, $NF, $4; sep = ", " }' "$work/strace.c")
  total=$(awk '$NF == "total" { print $4 }' "$work/strace.c")
  cpu=$(awk -v a="$c0" -v b="$c1" 'BEGIN { print b - a }')
  {
    echo "# $label: CPU ${cpu} ms in 10 s, ${w} wake-ups (voluntary context switches of all threads), threads ended $e, started $n"
    echo "# $label under strace -f -c, the next 10 s: ${total:-0} syscalls${calls:+ ($calls)}"
  } | collect "4 Idle cost"
  if [ -n "$reference_wakeups" ]; then
    local verdict=PASS
    awk -v c="$cpu" 'BEGIN { exit !(c > 10) }' && verdict=FAIL
    [ "$w" -gt "$reference_wakeups" ] && verdict=FAIL
    [ "${total:-0}" -gt "$reference_syscalls" ] && verdict=FAIL
    printf 'ROW\t4 Idle 10 s, %s\t%s ms CPU, %s wake-ups, %s syscalls under strace\tCPU ≤ 10 ms; wake-ups, syscalls ≤ bare window (%s, %s)\t%s\n' \
      "$label" "$cpu" "$w" "${total:-0}" "$reference_wakeups" "$reference_syscalls" "$verdict" | collect "4 Idle cost"
  fi
  last_wakeups=$w
  last_syscalls=${total:-0}
}

window_of() {  # the visible window ポルカミ of a process, the menu (360 × 288) or the practice window
  local pid="$1" want="$2" id w
  for _ in $(seq 1 100); do
    for id in $(xdotool search --onlyvisible --pid "$pid" --name '^ポルカミ$' 2>/dev/null); do
      w=$(xdotool getwindowgeometry --shell "$id" | sed -n 's/^WIDTH=//p')
      if { [ "$want" = menu ] && [ "$w" = 360 ]; } || { [ "$want" = stage ] && [ "$w" != 360 ]; }; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  echo "no $want window of $pid" >&2
  return 1
}

click_at() { xdotool mousemove --sync --window "$1" "$2" "$3" click 1; }

# Toolbar buttons of the practice window from its width: the toolbar's inner area starts at 2, 2.
click_toolbar() {
  local id="$1" button="$2" w A
  w=$(xdotool getwindowgeometry --shell "$id" | sed -n 's/^WIDTH=//p')
  A=$((w - 5))
  case "$button" in
    上級) click_at "$id" $((A - 78 + 2 + 32)) $((28 + 2 + 12)) ;;
    中断) click_at "$id" $((A - 142 + 2 + 32)) $((4 + 2 + 12)) ;;
    終了) click_at "$id" $((A - 78 + 2 + 32)) $((4 + 2 + 12)) ;;
  esac
}

# Menu buttons Command1(i): 16, 48 + 48 i, 328 × 32.
click_menu() { click_at "$1" 180 $((48 + 48 * $2 + 16)); }

# Each state is measured from 32 s after our last action: Qt flushes its pixmap cache once, 30 s after
# the window icon went into it, and its raster thread pool's workers quit 30 s after their last fill.
# Those one-offs are reported while settling, not counted.
settle_s=32
figure_idle() {
  start_xvfb
  echo "real program under Xvfb $DISPLAY, no window manager, driven with xdotool; each state measured from ${settle_s} s after the last action" \
    | collect "4 Idle cost"
  local opened

  "$bin/bench_bare_window" >/dev/null 2>&1 &
  local bare=$!
  started+=("$bare")
  window_of "$bare" menu >/dev/null
  opened=$(date +%s.%N)
  settle "bare Qt window" "$bare" "$opened" "$settle_s" | collect "4 Idle cost"
  measure_idle "bare Qt window" "$bare"
  local reference=$last_wakeups
  reference_syscalls=$last_syscalls
  kill "$bare"
  wait "$bare" 2>/dev/null || true

  "$app" >/dev/null 2>&1 &
  local pid=$!
  started+=("$pid")
  local menu stage
  menu=$(window_of "$pid" menu)
  opened=$(date +%s.%N)
  settle "menu" "$pid" "$opened" "$settle_s" | collect "4 Idle cost"
  measure_idle "menu shown" "$pid" "$reference"

  # 練習１, 上級, one round (lead-in 1 s, a round 1.8 s), 中断.
  click_menu "$menu" 0
  stage=$(window_of "$pid" stage)
  echo "# practice window: $(xdotool getwindowgeometry --shell "$stage" | tr '\n' ' ')" | collect "4 Idle cost"
  sleep 1
  click_toolbar "$stage" 上級
  sleep 3
  click_toolbar "$stage" 中断
  settle "click practice" "$pid" "$(date +%s.%N)" "$settle_s" | collect "4 Idle cost"
  measure_idle "click practice, 上級 aborted with 中断" "$pid" "$reference"

  # 終了, 練習２, 上級 played to its end with no input: 1 s lead-in and 20 fish of 1 s.
  click_toolbar "$stage" 終了
  menu=$(window_of "$pid" menu)
  click_menu "$menu" 1
  stage=$(window_of "$pid" stage)
  sleep 1
  click_toolbar "$stage" 上級
  local ended
  ended=$(awk -v t="$(date +%s.%N)" 'BEGIN { printf "%.3f", t + 21 }')
  sleep 23
  if command -v import >/dev/null; then import -window root "$build/bench/idle-fishing-ended.png" 2>/dev/null || true; fi
  settle "fishing practice" "$pid" "$ended" "$settle_s" | collect "4 Idle cost"
  measure_idle "fishing practice, a 上級 game run to its end" "$pid" "$reference"
  [ -f "$build/bench/idle-fishing-ended.png" ] &&
    echo "# the screen after the fishing game: $build/bench/idle-fishing-ended.png" | collect "4 Idle cost"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

# ---- 5: memory ----
figure_memory() {
  QT_QPA_PLATFORM=offscreen "$bin/bench_inproc" memory | collect "5 Memory" || true
  QT_QPA_PLATFORM=offscreen "$bin/bench_inproc" cycles 50 | collect "5 Memory" || true
  QT_QPA_PLATFORM=offscreen "$bin/bench_inproc" games 100 | collect "5 Memory" || true
}

echo "Porukami benchmarks: $command_line, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
for f in "${figures[@]}"; do
  echo "== $f"
  "figure_$f"
done

# ---- the table ----
echo
{
  printf 'Figure\tMeasured\tBudget\tResult\n'
  cat "$rows"
} | column -t -s $'\t'

if [ ${#figures[@]} -eq ${#all[@]} ] && [ $# -eq 0 ]; then
  results="$here/RESULTS.md"
else
  results="$bin/RESULTS.md"
fi
{
  echo "# Benchmark results"
  echo
  echo "- Date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "- Machine: $(nproc) cores (nproc), load average at the end $(cut -d' ' -f1-3 /proc/loadavg); $(uname -sr)"
  echo "- Command: \`$command_line\` (build type $build_type)"
  echo
  echo "| Figure | Measured | Budget | Result |"
  echo "|---|---|---|---|"
  awk -F'\t' '{ printf "| %s | %s | %s | %s |\n", $1, $2, $3, $4 }' "$rows"
  echo
  echo "## Details"
  echo
  echo '```'
  cat "$details"
  echo '```'
} >"$results"
echo
echo "written: $results"
! grep -q $'\tFAIL$' "$rows"
