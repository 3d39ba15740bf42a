#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz and runs each one for a
# short while (FUZZ_SECONDS, 60 by default) on a scratch copy of its seed
# corpus in fuzz/corpus/NAME. A property that breaks, a crash or a sanitizer
# report fails the script; the input that did it is kept in build-fuzz/findings.
# Usage: scripts/fuzz.sh [NAME...]   (all targets when none is named)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${FUZZ_SECONDS:-60}"
build="$root/build-fuzz"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DSTAMPWRIGHT_FUZZ=ON "${launcher[@]}"
cmake --build "$build" --parallel "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$root"/fuzz/corpus/*/; do
    targets+=("$(basename "$dir")")
  done
fi

# The targets keep their scratch files in a folder of their own under TMPDIR;
# a memory-backed one spares the disk the many small rewrites.
scratch="$(mktemp -d "${XDG_RUNTIME_DIR:-/dev/shm}/stampwright-fuzz.XXXXXX" 2>/dev/null || mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/findings"

failed=()
for name in "${targets[@]}"; do
  echo "== fuzz_$name for ${seconds}s"
  cp -r "$root/fuzz/corpus/$name" "$scratch/corpus-$name"
  mkdir -p "$scratch/tmp-$name"
  # Absolute paths: a target may change its current folder.
  if ! TMPDIR="$scratch/tmp-$name" "$build/fuzz/fuzz_$name" \
      -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/findings/$name-" "$scratch/corpus-$name" 2>"$scratch/$name.log"; then
    tail -n 40 "$scratch/$name.log"
    failed+=("$name")
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)|^#[0-9]+ *DONE' "$scratch/$name.log" || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: properties broken in: ${failed[*]} (inputs in $build/findings)" >&2
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets held for ${seconds}s each"
