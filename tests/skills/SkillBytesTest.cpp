// Skill data written byte by byte from its layout, not by the project's own
// writers: a skill file as it lies on disk (line ends CR LF, LF, CR and NUL,
// comments, lines without "=") read by the skill map from its folder, and the
// modifier's archive form that the modifier game messages carry, read by the
// modifier itself.
#include "foundation/C2Archive.h"
#include "skills/C2Modifier.h"
#include "skills/C2SkillMap.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <iterator>
#include <string>

namespace
{
// A narrow text file of key=value lines. Keys match exactly, blanks
// included; a key given twice keeps its last value.
const uint8_t kSkillFile[] = {
    0x23, 0x20, 0x66, 0x69, 0x72, 0x65, 0x0D, 0x0A,             // "# fire" CR LF: a comment
    0x6E, 0x6F, 0x20, 0x70, 0x61, 0x69, 0x72, 0x0A,             // "no pair" LF: no "=", ignored
    0x6C, 0x65, 0x61, 0x72, 0x6E, 0x63, 0x6F, 0x73, 0x74, 0x3D, // "learncost="
    0x33, 0x0D, 0x0A,                                           //   "3" CR LF
    0x6C, 0x65, 0x61, 0x72, 0x6E, 0x63, 0x6F, 0x73, 0x74, 0x3D, // "learncost="
    0x37, 0x0A,                                                 //   "7" LF: replaces the 3
    0x63, 0x61, 0x73, 0x74, 0x72, 0x61, 0x6E, 0x67, 0x65, 0x20, // "castrange " (a blank in the key)
    0x3D, 0x39, 0x0D,                                           //   "=9" CR: another key, not castrange
    0x6D, 0x61, 0x6E, 0x61, 0x63, 0x6F, 0x73, 0x74, 0x73, 0x3D, // "manacosts="
    0x31, 0x30, 0x2C, 0x2C, 0x32, 0x30, 0x00,                   //   "10,,20" NUL: the empty item drops
    0x61, 0x63, 0x74, 0x69, 0x76, 0x61, 0x74, 0x69, 0x6F, 0x6E, // "activation"
    0x74, 0x79, 0x70, 0x65, 0x3D, 0x70, 0x61, 0x73, 0x73, 0x69, //   "type=passi"
    0x76, 0x65, 0x0A,                                           //   "ve" LF: a word, any case
    0x63, 0x61, 0x73, 0x74, 0x65, 0x72, 0x70, 0x6F, 0x73, 0x74, // "casterpost"
    0x72, 0x61, 0x6E, 0x73, 0x6C, 0x61, 0x74, 0x65, 0x2E, 0x79, //   "ranslate.y"
    0x3D, 0x2D, 0x32, 0x2E, 0x35, 0x0A,                         //   "=-2.5" LF: one component of a vector
    0x69, 0x6E, 0x73, 0x74, 0x61, 0x6E, 0x74, 0x63, 0x61, 0x73, // "instantcas"
    0x74, 0x3D, 0x6E, 0x6F,                                     //   "t=no", no line end: true (not "0")
};

// The modifier's archive form: no version gate, the conditions before the
// preconditions although the record declares the preconditions first.
const uint8_t kModifierForm[] = {
    0x02, 0x00, 0x00, 0x00, // priority group 2
    0x05, 0x00, 0x00, 0x00, // property 5
    0x00, 0x00, 0xC0, 0x3F, // value 1.5
    0x34, 0x12, 0x00, 0x00, // source id 0x1234
    0x03, 0x00, 0x00, 0x00, // source kind 3 (a soldier)
    0x01, 0x00, 0x00, 0x00, // 1 condition:
    0x06, 0x00, 0x00, 0x00, //   type 6 (less than x percent hit points)
    0x32, 0x00, 0x00, 0x00, //   value 50
    0x02, 0x00, 0x00, 0x00, // 2 preconditions:
    0x02, 0x00, 0x00, 0x00, //   type 2 (origin)
    0x04, 0x00, 0x00, 0x00, //   value 4
    0x0D, 0x00, 0x00, 0x00, //   type 13 (attackable)
    0x00, 0x00, 0x00, 0x00, //   value 0
};
} // namespace

TEST(SkillBytesTest, SkillFileLinesAsTheyLieOnDisk)
{
    TempFolder folder;
    folder.WriteFile("Ember.cfg", std::string(reinterpret_cast<const char*>(kSkillFile), std::size(kSkillFile)));
    C2SkillMap map{folder.GamePath(u"")};
    map.Load();
    ASSERT_EQ(map.objects.GetCount(), 1);
    const C2Skill& skill = *map.objects.begin()->second;
    EXPECT_TRUE(skill.name.Equals(u"ember"));
    EXPECT_EQ(skill.learnCost, 7);
    EXPECT_EQ(skill.castRange, 0);
    ASSERT_EQ(skill.manaCosts.GetCount(), 2);
    EXPECT_EQ(skill.manaCosts[0], 10);
    EXPECT_EQ(skill.manaCosts[1], 20);
    EXPECT_EQ(skill.activationType, 3); // "PASSIVE"
    EXPECT_EQ(skill.casterPosTranslate.x, FLT_MAX);
    EXPECT_EQ(skill.casterPosTranslate.y, -2.5f);
    EXPECT_TRUE(skill.instantCast);
}

TEST(SkillBytesTest, ModifierFormReadsConditionsBeforePreconditions)
{
    C2Archive archive;
    archive.SetData(kModifierForm, static_cast<uint32_t>(std::size(kModifierForm)));
    archive.RewindForLoad();
    C2Modifier modifier;
    modifier.Serialize(archive);
    EXPECT_FALSE(archive.HasOverrun());
    EXPECT_EQ(archive.GetPosition(), archive.GetSize());

    EXPECT_EQ(modifier.priorityGroup, 2);
    EXPECT_EQ(modifier.property, 5);
    EXPECT_EQ(modifier.value, 1.5f);
    EXPECT_EQ(modifier.source.id, 0x1234u);
    EXPECT_EQ(modifier.source.kind, 3);
    ASSERT_EQ(modifier.conditions.GetCount(), 1);
    EXPECT_EQ(modifier.conditions[0].type, 6);
    EXPECT_EQ(modifier.conditions[0].value, 50);
    ASSERT_EQ(modifier.preconditions.GetCount(), 2);
    EXPECT_EQ(modifier.preconditions[0].type, 2);
    EXPECT_EQ(modifier.preconditions[0].value, 4);
    EXPECT_EQ(modifier.preconditions[1].type, 13);
    EXPECT_EQ(modifier.preconditions[1].value, 0);
}
