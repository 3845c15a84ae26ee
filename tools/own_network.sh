#!/usr/bin/env bash
# Runs a command in a network namespace of its own, with its loopback up: the
# game's LAN ports are fixed (discovery, game, links), so two runs of copies
# that meet over LAN on one machine would find and join each other; in a
# namespace each run's ports are its own and runs may go side by side.
#   own_network.sh <command> [<argument>...]
#     exits 125 without running the command where no namespace can be made
#     (user namespaces refused, no unshare or ip); CMake tries it once with
#     "true" to decide whether such runs may go side by side.
#   own_network.sh --shared <command> [<argument>...]
#     says once that the run shares the machine's network, then runs the
#     command as it is (such runs take turns).
set -euo pipefail

if [ "${1:-}" = "--shared" ]; then
  shift
  echo "No network namespace of its own here: this run uses the machine's LAN ports and takes turns with the others."
  exec "$@"
fi
[ $# -gt 0 ] || { echo "usage: own_network.sh [--shared] <command> [<argument>...]" >&2; exit 2; }
if ! unshare -rn true 2>/dev/null; then
  echo "own_network.sh: no network namespace can be made here" >&2
  exit 125
fi
# The user namespace maps this user to root, whose rights bring the
# namespace's own loopback up; the command then runs in it.
exec unshare -rn sh -c 'ip link set lo up || exit 125; exec "$@"' own_network "$@"
