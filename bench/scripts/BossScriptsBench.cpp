// The boss scripts' cost in a battle frame: the worm cave's fight state (31
// AI units, an earthquake running) and the werewolf fight's hunt (6 sigils,
// 30 ink wolves), against the same frame with both scripts suspended (goal:
// at most 1.2 times). And the werewolf fight's save and load of a 256 x 256
// fog grid, against copying the same 65,536 bytes into a string and back by
// hand (goal: at most 3 times).
#include "app/main/CMainCore.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "scripts/chapters/CScript_Ch1_FindTheMayor_Bossfight.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestUnitTypes.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Times two boss scripts inside a battle and, separately, the round trip of a fog grid through a
// script record. SBossScriptsFrame builds the battle in order: unit types, players, map dummies,
// clock, soldiers, and last the scripting module, whose two scripts are put straight into
// mid-fight by loading hand-made records. The running benchmark advances the units and the module,
// the suspended one just the units. The two fog benchmarks encode the same cells, one through
// SaveState and LoadState, the other through a bare string.
constexpr int32_t kBossBenchCaveType = 2027;
constexpr int32_t kBossBenchMayorType = 2018;
constexpr int32_t kBossBenchCaveState = 5;
constexpr int32_t kBossBenchHuntState = 9;
// The battle clock at the start, in milliseconds. The timers in the loaded records are offsets
// from it, so clock and timers must keep using the same constant.
constexpr uint32_t kBossBenchNow = 100000;

struct SBossScriptsFrame
{
    explicit SBossScriptsFrame(bool suspended)
    {
        types.Attach(battle);
        types.Add(u"worm", 1000, 30.0f, SOLDIER_BEHAVIOUR_BASE);
        types.Add(u"grunt", 30, 10.0f, SOLDIER_BEHAVIOUR_BASE);
        types.Add(u"werewolf", 500, 20.0f, SOLDIER_BEHAVIOUR_BASE);
        types.Add(u"vrikolak_ink", 30, 10.0f, SOLDIER_BEHAVIOUR_BASE);
        battle.UseOpenNet(40, 40, 50.0f);
        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        battle.BecomeRealmMaster({1});
        battle.MarkLevelRunning();
        for (const char16_t* name : {u"spider_area", u"PointOriginal", u"PointInk"})
            AddDummy(name, 500.0f, 500.0f);
        for (int32_t i = 0; i < 5; ++i)
            AddDummy(u"SummonerSigil", 300.0f + 250.0f * static_cast<float>(i), 1200.0f);
        battle.Battle()->SetMapDescription(&map);
        battle.Battle()->SetGameTimeMs(static_cast<int32_t>(kBossBenchNow));

        CPlayer* hostile = FindOrCreateScriptPlayer(true);
        // The bosses are spawned before the module exists, so that the scripts' first updates can
        // find them.
        SpawnScriptSoldier(CTestUnitTypes::Id(u"worm"), C2String(u"worm_boss"), D3DXVECTOR2(900.0f, 900.0f),
                           D3DXVECTOR2(1.0f, 0.0f), hostile, false, 0, false);
        SpawnScriptSoldier(CTestUnitTypes::Id(u"werewolf"), C2String(u"vrikolak_boss"), D3DXVECTOR2(200.0f, 1200.0f),
                           D3DXVECTOR2(1.0f, 0.0f), hostile, false, 0, false);
        // The worm and 30 more AI units; then the 30 ink wolves of the hunt.
        for (int32_t i = 0; i < 30; ++i)
            SpawnScriptSoldier(CTestUnitTypes::Id(u"grunt"), C2String(),
                               D3DXVECTOR2(100.0f + 40.0f * static_cast<float>(i % 15), 300.0f + 60.0f * (i / 15)),
                               D3DXVECTOR2(1.0f, 0.0f), hostile, false, 0, false);
        // The wolves all carry the name Sigil0, which the hunt record below gives to its first
        // sigil. The whole-number division i / 15 makes two rows: i = 17 stands at x = 180, y =
        // 1560.
        for (int32_t i = 0; i < 30; ++i)
            SpawnScriptSoldier(CTestUnitTypes::Id(u"vrikolak_ink"), C2String(u"Sigil0"),
                               D3DXVECTOR2(100.0f + 40.0f * static_cast<float>(i % 15), 1500.0f + 60.0f * (i / 15)),
                               D3DXVECTOR2(1.0f, 0.0f), hostile, false, 0, false);

        module = new CScriptingModule();
        battle.Core()->SetScriptingModule(module);
        CScriptBase* cave = module->CreateScript(kBossBenchCaveType);
        C2ScriptData caveRecord;
        caveRecord.ints.Set(C2String(u"ScriptState"), kBossBenchCaveState);
        // Against a clock of 100,000, the spawn timer is 1 ms in the past, the quake start lies
        // one second back, and the quake's tick time is far ahead at 1,100,000.
        caveRecord.ints.Set(C2String(u"NextSpawnTimer"), static_cast<int32_t>(kBossBenchNow - 1));
        caveRecord.ints.Set(C2String(u"EarthQuakeStartTime"), static_cast<int32_t>(kBossBenchNow - 1000));
        caveRecord.ints.Set(C2String(u"EarthQuakeTickTime"), static_cast<int32_t>(kBossBenchNow + 1000000));
        cave->LoadState(caveRecord);
        // Set after LoadState, so nothing done while loading can change the flag.
        cave->Suspended = suspended;

        CScriptBase* hunt = module->CreateScript(kBossBenchMayorType);
        C2ScriptData huntRecord;
        huntRecord.ints.Set(C2String(u"State"), kBossBenchHuntState);
        huntRecord.ints.Set(C2String(u"SigilCount"), 6);
        // The number of entries must agree with SigilCount. The sigils stand at x = 200, 450 and
        // so on up to 1450, with their next spawn at 105,000, five seconds after the starting
        // clock.
        for (int32_t i = 0; i < 6; ++i)
        {
            huntRecord.strings.Set(C2String::FromFormat(u"Sigil[%d].name", i), C2String::FromFormat(u"Sigil%d", i));
            huntRecord.floats.Set(C2String::FromFormat(u"Sigil[%d].position.x", i), 200.0f + 250.0f * i);
            huntRecord.floats.Set(C2String::FromFormat(u"Sigil[%d].position.y", i), 1200.0f);
            huntRecord.ints.Set(C2String::FromFormat(u"Sigil[%d].nextspawn", i), static_cast<int32_t>(kBossBenchNow + 5000));
        }
        hunt->LoadState(huntRecord);
        hunt->Suspended = suspended;
        // The first updates find the bosses and raise the sigils.
        for (int32_t i = 0; i < 3; ++i)
            module->Update(5);
    }
    // This body runs before the members are destroyed, so the core lets go of the module while the
    // battle, map and types still exist.
    ~SBossScriptsFrame() { battle.Core()->SetScriptingModule(nullptr); }

