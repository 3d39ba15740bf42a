#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR with prefix /usr, checks the
# layout, validates the desktop entry and the metainfo, and starts the
# installed program offscreen to see that it finds its resources; a copy of
# the program with no resources beside it must say that they are missing.
# Usage (ctest runs it): install_layout.sh BUILD_DIR APP_ID VERSION
set -euo pipefail

BUILD=$(readlink -f "$1")
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
APP_ID=$2
VERSION=$3
WORK=$(mktemp -d /tmp/stampwright-install.XXXXXX)
PID=
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DEST="$WORK/dest"
DESTDIR="$DEST" cmake --install "$BUILD" --prefix /usr >"$WORK/install.log" 2>&1 \
  || { cat "$WORK/install.log" >&2; fail "cmake --install failed"; }
P="$DEST/usr"

# DESTDIR honoured: everything went below it.
while IFS= read -r line; do
  case "$line" in "$DEST"/usr/*) ;; *) fail "installed outside DESTDIR: $line" ;; esac
done < <(sed -n 's/^-- \(Installing\|Up-to-date\): //p' "$WORK/install.log")

# The layout, and nothing else.
expected=(
  bin/stampwright
  bin/stampwright-cli
  libexec/stampwright/stampwright-dates
  libexec/stampwright/stampwright-dates-heif.so
  libexec/stampwright/stampwright-dates-media.so
  libexec/stampwright/stampwright-dates-pdf.so
  share/man/man1/stampwright-cli.1.gz
  share/bash-completion/completions/stampwright-cli
  share/applications/$APP_ID.desktop
  share/metainfo/$APP_ID.metainfo.xml
  share/icons/hicolor/scalable/apps/$APP_ID.svg
  share/stampwright/help.pdf
  share/doc/stampwright/copyright
  share/kservices5/ServiceMenus/$APP_ID.desktop
  share/kio/servicemenus/$APP_ID.desktop
  share/nemo/actions/stampwright.nemo_action
  share/nautilus-python/extensions/stampwright_menu.py
  share/caja-python/extensions/stampwright_menu.py
)
for n in 16 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${n}x${n}/apps/$APP_ID.png")
done
for picture in 32 48 002 006 035 058 072 076 078 113 121; do
  expected+=("share/stampwright/$picture.png" "share/stampwright/$picture-dark.png")
done
for f in "${expected[@]}"; do
  [ -f "$P/$f" ] && [ -s "$P/$f" ] || fail "missing or empty: $f"
done
[ -x "$P/bin/stampwright" ] || fail "bin/stampwright is not executable"
[ -x "$P/bin/stampwright-cli" ] || fail "bin/stampwright-cli is not executable"
[ -x "$P/libexec/stampwright/stampwright-dates" ] || fail "libexec/stampwright/stampwright-dates is not executable"
while IFS= read -r f; do
  case "$f" in
    bin/stampwright-cli | share/man/man1/stampwright-cli.1.gz | share/bash-completion/completions/stampwright-cli) ;;
    libexec/stampwright/stampwright-dates | libexec/stampwright/stampwright-dates-*.so) ;;
    bin/stampwright | share/applications/"$APP_ID".desktop | share/metainfo/"$APP_ID".metainfo.xml) ;;
    share/doc/stampwright/copyright) ;;
    share/kservices5/ServiceMenus/"$APP_ID".desktop | share/kio/servicemenus/"$APP_ID".desktop) ;;
    share/nemo/actions/stampwright.nemo_action) ;;
    share/nautilus-python/extensions/stampwright_menu.py | share/caja-python/extensions/stampwright_menu.py) ;;
    share/stampwright/*.png | share/stampwright/help.pdf) ;;
    share/icons/hicolor/*/apps/"$APP_ID".png | share/icons/hicolor/scalable/apps/"$APP_ID".svg) ;;
    *) fail "unexpected file installed: $f" ;;
  esac
done < <(cd "$P" && find . -mindepth 1 ! -type d | sed 's|^\./||')
head -c 5 "$P/share/stampwright/help.pdf" | grep -q '^%PDF-' || fail "help.pdf is not a PDF"

