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
# The tests' temporary folders (the tests' TempFolder, mkstemp and the like
# follow TMPDIR) are kept in memory where the machine has a memory file
# system: the tests write files as the game does, each flushed to the disk
# before it is renamed into place, and on a busy disk those flushes were most
# of some tests' time (the render shard that builds the project's shaders
# seven times took 72 s, 23 s of CPU; 24 s in memory). A small one (a
# container's 64 MB) is not used.
# Its name has no point: the game takes a file's format from the text after
# the first point of its path, and the tests that check that rule say so.
scratch=()
trap 'rm -rf "${scratch[@]}"' EXIT
if [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -ge 1048576 ]; then
  TMPDIR="$(mktemp -d /dev/shm/game-tests-XXXXXX)"
  scratch+=("$TMPDIR")
  export TMPDIR
fi
# A hang guard, not a budget: no test process takes two minutes on two quiet
# cores (the longest play the windowed path under AddressSanitizer on a
# software rasteriser), and beside twice the cores in busy processes they
# stretch to about three times that; a test still running at ten minutes
# has hung.
ctest --test-dir build/test -j "$jobs" --output-on-failure --timeout 600 "$@"

# ThreadSanitizer cannot share a program with AddressSanitizer: the test
# programs of the thread machinery (the foundation's primitives, the core
# threads and their scheduler, the physics allocator shared by the physics
# threads) get a build tree of their own, and only they are
# built there, with the game itself. The game is built to be run, not tested:
# its cores share data only in the real frame, where the tests' path drivers,
# which tick the cores one after the other on one thread, never go.
# It is built after the test run, not during it: a build even at the lowest
# priority slowed the render tests threefold (their threads wait by yielding,
# and every yield hands the core to the build).
tsan_programs=(test_foundation test_app_core test_physics)
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAME_TSAN=ON -DGAME_BENCH=OFF "${launcher[@]}" >/dev/null
tsan_window=${GAME_TSAN_WINDOW:-0}
tsan_targets=("${tsan_programs[@]}" zadkelmoth)
[ "$tsan_window" = 1 ] && tsan_targets+=(test_app_gl)
cmake --build build/tsan -j "$jobs" --target "${tsan_targets[@]}"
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

# The game itself, headless on the sample data, as tools/run.sh starts it: its
# cores on the scheduler's threads, so a race between them in the real frame
# fails the run. The menu for 40 s, and beside it the core switches a player
# makes: a start straight into the game ("nomenu": a new character on the
# sample map), a few seconds' play, the exit to the main menu, Continue, a few
# seconds more and the end ("menuafter=", the program's switch for runs
# without a display); each level load and the exit run the loading screen on
# the graphics core beside the game core. That run must say it went the whole
# way, or the stage fails. They play at the game's paced frame rate: one
# after the other they left the cores more than half idle, so they run side
# by side. Each has its own scratch home for its settings (and a runtime
# folder, so that its online service is its own too), its sound going to
# SDL's null sink; its lines are marked with its switches. Its settings
# start at the lowest resolution (a settings version older than the
# program's would be reset to the first start's choice): at the first start's
# high resolution the software rasteriser drew the loading screen before
# every loader command for most of each level load (on two cores a Continue
# took 45 s against 11 s, the stage 129 s and 237 CPU-s against 52 s and
# 98 CPU-s); the cores, their switches and what they share are the same at
# any size. The suppressions name only libraries outside the project. The
# sanitizer's deadlock detector can fail its own CHECK in an llvmpipe worker
# that holds many of the library's locks at once (seen in windowed runs
# only); the stage keeps the detector on and such a failure fails the run
# like any report.
game_runs=()
round_trip=""
for switches in "quitafter=40000" "nomenu menuafter=3000"; do
  scratch_home="$(mktemp -d)"
  scratch+=("$scratch_home")
  mkdir -m 0700 "$scratch_home/run"
  mkdir -p "$scratch_home/config/zadkelmoth"
  printf '%s\n' '[HKEY_CURRENT_USER\Software\Brastil Games\Zad Kelmoth\Options]' \
    '"Version"=dword:00000007' '"ResolutionLevel"=dword:00000000' >"$scratch_home/config/zadkelmoth/registry.reg"
  [[ "$switches" == *menuafter=* ]] && round_trip="$scratch_home/output.txt"
  (
    cd data
    # shellcheck disable=SC2086 # the switches are words of their own
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$scratch_home" XDG_CONFIG_HOME="$scratch_home/config" \
      XDG_RUNTIME_DIR="$scratch_home/run" SDL_AUDIODRIVER=dummy \
      TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/../tools/tsan.supp" \
      timeout 600 "${no_aslr[@]}" ../build/tsan/zadkelmoth $switches 2>&1 | tee "$scratch_home/output.txt" |
      sed -u "s/^/[$switches] /"
  ) &
  game_runs+=($!)
done
game_status=0
for run in "${game_runs[@]}"; do
  wait "$run" || game_status=$?
done
if [ "$game_status" != 0 ]; then
  exit "$game_status"
fi
if ! grep -q '^menuafter: played as long again' "$round_trip"; then
  echo "The headless game did not leave the level for the menu and continue" >&2
  exit 1
fi

# Then, asked for with GAME_TSAN_WINDOW=1, the core switches a player makes,
# in a window: the program under a virtual display (ProgramUnderXTest) makes a
# new character, plays the sample map, leaves it through the game menu,
# continues and leaves again, so the loading screen is drawn on the graphics
# core beside the game core at each level load, Continue and exit to the menu.
# A race ends the game with the sanitizer's exit code, which fails the test.
# The deadlock detector is off here: in a window it fails its own CHECK in an
# llvmpipe worker that holds many of the library's locks at once, which ends
# the run before a race can show. It is not part of the default run: its one
# process plays for about 16 CPU-minutes under the sanitizer (most of them
# llvmpipe drawing), some eight minutes on two cores, far above the two
# minutes no other test process reaches; run it after a change to the core
# switch, the loading screen or what the graphics core reads of the game's.
if [ "$tsan_window" = 1 ]; then
  TSAN_OPTIONS="halt_on_error=1:detect_deadlocks=0:suppressions=$PWD/tools/tsan.supp" \
    "${no_aslr[@]}" ctest --test-dir build/tsan -R '^ProgramUnderXTest\.APersonPlays' --output-on-failure --timeout 1800
fi
