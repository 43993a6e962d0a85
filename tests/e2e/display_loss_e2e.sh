#!/usr/bin/env bash
# End to end: without a tray the window comes on the screen after the wait for one, and goes
# again when a tray (trayer) comes later, with the icon in it. Then the X server goes away under
# the running program: it ends with status 0 and has saved its options, each key once.
# Usage: display_loss_e2e.sh TOLVANE. Exits 77 (skipped) when a tool is missing.
set -euo pipefail

program=$(realpath "$1")
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
need_tools Xvfb trayer xdotool xwininfo
e2e_setup
start_xvfb
unset DBUS_SESSION_BUS_ADDRESS

cp "$program" "$work/tolvane"
(cd "$work" && exec ./tolvane >"$work/tolvane.log" 2>&1) &
tolvane_pid=$!
pids+=("$tolvane_pid")
wait_until 60 "the main window exists" window_exists
window=$(main_window)
# Without a tray the window comes on the screen once the wait for one is over.
shown() { viewable "$window"; }
wait_until 60 "the window shows when no tray comes" shown
[[ -f "$work/Tolvane.ini" ]] && fail "Tolvane.ini is written before the end"

start_trayer
gone() { ! viewable "$window"; }
wait_until 60 "the window goes when a tray comes" gone
icon_in_tray() {
  local panel
  panel=$(trayer_panel)
  [[ -n "$panel" && -n "$(icon_window_in "$panel")" ]]
}
wait_until 60 "the icon sits in the late tray" icon_in_tray

kill "$xvfb_pid"
ended() { ! kill -0 "$tolvane_pid" 2>/dev/null; }
wait_until 60 "the program ends with its display" ended
status=0
wait "$tolvane_pid" || status=$?
((status == 0)) || fail "the program ended with status $status"
check_options_written "$work/Tolvane.ini"
echo "e2e: the display's end saves the options and ends with status 0"
