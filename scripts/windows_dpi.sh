#!/usr/bin/env bash
# The Win32 windows at 150 %: runs the view test's DPI rows, and the fit test, in a private
# wine prefix whose system DPI is 144 (wine 8 honours only the system DPI, its LogPixels, read
# when wineserver starts): on a screen large enough for the window's natural size, and on one
# of 1920 x 1080, whose work area is smaller, where the window is scaled to fit. Usage:
# scripts/windows_dpi.sh BUILD_DIR; it starts its own displays with xvfb-run.
set -euo pipefail
export LC_ALL=C.UTF-8 WINEDEBUG=-all
build=$(realpath "$1")
test=$build/tests/win32/win32view_test.exe
fit=$build/tests/win32/win32fit_test.exe
for file in "$test" "$fit"; do
  [ -f "$file" ] || { echo "windows dpi: $file was not built" >&2; exit 1; }
done
export WINEPREFIX=$build/dpi-prefix
[ -d "$WINEPREFIX/drive_c" ] || wineboot -i >/dev/null 2>&1 || true
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
  /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
wineserver -k 2>/dev/null || true
status=0
# wine's desktop takes its display from the first program of a wineserver: one server each.
xvfb-run -a -s "-screen 0 2200x1500x24" sh -c 'QUAVORA_EXPECT_DPI=144 wine "$1" \
  --gtest_filter="Win32View.ScalesPlacesAndFontsByTheSystemDpi:Win32View.FileSearch*:Win32View.Lays*"; s=$?; wineserver -k; exit $s' sh "$test" || status=1
xvfb-run -a -s "-screen 0 1920x1080x24" sh -c 'QUAVORA_EXPECT_DPI=144 QUAVORA_EXPECT_FIT=1 wine "$1" \
  --gtest_filter="Win32View.FitsItsFrameIntoTheWorkArea:Win32View.TheKeyboard*:Win32View.TheLines*"; s=$?; wineserver -k; exit $s' sh "$test" || status=1
# Every text whole at each factor of the fit rule, and a change of DPI repainted, at 144 DPI.
xvfb-run -a -s "-screen 0 2200x1500x24" sh -c 'wine "$1"; s=$?; wineserver -k; exit $s' sh "$fit" ||
  status=1
exit "$status"
