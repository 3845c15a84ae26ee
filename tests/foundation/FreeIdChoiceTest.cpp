/*
 * Runs ChooseFreeId over a table of counters and held ids with 5 as the highest id. The counters
 * are shared state in CIDHolder, so each case resets them before setting its own.
 */
#include "foundation/FreeIdChoice.h"

#include "foundation/CIDHolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(FreeIdChoice, TheCountersOwnIdElseTheNextFreeElseTheLowestFree)
{
    constexpr EID_HOLDER_TYPE kKind = EID_HOLDER_TYPE(3);
    struct Case
    {
        const char* what;
        bool hasCounter;
        uint32_t counter;
        std::vector<uint32_t> held;
        bool found;
        uint32_t next; // the counter afterwards
    };
    // Ids 1 to 5.
    const Case cases[] = {
        {"the counter's own id is free", true, 2, {1, 3}, true, 2},
        {"a missing counter counts as 1", false, 0, {}, true, 1},
        {"held: the next free id above it", true, 2, {2, 3}, true, 4},
        {"held up to the limit: the lowest free id", true, 4, {1, 4, 5}, true, 2},
        {"past the limit: the lowest free id", true, 6, {1, 2}, true, 3},
        {"0 is no id", true, 0, {}, true, 1},
        {"every id held: refused, the counter unchanged", true, 3, {1, 2, 3, 4, 5}, false, 3},
    };
    // Traced for counter 4 with 1, 4 and 5 held: 4 is taken, so is 5, the search starts again at
    // 1, which is held, and gives 2.
    for (const Case& c : cases)
    {
        CIDHolder::ResetIdCounters();
        if (c.hasCounter)
            CIDHolder::IdCounters().Set(kKind, c.counter);
        const auto held = [&c](uint32_t id) { return std::find(c.held.begin(), c.held.end(), id) != c.held.end(); };
        EXPECT_EQ(ChooseFreeId(kKind, 5, held), c.found) << c.what;
        // A successful choice is checked through the id a new holder receives; a refusal reads the
        // counter directly.
        if (c.found)
            EXPECT_EQ(CIDHolder(kKind).id, c.next) << c.what;
        else
            EXPECT_EQ(CIDHolder::IdCounters().Get(kKind), c.next) << c.what;
    }
    CIDHolder::ResetIdCounters();
}
