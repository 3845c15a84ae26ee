// The captured state of the running map: which units are kept and how, the
// relations between the kept players, traps, explored cells, scripts, the
// record's header, and who owns the record afterwards.
#include "ai/CAISquad.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/framework/CScriptingModule.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "tests/foundation/ArchiveBytes.h"
#include "tests/scripts/support/RecordingScript.h"
#include "tests/support/BattleFixture.h"
#include "units/actors/CUnitActor.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "units/traps/CTrap.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

namespace
{
// A squad whose member list is written as it stands, missing units included,
// as a squad looks once members have left the registry.
class CMapCaptureSquad : public CAISquad
{
public:
    // Writes to the inherited list without looking the unit up, so a test can name an id such as
    // 9999 that no unit carries.
    void AddMemberId(uint32_t id) { members.Add(id); }
};

// Copies the list into a standard vector, so that a test can compare it with a literal list in one
// step, order included.
std::vector<int32_t> MapCaptureInts(const A2Array<int32_t>& list)
{
    return std::vector<int32_t>(list.begin(), list.end());
}

std::vector<uint32_t> MapCaptureFlags(const C2SoldierData& record)
{
    return std::vector<uint32_t>(record.flags.begin(), record.flags.end());
}

// Every test starts with a running battle on the map Vale and a profile that may save. Computer
// players, soldiers and the rest are added by the tests themselves, so what a capture holds beyond
// the header comes from the test.
class MapCapture : public ::testing::Test
{
protected:
    MapCapture()
    {
        profile = new CCharacterProfile();
        battle.Core()->SetProfile(profile);
        profile->SavingAllowed = true;
        module = new CScriptingModule();
        battle.Core()->SetScriptingModule(module);
        // The map is a local that ends with the constructor, so the battle has to work on its own
        // copy. The header fields get values that differ from what a capture resets them to: a
        // local player of 0 can be told from -1, and a minimum of 2 from -1.
        C2MapData map;
        map.name = u"Vale";
        map.terrainpath = u"Terrain\\Vale";
        map.localplayer = 0;
        map.randomencounters.Add(7);
        map.randomencountercountmin = 2;
        map.randomencountercountmax = 4;
        map.gamestate.reset(new C2GameStateData());
        map.exploredcells.Add(42);
        battle.Battle()->SetMapDescription(&map);
    }

    // The result belongs to the profile. The next capture of the same map replaces it, so pointers
    // into an earlier record, such as those from FindSoldier, must not be used after a second
    // call.
    C2MapData* Capture() { return profile->CaptureMapState(); }

    // Looks through the soldiers of the captured players and not through the NPC list. Null means
    // the soldier was not kept there, which some tests expect; otherwise the pointer leads into
    // the given map and lives no longer than it.
    static const C2SoldierData* FindSoldier(const C2MapData& map, const CSoldier* soldier)
    {
        for (const C2PlayerData& player : map.player)
            for (const C2SoldierData& record : player.soldier)
                if (record.id == static_cast<int32_t>(soldier->id))
                    return &record;
        return nullptr;
    }

    // Turns a whole map record into bytes, so that two records can be compared in everything
    // Serialize writes, without naming the fields one by one.
    static std::vector<uint8_t> Stored(C2MapData& map)
    {
        C2Archive archive;
        map.Serialize(archive);
        return ArchiveBytes(archive);
    }

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr; // owned by the main core
    CScriptingModule* module = nullptr;   // owned by the main core
};
} // namespace

