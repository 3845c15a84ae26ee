#!/usr/bin/env bash
# Builds the benchmarks optimised (no sanitizers) and runs them.
# Usage: tools/bench.sh [bench_program] [--benchmark_filter=...]
# Every program runs to its end even when one before it fails; the programs
# that failed are named at the end, and the exit code is then 1.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
. tools/env.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_TESTS=OFF "${launcher[@]}" >/dev/null
# One named program builds alone; without a name every benchmark is built.
if [ $# -gt 0 ] && [[ "$1" == bench_* ]]; then
  cmake --build build/bench -j "$jobs" --target "$1"
  programs=("build/bench/$1"); shift
else
  cmake --build build/bench -j "$jobs"
  programs=(build/bench/bench_*)
fi
failed=()
for p in "${programs[@]}"; do
  [ -f "$p" ] && [ -x "$p" ] || continue
  status=0
  "$p" "$@" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "bench.sh: $(basename "$p") ended with exit code $status" >&2
    failed+=("$(basename "$p") ($status)")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "bench.sh: ${#failed[@]} of ${#programs[@]} programs failed: ${failed[*]}" >&2
  exit 1
fi
echo "bench.sh: all ${#programs[@]} programs ended normally"
