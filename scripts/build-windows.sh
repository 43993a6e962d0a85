#!/usr/bin/env bash
# Cross-builds build-win/tolvane.exe and its unit tests for 64-bit Windows with MinGW-w64, and
# packs the program alone into build-win/tolvane-VERSION-windows-x64.zip.
# As root it first installs the missing Debian packages; otherwise it prints the line to run.
# BUILD_DIR overrides the folder (default build-win).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh windows

build_dir="${BUILD_DIR:-build-win}"
cmake -S . -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DTOLVANE_WERROR=ON -DTOLVANE_BUILD_TESTS=ON -DTOLVANE_BUILD_BENCH=OFF
cmake --build "$build_dir" -j"$(nproc)"
# The download for Windows users: the program alone in a zip file.
version="$(sed -n 's/^project(tolvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
zip="tolvane-${version}-windows-x64.zip"
(cd "$build_dir" && cmake -E tar cf "$zip" --format=zip tolvane.exe)
echo "Built $build_dir/tolvane.exe and $build_dir/$zip"
