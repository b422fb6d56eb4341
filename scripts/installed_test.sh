#!/usr/bin/env bash
# Installs the build in build/test into a temporary prefix and tries the installed tree: the
# files in their places (the manual page and completions where man and the shells look),
# quavora-search with its module found from its own location, a bare copy that names where it
# looked, and the launcher starting the window in its own directory.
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
            share/icons/hicolor/scalable/apps/quavora.svg share/man/man1/quavora-search.1 \
            share/bash-completion/completions/quavora-search \
            share/zsh/vendor-completions/_quavora-search \
            share/fish/vendor_completions.d/quavora-search.fish; do
  [ -e "$prefix/$file" ] || fail "$file is missing"
done
grep -qx "Exec=\"$prefix/bin/quavora-launch\"" "$prefix/share/applications/quavora.desktop" ||
  fail "the desktop entry does not start the launcher"
grep -qx "Icon=quavora" "$prefix/share/applications/quavora.desktop" || fail "no icon"
# man finds the page by its name under the prefix, and the completion registers itself.
[ "$(MANPATH="$prefix/share/man" man -w quavora-search)" = "$prefix/share/man/man1/quavora-search.1" ] ||
  fail "man does not find quavora-search(1)"
bash -c '. "$1" && complete -p quavora-search' sh "$prefix/share/bash-completion/completions/quavora-search" |
  grep -q "_quavora_search" || fail "the bash completion does not register"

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
QT_QPA_PLATFORM=offscreen "$prefix/bin/quavora-launch" &
pid=$!
for _ in $(seq 1 200); do
  [ -e "/proc/$pid/cwd" ] && [ "$(readlink "/proc/$pid/cwd")" = "$XDG_DATA_HOME/quavora" ] &&
    [ "$(readlink "/proc/$pid/exe")" = "$prefix/bin/quavora" ] && break
  sleep 0.05
done
[ "$(readlink "/proc/$pid/exe")" = "$prefix/bin/quavora" ] || fail "the window did not start"
cmp -s "$XDG_DATA_HOME/quavora/genres.txt" data/genres.txt || fail "genres.txt not copied"
cmp -s "$XDG_DATA_HOME/quavora/help.txt" data/help.txt || fail "help.txt not copied"
sleep 0.5
kill -TERM "$pid"
wait "$pid" || fail "the window ended with status $? on SIGTERM"
echo "installed tree: ok"
