// Two machines, each with a world of its own, joined by the test transport:
// host A (user 1: server and realm master of the sample map) and client B.
// B joins and both load the sample map the way the game does; then what one
// machine does reaches the other's world through the real rows.
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/SUser.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "render/models/C2AnimHelper.h"
#include "render/models/E2AnimationType.h"
#include "skills/SActionContext.h"
#include "tests/gamecontrol/support/TwoMachineFixture.h"
#include "tests/support/TestArtifacts.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/CRandomLootLists.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTreasureChest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr const char16_t* kReplicationMap = u"terep";
using two_machines::SMachine;

class TwoMachineReplication : public two_machines::CTwoMachines
{
protected:
    TwoMachineReplication() : CTwoMachines(kReplicationMap) {}
};

// The units both machines list, by id: name, 2D place, hit points and the
// flags that are up.
struct SReplicationUnit
{
    std::u16string name;
    D3DXVECTOR2 at;
    float health = 0.0f;
    std::vector<int32_t> flags;
};

std::map<uint32_t, SReplicationUnit> ReplicationLivingUnits(const SMachine& machine)
{
    std::map<uint32_t, SReplicationUnit> units;
    for (const auto& entry : machine.Entities()->GetSoldiers())
    {
        CSoldier* unit = entry.second;
        if (!unit->IsAlive())
            continue;
        SReplicationUnit& view = units[entry.first];
        view.name = unit->GetName().GetBuffer();
        view.at = D3DXVECTOR2(unit->GetPosition().x, unit->GetPosition().y);
        view.health = unit->GetHealth();
        for (int32_t flag = 0; flag < CSoldier::kFlagCount; ++flag)
            if (unit->GetFlag(flag).on)
                view.flags.push_back(flag);
    }
    return units;
}

TEST_F(TwoMachineReplication, BJoinsAndBothMachinesLoadTheSampleMapWithTheSameUnits)
{
    JoinAndLoad();
    if (HasFatalFailure())
        return;
    std::map<uint32_t, std::u16string> unitsA;
    {
        CMachineTurn turn(a.world);
        for (const auto& entry : a.Entities()->GetSoldiers())
            unitsA[entry.first] = entry.second->GetName().GetBuffer();
    }
    CMachineTurn turn(b.world);
    std::map<uint32_t, std::u16string> unitsB;
    for (const auto& entry : b.Entities()->GetSoldiers())
        unitsB[entry.first] = entry.second->GetName().GetBuffer();
    EXPECT_EQ(unitsA, unitsB);
    ASSERT_EQ(unitsA.size(), 4u) << "two stalkers and the two heroes";
    EXPECT_EQ(unitsB[m_heroA], u"Ann");
    EXPECT_EQ(unitsB[m_heroB], u"Bo");
    EXPECT_TRUE(b.SoldierNamed(u"stalker_left") != nullptr && b.SoldierNamed(u"stalker_right") != nullptr);
}

