#!/usr/bin/env bash
# Builds QuavoraSetup.exe with NSIS, runs it silently under wine in a private prefix, starts
# the installed window in the shortcut's folder and waits for it, then uninstalls and checks
# that the program is gone. Usage: scripts/windows_installer.sh BUILD_DIR; run under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8 WINEDEBUG=-all
build=$(realpath "$1")
setup=$build/QuavoraSetup.exe
makensis -V2 -DBUILD="$build" -DSOURCE="$PWD" -DOUTFILE="$setup" app/win32/quavora.nsi
echo "windows installer: built $setup"

export WINEPREFIX=$build/setup-prefix
[ -d "$WINEPREFIX/drive_c" ] || wineboot -i >/dev/null 2>&1 || true
user="$WINEPREFIX/drive_c/users/$(id -un)"
program="$WINEPREFIX/drive_c/Program Files/Quavora"
folder="$user/AppData/Local/Quavora"
shortcut="$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quavora/Quavora.lnk"

status=0
check() {  # check DESCRIPTION TEST...
  local what=$1
  shift
  if "$@"; then echo "windows installer: $what: ok"; else echo "windows installer: $what: FAILED" >&2; status=1; fi
}

wine "$setup" /S
wineserver -w
check "program installed" test -f "$program/Quavora.exe" -a -f "$program/quavora-search.exe"
check "user folder with genres.txt and help.txt" test -f "$folder/genres.txt" -a -f "$folder/help.txt"
check "Start-menu shortcut" test -f "$shortcut"

# The installed window started as the shortcut starts it, in the user's folder.
(cd "$folder" && exec wine "C:\\Program Files\\Quavora\\Quavora.exe") &
wpid=$!
found=false
for _ in $(seq 120); do
  xdotool search --name "Serach local computer for MP3 files" >/dev/null 2>&1 && { found=true; break; }
  sleep 0.5
done
check "installed window starts" $found
wineserver -k 2>/dev/null || true
wait "$wpid" 2>/dev/null || true

wine "$program/Uninstall.exe" /S
wineserver -w
check "uninstalled" test ! -e "$program/Quavora.exe" -a ! -e "$shortcut"
exit "$status"
