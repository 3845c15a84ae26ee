#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/support/BattleFixture.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

namespace
{
TEST(SoldierDamageExperience, ScalesWithTheLevelDifference)
{
    struct Case
    {
        int32_t difference;
        int32_t expected;
    };
    // Half the value at 5 levels below the hero, 1.5 times at 5 or more above, nothing below -5.
    const Case cases[] = {{-6, 0}, {-5, 50}, {0, 100}, {5, 150}, {9, 150}};
    for (const Case& c : cases)
        EXPECT_EQ(CSoldier::GetKillExperience(100, c.difference), c.expected) << c.difference;
}

TEST(BattleServicesNearest, RadiusWithUnitRadiusAndTies)
{
    CBattleFixture battle;
    CPlayer* first = battle.AddPlayer();
    CPlayer* second = battle.AddPlayer();
    CSoldier* covering = battle.AddSoldier(first, D3DXVECTOR3(105.0f, 100.0f, 0.0f));
    A2Array<CSoldier*> found;
    // Radius 0: only the unit's own radius reaches the point.
    EXPECT_EQ(battle.Battle()->FindNearestSoldier(D3DXVECTOR2(100.0f, 100.0f), 0.0f, nullptr, 0, found, true,
                                                  nullptr, 0.0f, 0.0f),
              covering);
    found.Clear();
    EXPECT_EQ(battle.Battle()->FindNearestSoldier(D3DXVECTOR2(100.0f, 100.0f), 0.0f, nullptr, 0, found, false,
                                                  nullptr, 0.0f, 0.0f),
              nullptr);
    // Ties: the first in player order wins.
    CSoldier* tie = battle.AddSoldier(second, D3DXVECTOR3(95.0f, 100.0f, 0.0f));
    found.Clear();
    EXPECT_EQ(battle.Battle()->FindNearestSoldier(D3DXVECTOR2(100.0f, 100.0f), 20.0f, nullptr, 0, found, false,
                                                  nullptr, 0.0f, 0.0f),
              covering);
    EXPECT_EQ(found.GetCount(), 2);
    (void)tie;
}

TEST(BattleServicesModels, SetReplacesAndFinds)
{
    CBattleFixture battle;
    auto* first = new CAnimActor::AnimationSet();
    battle.Battle()->SetModelAnimations(7, first);
    EXPECT_EQ(battle.Battle()->FindModelAnimations(7), first);
    auto* second = new CAnimActor::AnimationSet();
    battle.Battle()->SetModelAnimations(7, second); // the first is deleted (checked under ASan)
    EXPECT_EQ(battle.Battle()->FindModelAnimations(7), second);
    EXPECT_EQ(battle.Battle()->FindModelAnimations(8), nullptr);
}
} // namespace
