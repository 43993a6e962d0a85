#!/usr/bin/env bash
# The report's page in a real browser: Chromium, headless, reads the page written by
# "tolvane-console --report --html" from a log of known runs; the DOM it builds holds one bar per
# run, its console tells nothing (no error, no message at all: the page has no script), and it
# takes screenshots at a desktop's width, a phone's width and in dark mode.
# Usage: report_page_browser_test.sh TOLVANE_CONSOLE. Exits 77 (skipped) without chromium.
set -euo pipefail

program=$(realpath "$1")
browser=$(command -v chromium || command -v chromium-browser || true)
if [[ -z $browser ]]; then
  echo "SKIP: chromium is not installed (Debian: apt-get install chromium; scripts/deps.sh test" \
    "installs it as root)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs of three days: instances that overlap, a run across midnight, a Start whose end is never
# seen, a Stop without a Start, names with markup and wide characters, and 40 small programs
# folded into "other".
{
  printf 'Start, [2026/12/18 09:00:00] ,editor <b>&amp;\r\n'
  printf 'Start, [2026/12/18 09:10:00] ,editor <b>&amp;\r\n'
  printf 'Stop, [2026/12/18 09:20:00] ,editor <b>&amp;\r\n'
  printf 'Stop, [2026/12/18 11:00:00] ,editor <b>&amp;\r\n'
  printf 'Start, [2026/12/18 23:30:00] ,\xe3\x83\xa1\xe3\x83\xa2\xe5\xb8\xb3.exe\r\n'
  printf 'Stop, [2026/12/19 01:15:00] ,\xe3\x83\xa1\xe3\x83\xa2\xe5\xb8\xb3.exe\r\n'
  printf 'Stop, [2026/12/19 08:00:00] ,lone-stop\r\n'
  for k in $(seq 10 49); do
    printf 'Start, [2026/12/20 %02d:%02d:00] ,tool-%d\r\n' $((k / 4)) $((k % 60)) "$k"
    printf 'Stop, [2026/12/20 %02d:%02d:30] ,tool-%d\r\n' $((k / 4)) $((k % 60)) "$k"
  done
  printf 'Start, [2026/12/20 22:00:00] ,still-running\r\n'
} >"$work/Tolvane.csv"

"$program" --report --html "$work/page.html" "$work/Tolvane.csv" ||
  fail "the report did not write the page"
runs=$("$program" --report --tsv "$work/Tolvane.csv" | awk -F'\t' 'NR > 1 { sum += $2 } END { print sum }')
((runs == 43)) || fail "the table counts $runs runs, not 43"

options=(--headless --disable-gpu --no-first-run --disable-extensions --enable-logging=stderr --v=0)
# Root has no user namespace sandbox to enter.
[[ $(id -u) -ne 0 ]] || options+=(--no-sandbox)
browse() { timeout 120 "$browser" "${options[@]}" "$@" "file://$work/page.html"; }

browse --dump-dom >"$work/dom.html" 2>"$work/dom.err" || fail "chromium could not read the page"
bars=$(grep -o 'class="run"' "$work/dom.html" | wc -l)
((bars == runs)) || fail "the page holds $bars bars for $runs runs"
grep -q 'class="run more"' "$work/dom.html" || fail "the run across midnight has no bar on its second day"
marks=$(grep -o 'class="mark"' "$work/dom.html" | wc -l)
((marks == 2)) || fail "the page holds $marks marks, not 2 (a Start without its end, a Stop without its start)"
grep -q 'other (' "$work/dom.html" || fail "the small programs are not folded into \"other\""
grep -q 'editor &lt;b&gt;&amp;amp;' "$work/dom.html" || fail "the markup in a name is not shown as text"

for shot in desktop:1280,900 phone:390,844 dark:1280,900; do
  name=${shot%%:*}
  extra=()
  [[ $name != dark ]] || extra=(--force-dark-mode --blink-settings=preferredColorScheme=0)
  browse "${extra[@]}" --window-size="${shot#*:}" --screenshot="$work/$name.png" \
    >/dev/null 2>>"$work/shots.err" || fail "chromium took no screenshot at $name"
  [[ -s $work/$name.png ]] || fail "the $name screenshot is empty"
done

# Chromium writes what the page tells its console as INFO:CONSOLE lines.
if grep -h ':CONSOLE' "$work/dom.err" "$work/shots.err"; then
  fail "the page told the browser's console something"
fi
echo "PASS: $bars bars for $runs runs, no console message, screenshots taken"
