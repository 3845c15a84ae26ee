// The entity registry: creation with ids and colours, deletion, the queued and
// unique items, its stored form, and filling it from a map description with
// the ids that a captured map recorded.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"
#include "tests/support/BattleFixture.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/TestArtifacts.h"
#include "units/components/CComponentPool.h"
#include "units/components/CComponent_Loot.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "world/actors/CActor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <set>
#include <vector>

namespace
{
// Exercises the entity registry from creation and deletion through its stored form to filling it
// from map data. The fixture supplies two unit types, found by hashed name, and restarts the id
// counters, so the tests can expect exact ids. Objects live in maps by id, with derived lists and
// change stamps that must follow those maps even when a test edits them directly. Loads must
// either replace the contents or leave them untouched. The last part runs scripted sequences of
// operations and checks the same set of ownership rules after each step.
const uint32_t kGrunt = HashName(u"grunt");
const uint32_t kKnight = HashName(u"knight");

// A unit-properties registry with a plain soldier type and a hero type.
class Registry : public ::testing::Test
{
protected:
    // The manager is given the address of properties, which is declared first and therefore built
    // before it and destroyed after it.
    Registry() : properties(C2String()), manager(&properties)
    {
        CIDHolder::ResetIdCounters();
        Add(kGrunt, false);
        Add(kKnight, true);
    }

    void Add(uint32_t key, bool hero)
    {
        auto* unit = new CUnitProperties();
        unit->ishero = hero;
        auto* soldier = new CSoldierProperties();
        soldier->unit = unit;
        // Only the hero type gets a hero part; the plain soldier leaves it null. The same unit
        // object is reached from the soldier part and from the combined entry.
        CHeroProperties* heroPart = hero ? new CHeroProperties() : nullptr;
        properties.objects.Set(key, new CUnitSoldierHeroProperties(unit, soldier, heroPart, nullptr));
    }

    static C2SoldierData SoldierRecord(int32_t id)
    {
        C2SoldierData record;
        // Id 0 means that the record has no id and the soldier draws one from the counter; other
        // values ask for that id back.
        record.id = id;
        record.type = kGrunt;
        record.position = D3DXVECTOR2(10.0f, 20.0f);
        return record;
    }

