/*
 * Feeds key=value text to the static readers and to ReadObject of C2SkillMap, and checks the
 * fields that come out, above all for missing, misspelt and oversized input. The later tests go
 * the other way as well: they write an object to lines, turn the lines into a key map again and
 * read that, so a value lost in either direction shows up. One test loads a real folder of .cfg
 * files, because names, ids and mastery links come from the file set as a whole. The expected
 * numbers pin the text format, so changing a name table or a default in the readers shows here.
 */
#include "skills/C2SkillMap.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/registries/SCondition.h"
#include "skills/C2Modifier.h"
#include "skills/C2SkillAction.h"
#include "skills/CSkillArea.h"
#include "skills/SkillFileKeys.h"
#include "tests/foundation/TempFolder.h"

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

// ReadObject hands back a raw pointer that the caller must own, so it goes straight into a
// unique_ptr. The map that read the skill is gone when this returns, so the tests only look at
// what the skill holds itself.
std::unique_ptr<C2Skill> ReadSkill(const std::string& text, const char16_t* name = u"test")
{
    C2SkillMap map{C2String()};
    return std::unique_ptr<C2Skill>(map.ReadObject(Keys(text), name));
}

} // namespace

// The condition type decides how the value text is read. A fegyvernem or szarmazas value is looked
// up by name, a skill value becomes the hash of its name, and max_rage takes a plain number. A
// missing fegyvernem value gives 2, the same as nincs. With an unknown or missing type the number
// is still read, so value=3 gives type NONE with value 3.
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
        // A fresh condition for each case, so that a value left from the case before cannot make
        // this one pass.
        SCondition condition;
        C2SkillMap::ReadCondition(Keys(c.text), C2String(), condition);
        EXPECT_EQ(condition.type, c.type) << c.text;
        EXPECT_EQ(condition.value, c.value) << c.text;
    }
}

// An empty map, the two names for no action and an unrecognised name all end in a null pointer, so
// callers must test the result before using it.
TEST(C2SkillMapTest, ReadActionMakesNoActionForNoKind)
{
    for (const char* text : {"", "actiontype=none\n", "actiontype=unknown\n", "actiontype=no_such_kind\n"})
        EXPECT_EQ(C2SkillMap::ReadAction(Keys(text), C2String()), nullptr) << text;
}

TEST(C2SkillMapTest, ReadActionReadsTheCommonKeysUnderThePrefix)
{
    // The last key, chance=99, has no prefix and is a decoy: with the prefix "action[0]." the
    // reader has to find 25. The key oncepertarget is there with an empty value, which counts as
    // true.
    std::unique_ptr<C2SkillAction> action(
        C2SkillMap::ReadAction(Keys("action[0].actiontype=Damage\naction[0].chance=25\naction[0].oncepertarget=\n"
                                    "action[0].event=strike\naction[0].tocustomtargets=1\nchance=99\n"),
                               u"action[0]."));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->actionType, ACTION_TYPE_DAMAGE);
    // No target key is given, so this is the default the reader supplies.
    EXPECT_EQ(action->actionTarget, ACTION_TARGET_CAST_TARGET);
    EXPECT_EQ(action->chance, 25);
    EXPECT_TRUE(action->oncePerTarget); // only exactly "0" is false
    EXPECT_EQ(action->event, E2EVENT_STRIKE);
    EXPECT_EQ(action->toCustomTargets, 1);
    EXPECT_EQ(action->duration, 0);
}

