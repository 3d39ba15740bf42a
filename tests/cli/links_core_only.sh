#!/usr/bin/env bash
# Checks that PROGRAM needs QtCore and no GUI library: neither in its own
# NEEDED entries nor among everything the loader brings in.
# Usage (ctest runs it): links_core_only.sh PROGRAM
set -euo pipefail
program=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
grep -q '^libQt6Core\.so' <<<"$needed" || fail "no libQt6Core among NEEDED: $needed"
if grep -E '^libQt6(Gui|Widgets|DBus|Network)\.so' <<<"$needed"; then fail "NEEDED names the libraries above"; fi
loaded=$(ldd "$program")
if grep -E 'libQt6(Gui|Widgets)\.so|libGL|libxcb|libX11' <<<"$loaded"; then fail "ldd lists the libraries above"; fi
# It runs without any display.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$program" --version >/dev/null || fail "--version failed without a display"
echo "stampwright-cli links the core only"
