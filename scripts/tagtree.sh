# Shell functions that write small MP3 files with ID3v2.3 tags, for the Windows stage's
# scripts (sourced).

byte() { printf "\\$(printf '%03o' "$1")"; }
be32() { byte $((($1 >> 24) & 255)); byte $((($1 >> 16) & 255)); byte $((($1 >> 8) & 255)); byte $(($1 & 255)); }
syncsafe() { byte $((($1 >> 21) & 127)); byte $((($1 >> 14) & 127)); byte $((($1 >> 7) & 127)); byte $(($1 & 127)); }

# An ID3v2.3 text frame in ISO-8859-1: FRAME ID TEXT.
frame() {
  printf '%s' "$1"
  be32 $(($(printf '%s' "$2" | wc -c) + 1))
  printf '\000\000\000%s' "$2"
}

# A file with a tag of the frames given as ID TEXT pairs, then SIZE bytes in all:
# tagged PATH SIZE ID TEXT [ID TEXT ...]
tagged() {
  local path=$1 size=$2 frames
  shift 2
  mkdir -p "$(dirname "$path")"
  frames=$(mktemp)
  while [ $# -gt 0 ]; do
    frame "$1" "$2" >>"$frames"
    shift 2
  done
  { printf 'ID3\003\000\000'; syncsafe "$(stat -c %s "$frames")"; cat "$frames"; printf '\377\373\220\000'; } >"$path"
  rm -f "$frames"
  truncate -s "$size" "$path"
}
