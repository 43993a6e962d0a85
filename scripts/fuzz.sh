#!/usr/bin/env bash
# Builds a fuzz target with clang in build-fuzz/ and runs it for a bounded time: profile_fuzz (the
# INI reader and writer, the default) or report_fuzz (the report's reader, pairing and writers).
# Usage: scripts/fuzz.sh [seconds] [target]   (default 60 profile_fuzz). Exits non-zero when the
# fuzzer finds a fault; the input that shows it is left in build-fuzz/ as crash-*, leak-* or
# timeout-*.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOLVANE_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${1:-60}"
target="${2:-profile_fuzz}"
case $target in
  profile_fuzz) seeds="$root/fuzz/seeds" ;;
  report_fuzz) seeds="$root/fuzz/report_seeds" ;;
  *)
    echo "usage: scripts/fuzz.sh [seconds] [profile_fuzz|report_fuzz]" >&2
    exit 2
    ;;
esac

bash "$root/scripts/deps.sh" test
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOLVANE_WERROR=ON >/dev/null
cmake --build "$build" --target "$target"

corpus="$build/corpus"
[[ $target == profile_fuzz ]] || corpus="$build/corpus-$target"
mkdir -p "$corpus"
shm=/dev/shm
[[ -d $shm && -w $shm ]] || shm="${TMPDIR:-/tmp}"
TOLVANE_FUZZ_DIR="$(mktemp -d "$shm/tolvane-fuzz-XXXXXX")"
export TOLVANE_FUZZ_DIR
trap 'rm -rf "$TOLVANE_FUZZ_DIR"' EXIT
"$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/" "$corpus" "$seeds"