TEST_F(MapCapture, TheHeaderForgetsTheLocalPlayerEncountersAndCampaign)
{
    C2MapData* captured = Capture();
    ASSERT_NE(captured, nullptr);
    EXPECT_TRUE(captured->name.Equals(u"Vale"));
    EXPECT_TRUE(captured->terrainpath.Equals(u"Terrain\\Vale"));
    EXPECT_EQ(captured->localplayer, -1);
    EXPECT_TRUE(captured->randomencounters.IsEmpty());
    EXPECT_EQ(captured->randomencountercountmin, -1);
    // The two encounter limits are treated differently: the minimum goes from 2 to -1, while the
    // maximum stays at the 4 set by the fixture.
    EXPECT_EQ(captured->randomencountercountmax, 4);
    EXPECT_FALSE(captured->gamestate);

    // Stored under the lower-cased name; the battle core runs on a copy of it.
    ASSERT_TRUE(profile->MapDescriptions.Contains(C2String(u"vale")));
    // The same pointer comes back from the table, so the returned record is the stored one and not
    // a further copy.
    EXPECT_EQ(profile->MapDescriptions.Get(C2String(u"vale")), captured);
    C2MapData* running = battle.Battle()->GetMapDescription();
    ASSERT_NE(running, nullptr);
    EXPECT_NE(running, captured);
    // Different objects with equal bytes: the battle can change its description later without
    // touching the profile's record.
    EXPECT_EQ(Stored(*running), Stored(*captured));
}

TEST_F(MapCapture, NothingIsCapturedWhileSavingIsForbiddenOrWithoutAMap)
{
    struct Case
    {
        const char* name;
        bool savingAllowed;
        bool description;
        bool captured;
    };
    // The case without a description has to stay last. It takes the map away from the battle, and
    // nothing in the loop puts it back.
    const Case cases[] = {
        {"saving allowed, map loaded", true, true, true},
        {"saving forbidden", false, true, false},
        {"no map description", true, false, false},
    };
    for (const Case& c : cases)
    {
        // Emptied for each case, so the count below is 1 or 0 from this capture alone and not from
        // a record an earlier case stored.
        profile->ClearMapStates();
        profile->SavingAllowed = c.savingAllowed;
        if (!c.description)
            battle.Battle()->SetMapDescription(nullptr);
        const C2MapData* before = battle.Battle()->GetMapDescription();
        C2MapData* captured = Capture();
        EXPECT_EQ(captured != nullptr, c.captured) << c.name;
        EXPECT_EQ(profile->MapDescriptions.GetCount(), c.captured ? 1 : 0) << c.name;
        if (!c.captured)
        {
            // A refused capture must leave the battle's description alone. A successful one
            // replaces it, which is why the pointer is compared in the refused cases only.
            EXPECT_EQ(battle.Battle()->GetMapDescription(), before) << c.name;
        }
    }
}

// The same three states are tried on two paths: soldiers of a computer player go into that
// player's record, soldiers of an NPC player go into the map's NPC list. Both paths have to drop
// the dead and the leaving.
TEST_F(MapCapture, OnlySoldiersStandingOnTheMapAreKept)
{
    CPlayer* enemies = battle.AddPlayer(true);
    CPlayer* npcs = battle.AddPlayer(false);
    npcs->SetNPC(true);
    struct Case
    {
        const char* name;
        bool alive;
        bool leaving;
        bool kept;
    };
    const Case cases[] = {
        {"alive", true, false, true},
        {"dead", false, false, false},
        {"walking off by MoveNPC", true, true, false},
    };
    for (const Case& c : cases)
    {
        CBattleFixture::SSoldierOptions options;
        options.alive = c.alive;
        CSoldier* enemy = battle.AddSoldier(enemies, D3DXVECTOR3(100.0f, 200.0f, 0.0f), options);
        CSoldier* npc = battle.AddSoldier(npcs, D3DXVECTOR3(300.0f, 400.0f, 0.0f), options);
        enemy->SetLeavingByMoveNPC(c.leaving);
        npc->SetLeavingByMoveNPC(c.leaving);

        C2MapData* captured = Capture();
        ASSERT_NE(captured, nullptr) << c.name;
        // The count stays at 1 even when the player's soldier is dropped, so a computer player is
        // recorded without soldiers as well. The NPC player gets no player record in any case.
        ASSERT_EQ(captured->player.GetCount(), 1) << c.name << ": only the computer player";
        EXPECT_EQ(FindSoldier(*captured, enemy) != nullptr, c.kept) << c.name;
        bool npcKept = false;
        for (const C2NPCData& record : captured->npc)
            if (record.id == static_cast<int32_t>(npc->id))
            {
                npcKept = true;
                // Soldiers and unit actors share the NPC list; this flag tells them apart.
                EXPECT_TRUE(record.issoldier) << c.name;
                EXPECT_EQ(record.position.x, 300.0f) << c.name;
            }
        EXPECT_EQ(npcKept, c.kept) << c.name;
        // Both soldiers are removed so that the next case captures its own pair alone.
        battle.Entities()->DeleteSoldier(enemy);
        battle.Entities()->DeleteSoldier(npc);
    }
}

