# shellcheck shell=bash
# Shared pieces of every shell test (the end-to-end tests in tests/e2e/, the Windows end-to-end
# test, the package and container tests), sourced by each: waiting for a condition with a time
# limit, never a fixed time, since a busy machine makes every step slow; ending only the
# processes the test started; tools that must be there; failing with a message; and a scratch
# folder removed at the end.

# Skips the test (status 77) unless every named tool is on the PATH.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

# wait_for SECONDS COMMAND...: runs the command every 0.2 s until it succeeds; status 1 once
# SECONDS have passed without.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

# fail MESSAGE...: the script ends with status 1 after "NAME: FAILED: MESSAGE" on standard error,
# NAME being the script's file name without .sh. A script that says more on failure (the
# end-to-end tests show the program's output) defines its own fail after sourcing this file.
fail() {
  echo "$(basename "$0" .sh): FAILED: $*" >&2
  exit 1
}

# wait_until SECONDS WHAT COMMAND...: wait_for, and the test fails (fail, the script's own where it
# has one) with WHAT when the time is up.
wait_until() {
  local seconds=$1 what=$2
  shift 2
  wait_for "$seconds" "$@" || fail "$what (waited ${seconds}s)"
}

# end_own_jobs [-w] SIGNAL PID...: sends SIGNAL to those of the processes named that still run as
# this shell's jobs, and with -w waits for them to end. The id of a process that has ended and been
# reaped is free again, and on a busy machine another process may have it within seconds: it is
# never signalled.
end_own_jobs() {
  local reap=0 signal pid running ours=()
  if [[ $1 == -w ]]; then
    reap=1
    shift
  fi
  signal=$1
  shift
  running=" $(jobs -rp | tr '\n' ' ') "
  for pid in "$@"; do [[ -n $pid && $running == *" $pid "* ]] && ours+=("$pid"); done
  for pid in "${ours[@]}"; do kill "-$signal" "$pid" 2>/dev/null || true; done
  if ((reap)); then
    for pid in "${ours[@]}"; do wait "$pid" 2>/dev/null || true; done
  fi
  return 0
}

# Runs the command without root's power over file permissions, so that a read-only file is one
# for it too (root writes read-only files regardless of their attributes, also under Wine); as
# another user it runs as it is.
no_override() {
  if [[ "$(id -u)" -eq 0 ]]; then
    local caps="-dac_override,-dac_read_search,-fowner"
    setpriv --inh-caps="$caps" --bounding-set="$caps" -- "$@"
  else
    "$@"
  fi
}

# scratch_folder NAME END: makes $work, a new folder /tmp/NAME.XXXXXX, and at the script's exit
# runs the function END (the script's own ending of what it started, which must not fail), then
# removes the folder, or keeps it with KEEP_WORK=1 and says where. The script's exit status
# stays its own.
scratch_folder() {
  work=$(mktemp -d "/tmp/$1.XXXXXX")
  scratch_end=$2
  trap end_scratch EXIT
}
end_scratch() {
  local status=$?
  "$scratch_end"
  if [[ "${KEEP_WORK:-0}" == 1 ]]; then
    echo "Scratch folder kept: $work" >&2
  else
    rm -rf "$work"
  fi
  exit "$status"
}
