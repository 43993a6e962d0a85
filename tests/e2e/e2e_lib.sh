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

# Ends only what still runs as this shell's job: the id of a process that has ended and been
# reaped is free again, and on a busy machine another process may have it within seconds.
e2e_cleanup() {
  local pid running ours=()
  running=" $(jobs -rp | tr '\n' ' ') "
  for pid in "${pids[@]}"; do [[ $running == *" $pid "* ]] && ours+=("$pid"); done
  for pid in "${ours[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${ours[@]}"; do wait "$pid" 2>/dev/null || true; done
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

# Starts Xvfb on a free display, exports DISPLAY, and sets xvfb_pid. Xvfb takes the first
# display number that is free (-displayfd), so that tests running side by side each get their
# own, and it is known to answer before anything else connects.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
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

