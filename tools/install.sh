#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# `make install` and `make uninstall`. The install writes down what it put there: the files of CMake's
# install_manifest.txt, with DESTDIR, in installed_files.txt (the tests' own installs overwrite CMake's
# list, never this one), and the folders it had to make in installed_folders.txt, so that the uninstall
# removes exactly those and leaves everything else alone.
# The two lists live in LISTS, the build folder unless told otherwise.
#   install.sh install BUILD PREFIX [LISTS]    (DESTDIR from the environment, as make passes it)
#   install.sh uninstall LISTS
set -euo pipefail

action=$1
case $action in
  install) build=$2 lists=${4:-$2} ;;
  *) build= lists=${2:-} ;;
esac
manifest=$build/install_manifest.txt
files=$lists/installed_files.txt
folders=$lists/installed_folders.txt

case $action in
  install)
    prefix=$3
    # Folders are looked at up to DESTDIR, or up to the prefix when there is none.
    top=${DESTDIR:-$prefix}
    top=${top%/}
    before=$(mktemp)
    trap 'rm -f "$before"' EXIT
    if [ -d "$top" ]; then find "$top" -type d | LC_ALL=C sort >"$before"; fi
    DESTDIR="${DESTDIR:-}" cmake --install "$build" --prefix "$prefix"
    mkdir -p "$lists"
    # CMake lists the files without DESTDIR.
    installed=$(sed "s|^/|${DESTDIR:-}/|" "$manifest")
    # Every folder from a file up to the top that was not there before, deepest first; added to those
    # of an earlier install that are still there.
    {
      {
        while IFS= read -r file; do
          dir=$(dirname "$file")
          while [[ $dir == "$top"/* ]]; do
            echo "$dir"
            dir=$(dirname "$dir")
          done
        done <<<"$installed"
        echo "$top"
      } | LC_ALL=C sort -u | LC_ALL=C comm -23 - "$before"
      if [ -f "$folders" ]; then cat "$folders"; fi
    } | LC_ALL=C sort -u | awk '{ print length($0) "\t" $0 }' | sort -k1,1nr -k2 | cut -f2- >"$folders.new"
    mv "$folders.new" "$folders"
    { [ -f "$files" ] && cat "$files"; echo "$installed"; } | grep -v '^$' | LC_ALL=C sort -u >"$files.new"
    mv "$files.new" "$files"
    ;;
  uninstall)
    [ -f "$files" ] || { echo "Nothing to uninstall: $files is missing (make install writes it)." >&2; exit 1; }
    while IFS= read -r file || [ -n "$file" ]; do
      if [ -f "$file" ] || [ -L "$file" ]; then rm -f -- "$file" && echo "-- Removed: $file"; fi
    done <"$files"
    # Only the folders the install made, and only once they are empty: whatever else was put there stays.
    if [ -f "$folders" ]; then
      while IFS= read -r dir || [ -n "$dir" ]; do
        [ -d "$dir" ] && rmdir -- "$dir" 2>/dev/null && echo "-- Removed: $dir/" || true
      done <"$folders"
      rm -f "$folders"
    fi
    rm -f "$files"
    ;;
  *)
    echo "usage: install.sh install BUILD PREFIX [LISTS] | install.sh uninstall LISTS" >&2
    exit 2
    ;;
esac
