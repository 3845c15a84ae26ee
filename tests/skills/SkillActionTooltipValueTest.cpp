// The amounts actions show in skill texts, which items also sum.
#include "skills/actions/ModifierActions.h"

#include <gtest/gtest.h>

namespace
{
struct STooltipCase
{
    const char* what;
    ESkillTextValueKind kind;
    EPowerupType powerupKind;
    int32_t level;
    bool answered;
    float value;
    bool percent;
};

void ExpectTooltipValue(const C2SkillAction& action, const STooltipCase& c)
{
    float value = -1.0f;
    bool percent = !c.percent;
    EXPECT_EQ(action.GetTooltipValue(value, c.kind, c.powerupKind, c.level, 0, percent), c.answered) << c.what;
    if (!c.answered)
        return;
    EXPECT_FLOAT_EQ(value, c.value) << c.what;
    EXPECT_EQ(percent, c.percent) << c.what;
}
} // namespace

TEST(SkillActionTooltipValue, BaseAnswersChanceAndDurationBonus)
{
    CDummyAction action;
    action.chance = 15;
    action.powerup = POWERUP_DURATION;
    action.durationPowerup = POWERUP_DURATION;
    action.durationBonus = 3;
    const STooltipCase cases[] = {
        {"chance", SKILL_TEXT_VALUE_CHANCE, POWERUP_NONE, 4, true, 15.0f, false},
        {"chance per chance level", SKILL_TEXT_VALUE_CHANCE, POWERUP_CHANCE, 4, true, 60.0f, false},
        {"duration bonus", SKILL_TEXT_VALUE_DURATION_BONUS, POWERUP_DURATION, 4, true, 12.0f, false},
        {"duration bonus, other powerup", SKILL_TEXT_VALUE_DURATION_BONUS, POWERUP_DAMAGE, 4, false, 0.0f, false},
        {"no powerup asked", SKILL_TEXT_VALUE_DURATION_BONUS, POWERUP_NONE, 4, false, 0.0f, false},
        {"unknown kind", SKILL_TEXT_VALUE_MANA, POWERUP_NONE, 4, false, 0.0f, false},
    };
    for (const STooltipCase& c : cases)
        ExpectTooltipValue(action, c);
}

TEST(SkillActionTooltipValue, ManaAndHealShowTheirAmountWithPowerup)
{
    CManaAction mana;
    mana.manaPoints = 5.0f;
    mana.powerup = POWERUP_HEAL;
    mana.powerupBonus = 2.0f;
    CManaAction relativeMana;
    relativeMana.manaPoints = 0.25f;
    relativeMana.valueType = ACTION_VALUE_CASTER_MAXHP_PERCENT;
    CHealAction heal;
    heal.heal = 0.5f;
    heal.percent = true;
    ExpectTooltipValue(mana, {"mana", SKILL_TEXT_VALUE_MANA, POWERUP_NONE, 3, true, 5.0f, false});
    ExpectTooltipValue(mana, {"mana with powerup", SKILL_TEXT_VALUE_MANA, POWERUP_HEAL, 3, true, 11.0f, false});
    ExpectTooltipValue(mana, {"mana asked for heal", SKILL_TEXT_VALUE_HEAL, POWERUP_NONE, 3, false, 0.0f, false});
    ExpectTooltipValue(relativeMana, {"relative mana", SKILL_TEXT_VALUE_MANA, POWERUP_NONE, 0, true, 25.0f, true});
    ExpectTooltipValue(heal, {"percent heal", SKILL_TEXT_VALUE_HEAL, POWERUP_NONE, 0, true, 50.0f, true});
    ExpectTooltipValue(heal, {"heal asked for mana", SKILL_TEXT_VALUE_MANA, POWERUP_NONE, 0, false, 0.0f, false});
}