TEST(C2SkillMapTest, SkillLevelKeysReadByTheirForms)
{
    EXPECT_TRUE(ReadSkill("instantcast=no\n")->instantCast);
    EXPECT_TRUE(ReadSkill("instantcast=\n")->instantCast);
    EXPECT_FALSE(ReadSkill("instantcast=0\n")->instantCast);
    // A fraction is cut off, not rounded: 12.9 gives 12.
    EXPECT_EQ(ReadSkill("castrange=12.9\n")->castRange, 12);
    // A key that is present but holds no number gives 0, while a missing learncost gives the
    // default 1. The two cases must stay apart.
    EXPECT_EQ(ReadSkill("learncost=abc\n")->learnCost, 0);
    EXPECT_EQ(ReadSkill("castrange=1\n")->learnCost, 1);
    // The space before the equals sign keeps the key from matching learncost, so the default 1
    // stays and the 5 is not used.
    EXPECT_EQ(ReadSkill("learncost =5\n")->learnCost, 1);
    // Names match in any letter case, and an unknown name falls back to 0.
    EXPECT_EQ(ReadSkill("activationtype=PASSIVE\n")->activationType, 3);
    EXPECT_EQ(ReadSkill("activationtype=bogus\n")->activationType, 0);
    // 77 is what a missing key gives, and also what Take_Damage_Rifle gives below, so the two
    // cannot be told apart after reading.
    EXPECT_EQ(ReadSkill("castrange=1\n")->prepareAnimationType, 77);
    EXPECT_EQ(ReadSkill("prepareanimationtype=cast dual_wield\n")->prepareAnimationType, 65);
    EXPECT_EQ(ReadSkill("prepareanimationtype=Take_Damage_Rifle\n")->prepareAnimationType, 77);
    EXPECT_EQ(ReadSkill("castrange=1\n")->prepareAnimPlayMode, 0);
    EXPECT_EQ(ReadSkill("castrange=1\n")->area, nullptr);
    // An area type that is not recognised gives no area at all, even though a radius is there.
    EXPECT_EQ(ReadSkill("area.radius=40\narea.areatype=cone\n")->area, nullptr);

    // One skill with several odd lists. The empty piece in "10,,20" is skipped and does not become
    // a 0, and the unknown power-up name is dropped, so the entries after it move up.
    const auto skill = ReadSkill("manacosts=10,,20\ncooldowns=1.5,0.25\npowerups=damage,bogus,range\n"
                                 "casterpostranslate.y=2\nmasterytier=3\nAIcountmax=4\n");
    ASSERT_EQ(skill->manaCosts.GetCount(), 2);
    EXPECT_EQ(skill->manaCosts[0], 10);
    EXPECT_EQ(skill->manaCosts[1], 20);
    // The last cooldown entry is a step per level: 1.5 + 3 * 0.25 = 2.25.
    EXPECT_FLOAT_EQ(skill->GetCooldown(3), 2.25f);
    ASSERT_EQ(skill->powerups.GetCount(), 2);
    EXPECT_EQ(skill->powerups[0], 1);
    EXPECT_EQ(skill->powerups[1], 3);
    // Each coordinate is read by itself. Only y was given, so x keeps FLT_MAX, the mark for a
    // coordinate that was not set.
    EXPECT_EQ(skill->casterPosTranslate.x, FLT_MAX);
    EXPECT_EQ(skill->casterPosTranslate.y, 2.0f);
    EXPECT_EQ(skill->masteryTier, 0); // read only with "masteryof"
    EXPECT_EQ(skill->aiCountMax, 4);
}

TEST(C2SkillMapTest, ActionsThatCannotBeMadeLeaveNoGap)
{
    // The middle record has an unknown type. Its level values must go with it: heal moves up to
    // index 1 and has to keep its own 5, not take over the 9.
    const auto skill = ReadSkill("actioncount=3\n"
                                 "action[0].actiontype=damage\naction[0].levelvalues=1,2\n"
                                 "action[1].actiontype=bogus\naction[1].levelvalues=9\n"
                                 "action[2].actiontype=heal\naction[2].levelvalues=5\n"
                                 "casttargetcount=2147483647\n");
    ASSERT_EQ(skill->actions.GetCount(), 2);
    EXPECT_EQ(skill->actions[0].action->actionType, ACTION_TYPE_DAMAGE);
    EXPECT_EQ(skill->actions[0].levelValues.GetCount(), 2);
    EXPECT_EQ(skill->actions[1].action->actionType, ACTION_TYPE_HEAL);
    ASSERT_EQ(skill->actions[1].levelValues.GetCount(), 1);
    EXPECT_EQ(skill->actions[1].levelValues[0], 5.0f);
    // A modded count reads a bounded number of records.
    EXPECT_EQ(skill->castTargets.GetCount(), 4096);
}

// A skill's name is its file name in lower case without the extension, and masteryof finds its
// base in any letter case. The link is made from the upgrade to the base, whose upgradeSkills list
// is indexed by tier.
TEST(C2SkillMapTest, FolderNamesSkillsAndLinksMasteries)
{
    TempFolder folder;
    folder.WriteFile("Fire Wall.cfg", "category=magic\n");
    folder.WriteFile("fireball.cfg", "category=magic\n");
    folder.WriteFile("big fireball.cfg", "masteryof=Fireball\nmasterytier=2\n");
    folder.WriteFile("huge fireball.cfg", "masteryof=Fireball\nmasterytier=100000000\n");
    folder.WriteFile("lost.cfg", "masteryof=Nothing\nmasterytier=-1\n");
    folder.WriteFile("empty.cfg", "# no pairs\n");
    C2SkillMap map{folder.GamePath(u"")};
    map.Load();
    // Six files give five skills, because a file without any pairs makes none. The skill with an
    // unknown base still counts.
    EXPECT_EQ(map.objects.GetCount(), 5);
    const C2Skill* wall = map.Find(1804276436u);
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(wall->name.Equals(u"fire wall"));
    const C2Skill* fireball = map.Find(2088325749u);
    ASSERT_NE(fireball, nullptr);
    // Tier 2 goes to index 2, so the list has three entries and 0 marks a tier without a skill.
    // The tier of 100000000 must not stretch the list, and neither does the tier of -1 with its
    // unknown base.
    ASSERT_EQ(fireball->upgradeSkills.GetCount(), 3);
    EXPECT_EQ(fireball->upgradeSkills[0], 0u);
    EXPECT_EQ(fireball->upgradeSkills[1], 0u);
    EXPECT_EQ(fireball->upgradeSkills[2], 1389605109u);
}

