// Operand values: the talking player's gold and items through the battle's
// conversation runner, and the hero and variables of the conversation being
// evaluated.
#include "quests/ConditionVariables.h"

#include "foundation/HashName.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CConversation.h"
#include "quests/CConversationRunner.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"
#include "world/interactions/CLogicForm.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Parses one comparison and evaluates it against the given conversation. The names list is what
// lets VA(name) find a variable: a name's position in it is the variable's index.
bool ConditionVariablesHolds(const char16_t* text, CConversation* context,
                             const A2Array<C2String>& names = A2Array<C2String>())
{
    CLogicAtomicForm atom;
    atom.Parse(C2String(text), names);
    return atom.Evaluate(context, 0.0f);
}

class ConditionVariablesTest : public ::testing::Test
{
protected:
    CBattleFixture m_battle;
};

// The context is null in every row, so GD() and AC() can only get their values from the runner.
TEST_F(ConditionVariablesTest, GoldAndItemsComeFromTheRunner)
{
    CConversationRunner* runner = m_battle.Battle()->GetConversationRunner();
    ASSERT_NE(runner, nullptr);
    A2Map<E2ConditionVariableType, int32_t> variables;
    A2Map<uint32_t, int32_t> items;
    // Items are keyed by the hash of their name, and case matters: AC(Sword) finds 3, while
    // AC(sword) finds no entry and reads 0.
    items.Set(HashName(u"Sword"), 3);
    struct Case
    {
        int32_t gold;
        const char16_t* text;
        bool holds;
    };
    // 100 and 99 sit on either side of the >= limit. The strict comparison is written >>, and a
    // single > does not hold even for 1000 against 100.
    const Case cases[] = {
        {100, u"GD()>=CT(100)", true}, {99, u"GD()>=CT(100)", false}, {1000, u"GD()>CT(100)", false},
        {0, u"AC(Sword)==CT(3)", true}, {0, u"AC(sword)==CT(0)", true}, {0, u"AC(Shield)>>CT(0)", false},
    };
    for (const Case& c : cases)
    {
        // Overwrites the gold of the row before; the items stay the same throughout.
        variables.Set(CONDITION_VAR_ARANY, c.gold);
        runner->SetVariables(variables, items);
        EXPECT_EQ(ConditionVariablesHolds(c.text, nullptr), c.holds)
            << testing::PrintToString(std::u16string(c.text)) << " with " << c.gold;
    }
}

TEST_F(ConditionVariablesTest, TheContextGivesTheHeroAndTheVariables)
{
    CHero* hero = m_battle.AddHero(m_battle.AddPlayer(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    // The fraction is cut off, not rounded: 12.75 reads as 12, where rounding would give 13.
    hero->SetHealth(12.75f);
    CSoldier* soldier = m_battle.AddMelee(nullptr, D3DXVECTOR3(100.0f, 0.0f, 0.0f));
    // Three different values, so that an operand reading the wrong resistance fails.
    soldier->SetResistance(DAMAGE_TYPE_LIGHTNING, 30);
    soldier->SetResistance(DAMAGE_TYPE_POISON, 40);
    soldier->SetResistance(DAMAGE_TYPE_PHYSICAL, 50);

    CConversation conversation;
    // The order must match the names below: first is index 0 and reads 5, second is index 1 and
    // reads -2. The unlisted third reads 0.
    conversation.GetVariables().Add(5);
    conversation.GetVariables().Add(-2);
    A2Array<C2String> names;
    names.Add(C2String(u"first"));
    names.Add(C2String(u"second"));

    conversation.Begin(nullptr, hero);
    struct Case
    {
        const char16_t* text;
        bool holds;
    };
    const Case withHero[] = {
        {u"LV()==CT(1)", true},         {u"HP()==CT(12)", true},          {u"VA(first)==CT(5)", true},
        {u"VA(second)<<CT(0)", true},   {u"VA(third)==CT(0)", true},      {u"DM()==CT(0)", true},
    };
    for (const Case& c : withHero)
        EXPECT_EQ(ConditionVariablesHolds(c.text, &conversation, names), c.holds)
            << testing::PrintToString(std::u16string(c.text));

    // Beginning again replaces the hero by the soldier. LV() then reads 0 instead of 1, so an
    // operand the unit cannot supply gives zero.
    conversation.Begin(nullptr, soldier);
    const Case withSoldier[] = {
        {u"EL()==CT(30)", true}, {u"PO()==CT(40)", true}, {u"PH()==CT(50)", true}, {u"LV()==CT(0)", true},
    };
    for (const Case& c : withSoldier)
        EXPECT_EQ(ConditionVariablesHolds(c.text, &conversation, names), c.holds)
            << testing::PrintToString(std::u16string(c.text));
}
} // namespace
