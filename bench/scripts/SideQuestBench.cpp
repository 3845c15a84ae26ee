// The side quests' cost in a battle frame: 300 soldiers with the nine
// long-lived side-quest scripts running, against the same frame with them
// suspended (goal: at most 1.1 times). And the scarecrow's fright check over
// 300 enemy units, 100 of them already frightened, against a loop computing
// the same squared distances (goal: at most 2 times).
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2String.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "scripts/chapters/CScript_Ch1_Scarecrow.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestUnitTypes.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CEntranceObject.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Times two pairs of benchmarks, each a piece of game work next to a cheaper baseline on the same
// map. A frame or field struct builds the whole battle in its constructor, before the timed loop,
// so only the loop body is measured. The structs also plug themselves into state outside them, the
// core's scripting module or the platform clock, and their destructors unplug it, so that the next
// benchmark starts without it.
constexpr int32_t kSideQuestSoldiers = 300;
// Nine types against five updates a frame: a single frame does not reach each script, so the
// measured cost is an average over many frames.
constexpr int32_t kSideQuestScriptTypes[] = {
    SCRIPTTYPE_WISHING_WELL,          SCRIPTTYPE_BATTLE_CH1_LIVING_GHOST, SCRIPTTYPE_BATTLE_CH1_NAMELESS_WISP,
    SCRIPTTYPE_BATTLE_CH1_SCARECROW,  SCRIPTTYPE_BATTLE_CH1_WILLO_THE_WISP, SCRIPTTYPE_BATTLE_CH1_RED_BUTTON,
    SCRIPTTYPE_BATTLE_CH1_RUNESTONES, SCRIPTTYPE_BATTLE_CH1_FROG_STATUE,  SCRIPTTYPE_TRIGGER_WISHING_WELL,
};

struct SSideQuestFrame
{
    explicit SSideQuestFrame(bool suspended)
    {
        battle.BecomeRealmMaster({1});
        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        CPlayer* enemy = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(local, enemy);
        // Two of the 300 are the quests' own: the living ghost and the wisp,
        // without which their scripts end at their first update.
        for (int32_t i = 0; i < kSideQuestSoldiers - 2; ++i)
            battle.AddMelee(i % 2 == 0 ? local : enemy,
                            D3DXVECTOR3(40.0f + 60.0f * static_cast<float>(i % 30),
                                        40.0f + 60.0f * static_cast<float>(i / 30), 0.0f));
        // The unit types must be attached and added before the two spawns below, which ask for
        // them by id.
        types.Attach(battle);
        types.Add(u"ghost", 30, 10.0f, SOLDIER_BEHAVIOUR_BASE);
        types.Add(u"wisp", 30, 10.0f, SOLDIER_BEHAVIOUR_BASE);
        // Both quest units stand at y = 1900, far from the grid: its last unit, i = 297, is in
        // column 27 of row 9, at (1660, 580).
        SpawnScriptSoldier(CTestUnitTypes::Id(u"ghost"), C2String(u"living_ghost"), D3DXVECTOR2(1000.0f, 1900.0f),
                           D3DXVECTOR2(1.0f, 0.0f), local, false, 0, false);
        SpawnScriptSoldier(CTestUnitTypes::Id(u"wisp"), C2String(u"willow_monster_red"), D3DXVECTOR2(1900.0f, 1900.0f),
                           D3DXVECTOR2(1.0f, 0.0f), enemy, false, 0, false);
        battle.MarkLevelRunning();
        module = new CScriptingModule();
        battle.Core()->SetScriptingModule(module);
        for (int32_t type : kSideQuestScriptTypes)
            if (CScriptBase* script = module->CreateScript(type))
                script->Suspended = suspended;
    }
    // This body runs before the members are destroyed, so the core lets go of the module while the
    // battle still exists.
    ~SSideQuestFrame() { battle.Core()->SetScriptingModule(nullptr); }
    CTestUnitTypes types; // outlives the fixture's soldiers
    CBattleFixture battle{40, 40, 50.0f};
    CScriptingModule* module = nullptr;
};

