// The quick loop of two copies playing together, in one process: host A and
// client B on the sample map through the test transport, the co-op script of
// the two-process runs (walk, each hero kills one stalker, B opens the chest
// and takes its loot, then quiet frames), and both copies' units compared as
// the two-process runs compare their dumps.
#include "foundation/HashName.h"
#include "gamedata/keywords/ConditionEnums.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "render/models/C2AnimHelper.h"
#include "render/models/E2AnimationType.h"
#include "skills/SActionContext.h"
#include "tests/gamecontrol/support/TwoMachineFixture.h"
#include "tests/gamecontrol/support/UnitStateDump.h"
#include "tests/support/TestArtifacts.h"
#include "world/actors/CActor.h"
#include "world/CGameObjectManager.h"
#include "world/CRandomLootLists.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTreasureChest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
using two_machines::SMachine;

// Clips the render core answers in the game (no test world loads models):
// the fighters' swing strikes at 150 ms; the chest's lid event is at 300 ms.
const std::vector<CBattleFixture::SClip> kCoopFighterClips = {
    {ANIM_IDLE, 1000, {}},
    {ANIM_RUN, 600, {}},
    {ANIM_ATTACK_NORMAL, 400, {150, 300}},
    {ANIM_DEATH, 500, {}},
};

// How near a hero stands to the stalker it strikes.
constexpr float kCoopReach = 60.0f;


class TwoMachineCoop : public two_machines::CTwoMachines
{
protected:
    TwoMachineCoop() : CTwoMachines(u"terep") {}

