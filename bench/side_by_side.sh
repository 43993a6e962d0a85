#!/usr/bin/env bash
# Runs tolvane-console side by side with its references over shapes of machine, all of one shape
# at the same time, and prints the CPU time each used and the ratios measured in that one run.
# Usage: bench/side_by_side.sh [-b BUILD_DIR] [-c TOLVANE_CONSOLE] [-k KEEP_DIR] [-n NOFILE]
#                              [-t SECONDS] [SHAPE...]
#   -b  the build whose helpers (bench/) and tolvane-console are run (default: build)
#   -c  the tolvane-console to measure instead of the build's own (an older build, say)
#   -n  `ulimit -n` for the programs measured (default: as it is)
#   -t  seconds measured per shape (default 20)
#   -k  a folder to keep the programs' outputs in (each shape's row overwrites the one before)
# Shapes (default: crowds busy every execs catch):
#   crowds  0, 2,000, 8,000 and 16,000 sleeping processes added: the plain look beside the
#           stateless comm scan (each process's comm read every 500 ms) and the floor (the
#           listing of /proc alone, every 500 ms)
#   busy    2,000 processes added that each wake every 100 ms: the same three
#   every   --every-program over 8,000 added processes, idle and with 200 execs a second of
#           other programs: as root beside forkstat, and as a normal user (nobody) beside the
#           plain look of the same user
#   execs   100, 1,000 and 5,000 execs a second of other programs (scripts/load.sh): as root
#           beside forkstat, and as a normal user beside the plain look
#   catch   the benchmark's own programs of 5, 20, 50 and 200 ms, 50 of each, without and with a
#           background of 1,000 execs a second of other names: how many of each were told by
#           --every-program as root, as a normal user, and by forkstat
#   window  the window mode idle on X servers of its own (Xvfb, a session bus of its own): with
#           an XEmbed tray (trayer) and the window hidden, with a StatusNotifierItem host
#           (lxqt-panel) and the window hidden, and without a tray, the window shown; beside the
#           terminal mode: wake-ups a second (voluntary context switches of every thread) and
#           CPU, and the wake-ups of each kind of thread. Each runs in a process namespace of its
#           own, so that no other program starts in its sight: idle is idle
#   crowd:EXTRA:THREADS[:WAKE_MS]  EXTRA processes of THREADS threads each (waking every WAKE_MS
#           ms): the plain look beside the comm scan and the floor
# Needs root (the process events, forkstat, the normal user); the shape window needs Xvfb,
# trayer, lxqt-panel, dbus-daemon, unshare and xwininfo as well; forkstat is installed as a Debian
# package when it is missing. Example: bench/side_by_side.sh -t 30 crowds busy
set -euo pipefail
cd "$(dirname "$0")/.."
build=build console= nofile= seconds=20 keep=
while getopts b:c:k:n:t: option; do
  case $option in
    b) build=$OPTARG ;;
    c) console=$OPTARG ;;
    k) keep=$OPTARG ;;
    n) nofile=$OPTARG ;;
    t) seconds=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
