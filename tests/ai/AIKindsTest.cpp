// The AI factory's classes per AI type and the small kinds' own rules.
#include "ai/CAI_Companion.h"
#include "ai/CAI_CowardFollower.h"
#include "ai/CAI_Kukac.h"
#include "ai/CAI_LakeSnake.h"
#include "ai/CAI_PlainKinds.h"
#include "ai/SoldierAIFactory.h"
#include "tests/support/BattleFixture.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <typeindex>
#include <typeinfo>

namespace
{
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
    // The boss AIs (11-23) build the base until their classes join.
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
        {11, base}, {12, base}, {13, base}, {14, base}, {15, base}, {16, base}, {17, base},
        {18, base}, {19, base}, {20, base}, {21, base}, {22, base}, {23, base},
        {24, base},
        {25, base},
        {-1, base},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CSoldierAIBase> ai(CreateSoldierAI(unit, c.type));
        ASSERT_NE(ai, nullptr) << c.type;
        EXPECT_EQ(std::type_index(typeid(*ai)), c.expected) << c.type;
        EXPECT_EQ(ai->GetAIType(), c.type);
        EXPECT_EQ(ai->GetSoldier(), unit);
    }
    EXPECT_EQ(CreateSoldierAI(unit, 4), nullptr);
    EXPECT_EQ(CreateSoldierAI(unit, 5), nullptr);
}

TEST(AIKinds, AKukacTurnsAtMostSixTenthsOfARadianFromItsFirstFacing)
{
    CBattleFixture battle;
    CSoldier* unit = battle.AddSoldier(battle.AddPlayer(true), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    unit->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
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
        EXPECT_NEAR(std::fabs(angle), std::fabs(c.angle), 1e-5f) << c.wanted.x << "," << c.wanted.y;
        if (c.angle != 0.6f)
        {
            EXPECT_NEAR(angle, c.angle, 1e-5f);
        }
        EXPECT_NEAR(std::sqrt(direction.x * direction.x + direction.y * direction.y), 1.0f, 1e-5f);
    }
}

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
        CSoldier* unit = battle.AddSoldier(player, D3DXVECTOR3(std::sqrt(c.distanceSq), 0.0f, 0.0f));
        CCowardProbe ai(unit);
        ai.Follow(leader->id);
        ai.UpdateCatchUpSpeed();
        EXPECT_NEAR(unit->GetCatchUpSpeed(), c.factor, 1e-4f) << c.distanceSq;
    }
}
} // namespace
