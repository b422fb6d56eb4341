#!/usr/bin/env bash
# Makes the tree of FLAC, Ogg Vorbis, Opus, M4A (AAC and ALAC) and MP3 files that the tests of
# "Search also FLAC, Ogg, Opus and M4A files" search, with Debian's encoders (flac,
# vorbis-tools, opus-tools, ffmpeg, lame): scripts/make_format_tree.sh DIR. Each file is a
# second of a tone, tagged by its encoder. Exit status 77, with a line naming the package, when
# an encoder is missing; 1 when one fails.
set -euo pipefail

dir=${1:?usage: scripts/make_format_tree.sh DIR}
for tool in flac:flac oggenc:vorbis-tools opusenc:opus-tools ffmpeg:ffmpeg lame:lame; do
  if ! command -v "${tool%%:*}" >/dev/null; then
    echo "${tool%%:*} is not installed (Debian package ${tool#*:})" >&2
    exit 77
  fi
done

mkdir -p "$dir/Rock" "$dir/Jazz"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tone=$scratch/tone.wav
ffmpeg -nostdin -v error -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=1" \
  -ac 2 -fflags +bitexact -flags:a +bitexact -y "$tone"

artist="Mixed Artist"
# Album names order the album/track lines: FLAC, M4A (AAC), M4A (ALAC), MP3, Ogg, Opus.
flac --silent -f -T "ARTIST=$artist" -T "ALBUM=A Flac" -T "TITLE=Lossless" -T "TRACKNUMBER=1" \
  -T "GENRE=Rock" -T "DATE=2001" -o "$dir/Rock/lossless.flac" "$tone"
ffmpeg -nostdin -v error -y -i "$tone" -c:a aac -b:a 96k -metadata "artist=$artist" \
  -metadata "album=B M4a" -metadata "title=Bought" -metadata "track=2/9" -metadata "genre=Pop" \
  -metadata "date=2002" "$dir/Rock/bought.m4a"
# ALAC with moov at the front, and an upper-case extension.
ffmpeg -nostdin -v error -y -i "$tone" -c:a alac -movflags +faststart \
  -metadata "artist=$artist" -metadata "album=C Alac" -metadata "title=Ripped" \
  -metadata "track=3" -metadata "genre=Jazz" -metadata "date=2003" "$dir/Jazz/RIPPED.M4A"
lame --quiet --tt "Classic" --ta "$artist" --tl "D Mp3" --tn 4 --ty 2004 --tg Rock \
  "$tone" "$dir/Rock/classic.mp3"
oggenc -Q -a "$artist" -l "E Ogg" -t "Downloaded" -N 5 -G Jazz -d 2005 -o "$dir/Jazz/downloaded.ogg" \
  "$tone"
opusenc --quiet --artist "$artist" --album "F Opus" --title "Recorded" --tracknumber 6 \
  --genre Jazz --date 2006 "$tone" "$dir/Jazz/recorded.opus"
# Another artist in every format but one, and a file of no format read.
flac --silent -f -T "ARTIST=Someone Else" -T "ALBUM=Other" -o "$dir/Rock/other.flac" "$tone"
oggenc -Q -a "Someone Else" -l "Other" -o "$dir/Jazz/other.oga" "$tone"
lame --quiet --ta "Someone Else" --tl "Other" "$tone" "$dir/Rock/other.mp3"
cp "$tone" "$dir/Rock/tone.wav"
