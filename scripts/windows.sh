#!/usr/bin/env bash
# The Windows stage: cross-builds the engine, its test suites and quavora-search with
# Debian's mingw-w64, then runs every test and a quavora-search smoke search under wine.
# The windows are built with the Win32 API (Quavora.exe); their view test and a start of the
# real program need a display, which xvfb-run gives.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

# python3 and unicode-data write the Unicode fold's tables on the build machine.
WINDOWS_PACKAGES=(cmake make g++-mingw-w64-x86-64 googletest wine wine64 xvfb xdotool
  imagemagick g++ libx11-dev python3 unicode-data)
ensure_packages "${WINDOWS_PACKAGES[@]}" "${DESKTOP_PACKAGES[@]}" "${SETUP_PACKAGES[@]}"

# wine maps names and arguments between Unix and Windows by the locale's character set.
export LC_ALL=C.UTF-8 WINEDEBUG=-all
export HOME=${HOME:-$PWD/build/win/home}
root=$PWD
build=${QUAVORA_WINDOWS_BUILD:-$root/build/win}
# The tests' wine prefix (its C: drive and registry) lives in the build folder, so two
# checkouts can run this stage side by side without sharing a wineserver.
export WINEPREFIX=${WINEPREFIX:-$build/prefix}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)

# GoogleTest from Debian's sources, built with the same compiler as the tests.
if [ ! -f "$build/gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$build/googletest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
    -DCMAKE_INSTALL_PREFIX="$build/gtest"
  cmake --build "$build/googletest" -j "$jobs"
  cmake --install "$build/googletest"
fi

cmake -S . -B "$build/engine" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUAVORA_BUILD_QT=OFF -DQUAVORA_BUILD_TESTS=ON -DGTest_DIR="$build/gtest/lib/cmake/GTest"
cmake --build "$build/engine" -j "$jobs"

# The first start of wine sets up its prefix; do it once before the tests run side by side.
wineboot -i >/dev/null 2>&1 || true

# ctest starts each test executable through wine (the toolchain's emulator). The smoke
# searches run even when a test failed, so one run shows everything.
status=0
# The window test creates real windows, which wine makes only on an X display. wine's desktop
# process takes its display from the first program that starts it, so the server that
# wineboot left running goes first, and the one started on the virtual display goes with it.
# That server and wine's own processes start before the tests, their output elsewhere: started
# by a test, they would keep its output open until the last wine process ended, and ctest
# would count that test as running until then (past its timeout in a long stage).
wineserver -k 2>/dev/null || true
# The screen holds both windows at their natural size at 96 DPI, as the view test expects.
xvfb-run -a -s "-screen 0 1920x1200x24" \
  sh -c 'wineserver -p </dev/null >/dev/null 2>&1; wine cmd /c exit </dev/null >/dev/null 2>&1
    ctest --test-dir "$1" --output-on-failure -j "$2"; s=$?; wineserver -k; exit $s' \
  sh "$build/engine" "$jobs" || status=1
bash scripts/windows_smoke.sh "$build/engine" || status=1
xvfb-run -a -s "-screen 0 1440x900x24" bash scripts/windows_start.sh "$build/engine" || status=1
# At 144 DPI the main window's client area is 1449 x 1079: a screen large enough to hold it,
# then one of 1920 x 1080, which does not, so the window is fitted (scripts/windows_dpi.sh).
bash scripts/windows_dpi.sh "$build/engine" || status=1
# Quavora.exe under openbox with a panel, at 96 and 144 DPI: fitted into the work area. The
# panel is a native X program (tests/desktop), built with the native compiler.
cmake -S tests/desktop -B "$build/desktop" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/desktop" -j "$jobs"
bash scripts/workarea_check.sh windows "$build/engine" "$build/desktop/workarea_dock" || status=1
# The setup as scripts/package.sh builds it (build/package/QuavoraSetup-<version>.exe), tried in
# a wine prefix of its own: installed for the user, started, reinstalled, uninstalled.
if bash scripts/package.sh windows; then
  xvfb-run -a bash scripts/windows_installer.sh "$build" || status=1
else
  status=1
fi
exit "$status"
