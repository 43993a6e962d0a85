#!/usr/bin/env bash
# Builds tolvane (installing missing Debian packages first) and starts it with the given
# arguments. TOLVANE_BUILD_ONLY=1 builds without starting it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTOLVANE_WERROR=ON -DTOLVANE_BUILD_TESTS=OFF \
  -DTOLVANE_BUILD_BENCH=OFF
cmake --build "$build_dir" -j"$(nproc)" --target tolvane tolvane-console
[[ "${TOLVANE_BUILD_ONLY:-0}" == 1 ]] && exit 0
exec "$build_dir/tolvane" "$@"
