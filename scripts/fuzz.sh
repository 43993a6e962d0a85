#!/usr/bin/env bash
# Builds the INI reader/writer fuzz target with clang in build-fuzz/ and runs it for a bounded time.
# Usage: scripts/fuzz.sh [seconds]   (default 60). Exits non-zero when the fuzzer finds a fault;
# the input that shows it is left in build-fuzz/ as crash-*, leak-* or timeout-*.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOLVANE_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${1:-60}"

bash "$root/scripts/deps.sh" test
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOLVANE_WERROR=ON >/dev/null
cmake --build "$build" --target profile_fuzz

corpus="$build/corpus"
mkdir -p "$corpus"
shm=/dev/shm
[[ -d $shm && -w $shm ]] || shm="${TMPDIR:-/tmp}"
TOLVANE_FUZZ_DIR="$(mktemp -d "$shm/tolvane-fuzz-XXXXXX")"
export TOLVANE_FUZZ_DIR
trap 'rm -rf "$TOLVANE_FUZZ_DIR"' EXIT
"$build/profile_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/" "$corpus" "$root/fuzz/seeds"
