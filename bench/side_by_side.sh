#!/usr/bin/env bash
# tolvane-console, the comm-only reference scan (every 500 ms) and `top -b -d 0.5` run at the same
# time over one shape of machine; prints the CPU time each used and the ratios.
# Usage: bench/side_by_side.sh [-b BUILD_DIR] [-n NOFILE] [-t SECONDS] EXTRA THREADS
#   EXTRA idle processes of THREADS threads each are added for the run; -n sets `ulimit -n` for
#   the programs measured (default: as it is); -t the seconds measured (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build nofile= seconds=60
while getopts b:n:t: option; do
  case $option in
    b) build=$OPTARG ;;
    n) nofile=$OPTARG ;;
    t) seconds=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
extra=${1:?EXTRA}
threads=${2:?THREADS}

dir=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

# Nanoseconds of CPU time used so far by every thread of process $1.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f", sum }'; }

# Runs the rest of the line under the limit of open files, its output into $dir/$1.out.
limited() {
  local out
  out=$dir/$(basename "$1").out
  (
    [[ -z $nofile ]] || ulimit -n "$nofile"
    exec "$@" >"$out" 2>>"$dir/errors.txt"
  ) &
  pids+=($!)
}

"$build/bench/tolvane_idle_processes" "$extra" "$threads" &
pids+=($!)
sleep $((2 + extra / 2000))

cp "$build/tolvane-console" "$dir/"
limited "$dir/tolvane-console"
tolvane=${pids[-1]}
limited "$build/bench/tolvane_reference_scan"
reference=${pids[-1]}
limited top -b -d 0.5
top=${pids[-1]}
sleep 3  # the first looks name every process

declare -A before after
kill -USR1 "$reference"
for who in tolvane reference top; do before[$who]=$(cpu_ns "${!who}"); done
sleep "$seconds"
for who in tolvane reference top; do after[$who]=$(cpu_ns "${!who}"); done
descriptors=$(ls /proc/"$tolvane"/fd | wc -l)
kill -TERM "$reference"
wait "$reference" || true

used() { echo $(((after[$1] - before[$1]) / 1000000)); }
echo "extra=$extra threads=$threads nofile=${nofile:-$(ulimit -n)} seconds=$seconds" \
  "processes=$(ls -d /proc/[0-9]* | wc -l)"
# The reference falls behind when one scan takes longer than the tick: compared per scan.
scans=$(awk 'NR == 1 { first = $1 } END { print $1 - first }' "$dir/tolvane_reference_scan.out")
echo "CPU ms: tolvane $(used tolvane), reference $(used reference) in $scans scans" \
  "(of $((2 * seconds)) due), top $(used top); tolvane's descriptors at the end: $descriptors"
awk -v t="$(used tolvane)" -v r="$(used reference)" -v p="$(used top)" -v s="$scans" \
  -v due=$((2 * seconds)) 'BEGIN {
    printf "tolvane / reference %.2f (per scan %.2f), tolvane / top %.2f\n",
      t / r, (t / due) / (r / s), t / p }'
if [[ -s $dir/errors.txt ]]; then
  echo "standard error:"
  cat "$dir/errors.txt"
fi
