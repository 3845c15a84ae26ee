// The sieges of the lair and of the scenario maps: the compiled-in wave
// tables, the wave step that spawns, steers and judges the monsters, the
// countdown, the values the other machines send, the saved records.
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/CScript_Ch2_Lair_Siege.h"
#include "scripts/chapters/CScript_Ch3_Lair_Siege_2.h"
#include "scripts/chapters/CScript_Scenario_Siege.h"
#include "scripts/chapters/LairSiegeCommon.h"
#include "scripts/framework/CScriptTrackedSoldiers.h"
#include "scripts/framework/CScriptingModule.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/GameWindows.h"
#include "tests/scripts/chapters/support/LairGates.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestUnitTypes.h"
#include "ui/C2UI.h"
#include "ui/C2Window.h"
#include "ui/WindowIds.h"
#include "ui/WindowInterfaces.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "GameSourceDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace
{
// A small lair: the gathering point, four sewer entrances on the left and the
// three points inside the lair on the right.
struct SLairSiegeMap
{
    // Without users this machine is no realm master.
    explicit SLairSiegeMap(std::vector<uint32_t> users = {1})
    {
        // The unit types must be known to the battle before a wave spawns: a wave entry whose type
        // is not registered here brings no unit.
        types.Attach(battle);
        // A worth of 30 for each type is what the escape tests count: one unit through gives an
        // escaped count of 30.
        for (const char16_t* name : {u"Lair_mutant_rat", u"Lair_Rat", u"scenario_imp"})
            types.Add(name)->soldier->xpvalue = 30;
        local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        // An empty list skips the whole block, so neither realm master nor server control is set
        // up. The tests use such a map as the client case.
        if (!users.empty())
        {
            battle.BecomeRealmMaster(users);
            battle.Control()->CreateServerControl();
            for (uint32_t id : users)
            {
                SUser& user = battle.Control()->GetUsers().GetOrAdd(id);
                user.m_UserId = id;
                user.m_UserState = SUser::kStatePlaying;
            }
        }
        profile = battle.UseProfile();
        AddDummy(u"Siege_start_position", 500.0f, 500.0f);
        // Entrances Siege_spawn_1 to Siege_spawn_4 at (100, 100) to (100, 400). The tests compare
        // spawn positions with these points.
        for (int32_t i = 1; i <= 4; ++i)
            AddDummy(UnitsOf(C2String::FromFormat(u"Siege_spawn_%d", i)), 100.0f, 100.0f * static_cast<float>(i));
        AddDummy(u"Enemy_in_Lair", 900.0f, 100.0f);
        AddDummy(u"Enemy_in_Lair2", 900.0f, 300.0f);
        AddDummy(u"Enemy_in_Lair3", 900.0f, 500.0f);
        // One way of three points for the scenario siege.
        A2Array<D3DXVECTOR2> way;
        way.Add(D3DXVECTOR2(100.0f, 800.0f));
        way.Add(D3DXVECTOR2(400.0f, 800.0f));
        way.Add(D3DXVECTOR2(700.0f, 800.0f));
        description.SiegeWay.Add(way);
        // The battle gets the address of the member, not of a temporary, so the waves that tests
        // add later go into the same description.
        battle.Battle()->SetMapDescription(&description);
        // The clock starts at 20000 ms and the tests only move it on from there. At this time a
        // chapter wave's first slot is already due on the first pass.
        battle.Battle()->SetGameTimeMs(20000);
    }
    void AddDummy(const char16_t* name, float x, float y)
    {
        C2DummyData dummy;
        dummy.name = C2String(name);
        dummy.position = D3DXVECTOR2(x, y);
        dummy.orient = D3DXVECTOR2(1.0f, 0.0f);
        description.dummy.Add(dummy);
    }
    // Moves the clock only. Nothing spawns, walks or ends until a script is updated.
    void Advance(int32_t ms) { battle.Battle()->SetGameTimeMs(battle.Battle()->GetGameTimeMs() + ms); }
    // The script messages sent since the last call, as {key, value}.
    std::vector<std::pair<C2String, int32_t>> TakeValues()
    {
        // Taking empties the fixture's list of sent blocks, so a call whose result is ignored
        // serves to drop earlier messages.
        std::vector<std::pair<C2String, int32_t>> out;
        for (const CBattleFixture::SSentBlock& block : battle.TakeSent())
        {
            if (block.Id() != EGCM_SCRIPT_MESSAGE)
                continue;
            C2String key;
            int32_t value = 0;
            // Script messages that are not a readable key and value are skipped like the other
            // message ids.
            if (CScriptBase::ReadAnnouncedValue(block.bytes.data(), static_cast<uint32_t>(block.bytes.size()), key, value))
                out.emplace_back(key, value);
        }
        return out;
    }
    // Null once the unit has left the registry; the tests use that to tell a removed unit from one
    // that is merely dead.
    CSoldier* Unit(uint32_t id) { return battle.Entities()->GetSoldier(id); }

    CTestUnitTypes types; // outlives the fixture's soldiers
    CBattleFixture battle;
    CPlayer* local = nullptr;
    CCharacterProfile* profile = nullptr; // owned by the main core
    C2MapData description;
};

// A slot holds one type hash for each unit, so the units of a wave are the sum of its slot
// lengths. Empty slots only stand for waiting and add nothing.
int32_t SiegeUnitsOf(const SLairSiegeWaves& wave)
{
    int32_t units = 0;
    for (const SLairSiegeWavePoint& point : wave.points)
        for (const A2Array<uint32_t>& slot : point.spawnSlots)
            units += slot.GetCount();
    return units;
}

// The trap slots window (42): keeps the gate lists it was given.
class CTrapSlotsProbe : public C2Window, public ITrapSlotsWindow
{
public:
    explicit CTrapSlotsProbe(C2UI* ui) : C2Window(ui, WindowId::BattleTrapSlots) {}
    bool OnEscape() override { return false; }
    void ApplyTexts() override {}
    // The two setters are easy to mix up: the lair gates are where the monsters go, the monster
    // gates are where they come in.
    void SetActiveLairGates(const A2Array<int32_t>& gates) override { targets = gates; }
    void SetActiveMonsterGates(const A2Array<int32_t>& gates) override { entrances = gates; }
    A2Array<int32_t> entrances;
    A2Array<int32_t> targets;
};

// The message box: keeps each text it was asked to show.
class CMessageBoxProbe : public C2Window, public IMessageBoxWindow
{
public:
    explicit CMessageBoxProbe(C2UI* ui) : C2Window(ui, WindowId::MessageBox) {}
    bool OnEscape() override { return false; }
    void ApplyTexts() override {}
    void Setup(const char16_t* text, C2FunctorMsgBox* functor, uint64_t, int32_t) override
    {
        // The box is handed the functor to own, so the probe deletes it unused. A null text is
        // kept as an empty one, so the number of texts is still the number of calls.
        delete functor;
        texts.emplace_back(text != nullptr ? text : u"");
    }
    std::vector<std::u16string> texts;
};

std::vector<int32_t> SiegeList(const A2Array<int32_t>& list)
{
    return std::vector<int32_t>(list.begin(), list.end());
}

// Builds the block as another machine would send it: message id low byte first, then the script's
// type id, the key and the value. The value comes last, so a block cut by one byte has an
// incomplete value.
std::vector<uint8_t> SiegeValueBlock(int32_t typeId, const char16_t* key, int32_t value)
{
    C2Archive archive;
    archive.WriteInt32(typeId);
    archive.WriteString(C2String(key));
    archive.WriteInt32(value);
    std::vector<uint8_t> block = {static_cast<uint8_t>(EGCM_SCRIPT_MESSAGE & 0xFF),
                                  static_cast<uint8_t>(EGCM_SCRIPT_MESSAGE >> 8)};
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&bytes, &size);
    block.insert(block.end(), bytes, bytes + size);
    return block;
}

