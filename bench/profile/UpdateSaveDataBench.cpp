// Gathering a running level into the campaign state before a save, beside
// its two largest parts in the same run: the copy of the campaign state that
// the gathering starts with, and storing the two carried inventories. The
// rest (hero and companion records, slots, scripts, stamps) should stay
// small beside them. Goal: the gathering within 2x of the parts' sum. The
// gathering also writes the two files every character shares (into a folder
// of the bench's own), which the parts leave out.
#include "app/main/CMainCore.h"
#include "bench/support/BenchHome.h"
#include "foundation/C2ConstArray.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "platform/Registry.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
constexpr int32_t kGatherBenchKinds = 40;
constexpr int32_t kGatherBenchStoryData = 300;
constexpr int32_t kGatherBenchScripts = 20;
constexpr int32_t kGatherBenchFogUnits = 5400;

// A played level: the hero of user 1 with two full bags, a few trophies,
// story data and script records as a mid-campaign character has them.
struct SGatherBenchLevel
{
    SGatherBenchLevel()
    {
        C2ConstArray::RegisterGameConstants();
        core = battle->Core();
        auto* definitions = new CArtifactPropertiesMap();
        for (int32_t i = 0; i < kGatherBenchKinds; ++i)
        {
            SArtifactProperties* definition = definitions->CreateDefinition(C2String::FromFormat(u"Bench_item_%d", i));
            definition->type = ARTIFACT_TYPE_COMPONENT;
            definition->subType = ARTIFACT_SUBTYPE_COMPONENT;
            definition->properties.Set(ARTIFACT_PROPERTY_SIZEX, 1);
            definition->properties.Set(ARTIFACT_PROPERTY_SIZEY, 1);
            definition->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 1);
            kinds[i] = definition->id;
        }
        core->SetArtifactPropertiesMap(definitions);
        core->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        CPlayer* player = battle->AddPlayer();
        battle->SetLocalPlayer(player);
        battle->PlayAsLocalUser(battle->AddHero(player, D3DXVECTOR3(200.0f, 300.0f, 0.0f)));
        C2MapData level;
        level.name = u"Village";
        battle->Battle()->SetMapDescription(&level);

        profile = new CCharacterProfile();
        core->SetProfile(profile);
        auto* state = new C2GameStateData();
        state->characterName = u"Bench";
        C2String fog;
        for (int32_t i = 0; i < kGatherBenchFogUnits; ++i)
            fog.AppendChar(static_cast<char16_t>(u'A' + i % 26));
        for (int32_t i = 0; i < kGatherBenchScripts; ++i)
        {
            C2ScriptData script;
            script.scriptName = C2String::FromFormat(u"Script%d", i);
            script.hasState = true;
            script.strings[C2String(u"FogOfWarData")] = fog;
            state->scripts.Add(script);
        }
        profile->SetGameState(state);
        profile->SetCurrentMapPath(u"Village");
        profile->ApplySaveData(); // allows saving; InventoryRepairPending keeps the autosave off
        for (int32_t i = 0; i < kGatherBenchKinds; ++i)
        {
            profile->HeroInventory.AddItem(CArtifact::Create(kinds[i]), SInventoryIndex(), false, false, false, false);
            profile->CompanionInventory.AddItem(CArtifact::Create(kinds[i]), SInventoryIndex(), false, false, false,
                                                false);
        }
        for (int32_t i = 0; i < 8; ++i)
            profile->TrophySlots.Add(i % 3 == 1 ? nullptr : CArtifact::Create(kinds[i]));
        for (int32_t i = 0; i < kGatherBenchStoryData; ++i)
            profile->AddStoryData(C2String::FromFormat(u"Story_%d", i), false, true);
        profile->UpdateSaveData(true);
    }

    // The settings store goes to a home of the benchmark's own, removed with it.
    CBenchHome home{"gatherbench_"};
    std::unique_ptr<CBattleFixture> battle = std::make_unique<CBattleFixture>(); // owns the main core
    CMainCore* core = nullptr;
    CCharacterProfile* profile = nullptr;
    uint32_t kinds[kGatherBenchKinds] = {};
};

void BM_UpdateSaveDataWithPositions(benchmark::State& state)
{
    SGatherBenchLevel level;
    for (auto _ : state)
    {
        level.profile->UpdateSaveData(true);
        benchmark::DoNotOptimize(level.profile->GetGameState());
    }
    state.counters["heroItems"] = static_cast<double>(level.profile->GetGameState()->heroInventory.GetCount());
}
BENCHMARK(BM_UpdateSaveDataWithPositions)->Unit(benchmark::kMicrosecond);

void BM_UpdateSaveDataPartsAlone(benchmark::State& state)
{
    SGatherBenchLevel level;
    for (auto _ : state)
    {
        auto copy = std::make_unique<C2GameStateData>(*level.profile->GetGameState());
        level.profile->HeroInventory.StoreToData(copy->heroInventory);
        level.profile->CompanionInventory.StoreToData(copy->companionInventory);
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_UpdateSaveDataPartsAlone)->Unit(benchmark::kMicrosecond);
} // namespace
