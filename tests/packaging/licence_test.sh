#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Licences: the source as REUSE lays it out, and the tool that writes the headers.
#   licence_test.sh reuse SOURCE WORK     `reuse lint` finds every file's copyright and licence
#   licence_test.sh headers SOURCE WORK   tools/spdx-headers.py on a scratch checkout of every kind
. "$(dirname "$0")/lib.sh"
# The sample files below hold licence tags that are not this file's own.
# REUSE-IgnoreStart

case "$1" in
  reuse)
    source=$2 work=$3
    need_tool reuse
    root=$source
    # In a git checkout, what would be committed: the tracked files as they are now, without the
    # scratch files that a working copy may hold beside them.
    if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
      rm -rf "$work" && mkdir -p "$work"
      (cd "$source" && git ls-files -z | while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done \
        | xargs -0 cp --parents -t "$work")
      root=$work
    fi
    report=$(reuse --root "$root" lint 2>&1) || { echo "$report" >&2; fail "reuse lint: the source is not REUSE compliant"; }
    echo "$report" | tail -n 3
    ;;
  headers)
    source=$2 work=$3
    need_tool git
    need_tool reuse
    tool=("$source/tools/spdx-headers.py" --root "$work")
    rm -rf "$work" && mkdir -p "$work" && cd "$work"
    git init -q .
    # Only the licences the samples use (reuse lint rejects unused ones), and a dep5 of its own.
    mkdir -p LICENSES .reuse
    for l in GPL-3.0-or-later CC-BY-SA-4.0 CC0-1.0; do cp "$source/LICENSES/$l.txt" LICENSES/; done
    printf 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n\nFiles: docs/*.png\nCopyright: 2026 Porukami developers\nLicense: CC-BY-SA-4.0\n' >.reuse/dep5
    mkdir -p pictures packaging docs src
    printf '#!/bin/sh\necho "$1"\n' >run.sh
    printf '#!/usr/bin/env python3\n# -*- coding: utf-8 -*-\n"""Doc."""\nprint(__doc__)\n' >tool.py
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<svg xmlns="http://www.w3.org/2000/svg"/>\n' >pictures/shape.svg
    printf '<svg xmlns="http://www.w3.org/2000/svg"/>\n' >pictures/bare.svg
    printf '<?xml version="1.0"?>\n<component/>\n' >packaging/x.metainfo.xml.in
    printf '// Says why.\nint x;\n' >src/a.cpp
    printf '#!/usr/bin/env node\nconsole.log(1);\n' >src/cli.mjs
    printf '@charset "UTF-8";\nbody { margin: 0; }\n' >src/page.css
    printf '<!DOCTYPE html>\n<html lang="ja"></html>\n' >src/index.html
    printf '# Title\n\nText.\n' >README.md
    printf '.TH X 6\n.SH NAME\nx \\- y\n' >packaging/x.6
    printf '[Desktop Entry]\nType=Application\n' >packaging/x.desktop
    : >empty.supp
    printf '\x89PNG\r\n\x1a\n\0\0' >docs/shot.png
    # A file with its header already, and one whose text names the tags further down.
    printf '// SPDX-FileCopyrightText: 1999 Someone\n// SPDX-License-Identifier: GPL-3.0-or-later\nint y;\n' >src/b.cpp
    git add -A
    before=$(mktemp) && trap 'rm -f "$before"' EXIT
    cp src/b.cpp "$before"

    printf 'text\n' >notes.unknownkind && git add notes.unknownkind
    if out=$("${tool[@]}" 2>&1); then fail "a file of an unknown kind was passed over silently"; fi
    echo "$out" | grep -q 'cannot add a header: notes.unknownkind' || fail "the unknown file is not named: $out"
    git rm -q --cached notes.unknownkind && rm notes.unknownkind
    git checkout -q -- . && git clean -qfd

    "${tool[@]}" >/dev/null || fail "spdx-headers.py failed"
    git add -A
    "${tool[@]}" --check >/dev/null || fail "headers still missing after a run"
    "${tool[@]}" >/dev/null && git diff --quiet || { git diff >&2; fail "a second run changed files"; }
    cmp -s src/b.cpp "$before" || fail "a file that had a header was changed"
    cmp -s docs/shot.png <(printf '\x89PNG\r\n\x1a\n\0\0') || fail "a picture that .reuse/dep5 covers was changed"
    report=$(reuse lint 2>&1) || { echo "$report" >&2; fail "reuse lint rejects what the tool wrote"; }

    [ "$(head -n1 run.sh)" = '#!/bin/sh' ] || fail "the shebang is no longer first in run.sh"
    [ "$(sed -n 2p tool.py)" = '# -*- coding: utf-8 -*-' ] || fail "the coding line of tool.py moved"
    bash -n run.sh && /usr/bin/env python3 tool.py >/dev/null || fail "the scripts no longer run"
    for xml in pictures/shape.svg packaging/x.metainfo.xml.in; do
      head -n1 "$xml" | grep -q '^<?xml' || fail "the XML declaration is no longer first in $xml"
    done
    [ "$(head -n1 src/cli.mjs)" = '#!/usr/bin/env node' ] || fail "the shebang is no longer first in src/cli.mjs"
    [ "$(head -n1 src/page.css)" = '@charset "UTF-8";' ] || fail "@charset is no longer first in src/page.css"
    [ "$(head -n1 src/index.html)" = '<!DOCTYPE html>' ] || fail "the doctype is no longer first in src/index.html"
    licence() { sed -n 's/.*SPDX-License-Identifier: \([^ ]*\).*/\1/p' "$1"; }
    for f in pictures/shape.svg pictures/bare.svg; do [ "$(licence $f)" = CC-BY-SA-4.0 ] || fail "$f is not CC-BY-SA-4.0"; done
    [ "$(licence packaging/x.metainfo.xml.in)" = CC0-1.0 ] || fail "the metainfo is not CC0-1.0"
    for f in run.sh tool.py src/a.cpp src/cli.mjs src/page.css src/index.html README.md packaging/x.6 packaging/x.desktop empty.supp; do
      [ "$(licence $f)" = GPL-3.0-or-later ] || fail "$f is not GPL-3.0-or-later: $(head -n3 $f)"
    done
    # In roff a blank line prints as one.
    if grep -qx '' packaging/x.6; then fail "the manual page got a blank line"; fi
    [ "$(head -n1 src/a.cpp)" = "// SPDX-FileCopyrightText: $(date +%Y) Porukami developers" ] || fail "src/a.cpp starts with $(head -n1 src/a.cpp)"
    ;;
  *) fail "unknown case $1" ;;
esac
# REUSE-IgnoreEnd
echo ok