// Two waves of a group of six imps and a later group of two, due 30 s into the wave.
void GiveTwoWavesOfSixAndLaterTwo(SLairSiegeMap& map)
{
    // Each wave has 6 + 2 = 8 imps on way 0, and the same list is added twice. The scenario siege
    // builds its wave list in its constructor, so this must run before a script is made.
    A2Array<CWaveGroupData> wave;
    CWaveGroupData first;
    first.WayIndex = 0;
    first.AddSoldierType(C2String(u"scenario_imp"), 6);
    wave.Add(first);
    CWaveGroupData late;
    late.WayIndex = 0;
    late.SpawnTimeAfterWaveMSec = 30000;
    late.AddSoldierType(C2String(u"scenario_imp"), 2);
    wave.Add(late);
    map.description.SiegeWave.Add(wave);
    map.description.SiegeWave.Add(wave);
    map.battle.Battle()->SetMapDescription(&map.description);
}

// The siege's living units (the named soldiers).
int32_t LivingSiegeUnits(SLairSiegeMap& map)
{
    // Siege units carry names such as Wave_0_0, which sets them apart from unnamed soldiers.
    // Beaten units can still be in the registry, hence the check for life.
    int32_t count = 0;
    for (const auto& [id, unit] : map.battle.Entities()->GetSoldiers())
        if (unit->IsAlive() && unit->GetName().GetLength() > 0)
            ++count;
    return count;
}
} // namespace

TEST(LairSiegeWaveTable, BothChaptersSendTheirWavesFromTheirEntrances)
{
    struct Case
    {
        const char* name;
        A2Array<SLairSiegeWaves> waves;
        std::vector<int32_t> units;
        std::vector<int32_t> points;
    };
    // No wave is started here; the tables are there as soon as the scripts are constructed.
    SLairSiegeMap map(std::vector<uint32_t>{});
    CScript_Ch2_Lair_Siege ch2;
    CScript_Ch3_Lair_Siege_2 ch3;
    const Case cases[] = {
        {"chapter 2", ch2.GetWaves(), {175, 216, 394}, {1, 2, 4}},
        {"chapter 3", ch3.GetWaves(), {290, 180, 330}, {3, 2, 4}},
    };
    for (const Case& row : cases)
    {
        ASSERT_EQ(row.waves.GetCount(), 3) << row.name;
        for (int32_t w = 0; w < 3; ++w)
        {
            EXPECT_EQ(SiegeUnitsOf(row.waves[w]), row.units[w]) << row.name << " wave " << w;
            EXPECT_EQ(row.waves[w].points.GetCount(), row.points[w]) << row.name << " wave " << w;
            // The largest float marks a position that is not set yet. Entering the wave state
            // replaces it with the map's points, as the test of the wave's end shows.
            for (const SLairSiegeWavePoint& point : row.waves[w].points)
                EXPECT_EQ(point.spawnPosition.x, 3.4028235e38f) << "filled only when a wave starts";
        }
    }
    // Point 1 of wave 2 waits six empty slots; slot 8 of wave 1 holds both entries.
    EXPECT_TRUE(ch2.GetWaves()[1].points[1].spawnSlots[5].IsEmpty());
    // The types keep the order in which they were added: one entry ends at index 3, the next
    // begins at index 4, and the slot has 12 units in all.
    const A2Array<uint32_t>& slot8 = ch2.GetWaves()[0].points[0].spawnSlots[8];
    ASSERT_EQ(slot8.GetCount(), 12);
    EXPECT_EQ(slot8[3], HashNameLower(u"Lair_Rat"));
    EXPECT_EQ(slot8[4], HashNameLower(u"Lair_Rat_02"));
}

TEST(LairSiegeWaveTable, AddSpawnsFillsSkippedSlotsWithEmptyOnes)
{
    CScript_Ch2_Lair_Siege::SWaves::SWavePoint point;
    // A slot of -1 opens a new slot at the end: A goes to slot 0, B to slot 1. C names slot 8, so
    // slots 2 to 7 are added empty and the list grows to 9.
    point.AddSpawns(C2String(u"A"), 1, -1);
    point.AddSpawns(C2String(u"B"), 2, -1);
    point.AddSpawns(C2String(u"C"), 3, 8);
    ASSERT_EQ(point.spawnSlots.GetCount(), 9);
    for (int32_t slot = 2; slot <= 7; ++slot)
        EXPECT_TRUE(point.spawnSlots[slot].IsEmpty()) << slot;
    // Slot 1 already holds two B, so D lands at index 2. It is found under the hash of the small
    // letter, so a name's case makes no difference.
    point.AddSpawns(C2String(u"D"), 1, 1);
    ASSERT_EQ(point.spawnSlots[1].GetCount(), 3);
    EXPECT_EQ(point.spawnSlots[1][2], HashNameLower(u"d")) << "appended after what the slot holds";
    EXPECT_EQ(point.spawnSlots[8].GetCount(), 3);
}

