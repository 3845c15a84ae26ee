// The sieges under outside input: random saved records through each siege's
// load and then a wave step, random script-message blocks through their
// message readers (short and overrunning ones too), and random map siege
// ways and waves through the scenario siege's build and ten wave steps; units
// leave the game between the steps. After each step every kept unit id
// names a unit of the battle or is dropped on the next pass, and the current
// wave lies inside the list or at its end (ASan and UBSan catch any read
// outside a list). The lair upkeep scripts and the lair generator quest meet
// random "DoorOpen", "RefreshEffects", "HeroID" and state blocks between
// their updates.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/CScript_Ch2_Lair.h"
#include "scripts/chapters/CScript_Ch2_Lair_Siege.h"
#include "scripts/chapters/CScript_Ch2_StartTheLairGenerator.h"
#include "scripts/chapters/CScript_Ch3_Lair_Siege_2.h"
#include "scripts/chapters/CScript_Scenario_Lair.h"
#include "scripts/chapters/CScript_Scenario_Siege.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestUnitTypes.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
#define SiegeRequire(condition) SiegeRequireAt((condition), __LINE__)

void SiegeRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "siege_records: the rule at line %d is broken\n", line);
    std::abort();
}

struct SSiegeReader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Next() { return at < size ? data[at++] : 0; }
    bool More() const { return at < size; }
    int32_t Int()
    {
        // Small values, the edges and a few large ones.
        const uint8_t pick = Next();
        switch (pick % 8)
        {
        case 0:
            return -1;
        case 1:
            return INT32_MAX;
        case 2:
            return INT32_MIN;
        case 3:
            return static_cast<int32_t>(Next()) * 1000;
        default:
            return static_cast<int32_t>(pick % 16) - 2;
        }
    }
};

const char16_t* const kSiegeKeys[] = {u"State", u"CurrentWave", u"EscapedCount", u"WaveFinishedTime",
                                      u"Wave_0_SpawnIndex", u"Wave_0_SpawnTime", u"Wave_1_SpawnIndex",
                                      u"Wave_3_SpawnTime", u"Wave_2_SpawnIndex"};
const char16_t* const kSiegeMessageKeys[] = {u"ScriptState", u"CurrentWave", u"EscapedCount", u"scriptstate", u"Other"};
const char16_t* const kLairMessageKeys[] = {u"DoorOpen", u"dooropen", u"RefreshEffects", u"HeroID", u"ScriptState",
                                            u"Other"};
const char16_t* const kLairGates[] = {u"Gate_trofeaterem", u"Gate_dolgozoszoba", u"Lair_storage", u"Nowhere"};

// A script message of the lair scripts: a key and values as random as the
// key's readers may meet (a gate hash, flags, a number), cut short or whole.
std::vector<uint8_t> LairBlock(SSiegeReader& in, int32_t typeId)
{
    C2Archive archive;
    archive.WriteInt32(typeId);
    archive.WriteString(C2String(kLairMessageKeys[in.Next() % std::size(kLairMessageKeys)]));
    if ((in.Next() & 1) != 0)
        archive.WriteInt32(static_cast<int32_t>(HashName(kLairGates[in.Next() % std::size(kLairGates)])));
    else
        archive.WriteInt32(in.Int());
    archive.WriteBool((in.Next() & 1) != 0);
    archive.WriteBool((in.Next() & 1) != 0);
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&bytes, &size);
    std::vector<uint8_t> block = {static_cast<uint8_t>(EGCM_SCRIPT_MESSAGE & 0xFF),
                                  static_cast<uint8_t>(EGCM_SCRIPT_MESSAGE >> 8)};
    block.insert(block.end(), bytes, bytes + size);
    const uint8_t cut = in.Next();
    if (cut < 64)
        block.resize(cut % (block.size() + 1));
    return block;
}

// The lair upkeep scripts and the generator quest: random messages between
// their updates, a saved record and a load.
void LairDrive(CScriptBase& script, SSiegeReader& in)
{
    C2ScriptData record;
    const int32_t keys = in.Next() % 3;
    for (int32_t k = 0; k < keys; ++k)
        record.ints.Set(C2String((in.Next() & 1) != 0 ? u"State" : u"Energy_Wall_Count"), in.Int());
    script.LoadState(record);
    for (int32_t step = 0; step < 4 && in.More(); ++step)
    {
        const std::vector<uint8_t> block = LairBlock(in, static_cast<int32_t>(script.GetTypeId()));
        script.OnScriptMessage(block.empty() ? nullptr : block.data(), static_cast<uint32_t>(block.size()));
        script.Update();
    }
    C2ScriptData saved;
    SiegeRequire(script.SaveState(saved));
}

void SiegeCheck(int32_t wave, int32_t count)
{
    SiegeRequire(wave >= 0 && wave <= count);
}

