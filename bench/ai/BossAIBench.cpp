// The final battle's frame (the boss, five towers, two spawners, 10 drones,
// 20 werewolves, 10 ornithopters and two heroes) with the boss AIs against the
// same units with the base AI (goal: within 2x); and the boss's pillar step
// for 12 pillars against the 24 look-ups of precomputed name hashes it makes
// in the same registry (goal: within 1.5x).
#include "ai/SoldierAIFactory.h"
#include "ai/bosses/CAI_Bumblebee_Ornithopter.h"
#include "ai/bosses/CAI_TheDoomsdayAutomaton.h"
#include "foundation/CEventHandler.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "tests/ai/BossAITestSupport.h"
#include "units/components/CComponentPool.h"
#include "units/hero/CHero.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTerrainGameObject.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
constexpr float kBossFrameMs = 16.0f;
constexpr int32_t kBossWarmUp = 60;
constexpr uint32_t kBossModel = 9901;

// Both frame benchmarks build this same battle. The flag decides only which controller a unit
// gets, and through it whether the drones have an anchor, so a change to the units or their places
// affects both sides of the comparison alike.
struct SFinalBattle : boss_test::SBossBattle
{
    std::vector<std::pair<CSoldier*, int32_t>> units; // unit, AI type

    explicit SFinalBattle(bool bossAIs)
    {
        const std::vector<CBattleFixture::SClip> clips = {
            {ANIM_IDLE, 1000, {}}, {ANIM_RUN, 600, {}}, {ANIM_WALK, 600, {}}, {ANIM_ATTACK_NORMAL, 500, {250}},
            {ANIM_ATTACKIDLE, 500, {}}, {ANIM_TURN_LEFT_BIG, 800, {100, 400}}};
        // Prepares a unit for a long measured fight: the large health keeps it from dying early,
        // and it is kept active and in sight. It returns the unit so that a placement can be
        // written as one expression and the boss still kept for the drones.
        auto add = [&](CSoldier* unit, int32_t aiType) {
            battle.GiveAnimations(unit, kBossModel, clips);
            unit->SetBaseMaxHealth(1000000);
            unit->SetHealth(1000000.0f);
            battle.Battle()->SetAlwaysActive(unit->id, true);
            battle.Battle()->SetSightTime(unit->id, 1.0e9f);
            // The AI type matters only with the boss AIs; the base run ignores it and gives each
            // of these units the same plain controller.
            unit->SetAIController(bossAIs ? CreateSoldierAI(unit, aiType) : new CSoldierAIBase(unit));
            units.emplace_back(unit, aiType);
            return unit;
        };
        CSoldier* boss = add(Boned(own, u"the_doomsday_automaton", D3DXVECTOR3(500.0f, 500.0f, 0.0f),
                                   D3DXVECTOR3(0.0f, 0.0f, 30.0f)),
                             17);
        const char16_t* towers[5] = {u"_finalboss_missile_tower", u"_finalboss_laser_tower", u"_finalboss_charge_tower",
                                     u"_finalboss_repair_tower", u"_finalboss_shield_tower"};
        // Runs parallel to the names above: entry i is the AI type of tower i, so the two arrays
        // must change together. The towers stand in a row at x = 200, 350, 500, 650 and 800.
        const int32_t towerTypes[5] = {19, 19, 19, 20, 21};
        for (int32_t i = 0; i < 5; ++i)
            add(Unit(own, towers[i], D3DXVECTOR3(200.0f + 150.0f * static_cast<float>(i), 150.0f, 0.0f)), towerTypes[i]);
        add(Unit(own, u"kennel_gate", D3DXVECTOR3(150.0f, 800.0f, 0.0f)), 22);
        add(Boned(own, u"orni_constructor", D3DXVECTOR3(850.0f, 800.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 20.0f)), 23);
        for (int32_t i = 0; i < 10; ++i)
        {
            CSoldier* drone = add(Unit(own, u"bumblebee_ornithopter",
                                       D3DXVECTOR3(480.0f + 4.0f * static_cast<float>(i), 520.0f, 30.0f)),
                                  18);
            // With the base AI the cast gives null and the drone simply goes without an anchor.
            // The boss has to exist before this loop, as each drone is tied to it.
            if (auto* ai = dynamic_cast<CAI_Bumblebee_Ornithopter*>(drone->GetAIController()))
                ai->SetAnchor(boss, 0);
        }
        // Two rows of ten, 30 units apart: i = 13 gives column 3 and row 1, so x = 240 and y =
        // 680.
        for (int32_t i = 0; i < 20; ++i)
            add(Unit(own, u"werewolf_electirc_finalboss",
                     D3DXVECTOR3(150.0f + 30.0f * static_cast<float>(i % 10), 650.0f + 30.0f * static_cast<float>(i / 10), 0.0f)),
                24);
        for (int32_t i = 0; i < 10; ++i)
            add(Unit(own, u"assault_orni_finalboss", D3DXVECTOR3(700.0f + 25.0f * static_cast<float>(i), 650.0f, 0.0f)), 24);
        // The heroes belong to the other side and do not go through add, so they get the health
        // and the activity but no AI controller, clips or sight time from here.
        for (int32_t i = 0; i < 2; ++i)
        {
            CSoldier* hero = battle.AddHero(foe, D3DXVECTOR3(450.0f + 100.0f * static_cast<float>(i), 350.0f, 0.0f));
            hero->SetBaseMaxHealth(1000000);
            hero->SetHealth(1000000.0f);
            battle.Battle()->SetAlwaysActive(hero->id, true);
        }
        // All units are in place before the level is marked as running. The warm-up of 60 frames
        // at 16 ms, 0.96 seconds of battle, is then spent in the constructor, so it stays out of
        // the measured loop.
        battle.MarkLevelRunning();
        for (int32_t frame = 0; frame < kBossWarmUp; ++frame)
            RunFrame();
    }