TEST(CScript_Ch2_Lair_Siege, AWaveEndsOnlyWhenEveryPointIsExhaustedAndNoUnitIsLeft)
{
    struct Case
    {
        const char* name;
        int32_t escaped;
        int32_t nextState;
        bool done;
        bool failed;
    };
    const Case cases[] = {
        {"waves left", 0, 3, false, false},
        {"lost in the middle", 1000, 4, false, true},
    };
    for (const Case& row : cases)
    {
        SLairSiegeMap map;
        CScript_Ch2_Lair_Siege siege;
        // Entering state 2 starts the wave and fills in the positions: Siege_spawn_1 at (100, 100)
        // and Enemy_in_Lair2 at (900, 300) for this point.
        siege.SetState(2);
        ASSERT_EQ(siege.GetCurrentWave(), 0);
        SLairSiegeWavePoint& point = siege.GetWaves()[0].points[0];
        EXPECT_EQ(point.spawnPosition, D3DXVECTOR2(100.0f, 100.0f));
        EXPECT_EQ(point.targetPosition, D3DXVECTOR2(900.0f, 300.0f));
        // An index equal to the slot count means that nothing is left to spawn. This wave has a
        // single point, so only the living unit now keeps it open.
        point.spawnIndex = point.spawnSlots.GetCount();
        CSoldier* unit = map.battle.AddSoldier(map.battle.AddPlayer(), D3DXVECTOR3(300.0f, 300.0f, 0.0f));
        point.units.Add(unit->id);
        // The count is judged only when the wave is over. With 1000 escaped the siege still stays
        // in state 2 while the unit lives, and is lost once it is dead.
        siege.SetEscapedCount(row.escaped);

        siege.Update();
        EXPECT_EQ(siege.GetState(), 2) << row.name << ": a unit is alive";
        unit->Die(nullptr, 0);
        siege.Update();
        // The wave index moves on in both cases, also when the siege is lost. With waves left and
        // nothing escaped the pause, state 3, follows and neither result is recorded.
        EXPECT_EQ(siege.GetCurrentWave(), 1) << row.name;
        EXPECT_EQ(siege.GetState(), row.nextState) << row.name;
        EXPECT_EQ(map.profile->HasStoryData(C2String(u"Lair_protection_Done")), row.done) << row.name;
        EXPECT_EQ(map.profile->HasStoryData(C2String(u"Lair_protection_Failed")), row.failed) << row.name;
    }
}

TEST(CScript_Ch2_Lair_Siege, AUnitAtItsTargetAddsItsWorthAndLeaves)
{
    // With a second user in the game, the new count has someone to go to.
    SLairSiegeMap map({1, 2});
    CScript_Ch2_Lair_Siege siege;
    siege.SetState(2);
    // The first pass spawns slot 0 at the entrance.
    siege.Update();
    SLairSiegeWavePoint& point = siege.GetWaves()[0].points[0];
    // Slot 0 is spawned whole in one pass: ten units, and the index moves on to slot 1.
    ASSERT_EQ(point.units.GetCount(), 10);
    EXPECT_EQ(point.spawnIndex, 1);
    CSoldier* unit = map.Unit(point.units[0]);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetName(), C2String(u"Wave_0_0"));
    // About 14 units from the target at (900, 300), which is near enough to count as arrived.
    unit->PlaceAt(D3DXVECTOR3(890.0f, 290.0f, 0.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    const uint32_t id = unit->id;
    // Drops the messages of the spawning pass, so the count below sees only what the escape sends.
    map.TakeValues();

    siege.Update();
    // The count grows by the unit's worth, 30 in this map, and not by one for each unit.
    EXPECT_EQ(siege.GetEscapedCount(), 30);
    EXPECT_EQ(map.Unit(id), nullptr) << "removed from the game";
    int32_t escapedMessages = 0;
    for (const auto& [key, value] : map.TakeValues())
        if (key == C2String(u"EscapedCount"))
        {
            ++escapedMessages;
            EXPECT_EQ(value, 30);
        }
    EXPECT_EQ(escapedMessages, 1);
    // The soldier leaves the game in the pass of its escape, its id only in the next one, so a
    // list may hold ids without a soldier for one pass.
    siege.Update();
    EXPECT_EQ(point.units.GetCount(), 9) << "its id leaves the list on the next pass";
}

TEST(CScript_Ch2_Lair_Siege, TheCountdownAndTheCallWaveButton)
{
    struct Case
    {
        const char* name;
        bool master;
        int32_t advance;
        bool call;
        int32_t state;
    };
    // The pause must be longer than 120000 ms: at exactly that time state 3 stays, one millisecond
    // later the wave starts. A client's call changes nothing, since only the realm master may
    // start a wave.
    const Case cases[] = {
        {"exactly two minutes", true, 120000, false, 3},
        {"past two minutes", true, 120001, false, 2},
        {"a client calls", false, 0, true, 3},
        {"the realm master calls", true, 0, true, 2},
    };
    for (const Case& row : cases)
    {
        SLairSiegeMap map(row.master ? std::vector<uint32_t>{1} : std::vector<uint32_t>{});
        CScript_Ch2_Lair_Siege siege;
        siege.SetState(3);
        // The pause is counted from the moment state 3 was entered, so the clock is moved only
        // after that.
        map.Advance(row.advance);
        if (row.call)
            siege.CallNextWave();
        else
            siege.Update();
        EXPECT_EQ(siege.GetState(), row.state) << row.name;
    }
}

TEST(CScript_Ch2_Lair_Siege, AWaveIndexOutsideTheListIsIgnoredAndEndsTheSiege)
{
    SLairSiegeMap map;
    CScript_Ch2_Lair_Siege siege;
    struct Case
    {
        int32_t sent;
        int32_t current;
    };
    // The rows run on one script, so each starts from the index the last one left. With three
    // waves 0 to 3 are taken, 3 meaning past the last wave; -1 leaves 0 and 7 leaves 3.
    const Case cases[] = {{-1, 0}, {3, 3}, {7, 3}, {1, 1}};
    for (const Case& row : cases)
    {
        // 2042 is the type id this script's messages carry; the chapter 3 siege uses 2069.
        const std::vector<uint8_t> block = SiegeValueBlock(2042, u"CurrentWave", row.sent);
        siege.OnScriptMessage(block.data(), static_cast<uint32_t>(block.size()));
        EXPECT_EQ(siege.GetCurrentWave(), row.current) << row.sent;
    }
    // A short block changes nothing.
    const std::vector<uint8_t> block = SiegeValueBlock(2042, u"CurrentWave", 2);
    // One byte short, so the value cannot be read whole and the index stays at 1 instead of
    // becoming 2.
    siege.OnScriptMessage(block.data(), static_cast<uint32_t>(block.size() - 1));
    EXPECT_EQ(siege.GetCurrentWave(), 1);

    CScript_Ch2_Lair_Siege loaded;
    C2ScriptData record;
    record.ints.Set(C2String(u"State"), 2);
    // A saved index is held to the same range as a sent one: 9 lies outside 0 to 3, so the loaded
    // script stays at wave 0.
    record.ints.Set(C2String(u"CurrentWave"), 9);
    loaded.LoadState(record);
    EXPECT_EQ(loaded.GetCurrentWave(), 0);
    loaded.GetWaves()[0].points[0].spawnIndex = 14;
    // A wave list made empty stands for any index outside it.
    loaded.GetWaves().Clear();
    // With no waves at all, even index 0 lies outside the list, and the step must end the siege in
    // state 4 instead of reading a wave.
    loaded.Update();
    EXPECT_EQ(loaded.GetState(), 4);

    // A record at the end of the list in the wave state: the first wave step
    // has no wave to run and ends the siege.
    CScript_Ch2_Lair_Siege atEnd;
    // 3 equals the number of waves, so it loads as it is, unlike the 9 above.
    record.ints.Set(C2String(u"CurrentWave"), 3);
    atEnd.LoadState(record);
    EXPECT_EQ(atEnd.GetCurrentWave(), 3);
    atEnd.Update();
    EXPECT_EQ(atEnd.GetState(), 4);
    EXPECT_TRUE(map.profile->HasStoryData(C2String(u"Lair_protection_Done")));
}

TEST(CScript_Ch2_Lair_Siege, LoadedWaveUnitsJoinTheirPoints)
{
    SLairSiegeMap map;
    CPlayer* foe = map.battle.AddPlayer();
    // The loaded units belong to a player hostile to the local one, as a siege's monsters are.
    CBattleFixture::MakeEnemies(map.local, foe);
    struct Case
    {
        const char16_t* name;
        int32_t wave; // -1: none
        int32_t point;
    };
    // The last number in the name is the wave: Wave_5_1 joins wave 1, while 7 names no wave and is
    // left alone. Case does not matter for the prefix, but another word in its place does.
    const Case cases[] = {{u"Wave_5_1", 1, 0}, {u"Wave_1_7", -1, 0}, {u"WAVE_0_0", 0, 0}, {u"Guard_0_0", -1, 0}};
    std::vector<uint32_t> ids;
    for (const Case& row : cases)
    {
        CSoldier* unit = map.battle.AddSoldier(foe, D3DXVECTOR3(300.0f, 300.0f, 0.0f));
        unit->SetName(C2String(row.name));
        ids.push_back(unit->id);
    }
    // The units must stand in the game before the record is loaded, because loading is what finds
    // them by name and puts them back into the lists.
    CScript_Ch2_Lair_Siege siege;
    C2ScriptData record;
    record.ints.Set(C2String(u"State"), 2);
    record.ints.Set(C2String(u"CurrentWave"), 1);
    // The number in this key is the point, not the wave: the value turns up at point 1 of the
    // current wave, which also happens to be 1.
    record.ints.Set(C2String(u"Wave_1_SpawnIndex"), 4);
    siege.LoadState(record);
    // Searches every point of every wave, so a unit put into a wrong list is noticed as well as
    // one that is missing.
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        bool found = false;
        for (int32_t w = 0; w < siege.GetWaves().GetCount(); ++w)
            for (int32_t p = 0; p < siege.GetWaves()[w].points.GetCount(); ++p)
                if (siege.GetWaves()[w].points[p].units.Contains(ids[i]))
                {
                    found = true;
                    EXPECT_EQ(w, cases[i].wave);
                    EXPECT_EQ(p, cases[i].point);
                }
        EXPECT_EQ(found, cases[i].wave >= 0) << i;
    }
    EXPECT_EQ(siege.GetWaves()[1].points[1].spawnIndex, 4);
    // The positions are not in the record. Loading takes them from the map again, here
    // Siege_spawn_3 at (100, 300).
    EXPECT_EQ(siege.GetWaves()[1].points[1].spawnPosition, D3DXVECTOR2(100.0f, 300.0f));
}

