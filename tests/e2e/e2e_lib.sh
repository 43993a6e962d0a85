# Helpers of the end-to-end tests, sourced by each: a work folder removed at the end together with
# the processes started, failure with the program's output, polling with a time limit, and an X
# server on a display number of its own choosing.

# Skips the test (status 77) unless every named tool is on the PATH.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

# Makes the work folder $work; what is added to pids is ended at exit.
e2e_setup() {
  work=$(mktemp -d)
  pids=()
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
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

# Runs the command until it succeeds, at most seconds long.
wait_until() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || fail "$what (waited ${seconds}s)"
    sleep 0.2
  done
}

# Starts Xvfb on a free display, exports DISPLAY, and sets xvfb_pid.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  pids+=("$xvfb_pid")
  wait_until 60 "Xvfb reports its display" test -s "$work/display"
  export DISPLAY=":$(head -n1 "$work/display")"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
}

# The program's main window, by its title.
main_window() { xdotool search --name '^トルヴァン$' 2>/dev/null | head -n1; }
window_exists() { [[ -n "$(main_window)" ]]; }
# Whether window $1 is on the screen.
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# Starts trayer, an XEmbed notification area, at the bottom right of the screen.
start_trayer() {
  trayer --edge bottom --align right --widthtype pixel --width 160 --heighttype pixel \
    --height 32 --transparent false >"$work/trayer.log" 2>&1 &
  pids+=($!)
}
# trayer's panel window; empty while it has none.
trayer_panel() { xwininfo -root -tree | awk '/\("panel" "trayer"\)/ {print $1; exit}'; }
tray_ready() { [[ -n "$(trayer_panel)" ]]; }
# The program's icon window in panel $1; empty while it is not there.
icon_window_in() { xwininfo -id "$1" -tree | awk '/\("tolvane" "tolvane"\)/ {print $1; exit}'; }

# Checks that the options file $1 was written and holds each of the four keys once; $2, when
# given, names the run in the message.
check_options_written() {
  local prefix="${2:+$2: }" key
  grep -q '^\[Section\]' "$1" 2>/dev/null || fail "${prefix}Tolvane.ini was written"
  for key in Start Stop Beep Log; do
    [[ $(grep -c "^$key=" "$1") -eq 1 ]] || fail "${prefix}Tolvane.ini holds $key once"
  done
}
