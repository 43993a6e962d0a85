#!/usr/bin/env bash
# End to end: the session manager ends the session (SaveYourself with shutdown, then Die, as at
# a logout) while the program runs. The program ends with status 0, its options saved with
# each key once. Usage: session_end_e2e.sh TOLVANE SESSION_MANAGER. Exits 77 when a tool is
# missing.
set -euo pipefail

program=$(realpath "$1")
manager=$(realpath "$2")
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
need_tools Xvfb xdotool xwininfo
e2e_setup
start_xvfb
unset DBUS_SESSION_BUS_ADDRESS

"$manager" "$work/end-session" >"$work/manager.out" 2>&1 &
pids+=($!)
has_address() { grep -q '^SESSION_MANAGER=' "$work/manager.out"; }
wait_until 60 "the session manager tells its address" has_address
SESSION_MANAGER=$(sed -n 's/^SESSION_MANAGER=//p' "$work/manager.out")
export SESSION_MANAGER

cp "$program" "$work/tolvane"
(cd "$work" && exec ./tolvane >"$work/tolvane.log" 2>&1) &
tolvane_pid=$!
pids+=("$tolvane_pid")
said() { grep -qx "$1" "$work/manager.out"; }
wait_until 60 "the program registers with the session manager" said registered
wait_until 60 "the program's first save for the session is done" said saved
wait_until 60 "the main window exists" window_exists
[[ -f "$work/Tolvane.ini" ]] && fail "Tolvane.ini is written by the session's checkpoint"

touch "$work/end-session"
ended() { ! kill -0 "$tolvane_pid" 2>/dev/null; }
wait_until 60 "the session's end ends the program" ended
status=0
wait "$tolvane_pid" || status=$?
said die || fail "the session manager sent Die: $(cat "$work/manager.out")"
((status == 0)) || fail "the program ended with status $status"
check_options_written "$work/Tolvane.ini"
echo "e2e: the session's end saves the options and ends with status 0"
