#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them.
# Usage: tools/fuzz.sh <target> [seconds]    (new finds go into its corpus)
# Value profiling lets the fuzzer pass comparisons one byte at a time: inputs
# that must get through several checks are found only with it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
. tools/env.sh
target="${1:?usage: tools/fuzz.sh <target> [seconds]}"
seconds="${2:-60}"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAME_FUZZ=ON \
  -DGAME_BENCH=OFF -DGAME_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build build/fuzz -j "$jobs" --target "fuzz_$target"
corpus="tests/fuzz/corpus/$target"
mkdir -p "$corpus"
build/fuzz/tests/fuzz/"fuzz_$target" -max_total_time="$seconds" -max_len=65536 -use_value_profile=1 "$corpus"
