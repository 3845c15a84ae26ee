#!/usr/bin/env bash
# Fails, naming the file and the include, when a folder includes a header of a
# folder above its floor (tools/floors.txt). Run by the test command.
# Usage: check_floors.sh [tree]: checks the checkout, or the sources below
# another folder with the checkout's floors (its own test plants files there).
set -euo pipefail
floors="$(cd "$(dirname "$0")" && pwd)/floors.txt"
if [ $# -gt 0 ]; then
  cd "$1"
  files=$(find . -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl')
else
  cd "$(dirname "$0")/.."
  files=$(git ls-files -- '*.h' '*.hpp' '*.cpp' '*.inl' 2>/dev/null || find . -name '*.h' -o -name '*.cpp')
fi
# shellcheck disable=SC2086
grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/' $files 2>/dev/null |
awk -v floors="$floors" '
function unit(path,   p, n, u) {
    sub(/^\.\//, "", path)
    if (path ~ /^(tests|bench)\//) {
        if (path ~ /^tests\/fuzz\//) return "tests/fuzz"
        sub(/^(tests|bench)\//, "", path)
    }
    n = split(path, p, "/")
    if (n < 2) return ""
    u = p[1]
    # A subfolder named in the floors (app/core, ui/windows, ...) is a unit of its own.
    if (n >= 3 && ((p[1] "/" p[2]) in floor)) u = p[1] "/" p[2]
    return u
}
BEGIN {
    while ((getline line < floors) > 0) {
        if (line ~ /^[[:space:]]*(#|$)/) continue
        split(line, halves, ":")
        nh = split(halves[1], head, " ")
        nf = split(halves[2], names, " ")
        if (head[1] == "allow") {
            for (i = 2; i <= nh; i++) for (j = 1; j <= nf; j++) allow[head[i], names[j]] = 1
            continue
        }
        for (j = 1; j <= nf; j++) { floor[names[j]] = head[1] + 0; shared[names[j]] = (head[2] == "shared") }
    }
    bad = 0
}
{
    colon = index($0, ":"); file = substr($0, 1, colon - 1); sub(/^\.\//, "", file)
    rest = substr($0, colon + 1); colon = index(rest, ":"); text = substr(rest, colon + 1)
    line = substr(rest, 1, colon - 1)
    match(text, /"[^"]+"/); inc = substr(text, RSTART + 1, RLENGTH - 2)
    from = unit(file); to = unit(inc)
    if (!(from in floor) || !(to in floor) || from == to) next
    if (floor[to] < floor[from]) next
    if (floor[to] == floor[from] && shared[from]) next
    for (key in allow) {
        split(key, kv, SUBSEP)
        pattern = "^" kv[1] "$"; gsub(/\./, "\\.", pattern); gsub(/\*/, ".*", pattern)
        if (kv[2] == to && file ~ pattern) next
    }
    printf "%s:%s: %s includes \"%s\" of %s, which is not below it\n", file, line, from, inc, to
    bad = 1
}
END { exit bad }'
