// Capturing the state of a large level (400 soldiers of 4 computer players,
// 200 world objects, a 64 x 64 explored grid) against the plain work it
// cannot do without, in the same run: copying the same description, writing
// the same soldier records and object records by hand, listing the explored
// cells, and handing a copy to the battle core. Goal: the capture within 2x.
#include "app/main/CMainCore.h"
#include "foundation/C2CfgLoader.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/framework/CScriptingModule.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
// Builds one synthetic level and times two ways of turning its live state into a map description.
// SCaptureBenchLevel does the setup in its constructor, outside the timed loops, and each
// benchmark makes a level of its own. BM_CaptureMapState calls the profile's capture, then reads
// the result back from the battle core for its counters. BM_CaptureMapStateByHand starts from the
// core's current description, refills its players, objects and explored cells, and hands it back,
// so each pass begins with the output of the one before.
constexpr int32_t kCaptureBenchPlayers = 4;
constexpr int32_t kCaptureBenchSoldiersPerPlayer = 100;
constexpr int32_t kCaptureBenchObjects = 200;
constexpr int32_t kCaptureBenchGridSide = 64;

struct SCaptureBenchLevel
{
    SCaptureBenchLevel()
    {
        profile = new CCharacterProfile();
        battle.Core()->SetProfile(profile);
        battle.Core()->SetScriptingModule(new CScriptingModule());
        profile->SavingAllowed = true;

        // One object type carries all the instances, laid out 20 to a row at a spacing of 10.
        // Instance 57 gets 10 * 17 and 10 * 2, written as "170;20".
        std::string text = "objecttypecount=1\nobjecttype[0].model=Crate\nobjecttype[0].instancecount=" +
                           std::to_string(kCaptureBenchObjects) + "\n";
        for (int32_t i = 0; i < kCaptureBenchObjects; ++i)
            text += "objecttype[0].instance[" + std::to_string(i) + "].position=" + std::to_string(10 * (i % 20)) +
                    ";" + std::to_string(10 * (i / 20)) + "\n";
        ACfgMap keys;
        ParseKeyValueText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), keys);
        C2MapData map;
        map.LoadFromCfgMap(C2String(u"Cfg\\Map\\Bench.cfg"), keys);
        map.name = u"Bench";
        // The map is a local that ends with this constructor, while the benchmarks read the
        // description later, so this relies on the core keeping a copy.
        battle.Battle()->SetMapDescription(&map);
        battle.Battle()->GetGameObjectManager()->CreateFromMapData(map);

        // The local player comes first because each computer player below needs its id as an
        // enemy.
        CPlayer* local = battle.AddPlayer(false);
        battle.SetLocalPlayer(local);
        for (int32_t p = 0; p < kCaptureBenchPlayers; ++p)
        {
            CPlayer* player = battle.AddPlayer(true);
            player->AddEnemy(local->id);
            for (int32_t s = 0; s < kCaptureBenchSoldiersPerPlayer; ++s)
            {
                CSoldier* soldier = battle.AddSoldier(
                    player, D3DXVECTOR3(static_cast<float>(5 * s), static_cast<float>(100 * p), 0.0f));
                soldier->SetName(C2String(u"Guard"));
                soldier->SetSoldierFlag(SOLDIERFLAG_AGGRESSIVE, true, -1.0f, true);
            }
        }
        // Width, height and vector size must agree: the listing by hand indexes x + y * width with
        // no bounds check, up to 4095 here.
        profile->ExploredWidth = kCaptureBenchGridSide;
        profile->ExploredHeight = kCaptureBenchGridSide;
        profile->ExploredGrid.assign(static_cast<size_t>(kCaptureBenchGridSide * kCaptureBenchGridSide), 0);
        // Marks indices 0, 3, 6 up to 4095, which makes 1366 explored cells out of 4096.
        for (size_t i = 0; i < profile->ExploredGrid.size(); i += 3)
            profile->ExploredGrid[i] = 255;
        profile->ExploredGridReady = true;
    }

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr; // owned by the main core
};

void BM_CaptureMapState(benchmark::State& state)
{
    SCaptureBenchLevel level;
    for (auto _ : state)
        benchmark::DoNotOptimize(level.profile->CaptureMapState());
    // The setup's map text has no player entries, so soldiers counted here come from the capture.
    // A complete one shows 400 soldiers and 1366 cells.
    const C2MapData* captured = level.battle.Battle()->GetMapDescription();
    int32_t soldiers = 0;
    for (const C2PlayerData& player : captured->player)
        soldiers += player.soldier.GetCount();
    state.counters["soldiers"] = soldiers;
    state.counters["objects"] = captured->object.GetCount();
    state.counters["cells"] = captured->exploredcells.GetCount();
}
BENCHMARK(BM_CaptureMapState)->Unit(benchmark::kMicrosecond);

// The same records written straight from the units, without the capture's
// rules, and stored the way the capture stores them.
void BM_CaptureMapStateByHand(benchmark::State& state)
{
    SCaptureBenchLevel level;
    CGLBattleCore* battle = level.battle.Battle();
    CEntityManager* entities = level.battle.Entities();
    CCharacterProfile& profile = *level.profile;
    std::unique_ptr<C2MapData> stored;
    for (auto _ : state)
    {
        auto copy = std::make_unique<C2MapData>(*battle->GetMapDescription());
        // The copied description already holds the previous pass's players. Without clearing, the
        // list would grow by four each pass and the timing would drift.
        copy->player.Clear();
        for (const auto& entry : entities->GetPlayers())
        {
            // Leaves out the local player, who has no soldiers in this level.
            if (!entry.second->IsAIControlled())
                continue;
            C2PlayerData& player = copy->player[copy->player.Add(C2PlayerData())];
            player.id = static_cast<int32_t>(entry.second->id);
            player.name = entry.second->GetName();
            for (CSoldier* soldier : entry.second->GetHeroes())
            {
                C2SoldierData& record = player.soldier[player.soldier.Add(C2SoldierData())];
                record.id = static_cast<int32_t>(soldier->id);
                record.name = soldier->GetName();
                const D3DXVECTOR3& at = soldier->GetPosition();
                record.position = D3DXVECTOR2(at.x, at.y);
                soldier->GetDirection2D(record.orient);
                record.appearanimname = soldier->GetAppearAnimation();
                // Written without asking the soldier, since the setup sets this flag on all of
                // them.
                record.flags.Add(SOLDIERFLAG_AGGRESSIVE);
                soldier->StoreInteractionData(record.interaction);
            }
            player.enemy.Add(-1);
        }
        battle->GetGameObjectManager()->StoreToMapData(*copy);
        copy->exploredcells.Clear();
        // Walks column by column, so indices do not come out ascending: x = 0 gives 0, 192, 384
        // before x = 1 starts. Cell x = 4, y = 2 is index 132, a multiple of 3, and is listed.
        for (int32_t x = 0; x < profile.ExploredWidth; ++x)
            for (int32_t y = 0; y < profile.ExploredHeight; ++y)
                if (profile.ExploredGrid[static_cast<size_t>(x + y * profile.ExploredWidth)] != 0)
                    copy->exploredcells.Add(x + y * profile.ExploredWidth);
        // Must come before the move below, which leaves copy null. That move also frees the
        // previous pass's description, so its destruction is part of the measured time.
        battle->SetMapDescription(copy.get());
        stored = std::move(copy);
        benchmark::DoNotOptimize(stored.get());
    }
}
BENCHMARK(BM_CaptureMapStateByHand)->Unit(benchmark::kMicrosecond);
} // namespace
