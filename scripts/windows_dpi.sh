#!/usr/bin/env bash
# The Win32 windows at 150 %: runs the view test's DPI row in a private wine prefix whose
# system DPI is 144 (wine 8 honours only the system DPI, its LogPixels, read when wineserver
# starts). Usage: scripts/windows_dpi.sh BUILD_DIR; run under xvfb-run.
set -euo pipefail
export LC_ALL=C.UTF-8 WINEDEBUG=-all
build=$(realpath "$1")
test=$build/tests/win32/win32view_test.exe
[ -f "$test" ] || { echo "windows dpi: $test was not built" >&2; exit 1; }
export WINEPREFIX=$build/dpi-prefix
[ -d "$WINEPREFIX/drive_c" ] || wineboot -i >/dev/null 2>&1 || true
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
  /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
wineserver -k 2>/dev/null || true
status=0
QUAVORA_EXPECT_DPI=144 wine "$test" --gtest_filter='Win32View.ScalesPlacesAndFontsByTheSystemDpi:Win32View.FileSearch*' || status=1
wineserver -k 2>/dev/null || true
exit "$status"
