# Helpers of the end-to-end tests, sourced by each: a work folder removed at the end together with
# the processes started, failure with the program's output, an X server on a display number of
# its own choosing, and the program's looks seen in its log. The waits and the ending of the
# processes come from the shell tests' library.
# A busy machine makes every step slow: each step waits for what it needs, never a fixed time.

# shellcheck source=tests/shell/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../shell/lib.sh"

# Makes the work folder $work; what is added to pids is ended at exit. The program runs from
# $program_dir, the work folder unless a test says otherwise, and keeps its files there.
e2e_setup() {
  work=$(mktemp -d)
  program_dir=$work
  pids=()
  trap e2e_cleanup EXIT
}

# Ends only what still runs as this shell's job, and removes the work folder.
e2e_cleanup() {
  end_own_jobs -w TERM "${pids[@]}"
  rm -rf "$work"
}

# Fails the test with the program's output (tolvane*.log in the work folder).
fail() {
  echo "FAILED: $*" >&2
  local log
  for log in "$work"/tolvane*.log; do
    [[ -f "$log" ]] && sed "s/^/  $(basename "$log" .log): /" "$log" >&2
  done
  exit 1
}

# Starts Xvfb on a free display, exports DISPLAY, and sets xvfb_pid. Xvfb takes the first
# display number that is free (-displayfd), so that tests running side by side each get their
# own, and it is known to answer before anything else connects. It never resets: by default an X
# server resets when its last client leaves, and refuses a client that comes meanwhile, as the
# program often did, starting while a poll of xdotool or xwininfo ended.
start_xvfb() {
  Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" \
    2>"$work/xvfb.log" &
  xvfb_pid=$!
  pids+=("$xvfb_pid")
  wait_until 60 "Xvfb reports its display" xvfb_reported
  export DISPLAY=":$(head -n1 "$work/display")"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  wait_until 60 "Xvfb answers on $DISPLAY" xvfb_answers
}
xvfb_running() { kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended: $(cat "$work/xvfb.log")"; }
xvfb_reported() { xvfb_running && test -s "$work/display"; }
xvfb_answers() { xvfb_running && xwininfo -root >/dev/null 2>&1; }

# The readers below take their whole input: a reader that left early would end the writer with
# SIGPIPE, and under pipefail a command substitution would then fail the test.

# The program's main window, by its title.
main_window() { xdotool search --name '^トルヴァン$' 2>/dev/null | awk 'NR == 1'; }
window_exists() { [[ -n "$(main_window)" ]]; }
# Whether window $1 is on the screen.
viewable() { [[ $(xwininfo -id "$1" 2>/dev/null) == *'Map State: IsViewable'* ]]; }

# Starts trayer, an XEmbed notification area, at the bottom right of the screen.
start_trayer() {
  trayer --edge bottom --align right --widthtype pixel --width 160 --heighttype pixel \
    --height 32 --transparent false >"$work/trayer.log" 2>&1 &
  pids+=($!)
}
# trayer's panel window; empty while it has none.
trayer_panel() { xwininfo -root -tree | awk '/\("panel" "trayer"\)/ && !n++ {print $1}'; }
tray_ready() { [[ -n "$(trayer_panel)" ]]; }
# The program's icon window in panel $1; empty while it is not there.
icon_window_in() { xwininfo -id "$1" -tree | awk '/\("tolvane" "tolvane"\)/ && !n++ {print $1}'; }

# Checks that the options file $1 was written and holds each of the four keys once; $2, when
# given, names the run in the message.
check_options_written() {
  local prefix="${2:+$2: }" key
  grep -q '^\[Section\]' "$1" 2>/dev/null || fail "${prefix}Tolvane.ini was written"
  for key in Start Stop Beep Log; do
    [[ $(grep -c "^$key=" "$1") -eq 1 ]] || fail "${prefix}Tolvane.ini holds $key once"
  done
}

# The program's log, Tolvane.csv in $program_dir (the log option is on by default), is the
# test's window on the program's looks: a program started at a known moment and reported there
# shows that a look came after that moment.

# Whether the log holds a Start record of one of the programs named.
log_has_start() {
  local IFS='|'
  grep -qaE "^Start, \[[0-9/]{10} [0-9:]{8}\] ,($*)"$'\r'"\$" "$program_dir/Tolvane.csv" 2>/dev/null
}

# The time stamp of the Start record of program $1 in the log.
start_stamp() {
  sed -n "s/^Start, \[\(.*\)\] ,$1"$'\r'"\$/\1/p" "$program_dir/Tolvane.csv" | awk 'NR == 1'
}

# The number of records in the log.
log_records() {
  local count
  count=$(grep -c '' "$program_dir/Tolvane.csv" 2>/dev/null) || true
  echo "${count:-0}"
}

# Starts a program under a name of its own (a copy of sleep, ended with the test) and puts the
# name into $marker. The test's process id makes the name differ from those of tests that run
# beside it on the same machine.
marker_count=0
start_marker() {
  marker="mk$$x$((++marker_count))"
  cp /bin/sleep "$work/$marker"
  "$work/$marker" 600 &
  pids+=($!)
}

# Whether the program has taken its first look, which only takes note of what runs: a program
# started before it is never reported. A call a second or more after the last one that started
# a marker starts another; once one of them is in the log, the first look has been taken.
first_look_markers=()
first_look_next=0
first_look_taken() {
  ((${#first_look_markers[@]} > 0)) && log_has_start "${first_look_markers[@]}" && return 0
  if ((SECONDS >= first_look_next)); then
    start_marker
    first_look_markers+=("$marker")
    first_look_next=$((SECONDS + 1))
  fi
  return 1
}

# Waits until the program has taken a look after this moment ($1 says which): a marker started
# now is reported. What the program was sent before, X input among it, has been handled by
# then, as its looks and its input take turns on one thread. Needs the first look taken.
wait_for_a_look() {
  start_marker
  wait_until 120 "the program reports $marker, started after $1" log_has_start "$marker"
}

# The icon's picture on the screen: a green monitor with a blue screen. Whether image $1 (any
# file ImageMagick reads, or a window grabbed with import) holds at least $2 pixels near the
# screen's blue and half as many near the frame's green: a panel's background, an empty slot or
# a placeholder icon holds neither.
icon_pixels() {
  local image=$1 least=${2:-40} blue green
  blue=$(colour_count "$image" '#1840C0')
  green=$(colour_count "$image" '#30B040')
  ((blue >= least && green >= least / 2))
}
# The number of pixels of image $1 near colour $2: marked first in a colour of their own, then
# all else black, the marks white, and the mean of the image times its size.
colour_count() {
  convert "$1" -alpha off -fuzz 18% -fill '#FF00FE' -opaque "$2" -fuzz 0 -fill black \
    +opaque '#FF00FE' -fill white -opaque '#FF00FE' -colorspace gray \
    -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null || echo 0
}
# Whether X window $1 shows the icon's picture (grabbed from the screen, at its size there).
icon_pixels_in_window() {
  import -window root -crop "$(window_geometry "$1")" "$work/icon-grab.png" 2>/dev/null &&
    icon_pixels "$work/icon-grab.png" 20
}
# X window $1's place on the screen as an ImageMagick geometry, WxH+X+Y.
window_geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}

# Right-clicks the middle of X window $1: press and release there.
right_click_window() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) mousedown 3
  xdotool mouseup 3
}
# A visible window of the program other than those named: its popup menu while one is open.
qt_menu_besides() {
  xdotool search --onlyvisible --class tolvane 2>/dev/null | while read -r id; do
    local known=0 other
    for other in "$@"; do [[ $id -eq $other ]] && known=1; done
    ((known)) || echo "$id"
  done | awk 'NR == 1'
}

# Waits for process $1 (a job of this shell) to end, then checks its status 0 and that it saved
# the options file $2; $3 names the way it was ended.
check_ended_saved() {
  local pid=$1 ini=$2 how=$3 status=0
  process_ended() { ! kill -0 "$pid" 2>/dev/null; }
  wait_until 60 "$how ends the program" process_ended
  wait "$pid" || status=$?
  ((status == 0)) || fail "$how: the program ended with status $status"
  check_options_written "$ini" "$how"
}

# A D-Bus session bus of the test's own: exports DBUS_SESSION_BUS_ADDRESS, sets bus_pid.
start_session_bus() {
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus.address" \
    2>"$work/bus.log" &
  bus_pid=$!
  pids+=("$bus_pid")
  wait_until 60 "the session bus tells its address" test -s "$work/bus.address"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus.address")
  export DBUS_SESSION_BUS_ADDRESS
}

# The StatusNotifierItem side, as a host reads it over the session bus.
# Property $1 of the watcher.
sni_watcher() {
  gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
    -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher "$1" 2>/dev/null
}
# Whether a host's name is on the bus.
sni_host_on_bus() {
  gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.ListNames 2>/dev/null | grep -q "'org.kde.StatusNotifierHost-"
}
# The bus name of the program's item registered with the watcher; empty while there is none.
# Watchers list an item as its bus name and path, some with an @ between the two (GNOME's).
sni_item() {
  [[ "$(sni_watcher RegisteredStatusNotifierItems)" =~ \'([^\'/@]+)@?/StatusNotifierItem\' ]] &&
    echo "${BASH_REMATCH[1]}"
}
sni_registered() { [[ -n "$(sni_item)" ]]; }
# Property $2 of item $1.
sni_item_property() {
  gdbus call --session -d "$1" -o /StatusNotifierItem -m org.freedesktop.DBus.Properties.Get \
    org.kde.StatusNotifierItem "$2"
}
# Reads item $1's menu as a host does: its path into $sni_menu, its layout into $sni_layout, the
# ids of 表示 and 終了 into $show_id and $exit_id; fails unless the menu reads 表示, a separator
# and 終了, in this order.
sni_read_menu() {
  local path
  path=$(sni_item_property "$1" Menu)
  [[ $path =~ objectpath\ \'(/[^\']+)\' ]] || fail "the item names its menu: $path"
  sni_menu=${BASH_REMATCH[1]}
  sni_layout=$(gdbus call --session -d "$1" -o "$sni_menu" -m com.canonical.dbusmenu.GetLayout \
    -- 0 -1 '@as []')
  [[ $sni_layout =~ 表示.*separator.*終了 ]] ||
    fail "the menu reads 表示, a separator and 終了: $sni_layout"
  show_id=$(sni_menu_id 表示)
  exit_id=$(sni_menu_id 終了)
}
sni_menu_id() {
  [[ $sni_layout =~ \(([0-9]+),\ \{[^}]*\'label\':\ \<\'$1\'\> ]] ||
    fail "the menu holds $1: $sni_layout"
  echo "${BASH_REMATCH[1]}"
}
# Clicks the item with id $2 in the menu of item $1, as a host does when the user picks it.
sni_click() {
  gdbus call --session -d "$1" -o "$sni_menu" -m com.canonical.dbusmenu.Event \
    -- "$2" clicked '<int32 0>' 0 >/dev/null
}

# The program in a folder of its own on the desktop that the test has started: puts the folder
# into $program_dir, the process into $tolvane_pid and its window into $window. A test that runs
# the program more than once names each run ($1), which gets a folder of its own, so that each
# run's Tolvane.ini is its own, and its output in tolvane-$1.log.
launch_tolvane() {
  program_dir=$work/${1:-run}
  mkdir -p "$program_dir"
  cp "$program" "$program_dir/tolvane"
  (cd "$program_dir" && exec ./tolvane >"$work/tolvane${1:+-$1}.log" 2>&1) &
  tolvane_pid=$!
  pids+=("$tolvane_pid")
  wait_until 60 "the main window exists" window_exists
  window=$(main_window)
}

# What every desktop must show once the program runs on it: the icon's pixels in the panel's
# strip of the screen ($1, an ImageMagick geometry), the menu reading 表示, a separator and
# 終了, "表示" showing the window, "終了" ending the program with status 0 after it saved
# Tolvane.ini. On a StatusNotifierItem host the menu is read and chosen from over D-Bus, as the
# host does; in an XEmbed tray the icon is right-clicked and the menu's items are chosen with
# the keys, by their places (Qt's popup menus are not on the accessibility bus to be read). The screenshot $2, when given, is taken with the window shown.
check_desktop() {
  local strip=$1 shot=${2:-} icon=""
  strip_shows_icon() {
    import -window root -crop "$strip" "$work/strip.png" 2>/dev/null &&
      icon_pixels "$work/strip.png" 20
  }
  wait_until 120 "the icon's picture shows in the panel" strip_shows_icon
  if sni_registered; then
    local item
    item=$(sni_item)
    sni_read_menu "$item"
    sni_click "$item" "$show_id"
  else
    icon=$(xembed_icon_window)
    [[ -n "$icon" ]] || fail "the icon is neither a StatusNotifierItem nor an XEmbed window"
    right_click_window "$icon"
    wait_until 60 "the icon's menu opens" xembed_menu_open "$icon"
    xdotool key Down Return # the first item, "表示"
  fi
  wait_until 60 "\"表示\" shows the window" viewable "$window"
  if [[ -n "$shot" ]]; then
    shown_drawn() { before_screenshot && window_drawn "$window"; }
    wait_until 60 "the window is drawn" shown_drawn
    import -window root "$shot"
  fi
  if [[ -n "$icon" ]]; then
    wait_until 60 "the menu closes" xembed_menu_closed "$icon"
    right_click_window "$icon"
    wait_until 60 "the icon's menu opens again" xembed_menu_open "$icon"
    xdotool key Up Return # the last item, "終了"
  else
    sni_click "$(sni_item)" "$exit_id"
  fi
  check_ended_saved "$tolvane_pid" "$program_dir/Tolvane.ini" "\"終了\""
}
# What a desktop's test does, again until the window is drawn, before the screenshot of
# check_desktop: nothing unless it says.
before_screenshot() { :; }
# Whether X window $1 is drawn on the screen: a sixth of it or more in the form's silver (the
# list, white, takes most of the rest).
window_drawn() {
  local geometry silver size
  geometry=$(window_geometry "$1")
  import -window root -crop "$geometry" "$work/window.png" 2>/dev/null || return 1
  silver=$(colour_count "$work/window.png" '#C0C0C0')
  size=${geometry%%+*}
  ((silver * 6 >= ${size%x*} * ${size#*x}))
}
# The window that Qt embeds for the icon in an XEmbed tray; empty while there is none.
xembed_icon_window() {
  xwininfo -root -tree | awk -v main="$window" \
    '/\("tolvane" "tolvane"\)/ && $1 != sprintf("0x%x", main) && !n++ {print $1}'
}
xembed_menu_open() { [[ -n "$(qt_menu_besides "$1" "$window")" ]]; }
xembed_menu_closed() { [[ -z "$(qt_menu_besides "$1" "$window")" ]]; }
