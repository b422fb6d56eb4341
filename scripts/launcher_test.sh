#!/usr/bin/env bash
# Tries the installed launcher: the per-user working directory made private only when it is
# missing, a linked one used as it is, fresh copies for missing or dangling files and for a
# pipe or a device in a file's place (never read), HOME from the password database, a relative
# XDG_DATA_HOME ignored, and failures in a message box only where nobody sees standard error,
# or, with no box, in a log in the data folder that a terminal is told of.
# Usage: scripts/launcher_test.sh SCRATCH_DIR LAUNCHER (the launcher as the desktop entry
# names it; the window is the quavora beside it).
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$1
launcher=$2
window=$(dirname "$(readlink -f "$launcher")")/quavora
mkdir -p "$scratch"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen QUAVORA_NO_DIALOG=1

fail() { echo "launcher: $*" >&2; exit 1; }
mode() { stat -L -c %a "$1"; }

# Starts the window through the launcher with the environment given (env's arguments), waits
# until it runs in `dir`, then ends it with SIGTERM, which it must take as a close. The
# window's environment is kept in $scratch/environ.
run_window() {
  local dir=$1 pid
  shift
  env "$@" "$launcher" &
  pid=$!
  for _ in $(seq 1 1200); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$window" ] &&
      [ "$(readlink "/proc/$pid/cwd")" = "$(readlink -f "$dir")" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$window" ] || fail "the window did not start in $dir"
  tr '\0' '\n' < "/proc/$pid/environ" > "$scratch/environ"
  # Time for the window to take its signal handlers before it is asked to close.
  sleep 0.5
  kill -TERM "$pid"
  wait "$pid" || fail "the window ended with status $? on SIGTERM"
}

# A folder that is missing is made, private, with both files.
data=$scratch/fresh
run_window "$data/quavora" XDG_DATA_HOME="$data"
[ "$(mode "$data/quavora")" = 700 ] || fail "a new folder has mode $(mode "$data/quavora")"
for file in genres.txt help.txt; do
  cmp -s "$data/quavora/$file" "data/$file" || fail "$file not copied"
done
# Started again after an update: the user's genre list stays, the help is the installed one.
printf 'My own genre\n' > "$data/quavora/genres.txt"
printf 'The help of an older version\n' > "$data/quavora/help.txt"
run_window "$data/quavora" XDG_DATA_HOME="$data"
[ "$(cat "$data/quavora/genres.txt")" = "My own genre" ] || fail "the edited genres.txt was replaced"
cmp -s "$data/quavora/help.txt" data/help.txt || fail "the older help.txt was kept"

# A folder that exists keeps its mode, also behind a link (the link stays); an edited file
# stays, a dangling link gets a fresh copy in its place.
shared=$scratch/shared
mkdir -p "$shared" "$scratch/linked"
chmod 755 "$shared"
ln -s "$shared" "$scratch/linked/quavora"
printf 'Rock\r\nMy own\r\n' > "$shared/genres.txt"
ln -s "$scratch/gone/help.txt" "$shared/help.txt"
run_window "$scratch/linked/quavora" XDG_DATA_HOME="$scratch/linked"
[ -L "$scratch/linked/quavora" ] || fail "the linked folder is no longer a link"
[ "$(mode "$shared")" = 755 ] || fail "the linked folder went from 755 to $(mode "$shared")"
[ "$(cat "$shared/genres.txt")" = $'Rock\r\nMy own\r' ] || fail "the edited genres.txt was replaced"
[ ! -L "$shared/help.txt" ] && cmp -s "$shared/help.txt" data/help.txt ||
  fail "the dangling help.txt was not replaced by a copy"
rm "$shared/help.txt" "$shared/genres.txt"
ln -s "$scratch/gone/genres.txt" "$shared/genres.txt"
run_window "$shared" XDG_DATA_HOME="$scratch/linked"
[ ! -L "$shared/genres.txt" ] && cmp -s "$shared/genres.txt" data/genres.txt ||
  fail "the dangling genres.txt was not replaced by a copy"
cmp -s "$shared/help.txt" data/help.txt || fail "the missing help.txt was not copied"

# Without HOME the window still gets the user's home, from the password database.
run_window "$data/quavora" -u HOME XDG_DATA_HOME="$data"
home=$(getent passwd "$(id -u)" | cut -d: -f6)
grep -qxF "HOME=$home" "$scratch/environ" || fail "without HOME the window got no HOME=$home"

# A pipe or a device in the place of help.txt or genres.txt is never read (reading would hold
# the launcher or the window for ever): each gets a fresh copy in its place.
odd=$scratch/odd
mkdir -p "$odd/quavora"
mkfifo "$odd/quavora/help.txt"
mkfifo "$odd/quavora/genres.txt"
run_window "$odd/quavora" XDG_DATA_HOME="$odd"
for file in genres.txt help.txt; do
  [ -f "$odd/quavora/$file" ] && [ ! -L "$odd/quavora/$file" ] &&
    cmp -s "$odd/quavora/$file" "data/$file" || fail "the named pipe $file was not replaced by a copy"
done
rm "$odd/quavora/help.txt" "$odd/quavora/genres.txt"
ln -s /dev/zero "$odd/quavora/genres.txt"
ln -s /dev/zero "$odd/quavora/help.txt"
run_window "$odd/quavora" XDG_DATA_HOME="$odd"
for file in genres.txt help.txt; do
  [ -f "$odd/quavora/$file" ] && [ ! -L "$odd/quavora/$file" ] &&
    cmp -s "$odd/quavora/$file" "data/$file" || fail "the device $file was not replaced by a copy"
done

# A relative XDG_DATA_HOME is no setting (the base-directory rules): the default is used, and
# nothing is made below the working directory.
home=$scratch/relative-home
mkdir -p "$home" "$scratch/cwd"
(cd "$scratch/cwd" && run_window "$home/.local/share/quavora" HOME="$home" XDG_DATA_HOME=data)
[ -z "$(ls -A "$scratch/cwd")" ] || fail "a relative XDG_DATA_HOME made $(ls -A "$scratch/cwd")"
cmp -s "$home/.local/share/quavora/help.txt" data/help.txt ||
  fail "with a relative XDG_DATA_HOME the default folder got no help.txt"

# A failure: a message on standard error and status 1, and a message box from the first of
# zenity, kdialog and notify-send that is there, but only with standard error no terminal and
# QUAVORA_NO_DIALOG unset. The PATH holds only what the launcher needs and the boxes given.
tools=$scratch/tools
mkdir -p "$tools"
for tool in dirname readlink mkdir cp rm getent id cut env cmp date; do
  ln -sf "$(command -v "$tool")" "$tools/$tool"
done
: > "$scratch/not-a-folder"
broken=(XDG_DATA_HOME="$scratch/not-a-folder/data")
expected="quavora-launch: cannot make the folder \"$scratch/not-a-folder/data/quavora\": Not a directory"
# Runs the failing launcher with the message boxes named in $1; prints the box that showed
# the message with its arguments, or nothing.
failing() {
  local boxes=$1 path=$tools-$1 status
  shift
  rm -rf "$path" "$scratch/shown"
  mkdir -p "$path"
  for box in $boxes; do
    printf '#!/bin/sh\n{ printf "%%s" "%s"; printf " [%%s]" "$@"; echo; } >> "%s"\n' \
      "$box" "$scratch/shown" > "$path/$box"
    chmod +x "$path/$box"
  done
  set +e
  env "$@" PATH="$path:$tools" "${broken[@]}" "$launcher" 2> "$scratch/stderr"
  status=$?
  set -e
  [ "$status" = 1 ] || fail "a failure ended with status $status"
  [ "$(cat "$scratch/stderr")" = "$expected" ] || fail "a failure said: $(cat "$scratch/stderr")"
  cat "$scratch/shown" 2>/dev/null || true
}
message=${expected#quavora-launch: }
[ -z "$(failing "zenity kdialog notify-send")" ] || fail "a box was shown with QUAVORA_NO_DIALOG set"
[ "$(failing "zenity kdialog notify-send" -u QUAVORA_NO_DIALOG)" = \
  "zenity [--error] [--no-markup] [--title=Quavora] [--text=$message]" ] || fail "no zenity box"
[ "$(failing "kdialog notify-send" -u QUAVORA_NO_DIALOG)" = \
  "kdialog [--title] [Quavora] [--error] [$message]" ] || fail "no kdialog box"
[ "$(failing notify-send -u QUAVORA_NO_DIALOG)" = \
  "notify-send [--app-name=Quavora] [--icon=dialog-error] [Quavora] [$message]" ] ||
  fail "no notification"
[ -z "$(failing "" -u QUAVORA_NO_DIALOG)" ] || fail "something was shown without any box program"
# On a terminal the message is seen where it is written.
rm -f "$scratch/shown"
printf -v command '%q ' env -u QUAVORA_NO_DIALOG PATH="$tools-zenity kdialog notify-send:$tools" \
  "${broken[@]}" "$launcher"
SHELL=/bin/bash script -qec "$command" /dev/null > "$scratch/terminal" < /dev/null || true
grep -qF "$expected" "$scratch/terminal" || fail "on a terminal the failure said: $(cat "$scratch/terminal")"
[ ! -e "$scratch/shown" ] || fail "a box was shown although standard error is a terminal"
# Without a data folder there is no place for a log, and none is made elsewhere.
[ -z "$(find "$scratch" -name quavora-launch.log)" ] || fail "a log was written outside a data folder"

# With no box, the message also goes into a log in the data folder, and a terminal is told
# where; a box that showed it needs no log. Here the data folder is there, and the launcher
# fails on a folder in the place of help.txt, which it cannot replace.
stuck=$scratch/stuck
mkdir -p "$stuck/quavora/help.txt/inside"
broken=(XDG_DATA_HOME="$stuck")
log=$stuck/quavora/quavora-launch.log
expected="quavora-launch: cannot put a fresh copy of help.txt into \"$stuck/quavora\": Is a directory"
logged() { [ -f "$log" ] && [ "$(wc -l < "$log")" = "$1" ] && grep -q " $expected\$" "$log"; }
[ -n "$(failing "zenity" -u QUAVORA_NO_DIALOG)" ] || fail "no zenity box"
[ ! -e "$log" ] || fail "a message that a box showed went into the log too"
[ -z "$(failing "" -u QUAVORA_NO_DIALOG)" ] || fail "something was shown without any box program"
logged 1 || fail "with no box the message is not in $log: $(cat "$log" 2>/dev/null)"
[ -z "$(failing "zenity kdialog notify-send")" ] || fail "a box was shown with QUAVORA_NO_DIALOG set"
logged 2 || fail "with QUAVORA_NO_DIALOG set the message is not in $log"
printf -v command '%q ' env -u QUAVORA_NO_DIALOG PATH="$tools" "${broken[@]}" "$launcher"
SHELL=/bin/bash script -qec "$command" /dev/null > "$scratch/terminal" < /dev/null || true
grep -qF "$expected" "$scratch/terminal" || fail "on a terminal the failure said: $(cat "$scratch/terminal")"
grep -qF "quavora-launch: the message is also in \"$log\"" "$scratch/terminal" ||
  fail "the terminal was not told where the log is: $(cat "$scratch/terminal")"
logged 3 || fail "on a terminal with no box the message is not in $log"
echo "launcher: ok"
