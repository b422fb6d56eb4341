#!/usr/bin/env bash
# Starts the real Quavora.exe under wine on a virtual display, waits for its main window, runs
# a search with the Enter key, waits for the results window, saves screenshots of both and
# ends the program. Usage: scripts/windows_start.sh BUILD_DIR [SCREENSHOT_DIR]
# Runs under xvfb-run (the Windows stage starts it so), in a private wine prefix kept in the
# build directory, whose home folder holds a small tagged Music tree.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8 WINEDEBUG=-all
build=$(realpath "$1")
shots=${2:-$build/screenshots}
exe=$build/app/win32/Quavora.exe
[ -f "$exe" ] || { echo "windows start: $exe was not built" >&2; exit 1; }
. scripts/tagtree.sh
. scripts/waitwindow.sh

export WINEPREFIX=$build/start-prefix
[ -d "$WINEPREFIX/drive_c" ] || wineboot -i >/dev/null 2>&1 || true
music="$WINEPREFIX/drive_c/users/$(id -un)/Music"
rm -rf "$music"
tagged "$music/Rock/Track One.mp3" 5767168 TPE1 "The Band" TALB "First Album" TIT2 "Track One" \
  TRCK 1 TCON Rock TYER 2001
tagged "$music/Jazz/Blue.mp3" 3000 TPE1 "The Band" TALB "Second" TIT2 "Blue" TRCK 2 TCON Jazz \
  TYER 2005
work=$(mktemp -d)
cp data/genres.txt data/help.txt "$work/"
mkdir -p "$shots"

status=0
(cd "$work" && exec wine explorer /desktop=quavora,1400x900 "$exe") &
wpid=$!
if main=$(wait_window "Serach local computer for MP3 files"); then
  echo "windows start: main window is up"
  sleep 2
  import -window root -crop 990x790+0+0 "$shots/windows-main-window.png" || true
  xdotool windowactivate "$main" 2>/dev/null || true
  xdotool windowfocus "$main" key Return 2>/dev/null || true
  if wait_window "MP3 album/track information" >/dev/null; then
    echo "windows start: the search opened the results window"
    sleep 2
    import -window root -crop 1440x900+0+0 "$shots/windows-results-window.png" || true
  else
    echo "windows start: no results window after Enter" >&2
    status=1
  fi
else
  echo "windows start: no main window" >&2
  status=1
fi
wineserver -k 2>/dev/null || true
wait "$wpid" 2>/dev/null || true
rm -rf "$work"
exit "$status"
