#!/usr/bin/env bash
# "tolvane-console --report" beside an awk script that makes the same runs of the same log: a
# year of a busy machine's records (10 million by default, about 450 MB) generated into a
# temporary file, then each reads it once. Prints the seconds and the largest resident memory
# of both, and checks that both give the same table.
# Usage: bench/report_side_by_side.sh [-b BUILD_DIR] [-n RECORDS] [-k NAMES]
# KEEP_LOG=1 keeps the generated log (and says where) for a look of one's own.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build records=10000000 names=3000
while getopts b:n:k: option; do
  case $option in
    b) build=$OPTARG ;;
    n) records=$OPTARG ;;
    k) names=$OPTARG ;;
    *) exit 2 ;;
  esac
done
program=$(realpath "$build/tolvane-console")
[[ -x /usr/bin/time ]] || { echo "report_side_by_side: needs /usr/bin/time (Debian: time)" >&2; exit 1; }

dir=$(mktemp -d)
trap 'if [[ -n ${KEEP_LOG:-} ]]; then echo "The log is kept in $dir/Tolvane.csv" >&2; else rm -rf "$dir"; fi' EXIT
export LC_ALL=C

# The log: NAMES programs, a few of them busy (the k-th drawn as rand()^3), each Start or Stop a
# second or two after the one before, up to three instances of a program at a time.
echo "Generating $records records of $names programs..." >&2
mawk -v n="$records" -v names="$names" '
  function stamp(t,   days, s, era, doe, yoe, doy, mp, d, m, y) {
    days = int(t / 86400); s = t - days * 86400
    if (days != last_days) {
      days += 719468; era = int(days / 146097); doe = days - era * 146097
      yoe = int((doe - int(doe / 1460) + int(doe / 36524) - int(doe / 146096)) / 365)
      doy = doe - (365 * yoe + int(yoe / 4) - int(yoe / 100)); mp = int((5 * doy + 2) / 153)
      d = doy - int((153 * mp + 2) / 5) + 1; m = mp < 10 ? mp + 3 : mp - 9
      y = yoe + era * 400 + (m <= 2)
      date = sprintf("%04d/%02d/%02d", y, m, d); last_days = days - 719468
    }
    return sprintf("%s %02d:%02d:%02d", date, int(s / 3600), int(s / 60) % 60, s % 60)
  }
  BEGIN {
    srand(19); t = 1767225600; last_days = -1   # 2026/01/01 00:00:00
    for (i = 0; i < n; i++) {
      k = int(names * rand() ^ 3)
      if (open[k] > 0 && (open[k] >= 3 || rand() < 0.6)) { kind = "Stop"; open[k]-- }
      else { kind = "Start"; open[k]++ }
      t += int(rand() * 6)
      printf "%s, [%s] ,program-%05d\r\n", kind, stamp(t), k
    }
  }' >"$dir/Tolvane.csv"
size=$(stat -c %s "$dir/Tolvane.csv")

# The same pairing in awk: each Stop ends the latest open Start of its name, the time of the
# runs inside a run covered by it, Starts and Stops without a partner in no total.
cat >"$dir/pairing.awk" <<'AWK'
function seconds(s,   y, m, d, era, yoe, doy) {
  if (substr(s, 1, 10) != last_date) {
    last_date = substr(s, 1, 10)
    y = substr(s, 1, 4) + 0; m = substr(s, 6, 2) + 0; d = substr(s, 9, 2) + 0
    y -= m <= 2; era = int((y >= 0 ? y : y - 399) / 400); yoe = y - era * 400
    doy = int((153 * (m > 2 ? m - 3 : m + 9) + 2) / 5) + d - 1
    day_base = (era * 146097 + yoe * 365 + int(yoe / 4) - int(yoe / 100) + doy - 719468) * 86400
  }
  return day_base + substr(s, 12, 2) * 3600 + substr(s, 15, 2) * 60 + substr(s, 18, 2)
}
{
  sub(/\r$/, "")
  comma = index($0, ",")
  kind = substr($0, 1, comma - 1); s = substr($0, comma + 3, 19); name = substr($0, comma + 25)
  t = seconds(s); seen[name] = 1
  if (kind == "Start") { d = ++depth[name]; start[name, d] = t; stamp[name, d] = s; cover[name, d] = 0; next }
  d = depth[name]
  if (d == 0) { lone[name]++; next }
  from = start[name, d]; c = t - from; if (c < 0) { c = 0; s = stamp[name, d] }
  runs[name]++; if (c > longest[name]) longest[name] = c
  if (!(name in first) || from < first[name]) { first[name] = from; first_s[name] = stamp[name, d] }
  if (!(name in last) || from + c > last[name]) { last[name] = from + c; last_s[name] = s }
  depth[name] = --d
  if (d == 0) total[name] += c; else cover[name, d] += c
}
END {
  for (name in seen) {
    for (d = 1; d <= depth[name]; d++) total[name] += cover[name, d]
    printf "%s\t%d\t%d\t%d\t%s\t%s\n", name, runs[name], total[name], longest[name], first_s[name], last_s[name]
  }
}
AWK

measure() {
  local label=$1
  shift
  /usr/bin/time -v -o "$dir/$label.time" "$@"
  awk -F': ' -v label="$label" '
    /Elapsed \(wall clock\)/ { n = split($2, p, ":"); wall = n == 3 ? p[1] * 3600 + p[2] * 60 + p[3] : p[1] * 60 + p[2] }
    /User time/ { user = $2 } /System time/ { sys = $2 } /Maximum resident/ { rss = $2 }
    END { printf "%-22s %8.2f s wall %8.2f s CPU %10.1f MB max RSS\n", label, wall, user + sys, rss / 1024 }' \
    "$dir/$label.time"
}

echo "Reading $records records, $((size / 1000000)) MB:" >&2
measure "tolvane --report" sh -c "'$program' --report --tsv '$dir/Tolvane.csv' >'$dir/tolvane.tsv'"
measure "awk (mawk)" sh -c "mawk -f '$dir/pairing.awk' '$dir/Tolvane.csv' | sort -t'	' -k3,3nr -k2,2nr -k1,1 >'$dir/awk.tsv'"
if diff <(tail -n +2 "$dir/tolvane.tsv") "$dir/awk.tsv" >"$dir/diff.txt"; then
  echo "Both give the same table: $(($(wc -l <"$dir/awk.tsv"))) programs"
else
  echo "The tables differ:" >&2
  head -20 "$dir/diff.txt" >&2
  exit 1
fi
