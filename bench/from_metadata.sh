#!/usr/bin/env bash
# Times `stampwright-cli -m --from-metadata` against `jhead -ft` and
# `exiftool -P '-FileModifyDate<DateTimeOriginal'` as whole processes on one
# folder of FILES JPEGs, each with DateTimeOriginal, OffsetTimeOriginal
# (+02:00) and SubSecTimeOriginal (5). jhead and exiftool run in turns with
# the command line (A B A B ...); exiftool, being slow, on a tenth of the
# rounds. Prints the medians and the ratios, then checks that every file got
# exactly its date: the Exif time less two hours, and half a second (jhead
# reads neither the offset nor the fraction; exiftool leaves both out).
#
# Needs jhead and exiftool (Debian: jhead, libimage-exiftool-perl).
#
#   bench/from_metadata.sh BUILD_DIR [--files N] [--rounds R] [--base DIR]
set -euo pipefail

build=$(readlink -f "${1:?usage: from_metadata.sh BUILD_DIR [--files N] [--rounds R] [--base DIR]}")
shift
files=10000 rounds=5 base=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case $1 in
    --files) files=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --base) base=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cli="$build/bin/stampwright-cli"
[ -x "$cli" ] || { echo "no $cli: build it first" >&2; exit 2; }
for tool in jhead exiftool; do
  command -v "$tool" >/dev/null || { echo "no $tool: apt-get install jhead libimage-exiftool-perl" >&2; exit 2; }
done

work=$(mktemp -d "$base/stampwright-metadata-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree="$work/photos"
state="$work/state"
mkdir -p "$tree" "$state"
# One sample, its DateTimeOriginal rewritten in place (same length) for each
# copy: 2021:06:15 HH:MM:SS from a count of seconds.
python3 - "$root/tests/dates/data/exif-offset-subsec.jpg" "$tree" "$files" <<'PY'
import sys
sample, tree, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
data = open(sample, 'rb').read()
old = b'2021:06:15 14:30:05'
at = data.index(old)
for i in range(count):
    s = 3600 + i  # from 01:00:00 on, one second apart
    text = b'2021:06:%02d %02d:%02d:%02d' % (1 + s // 86400, s // 3600 % 24, s // 60 % 60, s % 60)
    with open('%s/IMG%05d.jpg' % (tree, i), 'wb') as f:
        f.write(data[:at] + text + data[at + len(old):])
PY

now_ns() { date +%s%N; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
seconds() { awk -v n="$1" 'BEGIN { printf "%.3f", n / 1e9 }'; }
ratio() { awk -v x="$1" -v y="$2" 'BEGIN { printf "%.4f", x / y }'; }

export TZ=UTC
declare -a a b ra
for ((r = 0; r <= rounds; r++)); do
  # Round 0 warms the caches and is not counted.
  t0=$(now_ns)
  XDG_STATE_HOME="$state" "$cli" -m --from-metadata "$tree"
  t1=$(now_ns)
  jhead -q -ft "$tree"/*.jpg >/dev/null
  t2=$(now_ns)
  rm -f "$state"/Brackenfold/Stampwright/run-*.journal
  if [ "$r" -gt 0 ]; then
    a+=($((t1 - t0)))
    b+=($((t2 - t1)))
    ra+=("$(ratio $((t1 - t0)) $((t2 - t1)))")
  fi
done
# exiftool: one counted pair after a warm-up pair.
declare -a c rc
for r in 0 1; do
  t0=$(now_ns)
  XDG_STATE_HOME="$state" "$cli" -m --from-metadata "$tree"
  t1=$(now_ns)
  exiftool -q -P '-FileModifyDate<DateTimeOriginal' "$tree" >/dev/null
  t2=$(now_ns)
  rm -f "$state"/Brackenfold/Stampwright/run-*.journal
  if [ "$r" -gt 0 ]; then
    c+=($((t2 - t1)))
    rc+=("$(ratio $((t1 - t0)) $((t2 - t1)))")
  fi
done

# The last run is the command line's: every file exact, to the nanosecond.
XDG_STATE_HOME="$state" "$cli" -m --from-metadata "$tree"
wrong=$(python3 - "$tree" "$files" <<'PY'
import os, sys, calendar
tree, count = sys.argv[1], int(sys.argv[2])
wrong = 0
for i in range(count):
    s = 3600 + i
    local = calendar.timegm((2021, 6, 1 + s // 86400, s // 3600 % 24, s // 60 % 60, s % 60))
    want = (local - 7200) * 10**9 + 500000000
    if os.lstat('%s/IMG%05d.jpg' % (tree, i)).st_mtime_ns != want:
        wrong += 1
print(wrong)
PY
)
peak=$( { /usr/bin/time -f %M env XDG_STATE_HOME="$state" "$cli" -m --from-metadata "$tree"; } 2>&1 >/dev/null | tail -1 )

echo "$files JPEGs in one folder; $rounds rounds after one warm-up (exiftool: one)"
echo "stampwright-cli -m --from-metadata:      median $(seconds "$(median "${a[@]}")") s, peak ${peak} KB"
echo "jhead -ft:                               median $(seconds "$(median "${b[@]}")") s"
echo "exiftool -P '-FileModifyDate<...>':      $(seconds "${c[0]}") s"
echo "ratio cli / jhead:    median $(median "${ra[@]}"), min $(printf '%s\n' "${ra[@]}" | sort -n | head -1), max $(printf '%s\n' "${ra[@]}" | sort -n | tail -1) (goal <= 1.0)"
echo "ratio cli / exiftool: ${rc[0]} (goal <= 0.05)"
echo "files with a wrong date after the command line: $wrong of $files"
