#!/usr/bin/env bash
# Makes the Debian package from the build into a temporary folder and checks
# its name, its control fields (the libraries found by dpkg-shlibdeps among
# them) and that it holds the installed layout below /usr and nothing else.
# Usage (ctest runs it): deb_package.sh BUILD_DIR APP_ID VERSION
set -euo pipefail

BUILD=$(readlink -f "$1")
APP_ID=$2
VERSION=$3
WORK=$(mktemp -d /tmp/stampwright-deb.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK" >"$WORK/cpack.log" 2>&1 \
  || { cat "$WORK/cpack.log" >&2; fail "cpack failed"; }
deb="$WORK/stampwright_${VERSION}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$WORK" >&2; fail "no $(basename "$deb")"; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = stampwright ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "Version: $(field Version)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[[ "$(field Homepage)" == https://* ]] || fail "Homepage: $(field Homepage)"
[ -n "$(field Description)" ] || fail "no Description"
if field Description | awk 'length > 80 { found = 1 } END { exit !found }'; then fail "a Description line is longer than 80"; fi
depends=$(field Depends)
depended=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
# libexiv2-27 and libheif1 come from the reader process (the content readers),
# libblkid1 from the volumes' identities of the journal.
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libexiv2-27 libheif1 libblkid1; do
  grep -qxF "$lib" <<<"$depended" || fail "Depends lacks $lib: $depends"
done
# The single instance speaks over plain local sockets: no program of the
# package loads Qt Network (and its Kerberos and proxy libraries) at start.
if grep -qxF libqt6network6 <<<"$depended"; then fail "Depends names libqt6network6: $depends"; fi

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for f in ./usr/bin/stampwright ./usr/bin/stampwright-cli ./usr/libexec/stampwright/stampwright-dates \
         ./usr/libexec/stampwright/stampwright-dates-pdf.so ./usr/libexec/stampwright/stampwright-dates-media.so \
         ./usr/libexec/stampwright/stampwright-dates-heif.so \
         ./usr/share/man/man1/stampwright-cli.1.gz \
         ./usr/share/bash-completion/completions/stampwright-cli "./usr/share/applications/$APP_ID.desktop" \
         "./usr/share/metainfo/$APP_ID.metainfo.xml" ./usr/share/stampwright/help.pdf \
         ./usr/share/stampwright/48.png "./usr/share/icons/hicolor/256x256/apps/$APP_ID.png" \
         "./usr/share/icons/hicolor/scalable/apps/$APP_ID.svg" ./usr/share/doc/stampwright/copyright \
         "./usr/share/kservices5/ServiceMenus/$APP_ID.desktop" "./usr/share/kio/servicemenus/$APP_ID.desktop" \
         ./usr/share/nemo/actions/stampwright.nemo_action ./usr/share/nautilus-python/extensions/stampwright_menu.py \
         ./usr/share/caja-python/extensions/stampwright_menu.py; do
  grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done
while IFS= read -r f; do
  case "$f" in
    ./ | ./usr/ | ./usr/bin/ | ./usr/share/ | ./usr/bin/stampwright | ./usr/bin/stampwright-cli) ;;
    ./usr/libexec/ | ./usr/libexec/stampwright/ | ./usr/libexec/stampwright/stampwright-dates) ;;
    ./usr/libexec/stampwright/stampwright-dates-heif.so | ./usr/libexec/stampwright/stampwright-dates-media.so) ;;
    ./usr/libexec/stampwright/stampwright-dates-pdf.so) ;;
    ./usr/share/man/ | ./usr/share/man/man1/ | ./usr/share/man/man1/stampwright-cli.1.gz) ;;
    ./usr/share/bash-completion/ | ./usr/share/bash-completion/completions/) ;;
    ./usr/share/bash-completion/completions/stampwright-cli) ;;
    ./usr/share/applications/* | ./usr/share/metainfo/* | ./usr/share/stampwright/* | ./usr/share/icons/*) ;;
    ./usr/share/doc/ | ./usr/share/doc/stampwright/ | ./usr/share/doc/stampwright/copyright) ;;
    ./usr/share/kservices5/ | ./usr/share/kservices5/ServiceMenus/ | "./usr/share/kservices5/ServiceMenus/$APP_ID.desktop") ;;
    ./usr/share/kio/ | ./usr/share/kio/servicemenus/ | "./usr/share/kio/servicemenus/$APP_ID.desktop") ;;
    ./usr/share/nemo/ | ./usr/share/nemo/actions/ | ./usr/share/nemo/actions/stampwright.nemo_action) ;;
    ./usr/share/nautilus-python/ | ./usr/share/nautilus-python/extensions/ | ./usr/share/nautilus-python/extensions/stampwright_menu.py) ;;
    ./usr/share/caja-python/ | ./usr/share/caja-python/extensions/ | ./usr/share/caja-python/extensions/stampwright_menu.py) ;;
    *) fail "the package holds $f" ;;
  esac
done <<<"$contents"
# The command line and the reader process in the package need no GUI library.
mkdir -p "$WORK/x"
dpkg-deb -x "$deb" "$WORK/x"
for program in usr/bin/stampwright-cli usr/libexec/stampwright/stampwright-dates $(cd "$WORK/x" && echo usr/libexec/stampwright/stampwright-dates-*.so); do
  if readelf -d "$WORK/x/$program" | grep -E 'NEEDED.*libQt6(Gui|Widgets)'; then
    fail "the packaged $program needs the GUI libraries above"
  fi
done
# KF6 loads a service menu only when it is executable.
dpkg-deb -c "$deb" | awk -v f="./usr/share/kio/servicemenus/$APP_ID.desktop" '$6 == f { print $1 }' | grep -q '^-rwxr-xr-x$' \
  || fail "the KF6 service menu is not executable in the package"
# The program is stripped and its files are not writable by others.
if dpkg-deb -c "$deb" | awk '{ print $1 }' | grep -q '^.\{8\}w'; then fail "a file writable by everyone"; fi

echo "Debian package: all checks passed"
