#!/usr/bin/env bash
# End to end, in a real X server: starts the real program with files and a
# folder tree as arguments, touches them with Ctrl+T and a click on Yes,
# quits with Ctrl+Q, and checks on disk what happened.
# Usage (ctest runs it under xvfb-run): touch_run_e2e.sh PATH_TO_STAMPWRIGHT
set -euo pipefail

PROGRAM=$(readlink -f "$1")
WORK=$(mktemp -d /tmp/stampwright-e2e.XXXXXX)
PID=
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null || true
  chattr -R -i "$WORK" 2>/dev/null || true
  chmod -R u+rwx "$WORK" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export HOME="$WORK/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_STATE_HOME="$HOME/.local/state"
export XDG_RUNTIME_DIR="$WORK/run"
export TZ=Europe/Berlin
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
mkdir -p "$HOME/Documents" "$XDG_CONFIG_HOME/Brackenfold" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

cat > "$XDG_CONFIG_HOME/Brackenfold/stampwright.prefs" <<PREFS
X=-1
Y=-1
W=460
H=320
ColWidths=55%,25%,*
ConfirmTouch=True
Remove=True
Save=True
What=0
How=1
RandomHow=0
Date=24-12-2009
Time=18:30
Creation=True
Modified=True
PREFS

# The items.
D="$WORK/data"
mkdir -p "$D/tree/sub/deeper" "$D/outside"
echo a > "$D/plain.txt"
echo b > "$D/read only.txt"; chmod 444 "$D/read only.txt"
echo c > "$D/tree/one"
echo d > "$D/tree/sub/two"
echo e > "$D/tree/sub/deeper/three"
chmod 500 "$D/tree/sub/deeper"
echo target > "$D/outside/target"
ln -s "$D/outside/target" "$D/tree/link"
echo f > "$D/gone.txt"
echo g > "$D/locked.txt"
echo h > "$D/late.txt"
chattr +i "$D/locked.txt" 2>/dev/null && HAVE_LOCK=1 || HAVE_LOCK=0
touch -h -d '2001-02-03 04:05:06' "$D/outside/target"
target_before=$(stat -c '%X %Y' "$D/outside/target")
modes_before=$(cd "$D" && find . -path ./outside -prune -o -print0 | sort -z | xargs -0 stat -c '%n %a')

"$PROGRAM" "$D/plain.txt" "$D/read only.txt" "$D/tree" "$D/gone.txt" "$D/locked.txt" >"$WORK/out.log" 2>&1 &
PID=$!

window=
for _ in $(seq 1 100); do
  window=$(xdotool search --name '^Stampwright$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "the main window did not appear"
sleep 0.5

# An item that is gone by the time of touching stays in the list.
rm "$D/gone.txt"

# A second launch hands its file to the running program and ends at once.
(cd "$D" && timeout 10 "$PROGRAM" late.txt) || fail "the second launch did not hand over and end"
sleep 0.3

xdotool windowfocus --sync "$window" || xdotool windowfocus "$window"
xdotool key --clearmodifiers ctrl+t

# The confirmation question: a dialog titled Stampwright other than the main window.
dialog=
for _ in $(seq 1 100); do
  for w in $(xdotool search --name '^Stampwright$' 2>/dev/null); do
    [ "$w" != "$window" ] && dialog=$w
  done
  [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || fail "the confirmation question did not appear"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
# Yes stands at 195,74 (80 x 20) in the question window.
xdotool mousemove --sync $((X + 235)) $((Y + 84)) click 1

# Wait until the run has given the last row, the handed-over file, its date.
want=$(date -d '2009-12-24 18:30' +%Y-%m-%dT%H:%M)
for _ in $(seq 1 100); do
  [ "$(date -d "@$(stat -c %Y "$D/late.txt")" +%Y-%m-%dT%H:%M)" = "$want" ] && break
  sleep 0.1
done

# The program ignores Quit while a run is still finishing, so ask again until
# it has ended.
for i in $(seq 1 100); do
  kill -0 "$PID" 2>/dev/null || break
  if [ $((i % 10)) = 1 ]; then
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+q 2>/dev/null || true
  fi
  sleep 0.1
done
kill -0 "$PID" 2>/dev/null && fail "the program did not quit on Ctrl+Q"
wait "$PID" || fail "the program exited with an error"
PID=

# Every item in the list got the specific date, both times.
check_date() {
  local path=$1 a m
  a=$(date -d "@$(stat -c %X "$path")" +%Y-%m-%dT%H:%M)
  m=$(date -d "@$(stat -c %Y "$path")" +%Y-%m-%dT%H:%M)
  [ "$a" = "$want" ] || fail "access time of $path is $a, not $want"
  [ "$m" = "$want" ] || fail "modification time of $path is $m, not $want"
}
for p in plain.txt "read only.txt" late.txt tree tree/one tree/sub tree/sub/two tree/sub/deeper tree/sub/deeper/three; do
  check_date "$D/$p"
done
# The link itself was touched; its target was left alone.
[ "$(date -d "@$(stat -c %Y "$D/tree/link")" +%Y-%m-%dT%H:%M)" = "$want" ] || fail "the link itself was not touched"
[ "$(stat -c '%X %Y' "$D/outside/target")" = "$target_before" ] || fail "the link's target was touched"

# Modes are as before.
modes_after=$(cd "$D" && find . -path ./outside -prune -o -print0 | sort -z | xargs -0 stat -c '%n %a')
# gone.txt was removed on purpose; compare the rest.
[ "$(echo "$modes_before" | grep -v gone.txt)" = "$modes_after" ] || fail "modes changed: $modes_before / $modes_after"

# The list file holds exactly the rows that were missing or could not be touched.
expected="$D/gone.txt"
if [ "$HAVE_LOCK" = 1 ]; then
  expected="$expected"$'\n'"$D/locked.txt"
fi
list="$HOME/Documents/Stampwright.items"
[ -f "$list" ] || fail "no list file was saved"
[ "$(cat "$list")" = "$expected" ] || fail "list file holds: $(cat "$list")"

# The window geometry was stored on the way out.
grep -q '^X=[0-9]' "$XDG_CONFIG_HOME/Brackenfold/stampwright.prefs" || fail "X was not stored"
echo "1 passed, 0 failed"
