/*
 * Loads random encounters and the ability list from two small files and checks the resulting skill
 * pools and soldier lists. The map takes both paths in its constructor, and nothing can be looked
 * up until Load has run. A pool is put together from both files: the encounter's own SkillPool
 * entries first, then the abilities. Either file may be absent, which simply leaves its share out.
 */
#include "gamedata/registries/CRandomEncounterMap.h"

#include "foundation/HashName.h"
#include "tests/gamedata/registries/RegistryTestFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Returns a std::vector so that gtest can compare and print whole pools. The order of the ids
// counts in that comparison.
std::vector<uint32_t> Pool(const CRandomEncounterMap& map, const char16_t* encounter)
{
    A2Array<uint32_t> pool;
    map.GetSkillPool(NameKey(encounter), pool);
    return std::vector<uint32_t>(pool.begin(), pool.end());
}

} // namespace

TEST(CRandomEncounterMapTest, PoolsAreOwnEntriesThenEveryAbility)
{
    // The rows pin down the parsing. An empty entry between two semicolons is dropped, but a space
    // after one stays in the key, so " beta" is not "beta". Blank and # lines in the abilities
    // file are skipped. In the last row the comma ends the value, so "ignored" is lost, and solo
    // appears twice because the two sources are joined without removing duplicates.
    struct Case
    {
        const char* encounters;
        const char* abilities; // null: no abilities file
        std::vector<uint32_t> pool;
    } cases[] = {
        {"E\n{\nSkillPool=Alpha;;beta\n}\n", nullptr, {NameKey(u"alpha"), NameKey(u"beta")}},
        {"E\n{\nSkillPool=alpha; beta\n}\n", nullptr, {NameKey(u"alpha"), NameKey(u" beta")}},
        {"E\n{\n}\n", "one\ntwo\nThree\n", {NameKey(u"one"), NameKey(u"two"), NameKey(u"three")}},
        {"E\n{\n}\n", "# comment\n\nSolo\n", {NameKey(u"solo")}},
        {"E\n{\nSkillPool=solo,ignored\n}\n", "solo\n", {NameKey(u"solo"), NameKey(u"solo")}},
    };
    for (const Case& c : cases)
    {
        RegistryTestFile files;
        const C2String abilities = c.abilities ? files.Write("abilities.cfg", c.abilities) : files.Missing();
        CRandomEncounterMap map(files.Write("encounters.cfg", c.encounters), abilities);
        map.Load();
        EXPECT_EQ(Pool(map, u"e"), c.pool) << c.encounters;
    }
}

TEST(CRandomEncounterMapTest, SoldierEntriesInFileOrder)
{
    RegistryTestFile files;
    CRandomEncounterMap map(files.Write("e.cfg", "Bog_Ambush\n{\nMire_Spear\n{\nCount=3\nMinCount=1\n}\n"
                                                 "Mire_Chief\n{\nCount=1\n}\nEmpty\n{\n}\n}\n"),
                            files.Missing());
    map.Load();
    const CRandomEncounter* encounter = map.FindValue(NameKey(u"bog_ambush"));
    ASSERT_NE(encounter, nullptr);
    EXPECT_EQ(Narrow(encounter->name), "Bog_Ambush");
    ASSERT_EQ(encounter->soldiers.GetCount(), 3);
    EXPECT_EQ(encounter->soldiers[0].unitType, NameKey(u"mire_spear"));
    EXPECT_EQ(encounter->soldiers[0].count, 3);
    EXPECT_EQ(encounter->soldiers[0].minCount, 1);
    EXPECT_EQ(encounter->soldiers[1].unitType, NameKey(u"mire_chief"));
    EXPECT_EQ(encounter->soldiers[1].count, 1);
    // A missing MinCount reads as -1, which keeps it apart from a written 0; a missing Count reads
    // as 0, as in the Empty block.
    EXPECT_EQ(encounter->soldiers[1].minCount, -1);
    EXPECT_EQ(encounter->soldiers[2].count, 0);
}

TEST(CRandomEncounterMapTest, SameNameInOtherCaseIsOneEncounter)
{
    RegistryTestFile files;
    CRandomEncounterMap map(files.Write("e.cfg", "Raid\n{\nSkillPool=a\nX\n{\nCount=1\n}\n}\n"
                                                 "RAID\n{\nSkillPool=b\nY\n{\nCount=2\n}\nZ\n{\nCount=2\n}\n}\n"),
                            files.Write("a.cfg", "c\n"));
    // The second block replaces the first as a whole. X and skill a are gone, not merged: two
    // soldiers remain, and the pool is b followed by the ability c.
    map.Load();
    EXPECT_EQ(map.GetEncounters().GetCount(), 1);
    EXPECT_EQ(Narrow(map.FindValue(NameKey(u"raid"))->name), "RAID");
    EXPECT_EQ(map.FindValue(NameKey(u"raid"))->soldiers.GetCount(), 2);
    EXPECT_EQ(Pool(map, u"raid"), (std::vector<uint32_t>{NameKey(u"b"), NameKey(u"c")}));
}

TEST(CRandomEncounterMapTest, UnknownIdsAndMissingFiles)
{
    RegistryTestFile files;
    CRandomEncounterMap map(files.Missing(), files.Write("a.cfg", "solo\n"));
    map.Load();
    EXPECT_EQ(map.GetEncounters().GetCount(), 0);
    A2Array<uint32_t> pool;
    // The leftover 7 shows that GetSkillPool empties the array it is given. An unknown encounter
    // gets no abilities either, although solo is loaded.
    pool.Add(7);
    map.GetSkillPool(NameKey(u"nothing"), pool);
    EXPECT_EQ(pool.GetCount(), 0);
}
