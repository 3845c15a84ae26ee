// The companion AI's pace: the catch-up factor by the distance to the hero,
// slowing to a slower hero's pace, and the teleport beside a hero it lost.
#include "ai/CAI_Companion.h"

#include "gamelogic/cores/CGLBattleCore.h"
#include "units/companion/CCompanion.h"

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

TEST_F(CompanionAITest, FightRangeShrinksBelowThreeTenthsOfHealth)
{
    struct Case
    {
        float health; // of 20
        float range;
    };
    const Case cases[] = {{20.0f, 130.0f}, {6.0f, 130.0f}, {5.9f, 80.0f}};
    m_companion->SetBaseMaxHealth(20);
    for (const Case& c : cases)
    {
        m_companion->SetHealth(c.health);
        EXPECT_EQ(m_ai->GetFightRange(), c.range) << c.health;
    }
}

TEST_F(CompanionAITest, CrowdFleeAwayFromTheEnemiesWithinTheFightRange)
{
    CPlayer* enemies = m_battle.AddPlayer(true);
    CBattleFixture::MakeEnemies(m_companion->GetPlayer(), enemies);
    // Threats on opposite sides of a companion that stands on its hero: no
    // way away from the hero either, so no point.
    CSoldier* east = m_battle.AddMelee(enemies, D3DXVECTOR3(510.0f, 500.0f, 0.0f));
    CSoldier* west = m_battle.AddMelee(enemies, D3DXVECTOR3(490.0f, 500.1f, 0.0f));
    D3DXVECTOR2 point(-1.0f, -1.0f);
    EXPECT_FALSE(m_ai->FindFleePoint(D3DXVECTOR2(510.0f, 500.0f), 50.0f, point, false));
    EXPECT_EQ(point.x, -1.0f);

    // One threat east of a companion 20 east of its hero: 55 west of it.
    west->SetPosition(D3DXVECTOR3(2000.0f, 2000.0f, 0.0f));
    m_companion->SetPosition(D3DXVECTOR3(520.0f, 500.0f, 0.0f));
    east->SetPosition(D3DXVECTOR3(540.0f, 500.0f, 0.0f));
    ASSERT_TRUE(m_ai->FindFleePoint(D3DXVECTOR2(540.0f, 500.0f), 50.0f, point, false));
    EXPECT_NEAR(point.x, 465.0f, 0.01f);
    EXPECT_NEAR(point.y, 500.0f, 0.01f);
}

// A companion whose targeting choice the test sets.
class CChoiceCompanion : public CCompanion
{
public:
    using CCompanion::CCompanion;
    void SetChoice(int32_t choice) { m_SwitchOption = choice; }
};

TEST_F(CompanionAITest, TargetChoiceSkipsTheSuicideDomovoi)
{
    CPlayer* own = m_companion->GetPlayer();
    CPlayer* enemies = m_battle.AddPlayer(true);
    CBattleFixture::MakeEnemies(own, enemies);
    auto* companion = new CChoiceCompanion(CHeroProperties(), m_battle.SoldierType(u"melee"));
    m_battle.PlaceHero(companion, own, D3DXVECTOR3(500.0f, 520.0f, 0.0f));
    CAI_Companion ai(companion);
    ai.SetFollowId(m_hero->id);
    CSoldier* domovoi = m_battle.AddMelee(enemies, D3DXVECTOR3(560.0f, 500.0f, 0.0f));
    domovoi->SetName(C2String(u"Suicide_Domovoi"));
    CSoldier* raider = m_battle.AddMelee(enemies, D3DXVECTOR3(580.0f, 500.0f, 0.0f));
    CSoldier* unseen = m_battle.AddMelee(enemies, D3DXVECTOR3(530.0f, 500.0f, 0.0f));
    for (CSoldier* unit : {domovoi, raider})
        m_battle.Battle()->SetSightTime(unit->id, 1000.0f);
    (void)unseen;
    // Choice 0 with nobody striking the hero, and choice 1 with a hero that
    // struck nothing, both fall back to the nearest sighted enemy.
    for (int32_t choice : {0, 1})
    {
        companion->SetChoice(choice);
        CSoldier* target = nullptr;
        float distanceSq = 0.0f;
        ASSERT_TRUE(ai.FindBestTarget(target, distanceSq)) << choice;
        EXPECT_EQ(target, raider) << choice;
        EXPECT_NEAR(distanceSq, 80.0f * 80.0f + 20.0f * 20.0f, 0.01f);
    }
}
} // namespace
