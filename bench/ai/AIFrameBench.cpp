// A battle frame of 200 soldiers of two hostile players, each with an AI
// controller whose decision is due, against the same frame with the battle's
// AI switched off (goal: within 2x). The difference over 200 is the time of
// one unit's decision with what it sets going in the frame: the orders, and
// the blows they end in (the soldiers without AI finish their blow and stand).
#include "ai/CSoldierAIBase.h"
#include "foundation/CEventHandler.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/models/E2AnimationType.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponentPool.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <numbers>
#include <vector>

namespace
{
constexpr int32_t kFrameColumns = 20;
constexpr int32_t kFrameRows = 10;
constexpr float kFrameSpacing = 50.0f;
constexpr float kFrameMs = 16.0f;

// The soldiers are of the melee test type (speed 100, reach 20), with
// animations, so an attack order ends in a strike and a strike ends its
// phase, and with health, so a blow hurts instead of killing at once: a
// soldier of the bare test type has no health, no speed and no reach, and
// would walk on the spot toward its target for ever. Their health outlasts
// the measured frames, so the fight does not end into a field of corpses.
constexpr int32_t kFrameHealth = 1000000;
constexpr uint32_t kFrameModel = 901;
// Frames run before the measured ones: the soldiers close in and fight,
// so both benchmarks start from a running battle, the same one.
constexpr int32_t kFrameWarmUp = 120;
constexpr float kFrameSightMs = 1.0e9f;

// Sleepers lie in a field of their own beyond the fight (a map twice as
// tall), as an ambush waits away from a running battle.
constexpr int32_t kSleeperColumns = 40;
constexpr float kSleeperTop = 1200.0f;

// Columns alternate between the two players, so every soldier has enemies
// within its aggression range and its decisions issue orders.
struct SFrameField
{
    CBattleFixture battle;
    std::vector<CSoldier*> soldiers;
    std::vector<CSoldier*> sleepers;

    // With a count of sleepers (even none) the map is the tall one.
    explicit SFrameField(int32_t sleeperCount = -1)
        : battle(22, sleeperCount < 0 ? 22 : 44, 50.0f)
    {
        CSoldierProperties& type = battle.SoldierType(u"FrameSoldier");
        type = battle.SoldierType(u"melee");
        battle.UnitType(u"FrameSoldier") = battle.UnitType(u"melee");
        type.unit = &battle.UnitType(u"FrameSoldier");
        // A soldier strikes only once it faces its target: a turn of half a
        // circle a second, as the scenario tests' companion.
        type.unit->maxrotatepipersec = std::numbers::pi_v<float>;
        // Soldiers fight soldiers here: no hero's sight tells the AI of its enemies.
        type.alwaysvisibleforAI = true;
        // An aggression range of a fighting type, not the default's 10.
        type.agressionrangemin = 150;
        type.agressionrangemax = 150;
        // No attack phase limit: the soldiers stay in the attack state, whose
        // decision is the one of a running fight.
        type.AIAttackTime = -1.0f;
        // The game's own side runs the AI: this machine is the realm master.
        battle.BecomeRealmMaster({1});
        CPlayer* left = battle.AddPlayer(true);
        CPlayer* right = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(left, right);
        CBattleFixture::SSoldierOptions options;
        options.typeName = u"FrameSoldier";
        options.size = D3DXVECTOR3(10.0f, 10.0f, 20.0f);
        const std::vector<CBattleFixture::SClip> clips = {{ANIM_IDLE, 1000, {}},
                                                          {ANIM_RUN, 600, {}},
                                                          {ANIM_WALK, 600, {}},
                                                          {ANIM_ATTACK_NORMAL, 500, {250}},
                                                          {ANIM_ATTACKIDLE, 500, {}}};
        for (int32_t row = 0; row < kFrameRows; ++row)
            for (int32_t column = 0; column < kFrameColumns; ++column)
            {
                const D3DXVECTOR3 at(50.0f + column * kFrameSpacing, 50.0f + row * kFrameSpacing, 0.0f);
                CSoldier* unit = battle.AddSoldier((column & 1) != 0 ? right : left, at, options);
                battle.GiveAnimations(unit, kFrameModel, clips);
                unit->SetBaseMaxHealth(kFrameHealth);
                unit->SetHealth(static_cast<float>(kFrameHealth));
                unit->SetActivated(true);
                battle.Battle()->SetAlwaysActive(unit->id, true);
                // In sight, as the fog of war marks the soldiers near a
                // user's hero (there is no local player here, so the sight
                // pass neither counts these down nor marks others).
                battle.Battle()->SetSightTime(unit->id, kFrameSightMs);
                unit->SetAIController(new CSoldierAIBase(unit));
                soldiers.push_back(unit);
            }
        AddSleepers(sleeperCount, left, right);
        battle.MarkLevelRunning();
        for (int32_t frame = 0; frame < kFrameWarmUp; ++frame)
            RunFrame();
    }

