#include "foundation/A2MapIndex.h"
#include "foundation/SIDHolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace
{
using MapIndexTestMap = A2Map<uint32_t, int*>;

// Searches enough for a stale index to rebuild, then the answer of the built one.
int* MapIndexSettledFind(const A2MapIndex<uint32_t, int*>& index, const MapIndexTestMap& map, uint32_t key)
{
    for (int32_t i = 0; i <= map.GetCount(); ++i)
        index.FindValue(map, key);
    return index.FindValue(map, key);
}
} // namespace

// Each change is made after the index was built; every key must then read as
// the map has it (a key that left must not be found through a stale slot).
TEST(A2MapIndex, FollowsEveryChangeOfTheMapsKeys)
{
    int values[8] = {};
    struct SCase
    {
        const char* name;
        std::function<void(MapIndexTestMap&)> change;
    };
    const SCase cases[] = {
        {"set new", [&](MapIndexTestMap& m) { m.Set(40, &values[4]); }},
        {"set existing", [&](MapIndexTestMap& m) { m.Set(10, &values[5]); }},
        {"erase key", [&](MapIndexTestMap& m) { m.Erase(20); }},
        {"erase position", [&](MapIndexTestMap& m) { m.Erase(m.FindEntry(30)); }},
        {"subscript", [&](MapIndexTestMap& m) { m[50] = &values[6]; }},
        {"clear", [&](MapIndexTestMap& m) { m.Clear(); }},
        {"insert all",
         [&](MapIndexTestMap& m) {
             MapIndexTestMap other;
             other.Set(60, &values[7]);
             m.InsertAll(other);
         }},
        {"copy assign",
         [&](MapIndexTestMap& m) {
             MapIndexTestMap other;
             other.Set(10, &values[7]);
             m = other;
         }},
        {"move assign",
         [&](MapIndexTestMap& m) {
             MapIndexTestMap other;
             other.Set(70, &values[7]);
             m = std::move(other);
         }},
        {"moved from",
         [&](MapIndexTestMap& m) {
             MapIndexTestMap taken(std::move(m));
             (void)taken;
         }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        MapIndexTestMap map;
        map.Set(10, &values[1]);
        map.Set(20, &values[2]);
        map.Set(30, &values[3]);
        A2MapIndex<uint32_t, int*> index;
        ASSERT_EQ(MapIndexSettledFind(index, map, 20), &values[2]);
        c.change(map);
        for (uint32_t key : {10u, 20u, 30u, 40u, 50u, 60u, 70u, 80u})
        {
            EXPECT_EQ(index.FindValue(map, key), map.FindValue(key)) << key;
            EXPECT_EQ(MapIndexSettledFind(index, map, key), map.FindValue(key)) << key;
        }
    }
}

TEST(A2MapIndex, ValuesAreReadFromTheMapAndKeysKeepKindAndIdApart)
{
    A2Map<SIDHolder, int32_t> map;
    A2MapIndex<SIDHolder, int32_t, SIDHolderHash> index;
    for (uint32_t id = 1; id <= 100; ++id)
    {
        map.Set(SIDHolder(EID_SOLDIER, id), static_cast<int32_t>(id));
        map.Set(SIDHolder(EID_CRITTER, id), -static_cast<int32_t>(id));
    }
    for (int32_t i = 0; i < 100; ++i)
        index.Find(map, SIDHolder(EID_SOLDIER, 1));
    const uint64_t revision = map.GetKeyRevision();
    // A changed value is no key change: the index stays built and reads the new value.
    map.Set(SIDHolder(EID_SOLDIER, 7), 700);
    EXPECT_EQ(map.GetKeyRevision(), revision);
    ASSERT_NE(index.Find(map, SIDHolder(EID_SOLDIER, 7)), nullptr);
    EXPECT_EQ(index.Find(map, SIDHolder(EID_SOLDIER, 7))->second, 700);
    EXPECT_EQ(index.Find(map, SIDHolder(EID_CRITTER, 7))->second, -7);
    EXPECT_EQ(index.Find(map, SIDHolder(EID_LOOT, 7)), nullptr);
    EXPECT_EQ(index.Find(map, SIDHolder(EID_SOLDIER, 101)), nullptr);
    // An index asked about another map answers for that one.
    A2Map<SIDHolder, int32_t> other;
    other.Set(SIDHolder(EID_LOOT, 7), 3);
    ASSERT_NE(index.Find(other, SIDHolder(EID_LOOT, 7)), nullptr);
    EXPECT_EQ(index.Find(other, SIDHolder(EID_SOLDIER, 7)), nullptr);
}
