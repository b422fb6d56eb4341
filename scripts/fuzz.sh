#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for FUZZ_SECONDS on a copy of its seed corpus,
# so the committed corpus never changes during a run. A crash, a leak, a timeout or any
# sanitizer report fails the stage; the input that caused it is kept under build/fuzz/run/.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
. scripts/robustness.sh

ensure_packages cmake make "${ROBUSTNESS_PACKAGES[@]}"

jobs=$(nproc)
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$ROBUSTNESS_CXX" \
  -DQUAVORA_BUILD_FUZZ=ON -DQUAVORA_BUILD_QT=OFF -DQUAVORA_BUILD_TESTS=OFF
# The build lists its fuzz targets; each has its seed corpus in fuzz/corpus/<target>/.
mapfile -t targets < build/fuzz/fuzz/targets.txt
cmake --build build/fuzz -j "$jobs" --target "${targets[@]}"

# Some targets write each input to a file: a memory file system makes that ten times faster.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  fuzz_tmp=$(mktemp -d /dev/shm/quavora-fuzz.XXXXXX)
  trap 'rm -rf "$fuzz_tmp"' EXIT
  export TMPDIR=$fuzz_tmp
fi

bin=$PWD/build/fuzz/fuzz
failed=()
for target in "${targets[@]}"; do
  run=build/fuzz/run/$target
  rm -rf "$run"
  mkdir -p "$run/corpus" "$run/artifacts"
  if [ ! -d "fuzz/corpus/$target" ]; then
    echo "FAILED: $target has no seed corpus in fuzz/corpus/$target" >&2
    failed+=("$target")
    continue
  fi
  cp -R "fuzz/corpus/$target/." "$run/corpus/"
  echo "Fuzzing $target for ${FUZZ_SECONDS}s"
  if ! (cd "$run" && "$bin/$target" -max_total_time="$FUZZ_SECONDS" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=artifacts/ corpus \
      >log.txt 2>&1); then
    echo "FAILED: $target (log and input in $run)" >&2
    tail -n 60 "$run/log.txt" >&2
    failed+=("$target")
  else
    grep -E '^stat::number_of_executed_units' "$run/log.txt" || true
  fi
done

echo "Fuzz stage: ${SECONDS}s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
