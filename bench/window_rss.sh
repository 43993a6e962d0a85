#!/usr/bin/env bash
# The window mode's resident memory beside a bare Qt window with one list box, on an X server of
# its own without a tray. Usage: bench/window_rss.sh [BUILD_DIR] (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
source tests/e2e/e2e_lib.sh
need_tools Xvfb xdotool xwininfo
e2e_setup
start_xvfb
unset DBUS_SESSION_BUS_ADDRESS
"$build_dir/bench/tolvane_bench_window_rss"
