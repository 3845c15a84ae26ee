// The script spawn and the script player: what a script unit is made of, on
// which machine it is announced, and the SPAWN_SOLDIER block it sends.
#include "scripts/framework/SharedScriptFunctions.h"
#include "ai/CAISquad.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/CEventHandler.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/deferred/SDynamicPostProcess.h"
#include "render/device/RenderCoreCommands.h"
#include "scripts/chapters/CScriptMoveAndDestroySoldier.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestUnitTypes.h"
#include "units/actors/CUnitActor.h"
#include "units/battleworld/CWorld.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "profile/character/CCharacterProfile.h"
#include "world/SLootItem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Machines: no realm (a client of another master), a master alone, a master of two.
enum class EMachine
{
    Client,
    MasterAlone,
    MasterOfTwo
};

// The base of most tests here: a battle with one local player and two unit types, on the kind of
// machine asked for. A Client never calls BecomeRealmMaster, which is what sets it apart from the
// two masters.
struct SScriptMap
{
    explicit SScriptMap(EMachine machine)
    {
        // The types are attached to the battle before any is added, and both exist before a test
        // spawns a unit of them.
        types.Attach(battle);
        types.Add(u"imp", 30);
        // Driven by the base AI: only a unit with an AI joins a squad.
        types.Add(u"impai", 30, 10.0f, SOLDIER_BEHAVIOUR_BASE);
        local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        // The list names the realm's users. With {1} there is nobody else to announce to, while
        // {1, 2} leaves one listener, so blocks can be expected in the sent list.
        if (machine == EMachine::MasterAlone)
            battle.BecomeRealmMaster({1});
        else if (machine == EMachine::MasterOfTwo)
            battle.BecomeRealmMaster({1, 2});
    }
    // Empties the whole sent list and keeps the spawns, so blocks of other kinds are lost to a
    // later TakeSent. A test that needs those must call TakeSent itself.
    std::vector<CBattleFixture::SSentBlock> TakeSpawnBlocks()
    {
        std::vector<CBattleFixture::SSentBlock> spawns;
        for (CBattleFixture::SSentBlock& block : battle.TakeSent())
            if (block.Id() == EGCM_SPAWN_SOLDIER)
                spawns.push_back(block);
        return spawns;
    }

    CTestUnitTypes types; // outlives the fixture's soldiers
    CBattleFixture battle;
    CPlayer* local = nullptr;
};

// Counts the script-spawn events delivered to it.
class CSpawnEventCounter : public CEventHandler
{
public:
    // Registers on construction, so the counter has to exist before the spawn whose event it is to
    // count.
    CSpawnEventCounter() { Register(this, E2EVENT_SCRIPT_SOLDIER_SPAWNED); }
    void OnEvent(E2Event, uint64_t, void*) override { ++count; }
    int32_t count = 0;
};

// Appends the value as it lies in memory. The expected blocks are written low byte first, so this
// matches them on a little-endian machine.
void PutBytes(std::vector<uint8_t>& out, const void* value, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(value);
    out.insert(out.end(), bytes, bytes + size);
}
} // namespace

TEST(FindOrCreateScriptPlayer, TakesTheFirstPlayerOfTheRelationElseMakesOne)
{
    SScriptMap map(EMachine::Client);
    CPlayer* friendly = map.battle.AddPlayer();
    CPlayer* hostile = map.battle.AddPlayer();
    // Only this pair is made hostile; the player added before it keeps the friendly relation and
    // so answers the call with false.
    CBattleFixture::MakeEnemies(map.local, hostile);
    EXPECT_EQ(FindOrCreateScriptPlayer(true), hostile);
    EXPECT_EQ(FindOrCreateScriptPlayer(false), friendly);
    // The local player and the two added ones: both calls found an existing player and made none.
    EXPECT_EQ(map.battle.Entities()->GetPlayers().GetCount(), 3);
}

TEST(FindOrCreateScriptPlayer, AMadeHostilePlayerIsAnEnemyBothWaysAndServesEveryLaterCall)
{
    SScriptMap map(EMachine::Client);
    // The map holds just the local player here, who may not serve as a script player, so one has
    // to be made.
    CPlayer* made = FindOrCreateScriptPlayer(true);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, map.local);
    EXPECT_TRUE(made->IsAIControlled());
    // Enmity is kept on each player separately, hence the check from both sides.
    EXPECT_TRUE(made->IsEnemyId(map.local->id));
    EXPECT_TRUE(map.local->IsEnemyId(made->id));
    EXPECT_EQ(FindOrCreateScriptPlayer(true), made);

    CPlayer* friendly = FindOrCreateScriptPlayer(false);
    ASSERT_NE(friendly, nullptr);
    EXPECT_NE(friendly, made);
    EXPECT_FALSE(friendly->IsEnemyId(map.local->id));
    // The local player, the hostile one and the friendly one. The repeated hostile call added
    // nobody.
    EXPECT_EQ(map.battle.Entities()->GetPlayers().GetCount(), 3);
}

TEST(SpawnScriptSoldier, StepsOnEachMachine)
{
    struct Case
    {
        EMachine machine;
        const char16_t* name;
        const char16_t* expectedName;
        size_t spawnBlocks;
        bool timeStopFlag; // a time stop reaches the new unit on the master only
    };
    // An empty name falls back to the type's name, here imp, while a given name is kept. A block
    // goes out in the last case alone, where the realm has a second user; a lone master and a
    // client send none.
    const Case cases[] = {
        {EMachine::Client, u"", u"imp", 0, false},
        {EMachine::MasterAlone, u"Gate guard", u"Gate guard", 0, true},
        {EMachine::MasterOfTwo, u"", u"imp", 1, true},
    };
    for (const Case& row : cases)
    {
        SScriptMap map(row.machine);
        CPlayer* owner = map.battle.AddPlayer(true);
        // Stopped before the spawn, so the flag checked below shows whether the new unit was
        // caught up with a stop already running.
        map.battle.World()->SetTimeStop(true);
        // Drops whatever the setup sent, so that the block count below belongs to the spawn.
        map.battle.TakeSent();
        CSoldier* unit = SpawnScriptSoldier(CTestUnitTypes::Id(u"imp"), C2String(row.name), D3DXVECTOR2(100.0f, 200.0f),
                                            D3DXVECTOR2(0.0f, 1.0f), owner, true, 0, true);
        ASSERT_NE(unit, nullptr) << static_cast<int>(row.machine);
        EXPECT_EQ(map.battle.Entities()->GetSoldier(unit->id), unit);
        EXPECT_EQ(unit->GetName(), C2String(row.expectedName));
        EXPECT_EQ(unit->GetPlayer(), owner);
        EXPECT_EQ(unit->GetPosition(), D3DXVECTOR3(100.0f, 200.0f, 0.0f)) << "a free spot stays where it is";
        EXPECT_EQ(unit->GetDirection(), D3DXVECTOR3(0.0f, 1.0f, 0.0f));
        // The 30 hit points the imp type was given in SScriptMap.
        EXPECT_EQ(unit->GetBaseMaxHealth(), 30);
        EXPECT_EQ(unit->GetAIController(), nullptr) << "a type without an AI";
        // The entry must exist before its time is read, so a missing one ends the test here.
        ASSERT_TRUE(map.battle.Battle()->GetSightTimes().Contains(unit->id));
        EXPECT_EQ(map.battle.Battle()->GetSightTimes().Get(unit->id), 5000.0f);
        EXPECT_EQ(map.TakeSpawnBlocks().size(), row.spawnBlocks) << static_cast<int>(row.machine);
        EXPECT_EQ(unit->HasSoldierFlag(SOLDIERFLAG_TIMESTOP), row.timeStopFlag) << static_cast<int>(row.machine);
        EXPECT_FALSE(unit->HasSoldierFlag(SOLDIERFLAG_INVISIBLE));
    }
}

