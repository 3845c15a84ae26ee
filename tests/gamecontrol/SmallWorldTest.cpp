// The small replicated world that the game control's tests and fuzz targets
// stand on: laid as it says (users, heroes and what they wear, the computer
// player's soldiers and squad, the map's loot and chest, the host's realm),
// laid alike after a reset, and its ownership check catches each broken rule.
#include "ai/CAISquad.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "tests/gamecontrol/support/SmallWorld.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTreasureChest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using small_world::kHostUser;
using small_world::kRealmUser;
using small_world::SSmallWorld;

// Most checks go both ways: what the returned world struct points to is compared with what the
// registries, the users and the realm hold.
TEST(SmallWorld, IsLaidAsDescribed)
{
    CBattleFixture battle;
    const SSmallWorld world = small_world::LaySmallWorld(battle);
    CEntityManager* entities = battle.Entities();

    // Two users and the computer make three players. The soldier map holds heroes as well, so its
    // 5 entries are the two heroes plus the computer's three soldiers.
    EXPECT_EQ(entities->m_Players.GetCount(), 3);
    EXPECT_EQ(entities->m_Soldiers.GetCount(), 5);
    EXPECT_EQ(entities->m_Heroes.GetCount(), 2);
    EXPECT_EQ(battle.Battle()->GetLocalHero(), world.heroes[0]);
    for (int32_t user = 0; user < small_world::kUserCount; ++user)
    {
        // The trace adds the user index to a failure, since the expectations in this loop do not
        // print it themselves.
        SCOPED_TRACE(user);
        CHero* hero = world.heroes[user];
        // The ASSERTs in this loop stop the test before a null pointer is used further down. The
        // EXPECTs let the remaining checks run.
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->GetPlayer(), world.players[user]);
        EXPECT_FALSE(world.players[user]->IsAIControlled());
        EXPECT_TRUE(world.players[user]->IsEnemy(world.computer));
        ASSERT_NE(world.weapons[user], nullptr);
        ASSERT_NE(world.armours[user], nullptr);
        EXPECT_EQ(hero->GetEquipment(EQUIP_SLOT_WEAPON1), world.weapons[user]);
        EXPECT_EQ(hero->GetEquipment(EQUIP_SLOT_ARMOR), world.armours[user]);
        for (CArtifact* item : {world.weapons[user], world.armours[user]})
        {
            // A worn item is recorded in several places that must agree: the hero's slot, the
            // item's own equipped flag and wearer, and the artifact registry under its id.
            EXPECT_TRUE(item->equipped);
            EXPECT_EQ(item->wearer, hero);
            EXPECT_EQ(entities->GetArtifact(item->id), item);
        }
        // User ids run on from kHostUser, so index 0 is the host and index 1 the next id. Heroes,
        // players, items and names all use the same index.
        const uint32_t id = kHostUser + static_cast<uint32_t>(user);
        const SUser* client = world.control->FindUser(id);
        const SUser* server = world.server->FindUser(id);
        ASSERT_NE(client, nullptr);
        ASSERT_NE(server, nullptr);
        // Client and server control each answer with a user record, and both must name the same
        // hero. The record keeps the hero's id signed while the entity's is unsigned, hence the
        // casts.
        EXPECT_EQ(client->m_HeroId, static_cast<int32_t>(hero->id));
        EXPECT_EQ(server->m_HeroId, static_cast<int32_t>(hero->id));
        EXPECT_EQ(client->m_Name, C2String(small_world::kUserNames[user]));
        EXPECT_EQ(client->m_UserState, SUser::kStatePlaying);
    }

    EXPECT_TRUE(world.computer->IsAIControlled());
    for (int32_t i = 0; i < small_world::kSoldierCount; ++i)
    {
        CSoldier* soldier = world.soldiers[i];
        ASSERT_NE(soldier, nullptr);
        EXPECT_EQ(soldier->GetPlayer(), world.computer);
        EXPECT_TRUE(soldier->IsAlive());
        // The first kSquadMembers soldiers are in the squad and the rest are not. Membership is
        // checked from both sides: the squad's member list, and the soldier's own squad id, which
        // is 0 outside a squad.
        const bool member = i < small_world::kSquadMembers;
        EXPECT_EQ(world.squad->GetMembers().Find(soldier->id) >= 0, member) << i;
        EXPECT_EQ(soldier->GetSquadId(), member ? static_cast<int32_t>(world.squad->id) : 0) << i;
    }
    EXPECT_EQ(entities->m_Squads.GetCount(), 1);

    CGameObjectManager* objects = battle.Battle()->GetGameObjectManager();
    ASSERT_NE(objects, nullptr);
    // The count is asserted first because the next line indexes element 0.
    ASSERT_EQ(objects->GetLoot().GetCount(), 1);
    EXPECT_EQ(objects->GetLoot()[0], world.loot);
    EXPECT_EQ(world.loot->GetOwner(), 0u);
    ASSERT_EQ(objects->GetChests().GetCount(), 1);
    EXPECT_EQ(objects->GetChests()[0], world.chest);

    // This machine hosts, is user 1 and the master of its map's realm, which user 2 entered.
    EXPECT_EQ(world.control->GetOwnUserId(), kHostUser);
    EXPECT_EQ(world.control->GetRealmMasterId(), kHostUser);
    EXPECT_EQ(world.control->GetLocalServer(), world.server);
    CRealmControl* realm = world.control->GetLocalRealm();
    ASSERT_NE(realm, nullptr);
    EXPECT_EQ(realm->GetMapName(), C2String(small_world::kMapName));
    EXPECT_EQ(realm->GetUsers().GetCount(), 2);
    EXPECT_TRUE(realm->IsRealmUser(kHostUser) && realm->IsRealmUser(kRealmUser));
    // The realm is looked up once through each user. Getting the same pointer both times shows
    // that they share one realm, not two on the same map.
    CServerRealm* hosted = world.server->FindRealmOfUser(kRealmUser);
    ASSERT_NE(hosted, nullptr);
    EXPECT_EQ(hosted, world.server->FindRealmOfUser(kHostUser));
    EXPECT_EQ(hosted->GetMaster(), kHostUser);
    EXPECT_EQ(hosted->GetMap(), C2String(small_world::kMapName));
    EXPECT_EQ(world.server->GetAdmission(kRealmUser), CServerGameControl::ADMISSION_ACCEPTED);

    EXPECT_EQ(small_world::CheckSmallWorld(battle), "");
}

