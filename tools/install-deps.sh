#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian packages Porukami needs to build, run and test, where they are missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libgl-dev libxcb1-dev libfontconfig-dev
  googletest libgtest-dev libgmock-dev
  fonts-ipafont-gothic fonts-liberation fonts-liberation2 fontconfig
  xvfb xauth x11-utils xdotool imagemagick openbox
  desktop-file-utils appstream dpkg-dev file
  lintian man-db reuse python3-debian
  emscripten node-acorn chromium fonttools python3-fonttools python3-brotli python3-websockets
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(strace libxcb1-dev libxcb-xtest0-dev libxcb-damage0-dev procps)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
