#!/usr/bin/env bash
# The system service under a real systemd: boots Debian 12 in a container with systemd as PID 1
# (systemd-nspawn: the container's own PID namespace, the host's network, CAP_NET_ADMIN given,
# while a copy on the host listens to the kernel's process events), installs the built
# tolvane-console package in it and checks, as an administrator would see them: the install
# leaves the unit disabled; started, the service tells systemd when it is ready and that it uses
# the inotify wake-ups in a PID namespace of its own; a program of another user, run from its
# home folder, shows in the journal (journalctl -t tolvane) with its fields and in
# /var/lib/tolvane/Tolvane.csv; a SIGKILL is followed by a restart; systemctl stop ends it
# cleanly with Tolvane.ini saved; apt-get remove stops it and purge leaves no state. It also
# records the unit's exposure from systemd-analyze security.
#
# Usage: systemd_container_test.sh [tolvane-console.deb]   (without one, scripts/package.sh
# builds it, in $BUILD_DIR when set). As root only. Exit status: 0 when every check passed, 1
# when one failed, 77 when the test cannot run here (not root, no systemd-nspawn or debootstrap,
# no Debian mirror reachable to make the container's tree), with a line that says why.
#
# The container's tree is made once with debootstrap from the Debian mirror that apt uses on this
# machine and kept in $TOLVANE_TEST_CACHE (default /var/cache/tolvane-test); each run boots it
# with --volatile=overlay, so that the tree stays as made. TOLVANE_TEST_MIRROR names another
# mirror; TOLVANE_TEST_LOG a folder for the logs (default: a new folder, kept when a check fails).
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tests/shell/lib.sh
source tests/shell/lib.sh

say() { echo "container-test: $*"; }
own_log=""
cannot() {
  say "CANNOT RUN: $*"
  [[ -n "$own_log" ]] && rm -rf "$own_log"
  exit 77
}

[[ "$(id -u)" -eq 0 ]] || cannot "not root (systemd-nspawn and debootstrap need root)"
if ! command -v systemd-nspawn >/dev/null || ! command -v debootstrap >/dev/null; then
  scripts/deps.sh test >&2 || true
fi
command -v systemd-nspawn >/dev/null || cannot "no systemd-nspawn (Debian package systemd-container)"
command -v debootstrap >/dev/null || cannot "no debootstrap (Debian package debootstrap)"
command -v nsenter >/dev/null || cannot "no nsenter (Debian package util-linux)"

suite=bookworm
# The container's packages besides debootstrap's minimal base: systemd as PID 1, and the name
# service module that names systemd's dynamic users.
include=systemd,systemd-sysv,dbus,libnss-systemd
cache="${TOLVANE_TEST_CACHE:-/var/cache/tolvane-test}"
log="${TOLVANE_TEST_LOG:-}"
if [[ -z "$log" ]]; then
  log="$(mktemp -d /tmp/tolvane-container-XXXXXX)"
  own_log="$log"
fi
mkdir -p "$log" "$cache"

# The mirror that apt on this machine takes Debian 12 from.
mirror="${TOLVANE_TEST_MIRROR:-}"
if [[ -z "$mirror" ]]; then
  # shellcheck disable=SC2016 # apt's own field names, not the shell's
  mirror="$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT) $(IDENTIFIER)' |
    awk -v suite="$suite" '$2 == suite && $3 == "main" && $4 == "Packages" { print $1; exit }')"
fi

# The tree, made once for each mirror and package list.
key="$(printf '%s %s %s\n' "$mirror" "$suite" "$include" | sha256sum | cut -c1-12)"
tree="$cache/debian-12-$key"
exec 8>"$cache/.lock"
flock -w 1800 8 || cannot "another run has held $cache/.lock for 30 minutes"
if [[ ! -d "$tree" ]]; then
  [[ -n "$mirror" ]] || cannot "apt on this machine names no Debian $suite mirror (set TOLVANE_TEST_MIRROR)"
  timeout 120 /usr/lib/apt/apt-helper download-file "${mirror%/}/dists/$suite/InRelease" \
    "$log/InRelease" >"$log/mirror.txt" 2>&1 ||
    cannot "the Debian mirror $mirror is not reachable: $(tail -n 1 "$log/mirror.txt")"
  say "making the container's tree in $tree from $mirror (once; kept for later runs)"
  rm -rf "$tree.new"
  if ! debootstrap --variant=minbase --include="$include" "$suite" "$tree.new" "$mirror" \
    >"$log/debootstrap.txt" 2>&1; then
    tail -n 20 "$log/debootstrap.txt" | sed 's/^/  debootstrap: /'
    rm -rf "$tree.new"
    cannot "debootstrap could not make the tree from $mirror (log above)"
  fi
  mv "$tree.new" "$tree"
