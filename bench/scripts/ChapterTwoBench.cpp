// The chapter-2 scripts' costs: the bridge machine's outpost check over six
// squads of 20 against summing the same positions in a plain loop (goal: at
// most 2 times); the fishing cat's look at 500 loot objects against a loop
// reading the same loot entries (goal: at most 2 times); the 16 chapter-2
// scripts idle through the module's turn of five against 16 idle scripts of
// the framework's own (goal: at most 1.5 times).
#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/CScript_Ch2_Fishing.h"
#include "scripts/chapters/CScript_Ch2_Kill_the_Beast_Bridge.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CLootObject.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Six squads of 20 give 120 positions for each pass, which is the item count of both outpost
// benchmarks.
constexpr int32_t kOutposts = 6;
constexpr int32_t kOutpostMembers = 20;
constexpr int32_t kLootObjects = 500;

// The common ground of the chapter's benchmarks: two hostile players and a profile. The fields
// derived from it add their units and script; since derived members are destroyed first, those
// scripts are gone before the battle is.
struct SChapterTwoBattle
{
    SChapterTwoBattle()
    {
        battle.BecomeRealmMaster({1});
        local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        enemy = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(local, enemy);
        profile = battle.UseProfile();
    }
    // The reset sits in the base because the two idle benchmarks use this struct directly and
    // install a module. It runs before the battle, and with it the core's surroundings, is
    // destroyed.
    ~SChapterTwoBattle() { battle.Core()->SetScriptingModule(nullptr); }
    CBattleFixture battle{40, 40, 50.0f};
    CPlayer* local = nullptr;
    CPlayer* enemy = nullptr;
    CCharacterProfile* profile = nullptr;
};

struct SOutpostField : SChapterTwoBattle
{
    SOutpostField()
    {
        CEntityManager* entities = battle.Entities();
        for (int32_t n = 0; n < kOutposts; ++n)
        {
            CAISquad* squad = entities->CreateSquad();
            // The names count from 1, so the squads are Outpost_1 to Outpost_6.
            squad->SetName(C2String::FromFormat(u"Outpost_%d", n + 1));
            squads.push_back(squad);
            for (int32_t i = 0; i < kOutpostMembers; ++i)
            {
                // Each squad is a block of 5 by 4 soldiers 10 apart, and the blocks start 300
                // apart. Member 7 of squad index 2 stands at x = 100 + 600 + 20 = 720 and y = 100
                // + 10 = 110.
                CSoldier* unit = battle.AddSoldier(enemy, D3DXVECTOR3(100.0f + 300.0f * static_cast<float>(n) +
                                                                          10.0f * static_cast<float>(i % 5),
                                                                      100.0f + 10.0f * static_cast<float>(i / 5), 0.0f));
                unit->SetAIController(new CSoldierAIBase(unit));
                // Squads hold their members by id, which is why the plain loop has to look each
                // one up through the entity manager again.
                squad->AddSoldier(unit->id);
            }
        }
        // The record is loaded only after all squads and members exist, so the script's first
        // update in state 12 already finds the complete field. That update is left out of the
        // timing.
        C2ScriptData record;
        record.ints.Set(C2String(u"ScriptState"), 12);
        script.LoadState(record);
        script.Update();
    }
    std::vector<CAISquad*> squads;
    CScript_Ch2_Kill_the_Beast_Bridge script;
};

void BM_BridgeOutpostCheck(benchmark::State& state)
{
    SOutpostField field;
    for (auto _ : state)
    {
        // The event is raised before every update, so one iteration measures the event handling
        // and the update together. The benchmark itself removes no squad, and each iteration
        // therefore meets the same six.
        field.script.OnEvent(E2EVENT_SQUAD_GONE, 0, nullptr);
        field.script.Update();
    }
    state.SetItemsProcessed(state.iterations() * kOutposts * kOutpostMembers);
}
BENCHMARK(BM_BridgeOutpostCheck);

