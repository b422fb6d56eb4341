#!/usr/bin/env bash
# Builds the program and starts its window in a working directory with genres.txt and help.txt.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh

# ./run.sh --windows cross-builds Quavora.exe and starts it under wine instead.
if [ "${1:-}" = "--windows" ]; then
  shift
  exec bash scripts/windows_run.sh "$@"
fi

ensure_packages "${BUILD_PACKAGES[@]}"

cmake -S . -B build/run -DCMAKE_BUILD_TYPE=Release -DQUAVORA_BUILD_TESTS=OFF -DQUAVORA_BUILD_QT=ON
cmake --build build/run -j "$(nproc)"

# The program reads genres.txt and help.txt from its working directory and keeps its list
# file there, so it runs in a directory of its own that holds both.
work=build/run/work
mkdir -p "$work"
cp data/genres.txt data/help.txt "$work/"

# Without a display: as root, the window runs once on a virtual screen, a screenshot of it
# is saved and the window ends; otherwise the advice names the command and its package.
HEADLESS_PACKAGES=(xvfb imagemagick)
HEADLESS_SCREEN=1366x768x24
HEADLESS_SECONDS=${HEADLESS_SECONDS:-4}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Built build/run/app/quavora, but there is no display to show its window on" >&2
    echo "(neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "To try it headless, run:  xvfb-run -a ./run.sh" >&2
    if ! command -v xvfb-run >/dev/null; then
      echo "xvfb-run comes with the package xvfb:" >&2
      echo "  sudo apt-get update && sudo apt-get install -y ${HEADLESS_PACKAGES[*]}" >&2
    fi
    exit 1
  fi
  ensure_packages "${HEADLESS_PACKAGES[@]}"
  shot="$PWD/build/run/quavora-headless.png"
  cd "$work"
  # The window runs on a virtual screen for a few seconds; the screenshot is taken from the
  # whole screen, then the window is ended.
  SHOT="$shot" SECONDS_SHOWN="$HEADLESS_SECONDS" \
    xvfb-run -a -s "-screen 0 $HEADLESS_SCREEN" bash -c '
      ../app/quavora "$@" &
      program=$!
      sleep "$SECONDS_SHOWN"
      import -window root "$SHOT"
      kill "$program"
      wait "$program" 2>/dev/null || true
    ' quavora "$@"
  echo "No display: the window ran on a virtual ${HEADLESS_SCREEN%x*} screen (xvfb-run) and ended."
  echo "Screenshot: $shot"
  exit 0
fi

cd "$work"
exec ../app/quavora "$@"
