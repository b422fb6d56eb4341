#!/usr/bin/env bash
# Smoke searches with the Windows quavora-search under wine, over a small temporary tree of
# tagged files with set dates. Usage: scripts/windows_smoke.sh BUILD_DIR
set -euo pipefail
# wine maps names and arguments between Unix and Windows by the locale's character set.
export LC_ALL=C.UTF-8 WINEDEBUG=-all

exe=$(realpath "$1")/cli/quavora-search.exe
[ -f "$exe" ] || { echo "windows smoke: $exe was not built" >&2; exit 1; }

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

. "$(dirname "$0")/tagtree.sh"

tagged "$tree/Rock/Track One.mp3" 5767168 TPE1 "The Band" TALB "First Album" TIT2 "Track One" \
  TRCK 1 TCON Rock TYER 2001
tagged "$tree/Rock/Other.MP3" 2000 TPE1 "Someone Else" TALB "Elsewhere" TIT2 "Other" TYER 1999
tagged "$tree/Jazz/Blue $(printf '\316\251').mp3" 3000 TPE1 "The Band" TALB "Second" TIT2 "Blue" \
  TRCK 2 TCON Jazz TYER 2005
tagged "$tree/Jazz/Fresh.mp3" 100 TIT2 "Fresh"
# A Latin-1 "Björk" and a UTF-8 name "Jóga.mp3", for the fold of accents.
tagged "$tree/Pop/J$(printf '\303\263')ga.mp3" 2000 TPE1 "Bj$(printf '\366')rk" TIT2 "Joga" TRCK 1 \
  TYER 1997
printf 'not music' >"$tree/Jazz/notes.txt"
touch -d '2018-11-15 12:00' "$tree/Rock/Track One.mp3" "$tree/Rock/Other.MP3"
touch -d '2020-10-15 12:00' "$tree/Jazz/Blue $(printf '\316\251').mp3"
touch -d '2019-06-01 12:00' "$tree/Pop/J$(printf '\303\263')ga.mp3"

dir=$(winepath -w "$tree" 2>/dev/null)
passes=0
failures=0

# expect NAME EXIT_CODE EXPECTED_OUTPUT -- ARGUMENTS...
expect() {
  local name=$1 code=$2 expected=$3 out rc=0
  shift 4
  out=$(cd "$tree" && wine "$exe" "$@" 2>&1 | tr -d '\r') || rc=$?
  if [ "$rc" -eq "$code" ] && [ "$out" = "$expected" ]; then
    echo "windows smoke: $name: ok"
    passes=$((passes + 1))
  else
    echo "windows smoke: $name: FAILED (exit $rc, wanted $code)" >&2
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$out") >&2 || true
    failures=$((failures + 1))
  fi
}

expect "artist, album/track lines" 0 \
  "The Band, \"First Album\" (Rock , 2001) : 1. Track One
The Band, \"Second\" (Jazz , 2005) : 2. Blue" -- \
  --artist "The Band" --artist-mode equal "$dir"

expect "file date, regional form and decimal comma" 0 \
  "$dir\\Rock\\Other.MP3 (0 MB, last modified 15.11.2018)
$dir\\Rock\\Track One.mp3 (5,5 MB, last modified 15.11.2018)" -- \
  --file-info --date 15.11.2018 --date-mode equal --locale de_DE "$dir"

# wine on Linux keeps no creation time of its own: it reports the last-write time.
expect "creation date, bare names" 0 \
  "Blue $(printf '\316\251') (0 MB, created 10/15/2020)" -- \
  --file-info --names-only --creation-date --date 10/15/2020 --date-mode equal --locale en_US \
  "$dir"

expect "name outside the code page, full path" 0 "$dir\\Jazz\\Blue $(printf '\316\251').mp3" -- \
  --paths --name "$(printf '\316\251')" "$dir\\Jazz"

expect "--fold-all: BJORK finds the accented artist" 0 \
  "Bj$(printf '\303\266')rk, \"\" ( , 1997) : 1. Joga" -- --fold-all --artist BJORK "$dir"

expect "without --fold-all, bjork finds no accented artist" 1 \
  "No MP3 files found whith selected search criteria!" -- --artist bjork "$dir"

expect "--fold-all: joga finds an accented name" 0 \
  "$dir\\Pop\\J$(printf '\303\263')ga.mp3" -- --fold-all --paths --name joga --name-mode equal "$dir"

expect "days since the file date" 0 "$dir\\Jazz\\Fresh.mp3" -- \
  --paths --days 1 --days-mode less "$dir"

expect "no subdirectories, no hits" 1 "No MP3 files found whith selected search criteria!" -- \
  --no-subdirs "$dir"

# Both groups together; "is empty" and "does not contain the text".
expect "file data and tags together" 0 "$dir\\Rock\\Track One.mp3" -- \
  --paths --combine --size 1 --artist "The Band" "$dir"
