#!/usr/bin/env bash
# Pins the results of quavora-search on the large benchmark corpus, so an optimisation can be
# shown to change nothing: hits, lines, their order, messages and exit codes.
#
#   bench/compare.sh save DIR    runs every query and keeps its outputs in DIR
#   bench/compare.sh check DIR   runs them again and compares with DIR; exit 1 on a difference
#
# Environment: QUAVORA_SEARCH (the program, default build/bench/cli/quavora-search),
# QUAVORA_BENCH_CORPUS (default: the 7500-file corpus of bench/run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

[ $# -eq 2 ] && { [ "$1" = save ] || [ "$1" = check ]; } ||
  { echo "usage: bench/compare.sh save|check DIR" >&2; exit 2; }
action=$1
target=$2
qs=${QUAVORA_SEARCH:-build/bench/cli/quavora-search}
corpus=${QUAVORA_BENCH_CORPUS:-${QUAVORA_BENCH_CORPORA:-${TMPDIR:-/tmp}/quavora-bench}/corpus-7500-seed${QUAVORA_BENCH_SEED:-42}}
[ -x "$qs" ] || { echo "bench/compare.sh: no program at $qs (run bench/run.sh first)" >&2; exit 2; }
[ -f "$corpus/corpus.stamp" ] || { echo "bench/compare.sh: no corpus at $corpus" >&2; exit 2; }
qs=$(cd "$(dirname "$qs")" && pwd)/$(basename "$qs")
album="$corpus/Rock 00/Artist 00/Album 00"

# One query per line: the arguments before the directory, then the directory.
queries=(
  "--artist|Benchmark Artist|--paths|$corpus"
  "--artist|Benchmark Artist|$corpus"
  "--album|Benchmark Album|$corpus"
  "--album|Benchmark Album|--paths|$corpus"
  "--name|Live Session|--paths|$corpus"
  "--name|Live Session|--file-info|$corpus"
  "--name|Live Session|--file-info|--names-only|$corpus"
  "--name|live session|--case-sensitive|$corpus"
  "--title|Morning|--album|Night Drive|$corpus"
  "--title|Morning|--album|Benchmark Album|--and|$corpus"
  "--title|Live|--title-mode|contains-word|--paths|$corpus"
  "--genre|Rock|$corpus"
  "--genre|Drum’n’Bass|$corpus"
  "--year|1990|--year2|1999|--year-mode|between|$corpus"
  "--year|2000|--artist|Benchmark|--artist-mode|starts-word|$corpus"
  "--artist|Benchmark Artist|--artist-mode|equal|$corpus"
  "--artist|Bench|--artist-mode|starts|--paths|$corpus"
  "--artist|Friends|--artist-mode|ends|$corpus"
  "--artist|Friends|--artist-mode|ends-word|$corpus"
  "--artist|Artist|--artist-mode|contains-word|--paths|$corpus"
  "--artist|benchmark artist|--case-sensitive|$corpus"
  "--artist|Mötley|$corpus"
  "--artist|Кино|$corpus"
  "--artist|Ørsted|$corpus"
  "--title|Café|$corpus"
  "--title|Zzz never there|$corpus"
  "$corpus"
  "--no-subdirs|$corpus"
  "--no-subdirs|$album"
  "--size|1|--size-mode|smaller|--file-info|--names-only|$corpus/Rock 00"
  "--size|1|--size-mode|smaller|--file-info|$corpus/Jazz 01"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"
for k in "${!queries[@]}"; do
  IFS='|' read -r -a args <<<"${queries[$k]}"
  rc=0
  (cd "$work" && LC_ALL=C.UTF-8 "$qs" "${args[@]}" >"$work/out/$k.out" 2>"$work/out/$k.err") || rc=$?
  echo "$rc" >"$work/out/$k.rc"
  printf '%s\n' "${queries[$k]}" >"$work/out/$k.query"
done

if [ "$action" = save ]; then
  rm -rf "$target"
  mkdir -p "$(dirname "$target")"
  cp -r "$work/out" "$target"
  echo "saved the outputs of ${#queries[@]} queries in $target"
  for k in "${!queries[@]}"; do
    printf '  exit %s, %5d lines: %s\n' "$(cat "$target/$k.rc")" "$(wc -l <"$target/$k.out")" \
      "${queries[$k]}"
  done
else
  if diff -r "$target" "$work/out" >"$work/diff.txt"; then
    echo "identical: the outputs of ${#queries[@]} queries match $target"
  else
    echo "DIFFERENT from $target:" >&2
    head -50 "$work/diff.txt" >&2
    exit 1
  fi
fi
