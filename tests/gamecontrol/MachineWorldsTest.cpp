// Two machines' worlds in one process take turns: each keeps its own main
// core, units, actors, id counters, event handlers and component pools, and
// what the process held before comes back when the last turn ends.
#include "app/main/CMainCore.h"
#include "foundation/CEventHandler.h"
#include "foundation/CIDHolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/MachineWorlds.h"
#include "units/components/CComponentPool.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Runs two battles in one process by switching the process-wide state between them. A CMachineTurn
// works as a scope: while it lives its world is the current one, and when it ends the state from
// before returns. The test builds one battle per world, alternates between them for three rounds
// and takes each down inside its own turn. Handlers that count their calls, one registered in
// world A and one outside both worlds, show which state an event reached.
class CCountingHandler : public CEventHandler
{
public:
    void OnEvent(E2Event, uint64_t, void*) override { ++calls; }
    int32_t calls = 0;
};

TEST(MachineWorlds, TwoBattlesKeepTheirOwnWorldsAndTheProcessGetsItsStateBack)
{
    const CMainCore* before = CMainCore::FindInstance();
    CCountingHandler processHandler;
    CEventHandler::Register(&processHandler, static_cast<E2Event>(1));

    CMachineWorld a;
    CMachineWorld b;
    // Held by pointer because each battle has to be made in one turn and destroyed in a later one,
    // which a plain local could not do.
    std::unique_ptr<CBattleFixture> battleA;
    std::unique_ptr<CBattleFixture> battleB;
    CCountingHandler handlerA;
    uint32_t soldierA = 0;
    uint32_t soldierB = 0;
    {
        CMachineTurn turn(a);
        EXPECT_EQ(CMainCore::FindInstance(), nullptr) << "a new world starts empty";
        battleA = std::make_unique<CBattleFixture>();
        soldierA = battleA->AddMelee(battleA->AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f))->id;
        // This second soldier, without a player, gives A two soldiers against B's one, so the
        // counts in the rounds below tell the worlds apart.
        battleA->AddMelee(nullptr, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
        CEventHandler::Register(&handlerA, static_cast<E2Event>(1));
    }
    {
        CMachineTurn turn(b);
        EXPECT_EQ(CMainCore::FindInstance(), nullptr) << "A's core is parked";
        EXPECT_TRUE(CActor::GetActorRegistry().IsEmpty());
        battleB = std::make_unique<CBattleFixture>();
        soldierB = battleB->AddMelee(battleB->AddPlayer(), D3DXVECTOR3(200.0f, 200.0f, 0.0f))->id;
        CEventHandler::RaiseEvent(static_cast<E2Event>(1));
    }
    EXPECT_EQ(handlerA.calls, 0) << "B's event reached A's handler";
    EXPECT_EQ(processHandler.calls, 0) << "B's event reached the process's handler";
    // Equal ids make the later look-ups meaningful: the same id finds a soldier at x 100 in A and
    // one at x 200 in B.
    EXPECT_EQ(soldierA, soldierB) << "each world counts its own ids";
    EXPECT_NE(a.Core(), b.Core());

    // Several rounds show that a world survives being parked repeatedly. A raises the event once
    // per round, which makes the three calls checked afterwards.
    for (int32_t round = 0; round < 3; ++round)
    {
        {
            CMachineTurn turn(a);
            EXPECT_EQ(CMainCore::FindInstance(), a.Core());
            EXPECT_EQ(CMainCore::FindEntityManager()->GetSoldiers().GetCount(), 2);
            EXPECT_EQ(CActor::FindActor(SIDHolder(EID_SOLDIER, soldierA))->GetPosition().x, 100.0f);
            EXPECT_NE(GetComponentPool(0), nullptr);
            battleA->RunUnitFrame(16.0f);
            CEventHandler::RaiseEvent(static_cast<E2Event>(1));
        }
        {
            CMachineTurn turn(b);
            EXPECT_EQ(CMainCore::FindEntityManager()->GetSoldiers().GetCount(), 1);
            EXPECT_EQ(CActor::FindActor(SIDHolder(EID_SOLDIER, soldierB))->GetPosition().x, 200.0f);
            battleB->RunUnitFrame(16.0f);
        }
    }
    EXPECT_EQ(handlerA.calls, 3);

    {
        CMachineTurn turn(a);
        // Has to happen in A's turn, since the handler was registered there and is not in the list
        // of any other state.
        CEventHandler::Unregister(&handlerA, static_cast<E2Event>(1));
        // Destroyed while A is current, so that the teardown meets A's core and units and not
        // those of B or the process.
        battleA.reset();
    }
    {
        CMachineTurn turn(b);
        battleB.reset();
    }
    EXPECT_EQ(CMainCore::FindInstance(), before);
    CEventHandler::RaiseEvent(static_cast<E2Event>(1));
    EXPECT_EQ(processHandler.calls, 1) << "the process's own handler is back";
    // The handler is a local variable, so it must be taken out before the test returns, or the
    // process would keep a pointer to an object that is gone.
    CEventHandler::Unregister(&processHandler, static_cast<E2Event>(1));
}
} // namespace
