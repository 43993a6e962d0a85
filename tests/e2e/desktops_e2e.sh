#!/usr/bin/env bash
# End to end on the two big desktops, each on an Xvfb and D-Bus sessions of its own: GNOME Shell
# (X11) with the AppIndicator extension, and KDE Plasma (kwin_x11, kded5's watcher and
# plasmashell's system tray). Each checks what check_desktop in e2e_lib.sh checks: the icon's
# pixels in the panel, the menu reading 表示 / 終了, "表示" showing the window, "終了" ending
# the program with status 0 and Tolvane.ini saved. They take minutes and many packages
# (gnome-shell, gnome-shell-extension-appindicator, plasma-desktop, kwin-x11): scripts/test.sh
# runs this only with TOLVANE_DESKTOPS=all.
# Usage: desktops_e2e.sh TOLVANE [SCREENSHOT_FOLDER]. Exits 77 (skipped) when a desktop is missing.
set -euo pipefail

program=$(realpath "$1")
shots=${2:+$(realpath -m "$2")}
here=$(dirname "$0")
# shellcheck source=tests/e2e/e2e_lib.sh
source "$here/e2e_lib.sh"
need_tools Xvfb dbus-daemon gdbus gnome-shell plasmashell kwin_x11 kded5 xdotool xwininfo \
  import convert
compgen -G "/usr/lib/*/libexec/kactivitymanagerd" >/dev/null ||
  { echo "skipped: kactivitymanagerd is not installed"; exit 77; }
[[ -d /usr/share/gnome-shell/extensions/ubuntu-appindicators@ubuntu.com ]] ||
  { echo "skipped: the AppIndicator extension is not installed"; exit 77; }

# The session's folders in the work folder, and a system bus of the test's own, which GNOME
# Shell asks for the login manager.
desktop_session() {
  export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
  export XDG_RUNTIME_DIR=$work/runtime HOME=$work XDG_SESSION_TYPE=x11
  mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
  mkdir -p "$XDG_CONFIG_HOME"
  start_session_bus
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/system_bus" \
    2>"$work/system_bus.log" &
  pids+=($!)
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/system_bus
  wait_until 60 "the system bus listens" test -S "$work/system_bus"
  start_xvfb
}
watcher_up() {
  gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.NameHasOwner org.kde.StatusNotifierWatcher 2>/dev/null | grep -q true
}

gnome() {
  e2e_setup
  desktop_session
  # The extension on, through GSettings' key file, which every process of the session reads.
  mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
  cat >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile" <<'KEYS'
[org/gnome/shell]
enabled-extensions=['ubuntu-appindicators@ubuntu.com']
disable-extension-version-validation=true
welcome-dialog-last-shown-version='999'
KEYS
  export GSETTINGS_BACKEND=keyfile XDG_CURRENT_DESKTOP=GNOME LIBGL_ALWAYS_SOFTWARE=1
  # Unsafe mode lets the test close the overview through the shell's Eval.
  gnome-shell --x11 --replace --unsafe-mode >"$work/gnome-shell.log" 2>&1 &
  pids+=($!)
  wait_until 180 "GNOME Shell's AppIndicator extension takes the watcher's name" watcher_up
  launch_tolvane
  # The shell starts in its overview, which leaves out a window kept off the taskbar: the
  # screenshot shows the desktop.
  before_screenshot() {
    gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.gnome.Shell.Eval \
      'Main.overview.hide()' >/dev/null
  }
  check_desktop 1024x32+0+0 ${shots:+"$shots/tolvane-on-gnome.png"}
  echo "e2e: on GNOME Shell with the AppIndicator extension the tray behaves"
}

plasma() {
  e2e_setup
  desktop_session
  export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
  export QT_QUICK_BACKEND=software LIBGL_ALWAYS_SOFTWARE=1
  kwin_x11 >"$work/kwin.log" 2>&1 &
  pids+=($!)
  kded5 >"$work/kded5.log" 2>&1 &
  pids+=($!)
  # plasmashell gives up without the activity manager, which no systemd starts here.
  /usr/lib/*/libexec/kactivitymanagerd >"$work/kactivitymanagerd.log" 2>&1 &
  pids+=($!)
  plasmashell --no-respawn >"$work/plasmashell.log" 2>&1 &
  pids+=($!)
  plasma_up() { watcher_up && sni_host_on_bus; }
  trap "cp \$work/*.log /tmp/tray-scratch/ 2>/dev/null; e2e_cleanup" EXIT
  wait_until 180 "plasmashell's system tray and kded5's watcher are on the bus" plasma_up
  launch_tolvane
  check_desktop 1024x48+0+720 ${shots:+"$shots/tolvane-on-plasma.png"}
  echo "e2e: on KDE Plasma the tray behaves"
}

# Each desktop in a shell of its own, so that one's processes and folders end with it.
[[ -n ${TOLVANE_DESKTOP_ONLY:-} && $TOLVANE_DESKTOP_ONLY != gnome ]] || (gnome)
[[ -n ${TOLVANE_DESKTOP_ONLY:-} && $TOLVANE_DESKTOP_ONLY != plasma ]] || (plasma)