    // One fixed 16 ms step, the same for both benchmarks. Besides the units it advances
    // components, floating texts and delayed events, and it empties the sent messages, which would
    // otherwise grow with the number of iterations.
    void RunFrame()
    {
        UpdateAllComponents(kBossFrameMs);
        battle.RunUnitFrame(kBossFrameMs);
        if (CFloatingTextManager* texts = battle.Battle()->GetFloatingTexts())
            texts->Update(kBossFrameMs, nullptr);
        CEventHandler::UpdateDelayedEvents(kBossFrameMs);
        battle.Sent().clear();
    }
};

void BM_FinalBattleFrameBossAIs(benchmark::State& state)
{
    SFinalBattle field(true);
    for (auto _ : state)
        field.RunFrame();
    // One item is one whole battle frame here, not one unit.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FinalBattleFrameBossAIs);

void BM_FinalBattleFrameBaseAI(benchmark::State& state)
{
    SFinalBattle field(false);
    for (auto _ : state)
        field.RunFrame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FinalBattleFrameBaseAI);

// Twelve pillars (interactable marker and terrain object) 300 units from the
// boss, so that none breaks and the step is its look-ups and distance tests.
struct SPillarField : boss_test::SBossBattle
{
    CSoldier* boss = nullptr;
    // Kept with its full type so that the benchmark can call the pillar step directly, without
    // running a battle frame around it.
    CAI_TheDoomsdayAutomaton* ai = nullptr;
    // Filled once during setup, so the reference loop pays for the look-ups alone and not for
    // formatting or hashing names.
    uint32_t hashes[CAI_TheDoomsdayAutomaton::kPillarCount] = {};

    SPillarField()
    {
        boss = Unit(own, u"the_doomsday_automaton", D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        ai = new CAI_TheDoomsdayAutomaton(boss);
        boss->SetAIController(ai);
        CGameObjectManager* objects = battle.Battle()->GetGameObjectManager();
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        for (int32_t i = 0; i < CAI_TheDoomsdayAutomaton::kPillarCount; ++i)
        {
            C2String name;
            // The names run from Oszlop0 to Oszlop11. One name serves both halves of a pillar: its
            // hash is the terrain object's key and its text the marker's instanceid, so they have
            // to stay the same for the pair to belong together.
            name.Format(u"Oszlop%d", i);
            hashes[i] = HashName(name.GetBuffer());
            auto* prop = new CTerrainGameObject(0, 0, hashes[i], 0, identity, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
            objects->GetTerrainObjects().Set(hashes[i], prop);
            C2InteractableObjectData record;
            record.model = u"Pillar";
            record.instanceid = name;
            auto* marker = new CInteractableObject(record);
            // 0.5236 is about a twelfth of a full circle in radians, which spreads the pillars
            // evenly: i = 3 gives about 1.571 and a marker near (500, 800).
            const float angle = 0.5236f * static_cast<float>(i);
            marker->SetPosition(D3DXVECTOR3(500.0f + 300.0f * std::cos(angle), 500.0f + 300.0f * std::sin(angle), 0.0f));
            objects->GetInteractables().Add(marker);
        }
    }
};

void BM_UpdatePillarsTwelve(benchmark::State& state)
{
    SPillarField field;
    for (auto _ : state)
        field.ai->UpdatePillars();
    // Checked once after the loop, so it adds nothing to the measured time. A broken pillar would
    // mean that the step did other work than look-ups and distance tests, and the result is then
    // reported as an error.
    if (field.ai->GetBrokenPillars().GetCount() != 0)
        state.SkipWithError("a pillar broke");
}
BENCHMARK(BM_UpdatePillarsTwelve);

void BM_PillarLookupsReference(benchmark::State& state)
{
    SPillarField field;
    CGameObjectManager* objects = field.battle.Battle()->GetGameObjectManager();
    // Each iteration makes two look-ups for each of the 12 hashes, so its time compares directly
    // with one call of UpdatePillars. DoNotOptimize keeps the compiler from dropping look-ups
    // whose results are not used.
    for (auto _ : state)
        for (uint32_t hash : field.hashes)
        {
            benchmark::DoNotOptimize(objects->FindInteractable(hash));
            benchmark::DoNotOptimize(objects->FindTerrainObject(hash));
        }
}
BENCHMARK(BM_PillarLookupsReference);
} // namespace
