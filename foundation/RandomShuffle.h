#pragma once
// The shuffle of the C library's random_shuffle over the program's rand()
// sequence: for each position k from 1 to n - 1 in order, the element at k is
// exchanged with the one at rand() mod (k + 1); for k + 1 above 32767 further
// 15-bit values are shifted in until the range is covered.
#include "platform/Random.h"

#include <cstdint>
#include <utility>

uint32_t RandomBelow(uint32_t range);

// Any container with GetCount and an index operator (A2Array).
template <class CONTAINER> void RandomShuffle(CONTAINER& items)
{
    for (int32_t k = 1; k < items.GetCount(); ++k)
        std::swap(items[k], items[static_cast<int32_t>(RandomBelow(static_cast<uint32_t>(k) + 1))]);
}
