// A hashed look-up beside an ordered map under random sequences of key
// insertions, value changes, erasures (by key and by position), clears,
// merges, assignments and moves, mixed with searches (sometimes many, so
// that a stale index rebuilds). After every step each probed key reads the
// same entry through the index as through the map.
#include "foundation/A2MapIndex.h"
#include "foundation/SIDHolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace
{
using MapIndexFuzzMap = A2Map<SIDHolder, int32_t>;

#define MapIndexFuzzRequire(condition) MapIndexFuzzRequireAt((condition), __LINE__)

void MapIndexFuzzRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "map_index: the rule at line %d is broken\n", line);
    std::abort();
}

SIDHolder MapIndexFuzzKey(uint8_t byte)
{
    return SIDHolder((byte & 0x80) != 0 ? EID_CRITTER : EID_SOLDIER, byte & 0x1F);
}

void MapIndexFuzzCheck(const A2MapIndex<SIDHolder, int32_t, SIDHolderHash>& index, const MapIndexFuzzMap& map,
                       int32_t searches)
{
    for (int32_t round = 0; round < searches; ++round)
        for (int32_t byte = 0; byte < 256; byte += 7)
        {
            const SIDHolder key = MapIndexFuzzKey(static_cast<uint8_t>(byte));
            const auto* found = index.Find(map, key);
            const auto it = map.FindEntry(key);
            if (it == map.end())
                MapIndexFuzzRequire(found == nullptr);
            else
                MapIndexFuzzRequire(found == &*it && found->second == it->second);
        }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MapIndexFuzzMap map;
    MapIndexFuzzMap spare;
    A2MapIndex<SIDHolder, int32_t, SIDHolderHash> index;
    for (size_t at = 0; at + 2 < size && at < 3 * 1024; at += 3)
    {
        const uint8_t op = data[at];
        const SIDHolder key = MapIndexFuzzKey(data[at + 1]);
        const int32_t value = data[at + 2];
        switch (op % 12)
        {
        case 0:
        case 1:
            map.Set(key, value);
            break;
        case 2:
            map.Erase(key);
            break;
        case 3:
            if (auto it = map.FindEntry(key); it != map.end())
                map.Erase(it);
            break;
        case 4:
            map[key] += value;
            break;
        case 5:
            if (int32_t* found = map.Find(key))
                *found = value;
            break;
        case 6:
            if ((value & 7) == 0)
                map.Clear();
            break;
        case 7:
            spare.Set(key, value);
            break;
        case 8:
            map.InsertAll(spare);
            break;
        case 9:
            if ((value & 3) == 0)
                map = spare;
            break;
        case 10:
            if ((value & 3) == 0)
            {
                MapIndexFuzzMap moved(std::move(map));
                MapIndexFuzzCheck(index, map, 1);
                map = std::move(moved);
            }
            break;
        default:
            // A search of another map, and back.
            MapIndexFuzzCheck(index, spare, 1);
            break;
        }
        MapIndexFuzzCheck(index, map, (op & 0x40) != 0 ? 4 : 1);
    }
    return 0;
}
