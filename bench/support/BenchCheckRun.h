#pragma once
// CTest runs every benchmark program once under the sanitizers, as a check
// that each benchmark still reaches its measured code; its figures mean
// nothing there. It says so with GAME_BENCH_CHECK_RUN=1, and a benchmark may
// then shorten what only steadies its figures (frames run before timing).
// The optimised runs (tools/bench.sh) never set it.
#include <cstdlib>
#include <cstring>

inline bool BenchIsCheckRun()
{
    static const bool checkRun = [] {
        const char* value = std::getenv("GAME_BENCH_CHECK_RUN");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return checkRun;
}
