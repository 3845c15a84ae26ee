// The layout repair of a full hero inventory, which the profile's update may
// run every frame, against marking every item's block in a bit grid (goal:
// within 3x).
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "units/components/CComponentPool.h"
#include "units/registry/CEntityManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
// Page 0: fifty potions. Page 1: ten swords over rows 0-2, twenty rings below.
struct SFullBag
{
    // The definitions, the enchantment map and the entity manager are set on the core before the
    // first CArtifact::Create. Each item goes to an explicit cell, so the layout is the same on
    // every run.
    SFullBag()
    {
        C2ConstArray::RegisterGameConstants();
        CreateComponentPools();
        CMainCore* core = CMainCore::GetInstance(true);
        auto* definitions = new CArtifactPropertiesMap();
        Define(*definitions, u"Potion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 1, 1);
        Define(*definitions, u"Sword", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD, 1, 3);
        Define(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
        core->SetArtifactPropertiesMap(definitions);
        core->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        core->SetEntityManager(new CEntityManager(nullptr));
        profile = new CCharacterProfile();
        core->SetProfile(profile);
        CInventory& bag = profile->HeroInventory;
        // A page has 50 cells in rows of ten, numbered row * 10 + column; single-cell potions fill
        // 0 to 49.
        for (int32_t cell = 0; cell < 50; ++cell)
            bag.PlaceItem(SInventoryIndex(0, cell), CArtifact::Create(HashName(u"Potion")));
        // The index names the top cell of a sword, which is one wide and three high: the one at 7
        // covers 7, 17 and 27. Ten of them use up cells 0 to 29, which is why the rings start at
        // 30.
        for (int32_t column = 0; column < 10; ++column)
            bag.PlaceItem(SInventoryIndex(1, column), CArtifact::Create(HashName(u"Sword")));
        for (int32_t cell = 30; cell < 50; ++cell)
            bag.PlaceItem(SInventoryIndex(1, cell), CArtifact::Create(HashName(u"Ring")));
    }
    ~SFullBag()
    {
        CMainCore::DestroyInstance();
        DestroyComponentPools();
    }
    // Creates one definition with its size in cells. The name given here must match the one hashed
    // for CArtifact::Create in the constructor.
    static void Define(CArtifactPropertiesMap& map, const char16_t* name, EARTIFACT_TYPE type,
                       EArtifactSubType subType, int32_t width, int32_t height)
    {
        SArtifactProperties* definition = map.CreateDefinition(C2String(name));
        definition->type = type;
        definition->subType = subType;
        definition->properties.Set(ARTIFACT_PROPERTY_SIZEX, width);
        definition->properties.Set(ARTIFACT_PROPERTY_SIZEY, height);
    }
    CCharacterProfile* profile = nullptr;
};

void BM_RepairLayoutFullHero(benchmark::State& state)
{
    // One bag serves all iterations. It is already in order, so each repair should meet the same
    // layout and do the same work.
    SFullBag bag;
    CInventory& inventory = bag.profile->HeroInventory;
    for (auto _ : state)
    {
        inventory.RepairLayout();
        benchmark::DoNotOptimize(inventory.GetItems().GetCount());
    }
    // 80 is 50 potions, 10 swords and 20 rings; another count means that the timed work was not
    // the intended one.
    if (inventory.GetItems().GetCount() != 80)
        state.SkipWithError("the repair changed a sound layout");
}
BENCHMARK(BM_RepairLayoutFullHero);

// The reference: every item's block marked in a bit grid per page.
void BM_MarkBlocksInBitGrid(benchmark::State& state)
{
    SFullBag bag;
    const CInventory& inventory = bag.profile->HeroInventory;
    for (auto _ : state)
    {
        // One 64-bit word is enough for a page, as its highest cell is 49.
        uint64_t grid = 0;
        int32_t page = -1;
        int32_t overlaps = 0;
        for (const auto& [index, item] : inventory.GetItems())
        {
            // Starting at -1 makes the first item reset the grid. Only one page is held at a time,
            // so this relies on the items of a page following one another in the list.
            if (index.page != page)
            {
                grid = 0;
                page = index.page;
            }
            int32_t width = 1, height = 1;
            item->GetCellSize(width, height);
            for (int32_t row = 0; row < height; ++row)
            {
                for (int32_t column = 0; column < width; ++column)
                {
                    // For the sword at cell 7, row 2 gives 7 + 0 + 20, bit 27. The one is widened
                    // before the shift because cells from 32 up don't fit a 32-bit value.
                    const uint64_t bit = uint64_t(1) << (index.cell + column + row * 10);
                    // Tested before the bit is set, or every cell would count as overlapping
                    // itself. This bag gives 0.
                    overlaps += (grid & bit) != 0;
                    grid |= bit;
                }
            }
        }
        // Keeps the marking loops from being optimised away, since nothing else reads the result.
        benchmark::DoNotOptimize(overlaps);
    }
}
BENCHMARK(BM_MarkBlocksInBitGrid);
} // namespace