std::vector<uint8_t> SiegeBlock(SSiegeReader& in)
{
    C2Archive archive;
    archive.WriteInt32(static_cast<int32_t>(2042));
    archive.WriteString(C2String(kSiegeMessageKeys[in.Next() % std::size(kSiegeMessageKeys)]));
    archive.WriteInt32(in.Int());
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&bytes, &size);
    std::vector<uint8_t> block = {static_cast<uint8_t>(EGCM_SCRIPT_MESSAGE & 0xFF),
                                  static_cast<uint8_t>(EGCM_SCRIPT_MESSAGE >> 8)};
    block.insert(block.end(), bytes, bytes + size);
    // Cut short, or kept whole.
    const uint8_t cut = in.Next();
    if (cut < 64)
        block.resize(cut % (block.size() + 1));
    return block;
}

// The unit ids the current wave keeps (the ones its wave step walks),
// whether their units still exist or not.
template <class SIEGE> void SiegeKeptPointUnits(SIEGE& siege, std::vector<uint32_t>& ids)
{
    const int32_t wave = siege.GetCurrentWave();
    if (wave < 0 || wave >= siege.GetWaves().GetCount())
        return;
    for (const SLairSiegeWavePoint& point : siege.GetWaves()[wave].points)
        ids.insert(ids.end(), point.units.begin(), point.units.end());
}
void SiegeKeptUnits(CScript_Ch2_Lair_Siege& siege, std::vector<uint32_t>& ids) { SiegeKeptPointUnits(siege, ids); }
void SiegeKeptUnits(CScript_Ch3_Lair_Siege_2& siege, std::vector<uint32_t>& ids) { SiegeKeptPointUnits(siege, ids); }
void SiegeKeptUnits(CScript_Scenario_Siege& siege, std::vector<uint32_t>& ids)
{
    const int32_t wave = siege.GetCurrentWave();
    if (wave < 0 || wave >= siege.GetWaves().GetCount())
        return;
    for (const CScript_Scenario_Siege::SWaveGroup& group : siege.GetWaves()[wave])
        for (const CScript_Scenario_Siege::SWaveGroup::SUnit& unit : group.units)
            ids.push_back(static_cast<uint32_t>(unit.unitId));
}

// The state in which the realm master walks the current wave's units.
int32_t SiegeWaveState(const CScript_Scenario_Siege&) { return 0; }
template <class SIEGE> int32_t SiegeWaveState(const SIEGE&) { return 2; }

// After a step: when the step was a wave step (the realm master in the wave
// state, before and after, on the same wave), an id whose unit was gone
// before the step is no longer kept (unless a new unit has its id). The ids
// whose unit is gone now are returned for the next check.
template <class SIEGE> std::vector<uint32_t> SiegeCheckUnits(SIEGE& siege, CBattleFixture& battle,
                                                             const std::vector<uint32_t>& goneBefore,
                                                             int32_t stateBefore, int32_t waveBefore)
{
    const bool walked = battle.Control() != nullptr && battle.Control()->GetLocalRealm() != nullptr &&
                        stateBefore == SiegeWaveState(siege) && siege.GetState() == stateBefore &&
                        siege.GetCurrentWave() == waveBefore;
    std::vector<uint32_t> kept;
    SiegeKeptUnits(siege, kept);
    std::vector<uint32_t> gone;
    for (uint32_t id : kept)
    {
        if (battle.Entities()->GetSoldier(id) != nullptr)
            continue; // a unit, or a new one under a freed id
        gone.push_back(id);
        for (uint32_t old : goneBefore)
            SiegeRequire(!walked || id != old);
    }
    return gone;
}

