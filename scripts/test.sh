#!/usr/bin/env bash
# Builds tolvane with its tests and benchmarks (installing missing Debian packages first) and runs
# every test: the native suite, a bounded fuzz run of the settings file's reader and writer, the
# Debian packages (built, checked, and as root installed and run as a new user), and the Windows
# build's tests under Wine. SANITIZE=1 runs the native suite alone, built with AddressSanitizer and
# UndefinedBehaviorSanitizer. TOLVANE_SKIP_WINDOWS=1 leaves out Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
if [[ "${SANITIZE:-0}" == 1 ]]; then
  build_dir="${BUILD_DIR:-build-asan}"
  sanitize=ON
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}"
else
  build_dir="${BUILD_DIR:-build}"
  sanitize=OFF
fi
# The tests are forced on: the run command may have configured the same folder without them.
# The tests' own build type, also in a folder that the run command configured for Release: GCC 12
# warns falsely about the standard library's strings in the tests at -O3, and -Werror stops there.
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_SANITIZE="$sanitize" \
  -DTOLVANE_BUILD_TESTS=ON -DTOLVANE_BUILD_BENCH=ON
cmake --build "$build_dir" -j"$(nproc)"
ctest --test-dir "$build_dir" --no-tests=error --output-on-failure --timeout 300 -j"$(nproc)"

[[ "$sanitize" == ON ]] && exit 0
bash scripts/fuzz.sh "${TOLVANE_FUZZ_SECONDS:-60}"
# The packages have a build folder of their own; the native BUILD_DIR is not for them.
BUILD_DIR= bash scripts/test-package.sh
if [[ "${TOLVANE_SKIP_WINDOWS:-0}" != 1 ]]; then
  # The Windows build has folders of its own; the native BUILD_DIR is not for it.
  BUILD_DIR= timeout 2400 bash scripts/test-windows.sh
fi
