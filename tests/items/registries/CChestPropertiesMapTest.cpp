// The chest types: defaults, the "true"-only flags, the skill hash and which
// of two sections differing in letter case wins.
#include "foundation/HashName.h"
#include "items/CChestPropertiesMap.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// The name is lowered before hashing, so the tests may ask in any letter case: u"YES" finds the
// section "Yes".
CChestProperty* ChestNamed(const CChestPropertiesMap& chests, const char16_t* name)
{
    return chests.Find(HashNameLower(name));
}
} // namespace

TEST(CChestPropertiesMap, FlagsAreTrueOnlyForTheWordTrue)
{
    TempFolder folder;
    folder.WriteFile("ChestTypes.cfg", "Upper\n{\nObstacle=TRUE\nCorpse=True\nFilthy=tRuE\nAITarget=true\n}\n"
                                       "Yes\n{\nObstacle=yes\nCorpse=1\nFilthy=false\nAITarget=on\n}\n"
                                       "Bare\n{\nModel=Chests\\bare\n}\n");
    CChestPropertiesMap chests(folder.GamePath(u"ChestTypes.cfg"));
    chests.Load();
    struct Case
    {
        const char16_t* name;
        // Obstacle is the one flag that starts at 1, as the Bare row shows. In the Yes row
        // "Obstacle=yes" turns it to 0: a key that is present overrides the default even when its
        // word is not "true".
        uint8_t obstacle, corpse, filthy, aiTarget;
    };
    const Case cases[] = {
        {u"upper", 1, 1, 1, 1},
        {u"YES", 0, 0, 0, 0},
        {u"Bare", 1, 0, 0, 0}, // missing keys keep the defaults
    };
    for (const Case& c : cases)
    {
        const CChestProperty* chest = ChestNamed(chests, c.name);
        ASSERT_NE(chest, nullptr);
        // c is a reference into the array, so the pointer difference gives the index of the
        // failing row.
        EXPECT_EQ(chest->obstacle, c.obstacle) << static_cast<int>(&c - cases);
        EXPECT_EQ(chest->corpse, c.corpse);
        EXPECT_EQ(chest->filthy, c.filthy);
        EXPECT_EQ(chest->aiTarget, c.aiTarget) << static_cast<int>(&c - cases);
    }
}

TEST(CChestPropertiesMap, TheRecordTakesItsTextsAndTheSkillHash)
{
    TempFolder folder;
    folder.WriteFile("ChestTypes.cfg", "Barrel\n{\nModel=Chests\\barrel\nEffectLoop=glow\nEffectActivate=burst\n"
                                       "Sound=wood\nSkill=Bog_Snare\n}\nCrate\n{\nSound=wood\n}\n");
    CChestPropertiesMap chests(folder.GamePath(u"ChestTypes.cfg"));
    chests.Load();
    const CChestProperty* barrel = ChestNamed(chests, u"barrel");
    ASSERT_NE(barrel, nullptr);
    // The name keeps the letters of the section header, while the id is the hash of its lowered
    // form.
    EXPECT_EQ(barrel->name, C2String(u"Barrel"));
    EXPECT_EQ(barrel->id, HashNameLower(u"Barrel"));
    EXPECT_EQ(barrel->model, C2String(u"Chests\\barrel"));
    EXPECT_EQ(barrel->effectLoop, C2String(u"glow"));
    EXPECT_EQ(barrel->effectActivate, C2String(u"burst"));
    EXPECT_EQ(barrel->sound, C2String(u"wood"));
    EXPECT_EQ(barrel->skill, HashName(u"Bog_Snare")) << "the skill keeps its letter case";
    const CChestProperty* crate = ChestNamed(chests, u"crate");
    ASSERT_NE(crate, nullptr);
    // Without a Skill key the field stays 0.
    EXPECT_EQ(crate->skill, 0u);
    EXPECT_EQ(crate->model.GetLength(), 0);
}

TEST(CChestPropertiesMap, OfTwoSectionsDifferingInCaseTheLaterWins)
{
    TempFolder folder;
    folder.WriteFile("ChestTypes.cfg", "Coffer\n{\nSound=first\n}\ncoffer\n{\nSound=second\nCorpse=true\n}\n");
    CChestPropertiesMap chests(folder.GamePath(u"ChestTypes.cfg"));
    chests.Load();
    // Both headers lower to "coffer" and so share one id, which leaves a single entry.
    EXPECT_EQ(chests.GetCount(), 1);
    const CChestProperty* coffer = ChestNamed(chests, u"COFFER");
    ASSERT_NE(coffer, nullptr);
    // Name, sound and corpse all come from the second section, so even the displayed spelling is
    // that of the later header.
    EXPECT_EQ(coffer->name, C2String(u"coffer"));
    EXPECT_EQ(coffer->sound, C2String(u"second"));
    EXPECT_EQ(coffer->corpse, 1);
}

TEST(CChestPropertiesMap, AMissingFileLeavesTheRegistryEmpty)
{
    TempFolder folder;
    CChestPropertiesMap chests(folder.GamePath(u"ChestTypes.cfg"));
    chests.Load();
    // The file was never written. Load still returns normally, and lookups afterwards give null.
    EXPECT_EQ(chests.GetCount(), 0);
    EXPECT_EQ(chests.Find(HashNameLower(u"coffer")), nullptr);
}
