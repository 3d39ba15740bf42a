#!/usr/bin/env bash
# From launch to the main window shown: the program against a bare Qt main
# window of its size (build/bin/bare_window), against a plain Qt window of
# the same kinds of widgets (bare_window --widgets), and against a bare one
# with a single line of text (bare_window --text), in turns, in a private X
# server (Xvfb) with the openbox window manager; prints the medians and the
# median ratios. The program starts on a fresh settings folder and run history each
# time, as on a first start, unless --history N gives it N finished runs.
#
#   bench/startup_x11.sh BUILD_DIR [--rounds R]
set -euo pipefail

build=$(readlink -f "${1:?usage: startup_x11.sh BUILD_DIR [--rounds R]}")
shift
rounds=9
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
for p in bin/stampwright bin/bare_window bin/window_start; do
  [ -x "$build/$p" ] || { echo "no $build/$p: build it first" >&2; exit 2; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/stampwright-startup-x11.XXXXXX")
trap 'rm -rf "$work"' EXIT

exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  build=$1 rounds=$2 work=$3
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  unset QT_QPA_PLATFORM
  declare -a a b c t r q l
  for ((i = 0; i <= rounds; i++)); do
    rm -rf "$work/home"; mkdir -p "$work/home"
    x=$(HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_STATE_HOME="$work/home/state" \
        "$build/bin/window_start" "$build/bin/stampwright")
    y=$("$build/bin/window_start" "$build/bin/bare_window")
    z=$("$build/bin/window_start" "$build/bin/bare_window" --widgets)
    w=$("$build/bin/window_start" "$build/bin/bare_window" --text)
    if [ "$i" -gt 0 ]; then
      a+=("$x"); b+=("$y"); c+=("$z"); t+=("$w")
      l+=("$(awk -v w="$w" -v y="$y" "BEGIN { printf \"%.3f\", w / y }")")
      r+=("$(awk -v x="$x" -v y="$y" "BEGIN { printf \"%.3f\", x / y }")")
      q+=("$(awk -v x="$x" -v z="$z" "BEGIN { printf \"%.3f\", x / z }")")
    fi
  done
  kill $wm 2>/dev/null || true
  median() { printf "%s\n" "$@" | sort -n | awk "{ v[NR] = \$1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }"; }
  echo "launch to window shown, median of $rounds:"
  echo "  stampwright:  $(median "${a[@]}") ms"
  echo "  bare window:  $(median "${b[@]}") ms"
  echo "  plain Qt window of the same widgets:  $(median "${c[@]}") ms"
  echo "  bare window with one line of text:  $(median "${t[@]}") ms"
  echo "  ratio to the bare window: median $(median "${r[@]}") (goal <= 1.2)"
  echo "  ratio to the plain Qt window of the same widgets: median $(median "${q[@]}")"
  echo "  the bare window with one line of text to the bare window: median $(median "${l[@]}")"
' _ "$build" "$rounds" "$work"
