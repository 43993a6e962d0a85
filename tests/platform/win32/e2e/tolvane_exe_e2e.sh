#!/usr/bin/env bash
# tolvane.exe end to end under Wine: on an X display it sees a uniquely named program start and
# end, logs both to Tolvane.csv, ends through the icon's popup menu ("終了" clicked with xdotool)
# and leaves Tolvane.ini; a second, short run ends on WM_CLOSE and leaves it too (meanwhile a
# second copy on the same files shows its window and ends with status 3); a third, with
# Tolvane.ini a link that points nowhere, saves nothing through it and says so on standard error;
# last, tolvane.exe --report writes Tolvane.html with the logged names and hands it to the browser.
#
# Usage: tolvane_exe_e2e.sh BUILD_DIR, with tolvane.exe, tolvane_post.exe and tolvane_sleeper.exe
# built there. scripts/test-windows.sh runs it with what it needs: WINEPREFIX a prepared Wine
# prefix, DISPLAY an X server of its own, and under a Japanese locale TOLVANE_EXPECT_ACP=932. Every
# process it starts is ended before it returns (the prefix's wineserver is the caller's to end).
# KEEP_WORK=1 keeps its scratch folder for a look afterwards.
set -euo pipefail
# shellcheck source=tests/shell/lib.sh
source "$(dirname "$0")/../../../shell/lib.sh"
build_dir="${1:?usage: tolvane_exe_e2e.sh BUILD_DIR}"

app_pid=""
sleeper_pid=""
end_programs() { end_own_jobs TERM "$sleeper_pid" "$app_pid"; }
scratch_folder tolvane-wine-e2e end_programs

app="$work/app"
mkdir -p "$app"
cp "$build_dir/tolvane.exe" "$build_dir/tolvane_post.exe" "$app/"
csv="$app/Tolvane.csv"
ini="$app/Tolvane.ini"
WINEDEBUG=-all,+profile no_override wine "$app/tolvane.exe" </dev/null >"$work/tolvane.log" 2>&1 &
app_pid=$!

# Once the window is up and its first tick has taken a baseline, the helper's own runs show as
# Start records; from then on a new program is sure to be seen.
posted() { no_override timeout -k 5 90 wine "$app/tolvane_post.exe" "$1" </dev/null >/dev/null 2>&1; }
some_start_logged() {
  posted find || return 1
  grep -qa '^Start, \[' "$csv" 2>/dev/null
}
wait_for 120 some_start_logged || fail "tolvane.exe logged no start (see $csv)"

# Under the Japanese code page the program's name holds kanji, whose records must carry the
# bytes of code page 932, as the ANSI process list gives them.
name="tolvane-e2e-$$-$RANDOM.exe"
name_bytes="$name"
if [[ "${TOLVANE_EXPECT_ACP:-}" == 932 ]]; then
  name="tolvane-e2e-阿哀-$$-$RANDOM.exe"
  name_bytes="$(printf '%s' "$name" | iconv -f UTF-8 -t CP932)"
fi
cp "$build_dir/tolvane_sleeper.exe" "$app/$name"
stop_file="$work/stop-$name"
no_override wine "$app/$name" "$(winepath -w "$stop_file" 2>/dev/null)" </dev/null >/dev/null 2>&1 &
sleeper_pid=$!
stamp='\[[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\]'
record() { LC_ALL=C grep -qaE "^$1, $stamp ,${name_bytes//./\\.}"$'\r'"\$" "$csv"; }
wait_for 60 record Start || fail "no Start record of $name in $csv"
touch "$stop_file"
wait_for 60 record Stop || fail "no Stop record of $name in $csv"
sleeper_ended() { ! kill -0 "$sleeper_pid" 2>/dev/null; }
wait_for 60 sleeper_ended || fail "$name did not end"
wait "$sleeper_pid" || true
sleeper_pid=""

app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
# The program hands each value to the profile function with a blank in the sign position (" 1");
# Wine's profile writer drops a value's leading blanks, so the file holds the four keys with their
# defaults, in this order, as "Start=1" with CR LF line ends, byte for byte. The values as handed
# over are read from the profile function's trace ($2, the run's standard error under
# WINEDEBUG=+profile): one call for each key, in this order, to the file or to the copy that
# replaces it.
expected_ini=$'[Section]\r\nStart=1\r\nStop=1\r\nBeep=0\r\nLog=1\r\n'
check_ini() {
  [[ -f "$ini" ]] || fail "no Tolvane.ini after the exit $1"
  cmp -s "$ini" <(printf '%s' "$expected_ini") ||
    fail "Tolvane.ini is not as expected after the exit $1: $(od -c "$ini" | head -n 20)"
  local call written
  call='^[0-9a-f]*:trace:profile:WritePrivateProfileStringW (L"Section", *L"\([A-Za-z]*\)", *L"\([^"]*\)", *L".*\\Tolvane\.ini\(\.tmp\)\?")$'
  written="$(sed -n "s/$call/\\1=\\2/p" "$2")"
  [[ "$written" == $'Start= 1\nStop= 1\nBeep= 0\nLog= 1' ]] ||
    fail "the values handed to the profile function at the exit $1 are not as expected: $written"
}