TEST_F(MapCapture, AKeptSoldierCarriesItsPlaceNameAndNoAppearance)
{
    CPlayer* enemies = battle.AddPlayer(true);
    enemies->SetName(u"Bandits");
    CSoldier* soldier = battle.AddSoldier(enemies, D3DXVECTOR3(310.0f, 420.0f, 5.0f));
    soldier->SetName(u"Gorm");
    // A length of 2 on purpose: the record has to hold (0, 1), which shows that the direction is
    // brought to unit length somewhere on the way.
    soldier->SetDirection(D3DXVECTOR3(0.0f, 2.0f, 0.0f));
    soldier->SetAppearAnimation(u"climb");

    C2MapData* captured = Capture();
    ASSERT_NE(captured, nullptr);
    ASSERT_EQ(captured->player.GetCount(), 1);
    EXPECT_TRUE(captured->player[0].name.Equals(u"Bandits"));
    EXPECT_EQ(captured->player[0].id, static_cast<int32_t>(enemies->id));
    const C2SoldierData* record = FindSoldier(*captured, soldier);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->name.Equals(u"Gorm"));
    EXPECT_EQ(record->position.x, 310.0f);
    EXPECT_EQ(record->position.y, 420.0f);
    EXPECT_EQ(record->orient.x, 0.0f);
    EXPECT_EQ(record->orient.y, 1.0f) << "the facing is normalised";
    // The appearance is switched off in the record although the animation's name is still stored,
    // so the name alone does not mean that the soldier has yet to appear.
    EXPECT_FALSE(record->appear);
    EXPECT_TRUE(record->appearanimname.Equals(u"climb"));
    // The soldier is in no squad, and -1 stands for that; 0 would already name the first gang of
    // its player.
    EXPECT_EQ(record->aigangindex, -1);
}

