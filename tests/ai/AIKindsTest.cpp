// The AI factory's classes per AI type and the small kinds' own rules.
#include "ai/CAI_Companion.h"
#include "ai/CAI_CowardFollower.h"
#include "ai/CAI_Kukac.h"
#include "ai/CAI_LakeSnake.h"
#include "ai/CAI_PlainKinds.h"
#include "ai/SoldierAIFactory.h"
#include "ai/bosses/CAI_AutomatedSentinelMechanism.h"
#include "ai/bosses/CAI_AutomatedTurretDistributor.h"
#include "ai/bosses/CAI_BrainBreeder.h"
#include "ai/bosses/CAI_Bumblebee_Ornithopter.h"
#include "ai/bosses/CAI_Domovoy.h"
#include "ai/bosses/CAI_Finalboss_KennelGate.h"
#include "ai/bosses/CAI_Finalboss_OrniConst.h"
#include "ai/bosses/CAI_Finalboss_Tower.h"
#include "ai/bosses/CAI_Gargoyle.h"
#include "ai/bosses/CAI_RadidBoss.h"
#include "ai/bosses/CAI_TheDoomsdayAutomaton.h"
#include "tests/support/BattleFixture.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <typeindex>
#include <typeinfo>

namespace
{
// Checks which AI class the factory builds for a type number, then two rules of the small kinds:
// how far CAI_Kukac may turn and how fast CAI_CowardFollower catches up. Each test sets up its own
// battle, places units and calls the AI directly, with no battle update between a call and its
// check. The AIs live in a unique_ptr or on the stack of the test and are not handed to the unit
// as its controller.
TEST(AIKinds, TheFactoryBuildsTheClassOfEachType)
{
    CBattleFixture battle;
    CSoldier* unit = battle.AddSoldier(battle.AddPlayer(true), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    const std::type_index base(typeid(CSoldierAIBase));
    struct Case
    {
        int32_t type;
        std::type_index expected;
    };
    // The boss AIs (11-23) have their own classes; 24 and beyond build the base.
    const Case cases[] = {
        {0, base},
        {1, typeid(CAI_Frog_charge)},
        {2, typeid(CAI_Frog_cannon)},
        {3, typeid(CAI_Tankenstein)},
        {6, typeid(CAI_LakeSnake)},
        {7, typeid(CAI_Companion)},
        {8, typeid(CAI_ChimneySweep)},
        {9, typeid(CAI_Kukac)},
        {10, typeid(CAI_CowardFollower)},
        {11, typeid(CAI_Domovoy)},
        {12, typeid(CAI_RadidBoss)},
        {13, typeid(CAI_Gargoyle)},
        {14, typeid(CAI_BrainBreeder)},
        {15, typeid(CAI_AutomatedSentinelMechanism)},
        {16, typeid(CAI_AutomatedTurretDistributor)},
        {17, typeid(CAI_TheDoomsdayAutomaton)},
        {18, typeid(CAI_Bumblebee_Ornithopter)},
        {19, typeid(CAI_Finalboss_Tower)},
        {20, typeid(CAI_Finalboss_Repair_Tower)},
        {21, typeid(CAI_Finalboss_Shield_Tower)},
        {22, typeid(CAI_Finalboss_KennelGate)},
        {23, typeid(CAI_Finalboss_OrniConst)},
        {24, base},
        {25, base},
        {-1, base},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CSoldierAIBase> ai(CreateSoldierAI(unit, c.type));
        ASSERT_NE(ai, nullptr) << c.type;
        // typeid of the object gives its exact class, so a class derived from the expected one
        // fails here, where a dynamic_cast would let it pass.
        EXPECT_EQ(std::type_index(typeid(*ai)), c.expected) << c.type;
        EXPECT_EQ(ai->GetAIType(), c.type);
        EXPECT_EQ(ai->GetSoldier(), unit);
    }
    // Types 4 and 5 give no AI at all, unlike 25 or -1, which fall back to the base class; a
    // caller has to reckon with null.
    EXPECT_EQ(CreateSoldierAI(unit, 4), nullptr);
    EXPECT_EQ(CreateSoldierAI(unit, 5), nullptr);
}

TEST(AIKinds, AKukacTurnsAtMostSixTenthsOfARadianFromItsFirstFacing)
{
    CBattleFixture battle;
    CSoldier* unit = battle.AddSoldier(battle.AddPlayer(true), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    unit->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    // The AI has to be built while the unit faces (1, 0), because that facing, angle 0, becomes
    // the middle of the limit. Built after the next turn, it would measure 0.6 from a quarter turn
    // instead.
    CAI_Kukac ai(unit);
    // Its later turns do not move the limit.
    unit->SetDirection(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    struct Case
    {
        D3DXVECTOR2 wanted;
        float angle; // of the answer
    };
    const Case cases[] = {
        {{-1.0f, 0.0f}, 0.6f},          // behind: turned the short way (either side is half a turn)
        {{0.0f, 1.0f}, 0.6f},           // left
        {{0.0f, -1.0f}, -0.6f},         // right
        {{std::cos(0.3f), std::sin(0.3f)}, 0.3f}, // inside the limit: kept
    };
    for (const Case& c : cases)
    {
        D3DXVECTOR2 direction = c.wanted;
        ai.AdjustFacing(direction);
        const float angle = std::atan2(direction.y, direction.x);
        // Only the size is compared for every row: the wish (-1, 0) lies exactly half a turn away,
        // so both 0.6 and -0.6 are right answers.
        EXPECT_NEAR(std::fabs(angle), std::fabs(c.angle), 1e-5f) << c.wanted.x << "," << c.wanted.y;
        // The sign is checked where the row names one side, for -0.6 and 0.3. Both sides of the
        // comparison come from the same literal, so the exact float test holds.
        if (c.angle != 0.6f)
        {
            EXPECT_NEAR(angle, c.angle, 1e-5f);
        }
        EXPECT_NEAR(std::sqrt(direction.x * direction.x + direction.y * direction.y), 1.0f, 1e-5f);
    }
}

// Opens the catch-up step to the test and sets the followed unit's id directly, without the AI
// having to find a leader first.
class CCowardProbe : public CAI_CowardFollower
{
public:
    using CAI_CowardFollower::CAI_CowardFollower;
    using CAI_CowardFollower::UpdateCatchUpSpeed;
    void Follow(uint32_t id) { followId = id; }
};

TEST(AIKinds, ACowardFollowerCatchesUpInProportionToTheSquaredDistance)
{
    CBattleFixture battle;
    CPlayer* player = battle.AddPlayer(true);
    CSoldier* leader = battle.AddSoldier(player, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    struct Case
    {
        float distanceSq;
        float factor;
    };
    // 0.333 x 450 squared = 67432.5.
    const Case cases[] = {{67432.5f, 1.0f}, {134865.0f, 2.0f}, {0.25f, 0.0f}};
    for (const Case& c : cases)
    {
        // The leader stands at the origin, so the root of the wanted square is the x position:
        // 67432.5 gives about 259.7. Twice that square gives factor 2, so the factor is not capped
        // at 1. At 0.25 the plain proportion would be about 0.0000037, which the tolerance takes
        // as 0.
        CSoldier* unit = battle.AddSoldier(player, D3DXVECTOR3(std::sqrt(c.distanceSq), 0.0f, 0.0f));
        CCowardProbe ai(unit);
        ai.Follow(leader->id);
        ai.UpdateCatchUpSpeed();
        EXPECT_NEAR(unit->GetCatchUpSpeed(), c.factor, 1e-4f) << c.distanceSq;
    }
}
} // namespace
