#include "gamedata/registries/CRandomEncounterMap.h"

#include "foundation/HashName.h"
#include "tests/gamedata/registries/RegistryTestFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

uint32_t Lower(const char16_t* name)
{
    return HashName(C2String(name).ToLower().GetBuffer());
}

std::vector<uint32_t> Pool(const CRandomEncounterMap& map, const char16_t* encounter)
{
    A2Array<uint32_t> pool;
    map.GetSkillPool(Lower(encounter), pool);
    return std::vector<uint32_t>(pool.begin(), pool.end());
}

} // namespace

TEST(CRandomEncounterMapTest, PoolsAreOwnEntriesThenEveryAbility)
{
    struct Case
    {
        const char* encounters;
        const char* abilities; // null: no abilities file
        std::vector<uint32_t> pool;
    } cases[] = {
        {"E\n{\nSkillPool=Alpha;;beta\n}\n", nullptr, {Lower(u"alpha"), Lower(u"beta")}},
        {"E\n{\nSkillPool=alpha; beta\n}\n", nullptr, {Lower(u"alpha"), Lower(u" beta")}},
        {"E\n{\n}\n", "one\ntwo\nThree\n", {Lower(u"one"), Lower(u"two"), Lower(u"three")}},
        {"E\n{\n}\n", "# comment\n\nSolo\n", {Lower(u"solo")}},
        {"E\n{\nSkillPool=solo,ignored\n}\n", "solo\n", {Lower(u"solo"), Lower(u"solo")}},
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
    const CRandomEncounter* encounter = map.FindValue(Lower(u"bog_ambush"));
    ASSERT_NE(encounter, nullptr);
    EXPECT_EQ(RegistryTestFile::Narrow(encounter->name), "Bog_Ambush");
    ASSERT_EQ(encounter->soldiers.GetCount(), 3);
    EXPECT_EQ(encounter->soldiers[0].unitType, Lower(u"mire_spear"));
    EXPECT_EQ(encounter->soldiers[0].count, 3);
    EXPECT_EQ(encounter->soldiers[0].minCount, 1);
    EXPECT_EQ(encounter->soldiers[1].unitType, Lower(u"mire_chief"));
    EXPECT_EQ(encounter->soldiers[1].count, 1);
    EXPECT_EQ(encounter->soldiers[1].minCount, -1);
    EXPECT_EQ(encounter->soldiers[2].count, 0);
}

TEST(CRandomEncounterMapTest, SameNameInOtherCaseIsOneEncounter)
{
    RegistryTestFile files;
    CRandomEncounterMap map(files.Write("e.cfg", "Raid\n{\nSkillPool=a\nX\n{\nCount=1\n}\n}\n"
                                                 "RAID\n{\nSkillPool=b\nY\n{\nCount=2\n}\nZ\n{\nCount=2\n}\n}\n"),
                            files.Write("a.cfg", "c\n"));
    map.Load();
    EXPECT_EQ(map.GetEncounters().GetCount(), 1);
    EXPECT_EQ(RegistryTestFile::Narrow(map.FindValue(Lower(u"raid"))->name), "RAID");
    EXPECT_EQ(map.FindValue(Lower(u"raid"))->soldiers.GetCount(), 2);
    EXPECT_EQ(Pool(map, u"raid"), (std::vector<uint32_t>{Lower(u"b"), Lower(u"c")}));
}

TEST(CRandomEncounterMapTest, UnknownIdsAndMissingFiles)
{
    RegistryTestFile files;
    CRandomEncounterMap map(files.Missing(), files.Write("a.cfg", "solo\n"));
    map.Load();
    EXPECT_EQ(map.GetEncounters().GetCount(), 0);
    A2Array<uint32_t> pool;
    pool.Add(7);
    map.GetSkillPool(Lower(u"nothing"), pool);
    EXPECT_EQ(pool.GetCount(), 0);
}
