#!/usr/bin/env bash
# A walk over a slow volume: the latency file system (build/testbin/latency_fs,
# every request answered after DELAY microseconds, on many threads) over a
# tree of FILES files in FOLDERS folders. For each delay, side by side:
#   stampwright-cli --date DATE TREE              (many requests in flight)
#   the same, one request at a time               (STAMPWRIGHT_REQUESTS_IN_FLIGHT=1)
#   find TREE -exec touch -h -d DATE {} +
# and the ratios of the last two to the first. Needs root or fusermount3.
#
#   bench/slow_volume.sh BUILD_DIR [--files N] [--folders F] [--delays "200 1000 5000"] [--base DIR]
set -euo pipefail

build=$(readlink -f "${1:?usage: slow_volume.sh BUILD_DIR [--files N] [--folders F] [--delays LIST] [--base DIR]}")
shift
files=10000 folders=100 delays="200 1000 5000" base=${TMPDIR:-/tmp}
while [ $# -gt 0 ]; do
  case $1 in
    --files) files=$2; shift 2 ;;
    --folders) folders=$2; shift 2 ;;
    --delays) delays=$2; shift 2 ;;
    --base) base=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
cli="$build/bin/stampwright-cli"
fs="$build/testbin/latency_fs"
[ -x "$cli" ] || { echo "no $cli: build it first" >&2; exit 2; }
[ -x "$fs" ] || { echo "no $fs: build it first (needs libfuse3-dev)" >&2; exit 2; }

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
  (cd "$work/back/tree/d$d" && seq -f 'f%05g' 1 "$per" | xargs touch)
done

now_ns() { date +%s%N; }
seconds() { awk -v n="$1" 'BEGIN { printf "%.2f", n / 1e9 }'; }
ratio() { awk -v x="$1" -v y="$2" 'BEGIN { printf "%.1f", x / y }'; }

echo "$((per * folders)) files in $folders folders on the latency volume"
for delay in $delays; do
  "$fs" "$work/back" "$work/mnt" --delay-us="$delay" -o max_threads=128,max_idle_threads=128
  mounted=1
  until [ "$(stat -f -c %t "$work/mnt")" = 65735546 ]; do sleep 0.1; done
  # The file system starts its threads as requests come: one run, not
  # counted, brings it to speed, as a server that has been up would be.
  XDG_STATE_HOME="$work/state" "$cli" --date "2019-01-02 03:04:05" "$work/mnt/tree"
  t0=$(now_ns)
  XDG_STATE_HOME="$work/state" "$cli" --date "2020-01-02 03:04:05" "$work/mnt/tree"
  t1=$(now_ns)
  XDG_STATE_HOME="$work/state" STAMPWRIGHT_REQUESTS_IN_FLIGHT=1 "$cli" --date "2021-01-02 03:04:05" "$work/mnt/tree"
  t2=$(now_ns)
  find "$work/mnt/tree" -exec touch -h -d "2022-01-02 03:04:05" {} +
  t3=$(now_ns)
  fusermount3 -u "$work/mnt" 2>/dev/null || umount "$work/mnt"
  mounted=
  rm -f "$work"/state/*/*/run-*.journal
  a=$((t1 - t0)) b=$((t2 - t1)) c=$((t3 - t2))
  printf '%5s us a request: in flight %6s s; one at a time %7s s (%sx); find -exec touch %7s s (%sx)\n' \
    "$delay" "$(seconds $a)" "$(seconds $b)" "$(ratio $b $a)" "$(seconds $c)" "$(ratio $c $a)"
done