# The icon's right-button release opens the popup menu at the mouse pointer; once a window other
# than the root lies under the pointer, that is the menu, and its last item "終了" is clicked.
xdotool mousemove 200 200
root_window="$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')"
[[ -n "$root_window" ]] || fail "xdotool found no window under the mouse pointer"
menu_window=""
menu_open() {
  local X="" Y="" SCREEN="" WINDOW=""
  eval "$(xdotool getmouselocation --shell 2>/dev/null)" || return 1
  [[ -n "$WINDOW" && "$WINDOW" != "$root_window" ]] || return 1
  menu_window="$WINDOW"
}
click_last_menu_item() {
  # shellcheck disable=SC2034  # all set by the eval
  local X="" Y="" SCREEN="" WINDOW="" WIDTH="" HEIGHT=""
  eval "$(xdotool getwindowgeometry --shell "$menu_window")"
  [[ -n "$WIDTH" && -n "$HEIGHT" ]] || fail "the popup menu's size could not be read"
  echo "Popup menu at ${X},${Y}, ${WIDTH}x${HEIGHT}: clicking its last item" >&2
  # Below the separator, just above the menu's lower edge.
  xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT - 10))" click 1
}
posted menu || fail "the window Tolvane_S was not found for the icon's notification"
wait_for 60 menu_open || fail "no popup menu opened at the mouse pointer"
click_last_menu_item
wait_for 60 app_ended || fail "tolvane.exe did not end on the menu item 終了"
wait "$app_pid" || true
app_pid=""
check_ini "through the menu" "$work/tolvane.log"

# A second run, ended by the close box's WM_CLOSE, writes the file afresh. (That it starts at all
# shows that the first run's claim on the files ended with it.) While it runs, a second copy on
# the same files shows the first one's window, says so and ends with status 3.
rm -f "$ini"
WINEDEBUG=-all,+profile no_override wine "$app/tolvane.exe" </dev/null >"$work/tolvane-close.log" 2>&1 &
app_pid=$!
posted find || fail "the window Tolvane_S of the second run was not found"
second_status=0
no_override timeout -k 5 120 wine "$app/tolvane.exe" </dev/null >"$work/tolvane-second.log" 2>&1 ||
  second_status=$?
[[ "$second_status" == 3 ]] ||
  fail "a second copy on the same files ended with status $second_status, not 3: $(cat "$work/tolvane-second.log")"
grep -q "tolvane: already running (process [0-9]" "$work/tolvane-second.log" ||
  fail "the second copy did not say that one already runs: $(cat "$work/tolvane-second.log")"
posted shown || fail "the running copy did not show its window at the second copy's request"
posted close || fail "the window Tolvane_S was not found for WM_CLOSE"
wait_for 60 app_ended || fail "tolvane.exe did not end on WM_CLOSE"
wait "$app_pid" || true
app_pid=""
check_ini "on WM_CLOSE" "$work/tolvane-close.log"
# A third run with Tolvane.ini a link that points nowhere: the options are not saved there, the
# link's target is not made, and standard error says so.
rm -f "$ini"
ln -s "$work/ini-target" "$ini"
no_override wine "$app/tolvane.exe" </dev/null >"$work/tolvane-link.log" 2>&1 &
app_pid=$!
posted close || fail "the window Tolvane_S was not found for WM_CLOSE"
wait_for 60 app_ended || fail "tolvane.exe did not end on WM_CLOSE with Tolvane.ini a link"
wait "$app_pid" || true
app_pid=""
[[ ! -e "$work/ini-target" ]] || fail "the options were saved through the link Tolvane.ini"
grep -q "the options could not be saved to" "$work/tolvane-link.log" ||
  fail "no line on standard error about the options not saved: $(cat "$work/tolvane-link.log")"

# --report: Tolvane.html beside the log, the names of code page 932 in UTF-8, handed to the
# default browser, which Wine asks for with xdg-open: one of the test's own notes what it opens.
# A prefix made without Wine's HTML engine has no program for .html files: winebrowser, as a
# Windows with a browser has one.
printf 'REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.html]\r\n@="htmlfile"\r\n\r\n[HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\command]\r\n@="winebrowser.exe \\"%%1\\""\r\n' \
  >"$work/html.reg"
no_override timeout -k 10 120 wine regedit /S "$(winepath -w "$work/html.reg" 2>/dev/null)" \
  </dev/null >/dev/null 2>&1 || fail "the program for .html files could not be registered"
mkdir -p "$work/browser"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$work/opened" >"$work/browser/xdg-open"
chmod +x "$work/browser/xdg-open"
report_status=0
PATH="$work/browser:$PATH" no_override timeout -k 5 120 wine "$app/tolvane.exe" --report \
  </dev/null >"$work/tolvane-report.log" 2>&1 || report_status=$?
((report_status == 0)) ||
  fail "tolvane.exe --report ended with status $report_status: $(cat "$work/tolvane-report.log")"
page="$app/Tolvane.html"
[[ -s "$page" ]] || fail "tolvane.exe --report wrote no Tolvane.html"
grep -qF ">$name</div>" "$page" || fail "the page does not name $name as a row"
page_opened() { grep -q 'Tolvane\.html' "$work/opened" 2>/dev/null; }
wait_for 60 page_opened || fail "the page was not handed to the browser"

echo "Tolvane.csv:" >&2
cat -v "$csv" >&2
echo "End-to-end test passed: Start and Stop of $name logged; Tolvane.ini written on the exit through the menu and on WM_CLOSE, and not through a link; the report's page written and opened" >&2
