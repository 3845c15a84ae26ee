#!/usr/bin/env bash
# Plays the two-copy scenarios (co-op through the local service, co-op over
# LAN, the deathmatch) with copies that keep what their transports receive
# (test_play_peer_capture), and adds what they wrote as seeds to the
# game_messages, lan_client_packets and steam_client_packets corpora, named by
# their SHA-1 as the fuzzer names its own finds, so that the fuzzers start
# from real games. Usage: tools/capture_play_seeds.sh (in a checkout whose
# build/test is configured).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/env.sh
cmake --build build/test -j "$jobs" --target test_play3 test_play_peer_capture online_service
capture=build/test/capture
rm -rf "$capture/seeds"
# test_play3 starts the copy beside itself, and the copy the service beside itself.
cp build/test/test_play3 build/test/online_service "$capture/"
"$capture/test_play3" --gtest_filter='PlayTogether.CoopThroughTheLocalService*:PlayTogether.Deathmatch*'
# The LAN ports are fixed machine-wide: the LAN game runs in a network of its own.
tools/own_network.sh "$capture/test_play3" --gtest_filter='PlayTogether.CoopOverLan*'
for target in game_messages lan_client_packets steam_client_packets; do
  corpus="tests/fuzz/corpus/$target"
  before=$(find "$corpus" -type f | wc -l)
  for seed in "$capture/seeds/$target"/*; do
    name=$(sha1sum "$seed" | cut -c1-40)
    [ -e "$corpus/$name" ] || cp "$seed" "$corpus/$name"
  done
  echo "$target: $before files, $(find "$corpus" -type f | wc -l) with the seeds"
done