    // Soldiers of a third player hostile to both that have not appeared yet:
    // each only counts its activation time down until it wakes.
    void AddSleepers(int32_t count, CPlayer* left, CPlayer* right)
    {
        if (count <= 0)
            return;
        CPlayer* ambush = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(ambush, left);
        CBattleFixture::MakeEnemies(ambush, right);
        CBattleFixture::SSoldierOptions options;
        options.typeName = u"FrameSoldier";
        options.size = D3DXVECTOR3(10.0f, 10.0f, 20.0f);
        options.appeared = false;
        const int32_t rows = (count + kSleeperColumns - 1) / kSleeperColumns;
        const float rowSpacing = (2150.0f - kSleeperTop) / static_cast<float>(std::max(rows, 1));
        for (int32_t i = 0; i < count; ++i)
        {
            const D3DXVECTOR3 at(50.0f + static_cast<float>(i % kSleeperColumns) * 25.0f,
                                 kSleeperTop + static_cast<float>(i / kSleeperColumns) * rowSpacing, 0.0f);
            sleepers.push_back(battle.AddSoldier(ambush, at, options));
        }
    }

    void RunFrame()
    {
        // Every controller decides in this frame.
        for (CSoldier* unit : soldiers)
            if (CSoldierAIBase* ai = unit->GetAIController())
                ai->ForceRethink();
        // The battle frame's passes around the units' own that age what a
        // fight leaves behind (effects, floating numbers, delayed events):
        // without them a long run would pile these up.
        UpdateAllComponents(kFrameMs);
        battle.RunUnitFrame(kFrameMs);
        if (CFloatingTextManager* texts = battle.Battle()->GetFloatingTexts())
            texts->Update(kFrameMs, nullptr);
        CEventHandler::UpdateDelayedEvents(kFrameMs);
        // The realm's orders to its peers are kept by the fixture's sink; a
        // long run would pile them up.
        battle.Sent().clear();
    }

    // How the battle stands after the measured frames: the living, the
    // wounded and the walking soldiers and the controllers in the attack (2)
    // and attack pause (3) states.
    void Report(benchmark::State& state) const
    {
        int32_t alive = 0;
        int32_t wounded = 0;
        int32_t walking = 0;
        int32_t attacking = 0;
        int32_t pausing = 0;
        for (CSoldier* unit : soldiers)
        {
            alive += unit->IsAlive() ? 1 : 0;
            wounded += unit->GetHealth() < static_cast<float>(kFrameHealth) ? 1 : 0;
            walking += unit->IsMoving() ? 1 : 0;
            const CSoldierAIBase* ai = unit->GetAIController();
            attacking += ai != nullptr && ai->GetState() == 2 ? 1 : 0;
            pausing += ai != nullptr && ai->GetState() == 3 ? 1 : 0;
        }
        state.counters["alive"] = alive;
        state.counters["wounded"] = wounded;
        state.counters["walking"] = walking;
        state.counters["attacking"] = attacking;
        state.counters["pausing"] = pausing;
    }
};

void BM_AIBattleFrameDecisionsDue(benchmark::State& state)
{
    SFrameField field;
    if (field.battle.Battle()->IsAIRunning() == 0)
    {
        state.SkipWithError("the battle's AI is off");
        return;
    }
    for (auto _ : state)
        field.RunFrame();
    field.Report(state);
    state.SetItemsProcessed(state.iterations() * kFrameColumns * kFrameRows);
}
BENCHMARK(BM_AIBattleFrameDecisionsDue);

void BM_AIBattleFrameAIOff(benchmark::State& state)
{
    SFrameField field;
    field.battle.Battle()->SetAIRunning(false);
    if (field.battle.Battle()->IsAIRunning() != 0)
    {
        state.SkipWithError("the battle's AI stays on");
        return;
    }
    for (auto _ : state)
        field.RunFrame();
    field.Report(state);
    state.SetItemsProcessed(state.iterations() * kFrameColumns * kFrameRows);
}
BENCHMARK(BM_AIBattleFrameAIOff);
} // namespace

namespace
{
// The same running fight with 2,000 sleeping soldiers added, against the
// fight on the same map without them (goal: within 1.1x). The counter
// "sleeping" is the sleepers still not appeared after the measured frames.
void RunSleeperFrames(benchmark::State& state, int32_t count)
{
    SFrameField field(count);
    for (auto _ : state)
        field.RunFrame();
    field.Report(state);
    int32_t sleeping = 0;
    for (CSoldier* unit : field.sleepers)
        sleeping += unit->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED) ? 0 : 1;
    state.counters["sleeping"] = sleeping;
    state.SetItemsProcessed(state.iterations() * kFrameColumns * kFrameRows);
}

void BM_AIBattleFrameWithSleepers(benchmark::State& state) { RunSleeperFrames(state, 2000); }
BENCHMARK(BM_AIBattleFrameWithSleepers)->Unit(benchmark::kMicrosecond);

void BM_AIBattleFrameWithoutSleepers(benchmark::State& state) { RunSleeperFrames(state, 0); }
BENCHMARK(BM_AIBattleFrameWithoutSleepers)->Unit(benchmark::kMicrosecond);
} // namespace
