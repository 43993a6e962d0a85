#!/usr/bin/env bash
# tolvane-console --every-program beside the plain look, both at once over one shape of machine
# (scripts/load.sh: sleeping processes and a stream of execs of other names): the CPU time of
# each, the wake-ups of each thread per exec of the machine, and how many of the benchmark's own
# short programs each lists with their Start and Stop.
# Usage: bench/every_program_shapes.sh [-b BUILD_DIR] [-u] [-p PROCESSES] [-e EXECS] [-t SECONDS]
#                                      [-n PROGRAMS] [-l MILLISECONDS]
#   -u  run both copies as the user nobody without capabilities (the inotify wake-ups), else as
#       this user (as root: the kernel's process events); -p sleeping processes (default 8000);
#   -e  execs a second of the background (default 200); -t seconds measured (default 30);
#   -n  own programs run after the measurement, one after another (default 50), each living
#   -l  milliseconds (default 20); -o a folder to keep each copy's output and standard error in.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build as_user= processes=8000 execs=200 seconds=30 programs=50 life=20 keep=
while getopts b:up:e:t:n:l:o: option; do
  case $option in
    b) build=$OPTARG ;;
    u) as_user=1 ;;
    p) processes=$OPTARG ;;
    e) execs=$OPTARG ;;
    t) seconds=$OPTARG ;;
    n) programs=$OPTARG ;;
    l) life=$OPTARG ;;
    o) keep=$OPTARG ;;
    *) exit 2 ;;
  esac
done

dir=$(mktemp -d)
chmod 755 "$dir"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

scripts/load.sh -p "$processes" -e "$execs" -c 0 -t $((seconds * 2 + 600)) >"$dir/load.out" &
pids+=($!)
until grep -q '^load: running' "$dir/load.out"; do
  kill -0 "${pids[0]}" 2>/dev/null || { cat "$dir/load.out"; exit 1; }
  sleep 0.2
done

prefix=()
if [[ -n $as_user ]]; then
  prefix=(setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all
    --bounding-set=-all --)
fi
declare -A pid_of
for who in every plain; do
  mkdir -m 777 "$dir/$who"
  cp "$build/tolvane-console" "$dir/$who/"
  flag=()
  [[ $who == plain ]] || flag=(--every-program)
  "${prefix[@]}" "$dir/$who/tolvane-console" "${flag[@]}" >"$dir/$who/out.txt" \
    2>"$dir/$who/err.txt" &
  pids+=($!)
  pid_of[$who]=$!
done
sleep 3 # the first looks name every process

# Nanoseconds of CPU time used so far by every thread of process $1.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f", sum }'; }
# "tid name voluntary-switches" for each thread of process $1.
wakes() {
  for task in /proc/"$1"/task/*; do
    echo "${task##*/} $(<"$task/comm") $(awk '/^voluntary_ctxt_switches/ { print $2 }' \
      "$task/status")"
  done
}
forks() { awk '/^processes/ { print $2 }' /proc/stat; }

declare -A before after
for who in every plain; do
  before[$who]=$(cpu_ns "${pid_of[$who]}")
  wakes "${pid_of[$who]}" >"$dir/$who.wakes.before"
done
forks_before=$(forks)
sleep "$seconds"
for who in every plain; do
  after[$who]=$(cpu_ns "${pid_of[$who]}")
  wakes "${pid_of[$who]}" >"$dir/$who.wakes.after"
done
forks_after=$(forks)
made=$((forks_after - forks_before))

echo "processes=$(ls -d /proc/[0-9]* 2>/dev/null | wc -l) background=${execs}/s seconds=$seconds" \
  "user=$([[ -n $as_user ]] && echo nobody || id -un) new processes=$made" \
  "($((made / seconds)) a second)"
for who in every plain; do
  ms=$(((after[$who] - before[$who]) / 1000000))
  echo "$who: CPU $((ms / seconds)) ms a second ($ms ms); $(head -1 "$dir/$who/err.txt")"
  join "$dir/$who.wakes.before" "$dir/$who.wakes.after" | awk -v made="$made" -v s="$seconds" '
    { n = $5 - $3; printf "  thread %s %s: %d wake-ups, %.1f a second, %.2f per new process\n",
        $1, $2, n, n / s, made ? n / made : 0 }'
done
awk -v e=$(((after[every] - before[every]) / 1000000)) \
  -v p=$(((after[plain] - before[plain]) / 1000000)) \
  'BEGIN { printf "every / plain CPU %.2f\n", p ? e / p : 0 }'

# The own programs: copies of sleep under names of their own, one after another.
mkdir "$dir/bin"
names=()
for ((i = 0; i < programs; i++)); do
  names+=("tvshape$$x$i")
  cp /bin/sleep "$dir/bin/${names[-1]}"
done
printf -v life_s "0.%03d" "$life"
for name in "${names[@]}"; do
  "$dir/bin/$name" "$life_s"
  sleep 0.1
done
sleep 1.5 # two more looks
for who in every plain; do
  caught=0
  for name in "${names[@]}"; do
    grep -q "^<Start> .*] $name\$" "$dir/$who/out.txt" &&
      grep -q "^<Stop> .*] $name\$" "$dir/$who/out.txt" && caught=$((caught + 1))
  done
  counted=$(grep -cE 'too fast to list|starts and ends|events? lost' "$dir/$who/out.txt" || true)
  echo "$who: caught $caught of $programs own programs of $life ms; $counted counting lines"
done
if [[ -n $keep ]]; then
  mkdir -p "$keep"
  for who in every plain; do
    cp "$dir/$who/out.txt" "$keep/$who.out.txt"
    cp "$dir/$who/err.txt" "$keep/$who.err.txt"
  done
fi