    CSoldierPropertiesMap properties;
    CEntityManager manager;
};

TEST_F(Registry, PlayerColoursGoToTheFirstTwoPlayers)
{
    // The colour depends on the order of creation: the first two players get one each, and the
    // third gets the last value here.
    const uint32_t colours[] = {0xff3f6fffu, 0xfff00f0fu, 0xff000000u};
    for (uint32_t colour : colours)
        EXPECT_EQ(manager.CreatePlayer()->GetColour(), colour);
}

TEST_F(Registry, CreationFromPropertiesPicksTheClassAndRecordsTheType)
{
    CSoldier* grunt = manager.CreateUnitFromProperties(kGrunt);
    ASSERT_NE(grunt, nullptr);
    // The general creation call makes a plain soldier for this key and a CHero for the knight key
    // below, so callers need not know the class beforehand.
    EXPECT_EQ(dynamic_cast<CHero*>(grunt), nullptr);
    CSoldier* knight = manager.CreateUnitFromProperties(kKnight);
    ASSERT_NE(dynamic_cast<CHero*>(knight), nullptr);
    // A hero made through the general call must be in the hero map too, not just among the
    // soldiers.
    EXPECT_EQ(manager.GetHero(knight->id), knight);
    EXPECT_EQ(manager.CreateUnitFromProperties(HashName(u"nobody")), nullptr);
    EXPECT_EQ(manager.CreateHero(kGrunt), nullptr) << "not a hero type";
    // The unknown key and the refused CreateHero added nothing: the two units are the grunt and
    // the knight.
    EXPECT_EQ(manager.m_Soldiers.GetCount(), 2);
    EXPECT_TRUE(manager.m_UsedUnitProperties.Contains(kGrunt));
    EXPECT_TRUE(manager.m_UsedUnitProperties.Contains(kKnight));
}

TEST_F(Registry, DeletingAHeroLeavesNoEntryInEitherMap)
{
    CPlayer* player = manager.CreatePlayer();
    CHero* first = manager.CreateHero(kKnight);
    CHero* second = manager.CreateHero(kKnight);
    player->AddHero(first);
    // The ids are read now because both objects are gone when the maps are asked about them.
    const uint32_t firstId = first->id;
    const uint32_t secondId = second->id;
    // One hero leaves through the soldier call and the other through the hero call; both routes
    // must clear both maps and the owner's list.
    manager.DeleteSoldier(first);
    manager.DeleteHero(second);
    for (uint32_t id : {firstId, secondId})
    {
        EXPECT_EQ(manager.GetSoldier(id), nullptr);
        EXPECT_EQ(manager.GetHero(id), nullptr);
    }
    EXPECT_TRUE(player->GetHeroes().IsEmpty());
}

TEST_F(Registry, AUnitBelongsToOnePlayerAtATime)
{
    CPlayer* first = manager.CreatePlayer();
    CPlayer* second = manager.CreatePlayer();
    CSoldier* soldier = manager.CreateUnitFromProperties(kGrunt);
    first->AddHero(soldier);
    // Adding the unit to the second player takes it out of the first one's list; no explicit
    // removal is needed.
    second->AddHero(soldier);
    EXPECT_TRUE(first->GetHeroes().IsEmpty());
    ASSERT_EQ(second->GetHeroes().GetCount(), 1);
    EXPECT_EQ(soldier->GetPlayer(), second);
    first->AddEnemy(second->id);
    first->AddEnemy(second->id);
    EXPECT_EQ(first->GetEnemyCount(), 1);
    EXPECT_FALSE(second->IsEnemy(first)) << "hostility is one-way";
}

TEST_F(Registry, DeletingASquadReleasesItsLivingMembers)
{
    // Squads find their members through the battle's registry.
    CBattleFixture battle;
    CEntityManager& registry = *battle.Entities();
    CAISquad* squad = registry.CreateSquad();
    CSoldier* soldier = battle.AddSoldier(battle.AddPlayer(true), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    // Only a unit driven by an AI joins a squad.
    soldier->SetAIController(new CSoldierAIBase());
    squad->AddSoldier(soldier->id);
    // Adding the same member again changes nothing, so the squad still counts one.
    squad->AddSoldier(soldier->id);
    EXPECT_EQ(squad->GetMembers().GetCount(), 1);
    // Copied first, since the squad object does not survive the deletion that the next lookup
    // checks.
    const uint32_t squadId = squad->id;
    registry.DeleteSquad(squadId);
    EXPECT_EQ(registry.GetSquad(squadId), nullptr);
    // A released soldier reads -1, whereas one that has never joined a squad reads 0, as the gang
    // test further down expects.
    EXPECT_EQ(soldier->GetSquadId(), -1);
}

TEST_F(Registry, UnitActorsAreFoundThroughTheActorRegistry)
{
    CUnitActor* actor = manager.CreateUnitActor(kGrunt);
    ASSERT_NE(actor, nullptr);
    // With the map entry gone, FindObject can find the actor only through the registry that actors
    // keep themselves.
    manager.m_UnitActors.Erase(actor->id); // not through this map
    EXPECT_EQ(manager.FindObject(EID_UNIT_ACTOR, actor->id), actor);
    // The manager's map no longer lists the actor, so the test deletes it itself.
    delete actor;
    EXPECT_EQ(manager.FindObject(EID_UNIT_ACTOR, 12345), nullptr);
}

TEST_F(Registry, OnePieceOfAStackInNoInventoryIsCountedOff)
{
    CArtifact* stack = manager.CreateArtifact();
    stack->stackCount = 5;
    // The second argument asks for one piece to be taken instead of the whole stack: 5 becomes 4
    // and the object stays registered. The third argument is the one that queues an artifact.
    EXPECT_EQ(manager.DeleteArtifact(stack, true, false), 0);
    EXPECT_EQ(stack->stackCount, 4);
    EXPECT_EQ(manager.GetArtifact(stack->id), stack);
}

TEST_F(Registry, TheDraggedArtifactStaysQueued)
{
    CArtifact* dragged = manager.CreateArtifact();
    CArtifact* other = manager.CreateArtifact();
    manager.DeleteArtifact(dragged, false, true);
    manager.DeleteArtifact(other, false, true);
    // Queueing takes the artifact out of the id lookup at once, but the object itself stays alive
    // until the queue is emptied.
    EXPECT_EQ(manager.GetArtifact(dragged->id), nullptr);
    ASSERT_EQ(manager.m_QueuedArtifacts.GetCount(), 2);
    // The exception is matched by pointer. The dragged item survives this pass and goes with the
    // full one below.
    manager.DeleteQueuedArtifactsExcept(dragged);
    ASSERT_EQ(manager.m_QueuedArtifacts.GetCount(), 1);
    EXPECT_EQ(manager.m_QueuedArtifacts[0], dragged);
    manager.DeleteQueuedArtifacts();
    EXPECT_TRUE(manager.m_QueuedArtifacts.IsEmpty());
}

TEST_F(Registry, UniqueItemsStaySortedWithDuplicates)
{
    const uint32_t ids[] = {30, 10, 20, 10};
    for (uint32_t id : ids)
        manager.RememberUniqueItem(CArtifact(id));
    std::vector<uint32_t> list(manager.m_UniqueItems.begin(), manager.m_UniqueItems.end());
    EXPECT_EQ(list, (std::vector<uint32_t>{10, 10, 20, 30}));
    // Forgetting removes a single copy, so one of the two 10s remains. Id 99 is not in the list,
    // and forgetting it changes nothing.
    manager.ForgetUniqueItem(CArtifact(10));
    manager.ForgetUniqueItem(CArtifact(99));
    list.assign(manager.m_UniqueItems.begin(), manager.m_UniqueItems.end());
    EXPECT_EQ(list, (std::vector<uint32_t>{10, 20, 30}));
}

TEST_F(Registry, ClearEmptiesEveryMap)
{
    // One object of several kinds goes in first, and the used unit types fill as a side effect of
    // creating the hero, so Clear has something to remove from each container checked.
    manager.CreatePlayer();
    manager.CreateHero(kKnight);
    manager.CreateSquad();
    manager.CreateArtifact();
    manager.RememberUniqueItem(CArtifact(4));
    manager.Clear();
    EXPECT_TRUE(manager.m_Players.IsEmpty());
    EXPECT_TRUE(manager.m_Soldiers.IsEmpty());
    EXPECT_TRUE(manager.m_Heroes.IsEmpty());
    EXPECT_TRUE(manager.m_Squads.IsEmpty());
    EXPECT_TRUE(manager.m_Artifacts.IsEmpty());
    EXPECT_TRUE(manager.m_UniqueItems.IsEmpty());
    EXPECT_TRUE(manager.m_UsedUnitProperties.IsEmpty());
}

// The contiguous soldier list answers what the map holds, in its order, after
// every kind of change: creation, deletion, a direct entry, a clear.
TEST_F(Registry, TheSoldierListStaysInStepWithTheSoldierMap)
{
    const auto inStep = [this](const char* what) {
        const auto& entries = manager.GetSoldierEntries();
        // The sizes are asserted before the loop indexes the list. A failed assertion leaves just
        // this lambda, so the later steps of the test still run.
        ASSERT_EQ(static_cast<int32_t>(entries.size()), manager.m_Soldiers.GetCount()) << what;
        size_t at = 0;
        for (const auto& entry : manager.m_Soldiers)
        {
            EXPECT_EQ(entries[at]->first, entry.first) << what;
            EXPECT_EQ(entries[at]->second, entry.second) << what;
            ++at;
        }
    };
    inStep("empty");
    CSoldier* first = manager.CreateUnitFromProperties(kGrunt);
    CHero* hero = manager.CreateHero(kKnight);
    CSoldier* third = manager.CreateUnitFromProperties(kGrunt);
    inStep("three created");
    manager.DeleteSoldier(first);
    inStep("first deleted");
    // Deleting through the hero call has to reach the soldier list as well, because a hero is
    // listed in both maps.
    manager.DeleteHero(hero);
    manager.CreateUnitFromProperties(kGrunt);
    inStep("hero deleted, one created");
    // This takes out the entry without deleting the soldier, which is why the same pointer can be
    // put back two lines later.
    manager.m_Soldiers.Erase(third->id);
    inStep("erased directly");
    manager.m_Soldiers.Set(third->id, third);
    inStep("set directly");
    manager.Clear();
    inStep("cleared");
}

// The soldier keys' stamp moves exactly when a soldier enters or leaves (the
// critters' when a critter does), and is never repeated by another registry,
// even one made in a freed one's place.
TEST_F(Registry, TheSoldierKeysStampMovesWithEntriesAndIsNeverRepeated)
{
    uint64_t stamp = manager.GetSoldierKeysStamp();
    EXPECT_NE(stamp, 0u);
    // Stores the new stamp after comparing, so each label judges just the changes made since the
    // previous call.
    const auto moved = [&](const char* what, bool expected) {
        const uint64_t now = manager.GetSoldierKeysStamp();
        EXPECT_EQ(now != stamp, expected) << what;
        stamp = now;
    };
    CSoldier* first = manager.CreateUnitFromProperties(kGrunt);
    moved("created", true);
    moved("nothing", false);
    CSoldier* second = manager.CreateUnitFromProperties(kGrunt);
    moved("another created", true);
    // The key already exists, so replacing its value leaves the set of keys, and therefore the
    // stamp, as it was.
    manager.m_Soldiers.Set(first->id, second);
    moved("a value changed", false);
    // Puts the right soldier back under the first key before the second is erased, so that later
    // deletions meet each soldier under its own id.
    manager.m_Soldiers.Set(first->id, first);
    manager.m_Soldiers.Erase(second->id);
    moved("erased directly", true);
    manager.m_Soldiers.Set(second->id, second);
    moved("set directly", true);
    manager.DeleteSoldier(first);
    moved("deleted", true);
    manager.Clear();
    moved("cleared", true);
    const uint64_t critters = manager.GetCritterKeysStamp();
    // Both stamps are drawn from one counter, so a soldier stamp and a critter stamp cannot be
    // equal by chance.
    EXPECT_NE(critters, stamp) << "one counter for every map";
    // A null critter is enough here, because the stamp follows keys and not values. The entry is
    // taken out again below.
    manager.m_Critters.Set(77, nullptr);
    EXPECT_NE(manager.GetCritterKeysStamp(), critters) << "a critter entered";
    moved("a critter entered", false);
    manager.m_Critters.Erase(77);

    // All three registries are built at this one address, so a stamp derived from the address or
    // from a counter that restarts with each object would repeat.
    alignas(CEntityManager) unsigned char place[sizeof(CEntityManager)];
    // Starts with the fixture's own last stamp, so a new registry may not repeat that one either.
    std::set<uint64_t> seen = {stamp};
    for (int i = 0; i < 3; ++i)
    {
        auto* other = new (place) CEntityManager(nullptr);
        EXPECT_TRUE(seen.insert(other->GetSoldierKeysStamp()).second) << "registry " << i;
        // An object built by placement new needs its destructor called by hand; the storage is
        // then free for the next round.
        other->~CEntityManager();
    }
}

// The per-kind critter lists answer what the critter map holds, kind by kind
// and in id order, after creation, deletion, a direct entry and a clear.
TEST_F(Registry, TheCritterListsOfEachKindStayInStepWithTheCritterMap)
{
    const struct
    {
        uint32_t key;
        ECritterType kind;
    } types[] = {{HashName(u"dog"), CRITTER_TYPE_DOG}, {HashName(u"cat"), CRITTER_TYPE_CAT},
                 {HashName(u"hen"), CRITTER_TYPE_BASE}};
    for (const auto& type : types)
    {
        auto* unit = new CUnitProperties();
        unit->iscritter = true;
        auto* critter = new CCritterProperties();
        critter->unit = unit;
        critter->crittertype = type.kind;
        // A critter type has no soldier or hero part; its critter part goes in the fourth place.
        properties.objects.Set(type.key, new CUnitSoldierHeroProperties(unit, nullptr, nullptr, critter));
    }
    const auto inStep = [this](const char* what) {
        for (int32_t kind : {0, 1, 2, 5})
        {
            // The expectation is rebuilt from the map on each call. It compares entry addresses,
            // so the per-kind list must point at the map's own entries and not at copies, and a
            // kind without critters must give an empty list.
            std::vector<const CEntityManager::CritterEntry*> expected;
            for (const auto& entry : manager.m_Critters)
                if (entry.second->GetCritterProperties() != nullptr &&
                    entry.second->GetCritterProperties()->crittertype == kind)
                    expected.push_back(&entry);
            EXPECT_EQ(manager.GetCritterEntriesOfType(kind), expected) << what << ", kind " << kind;
        }
    };
    inStep("empty");
    CCritter* dog = manager.CreateCritter(types[0].key);
    manager.CreateCritter(types[1].key);
    CCritter* hen = manager.CreateCritter(types[2].key);
    // The second dog comes after a cat and a hen, so its kind's list has to skip the entries
    // between the two dogs.
    CCritter* second = manager.CreateCritter(types[0].key);
    ASSERT_TRUE(dog != nullptr && hen != nullptr && second != nullptr);
    inStep("four created");
    EXPECT_EQ(manager.GetCritterEntriesOfType(CRITTER_TYPE_DOG).size(), 2u);
    manager.DeleteCritter(dog);
    inStep("a dog deleted");
    // The hen is erased without being deleted, so the same object can be set again and must return
    // to its kind's list.
    manager.m_Critters.Erase(hen->id);
    inStep("erased directly");
    manager.m_Critters.Set(hen->id, hen);
    inStep("set directly");
    manager.Clear();
    inStep("cleared");
}

// ---- stored form ----

std::vector<uint8_t> Bytes(const C2Archive& archive)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    // A copy, so the bytes can be altered or kept after the archive has gone.
    return std::vector<uint8_t>(data, data + size);
}

void LoadBytes(C2Archive& archive, const std::vector<uint8_t>& bytes)
{
    // The data is set first and the archive is then rewound, which turns the next Serialize into a
    // read.
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    // Copying bytes works at any offset, aligned or not. The caller must leave four bytes at that
    // place.
    std::memcpy(bytes.data() + at, &value, 4);
}

TEST_F(Registry, AnEmptyRegistryStoresAsMarkersAndZeroCounts)
{
    C2Archive archive;
    ASSERT_TRUE(manager.Serialize(archive));
    const uint32_t first = C2Archive::kCheckCounterStart + 1;
    // Five 32-bit words: a marker at 0, the soldier count at 4, a second marker at 8, the player
    // count at 12 and the artifact count at 16. The second marker is one above the first, and the
    // counts stay zero.
    std::vector<uint8_t> expected(20, 0);
    Put32(expected, 0, first);
    Put32(expected, 8, first + 1);
    EXPECT_EQ(Bytes(archive), expected);

    CEntityManager loaded(&properties);
    archive.RewindForLoad();
    EXPECT_TRUE(loaded.Serialize(archive));
    EXPECT_TRUE(loaded.m_Soldiers.IsEmpty());
    EXPECT_TRUE(loaded.m_Players.IsEmpty());
}

TEST_F(Registry, ARefusedFormLeavesTheRegistryAsItWas)
{
    C2Archive stored;
    ASSERT_TRUE(CEntityManager(&properties).Serialize(stored));
    // The 20 bytes of an empty registry serve as the base; each case overwrites a single word, so
    // the failure can be laid to that word.
    const std::vector<uint8_t> good = Bytes(stored);
    struct Case
    {
        const char* what;
        size_t at;
        uint32_t value;
    };
    const Case cases[] = {
        {"bad first marker", 0, 0x12345678u},
        {"bad second marker", 8, 0x12345678u},
        {"a million soldiers in 20 bytes", 4, 1000000u},
        {"a negative soldier count", 4, 0xFFFFFFFFu},
        {"players beyond the end", 12, 3u},
        {"artifacts beyond the end", 16, 2u},
    };
    // Live objects are made first, because an empty registry could not show that a refused load
    // had cleared it.
    CPlayer* player = manager.CreatePlayer();
    CHero* hero = manager.CreateHero(kKnight);
    for (const Case& c : cases)
    {
        // Starts again from the good bytes, so that damage from one case does not carry over into
        // the next.
        std::vector<uint8_t> bytes = good;
        Put32(bytes, c.at, c.value);
        C2Archive archive;
        LoadBytes(archive, bytes);
        // The counts must be checked against the bytes left before anything is replaced. A million
        // soldiers cannot fit in 20 bytes, and 0xFFFFFFFF reads as -1.
        EXPECT_FALSE(manager.Serialize(archive)) << c.what;
        EXPECT_EQ(manager.GetPlayer(player->id), player) << c.what;
        EXPECT_EQ(manager.GetHero(hero->id), hero) << c.what;
    }
    C2Archive truncated;
    // Fourteen bytes end in the middle of the player count, which starts at 12 and needs four.
    LoadBytes(truncated, std::vector<uint8_t>(good.begin(), good.begin() + 14));
    EXPECT_FALSE(manager.Serialize(truncated));
    EXPECT_EQ(manager.m_Soldiers.GetCount(), 1);
}

// ---- filling from a map description ----

// One local player whose map soldiers are the given records.
C2MapData MapWithSoldiers(const std::vector<C2SoldierData>& soldiers)
{
    C2MapData map;
    // Position 0 is the local player, and the one player added below takes that position, so its
    // soldiers are not driven by the computer.
    map.localplayer = 0;
    C2PlayerData player;
    for (const C2SoldierData& soldier : soldiers)
        player.soldier.Add(soldier);
    map.player.Add(player);
    return map;
}

TEST_F(Registry, RecordedSoldierIdsAreGivenBackAndTheCounterStaysAbove)
{
    struct Case
    {
        const char* what;
        bool hasCounter;
        uint32_t counter;
        std::vector<int32_t> recordIds;
        std::vector<uint32_t> expectedIds;
        uint32_t expectedCounter;
    };
    // A recorded id is kept and lifts the counter to one above it unless the counter is already
    // higher: 40 with 12 gives 41, while 40 with 90 leaves 90. An id that does not fit 16 bits,
    // such as 70000, is dropped and the soldier takes the counter's value, 12, which then moves to
    // 13.
    const Case cases[] = {
        {"counter below the id", true, 12, {40}, {40}, 41},
        {"counter above the id", true, 90, {40}, {40}, 90},
        {"no counter counts as 1", false, 0, {40}, {40}, 41},
        {"a repeated id is skipped", true, 12, {40, 40}, {40}, 41},
        {"an id beyond 16 bits is drawn anew", true, 12, {70000}, {12}, 13},
        {"no id is drawn anew", true, 7, {0}, {7}, 8},
    };
    for (const Case& c : cases)
    {
        // Both the map and the counters are reset for each case; the counters are shared by the
        // whole program and would otherwise carry the last case's values along.
        manager.Clear();
        CIDHolder::ResetIdCounters();
        // Without a counter the entry is left absent, not set to 0, to test how a missing one is
        // treated.
        if (c.hasCounter)
            CIDHolder::IdCounters().Set(EID_SOLDIER, c.counter);
        std::vector<C2SoldierData> records;
        for (int32_t id : c.recordIds)
            records.push_back(SoldierRecord(id));
        manager.CreateFromMapData(MapWithSoldiers(records));
        std::vector<uint32_t> ids;
        for (const auto& entry : manager.m_Soldiers)
            ids.push_back(entry.first);
        EXPECT_EQ(ids, c.expectedIds) << c.what;
        EXPECT_EQ(CIDHolder::IdCounters().Get(EID_SOLDIER), c.expectedCounter) << c.what;
    }
}

TEST_F(Registry, MapSoldiersArePlacedAndBelongToTheirPlayer)
{
    // With id 0 the soldier draws its own id, so it is found below through its player.
    C2SoldierData record = SoldierRecord(0);
    record.name = u"Sentry";
    record.orient = D3DXVECTOR2(0.0f, -1.0f);
    record.flags.Add(SOLDIERFLAG_HOLD);
    manager.CreateFromMapData(MapWithSoldiers({record}));
    ASSERT_EQ(manager.m_Players.GetCount(), 1);
    CPlayer* player = manager.m_Players.begin()->second;
    // The player is at the position named by localplayer and so is left to the user.
    EXPECT_FALSE(player->IsAIControlled());
    ASSERT_EQ(player->GetHeroes().GetCount(), 1);
    CSoldier* soldier = player->GetHeroes()[0];
    EXPECT_EQ(soldier->GetPlayer(), player);
    EXPECT_EQ(soldier->GetName(), C2String(u"Sentry"));
    // Map records are two-dimensional; height is filled in as 0 for position and direction alike.
    EXPECT_EQ(soldier->GetPosition(), D3DXVECTOR3(10.0f, 20.0f, 0.0f));
    // The destination equals the position, so a newly placed soldier has nowhere to walk.
    EXPECT_EQ(soldier->GetDestination(), D3DXVECTOR3(10.0f, 20.0f, 0.0f));
    EXPECT_EQ(soldier->GetDirection(), D3DXVECTOR3(0.0f, -1.0f, 0.0f));
    EXPECT_TRUE(soldier->HasSoldierFlag(SOLDIERFLAG_HOLD));
    EXPECT_TRUE(soldier->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED)) << "neither hidden nor appeared: appeared";
}

