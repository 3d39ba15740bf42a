#!/usr/bin/env bash
# Runs test functions of a GUI test in a real X server with a window manager,
# where a window the program drew but the display never showed can be seen:
# the tests read their windows back from the X server.
# Usage (ctest runs it under xvfb-run): x11_windows_e2e.sh TEST_EXECUTABLE [TEST_FUNCTION...]
set -euo pipefail

TEST=$(readlink -f "$1")
shift
WORK=$(mktemp -d /tmp/stampwright-x11.XXXXXX)
WM=
cleanup() {
  [ -n "$WM" ] && kill "$WM" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

export HOME="$WORK/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_STATE_HOME="$HOME/.local/state"
export XDG_RUNTIME_DIR="$WORK/run"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

openbox --sm-disable >"$WORK/wm.log" 2>&1 &
WM=$!
# The window manager is ready once it has set its check window on the root.
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

"$TEST" "$@"