TEST(C2SkillMapTest, WrittenSkillKeepsItsSkillLevelKeysOnly)
{
    // Sets keys of both sorts: those that WriteObject writes and those that it leaves out. All
    // values differ from the defaults, so a key that was not written is noticed after reading
    // back.
    const auto skill = ReadSkill("positive=1\nactivationtype=active\ncasttargetcount=1\n"
                                 "casttarget[0].casttarget=area\ncasttarget[0].targetsoldierside=enemy\n"
                                 "casttarget[0].oriented=1\ncasttarget[0].orientedcastdistance=70\n"
                                 "area.areatype=rect\narea.width=30\narea.height=200\narea.centered=0\n"
                                 "area.travelpath=bouncing\narea.conditioncount=1\n"
                                 "area.condition[0].conditiontype=skill_category\narea.condition[0].value=aura\n"
                                 "learncost=2\ngoldcost=150\ninstantcast=1\npausecooldown=1\n"
                                 "manacosts=5\nAIPriority=4\npowerups=range\nprepareanimationtype=CastSpell\n"
                                 "actioncount=1\naction[0].actiontype=damage\nmasteryof=Base\nmasterytier=1\n");
    C2SkillMap map{C2String()};
    A2Array<C2String> lines;
    map.WriteObject(lines, *skill);
    std::unique_ptr<C2Skill> back(map.ReadObject(skillfile::KeyMapFromLines(lines), u"test"));

    EXPECT_EQ(back->activationType, 1);
    ASSERT_EQ(back->castTargets.GetCount(), 1);
    EXPECT_EQ(back->castTargets[0].castTarget, 5);
    EXPECT_EQ(back->castTargets[0].targetSoldierSide, 2);
    EXPECT_TRUE(back->castTargets[0].oriented);
    EXPECT_EQ(back->castTargets[0].orientedCastDistance, 70);
    ASSERT_NE(back->area, nullptr);
    // The cast relies on areatype=rect having survived the round trip. The type is compared first,
    // before the fields that belong to the rectangle.
    const auto* rect = static_cast<const CRectArea*>(back->area);
    EXPECT_EQ(rect->areaType, SKILL_AREA_RECT);
    EXPECT_EQ(rect->width, 30);
    EXPECT_EQ(rect->height, 200);
    EXPECT_FALSE(rect->centered);
    EXPECT_EQ(rect->travelPath, 2);
    ASSERT_EQ(rect->conditions.GetCount(), 1);
    EXPECT_EQ(rect->conditions[0].value, 4);
    EXPECT_EQ(back->learnCost, 2);
    EXPECT_EQ(back->goldCost, 150);
    EXPECT_TRUE(back->instantCast);
    EXPECT_TRUE(back->pauseCooldown);
    EXPECT_EQ(back->prepareAnimationType, 45);
    EXPECT_EQ(back->masteryTier, 1);
    EXPECT_EQ(back->masteryOfId, HashName(u"base"));
    EXPECT_EQ(back->casterPosTranslate.x, FLT_MAX);

    // From here on come the keys that were set in the text but are not written: the skill read
    // back has their defaults. A new field that has to survive writing must be added to
    // WriteObject as well as to the reader.
    EXPECT_FALSE(back->positive);
    EXPECT_TRUE(back->manaCosts.IsEmpty());
    EXPECT_EQ(back->aiPriority, 0);
    EXPECT_TRUE(back->powerups.IsEmpty());
    EXPECT_TRUE(back->actions.IsEmpty());
}

TEST(C2SkillMapTest, NoPreparationAnimationWritesAnEmptyValue)
{
    C2SkillMap map{C2String()};
    C2Skill skill;
    A2Array<C2String> lines;
    map.WriteObject(lines, skill);
    const A2Map<C2String, C2String> keys = skillfile::KeyMapFromLines(lines);
    EXPECT_TRUE(keys.Get(u"prepareanimationtype").Equals(u""));
    EXPECT_TRUE(keys.Get(u"prepareanimplaymode").Equals(u""));
    // The reader takes masterytier only together with masteryof, so the writer leaves it out for a
    // skill without a base.
    EXPECT_FALSE(keys.Contains(u"masterytier"));
    std::unique_ptr<C2Skill> back(map.ReadObject(keys, u"test"));
    // An empty value reads as 77, just like a missing key.
    EXPECT_EQ(back->prepareAnimationType, 77);
}

