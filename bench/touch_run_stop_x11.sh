#!/usr/bin/env bash
# Runs bench_touch_run_stop in a private X server (Xvfb) with the openbox
# window manager, as on a desktop. Usage: touch_run_stop_x11.sh BUILD_DIR [files [rounds]]
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR [files]}"
shift
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  env -u QT_QPA_PLATFORM "$0" "$@"
  status=$?
  kill $wm 2>/dev/null
  exit $status' "$build/bin/bench_touch_run_stop" "$@"
