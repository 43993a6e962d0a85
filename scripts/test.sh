#!/usr/bin/env bash
# Builds tolvane with its tests and benchmarks (installing missing Debian packages first) and runs
# every test: the native suite, a bounded fuzz run of the settings file's reader and writer, the
# Debian packages (built, checked, and as root installed and run as a new user), the system
# service in a container booted with systemd (as root), and the Windows build's tests under Wine. SANITIZE=1 runs the native suite alone, built with AddressSanitizer and
# UndefinedBehaviorSanitizer. TOLVANE_SKIP_WINDOWS=1 leaves out Wine. TOLVANE_DESKTOPS=all adds
# the end-to-end test on GNOME Shell and KDE Plasma (their packages installed as root first).
# A stage that fails does not keep the later ones from running. At the end, also after a failure,
# it prints what each stage came to (passed, failed, or skipped and why), and its status is 1
# when any stage failed.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

stages=("native suite" "names" "fuzz" "packages: build" "packages: lintian" "packages: install"
  "service under systemd" "Windows under Wine" "GNOME and Plasma")
declare -A outcome=()
failed=0
running="" # the stage (or the start of the names of the stages) that runs now

# Records what stage $1 came to: "passed", "failed ..." or "skipped (reason)".
note() {
  outcome[$1]=$2
  [[ $2 == failed* ]] && failed=1
  return 0
}

summary() {
  local stage left
  echo
  echo "scripts/test.sh${SANITIZE:+ (SANITIZE=$SANITIZE)}: what each stage came to"
  for stage in "${stages[@]}"; do
    left="not run (the run ended before it)"
    [[ -n "$running" && $stage == "$running"* ]] && left="interrupted while it ran"
    printf '  %-22s %s\n' "$stage" "${outcome[$stage]:-$left}"
  done
}
trap summary EXIT

desktop_deps=true
[[ "${TOLVANE_DESKTOPS:-}" == all ]] && desktop_deps="scripts/deps.sh desktops"
if ! scripts/deps.sh test || ! $desktop_deps; then
  for stage in "${stages[@]}"; do note "$stage" "not run (packages are missing: see above)"; done
  exit 1
fi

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

# The native suite: configure, build, ctest; what failed goes into the summary.
native_suite() {
  local built="" list="$build_dir/Testing/Temporary/LastTestsFailed.log" names
  [[ "$sanitize" == ON ]] && built=" under ASan and UBSan"
  # The tests are forced on: the run command may have configured the same folder without them.
  # The tests' own build type, also in a folder that the run command configured for Release: GCC
  # 12 warns falsely about the standard library's strings in the tests at -O3.
  if ! cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_SANITIZE="$sanitize" \
    -DTOLVANE_BUILD_TESTS=ON -DTOLVANE_BUILD_BENCH=ON -DTOLVANE_WERROR=ON; then
    note "native suite" "failed (cmake could not configure $build_dir)"
  elif ! cmake --build "$build_dir" -j"$(nproc)"; then
    note "native suite" "failed (the build in $build_dir)"
  elif ! rm -f "$list" || ! ctest --test-dir "$build_dir" --no-tests=error --output-on-failure \
    --timeout 300 -j"$(nproc)"; then
    names=$(cut -d: -f2- "$list" 2>/dev/null | paste -sd, - | sed 's/,/, /g')
    note "native suite" "failed${built} (${names:-see the output of ctest above})"
  else
    note "native suite" "passed${built}"
  fi
}
running="native suite"
native_suite

if [[ "$sanitize" == ON ]]; then
  for stage in "${stages[@]:1}"; do
    note "$stage" "skipped (SANITIZE=1 runs the native suite only)"
  done
  exit "$failed"
fi

# The naming rule, with clang-tidy on the native suite's compile commands.
running="names"
if bash scripts/check-names.sh "$build_dir"; then
  note "names" "passed"
else
  note "names" "failed (the names above break the rule in CONTRIBUTING.md)"
fi

running="fuzz"
# Each reader of outside input for a bounded time: the settings file, then the report's log.
fuzzed=()
for target in profile_fuzz report_fuzz; do
  bash scripts/fuzz.sh "${TOLVANE_FUZZ_SECONDS:-60}" "$target" || fuzzed+=("$target")
done
if [[ ${#fuzzed[@]} -eq 0 ]]; then
  note "fuzz" "passed"
else
  note "fuzz" "failed (${fuzzed[*]}: its input is left in build-fuzz/)"
fi

# The packages' test writes a line per step that it finished or left out ("build passed",
# "install skipped REASON"); the first step without a line is the one that failed.
running="packages"
steps_file=$(mktemp)
# The packages have a build folder of their own; the native BUILD_DIR is not for them.
TOLVANE_STEPS_FILE="$steps_file" BUILD_DIR="" bash scripts/test-package.sh
package_status=$?
after_failure=""
for step in build lintian install; do
  line=$(grep -m1 "^$step " "$steps_file")
  if [[ -n "$after_failure" ]]; then
    note "packages: $step" "not run (the packages' $after_failure step failed)"
  elif [[ $line == "$step passed" ]]; then
    note "packages: $step" "passed"
  elif [[ $line == "$step skipped "* ]]; then
    note "packages: $step" "skipped (${line#"$step skipped "})"
  else
    note "packages: $step" "failed"
    after_failure=$step
  fi
done
if [[ $package_status != 0 && -z "$after_failure" ]]; then
  note "packages: install" "failed (the packages' test ended with status $package_status)"
fi
rm -f "$steps_file"

# The service in a container booted with systemd; it says why when it cannot run here (status 77).
running="service under systemd"
container_log=$(mktemp)
BUILD_DIR="" bash tests/integration/systemd_container_test.sh 2>&1 | tee "$container_log"
case ${PIPESTATUS[0]} in
  0) note "service under systemd" "passed" ;;
  77)
    reason=$(sed -n 's/^container-test: CANNOT RUN: //p' "$container_log" | head -n 1)
    note "service under systemd" "skipped (${reason:-it cannot run here})"
    ;;
  *) note "service under systemd" "failed" ;;
esac
rm -f "$container_log"

if [[ "${TOLVANE_SKIP_WINDOWS:-0}" == 1 ]]; then
  note "Windows under Wine" "skipped (TOLVANE_SKIP_WINDOWS=1)"
else
  # The Windows build has folders of its own; the native BUILD_DIR is not for it.
  running="Windows under Wine"
  BUILD_DIR="" timeout 2400 bash scripts/test-windows.sh
  case $? in
    0) note "Windows under Wine" "passed" ;;
    124) note "Windows under Wine" "failed (not done within 40 minutes)" ;;
    *) note "Windows under Wine" "failed" ;;
  esac
fi
# GNOME Shell and KDE Plasma take minutes and many packages: only when asked.
if [[ "${TOLVANE_DESKTOPS:-}" != all ]]; then
  note "GNOME and Plasma" "skipped (TOLVANE_DESKTOPS=all runs it)"
else
  running="GNOME and Plasma"
  bash tests/e2e/desktops_e2e.sh "${build_dir}/tolvane"
  case $? in
    0) note "GNOME and Plasma" "passed" ;;
    77) note "GNOME and Plasma" "skipped (a desktop is not installed)" ;;
    *) note "GNOME and Plasma" "failed" ;;
  esac
fi
exit "$failed"
