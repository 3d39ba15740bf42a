#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan and runs the whole test suite there. Every report is fatal, so a
# report fails the test that made it. Arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-asan"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DSTAMPWRIGHT_SANITIZE=ON "${launcher[@]}"
cmake --build "$build" --parallel "$(nproc)"

# Each test gets the sanitizer options from CMake; exported here as well for
# the programs a test starts by other means.
while IFS= read -r setting; do
  [ -n "$setting" ] && export "${setting?}"
done <"$build/sanitizer.env"

cd "$build"
ctest --output-on-failure --timeout 1200 "$@"
