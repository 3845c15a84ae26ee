// Players: the hostility message the realm master sends, the store form and
// its failures, and the lists of units by player.
#include "units/players/CPlayer.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "units/components/CComponentPool.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Drives CPlayer through its hostility, unit list and storage calls, and checks the sent bytes,
// the lookups and the state after a load. The fixture gives the main core a fresh entity manager,
// because stored players name units by id and find them again there. Soldiers are put straight
// into that manager's map. Hostility messages reach a recording sink once a test has made the user
// master of a realm. Stored forms are copied out as bytes, so they can be cut short or loaded into
// another player.
struct SPlayerSink
{
    std::vector<std::vector<uint8_t>> blocks;
    static void Take(void* context, const uint8_t* block, uint32_t length, bool, int32_t)
    {
        static_cast<SPlayerSink*>(context)->blocks.emplace_back(block, block + length);
    }
};

class PlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Pools exist before a unit is made, and the counters restart so that ids do not depend on
        // tests run earlier. TearDown takes the core down before the pools, the reverse order.
        CreateComponentPools();
        CIDHolder::ResetIdCounters();
        entities = new CEntityManager(nullptr);
        CMainCore::GetInstance(true)->SetEntityManager(entities);
    }
    void TearDown() override
    {
        CMainCore::DestroyInstance();
        DestroyComponentPools();
    }
    void BecomeMasterOfTwo()
    {
        auto* control = new CClientGameControl();
        control->SetOwnUserId(1);
        A2Array<uint32_t> users;
        users.Add(1);
        users.Add(2);
        control->BecomeRealmMaster(C2String(u"Millbrook"), users);
        // The sink is attached after the realm is taken, so blocks sent while becoming master are
        // not recorded and a test can count from zero.
        control->GetLocalRealm()->SetSendSink(&SPlayerSink::Take, &sink);
        CMainCore::GetInstance(true)->SetGameControl(control);
    }
    CSoldier* Soldier()
    {
        auto* soldier = new CSoldier();
        entities->m_Soldiers.Set(soldier->id, soldier);
        return soldier;
    }
    std::vector<uint8_t> Stored(CPlayer& player)
    {
        C2Archive archive;
        player.Serialize(archive);
        uint8_t* data = nullptr;
        uint32_t size = 0;
        archive.GetBuffer(&data, &size);
        // The bytes are copied because the local archive ends with this call.
        return std::vector<uint8_t>(data, data + size);
    }

    CEntityManager* entities = nullptr;
    // The realm holds a raw pointer to this sink, so it is a fixture member that outlives
    // TearDown.
    SPlayerSink sink;
};

TEST_F(PlayerTest, SetEnemyTellsTheRealmFirst)
{
    BecomeMasterOfTwo();
    // The next player created takes id 3, which fixes the expected block.
    CIDHolder::IdCounters()[EID_PLAYER] = 3;
    CPlayer player;
    ASSERT_EQ(player.id, 3u);
    player.SetEnemy(5, true);
    ASSERT_EQ(sink.blocks.size(), 1u);
    EXPECT_EQ(sink.blocks[0], (std::vector<uint8_t>{0x0A, 0x02, 0x03, 0x00, 0x05, 0x00, 0x01, 0x00}));
    EXPECT_TRUE(player.IsEnemyId(5));
    player.SetEnemy(5, false);
    // Byte 6 carries the hostile flag: 1 in the first block, 0 in this one.
    EXPECT_EQ(sink.blocks[1][6], 0);
    EXPECT_EQ(player.GetEnemyCount(), 0);
}

TEST_F(PlayerTest, EnemiesAreLookedUpAndTheirUnitsListed)
{
    CPlayer* own = entities->CreatePlayer();
    CPlayer* other = entities->CreatePlayer();
    CSoldier* a = Soldier();
    CSoldier* b = Soldier();
    other->AddHero(a);
    other->AddHero(b);
    own->AddEnemyPlayer(other);
    own->AddEnemyPlayer(nullptr);
    own->AddEnemy(99); // a player that does not exist
    EXPECT_EQ(own->GetEnemy(0), other);
    // A null player, an id without a player and an index past the list all end in a null answer.
    EXPECT_EQ(own->GetEnemy(1), nullptr);
    EXPECT_EQ(own->GetEnemy(2), nullptr);
    A2List<CSoldier*> units;
    own->GetEnemyHeroes(units);
    EXPECT_EQ(std::vector<CSoldier*>(units.begin(), units.end()), (std::vector<CSoldier*>{a, b}));
    // The list still holds two units from the call above; a count of 2 shows that it is refilled,
    // not appended to.
    other->GetHeroList(units);
    EXPECT_EQ(units.GetCount(), 2);
    other->GetEnemyHeroes(units);
    EXPECT_TRUE(units.IsEmpty()) << "hostility is one-way";
}

