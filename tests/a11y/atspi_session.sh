#!/usr/bin/env bash
# Runs a command where a screen reader would find its windows: in the X server
# of the caller (ctest runs this under xvfb-run) with a window manager, on a
# private session bus with the accessibility bus and its registry, and with
# Qt's bridge to that bus switched on.
# Usage: atspi_session.sh COMMAND [ARGUMENT...]
# Exit status: the command's; 77 (a skip, for ctest) when the accessibility
# bus cannot be started here.
set -euo pipefail

skip() {
  echo "SKIP: $*" >&2
  exit 77
}

# A session bus of our own, never the desktop's: the bus and everything
# started on it end with the command.
if [ -z "${STAMPWRIGHT_ATSPI_INNER:-}" ]; then
  command -v dbus-run-session >/dev/null || skip "dbus-run-session is missing (Debian package dbus-daemon)"
  export STAMPWRIGHT_ATSPI_INNER=1
  exec dbus-run-session -- "$0" "$@"
fi

LAUNCHER=
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && LAUNCHER=$candidate && break
done
[ -n "$LAUNCHER" ] || skip "at-spi-bus-launcher is missing (Debian package at-spi2-core)"
command -v openbox >/dev/null || skip "openbox is missing"
[ -n "${DISPLAY:-}" ] || skip "no X server (run under xvfb-run)"

WORK=$(mktemp -d /tmp/stampwright-atspi.XXXXXX)
WM=
BUS=
cleanup() {
  [ -n "$BUS" ] && kill "$BUS" 2>/dev/null || true
  [ -n "$WM" ] && kill "$WM" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

export HOME="$WORK/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_STATE_HOME="$HOME/.local/state"
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$HOME/Documents" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY NO_AT_BRIDGE
# Qt's bridge otherwise waits for a screen reader to say it is there.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

openbox --sm-disable >"$WORK/wm.log" 2>&1 &
WM=$!
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

"$LAUNCHER" --launch-immediately >"$WORK/bus.log" 2>&1 &
BUS=$!
# The accessibility bus is up once the launcher answers with its address.
address=
for _ in $(seq 1 100); do
  address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null || true)
  [ -n "$address" ] && break
  kill -0 "$BUS" 2>/dev/null || break
  sleep 0.1
done
[ -n "$address" ] || skip "the accessibility bus did not start: $(tr '\n' ' ' <"$WORK/bus.log")"

"$@"
