#!/usr/bin/env bash
# End to end under Xvfb with the trayer notification area: tolvane runs hidden with its icon in
# the tray; a second tolvane started on the same files shows the first one's window, says
# "already running (process N)" with the first one's process id and ends with status 3, and the
# first one runs on, logs nothing twice, and ends with status 0 on SIGTERM. With Openbox
# installed it runs as the window manager: the window shown is the active one, raised above the
# others, and its frame offers the close box and neither minimise nor maximise.
# Usage: second_copy_e2e.sh TOLVANE. Exits 77 (skipped) when a tool is missing.
set -euo pipefail

program=$(realpath "$1")
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
need_tools Xvfb trayer xdotool xwininfo

e2e_setup
start_xvfb
# The show request goes through the user's runtime folder: one of the test's own.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

wm=""
if command -v openbox >/dev/null; then
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  wait_until 60 "openbox manages the screen" wm_running
  wm=openbox
fi

start_trayer
wait_until 60 "trayer shows its panel" tray_ready
panel=$(trayer_panel)
icon_in_tray() { [[ -n "$(icon_window_in "$panel")" ]]; }

cp "$program" "$work/tolvane"
(cd "$work" && exec ./tolvane >"$work/tolvane.log" 2>&1) &
tolvane_pid=$!
pids+=("$tolvane_pid")
wait_until 60 "the main window exists" window_exists
window=$(main_window)
wait_until 60 "the icon sits in the tray" icon_in_tray
# The start, which would show the window, is over by the program's first look.
wait_until 120 "the program takes its first look" first_look_taken
viewable "$window" && fail "the window shows at start although the tray is there"

status=0
(cd "$work" && exec ./tolvane >"$work/tolvane-second.log" 2>&1) || status=$?
((status == 3)) || fail "the second copy ended with status $status, not 3"
grep -qx "tolvane: already running (process $tolvane_pid)" "$work/tolvane-second.log" ||
  fail "the second copy does not name the running one"
wait_until 30 "the second copy's request shows the first one's window" viewable "$window"
[[ "$(xdotool search --name '^トルヴァン$' | wc -l)" == 1 ]] || fail "a second window showed"
if [[ -n $wm ]]; then
  active() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$window" ]]; }
  wait_until 30 "the shown window is the active one" active
  # The topmost window other than a dock (the tray's panel stays above every window).
  top_window() {
    local id
    for id in $(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | cut -d'#' -f2 | tr ' ' '\n' |
      tac); do
      [[ $(xprop -id "$id" _NET_WM_WINDOW_TYPE) == *DOCK* ]] || { echo "$id"; return; }
    done
  }
  on_top() { [[ "$(top_window)" == "$(printf '0x%x' "$window")" ]]; }
  wait_until 30 "the shown window stands above the others" on_top
  actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
  [[ $actions == *_NET_WM_ACTION_CLOSE* ]] || fail "$wm offers no close box: $actions"
  [[ $actions != *MINIMIZE* && $actions != *MAXIMIZE* ]] ||
    fail "$wm offers more than the close box: $actions"
fi
kill -0 "$tolvane_pid" 2>/dev/null || fail "the first copy ended"

kill -TERM "$tolvane_pid"
status=0
wait "$tolvane_pid" || status=$?
((status == 0)) || fail "the first copy ended with status $status on SIGTERM"
grep -q '^\[Section\]' "$work/Tolvane.ini" || fail "Tolvane.ini was not saved"
echo "e2e: the second copy showed the first one's window and ended with status 3"