TEST(SpawnScriptSoldier, FindsAFreeSpotOnlyWhenAsked)
{
    for (const bool findFreeSpot : {false, true})
    {
        SScriptMap map(EMachine::MasterAlone);
        // Takes the very spot asked for below. Without this soldier both passes would leave the
        // unit at 500, 500 and show no difference.
        map.battle.AddMelee(map.local, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        CSoldier* unit = SpawnScriptSoldier(CTestUnitTypes::Id(u"imp"), C2String(), D3DXVECTOR2(500.0f, 500.0f),
                                            D3DXVECTOR2(1.0f, 0.0f), map.local, findFreeSpot, 0, false);
        ASSERT_NE(unit, nullptr);
        // The distance is compared squared, which needs no root: a unit moved by at least 20 gives
        // 400 or more. Where it moves is left open, since the test asks just that it no longer
        // stands on the other soldier.
        const D3DXVECTOR3 at = unit->GetPosition();
        const float dx = at.x - 500.0f;
        const float dy = at.y - 500.0f;
        if (findFreeSpot)
            EXPECT_GE(dx * dx + dy * dy, 20.0f * 20.0f) << "moved off the soldier standing there";
        else
            EXPECT_EQ(at, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
    }
}

TEST(SpawnScriptSoldier, WithoutAPlayerTheHostileScriptPlayerTakesIt)
{
    SScriptMap map(EMachine::MasterAlone);
    // The null player is the point here: the unit must still get an owner, and that owner must be
    // an enemy of the local player.
    CSoldier* unit = SpawnScriptSoldier(CTestUnitTypes::Id(u"imp"), C2String(), D3DXVECTOR2(100.0f, 100.0f),
                                        D3DXVECTOR2(1.0f, 0.0f), nullptr, false, 0, false);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->GetPlayer(), nullptr);
    EXPECT_TRUE(unit->GetPlayer()->IsEnemyId(map.local->id));
}

TEST(SpawnScriptSoldier, ATypeWithLootAndTheSpawnEvent)
{
    SScriptMap map(EMachine::MasterAlone);
    // The loot component's pool hands out none yet, so the list is skipped.
    map.types.Add(u"looter")->soldier->loot.Add(C2String(u"gold"));
    // Made before the spawn, because an event sent while no handler is registered would not be
    // counted.
    CSpawnEventCounter events;
    CSoldier* unit = SpawnScriptSoldier(CTestUnitTypes::Id(u"looter"), C2String(), D3DXVECTOR2(100.0f, 100.0f),
                                        D3DXVECTOR2(1.0f, 0.0f), map.local, false, 0, false);
    ASSERT_NE(unit, nullptr);
    // The spawn event is a delayed one, so it is delivered by this call and not during
    // SpawnScriptSoldier.
    CEventHandler::UpdateDelayedEvents(0.0f);
    EXPECT_EQ(events.count, 1);
}

TEST(SpawnScriptSoldier, AnUnknownTypeMakesNothing)
{
    SScriptMap map(EMachine::MasterOfTwo);
    map.battle.TakeSent();
    // Taken before the failed spawn, so the comparison below shows that no half-made unit was left
    // in the registry.
    const int32_t before = map.battle.Entities()->m_Soldiers.GetCount();
    EXPECT_EQ(SpawnScriptSoldier(CTestUnitTypes::Id(u"nosuchtype"), C2String(), D3DXVECTOR2(0.0f, 0.0f),
                                 D3DXVECTOR2(1.0f, 0.0f), map.local, true, 0, true),
              nullptr);
    EXPECT_EQ(map.battle.Entities()->m_Soldiers.GetCount(), before);
    EXPECT_TRUE(map.TakeSpawnBlocks().empty());
}

// The announcement, byte by byte: the id, the type, the name the caller gave
// (empty), the position used, the facing, the owner, its enmity, the squad
// and the rolled hit points.
TEST(SpawnScriptSoldier, SpawnSoldierBlockBytes)
{
    SScriptMap map(EMachine::MasterOfTwo);
    CPlayer* foe = map.battle.AddPlayer(true);
    CBattleFixture::MakeEnemies(map.local, foe);
    // The squad exists before the spawn and its id is passed in, so the unit joins it. The type
    // must be impai, since a unit without an AI joins none.
    CAISquad* squad = map.battle.Entities()->CreateSquad();
    map.battle.TakeSent();
    CSoldier* unit = SpawnScriptSoldier(CTestUnitTypes::Id(u"impai"), C2String(), D3DXVECTOR2(100.0f, 200.0f),
                                        D3DXVECTOR2(1.0f, 0.0f), foe, true, static_cast<int32_t>(squad->id), true);
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(squad->GetMembers().Contains(unit->id));
    const std::vector<CBattleFixture::SSentBlock> spawns = map.TakeSpawnBlocks();
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_TRUE(spawns[0].reliable);

    // The block carries the unit, player and squad ids in 16 bits each, while the type id keeps
    // its full 32.
    const auto unitId = static_cast<uint16_t>(unit->id);
    const auto playerId = static_cast<uint16_t>(foe->id);
    const auto squadId = static_cast<uint16_t>(squad->id);
    const uint32_t typeId = CTestUnitTypes::Id(u"impai");
    // The message id, low byte first, so 0x0243.
    std::vector<uint8_t> expected = {0x43, 0x02};
    PutBytes(expected, &unitId, 2);
    PutBytes(expected, &typeId, 4);
    expected.insert(expected.end(), {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}); // length 0, the terminating unit
    expected.insert(expected.end(), {0x00, 0x00, 0xC8, 0x42, 0x00, 0x00, 0x48, 0x43}); // 100, 200
    expected.insert(expected.end(), {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00}); // 1, 0
    PutBytes(expected, &playerId, 2);
    expected.push_back(0x01); // an enemy of the local player
    PutBytes(expected, &squadId, 2);
    expected.insert(expected.end(), {0x1E, 0x00, 0x00, 0x00}); // 30 hit points
    // The sizes must agree before the loop indexes both lists. The parts written above add up to
    // 39 bytes: 2 + 2 + 4 + 6 + 8 + 8 + 2 + 1 + 2 + 4.
    ASSERT_EQ(spawns[0].bytes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(spawns[0].bytes[i], expected[i]) << "byte " << i;
}

TEST(SpawnScriptSoldier, AMissingSquadIsDroppedOnTheMasterAndMadeWithItsIdElsewhere)
{
    {
        // On the master no squad 40 is made up: the unit is spawned without one and is still
        // announced.
        SScriptMap map(EMachine::MasterOfTwo);
        map.battle.TakeSent();
        CSoldier* unit = SpawnScriptSoldier(CTestUnitTypes::Id(u"impai"), C2String(), D3DXVECTOR2(100.0f, 100.0f),
                                            D3DXVECTOR2(1.0f, 0.0f), map.local, false, 40, false);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(map.battle.Entities()->GetSquad(40), nullptr);
        const std::vector<CBattleFixture::SSentBlock> spawns = map.TakeSpawnBlocks();
        ASSERT_EQ(spawns.size(), 1u);
        const std::vector<uint8_t>& bytes = spawns[0].bytes;
        ASSERT_EQ(bytes.size(), 39u);
        EXPECT_EQ(bytes[32] | (bytes[33] << 8), 0) << "the squad id sent";
    }
    {
        // Elsewhere an unknown squad id is taken as given, so the squad is made under exactly that
        // id and the unit becomes its member.
        SScriptMap map(EMachine::Client);
        CSoldier* unit = SpawnScriptSoldier(CTestUnitTypes::Id(u"impai"), C2String(), D3DXVECTOR2(100.0f, 100.0f),
                                            D3DXVECTOR2(1.0f, 0.0f), map.local, false, 40, false);
        ASSERT_NE(unit, nullptr);
        CAISquad* squad = map.battle.Entities()->GetSquad(40);
        ASSERT_NE(squad, nullptr);
        EXPECT_EQ(squad->id, 40u);
        EXPECT_TRUE(squad->GetMembers().Contains(unit->id));
        // Creating a squad by id must also keep that id from being handed out afterwards, or two
        // squads would answer to 40.
        EXPECT_NE(map.battle.Entities()->CreateSquad()->id, 40u) << "later squads never take the id again";
    }
}

TEST(FindUnitByName, AUnitActorComesBeforeAPlayersSoldierOfTheSameName)
{
    SScriptMap map(EMachine::Client);
    // The actor and the soldier share a name apart from its case, so which one FindUnitByName
    // returns shows the order of its search.
    CUnitActor* statue = map.battle.Entities()->CreateUnitActor(CTestUnitTypes::Id(u"imp"));
    ASSERT_NE(statue, nullptr);
    statue->SetName(C2String(u"Old Miller"));
    CSoldier* soldier = map.battle.AddSoldier(map.local, D3DXVECTOR3(10.0f, 10.0f, 0.0f));
    soldier->SetName(C2String(u"OLD MILLER"));

    EXPECT_EQ(FindUnitByName(C2String(u"old miller")), statue);
    EXPECT_EQ(FindPlayerSoldierByName(C2String(u"Old Miller")), soldier);
    // The search by hash cannot ignore case by itself. The caller has to hash the lower-cased
    // name, as here, to find a soldier named OLD MILLER.
    EXPECT_EQ(FindPlayerSoldierByNameHash(HashName(u"old miller")), soldier) << "the hash of the lower-cased name";
    EXPECT_EQ(FindUnitByName(C2String(u"Young Miller")), nullptr);
    // With the actor gone the same name falls through to the soldier.
    map.battle.Entities()->DeleteUnitActor(statue);
    EXPECT_EQ(FindUnitByName(C2String(u"Old Miller")), soldier);
}

TEST(FindPlayerSoldierByName, FollowsTheNameThroughEveryChange)
{
    SScriptMap map(EMachine::Client);
    CSoldier* soldier = map.battle.AddSoldier(map.local, D3DXVECTOR3(10.0f, 10.0f, 0.0f));
    soldier->SetName(C2String(u"Guard"));
    EXPECT_EQ(FindPlayerSoldierByName(C2String(u"guard")), soldier);
    soldier->SetName(C2String(u"Captain"));
    // The old name must stop matching at once. A lookup that kept its earlier answer would still
    // return the soldier here.
    EXPECT_EQ(FindPlayerSoldierByName(C2String(u"guard")), nullptr);
    EXPECT_EQ(FindPlayerSoldierByName(C2String(u"CAPTAIN")), soldier);
    CSoldier* second = map.battle.AddSoldier(map.local, D3DXVECTOR3(40.0f, 10.0f, 0.0f));
    second->SetName(C2String(u"Scout"));
    EXPECT_EQ(FindPlayerSoldierByName(C2String(u"scout")), second) << "a soldier joining the list";
    // Takes the soldier off the player's list without deleting it, so the pointer stays usable for
    // AddHero below.
    map.local->RemoveHero(soldier);
    EXPECT_EQ(FindPlayerSoldierByName(C2String(u"captain")), nullptr) << "a soldier leaving the list";
    EXPECT_EQ(FindPlayerSoldierByName(C2String(u"scout")), second);
    map.local->AddHero(soldier);
}

// A kept miss is searched again, and the soldier found, however it appears:
// joining a player's list, renamed, or with a player entering the registry.
TEST(CScriptSoldierSearch, AKeptMissFindsTheSoldierOnceItAppears)
{
    // Each way makes the soldier findable by a different change, so a kept miss that is given up
    // on just one or two of them fails for the rest.
    enum class EWay { Joins, Renamed, PlayerEnters };
    for (EWay way : {EWay::Joins, EWay::Renamed, EWay::PlayerEnters})
    {
        SScriptMap map(EMachine::MasterAlone);
        CEntityManager* entities = map.battle.Entities();
        CPlayer* other = map.battle.AddPlayer();
        CSoldier* soldier = map.battle.AddSoldier(other, D3DXVECTOR3(10.0f, 10.0f, 0.0f));
        // In the Renamed case the soldier starts under another name, and the name is what hides
        // it. In the other two the name is right from the start.
        soldier->SetName(C2String(way == EWay::Renamed ? u"Somebody" : u"Detonator"));
        if (way == EWay::Joins)
            other->RemoveHero(soldier);
        // The soldier stays on its player's list, but that player is no longer in the registry, so
        // a search through the registered players cannot reach it. The object itself lives on
        // through the pointer in other.
        if (way == EWay::PlayerEnters)
            entities->m_Players.Erase(other->id);
        CScriptSoldierSearch search(HashName(u"detonator"));
        EXPECT_EQ(search.Find(), nullptr);
        // Nothing has changed since the first miss, so this call must give the same answer from
        // the miss that was kept.
        EXPECT_EQ(search.Find(), nullptr) << "the kept miss";
        switch (way)
        {
        case EWay::Joins: other->AddHero(soldier); break;
        // Given in capitals although the search holds the hash of the lower-case name, so this
        // covers the folding of case too.
        case EWay::Renamed: soldier->SetName(C2String(u"DETONATOR")); break;
        case EWay::PlayerEnters: entities->m_Players.Set(other->id, other); break;
        }
        EXPECT_EQ(search.Find(), soldier) << static_cast<int>(way);
        // Asked twice because a hit is looked up anew each time; the removal right after shows
        // why, as a kept pointer would still be returned.
        EXPECT_EQ(search.Find(), soldier) << "a hit is never kept";
        other->RemoveHero(soldier);
        EXPECT_EQ(search.Find(), nullptr) << "gone again";
        other->AddHero(soldier);
    }
}

// A held soldier answers what the registry holds under its id after every
// change: the same unit while it stands there (dead too), null once it left,
// and the unit set under the id in its place.
TEST(CScriptSoldierRef, AnswersTheRegistrysSoldierUnderTheIdThroughEveryChange)
{
    SScriptMap map(EMachine::MasterAlone);
    CEntityManager* entities = map.battle.Entities();
    CSoldier* held = map.battle.AddSoldier(map.local, D3DXVECTOR3(10.0f, 10.0f, 0.0f));
    // Copied while the soldier lives, since the id is still needed after the unit has been
    // deleted.
    const uint32_t id = held->id;
    CScriptSoldierRef ref;
    EXPECT_EQ(ref.Get(), nullptr) << "no id";
    ref.SetId(id);
    // Compares with whatever the registry answers at that moment instead of a fixed pointer, so
    // the same check serves for a unit, a replacement and null.
    const auto inStep = [&](const char* what) { EXPECT_EQ(ref.Get(), entities->GetSoldier(id)) << what; };
    inStep("held");
    EXPECT_EQ(ref.Get(), held);
    CSoldier* other = map.battle.AddSoldier(map.local, D3DXVECTOR3(40.0f, 10.0f, 0.0f));
    inStep("another came");
    held->SetName(C2String(u"Renamed"));
    inStep("renamed");
    // Death alone does not take the soldier out of the registry, so the reference must go on
    // answering it.
    held->Die(nullptr, 0);
    inStep("dead");
    EXPECT_EQ(ref.Get(), held) << "a dead unit stays until it leaves";
    // Puts a different object under the same id without deleting the first. A reference that
    // checked only whether the id is still in use would go on giving the old unit.
    entities->m_Soldiers.Set(id, other);
    inStep("another unit set under the id");
    // The held unit goes back under its id before the other one is deleted, so the deletion that
    // follows is of a unit the reference does not name.
    entities->m_Soldiers.Set(id, held);
    entities->DeleteSoldier(other);
    inStep("another left");
    // Erasing the entry leaves the object alive, which is why it can be set again below. The
    // reference must notice this even though DeleteSoldier was not called.
    entities->m_Soldiers.Erase(id);
    inStep("erased directly");
    EXPECT_EQ(ref.Get(), nullptr);
    entities->m_Soldiers.Set(id, held);
    inStep("back");
    EXPECT_EQ(ref.Get(), held);
    // From here held points to a deleted unit and must not be followed; the remaining checks go by
    // the id.
    entities->DeleteSoldier(held);
    inStep("deleted");
    EXPECT_EQ(ref.Get(), nullptr);
}

// A kept critter miss is searched again once a critter enters the registry,
// a hit is never kept, and the critter leaving is a miss again.
TEST(CScriptCritterSearch, AKeptMissFindsTheCritterOnceOneEnters)
{
    SScriptMap map(EMachine::MasterAlone);
    CEntityManager* entities = map.battle.Entities();
    // Both types are locals declared after map, so they are destroyed before it. The critters made
    // from them are deleted at the end of the test, while the types still exist.
    CCritterProperties catType;
    catType.unit = &map.battle.UnitType(u"cat");
    CCritterProperties dogType;
    dogType.unit = &map.battle.UnitType(u"dog");
    // Makes a critter and enters it in the registry under its own id, which is the change that
    // must cause a kept miss to be searched again.
    const auto enter = [&](CCritterProperties& type) {
        auto* critter = new CCritter(&type, EID_CRITTER);
        entities->m_Critters.Set(critter->id, critter);
        return critter;
    };
    CScriptCritterSearch search(HashName(u"cat"));
    EXPECT_EQ(search.Find(), nullptr);
    EXPECT_EQ(search.Find(), nullptr) << "the kept miss";
    CCritter* dog = enter(dogType);
    // The entry of the dog sets off a new search, but the type's name does not match, so the
    // answer is again a miss. That second miss must in turn give way when the cat enters.
    EXPECT_EQ(search.Find(), nullptr) << "another kind entered";
    CCritter* cat = enter(catType);
    EXPECT_EQ(search.Find(), cat);
    EXPECT_EQ(search.Find(), cat) << "a hit is never kept";
    entities->DeleteCritter(cat);
    EXPECT_EQ(search.Find(), nullptr) << "gone again";
    // A new critter under a new pointer, so a result remembered from the first cat could not pass
    // here.
    cat = enter(catType);
    EXPECT_EQ(search.Find(), cat) << "back";
    entities->DeleteCritter(dog);
    entities->DeleteCritter(cat);
}

TEST(FindOrCreateScriptPlayer, EveryHostileCallGivesOnePlayerAnnouncedOnce)
{
    // Declared before map and so destroyed after it. The control is also given a null network at
    // the end of the test, so it holds no pointer to this one from then on.
    CRecordingNetwork network;
    SScriptMap map(EMachine::MasterAlone);
    map.battle.Control()->SetNetwork(&network);
    CPlayer* first = FindOrCreateScriptPlayer(true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FindOrCreateScriptPlayer(true), first);
    // One send for four calls: the first call made and announced the player, and the three in the
    // loop found it again.
    const std::vector<CRecordingNetwork::SCall> sends = network.CallsOf("Send");
    ASSERT_EQ(sends.size(), 1u);
    // The block is just the message id, 0x022D with the low byte first, and carries no further
    // data.
    EXPECT_EQ(sends[0].block, (std::vector<uint8_t>{0x2D, 0x02}));
    map.battle.Control()->SetNetwork(nullptr);
}

TEST(SetUnitHostility, AUnitAlreadyWithAScriptPlayerOfTheRelationStays)
{
    SScriptMap map(EMachine::MasterOfTwo);
    CPlayer* hostile = FindOrCreateScriptPlayer(true);
    CSoldier* unit = map.battle.AddSoldier(hostile, D3DXVECTOR3(10.0f, 10.0f, 0.0f));
    // Drops what the setup sent, so that the empty list below speaks for SetUnitHostility alone.
    map.battle.TakeSent();
    // The unit is already with a hostile script player, so nothing changes and nothing is
    // announced.
    SetUnitHostility(unit, true);
    EXPECT_EQ(unit->GetPlayer(), hostile);
    EXPECT_TRUE(map.battle.TakeSent().empty());

    // No friendly script player exists yet, and the local player does not count as one, so a third
    // player is made and takes the unit.
    SetUnitHostility(unit, false);
    CPlayer* friendly = unit->GetPlayer();
    ASSERT_NE(friendly, nullptr);
    EXPECT_NE(friendly, hostile);
    EXPECT_NE(friendly, map.local);
    EXPECT_FALSE(friendly->IsEnemyId(map.local->id));
    // The flag goes with the friendly side: it is set on this change and taken away again when the
    // unit turns hostile below.
    EXPECT_TRUE(unit->HasSoldierFlag(SOLDIERFLAG_UNATTACKABLE));
    const std::vector<CBattleFixture::SSentBlock> sent = map.battle.TakeSent();
    // The change of owner sends a single block.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Id(), EGCM_SOLDIER_EVENT);

    SetUnitHostility(unit, true);
    // The hostile player made at the start is used again, not a new one.
    EXPECT_EQ(unit->GetPlayer(), hostile);
    EXPECT_FALSE(unit->HasSoldierFlag(SOLDIERFLAG_UNATTACKABLE));
}

TEST(SetUnitHostility, ALocalUnitLeavesTheLocalPlayer)
{
    SScriptMap map(EMachine::Client);
    CSoldier* unit = map.battle.AddSoldier(map.local, D3DXVECTOR3(10.0f, 10.0f, 0.0f));
    // The local player is friendly to itself, so a test of the relation alone would leave the unit
    // where it is. It must move to another player all the same.
    SetUnitHostility(unit, false);
    ASSERT_NE(unit->GetPlayer(), nullptr);
    EXPECT_NE(unit->GetPlayer(), map.local) << "the local player is no script player";
}

// The announcements, byte by byte, on a master of two; nothing on a master
// alone. Unit 70, player 3.
TEST(SharedScriptAnnouncements, BlocksOfTheUnitChanges)
{
    // Each row pairs one call with the block it must send. The lambdas capture nothing, so they
    // convert to the plain function pointer, and rows whose call needs no player ignore that
    // argument.
    struct Case
    {
        const char* name;
        void (*call)(CSoldier* unit, CPlayer* player);
        std::vector<uint8_t> block;
    };
    // Numbers stand low byte first. In the rows 0x46 is unit 70, 0x03 is player 3 and 0x18 is the
    // AI number 24. RemoveHero and DeleteScriptSoldier send the same bytes: the message id, a
    // count of one and the unit.
    const Case cases[] = {
        {"AssignUnitToPlayer", [](CSoldier* unit, CPlayer* player) { AssignUnitToPlayer(unit, player); },
         {0x4B, 0x02, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x46, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x00}},
        {"SetSoldierAI 24", [](CSoldier* unit, CPlayer*) { SetSoldierAI(unit, 24); },
         {0x4B, 0x02, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x46, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x00}},
        {"RemoveHero", [](CSoldier* unit, CPlayer*) { RemoveHero(unit); },
         {0x5E, 0x02, 0x01, 0x00, 0x00, 0x00, 0x46, 0x00}},
        {"DeleteScriptSoldier", [](CSoldier* unit, CPlayer*) { DeleteScriptSoldier(unit->id); },
         {0x5E, 0x02, 0x01, 0x00, 0x00, 0x00, 0x46, 0x00}},
    };
    for (const Case& row : cases)
        for (const EMachine machine : {EMachine::MasterOfTwo, EMachine::MasterAlone})
        {
            SScriptMap map(machine);
            // Set after the map is built, because its constructor adds the local player and would
            // otherwise use up the id. The next player made then gets 3, as the expected bytes
            // require.
            CIDHolder::IdCounters().Set(EID_PLAYER, 3);
            CPlayer* player = map.battle.AddPlayer(true);
            ASSERT_EQ(player->id, 3u);
            // The same for the soldier: the counter holds the next id to be given, so the unit
            // added below is number 70.
            CIDHolder::IdCounters().Set(EID_SOLDIER, 70);
            CSoldier* unit = map.battle.AddSoldier(map.local, D3DXVECTOR3(10.0f, 10.0f, 0.0f));
            ASSERT_EQ(unit->id, 70u);
            // Must come after both additions and before the call, so that the list holds nothing
            // but the call's own block.
            map.battle.TakeSent();
            row.call(unit, player);
            const std::vector<CBattleFixture::SSentBlock> sent = map.battle.TakeSent();
            // With no other user in the realm the change is made without a word, so the byte
            // comparison is skipped.
            if (machine == EMachine::MasterAlone)
            {
                EXPECT_TRUE(sent.empty()) << row.name;
                continue;
            }
            ASSERT_EQ(sent.size(), 1u) << row.name;
            EXPECT_TRUE(sent[0].reliable) << row.name;
            EXPECT_EQ(sent[0].bytes, row.block) << row.name;
        }
}

TEST(SharedScriptAnnouncements, RemovalDeletesTheUnit)
{
    SScriptMap map(EMachine::Client);
    CSoldier* first = map.battle.AddSoldier(map.local, D3DXVECTOR3(10.0f, 10.0f, 0.0f));
    CSoldier* second = map.battle.AddSoldier(map.local, D3DXVECTOR3(30.0f, 10.0f, 0.0f));
    // The ids are read before the removals, as both pointers are dead afterwards.
    const uint32_t firstId = first->id;
    const uint32_t secondId = second->id;
    RemoveHero(first);
    DeleteScriptSoldier(secondId);
    // A null unit is accepted and changes nothing.
    RemoveHero(nullptr);
    EXPECT_EQ(map.battle.Entities()->GetSoldier(firstId), nullptr);
    EXPECT_EQ(map.battle.Entities()->GetSoldier(secondId), nullptr);
    // The units are gone from the player's list as well as from the registry.
    EXPECT_TRUE(map.local->GetHeroes().IsEmpty());
}

TEST(IsSquadDefeated, NoSquadOrNoLivingMember)
{
    SScriptMap map(EMachine::Client);
    EXPECT_TRUE(IsSquadDefeated(nullptr));
    // A soldier in no squad counts as defeated even while it lives, because there is no squad to
    // hold a living member.
    CSoldier* loner = map.battle.AddSoldier(map.local, D3DXVECTOR3(10.0f, 10.0f, 0.0f));
    EXPECT_TRUE(IsSquadDefeated(loner));

    // On a client the first spawn makes squad 40 and the second joins it, so both soldiers end up
    // in the same one. Both must be of the type with an AI, or neither would be a member.
    CSoldier* a = SpawnScriptSoldier(CTestUnitTypes::Id(u"impai"), C2String(u"Scout"), D3DXVECTOR2(100.0f, 100.0f),
                                     D3DXVECTOR2(1.0f, 0.0f), map.local, false, 40, false);
    CSoldier* b = SpawnScriptSoldier(CTestUnitTypes::Id(u"impai"), C2String(), D3DXVECTOR2(150.0f, 100.0f),
                                     D3DXVECTOR2(1.0f, 0.0f), map.local, false, 40, false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Without this the checks below could be met by the rule for a soldier without a squad.
    ASSERT_EQ(a->GetSquadId(), 40);
    EXPECT_FALSE(IsSquadDefeated(a));
    EXPECT_FALSE(IsSquadDefeatedByName(C2String(u"scout")));
    a->Die(nullptr, 0);
    // Asked through the living member, though either would do, since the answer is about the whole
    // squad.
    EXPECT_FALSE(IsSquadDefeated(b)) << "one member lives";
    b->Die(nullptr, 0);
    EXPECT_TRUE(IsSquadDefeated(b));
    // A name nobody bears gives the same answer as a null soldier: defeated.
    EXPECT_TRUE(IsSquadDefeatedByName(C2String(u"nobody")));
}

TEST(PlayScriptCameraPath, AnEmptyNameReturnsTheGameCameraAMissingFileChangesNothing)
{
    SScriptMap map(EMachine::Client);
    CCameraManager* cameras = CCameraManager::GetInstance();
    // A starting type that differs from 12, so an unwanted switch shows in the checks below.
    cameras->SetCameraType(2);
    EXPECT_FALSE(PlayScriptCameraPath(C2String(u"NoSuchPath"), false));
    // The full path with its extension is tried as well, and a file that is missing fails in the
    // same way.
    EXPECT_FALSE(PlayScriptCameraPath(C2String(u"Cfg\\Quests\\NoSuchPath.QZR"), true));
    EXPECT_EQ(cameras->GetCameraType(), 2);
    EXPECT_TRUE(PlayScriptCameraPath(C2String(), false));
    EXPECT_EQ(cameras->GetCameraType(), 12);
    // The manager is a single shared instance, so it is destroyed here to keep its camera type
    // from reaching another test.
    CCameraManager::DestroyInstance();
}

TEST(FindMapDummy, TheFirstOfTheNameIgnoringCase)
{
    SScriptMap map(EMachine::Client);
    EXPECT_EQ(FindMapDummy(C2String(u"Well")), nullptr) << "no map";
    C2MapData description;
    // Two of the three names differ by case alone, so a search for Well matches both WELL and
    // well, and which one is returned shows the order.
    for (const char16_t* name : {u"Gate", u"WELL", u"well"})
    {
        C2DummyData dummy;
        dummy.name = C2String(name);
        // The count is read before the dummy is added, so x is its index: Gate 0, WELL 1, well 2.
        // An x of 1 below therefore means the earlier of the two matches.
        dummy.position = D3DXVECTOR2(static_cast<float>(description.dummy.GetCount()), 0.0f);
        description.dummy.Add(dummy);
    }
    map.battle.Battle()->SetMapDescription(&description);
    const C2DummyData* found = FindMapDummy(C2String(u"Well"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->position.x, 1.0f);
    EXPECT_EQ(FindMapDummy(C2String(u"Tower")), nullptr);

    // The spawn finds its dummy by the same rule, ignoring case: gate leads to Gate at x 0.
    CSoldier* unit = SpawnScriptSoldierAtDummy(CTestUnitTypes::Id(u"imp"), C2String(), C2String(u"gate"), map.local,
                                               false, 0, false);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetPosition().x, 0.0f);
    // Without the dummy there is no place to put the unit, so none is made and the result is null.
    EXPECT_EQ(SpawnScriptSoldierAtDummy(CTestUnitTypes::Id(u"imp"), C2String(), C2String(u"Tower"), map.local, false,
                                        0, false),
              nullptr);
}

TEST(SharedScriptFinders, PlayersUnitTypesAndSquadsByNameIgnoringCase)
{
    SScriptMap map(EMachine::Client);
    map.local->SetName(C2String(u"Miller"));
    // The unit's name and its type's name differ on purpose, so that FindPlayerUnitByType can be
    // shown to go by the type alone.
    CSoldier* imp = SpawnScriptSoldier(CTestUnitTypes::Id(u"impai"), C2String(u"Sweep"), D3DXVECTOR2(100.0f, 100.0f),
                                       D3DXVECTOR2(1.0f, 0.0f), map.local, false, 7, false);
    ASSERT_NE(imp, nullptr);
    // The client made squad 7 for the spawn. It gets its name here so that it can be searched for
    // by it.
    CAISquad* squad = map.battle.Entities()->GetSquad(7);
    ASSERT_NE(squad, nullptr);
    squad->SetName(C2String(u"Night_Watch"));

    EXPECT_EQ(FindPlayerByName(C2String(u"MILLER")), map.local);
    EXPECT_EQ(FindPlayerByName(C2String(u"Baker")), nullptr);
    EXPECT_EQ(FindPlayerUnitByType(C2String(u"ImpAI")), imp) << "by the type's name, not the unit's";
    EXPECT_EQ(FindPlayerUnitByType(C2String(u"Sweep")), nullptr);
    EXPECT_EQ(FindSquadByName(C2String(u"night_watch")), squad);
    EXPECT_EQ(FindSquadByName(C2String(u"Day_Watch")), nullptr);
    EXPECT_EQ(FindCritterByType(C2String(u"impai")), nullptr) << "a soldier is no critter";
    EXPECT_EQ(FindUnitByName(C2String(u"sweep")), imp);
}

TEST(PlayScriptCameraPath, AQuestPathFileSwitchesToTheScriptedCamera)
{
    SScriptMap map(EMachine::Client);
    // The test works in a folder of its own under the temporary directory and removes it at the
    // end.
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "script_camera_paths";
    std::filesystem::create_directories(root / "Cfg" / "Quests");
    // The file needs only to be there: these few bytes are enough for the camera to switch.
    std::ofstream(root / "Cfg" / "Quests" / "Gate_Tour.QZR", std::ios::binary) << "path";
    const std::string rootText = root.string() + "/";
    // The base directory is shared by the whole program, so it is kept here and put back at the
    // end, or later tests would look for their files in the removed folder.
    const C2String savedBase = GetBaseDirectory();
    GetBaseDirectory() = C2String(std::u16string(rootText.begin(), rootText.end()).c_str());

    CCameraManager* cameras = CCameraManager::GetInstance();
    cameras->SetCameraType(2);
    // A name with steps to the parent folder is refused, and the camera type stays as it was.
    EXPECT_FALSE(PlayScriptCameraPath(C2String(u"..\\\\..\\\\Gate_Tour"), false)) << "out of the quest folder";
    EXPECT_EQ(cameras->GetCameraType(), 2);
    // Given without folder, extension or capitals: the quest folder and the extension are added,
    // and the file is found although it was written as Gate_Tour.
    EXPECT_TRUE(PlayScriptCameraPath(C2String(u"gate_tour"), false));
    EXPECT_EQ(cameras->GetCameraType(), 11);
    CCameraManager::DestroyInstance();
    GetBaseDirectory() = savedBase;
    std::filesystem::remove_all(root);
}

TEST(IsAggressiveEnemyNear, ALivingAggressiveEnemyAmongTheSeen)
{
    SScriptMap map(EMachine::Client);
    CPlayer* foe = map.battle.AddPlayer(true);
    CBattleFixture::MakeEnemies(map.local, foe);
    CSoldier* guard = map.battle.AddSoldier(map.local, D3DXVECTOR3(10.0f, 10.0f, 0.0f));
    CSoldier* raider = map.battle.AddSoldier(foe, D3DXVECTOR3(60.0f, 10.0f, 0.0f));
    CSoldier* friendFlagged = map.battle.AddSoldier(map.local, D3DXVECTOR3(90.0f, 10.0f, 0.0f));
    // A soldier that is both aggressive and seen but belongs to the guard's own player. With it in
    // place the false answers below show that enmity is required too.
    friendFlagged->SetSoldierFlag(SOLDIERFLAG_AGGRESSIVE, true, -1.0f, true);
    map.battle.Battle()->SetSightTime(friendFlagged->id, 1000.0f);

    EXPECT_FALSE(IsAggressiveEnemyNear(nullptr));
    EXPECT_FALSE(IsAggressiveEnemyNear(guard)) << "the raider is not seen";
    // The conditions are added one at a time, first sight and then the flag, so each false answer
    // is owed to the one still lacking.
    map.battle.Battle()->SetSightTime(raider->id, 1000.0f);
    EXPECT_FALSE(IsAggressiveEnemyNear(guard)) << "seen, not aggressive";
    raider->SetSoldierFlag(SOLDIERFLAG_AGGRESSIVE, true, -1.0f, true);
    EXPECT_TRUE(IsAggressiveEnemyNear(guard));
    // The raider is still in sight and still flagged, so the answer turns on its being alive.
    raider->Die(nullptr, 0);
    EXPECT_FALSE(IsAggressiveEnemyNear(guard)) << "dead";
}

TEST(PlayChallengeFlash, ARisingFlashAtThePoint)
{
    SScriptMap map(EMachine::Client);
    CBattleFixture::DiscardRenderCommands();
    // Asking for the next id uses one up. The two flashes therefore get the two ids after it,
    // provided nothing else asks in between.
    const uint32_t taken = NextDynamicPostProcessId(); // the counter every sender shares
    PlayChallengeFlash(D3DXVECTOR3(1.0f, 2.0f, 3.0f));
    PlayChallengeFlash(D3DXVECTOR3(1.0f, 2.0f, 3.0f));
    std::vector<int32_t> ids;
    for (const auto& command : CBattleFixture::TakeRenderCommands())
    {
        auto* shot = dynamic_cast<CCTID_RC_ShotPostProcess*>(command.get());
        ASSERT_NE(shot, nullptr);
        // Taking the post-process out of the command hands over its ownership, so the pointer goes
        // straight into a unique_ptr.
        std::unique_ptr<SDynamicPostProcess> flash(shot->TakePostProcess());
        ASSERT_NE(flash, nullptr);
        EXPECT_EQ(flash->PostProcess.Type, 20);
        EXPECT_EQ(flash->StartTime, 0.0f);
        EXPECT_EQ(flash->EndTime, 900.0f);
        EXPECT_EQ(flash->PostProcess.VectorParams[0], D3DXVECTOR4(1.0f, 2.0f, 3.0f, 1.0f));
        EXPECT_TRUE(flash->PostProcess.SceneStage);
        // The curve rises evenly over 128 samples, numbered 0 to 127, so sample i is i / 127: the
        // first is 0, the last is 1 and sample 64 is about 0.504.
        ASSERT_EQ(flash->WeightCurve.count, 128u);
        EXPECT_EQ(flash->WeightCurve.samples[0], 0.0f);
        EXPECT_EQ(flash->WeightCurve.samples[127], 1.0f);
        EXPECT_FLOAT_EQ(flash->WeightCurve.samples[64], 64.0f / 127.0f);
        ids.push_back(static_cast<int32_t>(flash->Id));
    }
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], static_cast<int32_t>(taken + 1));
    EXPECT_EQ(ids[1], ids[0] + 1) << "the next post-process id each time";
}

TEST(ShowChallengeCompleted, ATextOverTheLocalHeroAndAFlash)
{
    SScriptMap map(EMachine::MasterOfTwo);
    CFloatingTextManager* texts = map.battle.Battle()->GetFloatingTexts();
    ASSERT_NE(texts, nullptr);
    CBattleFixture::DiscardRenderCommands();
    // Without a local hero there is no place for the text, and the flash is left out with it.
    ShowChallengeCompleted();
    EXPECT_EQ(texts->GetTexts().GetCount(), 0) << "no local hero";
    EXPECT_TRUE(CBattleFixture::TakeRenderCommands().empty());

    CHero* hero = map.battle.AddHero(map.local, D3DXVECTOR3(40.0f, 50.0f, 0.0f));
    // Adding the hero to the player is not enough; the battle must also be told which hero is the
    // local one.
    map.battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
    map.battle.TakeSent();
    ShowChallengeCompleted();
    ASSERT_EQ(texts->GetTexts().GetCount(), 1);
    EXPECT_EQ(texts->GetTexts()[0].MotionType, 1);
    EXPECT_EQ(texts->GetTexts()[0].Scale, 4.0f);
    EXPECT_TRUE(map.battle.TakeSent().empty()) << "this machine only";
    // One command alone, as the flash is the single thing the call sends to the renderer.
    const auto commands = CBattleFixture::TakeRenderCommands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_NE(dynamic_cast<CCTID_RC_ShotPostProcess*>(commands[0].get()), nullptr);
}

// The realm master's soldier counter passes the 16 bits the announcements
// carry. A client knows the units the map gave it and those the announcements
// add (SPAWN_SOLDIER) and take away (DELETE_SOLDIERS): after every step it
// must know exactly the host's units.
TEST(SoldierIds, HostAndClientHoldTheSameUnitsPastTheSixteenBitCounter)
{
    SScriptMap map(EMachine::MasterOfTwo);
    CPlayer* foe = map.battle.AddPlayer(true);
    // The client's view, kept purely from what it is told: the two units of the map to start with,
    // then the announcements.
    std::set<uint32_t> client;
    for (float x : {100.0f, 140.0f})
        client.insert(map.battle.AddSoldier(foe, D3DXVECTOR3(x, 100.0f, 0.0f))->id);
    // The test counts on 1 and 2 being taken, since the lowest free id expected later is 3.
    ASSERT_EQ(client, (std::set<uint32_t>{1, 2}));
    // The next two spawns use up 65534 and 65535, the last values 16 bits can hold, and the third
    // must find its id elsewhere.
    CIDHolder::IdCounters().Set(EID_SOLDIER, 65534);
    auto spawn = [&foe]() {
        return SpawnScriptSoldier(CTestUnitTypes::Id(u"imp"), C2String(), D3DXVECTOR2(300.0f, 300.0f),
                                  D3DXVECTOR2(1.0f, 0.0f), foe, false, 0, false);
    };
    // Deletes through a script: it is given the unit's id and the point 300, 300, which is where
    // spawn puts its units, so a single Update finds the unit at its goal.
    auto destroy = [](uint32_t id) {
        CScriptMoveAndDestroySoldier script;
        script.AddSoldier(id, 300.0f, 300.0f, 50.0f);
        script.Update();
    };
    struct Step
    {
        const char* what;
        std::function<CSoldier*()> act;
        uint32_t madeId; // 0: nothing made
    };
    // The order matters, as each step builds on the ids left by the one before. After 65535 the
    // search begins at the bottom, where 1 and 2 are taken, and gives 3. Freeing 65535 does not
    // draw the next spawn back to it: that one gets 4.
    const Step steps[] = {
        {"a spawn at 65534", spawn, 65534},
        {"a spawn at 65535", spawn, 65535},
        {"a spawn past the 16 bits takes the lowest free id", spawn, 3},
        {"the last unit of the 16 bits is destroyed",
         [&destroy]() {
             destroy(65535);
             return nullptr;
         },
         0},
        {"the next spawn goes on from the free id after 3", spawn, 4},
    };
    for (const Step& step : steps)
    {
        // Leaves in the list just the blocks this step sends, so no announcement is applied twice.
        map.battle.TakeSent();
        CSoldier* made = step.act();
        EXPECT_EQ(made != nullptr ? made->id : 0u, step.madeId) << step.what;
        // Plays the client's part, taking the ids from the bytes as they were sent. An id cut to
        // 16 bits would enter the set as a different number and fail the comparison below.
        for (const CBattleFixture::SSentBlock& block : map.battle.TakeSent())
        {
            const uint8_t* bytes = block.bytes.data();
            if (block.Id() == EGCM_SPAWN_SOLDIER && block.bytes.size() >= 4)
                client.insert(static_cast<uint32_t>(bytes[2] | bytes[3] << 8));
            if (block.Id() == EGCM_DELETE_SOLDIERS && block.bytes.size() >= 6)
            {
                // Copied byte by byte, because the count begins at offset 2 and need not be
                // aligned for an int32_t.
                int32_t count = 0;
                std::memcpy(&count, bytes + 2, 4);
                // The second condition keeps both bytes of an id inside the block whatever the
                // count says. With one id the block has 8 bytes, and the last one read is byte 7.
                for (int32_t i = 0; i < count && 6 + 2 * static_cast<size_t>(i) + 1 < block.bytes.size(); ++i)
                    client.erase(static_cast<uint32_t>(bytes[6 + 2 * i] | bytes[7 + 2 * i] << 8));
            }
        }
        // Built anew for each step from the registry itself, which is the host's side of the
        // comparison.
        std::set<uint32_t> host;
        for (const auto& entry : map.battle.Entities()->m_Soldiers)
            host.insert(entry.first);
        EXPECT_EQ(host, client) << step.what;
    }
}

// ADD_LOOT_TO_MAP as the server reads it, laid out field by field here: id,
// two zero bytes, the map, the five loot values, every user, position, facing.
TEST(ScriptSendAddLootToMap, TheBlockGoesToTheServerWithItsPaddingZeroed)
{
    // Declared before map so that it outlives it. It records what goes to the server, while the
    // battle's own sent list holds what goes to the realm's users.
    CRecordingNetwork network;
    SScriptMap map(EMachine::MasterOfTwo);
    map.battle.Control()->SetNetwork(&network);
    auto* profile = new CCharacterProfile();
    map.battle.Core()->SetProfile(profile);
    // Written with capitals although the block carries the hash of the lower-cased path, so the
    // test also covers the folding of case.
    profile->SetCurrentMapPath(C2String(u"Maps\\Terep_Falu"));

    // The fields get values that differ from each other, so two of them swapped in the block would
    // show in the comparison.
    SLootItem entry;
    entry.kind = LOOT_ARTIFACT_NEW;
    entry.value = static_cast<int32_t>(HashName(u"Fifth_element"));
    entry.rarity = 5;
    entry.category = 7;
    entry.typeWord = 0x60000;
    ScriptSendAddLootToMap(entry, D3DXVECTOR2(12.5f, -3.0f), D3DXVECTOR2(0.0f, 1.0f));

    // The message id 0x0272 with the low byte first, then the two padding bytes, which must be
    // sent as zeros.
    std::vector<uint8_t> expected{0x72, 0x02, 0x00, 0x00};
    const uint32_t mapHash = HashName(u"maps\\terep_falu");
    PutBytes(expected, &mapHash, 4);
    // Kind, value, rarity, category and type word in this order, followed by -1, which stands for
    // every user.
    for (int32_t value : {4, entry.value, 5, 7, 0x60000, -1})
        PutBytes(expected, &value, 4);
    // Position first, then facing. With these four floats the block comes to 48 bytes: 4 + 4 + 24
    // + 16.
    for (float value : {12.5f, -3.0f, 0.0f, 1.0f})
        PutBytes(expected, &value, 4);
    const std::vector<CRecordingNetwork::SCall> sends = network.CallsOf("Send");
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].block, expected);
    EXPECT_TRUE(map.battle.TakeSent().empty()) << "to the server only, not to the realm's users";
    map.battle.Control()->SetNetwork(nullptr);
}