// A player's order to walk goes from B's hero as SOLDIER_COMMAND to the
// realm on A, from B with B's hero and the point; the realm's row starts it
// on B's hero there. And the other way: A's hero walks, and the realm's
// SOLDIER_COMMAND moves A's hero on B along with it.
TEST_F(TwoMachineReplication, BsHeroWalksAndItsCommandReachesTheRealmOnA)
{
    JoinAndLoad();
    if (HasFatalFailure())
        return;
    const D3DXVECTOR2 target(320.0f, 260.0f);
    ASSERT_TRUE(Walk(b, target));
    ASSERT_TRUE(hub.Pump());
    {
        // The realm keeps the command it took from B as the last one sent for the unit.
        CMachineTurn turn(a.world);
        const SBattleCommand& heard = a.control->GetLocalRealm()->GetSoldierMessageInfo(m_heroB)->lastCommand;
        EXPECT_EQ(heard.Kind, SBattleCommand::KIND_MOVE);
        EXPECT_EQ(heard.UnitId, static_cast<int32_t>(m_heroB));
        EXPECT_EQ(heard.Point, target);
        const SBattleCommand& started = a.Entities()->GetHero(m_heroB)->GetCommand();
        EXPECT_EQ(started.Kind, SBattleCommand::KIND_MOVE) << "B's hero walks on A";
        EXPECT_EQ(started.Point, target);
    }

    const D3DXVECTOR2 targetA(150.0f, 420.0f);
    ASSERT_TRUE(Walk(a, targetA));
    RunFrames(200, 16.0f);
    D3DXVECTOR3 heroAOnA;
    D3DXVECTOR3 heroBOnA;
    {
        CMachineTurn turn(a.world);
        heroAOnA = a.LocalHero()->GetPosition();
        heroBOnA = a.Entities()->GetHero(m_heroB)->GetPosition();
    }
    // A walker stops a few units short of its point at most.
    EXPECT_LT(std::hypot(heroAOnA.x - targetA.x, heroAOnA.y - targetA.y), 5.0f) << "A's hero walked on A";
    CMachineTurn turn(b.world);
    const D3DXVECTOR3& at = b.LocalHero()->GetPosition();
    EXPECT_LT(std::hypot(at.x - target.x, at.y - target.y), 5.0f) << "B's hero walked on B";
    EXPECT_LT(std::hypot(heroBOnA.x - at.x, heroBOnA.y - at.y), 1.0f) << "B's hero walked on A";
    const D3DXVECTOR3& heroAOnB = b.Entities()->GetHero(m_heroA)->GetPosition();
    EXPECT_LT(std::hypot(heroAOnB.x - heroAOnA.x, heroAOnB.y - heroAOnA.y), 1.0f) << "A's hero walked on B";
}

