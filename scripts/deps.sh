#!/usr/bin/env bash
# Installs the Debian packages that building tolvane needs ("build") or testing it too ("test").
# As root it installs what is missing; otherwise it prints the apt-get line to run and fails.
set -euo pipefail

build_packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev
  fonts-ipafont-gothic fonts-noto-cjk
)
test_packages=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth trayer xdotool x11-utils xclip imagemagick
)

wanted=("${build_packages[@]}")
if [[ "${1:-build}" == test ]]; then wanted+=("${test_packages[@]}"); fi

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

install_line="apt-get install -y --no-install-recommends ${missing[*]}"
if [[ "$(id -u)" -ne 0 ]]; then
  echo "tolvane needs these Debian packages. Install them as root with:" >&2
  echo "  $install_line" >&2
  exit 1
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
$install_line </dev/null
