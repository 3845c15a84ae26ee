// The separation pass's look-up and pair scan against plain references: Find
// against a binary search over the id-sorted partakers, NextCandidate against
// the scalar contact test walked entry by entry.
#include "foundation/C2RandomGenerator.h"
#include "gamelogic/cores/SSeparationScratch.h"
#include "gamelogic/cores/UnitContactRange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
int64_t ScratchTestCalendar() { return 0; }

// Whatever the pass reads of the scan's answer: the first index from `from` on
// that is no partaker's soldier or passes the scalar test.
size_t ScratchScanReference(const SSeparationScratch& scratch, const SSeparationScratch::SList& list, size_t from,
                            const D3DXVECTOR2& at, float radius, float multiplier)
{
    for (size_t k = from; k < list.partakers.size(); ++k)
    {
        const int32_t index = list.partakers[k];
        if (index == SSeparationScratch::kNoPart)
            continue;
        if (index < 0)
            return k;
        const SSeparationScratch::SPartaker& entry = scratch.partakers[static_cast<size_t>(index)];
        if (CirclesOverlapForContact(at.x - entry.x, at.y - entry.y, radius, entry.radius, multiplier))
            return k;
    }
    return list.partakers.size();
}

TEST(SSeparationScratchTest, FindAnswersAsABinarySearchOverTheSortedIds)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> ids; // sorted, as the pass leaves them
    };
    const Case cases[] = {
        {"none", {}},
        {"one", {7}},
        {"dense run", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {"spread with the extremes", {0, 128, 4096, 65536, 1u << 20, 0x7FFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu}},
        // A soldier listed twice: the first of its entries is the one found.
        {"duplicates", {3, 3, 9, 9, 9, 40}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SSeparationScratch scratch;
        for (uint32_t id : c.ids)
        {
            SSeparationScratch::SPartaker entry;
            entry.id = id;
            scratch.partakers.push_back(entry);
        }
        scratch.Index();
        std::vector<uint32_t> queries = c.ids;
        for (uint32_t id : c.ids)
        {
            queries.push_back(id + 1);
            queries.push_back(id - 1);
        }
        queries.push_back(0);
        queries.push_back(0xFFFFFFFFu);
        for (uint32_t id : queries)
        {
            const auto at = std::lower_bound(c.ids.begin(), c.ids.end(), id);
            const int32_t expected = at != c.ids.end() && *at == id ? static_cast<int32_t>(at - c.ids.begin()) : -1;
            EXPECT_EQ(scratch.Find(id), expected) << "id " << id;
        }
    }
}

TEST(SSeparationScratchTest, FindOverManyRandomIdsMatchesTheBinarySearch)
{
    C2RandomGenerator random(&ScratchTestCalendar);
    random.SetPosition(RG_BATTLE_SYSTEM, 54);
    SSeparationScratch scratch;
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < 700; ++i)
        ids.push_back(random.RandUInt(RG_BATTLE_SYSTEM, 5000u));
    std::sort(ids.begin(), ids.end());
    for (uint32_t id : ids)
    {
        SSeparationScratch::SPartaker entry;
        entry.id = id;
        scratch.partakers.push_back(entry);
    }
    scratch.Index();
    for (uint32_t id = 0; id < 5100; ++id)
    {
        const auto at = std::lower_bound(ids.begin(), ids.end(), id);
        const int32_t expected = at != ids.end() && *at == id ? static_cast<int32_t>(at - ids.begin()) : -1;
        ASSERT_EQ(scratch.Find(id), expected) << "id " << id;
    }
}

// As the pass walks the scan's answers: one at a soldier that takes no part
// (a scan from a point that is not finite may stop there) is passed over.
size_t ScratchScanActedOn(SSeparationScratch& scratch, SSeparationScratch::SList& list, size_t from,
                          const D3DXVECTOR2& at, float radius, float multiplier)
{
    size_t k = scratch.NextCandidate(list, from, at, radius, multiplier);
    while (k < list.partakers.size() && list.partakers[k] == SSeparationScratch::kNoPart)
        k = scratch.NextCandidate(list, k + 1, at, radius, multiplier);
    return k;
}

TEST(SSeparationScratchTest, NextCandidateStopsWhereTheScalarTestDoes)
{
    C2RandomGenerator random(&ScratchTestCalendar);
    random.SetPosition(RG_BATTLE_SYSTEM, 56);
    auto coordinate = [&]() { return random.RandFloatRange(RG_BATTLE_SYSTEM, 0.0f, 60.0f); };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Lists of every length around the four-wide step, other units and
    // soldiers that take no part mixed in; places exactly at the contact
    // limit come from a grid of 10 with radius 10 and multiplier 0.5.
    for (int32_t round = 0; round < 200; ++round)
    {
        SSeparationScratch scratch;
        const int32_t partakerCount = 1 + round % 23;
        for (int32_t i = 0; i < partakerCount; ++i)
        {
            SSeparationScratch::SPartaker entry;
            entry.id = static_cast<uint32_t>(i);
            const bool onGrid = round % 3 == 0;
            entry.x = onGrid ? static_cast<float>(i % 5) * 10.0f : coordinate();
            entry.y = onGrid ? static_cast<float>(i / 5) * 10.0f : coordinate();
            entry.radius = onGrid ? 10.0f : random.RandFloatRange(RG_BATTLE_SYSTEM, 0.0f, 12.0f);
            scratch.partakers.push_back(entry);
        }
        SSeparationScratch::SList list;
        for (int32_t i = 0; i < partakerCount; ++i)
        {
            const int32_t roll = random.RandInt(RG_BATTLE_SYSTEM, 8);
            list.partakers.push_back(roll == 0   ? SSeparationScratch::kOtherKind
                                     : roll == 1 ? SSeparationScratch::kNoPart
                                                 : i);
        }
        scratch.placeCount = 1; // the list's copies are taken by the first scan
        const D3DXVECTOR2 points[] = {
            {scratch.partakers[0].x, scratch.partakers[0].y}, {coordinate(), coordinate()}, {20.0f, 10.0f},
            {inf, 0.0f}, {-inf, 5.0f}, {nan, 1.0f}, {1.0e5f, 1.0e5f}};
        for (const D3DXVECTOR2& at : points)
            for (float multiplier : {0.5f, 0.45f, 1.0f})
                for (size_t from = 0; from <= list.partakers.size(); ++from)
                {
                    const float radius = round % 3 == 0 ? 10.0f : 6.0f;
                    ASSERT_EQ(ScratchScanActedOn(scratch, list, from, at, radius, multiplier),
                              ScratchScanReference(scratch, list, from, at, radius, multiplier))
                        << "round " << round << " from " << from << " at " << at.x << "," << at.y;
                }
        // A moved partaker reaches the copies through Place's count.
        scratch.partakers[0].x += 3.0f;
        ++scratch.placeCount;
        const D3DXVECTOR2 at(scratch.partakers[0].x, scratch.partakers[0].y);
        EXPECT_EQ(ScratchScanActedOn(scratch, list, 0, at, 10.0f, 0.5f),
                  ScratchScanReference(scratch, list, 0, at, 10.0f, 0.5f));
    }
}
} // namespace
