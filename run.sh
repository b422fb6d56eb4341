#!/usr/bin/env bash
# Builds the program and starts its window in a working directory with genres.txt and help.txt.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh

ensure_packages "${BUILD_PACKAGES[@]}"

cmake -S . -B build/run -DCMAKE_BUILD_TYPE=Release -DQUAVORA_BUILD_TESTS=OFF -DQUAVORA_BUILD_QT=ON
cmake --build build/run -j "$(nproc)"

# The program reads genres.txt and help.txt from its working directory and keeps its list
# file there, so it runs in a directory of its own that holds both.
work=build/run/work
mkdir -p "$work"
cp data/genres.txt data/help.txt "$work/"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built build/run/app/quavora, but there is no display to show its window on" >&2
  echo "(neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "To try it headless, run:  xvfb-run ./run.sh" >&2
  exit 1
fi

cd "$work"
exec ../app/quavora "$@"
