#!/usr/bin/env bash
# Plays the game with random input on a virtual X display of its own: clicks
# at random points (left, right, held), drags, the game's keys, typed text,
# the wheel and focus changes (to the window, away to the root as a display
# without a window manager gives it), 5-20 events a second, drawn from a seed
# so that a run can be made again. The game ends itself after the time given
# (its quitafter switch), so that the sanitizers' exit checks run as after a
# person's play. A sanitizer report, a crash or an exit code other than 0
# fails the run and prints the last events sent before it.
#
#   tools/random_input.sh [--seed N] [--minutes M] [--level] [--build DIR] [--out DIR]
#
# --level starts straight into the sample map (the game's nomenu switch)
# instead of the main menu. The game is the one in the build folder (default
# build/test, the sanitizer build of tools/test.sh; build/tsan, the thread
# sanitizer's, runs with the suppressions of tools/test.sh's thread stage and
# without address randomisation, as there, but without the deadlock detector:
# in a window it fails its own CHECK in llvmpipe's workers within minutes,
# which ends the run before a race can show). The display, the game's
# output, its home and the events sent stay in the output folder (default a new
# temporary folder, named at the end).
set -euo pipefail
cd "$(dirname "$0")/.."

seed=1
minutes=15
level=0
build=build/test
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed="$2"; shift 2 ;;
    --minutes) minutes="$2"; shift 2 ;;
    --level) level=1; shift ;;
    --build) build="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
game="$PWD/$build/zadkelmoth"
[ -x "$game" ] || { echo "no game at $game (build it first)" >&2; exit 2; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (tools/setup.sh installs it)" >&2; exit 2; }
done
[ -n "$out" ] || out="$(mktemp -d)"
mkdir -p "$out/home/config" "$out/run"
chmod 0700 "$out/run"

# A display number no other server holds.
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 2; }

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

switches=(win res=1280,720 nopause "quitafter=$((minutes * 60000))")
[ "$level" -eq 1 ] && switches+=(nomenu)
no_aslr=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  no_aslr=(setarch "$(uname -m)" -R)
fi
supp="$PWD/tools/tsan.supp"
(
  cd data
  exec env HOME="$out/home" XDG_CONFIG_HOME="$out/home/config" XDG_RUNTIME_DIR="$out/run" \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    TSAN_OPTIONS="halt_on_error=1:detect_deadlocks=0:suppressions=$supp" \
    "${no_aslr[@]}" "$game" "${switches[@]}"
) >"$out/game.log" 2>&1 &
game_pid=$!
pids+=("$game_pid")

# The game's window, once it is mapped (a hang guard, not a deadline: the
# sanitizer build on a software rasteriser starts in seconds).
window=""
for _ in $(seq 600); do
  window="$(xdotool search --pid "$game_pid" --onlyvisible 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.5
done

RANDOM="$seed"
keys=(a s q w i c k m j o g l Escape Alt_L space Return Tab BackSpace Up Down Left Right F1 1 2 3 4 5)
events="$out/events.log"
: >"$events"
send() {
  echo "$*" >>"$events"
  xdotool "$@" >/dev/null 2>&1 || true
}
point() { echo $((RANDOM % 1280)) $((RANDOM % 720)); }

while kill -0 "$game_pid" 2>/dev/null; do
  kind=$((RANDOM % 100))
  if [ "$kind" -lt 30 ]; then
    send mousemove $(point) click 1
  elif [ "$kind" -lt 40 ]; then
    send mousemove $(point) click 3
  elif [ "$kind" -lt 50 ]; then
    send mousemove $(point) mousedown 1 sleep 0.$((RANDOM % 9 + 1)) mouseup 1
  elif [ "$kind" -lt 55 ]; then
    send mousemove $(point) mousedown 1 mousemove $(point) mouseup 1
  elif [ "$kind" -lt 80 ]; then
    send key "${keys[RANDOM % ${#keys[@]}]}"
  elif [ "$kind" -lt 88 ]; then
    text=""
    for _ in $(seq $((RANDOM % 5 + 2))); do text+="$(printf "\\$(printf '%03o' $((97 + RANDOM % 26)))")"; done
    send type -- "$text"
  elif [ "$kind" -lt 94 ]; then
    send click $((RANDOM % 2 + 4))
  elif [ "$kind" -lt 97 ]; then
    # Window 1 is PointerRoot: the focus that a display without a window manager gives back.
    send windowfocus 1
  elif [ -n "$window" ]; then
    send windowfocus "$window"
  fi
  sleep "0.0$((RANDOM % 5 + 5))"
done

status=0
wait "$game_pid" || status=$?
# ThreadSanitizer reports a race as a WARNING, its own failures as a FATAL or a CHECK.
reports="$(grep -E 'ERROR: (Address|Leak)Sanitizer|ThreadSanitizer|runtime error:|Segmentation fault|Aborted' "$out/game.log" || true)"
if [ "$status" -ne 0 ] || [ -n "$reports" ]; then
  echo "FAILED (seed $seed, exit $status): $out" >&2
  [ -n "$reports" ] && echo "$reports" | head -n 20 >&2
  echo "the last events sent:" >&2
  tail -n 40 "$events" >&2
  exit 1
fi
echo "passed (seed $seed, $(wc -l <"$events") events): $out"
