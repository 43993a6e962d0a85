#!/usr/bin/env bash
# End to end under Xvfb with the trayer notification area (XEmbed), driven by xdotool like a user:
# the program starts before the tray and stays hidden while the tray comes, its icon goes into
# the tray, the right button pressed on the icon and released elsewhere opens nothing, pressed
# and released on it opens the menu on the release, "表示" shows the window, a program started under a unique name appears in the
# list, and "終了" saves Tolvane.ini and ends the process, leaving no icon in the tray.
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
started=$SECONDS
wait_until 60 "the main window exists" window_exists
window=$(main_window)
never_shown() { ! viewable "$window" || fail "the window shows while the tray is awaited"; }
while ((SECONDS - started < 3)); do never_shown; sleep 0.2; done

start_trayer
wait_until 60 "trayer shows its panel" tray_ready
panel=$(trayer_panel)

icon_window() { icon_window_in "$panel"; }
icon_in_tray() { [[ -n "$(icon_window)" ]]; }
icon_on_time() { never_shown; icon_in_tray; }
wait_until 60 "the icon sits in the tray" icon_on_time
icon=$(icon_window)
# Past the start's wait for a tray: the window never showed.
while ((SECONDS - started < 13)); do never_shown; sleep 0.2; done

visible_menu() {
  xdotool search --onlyvisible --class tolvane 2>/dev/null | while read -r id; do
    [[ $id -eq $icon || $id -eq $window ]] || echo "$id"
  done | head -n1
}
menu_open() { [[ -n "$(visible_menu)" ]]; }
menu_closed() { [[ -z "$(visible_menu)" ]]; }
# Right-clicks the icon: no menu while the button is held, then its menu on the release.
# The press is given time to arrive: the program's own menu window would show by then.
open_menu() {
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) mousedown 3
  sleep 1
  menu_closed || fail "the icon's menu opens while the right button is still down"
  xdotool mouseup 3
  wait_until 60 "the icon's menu opens on the right button's release" menu_open
}

menu_closed || fail "a menu is open before any click"
# The right button pressed on the icon and released away from it opens nothing.
eval "$(xdotool getwindowgeometry --shell "$icon")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) mousedown 3
sleep 0.5
xdotool mousemove 300 200
sleep 0.5
xdotool mouseup 3
sleep 2
menu_closed || fail "a release away from the icon opens the menu"
open_menu
xdotool key Down Return  # the first item, "表示"
wait_until 60 "\"表示\" shows the window" viewable "$window"
# With its icon in the tray the window stays off the taskbar and the pager.
window_state=$(xprop -id "$window" _NET_WM_STATE)
[[ $window_state == *_NET_WM_STATE_SKIP_TASKBAR* && $window_state == *_NET_WM_STATE_SKIP_PAGER* ]] ||
  fail "the shown window asks to be left off the taskbar and the pager: $window_state"
wait_until 10 "the menu closes" menu_closed

# A started program shows as a line of the list; the list copies its current line on Ctrl+C.
# The lines are looked at from the last one upward, back to the time the program started (the
# lines stand in time order, and each look itself starts programs whose lines come below).
list_has() {
  local name=$1 since=$2 i line stamp previous="" same=0
  # Keys go to the window under the pointer: the list, which the click gives the focus.
  xdotool mousemove --window "$window" 320 100 click 1
  xdotool key End
  for ((i = 0; i < 2000; i++)); do
    line=$(copied_line) || return 1
    [[ "$line" == "<Start> ["*"] $name" ]] && return 0
    stamp=${line#*[}
    stamp=${stamp%%]*}
    [[ "$stamp" < "$since" ]] && return 1
    # Up on the first line stays there: the same line again and again means the top.
    if [[ "$line" == "$previous" ]]; then ((++same < 40)) || return 1; else same=0; fi
    previous=$line
    xdotool key Up
  done
  return 1
}
# The list's current line through the clipboard: a mark is put there first, so that the line
# is known to have come once the mark has gone.
copied_line() {
  local mark="tolvane-e2e-mark-$RANDOM" line k
  printf '%s' "$mark" | xclip -selection clipboard >/dev/null 2>&1  # it stays to serve the mark
  xdotool key ctrl+c
  for ((k = 0; k < 50; k++)); do
    line=$(xclip -o -selection clipboard 2>/dev/null || true)
    if [[ -n "$line" && "$line" != "$mark" ]]; then
      printf '%s' "$line"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
# The first tick only takes the list of running programs; what starts after it is reported.
# Should the program start before that tick all the same, it is ended and started anew.
while ((SECONDS - started < 4)); do sleep 0.2; done
unique="tv$$x$RANDOM"
cp /bin/sleep "$work/$unique"
found=0
for attempt in 1 2 3; do
  since=$(date -d '-2 seconds' '+%Y/%m/%d %H:%M:%S')
  "$work/$unique" 120 &
  sleeper=$!
  pids+=("$sleeper")
  deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)); do
    if list_has "$unique" "$since"; then found=1; break; fi
    sleep 0.5
  done
  ((found)) && break
  kill "$sleeper" 2>/dev/null || true
done
((found)) || fail "the program $unique shows in the list"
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
