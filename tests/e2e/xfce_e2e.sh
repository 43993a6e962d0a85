#!/usr/bin/env bash
# End to end on Xfce: xfwm4 and xfce4-panel with its notification-area plugin (systray) on an
# Xvfb and a D-Bus session of the test's own, the program started after the panel: the icon's
# pixels in the panel, its menu reading 表示 / 終了, "表示" showing the window and "終了"
# ending the program with status 0 and Tolvane.ini saved (check_desktop in e2e_lib.sh).
# Usage: xfce_e2e.sh TOLVANE [SCREENSHOT.png]. Exits 77 (skipped) when a tool is missing.
set -euo pipefail

program=$(realpath "$1")
screenshot=${2:+$(realpath -m "$2")}
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
need_tools Xvfb dbus-daemon gdbus xfce4-panel xfwm4 xdotool xwininfo import convert
e2e_setup
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
# One panel along the top of the screen, holding the notification area alone. With a
# configuration of its own the panel asks nothing at its first start.
mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
cat >"$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
XML
start_session_bus
start_xvfb
xfwm4 --compositor=off >"$work/xfwm4.log" 2>&1 &
pids+=($!)
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until 60 "xfwm4 manages the screen" wm_up
xfce4-panel >"$work/panel.log" 2>&1 &
pids+=($!)
panel_up() { xdotool search --onlyvisible --class xfce4-panel >/dev/null 2>&1; }
wait_until 60 "the panel shows" panel_up

launch_tolvane
check_desktop 1024x32+0+0 "$screenshot"
echo "e2e: on Xfce's panel the icon, its menu, the window and the exit behave"
