#pragma once
// A trap type file for the lair windows' tests: ten types that can be
// learned, one granted for free (ResearchCost 0) and one switched off.
// "Blade" stands on a column and has a facing that the window does not show
// (ShowDirOnGUI 0); "Arc" stands between columns and shows its facing;
// "Spike" and the rest stand on the floor. "Saw" needs a "Ring" item and
// "Gas" the story data "met_smith" before they can be learned.
// Type ids are the hashes of the lower-cased names: the registry lists them
// in ascending id order, which is not the order of this file.
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "items/CTrapPropertiesMap.h"
#include "tests/foundation/TempFolder.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace test_lair_traps
{
inline const char* const kTrapsCfg =
    "A\n{\nName=Blade\nResearchCost=300\nTrapPositionType=Column\nDirectional=1\nShowDirOnGUI=0\n"
    "BuildToolCost=2\nCapacityCost=5\n}\n"
    "B\n{\nName=Spike\nResearchCost=200\nTrapPositionType=Floor\nBuildToolCost=1\nCapacityCost=3\n}\n"
    "C\n{\nName=Arc\nResearchCost=500\nTrapPositionType=BetweenColumns\nDirectional=1\nShowDirOnGUI=1\n"
    "BuildToolCost=3\nCapacityCost=5\n}\n"
    "D\n{\nName=Flame\nResearchCost=400\nTrapPositionType=Floor\nBuildToolCost=1\nCapacityCost=4\n}\n"
    "E\n{\nName=Frost\nResearchCost=450\nTrapPositionType=Floor\nBuildToolCost=1\nCapacityCost=4\n}\n"
    "F\n{\nName=Net\nResearchCost=150\nTrapPositionType=Floor\nBuildToolCost=1\nCapacityCost=2\n}\n"
    "G\n{\nName=Saw\nResearchCost=600\nTrapPositionType=Floor\nRequiredItem=Ring\nBuildToolCost=2\n"
    "CapacityCost=5\n}\n"
    "H\n{\nName=Bolt\nResearchCost=350\nTrapPositionType=Floor\nBuildToolCost=1\nCapacityCost=3\n}\n"
    "I\n{\nName=Mine\nResearchCost=250\nTrapPositionType=Floor\nBuildToolCost=1\nCapacityCost=3\n}\n"
    "J\n{\nName=Gas\nResearchCost=700\nTrapPositionType=Floor\nStoryDataRequired=met_smith\nBuildToolCost=2\n"
    "CapacityCost=4\n}\n"
    "K\n{\nName=Post\nResearchCost=0\nTrapPositionType=Floor\nBuildToolCost=1\nCapacityCost=1\n}\n"
    "L\n{\nName=Old\nResearchCost=100\nTrapPositionType=Floor\nEnabled=0\n}\n";

// The names of the ten types that can be learned, in file order.
inline const std::vector<std::u16string>& ResearchableNames()
{
    static const std::vector<std::u16string> names = {u"blade", u"spike", u"arc",  u"flame", u"frost",
                                                      u"net",   u"saw",   u"bolt", u"mine",  u"gas"};
    return names;
}

inline uint32_t TrapId(const char16_t* lowerName)
{
    return HashName(lowerName);
}

// The ten learnable ids in ascending order, as the registry lists them.
inline std::vector<uint32_t> ResearchableIdsAscending()
{
    std::vector<uint32_t> ids;
    for (const std::u16string& name : ResearchableNames())
        ids.push_back(TrapId(name.c_str()));
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Writes the file into the folder and loads a registry from it; the caller owns the registry.
inline CTrapPropertiesMap* LoadTestLairTraps(const TempFolder& folder)
{
    folder.WriteFile("traps.cfg", kTrapsCfg);
    auto* traps = new CTrapPropertiesMap(folder.GamePath(u"traps.cfg"));
    traps->Load();
    return traps;
}
} // namespace test_lair_traps
