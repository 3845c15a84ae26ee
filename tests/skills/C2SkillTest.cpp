/*
 * Checks what a skill works out from its own data: values per level, list accessors that accept
 * any index, deep copies made through C2SkillMap, and the preloading of models through skills
 * named by its actions. The per-level rule is the base of GetDuration and GetCooldown, so its
 * cases come first. Copying and preloading need a C2SkillMap as the registry that holds the skills
 * and finds them.
 */
#include "skills/C2Skill.h"

#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "skills/C2SkillMap.h"
#include "skills/CSkillArea.h"
#include "skills/actions/DamageActions.h"
#include "skills/actions/MagicActions.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>

namespace
{

template <class T> A2Array<T> Table(std::initializer_list<T> values)
{
    A2Array<T> table;
    for (T value : values)
        table.Add(value);
    return table;
}

} // namespace

// The last entry of a table is a step, and the entries before it are the values of the first
// levels. For {10, 15, 5}, levels 0 and 1 give 10 and 15, level 2 gives 15 + 5 = 20 and level 3
// gives 25. A single entry is only a step, so {8} gives 8 * (level + 1). Level -1 gives the step
// itself, and an empty table gives 0.
TEST(C2SkillTest, PerLevelRuleOfIntegerTables)
{
    struct Case
    {
        std::initializer_list<int32_t> table;
        int32_t level;
        int32_t value;
    } cases[] = {
        {{10, 15, 5}, -1, 5}, {{10, 15, 5}, 0, 10}, {{10, 15, 5}, 1, 15}, {{10, 15, 5}, 2, 20},
        {{10, 15, 5}, 3, 25}, {{8}, 0, 8},          {{8}, 1, 16},         {{8}, 2, 24},
        {{100, 20}, 0, 100},  {{100, 20}, 1, 120},  {{100, 20}, 2, 140},  {{}, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelValue(Table<int32_t>(c.table), c.level), c.value) << c.level;
    // Modded tables overflow by wrapping, not by undefined behaviour.
    EXPECT_EQ(LevelValue(Table<int32_t>({INT_MAX}), 1), -2);
    // The step times the level is INT_MAX * INT_MAX, which is 1 in the low 32 bits. One line up, 2
    // * INT_MAX wraps to -2.
    EXPECT_EQ(LevelValue(Table<int32_t>({0, INT_MAX}), INT_MAX), 1);
}

TEST(C2SkillTest, PerLevelRuleOfFloatTables)
{
    EXPECT_FLOAT_EQ(LevelValue(Table<float>({1.5f, 0.25f}), 3), 2.25f);
    EXPECT_FLOAT_EQ(LevelValue(Table<float>({}), 3), 0.0f);
    C2Skill skill;
    skill.durations = Table<int32_t>({4});
    // A single entry again: 4 * (2 + 1) = 12.
    EXPECT_EQ(skill.GetDuration(2), 12);
    EXPECT_EQ(skill.GetCooldown(7), 0.0f);
}

TEST(C2SkillTest, AccessorsOutsideTheirListsGiveZero)
{
    C2Skill skill;
    const CCastTarget first = skill.GetFirstCastTarget();
    EXPECT_EQ(first.castTarget, 0);
    EXPECT_EQ(first.targetSoldierSide, 0);
    skill.powerups.Add(POWERUP_RANGE);
    EXPECT_EQ(skill.GetPowerupType(0), POWERUP_RANGE);
    EXPECT_EQ(skill.GetPowerupType(-1), 0);
    EXPECT_EQ(skill.GetPowerupType(1), 0);
    // Setting a tier past the end grows the list and fills the gap with 0, which the getter also
    // returns for an index out of range. A negative index is ignored and leaves the list as it
    // was.
    skill.SetUpgradeSkill(1, 77u);
    ASSERT_EQ(skill.upgradeSkills.GetCount(), 2);
    EXPECT_EQ(skill.GetUpgradeSkill(0), 0u);
    EXPECT_EQ(skill.GetUpgradeSkill(1), 77u);
    EXPECT_EQ(skill.GetUpgradeSkill(2), 0u);
    skill.SetUpgradeSkill(-1, 5u);
    EXPECT_EQ(skill.upgradeSkills.GetCount(), 2);
}

TEST(C2SkillTest, CreateSkillCopiesTheTemplateWithItsOwnAreaAndActions)
{
    C2SkillMap map{C2String()};
    C2Skill base;
    base.castRange = 300;
    base.area = new CCircleArea();
    static_cast<CCircleArea*>(base.area)->radius = 40;
    base.actions.Add(CSkillActionData{new CDamageAction(), Table<float>({3.0f})});

    C2Skill* copy = map.CreateSkill(u"ember copy", &base);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->id, HashName(u"ember copy"));
    EXPECT_EQ(map.Find(copy->id), copy);
    EXPECT_EQ(copy->castRange, 300);
    ASSERT_NE(copy->area, nullptr);
    // The pointers must differ while the contents match: each skill has its own area and actions,
    // so changing or deleting those of the template does not touch the copy.
    EXPECT_NE(copy->area, base.area);
    EXPECT_EQ(static_cast<CCircleArea*>(copy->area)->radius, 40);
    ASSERT_EQ(copy->actions.GetCount(), 1);
    EXPECT_NE(copy->actions[0].action, base.actions[0].action);
    EXPECT_EQ(copy->actions[0].action->actionType, ACTION_TYPE_DAMAGE);

    // A name that is taken and an empty name both give null, so callers must check the result.
    EXPECT_EQ(map.CreateSkill(u"ember copy", nullptr), nullptr);
    EXPECT_EQ(map.CreateSkill(C2String(), nullptr), nullptr);
    C2Skill* plain = map.CreateSkillByName(u"Plain Skill", nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->name.Equals(u"plain skill"));
    // A skill made in memory starts with 3, while one read from text without this key gets 0.
    EXPECT_EQ(plain->prepareAnimPlayMode, 3);
    EXPECT_EQ(plain->learnCost, 1);
}

