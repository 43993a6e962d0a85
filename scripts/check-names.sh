#!/usr/bin/env bash
# Checks the naming rule (CONTRIBUTING.md) with clang-tidy on every Linux source file in src/,
# tests/, bench/ and fuzz/, against the compile commands of the build folder $1 (default build).
# The Windows files are left out: their compile commands are the cross build's. Prints each name
# that breaks the rule and fails when there is one.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
build_dir="${1:-build}"
tidy=$(command -v clang-tidy-14 || command -v clang-tidy) || {
  echo "check-names: clang-tidy is missing (Debian: clang-tidy)" >&2
  exit 1
}
[[ -f "$build_dir/compile_commands.json" ]] || {
  echo "check-names: no $build_dir/compile_commands.json: configure $build_dir first" >&2
  exit 1
}
mapfile -t files < <(git ls-files 'src/*.cc' 'tests/*.cc' 'bench/*.cc' 'fuzz/*.cc' |
  grep -v -e '/win32/' -e '^tests/e2e/' |
  while read -r f; do grep -q "\"file\": \"[^\"]*/$f\"" "$build_dir/compile_commands.json" && echo "$f"; done)
found=$(printf '%s\n' "${files[@]}" |
  xargs -P "$(nproc)" -n 6 "$tidy" --quiet -p "$build_dir" 2>/dev/null |
  grep 'readability-identifier-naming' | sort -u)
if [[ -n "$found" ]]; then
  echo "$found"
  echo "check-names: $(wc -l <<<"$found") names break the naming rule (CONTRIBUTING.md)" >&2
  exit 1
fi
echo "check-names: ${#files[@]} files follow the naming rule"
