#!/usr/bin/env bash
# Shrinks a fuzz target's checked-in corpus to the fewest inputs that reach
# what it and the given folders of new inputs reach together.
# Usage: tools/fuzz_merge.sh <target> [folder of new inputs...]
# Needs the fuzz build of the target (tools/fuzz.sh makes it).
# The merge runs into an empty folder with value profiling on (for most
# targets, see below), as the fuzzing counts features, and what it keeps
# replaces the corpus: adding finds to the corpus without merging made it
# grow with every run. Files not named by the
# SHA-1 of their bytes are the inputs of past findings (<target>__<reason>)
# and hand-made seeds: they always stay, and the merge adds only what they
# do not reach.
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:?usage: tools/fuzz_merge.sh <target> [folder...]}"
shift
fuzzer="build/fuzz/tests/fuzz/fuzz_$target"
corpus="tests/fuzz/corpus/$target"
findings="build/fuzz/findings/$target"
[ -x "$fuzzer" ] || { echo "fuzz_merge: $fuzzer is not built" >&2; exit 1; }
mkdir -p "$corpus" "$findings"
# Targets whose every input lays a whole world keep the seeds that reach new
# edges only: the value-profile merge kept some 2,400 seeds for game_messages,
# the merge on edges and edge counts 1,650, where 820 reach the same edges,
# and replaying the 1,650 took the fuzzing's first 21 s on a quiet core. The
# counts and compared values the merge drops come back as the fuzzing
# profiles them again.
features=(-use_value_profile=1)
case "$target" in
  game_messages) features=(-use_value_profile=0 -use_counters=0) ;;
esac
merged="$(mktemp -d "${TMPDIR:-/tmp}/fuzz_merge_$target.XXXXXX")"
trap 'rm -rf "$merged"' EXIT
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:halt_on_error=1"
find "$corpus" -maxdepth 1 -type f -regextype posix-extended ! -regex '.*/[0-9a-f]{40}' -exec cp -p {} "$merged/" \;
# No -max_len: checked-in inputs longer than the fuzzing's limit are kept whole.
# Leaks are the fuzzing's and the replay's to find: here one would only stop
# the merge's child and cost a restart.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$fuzzer" -merge=1 "${features[@]}" -timeout=300 -artifact_prefix="$findings/" "$merged" "$corpus" "$@"
# A named input whose features differ from one run to the next can come back
# under its hash as well: the named copy is the one kept.
find "$merged" -maxdepth 1 -type f -regextype posix-extended ! -regex '.*/[0-9a-f]{40}' -exec sha1sum {} + |
  while read -r hash _; do rm -f "$merged/$hash"; done
# The swap: a merge that fails leaves the corpus as it was (set -e).
find "$corpus" -maxdepth 1 -type f | while read -r file; do
  [ -e "$merged/${file##*/}" ] || rm -f "$file"
done
find "$merged" -maxdepth 1 -type f -exec cp -n {} "$corpus/" \;
