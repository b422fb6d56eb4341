#!/usr/bin/env bash
# Builds the packages into build/package/: quavora_<version>_amd64.deb and
# QuavoraSetup-<version>.exe, each from a Release build of its own (build/package/linux, with
# Debian's hardening flags, and build/package/windows, cross-built with mingw-w64). The version
# is the one of project() in CMakeLists.txt.
# Usage: scripts/package.sh [deb|windows]   (without an argument: both)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

which=${1:-all}
case "$which" in all | deb | windows) ;; *)
  echo "usage: scripts/package.sh [deb|windows]" >&2
  exit 2
  ;;
esac
out=build/package
jobs=$(nproc)
mkdir -p "$out"

# Copies the one file that a build's package folder holds for PATTERN into build/package,
# in place of any older version there.
publish() {  # publish BUILD_PACKAGE_DIR PATTERN
  local made=("$1"/$2)
  [ ${#made[@]} -eq 1 ] && [ -f "${made[0]}" ] || { echo "package: no single $2 in $1" >&2; exit 1; }
  rm -f "$out"/$2
  cp "${made[0]}" "$out/"
  echo "package: $out/$(basename "${made[0]}") ($(stat -c %s "${made[0]}") bytes)"
}

if [ "$which" != windows ]; then
  ensure_packages "${BUILD_PACKAGES[@]}" "${DEB_PACKAGES[@]}"
  # The flags Debian builds its packages with (hardening included); CMake takes no CPPFLAGS.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
  ldflags=$(dpkg-buildflags --get LDFLAGS)
  build=$out/linux
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUAVORA_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$cflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags"
  cmake --build "$build" -j "$jobs"
  cmake --build "$build" --target deb
  publish "$build/package" 'quavora_*_amd64.deb'
fi

if [ "$which" != deb ]; then
  ensure_packages "${SETUP_PACKAGES[@]}"
  build=$out/windows
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DQUAVORA_BUILD_QT=OFF -DQUAVORA_BUILD_TESTS=OFF
  cmake --build "$build" -j "$jobs"
  cmake --build "$build" --target setup
  publish "$build/package" 'QuavoraSetup-*.exe'
fi
