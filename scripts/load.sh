#!/usr/bin/env bash
# A busy machine of one's own, to run the tests beside: many sleeping processes, a steady stream
# of execs of short programs, and every core spinning, as on a shared CI machine. Everything it
# starts carries a name beginning with "tolvane-load-" and ends when this script ends, however
# it ends: after the time limit, on SIGINT, SIGTERM or SIGHUP, or killed outright.
# Usage: scripts/load.sh [-p PROCESSES] [-e EXECS] [-c SPINNERS] [-t SECONDS]
#   -p  sleeping processes added (default 8000)
#   -e  execs a second of short programs, copies of true under 16 names (default 1000)
#   -c  busy loops, at the niceness it runs with (default: one per core, nproc)
#   -t  seconds the load runs once it is in place (default 3600)
# Prints "load: running ..." on stdout once all of it is in place, and at the end the execs a
# second that the machine gave. Example: scripts/load.sh -t 1800 & ...; kill $!
set -euo pipefail
processes=8000 execs=1000 spinners=$(nproc) seconds=3600
while getopts p:e:c:t: option; do
  case $option in
    p) processes=$OPTARG ;;
    e) execs=$OPTARG ;;
    c) spinners=$OPTARG ;;
    t) seconds=$OPTARG ;;
    *) exit 2 ;;
  esac
done
for value in "$processes" "$execs" "$spinners" "$seconds"; do
  [[ $value =~ ^[0-9]+$ ]] || { echo "load: not a count: $value" >&2; exit 2; }
done

# The execs come from a stream per 20 a second, so that the rate holds while the busy loops
# and the rest of the machine take their share of the cores (16 streams gave 700 of 1,000 on a
# machine at load 40); each stream runs its share in batches of a tenth of a second.
streams=$(((execs + 19) / 20))
starters=8 # the sleeping processes are started by this many shells side by side
# Room for the processes to be added: the kernel's process ids and threads and, for a user that
# is not root, the user's process limit (all three count threads). Each exec holds its process
# id only briefly.
needed=$((processes + spinners + 2 * streams + starters + 100))
in_use=$(ps -e -L --no-headers | wc -l)
for limit in "pid_max=$(</proc/sys/kernel/pid_max)" \
  "threads-max=$(</proc/sys/kernel/threads-max)"; do
  if ((in_use + needed > ${limit#*=})); then
    echo "load: $needed more processes do not fit beside the $in_use running ($limit)" >&2
    exit 1
  fi
done
user_limit=$(ulimit -u)
if [[ $(id -u) != 0 && $user_limit != unlimited ]]; then
  mine=$(ps -u "$(id -u)" -L --no-headers | wc -l)
  if ((mine + needed > user_limit)); then
    echo "load: $needed more processes do not fit beside this user's $mine" \
      "(ulimit -u $user_limit)" >&2
    exit 1
  fi
fi

dir=$(mktemp -d /tmp/tolvane-load-XXXXXX)
# The lifeline: a pipe that only this script writes to (descriptor 9, never passed on). Every
# part of the load reads it and ends at its end of file, which comes when this script ends, by
# whatever way. So nothing is ended by its process id, which the system may have given to
# another process by then.
mkfifo "$dir/alive"
exec 9<>"$dir/alive"
cleanup() {
  trap - EXIT INT TERM HUP
  exec 9>&-
  wait 2>/dev/null || true
  # Each stream left its execs and the microseconds it ran; their rates add up.
  local rate=0 count micros file
  for file in "$dir"/count.*; do
    [[ -f $file ]] || continue
    read -r count micros <"$file" || continue
    ((micros > 0)) && rate=$((rate + count * 1000000 / micros))
  done
  if [[ -n ${started_at:-} ]]; then
    echo "load: stopped after $((SECONDS - started_at))s; the machine gave $rate execs a second"
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

cp /bin/cat "$dir/tolvane-load-idle"
cp /bin/bash "$dir/tolvane-load-spin"
cp /bin/bash "$dir/tolvane-load-exec"
for ((i = 0; i < 16; i++)); do cp /bin/true "$dir/tolvane-load-$i"; done

# The sleeping processes: copies of cat blocked on the lifeline. Each starter waits for its own
# so that the cleanup's wait sees them end.
for ((k = 0; k < starters; k++)); do
  (
    for ((i = k; i < processes; i += starters)); do
      "$dir/tolvane-load-idle" <"$dir/alive" >/dev/null 9>&- &
    done
    : >"$dir/started.$k"
    wait
  ) 9>&- &
done

# A busy loop looks at the lifeline between runs of a few milliseconds: readable means its end.
for ((i = 0; i < spinners; i++)); do
  "$dir/tolvane-load-spin" -c \
    'while :; do for ((i = 0; i < 20000; i++)); do :; done; read -r -t 0 -u 0 && exit 0; done' \
    <"$dir/alive" 9>&- &
done

# One stream: runs its batch of short programs every tenth of a second and counts them; late
# batches are made up for, up to a second of them. The pause between batches is a read of the
# lifeline with a time limit, which returns at once when the load ends, and starts no program of
# its own.
stream_script='
  dir=$1 batch=$2 seconds=$3 count=0
  next=${EPOCHREALTIME/./}
  start_us=$next
  end_us=$((next + seconds * 1000000))
  while ((next < end_us)); do
    for ((i = 0; i < batch; i++)); do "$dir/tolvane-load-$(((count + i) % 16))"; done
    count=$((count + batch))
    next=$((next + 100000))
    now=${EPOCHREALTIME/./}
    if ((next > now)); then
      printf -v pause "%d.%06d" $(((next - now) / 1000000)) $(((next - now) % 1000000))
      status=0
      read -r -t "$pause" -u 0 || status=$?
      ((status > 128)) || break
    else
      read -r -t 0 -u 0 && break
      ((now - next < 1000000)) || next=$((now - 1000000))
    fi
  done
  now=${EPOCHREALTIME/./}
  echo "$count $((now - start_us))" >"$dir/count.$4"'
until (($(compgen -G "$dir/started.*" | wc -l) == starters)); do
  read -r -t 0.2 -u 9 || true
done
if ((execs > 0)); then
  for ((i = 0; i < streams; i++)); do
    # The batches of the streams add up to the rate: a tenth of it, shared out.
    batch=$(((execs / 10 + i) / streams))
    ((batch > 0)) || continue
    "$dir/tolvane-load-exec" -c "$stream_script" stream "$dir" "$batch" "$seconds" "$i" \
      <"$dir/alive" 9>&- &
  done
fi

echo "load: running $processes sleeping processes, $spinners busy loops and $execs execs a second" \
  "for ${seconds}s (process ids in use: $(ps -e -L --no-headers | wc -l))"
started_at=$SECONDS
# A read of the lifeline with a time limit: no data ever comes, and a signal ends it at once.
read -r -t "$seconds" -u 9 || true
