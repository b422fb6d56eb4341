#!/usr/bin/env bash
# Installs the build in build/test into a temporary prefix and tries the installed tree: the
# files in their places, quavora-search with its module found from its own location, a bare
# copy that names where it looked, and the launcher starting the window in its own directory
# with the user's genre list kept and the help text brought up to date.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/test}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix="$root/prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null

fail() { echo "installed tree: $*" >&2; exit 1; }

for file in bin/quavora bin/quavora-search bin/quavora-launch \
            lib/quavora/quavora-search-regional.so share/quavora/genres.txt \
            share/quavora/help.txt share/applications/quavora.desktop \
            share/icons/hicolor/scalable/apps/quavora.svg share/man/man1/quavora.1 \
            share/man/man1/quavora-launch.1; do
  [ -e "$prefix/$file" ] || fail "$file is missing"
done
grep -qx "Exec=\"$prefix/bin/quavora-launch\"" "$prefix/share/applications/quavora.desktop" ||
  fail "the desktop entry does not start the launcher"
grep -qx "Icon=quavora" "$prefix/share/applications/quavora.desktop" || fail "no icon"

mkdir -p "$root/music"
: > "$root/music/a.mp3"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 HOME="$root/home" TMPDIR="$root/tmp"
mkdir -p "$HOME" "$TMPDIR"

# Through a link, as a copy in a PATH directory would often be: the real location counts.
ln -s "$prefix/bin/quavora-search" "$root/linked-search"
out=$("$root/linked-search" --file-info --names-only "$root/music") || fail "search exit $?"
case "$out" in "a (0 MB, last modified "*) ;; *) fail "unexpected line: $out" ;; esac

# A bare copy without its module: status 4 and the places it looked.
cp "$prefix/bin/quavora-search" "$root/bare-search"
set +e
err=$("$root/bare-search" --file-info "$root/music" 2>&1 >/dev/null)
status=$?
set -e
[ "$status" = 4 ] || fail "bare copy ended with $status"
case "$err" in *"$root/quavora-search-regional.so"*"$root/../lib/quavora/quavora-search-regional.so"*) ;;
  *) fail "bare copy did not name where it looked: $err" ;; esac

# The launcher: a per-user working directory with the two files, the window started in it;
# SIGTERM closes the window, which deletes its list file.
export XDG_DATA_HOME="$root/data"
work="$XDG_DATA_HOME/quavora"
launch() {
  QT_QPA_PLATFORM=offscreen "$prefix/bin/quavora-launch" &
  local pid=$!
  for _ in $(seq 1 200); do
    [ -e "/proc/$pid/cwd" ] && [ "$(readlink "/proc/$pid/cwd")" = "$work" ] &&
      [ "$(readlink "/proc/$pid/exe")" = "$prefix/bin/quavora" ] && break
    sleep 0.05
  done
  [ "$(readlink "/proc/$pid/exe")" = "$prefix/bin/quavora" ] || fail "the window did not start"
  sleep 0.5
  kill -TERM "$pid"
  wait "$pid" || fail "the window ended with status $? on SIGTERM"
}
launch
cmp -s "$work/genres.txt" data/genres.txt || fail "genres.txt not copied"
cmp -s "$work/help.txt" data/help.txt || fail "help.txt not copied"
# Started again after an update: the user's genre list stays, the help is the installed one.
printf 'My own genre\n' >"$work/genres.txt"
printf 'The help of an older version\n' >"$work/help.txt"
launch
[ "$(cat "$work/genres.txt")" = "My own genre" ] || fail "the edited genres.txt was replaced"
cmp -s "$work/help.txt" data/help.txt || fail "the older help.txt was kept"
echo "installed tree: ok"
