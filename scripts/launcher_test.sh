#!/usr/bin/env bash
# Tries the installed launcher: the per-user working directory made private only when it is
# missing, a linked one used as it is, fresh copies for missing or dangling files, HOME from
# the password database, and failures in a message box only where nobody sees standard error.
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

# A failure: a message on standard error and status 1, and a message box from the first of
# zenity, kdialog and notify-send that is there, but only with standard error no terminal and
# QUAVORA_NO_DIALOG unset. The PATH holds only what the launcher needs and the boxes given.
tools=$scratch/tools
mkdir -p "$tools"
for tool in dirname readlink mkdir cp rm getent id cut env; do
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
echo "launcher: ok"