TEST(C2SkillTest, PreloadingFollowsNamedSkillsOnceEach)
{
    C2SkillMap map{C2String()};
    C2Skill* bolt = map.CreateSkill(u"bolt", nullptr);
    C2Skill* turret = map.CreateSkill(u"turret", nullptr);
    bolt->totemModel = u"bolt.qzm";
    turret->totemModel = u"turret.qzm";
    // Each names the other, in any case: preloading must still end.
    auto* create = new CCreateMagicAction();
    create->skillName = u"Turret";
    bolt->actions.Add(CSkillActionData{create, {}});
    auto* mine = new CMineAction();
    mine->skillName = u"bolt";
    turret->actions.Add(CSkillActionData{mine, {}});
    // Names a skill that the map does not have. Preloading has to pass over it and carry on.
    auto* missing = new CMagicMissilesAction();
    missing->skillName = u"no such skill";
    turret->actions.Add(CSkillActionData{missing, {}});

    // Only bolt is preloaded by hand. The id on turret proves that the action's skill name was
    // followed, and each id is the hash of the full model path.
    bolt->PreloadAssets(&map);
    EXPECT_EQ(bolt->totemModelId, HashName((GetBaseDirectory() + u"models\\bolt.qzm").GetBuffer()));
    EXPECT_EQ(turret->totemModelId, HashName((GetBaseDirectory() + u"models\\turret.qzm").GetBuffer()));

    // Without a registry the named skill is not reached.
    turret->totemModelId = 0;
    // The id was set back to 0 just before, since the value from the first run would otherwise
    // hide whether turret is reached again.
    bolt->PreloadAssets(nullptr);
    EXPECT_EQ(turret->totemModelId, 0u);
}