console=${console:-$build/tolvane-console}
shapes=("$@")
((${#shapes[@]} > 0)) || shapes=(crowds busy every execs catch)
if [[ $(id -u) != 0 ]]; then
  echo "side_by_side: run it as root (the process events, forkstat and a normal user)" >&2
  exit 1
fi
if ! command -v forkstat >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y forkstat >/dev/null ||
    { echo "side_by_side: cannot install forkstat" >&2; exit 1; }
fi
user=nobody
group=$(id -gn "$user")

dir=$(mktemp -d /tmp/tolvane-side-XXXXXX)
chmod 755 "$dir"
pids=()
# Ends what this script started, most recent first, and waits for it.
stop_all() {
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
  [[ -z $keep ]] || { mkdir -p "$keep" && cp "$dir"/*.out "$keep"/ 2>/dev/null || true; }
}
cleanup() {
  stop_all
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
mkfifo "$dir/pause"
exec {pause_fd}<>"$dir/pause"
# Waits $1 seconds without starting a program (a sleep would be one more exec to tell).
pause() { read -r -t "$1" -u "$pause_fd" || true; }

# Nanoseconds of CPU time used so far by every thread of process $1.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }

# Starts a program of the shape: starts NAME [as USER] -- COMMAND...; its output goes to
# $dir/NAME.out, its pid to who[NAME]. Each tolvane-console runs as a copy in a folder of its own
# (its Tolvane.ini and Tolvane.csv are kept beside it).
declare -A who
starts() {
  local name=$1 as=root
  shift
  if [[ $1 == as ]]; then
    as=$2
    shift 2
  fi
  [[ $1 == -- ]] && shift
  (
    [[ -z $nofile ]] || ulimit -n "$nofile"
    if [[ $as == root ]]; then
      exec "$@" >"$dir/$name.out" 2>>"$dir/errors.txt"
    fi
    exec setpriv --reuid="$as" --regid="$group" --clear-groups -- "$@" \
      >"$dir/$name.out" 2>>"$dir/errors.txt"
  ) &
  pids+=($!)
  who[$name]=$!
}
# A copy of tolvane-console for NAME, owned by USER: prints its path.
console_copy() {
  mkdir -p "$dir/$1"
  cp "$console" "$dir/$1/tolvane-console"
  chown -R "$2" "$dir/$1"
  echo "$dir/$1/tolvane-console"
}

# Adds EXTRA processes of THREADS threads waking every WAKE_MS (0: never), and waits until they
# are in place.
crowd() {
  starts crowd -- "$build/bench/tolvane_idle_processes" "$1" "$2" "${3:-0}"
  pause $((2 + $1 / 2000))
}

# Measures the CPU time of the programs named, over $seconds: cpu[NAME] in ms a second.
declare -A cpu
measure() {
  local name
  declare -A before
  for name in "$@"; do before[$name]=$(cpu_ns "${who[$name]}"); done
  pause "$seconds"
  for name in "$@"; do
    cpu[$name]=$(awk -v a="$(cpu_ns "${who[$name]}")" -v b="${before[$name]}" -v s="$seconds" \
      'BEGIN { printf "%.2f", (a - b) / 1e6 / s }')
  done
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
processes() { ls -d /proc/[0-9]* 2>/dev/null | wc -l; }

# The plain look beside the comm scan and the floor, over the crowd in place.
look_row() {
  starts plain -- "$(console_copy plain root)"
  starts comm -- "$build/bench/tolvane_reference_scan"
  starts floor -- "$build/bench/tolvane_reference_scan" floor
  pause 3 # the first looks name every process
  measure plain comm floor
  printf '%-34s %8s %9s %9s %9s %10s %10s\n' "$1" "$(processes)" "${cpu[plain]}" \
    "${cpu[comm]}" "${cpu[floor]}" "$(ratio "${cpu[plain]}" "${cpu[comm]}")" \
    "$(ratio "${cpu[plain]}" "${cpu[floor]}")"
  stop_all
}
look_header() {
  echo
  echo "plain look, CPU ms a second (2 looks a second each)"
  printf '%-34s %8s %9s %9s %9s %10s %10s\n' shape processes tolvane comm floor \
    "vs comm" "vs floor"
}

shape_crowds() {
  look_header
  local extra
  for extra in 0 2000 8000 16000; do
    crowd "$extra" 1
    look_row "$extra sleeping"
  done
}

shape_busy() {
  look_header
  crowd 2000 1 100
  look_row "2000 waking every 100 ms"
}

shape_crowd() {
  IFS=: read -r extra threads wake <<<"$1"
  look_header
  crowd "$extra" "$threads" "${wake:-0}"
  look_row "$extra of $threads threads${wake:+, waking every $wake ms}"
}

# --every-program as root beside forkstat, and as a normal user beside that user's plain look,
# over whatever runs now; $1 names the row.
every_row() {
  starts root_every -- "$(console_copy root_every root)" --every-program
  starts user_every as "$user" -- "$(console_copy user_every "$user")" --every-program
  starts user_plain as "$user" -- "$(console_copy user_plain "$user")"
  starts forkstat -- forkstat -l -c -e exec,exit
  pause 3
  measure root_every forkstat user_every user_plain
  printf '%-30s %8s %9s %9s %9s %9s %10s %10s\n' "$1" "$(processes)" "${cpu[root_every]}" \
    "${cpu[forkstat]}" "${cpu[user_every]}" "${cpu[user_plain]}" \
    "$(ratio "${cpu[root_every]}" "${cpu[forkstat]}")" \
    "$(ratio "${cpu[user_every]}" "${cpu[user_plain]}")"
}
every_header() {
  echo
  echo "--every-program, CPU ms a second"
  printf '%-30s %8s %9s %9s %9s %9s %10s %10s\n' shape processes root forkstat user \
    "user plain" "root/fork" "user/plain"
}

shape_every() {
  every_header
  crowd 8000 1
  every_row "8000 sleeping, idle"
  stop_all
  crowd 8000 1
  exec_load 200
  every_row "8000 sleeping, 200 execs/s"
  stop_all
}

# Starts scripts/load.sh with $1 execs a second of other names and waits until it runs.
exec_load() {
  starts load -- bash scripts/load.sh -p 0 -c 0 -e "$1" -t $((seconds + 60))
  local waited=0
  until grep -q '^load: running' "$dir/load.out" 2>/dev/null; do
    pause 0.2
    ((++waited < 300)) || { echo "side_by_side: the load did not start" >&2; exit 1; }
  done
}

shape_execs() {
  every_header
  local rate
  for rate in 100 1000 5000; do
    exec_load "$rate"
    every_row "$rate execs a second"
    stop_all
    grep '^load: stopped' "$dir/load.out" | sed 's/^/  /' || true
  done
}

# The own programs: copies of sleep under one name per length, run 50 times each, in turn.
catch_pass() {
  local ms i
  for ms in 5 20 50 200; do cp /bin/sleep "$dir/tvcatch$ms"; done
  starts root_every -- "$(console_copy root_every root)" --every-program
  starts user_every as "$user" -- "$(console_copy user_every "$user")" --every-program
  starts forkstat -- forkstat -l -c -e exec,exit
  pause 3
  for ((i = 0; i < 50; i++)); do
    for ms in 5 20 50 200; do
      "$dir/tvcatch$ms" "$(printf '0.%03d' "$ms")"
      pause 0.05
    done
  done
  pause 2 # what was seen last is told
  stop_all
  local row=("$1")
  for ms in 5 20 50 200; do
    row+=("$(grep -c "^<Start> \[.*\] tvcatch$ms\$" "$dir/root_every.out" || true)")
    row+=("$(grep -c "^<Start> \[.*\] tvcatch$ms\$" "$dir/user_every.out" || true)")
    row+=("$(awk -v n="tvcatch$ms" '$2 == "exec" && $NF == n' "$dir/forkstat.out" | wc -l)")
  done
  printf '%-22s' "${row[0]}"
  for ((i = 1; i < ${#row[@]}; i += 3)); do
    printf ' %4s/%-4s/%-4s' "${row[i]}" "${row[i + 1]}" "${row[i + 2]}"
  done
  echo
}

shape_catch() {
  echo
  echo "catch rate of 50 own programs of each length, root / normal user / forkstat"
  printf '%-22s %15s %15s %15s %15s\n' background 5ms 20ms 50ms 200ms
  catch_pass "none"
  exec_load 1000
  catch_pass "1000 execs a second"
}

# Voluntary context switches (wake-ups after a wait) of every thread of process $1, a line
# "TID NAME COUNT" each, split by tabs. A thread that ends within the measure takes its count with it.
wakes() {
  local task
  for task in /proc/"$1"/task/*; do
    awk -F'\t' -v tid="${task##*/}" '$1 == "Name:" { name = $2 }
      $1 == "voluntary_ctxt_switches:" { n = $2 }
      END { if (n != "") printf "%s\t%s\t%s\n", tid, name, n }' "$task/status" 2>/dev/null ||
      true
  done
}
# Measures the wake-ups and CPU time of the programs named, over $seconds: wake[NAME] and
# cpu[NAME] a second, threads[NAME] the wake-ups a second of each thread name, largest first
# (NAME, a tab, the number), and last the total after an empty name.
declare -A wake threads
measure_wakes() {
  local name
  declare -A before_wakes before_cpu
  for name in "$@"; do
    before_wakes[$name]=$(wakes "${who[$name]}")
    before_cpu[$name]=$(cpu_ns "${who[$name]}")
  done
  pause "$seconds"
  for name in "$@"; do
    cpu[$name]=$(awk -v a="$(cpu_ns "${who[$name]}")" -v b="${before_cpu[$name]}" \
      -v s="$seconds" 'BEGIN { printf "%.2f", (a - b) / 1e6 / s }')
    threads[$name]=$(awk -F'\t' -v s="$seconds" 'NR == FNR { start[$1] = $3; next }
      { by[$2] += $3 - start[$1]; all += $3 - start[$1] }
      END { for (n in by) if (by[n] > 0) printf "%s\t%.1f\n", n, by[n] / s
            printf "\t%.2f\n", all / s }' \
      <(echo "${before_wakes[$name]}") <(wakes "${who[$name]}") | sort -t$'\t' -k2,2 -rn)
    wake[$name]=$(awk -F'\t' '$1 == "" { print $2 }' <<<"${threads[$name]}")
  done
}

# An X server of its own (Xvfb) with a session bus of its own, for NAME: puts its DISPLAY and
# DBUS_SESSION_BUS_ADDRESS into display[NAME] and bus[NAME].
declare -A display bus
desktop() {
  local waited=0
  starts "$1-x" -- Xvfb -displayfd 1 -noreset -screen 0 1024x768x24 -nolisten tcp
  starts "$1-bus" -- dbus-daemon --session --nofork --nopidfile --print-address=1
  until [[ -s $dir/$1-x.out && -s $dir/$1-bus.out ]] &&
    DISPLAY=":$(head -n1 "$dir/$1-x.out")" xwininfo -root >/dev/null 2>&1; do
    pause 0.2
    ((++waited < 300)) || { echo "side_by_side: no X server for $1" >&2; exit 1; }
  done
  display[$1]=:$(head -n1 "$dir/$1-x.out")
  bus[$1]=$(head -n1 "$dir/$1-bus.out")
}
# Starts command $2... as NAME $1 in a process namespace of its own, with a /proc of its own; its
# pid, that of the command (the namespace's first process), goes to who[NAME] and to the pids
# ended at the end, before the unshare, which lets no signal of its own end it.
alone() {
  local name=$1 waited=0
  shift
  starts "$name-ns" -- unshare --pid --fork --kill-child=TERM --mount --mount-proc "$@"
  until who[$name]=$(pgrep -P "${who[$name-ns]}" | awk 'NR == 1') && [[ -n ${who[$name]} ]]; do
    pause 0.2
    ((++waited < 300)) || { echo "side_by_side: $name did not start" >&2; exit 1; }
  done
  pids+=("${who[$name]}")
}
# Starts the window mode NAME from a copy in a folder of its own, on NAME's desktop.
window_mode() {
  mkdir -p "$dir/$1"
  cp "$build/tolvane" "$dir/$1/tolvane"
  DISPLAY=${display[$1]} DBUS_SESSION_BUS_ADDRESS=${bus[$1]} alone "$1" "$dir/$1/tolvane"
}
# Waits up to a minute until command $2... holds on NAME $1's display.
wait_on() {
  local name=$1 waited=0
  shift
  until DISPLAY=${display[$name]} "$@"; do
    pause 0.2
    ((++waited < 300)) || { echo "side_by_side: $name: $* never held" >&2; exit 1; }
  done
}
# Whether the program's icon is embedded in trayer's panel.
icon_in_trayer() {
  local panel
  panel=$(xwininfo -root -tree | awk '/\("panel" "trayer"\)/ && !n++ { print $1 }')
  [[ -n $panel ]] && xwininfo -id "$panel" -tree | grep -q '("tolvane" "tolvane")'
}
# Whether the program's window is on the screen.
window_shown() {
  local id
  id=$(xwininfo -root -tree | awk '/"トルヴァン": \("tolvane" "tolvane"\)/ && !n++ { print $1 }')
  [[ -n $id && $(xwininfo -id "$id") == *'Map State: IsViewable'* ]]
}

# Whether the program's item is registered with the StatusNotifierItem watcher.
item_registered() {
  gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
    -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
    RegisteredStatusNotifierItems 2>/dev/null | grep -q StatusNotifierItem
}

shape_window() {
  desktop tray
  DISPLAY=${display[tray]} starts trayer -- trayer --edge bottom --align right \
    --widthtype pixel --width 160 --heighttype pixel --height 32 --transparent false
  wait_on tray bash -c 'xwininfo -root -tree | grep -q "(\"panel\" \"trayer\")"'
  window_mode tray
  desktop sni
  mkdir -p "$dir/panel/lxqt"
  printf '%s\n' '[General]' '__userfile__=true' 'panels=panel1' '[panel1]' \
    'plugins=statusnotifier' 'position=Bottom' 'desktop=0' 'panelSize=32' '[statusnotifier]' \
    'alignment=Right' 'type=statusnotifier' >"$dir/panel/lxqt/panel.conf"
  printf '[General]\ntheme=light\n' >"$dir/panel/lxqt/lxqt.conf"
  DISPLAY=${display[sni]} DBUS_SESSION_BUS_ADDRESS=${bus[sni]} XDG_CONFIG_HOME=$dir/panel \
    starts panel -- lxqt-panel
  window_mode sni
  desktop shown
  window_mode shown
  alone console "$(console_copy console root)"
  wait_on tray icon_in_trayer
  DBUS_SESSION_BUS_ADDRESS=${bus[sni]} wait_on sni item_registered
  wait_on shown window_shown # after the start's wait for a tray
  pause 3
  measure_wakes tray sni shown console
  echo
  echo "window mode idle: wake-ups a second (all threads) and CPU ms a second"
  printf '%-34s %9s %9s %12s\n' mode wake-ups cpu "vs terminal"
  local row
  for row in "tray:XEmbed tray, window hidden" "sni:StatusNotifierItem, window hidden" \
    "shown:no tray, window shown" "console:terminal mode"; do
    printf '%-34s %9s %9s %12s\n' "${row#*:}" "${wake[${row%%:*}]}" "${cpu[${row%%:*}]}" \
      "$(ratio "${wake[${row%%:*}]}" "${wake[console]}")"
  done
  for row in tray sni shown console; do
    echo "  $row: $(awk -F'\t' '$1 != "" { printf "%s%s %s", sep, $1, $2; sep = ", " }' \
      <<<"${threads[$row]}")"
  done
  stop_all
}

echo "side_by_side: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(processes)" \
  "processes, $seconds s per shape; tolvane-console: $console"
for shape in "${shapes[@]}"; do
  case $shape in
    crowds | busy | every | execs | catch | window) "shape_$shape" ;;
    crowd:*) shape_crowd "${shape#crowd:}" ;;
    *) echo "side_by_side: no shape $shape" >&2; exit 2 ;;
  esac
done
if [[ -s $dir/errors.txt ]]; then
  echo "standard error:"
  sort "$dir/errors.txt" | uniq -c | sort -rn | head -20
fi
