#!/usr/bin/env bash
# Builds the game optimised (no sanitizers) and starts it on the sample data in
# data/, which is its working and base directory. Arguments are the program's
# switches (win, res=W,H, nopause, nominimize, ...). SDL chooses the sound
# output (SDL_AUDIODRIVER names another, "dummy" for none); where the machine
# has none, the menu says that the sound could not start and the game plays
# on silent. Without a display it runs headless and, unless quitafter=MS or
# menuafter=MS (which ends the run itself) is given, ends by itself after 5
# seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
. tools/env.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_TESTS=OFF -DGAME_BENCH=OFF \
  "${launcher[@]}" >/dev/null
cmake --build build/release -j "$(( jobs < 4 ? jobs : 4 ))" --target zadkelmoth
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  if [[ " ${args[*]:-} " != *" quitafter="* && " ${args[*]:-} " != *" menuafter="* ]]; then
    args+=("quitafter=5000")
  fi
fi
cd data
exec ../build/release/zadkelmoth "${args[@]}"
