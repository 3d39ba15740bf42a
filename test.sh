#!/usr/bin/env bash
# Builds Stampwright and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
cd build
ctest --output-on-failure --timeout 600 "$@"
