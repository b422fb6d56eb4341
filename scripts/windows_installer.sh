#!/usr/bin/env bash
# Tries the setup that scripts/package.sh made (build/package/QuavoraSetup-<version>.exe) in a
# fresh wine prefix of its own: a silent install for the user, the window started from its
# Start-menu shortcut, the refusal of the setup and the uninstaller while Quavora runs, an
# edited genre list through a reinstall and the uninstaller, the uninstall entry, the refusal
# next to an older per-machine installation with the rescue of its edited genre list, and the
# finish page's "Start Quavora". Usage: scripts/windows_installer.sh DIR (the prefix goes in DIR/setup-prefix);
# run under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8 WINEDEBUG=-all
setups=(build/package/QuavoraSetup-*.exe)
[ ${#setups[@]} -eq 1 ] && [ -f "${setups[0]}" ] || {
  echo "windows installer: not one setup in build/package: ${setups[*]}" >&2
  exit 1
}
setup=$(realpath "${setups[0]}")
version=${setup##*/QuavoraSetup-}
version=${version%.exe}
. scripts/tagtree.sh
. scripts/waitwindow.sh

export WINEPREFIX=$(realpath -m "$1")/setup-prefix
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1 || true
wineserver -w
user="$WINEPREFIX/drive_c/users/$(id -un)"
programs="$user/AppData/Local/Programs/Quavora"
folder="$user/AppData/Local/Quavora"
shortcut="$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quavora.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quavora'
old_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quavora'
# The window's default search directory, with one tagged file. wineboot links Music to the
# home folder, whose whole tree the search would then walk: a folder of its own instead.
rm -rf "$user/Music"
tagged "$user/Music/Blue.mp3" 3000 TPE1 "The Band" TALB "Second" TIT2 "Blue" TRCK 2 TCON Jazz

status=0
check() {  # check DESCRIPTION TEST...
  local what=$1
  shift
  if "$@"; then echo "windows installer: $what: ok"; else echo "windows installer: $what: FAILED" >&2; status=1; fi
}
# Runs a program under wine and waits for everything it started (an uninstaller runs from a
# copy of itself); prints its exit status.
run() {
  local rc=0
  wine "$@" >&2 || rc=$?
  wineserver -w
  echo "$rc"
}
# The uninstall entry's value NAME, as `reg query` prints it.
entry() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }
# The version information of a program, as windres reads it from the file.
file_version() {
  x86_64-w64-mingw32-windres -i "$1" -O rc 2>/dev/null | sed -n 's/.*VALUE "FileVersion", "\(.*\)"/\1/p'
}
# A search in the window that START... starts (and returns): the list file appears in the
# user's folder only when the window runs there.
search_in_window() {
  rm -f "$folder/Quavora.temp"
  local main tick found=false
  if "$@" && main=$(wait_window "Serach local computer for MP3 files"); then
    # The window can be found before it takes the focus: Return (Search) until the search has
    # listed, and no more after that, since Return on the focused Stop button ends a search that
    # a busy machine has not finished yet.
    for tick in $(seq 120); do
      if xdotool search --name "MP3 album/track information" >/dev/null 2>&1; then
        [ -f "$folder/Quavora.temp" ] && found=true
        break
      fi
      if [ $((tick % 6)) = 1 ] && [ ! -f "$folder/Quavora.temp" ]; then
        xdotool windowfocus "$main" key Return 2>/dev/null || true
      fi
      sleep 0.5
    done
  fi
  wineserver -k 2>/dev/null || true
  $found
}

check "silent install" [ "$(run "$setup" /S)" = 0 ]
check "programs under %LOCALAPPDATA%\\Programs\\Quavora" \
  test -f "$programs/Quavora.exe" -a -f "$programs/quavora-search.exe" -a -f "$programs/Uninstall.exe"
check "nothing under Program Files" test ! -e "$WINEPREFIX/drive_c/Program Files/Quavora"
size=$(stat -c %s "$programs/Quavora.exe")
check "Quavora.exe stripped, $size bytes (at most 4 MB)" [ "$size" -le $((4 * 1024 * 1024)) ]
check "user folder with genres.txt and help.txt" \
  eval 'cmp -s "$folder/genres.txt" data/genres.txt && cmp -s "$folder/help.txt" data/help.txt'
check "Start-menu shortcut" test -f "$shortcut"
check "uninstall entry for the user: Quavora $version" \
  [ "$(entry DisplayName)" = Quavora -a "$(entry DisplayVersion)" = "$version" ]
check "uninstall entry's publisher, icon and size" \
  [ -n "$(entry Publisher)" -a "$(entry DisplayIcon)" = "$(winepath -w "$programs/Quavora.exe")" \
    -a "$(($(entry EstimatedSize)))" -gt 0 ]
check "uninstall entry's commands" \
  [ "$(entry QuietUninstallString)" = "\"$(winepath -w "$programs/Uninstall.exe")\" /S" \
    -a "$(entry UninstallString)" = "\"$(winepath -w "$programs/Uninstall.exe")\"" ]
check "both programs carry version $version" \
  [ "$(file_version "$programs/Quavora.exe")" = "$version" -a \
    "$(file_version "$programs/quavora-search.exe")" = "$version" ]
check "quavora-search.exe --version" eval \
  '[[ "$(wine "$programs/quavora-search.exe" --version | tr -d "\r")" == *" $version" ]]'
check "the shortcut starts the window in the user's folder" \
  search_in_window wine start /unix "$shortcut"

# While Quavora runs, a silent setup (an upgrade) and a silent uninstall change nothing: they
# end with status 3 and leave the program and its uninstall entry as they were. The entry names
# an older version meanwhile, so that a setup that wrote it would show. The uninstaller runs in
# place (_?=), since its copy's status would not reach the script.
refused_while_running() {
  local before="$WINEPREFIX/quavora-before.exe" main setup_rc=0 uninstall_rc=0 ok=0
  cp "$programs/Quavora.exe" "$before"
  wine reg add "$key" /v DisplayVersion /d 0.0.1 /f >/dev/null
  (cd "$folder" && exec wine "$programs/Quavora.exe") &
  local app=$!
  if main=$(wait_window "Serach local computer for MP3 files"); then
    wine "$setup" /S >&2 || setup_rc=$?
    wine "$programs/Uninstall.exe" /S "_?=$(winepath -w "$programs")" >&2 || uninstall_rc=$?
    echo "windows installer: while Quavora runs, setup status $setup_rc, uninstaller status $uninstall_rc"
    [ "$setup_rc" = 3 ] && [ "$uninstall_rc" = 3 ] || ok=1
    [ "$(entry DisplayVersion)" = 0.0.1 ] && [ "$(entry DisplayName)" = Quavora ] || ok=1
    cmp -s "$before" "$programs/Quavora.exe" && [ -f "$programs/Uninstall.exe" ] || ok=1
  else
    ok=1
  fi
  wineserver -k 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  rm -f "$before"
  wine reg add "$key" /v DisplayVersion /d "$version" /f >/dev/null
  return "$ok"
}
check "setup and uninstaller refused while Quavora runs, nothing changed" refused_while_running
check "a silent setup once Quavora has ended" [ "$(run "$setup" /S)" = 0 ]

# A reinstall (an upgrade) keeps the user's genre list and brings the program's help.
printf 'My own genre\r\n' >"$folder/genres.txt"
printf 'The help of an older version\r\n' >"$folder/help.txt"
check "silent reinstall" [ "$(run "$setup" /S)" = 0 ]
check "edited genres.txt kept by the reinstall" [ "$(cat "$folder/genres.txt")" = $'My own genre\r' ]
check "help.txt brought by the reinstall" cmp -s "$folder/help.txt" data/help.txt

check "silent uninstall" [ "$(run "$programs/Uninstall.exe" /S)" = 0 ]
check "programs and shortcut removed" test ! -e "$programs" -a ! -e "$shortcut"
check "uninstall entry removed" eval '! wine reg query "$key" >/dev/null 2>&1'
check "edited genres.txt kept by the uninstaller" [ "$(cat "$folder/genres.txt")" = $'My own genre\r' ]

# An older setup's per-machine installation, made by hand: its entry under HKLM and its folder
# under Program Files, with a genre list the user changed there. Silently the setup ends with
# status 2, and interactively it says why and stops when the message is closed; nothing is
# installed. Before it refuses, it copies that genre list to the user's folder where there is
# none, since uninstalling the older Quavora deletes it; a list in the user's folder stays, and
# one the same as the shipped list is not copied.
old_folder="$WINEPREFIX/drive_c/Program Files/Quavora"
mkdir -p "$old_folder"
printf 'An old own genre\r\n' >"$old_folder/genres.txt"
wine reg add "$old_key" /v UninstallString /d '"C:\Program Files\Quavora\Uninstall.exe"' /f >/dev/null
rm -f "$folder/genres.txt"
check "silent setup refused beside a per-machine installation" [ "$(run "$setup" /S)" = 2 ]
check "its changed genre list copied to the user's folder" cmp -s "$old_folder/genres.txt" "$folder/genres.txt"
printf 'My own genre\r\n' >"$folder/genres.txt"
wine reg add "$old_key" /v InstallLocation /d 'C:\Program Files\Quavora' /f >/dev/null
check "silent setup refused again, at the entry's install location" [ "$(run "$setup" /S)" = 2 ]
check "a genre list in the user's folder kept" [ "$(cat "$folder/genres.txt")" = $'My own genre\r' ]
cp data/genres.txt "$old_folder/genres.txt"
rm -f "$folder/genres.txt"
check "silent setup refused beside an unchanged genre list" [ "$(run "$setup" /S)" = 2 ]
check "an unchanged genre list not copied" test ! -e "$folder/genres.txt"
printf 'An old own genre\r\n' >"$old_folder/genres.txt"
wine "$setup" &
starter=$!
refused=false
# A key pressed while the message box is still being drawn is lost on a busy machine, so
# Return is pressed each second until the setup has ended.
if dialog=$(wait_window "Quavora $version Setup"); then
  rc=124
  for _ in $(seq 60); do
    if ! kill -0 "$starter" 2>/dev/null; then
      rc=0
      wait "$starter" || rc=$?
      break
    fi
    xdotool windowfocus "$dialog" key Return 2>/dev/null || true
    sleep 1
  done
  [ "$rc" != 0 ] && [ "$rc" != 124 ] && refused=true
fi
kill "$starter" 2>/dev/null || true
wineserver -k 2>/dev/null || true
check "interactive setup says so and stops" $refused
check "nothing installed beside it" test ! -e "$programs"
check "the genre list copied by the interactive setup" cmp -s "$old_folder/genres.txt" "$folder/genres.txt"
wine reg delete "$old_key" /f >/dev/null
rm -rf "$old_folder"

# Interactively, Return goes through the pages (welcome, folder, install); on the finish page
# it ends the setup and starts Quavora, which must run in the user's folder. Return does
# nothing while the files are copied, so it is pressed until the setup has ended.
interactive() {
  wine "$setup" &
  local starter=$! dialog
  dialog=$(wait_window "Quavora $version Setup") || return 1
  for _ in $(seq 180); do
    kill -0 "$starter" 2>/dev/null || { wait "$starter"; return; }
    xdotool windowfocus "$dialog" key Return 2>/dev/null || true
    sleep 1
  done
  return 1
}
check "the finish page's Start Quavora starts the window in the user's folder" \
  search_in_window interactive
exit "$status"
