#!/usr/bin/env bash
# End to end with lxqt-panel as StatusNotifierItem watcher and host, on a D-Bus session and an
# Xvfb of the test's own, the panel killed and started again while the program runs: the item
# is registered with the new watcher on its own, its pixels show on the new panel, its menu
# reads 表示, a separator and 終了, "表示" shows the window and "終了" ends the program with
# status 0 after it saved Tolvane.ini.
# Usage: sni_restart_e2e.sh TOLVANE [SCREENSHOT.png]. Exits 77 (skipped) when a tool is missing.
set -euo pipefail

program=$(realpath "$1")
screenshot=${2:+$(realpath -m "$2")}
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
need_tools Xvfb dbus-daemon gdbus lxqt-panel xdotool xwininfo import convert
e2e_setup
start_session_bus
start_xvfb

mkdir -p "$work/config/lxqt"
cat >"$work/config/lxqt/panel.conf" <<'CONF'
[General]
__userfile__=true
panels=panel1

[panel1]
plugins=statusnotifier
position=Bottom
desktop=0
panelSize=32

[statusnotifier]
alignment=Right
type=statusnotifier
CONF
printf '[General]\ntheme=light\n' >"$work/config/lxqt/lxqt.conf"
start_panel() {
  XDG_CONFIG_HOME="$work/config" lxqt-panel >>"$work/panel.log" 2>&1 &
  panel_pid=$!
  pids+=("$panel_pid")
}
panel_up() { sni_host_on_bus && [[ -n "$(sni_watcher RegisteredStatusNotifierItems)" ]]; }

start_panel
wait_until 60 "lxqt-panel's watcher and host are on the bus" panel_up
launch_tolvane
wait_until 60 "the item is registered with the first panel's watcher" sni_registered
wait_until 120 "the program takes its first look" first_look_taken

kill "$panel_pid"
wait "$panel_pid" 2>/dev/null || true
panel_gone() { ! sni_host_on_bus; }
wait_until 60 "the first panel has left the bus" panel_gone
start_panel
wait_until 60 "the item is registered with the new panel's watcher" sni_registered
item=$(sni_item)
# The panel's strip along the bottom of the screen.
panel_shows_icon() {
  import -window root -crop 1024x32+0+736 "$work/panel.png" 2>/dev/null &&
    icon_pixels "$work/panel.png" 20
}
wait_until 60 "the icon's picture shows on the new panel" panel_shows_icon
[[ -n "$screenshot" ]] && import -window root "$screenshot"

sni_read_menu "$item"
sni_click "$item" "$show_id"
wait_until 60 "\"表示\" shows the window" viewable "$window"
sni_click "$item" "$exit_id"
check_ended_saved "$tolvane_pid" "$program_dir/Tolvane.ini" "\"終了\""
echo "e2e: after the panel's restart the item, its menu, the window and the exit behave"