fi
# Shared from here on: a run that boots the tree never changes it.
flock -s 8

deb="${1:-}"
if [[ -z "$deb" ]]; then
  say "building the packages"
  deb="$(bash scripts/package.sh 2>"$log/package.txt" | grep '/tolvane-console_[^/]*\.deb$')" || {
    tail -n 20 "$log/package.txt"
    say "FAIL - the packages could not be built"
    exit 1
  }
fi
[[ -f "$deb" ]] || {
  say "FAIL - no package $deb"
  exit 1
}
deb="$(realpath "$deb")"

passed=0
failed=0
ok() {
  passed=$((passed + 1))
  say "ok - $*"
}
not_ok() {
  failed=$((failed + 1))
  say "FAIL - $*"
}
# check DESCRIPTION COMMAND...: one check, passed when the command succeeds.
check() {
  local what=$1
  shift
  if "$@"; then ok "$what"; else not_ok "$what"; fi
}

machine="tolvane-test-$$"
nspawn=""
leader=""
host_copy=""
nspawn_ended() { ! kill -0 "$nspawn" 2>/dev/null; }
finish() {
  status=$?
  if [[ -n "$host_copy" ]]; then
    kill -TERM "$host_copy" 2>/dev/null || true
    wait "$host_copy" 2>/dev/null || true
  fi
  if [[ -n "$leader" ]] && kill -0 "$leader" 2>/dev/null; then
    inside systemctl poweroff >/dev/null 2>&1 || true
    wait_for 60 nspawn_ended || true
  fi
  if [[ -n "$nspawn" ]] && kill -0 "$nspawn" 2>/dev/null; then
    kill -KILL "$nspawn" 2>/dev/null || true
  fi
  if [[ -n "$nspawn" ]]; then wait "$nspawn" 2>/dev/null || true; fi
  if [[ "$status" -eq 0 && -z "${TOLVANE_TEST_LOG:-}" ]]; then
    rm -rf "$log"
  else
    say "logs in $log"
  fi
  exit "$status"
}
trap finish EXIT

# Runs a command inside the container as its root, in a clean environment.
inside() {
  nsenter --target "$leader" --all -- /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 "$@"
}
# A property of the service, as systemctl show tells it.
property() { inside systemctl show -P "$1" tolvane.service; }

# A host whose own monitor listens to the kernel's process events: the kernel then sends them to
# every socket bound to them, the container's too, though it took no subscription from there.
# Out of a bin folder, the copy keeps its files beside it, in the log folder.
dpkg-deb -x "$deb" "$log/package"
mkdir -p "$log/host"
cp "$log/package/usr/bin/tolvane-console" "$log/host/"
"$log/host/tolvane-console" --every-program >"$log/host/out.txt" 2>"$log/host/err.txt" &
host_copy=$!
host_listens() { grep -q 'every program' "$log/host/err.txt"; }
wait_for 20 host_listens || {
  say "FAIL - the host's copy does not start: $(cat "$log/host/err.txt")"
  exit 1
}

# The container: nspawn's own capability set lacks CAP_NET_ADMIN, given here as a container
# that may watch its processes would have it. --register=no and --keep-unit: no machined nor
# systemd needed on the host.
say "booting $tree as $machine"
systemd-nspawn --directory="$tree" --volatile=overlay --boot --machine="$machine" \
  --register=no --keep-unit --capability=CAP_NET_ADMIN --console=read-only \
  --bind-ro="$(dirname "$deb"):/run/tolvane-deb" </dev/null >"$log/boot.txt" 2>&1 &
