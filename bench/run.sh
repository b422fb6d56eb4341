#!/usr/bin/env bash
# Times quavora-search beside the floor (walk, open, read the tag region, close), the same
# floor's reads spread over 4, 8 and 32 threads, find, and TagLib listing the ID3v2 artist, on
# a 1000-file and a 7500-file corpus, warm cache and, when the page cache may be dropped
# (root), cold; prints each median, its ratio to the one-thread floor of the same cache state
# (the name search also to find), the peak memory, and whether the targets hold. Then runs the
# micro-benchmarks. With --large it also times the tag search, the name search and find with
# the limits lifted on two corpora whose audio filler is sparse, 7500 and 100,000 files, and
# checks that the cost per file does not grow with the library. With --share it also times the
# floor, find, the searches and TagLib over a slow medium: the 7500-file corpus mounted through
# quavora-slowfs (bench/slowfs.cpp, a read-only FUSE passthrough that waits 500 µs in every
# request), as a network share answers each request after a round trip. Unless --no-formats,
# it also times the artist search with --all-formats over a mixed corpus (1000 MP3 files of 3 to
# 5 minutes beside 1000 FLAC, Ogg Vorbis, Opus and M4A files that Debian's encoders make,
# bench/make_format_corpus.py), the same search of its MP3 files alone, and TagLib's FileRef
# reading the artist of every one of those files on one thread; without the encoders (and not
# root to install them) it skips those rows and says why.
#
#   bench/run.sh [--quick] [--no-micro] [--large] [--share] [--no-formats]
#   bench/run.sh --share-mount DIR [MICROSECONDS]
#
# --share-mount builds what it needs, mounts the 7500-file corpus at DIR through quavora-slowfs
# with the given wait per request (default 500) and leaves it mounted, for trying the program by
# hand on a slow share; unmount it with `fusermount3 -u DIR`.
#
# Environment: QUAVORA_BENCH_BUILD (build directory, default build/bench),
# QUAVORA_BENCH_CORPORA (where the corpora are generated once and reused, default
# ${TMPDIR:-/tmp}/quavora-bench), QUAVORA_BENCH_SEED (default 42), QUAVORA_SEARCH (time this
# quavora-search instead of the one built here, to compare two builds).
set -euo pipefail
start_dir=$(pwd)
cd "$(dirname "$0")/.."
repo=$(pwd)
. scripts/packages.sh

