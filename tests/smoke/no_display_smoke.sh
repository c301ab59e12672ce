#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program where no graphical display can be opened (DISPLAY unset, or naming no server; a
# window system that cannot start): one line on stderr saying so, exit status 1, no abort, no core
# dump and, in a sanitizer build, not a word from the sanitizer. Needs no X server of its own.
# usage: no_display_smoke.sh PORUKAMI
set -euo pipefail
. "$(dirname "$0")/lib.sh"
app=$(realpath "$1")
need_tool timeout
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
bad() { echo "  FAIL: $*"; failures=$((failures + 1)); }

# Runs the program in a scratch folder with core dumps allowed; expects status 1 and exactly one line
# on stderr, saying that no graphical display could be opened.
no_display() {
  local what=$1 status=0
  shift
  mkdir -p "$work/run" && rm -rf "$work/run"/*
  (cd "$work/run" && ulimit -c unlimited 2>/dev/null; exec timeout 20 env "$@" "$app") \
    >"$work/out" 2>"$work/err" || status=$?
  local lines
  lines=$(wc -l <"$work/err")
  echo "$what: status $status, stderr: $(head -c 600 "$work/err")"
  [ "$status" = 1 ] || bad "$what: exit status $status, not 1"
  [ "$lines" = 1 ] || bad "$what: $lines lines on stderr, not 1"
  grep -q '^porukami: no graphical display could be opened' "$work/err" || bad "$what: the line does not say that no display could be opened"
  if grep -qi 'reinstalling' "$work/err"; then bad "$what: Qt's misleading advice is shown"; fi
  if grep -qE 'Sanitizer|runtime error|leak' "$work/err"; then bad "$what: a sanitizer reported"; fi
  [ ! -s "$work/out" ] || bad "$what: it wrote to stdout: $(cat "$work/out")"
  if compgen -G "$work/run/core*" >/dev/null; then bad "$what: it dumped core"; fi
}

# Nothing that would pick another window system.
plain=(-u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u QT_QPA_PLATFORM)
no_display "DISPLAY unset" "${plain[@]}"
no_display "DISPLAY=:99999" "${plain[@]}" DISPLAY=:99999
no_display "DISPLAY=:99999, QT_QPA_PLATFORM=xcb" "${plain[@]}" DISPLAY=:99999 QT_QPA_PLATFORM=xcb
no_display "DISPLAY=garbage" "${plain[@]}" DISPLAY=garbage
# Left to Qt: the platform is a list with fallbacks, or one that is not there at all.
no_display "DISPLAY unset, QT_QPA_PLATFORM='wayland;xcb'" "${plain[@]}" "QT_QPA_PLATFORM=wayland;xcb"
no_display "DISPLAY unset, a Wayland session announced" "${plain[@]}" XDG_SESSION_TYPE=wayland
no_display "QT_QPA_PLATFORM=bogus" "${plain[@]}" QT_QPA_PLATFORM=bogus

[ "$failures" -eq 0 ] || fail "$failures of the no-display checks failed"
echo "every start without a display ended in one line"
