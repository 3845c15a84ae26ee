/*
 * Searches upward from the kind's counter, then wraps once to 1: with largest 5 and counter 4 the
 * order is 4, 5, 1, 2, 3.
 */
#include "foundation/FreeIdChoice.h"

#include "foundation/CIDHolder.h"

bool ChooseFreeId(EID_HOLDER_TYPE kind, uint32_t largest, const std::function<bool(uint32_t)>& held)
{
    auto& counters = CIDHolder::IdCounters();
    const uint32_t next = counters.Contains(kind) ? counters.Get(kind) : 1;
    // A counter outside 1 to largest starts at 1, leaving the second loop empty.
    const uint32_t first = next >= 1 && next <= largest ? next : 1;
    for (uint32_t candidate = first; candidate <= largest; ++candidate)
        if (!held(candidate))
        {
            counters.Set(kind, candidate);
            return true;
        }
    for (uint32_t candidate = 1; candidate < first; ++candidate)
        if (!held(candidate))
        {
            counters.Set(kind, candidate);
            return true;
        }
    return false;
}