TEST(C2SkillMapTest, AreaKeysAndTheirDefaults)
{
    // The prefix is joined to each key as it stands, so it must end with its dot. An empty prefix
    // reads the bare names, as the next two areas do.
    const A2Map<C2String, C2String> keys = Keys("area.areatype=circle\narea.radius=300\n");
    std::unique_ptr<CSkillArea> circle(C2SkillMap::ReadArea(keys, u"area."));
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(static_cast<CCircleArea*>(circle.get())->radius, 300);
    EXPECT_EQ(circle->travelPath, 0);
    EXPECT_TRUE(circle->gatherTargets);
    EXPECT_FALSE(circle->traps);
    std::unique_ptr<CSkillArea> point(C2SkillMap::ReadArea(Keys("areatype=point\n"), C2String()));
    ASSERT_NE(point, nullptr);
    // The default depends on the kind of area: without a key a circle gathers targets and a point
    // does not.
    EXPECT_FALSE(point->gatherTargets);
    std::unique_ptr<CSkillArea> arc(
        C2SkillMap::ReadArea(Keys("areatype=ARC\nradius=50\nangle=90\npowerupbonus=2.5\n"), C2String()));
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(static_cast<CArcArea*>(arc.get())->angle, 90);
    // This bonus is a whole number, so 2.5 is cut to 2.
    EXPECT_EQ(arc->powerupBonus, 2);
}

TEST(C2SkillMapTest, ModifierKeys)
{
    C2Modifier modifier;
    // The count says two preconditions, but only the first has keys.
    C2SkillMap::ReadModifier(Keys("mod.property=damage\nmod.value=2.5\nmod.preconditioncount=2\n"
                                  "mod.precondition[0].conditiontype=max_rage\nmod.precondition[0].value=7\n"),
                             u"mod.", modifier);
    // No priority group is given in the text, so 3 comes from the reader.
    EXPECT_EQ(modifier.priorityGroup, 3);
    EXPECT_EQ(modifier.value, 2.5f);
    ASSERT_EQ(modifier.preconditions.GetCount(), 2);
    EXPECT_EQ(modifier.preconditions[0].value, 7);
    // The second precondition stays in the list as a blank one instead of being dropped, so the
    // count in the text decides the length.
    EXPECT_EQ(modifier.preconditions[1].type, CONDITION_TYPE_NONE);
    EXPECT_EQ(modifier.preconditions[1].value, 0);
    EXPECT_TRUE(modifier.conditions.IsEmpty());

    C2SkillMap map{C2String()};
    A2Array<C2String> lines;
    map.WriteModifier(lines, u"mod.", modifier);
    C2Modifier back;
    C2SkillMap::ReadModifier(skillfile::KeyMapFromLines(lines), u"mod.", back);
    EXPECT_EQ(back.property, modifier.property);
    EXPECT_TRUE(back.Equals(modifier));
}

TEST(C2SkillMapTest, ConditionsWrittenAndReadBack)
{
    C2SkillMap map{C2String()};
    // A skill condition holds only a hash, and a hash cannot be turned back into a name. The
    // writer needs the skill in its map to find the name, which is why this one is created first.
    map.CreateSkill(u"fireball", nullptr);
    struct Case
    {
        SCondition condition;
        // Kept apart from the condition's own value, because writing goes through names and a
        // number without a name is lost. Origin 5 has none and comes back as 512, the number nincs
        // reads as, and the unregistered skill 12345 comes back as 0. A skill flag is written as a
        // number and survives as -1.
        int32_t readBack;
    } cases[] = {
        {{CONDITION_TYPE_FEGYVERNEM, 0}, 2},
        {{CONDITION_TYPE_FEGYVERNEM, -1}, -1},
        {{CONDITION_TYPE_SZARMAZAS, 4}, 4},
        {{CONDITION_TYPE_SZARMAZAS, 5}, 512},
        {{CONDITION_TYPE_SKILL, static_cast<int32_t>(HashName(u"fireball"))}, static_cast<int32_t>(HashName(u"fireball"))},
        {{CONDITION_TYPE_SKILL, 12345}, 0},
        {{CONDITION_TYPE_SKILL_FLAG, -1}, -1},
    };
    for (const Case& c : cases)
    {
        A2Array<C2String> lines;
        map.WriteCondition(lines, u"c.", c.condition);
        SCondition back;
        C2SkillMap::ReadCondition(skillfile::KeyMapFromLines(lines), u"c.", back);
        EXPECT_EQ(back.type, c.condition.type);
        EXPECT_EQ(back.value, c.readBack) << c.condition.type << " " << c.condition.value;
    }
}
