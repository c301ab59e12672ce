#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# `make install PREFIX=… DESTDIR=…` puts the program under DESTDIR/PREFIX and nowhere else.
#   make_install_test.sh SOURCE BUILD WORK
. "$(dirname "$0")/lib.sh"
need_tool make

source=$1 build=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
prefix=/opt/porukami-test
# Only the install step: the build is done already, and the outer make's flags are not this one's.
env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS \
  make -C "$source" -o build install BUILD="$build" PREFIX="$prefix" DESTDIR="$work" INSTALLED="$work.lists" \
    >"$work.log" 2>&1 \
  || { cat "$work.log" >&2; fail "make install failed"; }
same_lists "tree under DESTDIR$prefix" "$(expected_tree)" "$(files_under "$work$prefix")"
outside=$(files_under "$work" | grep -v "^${prefix#/}/" || true)
[ -z "$outside" ] || fail "files outside DESTDIR$prefix: $outside"
echo ok
