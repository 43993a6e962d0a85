# shellcheck shell=bash
# Shared pieces of every shell test (the end-to-end tests in tests/e2e/, the Windows end-to-end
# test, the package and container tests), sourced by each: waiting for a condition with a time
# limit, never a fixed time, since a busy machine makes every step slow; ending only the
# processes the test started; and tools that must be there.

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

# wait_until SECONDS WHAT COMMAND...: wait_for, and the test fails (the caller's fail) with WHAT
# when the time is up.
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
