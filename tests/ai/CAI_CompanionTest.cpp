// The companion AI's pace: the catch-up factor by the distance to the hero,
// slowing to a slower hero's pace, and the teleport beside a hero it lost.
#include "ai/CAI_Companion.h"

#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
class CompanionAITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_battle.SoldierType(u"TestHero", true).movementspeed = 80.0f;
        CPlayer* player = m_battle.AddPlayer();
        m_hero = m_battle.AddHero(player, D3DXVECTOR3(500.0f, 500.0f, 0.0f));
        m_companion = m_battle.AddMelee(player, D3DXVECTOR3(500.0f, 500.0f, 0.0f)); // speed 100
        m_ai = std::make_unique<CAI_Companion>(m_companion);
        m_ai->SetFollowId(m_hero->id);
    }

    // The companion stands at the squared distance from the hero, along +x.
    void PlaceAt(float distanceSq)
    {
        m_companion->SetPosition(D3DXVECTOR3(500.0f + std::sqrt(distanceSq), 500.0f, 0.0f));
    }

    CBattleFixture m_battle;
    CHero* m_hero = nullptr;
    CSoldier* m_companion = nullptr;
    std::unique_ptr<CAI_Companion> m_ai;
};

TEST_F(CompanionAITest, CatchUpFactorByDistance)
{
    struct Case
    {
        float distanceSq;
        float factor;
    };
    const Case cases[] = {
        {3332.4998f, 0.0f},
        {3333.0f, 3333.0f / 67432.5f}, // 0.333 x 450 squared: 0.04943
        {67432.5f, 1.0f},
        {900.0f, -0.2f}, // a hero of speed 80 beside a companion of speed 100
    };
    for (const Case& c : cases)
    {
        PlaceAt(c.distanceSq);
        EXPECT_NEAR(m_ai->GetCatchUpFactor(c.distanceSq), c.factor, 1e-5f) << c.distanceSq;
    }
}

TEST_F(CompanionAITest, SlowsToTheHerosPace)
{
    PlaceAt(900.0f);
    m_ai->CatchUp();
    EXPECT_NEAR(m_companion->GetCatchUpSpeed(), -0.2f, 1e-6f);
}

TEST_F(CompanionAITest, TeleportsBesideAHeroItLost)
{
    PlaceAt(202500.0f + 1.0f);
    m_ai->CatchUp();
    const D3DXVECTOR3& position = m_companion->GetPosition();
    EXPECT_NEAR(position.x, 550.0f, 0.01f);
    EXPECT_NEAR(position.y, 500.0f, 0.01f);
    EXPECT_EQ(m_ai->GetFrameTarget(), 0u);

    // At the sight range itself it stays where it is.
    PlaceAt(202500.0f);
    m_ai->CatchUp();
    EXPECT_NEAR(m_companion->GetPosition().x, 950.0f, 0.01f);
}
} // namespace