    // Both machines read the chest's loot list and the charm as the data gives them.
    void GiveBothMachinesTheLootAndTheClips()
    {
        for (SMachine* machine : {&a, &b})
        {
            CMachineTurn turn(machine->world);
            CMainCore* core = machine->battle->Core();
            auto* lists = new CRandomLootLists(GetBaseDirectory() + u"Cfg\\Artifact\\loottypes.cfg");
            lists->Load();
            core->SetRandomLootLists(lists);
            if (core->GetArtifactPropertiesMap() == nullptr)
                core->SetArtifactPropertiesMap(new CArtifactPropertiesMap());
            DefineTestArtifact(*core->GetArtifactPropertiesMap(), u"wayfarer_charm", ARTIFACT_TYPE_RING,
                               ARTIFACT_SUBTYPE_RING, 1, 1);
            for (const auto& entry : machine->Entities()->GetSoldiers())
                machine->battle->GiveAnimations(entry.second, 77, kCoopFighterClips);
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
    }

    // The machine's own hero told to attack the soldier, as a held click on it does.
    static bool Attack(SMachine& machine, uint32_t target)
    {
        CMachineTurn turn(machine.world);
        CHero* hero = machine.LocalHero();
        SBattleCommand attack(SBattleCommand::KIND_ATTACK, 0);
        attack.UnitId = static_cast<int32_t>(hero->id);
        attack.Target = SIDHolder(EID_SOLDIER, target);
        return hero->GiveCommand(attack);
    }

    static bool AliveOn(SMachine& machine, uint32_t id)
    {
        CMachineTurn turn(machine.world);
        CSoldier* soldier = machine.Entities()->GetSoldier(id);
        return soldier != nullptr && soldier->IsAlive();
    }

    static uint32_t SoldierId(SMachine& machine, const char16_t* name)
    {
        CMachineTurn turn(machine.world);
        CSoldier* soldier = machine.SoldierNamed(name);
        return soldier != nullptr ? soldier->id : 0;
    }

    // Frames until the condition holds (checked between frames); false when it never did.
    bool FramesUntil(const std::function<bool()>& done, int32_t limit)
    {
        for (int32_t frame = 0; frame < limit; ++frame)
        {
            if (done())
                return true;
            RunFrames(1, 16.0f);
            if (HasFatalFailure())
                return false;
        }
        return done();
    }

    std::vector<unitdump::SUnitState> Dump(SMachine& machine)
    {
        CMachineTurn turn(machine.world);
        return unitdump::DumpUnits(*machine.Entities(), machine.control);
    }
};

TEST_F(TwoMachineCoop, BothHeroesFightTheChestIsOpenedByBAndBothCopiesConverge)
{
    JoinAndLoad();
    if (HasFatalFailure())
        return;
    GiveBothMachinesTheLootAndTheClips();
    if (HasFatalFailure())
        return;
    const uint32_t left = SoldierId(a, u"stalker_left");
    const uint32_t right = SoldierId(a, u"stalker_right");
    ASSERT_TRUE(left != 0 && right != 0);
    ASSERT_EQ(SoldierId(b, u"stalker_left"), left);

    // Both walk towards the stalkers, then A fights the left one and B the right.
    ASSERT_TRUE(Walk(a, D3DXVECTOR2(700.0f, 700.0f)));
    ASSERT_TRUE(Walk(b, D3DXVECTOR2(740.0f, 720.0f)));
    RunFrames(200, 16.0f);
    ASSERT_TRUE(Attack(a, left));
    ASSERT_TRUE(Attack(b, right));
    ASSERT_TRUE(hub.Pump());
    {
        // B's order reached the realm on A with B's hero and its target.
        CMachineTurn turn(a.world);
        const SBattleCommand& heard = a.control->GetLocalRealm()->GetSoldierMessageInfo(m_heroB)->lastCommand;
        EXPECT_EQ(heard.Kind, SBattleCommand::KIND_ATTACK);
        EXPECT_EQ(heard.Target.id, right);
    }
    // The test's heroes carry no attack skill (no skill tree is loaded): the
    // realm on A strikes for them as a swing would, a blow of 15 every 30
    // frames once the hero has walked into reach and stands, and the rows
    // carry every hit and death to B.
    int32_t frame = 0;
    ASSERT_TRUE(FramesUntil(
        [&] {
            CMachineTurn turn(a.world);
            for (auto [target, attacker] : {std::pair{left, m_heroA}, std::pair{right, m_heroB}})
            {
                CSoldier* soldier = a.Entities()->GetSoldier(target);
                CHero* hero = a.Entities()->GetHero(attacker);
                if (frame % 30 != 0 || soldier == nullptr || !soldier->IsAlive() || hero == nullptr ||
                    hero->IsMoving())
                    continue;
                const D3DXVECTOR3 way = soldier->GetPosition() - hero->GetPosition();
                if (std::hypot(way.x, way.y) > kCoopReach)
                    continue;
                soldier->SetActivated(true);
                A2Array<SDamage> blow;
                blow.Add(SDamage{DAMAGE_TYPE_PHYSICAL, 15.0f});
                soldier->ApplyDamage(blow, hero, false, true, 3, nullptr, 0, 1.0f);
            }
            const bool leftAlive = a.Entities()->GetSoldier(left) != nullptr && a.Entities()->GetSoldier(left)->IsAlive();
            const bool rightAlive =
                a.Entities()->GetSoldier(right) != nullptr && a.Entities()->GetSoldier(right)->IsAlive();
            ++frame;
            return !leftAlive && !rightAlive;
        },
        1500))
        << "A's stalker alive " << AliveOn(a, left) << ", B's " << AliveOn(a, right);
    ASSERT_TRUE(hub.Pump());
    EXPECT_FALSE(AliveOn(b, left)) << "the deaths reached B";
    EXPECT_FALSE(AliveOn(b, right));

    // B opens the chest; its charm drops for B's hero, and B takes it.
    uint32_t chestId = 0;
    {
        CMachineTurn turn(b.world);
        CTreasureChest* chest = b.battle->Battle()->GetGameObjectManager()->GetChests()[0];
        chestId = chest->id;
        b.LocalHero()->InteractWith(SIDHolder(*chest));
    }
    const auto bsCharm = [this]() -> CLootObject* {
        for (CLootObject* loot : b.battle->Battle()->GetGameObjectManager()->GetLoot())
            if (loot->GetOwner() == m_heroB || loot->GetOwner() == 0)
                return loot;
        return nullptr;
    };
    ASSERT_TRUE(FramesUntil(
        [&] {
            CMachineTurn turn(b.world);
            // It flies out first; it can be picked up once it lies.
            return bsCharm() != nullptr && bsCharm()->GetInteractionType() == INTERACTION_PICKUP &&
                   bsCharm()->IsPickupReady();
        },
        1000))
        << "B's charm lies out";
    // B's hero steps well away from the charm, then B clicks it: the hero
    // walks back to it on both copies, A's realm sends the use to B, and B's
    // hero takes it.
    D3DXVECTOR2 charmAt;
    {
        CMachineTurn turn(b.world);
        charmAt = D3DXVECTOR2(bsCharm()->GetPosition().x, bsCharm()->GetPosition().y);
    }
    ASSERT_TRUE(Walk(b, charmAt + D3DXVECTOR2(150.0f, 0.0f)));
    RunFrames(150, 16.0f);
    uint32_t charmLoot = 0;
    {
        CMachineTurn turn(b.world);
        const D3DXVECTOR3 at = b.LocalHero()->GetPosition();
        ASSERT_GT(std::hypot(at.x - charmAt.x, at.y - charmAt.y), 100.0f) << "B's hero stands out of reach";
        charmLoot = bsCharm()->id;
        b.LocalHero()->InteractWith(SIDHolder(*bsCharm()));
        EXPECT_EQ(b.LocalHero()->GetCommand().Kind, SBattleCommand::KIND_INTERACT) << "the click walks the hero";
    }
    const uint32_t charm = HashName(u"wayfarer_charm");
    EXPECT_TRUE(FramesUntil(
        [&] {
            CMachineTurn turn(b.world);
            return b.battle->Core()->GetProfile()->HeroInventory.FindItemOfType(charm, true) != nullptr;
        },
        600))
        << "the charm is in B's bag";
    // Then nobody gives input: the chest's lid has come down open on both.
    RunFrames(300, 16.0f);
    for (SMachine* machine : {&a, &b})
    {
        CMachineTurn turn(machine->world);
        bool opened = false;
        for (CTreasureChest* chest : machine->battle->Battle()->GetGameObjectManager()->GetChests())
            opened = opened || (chest->id == chestId && chest->GetState() == CTreasureChest::STATE_OPENED);
        EXPECT_TRUE(opened) << "the chest stands open on " << (machine == &a ? "A" : "B");
        EXPECT_EQ(CActor::FindActor(SIDHolder(EID_LOOT, charmLoot)), nullptr)
            << "the taken charm is gone from the ground on " << (machine == &a ? "A" : "B");
    }

    const std::vector<unitdump::SUnitState> onA = Dump(a);
    const std::vector<unitdump::SUnitState> onB = Dump(b);
    int32_t heroes = 0;
    for (const unitdump::SUnitState& unit : onA)
        heroes += (unit.id == m_heroA && unit.owner == 1) || (unit.id == m_heroB && unit.owner == 2) ? 1 : 0;
    EXPECT_EQ(heroes, 2) << "both heroes stand on A under their users\n" << unitdump::FormatUnits(onA);
    // A command that ends by itself (the target reached or dead) ends with
    // the stop its deciding machine sends, so both copies place every
    // standing unit alike.
    EXPECT_EQ(unitdump::FirstDifference(onA, onB), "")
        << "A:\n" << unitdump::FormatUnits(onA) << "B:\n" << unitdump::FormatUnits(onB);
}
} // namespace
