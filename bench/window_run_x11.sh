#!/usr/bin/env bash
# The window's touch run as a user has it, against `find -exec touch -h -d`
# and `stampwright-cli --date` on the same tree of FILES files in FOLDERS
# folders, in a private X server (Xvfb) with the openbox window manager.
#
# A window cycle: the program starts with the tree as its one row, and once
# its window shows, Ctrl+T is typed, then Ctrl+Q until the program has quit
# (a Quit typed during the run is refused, so the first one after the run
# ends it). The time from Ctrl+T to the end of the process, less the same
# cycle over one file, is the window's run of the tree. The four are timed
# in turns (window, one file, find, command line), R rounds after one that
# warms the caches; the ratios are taken round by round, and their medians
# and ranges printed. Every start has fresh settings (Specific date, no
# question before touching) and an empty run history, or with --history the
# runs of the starts before it, as a user has them; each run is journaled as
# the program always does.
#
#   bench/window_run_x11.sh BUILD_DIR [--files N] [--folders F] [--rounds R] [--base DIR] [--history]
set -euo pipefail

build=$(readlink -f "${1:?usage: window_run_x11.sh BUILD_DIR [--files N] [--folders F] [--rounds R] [--base DIR] [--history]}")
shift
files=100000 folders=100 rounds=7 base=${TMPDIR:-/tmp} history=0
while [ $# -gt 0 ]; do
  case $1 in
    --files) files=$2; shift 2 ;;
    --folders) folders=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --base) base=$2; shift 2 ;;
    --history) history=1; shift ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
for p in bin/stampwright bin/stampwright-cli; do
  [ -x "$build/$p" ] || { echo "no $build/$p: build it first" >&2; exit 2; }
done
command -v xdotool >/dev/null || { echo "xdotool is needed" >&2; exit 2; }

