#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The tree that `cmake --install` lays into a DESTDIR.
#   install_tree_test.sh setup BUILD ROOT    install BUILD into ROOT with prefix /usr
#   install_tree_test.sh tree ROOT SOURCE    the installed files are exactly the program's
. "$(dirname "$0")/lib.sh"

case "$1" in
  setup)
    rm -rf "$3"
    DESTDIR="$3" cmake --install "$2" --prefix /usr >/dev/null
    ;;
  tree)
    root=$2 source=$3
    [ -d "$root/usr" ] || fail "nothing was installed under $root/usr"
    same_lists "installed tree" "$(expected_tree)" "$(files_under "$root/usr")"
    [ "$(files_under "$root")" = "$(files_under "$root/usr" | sed 's|^|usr/|')" ] \
      || fail "files were installed outside the prefix: $(files_under "$root" | grep -v '^usr/')"
    bin="$root/usr/bin/porukami"
    [ -x "$bin" ] || fail "$bin is not executable"
    # A run path into the build tree would make the installed program load the developer's libraries.
    if readelf -d "$bin" | grep -E 'R(UN)?PATH' >&2; then fail "the installed program keeps a run path"; fi
    cmp "$source/pictures/icon_mouse_face.svg" "$root/usr/share/icons/hicolor/scalable/apps/porukami.svg" \
      || fail "the scalable icon is not the program's mouse-face drawing"
    zcat "$root/usr/share/doc/porukami/changelog.gz" | cmp -s - "$source/packaging/changelog" \
      || fail "the installed changelog is not packaging/changelog"
    # The manual page as man reads it, warnings included.
    need_tool man
    warnings=$(man --warnings -E UTF-8 -l -Tutf8 -Z "$root/usr/share/man/man6/porukami.6.gz" 2>&1 >/dev/null) \
      || fail "man cannot read the manual page: $warnings"
    [ -z "$warnings" ] || fail "man warns about the manual page: $warnings"
    ;;
  *) fail "unknown case $1" ;;
esac
echo ok
