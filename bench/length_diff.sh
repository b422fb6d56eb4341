#!/usr/bin/env bash
# The differential check of the audio stream's properties: reads the play time, bitrate and
# sample rate of every file of the 7500-file benchmark corpus, of the encoder-made fixtures
# (tests/tags/audio) and of the byte-built files of the stream reader's tests with this
# program's reader, with mutagen (Debian's python3-mutagen, MP3(path).info) and, where TagLib is
# installed (libtag1-dev), with TagLib; it lists every file whose play time differs by more than
# 0.5 s, its bitrate by more than 1 kbit/s or its sample rate at all, with its reason
# (bench/length_diff.py). Exit status 1 when a difference from mutagen has no known reason.
# ./test.sh does not run it.
#
#   bench/length_diff.sh [--list N]    N: how many files of each reason to list
#
# Environment: QUAVORA_DIFF_BUILD (build directory, default build/diff), QUAVORA_BENCH_CORPORA
# and QUAVORA_BENCH_SEED (where the corpus is generated once and reused, as for bench/run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

list=(--list 20)
if [ $# -gt 0 ]; then
  [ $# -eq 2 ] && [ "$1" = --list ] || { echo "usage: bench/length_diff.sh [--list N]" >&2; exit 2; }
  list=(--list "$2")
fi

ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev python3-mutagen
python=/usr/bin/python3  # Debian's, which has python3-mutagen

build=${QUAVORA_DIFF_BUILD:-build/diff}
corpora=${QUAVORA_BENCH_CORPORA:-${TMPDIR:-/tmp}/quavora-bench}
seed=${QUAVORA_BENCH_SEED:-42}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUAVORA_BUILD_BENCH=ON \
  -DQUAVORA_BUILD_TESTS=ON -DQUAVORA_BUILD_QT=OFF >/dev/null
targets=(make_corpus quavora-audio-values mpegaudio_test)
taglib=0
pkg-config --exists taglib && { taglib=1; targets+=(quavora-taglib-audio); }
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null
build=$(cd "$build" && pwd)

mkdir -p "$corpora"
corpus="$(cd "$corpora" && pwd)/corpus-7500-seed$seed"
stamp=$("$build/bench/make_corpus" --count 7500 --seed "$seed" --stamp)
if [ ! -f "$corpus/corpus.stamp" ] || [ "$(cat "$corpus/corpus.stamp")" != "$stamp" ]; then
  rm -rf "$corpus"
  "$build/bench/make_corpus" --count 7500 --seed "$seed" --output "$corpus" >&2
fi

# The reader's tests keep a copy of each file they build (tests/tags/mpegaudio_test.cpp).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/built"
QUAVORA_KEEP_AUDIO_FIXTURES="$work/built" "$build/tests/tags/mpegaudio_test" >/dev/null

status=0
check() {
  local name=$1 root=$2
  find "$root" -type f -iname '*.mp3' | LC_ALL=C sort >"$work/$name.paths"
  "$build/bench/quavora-audio-values" <"$work/$name.paths" >"$work/$name.ours"
  local args=(--name "$name" --ours "$work/$name.ours" "${list[@]}")
  if [ "$taglib" -eq 1 ]; then
    "$build/bench/quavora-taglib-audio" <"$work/$name.paths" >"$work/$name.taglib" 2>/dev/null
    args+=(--taglib "$work/$name.taglib")
  fi
  "$python" bench/length_diff.py "${args[@]}" || status=1
}
check corpus "$corpus"
check encoder-fixtures tests/tags/audio
check built-fixtures "$work/built"
exit "$status"