TEST_F(PlayerTest, AStoredPlayerKeepsTheOrderOfItsUnitsAndEnemies)
{
    CPlayer* player = entities->CreatePlayer();
    CSoldier* first = Soldier();
    CSoldier* second = Soldier();
    CSoldier* gone = Soldier();
    // The units are added out of id order, so a load that sorted them would be noticed.
    player->AddHero(second);
    player->AddHero(gone);
    player->AddHero(first);
    player->AddEnemy(7);
    player->AddEnemy(4);
    player->SetName(C2String(u"Greenvale"));
    player->SetColour(0xff3f6fffu);
    player->SetAIControlled(true);
    // Stored while all three units exist, so the bytes name one that is gone by the time of the
    // load.
    std::vector<uint8_t> bytes = Stored(*player);
    // Unlinked from the player, then from the map, and freed last, so neither keeps a pointer to a
    // deleted unit.
    player->RemoveHero(gone);
    entities->m_Soldiers.Erase(gone->id);
    delete gone;

    CPlayer copy;
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    copy.Serialize(archive);
    ASSERT_FALSE(archive.HasOverrun());
    EXPECT_EQ(copy.id, player->id);
    ASSERT_EQ(copy.GetHeroes().GetCount(), 2) << "a unit that no longer exists is skipped";
    EXPECT_EQ(copy.GetHeroes()[0], second);
    EXPECT_EQ(copy.GetHeroes()[1], first);
    EXPECT_EQ(first->GetPlayer(), &copy);
    EXPECT_TRUE(player->GetHeroes().IsEmpty()) << "each unit stays in one list";
    EXPECT_EQ(copy.GetEnemyId(0), 7u);
    EXPECT_EQ(copy.GetEnemyId(1), 4u);
    EXPECT_EQ(copy.GetName(), C2String(u"Greenvale"));
    EXPECT_EQ(copy.GetColour(), 0xff3f6fffu);
    EXPECT_TRUE(copy.IsAIControlled());
}

TEST_F(PlayerTest, CountsBeyondTheBytesLeftFailTheLoad)
{
    // Player 2, then a unit count far beyond the bytes that follow.
    const std::vector<uint8_t> bytes = {
        0x02, 0, 0, 0, 0x01, 0, 0, 0, // id 2, kind 1
        0xFF, 0xFF, 0xFF, 0x0F,       // unit count
        0x05, 0, 0, 0,                // one unit id
    };
    CPlayer player;
    // An enemy set beforehand shows that the failed load does not clear the player either.
    player.AddEnemy(3);
    const uint32_t ownId = player.id;
    C2Archive archive;
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
    // The count reads as 0x0FFFFFFF, about 268 million ids, while four bytes remain.
    player.Serialize(archive);
    EXPECT_TRUE(archive.HasOverrun());
    EXPECT_EQ(player.id, ownId) << "nothing changed";
    EXPECT_EQ(player.GetEnemyCount(), 1);
    // A cut at every byte of a good form fails as well.
    CPlayer stored;
    stored.AddEnemy(8);
    const std::vector<uint8_t> good = Stored(stored);
    // Stops one short of the full size, since the whole form would load. Cut 0 tries an empty
    // archive.
    for (size_t cut = 0; cut < good.size(); ++cut)
    {
        CPlayer target;
        C2Archive shortArchive;
        shortArchive.SetData(good.data(), static_cast<uint32_t>(cut));
        shortArchive.RewindForLoad();
        target.Serialize(shortArchive);
        EXPECT_TRUE(shortArchive.HasOverrun()) << cut;
        EXPECT_EQ(target.GetEnemyCount(), 0) << cut;
    }
}
} // namespace
