#!/usr/bin/env bash
# Builds the Debian packages (installing missing Debian packages first): tolvane (the window
# program) and tolvane-console (the terminal program alone), as .deb files in build-pkg/
# (BUILD_DIR overrides the folder). Prints the paths of the two files. TOLVANE_GUI=OFF builds
# without Qt and makes tolvane-console alone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package >&2  # standard output is for the paths alone
build_dir="${BUILD_DIR:-build-pkg}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTOLVANE_WERROR=ON -DTOLVANE_GUI="${TOLVANE_GUI:-ON}" -DTOLVANE_BUILD_TESTS=OFF \
  -DTOLVANE_BUILD_BENCH=OFF -DTOLVANE_SANITIZE=OFF >&2
cmake --build "$build_dir" -j"$(nproc)" >&2
rm -f "$build_dir"/*.deb
(cd "$build_dir" && cpack -G DEB >&2)
ls "$PWD/$build_dir"/*.deb
