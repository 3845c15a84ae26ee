#pragma once
// A lair for the trap grid's tests: the profile world with a 10 x 10 trap net
// (cell size 33, origin (0, 0)) on the battle core's map description and
// three trap types. "Blade" is directional, takes the further cell (1, 0) of a
// column and costs 2 machine parts and 5 capacity; its slots allow facings 1
// and 4, except cell (0, 0), which allows none. "Spike" is not directional,
// costs 1 part, and its slots allow facing 2 only. "Post" has no slots.
// The trap units are set up by recording their facing, so the tests stay off
// the trap unit's own set-up.
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "items/CLairTrapGrid.h"
#include "items/CTrapPropertiesMap.h"
#include "tests/foundation/TempFolder.h"
#include "tests/profile/character/support/ProfileWorld.h"
#include "units/traps/CTrap.h"

#include <map>

namespace lair_grid_test
{
inline std::map<uint32_t, int32_t> g_facing;
inline std::map<uint32_t, D3DXVECTOR2> g_position;

inline void SetUpTrap(CTrap* trap, const D3DXVECTOR2& position, int32_t direction, int32_t)
{
    g_facing[trap->id] = direction;
    g_position[trap->id] = position;
}
inline int32_t FacingOf(CTrap* trap) { return g_facing.count(trap->id) != 0 ? g_facing[trap->id] : 9; }

inline const uint32_t kBlade = HashName(u"blade");
inline const uint32_t kSpike = HashName(u"spike");
inline const uint32_t kPost = HashName(u"post");
} // namespace lair_grid_test

class LairGridFixture : public ProfileWorld
{
protected:
    using Cell = CLairTrapGrid::Cell;

    void SetUp() override
    {
        ProfileWorld::SetUp();
        lair_grid_test::g_facing.clear();
        lair_grid_test::g_position.clear();
        folder.WriteFile("traps.cfg", "A\n{\nName=Blade\nDirectional=1\nRequiredSlots=1|0(column)\n"
                                      "BuildToolCost=2\nCapacityCost=5\n}\n"
                                      "B\n{\nName=Spike\nBuildToolCost=1\n}\n"
                                      "C\n{\nName=Post\n}\n");
        auto* traps = new CTrapPropertiesMap(folder.GamePath(u"traps.cfg"));
        traps->Load();
        core->SetTrapPropertiesMap(traps);
        state->lair.generators.slots[0].built = true; // capacity 30

        C2MapData map;
        map.trapnetSegmentWidth = 33.0f;
        for (int32_t x = 0; x < 10; ++x)
        {
            for (int32_t y = 0; y < 10; ++y)
            {
                C2TrapSlotData slot;
                slot.position = SMapCell{x, y};
                slot.directions = x == 0 && y == 0 ? 0 : 1 | 4;
                map.trapslots[lair_grid_test::kBlade].Add(slot);
                slot.directions = 2;
                map.trapslots[lair_grid_test::kSpike].Add(slot);
            }
        }
        ShapeMap(map);
        battle = new CGLBattleCore();
        core->SetBattleCore(battle);
        battle->SetMapDescription(&map);
        grid = profile->LairTrapGrid;
        grid->SetTrapUnitOps({lair_grid_test::SetUpTrap, lair_grid_test::FacingOf});
        grid->LoadFrom(*state);
    }

    // A test's own additions to the map before the battle takes its copy.
    virtual void ShapeMap(C2MapData&) {}

    int32_t Parts() const { return profile->HeroInventory.CountItemsOfType(HashName(u"Machine_part")); }

    // The unit id of the trap standing in a cell, 0 when none.
    uint32_t TrapAt(const Cell& cell) const
    {
        for (const auto& [id, at] : grid->GetTrapCells())
            if (at == cell)
                return id;
        return 0;
    }

    TempFolder folder;
    CGLBattleCore* battle = nullptr;
    CLairTrapGrid* grid = nullptr;
};
