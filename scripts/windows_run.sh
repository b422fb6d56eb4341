#!/usr/bin/env bash
# ./run.sh --windows: cross-builds Quavora.exe with mingw-w64 (build/win/run) and starts it
# under wine where wine is installed, in a working directory with genres.txt and help.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages cmake make g++-mingw-w64-x86-64
export LC_ALL=C.UTF-8 WINEDEBUG=-all
build=build/win/run
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DQUAVORA_BUILD_QT=OFF -DQUAVORA_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target Quavora
exe=$PWD/$build/app/win32/Quavora.exe
echo "Built $exe"
if ! command -v wine >/dev/null; then
  echo "wine is not installed; copy Quavora.exe with genres.txt and help.txt to Windows." >&2
  exit 0
fi
work=$build/work
mkdir -p "$work"
cp data/genres.txt data/help.txt "$work/"
if [ -z "${DISPLAY:-}" ]; then
  echo "There is no display for wine to show the window on. To try it headless, run:" >&2
  echo "  xvfb-run -a ./run.sh --windows" >&2
  exit 1
fi
cd "$work"
exec wine "$exe" "$@"
