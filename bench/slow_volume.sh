#!/usr/bin/env bash
# A walk over a slow volume: the latency file system (build/testbin/latency_fs,
# every request answered after DELAY microseconds, on many threads) over a
# tree of FILES files in FOLDERS folders. For each delay, side by side:
#   stampwright-cli --date DATE TREE              (many requests in flight)
#   its undo (stampwright-cli --undo), in flight too
#   the same, one request at a time               (STAMPWRIGHT_REQUESTS_IN_FLIGHT=1)
#   find TREE -exec touch -h -d DATE {} +
# and the ratios of the last two to the first. With --photos the files are
# JPEGs (tests/dates/data/exif-offset-subsec.jpg) and the dates come from
# their Exif fields: stampwright-cli -m --from-metadata, in flight and one at
# a time, against jhead -ft on every file. Needs root or fusermount3.
#
#   bench/slow_volume.sh BUILD_DIR [--files N] [--folders F] [--delays "200 1000 5000"] [--photos] [--base DIR]
set -euo pipefail

build=$(readlink -f "${1:?usage: slow_volume.sh BUILD_DIR [--files N] [--folders F] [--delays LIST] [--base DIR]}")
shift
files=10000 folders=100 delays="200 1000 5000" base=${TMPDIR:-/tmp} photos=
while [ $# -gt 0 ]; do
  case $1 in
    --files) files=$2; shift 2 ;;
    --folders) folders=$2; shift 2 ;;
    --delays) delays=$2; shift 2 ;;
    --base) base=$2; shift 2 ;;
    --photos) photos=1; shift ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
cli="$build/bin/stampwright-cli"
fs="$build/testbin/latency_fs"
[ -x "$cli" ] || { echo "no $cli: build it first" >&2; exit 2; }
[ -x "$fs" ] || { echo "no $fs: build it first (needs libfuse3-dev)" >&2; exit 2; }
[ -z "$photos" ] || command -v jhead >/dev/null || { echo "no jhead: apt-get install jhead" >&2; exit 2; }
sample="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/dates/data/exif-offset-subsec.jpg"

work=$(mktemp -d "$base/stampwright-slow-bench.XXXXXX")
mounted=
cleanup() {
  [ -n "$mounted" ] && { fusermount3 -u "$work/mnt" 2>/dev/null || umount -l "$work/mnt" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/back/tree" "$work/mnt" "$work/state"
per=$((files / folders))
for ((d = 0; d < folders; d++)); do
  mkdir "$work/back/tree/d$d"
  if [ -n "$photos" ]; then
    for f in $(seq -f 'f%05g' 1 "$per"); do cp "$sample" "$work/back/tree/d$d/$f.jpg"; done
  else
    (cd "$work/back/tree/d$d" && seq -f 'f%05g' 1 "$per" | xargs touch)
  fi
done

now_ns() { date +%s%N; }
seconds() { awk -v n="$1" 'BEGIN { printf "%.2f", n / 1e9 }'; }
ratio() { awk -v x="$1" -v y="$2" 'BEGIN { printf "%.1f", x / y }'; }

echo "$((per * folders)) ${photos:+JPEG }files in $folders folders on the latency volume"
for delay in $delays; do
  "$fs" "$work/back" "$work/mnt" --delay-us="$delay" -o max_threads=128,max_idle_threads=128
  mounted=1
  until [ "$(stat -f -c %t "$work/mnt")" = 65735546 ]; do sleep 0.1; done
  # The file system starts its threads as requests come: one run, not
  # counted, brings it to speed, as a server that has been up would be.
  if [ -n "$photos" ]; then
    how=(-m --from-metadata)
    other=(find "$work/mnt/tree" -name '*.jpg' -exec jhead -q -ft {} +)
    against="jhead -ft"
  else
    how=(--date "2020-01-02 03:04:05")
    other=(find "$work/mnt/tree" -exec touch -h -d "2022-01-02 03:04:05" {} +)
    against="find -exec touch"
  fi
  XDG_STATE_HOME="$work/state" "$cli" "${how[@]}" "$work/mnt/tree"
  t0=$(now_ns)
  XDG_STATE_HOME="$work/state" "$cli" "${how[@]}" "$work/mnt/tree"
  t1=$(now_ns)
  # Its Undo, in flight too (not counted in the ratios).
  XDG_STATE_HOME="$work/state" "$cli" --undo >/dev/null
  u1=$(now_ns)
  XDG_STATE_HOME="$work/state" STAMPWRIGHT_REQUESTS_IN_FLIGHT=1 "$cli" "${how[@]}" "$work/mnt/tree"
  t2=$(now_ns)
  "${other[@]}" >/dev/null
  t3=$(now_ns)
  fusermount3 -u "$work/mnt" 2>/dev/null || umount "$work/mnt"
  mounted=
  rm -f "$work"/state/*/*/run-*.journal
  a=$((t1 - t0)) u=$((u1 - t1)) b=$((t2 - u1)) c=$((t3 - t2))
  printf '%5s us a request: in flight %6s s (its undo %6s s); one at a time %7s s (%sx); %s %7s s (%sx)\n' \
    "$delay" "$(seconds $a)" "$(seconds $u)" "$(seconds $b)" "$(ratio $b $a)" "$against" "$(seconds $c)" "$(ratio $c $a)"
done