TEST_F(Registry, MapSoldiersCarryTheirRecordsLootElseTheirTypes)
{
    // This test reads loot components, so it sets up the component pools itself; the fixture does
    // not.
    CreateComponentPools();
    // Loot on the unit type acts as the fallback for records that bring none of their own.
    properties.objects.Get(kGrunt)->soldier->loot.Add(C2String(u"Marsh_Common"));
    C2SoldierData own = SoldierRecord(0);
    own.artifactloot.Add(7);
    own.artifactloot.Add(8);
    own.fixgold = 30;
    own.loot.Add(9);
    const C2SoldierData typeOnly = SoldierRecord(0);
    manager.CreateFromMapData(MapWithSoldiers({own, typeOnly}));
    ASSERT_EQ(manager.m_Players.GetCount(), 1);
    const A2Array<CSoldier*>& soldiers = manager.m_Players.begin()->second->GetHeroes();
    ASSERT_EQ(soldiers.GetCount(), 2);
    struct Case
    {
        std::vector<SLootItem> entries;
    };
    // The first soldier lists its own loot in a fixed order: artifacts 7 and 8, then 30 gold, then
    // random list 9. The type's list is not added to it. The second soldier has no loot of its own
    // and gets just the type's entry, with the name stored as its hash.
    const Case cases[] = {
        {{{LOOT_ARTIFACT_NEW, 7, 0, 0, 0}, {LOOT_ARTIFACT_NEW, 8, 0, 0, 0}, {LOOT_GOLD, 30, 0, 0, 0},
          {LOOT_RANDOM_LIST, 9, 0, 0, 0}}},
        {{{LOOT_RANDOM_LIST, static_cast<int32_t>(HashName(u"Marsh_Common")), 0, 0, 0}}},
    };
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* loot = static_cast<CComponent_Loot*>(soldiers[i]->GetComponent(COMPONENT_LOOT));
        ASSERT_NE(loot, nullptr) << i;
        EXPECT_EQ(std::vector<SLootItem>(loot->GetItems().begin(), loot->GetItems().end()), cases[i].entries) << i;
    }
    // The units go before the pools that their components come from.
    manager.Clear();
    DestroyComponentPools();
}