void BM_OutpostPositionSumLoop(benchmark::State& state)
{
    SOutpostField field;
    CEntityManager* entities = field.battle.Entities();
    for (auto _ : state)
    {
        for (CAISquad* squad : field.squads)
        {
            float x = 0.0f;
            float y = 0.0f;
            int32_t living = 0;
            for (uint32_t id : squad->GetMembers())
            {
                CSoldier* member = entities->GetSoldier(id);
                // An id may no longer lead to a soldier, and a dead one must not shift the sums,
                // so both are passed over before the position is read.
                if (member == nullptr || !member->IsAlive())
                    continue;
                x += member->GetPosition().x;
                y += member->GetPosition().y;
                ++living;
            }
            // The sums are consumed once per squad, not once at the end, so the compiler must
            // really produce the result of all six squads.
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
            benchmark::DoNotOptimize(living);
        }
    }
    state.SetItemsProcessed(state.iterations() * kOutposts * kOutpostMembers);
}
BENCHMARK(BM_OutpostPositionSumLoop);

// 500 loot objects around a cat: half items of the profile (none a fish), half gold.
struct SLootField : SChapterTwoBattle
{
    SLootField()
    {
        // The definitions must exist before the loot is built, because the loop below takes the id
        // of the found definition without testing for null.
        definitions = new CArtifactPropertiesMap();
        // Mutant_fish gets a definition but no item is made from it; every item below is an
        // Old_boot.
        for (const char16_t* name : {u"Mutant_fish", u"Old_boot"})
            definitions->CreateDefinition(C2String(name));
        battle.Core()->SetArtifactPropertiesMap(definitions);
        cat = battle.AddSoldier(enemy, D3DXVECTOR3(1000.0f, 1000.0f, 0.0f));
        CGameObjectManager* objects = battle.Battle()->GetGameObjectManager();
        // The loot lies in a row at y = 950, from x = 900 to 1099.6, and the cat stands at (1000,
        // 1000). Object 250 is closest, straight across at distance 50, while object 0 is about
        // 112 away.
        for (int32_t i = 0; i < kLootObjects; ++i)
        {
            SLootItem entry;
            if (i % 2 == 0)
            {
                CArtifact* boot = CArtifact::Create(definitions->FindByName(C2String(u"Old_boot"))->id);
                profile->AddArtifact(boot);
                entry.kind = LOOT_ARTIFACT;
                // The id is read after the boot has joined the profile, so the entry carries the
                // id under which the profile knows it. For gold, the same field holds a plain
                // number instead.
                entry.value = static_cast<int32_t>(boot->id);
            }
            else
            {
                entry.kind = LOOT_GOLD;
                entry.value = 10;
            }
            const D3DXVECTOR2 at(900.0f + 0.4f * static_cast<float>(i), 950.0f);
            auto* loot = new CLootObject(entry, at, D3DXVECTOR2(0.0f, 1.0f));
            loot->SetPosition(D3DXVECTOR3(at.x, at.y, 0.0f));
            objects->GetLoot().Add(loot);
        }
    }
    CArtifactPropertiesMap* definitions = nullptr;
    CSoldier* cat = nullptr;
    CScript_Ch2_Fishing script;
};

void BM_FishingCatLootScan(benchmark::State& state)
{
    SLootField field;
    for (auto _ : state)
        field.script.ScanLoot(*field.cat);
    state.SetItemsProcessed(state.iterations() * kLootObjects);
}
BENCHMARK(BM_FishingCatLootScan);

void BM_LootEntryReadLoop(benchmark::State& state)
{
    SLootField field;
    CGameObjectManager* objects = field.battle.Battle()->GetGameObjectManager();
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (CLootObject* loot : objects->GetLoot())
        {
            const SLootItem& entry = loot->GetEntry();
            // All 500 kinds are read, but only the 250 artifacts add their value, so the loop
            // branches on every second object.
            if (entry.kind == LOOT_ARTIFACT)
                sum += entry.value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLootObjects);
}
BENCHMARK(BM_LootEntryReadLoop);

