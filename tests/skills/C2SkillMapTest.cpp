#include "skills/C2SkillMap.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/registries/SCondition.h"
#include "skills/C2SkillAction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

A2Map<C2String, C2String> Keys(const std::string& text)
{
    A2Map<C2String, C2String> map;
    ParseKeyValueText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), map);
    return map;
}

} // namespace

TEST(C2SkillMapTest, ReadConditionValueByType)
{
    struct Case
    {
        const char* text;
        EConditionType type;
        int32_t value;
    } cases[] = {
        {"conditiontype=fegyvernem\nvalue=normal\n", CONDITION_TYPE_FEGYVERNEM, 1},
        {"conditiontype=fegyvernem\nvalue=csoport_mindenki\n", CONDITION_TYPE_FEGYVERNEM, -1},
        {"conditiontype=fegyvernem\nvalue=nincs\n", CONDITION_TYPE_FEGYVERNEM, 2},
        {"conditiontype=fegyvernem\n", CONDITION_TYPE_FEGYVERNEM, 2},
        {"conditiontype=szarmazas\nvalue=Spider\n", CONDITION_TYPE_SZARMAZAS, 8},
        {"conditiontype=szarmazas\nvalue=nincs\n", CONDITION_TYPE_SZARMAZAS, 512},
        {"conditiontype=skill\nvalue=Fireball\n", CONDITION_TYPE_SKILL, static_cast<int32_t>(HashName(u"Fireball"))},
        {"conditiontype=skill\n", CONDITION_TYPE_SKILL, 0},
        {"conditiontype=max_rage\nvalue=40\n", CONDITION_TYPE_MAX_RAGE, 40},
        {"conditiontype=max_rage\n", CONDITION_TYPE_MAX_RAGE, 0},
        {"conditiontype=bogus\nvalue=3\n", CONDITION_TYPE_NONE, 3},
        {"value=3\n", CONDITION_TYPE_NONE, 3},
    };
    for (const Case& c : cases)
    {
        SCondition condition;
        C2SkillMap::ReadCondition(Keys(c.text), C2String(), condition);
        EXPECT_EQ(condition.type, c.type) << c.text;
        EXPECT_EQ(condition.value, c.value) << c.text;
    }
}

TEST(C2SkillMapTest, ReadActionMakesNoActionForNoKind)
{
    for (const char* text : {"", "actiontype=none\n", "actiontype=unknown\n", "actiontype=no_such_kind\n"})
        EXPECT_EQ(C2SkillMap::ReadAction(Keys(text), C2String()), nullptr) << text;
}

TEST(C2SkillMapTest, ReadActionReadsTheCommonKeysUnderThePrefix)
{
    std::unique_ptr<C2SkillAction> action(
        C2SkillMap::ReadAction(Keys("action[0].actiontype=Damage\naction[0].chance=25\naction[0].oncepertarget=\n"
                                    "action[0].event=strike\naction[0].tocustomtargets=1\nchance=99\n"),
                               u"action[0]."));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->actionType, ACTION_TYPE_DAMAGE);
    EXPECT_EQ(action->actionTarget, ACTION_TARGET_CAST_TARGET);
    EXPECT_EQ(action->chance, 25);
    EXPECT_TRUE(action->oncePerTarget); // only exactly "0" is false
    EXPECT_EQ(action->event, E2EVENT_STRIKE);
    EXPECT_EQ(action->toCustomTargets, 1);
    EXPECT_EQ(action->duration, 0);
}
