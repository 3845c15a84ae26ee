// Loot that lies for everybody (owner 0) on two machines: host A masters the
// sample map, B plays on it. Both heroes stand at one pile of gold and pick it
// within one round trip; the realm decides which of them takes it, and the
// other gets nothing. A pick asked for by a player who leaves before the
// answer leaves the pile for the others.
#include "tests/gamecontrol/support/TwoMachineFixture.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CLootObject.h"

#include <gtest/gtest.h>

namespace
{
using two_machines::SMachine;

constexpr int32_t kPile = 75;

class TwoMachineLoot : public two_machines::CTwoMachines
{
protected:
    TwoMachineLoot() : CTwoMachines(u"terep") {}

    // A's realm drops a pile of gold for everybody beside A's hero and
    // announces it; it lies once its flight is over.
    void DropSharedGold()
    {
        {
            CMachineTurn turn(a.world);
            const D3DXVECTOR3 at = a.LocalHero()->GetPosition();
            SLootItem gold{};
            gold.kind = LOOT_GOLD;
            gold.value = kPile;
            CLootObject* loot = a.battle->Battle()->GetGameObjectManager()->CreateLoot(
                gold, D3DXVECTOR2(at.x + 20.0f, at.y), D3DXVECTOR2(1.0f, 0.0f), nullptr, -1);
            ASSERT_NE(loot, nullptr);
            loot->SetOwner(0);
            m_loot = loot->id;
            a.control->GetLocalRealm()->SendAddLoot(loot);
        }
        ASSERT_TRUE(hub.Pump());
        RunFrames(40, 16.0f);
        for (SMachine* machine : {&a, &b})
        {
            CLootObject* loot = Loot(*machine);
            ASSERT_NE(loot, nullptr) << (machine == &a ? "A" : "B");
            ASSERT_TRUE(loot->IsPickupReady());
            EXPECT_EQ(loot->GetOwner(), 0u);
        }
    }
    CLootObject* Loot(SMachine& machine)
    {
        CMachineTurn turn(machine.world);
        return dynamic_cast<CLootObject*>(CActor::FindActor(SIDHolder(EID_LOOT, m_loot)));
    }
    static int32_t Gold(SMachine& machine)
    {
        CMachineTurn turn(machine.world);
        return machine.battle->Core()->GetProfile()->GetGameState()->gold;
    }
    // The machine's own hero uses the pile, as its walk to it ends.
    void Pick(SMachine& machine)
    {
        CLootObject* loot = Loot(machine);
        if (loot == nullptr)
            return;
        CMachineTurn turn(machine.world);
        loot->Interact(machine.LocalHero());
    }
    bool GoneEverywhere()
    {
        for (SMachine* machine : {&a, &b})
        {
            CLootObject* loot = Loot(*machine);
            if (loot != nullptr && loot->GetInteractionType() == INTERACTION_PICKUP)
                return false;
        }
        return true;
    }

    uint32_t m_loot = 0;
};

TEST_F(TwoMachineLoot, TwoPicksWithinOneRoundTripGiveThePileOnce)
{
    JoinAndLoad();
    ASSERT_FALSE(HasFatalFailure());
    struct Case
    {
        const char* name;
        bool bFirst;        // B's pick leaves before A's
        bool answerBetween; // the realm hears B before A's hero picks
        int32_t goldA;
        int32_t goldB;
    };
    const Case cases[] = {
        {"A picks, then B before it hears", false, false, kPile, 0},
        {"B picks, then A before B's pick arrives", true, false, kPile, 0},
        {"B picks and the realm answers before A picks", true, true, 0, kPile},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DropSharedGold();
        ASSERT_FALSE(HasFatalFailure());
        const int32_t beforeA = Gold(a);
        const int32_t beforeB = Gold(b);
        if (c.bFirst)
        {
            Pick(b);
            if (c.answerBetween)
            {
                ASSERT_TRUE(hub.Pump());
            }
            Pick(a);
        }
        else
        {
            Pick(a);
            Pick(b);
        }
        ASSERT_TRUE(hub.Pump());
        RunFrames(5, 16.0f);
        EXPECT_EQ(Gold(a) - beforeA, c.goldA);
        EXPECT_EQ(Gold(b) - beforeB, c.goldB);
        EXPECT_TRUE(GoneEverywhere());
    }
}

TEST_F(TwoMachineLoot, APickOfAPlayerWhoLeftBeforeTheAnswerLeavesThePile)
{
    JoinAndLoad();
    ASSERT_FALSE(HasFatalFailure());
    DropSharedGold();
    ASSERT_FALSE(HasFatalFailure());
    const int32_t beforeB = Gold(b);
    Pick(b);
    // B's pick and its leaving reach A together.
    hub.Drop(b.network);
    ASSERT_TRUE(hub.Pump());
    EXPECT_EQ(Gold(b), beforeB) << "nothing was decided for B";
    const int32_t beforeA = Gold(a);
    CLootObject* loot = Loot(a);
    ASSERT_NE(loot, nullptr) << "the pile lies for A";
    Pick(a);
    EXPECT_EQ(Gold(a) - beforeA, kPile);
}
} // namespace
