#!/usr/bin/env bash
# End to end on Wayland: sway on its headless backend with waybar's tray (a StatusNotifierItem
# watcher and host) on a D-Bus session of the test's own, the program on Qt's Wayland platform:
# the icon's pixels in waybar (a screenshot by grim), its menu reading 表示 / 終了 over D-Bus as
# waybar reads it, "表示" mapping the window in sway's tree, "終了" ending the program with
# status 0 and Tolvane.ini saved. The icon is installed in the user's hicolor theme, so the item
# is named tolvane and waybar draws the theme's icon by that name. sway does not run as root: as root the test runs itself again
# as a throwaway user, removed at the end.
# Usage: sway_e2e.sh TOLVANE [SCREENSHOT.png]. Exits 77 (skipped) when a tool is missing.
set -euo pipefail

program=$(realpath "$1")
screenshot=${2:+$(realpath -m "$2")}
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
need_tools sway swaymsg waybar grim dbus-daemon gdbus jq convert
# The program's icon picture: beside the test when it runs itself again, in the sources otherwise.
icon_picture=$(dirname "$0")/tolvane.xpm
[[ -f "$icon_picture" ]] || icon_picture=$(dirname "$0")/../../resources/tolvane.xpm

if [[ $(id -u) -eq 0 ]]; then
  need_tools runuser useradd userdel
  user=tolvane-e2e-$$
  useradd --system --no-create-home --home-dir /nonexistent --shell /bin/bash "$user"
  trap 'userdel "$user" 2>/dev/null || true' EXIT
  # The test and its libraries in the folders that they source each other from.
  run=$(mktemp -d)
  chmod 0755 "$run"
  mkdir "$run/e2e" "$run/shell"
  cp "$program" "$icon_picture" "$run/"
  cp "$(dirname "$0")/e2e_lib.sh" "$0" "$icon_picture" "$run/e2e/"
  cp "$(dirname "$0")/../shell/lib.sh" "$run/shell/"
  chown -R "$user:" "$run"
  status=0
  # A sanitized build's options go along. Its leak check is left to the other desktops' tests:
  # under Wayland the sanitizers' own bookkeeping shows as a leak of no known library.
  sanitizers=()
  for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    [[ -n "${!name:-}" ]] && sanitizers+=("$name=${!name}")
  done
  [[ -n "${ASAN_OPTIONS:-}" ]] && sanitizers+=("ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0")
  runuser -u "$user" -- env -i PATH="$PATH" LANG=C.UTF-8 "${sanitizers[@]}" bash "$run/e2e/$(basename "$0")" \
    "$run/$(basename "$program")" ${screenshot:+"$run/shot.png"} || status=$?
  [[ -n "$screenshot" && -f "$run/shot.png" ]] && cp "$run/shot.png" "$screenshot"
  rm -rf "$run"
  exit "$status"
fi

e2e_setup
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export HOME=$work
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_DATA_HOME/icons/hicolor/32x32/apps"
convert "$icon_picture" "$XDG_DATA_HOME/icons/hicolor/32x32/apps/tolvane.png"
mkdir -p "$XDG_CONFIG_HOME/waybar"
cat >"$XDG_CONFIG_HOME/waybar/config" <<'JSON'
{"layer": "top", "position": "top", "height": 32, "modules-right": ["tray"],
 "tray": {"icon-size": 24, "spacing": 4}}
JSON
printf 'window#waybar { background: #e0e0e0; }\n' >"$XDG_CONFIG_HOME/waybar/style.css"
cat >"$work/sway.conf" <<'CONF'
output HEADLESS-1 resolution 1024x768 background #000000 solid_color
default_border normal
bar {
  swaybar_command waybar
}
CONF
start_session_bus
unset DISPLAY
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway --config "$work/sway.conf" >"$work/sway.log" 2>&1 &
sway_pid=$!
pids+=("$sway_pid")
sway_socket() { ls "$XDG_RUNTIME_DIR"/sway-ipc.* 2>/dev/null | awk 'NR == 1'; }
sway_up() {
  kill -0 "$sway_pid" 2>/dev/null || fail "sway ended: $(tail -5 "$work/sway.log")"
  [[ -n "$(sway_socket)" ]] && swaymsg -s "$(sway_socket)" -t get_outputs >/dev/null 2>&1
}
wait_until 60 "sway answers" sway_up
export SWAYSOCK=$(sway_socket)
wayland() { ls "$XDG_RUNTIME_DIR" | grep -E '^wayland-[0-9]+$' | awk 'NR == 1'; }
export WAYLAND_DISPLAY=$(wayland)
wait_until 60 "waybar's tray is on the bus" sni_host_on_bus

program_dir=$work/run
mkdir -p "$program_dir"
cp "$program" "$program_dir/tolvane"
(cd "$program_dir" && QT_QPA_PLATFORM=wayland exec ./tolvane >"$work/tolvane.log" 2>&1) &
tolvane_pid=$!
pids+=("$tolvane_pid")
wait_until 60 "the item is registered with waybar's watcher" sni_registered
item=$(sni_item)
bar_shows_icon() {
  grim -g "0,0 1024x32" "$work/bar.png" 2>/dev/null && icon_pixels "$work/bar.png" 20
}
wait_until 60 "the icon's picture shows in waybar" bar_shows_icon
name=$(sni_item_property "$item" IconName)
[[ $name == *"'tolvane'"* ]] || fail "the item is named by the theme's icon: $name"
sni_read_menu "$item"

# The window as sway holds it: "true" once it is mapped and visible.
window_visible() {
  [[ "$(swaymsg -t get_tree | jq -r '[.. | objects | select(.name? == "トルヴァン")
    | .visible] | first // false')" == true ]]
}
window_visible && fail "the window shows before 表示"
sni_click "$item" "$show_id"
wait_until 60 "\"表示\" shows the window" window_visible
if [[ -n "$screenshot" ]]; then
  shot_drawn() { grim "$screenshot" 2>/dev/null && icon_pixels "$screenshot" 200; }
  wait_until 60 "the window is drawn" shot_drawn
fi
sni_click "$item" "$exit_id"
check_ended_saved "$tolvane_pid" "$program_dir/Tolvane.ini" "\"終了\""
echo "e2e: on sway with waybar the icon, its menu, the window and the exit behave"
