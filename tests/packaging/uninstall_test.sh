#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# `make uninstall` removes exactly what `make install` put there: into an empty DESTDIR and back leaves
# it empty; files and folders that were there before the install stay, even inside the game's folders.
#   uninstall_test.sh SOURCE BUILD WORK
. "$(dirname "$0")/lib.sh"
need_tool make

source=$1 build=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
prefix=/opt/porukami-test

mk() {  # target, make arguments...
  local target=$1; shift
  # Only the install step: the build is done already, and the outer make's flags are not this one's.
  env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS \
    make -C "$source" -o build "$target" BUILD="$build" PREFIX="$prefix" INSTALLED="$work/lists" "$@" \
    >>"$work/make.log" 2>&1 || { cat "$work/make.log" >&2; fail "make $target failed"; }
}

# An empty DESTDIR comes back empty.
empty=$work/empty
mkdir -p "$empty"
mk install DESTDIR="$empty"
same_lists "tree after install" "$(expected_tree)" "$(files_under "$empty$prefix")"
mk uninstall
left=$(cd "$empty" && find . -mindepth 1)
[ -z "$left" ] || fail "left after uninstall from an empty DESTDIR: $left"
[ ! -e "$work/lists/installed_files.txt" ] || fail "the list of installed files outlives the uninstall"

# A tree that held other things, in the very folders the game installs into, keeps them.
busy=$work/busy
mkdir -p "$busy$prefix/share/applications" "$busy$prefix/share/icons/hicolor/48x48/apps" "$busy$prefix/empty"
echo other >"$busy$prefix/share/applications/other.desktop"
echo other >"$busy$prefix/share/icons/hicolor/48x48/apps/other.png"
before_files=$(files_under "$busy")
before_dirs=$(cd "$busy" && find . -type d | LC_ALL=C sort)
mk install DESTDIR="$busy"
[ -x "$busy$prefix/bin/porukami" ] || fail "the program was not installed into the busy tree"
mk uninstall
same_lists "files after uninstall" "$before_files" "$(files_under "$busy")"
same_lists "folders after uninstall" "$before_dirs" "$(cd "$busy" && find . -type d | LC_ALL=C sort)"

# Installing twice and uninstalling once removes everything too; an uninstall with no install says so.
mk install DESTDIR="$empty"
mk install DESTDIR="$empty"
mk uninstall
left=$(cd "$empty" && find . -mindepth 1)
[ -z "$left" ] || fail "left after two installs and one uninstall: $left"
if env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make -C "$source" uninstall INSTALLED="$work/lists" >"$work/none.log" 2>&1; then
  fail "uninstall with nothing installed succeeded"
fi
grep -q 'Nothing to uninstall' "$work/none.log" || fail "uninstall with nothing installed did not say why"
echo ok
