#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package that `cpack -G DEB` makes from the build.
#   deb_test.sh setup BUILD OUT        build the package into OUT
#   deb_test.sh fields OUT VERSION     control fields
#   deb_test.sh files OUT              file list, modes, stripped program
#   deb_test.sh depends OUT WORK       Depends covers the linked libraries and installs here
#   deb_test.sh runs OUT WORK          the extracted program starts
#   deb_test.sh lintian OUT            Debian's checker finds no error and no warning
#   deb_test.sh versions OUT VERSION   changelog and metainfo name the package's version
#   deb_test.sh copyright OUT SOURCE   the copyright file is machine-readable and complete
. "$(dirname "$0")/lib.sh"
need_tool dpkg-deb

the_deb() {
  local debs=("$1"/porukami_*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one porukami_*.deb in $1, found: ${debs[*]}"
  echo "${debs[0]}"
}

# "name (>= version)" entries of a Depends line, one "name version" a line (version may be empty).
split_depends() {
  echo "$1" | tr ',' '\n' | sed -E 's/^ +//; s/ +$//' | sed -E 's/^([^ (]+) *(\(>= *([^)]+)\))?$/\1 \3/'
}

extract() {  # deb, dir
  rm -rf "$2" && mkdir -p "$2" && dpkg-deb -x "$1" "$2"
}

case "$1" in
  setup)
    rm -rf "$3" && mkdir -p "$3"
    cpack -G DEB --config "$2/CPackConfig.cmake" -B "$3" >"$3.log" 2>&1 || { cat "$3.log" >&2; fail "cpack failed"; }
    the_deb "$3" >/dev/null
    ;;
  fields)
    deb=$(the_deb "$2") version=$3
    arch=$(dpkg --print-architecture)
    [ "$(basename "$deb")" = "porukami_${version}_${arch}.deb" ] || fail "package file is named $(basename "$deb")"
    field() { dpkg-deb -f "$deb" "$1"; }
    [ "$(field Package)" = porukami ] || fail "Package is '$(field Package)'"
    [ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project is $version"
    [ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
    [ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
    field Maintainer | grep -qE '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' || fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
    description=$(field Description)
    synopsis=$(echo "$description" | head -n1)
    extended=$(echo "$description" | tail -n +2)
    [ -n "$synopsis" ] && [ ${#synopsis} -le 80 ] || fail "synopsis '$synopsis' is empty or longer than 80"
    [ -n "$extended" ] || fail "the description has no extended text"
    if echo "$extended" | awk 'length($0) > 80' | grep . >&2; then fail "extended description lines are longer than 80"; fi
    depends=$(split_depends "$(field Depends)")
    for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6; do
      echo "$depends" | awk -v n="$lib" '$1 == n && $2 ~ /^[0-9]/ {found = 1} END {exit !found}' || fail "Depends lacks $lib with a version floor: $(field Depends)"
    done
    for font in fonts-ipafont-gothic fonts-liberation; do
      echo "$depends" | awk -v n="$font" '$1 == n {found = 1} END {exit !found}' || fail "Depends lacks $font: $(field Depends)"
    done
    ;;
  files)
    deb=$(the_deb "$2")
    listing=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/')
    same_lists "package contents" "$(expected_tree games | sed 's|^|./usr/|')" "$(echo "$listing" | awk '{print $6}' | LC_ALL=C sort)"
    echo "$listing" | awk '{print $1, $2, $6}' | while read -r mode owner path; do
      want=-rw-r--r--
      [ "$path" = ./usr/games/porukami ] && want=-rwxr-xr-x
      [ "$mode" = "$want" ] && [ "$owner" = root/root ] || fail "$path is $mode $owner, expected $want root/root"
    done
    need_tool file
    work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
    extract "$deb" "$work"
    file -L "$work/usr/games/porukami" | grep -q ', stripped' || fail "the packaged program is not stripped: $(file "$work/usr/games/porukami")"
    # Debian ships compressed documentation without a name or time stamp in the gzip header.
    for gz in usr/share/man/man6/porukami.6.gz usr/share/doc/porukami/changelog.gz; do
      gzip -t "$work/$gz" || fail "$gz is not gzip data"
      [ "$(od -An -tu4 -j4 -N4 "$work/$gz" | tr -d ' ')" = 0 ] || fail "$gz carries a time stamp"
      if (( $(od -An -tu1 -j3 -N1 "$work/$gz") & 8 )); then fail "$gz carries a file name"; fi
    done
    ;;
  depends)
    deb=$(the_deb "$2") work=$3
    need_tool dpkg-shlibdeps
    # dpkg-shlibdeps wants a source tree with the binary in its package's directory.
    extract "$deb" "$work/debian/porukami"
    printf 'Source: porukami\n\nPackage: porukami\nArchitecture: any\n' >"$work/debian/control"
    found=$(cd "$work" && dpkg-shlibdeps -O debian/porukami/usr/games/porukami 2>"$work/shlibdeps.log") \
      || { cat "$work/shlibdeps.log" >&2; fail "dpkg-shlibdeps failed"; }
    found=${found#shlibs:Depends=}
    [ -n "$found" ] || fail "dpkg-shlibdeps found no libraries"
    ours=$(split_depends "$(dpkg-deb -f "$deb" Depends)")
    while read -r name floor; do
      line=$(echo "$ours" | awk -v n="$name" '$1 == n') && [ -n "$line" ] \
        || fail "Depends lacks $name, which the program links (needs >= $floor)"
      our_floor=${line#"$name"}; our_floor=${our_floor# }
      if [ -n "$floor" ]; then
        [ -n "$our_floor" ] && dpkg --compare-versions "$our_floor" ge "$floor" \
          || fail "Depends allows $name '${our_floor:-any}', the program needs >= $floor"
      fi
    done < <(split_depends "$found")
    # The floors must not shut out the system the package is made for.
    while read -r name floor; do
      installed=$(dpkg-query -W -f='${Status} ${Version}' "$name" 2>/dev/null | sed -n 's/^install ok installed //p')
      [ -n "$installed" ] || fail "Depends names $name, which this system does not have installed"
      [ -z "$floor" ] || dpkg --compare-versions "$installed" ge "$floor" \
        || fail "Depends wants $name >= $floor, this system has $installed"
    done <<<"$ours"
    ;;
  runs)
    deb=$(the_deb "$2") work=$3
    need_tool timeout
    extract "$deb" "$work/root"
    # Still running after two seconds: it started and is waiting in its menu.
    rc=0
    HOME="$work" QT_QPA_PLATFORM=offscreen timeout 2 "$work/root/usr/games/porukami" >"$work/run.log" 2>&1 || rc=$?
    [ "$rc" -eq 124 ] || { cat "$work/run.log" >&2; fail "the packaged program ended with status $rc instead of running"; }
    ;;
  lintian)
    deb=$(the_deb "$2")
    need_tool lintian
    # Info and pedantic tags are shown too, so that a new one is seen; only errors and warnings fail.
    # (As root lintian says that it should not run as root; that line is no finding.)
    report=$(lintian --tag-display-limit 0 --display-info --pedantic --fail-on error,warning "$deb" 2>&1) \
      || { echo "$report" >&2; fail "lintian finds errors or warnings in $(basename "$deb")"; }
    echo "$report" | grep -v 'running with root privileges' || true
    ;;
  versions)
    deb=$(the_deb "$2") version=$3
    need_tool dpkg-parsechangelog
    work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
    extract "$deb" "$work"
    zcat "$work/usr/share/doc/porukami/changelog.gz" >"$work/changelog"
    logged=$(dpkg-parsechangelog -l "$work/changelog" -S Version) || fail "dpkg-parsechangelog cannot read the changelog"
    [ "$logged" = "$version" ] || fail "the changelog's newest entry is $logged, the package is $version"
    released=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$work/usr/share/metainfo/$APP_ID.metainfo.xml" | head -n1)
    [ "$released" = "$version" ] || fail "the metainfo's newest release is '$released', the package is $version"
    ;;
  copyright)
    deb=$(the_deb "$2") source=$3
    work=$(mktemp -d) && trap 'rm -rf "$work"' EXIT
    extract "$deb" "$work"
    # Debian's python3 with python3-debian, whatever python3 comes first on PATH.
    [ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import debian.copyright' 2>/dev/null \
      || fail "python3-debian is missing (tools/install-deps.sh installs it)"
    /usr/bin/python3 "$(dirname "$0")/copyright_check.py" "$work/usr/share/doc/porukami/copyright" "$source"
    ;;
  *) fail "unknown case $1" ;;
esac
echo ok