TEST_F(Registry, MapSoldierFlagsOnTheHost)
{
    // On the host the "appear" flags run their normal reactions; a flag set
    // that way on a stun would also give a Stop, a quiet one does not.
    CMainCore* core = CMainCore::GetInstance(true);
    auto* control = new CClientGameControl();
    // The user id is set before the realm is formed with that same user in it, which makes this
    // client the host.
    control->SetOwnUserId(1);
    core->SetGameControl(control);
    A2Array<uint32_t> users;
    users.Add(1);
    control->BecomeRealmMaster(C2String(u"Millbrook"), users);
    struct Case
    {
        const char* what;
        bool appear;
        std::vector<uint32_t> flags;
        bool invisible;
        bool appeared;
        bool stunned;
    };
    // With appear set, the soldier is made invisible and does not count as appeared unless its
    // record says so. Without it, the soldier counts as appeared straight away.
    const Case cases[] = {
        {"appear: hidden, not yet appeared", true, {}, true, false, false},
        {"the record's flags are stored quietly", false, {SOLDIERFLAG_STUNNED}, false, true, true},
        {"appear with the record's own hasappeared", true, {SOLDIERFLAG_HASAPPEARED}, true, true, false},
        {"neither: appeared", false, {}, false, true, false},
    };
    for (const Case& c : cases)
    {
        C2SoldierData record = SoldierRecord(0);
        record.appear = c.appear;
        for (uint32_t flag : c.flags)
            record.flags.Add(flag);
        manager.CreateFromMapData(MapWithSoldiers({record}));
        // Filling from a map replaces what was there: the count is 1 in each round although
        // nothing is cleared in between.
        ASSERT_EQ(manager.m_Soldiers.GetCount(), 1) << c.what;
        CSoldier* soldier = manager.m_Soldiers.begin()->second;
        EXPECT_EQ(soldier->HasSoldierFlag(SOLDIERFLAG_INVISIBLE), c.invisible) << c.what;
        EXPECT_EQ(soldier->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED), c.appeared) << c.what;
        EXPECT_EQ(soldier->HasSoldierFlag(SOLDIERFLAG_STUNNED), c.stunned) << c.what;
        if (c.invisible)
        {
            // The hidden state must carry the time -1, not a running duration.
            EXPECT_FLOAT_EQ(soldier->GetFlag(SOLDIERFLAG_INVISIBLE).time, -1.0f) << c.what;
        }
        // No command may be waiting. This matters for the stunned record, where a Stop would show
        // that the flag had run its reactions.
        EXPECT_EQ(soldier->GetCommand().Kind, SBattleCommand::KIND_LAST) << c.what;
    }
    // The soldiers are removed while the core still exists, and the core is taken down last.
    manager.Clear();
    CMainCore::DestroyInstance();
}