// A's soldier is struck and killed on A; B hears of its death. A's full
// slice then leaves both worlds with the same living units, in the same
// places (within a unit), with the same hit points and flags.
TEST_F(TwoMachineReplication, ASoldierKilledOnAIsDeadOnBAndAFullSliceLeavesBothWorldsAlike)
{
    JoinAndLoad();
    if (HasFatalFailure())
        return;
    uint32_t struck = 0;
    uint32_t killed = 0;
    float fullHealth = 0.0f;
    float lastDamage = 0.0f;
    int32_t experience = 0;
    {
        CMachineTurn turn(a.world);
        CSoldier* left = a.SoldierNamed(u"stalker_left");
        CSoldier* right = a.SoldierNamed(u"stalker_right");
        ASSERT_TRUE(left != nullptr && right != nullptr);
        struck = right->id;
        killed = left->id;
        // No frame runs here: the stalker wakes as a hero coming near wakes
        // it, and the record its first command would make is asked for as
        // the units do.
        right->SetActivated(true);
        a.control->GetLocalRealm()->GetSoldierMessageInfo(struck);
        fullHealth = right->GetHealth();
        A2Array<SDamage> blow;
        blow.Add(SDamage{DAMAGE_TYPE_PHYSICAL, 15.0f});
        EXPECT_GT(right->ApplyDamage(blow, a.LocalHero(), false, true, 3, nullptr, 0, 1.0f), 0.0f);
        EXPECT_TRUE(right->IsAlive());
        blow[0].value = 1000.0f;
        left->ApplyDamage(blow, a.LocalHero(), false, true, 3, nullptr, 0, 1.0f);
        EXPECT_FALSE(left->IsAlive());
        lastDamage = left->GetLastDamage();
        experience = a.LocalHero()->GetExperience();
        EXPECT_GT(experience, 0) << "the kill is A's hero's";
    }
    ASSERT_TRUE(hub.Pump());
    {
        CMachineTurn turn(b.world);
        CSoldier* left = b.Entities()->GetSoldier(killed);
        ASSERT_NE(left, nullptr);
        EXPECT_FALSE(left->IsAlive()) << "the death reached B";
        EXPECT_EQ(left->GetLastDamage(), lastDamage) << "and the blow that caused it";
        // The kill's own stat change, the hero's experience.
        CHero* heroA = b.Entities()->GetHero(m_heroA);
        ASSERT_NE(heroA, nullptr);
        EXPECT_EQ(heroA->GetExperience(), experience) << "the hero's stat change reached B";
    }
    // A's next frame reports the struck stalker's hit points.
    float struckHealth = 0.0f;
    {
        CMachineTurn turn(a.world);
        struckHealth = a.Entities()->GetSoldier(struck)->GetHealth();
    }
    m_clock.AdvanceMilliseconds(16);
    ClientFrame(a, 16.0f);
    ASSERT_TRUE(hub.Pump());
    {
        CMachineTurn turn(b.world);
        EXPECT_EQ(b.Entities()->GetSoldier(struck)->GetHealth(), struckHealth) << "the hit's stat change reached B";
    }

    // The slice is built a while after the kill. No frame runs between: the
    // two heroes entered on one point, and each machine's separation pass
    // would push the other machine's hero, which no slice takes back.
    m_clock.AdvanceMilliseconds(100);
    // A stalker steps aside on A without a word to B: only the slice tells.
    const D3DXVECTOR3 aside(700.0f, 640.0f, 0.0f);
    {
        CMachineTurn turn(a.world);
        a.Entities()->GetSoldier(struck)->SetPosition(aside);
    }
    {
        CMachineTurn turn(a.world);
        a.control->GetLocalRealm()->SendGameSlice(2);
    }
    b.network->m_Calls.clear();
    ASSERT_TRUE(hub.Pump());

    std::map<uint32_t, SReplicationUnit> onA;
    {
        CMachineTurn turn(a.world);
        onA = ReplicationLivingUnits(a);
    }
    CMachineTurn turn(b.world);
    EXPECT_TRUE(b.network->m_Calls.empty()) << "B asked the realm for units it lacked";
    const std::map<uint32_t, SReplicationUnit> onB = ReplicationLivingUnits(b);
    ASSERT_EQ(onA.size(), 3u) << "the struck stalker and the two heroes";
    ASSERT_EQ(onB.size(), onA.size());
    for (const auto& [id, unitA] : onA)
    {
        const auto found = onB.find(id);
        ASSERT_NE(found, onB.end()) << "unit " << id << " is missing on B";
        const SReplicationUnit& unitB = found->second;
        EXPECT_EQ(unitB.name, unitA.name) << id;
        EXPECT_LT(std::hypot(unitB.at.x - unitA.at.x, unitB.at.y - unitA.at.y), 1.0f) << id;
        EXPECT_EQ(unitB.health, unitA.health) << id;
        EXPECT_EQ(unitB.flags, unitA.flags) << id;
    }
    EXPECT_LT(onB.at(struck).health, fullHealth) << "the blow's hit points came with the slice";
    EXPECT_LT(std::hypot(onB.at(struck).at.x - aside.x, onB.at(struck).at.y - aside.y), 1.0f)
        << "the stalker's place came with the slice";
}

