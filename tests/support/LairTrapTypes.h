#pragma once
// Trap types and a trap net for the lair windows' tests. Twelve types: ten
// that can be researched (ResearchCost 100 to 1000) and two that cannot
// ("starter" costs nothing to research, "retired" is disabled). Among them
// floor, column and between-columns types; "flamer" is directional and lets
// the grid take a single facing ("ShowDirOnGUI=0"), "arrows" and "blades" are
// directional and always let the player point the facing out. Every type costs
// 1 machine part, "blades" 2; every type takes 5 capacity, "hammer" 40.
//
// The net: cell size 50 with its origin at (0, 0). The slots (cell, allowed
// direction bits) are listed in SlotsOf; a type without a row there has no
// slot on the map.
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"

#include <cstdint>
#include <vector>

namespace lair_traps
{
inline constexpr const char* kTrapsCfg =
    "T1\n{\nName=Spikes\nTrapPositionType=floor\nResearchCost=100\nBuildToolCost=1\nCapacityCost=5\n}\n"
    "T2\n{\nName=Pillar\nTrapPositionType=column\nResearchCost=200\nBuildToolCost=1\nCapacityCost=5\n}\n"
    "T3\n{\nName=Blades\nTrapPositionType=betweencolumns\nDirectional=1\nShowDirOnGUI=1\nResearchCost=300\n"
    "BuildToolCost=2\nCapacityCost=5\n}\n"
    "T4\n{\nName=Flamer\nTrapPositionType=floor\nDirectional=1\nShowDirOnGUI=0\nResearchCost=400\n"
    "BuildToolCost=1\nCapacityCost=5\n}\n"
    "T5\n{\nName=Arrows\nTrapPositionType=floor\nDirectional=1\nShowDirOnGUI=1\nResearchCost=500\n"
    "BuildToolCost=1\nCapacityCost=5\nSkillAreaSlots=0|1;0|2\n}\n"
    "T6\n{\nName=Net\nTrapPositionType=floor\nResearchCost=600\nBuildToolCost=1\nCapacityCost=5\n}\n"
    "T7\n{\nName=Bomb\nTrapPositionType=floor\nResearchCost=700\nBuildToolCost=1\nCapacityCost=5\n}\n"
    "T8\n{\nName=Frost\nTrapPositionType=column\nResearchCost=800\nBuildToolCost=1\nCapacityCost=5\n}\n"
    "T9\n{\nName=Hammer\nTrapPositionType=column\nResearchCost=900\nBuildToolCost=1\nCapacityCost=40\n}\n"
    "T10\n{\nName=Saw\nTrapPositionType=floor\nResearchCost=1000\nBuildToolCost=1\nCapacityCost=5\n}\n"
    "T11\n{\nName=Starter\nTrapPositionType=floor\nResearchCost=0\nBuildToolCost=1\nCapacityCost=5\n}\n"
    "T12\n{\nName=Retired\nTrapPositionType=floor\nEnabled=0\nResearchCost=100\nBuildToolCost=1\nCapacityCost=5\n}\n";

inline uint32_t Id(const char16_t* lowerName) { return HashName(lowerName); }

// The ten researchable types, in the file's order.
inline std::vector<uint32_t> ResearchableIds()
{
    std::vector<uint32_t> ids;
    for (const char16_t* name : {u"spikes", u"pillar", u"blades", u"flamer", u"arrows", u"net", u"bomb", u"frost",
                                 u"hammer", u"saw"})
        ids.push_back(Id(name));
    return ids;
}

struct SSlot
{
    int32_t x;
    int32_t y;
    uint8_t directions;
};

inline std::vector<SSlot> SlotsOf(const char16_t* lowerName)
{
    const uint32_t id = Id(lowerName);
    if (id == Id(u"spikes"))
        return {{1, 1, 1}, {1, 3, 1}, {1, 5, 1}};
    if (id == Id(u"pillar"))
        return {{3, 1, 1}};
    if (id == Id(u"blades"))
        return {{2, 2, 1 | 4}, {4, 2, 2 | 8}};
    if (id == Id(u"flamer"))
        return {{3, 3, 2}, {5, 5, 1 | 2}};
    if (id == Id(u"arrows"))
        return {{6, 6, 2}, {7, 7, 1 | 2}};
    if (id == Id(u"hammer"))
        return {{8, 1, 1}};
    return {};
}

// Puts the trap net and every slot of SlotsOf into a map description.
inline void AddTrapNet(C2MapData& map)
{
    map.trapnetSegmentWidth = 50.0f;
    map.trapnetTopLeft = D3DXVECTOR2(0.0f, 0.0f);
    for (const char16_t* name : {u"spikes", u"pillar", u"blades", u"flamer", u"arrows", u"hammer"})
    {
        for (const SSlot& slot : SlotsOf(name))
        {
            C2TrapSlotData data;
            data.position = SMapCell{slot.x, slot.y};
            data.directions = slot.directions;
            map.trapslots[Id(name)].Add(data);
        }
    }
}
} // namespace lair_traps
