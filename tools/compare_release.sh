#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Two releases of the same sources, built in separate folders, hold the same files with the same bytes,
# and each one's SHA256SUMS verifies it.
# Usage: compare_release.sh DIST_A DIST_B
set -euo pipefail
a=$1
b=$2
fail=0
names_a=$(cd "$a" && ls -A)
names_b=$(cd "$b" && ls -A)
if [ "$names_a" != "$names_b" ]; then
  echo "FAIL the releases hold different files:"
  diff <(echo "$names_a") <(echo "$names_b") || true
  fail=1
fi
for name in $names_a; do
  if [ -f "$b/$name" ] && ! cmp -s "$a/$name" "$b/$name"; then
    echo "FAIL $name differs between $a and $b"
    fail=1
  fi
done
for dist in "$a" "$b"; do
  (cd "$dist" && sha256sum --strict -c SHA256SUMS) || fail=1
  listed=$(cut -d' ' -f3 "$dist/SHA256SUMS" | sort)
  present=$(cd "$dist" && ls -A | grep -vx SHA256SUMS | sort)
  if [ "$listed" != "$present" ]; then
    echo "FAIL $dist/SHA256SUMS does not list exactly the release's files"
    fail=1
  fi
done
[ $fail -eq 0 ] && echo "PASS two builds of the release are identical: $(echo $names_a | wc -w) files"
exit $fail