TEST_F(MapCapture, OnlyFlagsWithoutTimeLimitAreKeptAndNeverTheTimeStop)
{
    CPlayer* enemies = battle.AddPlayer(true);
    struct Case
    {
        const char* name;
        ESOLDIERFLAG flag;
        float time;
        bool kept;
    };
    // A time of -1 means no limit. The freeze is dropped because its 5 seconds run out, the time
    // stop although it has no limit, so the time alone does not decide.
    const Case cases[] = {
        {"freeze for 5 s", SOLDIERFLAG_FREEZE, 5.0f, false},
        {"invulnerable without limit", SOLDIERFLAG_INVULNERABLE, -1.0f, true},
        {"time stop without limit", SOLDIERFLAG_TIMESTOP, -1.0f, false},
        {"destroy after death without limit", SOLDIERFLAG_DESTROYAFTERDEATH, -1.0f, true},
    };
    for (const Case& c : cases)
    {
        CSoldier* soldier = battle.AddSoldier(enemies, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        soldier->SetSoldierFlag(c.flag, true, c.time, true);
        C2MapData* captured = Capture();
        ASSERT_NE(captured, nullptr) << c.name;
        const C2SoldierData* record = FindSoldier(*captured, soldier);
        ASSERT_NE(record, nullptr) << c.name;
        // The appeared flag, set without limit when the soldier came, is kept as well.
        std::vector<uint32_t> expected;
        // The record lists flags by rising value. A kept flag below the appeared flag therefore
        // goes in front of it and one above goes behind, so the expected list holds whatever the
        // numbers of the enum are.
        if (c.kept && c.flag < SOLDIERFLAG_HASAPPEARED)
            expected.push_back(static_cast<uint32_t>(c.flag));
        expected.push_back(SOLDIERFLAG_HASAPPEARED);
        if (c.kept && c.flag > SOLDIERFLAG_HASAPPEARED)
            expected.push_back(static_cast<uint32_t>(c.flag));
        EXPECT_EQ(MapCaptureFlags(*record), expected) << c.name;
        battle.Entities()->DeleteSoldier(soldier);
    }
}

// The member list reads 9999, a soldier of the first player, a soldier of the second. The missing
// id is skipped, so the first player's soldier decides and the whole gang is stored with that
// player.
TEST_F(MapCapture, ASquadGoesWithThePlayerOfItsFirstExistingMember)
{
    CPlayer* a = battle.AddPlayer(true);
    CPlayer* b = battle.AddPlayer(true);
    CSoldier* ofA = battle.AddSoldier(a, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    CSoldier* ofB = battle.AddSoldier(b, D3DXVECTOR3(50.0f, 0.0f, 0.0f));
    CSoldier* alsoOfB = battle.AddSoldier(b, D3DXVECTOR3(90.0f, 0.0f, 0.0f));
    auto* squad = new CMapCaptureSquad();
    squad->SetName(u"Raiders");
    squad->AddMemberId(9999); // no longer exists
    squad->AddMemberId(ofA->id);
    squad->AddMemberId(ofB->id);
    ASSERT_TRUE(battle.Entities()->AddSquad(squad));
    auto* empty = new CMapCaptureSquad(); // has no members: belongs to nobody
    ASSERT_TRUE(battle.Entities()->AddSquad(empty));

    C2MapData* captured = Capture();
    ASSERT_NE(captured, nullptr);
    ASSERT_EQ(captured->player.GetCount(), 2);
    // The records follow the order in which the players were added, so index 0 is the first player
    // and index 1 the second.
    const C2PlayerData& recordA = captured->player[0];
    const C2PlayerData& recordB = captured->player[1];
    ASSERT_EQ(recordA.aigang.GetCount(), 1);
    EXPECT_TRUE(recordA.aigang[0].name.Equals(u"Raiders"));
    EXPECT_TRUE(recordB.aigang.IsEmpty());
    // A gang index counts within the soldier's own player record. Raiders is entry 0 there; the
    // squad member of the other player gets -1, because its own player holds no gang and 0 would
    // point at nothing.
    EXPECT_EQ(FindSoldier(*captured, ofA)->aigangindex, 0);
    EXPECT_EQ(FindSoldier(*captured, ofB)->aigangindex, -1) << "its gang is stored with A";
    EXPECT_EQ(FindSoldier(*captured, alsoOfB)->aigangindex, -1);
}

// Runtime ids are turned into positions in the captured player list. The human player has no
// position there, so -1 has to stand for it.
TEST_F(MapCapture, RelationsNameCapturedPlayersByIndexAndTheLocalPlayerByMinusOne)
{
    CPlayer* local = battle.AddPlayer(false);
    battle.SetLocalPlayer(local);
    CPlayer* p = battle.AddPlayer(true);
    CPlayer* q = battle.AddPlayer(true);
    p->AddEnemy(q->id);
    p->AddEnemy(local->id);
    q->AddEnemy(p->id);

    C2MapData* captured = Capture();
    ASSERT_NE(captured, nullptr);
    ASSERT_EQ(captured->player.GetCount(), 2) << "the human player is not captured";
    struct Case
    {
        int32_t index;
        std::vector<int32_t> enemy;
        std::vector<int32_t> ally;
    };
    // Whoever is not an enemy is listed as an ally, the player itself included. The first row has
    // enemies 1 and the local player, which leaves 0, itself, as ally; the second has enemy 0,
    // which leaves itself and the local player.
    const Case cases[] = {
        {0, {1, -1}, {0}},
        {1, {0}, {1, -1}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(MapCaptureInts(captured->player[c.index].enemy), c.enemy) << c.index;
        EXPECT_EQ(MapCaptureInts(captured->player[c.index].ally), c.ally) << c.index;
    }
}

// A round trip: capture, load, capture again, and the relations must be the same. The third player
// is hostile to the local player alone, so the test also covers a row whose only enemy is -1.
TEST_F(MapCapture, RelationsComeBackThroughTheDescriptionAnEnteringUserLoads)
{
    CPlayer* local = battle.AddPlayer(false);
    battle.SetLocalPlayer(local);
    CPlayer* p = battle.AddPlayer(true);
    CPlayer* q = battle.AddPlayer(true);
    CPlayer* r = battle.AddPlayer(true);
    p->AddEnemy(q->id);
    p->AddEnemy(local->id);
    q->AddEnemy(p->id);
    r->AddEnemy(local->id);
    const uint32_t pId = p->id; // the load deletes the players
    C2MapData* first = Capture();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->player.GetCount(), 3);

    // The realm puts an empty local player before the captured ones; the
    // load names a captured player by its index plus one and the local
    // player by -1.
    const C2MapData kept(*first); // the next capture replaces the stored record
    C2MapData entered(*first);
    A2Array<C2PlayerData> players;
    // The added record takes position 0 and moves each captured player up by one: an enemy stored
    // as 1 now means entry 2, which was entry 1 before.
    players.Add(C2PlayerData());
    players[0].name = u"LocalPlayer";
    for (const C2PlayerData& player : entered.player)
        players.Add(player);
    entered.player = std::move(players);
    entered.localplayer = 0;
    // From here on the player pointers taken above are dead. The load makes new players but gives
    // the captured ones their recorded ids, so the saved id still finds its player.
    battle.Entities()->CreateFromMapData(entered);
    CPlayer* loadedLocal = nullptr;
    // The local player was not captured and its id is not known in advance, so it is found as the
    // one player the computer does not control.
    for (auto& entry : battle.Entities()->m_Players)
        if (!entry.second->IsAIControlled())
            loadedLocal = entry.second;
    ASSERT_NE(loadedLocal, nullptr);
    // The battle has to know the new local player before the second capture, since that is the
    // player the capture writes as -1.
    battle.SetLocalPlayer(loadedLocal);
    CPlayer* loadedP = battle.Entities()->GetPlayer(pId);
    ASSERT_NE(loadedP, nullptr);
    EXPECT_TRUE(loadedP->IsEnemyId(loadedLocal->id));
    EXPECT_FALSE(loadedP->IsEnemyId(loadedP->id)) << "-1 is not the first captured player";

    C2MapData* again = Capture();
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->player.GetCount(), 3);
    // Compared with the copy made before the load, because the second capture has replaced the
    // record the first pointer led to. The count is 3 again, as the added local player is left
    // out.
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(MapCaptureInts(again->player[i].enemy), MapCaptureInts(kept.player[i].enemy)) << i;
        EXPECT_EQ(MapCaptureInts(again->player[i].ally), MapCaptureInts(kept.player[i].ally)) << i;
    }
}

