#!/usr/bin/env bash
# End to end with a StatusNotifierItem host: a D-Bus session bus of its own, Xvfb, the openbox
# window manager and lxqt-panel with its statusnotifier and XEmbed tray plugins, started after
# the program. The program waits hidden, and its item is registered with
# org.kde.StatusNotifierWatcher (the StatusNotifierItem side is taken although the panel offers
# both), its menu read over com.canonical.dbusmenu holds "表示", a
# separator and "終了", a click on "表示" maps the window with its fixed frame (close box only,
# not resizable), and a click on "終了" ends the program with status 0 after it wrote
# Tolvane.ini. A second run ends with status 0 and its options saved when the session bus goes.
# Usage: sni_e2e.sh TOLVANE [SCREENSHOT.png]. Exits 77 (skipped) when a tool is missing.
set -euo pipefail

program=$(realpath "$1")
screenshot=${2:+$(realpath -m "$2")}
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
need_tools Xvfb dbus-daemon gdbus lxqt-panel openbox xdotool xwininfo xprop
[[ -z "$screenshot" ]] || need_tools import
e2e_setup
# The session bus, whose end ($bus_pid) the second run brings about.
start_session_bus
start_xvfb

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
mkdir -p "$work/config/lxqt"
cat >"$work/config/lxqt/panel.conf" <<'CONF'
[General]
__userfile__=true
panels=panel1

[panel1]
plugins=statusnotifier,tray
position=Bottom
desktop=0
panelSize=32

[statusnotifier]
alignment=Right
type=statusnotifier

[tray]
alignment=Right
type=tray
CONF
printf '[General]\ntheme=light\n' >"$work/config/lxqt/lxqt.conf"

host_up() { [[ "$(sni_watcher IsStatusNotifierHostRegistered)" == *true* ]]; }
hidden() { ! viewable "$window" || fail "the window shows while the tray is awaited"; }
hidden_and() { hidden && "$@"; }

# As at a login, the program starts before the panel: it waits hidden and goes onto the
# panel's StatusNotifierItem host when the panel comes, although the panel's XEmbed tray is
# there as well.
launch_tolvane menu
# The start is over by the first look, which comes after the item has begun to wait for a host.
wait_until 120 "the program takes its first look" hidden_and first_look_taken
XDG_CONFIG_HOME="$work/config" lxqt-panel >"$work/panel.log" 2>&1 &
pids+=($!)
wait_until 60 "lxqt-panel registers its StatusNotifierItem host" hidden_and host_up
wait_until 60 "the item is registered with the watcher" hidden_and sni_registered
item=$(sni_item)
# The start waits 10 s for a tray before it shows the window instead. That wait began before
# the item was registered; past its end the window still has not shown.
registered_at=$SECONDS
past_wait() { ((SECONDS - registered_at > 10)); }
wait_until 60 "the start's wait for a tray is over" hidden_and past_wait

# The menu: 表示, a separator and 終了, in this order.
sni_read_menu "$item"
sni_click "$item" "$show_id"
wait_until 60 "\"表示\" shows the window" viewable "$window"

# The frame: fixed size, the close box only, as the window asks and as openbox grants.
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
minimum=$(sed -n 's/.*minimum size: //p' <<<"$hints")
maximum=$(sed -n 's/.*maximum size: //p' <<<"$hints")
[[ -n "$minimum" && "$minimum" == "$maximum" ]] || fail "minimum and maximum size agree: $hints"
motif=$(xprop -id "$window" _MOTIF_WM_HINTS)
[[ $motif == *"= 0x3, 0x24, 0x1a,"* ]] ||
  fail "Motif hints: functions move and close, decorations border, title and menu: $motif"
allowed_granted() { xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_CLOSE; }
wait_until 60 "openbox lists the window's allowed actions" allowed_granted
allowed=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
[[ $allowed != *RESIZE* && $allowed != *MAXIMIZE* && $allowed != *FULLSCREEN* ]] ||
  fail "openbox lets the window be resized or maximised: $allowed"
if [[ -n "$screenshot" ]]; then
  sleep 1
  import -window root "$screenshot"
fi

sni_click "$item" "$exit_id"
check_ended_saved "$tolvane_pid" "$program_dir/Tolvane.ini" "\"終了\""

# The session bus goes away under an icon on its host: the options are saved and status is 0.
# This run finds the host up at its start.
launch_tolvane bus
wait_until 60 "the item is registered with the watcher" sni_registered
kill "$bus_pid"
check_ended_saved "$tolvane_pid" "$program_dir/Tolvane.ini" "the session bus's end"
echo "e2e: StatusNotifierItem, its D-Bus menu, the frame, and both ends behave"