TEST(LairSiegeRecords, SaveLoadSaveGivesTheSameRecord)
{
    SLairSiegeMap map(std::vector<uint32_t>{});
    // Compares the first save with the second, not with the record put in, so a script may correct
    // a value while loading as long as the result then stays the same.
    auto roundTrip = [](CScriptBase& first, CScriptBase& second, const C2ScriptData& record) {
        first.LoadState(record);
        C2ScriptData saved;
        EXPECT_TRUE(first.SaveState(saved));
        second.LoadState(saved);
        C2ScriptData again;
        EXPECT_TRUE(second.SaveState(again));
        // Equal counts together with every key of the first save found in the second mean that the
        // two have the same keys.
        EXPECT_EQ(saved.ints.GetCount(), again.ints.GetCount());
        for (const auto& [key, value] : saved.ints)
        {
            ASSERT_TRUE(again.ints.Contains(key));
            EXPECT_EQ(again.ints.Get(key), value);
        }
    };
    C2ScriptData record;
    record.ints.Set(C2String(u"State"), 3);
    record.ints.Set(C2String(u"CurrentWave"), 2);
    record.ints.Set(C2String(u"EscapedCount"), 420);
    // A negative time, as a wave that ended before the clock's zero would have; it must come
    // through both loads alike.
    record.ints.Set(C2String(u"WaveFinishedTime"), -5);
    record.ints.Set(C2String(u"Wave_3_SpawnIndex"), 7);
    record.ints.Set(C2String(u"Wave_3_SpawnTime"), 123456);
    {
        CScript_Ch2_Lair_Siege a, b;
        roundTrip(a, b, record);
    }
    {
        CScript_Ch3_Lair_Siege_2 a, b;
        roundTrip(a, b, record);
    }
    {
        CScript_Scenario_Siege a, b;
        roundTrip(a, b, record);
    }
}

