#!/usr/bin/env bash
# Builds the benchmarks optimised (no sanitizers) and runs them.
# Usage: tools/bench.sh [bench_program] [--benchmark_filter=...]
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
for p in "${programs[@]}"; do "$p" "$@"; done
