#!/usr/bin/env bash
# End to end, in a real X server with a window manager: the main window is
# minimised (Ctrl+M), brought back, hidden (Ctrl+W), minimised and hidden in
# other orders, and each time a second launch of the real program must show
# it again: mapped in the normal state (not minimised), on top and active.
# Usage (ctest runs it under xvfb-run): relaunch_x11_e2e.sh PATH_TO_STAMPWRIGHT
set -euo pipefail

PROGRAM=$(readlink -f "$1")
WORK=$(mktemp -d /tmp/stampwright-relaunch.XXXXXX)
PID=
WM=
OTHER=
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null || true
  [ -n "$WM" ] && kill "$WM" 2>/dev/null || true
  [ -n "$OTHER" ] && kill "$OTHER" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -n "${window:-}" ] && describe "$window" >&2
  exit 1
}

export HOME="$WORK/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_STATE_HOME="$HOME/.local/state"
export XDG_RUNTIME_DIR="$WORK/run"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
mkdir -p "$HOME/Documents" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

openbox --sm-disable >"$WORK/wm.log" 2>&1 &
WM=$!
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

# What the X server and the window manager say of a window.
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: *//p'; }
net_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null; }
map_state() { xwininfo -id "$1" 2>/dev/null | sed -n 's/.*Map State: *//p'; }
active_window() { xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*window id # *//p' | cut -d, -f1; }
top_window() { xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | sed 's/.*# *//' | tr ',' '\n' | tail -n 1 | tr -d ' '; }
same_id() { [ -n "$1" ] && [ -n "$2" ] && [ $(($1)) -eq $(($2)) ]; }
describe() {
  echo "  WM_STATE: $(wm_state "$1"), map state: $(map_state "$1"), $(net_state "$1")"
  echo "  active: $(active_window), top: $(top_window), window: $(printf '0x%x' "$1")"
}

# Waits until the condition holds (a few seconds at most).
wait_until() {
  for _ in $(seq 1 50); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
is_shown() {
  [ "$(map_state "$window")" = IsViewable ] && [ "$(wm_state "$window")" = Normal ] \
    && ! net_state "$window" | grep -q _NET_WM_STATE_HIDDEN
}
is_minimised() { [ "$(wm_state "$window")" = Iconic ] && [ "$(map_state "$window")" = IsUnMapped ]; }
is_hidden() { [ "$(map_state "$window")" = IsUnMapped ] && [ "$(wm_state "$window")" != Iconic ]; }
is_maximised() { net_state "$window" | grep -q _NET_WM_STATE_MAXIMIZED_VERT && net_state "$window" | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
is_not_maximised() { ! net_state "$window" | grep -q _NET_WM_STATE_MAXIMIZED; }
is_active() { same_id "$(active_window)" "$1"; }
is_in_front() { is_active "$window" && same_id "$(top_window)" "$window"; }

# Keys go to the window the way a person types them: focused first.
press() {
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key --clearmodifiers "$1"
}
# Brought back from its taskbar entry: what a taskbar asks of the window manager.
bring_back() { xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowactivate "$window"; }
launch_again() {
  timeout 10 "$PROGRAM" >>"$WORK/second.log" 2>&1 || fail "$1: the second launch did not hand over and end"
  wait_until is_shown || fail "$1: a second launch left the main window unshown"
  wait_until is_in_front || fail "$1: a second launch left the main window behind or inactive"
}

"$PROGRAM" >"$WORK/out.log" 2>&1 &
PID=$!
window=
for _ in $(seq 1 100); do
  window=$(xdotool search --onlyvisible --name '^Stampwright$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "the main window did not appear"
wait_until is_shown || fail "the main window is not shown at start"

# Minimised, brought back, hidden: the window manager must not take the
# minimising of before as the state to show it in.
press ctrl+m
wait_until is_minimised || fail "Ctrl+M did not minimise the window"
bring_back
wait_until is_shown || fail "the window did not come back from its taskbar entry"
press ctrl+w
wait_until is_hidden || fail "Ctrl+W did not hide the window"
launch_again "minimised, brought back, hidden"

# Minimised and launched again.
press ctrl+m
wait_until is_minimised || fail "Ctrl+M did not minimise the window"
launch_again "minimised"

# Hidden and launched again.
press ctrl+w
wait_until is_hidden || fail "Ctrl+W did not hide the window"
launch_again "hidden"

# Twice minimised and brought back, then hidden: still shown normal.
for _ in 1 2; do
  press ctrl+m
  wait_until is_minimised || fail "Ctrl+M did not minimise the window"
  bring_back
  wait_until is_shown || fail "the window did not come back from its taskbar entry"
done
press ctrl+w
wait_until is_hidden || fail "Ctrl+W did not hide the window"
launch_again "minimised and brought back twice, hidden"

# Maximised (a double click on its title bar), it comes back maximised.
title_bar_double_click() {
  local top x y
  top=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= *//' | cut -d, -f3 | tr -d ' ')
  read -r x y < <(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} END{print int(x + w / 2), y}')
  xdotool mousemove --sync "$x" $((y - top / 2)) click --repeat 2 --delay 80 1
}
title_bar_double_click
wait_until is_maximised || fail "a double click on the title bar did not maximise the window"
press ctrl+m
wait_until is_minimised || fail "Ctrl+M did not minimise the window"
launch_again "maximised, minimised"
is_maximised || fail "maximised, minimised: a second launch did not keep the window maximised"
press ctrl+m
wait_until is_minimised || fail "Ctrl+M did not minimise the window"
bring_back
wait_until is_shown || fail "the window did not come back from its taskbar entry"
press ctrl+w
wait_until is_hidden || fail "Ctrl+W did not hide the window"
launch_again "maximised, minimised, brought back, hidden"
is_maximised || fail "maximised, minimised, brought back, hidden: a second launch did not keep the window maximised"
title_bar_double_click
wait_until is_not_maximised || fail "a double click on the title bar did not give the window its size back"

# Minimised while another program is in front and active: the launch brings
# the window before it.
xmessage -title 'Another program' 'Another program' >/dev/null 2>&1 &
OTHER=$!
other=
for _ in $(seq 1 100); do
  other=$(xdotool search --onlyvisible --name '^Another program$' 2>/dev/null | head -n 1) && [ -n "$other" ] && break
  sleep 0.1
done
[ -n "$other" ] || fail "the other program's window did not appear"
press ctrl+m
wait_until is_minimised || fail "Ctrl+M did not minimise the window"
xdotool windowactivate --sync "$other" 2>/dev/null || xdotool windowactivate "$other"
wait_until is_active "$other" || fail "the other program did not come to the front"
launch_again "minimised, another program in front"
kill "$OTHER" 2>/dev/null || true

kill -0 "$PID" 2>/dev/null || fail "the program ended"
echo "1 passed, 0 failed"
