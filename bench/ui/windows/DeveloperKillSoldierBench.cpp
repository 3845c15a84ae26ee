// The developer command KillSoldier over the widest id range, 1-2147483647,
// in a battle of 500 soldiers, against the range that names exactly those
// soldiers, 1-500 (goal: within 1.5x: the range is met with the soldiers that
// exist, not id by id). The kill list is emptied after each run, in both.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/support/BattleFixture.h"
#include "ui/windows/menu/DeveloperCommands.h"
#include "units/registry/CEntityManager.h"

#include <benchmark/benchmark.h>

namespace
{
struct SKillBenchWorld
{
    SKillBenchWorld()
    {
        C2ConstArray::RegisterGameConstants();
        CPlayer* player = battle.AddPlayer();
        while (battle.Entities()->GetSoldiers().GetCount() < 500)
            battle.AddMelee(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        savedMode = CMainCore::GetCoreMode();
        CMainCore::SetCoreModeForTest(CMainCore::kModeLevel);
    }
    ~SKillBenchWorld() { CMainCore::SetCoreModeForTest(savedMode); }

    CBattleFixture battle;
    int32_t savedMode = 0;
};

void RunKillSoldier(benchmark::State& state, const char16_t* range)
{
    SKillBenchWorld world;
    C2Console::SCHDescriptor command;
    command.name = u"KillSoldier";
    command.handler = &developercommands::KillSoldierCommand;
    auto& listed = const_cast<A2Array<int32_t>&>(world.battle.Battle()->GetPendingKillIds());
    for (auto _ : state)
    {
        A2Array<C2String> arguments;
        arguments.Add(C2String(range));
        C2String output;
        benchmark::DoNotOptimize(developercommands::KillSoldierCommand(command, arguments, output, false));
        // Emptying the list costs both ranges alike.
        if (listed.GetCount() != 500)
        {
            state.SkipWithError("not every soldier was listed");
            break;
        }
        listed.Clear();
    }
}

void BM_DeveloperKillSoldierWholeRange(benchmark::State& state)
{
    RunKillSoldier(state, u"1-2147483647");
}

void BM_DeveloperKillSoldierReference(benchmark::State& state)
{
    RunKillSoldier(state, u"1-500");
}
} // namespace

BENCHMARK(BM_DeveloperKillSoldierWholeRange);
BENCHMARK(BM_DeveloperKillSoldierReference);
