// A battle frame of 200 soldiers of two hostile players, each with an AI
// controller whose decision is due, against the same frame with the battle's
// AI switched off (goal: within 2x). The difference over 200 is the time of
// one unit's decision.
#include "ai/CSoldierAIBase.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr int32_t kFrameColumns = 20;
constexpr int32_t kFrameRows = 10;
constexpr float kFrameSpacing = 50.0f;
constexpr float kFrameMs = 16.0f;

// Columns alternate between the two players, so every soldier has enemies
// within its aggression range and its decisions issue orders.
struct SFrameField
{
    CBattleFixture battle{22, 22, 50.0f};
    std::vector<CSoldier*> soldiers;

    SFrameField()
    {
        // Soldiers fight soldiers here: no hero's sight tells the AI of its enemies.
        CSoldierProperties& type = battle.SoldierType(u"TestSoldier");
        type.alwaysvisibleforAI = true;
        // An aggression range of a fighting type, not the default's 10.
        type.agressionrangemin = 150;
        type.agressionrangemax = 150;
        // No attack phase limit: the soldiers stay in the attack state, whose
        // decision is the one of a running fight (the fixture's soldiers have
        // no animations, so no strike would end a phase).
        type.AIAttackTime = -1.0f;
        // A soldier without damage gives up the attack at once.
        type.meleedmg = 5;
        type.meleedmgmax = 10;
        CPlayer* left = battle.AddPlayer(true);
        CPlayer* right = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(left, right);
        for (int32_t row = 0; row < kFrameRows; ++row)
            for (int32_t column = 0; column < kFrameColumns; ++column)
            {
                const D3DXVECTOR3 at(50.0f + column * kFrameSpacing, 50.0f + row * kFrameSpacing, 0.0f);
                CSoldier* unit = battle.AddSoldier((column & 1) != 0 ? right : left, at);
                unit->SetActivated(true);
                unit->SetAIController(new CSoldierAIBase(unit));
                soldiers.push_back(unit);
            }
        battle.MarkLevelRunning();
    }

    void RunFrame()
    {
        // Every controller decides in this frame.
        for (CSoldier* unit : soldiers)
            if (CSoldierAIBase* ai = unit->GetAIController())
                ai->ForceRethink();
        battle.RunUnitFrame(kFrameMs);
    }

    // How the battle stands after the measured frames: the living soldiers
    // and the controllers in the attack (2) and attack pause (3) states.
    void Report(benchmark::State& state) const
    {
        int32_t alive = 0;
        int32_t attacking = 0;
        int32_t pausing = 0;
        for (CSoldier* unit : soldiers)
        {
            alive += unit->IsAlive() ? 1 : 0;
            const CSoldierAIBase* ai = unit->GetAIController();
            attacking += ai != nullptr && ai->GetState() == 2 ? 1 : 0;
            pausing += ai != nullptr && ai->GetState() == 3 ? 1 : 0;
        }
        state.counters["alive"] = alive;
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