// B loses its connection and answers yes to going on alone: B is user 1,
// hosts the server and the realm of its map, and its hero stands where it stood.
TEST_F(TwoMachineReplication, BLosesTheConnectionAndGoesOnAsHostOfItsMap)
{
    JoinAndLoad();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Walk(b, D3DXVECTOR2(260.0f, 330.0f)));
    RunFrames(60, 16.0f);
    D3DXVECTOR3 stood;
    {
        CMachineTurn turn(b.world);
        stood = b.LocalHero()->GetPosition();
        EXPECT_GT(stood.y, 210.0f) << "B's hero is on its way";
    }
    hub.Drop(b.network);
    ASSERT_TRUE(hub.Pump());
    {
        CMachineTurn turn(a.world);
        EXPECT_EQ(a.control->GetLocalServer()->FindUser(2), nullptr) << "A's server let B go";
        EXPECT_FALSE(a.control->GetLocalRealm()->IsRealmUser(2));
        EXPECT_EQ(a.Entities()->GetHero(m_heroB), nullptr) << "B's hero left A's map";
        EXPECT_NE(a.LocalHero(), nullptr);
    }
    {
        CMachineTurn turn(b.world);
        EXPECT_EQ(b.control->GetOwnUserId(), 2u) << "B waits for its player's answer";
        EXPECT_EQ(b.control->GetLocalServer(), nullptr);
        EXPECT_EQ(b.control->FindUser(1), nullptr) << "the host left B's game";
        EXPECT_EQ(b.Entities()->GetHero(m_heroA), nullptr) << "and took its hero along";
        // The question the lost connection raises; the player answers yes.
        b.control->OnDisconnectAnswer(0, true);
        EXPECT_EQ(b.control->GetOwnUserId(), 1u);
        CServerGameControl* server = b.control->GetLocalServer();
        ASSERT_NE(server, nullptr);
        EXPECT_TRUE(server->IsUserAccepted(1));
        ASSERT_NE(server->FindRealmOfUser(1), nullptr);
        EXPECT_EQ(server->FindRealmOfUser(1)->GetMaster(), 1u);
        ASSERT_NE(b.control->GetLocalRealm(), nullptr);
        EXPECT_TRUE(b.control->GetLocalRealm()->GetMapName().EqualsNoCase(kReplicationMap));
        EXPECT_TRUE(b.control->GetLocalRealm()->IsRealmUser(1));
        EXPECT_EQ(b.control->GetRealmMasterId(), 1u);
        ASSERT_NE(b.control->FindUser(1), nullptr);
        EXPECT_EQ(b.control->FindUser(1)->m_HeroId, static_cast<int32_t>(m_heroB));
        ASSERT_NE(b.LocalHero(), nullptr);
        EXPECT_EQ(b.LocalHero()->id, m_heroB);
        EXPECT_EQ(b.LocalHero()->GetPosition(), stood);
    }
    // B's game goes on alone: its hero finishes its walk.
    RunFrames(100, 16.0f);
    CMachineTurn turn(b.world);
    ASSERT_NE(b.LocalHero(), nullptr);
    const D3DXVECTOR3& at = b.LocalHero()->GetPosition();
    EXPECT_LT(std::hypot(at.x - 260.0f, at.y - 330.0f), 5.0f);
}
// B drops an item from its bag: the realm numbers the drop and both
// machines lay the same loot, with the same item, where B's hero stands.
TEST_F(TwoMachineReplication, BsDroppedItemLiesAsTheSameLootOnBothMachines)
{
    JoinAndLoad();
    if (HasFatalFailure())
        return;
    for (SMachine* machine : {&a, &b})
    {
        CMachineTurn turn(machine->world);
        CMainCore* core = machine->battle->Core();
        if (core->GetArtifactPropertiesMap() == nullptr)
            core->SetArtifactPropertiesMap(new CArtifactPropertiesMap());
        DefineTestArtifact(*core->GetArtifactPropertiesMap(), u"Reed_Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING,
                           1, 1);
    }
    D3DXVECTOR2 dropped;
    {
        CMachineTurn turn(b.world);
        CCharacterProfile* profile = b.battle->Core()->GetProfile();
        CArtifact* ring = MakeTestArtifact(*b.battle->Core()->GetArtifactPropertiesMap(), u"Reed_Ring");
        SInventoryIndex place(1, -1);
        place.cell = profile->HeroInventory.FindPlace(ring, place, 0);
        ASSERT_GE(place.cell, 0);
        profile->HeroInventory.PlaceItem(place, ring);
        const D3DXVECTOR3& at = b.LocalHero()->GetPosition();
        dropped = D3DXVECTOR2(at.x, at.y);
        ASSERT_TRUE(profile->HeroInventory.DropItem(ring, false, true));
        EXPECT_FALSE(profile->HeroInventory.Contains(ring));
    }
    ASSERT_TRUE(hub.Pump());
    // Each machine's loot of the ring: id, owner, where it flies from and to.
    struct SLootView
    {
        uint32_t id;
        uint32_t owner;
        D3DXVECTOR2 from;
        D3DXVECTOR2 to;
        bool operator==(const SLootView&) const = default;
    };
    std::vector<SLootView> seen[2];
    int32_t side = 0;
    for (SMachine* machine : {&a, &b})
    {
        CMachineTurn turn(machine->world);
        CGameObjectManager* objects = machine->battle->Battle()->GetGameObjectManager();
        const CCharacterProfile* profile = machine->battle->Core()->GetProfile();
        for (CLootObject* loot : objects->GetLoot())
        {
            const CArtifact* item = profile->FindArtifact(static_cast<uint32_t>(loot->GetEntry().value));
            if (item != nullptr && item->GetProperties() != nullptr && item->GetProperties()->name == u"Reed_Ring")
                seen[side].push_back({loot->id, loot->GetOwner(), loot->GetStart(), loot->GetTarget()});
        }
        ++side;
    }
    ASSERT_EQ(seen[0].size(), 1u) << "the ring lies on A";
    EXPECT_EQ(seen[1], seen[0]) << "and as the same loot on B";
    EXPECT_EQ(seen[0][0].owner, 0u) << "a ring anybody may take";
    EXPECT_LT(std::hypot(seen[0][0].from.x - dropped.x, seen[0][0].from.y - dropped.y), 1.0f);
}

