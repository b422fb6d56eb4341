#!/usr/bin/env bash
# Writes the encoder-made MP3 fixtures of the audio stream's tests into tests/tags/audio/:
# each a 1.2-second tone (52920 samples at 44.1 kHz, as many seconds at the other rates) made
# by Debian's lame, ffmpeg and sox. The tests read them as they are; run this again only to
# make them anew (other encoder versions write other bytes) and check the tests' expectations
# with bench/length_diff.sh. Needs lame, ffmpeg and sox (scripts/packages.sh, AUDIO_PACKAGES).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${AUDIO_PACKAGES[@]}"

out=tests/tags/audio
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
rm -f "$out"/*.mp3

seconds=1.2
tone() {  # tone RATE CHANNELS FILE
  sox -n -r "$1" -c "$2" -b 16 "$3" synth "$seconds" sine 330 sine 440 gain -6
}
tone 44100 2 "$work/stereo44.wav"
tone 44100 1 "$work/mono44.wav"

# lame: layer III only; every file but the last carries the Xing or Info frame with the LAME
# tag (encoder delay and padding).
lame --quiet -b 128 "$work/stereo44.wav" "$out/lame-cbr-128.mp3"
lame --quiet -V 4 "$work/stereo44.wav" "$out/lame-vbr-v4.mp3"
lame --quiet --abr 96 "$work/stereo44.wav" "$out/lame-abr-96.mp3"
lame --quiet -b 64 --noreplaygain "$work/stereo44.wav" "$out/lame-noreplaygain-64.mp3"
lame --quiet -m m -b 64 "$work/mono44.wav" "$out/lame-mono-64.mp3"
lame --quiet -m m -V 6 "$work/mono44.wav" "$out/lame-mono-vbr.mp3"
lame --quiet --resample 24 -b 32 "$work/stereo44.wav" "$out/lame-mpeg2-24k.mp3"
lame --quiet -m m --resample 16 -V 7 "$work/mono44.wav" "$out/lame-mpeg2-16k-mono-vbr.mp3"
lame --quiet --resample 11.025 -b 24 "$work/stereo44.wav" "$out/lame-mpeg25-11k.mp3"
lame --quiet -m m --resample 8 -b 8 "$work/mono44.wav" "$out/lame-mpeg25-8k-mono.mp3"
lame --quiet --add-id3v2 --tt "Tagged" --ta "Encoder" -b 96 "$work/stereo44.wav" \
  "$out/lame-id3v2-id3v1-96.mp3"
# Without the Info frame: the play time is estimated from the stream's bytes.
lame --quiet -t -b 128 "$work/stereo44.wav" "$out/lame-cbr-no-info.mp3"

# ffmpeg: its muxer writes an Info frame on CBR (its own "Lavc" tag, whose delay mutagen does
# not read) behind an ID3v2.4 tag; layer II has no VBR header.
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }
ff -i "$work/stereo44.wav" -c:a libmp3lame -b:a 128k "$out/ffmpeg-info-cbr-128.mp3"
ff -i "$work/stereo44.wav" -ar 22050 -c:a libmp3lame -b:a 48k "$out/ffmpeg-mpeg2-22k.mp3"
ff -i "$work/stereo44.wav" -ar 12000 -c:a libmp3lame -b:a 16k "$out/ffmpeg-mpeg25-12k.mp3"
ff -i "$work/stereo44.wav" -c:a mp2 -b:a 192k -f mp2 "$out/ffmpeg-layer2-192.mp3"
ff -i "$work/mono44.wav" -ar 24000 -c:a mp2 -b:a 64k -f mp2 "$out/ffmpeg-layer2-24k-mono.mp3"

# sox, through libmp3lame: MPEG 2 at 16 kHz and a CBR of 32 kbit/s.
sox "$work/stereo44.wav" -r 16000 -C 32 "$out/sox-mpeg2-16k.mp3"

ls -l "$out"
