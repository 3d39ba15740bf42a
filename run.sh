#!/usr/bin/env bash
# Builds Stampwright and starts it. Arguments are handed to the program
# (files and folders to put into the list).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: run it under a virtual X server with 'xvfb-run -a ./run.sh', or through VNC with 'QT_QPA_PLATFORM=vnc ./run.sh'." >&2
  exit 1
fi
exec build/bin/stampwright "$@"