// The clock, the realm-master test and the story data every script asks for.
TEST(SharedScriptQueries, ClockRealmMasterAndStoryData)
{
    struct Case
    {
        EMachine machine;
        bool master;
    };
    // Being alone makes no difference to this question: a master of one is as much the master as a
    // master of two.
    for (const Case& c : {Case{EMachine::Client, false}, Case{EMachine::MasterAlone, true},
                          Case{EMachine::MasterOfTwo, true}})
    {
        SScriptMap map(c.machine);
        EXPECT_EQ(ScriptIsRealmMaster(), c.master) << static_cast<int>(c.machine);
    }

    SScriptMap map(EMachine::MasterAlone);
    // Times past 2^31 ms keep their order when read unsigned.
    map.battle.Battle()->SetGameTimeMs(-5);
    // The same 32 bits read unsigned: 2^32 - 5 is 4294967291, or 0xFFFFFFFB.
    EXPECT_EQ(ScriptGameTimeMs(), 0xFFFFFFFBu);
    map.battle.Battle()->SetGameTimeMs(1234);
    EXPECT_EQ(ScriptGameTimeMs(), 1234u);

    const C2String name(u"cutscene_start_done");
    // Without a profile the query answers false, and the add and the delete that follow must
    // simply return.
    EXPECT_FALSE(ScriptHasStoryData(name)) << "no profile";
    ScriptAddStoryData(name); // nothing without a profile
    ScriptDeleteStoryData(name);
    // Comes before the first add that is expected to be kept, since without the server control the
    // story data would not be stored.
    map.battle.Control()->CreateServerControl(); // story data is kept where the server runs
    auto* profile = new CCharacterProfile();
    map.battle.Core()->SetProfile(profile);
    // The profile gets a game state before anything is added to its story data.
    profile->SetGameState(new C2GameStateData());
    ScriptAddStoryData(name);
    EXPECT_TRUE(ScriptHasStoryData(name));
    // Asked of the profile directly, so the script functions are shown to write to it and not
    // merely to agree with each other.
    EXPECT_TRUE(profile->HasStoryData(name));
    ScriptDeleteStoryData(name);
    EXPECT_FALSE(ScriptHasStoryData(name));
}
