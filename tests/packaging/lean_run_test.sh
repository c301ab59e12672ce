#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# `make run` costs a player only what the program needs: on a machine with nothing installed it asks apt
# for no test, web or review tool, and its build has no test, benchmark or tool target.
#   lean_run_test.sh SOURCE WORK
. "$(dirname "$0")/lib.sh"
need_tool cmake
need_tool ninja

source=$1 work=$2
rm -rf "$work" && mkdir -p "$work/bin"

# A machine where dpkg knows no package; apt-get and sudo only write down what they were asked.
cat >"$work/bin/dpkg-query" <<'SH'
#!/bin/sh
exit 1
SH
cat >"$work/bin/apt-get" <<SH
#!/bin/sh
echo "\$*" >>"$work/apt.log"
SH
cp "$work/bin/apt-get" "$work/bin/sudo"
chmod +x "$work/bin/"*
PATH="$work/bin:$PATH" bash "$source/tools/install-deps.sh" run >/dev/null
install_line=$(grep '^install ' "$work/apt.log") || fail "install-deps.sh run asked apt to install nothing"
read -r -a asked <<<"${install_line#install }"

for p in "${asked[@]}"; do
  case $p in
    -*) ;;
    googletest|libgtest-dev|libgmock-dev|xvfb|xauth|x11-utils|xdotool|imagemagick|openbox|lintian|reuse|\
    desktop-file-utils|appstream|man-db|python3-debian|python3-websockets|emscripten|node-acorn|chromium|\
    firefox-esr|python3-pil|fonttools|python3-fonttools|python3-brotli|strace|libxcb-xtest0-dev|libxcb-damage0-dev)
      fail "make run would install the test or web package $p" ;;
  esac
done
for p in g++ cmake ninja-build qt6-base-dev qt6-svg-dev fonts-ipafont-gothic fonts-liberation; do
  printf '%s\n' "${asked[@]}" | grep -qx "$p" || fail "make run would not install $p, which the program needs"
done
printf '%s\n' "${asked[@]}" | grep -qx -- --no-install-recommends \
  || fail "make run would install recommended extras too"

# The fonts the program falls back on are the same on a player's machine and a test machine.
fonts_of() { bash "$source/tools/install-deps.sh" "$1" --list | grep '^fonts-\|^fontconfig$'; }
same_lists "fonts of the run and test sets" "$(fonts_of run)" "$(fonts_of test)"

# The player's build configures and builds the program, its icons and docs, and nothing else.
cmake -S "$source" --preset desktop -B "$work/build" >"$work/configure.log" 2>&1 \
  || { cat "$work/configure.log" >&2; fail "the desktop preset does not configure"; }
targets=$(ninja -C "$work/build" -t targets all | sed 's/:.*//')
for t in core_tests gui_tests packaging_icon_tests contact_sheet porukami_layout bench_inproc bench_plain_menu; do
  ! grep -qx "$t" <<<"$targets" || fail "the player's build has the target $t"
done
grep -qx porukami <<<"$targets" || fail "the player's build has no target porukami"
echo ok
