// Which AI class each AI type builds, and the keyword table behind the unit
// types' "behaviourtype".
#include "ai/CAI_CowardFollower.h"
#include "ai/CAI_Kukac.h"
#include "ai/CAI_LakeSnake.h"
#include "ai/CAI_PlainKinds.h"
#include "ai/SoldierAIFactory.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "tests/support/BattleFixture.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <typeinfo>

namespace
{
TEST(SoldierAIFactoryKeywords, BehaviourKeywordsReadBothWays)
{
    struct Case
    {
        const char16_t* keyword;
        int32_t value;
    };
    // The spellings are the table's own and must match letter for letter, "breainbreeder"
    // included. Each row is read in both directions, so a keyword and its value have to change
    // together.
    const Case cases[] = {
        {u"base", 0},         {u"frog_assault", 1},  {u"tankenstein_boss", 4}, {u"kukac", 9},
        {u"breainbreeder", 14}, {u"finalboss_orniconst", 23},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(StringToESoldierBehaviour(C2String(c.keyword)), c.value);
        EXPECT_EQ(ESoldierBehaviourToString(c.value), C2String(c.keyword));
    }
    // An unknown keyword reads as 0, the same value as "base", so the result alone does not tell a
    // misspelt word from the base behaviour.
    EXPECT_EQ(StringToESoldierBehaviour(C2String(u"xyz")), 0);
}

TEST(SoldierAIFactory, TheBossTankAndTheNecromancerGetNoAI)
{
    CBattleFixture battle;
    CSoldier* unit = battle.AddSoldier(battle.AddPlayer(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    // For these two types null is the proper result and not a failure, so code that takes the
    // factory's result must cope with a unit that has no controller.
    EXPECT_EQ(CreateSoldierAI(unit, SOLDIER_BEHAVIOUR_TANKENSTEIN_BOSS), nullptr);
    EXPECT_EQ(CreateSoldierAI(unit, SOLDIER_BEHAVIOUR_NECROMANCER), nullptr);
}
} // namespace
