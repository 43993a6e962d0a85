#!/usr/bin/env bash
# End to end under Xvfb with trayer (XEmbed) killed and started again while the program runs:
# the icon goes back into the new tray on its own, its pixels show there, the right button's
# release over it opens the menu, "表示" shows the window and "終了" ends the program with status
# 0 after it saved Tolvane.ini. Usage: tray_restart_e2e.sh TOLVANE [SCREENSHOT.png]. Exits 77
# (skipped) when a tool is missing.
set -euo pipefail

program=$(realpath "$1")
screenshot=${2:+$(realpath -m "$2")}
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
need_tools Xvfb trayer xdotool xwininfo import convert
e2e_setup
start_xvfb

start_trayer
trayer_pid=${pids[-1]}
wait_until 60 "trayer shows its panel" tray_ready
panel=$(trayer_panel)
launch_tolvane
icon_in_panel() { [[ -n "$(icon_window_in "$panel")" ]]; }
wait_until 60 "the icon sits in the first tray" icon_in_panel
wait_until 120 "the program takes its first look" first_look_taken

# The tray goes away and a new one comes; the icon must find its way into the new one.
kill "$trayer_pid"
wait "$trayer_pid" 2>/dev/null || true
# The X server may give the new panel the old one's window id: the old one is seen gone first.
panel_gone() { ! tray_ready; }
wait_until 60 "the first trayer's panel is gone" panel_gone
start_trayer
wait_until 60 "the second trayer shows its panel" tray_ready
panel=$(trayer_panel)
wait_until 60 "the icon goes back into the new tray" icon_in_panel
icon=$(icon_window_in "$panel")
wait_until 60 "the icon's picture shows in the new tray" icon_pixels_in_window "$icon"
[[ -n "$screenshot" ]] && import -window root "$screenshot"

menu_open() { [[ -n "$(qt_menu_besides "$icon" "$window")" ]]; }
right_click_window "$icon"
wait_until 60 "the icon's menu opens after the tray's restart" menu_open
xdotool key Down Return  # the first item, "表示"
wait_until 60 "\"表示\" shows the window" viewable "$window"

right_click_window "$icon"
wait_until 60 "the icon's menu opens again" menu_open
xdotool key Up Return  # the last item, "終了"
check_ended_saved "$tolvane_pid" "$program_dir/Tolvane.ini" "\"終了\""
echo "e2e: after the tray's restart the icon, its menu, the window and the exit behave"
