#!/usr/bin/env bash
# The Qt window on a slow share, driven by the keyboard as a user would: the 7500-file corpus
# mounted through quavora-slowfs (5 ms per request unless given) as the search directory
# (~/Music of a home of its own), a tag search started with Enter, the screen taken at 1.0 s
# and 1.9 s of the run, Esc at 2 s, then a letter typed into the artist edit and the screen
# taken again within 3 s. It says whether the help memo was repainted between the first two
# pictures, whether the typing shows, and whether a results window appeared; the pictures
# stay in the output directory.
#   bench/window_share.sh [MICROSECONDS] [OUTPUT_DIR]
# Needs FUSE (see bench/run.sh --share), Xvfb, xdotool and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
delay_us=${1:-5000}
out=$(realpath -m "${2:-build/bench/window-share}")
window=build/test/app/quavora
[ -x "$window" ] || { echo "bench/window_share.sh: build the window first (./test.sh --quick)" >&2; exit 1; }
for tool in Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null || { echo "bench/window_share.sh: $tool is missing" >&2; exit 1; }
done

rm -rf "$out"
mkdir -p "$out/home" "$out/work"
music="$out/home/Music"
display=:$((90 + RANDOM % 100))
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  fusermount3 -u "$music" 2>/dev/null || true
}
trap cleanup EXIT
bench/run.sh --share-mount "$music" "$delay_us" >"$out/mount.log"
Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$out/work" && HOME="$out/home" QT_QPA_PLATFORM=xcb exec "$root/$window") &
pids+=($!)
app=$!
main=
for _ in $(seq 100); do
  main=$(xdotool search --onlyvisible --pid "$app" --name "Serach local computer" 2>/dev/null | head -1) &&
    [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || { echo "bench/window_share.sh: the main window did not show" >&2; exit 1; }
sleep 1
xdotool windowfocus --sync "$main"
windows_before=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | wc -l)

# The focus starts on "Search file data": Down selects "Search MP3 tags", Tab goes to "Artist
# name", Space checks it, Tab Tab reach its edit.
xdotool key Down Tab space Tab Tab type a
sleep 0.5
geometry=$(xdotool getwindowgeometry --shell "$main")
eval "$geometry"
shot() { import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$out/$1.png"; }
shot before
start=$(date +%s.%N)
xdotool key Return
at() {  # at SECONDS: sleeps until that time of the run
  local wait
  wait=$(echo "$start + $1 - $(date +%s.%N)" | bc)
  [ "${wait:0:1}" = "-" ] || sleep "$wait"
}
at 1.0 && shot at-1.0s
at 1.9 && shot at-1.9s
at 2.0 && xdotool key Escape
# The places of the help memo, the artist edit and the Search button, under the menu bar.
menu=$((HEIGHT - 719))
memo="440x57+16+$((648 + menu))"
edit="200x31+256+$((368 + menu))"
button="96x31+856+$((674 + menu))"
changed() {  # changed A B REGION: the number of pixels of the region that differ
  convert "$out/$1.png" -crop "$3" +repage "$out/crop-a.png"
  convert "$out/$2.png" -crop "$3" +repage "$out/crop-b.png"
  compare -metric AE "$out/crop-a.png" "$out/crop-b.png" null: 2>&1 | cut -d' ' -f1 || true
}
# The run has ended when the button reads "Search" again.
ended=
for _ in $(seq 30); do
  shot after-esc
  [ "$(changed at-1.9s after-esc "$button")" != 0 ] && { ended=$(date +%s.%N); break; }
  sleep 0.1
done
xdotool mousemove --window "$main" 356 $((368 + 15 + menu)) click 1 type Z
sleep 0.3
shot typed
typed=$(date +%s.%N)
sleep 2
windows_after=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | wc -l)

since() { echo "scale=2; ($1 - $start - 2.0) / 1" | bc; }
echo "share: $delay_us µs per request; pictures in $out"
echo "help memo repainted between 1.0 s and 1.9 s: $(changed at-1.0s at-1.9s "$memo") pixels changed"
if [ -n "$ended" ]; then
  echo "the first picture with Search again on the button: $(since "$ended") s after Esc" \
    "(one picture each 0.3 s or so; after-esc.png)"
else
  echo "the button still read Stop 3 s after Esc"
fi
# A typed letter changes far more pixels than the caret that the click brings.
echo "the artist edit after a click and Z, $(since "$typed") s after Esc: $(changed after-esc typed "$edit") pixels changed"
echo "visible windows of the program before the search: $windows_before, 2 s after Esc: $windows_after"
