#include "skills/CSkillTreeMap.h"

#include "foundation/HashName.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
struct SLoadedTree
{
    TempFolder folder;
    CSkillTreeMap map{folder.GamePath(u"skilltree.cfg")};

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
    EXPECT_EQ(tree->items.GetCount(), 4096);
}
