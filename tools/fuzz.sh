#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them.
# Usage: tools/fuzz.sh <target> [seconds]
# The fuzzer works in a scratch folder, reading the checked-in corpus beside
# it: its own shortening of the corpus deletes files it has a smaller input
# for, and that must never touch the checked-in ones. Afterwards the corpus
# and the new finds are merged into an empty folder that replaces the corpus
# (tools/fuzz_merge.sh): the corpus stays minimal instead of growing.
# Value profiling lets the fuzzer pass comparisons one byte at a time: inputs
# that must get through several checks are found only with it.
# The entropic schedule is off: its bookkeeping of every feature's frequency
# grows with the tens of thousands of features value profiling counts, and
# the slowest targets spent most of a minute replaying their seeds before the
# first mutation (profile_save 34 s with it, 10 s without; audio_ids 53 and
# 22 s; game_messages ran 41 % more inputs in the same time without it).
# A crash, a leak or an undefined-behaviour report stops the run; its input is
# kept in build/fuzz/findings/<target>/.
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
findings="build/fuzz/findings/$target"
mkdir -p "$corpus" "$findings"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/fuzz_$target.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
# Without halt_on_error an undefined-behaviour report is only logged, and the
# input that caused it is lost.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:halt_on_error=1"
fuzzer="build/fuzz/tests/fuzz/fuzz_$target"
status=0
"$fuzzer" -max_total_time="$seconds" -max_len=65536 -use_value_profile=1 -entropic=0 -artifact_prefix="$findings/" \
  "$scratch" "$corpus" || status=$?
tools/fuzz_merge.sh "$target" "$scratch"
exit "$status"