void BM_SideQuestFrameRunning(benchmark::State& state)
{
    SSideQuestFrame frame(false);
    for (auto _ : state)
    {
        frame.battle.RunUnitFrame(16.0f);
        // Five scripts a frame, as the battle frame updates them.
        frame.module->Update(5);
    }
    state.SetItemsProcessed(state.iterations());
    // Counted after the loop, so a script that could not be created or that ended during the run
    // shows as a value below nine.
    state.counters["scripts"] = static_cast<double>(frame.module->GetRunningScripts().GetCount());
}
BENCHMARK(BM_SideQuestFrameRunning)->Unit(benchmark::kMicrosecond);

// The scripts are created here too, so both frames hold the same battle; what this loop leaves out
// is the module's turn.
void BM_SideQuestFrameSuspended(benchmark::State& state)
{
    SSideQuestFrame frame(true);
    for (auto _ : state)
        frame.battle.RunUnitFrame(16.0f);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SideQuestFrameSuspended)->Unit(benchmark::kMicrosecond);

// 300 enemy units: 100 inside the scarecrow's circle (frightened by the
// first check), 200 outside it.
struct SFrightField
{
    SFrightField()
    {
        platform::SetClockSource(&clock);
        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        CPlayer* enemy = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(local, enemy);
        C2EntranceData record;
        record.instanceid = C2String(u"scarecrow");
        auto* scarecrow = new CEntranceObject(record);
        scarecrow->SetPosition(D3DXVECTOR3(1000.0f, 1000.0f, 0.0f));
        battle.Battle()->GetGameObjectManager()->GetEntrances().Add(scarecrow);
        for (int32_t i = 0; i < kSideQuestSoldiers; ++i)
        {
            // The inside units run from x = 900 to 1098 on the scarecrow's own line, at most 100
            // away (squared 10,000). The nearest outside unit, i = 158 at (998, 50), has a squared
            // distance of 902,504. The split of 100 and 200 holds while the squared range lies
            // between these two.
            const bool inside = i < 100;
            const float x = inside ? 900.0f + 2.0f * static_cast<float>(i) : 50.0f + 6.0f * static_cast<float>(i);
            const float y = inside ? 1000.0f : 50.0f;
            units.push_back(battle.AddSoldier(enemy, D3DXVECTOR3(x, y, 0.0f)));
        }
        // Has to come last, once the scarecrow and the units are in place; it leaves the timed
        // checks with units frightened already.
        script.FrightenUnits();
    }
    // The clock is a member, so the platform must drop its pointer before the member goes.
    ~SFrightField() { platform::SetClockSource(nullptr); }
    platform::SteppedClock clock{1000000LL * 1000};
    CBattleFixture battle{40, 40, 50.0f};
    CScript_Ch1_Scarecrow script;
    std::vector<CSoldier*> units;
};

void BM_ScarecrowFrightCheck(benchmark::State& state)
{
    SFrightField field;
    for (auto _ : state)
    {
        // Time moves only by this step, so successive checks are 100 ms apart however fast the
        // loop runs.
        field.clock.AdvanceMilliseconds(100);
        field.script.FrightenUnits();
    }
    state.SetItemsProcessed(state.iterations() * kSideQuestSoldiers);
}
BENCHMARK(BM_ScarecrowFrightCheck);

// Uses the same field as the fright check, so both walk units created in the same order and report
// time per unit. The 1000.0f literals below repeat the scarecrow's position from the constructor
// and must change with it.
void BM_SquaredDistanceLoop(benchmark::State& state)
{
    SFrightField field;
    // Read once outside the loop, and already squared, so the baseline needs neither a lookup per
    // unit nor a square root.
    const float range = C2ConstArray::GetFloat(ConstId::SCRIPT_SCARECROW_RANGE_SQ);
    for (auto _ : state)
    {
        int32_t inside = 0;
        for (CSoldier* unit : field.units)
        {
            const D3DXVECTOR3& at = unit->GetPosition();
            const float dx = at.x - 1000.0f;
            const float dy = at.y - 1000.0f;
            inside += dx * dx + dy * dy < range ? 1 : 0;
        }
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * kSideQuestSoldiers);
}
BENCHMARK(BM_SquaredDistanceLoop);
} // namespace