work=$(mktemp -d "$base/stampwright-window-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
per=$((files / folders))
mkdir -p "$tree"
for ((f = 0; f < folders; f++)); do
  d=$(printf '%s/folder%03d' "$tree" "$f")
  mkdir "$d"
  (cd "$d" && eval "touch file{0..$((per - 1))}.txt")
done
touch "$work/one"

# A server number of its own (-a still moves on when it is taken): other
# programs that start their own Xvfb at the same moment take 99 and up.
exec xvfb-run -a -n $((200 + $$ % 700)) -s "-screen 0 1280x1024x24" bash -c '
  set -euo pipefail
  build=$1 rounds=$2 work=$3 tree=$4 files=$5 folders=$6 history=$7
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  unset QT_QPA_PLATFORM
  date_text="2020-01-02 03:04:05"
  now_ns() { date +%s%N; }

  # A fresh home for each start: settings for a touch without a question,
  # no saved list, a socket folder of its own; no run history unless kept.
  fresh_home() {
    rm -rf "$work/home"
    [ "$history" = 1 ] || rm -rf "$work/state"
    mkdir -p "$work/home/config/Brackenfold" "$work/state" "$work/home/run"
    chmod 700 "$work/home/run"
    printf "%s\n" X=-1 Y=-1 W=460 H=320 "ColWidths=55%,25%,*" ConfirmTouch=False Remove=False Save=False \
      What=0 How=1 RandomHow=0 Date=02-01-2020 Time=03:04 Creation=True Modified=True \
      > "$work/home/config/Brackenfold/stampwright.prefs"
  }

  # One window cycle over PATH: prints the nanoseconds from Ctrl+T to the
  # end of the process.
  window_cycle() {
    fresh_home
    local runs
    runs=$(ls "$work"/state/Brackenfold/Stampwright/run-*.journal 2>/dev/null | wc -l)
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_STATE_HOME="$work/state" \
      XDG_RUNTIME_DIR="$work/home/run" QT_LOGGING_RULES="stampwright.desktop.debug=true" \
      "$build/bin/stampwright" -- "$1" >"$work/app.log" 2>&1 &
    local app=$!
    local win
    win=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app" --name "^Stampwright\$" | head -1) || true
    if [ -z "$win" ]; then
      kill "$app" 2>/dev/null || true
      local status=0
      wait "$app" 2>/dev/null || status=$?
      echo "the program showed no window (exit status $status):" >&2
      cat "$work/app.log" >&2
      return 1
    fi
    xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
    # Whatever the start leaves for after the window shows is done by now.
    sleep 0.5
    local t0 t1
    t0=$(now_ns)
    xdotool key ctrl+t
    xdotool key --delay 5 --repeat 400000 ctrl+q >/dev/null 2>&1 &
    local keys=$!
    wait "$app" || true
    t1=$(now_ns)
    kill "$keys" 2>/dev/null || true
    wait "$keys" 2>/dev/null || true
    # Stopped between a press and its release, it would leave Ctrl+Q held
    # down, and the key repeat of the server would quit the next start at once.
    xdotool keyup ctrl+q 2>/dev/null || true
    # Every run leaves its journal: without one, the Ctrl+T went elsewhere
    # (the window manager had not given the window the keyboard yet).
    [ "$(ls "$work"/state/Brackenfold/Stampwright/run-*.journal 2>/dev/null | wc -l)" -gt "$runs" ] || return 3
    echo $((t1 - t0))
  }
  # A window cycle, again when its Ctrl+T was lost.
  timed_window_cycle() {
    local n status
    for n in 1 2 3 4 5; do
      status=0
      window_cycle "$1" || status=$?
      [ "$status" -eq 3 ] || return "$status"
      echo "Ctrl+T was lost; the cycle again" >&2
    done
    return 1
  }

  declare -a w o f c rw rc
  for ((r = 0; r <= rounds; r++)); do
    # Round 0 warms the caches and is not counted.
    a=$(timed_window_cycle "$tree") || exit 1
    b=$(timed_window_cycle "$work/one") || exit 1
    t0=$(now_ns)
    find "$tree" -exec touch -h -d "$date_text" {} +
    t1=$(now_ns)
    rm -rf "$work/clistate"
    XDG_STATE_HOME="$work/clistate" "$build/bin/stampwright-cli" --date "$date_text" "$tree"
    t2=$(now_ns)
    if [ "$r" -gt 0 ]; then
      w+=("$a"); o+=("$b"); f+=($((t1 - t0))); c+=($((t2 - t1)))
      rw+=("$(awk -v x="$a" -v y="$b" -v z=$((t1 - t0)) "BEGIN { printf \"%.3f\", (x - y) / z }")")
      rc+=("$(awk -v x=$((t2 - t1)) -v z=$((t1 - t0)) "BEGIN { printf \"%.3f\", x / z }")")
    fi
  done
  kill $wm 2>/dev/null || true

  median() { printf "%s\n" "$@" | sort -n | awk "{ v[NR] = \$1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }"; }
  range() { printf "%s-%s" "$(printf "%s\n" "$@" | sort -n | head -1)" "$(printf "%s\n" "$@" | sort -n | tail -1)"; }
  secs() { awk -v n="$1" "BEGIN { printf \"%.3f\", n / 1e9 }"; }
  echo "tree: $files files in $folders folders; $rounds rounds after one warm-up; run history $([ "$history" = 1 ] && echo kept || echo empty)"
  echo "window, Ctrl+T to quit, tree:      median $(secs "$(median "${w[@]}")") s"
  echo "window, Ctrl+T to quit, one file:  median $(secs "$(median "${o[@]}")") s"
  echo "find -exec touch -h -d:            median $(secs "$(median "${f[@]}")") s"
  echo "stampwright-cli --date:            median $(secs "$(median "${c[@]}")") s"
  echo "ratio (window tree - one file) / find: median $(median "${rw[@]}"), range $(range "${rw[@]}") (goal <= 0.7)"
  echo "ratio cli / find:                      median $(median "${rc[@]}"), range $(range "${rc[@]}")"
' _ "$build" "$rounds" "$work" "$tree" "$files" "$folders" "$history"
