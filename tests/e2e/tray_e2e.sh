#!/usr/bin/env bash
# End to end under Xvfb with the trayer notification area, driven by xdotool like a user:
# the program starts hidden with its icon in the tray, the icon's right button opens the menu
# on its release, "表示" shows the window, a program started under a unique name appears in the
# list, and "終了" saves Tolvane.ini and ends the process, leaving no icon in the tray.
# Usage: tray_e2e.sh TOLVANE [SCREENSHOT.png]. Exits 77 (skipped) when a tool is missing.
set -euo pipefail

program=$(realpath "$1")
screenshot=${2:+$(realpath -m "$2")}
for tool in Xvfb trayer xdotool xwininfo xprop xclip; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
if [[ -n "$screenshot" ]] && ! command -v import >/dev/null; then
  echo "skipped: import (ImageMagick) is not installed"; exit 77
fi

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  [[ -f "$work/tolvane.log" ]] && sed 's/^/  tolvane: /' "$work/tolvane.log" >&2
  exit 1
}

# Runs the command until it succeeds, at most seconds long.
wait_until() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || fail "$what (waited ${seconds}s)"
    sleep 0.2
  done
}

# The X server on a display number of its own choosing.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_until 30 "Xvfb reports its display" test -s "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

trayer --edge bottom --align right --widthtype pixel --width 160 --heighttype pixel \
  --height 32 --transparent false >"$work/trayer.log" 2>&1 &
pids+=($!)
tray_ready() { xwininfo -root -tree | grep -q '("panel" "trayer")'; }
wait_until 30 "trayer shows its panel" tray_ready
panel=$(xwininfo -root -tree | awk '/\("panel" "trayer"\)/ {print $1; exit}')

# The program from a folder of its own, so that Tolvane.ini and Tolvane.csv land there.
cp "$program" "$work/tolvane"
(cd "$work" && exec ./tolvane >"$work/tolvane.log" 2>&1) &
tolvane_pid=$!
pids+=("$tolvane_pid")
started=$SECONDS

icon_window() { xwininfo -id "$panel" -tree | awk '/\("tolvane" "tolvane"\)/ {print $1; exit}'; }
icon_in_tray() { [[ -n "$(icon_window)" ]]; }
wait_until 60 "the icon sits in the tray" icon_in_tray
icon=$(icon_window)
main_window() { xdotool search --name '^トルヴァン$' 2>/dev/null | head -n1; }
wait_until 30 "the main window exists" test -n "$(main_window)"
window=$(main_window)
viewable() { xwininfo -id "$window" | grep -q 'Map State: IsViewable'; }
viewable && fail "the window is on the screen at start"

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
  wait_until 30 "the icon's menu opens on the right button's release" menu_open
}

menu_closed || fail "a menu is open before any click"
open_menu
xdotool key Down Return  # the first item, "表示"
wait_until 30 "\"表示\" shows the window" viewable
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