TEST_F(Registry, GangSoldiersJoinTheSquadOfTheirGang)
{
    C2SoldierData inGang = SoldierRecord(0);
    // This index is a position in the player's own gang list, not a gang id. Position 0 is the
    // gang with id 30, and that id becomes the squad's.
    inGang.aigangindex = 0;
    C2SoldierData noGang = SoldierRecord(0);
    noGang.aigangindex = 3; // names no gang of the player
    C2MapData map = MapWithSoldiers({inGang, noGang});
    C2AIGangData gang;
    gang.id = 30;
    gang.name = u"wolves";
    // The gang is added to the map's copy of the player, since MapWithSoldiers has already stored
    // it there.
    map.player[0].aigang.Add(gang);
    manager.CreateFromMapData(map);
    // The squad exists even though it stays without members, because it is made from the gang
    // record and not from the soldiers.
    CAISquad* squad = manager.GetSquad(30);
    ASSERT_NE(squad, nullptr);
    EXPECT_EQ(squad->GetName(), C2String(u"wolves"));
    // The player is not driven by the computer: its soldiers get no AI, and a
    // unit without an AI joins no squad.
    CPlayer* player = manager.m_Players.begin()->second;
    ASSERT_EQ(player->GetHeroes().GetCount(), 2);
    EXPECT_EQ(player->GetHeroes()[0]->GetAIController(), nullptr);
    EXPECT_TRUE(squad->GetMembers().IsEmpty());
    // The soldier has never been in a squad, so it reads 0 here and not the -1 that a released
    // member shows.
    EXPECT_EQ(player->GetHeroes()[0]->GetSquadId(), 0);
}

TEST_F(Registry, ARepeatedPlayerIdIsSkipped)
{
    C2MapData map;
    map.localplayer = 0;
    C2PlayerData player;
    player.id = 5;
    map.player.Add(player);
    // The same record goes in twice, so both entries claim id 5; the first one wins.
    map.player.Add(player);
    manager.CreateFromMapData(map);
    ASSERT_EQ(manager.m_Players.GetCount(), 1);
    EXPECT_NE(manager.GetPlayer(5), nullptr);
    EXPECT_EQ(manager.GetPlayer(5)->GetEnemyCount(), 0) << "the skipped record made no player to be hostile to";
}

TEST_F(Registry, RelationsFollowListPositions)
{
    C2MapData noLists;
    // Neither player has an enemy or ally entry in this map, which makes the two hostile to each
    // other by default.
    noLists.localplayer = 0;
    noLists.player.Add(C2PlayerData());
    noLists.player.Add(C2PlayerData());
    manager.CreateFromMapData(noLists);
    ASSERT_EQ(manager.m_Players.GetCount(), 2);
    CPlayer* a = manager.m_Players.begin()->second;
    CPlayer* b = std::next(manager.m_Players.begin())->second;
    EXPECT_TRUE(a->IsEnemy(b));
    EXPECT_TRUE(b->IsEnemy(a));
    // The player at position 1 is not the local one, so the computer drives it.
    EXPECT_TRUE(b->IsAIControlled());

    // Works on a copy, and filling again replaces the two players made above; the pointers a and b
    // are not used after that.
    C2MapData listed = noLists;
    // The value 0 leads to the second player, not to the record's own position, so these entries
    // must not be read as plain list positions.
    listed.player[0].enemy.Add(0);
    listed.player[1].ally.Add(5); // names no player: ignored
    manager.CreateFromMapData(listed);
    CPlayer* first = manager.m_Players.begin()->second;
    CPlayer* second = std::next(manager.m_Players.begin())->second;
    ASSERT_EQ(first->GetEnemyCount(), 1);
    EXPECT_EQ(first->GetEnemyId(0), second->id) << "entry 0 names the player at position 1";
    // The second player's record has just an ally entry that matches nobody. It names no enemy,
    // and the default hostility of the first map is not applied to it.
    EXPECT_FALSE(second->IsEnemy(first));
}

