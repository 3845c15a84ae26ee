// The amounts actions show in skill texts, which items also sum.
#include "skills/actions/DrainActions.h"
#include "skills/actions/ModifierActions.h"

#include <gtest/gtest.h>

namespace
{
// One row of expectations for GetTooltipValue. The rows are filled by position, so the order of
// the fields matters. The last two, value and percent, count only when answered is true; refused
// rows carry 0 and false as fillers.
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

// Asks the action once and compares its answer with the row. The extra argument is fixed at 0
// here, so kinds that look at it, such as a modifier's property or custom tag, need their own
// loop.
void ExpectTooltipValue(const C2SkillAction& action, const STooltipCase& c)
{
    // Both outputs start out wrong on purpose: percent is the opposite of what the row expects, so
    // an action that answers true but forgets to write it fails the check.
    float value = -1.0f;
    bool percent = !c.percent;
    EXPECT_EQ(action.GetTooltipValue(value, c.kind, c.powerupKind, c.level, 0, percent), c.answered) << c.what;
    if (!c.answered)
        return;
    EXPECT_FLOAT_EQ(value, c.value) << c.what;
    EXPECT_EQ(percent, c.percent) << c.what;
}
} // namespace

// The level counts only through the powerup that is asked for. At level 4 the chance of 15 stays
// 15 with POWERUP_NONE but becomes 15 x 4 = 60 with POWERUP_CHANCE, and the duration bonus of 3
// gives 3 x 4 = 12 only for the powerup stored in durationPowerup.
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
    // The bonus is added per level when the asked powerup matches: 5 + 2 x 3 = 11. With
    // POWERUP_NONE the same level 3 leaves the plain 5.
    mana.powerupBonus = 2.0f;
    CManaAction relativeMana;
    relativeMana.manaPoints = 0.25f;
    // The value type turns the amount into a share, so 0.25 is shown as 25 with percent set. The
    // heal below reaches the same form through its own percent flag: 0.5 becomes 50.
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

TEST(SkillActionTooltipValue, ModifierDummyHitpointsAndDrainKinds)
{
    CModifierAction modifier;
    modifier.modifier.property = PROPERTY_DAMAGE;
    modifier.modifier.value = 0.2f;
    modifier.valueType = ACTION_VALUE_SPELLPOWER_PERCENT;
    modifier.powerup = POWERUP_DAMAGE;
    // The bonus joins the share before it is scaled for display: 0.2 + 0.1 x 2 levels = 0.4, shown
    // as 40 percent.
    modifier.powerupBonus = 0.1f;
    modifier.customTagId = 77;
    const int32_t damage = static_cast<int32_t>(PROPERTY_DAMAGE);
    // A separate row type because these kinds are told apart by the extra argument: it must equal
    // the modifier's property for one kind and its customTagId for the other.
    struct Case
    {
        const char* what;
        ESkillTextValueKind kind;
        int32_t extra;
        bool answered;
        float value;
    };
    const Case cases[] = {
        {"its property", SKILL_TEXT_VALUE_MODIFIER_VALUE, damage, true, 40.0f},
        {"another property", SKILL_TEXT_VALUE_MODIFIER_VALUE, damage + 1, false, 0.0f},
        {"its custom tag", SKILL_TEXT_VALUE_CUSTOM_TAG, 77, true, 40.0f},
    };
    for (const Case& c : cases)
    {
        float value = 0.0f;
        bool percent = false;
        EXPECT_EQ(modifier.GetTooltipValue(value, c.kind, POWERUP_DAMAGE, 2, c.extra, percent), c.answered) << c.what;
        if (c.answered)
        {
            // A tolerance is used since 0.2 and 0.1 have no exact float form and their scaled sum
            // may miss 40 slightly.
            EXPECT_NEAR(value, c.value, 0.001f) << c.what;
            EXPECT_TRUE(percent) << c.what;
        }
    }
    // The dummy answers by powerup: asked for a heal with its own powerup it gives 4 x 3 = 12, and
    // with another powerup it refuses.
    CDummyAction dummy;
    dummy.powerup = POWERUP_COUNT;
    dummy.powerupBonus = 4.0f;
    ExpectTooltipValue(dummy, {"dummy, its powerup", SKILL_TEXT_VALUE_HEAL, POWERUP_COUNT, 3, true, 12.0f, false});
    ExpectTooltipValue(dummy, {"dummy, another powerup", SKILL_TEXT_VALUE_HEAL, POWERUP_DAMAGE, 3, false, 0.0f, false});
    CHitpointsAction hitpoints;
    // The sign is kept, so a loss of hit points is shown as -15.
    hitpoints.hitPoints = -15.0f;
    ExpectTooltipValue(hitpoints, {"hit points", SKILL_TEXT_VALUE_HITPOINTS, POWERUP_NONE, 0, true, -15.0f, false});
    CWailOfVengeanceDamageAction wail;
    wail.bodyMultiplier = 3;
    ExpectTooltipValue(wail, {"body multiplier", SKILL_TEXT_VALUE_DAMAGE, POWERUP_NONE, 0, true, 3.0f, false});
    CHealCasterAction healCaster;
    healCaster.heal = 10.0f;
    healCaster.powerup = POWERUP_HEAL;
    // The amount grows with the level as for mana: 10 + 5 x 2 = 20.
    healCaster.powerupBonus = 5.0f;
    ExpectTooltipValue(healCaster, {"heal caster", SKILL_TEXT_VALUE_HEAL, POWERUP_HEAL, 2, true, 20.0f, false});
}

TEST(SkillActionValueRange, HealAndModifierAmountsWithoutACaster)
{
    CHealAction heal;
    heal.heal = 12.0f;
    CModifierAction modifier;
    modifier.modifier.property = PROPERTY_DAMAGE;
    modifier.modifier.value = 3.0f;
    // AddValueRange adds to what the range already holds. Unequal starting values show this for
    // both ends: 1 + 12 + 3 = 16 and 2 + 12 + 3 = 17.
    float min = 1.0f;
    float max = 2.0f;
    heal.AddValueRange(SKILL_TEXT_VALUE_HEAL_POINTS, 0, POWERUP_NONE, 0, nullptr, 0, min, max);
    modifier.AddValueRange(SKILL_TEXT_VALUE_MODIFIER_POINTS, 0, POWERUP_NONE, static_cast<int32_t>(PROPERTY_DAMAGE),
                           nullptr, 0, min, max);
    // Property 0 is not the one this modifier changes, so this call must add nothing; otherwise
    // the ends would be 19 and 20.
    modifier.AddValueRange(SKILL_TEXT_VALUE_MODIFIER_POINTS, 0, POWERUP_NONE, 0, nullptr, 0, min, max);
    // Switched only after the flat heal was added, so the same action is asked again as a share
    // and must leave the range as it is.
    heal.valueType = ACTION_VALUE_SPELLPOWER_PERCENT;
    heal.AddValueRange(SKILL_TEXT_VALUE_HEAL_POINTS, 0, POWERUP_NONE, 0, nullptr, 0, min, max);
    EXPECT_FLOAT_EQ(min, 16.0f) << "12 healed, 3 of the damage modifier; a spell power share needs a caster";
    EXPECT_FLOAT_EQ(max, 17.0f);
}
