#!/usr/bin/env bash
# Builds the whole program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (no recovery: the first report fails the test that caused it) and runs every test; then the
# tests of the threaded search with ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
. scripts/robustness.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${ROBUSTNESS_PACKAGES[@]}"

sanitize_flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
jobs=$(nproc)
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$ROBUSTNESS_CXX" \
  -DCMAKE_CXX_FLAGS="$sanitize_flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build/asan -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build/asan --output-on-failure -j "$jobs"

# ThreadSanitizer over the tests whose searches read files in several threads: those of the
# CTest label "threaded" (tests/CMakeLists.txt), whose time limits are raised for the slower
# build.
tsan_flags="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUAVORA_BUILD_QT=OFF \
  -DCMAKE_CXX_COMPILER="$ROBUSTNESS_CXX" \
  -DCMAKE_CXX_FLAGS="$tsan_flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DQUAVORA_FAULT_TEST_TIMEOUT=1500
# The programs of those tests: each test is named after its program's target, a variant with
# another reader count after it (NAME.readers-N). CTest lists the names before anything is
# built (the commands it shows stay empty until the programs exist).
mapfile -t tsan_targets < <(ctest --test-dir build/tsan -N -L threaded |
  sed -n 's/^ *Test *#[0-9]*: \([^ ]*\).*/\1/p' | sed 's/\.readers-[0-9]*$//' | sort -u)
[ ${#tsan_targets[@]} -gt 0 ] || { echo "no tests labelled threaded" >&2; exit 1; }
cmake --build build/tsan -j "$jobs" --target "${tsan_targets[@]}"
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L threaded
echo "Sanitizer stage: ${SECONDS}s"