nspawn=$!
find_leader() {
  local child children
  # One line of pids without a line end: read takes them and still reports the end of the file.
  read -r -a children <"/proc/$nspawn/task/$nspawn/children" 2>/dev/null || true
  for child in "${children[@]}"; do
    if [[ "$(cat "/proc/$child/comm" 2>/dev/null)" == systemd ]]; then
      leader=$child
      return 0
    fi
  done
  return 1
}
if ! wait_for 60 find_leader; then
  sed 's/^/  boot: /' "$log/boot.txt" | tail -n 30
  say "FAIL - the container did not start systemd"
  exit 1
fi
# Its manager's socket comes a moment after systemd starts; then the boot is waited for.
wait_for 60 inside test -S /run/systemd/private || true
state="$(inside timeout 120 systemctl is-system-running --wait 2>&1 || true)"
if [[ "$state" != running && "$state" != degraded ]]; then
  sed 's/^/  boot: /' "$log/boot.txt" | tail -n 30
  say "FAIL - the container's systemd did not finish booting: $state"
  exit 1
fi
say "booted: systemd $(inside systemctl --version | awk 'NR == 1 { print $2 }') as PID 1, $state"

# The install, as an administrator makes it.
name="$(basename "$deb")"
if ! inside apt-get install -y -q --no-install-recommends "/run/tolvane-deb/$name" \
  >"$log/install.txt" 2>&1; then
  tail -n 20 "$log/install.txt" | sed 's/^/  apt-get: /'
  say "FAIL - apt-get cannot install $name in the container"
  exit 1
fi
ok "apt-get installs $name"
enabled="$(inside systemctl is-enabled tolvane.service 2>&1 || true)"
active="$(property ActiveState)"
check "the install leaves the unit disabled and stopped (is-enabled: $enabled, $active)" \
  test "$enabled" == disabled -a "$active" == inactive

inside systemd-analyze security --no-pager tolvane.service >"$log/security.txt" 2>&1 || true
say "systemd-analyze security tolvane: $(grep -o 'Overall exposure level.*' "$log/security.txt" ||
  tail -n 1 "$log/security.txt")"

# Started as an administrator starts it: with Type=notify the start returns once the program
# told systemd READY=1, with its status text, after its event source listens.
started=0
inside systemctl enable --now tolvane.service >"$log/start.txt" 2>&1 || started=$?
status_text="$(property StatusText)"
check "systemctl enable --now starts it and it tells systemd it is ready ($(property Type), $(property ActiveState)/$(property SubState): $status_text)" \
  test "$started" -eq 0 -a "$(property Type)" == notify -a "$(property SubState)" == running \
  -a -n "$status_text"
# Its diagnostics carry the identifier that the README names.
diagnostics() { inside journalctl -q -t tolvane -o cat --no-pager >"$log/diagnostics.txt" 2>&1; }
told_namespace() {
  diagnostics && grep -q 'every program: an extra look at the new processes when an executable is opened.*PID namespace of its own' "$log/diagnostics.txt"
}
check "journalctl -t tolvane shows its diagnostics: it says it runs in a PID namespace of its own and uses the inotify wake-ups" \
  wait_for 20 told_namespace

# A program of another user, run from its home folder, which the service's ProtectHome= hides
# from the service itself: the service sees it all the same.
probe="tvprobe$$"
inside useradd --create-home --shell /bin/sh tvuser
inside cp /bin/sleep "/home/tvuser/$probe"
inside chown tvuser: "/home/tvuser/$probe"
sleep 1.5 # past the service's first look, which only takes note of what runs
inside setpriv --reuid=tvuser --regid=tvuser --init-groups "/home/tvuser/$probe" 2
journal_has_probe() {
  inside journalctl -q -t tolvane -o json --no-pager "TOLVANE_NAME=$probe" >"$log/journal.json" 2>&1 &&
    grep '"TOLVANE_EVENT":"Start"' "$log/journal.json" | grep -q '"TOLVANE_TIME":"' &&
    grep '"TOLVANE_EVENT":"Stop"' "$log/journal.json" | grep -q '"TOLVANE_TIME":"'
}
check "journalctl -t tolvane -o json has the Start and the Stop of $probe (another user's, from /home) with TOLVANE_EVENT, TOLVANE_NAME and TOLVANE_TIME" \
  wait_for 20 journal_has_probe
