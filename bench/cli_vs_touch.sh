#!/usr/bin/env bash
# Times `stampwright-cli --date DATE TREE` against
# `find TREE -exec touch -h -d DATE {} +` as whole processes, start-up
# included, in turns (A B A B ...) on one tree of FILES files in FOLDERS
# folders, and prints each one's median wall time and the median ratio of the
# pairs. The command line journals its run as it always does; the journal
# goes to a temporary state folder (on the same file system as the tree
# unless --state-dir says otherwise).
#
#   bench/cli_vs_touch.sh BUILD_DIR [--files N] [--folders F] [--rounds R] [--base DIR] [--state-dir DIR]
set -euo pipefail

build=$(readlink -f "${1:?usage: cli_vs_touch.sh BUILD_DIR [--files N] [--folders F] [--rounds R] [--base DIR] [--state-dir DIR]}")
shift
files=100000 folders=100 rounds=7 base=${TMPDIR:-/tmp} state=
while [ $# -gt 0 ]; do
  case $1 in
    --files) files=$2; shift 2 ;;
    --folders) folders=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --base) base=$2; shift 2 ;;
    --state-dir) state=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
cli="$build/bin/stampwright-cli"
[ -x "$cli" ] || { echo "no $cli: build it first" >&2; exit 2; }

work=$(mktemp -d "$base/stampwright-cli-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
[ -n "$state" ] || state="$work/state"
mkdir -p "$state"
state=$(mktemp -d "$state/state.XXXXXX")
tree="$work/tree"
per=$((files / folders))
mkdir -p "$tree"
for ((f = 0; f < folders; f++)); do
  d=$(printf '%s/folder%03d' "$tree" "$f")
  mkdir "$d"
  (cd "$d" && eval "touch file{0..$((per - 1))}.txt")
done

date_text="2020-01-02 03:04:05"
now_ns() { date +%s%N; }
declare -a a b
for ((r = 0; r <= rounds; r++)); do
  # Round 0 warms the caches and is not counted.
  t0=$(now_ns)
  XDG_STATE_HOME="$state" "$cli" --date "$date_text" "$tree"
  t1=$(now_ns)
  find "$tree" -exec touch -h -d "$date_text" {} +
  t2=$(now_ns)
  rm -f "$state"/Brackenfold/Stampwright/run-*.journal
  if [ "$r" -gt 0 ]; then
    a+=($((t1 - t0)))
    b+=($((t2 - t1)))
  fi
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratios=()
for ((i = 0; i < rounds; i++)); do
  ratios+=("$(awk -v x="${a[i]}" -v y="${b[i]}" 'BEGIN { printf "%.4f", x / y }')")
done
echo "tree: $files files in $folders folders; $rounds rounds after one warm-up; journal in $state"
printf 'stampwright-cli --date:        median %.3f s\n' "$(awk -v n="$(median "${a[@]}")" 'BEGIN { print n / 1e9 }')"
printf 'find -exec touch -h -d:        median %.3f s\n' "$(awk -v n="$(median "${b[@]}")" 'BEGIN { print n / 1e9 }')"
echo "ratio (cli / find+touch): median $(median "${ratios[@]}"), min $(printf '%s\n' "${ratios[@]}" | sort -n | head -1), max $(printf '%s\n' "${ratios[@]}" | sort -n | tail -1) (goal <= 0.8)"
