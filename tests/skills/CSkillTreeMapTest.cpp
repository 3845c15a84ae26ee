/*
 * Loads skill trees from small config texts and checks what the map makes of them: rows passing
 * their levels on to skills, limits on counts, and mastery feats grouped by category. The texts
 * are written to a temporary folder, loaded through the map and read back as the tree of one hero
 * class. The last test needs no tree; it builds feats by hand and checks their tooltips against a
 * text table, which it installs as the active one and removes again.
 */
#include "skills/CSkillTreeMap.h"

#include "foundation/C2TextTable.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "platform/FileSystem.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
struct SLoadedTree
{
    // Must stay declared before map, whose initializer takes the config path from it.
    TempFolder folder;
    CSkillTreeMap map{folder.GamePath(u"skilltree.cfg")};

    // The tree is looked up in map, so the tests keep this struct alive for as long as they read
    // the result.
    const S2SkillTree* Load(const std::string& text)
    {
        folder.WriteFile("skilltree.cfg", text);
        map.Load();
        return map.GetTree(HERO_CLASS_KELMOTH);
    }
};
} // namespace

TEST(CSkillTreeMap, RowsGiveTheirLevelsToTheirSkills)
{
    SLoadedTree loaded;
    const S2SkillTree* tree = loaded.Load("kelmoth.rowcount=2\n"
                                          "kelmoth.row[1].levelreq=6\n"
                                          "kelmoth.row[1].maxlevel=7\n"
                                          "kelmoth.skillcount=2\n"
                                          "kelmoth.skill[0].name=Cleave\n"
                                          "kelmoth.skill[1].name=Rend\n"
                                          "kelmoth.skill[1].row=1\n");
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->items.GetCount(), 2);
    EXPECT_EQ(tree->items[0].skill, HashName(u"cleave"));
    // Skill 0 names no row and falls into row 0, which sets no level requirement, so the default
    // of 1 applies. Skill 1 points at row 1 and takes its 6 and 7.
    EXPECT_EQ(tree->items[0].levelRequirement, 1);
    EXPECT_EQ(tree->items[1].levelRequirement, 6);
    EXPECT_EQ(tree->items[1].maxLevel, 7);
}

TEST(CSkillTreeMap, HugeCountsFromTheFileAreBounded)
{
    // Found by fuzzing: a count of millions ran the reader for minutes.
    SLoadedTree loaded;
    const S2SkillTree* tree = loaded.Load("kelmoth.rowcount=2147483647\nkelmoth.skillcount=13234975\n");
    ASSERT_NE(tree, nullptr);
    // Entries are made up to the bound even though the file describes none of them.
    EXPECT_EQ(tree->items.GetCount(), 4096);
}

TEST(CSkillTreeMap, MasteryFeatsByCategoryInFileOrder)
{
    SLoadedTree loaded;
    const S2SkillTree* tree = loaded.Load("kelmoth.masteryfeatcount=3\n"
                                          "kelmoth.masteryfeat[0].nameid=Edge\n"
                                          "kelmoth.masteryfeat[0].masterycategory=melee\n"
                                          "kelmoth.masteryfeat[0].modifiercount=2\n"
                                          "kelmoth.masteryfeat[0].modifier[0].type=bonus_percent\n"
                                          "kelmoth.masteryfeat[0].modifier[0].property=damage\n"
                                          "kelmoth.masteryfeat[0].modifier[0].value=15\n"
                                          "kelmoth.masteryfeat[1].nameid=Focus\n"
                                          "kelmoth.masteryfeat[1].masterycategory=magic\n"
                                          "kelmoth.masteryfeat[2].nameid=Reach\n"
                                          "kelmoth.masteryfeat[2].masterycategory=MELEE\n"
                                          "kelmoth.masteryfeat[2].masterygrouplevel=2\n");
    ASSERT_NE(tree, nullptr);
    // Feats 0 and 2 share a list although one says melee and the other MELEE: the category is read
    // without regard to case. Feat 1 goes to the magic list, and the gap it leaves does not
    // disturb the order.
    ASSERT_TRUE(tree->masteryFeats.Contains(SKILL_CATEGORY_MELEE));
    const A2Array<SMasteryFeat>& melee = tree->masteryFeats.Get(SKILL_CATEGORY_MELEE);
    ASSERT_EQ(melee.GetCount(), 2);
    EXPECT_TRUE(melee[0].nameId.Equals(u"Edge"));
    EXPECT_TRUE(melee[1].nameId.Equals(u"Reach"));
    EXPECT_EQ(melee[1].masteryGroupLevel, 2);
    // The count decides how many modifiers there are: the file describes only modifier 0, and the
    // second is added with default values.
    ASSERT_EQ(melee[0].modifiers.GetCount(), 2);
    EXPECT_EQ(melee[0].modifiers[0].priorityGroup, MODIFIER_PRIORITY_BONUS_PERCENT);
    EXPECT_EQ(melee[0].modifiers[0].value, 15.0f);
    EXPECT_EQ(melee[0].modifiers[1].priorityGroup, 3); // no type: no group
    EXPECT_EQ(melee[0].modifiers[1].property, 128);
    EXPECT_EQ(tree->masteryFeats.Get(SKILL_CATEGORY_MAGIC).GetCount(), 1);
}