template <class SIEGE> void SiegeDrive(SIEGE& siege, SSiegeReader& in, CBattleFixture& battle, int32_t waves)
{
    C2ScriptData record;
    const int32_t keys = in.Next() % 6;
    for (int32_t k = 0; k < keys; ++k)
        record.ints.Set(C2String(kSiegeKeys[in.Next() % std::size(kSiegeKeys)]), in.Int());
    siege.LoadState(record);
    SiegeCheck(siege.GetCurrentWave(), waves);
    std::vector<uint32_t> gone;
    for (int32_t step = 0; step < 3 && in.More(); ++step)
    {
        const std::vector<uint8_t> block = SiegeBlock(in);
        siege.OnScriptMessage(block.empty() ? nullptr : block.data(), static_cast<uint32_t>(block.size()));
        SiegeCheck(siege.GetCurrentWave(), waves);
        battle.Battle()->SetGameTimeMs(battle.Battle()->GetGameTimeMs() + 11000 * (in.Next() % 3));
        const int32_t stateBefore = siege.GetState();
        const int32_t waveBefore = siege.GetCurrentWave();
        siege.Update();
        SiegeCheck(siege.GetCurrentWave(), waves);
        gone = SiegeCheckUnits(siege, battle, gone, stateBefore, waveBefore);
        // Some of the units leave the game between two steps.
        std::vector<uint32_t> kept;
        SiegeKeptUnits(siege, kept);
        for (uint32_t id : kept)
            if (CSoldier* unit = battle.Entities()->GetSoldier(id); unit != nullptr && (in.Next() & 7) == 0)
                battle.Entities()->DeleteSoldier(unit);
    }
    C2ScriptData saved;
    siege.SaveState(saved);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CTestUnitTypes* types = [] {
        auto* made = new CTestUnitTypes();
        made->Add(u"lair_mutant_rat");
        made->Add(u"siege_imp");
        return made;
    }();
    CBattleForInput inputBattle(CBattleForInput::kKeepMainCore);
    CBattleFixture& battle = inputBattle.Battle();
    types->Attach(battle);
    CPlayer* local = battle.AddPlayer();
    battle.SetLocalPlayer(local);
    SSiegeReader in{data, size};
    const uint8_t setup = in.Next();
    if ((setup & 1) != 0)
    {
        battle.BecomeRealmMaster({1, 2});
        for (uint32_t id : {1u, 2u})
        {
            SUser& user = battle.Control()->GetUsers().GetOrAdd(id);
            user.m_UserId = id;
            user.m_UserState = SUser::kStatePlaying;
        }
    }
    battle.Core()->SetProfile(new CCharacterProfile());
    battle.Battle()->SetGameTimeMs(20000);

    C2MapData map;
    // Some dummies of the lair, present or missing.
    const char16_t* const dummies[] = {u"Siege_start_position", u"Siege_spawn_1", u"Siege_spawn_2", u"Siege_spawn_3",
                                       u"Siege_spawn_4", u"Enemy_in_Lair", u"Enemy_in_Lair2", u"Enemy_in_Lair3"};
    for (size_t i = 0; i < std::size(dummies); ++i)
        if ((in.Next() & 3) != 0)
        {
            C2DummyData dummy;
            dummy.name = C2String(dummies[i]);
            dummy.position = D3DXVECTOR2(100.0f + 50.0f * static_cast<float>(i), 200.0f);
            map.dummy.Add(dummy);
        }
    // Siege ways and waves as a map description may hold them.
    const int32_t ways = in.Next() % 4;
    for (int32_t w = 0; w < ways; ++w)
    {
        A2Array<D3DXVECTOR2> way;
        const int32_t points = in.Next() % 4;
        for (int32_t p = 0; p < points; ++p)
            way.Add(D3DXVECTOR2(100.0f * static_cast<float>(in.Next() % 8), 100.0f * static_cast<float>(in.Next() % 8)));
        map.SiegeWay.Add(way);
    }
    const int32_t waves = in.Next() % 4;
    for (int32_t w = 0; w < waves; ++w)
    {
        A2Array<CWaveGroupData> groups;
        const int32_t count = in.Next() % 3;
        for (int32_t g = 0; g < count; ++g)
        {
            CWaveGroupData group;
            group.WayIndex = static_cast<int32_t>(in.Next() % 6) - 1;
            const float times[] = {0.0f, 1.5f, -2.0f, 1e30f, std::nanf("")};
            group.TimeBetweenSpawnSec = times[in.Next() % std::size(times)];
            group.SpawnTimeAfterWaveMSec = 10000u * (in.Next() % 4);
            SWaveSoldier soldier;
            soldier.soldiertype = HashNameLower((in.Next() & 1) != 0 ? u"siege_imp" : u"nobody");
            soldier.count = static_cast<int32_t>(in.Next() % 5) - 1;
            group.Soldier.Add(soldier);
            groups.Add(group);
        }
        map.SiegeWave.Add(groups);
    }
    battle.Battle()->SetMapDescription(&map);

    switch (in.Next() % 6)
    {
    case 3:
    {
        CScript_Ch2_Lair lair;
        LairDrive(lair, in);
        break;
    }
    case 4:
    {
        CScript_Scenario_Lair lair;
        LairDrive(lair, in);
        break;
    }
    case 5:
    {
        CScript_Ch2_StartTheLairGenerator quest;
        LairDrive(quest, in);
        break;
    }
    case 0:
    {
        CScript_Ch2_Lair_Siege siege;
        SiegeDrive(siege, in, battle, siege.GetWaves().GetCount());
        break;
    }
    case 1:
    {
        CScript_Ch3_Lair_Siege_2 siege;
        battle.Core()->GetProfile()->AddStoryData(C2String(u"Lair_protection2_begin"), false, true);
        SiegeDrive(siege, in, battle, siege.GetWaves().GetCount());
        break;
    }
    default:
    {
        CScript_Scenario_Siege siege;
        SiegeDrive(siege, in, battle, siege.GetWaves().GetCount());
        std::vector<uint32_t> gone;
        for (int32_t step = 0; step < 10; ++step)
        {
            battle.Battle()->SetGameTimeMs(battle.Battle()->GetGameTimeMs() + 5000);
            const int32_t stateBefore = siege.GetState();
            const int32_t waveBefore = siege.GetCurrentWave();
            siege.Update();
            SiegeCheck(siege.GetCurrentWave(), siege.GetWaves().GetCount());
            gone = SiegeCheckUnits(siege, battle, gone, stateBefore, waveBefore);
        }
        break;
    }
    }
    return 0;
}
