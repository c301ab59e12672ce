#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The AppStream metainfo, as installed and as written when the project's addresses are known.
#   metainfo_test.sh installed ROOT
#   metainfo_test.sh links SOURCE WORKDIR
. "$(dirname "$0")/lib.sh"
need_tool appstreamcli

validate() {  # file...
  local report
  report=$(appstreamcli validate --no-net "$@" 2>&1) || { echo "$report" >&2; fail "appstreamcli rejects $*"; }
}

case "$1" in
  installed)
    usr=$2/usr
    file="$usr/share/metainfo/$APP_ID.metainfo.xml"
    [ -f "$file" ] || fail "$file is not installed"
    validate "$file"
    # The tree check also finds the desktop entry that the metainfo launches.
    report=$(appstreamcli validate-tree --no-net "$2" 2>&1) || { echo "$report" >&2; fail "appstreamcli rejects the installed tree"; }
    grep -q "<id>$APP_ID</id>" "$file" || fail "the component id does not match the file name $APP_ID"
    grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$file" || fail "no launchable for $APP_ID.desktop"
    grep -q '<content_rating type="oars-1\.[01]"' "$file" || fail "no OARS content rating"
    grep -q '<description>' "$file" || fail "no description"
    # Unknown addresses stay out rather than being made up.
    if grep -E '<url|<screenshot' "$file" >&2; then fail "links written though no address was configured"; fi
    ;;
  links)
    source=$2 work=$3
    rm -rf "$work" && mkdir -p "$work"
    write() {  # output, cmake -D options...
      local out=$1; shift
      cmake -DTEMPLATE="$source/packaging/$APP_ID.metainfo.xml.in" -DOUTPUT="$out" "$@" \
        -P "$source/packaging/metainfo.cmake"
    }
    out="$work/$APP_ID.metainfo.xml"
    write "$out" -DHOMEPAGE=https://porukami.example.org -DSCREENSHOTS=https://porukami.example.org/files/ >/dev/null
    validate "$out"
    grep -q '<url type="homepage">https://porukami.example.org</url>' "$out" || fail "no homepage link"
    for shot in menu stage-click; do
      grep -q "<image>https://porukami.example.org/files/docs/$shot.png</image>" "$out" || fail "no screenshot docs/$shot.png"
    done
    # AppStream needs absolute https addresses; a relative one must stop the build, not ship.
    for bad in -DSCREENSHOTS=docs -DHOMEPAGE=http://porukami.example.org; do
      if write "$work/bad.xml" "$bad" >/dev/null 2>&1; then fail "$bad was accepted"; fi
    done
    ;;
  *) fail "unknown case $1" ;;
esac
echo ok
