#!/usr/bin/env bash
# The manual page renders without a warning, and it and the bash completion
# name every long option that --help lists.
# Usage (ctest runs it): manual_page.sh PROGRAM CLI_SOURCE_FOLDER
set -euo pipefail
program=$1
src=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

warnings=$(MANWIDTH=80 man --warnings -l "$src/stampwright-cli.1" 2>&1 >/dev/null) || fail "man failed: $warnings"
[ -z "$warnings" ] || fail "man warns: $warnings"
text=$(MANWIDTH=80 man -l "$src/stampwright-cli.1" 2>/dev/null)
bash -n "$src/stampwright-cli.bash" || fail "the completion file is not valid bash"
options=$("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u | grep -v -x -e '--help-all')
[ -n "$options" ] || fail "--help lists no option"
for option in $options; do
  grep -q -- "$option" <<<"$text" || fail "the manual page lacks $option"
  grep -q -- "$option" "$src/stampwright-cli.bash" || fail "the completion lacks $option"
done
echo "manual page and completion name all $(wc -w <<<"$options") options"
