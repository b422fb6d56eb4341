#!/usr/bin/env bash
# The windows on the screens people have: under openbox on Xvfb, with a panel along the bottom
# that reserves 40 pixels (1024 x 600, 1366 x 768) or 48 pixels (1920 x 1080), the main window,
# frame included, lies wholly in the work area, scaled as a whole; a search started with Enter
# opens a results window that lies in the work area too. Each case prints the sizes it found and
# saves screenshots, the results window's with the note of a file the search left out.
#   scripts/workarea_check.sh qt BUILD_DIR [SHOT_DIR]        the Qt window at scale 1 and 1.5
#   scripts/workarea_check.sh windows BUILD_DIR DOCK [SHOT_DIR]   Quavora.exe at 96 and 144 DPI
#   scripts/workarea_check.sh qt-shows BUILD_DIR [COUNT] [LOOPS]   the Qt case at 1366 x 768, COUNT
#       times (20) on screens of their own, with LOOPS busy loops (16) beside it; prints how many
#       of the first shows of each window lay in the work area
# BUILD_DIR is the native build (build/test) or the Windows stage's (build/win/engine); DOCK
# is the panel program (tests/desktop), which the native build makes.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8 WINEDEBUG=-all
. scripts/tagtree.sh

# One case on the X display that xvfb-run gave: KIND SCREEN_W SCREEN_H PANEL SCALE NAME.
# The window manager and the panel get up to 30 s each: a busy machine starts them slowly.
run_case() {
  local kind=$1 sw=$2 sh=$3 panel=$4 scale=$5 name=$6
  local work pids=() status=0
  work=$(mktemp -d)
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 300); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
  "$dock" "$panel" &
  pids+=($!)
  local area="0, 0, $sw, $((sh - panel))"
  for _ in $(seq 300); do xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= $area" && break; sleep 0.1; done
  if ! xprop -root _NET_WORKAREA | grep -q "= $area"; then
    echo "workarea $name: the work area is not $area: $(xprop -root _NET_WORKAREA)" >&2
    status=1
  fi

  cp data/genres.txt data/help.txt "$work/"
  local music
  if [ "$kind" = qt ]; then
    music=$work/home/Music
  else
    export WINEPREFIX=$build/workarea-prefix-$scale
    [ -d "$WINEPREFIX/drive_c" ] || wineboot -i >/dev/null 2>&1 || true
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$scale" /f >/dev/null
    wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
      /v LogPixels /t REG_DWORD /d "$scale" /f >/dev/null
    wineserver -w
    music="$WINEPREFIX/drive_c/users/$(id -un)/Music"
  fi
  rm -rf "$music"
  tagged "$music/Rock/Track One.mp3" 5000 TPE1 "The Band" TALB "First Album" TIT2 "Track One" TRCK 1
  tagged "$music/Jazz/Blue.mp3" 3000 TPE1 "The Band" TALB "Second" TIT2 "Blue" TRCK 2
  # A file the search leaves out, which both windows tell of: a name with a line break, and
  # under wine, where no name holds one, a link that leads nowhere.
  if [ "$kind" = qt ]; then
    : >"$music/Rock/Line"$'\n'"Break.mp3"
  else
    ln -s "$music/gone/Gone.mp3" "$music/Rock/Gone.mp3"
  fi

  if [ "$kind" = qt ]; then
    (cd "$work" && HOME=$work/home QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale exec "$program") &
  else
    (cd "$work" && exec wine "$program") &
  fi
  pids+=($!)

  # Every size in X pixels, and the factor the window chose: its client width over its
  # natural one at the system's scale (QT_SCALE_FACTOR, or DPI / 96).
  local system
  if [ "$kind" = qt ]; then system=$scale; else system=$(awk "BEGIN{print $scale/96}"); fi
  if ! check_window "$name" main "Serach local computer for MP3 files" "$sw" "$((sh - panel))" "$system"; then
    status=1
  else
    [ -n "$shots" ] && import -window root "$shots/$name-main.png"
    xdotool windowactivate --sync "$last_id" >/dev/null 2>&1 || true
    sleep 0.5
    xdotool key --window "$last_id" Return
    check_window "$name" results "MP3 album/track information" "$sw" "$((sh - panel))" "$system" || status=1
    [ -n "$shots" ] && import -window root "$shots/$name-results.png"
  fi

  [ "$kind" = qt ] || wineserver -k 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
  return "$status"
}