// A facing along one axis is stored as a single bit, from 1 for negative y over 2 for positive x
// and 4 for positive y to 8 for negative x.
TEST_F(MapCapture, TrapsKeepTheirFacingAsAFlag)
{
    struct Case
    {
        D3DXVECTOR3 facing;
        int32_t flag;
    };
    const Case cases[] = {
        {{0.0f, -1.0f, 0.0f}, 1},
        {{1.0f, 0.0f, 0.0f}, 2},
        {{0.0f, 1.0f, 0.0f}, 4},
        {{-1.0f, 0.0f, 0.0f}, 8},
        {{0.7f, 0.7f, 0.0f}, 9},
    };
    std::vector<CTrap*> traps;
    for (const Case& c : cases)
    {
        CTrap* trap = battle.Entities()->CreateTrap(77);
        ASSERT_NE(trap, nullptr);
        // The number of traps made so far sets the place: 0, 10, 20 and so on. The check of x
        // below then shows that each record belongs to its trap and that the order of creation is
        // kept.
        trap->SetPosition(D3DXVECTOR3(10.0f * static_cast<float>(traps.size()), 5.0f, 0.0f));
        trap->SetDirection(c.facing);
        traps.push_back(trap);
    }
    C2MapData* captured = Capture();
    ASSERT_NE(captured, nullptr);
    ASSERT_EQ(captured->traps.GetCount(), static_cast<int32_t>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const C2TrapData& record = captured->traps[static_cast<int32_t>(i)];
        EXPECT_EQ(record.id, static_cast<int32_t>(traps[i]->id)) << i;
        EXPECT_EQ(record.type, 77) << i;
        EXPECT_EQ(record.direction, cases[i].flag) << i;
        EXPECT_EQ(record.position.x, 10.0f * static_cast<float>(i)) << i;
        EXPECT_EQ(record.owner, 0) << i << ": an unbuilt trap has no owner";
    }
}