constexpr int32_t kChapterTwoTypes[] = {
    SCRIPTTYPE_BATTLE_CH2_FIRST_MEET_VLADOS,   SCRIPTTYPE_BATTLE_CH2_BEGGARS,         SCRIPTTYPE_BATTLE_CH2_BEHEMOTS_CUTSCENE,
    SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST,      SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST_BRIDGE,
    SCRIPTTYPE_BATTLE_CH2_INK_MONSTER,         SCRIPTTYPE_BATTLE_CH2_PILOT_PLANT,     SCRIPTTYPE_BATTLE_CH2_RIDDLE_WISP,
    SCRIPTTYPE_BATTLE_CH2_DANGEROUS_GENERATOR, SCRIPTTYPE_BATTLE_CH2_MOUSE_TRAP,      SCRIPTTYPE_BATTLE_CH2_FURNACE,
    SCRIPTTYPE_BATTLE_CH2_HIDDEN_RATS,         SCRIPTTYPE_BATTLE_CH2_DOMOVOY_BAGGINS, SCRIPTTYPE_BATTLE_CH2_BEGGAR_KING,
    SCRIPTTYPE_BATTLE_CH2_FISHING,             SCRIPTTYPE_BATTLE_CH3_ZUVIDAVO_TREASURE,
};
// Used as the size of the first update and as the number of scripts expected to survive it, so
// both follow the list when a type is added or removed.
constexpr int32_t kChapterTwoCount = static_cast<int32_t>(sizeof(kChapterTwoTypes) / sizeof(kChapterTwoTypes[0]));

class CIdleChapterBenchScript : public CScriptBase
{
public:
    explicit CIdleChapterBenchScript(int32_t typeId) : m_typeId(static_cast<ESCRIPTTYPEID>(typeId)) {}
    bool Update() override
    {
        ++m_updates;
        return true;
    }
    ESCRIPTTYPEID GetTypeId() override { return m_typeId; }

private:
    ESCRIPTTYPEID m_typeId;
    int32_t m_updates = 0;
};

CScriptBase* MakeIdleChapterBenchScript(int32_t typeId) { return new CIdleChapterBenchScript(typeId); }

void BM_ChapterTwoScriptsIdle(benchmark::State& state)
{
    SChapterTwoBattle field;
    // The domovoi stands far from every hero, so its script lives on.
    CSoldier* domovoi = field.battle.AddSoldier(field.enemy, D3DXVECTOR3(1500.0f, 1500.0f, 0.0f));
    domovoi->SetName(C2String(u"Domovoi_Baggins"));
    auto* module = new CScriptingModule();
    field.battle.Core()->SetScriptingModule(module);
    for (int32_t type : kChapterTwoTypes)
        module->CreateScript(type);
    // An update as large as the list gives every script its first turn before the timing starts;
    // updates of five would need four calls to reach all 16.
    module->Update(kChapterTwoCount);
    // The comparison with the idle scripts holds only if all 16 are still running. After
    // SkipWithError the timed loop below does not run its body, so a broken setup shows as an
    // error and not as a fast result.
    if (module->GetRunningCount() != kChapterTwoCount)
        state.SkipWithError("a chapter-2 script ended while idle");
    for (auto _ : state)
        module->Update(5);
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_ChapterTwoScriptsIdle);

void BM_FrameworkIdleScripts16(benchmark::State& state)
{
    SChapterTwoBattle field;
    // Only the creation calls run under the hook. It is cleared before the timing, so that it
    // cannot reach the scripts of another benchmark.
    SetScriptFactoryTestHook(&MakeIdleChapterBenchScript);
    auto* module = new CScriptingModule();
    field.battle.Core()->SetScriptingModule(module);
    for (int32_t type : kChapterTwoTypes)
        module->CreateScript(type);
    SetScriptFactoryTestHook(nullptr);
    for (auto _ : state)
        module->Update(5);
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_FrameworkIdleScripts16);
} // namespace
