#!/usr/bin/env bash
# The differential check of the FLAC, Ogg and MP4 readers: reads the artist, album, title,
# genre, year, track and play time of three sets of files with the readers, with mutagen
# (Debian's python3-mutagen, the reference: mutagen.File(path, easy=True)) and, where TagLib is
# installed, with TagLib, and lists every file whose values differ (bench/format_diff.py tells
# the readers' choices from faults). The sets: the files that the readers' encoder test makes
# (tests/tags/formatencoders_test.cpp), a varied corpus that this script has Debian's encoders
# make and tag (several values of a field, lower-case names, long and non-ASCII values, dates
# and track texts of every form), and the byte-built seeds of the readers' fuzz targets.
# Exit status 1 when a difference from mutagen is a fault. ./test.sh does not run it.
#
#   bench/format_diff.sh [--list N]    N: how many differences of each kind to list
#
# Environment: QUAVORA_DIFF_BUILD (build directory, default build/diff).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

list=(--list 20)
if [ $# -gt 0 ]; then
  [ $# -eq 2 ] && [ "$1" = --list ] || { echo "usage: bench/format_diff.sh [--list N]" >&2; exit 2; }
  list=(--list "$2")
fi

ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev python3-mutagen flac vorbis-tools \
  opus-tools speex ffmpeg
python=/usr/bin/python3  # Debian's, which has python3-mutagen

build=${QUAVORA_DIFF_BUILD:-build/diff}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUAVORA_BUILD_BENCH=ON \
  -DQUAVORA_BUILD_TESTS=ON -DQUAVORA_BUILD_QT=OFF >/dev/null
targets=(quavora-format-values formatencoders_test)
taglib=0
pkg-config --exists taglib && { taglib=1; targets+=(quavora-taglib-format-values); }
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null
build=$(cd "$build" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/fixtures" "$work/varied" "$work/seeds"
QUAVORA_KEEP_FORMAT_FIXTURES="$work/fixtures" "$build/tests/tags/formatencoders_test" >/dev/null

# The varied corpus: each tag set written by each format's own tool.
ffmpeg -nostdin -v error -f lavfi -i "sine=frequency=330:duration=2:sample_rate=44100" -ac 2 \
  -fflags +bitexact -flags:a +bitexact "$work/tone.wav"
long=$(printf 'x%.0s' $(seq 1 600))
tagsets=(
  "ARTIST=Plain|ALBUM=Album|TITLE=Title|GENRE=Rock|DATE=2001|TRACKNUMBER=1"
  "artist=lower case|album=names|title=all|genre=jazz|date=1999-12-31|tracknumber=02/10"
  "ARTIST=One|ARTIST=Two|ARTIST=One|GENRE=Pop|GENRE=Rock|TRACKNUMBER=3|TRACKNUMBER=4"
  "ARTIST=Björk Guðmundsdóttir|TITLE=Jóga|ALBUM=Homogenic ☃|DATE=1997-09-22T00:00:00"
  "ARTIST=  padded  |TITLE=	tab|ALBUM=$long|DATE=May 2004|TRACKNUMBER=x"
  "ARTIST=日本語のアーティスト|TITLE=$long$long|DATE=20|TRACKNUMBER= 7 / 9"
)
n=0
for set in "${tagsets[@]}"; do
  n=$((n + 1))
  IFS='|' read -r -a fields <<<"$set"
  flac_args=() ogg_args=() opus_args=() ff_args=()
  for field in "${fields[@]}"; do
    flac_args+=(-T "$field")
    ogg_args+=(-c "$field")
    opus_args+=(--comment "$field")
    name=${field%%=*} value=${field#*=}
    case ${name,,} in
      artist) key=artist ;; album) key=album ;; title) key=title ;; genre) key=genre ;;
      date) key=date ;; tracknumber) key=track ;; *) key= ;;
    esac
    [ -n "$key" ] && ff_args+=(-metadata "$key=$value")
  done
  flac --silent -f "${flac_args[@]}" -o "$work/varied/set$n.flac" "$work/tone.wav"
  flac --silent -f --ogg "${flac_args[@]}" -o "$work/varied/set$n-flac.oga" "$work/tone.wav"
  oggenc -Q "${ogg_args[@]}" -o "$work/varied/set$n.ogg" "$work/tone.wav"
  opusenc --quiet "${opus_args[@]}" "$work/tone.wav" "$work/varied/set$n.opus"
  ffmpeg -nostdin -v error -y -i "$work/tone.wav" -c:a aac "${ff_args[@]}" "$work/varied/set$n.m4a"
  ffmpeg -nostdin -v error -y -i "$work/tone.wav" -c:a aac -movflags +faststart "${ff_args[@]}" \
    "$work/varied/set$n-faststart.m4a"
  ffmpeg -nostdin -v error -y -i "$work/tone.wav" -c:a alac "${ff_args[@]}" \
    "$work/varied/set$n-alac.m4a"
done

for seed in fuzz/corpus/fuzz_flacfile/*; do cp "$seed" "$work/seeds/$(basename "$seed").flac"; done
for seed in fuzz/corpus/fuzz_oggfile/*; do cp "$seed" "$work/seeds/$(basename "$seed").ogg"; done
for seed in fuzz/corpus/fuzz_mp4file/*; do cp "$seed" "$work/seeds/$(basename "$seed").m4a"; done

status=0
check() {
  local name=$1 root=$2 args=()
  find "$root" -type f \( -iname '*.flac' -o -iname '*.ogg' -o -iname '*.oga' -o -iname '*.opus' \
    -o -iname '*.m4a' \) | LC_ALL=C sort >"$work/$name.paths"
  "$build/bench/quavora-format-values" <"$work/$name.paths" >"$work/$name.ours"
  args=(--name "$name" --ours "$work/$name.ours" "${list[@]}")
  if [ "$taglib" -eq 1 ]; then
    "$build/bench/quavora-taglib-format-values" <"$work/$name.paths" >"$work/$name.taglib" \
      2>/dev/null
    args+=(--taglib "$work/$name.taglib")
  fi
  "$python" bench/format_diff.py "${args[@]}" || status=1
}
check fixtures "$work/fixtures"
check varied "$work/varied"
check seeds "$work/seeds"
exit "$status"