expect "artist is empty" 0 "$dir\\Jazz\\Fresh.mp3" -- --paths --artist-mode empty "$dir"
expect "artist does not contain the text" 0 "$dir\\Rock\\Other.MP3" -- \
  --paths --artist band --artist-mode not-contains --album "e" "$dir"

# expect_bytes NAME EXPECTED_FILE -- ARGUMENTS...: the exact bytes of standard output, CR
# included, from a run in the tree's directory.
expect_bytes() {
  local name=$1 expected=$2 out rc=0
  shift 3
  out=$(mktemp)
  (cd "$tree" && wine "$exe" "$@" >"$out" 2>/dev/null) || rc=$?
  if [ "$rc" -eq 0 ] && cmp -s "$expected" "$out"; then
    echo "windows smoke: $name: ok"
    passes=$((passes + 1))
  else
    echo "windows smoke: $name: FAILED (exit $rc)" >&2
    diff <(od -c "$expected") <(od -c "$out") >&2 || true
    failures=$((failures + 1))
  fi
  rm -f "$out"
}

# A playlist ends its lines with CR LF on Windows, written as they are: a text-mode standard
# output would make them CR CR LF.
playlist=$(mktemp)
printf '#EXTM3U\r\n#EXTINF:-1,The Band - Track One\r\n%s\r\n#EXTINF:-1,The Band - Blue\r\n%s\r\n' \
  "$dir\\Rock\\Track One.mp3" "$dir\\Jazz\\Blue $(printf '\316\251').mp3" >"$playlist"
expect_bytes "playlist, CR LF line ends" "$playlist" -- \
  --artist "The Band" --artist-mode equal --m3u8 "$dir"
expect_bytes "playlist, relative directory made absolute" "$playlist" -- \
  --artist "The Band" --artist-mode equal --file-info --m3u8 .
rm -f "$playlist"

# Paths ended by NUL bytes, for xargs -0.
nul=$(mktemp)
printf '%s\0%s\0' "$dir\\Rock\\Other.MP3" "$dir\\Rock\\Track One.mp3" >"$nul"
expect_bytes "paths ended by NUL bytes" "$nul" -- --paths -0 "$dir\\Rock"
rm -f "$nul"

# A JSON line: the path's backslashes escaped, the file date in local time with its offset.
offset=$(date -d '2018-11-15 12:00' +%:z)
expect "JSON line of a hit" 0 \
  "{\"path\":\"${dir//\\/\\\\}\\\\Rock\\\\Track One.mp3\",\"name\":\"Track One.mp3\",\"artist\":\"The Band\",\"album\":\"First Album\",\"title\":\"Track One\",\"genre\":\"Rock\",\"track\":1,\"year\":2001,\"size\":5767168,\"date\":\"2018-11-15T12:00:00$offset\",\"length\":null,\"bitrate\":null,\"sample_rate\":null,\"album_artist\":\"\",\"composer\":\"\",\"comment\":\"\"}" -- \
  --json --title "Track One" "$dir"

# Play Time: 100 frames of 128 kbit/s at 44.1 kHz (2.606 s) behind an empty tag; the file of
# one frame has no stream.
timed=$(mktemp -d)
{ printf 'ID3\003\000\000\000\000\000\000'
  for _ in $(seq 100); do printf '\377\373\220\000'; head -c 413 /dev/zero; done; } >"$timed/short.mp3"
{ printf 'ID3\003\000\000\000\000\000\000\377\373\220\000'; head -c 2000 /dev/zero; } >"$timed/none.mp3"
timedDir=$(winepath -w "$timed" 2>/dev/null)
expect "a play-time search" 0 "$timedDir\\short.mp3" -- --length 0:03 --length-mode shorter \
  --paths "$timedDir"
expect "the play time in JSON" 0 \
  "{\"path\":\"${timedDir//\\/\\\\}\\\\short.mp3\",\"name\":\"short.mp3\",\"artist\":\"\",\"album\":\"\",\"title\":\"\",\"genre\":\"\",\"track\":null,\"year\":null,\"size\":41710,\"date\":\"$(date -r "$timed/short.mp3" +%Y-%m-%dT%H:%M:%S%:z)\",\"length\":2.606,\"bitrate\":128,\"sample_rate\":44100,\"album_artist\":\"\",\"composer\":\"\",\"comment\":\"\"}" -- \
  --json --bitrate 128 --bitrate-mode equal "$timedDir"
rm -rf "$timed"

# A file named like a device (CON.mp3; made on Linux, or through "\\?\" on Windows) would open
# the console: it is left out of the listing, and standard error says so.
devices=$(mktemp -d)
printf 'ID3' >"$devices/CON.mp3"
printf 'ID3' >"$devices/fine.mp3"
devicesDir=$(winepath -w "$devices" 2>/dev/null)
expect "a file named like a device is left out and told of" 0 \
  "quavora-search: the file \"$devicesDir\\CON.mp3\" is left out: its name is reserved for a device
$devicesDir\\fine.mp3" -- --paths "$devicesDir"
rm -rf "$devices"

echo "smoke: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
