#!/usr/bin/env bash
# Installs the build in build/test into a temporary prefix and tries the installed tree: the
# files in their places (the manual page and completions where man and the shells look), a
# desktop entry that the rules read back as the launcher's path, quavora-search with its module
# found from its own location, a bare copy that names where it looked, and the launcher
# (scripts/launcher_test.sh). The prefix holds a blank, a quote, a dollar and a percent sign,
# which the entry must escape and nothing may take as its own.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/test}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix="$root/pre fix \"q\" \$HOME 100%"
cmake --install "$build" --prefix "$prefix" > /dev/null

fail() { echo "installed tree: $*" >&2; exit 1; }

for file in bin/quavora bin/quavora-search bin/quavora-launch \
            lib/quavora/quavora-search-regional.so share/quavora/genres.txt \
            share/quavora/help.txt share/applications/quavora.desktop \
            share/icons/hicolor/scalable/apps/quavora.svg share/man/man1/quavora.1 \
            share/man/man1/quavora-launch.1 share/man/man1/quavora-search.1 \
            share/bash-completion/completions/quavora-search \
            share/zsh/vendor-completions/_quavora-search \
            share/fish/vendor_completions.d/quavora-search.fish; do
  [ -e "$prefix/$file" ] || fail "$file is missing"
done
entry="$prefix/share/applications/quavora.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
grep -qx "Icon=quavora" "$entry" || fail "no icon"

# The words of an Exec value, as the Desktop Entry rules read it, into EXEC_WORDS: first the
# string escapes (\\ \s \n \t \r), then the arguments, quoted ones with \" \` \$ \\ inside,
# and %% for a percent sign. A field code or a bad escape fails.
exec_words() {
  local value=$1 string="" word="" c i inword=0 quoted=0
  EXEC_WORDS=()
  for ((i = 0; i < ${#value}; i++)); do
    c=${value:i:1}
    if [ "$c" = '\' ]; then
      i=$((i + 1))
      case ${value:i:1} in
        s) c=' ' ;; n) c=$'\n' ;; t) c=$'\t' ;; r) c=$'\r' ;; '\') c='\' ;; *) return 1 ;;
      esac
    fi
    string+=$c
  done
  for ((i = 0; i < ${#string}; i++)); do
    c=${string:i:1}
    if [ "$c" = % ]; then
      i=$((i + 1))
      [ "${string:i:1}" = % ] || return 1
      word+=%
      inword=1
    elif ((quoted)); then
      case $c in
        '"') quoted=0 ;;
        '\')
          i=$((i + 1))
          c=${string:i:1}
          case $c in '"' | '`' | '$' | '\') word+=$c ;; *) return 1 ;; esac
          ;;
        *) word+=$c ;;
      esac
    else
      case $c in
        ' ')
          ((inword)) && EXEC_WORDS+=("$word")
          word="" inword=0
          ;;
        '"') quoted=1 inword=1 ;;
        [$'\t\n'\'\\\>\<~\|\&\;\$\*\?\#\(\)\`]) return 1 ;;
        *) word+=$c inword=1 ;;
      esac
    fi
  done
  ((quoted)) && return 1
  ((inword)) && EXEC_WORDS+=("$word")
  return 0
}
exec_value=$(sed -n 's/^Exec=//p' "$entry")
exec_words "$exec_value" || fail "the entry's Exec= breaks the rules: $exec_value"
[ ${#EXEC_WORDS[@]} = 1 ] && [ "${EXEC_WORDS[0]}" = "$prefix/bin/quavora-launch" ] ||
  fail "the entry's Exec= names ${EXEC_WORDS[*]}, not the launcher: $exec_value"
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

# The launcher, started as the entry names it.
scripts/launcher_test.sh "$root/launcher" "${EXEC_WORDS[0]}"
echo "installed tree: ok"
