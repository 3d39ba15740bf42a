#!/usr/bin/env bash
# Times the start of `stampwright-cli` (one run on one file) with a full run
# history against an empty one, in turns (A B A B ...), as whole processes,
# and prints the medians and the median ratio. The full history is what a
# busy user keeps: RUNS runs of FILES files each (the program keeps 100 runs
# or 500 MB). A start looks at every journal for a run that died with folders
# opened; settled runs must not cost it a read through their journals.
#
#   bench/startup_history.sh BUILD_DIR [--runs N] [--files N] [--rounds R] [--base DIR]
set -euo pipefail

build=$(readlink -f "${1:?usage: startup_history.sh BUILD_DIR [--runs N] [--files N] [--rounds R] [--base DIR]}")
shift
runs=60 files=20000 rounds=9 base=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --base) base=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
cli="$build/bin/stampwright-cli"
[ -x "$cli" ] || { echo "no $cli: build it first" >&2; exit 2; }

work=$(mktemp -d "$base/stampwright-startup-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree" "$work/busy" "$work/empty"
(cd "$work/tree" && seq -f 'f%06g' 1 "$files" | xargs touch)
touch "$work/one"
# The busy history: RUNS real runs over the tree.
for ((i = 0; i < runs; i++)); do
  XDG_STATE_HOME="$work/busy" "$cli" -m --date 2020-01-01T00:00:00 "$work/tree"
done
history=$(du -sh "$work/busy" | cut -f1)

now_ns() { date +%s%N; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -a a b r
for ((i = 0; i <= rounds; i++)); do
  t0=$(now_ns)
  XDG_STATE_HOME="$work/busy" "$cli" -m "$work/one"
  t1=$(now_ns)
  XDG_STATE_HOME="$work/empty" "$cli" -m "$work/one"
  t2=$(now_ns)
  # Each start added a journal of one item: dropped, so every round sees the same history.
  ls -t "$work"/busy/*/*/run-*.journal | head -1 | xargs rm -f
  rm -rf "$work/empty"/*
  if [ "$i" -gt 0 ]; then
    a+=($((t1 - t0)))
    b+=($((t2 - t1)))
    r+=("$(awk -v x=$((t1 - t0)) -v y=$((t2 - t1)) 'BEGIN { printf "%.3f", x / y }')")
  fi
done
echo "start with $runs runs of $files files in the history ($history):"
echo "  busy history:  median $(awk -v n="$(median "${a[@]}")" 'BEGIN { printf "%.1f", n / 1e6 }') ms"
echo "  empty history: median $(awk -v n="$(median "${b[@]}")" 'BEGIN { printf "%.1f", n / 1e6 }') ms"
echo "  ratio busy / empty: median $(median "${r[@]}") (goal: near 1)"
