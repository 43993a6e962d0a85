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

# The session bus, whose end the second run needs to bring about.
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus.address" 2>"$work/bus.log" &
bus_pid=$!
pids+=("$bus_pid")
wait_until 60 "the session bus tells its address" test -s "$work/bus.address"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus.address")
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

watcher() {
  gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
    -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher "$1" 2>/dev/null
}
host_up() { [[ "$(watcher IsStatusNotifierHostRegistered)" == *true* ]]; }
registered() { [[ "$(watcher RegisteredStatusNotifierItems)" =~ \'([^\'/]+)/StatusNotifierItem\' ]]; }
# Runs the program from a folder of its own (run name $1).
launch_program() {
  mkdir -p "$work/$1"
  cp "$program" "$work/$1/tolvane"
  (cd "$work/$1" && exec ./tolvane >"$work/tolvane-$1.log" 2>&1) &
  tolvane_pid=$!
  pids+=("$tolvane_pid")
  program_dir=$work/$1
}
# Waits for the program's item to be registered; its bus name goes to $item.
wait_for_item() {
  wait_until 60 "the item is registered with the watcher" "$@" registered
  [[ "$(watcher RegisteredStatusNotifierItems)" =~ \'([^\'/]+)/StatusNotifierItem\' ]]
  item=${BASH_REMATCH[1]}
}
hidden() { ! viewable "$window" || fail "the window shows while the tray is awaited"; }
hidden_and() { hidden && "$@"; }

# As at a login, the program starts before the panel: it waits hidden and goes onto the
# panel's StatusNotifierItem host when the panel comes, although the panel's XEmbed tray is
# there as well.
launch_program menu
wait_until 60 "the main window exists" window_exists
window=$(main_window)
# The start is over by the first look, which comes after the item has begun to wait for a host.
wait_until 120 "the program takes its first look" hidden_and first_look_taken
XDG_CONFIG_HOME="$work/config" lxqt-panel >"$work/panel.log" 2>&1 &
pids+=($!)
wait_until 60 "lxqt-panel registers its StatusNotifierItem host" hidden_and host_up
wait_for_item hidden_and
# The start waits 10 s for a tray before it shows the window instead. That wait began before
# the item was registered; past its end the window still has not shown.
registered_at=$SECONDS
past_wait() { ((SECONDS - registered_at > 10)); }
wait_until 60 "the start's wait for a tray is over" hidden_and past_wait

ended() { ! kill -0 "$tolvane_pid" 2>/dev/null; }
# Waits for the program's end and checks its status and the options file of run $1.
check_end() {
  wait_until 60 "$2 ends the program" ended
  local status=0
  wait "$tolvane_pid" || status=$?
  ((status == 0)) || fail "$2: the program ended with status $status"
  check_options_written "$work/$1/Tolvane.ini" "$2"
}

menu_path=$(gdbus call --session -d "$item" -o /StatusNotifierItem \
  -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem Menu)
[[ $menu_path =~ objectpath\ \'(/[^\']+)\' ]] || fail "the item names its menu: $menu_path"
menu_path=${BASH_REMATCH[1]}
layout=$(gdbus call --session -d "$item" -o "$menu_path" -m com.canonical.dbusmenu.GetLayout \
  -- 0 -1 '@as []')
# The items in their order: 表示, the separator, 終了; each item's id for its click.
item_id() {
  [[ $layout =~ \(([0-9]+),\ \{[^}]*\'label\':\ \<\'$1\'\> ]] || fail "the menu holds $1: $layout"
  echo "${BASH_REMATCH[1]}"
}
show_id=$(item_id 表示)
exit_id=$(item_id 終了)
[[ $layout =~ 表示.*separator.*終了 ]] || fail "表示, a separator and 終了 in this order: $layout"

click() {
  gdbus call --session -d "$item" -o "$menu_path" -m com.canonical.dbusmenu.Event \
    -- "$1" clicked '<int32 0>' 0 >/dev/null
}
click "$show_id"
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

click "$exit_id"
check_end menu "\"終了\""

# The session bus goes away under an icon on its host: the options are saved and status is 0.
# This run finds the host up at its start.
launch_program bus
wait_for_item
kill "$bus_pid"
check_end bus "the session bus's end"
echo "e2e: StatusNotifierItem, its D-Bus menu, the frame, and both ends behave"