// B's hero opens the sample map's chest: the realm on A runs the opening,
// and both machines end with the chest open and the same loot lying out.
TEST_F(TwoMachineReplication, AChestOpenedByBIsOpenWithTheSameLootOnBothMachines)
{
    JoinAndLoad();
    if (HasFatalFailure())
        return;
    for (SMachine* machine : {&a, &b})
    {
        // The chest's loot list as the data gives it: one wayfarer's charm.
        CMachineTurn turn(machine->world);
        CMainCore* core = machine->battle->Core();
        auto* lists = new CRandomLootLists(GetBaseDirectory() + u"Cfg\\Artifact\\loottypes.cfg");
        lists->Load();
        core->SetRandomLootLists(lists);
        ASSERT_NE(lists->Find(HashName(u"terep_chest")), nullptr);
        if (core->GetArtifactPropertiesMap() == nullptr)
            core->SetArtifactPropertiesMap(new CArtifactPropertiesMap());
        DefineTestArtifact(*core->GetArtifactPropertiesMap(), u"wayfarer_charm", ARTIFACT_TYPE_RING,
                           ARTIFACT_SUBTYPE_RING, 1, 1);
    }
    for (SMachine* machine : {&a, &b})
    {
        // The chest model's clips as its file gives them, which the render
        // core answers in the game (no test world loads models): idle
        // 1200 ms; "open" 600 ms, the lid's event at 300 ms.
        CMachineTurn turn(machine->world);
        CGameObjectManager* objects = machine->battle->Battle()->GetGameObjectManager();
        ASSERT_EQ(objects->GetChests().GetCount(), 1);
        auto* clips = new CAnimActor::AnimationSet();
        S2AnimationDescriptor idle;
        idle.nAnimationType = ANIM_IDLE;
        idle.nLength = 1200;
        clips->GetOrAdd(ANIM_IDLE).Add(idle);
        S2AnimationDescriptor open;
        open.nAnimationType = ANIM_SPECIAL;
        open.nLength = 600;
        open.aEvents.Add(300);
        open.nNameHash = static_cast<int32_t>(HashName(u"open"));
        clips->GetOrAdd(ANIM_SPECIAL).Add(open);
        machine->battle->Battle()->SetModelAnimations(objects->GetChests()[0]->GetObjectModelId(), clips);
        objects->OnModelLoaded(nullptr);
    }
    uint32_t chestId = 0;
    {
        CMachineTurn turn(b.world);
        A2Array<CTreasureChest*>& chests = b.battle->Battle()->GetGameObjectManager()->GetChests();
        ASSERT_EQ(chests.GetCount(), 1);
        CTreasureChest* chest = chests[0];
        ASSERT_EQ(chest->GetState(), CTreasureChest::STATE_CLOSED);
        chestId = chest->id;
        b.LocalHero()->InteractWith(SIDHolder(*chest));
        EXPECT_EQ(b.LocalHero()->GetCommand().Kind, SBattleCommand::KIND_INTERACT);
    }
    // Each machine's loot: id, owner, the item's name, where it flies from
    // and to. The item's own number is each machine's profile's.
    struct SLootView
    {
        uint32_t id;
        uint32_t owner;
        std::u16string item;
        D3DXVECTOR2 from;
        D3DXVECTOR2 to;
        bool operator==(const SLootView&) const = default;
    };
    const auto lootOn = [](const SMachine& machine) {
        std::vector<SLootView> seen;
        const CCharacterProfile* profile = machine.battle->Core()->GetProfile();
        for (CLootObject* loot : machine.battle->Battle()->GetGameObjectManager()->GetLoot())
        {
            const CArtifact* item = loot->GetEntry().kind == LOOT_ARTIFACT
                                        ? profile->FindArtifact(static_cast<uint32_t>(loot->GetEntry().value))
                                        : nullptr;
            const std::u16string name = item != nullptr && item->GetProperties() != nullptr
                                            ? std::u16string(item->GetProperties()->name.GetBuffer())
                                            : std::u16string();
            seen.push_back({loot->id, loot->GetOwner(), name, loot->GetStart(), loot->GetTarget()});
        }
        return seen;
    };
    // The chest's state and whether it can still be used.
    const auto chestOn = [chestId](const SMachine& machine) {
        for (CTreasureChest* chest : machine.battle->Battle()->GetGameObjectManager()->GetChests())
            if (chest->id == chestId)
                return std::make_pair(chest->GetState(), chest->GetInteractionType() != 0);
        return std::make_pair(-1, false);
    };
    // The hero walks some 250 units at 100 a second, turns and opens; the lid
    // takes 600 ms.
    RunFrames(300, 16.0f);
    if (HasFatalFailure())
        return;
    std::vector<SLootView> onA;
    std::vector<SLootView> onB;
    D3DXVECTOR3 openerOnA;
    {
        CMachineTurn turn(a.world);
        EXPECT_EQ(chestOn(a), std::make_pair(static_cast<int32_t>(CTreasureChest::STATE_OPENED), false))
            << "the chest is open and used on A";
        onA = lootOn(a);
        openerOnA = a.Entities()->GetHero(m_heroB)->GetPosition();
    }
    {
        CMachineTurn turn(b.world);
        const D3DXVECTOR3& opener = b.LocalHero()->GetPosition();
        EXPECT_LT(std::hypot(opener.x - openerOnA.x, opener.y - openerOnA.y), 1.0f) << "B's hero stands alike";
        EXPECT_EQ(chestOn(b), std::make_pair(static_cast<int32_t>(CTreasureChest::STATE_OPENED), false)) << "and on B";
        onB = lootOn(b);
    }
    // Every player's hero gets a charm of its own; A's own is not told to B.
    ASSERT_EQ(onA.size(), 2u);
    std::vector<SLootView> forBOnA;
    for (const SLootView& view : onA)
    {
        EXPECT_EQ(view.item, u"wayfarer_charm");
        EXPECT_TRUE(view.owner == m_heroA || view.owner == m_heroB) << view.owner;
        if (view.owner == m_heroB)
            forBOnA.push_back(view);
    }
    ASSERT_EQ(forBOnA.size(), 1u);
    EXPECT_EQ(onB, forBOnA) << "B's charm lies as the same loot on both machines";
}
} // namespace