// A cell's index is x + y * width, but the walk goes through y inside x. On the 3 x 2 grid (2, 0)
// is index 2 and (0, 1) is index 3; column 0 comes first, so the list reads 3, 2.
TEST_F(MapCapture, ExploredCellsAreListedColumnByColumnOnceTheGridIsReady)
{
    struct Case
    {
        const char* name;
        bool ready;
        std::vector<std::pair<int32_t, int32_t>> cells; // (x, y) of a 3 x 2 grid
        std::vector<int32_t> listed;
    };
    const Case cases[] = {
        {"cells (1, 0) and (2, 1)", true, {{1, 0}, {2, 1}}, {1, 5}},
        {"columns first: (2, 0) and (0, 1)", true, {{2, 0}, {0, 1}}, {3, 2}},
        {"nothing explored", true, {}, {}},
        {"grid not ready: the description's cells stay", false, {{1, 0}}, {42}},
    };
    for (const Case& c : cases)
    {
        // A new description for each case, because the capture before has replaced the running
        // one. Index 42 does not exist in a grid of 6 cells, so if it turns up it can only come
        // from the description.
        C2MapData map;
        map.name = u"Vale";
        map.exploredcells.Add(42);
        battle.Battle()->SetMapDescription(&map);
        profile->ExploredWidth = 3;
        profile->ExploredHeight = 2;
        profile->ExploredGrid.assign(6, 0);
        for (const auto& cell : c.cells)
            profile->ExploredGrid[static_cast<size_t>(cell.first + cell.second * 3)] = 255;
        // Decides which source counts. When it is false the marked cell (1, 0) is ignored and the
        // description's list is kept as it stands.
        profile->ExploredGridReady = c.ready;
        C2MapData* captured = Capture();
        ASSERT_NE(captured, nullptr) << c.name;
        EXPECT_EQ(MapCaptureInts(captured->exploredcells), c.listed) << c.name;
    }
}

TEST_F(MapCapture, ScriptsAreTheRunningOnesThenTheFinishedLevelScripts)
{
    CRecordingScriptFactory factory;
    CRecordingScript::SSpec quiet{"Q"};
    // This script runs like the others but has no state to save, so it must be listed by name
    // without one.
    quiet.saves = false;
    factory.Add(3002, CRecordingScript::SSpec{"T"});
    factory.Add(2020, quiet);
    factory.Add(1004, CRecordingScript::SSpec{"C"});
    module->CreateScript(3002);
    module->CreateScript(2020);
    module->CreateScript(1004);
    module->MarkTypeFinished(2003);
    module->MarkTypeFinished(2084);
    module->MarkTypeFinished(1003); // a campaign script: kept by the campaign state, not here
    module->MarkTypeFinished(3004); // not a level script

    C2MapData* captured = Capture();
    ASSERT_NE(captured, nullptr);
    struct Row
    {
        int32_t type;
        bool running;
    };
    // Running scripts come first in the order of their creation, then the finished ones in the
    // order they were marked. The second value is compared with hasState, so 2020 has false here
    // although it is running.
    const Row expected[] = {{3002, true}, {2020, false}, {1004, true}, {2003, false}, {2084, false}};
    ASSERT_EQ(captured->scriptdata.GetCount(), static_cast<int32_t>(std::size(expected)));
    for (int32_t i = 0; i < captured->scriptdata.GetCount(); ++i)
    {
        const C2String name = ScriptTypeIdToName(static_cast<ESCRIPTTYPEID>(expected[i].type));
        EXPECT_TRUE(captured->scriptdata[i].scriptName == name) << i;
        EXPECT_EQ(captured->scriptdata[i].hasState, expected[i].running) << i;
    }
    module->Clear(); // the scripts report their end to the factory, which goes first
}