TEST(CSkillTreeMap, MasteryFeatTooltip)
{
    TempFolder folder;
    folder.WriteFile("Strings/Lang.xml", "<?xml version=\"1.0\"?>\n<L><Languages>eng</Languages>"
                                          "<LanguageName><eng>English</eng></LanguageName></L>");
    folder.WriteFile("Strings/Feats.xml", "<?xml?>\n<T><MasteryFeats>"
                                          "<MasteryLevel><eng> - level %d</eng></MasteryLevel>"
                                          "<Edge><Name><eng>Keen Edge</eng></Name>"
                                          "<Desc_0><eng>Damage +%s</eng></Desc_0>"
                                          "<Desc_1><eng>Armour +%s</eng></Desc_1></Edge>"
                                          "<Odd><Name><eng>Odd</eng></Name><Desc_0><eng>Raw %n %s</eng></Desc_0></Odd>"
                                          "</MasteryFeats></T>");
    // The working directory belongs to the whole process, so the old one is kept and put back at
    // the end. The checks in between are EXPECT, not ASSERT, because a failed ASSERT would return
    // early and skip that.
    const std::u16string previous = platform::GetWorkingDirectory();
    platform::SetWorkingDirectory(std::u16string(folder.GamePath(u"").GetBuffer()));
    {
        C2TextTable table(folder.GamePath(u"Strings\\Lang.xml"), u"eng");
        SetActiveTextTable(&table);
        SMasteryFeat feat;
        feat.nameId = u"Edge";
        feat.masteryGroupLevel = 3;
        C2Modifier percent;
        percent.priorityGroup = MODIFIER_PRIORITY_BONUS_PERCENT;
        percent.value = 15.0f;
        C2Modifier fixed;
        fixed.value = 20.0f;
        feat.modifiers.Add(percent);
        feat.modifiers.Add(fixed);
        // The first line is the name followed by the level text. Modifier i then fills Desc_i: the
        // percent modifier turns 15 into 15%, while the default group leaves 20 bare.
        EXPECT_EQ(std::u16string(UnitsOf(feat.BuildTooltip())), u"Keen Edge - level 3\nDamage +15%\nArmour +20");

        // In printf-style formatting %n stores through a pointer argument, so a description
        // holding one must not be used as a format. The whole line then stays unformatted, and
        // even its %s is not filled in. The level text is still added for level 0.
        SMasteryFeat odd;
        odd.nameId = u"Odd";
        odd.modifiers.Add(fixed);
        EXPECT_EQ(std::u16string(UnitsOf(odd.BuildTooltip())), u"Odd - level 0\nRaw %n %s"); // shown as written
        // The active table is a pointer to the local one, so it has to be cleared before this
        // scope destroys the table.
        SetActiveTextTable(nullptr);
    }
    platform::SetWorkingDirectory(previous);
}
