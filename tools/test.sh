#!/usr/bin/env bash
# Installs what is needed, builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test; then builds the threaded
# tests a second time under ThreadSanitizer and runs them again.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/check_floors.sh
. tools/env.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON "${launcher[@]}" >/dev/null
cmake --build build/test -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/test -j "$jobs" --output-on-failure --timeout 600 "$@"

# ThreadSanitizer cannot share a program with AddressSanitizer: the test
# programs of the thread machinery (the foundation's primitives, the core
# threads and their scheduler) get a build tree of their own, and only they are
# built there. The main core's program is left out: it links the whole game,
# and building that a second time would double a cold CI run.
# It is built after the test run, not during it: a build even at the lowest
# priority slowed the render tests threefold (their threads wait by yielding,
# and every yield hands the core to the build).
tsan_programs=(test_foundation test_app_core)
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAME_TSAN=ON -DGAME_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build/tsan -j "$jobs" --target "${tsan_programs[@]}"
# Its runtime expects a fixed memory layout and stops with "unexpected memory
# mapping" where the kernel randomises addresses more than it knows: the tests
# run without address randomisation wherever setarch may turn it off.
no_aslr=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  no_aslr=(setarch "$(uname -m)" -R)
fi
labels="^($(IFS='|'; echo "${tsan_programs[*]}"))\$"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  "${no_aslr[@]}" ctest --test-dir build/tsan -L "$labels" -j "$jobs" --output-on-failure --timeout 600 "$@"