TEST(CScript_Scenario_Siege, GroupsSpawnWhenDueWalkTheirWayAndEscapeAtItsEnd)
{
    SLairSiegeMap map;
    A2Array<CWaveGroupData> wave;
    CWaveGroupData first;
    first.WayIndex = 0;
    // The delay runs through the whole group, over its three entries of two imps each, and does
    // not start again with each entry.
    first.TimeBetweenSpawnSec = 1.5f;
    first.AddSoldierType(C2String(u"scenario_imp"), 2);
    first.AddSoldierType(C2String(u"scenario_imp"), 2);
    first.AddSoldierType(C2String(u"scenario_imp"), 2);
    wave.Add(first);
    CWaveGroupData late;
    late.WayIndex = 0;
    late.SpawnTimeAfterWaveMSec = 30000;
    late.AddSoldierType(C2String(u"scenario_imp"), 1);
    wave.Add(late);
    CWaveGroupData nowhere;
    // The map has a single way, so 4 points at none, and the count is negative. The steps below
    // have to run with such a group in the wave.
    nowhere.WayIndex = 4;
    nowhere.AddSoldierType(C2String(u"scenario_imp"), -3);
    wave.Add(nowhere);
    map.description.SiegeWave.Add(wave);
    map.battle.Battle()->SetMapDescription(&map.description);

    // Constructed only now, since the constructor reads the waves from the map's description.
    CScript_Scenario_Siege siege;
    ASSERT_EQ(siege.GetWaves().GetCount(), 1);
    siege.Update();
    A2Array<CScript_Scenario_Siege::SWaveGroup>& groups = siege.GetWaves()[0];
    ASSERT_EQ(groups[0].units.GetCount(), 6);
    EXPECT_FALSE(groups[1].spawned);
    // Hidden one after another, 1.5 s apart, from 1.5 s to 9.0 s.
    for (int32_t i = 0; i < 6; ++i)
    {
        // The six units exist at once and are only hidden. Unit i shows after 1.5 * (i + 1)
        // seconds, so the first after 1.5 s and the last after 9.0 s, and the ghost flag ends at
        // the same time.
        const CSoldier* spawned = map.Unit(static_cast<uint32_t>(groups[0].units[i].unitId));
        ASSERT_NE(spawned, nullptr);
        EXPECT_TRUE(spawned->GetFlag(SOLDIERFLAG_INVISIBLE).on) << i;
        EXPECT_FLOAT_EQ(spawned->GetFlag(SOLDIERFLAG_INVISIBLE).time, 1.5f * static_cast<float>(i + 1)) << i;
        EXPECT_FLOAT_EQ(spawned->GetFlag(SOLDIERFLAG_GHOST).time, 1.5f * static_cast<float>(i + 1)) << i;
    }
    CSoldier* unit = map.Unit(static_cast<uint32_t>(groups[0].units[0].unitId));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetPosition().x, 100.0f);
    EXPECT_EQ(unit->GetName(), C2String(u"Wave_0_0"));

    // One millisecond before the group's 30000 ms. The next step makes the difference equal to it,
    // and equal is already due.
    map.Advance(29999);
    siege.Update();
    EXPECT_FALSE(groups[1].spawned) << "only a smaller difference waits";
    map.Advance(1);
    siege.Update();
    EXPECT_TRUE(groups[1].spawned);

    // An inner point sends the unit on; the last one takes it out.
    unit->PlaceAt(D3DXVECTOR3(400.0f, 800.0f, 0.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    // A unit starts at point 0 and heads for point 1. Standing on point 1 at (400, 800), it is
    // sent on to point 2.
    siege.Update();
    EXPECT_EQ(groups[0].units[0].wayPoint, 2);
    unit->PlaceAt(D3DXVECTOR3(700.0f, 800.0f, 0.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    const uint32_t id = unit->id;
    // Point 2 is the last of the way, so the unit's worth of 30 is added and it leaves the game in
    // this same pass.
    siege.Update();
    EXPECT_EQ(siege.GetEscapedCount(), 30);
    EXPECT_EQ(map.Unit(id), nullptr);
}

// A save in each state of the scenario siege, loaded into a fresh script (a
// loaded game, or the script of a machine that becomes the realm master):
// the players face what they faced, and the running wave's units are led on.
TEST(CScript_Scenario_Siege, ASaveInEachStateLoadsWithoutASecondWave)
{
    for (int32_t state : {0, 1, 2})
    {
        SLairSiegeMap map;
        GiveTwoWavesOfSixAndLaterTwo(map);

        // On the heap so that it can be deleted before the load; the new script then has only the
        // record and the units on the map to go by.
        auto* before = new CScript_Scenario_Siege();
        before->Update();
        A2Array<CScript_Scenario_Siege::SWaveGroup>& groups = before->GetWaves()[0];
        ASSERT_EQ(groups[0].units.GetCount(), 6);
        // Three of the six beaten; one of the rest has walked past the way's middle.
        for (int32_t i = 0; i < 3; ++i)
            map.Unit(static_cast<uint32_t>(groups[0].units[i].unitId))->Die(nullptr, 9);
        // At x = 450 the unit is past the middle point at 400, so the load must send it to point
        // 2. The two others are still at the entrance and head for point 1.
        CSoldier* ahead = map.Unit(static_cast<uint32_t>(groups[0].units[3].unitId));
        ahead->PlaceAt(D3DXVECTOR3(450.0f, 800.0f, 0.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        map.Advance(10000);
        before->Update();
        // The wave itself ran in state 0, so that case is saved as it stands; the other two are
        // set by hand with the same units on the map.
        if (state != 0)
            before->SetState(state);
        C2ScriptData saved;
        ASSERT_TRUE(before->SaveState(saved));
        delete before;
        const int32_t faced = LivingSiegeUnits(map);
        ASSERT_EQ(faced, 3) << state;

        CScript_Scenario_Siege after;
        after.LoadState(saved);
        // The first step after a load is where a second wave would appear, if the script took the
        // running wave for one not yet started.
        after.Update();
        EXPECT_EQ(after.GetState(), state);
        EXPECT_EQ(LivingSiegeUnits(map), faced) << "state " << state << ": the load spawned a wave again";
        // Only in state 0 is a wave running whose groups and way points can be looked at.
        if (state != 0)
            continue;
        A2Array<CScript_Scenario_Siege::SWaveGroup>& restored = after.GetWaves()[0];
        EXPECT_TRUE(restored[0].spawned);
        ASSERT_EQ(restored[0].units.GetCount(), 3) << "the units that were there are led on";
        for (const auto& entry : restored[0].units)
            EXPECT_EQ(entry.wayPoint, entry.unitId == static_cast<int32_t>(ahead->id) ? 2 : 1) << entry.unitId;
        EXPECT_FALSE(restored[1].spawned) << "the later group is still to come";
        // The save was made 10 s into the wave, so the later group, due at 30 s, is now overdue
        // and adds its two imps to the three already there.
        map.Advance(30000);
        after.Update();
        EXPECT_TRUE(restored[1].spawned);
        EXPECT_EQ(LivingSiegeUnits(map), faced + 2);
    }
}

// A save when every unit of the running wave is beaten leaves the map state
// nothing to tell the wave by: the load faces the players with what the next
// steps would have brought without it (the later group on time, no first group again).
TEST(CScript_Scenario_Siege, AWaveBeatenWholeAtTheSaveDoesNotComeAgain)
{
    SLairSiegeMap map;
    GiveTwoWavesOfSixAndLaterTwo(map);
    auto living = [&map] { return LivingSiegeUnits(map); };

    auto* before = new CScript_Scenario_Siege();
    before->Update();
    // With the whole first group dead, no living unit is left to show that it has been spawned.
    // The script must know it from the saved times.
    for (const auto& entry : before->GetWaves()[0][0].units)
        map.Unit(static_cast<uint32_t>(entry.unitId))->Die(nullptr, 9);
    map.Advance(10000);
    before->Update();
    C2ScriptData saved;
    ASSERT_TRUE(before->SaveState(saved));
    delete before;
    ASSERT_EQ(living(), 0);

    CScript_Scenario_Siege after;
    after.LoadState(saved);
    after.Update();
    EXPECT_EQ(after.GetState(), 0);
    EXPECT_EQ(living(), 0) << "the beaten group came again";
    // 10 s before the save and 19 s after it make 29 s. The last second reaches the 30 s of the
    // later group, so the time in the wave has to go on across the load.
    map.Advance(19000);
    after.Update();
    EXPECT_EQ(living(), 0) << "the later group is due 30 s into the wave";
    map.Advance(1000);
    after.Update();
    EXPECT_EQ(living(), 2);
    EXPECT_EQ(after.GetCurrentWave(), 0);
}

TEST(CScript_Ch2_Lair_Siege, ALostSiegeCostsGeneratorsOnlyOnTheRealmMaster)
{
    struct Case
    {
        const char* name;
        bool master;
        bool keptBuilt;
    };
    const Case cases[] = {{"realm master", true, false}, {"client", false, true}};
    for (const Case& row : cases)
    {
        SLairSiegeMap map(row.master ? std::vector<uint32_t>{1} : std::vector<uint32_t>{});
        // Slots 2 and 7 are built and must be lost. Slot 4, which the checks below also ask for,
        // was not built and must not appear in either case.
        map.profile->GetGameState()->lair.generators.slots[2].built = true;
        map.profile->GetGameState()->lair.generators.slots[7].built = true;
        auto* box = new CMessageBoxProbe(map.battle.UseUI());
        // The box must be in the battle before the state changes, since the text is shown from
        // inside SetState.
        map.battle.Battle()->AddWindow(box);
        CScript_Ch2_Lair_Siege siege;
        siege.SetEscapedCount(1000);
        // Clears what the setup sent, so the check on the client sees only what the lost siege
        // itself sends.
        map.battle.TakeSent();
        // Goes straight to the lost ending; the 1000 escaped set above decides that it is a
        // defeat.
        siege.SetState(9);
        EXPECT_EQ(map.profile->HasGenerator(2), row.keptBuilt) << row.name;
        EXPECT_EQ(map.profile->HasGenerator(7), row.keptBuilt) << row.name;
        EXPECT_FALSE(map.profile->HasGenerator(4)) << row.name;
        // With no text table the keys stand for their texts.
        ASSERT_EQ(box->texts.size(), 1u) << row.name;
        // The failure line comes first, then the rebuild line, then one name for each of the two
        // built slots. The client shows the same text although its own generators are left as they
        // are.
        EXPECT_EQ(box->texts[0], std::u16string(u"scripting.lair_siege.siege_failed.msg\n"
                                                u"scripting.lair_siege.siege_failed.rebuild\n"
                                                u"battle.GUI.LairGeneratorWindow.Upgrade.generator_advanced.name\n"
                                                u"battle.GUI.LairGeneratorWindow.Upgrade.alchemy_item_dismantle_discount.name"))
            << row.name;
        if (!row.master)
        {
            EXPECT_TRUE(map.battle.TakeSent().empty()) << "a client asks for no destruction";
        }
    }
}

TEST(CScript_Ch2_Lair_Siege, ALostSiegeWithoutGeneratorsShowsTheFailureTextAlone)
{
    SLairSiegeMap map;
    auto* box = new CMessageBoxProbe(map.battle.UseUI());
    map.battle.Battle()->AddWindow(box);
    CScript_Ch2_Lair_Siege siege;
    siege.SetEscapedCount(1000);
    siege.SetState(9);
    // Without a lost generator the rebuild line is left out too, not only the names.
    ASSERT_EQ(box->texts.size(), 1u);
    EXPECT_EQ(box->texts[0], std::u16string(u"scripting.lair_siege.siege_failed.msg"));
}

TEST(CScript_Ch2_Lair_Siege, TheCurrentWavesEntrancesAndTargetsGoToTheTrapSlotsWindow)
{
    SLairSiegeMap map;
    auto* traps = new CTrapSlotsProbe(map.battle.UseUI());
    map.battle.Battle()->AddWindow(traps);
    CScript_Ch2_Lair_Siege siege;
    struct Case
    {
        int32_t wave;
        std::vector<int32_t> entrances; // "Siege_spawn_n" as n - 1
        std::vector<int32_t> targets;   // "Enemy_in_Lair" as 0, "Enemy_in_Lairn" as n - 1
    };
    // The lists follow the order of the wave's points, and a target shared by several points is
    // listed once: wave 2 has four points and four entrances but only three targets.
    const Case cases[] = {
        {1, {1, 2}, {0, 2}},
        {2, {0, 1, 2, 3}, {1, 0, 2}},
        {0, {0}, {1}},
    };
    for (const Case& row : cases)
    {
        // Changing the wave is enough to refresh the window; the siege does not have to be
        // running.
        siege.SetCurrentWave(row.wave);
        EXPECT_EQ(SiegeList(traps->entrances), row.entrances) << row.wave;
        EXPECT_EQ(SiegeList(traps->targets), row.targets) << row.wave;
    }
}

TEST(CScript_Ch2_Lair_Siege, GatesJumpAtTheFirstRefreshAndAnimateWithTheirSoundAfterAChange)
{
    lairtest::CGateSounds sounds;
    // A client: only the refresh runs.
    SLairSiegeMap map(std::vector<uint32_t>{});
    CGameObjectManager& objects = *map.battle.Battle()->GetGameObjectManager();
    std::vector<CTerrainGameObject*> gates;
    // The size is read before the gate is added, which puts the three gates at y = 0, 100 and 200.
    for (const char16_t* name : {u"Lairsewer_gate", u"Lairsewer_gate2", u"Lairsewer_gate3"})
        gates.push_back(lairtest::AddGateProp(objects, name, D3DXVECTOR3(600.0f, 100.0f * gates.size(), 0.0f)));
    CScript_Ch2_Lair_Siege siege;
    A2Array<int32_t> types;
    A2Array<C2String> effects;
    // The preloads come before the first refresh, and the plays counted so far are thrown away so
    // that the first step starts from zero.
    siege.CollectPreloads(types, effects);
    sounds.TakePlays();

    struct Step
    {
        const char* name;
        const char16_t* story; // set before the refresh, null for none
        const char* clip;
        float frame;
        int32_t sounds;
    };
    // A gate animates from frame 0 with one sound each, three in all, only when its state differs
    // from the last refresh. The first refresh has nothing to compare with, so it jumps to the end
    // pose in silence.
    const Step steps[] = {
        {"first refresh: closed, end pose", nullptr, "close", lairtest::kGateLastFrame, 0},
        {"the siege is announced: opening", u"Lair_protection_begin", "open", 0.0f, 3},
        {"no change: end pose again", nullptr, "open", lairtest::kGateLastFrame, 0},
    };
    for (const Step& step : steps)
    {
        if (step.story != nullptr)
            map.profile->AddStoryData(C2String(step.story), false, true);
        // The event names other story data than the step sets. It only asks for a refresh, and the
        // gates' state is then read from the profile.
        siege.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"Clear_the_Lair_begin"), nullptr);
        siege.Update();
        for (CTerrainGameObject* gate : gates)
        {
            EXPECT_STREQ(lairtest::GateClip(*gate), step.clip) << step.name;
            EXPECT_EQ(gate->GetFrame(), step.frame) << step.name;
        }
        EXPECT_EQ(sounds.TakePlays(), step.sounds) << step.name;
    }
}

TEST(CScript_Ch3_Lair_Siege_2, TheFirstUpdateDecidesBetweenGatheringAndTheEnd)
{
    struct Case
    {
        const char* name;
        const char16_t* result; // story data set before, null for none
        int32_t state;
    };
    const Case cases[] = {
        {"won before", u"Lair_protection2_success", 4},
        {"lost before", u"Lair_protection2_failed", 4},
        {"not yet", nullptr, 1},
    };
    for (const Case& row : cases)
    {
        SLairSiegeMap map;
        // Far from the gathering point: the gathering does not end at once.
        map.battle.PlayAsLocalUser(map.battle.AddHero(map.local, D3DXVECTOR3(100.0f, 900.0f, 0.0f)));
        CScript_Ch3_Lair_Siege_2 siege;
        // Without the story data that begins the siege, an update must leave the script in state
        // 0.
        siege.Update();
        EXPECT_EQ(siege.GetState(), 0) << row.name << ": nothing before the siege begins";
        if (row.result != nullptr)
            map.profile->AddStoryData(C2String(row.result), false, true);
        map.profile->AddStoryData(C2String(u"Lair_protection2_begin"), false, true);
        // A second script, so that its very first update finds the story data already set, as
        // after loading a level.
        CScript_Ch3_Lair_Siege_2 fresh;
        fresh.Update();
        EXPECT_EQ(fresh.GetState(), row.state) << row.name;
        // The result recorded before stays the only one.
        for (const char16_t* result : {u"Lair_protection2_success", u"Lair_protection2_failed"})
            EXPECT_EQ(map.profile->HasStoryData(C2String(result)),
                      row.result != nullptr && std::u16string_view(row.result) == result)
                << row.name;
    }
}

TEST(LairSiegeRecords, ASavedSpawnStepOutsideThePointsSlotsIsKeptInside)
{
    SLairSiegeMap map;
    struct Case
    {
        int32_t saved;
        int32_t loaded; // -1: the slot count
    };
    // Values below zero become 0, and those beyond the end become the slot count, which means that
    // the point has nothing left to spawn.
    const Case cases[] = {{-3, 0}, {INT32_MIN, 0}, {5, 5}, {99, -1}};
    for (const Case& row : cases)
    {
        CScript_Ch2_Lair_Siege siege;
        C2ScriptData record;
        record.ints.Set(C2String(u"State"), 2);
        record.ints.Set(C2String(u"Wave_0_SpawnIndex"), row.saved);
        siege.LoadState(record);
        const SLairSiegeWavePoint& point = siege.GetWaves()[0].points[0];
        EXPECT_EQ(point.spawnIndex, row.loaded < 0 ? point.spawnSlots.GetCount() : row.loaded) << row.saved;
        // The step uses the loaded index to pick a slot, so an index left outside the list would
        // read past it here.
        siege.Update(); // a wave step over the loaded point
    }
}

TEST(CScript_Ch2_Lair_Siege, TheFirstWaveRunsToItsEndThroughTheScriptingModule)
{
    SLairSiegeMap map;
    auto* module = new CScriptingModule();
    map.battle.Core()->SetScriptingModule(module);
    auto* siege = dynamic_cast<CScript_Ch2_Lair_Siege*>(module->CreateScriptByName(C2String(u"battle_ch2_lair_siege")));
    ASSERT_NE(siege, nullptr);
    // Starts the first wave directly, without the gathering that comes before it in play.
    siege->SetState(2);
    std::vector<uint32_t> spawned;
    // Every frame a spawn step is due; the defenders kill whatever stands.
    for (int32_t frame = 0; frame < 40 && siege->GetState() == 2; ++frame)
    {
        // A little more than 10 s for each frame, so that one slot is due every time, empty ones
        // included.
        map.Advance(10001);
        module->Update(5);
        for (const SLairSiegeWavePoint& point : siege->GetWaves()[0].points)
            for (uint32_t id : point.units)
                if (CSoldier* unit = map.Unit(id); unit != nullptr && unit->IsAlive())
                {
                    // Killed in the frame it is seen, a unit fails the check for life from then
                    // on, so each id is collected once and none gets as far as the target.
                    spawned.push_back(id);
                    unit->Die(nullptr, 0);
                }
    }
    EXPECT_EQ(siege->GetState(), 3) << "the pause before the second wave";
    EXPECT_EQ(siege->GetCurrentWave(), 1);
    EXPECT_EQ(siege->GetEscapedCount(), 0);
    // The first wave's rats of the two types this map knows: 115 mutant rats and 19 rats.
    EXPECT_EQ(spawned.size(), 134u);
    // Takes the module out of the core while the battle still exists. The siege pointer belongs to
    // that module and is not used after this.
    map.battle.Core()->SetScriptingModule(nullptr);
}

// The sample lair map loaded headless: its listed lair upkeep script and,
// since it holds siege waves, the scenario siege are made by the level load;
// the first wave's goblins appear at the start of the map's siege way, the
// defenders kill each once it shows, and the wave is over: the pause before
// the second wave.
TEST(CScript_Scenario_Siege, TheSampleLairMapsFirstWaveRunsToItsEnd)
{
    // The base directory is shared by the whole program, so the old value is kept and put back at
    // the end.
    const C2String savedBase = GetBaseDirectory();
    GetBaseDirectory() = C2String(GAME_SOURCE_DIR "\\data\\");
    {
        // The map's siege names its monster types; their values are this test's.
        CTestUnitTypes types;
        CBattleFixture battle(24, 24, 50.0f);
        types.Attach(battle);
        // Only these three types are registered; the level load must be able to find the map's
        // siege monsters by name.
        for (const char16_t* name : {u"Goblin", u"Goblin_Shaman", u"Troll"})
            types.Add(name, 30, 10.0f, SOLDIER_BEHAVIOUR_BASE)->soldier->xpvalue = 25;
        battle.BecomeRealmMaster({1});
        battle.UseProfile();
        auto* module = new CScriptingModule();
        battle.Core()->SetScriptingModule(module);

        C2MapData lair;
        ASSERT_TRUE(lair.LoadFromCfg(GetBaseDirectory() + u"Cfg\\Map\\HeroLair.cfg"));
        ASSERT_TRUE(lair.scripts.Contains(C2String(u"battle_ch2_lair")));
        ASSERT_EQ(lair.SiegeWave.GetCount(), 2);
        CGLBattleCore* core = battle.Battle();
        // The description has to be set before the level load, which makes the scripts from its
        // script list and its siege waves.
        core->SetMapDescription(&lair);
        core->LoadLevel();
        EXPECT_NE(module->FindScript(SCRIPTTYPE_BATTLE_CH2_LAIR), nullptr);
        auto* siege = dynamic_cast<CScript_Scenario_Siege*>(module->FindScript(SCRIPTTYPE_BATTLE_SIEGE));
        ASSERT_NE(siege, nullptr);
        ASSERT_EQ(siege->GetState(), 0) << "the first wave runs from the start";
        battle.MarkLevelRunning();

        // Frames of a tenth of a second until the wave is over.
        std::vector<uint32_t> killed;
        // 300 frames of 100 ms give the wave at most 30 s of game time.
        for (int32_t frame = 0; frame < 300 && siege->GetState() == 0; ++frame)
        {
            battle.RunUnitFrame(100.0f);
            module->Update(5);
            // The loop below reads wave 0, which an empty list does not have.
            if (siege->GetWaves().GetCount() == 0)
                break;
            for (const CScript_Scenario_Siege::SWaveGroup& group : siege->GetWaves()[0])
                for (const CScript_Scenario_Siege::SWaveGroup::SUnit& entry : group.units)
                {
                    CSoldier* unit = battle.Entities()->GetSoldier(static_cast<uint32_t>(entry.unitId));
                    // A unit still hidden is left for a later frame, so the kills follow the order
                    // in which the goblins show. A dead one is skipped, which keeps each id in the
                    // list once.
                    if (unit == nullptr || !unit->IsAlive() || unit->HasSoldierFlag(SOLDIERFLAG_INVISIBLE))
                        continue;
                    EXPECT_EQ(unit->GetName(), C2String(u"Wave_0_0"));
                    killed.push_back(unit->id);
                    unit->Die(nullptr, 0);
                }
        }
        EXPECT_EQ(killed.size(), 6u) << "the first wave's six goblins, each once it showed";
        EXPECT_EQ(siege->GetState(), 1) << "the pause before the second wave";
        EXPECT_EQ(siege->GetCurrentWave(), 1);
        EXPECT_EQ(siege->GetEscapedCount(), 0);
        battle.Core()->SetScriptingModule(nullptr);
    }
    // Put back only after the inner block has torn down the battle, which was loaded with the
    // test's directory.
    GetBaseDirectory() = savedBase;
}

// Every escaped count set, on every machine, is one deed event 39 (the deed
// statistic 62 counts them); the chapter-3 siege reports none.
TEST(CScript_Ch2_Lair_Siege, EveryEscapedCountIsADeedEventOnEveryMachine)
{
    struct Case
    {
        const char* name;
        bool master;
        bool chapter2;
        int32_t events;
    };
    const Case cases[] = {
        {"realm master, chapter 2", true, true, 2},
        {"client, chapter 2", false, true, 2},
        {"realm master, chapter 3", true, false, 0},
    };
    for (const Case& row : cases)
    {
        SLairSiegeMap map(row.master ? std::vector<uint32_t>{1} : std::vector<uint32_t>{});
        CBadassManager* deeds = map.battle.Battle()->GetBadassManager();
        ASSERT_NE(deeds, nullptr);
        // Nothing is counted for a statistic that has not been defined, so this has to come before
        // the first count is set.
        deeds->DefineStatistic(C2String(u"lair_escapes"), {62, 0});
        CScript_Ch2_Lair_Siege ch2;
        CScript_Ch3_Lair_Siege_2 ch3;
        // The cast gives both branches the common base type; without it the two unrelated classes
        // could not stand in one conditional expression.
        CSiegeScript& siege = row.chapter2 ? static_cast<CSiegeScript&>(ch2) : ch3;
        // The count as the realm master sets it, then as a message brings it.
        siege.SetEscapedCount(30);
        // The message must carry the type id of the script it is given to. It brings a second
        // count, so chapter 2 reports twice, once for 30 and once for 60.
        const std::vector<uint8_t> block = SiegeValueBlock(row.chapter2 ? 2042 : 2069, u"EscapedCount", 60);
        siege.OnScriptMessage(block.data(), static_cast<uint32_t>(block.size()));
        EXPECT_EQ(siege.GetEscapedCount(), 60) << row.name;
        // The progress is the number of events, 2, and not the sum or the last of the counts.
        EXPECT_EQ(deeds->GetProgress({62, 0}), row.events) << row.name;
    }
}

// Both wave walks keep each unit's soldier between passes and check them
// against the registry only after a step that called out of the walk. The
// escape count is such a call: when it takes a later unit of the same list out
// of the game, that unit leaves the list instead of being read from what was
// kept (a freed soldier).
TEST(LairSiegeWalks, AUnitGoneDuringAnotherUnitsEscapeLeavesTheList)
{
    struct SEscape
    {
        CEntityManager* entities = nullptr;
        CSoldier* doomed = nullptr;
        int32_t escapes = 0;
        // A plain function with a context pointer, which both walks take as their callback. The
        // worth is ignored, since the test counts calls.
        static void OnEscape(void* context, int32_t /*xpValue*/)
        {
            auto* self = static_cast<SEscape*>(context);
            ++self->escapes;
            // Deletes the later unit in the middle of the walk. The pointer is cleared afterwards,
            // so a further call cannot delete it a second time.
            if (self->doomed != nullptr)
                self->entities->DeleteSoldier(self->doomed);
            self->doomed = nullptr;
        }
    };
    for (const bool chapterWave : {false, true})
    {
        SCOPED_TRACE(chapterWave ? "the chapter siege's wave step" : "the scenario siege's way");
        CBattleFixture battle;
        CPlayer* enemy = battle.AddPlayer(true);
        const D3DXVECTOR2 end(100.0f, 100.0f);
        CSoldier* escaping = battle.AddSoldier(enemy, D3DXVECTOR3(900.0f, 100.0f, 0.0f));
        CSoldier* walker = battle.AddSoldier(enemy, D3DXVECTOR3(800.0f, 100.0f, 0.0f));
        CSoldier* doomed = battle.AddSoldier(enemy, D3DXVECTOR3(700.0f, 100.0f, 0.0f));
        // Copied as a plain id, so the later checks do not need to read a soldier.
        const uint32_t walkerId = walker->id;
        SEscape escape;
        escape.entities = battle.Entities();

        A2Array<SSiegeWayUnit> wayUnits;
        // Lives outside the passes on purpose of the check: it carries the soldiers found in one
        // pass over to the next.
        CScriptTrackedSoldiers waySoldiers;
        SLairSiegeWaves wave;
        wave.points.AddInPlace();
        SLairSiegeWavePoint& point = wave.points[0];
        point.targetPosition = end;
        for (CSoldier* unit : {escaping, walker, doomed})
        {
            // The way has a single point, so way point 0 is also the last one and reaching it is
            // an escape. The order matters: the escaping unit must come before the doomed one in
            // the list.
            wayUnits.Add(SSiegeWayUnit{static_cast<int32_t>(unit->id), 0});
            point.units.Add(unit->id);
        }
        auto pass = [&] {
            if (chapterWave)
                LairSiegeWaveStep(wave, 0, 10000, &SEscape::OnEscape, &escape);
            else
                LairSiegeWalkWay(wayUnits, waySoldiers, &end, 1, &SEscape::OnEscape, &escape);
        };
        auto listed = [&] { return chapterWave ? point.units.GetCount() : wayUnits.GetCount(); };
        // A first pass keeps the three soldiers; then the first reaches the end.
        pass();
        ASSERT_EQ(listed(), 3);
        escaping->PlaceAt(D3DXVECTOR3(end.x, end.y, 0.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        // Armed only after the first pass, so that all three soldiers have been kept once before
        // one of them is deleted.
        escape.doomed = doomed;
        pass();
        EXPECT_EQ(escape.escapes, 1);
        // The escaped unit is still listed at index 0 for this pass, the walker is at index 1, and
        // only the deleted unit is gone.
        ASSERT_EQ(listed(), 2) << "the unit taken out during the pass has left it";
        EXPECT_EQ(chapterWave ? static_cast<uint32_t>(point.units[1]) : static_cast<uint32_t>(wayUnits[1].unitId),
                  walkerId);
        // The escaped unit leaves on the next pass; the walker stays.
        pass();
        ASSERT_EQ(listed(), 1);
        // The escaped unit was still listed when the third pass began and must not be counted
        // again.
        EXPECT_EQ(escape.escapes, 1);
    }
}