// A fuzz input's world is laid again in the emptied fixture: the same ids
// each time, so that an input replays alike.
TEST(SmallWorld, IsLaidAlikeAfterAReset)
{
    // One fixture serves both rounds: round 0 records the ids, round 1 resets, lays the world
    // again and compares.
    CBattleFixture battle;
    std::vector<uint32_t> first;
    for (int32_t round = 0; round < 2; ++round)
    {
        if (round > 0)
            battle.Reset();
        // The world is local to the round because its pointers belong to that laying; only the
        // plain ids are carried over a reset.
        const SSmallWorld world = small_world::LaySmallWorld(battle);
        // The sample takes in heroes, a weapon, a soldier, the squad, the loot, the chest and a
        // player, so an id that kept counting through the reset in one of these kinds would show
        // as a difference.
        std::vector<uint32_t> ids = {world.heroes[0]->id, world.heroes[1]->id,   world.weapons[1]->id,
                                     world.soldiers[2]->id, world.squad->id,     world.loot->id,
                                     world.chest->id,       world.computer->id};
        if (round == 0)
            first = ids;
        else
            EXPECT_EQ(ids, first);
        EXPECT_EQ(small_world::CheckSmallWorld(battle), "");
    }
}

// Each case breaks one rule and hands back how to mend it, so that the
// fixture tears down a whole world.
TEST(SmallWorld, CheckFindsEachBrokenRule)
{
    using Undo = std::function<void()>;
    struct Case
    {
        const char* name;
        // It changes the laid world in place and returns the step that puts it back. That step may
        // hold references to the fixture and the world, so it has to run while both still exist.
        std::function<Undo(CBattleFixture&, SSmallWorld&)> breakIt;
        const char* expected; // part of the report
    };
    const Case cases[] = {
        {"a hero no user names",
         [](CBattleFixture& battle, SSmallWorld& world) {
             // The new hero has a player, but no user record names it as hero or companion.
             // Nothing was taken out of the world, so there is nothing to put back.
             battle.AddHero(world.players[1], D3DXVECTOR3(200.0f, 100.0f, 0.0f));
             return Undo([] {});
         },
         "no user's"},
        {"two users name one hero",
         [](CBattleFixture&, SSmallWorld& world) {
             // The host's user already names heroes[0] as its hero, so naming it here as the
             // second user's companion makes two claims on one hero.
             world.control->FindUser(kRealmUser)->m_CompanionId = static_cast<int32_t>(world.heroes[0]->id);
             return Undo([] {});
         },
         "named by two users"},
        {"a hero the soldier map lacks",
         [](CBattleFixture& battle, SSmallWorld& world) {
             // The pointer is kept before the erase, because the undo needs it to enter the hero
             // under its old id. The hero map is left alone, so the two maps disagree.
             CSoldier* hero = world.heroes[1];
             battle.Entities()->m_Soldiers.Erase(hero->id);
             return Undo([&battle, hero] { battle.Entities()->m_Soldiers.Set(hero->id, hero); });
         },
         "soldier map does not"},
        {"a soldier its player does not list",
         [](CBattleFixture&, SSmallWorld& world) {
             // The getter returns a const list. The cast and the reference let the case edit the
             // player's own list; a copy would leave the player unchanged.
             auto& listed = const_cast<A2Array<CSoldier*>&>(world.computer->GetHeroes());
             CSoldier* soldier = world.soldiers[2];
             listed.RemoveAt(listed.Find(soldier));
             return Undo([&listed, soldier] { listed.Add(soldier); });
         },
         "does not list it"},
        {"a worn item gone from the registry",
         [](CBattleFixture& battle, SSmallWorld& world) {
             // The hero goes on wearing the armour; only the registry's entry for its id is taken
             // away.
             CArtifact* item = world.armours[1];
             battle.Entities()->m_Artifacts.Erase(item->id);
             return Undo([&battle, item] { battle.Entities()->m_Artifacts.Set(item->id, item); });
         },
         "wears an item"},
        {"a squad member with another squad's id",
         [](CBattleFixture&, SSmallWorld& world) {
             // Any id other than the squad's own would do. The squad still lists the soldier, so
             // the two sides contradict each other.
             world.soldiers[0]->SetSquadId(4711);
             return Undo([] {});
         },
         "another squad's id"},
        {"a loot the manager does not hold",
         [](CBattleFixture& battle, SSmallWorld& world) {
             // This is a reference to the manager's own array, and index 0 is the single loot that
             // was laid. world.loot still points to the object, which lets the undo add it again.
             A2Array<CLootObject*>& loot = battle.Battle()->GetGameObjectManager()->GetLoot();
             loot.RemoveAt(0);
             return Undo([&loot, &world] { loot.Add(world.loot); });
         },
         "loot the manager does not hold"},
        {"a chest the manager does not hold",
         [](CBattleFixture& battle, SSmallWorld& world) {
             A2Array<CTreasureChest*>& chests = battle.Battle()->GetGameObjectManager()->GetChests();
             chests.RemoveAt(0);
             return Undo([&chests, &world] { chests.Add(world.chest); });
         },
         "chest the manager does not hold"},
    };
    CBattleFixture battle;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Each case starts from an emptied fixture, so leftovers without an undo, such as the
        // extra hero, do not reach the next one.
        battle.Reset();
        SSmallWorld world = small_world::LaySmallWorld(battle);
        // The world must pass before it is broken, or a fault already there could be taken for the
        // one the case makes.
        ASSERT_EQ(small_world::CheckSmallWorld(battle), "");
        const Undo undo = test.breakIt(battle, world);
        // The report is taken while the rule is still broken, before the undo.
        const std::string report = small_world::CheckSmallWorld(battle);
        // Only part of the report is matched, as one break may upset more than one rule. EXPECT is
        // used so that a mismatch still lets the undo below run.
        EXPECT_NE(report.find(test.expected), std::string::npos) << report;
        undo();
    }
}
