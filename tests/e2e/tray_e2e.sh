#!/usr/bin/env bash
# End to end under Xvfb with the trayer notification area (XEmbed), driven by xdotool like a user:
# the program starts before the tray and stays hidden while the tray comes and past the start's
# wait for one, its icon goes into the tray, the right button pressed on the icon and released
# elsewhere opens nothing, pressed and released on it opens the menu on the release, "表示"
# shows the window, a program started under a name of its own appears in the list, and "終了"
# saves Tolvane.ini and ends the process, leaving no icon in the tray. What the program has
# handled is seen in its log (e2e_lib.sh), so no step stands on the machine's speed.
# Usage: tray_e2e.sh TOLVANE [SCREENSHOT.png]. Exits 77 (skipped) when a tool is missing.
set -euo pipefail

program=$(realpath "$1")
screenshot=${2:+$(realpath -m "$2")}
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
need_tools Xvfb trayer xdotool xwininfo xprop xclip
[[ -z "$screenshot" ]] || need_tools import
e2e_setup
start_xvfb

# The program from a folder of its own, so that Tolvane.ini and Tolvane.csv land there. It starts
# before the tray, as at a login: the window must stay hidden while the tray comes.
cp "$program" "$work/tolvane"
(cd "$work" && exec ./tolvane >"$work/tolvane.log" 2>&1) &
tolvane_pid=$!
pids+=("$tolvane_pid")
wait_until 60 "the main window exists" window_exists
window=$(main_window)
never_shown() { ! viewable "$window" || fail "the window shows while the tray is awaited"; }
# The start is over by the first look, which comes after the icon has begun to wait for a tray.
hidden_first_look() { never_shown; first_look_taken; }
wait_until 120 "the program takes its first look" hidden_first_look

start_trayer
wait_until 60 "trayer shows its panel" tray_ready
panel=$(trayer_panel)

icon_window() { icon_window_in "$panel"; }
icon_in_tray() { [[ -n "$(icon_window)" ]]; }
icon_on_time() { never_shown; icon_in_tray; }
wait_until 60 "the icon sits in the tray" icon_on_time
icon=$(icon_window)
# The start waits 10 s for a tray before it shows the window instead. That wait began before
# the icon went in; past its end the window still has not shown.
embedded=$SECONDS
hidden_past_wait() { never_shown; ((SECONDS - embedded > 10)); }
wait_until 60 "the start's wait for a tray is over" hidden_past_wait

visible_menu() {
  xdotool search --onlyvisible --class tolvane 2>/dev/null | while read -r id; do
    [[ $id -eq $icon || $id -eq $window ]] || echo "$id"
  done | awk 'NR == 1'
}
menu_open() { [[ -n "$(visible_menu)" ]]; }
menu_closed() { [[ -z "$(visible_menu)" ]]; }
# Presses the right button on the icon.
press_on_icon() {
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) mousedown 3
}
# Right-clicks the icon: no menu while the button is held, then its menu on the release. Once
# the program has looked again it has handled the press: a menu on the press would show by then.
open_menu() {
  press_on_icon
  wait_for_a_look "the right button's press"
  menu_closed || fail "the icon's menu opens while the right button is still down"
  xdotool mouseup 3
  wait_until 60 "the icon's menu opens on the right button's release" menu_open
}

menu_closed || fail "a menu is open before any click"
# The right button pressed on the icon and released away from it opens nothing.
press_on_icon
wait_for_a_look "the right button's press"
xdotool mousemove 300 200
xdotool mouseup 3
wait_for_a_look "the right button's release away from the icon"
menu_closed || fail "a release away from the icon opens the menu"
open_menu
xdotool key Down Return  # the first item, "表示"
wait_until 60 "\"表示\" shows the window" viewable "$window"
# With its icon in the tray the window stays off the taskbar and the pager.
window_state=$(xprop -id "$window" _NET_WM_STATE)
[[ $window_state == *_NET_WM_STATE_SKIP_TASKBAR* && $window_state == *_NET_WM_STATE_SKIP_PAGER* ]] ||
  fail "the shown window asks to be left off the taskbar and the pager: $window_state"
wait_until 60 "the menu closes" menu_closed

# A started program shows as a line of the list; the list copies its current line on Ctrl+C.
# Its record in the log comes after its line in the list, and gives the line's time stamp.
# The list is read from its last line upward: the lines stand in time order, and those that come
# while it is read go below the last one, so the way up is fixed when it begins.
list_has() {
  local want=$1 stamp=$2 steps=0 at
  # Keys go to the window under the pointer: the list, which the click gives the focus.
  xdotool mousemove --window "$window" 320 100 click 1
  copy_line End
  until [[ "$line" == "$want" ]]; do
    at=${line#*[}
    at=${at%%]*}
    [[ "$at" < "$stamp" ]] && return 1
    # The list holds a line for each record of the log: more steps than records mean the top.
    ((++steps <= $(log_records))) || return 1
    copy_line Up
  done
}
# Presses key $1 in the list and puts the list's current line, copied with Ctrl+C, into $line.
# A mark is put into the clipboard first: the line has come once the mark has gone.
copy_line() {
  mark="tolvane-e2e-mark-$RANDOM"
  printf '%s' "$mark" | xclip -selection clipboard >/dev/null 2>&1  # it stays to serve the mark
  wait_until 60 "the clipboard holds the mark" clipboard_is "$mark"
  xdotool key "$1" ctrl+c
  wait_until 60 "the list's line is copied" copied
}
clipboard_is() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }
copied() {
  line=$(xclip -o -selection clipboard 2>/dev/null) || return 1
  [[ -n "$line" && "$line" != "$mark" ]]
}
wait_for_a_look "the window was shown"
stamp=$(start_stamp "$marker")
list_has "<Start> [$stamp] $marker" "$stamp" || fail "the program $marker shows in the list"
[[ -n "$screenshot" ]] && import -window "$window" "$screenshot"

open_menu
xdotool key Up Return  # the last item, "終了"
ended() { ! kill -0 "$tolvane_pid" 2>/dev/null; }
wait_until 60 "\"終了\" ends the process" ended
status=0
wait "$tolvane_pid" || status=$?
((status == 0)) || fail "the program ended with status $status"
[[ -f "$work/Tolvane.ini" ]] || fail "Tolvane.ini was written"
grep -q '^\[Section\]' "$work/Tolvane.ini" || fail "Tolvane.ini holds its section"
# The X server destroys the embedded icon window with the process, so this only shows that no
# icon is left over; that the program removes its icon before it ends is for the unit tests.
icon_in_tray && fail "an icon is left in the tray after the process ended"
echo "e2e: icon, menu, window, list and exit all behave"
