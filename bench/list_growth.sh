#!/usr/bin/env bash
# The event list as it grows, on the shown window on an X server of its own.
# Usage: bench/list_growth.sh [BUILD_DIR] (default build); further arguments go to the benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
source tests/e2e/e2e_lib.sh
need_tools Xvfb xwininfo
e2e_setup
start_xvfb
unset DBUS_SESSION_BUS_ADDRESS
"$build_dir/bench/tolvane_bench_list_growth" "$@"
