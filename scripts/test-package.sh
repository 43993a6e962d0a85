#!/usr/bin/env bash
# Tests the Debian packages as a user gets them: builds tolvane and tolvane-console as .deb files,
# checks them with lintian, desktop-file-validate and appstreamcli, then (as root only) installs
# them with apt-get, runs the installed programs as a new normal user and removes the packages
# and the user again. As another user the install part is left out, with a note.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/shell/lib.sh
source tests/shell/lib.sh
scripts/deps.sh test

fail() {
  echo "test-package: $*" >&2
  exit 1
}
# Notes what a step (build, lintian with the entries' validators, install) came to, "passed" or
# "skipped REASON", for the summary of scripts/test.sh, which names the file in TOLVANE_STEPS_FILE.
step() { [[ -z "${TOLVANE_STEPS_FILE:-}" ]] || echo "$*" >>"$TOLVANE_STEPS_FILE"; }

mapfile -t debs < <(bash scripts/package.sh)
[[ ${#debs[@]} -eq 2 ]] || fail "expected two packages, got: ${debs[*]}"
step build passed
for deb in "${debs[@]}"; do
  echo "lintian $(basename "$deb")" >&2
  lintian --fail-on error --tag-display-limit 0 "$deb" >&2 || fail "lintian finds errors in $deb"
done

work="$(mktemp -d /tmp/tolvane-package-XXXXXX)"
user=""
installed=0
started=() # the processes this script started, ended at exit
cleanup() {
  status=$?
  end_own_jobs KILL "${started[@]}"
  if [[ -n "$user" ]]; then
    userdel -r "$user" 2>/dev/null || true
  fi
  if [[ "$installed" == 1 ]]; then
    apt-get -o DPkg::Lock::Timeout=600 purge -y -qq tolvane tolvane-console >/dev/null </dev/null ||
      status=1
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$work/tree"; done
desktop-file-validate "$work/tree/usr/share/applications/tolvane.desktop" ||
  fail "the desktop entry is not valid"
appstreamcli validate --no-net "$work"/tree/usr/share/metainfo/*.metainfo.xml >&2 ||
  fail "the AppStream entry is not valid"
step lintian passed

if [[ "$(id -u)" -ne 0 ]]; then
  echo "test-package: not root, so the packages are not installed and run (run as root for that)" >&2
  step install skipped not root
  exit 0
fi
# One install test at a time on this machine: another one would remove the packages under it.
exec 9>/run/lock/tolvane-package-test.lock
flock -w 1800 9 || fail "another package test holds the lock"
for package in tolvane tolvane-console; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    echo "test-package: $package is installed on this machine already; its install is not tested" >&2
    step install skipped "$package is already installed on this machine"
    exit 0
  fi
done

echo "Installing ${debs[*]}" >&2
installed=1
apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${debs[@]}" \
  </dev/null >&2 || fail "apt-get cannot install the packages"
[[ -x /usr/bin/tolvane && -x /usr/bin/tolvane-console ]] || fail "the programs are not installed"

user="tolvane-ci-$$-$RANDOM"
useradd -m -s /bin/sh "$user"
home="$(getent passwd "$user" | cut -d: -f6)"
chmod 0755 "$work"
mkdir "$work/run" && chown "$user:" "$work/run"

# Runs a command as the new user in a clean environment; each exec's the next, so that $! of a
# command started in the background is the program's own process.
as_user=(setpriv --reuid="$user" --regid="$user" --init-groups
  env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8)

# Whether process $1 takes the ending signals: the terminal mode ignores SIGPIPE once it does.
is_ready() {
  local mask
  mask="$(awk '/^SigIgn:/ {print $2}' "/proc/$1/status" 2>/dev/null || true)"
  [[ -n "$mask" ]] && (((0x$mask >> 12) & 1))
}
wait_ready() { wait_for 60 is_ready "$1" || fail "process $1 did not get ready"; }

# Whether file $2 lists a Start or Stop line of the program named $1.
listed() { grep -qaE "^<(Start>|Stop> ) \[[0-9/]{10} [0-9:]{8}\] ${1//./\\.}\$" "$2" 2>/dev/null; }

# Waits until a whole look of the program listing into file $1 has passed since the call, told by
# markers: copies of sleep under names of their own, run as the user one after another, each
# ended once the next runs. A marker's line comes from a look after the first, which only takes
# note of what runs; the line of a marker started once an earlier marker's line has come belongs
# to a look that began after the call, and the lines come in order: what that look or an earlier
# one would list is listed by then, or will not be.
markers=0
wait_for_look() {
  local listing="$1" lines=0 first=0 running="" next i
  local names=() deadline=$((SECONDS + 60))
  [[ -e "$work/run/tolvane-marker" ]] || cp /bin/sleep "$work/run/tolvane-marker"
  while ((lines < 2)); do
    ((SECONDS < deadline)) || fail "no look was listed in $listing within 60 s: $(cat "$listing")"
    names+=("tvm$$x$markers")
    markers=$((markers + 1))
    ln "$work/run/tolvane-marker" "$work/run/${names[-1]}"
    "${as_user[@]}" "$work/run/${names[-1]}" 600 &
    next=$!
    started+=("$next")
    if [[ -n "$running" ]]; then
      kill -KILL "$running" 2>/dev/null || true
      wait "$running" 2>/dev/null || true
    fi
    running="$next"
    sleep 0.2
    for ((i = first; i < ${#names[@]}; i++)); do
      if listed "${names[i]}" "$listing"; then
        lines=$((lines + 1))
        first=${#names[@]}
        break
      fi
    done
  done
  kill -KILL "$running" 2>/dev/null || true
  wait "$running" 2>/dev/null || true
}

# Ends process $1 with SIGTERM and fails unless it ends with status 0.
end_cleanly() {
  kill -TERM "$1"
  status=0
  wait "$1" || status=$?
  [[ "$status" == 0 ]] || fail "$2 ended with status $status"
}

"${as_user[@]}" /usr/bin/tolvane --help >"$work/help.txt"
grep -qF "$home/.config/tolvane/Tolvane.ini" "$work/help.txt" ||
  fail "tolvane --help does not name the settings file in the user's folder: $(cat "$work/help.txt")"

echo "Running the installed tolvane --console as $user" >&2
"${as_user[@]}" /usr/bin/tolvane --console >"$work/run/out.txt" 2>&1 &
tolvane=$!
started+=("$tolvane")
wait_ready "$tolvane"
wait_for_look "$work/run/out.txt" # past the first look, which only takes note of what runs
probe_name="tolvane-ci-probe-$$"
cp /bin/sleep "$work/run/$probe_name"
"${as_user[@]}" "$work/run/$probe_name" 60 &
probe=$!
started+=("$probe")
log="$home/.local/state/tolvane/Tolvane.csv"
logged() { grep -qaE "^Start, \[[0-9/]{10} [0-9:]{8}\] ,$probe_name"$'\r'"$" "$log" 2>/dev/null; }
found=1
wait_for 60 logged || found=0
kill -KILL "$probe" 2>/dev/null || true
wait "$probe" 2>/dev/null || true
[[ "$found" == 1 ]] || fail "no Start record of $probe_name in $log: $(cat "$log" 2>&1)"
end_cleanly "$tolvane" "tolvane --console"
settings="$home/.config/tolvane/Tolvane.ini"
for key in Start Stop Beep Log; do
  grep -qaE "^$key= [012]"$'\r'"$" "$settings" || fail "$settings lacks $key: $(cat "$settings" 2>&1)"
done
for folder in "$home/.config/tolvane" "$home/.local/state/tolvane"; do
  [[ "$(stat -c '%a %U' "$folder")" == "700 $user" ]] ||
    fail "$folder is not the user's own: $(stat -c '%a %U' "$folder")"
done
[[ ! -e /usr/bin/Tolvane.ini && ! -e /usr/bin/Tolvane.csv ]] || fail "files written into /usr/bin"

echo "Running the installed tolvane-console as $user" >&2
"${as_user[@]}" /usr/bin/tolvane-console >"$work/run/console.txt" 2>&1 &
console=$!
started+=("$console")
wait_ready "$console"
wait_for_look "$work/run/console.txt" # whatever the looks load is loaded by now
grep -q '/usr/bin/tolvane-console' "/proc/$console/maps" || fail "no map of tolvane-console"
if grep -q 'libQt6' "/proc/$console/maps"; then fail "tolvane-console has Qt loaded"; fi
echo "tolvane-console: $(grep VmRSS "/proc/$console/status")" >&2
end_cleanly "$console" "tolvane-console"
echo "The installed packages work" >&2
step install passed
