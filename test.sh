#!/usr/bin/env bash
# Installs what is missing, builds the program and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

# ./test.sh --windows runs the Windows stage instead: cross-build and tests under wine.
# ./test.sh --quick builds and runs the unit tests only, for the edit-test loop.
quick=0
case "${1:-}" in
  "") ;;
  --windows) exec bash scripts/windows.sh ;;
  --quick) quick=1 ;;
  *) echo "usage: ./test.sh [--quick | --windows]" >&2; exit 2 ;;
esac

. scripts/packages.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${DESKTOP_PACKAGES[@]}"

jobs=$(nproc)
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/test -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build/test --output-on-failure -j "$jobs"
[ "$quick" -eq 1 ] && exit 0
# The installed tree: cmake --install into a temporary prefix, then the programs from there.
scripts/installed_test.sh build/test
# The Qt windows under openbox with a panel: fitted into the work area at scale 1 and 1.5.
scripts/workarea_check.sh qt build/test
# The Debian package as scripts/package.sh makes it, checked and unpacked (scripts/deb_test.sh).
scripts/package.sh deb
scripts/deb_test.sh build/package/linux

# Robustness: every test again under AddressSanitizer and UBSan, then each fuzz target for a
# bounded time (scripts/robustness.sh).
scripts/sanitize.sh
scripts/fuzz.sh
