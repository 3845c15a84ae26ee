#!/usr/bin/env bash
# Lists the members that later work still has to fill: those whose body is
# GameUnbuilt("Class::Member") (reaching one ends the program) and those that
# run only a least form, GameLeastForm("Class::Member"), so that the program
# can start, switch its cores and stop meanwhile. Grouped by class.
#   tools/unbuilt.sh           both lists, grouped by class, with counts
#   tools/unbuilt.sh --flat    one "kind member file:line" line each
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files -- '*.cpp' '*.h' 2>/dev/null | grep -v '^tests/\|^bench/\|^foundation/GameUnbuilt' || true)
[ -n "$files" ] || exit 0
# shellcheck disable=SC2086
grep -HnoE 'Game(Unbuilt|LeastForm)\("[^"]+"\)' $files |
awk -v flat="${1:-}" '
{
    n = split($0, part, ":")
    file = part[1]; line = part[2]
    call = $0; sub(/^[^:]*:[^:]*:/, "", call)
    kind = (call ~ /^GameUnbuilt/) ? "unbuilt" : "least"
    member = call; sub(/^Game[A-Za-z]*\("/, "", member); sub(/"\)$/, "", member)
    if (flat == "--flat") { printf "%-8s %s %s:%s\n", kind, member, file, line; next }
    cls = member; if (index(cls, "::") > 0) sub(/::.*/, "", cls); else cls = "(free functions)"
    key = cls SUBSEP kind
    if (!(key in list)) { order[++count] = key }
    list[key] = list[key] (list[key] == "" ? "" : ", ") (index(member, "::") > 0 ? substr(member, index(member, "::") + 2) : member)
    total[kind]++
    per[key]++
}
END {
    if (flat == "--flat") exit 0
    for (i = 1; i <= count; i++) {
        split(order[i], kv, SUBSEP)
        printf "%s (%s, %d): %s\n", kv[1], kv[2], per[order[i]], list[order[i]]
    }
    printf "total: %d unbuilt, %d least forms\n", total["unbuilt"] + 0, total["least"] + 0
}' | { if [ "${1:-}" = "--flat" ]; then cat; else sort -t'(' -k1,1 -s; fi; }
