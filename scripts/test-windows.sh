#!/usr/bin/env bash
# The Windows build under Wine: installs the cross compiler, Wine and Xvfb (as root; otherwise
# prints the apt-get line), builds build-win, makes a Wine prefix and an Xvfb display of its own,
# runs the unit tests under Wine, then the end-to-end test of tolvane.exe
# (tests/platform/win32/e2e/tolvane_exe_e2e.sh). Every process it starts is ended before it
# returns. KEEP_WORK=1 keeps its scratch folders for a look afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/shell/lib.sh
source tests/shell/lib.sh
build_dir="${BUILD_DIR:-build-win}"

scripts/deps.sh wine

BUILD_DIR="$build_dir" bash scripts/build-windows.sh

# At the exit the display and Wine's services of the prefix (once it is this script's) end.
xvfb_pid=""
end_wine() {
  if [[ ${WINEPREFIX:-} == "$work/prefix" ]]; then
    timeout 60 wineserver -k >/dev/null 2>&1 || true
    timeout 60 wineserver -w >/dev/null 2>&1 || true
  fi
  end_own_jobs TERM "$xvfb_pid"
}
scratch_folder tolvane-wine end_wine
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=d;mshtml=d"  # no Mono or Gecko set-up dialogs

# The code page 932 of a Japanese system: Wine takes it from a ja_JP.UTF-8 locale that exists.
mkdir -p "$work/locale"
if localedef -i ja_JP -f UTF-8 "$work/locale/ja_JP.UTF-8" >/dev/null 2>&1; then
  export LOCPATH="$work/locale" LANG=ja_JP.UTF-8 TOLVANE_EXPECT_ACP=932
  unset LC_ALL LC_CTYPE LANGUAGE
else
  echo "test-windows: no ja_JP.UTF-8 locale; the Japanese code page tests will be skipped" >&2
fi

# A display of its own for every Wine program from here on (user32 waits long without one).
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_for 60 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

# A fresh prefix. The first call starts Wine's background services, which keep the streams they
# are given: none of ours, or ctest and every pipe would wait for them.
echo "Creating the Wine prefix $WINEPREFIX" >&2
no_override timeout -k 10 600 wine wineboot --init </dev/null >/dev/null 2>&1 ||
  fail "the Wine prefix could not be made"
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
# The window's fonts are Japanese system fonts; on Linux the IPA fonts stand in for them.
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"ＭＳ Ｐゴシック"="IPAPGothic"\r\n"ＭＳ ゴシック"="IPAGothic"\r\n' |
  iconv -f UTF-8 -t UTF-16 >"$work/fonts.reg"
no_override timeout -k 10 120 wine regedit /S "$(winepath -w "$work/fonts.reg" 2>/dev/null)" \
  </dev/null >/dev/null 2>&1 || fail "the font replacements could not be registered"

# Links, which Wine's programs cannot make themselves: two point at names that do not exist, at
# which the settings file and the log must not be made, two at files that must stay untouched.
mkdir -p "$work/links"
ln -s "$work/links/csv-target.csv" "$work/links/csv-link.csv"
ln -s "$work/links/ini-target.ini" "$work/links/ini-link.ini"
printf 'kept\r\n' >"$work/links/csv-file.txt"
printf '[Section]\r\nStart=0\r\n' >"$work/links/ini-file.txt"
ln -s "$work/links/csv-file.txt" "$work/links/csv-to-file.csv"
ln -s "$work/links/ini-file.txt" "$work/links/ini-to-file.ini"
TOLVANE_WINE_LINKS="$(winepath -w "$work/links" 2>/dev/null)"
export TOLVANE_WINE_LINKS

echo "Unit tests under Wine" >&2
# On a loaded machine Wine now and then fails to start a test program at all (no output, no
# test run); a test that fails gets one more run, so only a fault that shows twice fails here.
no_override ctest --test-dir "$build_dir" --no-tests=error --output-on-failure --timeout 300 \
  --repeat until-pass:2 -j"$(nproc)" </dev/null

echo "End-to-end test of tolvane.exe" >&2
bash tests/platform/win32/e2e/tolvane_exe_e2e.sh "$build_dir"
