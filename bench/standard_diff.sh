#!/usr/bin/env bash
# The differential check of the standard tag reading (--standard-tags): reads the artist,
# album, title, track, album artist, composer and comment of every file of the 7500-file
# benchmark corpus and of every tag fixture of the tag tests with this reading, with mutagen
# (Debian's python3-mutagen, the reference) and, where TagLib is installed, with TagLib (the
# first four values), and lists every file whose values differ (bench/standard_diff.py tells
# the reading's choices from faults). Exit status 1 when a difference from mutagen is a fault.
# ./test.sh does not run it.
#
#   bench/standard_diff.sh [--list N]    N: how many differences of each kind to list
#
# Environment: QUAVORA_DIFF_BUILD (build directory, default build/diff), QUAVORA_BENCH_CORPORA
# and QUAVORA_BENCH_SEED (where the corpus is generated once and reused, as for bench/run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

list=(--list 20)
if [ $# -gt 0 ]; then
  [ $# -eq 2 ] && [ "$1" = --list ] || { echo "usage: bench/standard_diff.sh [--list N]" >&2; exit 2; }
  list=(--list "$2")
fi

# The bench build needs Google Benchmark to configure; TagLib is the optional second column.
ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev python3-mutagen
python=/usr/bin/python3  # Debian's, which has python3-mutagen

build=${QUAVORA_DIFF_BUILD:-build/diff}
corpora=${QUAVORA_BENCH_CORPORA:-${TMPDIR:-/tmp}/quavora-bench}
seed=${QUAVORA_BENCH_SEED:-42}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUAVORA_BUILD_BENCH=ON \
  -DQUAVORA_BUILD_TESTS=ON -DQUAVORA_BUILD_QT=OFF >/dev/null
targets=(make_corpus quavora-tag-values id3v2_test standardreading_test)
taglib=0
pkg-config --exists taglib && { taglib=1; targets+=(quavora-taglib-values); }
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null
build=$(cd "$build" && pwd)

# The corpus of bench/run.sh, generated unless one with the same identity is there.
mkdir -p "$corpora"
corpus="$(cd "$corpora" && pwd)/corpus-7500-seed$seed"
stamp=$("$build/bench/make_corpus" --count 7500 --seed "$seed" --stamp)
if [ ! -f "$corpus/corpus.stamp" ] || [ "$(cat "$corpus/corpus.stamp")" != "$stamp" ]; then
  rm -rf "$corpus"
  "$build/bench/make_corpus" --count 7500 --seed "$seed" --output "$corpus" >&2
fi

# The tests keep a copy of each tag file they write (tests/tags/keptfixtures.h).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/fixtures"
for test in id3v2_test standardreading_test; do
  QUAVORA_KEEP_TAG_FIXTURES="$work/fixtures" "$build/tests/tags/$test" >/dev/null
done

status=0
check() {
  local name=$1 root=$2 args=()
  find "$root" -type f -iname '*.mp3' | LC_ALL=C sort >"$work/$name.paths"
  "$build/bench/quavora-tag-values" <"$work/$name.paths" >"$work/$name.ours"
  args=(--name "$name" --ours "$work/$name.ours" "${list[@]}")
  if [ "$taglib" -eq 1 ]; then
    "$build/bench/quavora-taglib-values" <"$work/$name.paths" >"$work/$name.taglib" 2>/dev/null
    args+=(--taglib "$work/$name.taglib")
  fi
  "$python" bench/standard_diff.py "${args[@]}" || status=1
}
check corpus "$corpus"
check fixtures "$work/fixtures"
exit "$status"