# Waits for the window with the caption until its place and frame settle, then checks that the
# frame lies in the work area; for the main window also that the client area kept its shape.
check_window() {
  local name=$1 which=$2 caption=$3 aw=$4 ah=$5 system=$6 id="" geometry="" before=""
  for _ in $(seq 240); do
    id=$(xdotool search --onlyvisible --name "$caption" 2>/dev/null | head -1) && [ -n "$id" ] && break
    sleep 0.5
  done
  if [ -z "$id" ]; then
    echo "workarea $name: no $which window" >&2
    return 1
  fi
  # The window fits again once its frame has held still for a quarter of a second after the
  # window manager framed it: the check reads it after that, once it has held still too.
  sleep 2.5
  for _ in $(seq 20); do
    sleep 0.5
    geometry="$(xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}') $(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
    [ "$geometry" = "$before" ] && break
    before=$geometry
  done
  last_id=$id
  read -r x y w h left right top bottom <<<"$geometry"
  local fx=$((x - left)) fy=$((y - top)) fw=$((w + left + right)) fh=$((h + top + bottom))
  local natural_w=966 natural_h=719
  [ "$which" = results ] && natural_w=1221 natural_h=723
  local factor
  factor=$(awk "BEGIN{f=$w/($natural_w*$system); if (f>1) f=1; printf \"%.3f\", f}")
  echo "workarea $name: $which window frame $fw x $fh at $fx,$fy (client $w x $h, frame $left $right $top $bottom), work area $aw x $ah, factor $factor"
  local ok=0
  if [ "$fx" -lt 0 ] || [ "$fy" -lt 0 ] || [ $((fx + fw)) -gt "$aw" ] || [ $((fy + fh)) -gt "$ah" ]; then
    echo "workarea $name: the $which window's frame leaves the work area" >&2
    ok=1
  fi
  if [ "$which" = main ]; then
    # Below the menu bar, whose height does not scale, the client is 719 x 966 of its width.
    local menu
    menu=$(awk "BEGIN{printf \"%d\", $h - $natural_h * $w / $natural_w}")
    if [ "$menu" -lt 0 ] || [ "$menu" -gt "$(awk "BEGIN{printf \"%d\", 40*$system}")" ]; then
      echo "workarea $name: the main window did not keep its shape (client $w x $h)" >&2
      ok=1
    fi
  fi
  return "$ok"
}

if [ "${1:-}" = --case ]; then
  shift
  kind=$1 build=$2 program=$3 dock=$4 shots=$5
  shift 5
  last_id=""
  run_case "$kind" "$@"
  exit $?
fi

kind=${1:?qt, qt-shows or windows} build=$(realpath "${2:?build directory}")
if [ "$kind" = qt-shows ]; then
  count=${3:-20} loops=${4:-16} fitted=0
  program=$build/app/quavora dock=$build/tests/desktop/workarea_dock
  busy=()
  for _ in $(seq "$loops"); do
    sh -c 'while :; do :; done' &
    busy+=($!)
  done
  trap 'kill "${busy[@]}" 2>/dev/null || true' EXIT
  for show in $(seq "$count"); do
    if xvfb-run -a -s "-screen 0 1366x768x24" bash "$0" --case qt "$build" "$program" "$dock" "" \
      1366 768 40 1 "qt-1366x768-show-$show"; then
      fitted=$((fitted + 1))
    fi
  done
  echo "workarea: $fitted of $count shows fitted with $loops busy loops beside them"
  [ "$fitted" -eq "$count" ]
  exit $?
fi
if [ "$kind" = qt ]; then
  program=$build/app/quavora
  dock=$build/tests/desktop/workarea_dock
  shots=${3:-$build/workarea}
else
  program=$build/app/win32/Quavora.exe
  dock=$(realpath "${3:?panel program}")
  shots=${4:-$build/workarea}
fi
for file in "$program" "$dock"; do
  [ -x "$file" ] || [ -f "$file" ] || { echo "workarea: $file was not built" >&2; exit 1; }
done
mkdir -p "$shots"

status=0
case_on() {  # SCREEN_W SCREEN_H PANEL SCALE NAME
  xvfb-run -a -s "-screen 0 ${1}x${2}x24" bash "$0" --case "$kind" "$build" "$program" "$dock" \
    "$shots" "$@" || status=1
}
if [ "$kind" = qt ]; then
  case_on 1024 600 40 1 qt-1024x600-scale-1
  case_on 1366 768 40 1 qt-1366x768-scale-1
  case_on 1920 1080 48 1.5 qt-1920x1080-scale-1.5
else
  case_on 1024 600 40 96 windows-1024x600-96dpi
  case_on 1366 768 40 96 windows-1366x768-96dpi
  case_on 1920 1080 48 144 windows-1920x1080-144dpi
fi
exit "$status"
