#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The installed desktop entry: valid for the desktop's tools, and pointing at what was installed.
#   desktop_entry_test.sh ROOT
. "$(dirname "$0")/lib.sh"
need_tool desktop-file-validate

usr=$1/usr
entry="$usr/share/applications/$APP_ID.desktop"
[ -f "$entry" ] || fail "$entry is not installed"

# Hints are fine (Education and Game are both main categories on purpose: it shows in both menus).
report=$(desktop-file-validate "$entry" 2>&1) || { echo "$report" >&2; fail "desktop-file-validate rejects the entry"; }
if echo "$report" | grep -E ': (error|warning):' >&2; then fail "desktop-file-validate warns about the entry"; fi

[ "$(desktop_key "$entry" Type)" = Application ] || fail "Type is not Application"
[ "$(desktop_key "$entry" Name)" = "ポルカミ" ] || fail "Name is '$(desktop_key "$entry" Name)'"

exec_line=$(desktop_key "$entry" Exec)
program=${exec_line%% *}
[ "$program" = porukami ] || fail "Exec runs '$program'"
# A plain install puts it in bin, the Debian package in games; both are on a desktop session's PATH.
[ -x "$usr/bin/$program" ] || [ -x "$usr/games/$program" ] || fail "Exec names $program, which is not installed in bin or games"

icon=$(desktop_key "$entry" Icon)
[ "$icon" = porukami ] || fail "Icon is '$icon'"
for n in "${ICON_SIZES[@]}"; do
  [ -f "$usr/share/icons/hicolor/${n}x${n}/apps/$icon.png" ] || fail "no $n px icon named $icon"
done
[ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon named $icon"

comment=$(desktop_key "$entry" Comment)
comment_ja=$(desktop_key "$entry" 'Comment[ja]')
echo "$comment" | LC_ALL=C grep -qE '^[ -~]+$' || fail "the untranslated Comment is not plain English: '$comment'"
echo "$comment_ja" | LC_ALL=C grep -q '[^ -~]' || fail "Comment[ja] has no Japanese: '$comment_ja'"

# The larger display: the same program through env with the toolkit's scale factor, which Qt reads;
# the program has no setting of its own.
[ "$(desktop_key "$entry" Actions)" = "larger;" ] || fail "Actions is '$(desktop_key "$entry" Actions)'"
[ "$(desktop_key "$entry" Name 'Desktop Action larger')" = "大きく表示" ] || fail "the larger action is not named 大きく表示"
[ "$(desktop_key "$entry" Exec 'Desktop Action larger')" = "env QT_SCALE_FACTOR=1.5 $program" ] \
  || fail "the larger action runs '$(desktop_key "$entry" Exec 'Desktop Action larger')'"

categories=";$(desktop_key "$entry" Categories)"
for c in Education Game; do
  [[ "$categories" == *";$c;"* ]] || fail "Categories '$categories' lack $c"
done
echo ok