# Each themed picture has the size of its folder.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'; }
for n in 16 24 32 48 64 128 256; do
  f="$P/share/icons/hicolor/${n}x${n}/apps/$APP_ID.png"
  [ "$(head -c 8 "$f" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$f is not a PNG"
  [ "$(png_size "$f")" = "${n}x${n}" ] || fail "$f is $(png_size "$f"), expected ${n}x${n}"
done
grep -q '<svg' "$P/share/icons/hicolor/scalable/apps/$APP_ID.svg" || fail "the scalable icon is not SVG"

# The desktop entry and the metainfo: valid, and consistent with each other.
desktop="$P/share/applications/$APP_ID.desktop"
metainfo="$P/share/metainfo/$APP_ID.metainfo.xml"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
if grep -Ei '(error|warning):' <<<"$out"; then fail "desktop-file-validate reported the lines above"; fi
grep -qx 'Exec=stampwright -- %F' "$desktop" || fail "Exec line"
grep -qx 'MimeType=inode/directory;application/octet-stream;' "$desktop" || fail "MimeType line"
grep -qx "Icon=$APP_ID" "$desktop" || fail "Icon line"
out=$(appstreamcli validate --no-net --explain "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
if grep -E '^[EW]: ' <<<"$out"; then fail "appstreamcli validate reported the lines above"; fi
out=$(appstreamcli validate-tree --no-net "$P" 2>&1) || fail "appstreamcli validate-tree: $out"
if grep -E '^[EW]: ' <<<"$out"; then fail "appstreamcli validate-tree reported the lines above"; fi
grep -q "<id>$APP_ID</id>" "$metainfo" || fail "metainfo id"
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" || fail "metainfo launchable"
grep -q "<release version=\"$VERSION\"" "$metainfo" || fail "metainfo release $VERSION"
grep -q '<binary>stampwright</binary>' "$metainfo" || fail "metainfo binary"

# The file managers' actions. Each runs "stampwright -- PATHS".
# Dolphin's service menu is a desktop file of type Service: the validator
# checks it as one, but knows MimeType and Actions only for applications, so
# those two errors (and nothing else) are expected.
for menu in "$P/share/kservices5/ServiceMenus/$APP_ID.desktop" "$P/share/kio/servicemenus/$APP_ID.desktop"; do
  out=$(desktop-file-validate "$menu" 2>&1) || true
  others=$(grep -Ei '(error|warning):' <<<"$out" \
    | grep -Ev 'key "(MimeType|Actions)" is present in group "Desktop Entry", but the type is "Service"' || true)
  [ -z "$others" ] || fail "desktop-file-validate on the service menu: $others"
  grep -qx 'Type=Service' "$menu" || fail "service menu type"
  grep -qx 'MimeType=inode/directory;application/octet-stream;' "$menu" || fail "service menu MimeType"
  grep -qx 'Name=Change dates with Stampwright' "$menu" || fail "service menu action name"
  grep -qx 'Exec=stampwright -- %F' "$menu" || fail "service menu Exec line"
done
cmp -s "$P/share/kservices5/ServiceMenus/$APP_ID.desktop" "$P/share/kio/servicemenus/$APP_ID.desktop" \
  || fail "the KF5 and KF6 service menus differ"
[ -x "$P/share/kio/servicemenus/$APP_ID.desktop" ] || fail "the KF6 service menu is not executable"
# Nemo's action has no validator of its own: its keys are checked here.
nemo="$P/share/nemo/actions/stampwright.nemo_action"
[ "$(head -n 1 "$nemo")" = '[Nemo Action]' ] || fail "the Nemo action's group"
for line in 'Name=Change dates with Stampwright' 'Exec=stampwright -- %F' 'Selection=notnone' 'Extensions=any;' \
            'EscapeSpaces=true'; do
  grep -qxF "$line" "$nemo" || fail "the Nemo action lacks $line"
done
# The Nautilus and Caja extension compiles (the file managers' Python).
for ext in "$P"/share/nautilus-python/extensions/stampwright_menu.py "$P"/share/caja-python/extensions/stampwright_menu.py; do
  python3 -c 'import ast, sys; ast.parse(open(sys.argv[1]).read(), sys.argv[1])' "$ext" || fail "$ext is not valid Python"
done

# Starts PROGRAM offscreen with a private home from the folder CWD, waits
# until start-up wrote the first-run preferences (past the resources check),
# ends it and leaves its standard error in $WORK/NAME.err.
run_program() {
  local name=$1 program=$2 cwd=$3
  local home="$WORK/home-$name"
  mkdir -p "$home/Documents" "$home/run" "$home/data" && chmod 700 "$home/run"
  (
    cd "$cwd"
    export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/data" \
      XDG_STATE_HOME="$home/state" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" \
      QT_QPA_PLATFORM=offscreen
    unset DISPLAY WAYLAND_DISPLAY
    exec "$program"
  ) 2>"$WORK/$name.err" &
  PID=$!
  local prefs="$home/.config/Brackenfold/stampwright.prefs"
  for _ in $(seq 1 600); do
    [ -s "$prefs" ] && break
    kill -0 "$PID" 2>/dev/null || { cat "$WORK/$name.err" >&2; fail "$name: the program ended at start"; }
    sleep 0.1
  done
  [ -s "$prefs" ] || fail "$name: the program did not get through its start"
  kill "$PID" 2>/dev/null || true
  wait "$PID" 2>/dev/null || true
  PID=
}

# Installed: started from a folder where nothing is, it finds everything.
mkdir -p "$WORK/empty"
run_program installed "$P/bin/stampwright" "$WORK/empty"
if grep '^stampwright: ' "$WORK/installed.err"; then fail "the installed program misses its resources"; fi

# A copy with no resources beside it says so, naming where it looked, even
# from a current folder whose ../share/stampwright holds them.
mkdir -p "$WORK/loose/bin"
cp "$P/bin/stampwright" "$WORK/loose/bin/"
run_program loose "$WORK/loose/bin/stampwright" "$P/bin"
grep -qF "resources folder $WORK/loose/share/stampwright is missing" "$WORK/loose.err" \
  || { cat "$WORK/loose.err" >&2; fail "the copy without resources did not report them missing"; }

# Without the manual it names the manual.
rm "$P/share/stampwright/help.pdf"
run_program nomanual "$P/bin/stampwright" "$WORK/empty"
grep -qF "user manual $P/share/stampwright/help.pdf is missing" "$WORK/nomanual.err" \
  || { cat "$WORK/nomanual.err" >&2; fail "a missing manual was not reported"; }

# The command line, installed: runs without a display, its manual page is
# compressed and renders without warnings, its completion is valid bash and
# completes the options.
mkdir -p "$WORK/cli-tree" "$WORK/cli-state"
touch "$WORK/cli-tree/a"
( unset DISPLAY WAYLAND_DISPLAY
  XDG_STATE_HOME="$WORK/cli-state" "$P/bin/stampwright-cli" --date "2020-01-02 03:04:05" "$WORK/cli-tree" ) \
  || fail "the installed stampwright-cli failed"
[ "$(TZ=UTC0 date -r "$WORK/cli-tree/a" +%Y)" = 2020 ] || fail "the installed stampwright-cli did not touch"
# The reader process, installed: it runs (started by hand, it says it is
# not meant to be) and needs no GUI library.
set +e
out=$(env -i "$P/libexec/stampwright/stampwright-dates" 2>&1 3<&-)
status=$?
set -e
[ "$status" = 2 ] && grep -q 'not run by itself' <<<"$out" \
  || fail "the installed stampwright-dates, started by hand, gave $status: $out"
for program in "$P"/libexec/stampwright/stampwright-dates*; do
  if readelf -d "$program" | grep -E 'NEEDED.*libQt6(Gui|Widgets)'; then
    fail "the installed $program needs the GUI libraries above"
  fi
done
# Installed, it reads dates with its own code (a photo) and with the modules
# beside it (a PDF, a song): the command line's dry run names where each
# date was found.
mkdir -p "$WORK/dated"
cp "$SOURCE_DIR/tests/dates/data/exif-offset-subsec.jpg" "$WORK/dated/photo.jpg"
cp "$SOURCE_DIR/tests/dates/data/media/pdf-offset.pdf" "$WORK/dated/report.pdf"
cp "$SOURCE_DIR/tests/dates/data/media/vorbis-day.ogg" "$WORK/dated/song.ogg"
dry=$(XDG_STATE_HOME="$WORK/cli-state" "$P/bin/stampwright-cli" --dry-run --from-metadata "$WORK/dated") \
  || fail "the installed stampwright-cli could not read the dates: $dry"
for source in "Exif DateTimeOriginal +02:00" "PDF CreationDate" "Vorbis DATE"; do
  grep -qF "(from $source" <<<"$dry" || fail "the installed reader did not give \"$source\": $dry"
done
gzip -t "$P/share/man/man1/stampwright-cli.1.gz" || fail "the manual page is not gzip"
warnings=$(MANWIDTH=80 man --warnings -l "$P/share/man/man1/stampwright-cli.1.gz" 2>&1 >/dev/null) \
  || fail "man failed: $warnings"
[ -z "$warnings" ] || fail "man warns: $warnings"
completed=$(bash -c 'source "$1"; COMP_WORDS=(stampwright-cli --rand); COMP_CWORD=1; _stampwright_cli; echo "${COMPREPLY[*]}"' _ \
  "$P/share/bash-completion/completions/stampwright-cli")
[ "$completed" = --random ] || fail "the completion of --rand gave: $completed"

echo "install layout: all checks passed"
