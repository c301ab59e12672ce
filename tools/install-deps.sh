#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian packages Porukami needs, where they are missing.
#   install-deps.sh [run|web|test|bench] [--print]
#     run    building and running the desktop program (make run): nothing else
#     web    building the web edition (make web)
#     test   everything the whole test suite needs (make test): run, web and the test tools
#     bench  test, and what the benchmarks measure with (make bench)
#   --print  only print the packages that would be installed
#   --list   only print every package of the set
set -euo pipefail

# The faces the program falls back on; the player's machine and the test machine have the same ones.
fonts=(fonts-ipafont-gothic fonts-liberation fonts-liberation2 fontconfig)
run=(g++ cmake ninja-build make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libgl-dev libxcb1-dev libfontconfig-dev
  "${fonts[@]}")
web=(cmake ninja-build make emscripten node-acorn chromium fonttools python3-fonttools python3-brotli python3-websockets
  node-terser  # minifies the page's scripts at build time (web/tools/minify.js)
  "${fonts[@]}")
test=("${run[@]}" "${web[@]}"
  googletest libgtest-dev libgmock-dev
  xvfb xauth x11-utils xdotool imagemagick openbox
  desktop-file-utils appstream dpkg-dev file lintian man-db reuse python3-debian python3-websockets
  firefox-esr python3-pil python3-numpy  # the parity test's image measures
  libxcb-xtest0-dev libxcb-damage0-dev git)  # the developer's build compiles the benchmarks too
bench=("${test[@]}" strace procps)

set_name=run print=0
for arg in "$@"; do
  case $arg in
    run|web|test|bench) set_name=$arg ;;
    --print) print=1 ;;
    --list) print=2 ;;
    --bench) set_name=bench ;;
    *) echo "usage: $0 [run|web|test|bench] [--print]" >&2; exit 2 ;;
  esac
done
declare -n packages=$set_name

if [ "$print" = 2 ]; then
  printf '%s\n' "${packages[@]}" | LC_ALL=C sort -u
  exit 0
fi
missing=()
for p in $(printf '%s\n' "${packages[@]}" | LC_ALL=C sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "$print" = 1 ]; then
  [ ${#missing[@]} -eq 0 ] || printf '%s\n' "${missing[@]}"
  exit 0
fi
[ ${#missing[@]} -eq 0 ] && exit 0

# A player's build takes only what the program needs: no recommended extras (a GTK theme, more Qt plugins).
apt_flags=(-y -q)
[ "$set_name" = run ] && apt_flags+=(--no-install-recommends)

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install "${apt_flags[@]}" "${missing[@]}"
