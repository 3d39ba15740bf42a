#!/usr/bin/env bash
# A walk over a slow volume: the latency file system (build/testbin/latency_fs,
# every request answered after DELAY microseconds, on many threads) over a
# tree of FILES files in FOLDERS folders. Each timed command runs on a fresh
# mount, so its looks are the first at every name, as a user's first run over
# a share is; the repeated run (the same command again, every name known to
# the machine by then) is shown beside the first. For each delay:
#   stampwright-cli --date DATE TREE          first run, then repeated
#   its undo (stampwright-cli --undo)         on a fresh mount
#   the same, one request at a time           (STAMPWRIGHT_REQUESTS_IN_FLIGHT=1)
#   find TREE -exec touch -h -d DATE {} +
# and the ratios of the last two to the first run. With --photos the files
# are JPEGs (tests/dates/data/exif-offset-subsec.jpg) and the dates come
# from their Exif fields: stampwright-cli -m --from-metadata, in flight and
# one at a time, against jhead -ft on every file. --cache-ms lets the kernel
# keep names and attributes that long, as a network client does (0, the
# default: every look is a request). --threads is the server's (64). Needs
# root or fusermount3.
#
#   bench/slow_volume.sh BUILD_DIR [--files N] [--folders F] [--delays "200 1000 5000"] [--photos]
#                        [--cache-ms MS] [--threads N] [--base DIR]
set -euo pipefail

build=$(readlink -f "${1:?usage: slow_volume.sh BUILD_DIR [--files N] [--folders F] [--delays LIST] [--base DIR]}")
shift
files=10000 folders=100 delays="200 1000 5000" base=${TMPDIR:-/tmp} photos= cache=0 threads=64
while [ $# -gt 0 ]; do
  case $1 in
    --files) files=$2; shift 2 ;;
    --folders) folders=$2; shift 2 ;;
    --delays) delays=$2; shift 2 ;;
    --base) base=$2; shift 2 ;;
    --photos) photos=1; shift ;;
    --cache-ms) cache=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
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

echo "$((per * folders)) ${photos:+JPEG }files in $folders folders on the latency volume ($threads threads, names cached ${cache} ms)"
if [ -n "$photos" ]; then
  how=(-m --from-metadata)
  other=(find "$work/mnt/tree" -name '*.jpg' -exec jhead -q -ft {} +)
  against="jhead -ft"
else
  how=(--date "2020-01-02 03:04:05")
  other=(find "$work/mnt/tree" -exec touch -h -d "2022-01-02 03:04:05" {} +)
  against="find -exec touch"
fi
mount_fresh() {
  "$fs" "$work/back" "$work/mnt" --delay-us="$1" --cache-ms="$cache" -o "max_threads=$threads,max_idle_threads=$threads"
  mounted=1
  until [ "$(stat -f -c %t "$work/mnt")" = 65735546 ]; do sleep 0.1; done
}
unmount() {
  fusermount3 -u "$work/mnt" 2>/dev/null || umount "$work/mnt"
  mounted=
}
# Nanoseconds the command takes (its output dropped).
timed() {
  local t0 t1
  t0=$(now_ns)
  "$@" >/dev/null
  t1=$(now_ns)
  echo $((t1 - t0))
}
cli_run() { XDG_STATE_HOME="$work/state" "$cli" "$@"; }
for delay in $delays; do
  mount_fresh "$delay"
  a=$(timed cli_run "${how[@]}" "$work/mnt/tree")
  r=$(timed cli_run "${how[@]}" "$work/mnt/tree")
  unmount
  # The undo of the repeated run, its first looks after a remount.
  mount_fresh "$delay"
  u=$(timed cli_run --undo)
  unmount
  mount_fresh "$delay"
  b=$(STAMPWRIGHT_REQUESTS_IN_FLIGHT=1 timed cli_run "${how[@]}" "$work/mnt/tree")
  unmount
  mount_fresh "$delay"
  c=$(timed "${other[@]}")
  unmount
  rm -f "$work"/state/*/*/run-*.journal
  printf '%5s us a request: first run %6s s (repeated %6s s, %sx; undo %6s s); one at a time %7s s (%sx); %s %7s s (%sx)\n' \
    "$delay" "$(seconds $a)" "$(seconds $r)" "$(ratio $a $r)" "$(seconds $u)" "$(seconds $b)" "$(ratio $b $a)" \
    "$against" "$(seconds $c)" "$(ratio $c $a)"
done
