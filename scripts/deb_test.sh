#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh made: its name, fields and Depends, its
# file list against the build's install tree, lintian (no error; each warning named in
# docs/install.md's section "The Debian package"), and, unpacked into a scratch folder,
# quavora-search from it.
# Usage: scripts/deb_test.sh [BUILD]   (BUILD: the Linux build it was made from,
# build/package/linux by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/package/linux}
debs=(build/package/quavora_*_amd64.deb)
fail() { echo "deb: $*" >&2; exit 1; }
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one package in build/package: ${debs[*]}"
deb=${debs[0]}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

field() { dpkg-deb -f "$deb" "$1"; }
version=$(field Version)
[ "$(basename "$deb")" = "quavora_${version}_amd64.deb" ] || fail "$deb is not named for version $version"
[ "$(field Package)" = quavora ] && [ "$(field Architecture)" = amd64 ] || fail "wrong package or architecture"
# dpkg-shlibdeps names each library package with the version its symbols need.
depends=$(field Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  [[ ", $depends," == *", $library (>= "* ]] || fail "Depends lacks $library: $depends"
done
echo "deb: $(basename "$deb"), Depends: $depends"

# Every file of the install tree is in the package (manual pages compressed), nothing more than
# it and the two documents, all owned by root.
listing=$(dpkg-deb -c "$deb")
if grep -v ' root/root ' <<<"$listing" >/dev/null; then fail "files not owned by root"; fi
packaged=$(awk '{print $6}' <<<"$listing" | sed -n 's|^\./||p' | grep -v -e '/$' -e '^$' | LC_ALL=C sort)
DESTDIR="$scratch/tree" cmake --install "$build" --prefix /usr >/dev/null
expected=$({
  (cd "$scratch/tree" && find usr ! -type d) | sed -E 's|^(usr/share/man/.*\.[0-9])$|\1.gz|'
  printf '%s\n' usr/share/doc/quavora/copyright usr/share/doc/quavora/changelog.gz
} | LC_ALL=C sort)
[ "$packaged" = "$expected" ] ||
  fail "the files differ from the install tree's: $(diff <(echo "$expected") <(echo "$packaged") | grep '^[<>]' | tr '\n' ' ')"
required=(usr/bin/quavora usr/bin/quavora-search usr/bin/quavora-launch
  usr/lib/quavora/quavora-search-regional.so usr/share/quavora/genres.txt
  usr/share/quavora/help.txt usr/share/applications/quavora.desktop
  usr/share/icons/hicolor/scalable/apps/quavora.svg usr/share/man/man1/quavora.1.gz)
# quavora-search's manual page and its completions for the three shells.
required+=(usr/share/man/man1/quavora-search.1.gz
  usr/share/bash-completion/completions/quavora-search
  usr/share/zsh/vendor-completions/_quavora-search
  usr/share/fish/vendor_completions.d/quavora-search.fish)
for file in "${required[@]}"; do
  grep -qx "$file" <<<"$packaged" || fail "$file is missing"
done
# The stripped programs: no symbol table left.
dpkg-deb -x "$deb" "$scratch/root"
for file in usr/bin/quavora usr/bin/quavora-search usr/lib/quavora/quavora-search-regional.so; do
  if readelf -S "$scratch/root/$file" | grep -q '\.symtab'; then fail "$file is not stripped"; fi
done

# lintian: no error, and each warning one that docs/install.md names with its reason.
report=$(lintian "$deb" 2>&1 | grep -v '^running with root privileges' || true)
if [ -n "$report" ]; then sed 's/^/deb: lintian: /' <<<"$report"; else echo "deb: lintian: no tags"; fi
if grep -q '^E: ' <<<"$report"; then fail "lintian reports errors"; fi
notes=$(sed -n '/^## The Debian package/,/^## /p' docs/install.md)
[ -n "$notes" ] || fail "docs/install.md has no section \"The Debian package\""
while read -r tag; do
  grep -qF "\`$tag\`" <<<"$notes" || fail "lintian's warning $tag is not named in docs/install.md"
done < <(sed -n 's/^W: [^ ]* \([^ ]*\).*/\1/p' <<<"$report" | sort -u)

# Unpacked, quavora-search runs from the package's tree and finds its regional module there.
out=$("$scratch/root/usr/bin/quavora-search" --version) || fail "--version ended with $?"
[[ "$out" == *"$version"* ]] || fail "--version prints '$out', the package is $version"
mkdir -p "$scratch/music"
: >"$scratch/music/a.mp3"
out=$(LC_ALL=C.UTF-8 "$scratch/root/usr/bin/quavora-search" --file-info --names-only "$scratch/music") ||
  fail "a search with the regional module ended with $?"
case "$out" in "a (0 MB, last modified "*) ;; *) fail "unexpected line: $out" ;; esac
grep -q '^Exec=.*/usr/bin/quavora-launch' "$scratch/root/usr/share/applications/quavora.desktop" ||
  fail "the desktop entry does not start /usr/bin/quavora-launch"
echo "deb: ok ($(stat -c %s "$deb") bytes)"