csv_has_probe() {
  inside cat /var/lib/tolvane/Tolvane.csv >"$log/Tolvane.csv" 2>&1 &&
    grep -qaE "^Start, \[[0-9/]{10} [0-9:]{8}\] ,$probe"$'\r'"$" "$log/Tolvane.csv" &&
    grep -qaE "^Stop, \[[0-9/]{10} [0-9:]{8}\] ,$probe"$'\r'"$" "$log/Tolvane.csv"
}
check "/var/lib/tolvane/Tolvane.csv has the Start and the Stop of $probe" wait_for 20 csv_has_probe

# Short programs: in the container's PID namespace the inotify wake-ups find them (a share; told,
# not checked, since a busy machine lets some pass unseen).
for i in $(seq 20); do inside cp /bin/sleep "/usr/local/bin/tvshort$$x$i"; done
for i in $(seq 20); do inside "/usr/local/bin/tvshort$$x$i" 0.05; done
sleep 1.5
inside cat /var/lib/tolvane/Tolvane.csv >"$log/Tolvane.csv" 2>&1 || true
seen="$(grep -caE "^Start, \[[0-9/: ]+\] ,tvshort$$x[0-9]+"$'\r'"$" "$log/Tolvane.csv" || true)"
say "short programs of 50 ms in the container: $seen of 20 listed"

# A crash: systemd starts it again after RestartSec=.
old_pid="$(property MainPID)"
old_restarts="$(property NRestarts)"
inside systemctl kill --signal=KILL tolvane.service
restarted() {
  [[ "$(property ActiveState)" == active && "$(property SubState)" == running &&
    "$(property MainPID)" != "$old_pid" && "$(property MainPID)" != 0 &&
    "$(property NRestarts)" -gt "$old_restarts" ]]
}
check "systemctl kill -s KILL is followed by a restart" wait_for 60 restarted

# The stop: a clean end, with the options saved in the state folder.
stopped=0
inside systemctl stop tolvane.service >"$log/stop.txt" 2>&1 || stopped=$?
check "systemctl stop exits 0 and the service ends cleanly ($(property Result), status $(property ExecMainStatus))" \
  test "$stopped" -eq 0 -a "$(property Result)" == success -a "$(property ActiveState)" == inactive
inside cat /var/lib/tolvane/Tolvane.ini >"$log/Tolvane.ini" 2>&1 || true
four_keys() {
  local key
  for key in Start Stop Beep Log; do
    grep -qaE "^$key= [012]"$'\r'"$" "$log/Tolvane.ini" || return 1
  done
}
check "the stop leaves /var/lib/tolvane/Tolvane.ini with its four keys" four_keys
inside journalctl -q -u tolvane.service -o short-monotonic --no-pager >"$log/journal.txt" 2>&1 || true

# Removed while it runs: the package's scripts stop it.
inside systemctl start tolvane.service
running_pid="$(property MainPID)"
removed=0
inside apt-get remove -y -q tolvane-console >"$log/remove.txt" 2>&1 || removed=$?
gone() { ! inside test -e "/proc/$running_pid"; }
check "apt-get remove stops the service (its process $running_pid ends)" \
  test "$removed" -eq 0 -a "$running_pid" -gt 0 -a "$(inside systemctl is-active tolvane.service 2>&1)" != active
check "after apt-get remove no tolvane-console runs" wait_for 10 gone

# Purged: no state left, no enable link.
purged=0
inside apt-get purge -y -q tolvane-console >"$log/purge.txt" 2>&1 || purged=$?
left="$(inside sh -c 'ls -d /var/lib/tolvane /var/lib/private/tolvane /etc/systemd/system/*/tolvane.service \
  /var/lib/systemd/deb-systemd-helper-enabled/tolvane.service* \
  /var/lib/systemd/deb-systemd-helper-enabled/*/tolvane.service 2>/dev/null' | paste -sd ' ' || true)"
check "apt-get purge leaves no state and no enable link${left:+ (left: $left)}" \
  test "$purged" -eq 0 -a -z "$left"

say "$passed of $((passed + failed)) checks passed"
[[ "$failed" -eq 0 ]]