TEST_F(Registry, RecordedPlayerIdsMoveTheirCounter)
{
    // The counter starts below the recorded id. After the load it must be 9 + 1 = 10, or a later
    // player could be given id 9 again.
    CIDHolder::IdCounters().Set(EID_PLAYER, 3);
    C2MapData map;
    map.localplayer = 0;
    C2PlayerData player;
    player.id = 9;
    player.name = u"Red";
    map.player.Add(player);
    manager.CreateFromMapData(map);
    ASSERT_NE(manager.GetPlayer(9), nullptr);
    EXPECT_EQ(manager.GetPlayer(9)->GetName(), C2String(u"Red"));
    EXPECT_EQ(CIDHolder::IdCounters().Get(EID_PLAYER), 10u);
}

// ---- ownership: sequences of operations, each followed by the rules ----

// One artifact record of a stored registry: the record's id, and the id and
// kind the artifact's own form carries.
struct SArtifactRecord
{
    // Kept apart from ownId so that a test can store a record whose two ids disagree, which a load
    // must refuse.
    uint32_t recordId;
    uint32_t ownId;
    EID_HOLDER_TYPE ownKind = EID_ARTIFACT;
};

// The steps a scripted case can take. Operands are positions in the bench's lists, counted in
// order of creation, not entity ids; MakeLoose is the exception and takes the id itself.
enum class ERegistryOp
{
    CreatePlayer,
    CreateSoldier,
    AddHero,          // player a takes soldier b
    DeletePlayer,     // player a, by pointer
    DeletePlayerById, // player a
    DeleteSoldier,    // soldier a
    CreateArtifact,
    DeleteArtifact,   // artifact a; b = 1: queued
    DeleteQueued,
    AddArtifact,      // artifact a again
    MakeLoose,        // an artifact made elsewhere with id a, kept by the bench
    AddLoose,         // loose artifact a
    Restore,          // artifact a out of the queue
    Load,             // a registry form with no soldiers or players and the records
    Clear,
};

// One step of a script. An operand left at -1 is not used by that step, and the records matter to
// Load alone.
struct SRegistryOp
{
    ERegistryOp op;
    int a = -1;
    int b = -1;
    std::vector<SArtifactRecord> records = {};
};

std::vector<uint8_t> RegistryFormWithArtifacts(const std::vector<SArtifactRecord>& records)
{
    C2Archive archive;
    // Writes the same layout as an empty registry, with both counts before the artifacts at zero.
    // The markers must be written in this order, since each takes the next value of the archive's
    // check counter.
    archive.WriteCheckMarker();
    archive.WriteInt32(0);
    archive.WriteCheckMarker();
    archive.WriteInt32(0);
    archive.WriteInt32(static_cast<int32_t>(records.size()));
    for (const SArtifactRecord& record : records)
    {
        // The outer id is written first and the artifact's own form follows. Nothing is checked
        // here, so mismatched ids and wrong kinds reach the loader as given.
        archive.WriteInt32(record.recordId);
        CArtifact stored(0);
        // Replaces the id and kind given at construction, so the stored form carries exactly what
        // the case asks for.
        stored.id = record.ownId;
        stored.kind = record.ownKind;
        stored.Serialize(archive);
    }
    return Bytes(archive);
}

// Checks the rules the registry keeps after every operation: each object is
// listed once under its own id and kind, the links between players and
// soldiers name live objects both ways, and no queued artifact is listed.
void ExpectRegistryRules(const CEntityManager& manager, const char* what)
{
    // A failed ASSERT leaves this function early, which keeps the later checks from following a
    // link already found wrong; the calling test goes on.
    for (const auto& [id, soldier] : manager.m_Soldiers)
    {
        ASSERT_EQ(soldier->id, id) << what;
        ASSERT_EQ(soldier->kind, EID_SOLDIER) << what;
        // Actors are also found through a program-wide key, which has to lead to the same object
        // as the registry's map.
        EXPECT_EQ(CActor::FindActor(SIDHolder(EID_SOLDIER, id)), soldier) << what << ": the actor key";
        if (CPlayer* player = soldier->GetPlayer())
        {
            // The player must be the one registered under its id before its unit list is
            // consulted.
            ASSERT_EQ(manager.GetPlayer(player->id), player) << what << ": soldier " << id;
            EXPECT_TRUE(player->GetHeroes().Contains(soldier)) << what;
        }
    }
    // The hero map is a subset of the soldier map: the same id must give the same object in both.
    for (const auto& [id, hero] : manager.m_Heroes)
        EXPECT_EQ(manager.GetSoldier(id), hero) << what;
    for (const auto& [id, player] : manager.m_Players)
    {
        ASSERT_EQ(player->id, id) << what;
        ASSERT_EQ(player->kind, EID_PLAYER) << what;
        // The other direction of the link: each unit a player lists must be registered and must
        // name that player as its owner.
        for (CSoldier* soldier : player->GetHeroes())
        {
            ASSERT_EQ(manager.GetSoldier(soldier->id), soldier) << what << ": player " << id;
            EXPECT_EQ(soldier->GetPlayer(), player) << what;
        }
    }
    for (const auto& [id, artifact] : manager.m_Artifacts)
    {
        ASSERT_EQ(artifact->id, id) << what;
        ASSERT_EQ(artifact->kind, EID_ARTIFACT) << what;
        EXPECT_FALSE(manager.m_QueuedArtifacts.Contains(artifact)) << what;
    }
    // Find gives the first position of a pointer. If an artifact were queued at 0 and again at 2,
    // the check at 2 would get 0 and fail.
    for (int32_t i = 0; i < manager.m_QueuedArtifacts.GetCount(); ++i)
        EXPECT_EQ(manager.m_QueuedArtifacts.Find(manager.m_QueuedArtifacts[i]), i) << what << ": queued twice";
}

// Runs scripted steps against a registry and remembers what they made. Entries are not removed
// when an object is deleted, so positions used by later steps stay valid as numbers, though the
// pointers there may be dead. Rules are checked by the caller, not here.
struct SRegistryBench
{
    explicit SRegistryBench(CEntityManager& manager_) : manager(manager_) {}

