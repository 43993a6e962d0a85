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
