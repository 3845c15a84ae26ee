/*
 * Names the member on stderr and flushes before abort, which need not flush streams.
 */
#include "foundation/GameUnbuilt.h"

#include <cstdio>
#include <cstdlib>

void GameUnbuilt(const char* member)
{
    std::fprintf(stderr, "FATAL: %s is not built yet\n", member ? member : "(unnamed member)");
    std::fflush(stderr);
    std::abort();
}