    void Run(const SRegistryOp& o)
    {
        // Creation steps append to the lists, and the other steps pick from them by position. Only
        // adding, restoring and loading set lastAnswer; the rest leave the earlier answer
        // standing.
        switch (o.op)
        {
        case ERegistryOp::CreatePlayer:
            players.push_back(manager.CreatePlayer());
            break;
        case ERegistryOp::CreateSoldier:
            soldiers.push_back(manager.CreateUnitFromProperties(kGrunt));
            // The id is kept separately, because the soldier may be deleted before its actor key
            // is checked at the end of the case.
            soldierIds.push_back(soldiers.back()->id);
            break;
        case ERegistryOp::AddHero:
            players[o.a]->AddHero(soldiers[o.b]);
            break;
        case ERegistryOp::DeletePlayer:
            manager.DeletePlayer(players[o.a]);
            break;
        case ERegistryOp::DeletePlayerById:
            // Reads the id from the player object, so this step needs a player that is still
            // alive.
            manager.DeletePlayer(players[o.a]->id);
            break;
        case ERegistryOp::DeleteSoldier:
            manager.DeleteSoldier(soldiers[o.a]);
            break;
        case ERegistryOp::CreateArtifact:
            artifacts.push_back(manager.CreateArtifact());
            break;
        case ERegistryOp::DeleteArtifact:
            manager.DeleteArtifact(artifacts[o.a], false, o.b == 1);
            break;
        case ERegistryOp::DeleteQueued:
            // With no exception given, the whole queue is emptied.
            manager.DeleteQueuedArtifactsExcept(nullptr);
            break;
        case ERegistryOp::AddArtifact:
            lastAnswer = manager.AddArtifact(artifacts[o.a]);
            break;
        case ERegistryOp::MakeLoose:
            loose.push_back(std::make_unique<CArtifact>(0));
            // Overrides the drawn id, so a case can choose a free one or one already taken.
            loose.back()->id = static_cast<uint32_t>(o.a);
            break;
        case ERegistryOp::AddLoose:
            lastAnswer = manager.AddArtifact(loose[o.a].get());
            // Ownership passes on only if the registry accepts the artifact. After a refusal the
            // unique_ptr keeps it and frees it with the bench.
            if (lastAnswer)
                (void)loose[o.a].release(); // the registry owns it now
            break;
        case ERegistryOp::Restore:
            lastAnswer = manager.RestoreQueuedArtifact(artifacts[o.a]);
            break;
        case ERegistryOp::Load:
        {
            const std::vector<uint8_t> bytes = RegistryFormWithArtifacts(o.records);
            C2Archive archive;
            LoadBytes(archive, bytes);
            lastAnswer = manager.Serialize(archive);
            break;
        }
        case ERegistryOp::Clear:
            manager.Clear();
            break;
        }
    }

    CEntityManager& manager;
    std::vector<CPlayer*> players;
    std::vector<CSoldier*> soldiers;
    std::vector<uint32_t> soldierIds;
    std::vector<CArtifact*> artifacts;
    std::vector<std::unique_ptr<CArtifact>> loose;
    // Starts as false, so a case without an answering step expects false.
    bool lastAnswer = false;
};

TEST_F(Registry, TheBattlesRegistryTakesBackItsStoredFormWithPlayersHoldingTheLoadedUnits)
{
    // The battle's registry is the one players look their units up in: loading
    // into it must link the loaded players to the loaded units, not to the
    // units being replaced.
    CBattleFixture battle;
    CEntityManager& registry = *battle.Entities();
    CPlayer* player = battle.AddPlayer(true);
    // Just the ids are kept, since loading replaces both the player and the soldier objects.
    const uint32_t playerId = player->id;
    const uint32_t unitId = battle.AddSoldier(player, D3DXVECTOR3(0.0f, 0.0f, 0.0f))->id;
    C2Archive archive;
    ASSERT_TRUE(registry.Serialize(archive));
    archive.RewindForLoad();
    // The registry loads over its own live contents, so old and new objects with the same ids meet
    // during this call.
    ASSERT_TRUE(registry.Serialize(archive));

    ExpectRegistryRules(registry, "after the load");
    CPlayer* loaded = registry.GetPlayer(playerId);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetHeroes().GetCount(), 1);
    // Compares pointers, not ids: an old soldier would have the right id as well but would be the
    // wrong object.
    EXPECT_EQ(loaded->GetHeroes()[0], registry.GetSoldier(unitId));
}

