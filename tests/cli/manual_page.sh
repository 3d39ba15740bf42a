#!/usr/bin/env bash
# The manual page renders without a warning and names the program's version;
# it and the bash completion name every long option that --help lists.
# Usage (ctest runs it): manual_page.sh PROGRAM MANUAL_PAGE COMPLETION VERSION
set -euo pipefail
program=$1
page=$2
completion=$3
version=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man failed: $warnings"
[ -z "$warnings" ] || fail "man warns: $warnings"
text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
grep -q "Stampwright $version" <<<"$text" || fail "the manual page does not name version $version"
bash -n "$completion" || fail "the completion file is not valid bash"
options=$("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u | grep -v -x -e '--help-all')
[ -n "$options" ] || fail "--help lists no option"
for option in $options; do
  grep -q -- "$option" <<<"$text" || fail "the manual page lacks $option"
  grep -q -- "$option" "$completion" || fail "the completion lacks $option"
done
echo "manual page and completion name all $(wc -w <<<"$options") options"