    void AddDummy(const char16_t* name, float x, float y)
    {
        C2DummyData dummy;
        dummy.name = name;
        dummy.position = D3DXVECTOR2(x, y);
        map.dummy.Add(dummy);
    }

    CTestUnitTypes types; // outlives the fixture's soldiers
    CBattleFixture battle{40, 40, 50.0f};
    C2MapData map;
    CScriptingModule* module = nullptr;
};

void BM_BossScriptsFrameRunning(benchmark::State& state)
{
    SBossScriptsFrame frame(false);
    for (auto _ : state)
    {
        frame.battle.RunUnitFrame(16.0f);
        frame.module->Update(5);
    }
    state.SetItemsProcessed(state.iterations());
    // Read after the loop: both scripts should still be running, so a value below 2 means that a
    // fight ended during the timing.
    state.counters["scripts"] = static_cast<double>(frame.module->GetRunningScripts().GetCount());
}
BENCHMARK(BM_BossScriptsFrameRunning)->Unit(benchmark::kMicrosecond);

void BM_BossScriptsFrameSuspended(benchmark::State& state)
{
    SBossScriptsFrame frame(true);
    // The module's turn is left out: it wakes a suspended script of a side
    // this machine hosts, and both fights run on every machine.
    for (auto _ : state)
        frame.battle.RunUnitFrame(16.0f);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BossScriptsFrameSuspended)->Unit(benchmark::kMicrosecond);

constexpr int32_t kMayorFogSide = 256;
constexpr size_t kMayorFogCells = static_cast<size_t>(kMayorFogSide) * kMayorFogSide;

std::vector<uint8_t> MayorFogCells()
{
    std::vector<uint8_t> cells(kMayorFogCells);
    // 7 is odd, so a run of 256 cells holds each byte value once; cell 37, for example, gives 259,
    // which is cut to 3. The pattern therefore includes 0 and 255, the two ends of the encoding
    // used below.
    for (size_t i = 0; i < kMayorFogCells; ++i)
        cells[i] = static_cast<uint8_t>(i * 7);
    return cells;
}

void BM_MayorFogSaveAndLoad(benchmark::State& state)
{
    CBattleFixture battle;
    const std::vector<uint8_t> cells = MayorFogCells();
    std::u16string text(kMayorFogCells, u'\0');
    // Cells are stored one higher because the text is passed on as a plain pointer, where a zero
    // unit would end it early. Cell 0 becomes 1, and cell 255 becomes 256, which no longer fits a
    // byte but does fit a char16_t.
    for (size_t i = 0; i < kMayorFogCells; ++i)
        text[i] = static_cast<char16_t>(cells[i] + 1);
    C2ScriptData record;
    record.ints.Set(C2String(u"FogOfWarSize.x"), kMayorFogSide);
    record.ints.Set(C2String(u"FogOfWarSize.y"), kMayorFogSide);
    record.strings.Set(C2String(u"FogOfWarData"), C2String(text.c_str()));
    CScript_Ch1_FindTheMayor_Bossfight script;
    // This untimed load gives the script its grid, so the first save in the loop already has one
    // to write.
    script.LoadState(record);
    for (auto _ : state)
    {
        C2ScriptData saved;
        script.SaveState(saved);
        script.LoadState(saved);
        benchmark::DoNotOptimize(saved);
    }
    // The cells are counted once per iteration although they travel both ways; the benchmark by
    // hand counts the same way, so the two rates can be compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kMayorFogCells));
}
BENCHMARK(BM_MayorFogSaveAndLoad)->Unit(benchmark::kMicrosecond);

void BM_FogBytesThroughAStringByHand(benchmark::State& state)
{
    const std::vector<uint8_t> cells = MayorFogCells();
    std::vector<uint8_t> back(kMayorFogCells);
    for (auto _ : state)
    {
        // Both strings are built inside the loop, which makes their allocation and copying part of
        // the reference cost.
        std::u16string text(kMayorFogCells, u'\0');
        for (size_t i = 0; i < kMayorFogCells; ++i)
            text[i] = static_cast<char16_t>(cells[i] + 1);
        const C2String stored(text.c_str());
        const char16_t* units = stored.GetBuffer();
        // Undoes the shift by one: unit 1 returns to 0 and unit 256 to 255. The target vector is
        // sized before the loop, so decoding allocates nothing.
        for (size_t i = 0; i < kMayorFogCells; ++i)
            back[i] = static_cast<uint8_t>(units[i] - 1);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kMayorFogCells));
}
BENCHMARK(BM_FogBytesThroughAStringByHand)->Unit(benchmark::kMicrosecond);
} // namespace