quick=0
micro=1
large=0
share=0
formats=1
share_mount=
share_mount_us=500
usage() {
  echo "usage: bench/run.sh [--quick] [--no-micro] [--large] [--share] [--no-formats]" >&2
  echo "       bench/run.sh --share-mount DIR [MICROSECONDS]" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --no-micro) micro=0 ;;
    --large) large=1 ;;
    --share) share=1 ;;
    --no-formats) formats=0 ;;
    --share-mount)
      [ $# -ge 2 ] || usage
      share_mount=$2
      shift
      if [ $# -ge 2 ]; then
        [[ $2 =~ ^[0-9]+$ ]] || usage
        share_mount_us=$2
        shift
      fi
      case "$share_mount" in /*) ;; *) share_mount="$start_dir/$share_mount" ;; esac
      ;;
    *) usage ;;
  esac
  shift
done

ensure_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

# The share needs FUSE: installed as root (before CMake looks for libfuse3), otherwise the share
# table is skipped with the reason.
share_reason=
if [ "$share" -eq 1 ] || [ -n "$share_mount" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    ensure_packages "${SHARE_PACKAGES[@]}"
  else
    for pkg in "${SHARE_PACKAGES[@]}"; do
      dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
        share_reason="$pkg is not installed and the bench does not run as root to install it (sudo apt-get install -y ${SHARE_PACKAGES[*]})"
    done
  fi
  [ -n "$share_reason" ] || [ -c /dev/fuse ] ||
    share_reason="there is no /dev/fuse (a container started without the FUSE device?)"
fi

# The mixed corpus needs the encoders: installed as root; otherwise, or when they cannot be
# installed, its rows are skipped with the reason.
formats_reason=
if [ "$formats" -eq 1 ] && [ -z "$share_mount" ]; then
  [ "$(id -u)" -eq 0 ] && { (ensure_packages "${FORMAT_BENCH_PACKAGES[@]}") >&2 || true; }
  for tool in flac metaflac oggenc vorbiscomment opusenc ffmpeg python3; do
    command -v "$tool" >/dev/null 2>&1 || {
      formats_reason="$tool is not found (apt-get install -y ${FORMAT_BENCH_PACKAGES[*]})"
      break
    }
  done
elif [ "$formats" -eq 0 ]; then
  formats_reason="--no-formats"
fi
[ -z "$formats_reason" ] || echo "bench/run.sh: mixed-corpus rows skipped: $formats_reason" >&2

build=${QUAVORA_BENCH_BUILD:-build/bench}
corpora=${QUAVORA_BENCH_CORPORA:-${TMPDIR:-/tmp}/quavora-bench}
seed=${QUAVORA_BENCH_SEED:-42}
sizes=(1000 7500)
# The machine may be busy with other work: the commands are timed side by side in several
# rounds, and each figure is the median of its round medians.
warmup=3
runs=15
rounds=3
[ "$quick" -eq 1 ] && { warmup=2; runs=5; rounds=1; }
# A cold run drops the page cache before each run (hyperfine's --prepare, which is not timed),
# so it costs far more than a warm one: fewer runs, no warm-up.
cold_runs=7
cold_rounds=3
[ "$quick" -eq 1 ] && { cold_runs=3; cold_rounds=1; }
drop_caches="sh -c 'sync; echo 3 > /proc/sys/vm/drop_caches'"

artist_text="Benchmark Artist"
album_text="Benchmark Album"
name_text="Live Session"
# Play Time longer than 0:01: 2 s and more, which the stream of a fourth of the files lasts.
length_args="--length 0:01 --length-mode longer"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUAVORA_BUILD_BENCH=ON \
  -DQUAVORA_BUILD_TESTS=OFF >/dev/null
targets=(make_corpus quavora-floor)
# bench/CMakeLists.txt builds the TagLib peer under the same condition.
taglib=0
pkg-config --exists taglib && { taglib=1; targets+=(quavora-taglib-artist quavora-taglib-formats-artist); }
[ -n "${QUAVORA_SEARCH:-}" ] || targets+=(quavora-search)
if [ -z "$share_reason" ] && { [ "$share" -eq 1 ] || [ -n "$share_mount" ]; }; then
  # bench/CMakeLists.txt builds the slow medium where pkg-config finds libfuse 3.
  if pkg-config --exists fuse3; then
    targets+=(quavora-slowfs)
  else
    share_reason="pkg-config does not find fuse3 (libfuse3-dev)"
  fi
fi
[ "$micro" -eq 1 ] && targets+=(quavora-micro)
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null
build=$(cd "$build" && pwd)
qs=${QUAVORA_SEARCH:-$build/cli/quavora-search}
qs=$(cd "$(dirname "$qs")" && pwd)/$(basename "$qs")
floor="$build/bench/quavora-floor"
taglib_artist="$build/bench/quavora-taglib-artist"
taglib_formats="$build/bench/quavora-taglib-formats-artist"
slowfs="$build/bench/quavora-slowfs"
gen="$build/bench/make_corpus"

mkdir -p "$corpora"
corpora=$(cd "$corpora" && pwd)
case "$corpora/" in
  "$repo"/*) echo "bench/run.sh: the corpora must lie outside the repository ($corpora)" >&2; exit 2 ;;
esac

# Generates the corpus of n files unless one with the same identity is already there; a second
# argument "sparse" leaves the audio filler of each file as a hole.
corpus_dir() {
  local n=$1 dir="$corpora/corpus-$1-seed$seed" stamp flags=()
  if [ "${2:-}" = sparse ]; then
    dir="$dir-sparse"
    flags=(--sparse)
  fi
  stamp=$("$gen" --count "$n" --seed "$seed" "${flags[@]}" --stamp)
  if [ ! -f "$dir/corpus.stamp" ] || [ "$(cat "$dir/corpus.stamp")" != "$stamp" ]; then
    rm -rf "$dir"
    "$gen" --count "$n" --seed "$seed" "${flags[@]}" --output "$dir" >&2
  fi
  echo "$dir"
}

# The mixed corpus of n MP3 files and n files of the other formats, generated unless one with
# the same identity is already there.
formats_n=1000
formats_dir() {
  local n=$1 dir="$corpora/formats-$1-seed$seed" stamp
  stamp=$(python3 "$repo/bench/make_format_corpus.py" --make-corpus "$gen" --count "$n" \
    --seed "$seed" --stamp)
  if [ ! -f "$dir/corpus.stamp" ] || [ "$(cat "$dir/corpus.stamp")" != "$stamp" ]; then
    rm -rf "$dir"
    echo "bench/run.sh: making the mixed corpus $dir (a few minutes, once)" >&2
    python3 "$repo/bench/make_format_corpus.py" --make-corpus "$gen" --count "$n" \
      --seed "$seed" --output "$dir" >&2
  fi
  echo "$dir"
}

# By hand: the corpus on a slow share, left mounted.
if [ -n "$share_mount" ]; then
  [ -z "$share_reason" ] || { echo "bench/run.sh: cannot mount a share: $share_reason" >&2; exit 1; }
  dir=$(corpus_dir 7500)
  mkdir -p "$share_mount"
  share_options=(-o "delay_us=$share_mount_us")
  # As root, so that a program run as another user reads it too.
  [ "$(id -u)" -eq 0 ] && share_options+=(-o allow_other)
  "$slowfs" "${share_options[@]}" "$dir" "$share_mount"
  echo "The 7500-file corpus ($dir) is mounted at $share_mount, $share_mount_us µs per request."
  echo "Unmount it with: fusermount3 -u '$share_mount'"
  exit 0
fi

# The hit count a query must give, from the corpus's expected.txt.
expected() { awk -v key="$2" '$1 == key { print $2 }' "$1/expected.txt"; }
# The hits of the name and the artist together, from the manifest: names and artists as the
# search compares them, case ignored.
expected_both() {
  awk -F'\t' -v name="$(echo "$name_text" | tr 'A-Z' 'a-z')" \
    -v artist="$(echo "$artist_text" | tr 'A-Z' 'a-z')" 'NR > 1 {
      file = $1; sub(/.*\//, "", file)
      if (index(tolower(file), name) && index(tolower($6), artist)) hits++
    } END { print hits + 0 }' "$1/manifest.tsv"
}

check_count() {
  local what=$1 want=$2 got
  shift 2
  got=$("$@" | wc -l) || true
  if [ "$got" != "$want" ]; then
    echo "bench/run.sh: $what gave $got lines, the corpus holds $want hits" >&2
    exit 1
  fi
}

# Peak resident memory in MB of one run.
peak_mb() {
  local out
  out=$(mktemp)
  /usr/bin/time -v -o "$out" "$@" >/dev/null 2>&1 || true
  awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$out"
  rm -f "$out"
}

# The share of --share: mounted through quavora-slowfs running in the foreground of a background
# job, so that it can be waited for; unmounted on every exit of this script.
share_pid=
share_mnt=
unmount_share() {
  [ -n "$share_pid" ] || return 0
  local k
  # SIGTERM makes it leave its loop and unmount; fusermount3 covers a server that died.
  kill -TERM "$share_pid" 2>/dev/null || true
  for k in $(seq 50); do kill -0 "$share_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$share_pid" 2>/dev/null && kill -KILL "$share_pid" 2>/dev/null
  wait "$share_pid" 2>/dev/null || true
  if grep -qsF " $share_mnt " /proc/self/mounts; then
    fusermount3 -u -q "$share_mnt" 2>/dev/null || fusermount3 -u -z -q "$share_mnt" 2>/dev/null || true
  fi
  share_pid=
}

work=$(mktemp -d)
cleanup() {
  unmount_share
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
cd "$work"  # quavora-search keeps its list file in a private temporary directory anyway

export LC_ALL=C.UTF-8
echo "$(nproc) CPUs, load average at start: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
cold=1
if [ "$(id -u)" -ne 0 ]; then
  cold=0
  cold_reason="not run as root, so /proc/sys/vm/drop_caches cannot be written"
elif ! sh -c 'sync; echo 3 > /proc/sys/vm/drop_caches' 2>/dev/null; then
  cold=0
  cold_reason="/proc/sys/vm/drop_caches cannot be written here (read-only /proc/sys?)"
fi
[ "$cold" -eq 1 ] || echo "bench/run.sh: cold-cache rows skipped: $cold_reason" >&2

header() {
  echo "| files | command | median ms | × floor | × find | CPU ms | µs per file | peak MB |"
  echo "|---:|---|---:|---:|---:|---:|---:|---:|"
}
table="$work/table.md"
cold_table="$work/cold.md"
share_table="$work/share.md"
header >"$table"
header >"$cold_table"
header >"$share_table"
declare -A median peak cpu command label

# Times the rows named after the first three arguments (warm or cold, the corpus size, the
# number of rounds), side by side, in rounds; the remaining hyperfine options come after "--".
# Each median is the median of the round medians, each CPU time the mean over the rounds.
time_rows() {
  local mode=$1 n=$2 rounds_here=$3 round name options=() rows=() args=()
  shift 3
  while [ "$1" != -- ]; do rows+=("$1"); shift; done
  shift
  options=("$@")
  for name in "${rows[@]}"; do args+=(-n "$name" "${command[$name]}"); done
  for round in $(seq "$rounds_here"); do
    echo "-- $mode, round $round of $rounds_here" >&2
    hyperfine -N "${options[@]}" --export-csv "$work/$mode-$n.$round.csv" "${args[@]}" >&2
  done
  for name in "${rows[@]}"; do
    # CSV columns: command, mean, stddev, median, user, system, min, max (seconds).
    median[$mode,$n,$name]=$(cat "$work/$mode-$n".*.csv | awk -F, -v c="$name" '$1 == c { print $4 * 1000 }' |
      sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    cpu[$mode,$n,$name]=$(cat "$work/$mode-$n".*.csv | awk -F, -v c="$name" '$1 == c { s += ($5 + $6) * 1000; k++ }
      END { printf "%.1f", s / k }')
  done
}

# Appends the rows to a table: the mode and the corpus size, then the row names. The share's
# targets are to find, so there every row has its ratio to find.
table_rows() {
  local mode=$1 n=$2 name out=$table all=0
  shift 2
  [ "$mode" = cold ] && out=$cold_table
  [ "$mode" = share ] && { out=$share_table; all=1; }
  for name in "$@"; do
    awk -v n="$n" -v l="${label[$name]}" -v m="${median[$mode,$n,$name]}" \
      -v f="${median[$mode,$n,floor]}" -v d="${median[$mode,$n,find]}" -v p="${peak[$n,$name]}" \
      -v c="$name" -v u="${cpu[$mode,$n,$name]}" -v all="$all" 'BEGIN {
        tofind = (all || c == "name" || c == "find") ? sprintf("%.2f", m / d) : ""
        printf "| %d | %s | %.1f | %.2f | %s | %s | %.2f | %s |\n", n, l, m, m / f, tofind, u,
          m * 1000 / n, p
      }' >>"$out"
  done
}

threads=(4 8 32)
for n in "${sizes[@]}"; do
  dir=$(corpus_dir "$n")
  check_count "artist search" "$(expected "$dir" artist)" "$qs" --artist "$artist_text" --paths "$dir"
  check_count "standard artist search" "$(expected "$dir" artist)" "$qs" --standard-tags \
    --artist "$artist_text" --paths "$dir"
  check_count "artist search with --fold-all" "$(expected "$dir" artist)" "$qs" --fold-all \
    --artist "$artist_text" --paths "$dir"
  check_count "name search" "$(expected "$dir" name)" "$qs" --name "$name_text" --paths "$dir"
  check_count "album search" "$(expected "$dir" album)" "$qs" --album "$album_text" "$dir"
  # shellcheck disable=SC2086 # the words of the options
  check_count "play-time search" "$(expected "$dir" length)" "$qs" $length_args --paths "$dir"
  [ "$taglib" -eq 1 ] && check_count "TagLib artist listing" "$(expected "$dir" artist)" \
    "$taglib_artist" "$artist_text" "$dir"
  # Both groups together: a name that few files have, and a size that every file has (below
  # 100000 MB: "bigger than 0" is refused, as the window refuses a size of 0).
  check_count "name and artist search" "$(expected_both "$dir")" "$qs" --combine \
    --name "$name_text" --artist "$artist_text" --paths "$dir"
  check_count "size and artist search" "$(expected "$dir" artist)" "$qs" --combine \
    --size 100000 --size-mode smaller --artist "$artist_text" --paths "$dir"

  command[floor]="'$floor' '$dir'"
  label[floor]="floor (walk, open, read tag region, close)"
  parallel=()
  for t in "${threads[@]}"; do
    command[floor$t]="'$floor' --threads $t '$dir'"
    label[floor$t]="floor, $t threads (walk, then the same reads spread over the threads)"
    parallel+=("floor$t")
  done
  command[find]="find '$dir' -iname '*.mp3'"
  label[find]="find -iname '*.mp3'"
  command[artist]="'$qs' --artist '$artist_text' --paths '$dir'"
  label[artist]="quavora-search --artist (tag search, --paths)"
  command[standard]="'$qs' --standard-tags --artist '$artist_text' --paths '$dir'"
  label[standard]="quavora-search --standard-tags --artist (the same, standard reading)"
  command[fold]="'$qs' --fold-all --artist '$artist_text' --paths '$dir'"
  label[fold]="quavora-search --fold-all --artist (the same, accents and case beyond A-Z)"
  command[name]="'$qs' --name '$name_text' --paths '$dir'"
  label[name]="quavora-search --name (--paths)"
  command[album]="'$qs' --album '$album_text' '$dir'"
  label[album]="quavora-search --album ($(expected "$dir" album) hits, sorted lines)"
  command[length]="'$qs' $length_args --paths '$dir'"
  label[length]="quavora-search --length (Play Time, $(expected "$dir" length) hits, --paths)"
  command[taglib]="'$taglib_artist' '$artist_text' '$dir'"
  label[taglib]="TagLib MPEG::File, ID3v2 artist (no audio properties)"
  command[start]="'$qs' --version"
  label[start]="quavora-search --version (start-up alone)"
  command[bothname]="'$qs' --combine --name '$name_text' --artist '$artist_text' --paths '$dir'"
  label[bothname]="quavora-search --combine --name --artist ($(expected_both "$dir") hits)"
  command[bothsize]="'$qs' --combine --size 100000 --size-mode smaller --artist '$artist_text' --paths '$dir'"
  label[bothsize]="quavora-search --combine --size (every file) --artist"
  both=(bothname bothsize)
  peers=()
  [ "$taglib" -eq 1 ] && peers=(taglib)
  names=(floor "${parallel[@]}" find artist standard fold name album length "${both[@]}" "${peers[@]}" start)
  cold_names=(floor "${parallel[@]}" find artist name album length "${both[@]}" "${peers[@]}")

  echo "== $n files, warm cache: $dir" >&2
  time_rows warm "$n" "$rounds" "${names[@]}" -- --warmup "$warmup" --runs "$runs"
  if [ "$cold" -eq 1 ]; then
    echo "== $n files, cold cache (page cache dropped before each run): $dir" >&2
    time_rows cold "$n" "$cold_rounds" "${cold_names[@]}" -- --warmup 0 --runs "$cold_runs" \
      --prepare "$drop_caches"
  fi

  peak[$n,floor]=$(peak_mb "$floor" "$dir")
  for t in "${threads[@]}"; do peak[$n,floor$t]=$(peak_mb "$floor" --threads "$t" "$dir"); done
  peak[$n,find]=$(peak_mb find "$dir" -iname '*.mp3')
  peak[$n,artist]=$(peak_mb "$qs" --artist "$artist_text" --paths "$dir")
  peak[$n,standard]=$(peak_mb "$qs" --standard-tags --artist "$artist_text" --paths "$dir")
  peak[$n,fold]=$(peak_mb "$qs" --fold-all --artist "$artist_text" --paths "$dir")
  peak[$n,name]=$(peak_mb "$qs" --name "$name_text" --paths "$dir")
  peak[$n,album]=$(peak_mb "$qs" --album "$album_text" "$dir")
  # shellcheck disable=SC2086
  peak[$n,length]=$(peak_mb "$qs" $length_args --paths "$dir")
  peak[$n,bothname]=$(peak_mb "$qs" --combine --name "$name_text" --artist "$artist_text" --paths "$dir")
  peak[$n,bothsize]=$(peak_mb "$qs" --combine --size 100000 --size-mode smaller \
    --artist "$artist_text" --paths "$dir")
  [ "$taglib" -eq 1 ] && peak[$n,taglib]=$(peak_mb "$taglib_artist" "$artist_text" "$dir")
  peak[$n,start]=$(peak_mb "$qs" --version)

  table_rows warm "$n" "${names[@]}"
  [ "$cold" -eq 1 ] && table_rows cold "$n" "${cold_names[@]}"
done

# The mixed corpus: the artist search with --all-formats over every file, the same search of the
# MP3 files alone, and TagLib's FileRef over every file. Each row's cost per file is over the
# files it reads; the targets compare those.
formats_table="$work/formats.md"
{
  echo "| files read | command | median ms | per file × MP3 search | CPU ms | µs per file | peak MB |"
  echo "|---:|---|---:|---:|---:|---:|---:|"
} >"$formats_table"
formats_rows() {
  local mode=$1 name out=$formats_table
  shift
  for name in "$@"; do
    awk -v n="${files_read[$name]}" -v l="${label[$name]}" -v m="${median[$mode,formats,$name]}" \
      -v b="${median[$mode,formats,fmp3]}" -v nb="${files_read[fmp3]}" -v p="${peak[formats,$name]}" \
      -v u="${cpu[$mode,formats,$name]}" -v mode="$mode" 'BEGIN {
        printf "| %d | %s, %s | %.1f | %.2f | %s | %.2f | %s |\n", n, l, mode, m,
          (m / n) / (b / nb), u, m * 1000 / n, p
      }' >>"$out"
  done
}
declare -A files_read
if [ -z "$formats_reason" ]; then
  dir=$(formats_dir "$formats_n")
  fdir=$dir
  mp3_hits=$(expected "$dir" artist)
  all_hits=$((mp3_hits + $(expected "$dir" formats_artist)))
  check_count "artist search of the MP3 files of the mixed corpus" "$mp3_hits" "$qs" \
    --artist "$artist_text" --paths "$dir"
  check_count "artist search of every format" "$all_hits" "$qs" --all-formats \
    --artist "$artist_text" --paths "$dir"
  [ "$taglib" -eq 1 ] && check_count "TagLib FileRef artist listing of every format" \
    "$all_hits" "$taglib_formats" "$artist_text" "$dir"
  files_read[fall]=$(($(expected "$dir" files) + $(expected "$dir" formats_files)))
  files_read[fmp3]=$(expected "$dir" files)
  files_read[ftaglib]=${files_read[fall]}
  command[fall]="'$qs' --all-formats --artist '$artist_text' --paths '$dir'"
  label[fall]="quavora-search --all-formats --artist (MP3, FLAC, Ogg, Opus, M4A; $all_hits hits)"
  command[fmp3]="'$qs' --artist '$artist_text' --paths '$dir'"
  label[fmp3]="quavora-search --artist (the MP3 files alone; $mp3_hits hits)"
  command[ftaglib]="'$taglib_formats' '$artist_text' '$dir'"
  label[ftaglib]="TagLib FileRef(path, false), artist of every format, one thread"
  formats_names=(fall fmp3)
  [ "$taglib" -eq 1 ] && formats_names+=(ftaglib)
  echo "== mixed corpus, warm cache: $dir" >&2
  time_rows warm formats "$rounds" "${formats_names[@]}" -- --warmup "$warmup" --runs "$runs"
  if [ "$cold" -eq 1 ]; then
    echo "== mixed corpus, cold cache (page cache dropped before each run): $dir" >&2
    time_rows cold formats "$cold_rounds" "${formats_names[@]}" -- --warmup 0 \
      --runs "$cold_runs" --prepare "$drop_caches"
  fi
  peak[formats,fall]=$(peak_mb "$qs" --all-formats --artist "$artist_text" --paths "$dir")
  peak[formats,fmp3]=$(peak_mb "$qs" --artist "$artist_text" --paths "$dir")
  [ "$taglib" -eq 1 ] && peak[formats,ftaglib]=$(peak_mb "$taglib_formats" "$artist_text" "$dir")
  formats_rows warm "${formats_names[@]}"
  [ "$cold" -eq 1 ] && formats_rows cold "${formats_names[@]}"
fi

# The slow share: the 7500-file corpus through quavora-slowfs. Each run starts as cold as the
# first (nothing is cached over FUSE) and a run takes seconds, so one round of a few runs.
share_us=500
share_runs=3
[ "$quick" -eq 1 ] && share_runs=1
share_n=7500
share_log="$work/slowfs.log"
if [ "$share" -eq 1 ] && [ -z "$share_reason" ]; then
  dir=$(corpus_dir "$share_n")
  share_mnt="$work/share"
  mkdir "$share_mnt"
  "$slowfs" -f -o "delay_us=$share_us" "$dir" "$share_mnt" 2>"$share_log" &
  share_pid=$!
  for k in $(seq 100); do
    [ -f "$share_mnt/corpus.stamp" ] && break
    kill -0 "$share_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -f "$share_mnt/corpus.stamp" ]; then
    share_reason="quavora-slowfs did not mount the corpus: $(tr '\n' ' ' <"$share_log")"
    unmount_share
  fi
fi
if [ "$share" -eq 1 ] && [ -z "$share_reason" ]; then
  echo "== $share_n files on a share of $share_us µs per request: $share_mnt" >&2
  check_count "artist search on the share" "$(expected "$dir" artist)" "$qs" --artist \
    "$artist_text" --paths "$share_mnt"
  check_count "name search on the share" "$(expected "$dir" name)" "$qs" --name "$name_text" \
    --paths "$share_mnt"
  check_count "album search on the share" "$(expected "$dir" album)" "$qs" --album \
    "$album_text" "$share_mnt"
  command[floor]="'$floor' '$share_mnt'"
  command[floor32]="'$floor' --threads 32 '$share_mnt'"
  command[find]="find '$share_mnt' -iname '*.mp3'"
  command[artist]="'$qs' --artist '$artist_text' --paths '$share_mnt'"
  command[name]="'$qs' --name '$name_text' --paths '$share_mnt'"
  command[album]="'$qs' --album '$album_text' '$share_mnt'"
  command[taglib]="'$taglib_artist' '$artist_text' '$share_mnt'"
  share_names=(floor floor32 find artist name album)
  [ "$taglib" -eq 1 ] && share_names+=(taglib)
  time_rows share "$share_n" 1 "${share_names[@]}" -- --warmup 0 --runs "$share_runs"
  unmount_share
  share_served=$(grep '^quavora-slowfs:' "$share_log" || true)
  table_rows share "$share_n" "${share_names[@]}"
fi

echo
echo "$(nproc) CPUs, load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Warm cache:"
cat "$table"
echo
if [ "$cold" -eq 1 ]; then
  echo "Cold cache (page cache dropped before each run; × floor is to the cold one-thread floor," \
    "peak MB as measured warm):"
  cat "$cold_table"
else
  echo "Cold cache: skipped, $cold_reason."
fi
echo
if [ -z "$formats_reason" ]; then
  echo "Mixed corpus ($fdir; each µs per file over the files the row reads; peak MB as" \
    "measured warm):"
  cat "$formats_table"
else
  echo "Mixed corpus: skipped, $formats_reason."
fi
echo
if [ "$share" -eq 1 ]; then
  if [ -z "$share_reason" ]; then
    echo "Share ($share_n files through quavora-slowfs, $share_us µs in every request; median of" \
      "$share_runs runs; × floor is to the share's one-thread floor, × find to find on the share," \
      "peak MB as measured warm):"
    cat "$share_table"
    echo "(${share_served:-quavora-slowfs printed no count})"
  else
    echo "Share: skipped, $share_reason."
  fi
  echo
fi

verdict() { if awk "BEGIN { exit !($2) }"; then echo "holds  $1"; else echo "MISSES $1"; fi; }
big=7500 small=1000
cpus=$(nproc)
r() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# A target that asks for 4 or more CPUs (in this process's affinity mask) is only reported on
# fewer.
verdict_cpus() {
  if [ "$cpus" -ge 4 ]; then
    verdict "$1" "$2"
  else
    echo "figure $1: the target applies on 4 or more CPUs, this run has $cpus"
  fi
}
verdict "tag search ≤ 1.3 × floor ($(r "${median[warm,$big,artist]}" "${median[warm,$big,floor]}"))" \
  "${median[warm,$big,artist]} <= 1.3 * ${median[warm,$big,floor]}"
verdict_cpus "tag search ≤ 0.8 × floor, 4+ CPUs ($(r "${median[warm,$big,artist]}" "${median[warm,$big,floor]}"))" \
  "${median[warm,$big,artist]} <= 0.8 * ${median[warm,$big,floor]}"
if [ "$cold" -eq 1 ]; then
  verdict_cpus "cold tag search ≤ 0.3 × cold floor, 4+ CPUs ($(r "${median[cold,$big,artist]}" "${median[cold,$big,floor]}"))" \
    "${median[cold,$big,artist]} <= 0.3 * ${median[cold,$big,floor]}"
else
  echo "skip   cold tag search ≤ 0.3 × cold floor: $cold_reason"
fi
verdict "standard tag reading ≤ 1.1 × tag search ($(r "${median[warm,$big,standard]}" "${median[warm,$big,artist]}"))" \
  "${median[warm,$big,standard]} <= 1.1 * ${median[warm,$big,artist]}"
verdict "--fold-all ≤ 1.3 × tag search ($(r "${median[warm,$big,fold]}" "${median[warm,$big,artist]}"))" \
  "${median[warm,$big,fold]} <= 1.3 * ${median[warm,$big,artist]}"
verdict "name search ≤ 1.5 × find ($(r "${median[warm,$big,name]}" "${median[warm,$big,find]}"))" \
  "${median[warm,$big,name]} <= 1.5 * ${median[warm,$big,find]}"
verdict "album/track search ≤ 1.5 × floor ($(r "${median[warm,$big,album]}" "${median[warm,$big,floor]}"))" \
  "${median[warm,$big,album]} <= 1.5 * ${median[warm,$big,floor]}"
verdict "play-time search ≤ 1.3 × tag search ($(r "${median[warm,$big,length]}" "${median[warm,$big,artist]}"))" \
  "${median[warm,$big,length]} <= 1.3 * ${median[warm,$big,artist]}"
if [ "$cold" -eq 1 ]; then
  verdict "cold play-time search ≤ 1.3 × cold tag search ($(r "${median[cold,$big,length]}" "${median[cold,$big,artist]}"))" \
    "${median[cold,$big,length]} <= 1.3 * ${median[cold,$big,artist]}"
else
  echo "skip   cold play-time search ≤ 1.3 × cold tag search: $cold_reason"
fi
for mode in warm cold; do
  [ "$mode" = cold ] && [ "$cold" -eq 0 ] && { echo "skip   cold searches by both groups: $cold_reason"; continue; }
  verdict "$mode: --combine --name --artist ≤ the artist search ($(r "${median[$mode,$big,bothname]}" "${median[$mode,$big,artist]}"))" \
    "${median[$mode,$big,bothname]} <= ${median[$mode,$big,artist]}"
  verdict "$mode: --combine --size --artist ≤ 1.1 × the artist search ($(r "${median[$mode,$big,bothsize]}" "${median[$mode,$big,artist]}"))" \
    "${median[$mode,$big,bothsize]} <= 1.1 * ${median[$mode,$big,artist]}"
done
if [ -z "$formats_reason" ]; then
  per_file() { awk -v m="$1" -v n="$2" 'BEGIN { print m / n }'; }
  for mode in warm cold; do
    [ "$mode" = cold ] && [ "$cold" -eq 0 ] && { echo "skip   cold mixed corpus: $cold_reason"; continue; }
    all_pf=$(per_file "${median[$mode,formats,fall]}" "${files_read[fall]}")
    mp3_pf=$(per_file "${median[$mode,formats,fmp3]}" "${files_read[fmp3]}")
    verdict "$mode: --all-formats per file ≤ 1.3 × the MP3 search per file ($(r "$all_pf" "$mp3_pf"))" \
      "$all_pf <= 1.3 * $mp3_pf"
    if [ "$taglib" -eq 1 ]; then
      verdict "$mode: --all-formats ≥ 5 × faster than TagLib FileRef ($(r "${median[$mode,formats,ftaglib]}" "${median[$mode,formats,fall]}") ×)" \
        "${median[$mode,formats,ftaglib]} >= 5 * ${median[$mode,formats,fall]}"
    fi
  done
else
  echo "skip   mixed corpus: $formats_reason"
fi
maxpeak=0
for key in "${!peak[@]}"; do
  case "$key" in *,artist | *,standard | *,fold | *,name | *,album | *,length) maxpeak=$(awk -v a="$maxpeak" -v b="${peak[$key]}" \
    'BEGIN { print (b > a ? b : a) }') ;; esac
done
verdict "peak memory ≤ 20 MB (highest ${maxpeak} MB)" "$maxpeak <= 20"
for c in artist name album; do
  grow=$(awk -v a="${peak[$big,$c]}" -v b="${peak[$small,$c]}" 'BEGIN { printf "%.1f", a - b }')
  verdict "peak memory of --$c the same for $small and $big files (+$grow MB)" "$grow <= 1"
  # The floor grows linearly by construction; a cost that grows like it keeps its ratio.
  ratio_small=$(r "${median[warm,$small,$c]}" "${median[warm,$small,floor]}")
  ratio_big=$(r "${median[warm,$big,$c]}" "${median[warm,$big,floor]}")
  verdict "linear cost of --$c (× floor at $small files: $ratio_small, at $big: $ratio_big)" \
    "$ratio_big <= 1.1 * $ratio_small"
done
if [ "$share" -eq 1 ] && [ -z "$share_reason" ]; then
  for c in artist album name; do
    what="tag search (--$c)"
    [ "$c" = name ] && what="name search"
    verdict_cpus "share: $what ≤ 0.3 × find ($(r "${median[share,$share_n,$c]}" "${median[share,$share_n,find]}"))" \
      "${median[share,$share_n,$c]} <= 0.3 * ${median[share,$share_n,find]}"
  done
elif [ "$share" -eq 1 ]; then
  echo "skip   share: tag and name search ≤ 0.3 × find: $share_reason"
fi

cp "$table" "$build/bench-table.md"
echo "(warm table saved as $build/bench-table.md)"
if [ "$cold" -eq 1 ]; then
  cp "$cold_table" "$build/bench-cold.md"
  echo "(cold table saved as $build/bench-cold.md)"
else
  rm -f "$build/bench-cold.md"  # an older run's cold table would pass for this one's
fi
if [ -z "$formats_reason" ]; then
  cp "$formats_table" "$build/bench-formats.md"
  echo "(mixed corpus table saved as $build/bench-formats.md)"
else
  rm -f "$build/bench-formats.md"
fi
if [ "$share" -eq 1 ] && [ -z "$share_reason" ]; then
  cp "$share_table" "$build/bench-share.md"
  echo "(share table saved as $build/bench-share.md)"
elif [ "$share" -eq 1 ]; then
  rm -f "$build/bench-share.md"
fi

# Large libraries: the limits lifted, the same queries over 7500 and 100,000 files.
if [ "$large" -eq 1 ]; then
  lsizes=(7500 100000)
  lnames=(floor find artist name)
  ltable="$work/large.md"
  {
    echo "| files | command (limits lifted) | median ms | × floor | × find | CPU ms | µs per file | peak MB |"
    echo "|---:|---|---:|---:|---:|---:|---:|---:|"
  } >"$ltable"
  declare -A lmedian
  for n in "${lsizes[@]}"; do
    dir=$(corpus_dir "$n" sparse)
    lifted=(--max-files 0 --max-hits 0)
    check_count "artist search" "$(expected "$dir" artist)" "$qs" "${lifted[@]}" \
      --artist "$artist_text" --paths "$dir"
    check_count "name search" "$(expected "$dir" name)" "$qs" "${lifted[@]}" \
      --name "$name_text" --paths "$dir"
    commands=(
      "'$floor' '$dir'"
      "find '$dir' -iname '*.mp3'"
      "'$qs' --max-files 0 --max-hits 0 --artist '$artist_text' --paths '$dir'"
      "'$qs' --max-files 0 --max-hits 0 --name '$name_text' --paths '$dir'"
    )
    args=()
    for k in "${!lnames[@]}"; do args+=(-n "${lnames[$k]}" "${commands[$k]}"); done
    echo "== $n files, limits lifted: $dir" >&2
    for round in $(seq "$rounds"); do
      hyperfine -N --warmup "$warmup" --runs "$runs" --export-csv "$work/large-$n.$round.csv" \
        "${args[@]}" >&2
    done
    declare -A lpeak lcpu
    for name in "${lnames[@]}"; do
      lmedian[$n,$name]=$(cat "$work/large-$n".*.csv | awk -F, -v c="$name" '$1 == c { print $4 * 1000 }' |
        sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
      lcpu[$name]=$(cat "$work/large-$n".*.csv | awk -F, -v c="$name" '$1 == c { s += ($5 + $6) * 1000; k++ }
        END { printf "%.1f", s / k }')
    done
    lpeak[floor]=$(peak_mb "$floor" "$dir")
    lpeak[find]=$(peak_mb find "$dir" -iname '*.mp3')
    lpeak[artist]=$(peak_mb "$qs" "${lifted[@]}" --artist "$artist_text" --paths "$dir")
    lpeak[name]=$(peak_mb "$qs" "${lifted[@]}" --name "$name_text" --paths "$dir")
    labels=("floor (walk, open, read tag region, close)" "find -iname '*.mp3'"
      "quavora-search --artist ($(expected "$dir" artist) hits, --paths)"
      "quavora-search --name ($(expected "$dir" name) hits, --paths)")
    for k in "${!lnames[@]}"; do
      name=${lnames[$k]}
      awk -v n="$n" -v l="${labels[$k]}" -v m="${lmedian[$n,$name]}" -v f="${lmedian[$n,floor]}" \
        -v d="${lmedian[$n,find]}" -v p="${lpeak[$name]}" -v c="$name" -v u="${lcpu[$name]}" 'BEGIN {
          tofind = (c == "name" || c == "find") ? sprintf("%.2f", m / d) : ""
          printf "| %d | %s | %.1f | %.2f | %s | %s | %.2f | %s |\n", n, l, m, m / f, tofind, u,
            m * 1000 / n, p
        }' >>"$ltable"
    done
    # Peak memory of the album/track lines of every file, and of a search with about 1000 hits.
    echo "peak memory at $n files: every file a hit $(peak_mb "$qs" "${lifted[@]}" "$dir") MB," \
      "--title Café $(peak_mb "$qs" "${lifted[@]}" --title Café "$dir") MB" >>"$work/large-peaks.txt"
  done
  echo
  cat "$ltable"
  cat "$work/large-peaks.txt"
  cp "$ltable" "$build/bench-large.md"
  for c in artist name find; do
    base=floor
    ratio_small=$(r "${lmedian[7500,$c]}" "${lmedian[7500,$base]}")
    ratio_big=$(r "${lmedian[100000,$c]}" "${lmedian[100000,$base]}")
    verdict "cost per file of ${c} (× floor at 7500 files: $ratio_small, at 100000: $ratio_big)" \
      "$ratio_big <= 1.1 * $ratio_small"
  done
fi

if [ "$micro" -eq 1 ]; then
  echo
  "$build/bench/quavora-micro" --benchmark_min_time=0.2
fi
