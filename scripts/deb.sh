#!/usr/bin/env bash
# Makes the Debian package of a Linux build from its install tree: everything that
# `cmake --install` puts under /usr, the programs stripped there (the build keeps them whole for
# debugging), manual pages compressed, the copyright file and the changelog, and Depends as
# dpkg-shlibdeps computes it from the programs. Writes BUILD/package/quavora_VERSION_<arch>.deb.
# Usage: scripts/deb.sh BUILD VERSION; the build's target "deb" runs it after the build.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
version=$2
out=$build/package
# dpkg-shlibdeps and dpkg-gencontrol work in a folder that holds debian/control and
# debian/changelog, with the package's tree in debian/quavora.
work=$build/package-work
root=debian/quavora
rm -rf "$work" "$out"
mkdir -p "$work/debian" "$out"
cp "$source/data/debian/control" "$source/data/debian/changelog" "$work/debian/"
cd "$work"

logged=$(dpkg-parsechangelog -S Version)
if [ "$logged" != "$version" ]; then
  echo "deb: the latest entry of data/debian/changelog is $logged, the project's version is" \
    "$version: add an entry for $version" >&2
  exit 1
fi

DESTDIR="$work/$root" cmake --install "$build" --prefix /usr >/dev/null
# Manual pages compressed, and a page that is a link to another then names the compressed one.
if [ -d "$root/usr/share/man" ]; then
  find "$root/usr/share/man" -type f ! -name '*.gz' -exec gzip -9n {} +
  find "$root/usr/share/man" -type l ! -name '*.gz' -print0 | while IFS= read -r -d '' link; do
    ln -s "$(readlink "$link").gz" "$link.gz"
    rm "$link"
  done
fi
doc=$root/usr/share/doc/quavora
mkdir -p "$doc"
cp "$source/data/debian/copyright" "$doc/copyright"
gzip -9nc "$source/data/debian/changelog" >"$doc/changelog.gz"

# Modes as Debian has them: programs 0755, every other file 0644 (a loaded module too).
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root"/usr/bin/*

# DEBIAN marks the package's root for dpkg-shlibdeps.
mkdir -m 0755 "$root/DEBIAN"
elves=()
while IFS= read -r -d '' file; do
  readelf -h "$file" >/dev/null 2>&1 && elves+=("$file")
done < <(find "$root" -type f -print0)
# Stripped as Debian strips: debugging symbols and the compiler's notes go; a shared object
# keeps only the symbols it is linked by.
for file in "${elves[@]}"; do
  case "$file" in
    *.so) strip --remove-section=.comment --remove-section=.note --strip-unneeded "$file" ;;
    *) strip --remove-section=.comment --remove-section=.note "$file" ;;
  esac
done
dpkg-shlibdeps -Tdebian/substvars "${elves[@]}"
dpkg-gencontrol -pquavora -P"$root" -Tdebian/substvars
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

# The files' times are the changelog entry's, so the same sources give the same package.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -S Timestamp)
export SOURCE_DATE_EPOCH
find "$root" -newermt "@$SOURCE_DATE_EPOCH" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
dpkg-deb --root-owner-group -Zxz --build "$root" "$out" >/dev/null
echo "deb: $(ls "$out"/*.deb)"