TEST_F(MapCapture, UnitActorsAreKeptAsPlainNPCs)
{
    CUnitProperties& type = battle.UnitType(u"Statue");
    auto* actor = new CUnitActor(&type, EID_UNIT_ACTOR);
    // The actor is put straight into the registry's table under its own id, the same id the record
    // has to carry.
    battle.Entities()->m_UnitActors.Set(actor->id, actor);
    actor->SetPosition(D3DXVECTOR3(12.0f, 34.0f, 0.0f));
    actor->SetDirection(D3DXVECTOR3(-3.0f, 0.0f, 0.0f));

    C2MapData* captured = Capture();
    ASSERT_NE(captured, nullptr);
    ASSERT_EQ(captured->npc.GetCount(), 1);
    const C2NPCData& record = captured->npc[0];
    EXPECT_EQ(record.id, static_cast<int32_t>(actor->id));
    // The type is stored as the hash of the unit's name, while a trap's record holds the type
    // number it was created with.
    EXPECT_EQ(record.type, type.namehash);
    EXPECT_FALSE(record.issoldier);
    EXPECT_EQ(record.position.x, 12.0f);
    EXPECT_EQ(record.position.y, 34.0f);
    // The facing (-3, 0) is brought to unit length, as it is for soldiers.
    EXPECT_EQ(record.orient.x, -1.0f);
}

// Two realm paths use the captured record: sending it on leaving and copying it for an entering
// user. Neither may free or change it, because the profile still needs it for the save at the end.
TEST_F(MapCapture, TheRecordStaysTheProfilesAfterTheRealmSendsItAndAUserEnters)
{
    CPlayer* enemies = battle.AddPlayer(true);
    CSoldier* soldier = battle.AddSoldier(enemies, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    // The path differs from the map's name on purpose: the record is still found under vale, so
    // the key follows the description's name and not this field.
    profile->CurrentMapPath = u"Millbrook";
    battle.MarkLevelRunning();
    CRealmControl* realm = battle.BecomeRealmMaster({1, 2});
    const C2String key(u"vale");

    // Leaving the realm sends the map's state to the server.
    realm->SendMapDataSaved();
    ASSERT_TRUE(profile->MapDescriptions.Contains(key));
    C2MapData* sent = profile->MapDescriptions.Get(key);
    ASSERT_NE(FindSoldier(*sent, soldier), nullptr);
    // Equal bytes show that the sending left the record as the capture made it, since the battle's
    // copy was taken from the same capture.
    EXPECT_EQ(Stored(*sent), Stored(*battle.Battle()->GetMapDescription()));

    // A user entering the map gets a copy of a fresh capture.
    C2Archive archive;
    // The fields have to be written in the order the handler reads them. User 3 is not among the
    // realm's users 1 and 2, so the message brings in somebody new.
    archive.WriteInt16(static_cast<uint16_t>(3));
    archive.WriteString(C2String(u"Gate"));
    archive.WriteVector2(D3DXVECTOR2(FLT_MAX, FLT_MAX));
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> enter(PackGameMessageArchive(EGCM_PLAYER_ENTER_REALM, archive, length));
    realm->OnMessage(0, enter.get(), length, true);
    ASSERT_TRUE(realm->IsRealmUser(3));
    ASSERT_TRUE(profile->MapDescriptions.Contains(key));
    // Looked up again, because entering makes a new capture and the pointer from the sending may
    // no longer be valid.
    C2MapData* entered = profile->MapDescriptions.Get(key);
    ASSERT_NE(FindSoldier(*entered, soldier), nullptr);
    EXPECT_EQ(entered->localplayer, -1) << "the user's copy was changed, not the profile's record";
    EXPECT_EQ(Stored(*entered), Stored(*battle.Battle()->GetMapDescription()));

    // The save writes the stored records; they are whole.
    C2Archive save;
    // Serialize goes through the stored map records once more, so a record that one of the realm
    // paths had freed or emptied would be used here.
    profile->Serialize(save);
    EXPECT_FALSE(save.HasOverrun());
}
