// The lair build window asks CanPlaceTrap for the hovered cell: here every
// cell and facing of a 64 x 64 trap net with 200 traps built, against a binary
// search of the same cells in a sorted array (goal: within 3x).
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "items/CLairTrapGrid.h"
#include "items/CTrapPropertiesMap.h"
#include "platform/FileSystem.h"
#include "profile/character/CCharacterProfile.h"
#include "units/components/CComponentPool.h"
#include "units/registry/CEntityManager.h"
#include "units/traps/CTrap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

namespace
{
constexpr int32_t kNetSize = 64;

void CanPlaceTrapBenchSetUp(CTrap*, const D3DXVECTOR2&, int32_t, int32_t) {}
int32_t CanPlaceTrapBenchFacing(CTrap*) { return 4; }

// A 64 x 64 net where a two-cell type may stand facing 1 or 4 in every cell,
// 200 of them built (400 cells taken), and a bag with parts for more.
struct SBuiltLair
{
    SBuiltLair()
    {
        C2ConstArray::RegisterGameConstants();
        CreateComponentPools();
        CMainCore* core = CMainCore::GetInstance(true);
        auto* definitions = new CArtifactPropertiesMap();
        SArtifactProperties* part = definitions->CreateDefinition(C2String(u"Machine_part"));
        part->type = ARTIFACT_TYPE_COMPONENT;
        part->subType = ARTIFACT_SUBTYPE_COMPONENT;
        part->properties.Set(ARTIFACT_PROPERTY_SIZEX, 1);
        part->properties.Set(ARTIFACT_PROPERTY_SIZEY, 1);
        part->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 100);
        core->SetArtifactPropertiesMap(definitions);
        core->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        entities = new CEntityManager(nullptr);
        core->SetEntityManager(entities);

        char folder[] = "/tmp/lairbenchXXXXXX";
        if (mkdtemp(folder) != nullptr)
        {
            path = std::string(folder) + "/traps.cfg";
            if (FILE* file = std::fopen(path.c_str(), "wb"))
            {
                const char text[] = "A\n{\nName=Blade\nDirectional=1\nRequiredSlots=1|0\nCapacityCost=0\nBuildToolCost=1\n}\n";
                std::fwrite(text, 1, sizeof(text) - 1, file);
                std::fclose(file);
            }
            auto* traps = new CTrapPropertiesMap(C2String(platform::Utf8ToUtf16(path).c_str()));
            traps->Load();
            core->SetTrapPropertiesMap(traps);
        }
        profile = new CCharacterProfile();
        core->SetProfile(profile);
        profile->SetGameState(new C2GameStateData());
        for (int32_t stack = 0; stack < 3; ++stack)
        {
            CArtifact* parts = CArtifact::Create(part->id);
            parts->stackCount = 100;
            profile->HeroInventory.AddItem(parts, SInventoryIndex(), false, false, false, false);
        }

        C2MapData map;
        map.trapnetSegmentWidth = 33.0f;
        A2Array<C2TrapSlotData>& slots = map.trapslots[type];
        for (int32_t x = 0; x < kNetSize; ++x)
            for (int32_t y = 0; y < kNetSize; ++y)
            {
                C2TrapSlotData slot;
                slot.position = SMapCell{x, y};
                slot.directions = 1 | 4;
                slots.Add(slot);
            }
        // Playing alone: this machine masters its own realm and builds at once.
        auto* control = new CClientGameControl();
        core->SetGameControl(control);
        control->SetOwnUserId(1);
        A2Array<uint32_t> users;
        users.Add(1);
        control->BecomeRealmMaster(u"Lair", users);
        auto* battle = new CGLBattleCore();
        core->SetBattleCore(battle);
        battle->SetMapDescription(&map);
        grid = profile->LairTrapGrid;
        grid->SetTrapUnitOps({CanPlaceTrapBenchSetUp, CanPlaceTrapBenchFacing});
        grid->LoadFrom(*profile->GetGameState());
        // 200 traps spread over the net, built as the window builds them; parts are left.
        for (int32_t i = 0; i < 200; ++i)
        {
            const CLairTrapGrid::Cell cell((i % 20) * 3, (i / 20) * 6);
            grid->BuildTrap(type, cell, 4, true);
        }
        for (const auto& cell : grid->GetTakenCells())
            sortedCells.push_back(cell);
    }
    ~SBuiltLair()
    {
        CMainCore::DestroyInstance();
        DestroyComponentPools();
        // The file and the folder made for it.
        if (!path.empty())
        {
            std::remove(path.c_str());
            ::rmdir(std::filesystem::path(path).parent_path().c_str());
        }
    }

    const uint32_t type = HashName(u"blade");
    CEntityManager* entities = nullptr;
    CCharacterProfile* profile = nullptr;
    CLairTrapGrid* grid = nullptr;
    std::vector<CLairTrapGrid::Cell> sortedCells;
    std::string path;
};

int64_t CanPlaceTrapSweep(const SBuiltLair& lair)
{
    int64_t placeable = 0;
    for (int32_t x = 0; x < kNetSize; ++x)
        for (int32_t y = 0; y < kNetSize; ++y)
            for (int32_t direction : {1, 2, 4, 8})
                placeable += lair.grid->CanPlaceTrap(lair.type, CLairTrapGrid::Cell(x, y), direction, nullptr);
    return placeable;
}

void BM_CanPlaceTrapEveryCellAndFacing(benchmark::State& state)
{
    SBuiltLair lair;
    int64_t placeable = 0;
    for (auto _ : state)
    {
        placeable = CanPlaceTrapSweep(lair);
        benchmark::DoNotOptimize(placeable);
    }
    state.counters["traps"] = static_cast<double>(lair.entities->m_Traps.GetCount());
    state.counters["placeable"] = static_cast<double>(placeable);
    state.counters["parts"] = static_cast<double>(lair.profile->HeroInventory.CountItemsOfType(HashName(u"Machine_part")));
    if (lair.entities->m_Traps.GetCount() < 150 || placeable == 0)
        state.SkipWithError("the lair was not built");
}
BENCHMARK(BM_CanPlaceTrapEveryCellAndFacing)->Unit(benchmark::kMicrosecond);

// The placement rules alone: with the cost switch on, the capacity (a walk
// over every built trap) and the parts in the bag are not counted.
void BM_CanPlaceTrapWithoutCosts(benchmark::State& state)
{
    SBuiltLair lair;
    C2ConstArray::SetInt(ConstId::CHEAT_TRAPS_ON, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(CanPlaceTrapSweep(lair));
    C2ConstArray::SetInt(ConstId::CHEAT_TRAPS_ON, 0);
}
BENCHMARK(BM_CanPlaceTrapWithoutCosts)->Unit(benchmark::kMicrosecond);

// The reference: the same cells and facings looked up in the sorted taken cells.
void BM_BinarySearchSameCells(benchmark::State& state)
{
    SBuiltLair lair;
    for (auto _ : state)
    {
        int64_t free = 0;
        for (int32_t x = 0; x < kNetSize; ++x)
            for (int32_t y = 0; y < kNetSize; ++y)
                for (int32_t direction = 0; direction < 4; ++direction)
                    free += !std::binary_search(lair.sortedCells.begin(), lair.sortedCells.end(),
                                                CLairTrapGrid::Cell(x + (direction & 1), y));
        benchmark::DoNotOptimize(free);
    }
}
BENCHMARK(BM_BinarySearchSameCells)->Unit(benchmark::kMicrosecond);
} // namespace