TEST_F(Registry, ALoadKeepsTheItemsTheProfileHoldsAndLoadsTheOthersFromTheForm)
{
    // The form has no record of where an item lies (the bags travel in the
    // character data): what the profile's bags, stash and slots hold stays as
    // it is, and the form's record under its id is that item, not a second one.
    CBattleFixture battle;
    auto* definitions = new CArtifactPropertiesMap();
    DefineTestArtifact(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
    battle.Core()->SetArtifactPropertiesMap(definitions);
    CCharacterProfile* profile = battle.UseProfile();
    CEntityManager& registry = *battle.Entities();
    CArtifact* carried = MakeTestArtifact(*definitions, u"Ring");
    CArtifact* stored = MakeTestArtifact(*definitions, u"Ring");
    CArtifact* trophy = MakeTestArtifact(*definitions, u"Ring");
    // For the item nobody holds just the id is kept, because the load may put a new object under
    // it.
    const uint32_t looseId = MakeTestArtifact(*definitions, u"Ring")->id;
    // The three held items go to three different places: the hero's bag, the storage and the
    // trophy slots. The load has to look through all of them.
    ASSERT_TRUE(profile->HeroInventory.AddItem(carried, SInventoryIndex(), false, false, false, false));
    ASSERT_TRUE(profile->StorageInventory.AddItem(stored, SInventoryIndex(), false, false, false, false));
    profile->TrophySlots.Add(trophy);
    C2Archive archive;
    ASSERT_TRUE(registry.Serialize(archive));
    archive.RewindForLoad();
    ASSERT_TRUE(registry.Serialize(archive));

    ExpectRegistryRules(registry, "after the load");
    for (CArtifact* held : {carried, stored, trophy})
        EXPECT_EQ(registry.GetArtifact(held->id), held) << "a held item stays registered as itself";
    EXPECT_TRUE(profile->HeroInventory.Contains(carried));
    EXPECT_TRUE(profile->StorageInventory.Contains(stored));
    EXPECT_EQ(profile->TrophySlots[0], trophy);
    // Three held items and the loose one make four; a second object for a held item must not be
    // added.
    EXPECT_EQ(registry.m_Artifacts.GetCount(), 4) << "no second object for a held item";
    EXPECT_NE(registry.GetArtifact(looseId), nullptr) << "an item nobody holds comes from the form";
}

TEST_F(Registry, EverySequenceKeepsEachObjectListedOnceUnderItsOwnIdAndNoLinkToAFreedOne)
{
    using O = SRegistryOp;
    using Op = ERegistryOp;
    // The highest 32-bit id. A counter that has to stay one above it would wrap to 0, so the load
    // is refused.
    const uint32_t kLast = 0xFFFFFFFFu;
    struct Case
    {
        const char* what;
        std::vector<O> ops;
        std::vector<uint32_t> artifactIds; // listed at the end
        int32_t queued;
        int32_t players;
        int32_t soldiers;
        bool lastAnswer;
    };
    // Artifact ids start at 1 in each case. After loading 5 and 9 the counter is 10, so the two
    // new artifacts get 10 and 11, and deleting the first leaves 5, 9 and 11. In the restore case
    // id 1 was queued and then loaded again, so the restored artifact has to take a new id, 4.
    const Case cases[] = {
        // Normal sequences.
        {"a deleted player's soldiers name no player",
         {{Op::CreatePlayer}, {Op::CreatePlayer}, {Op::CreateSoldier}, {Op::CreateSoldier}, {Op::AddHero, 0, 0},
          {Op::AddHero, 0, 1}, {Op::DeletePlayer, 0}, {Op::DeleteSoldier, 0}, {Op::AddHero, 1, 1}},
         {}, 0, 1, 1, false},
        {"by id as well",
         {{Op::CreatePlayer}, {Op::CreateSoldier}, {Op::AddHero, 0, 0}, {Op::DeletePlayerById, 0},
          {Op::DeleteSoldier, 0}},
         {}, 0, 0, 0, false},
        {"a load keeps the counter above the loaded ids",
         {{Op::Load, -1, -1, {{5, 5}, {9, 9}}}, {Op::CreateArtifact}, {Op::CreateArtifact}, {Op::DeleteArtifact, 0}},
         {5, 9, 11}, 0, 0, 0, true},
        {"a loaded artifact deleted by its id leaves no entry",
         {{Op::Load, -1, -1, {{4, 4}}}, {Op::CreateArtifact}, {Op::DeleteArtifact, 0}, {Op::Clear}}, {}, 0, 0, 0,
         true},
        {"a load replaces the soldiers and their actor keys go",
         {{Op::CreateSoldier}, {Op::CreateSoldier}, {Op::Load, -1, -1, {{3, 3}}}}, {3}, 0, 0, 0, true},
        {"a loose artifact is registered under a free id",
         {{Op::CreateArtifact}, {Op::MakeLoose, 40}, {Op::AddLoose, 0}}, {1, 40}, 0, 0, 0, true},
        // Refused halfway.
        {"an artifact queued twice is freed once",
         {{Op::CreateArtifact}, {Op::DeleteArtifact, 0, 1}, {Op::DeleteArtifact, 0, 1}}, {}, 1, 0, 0, false},
        {"a queued artifact is not deleted at once",
         {{Op::CreateArtifact}, {Op::DeleteArtifact, 0, 1}, {Op::DeleteArtifact, 0, 0}}, {}, 1, 0, 0, false},
        {"the queue frees what it holds once",
         {{Op::CreateArtifact}, {Op::DeleteArtifact, 0, 1}, {Op::DeleteArtifact, 0, 1}, {Op::DeleteQueued}}, {}, 0,
         0, 0, false},
        {"a queued artifact is not listed again",
         {{Op::CreateArtifact}, {Op::DeleteArtifact, 0, 1}, {Op::AddArtifact, 0}}, {}, 1, 0, 0, false},
        {"a loose artifact under a taken id is refused",
         {{Op::CreateArtifact}, {Op::MakeLoose, 1}, {Op::AddLoose, 0}}, {1}, 0, 0, 0, false},
        {"a queued artifact whose id was loaded meanwhile comes back under a new id",
         {{Op::CreateArtifact}, {Op::DeleteArtifact, 0, 1}, {Op::Load, -1, -1, {{1, 1}}}, {Op::Restore, 0}}, {1, 4},
         0, 0, 0, true},
        // Hostile records: the registry stays as it was.
        {"an artifact that reads another id", {{Op::CreateArtifact}, {Op::Load, -1, -1, {{7, 8}}}}, {1}, 0, 0, 0,
         false},
        {"the live soldiers keep their actor keys through a refused load",
         {{Op::CreateSoldier}, {Op::CreatePlayer}, {Op::AddHero, 0, 0}, {Op::Load, -1, -1, {{7, 7}, {7, 7}}}}, {},
         0, 1, 1, false},
        {"an artifact that reads another kind",
         {{Op::CreateArtifact}, {Op::Load, -1, -1, {{7, 7, EID_SOLDIER}}}}, {1}, 0, 0, 0, false},
        {"one record id twice", {{Op::CreateArtifact}, {Op::Load, -1, -1, {{7, 7}, {7, 7}}}}, {1}, 0, 0, 0, false},
        {"a good record, then a bad one", {{Op::CreateArtifact}, {Op::Load, -1, -1, {{7, 7}, {8, 9}}}}, {1}, 0, 0,
         0, false},
        {"id 0", {{Op::CreateArtifact}, {Op::Load, -1, -1, {{0, 0}}}}, {1}, 0, 0, 0, false},
        {"the last id, which leaves the counter no room",
         {{Op::CreateArtifact}, {Op::Load, -1, -1, {{kLast, kLast}}}}, {1}, 0, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        // Objects go first and the counters restart after them, because the cases name exact ids.
        // The bench is new as well, so positions start at 0.
        manager.Clear();
        CIDHolder::ResetIdCounters();
        SRegistryBench bench(manager);
        for (const O& o : c.ops)
        {
            bench.Run(o);
            // Checked after each step and not just at the end, so a broken link is reported before
            // a later step can hide it or follow it.
            ExpectRegistryRules(manager, c.what);
        }
        std::vector<uint32_t> ids;
        for (const auto& entry : manager.m_Artifacts)
            ids.push_back(entry.first);
        EXPECT_EQ(ids, c.artifactIds) << c.what;
        EXPECT_EQ(manager.m_QueuedArtifacts.GetCount(), c.queued) << c.what;
        EXPECT_EQ(manager.m_Players.GetCount(), c.players) << c.what;
        EXPECT_EQ(manager.m_Soldiers.GetCount(), c.soldiers) << c.what;
        // The answer of the last answering step tells a refused load or add from one that
        // succeeded without changing the counts.
        EXPECT_EQ(bench.lastAnswer, c.lastAnswer) << c.what;
        // Cleared while the bench still holds the soldier ids, so the loop below can show that no
        // actor key outlives its soldier, whether it was deleted, replaced by a load or cleared
        // here.
        manager.Clear();
        for (uint32_t id : bench.soldierIds)
            EXPECT_EQ(CActor::FindActor(SIDHolder(EID_SOLDIER, id)), nullptr) << c.what << ": soldier " << id;
        ExpectRegistryRules(manager, c.what);
    }
}
} // namespace
