#!/usr/bin/env bash
# Installs the Debian packages that tolvane needs for one purpose: "build" (the program),
# "package" (the program's .deb packages), "test" (the program, its packages and its native tests),
# "windows" (the cross build of tolvane.exe), "wine" (the cross build and its tests under Wine) or
# "desktops" (GNOME Shell and KDE Plasma for the end-to-end test that TOLVANE_DESKTOPS=all runs).
# As root it installs what is missing; otherwise it prints the apt-get line to run and fails. With
# TOLVANE_GUI=OFF, "build" and "package" leave out Qt and the window program's other packages (for
# a build of tolvane-console alone).
set -euo pipefail

build_packages=(cmake g++ make pkg-config libsystemd-dev)
if [[ "${TOLVANE_GUI:-ON}" != OFF || "${1:-build}" == test ]]; then
  build_packages+=(
    qt6-base-dev libgl-dev libxcb1-dev qt6-wayland libcanberra-dev
    fonts-ipafont-gothic fonts-noto-cjk
  )
fi
package_packages=(dpkg-dev file binutils)
test_packages=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-tidy
  xvfb xauth trayer xdotool x11-utils xclip imagemagick
  lintian desktop-file-utils appstream librsvg2-bin chromium
  dbus-daemon libglib2.0-bin lxqt-panel openbox libsm-dev libice-dev
  systemd systemd-container debootstrap
  xfce4-panel xfwm4 sway waybar grim jq
)
desktop_packages=(
  gnome-shell gnome-shell-extension-appindicator
  plasma-desktop plasma-workspace kwin-x11 kded5 kactivitymanagerd
)

windows_packages=(cmake make g++-mingw-w64-x86-64-posix googletest)
wine_packages=(wine wine64 fonts-wine xvfb xdotool locales fonts-ipafont-gothic)

case "${1:-build}" in
  build) wanted=("${build_packages[@]}") ;;
  package) wanted=("${build_packages[@]}" "${package_packages[@]}") ;;
  test) wanted=("${build_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  windows) wanted=("${windows_packages[@]}") ;;
  wine) wanted=("${windows_packages[@]}" "${wine_packages[@]}") ;;
  desktops) wanted=("${desktop_packages[@]}") ;;
  *)
    echo "usage: scripts/deps.sh build|package|test|windows|wine|desktops" >&2
    exit 2
    ;;
esac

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
# Another apt run (a second build, an unattended upgrade) may hold the package locks for a while.
apt_options=(-o DPkg::Lock::Timeout=600)
for attempt in 1 2 3; do
  apt-get "${apt_options[@]}" update -qq && break
  echo "apt-get update failed (attempt $attempt); retrying" >&2
  sleep 10
done
# shellcheck disable=SC2086
apt-get "${apt_options[@]}" install -y --no-install-recommends ${missing[*]} </dev/null
