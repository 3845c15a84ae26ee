/*
 * Writes short config texts to a temporary file, loads an enchantment registry from them and
 * checks the definitions it ends up with. The fixture builds a new registry for each text, and the
 * tests then look definitions up by the hash of their name. They cover which of several sections
 * with one id survives, how absent and unknown values are read, and what the type queries and the
 * roll table derive from the loaded set.
 */
#include "gamedata/registries/CArtifactEnchantmentMap.h"

#include "foundation/HashName.h"
#include "skills/C2SkillAction.h"
#include "skills/C2SkillRecordReader.h"
#include "tests/gamedata/registries/RegistryTestFile.h"

#include <gtest/gtest.h>

namespace
{

// The hash keeps letter case, so "keen" and "Keen" give two ids. A lookup must spell the name
// exactly as the section does.
uint32_t Id(const char16_t* name)
{
    return HashName(name);
}

class CArtifactEnchantmentMapTest : public ::testing::Test
{
protected:
    // The assignment destroys the map of the previous call, so a reference or definition pointer
    // taken from it dangles. The tests that load once per case therefore look their definition up
    // again after each call.
    CArtifactEnchantmentMap& Load(const std::string& text)
    {
        m_map = std::make_unique<CArtifactEnchantmentMap>(m_file.Write("enchantments.cfg", text));
        m_map->Load(m_skills);
        return *m_map;
    }

    // The map is declared last and so destroyed first, while the reader and the file it was loaded
    // with still exist.
    C2SkillRecordReader m_skills;
    RegistryTestFile m_file;
    std::unique_ptr<CArtifactEnchantmentMap> m_map;
};

} // namespace

TEST_F(CArtifactEnchantmentMapTest, MissingFileLeavesTheRegistryEmpty)
{
    CArtifactEnchantmentMap map(m_file.Missing());
    map.Load(m_skills);
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.FindValue(Id(u"anything")), nullptr);
    // ARTIFACT_ENCHANTMENT_COUNT is no real type here: passed to a query, it asks for any type.
    EXPECT_EQ(map.GetIdsOfType(ARTIFACT_ENCHANTMENT_COUNT).GetCount(), 0);
}

TEST_F(CArtifactEnchantmentMapTest, FirstNamedDefinitionOfAnIdWins)
{
    // B repeats the id of A and is dropped whole. C differs from both in one capital letter and is
    // kept, which makes two definitions out of three sections.
    auto& map = Load("A\n{\nName=keen\nProperty=mana\nOrder=3\naction\n{\nactiontype=heal\n}\n}\n"
                     "B\n{\nName=keen\nProperty=hitpoints\naction\n{\nactiontype=damage\n}\n}\n"
                     "C\n{\nName=Keen\nProperty=hitpoints\n}\n");
    ASSERT_EQ(map.GetCount(), 2); // names differing in case are different ids
    const SArtifactEnchantment* keen = map.FindValue(Id(u"keen"));
    ASSERT_NE(keen, nullptr);
    // Property, order and action each tell A from B. B would have given hitpoints, the default
    // order 255 and a damage action.
    EXPECT_EQ(keen->property, PROPERTY_MANA);
    EXPECT_EQ(keen->order, 3);
    // The section names no ActivationType, and such an action is filed under strike.
    EXPECT_EQ(keen->actions.Get(ENCHANTMENT_ACTIVATE_STRIKE)[0]->actionType, ACTION_TYPE_HEAL);
    EXPECT_NE(map.FindValue(Id(u"Keen")), nullptr);
}

TEST_F(CArtifactEnchantmentMapTest, UniqueDefinitionsAreNamedAfterTheirProperty)
{
    // A section without a usable Name gets one joined from its own texts: "mana" + "odd" +
    // "_bogus_" + "Unique". The raw words go in even where they match no known target or group. An
    // empty Name= counts as no name.
    struct Case
    {
        const char* section;
        const char16_t* name; // null: not registered
        // An absent TargetType means self, but an unknown word such as "bogus" means item, so the
        // two cases must not be merged.
        EArtifactEnchantmentTargetType target;
        // An absent PriorityGroup gives BASE_FIX, while an unknown word gives
        // MODIFIER_PRIORITY_COUNT.
        EModifierPriorityGroup group;
    } cases[] = {
        {"Property=hitpoints\nPriorityGroup=bonus_fix\nTargetType=self\n", u"hitpointsbonus_fix_self_Unique",
         ENCHANTMENT_TARGET_SELF, MODIFIER_PRIORITY_BONUS_FIX},
        {"Property=hitpoints\nPriorityGroup=bonus_fix\n", u"hitpointsbonus_fixUnique", ENCHANTMENT_TARGET_SELF,
         MODIFIER_PRIORITY_BONUS_FIX},
        {"Property=mana\n", u"manaUnique", ENCHANTMENT_TARGET_SELF, MODIFIER_PRIORITY_BASE_FIX},
        {"Property=mana\nTargetType=bogus\nPriorityGroup=odd\n", u"manaodd_bogus_Unique", ENCHANTMENT_TARGET_ITEM,
         MODIFIER_PRIORITY_COUNT},
        {"Property=mana\nName=\n", u"manaUnique", ENCHANTMENT_TARGET_SELF, MODIFIER_PRIORITY_BASE_FIX},
        {"Property=none\n", nullptr, ENCHANTMENT_TARGET_SELF, MODIFIER_PRIORITY_BASE_FIX},
        {"Property=no_such_property\n", nullptr, ENCHANTMENT_TARGET_SELF, MODIFIER_PRIORITY_BASE_FIX},
    };
    for (const Case& c : cases)
    {
        auto& map = Load(std::string("S\n{\n") + c.section + "}\n");
        // Property "none" and an unknown property both yield no unique definition. The target and
        // group in those rows are fillers that are not compared.
        if (c.name == nullptr)
        {
            EXPECT_EQ(map.GetCount(), 0) << c.section;
            continue;
        }
        const SArtifactEnchantment* unique = map.FindValue(Id(c.name));
        ASSERT_NE(unique, nullptr) << c.section;
        EXPECT_EQ(unique->type, ARTIFACT_ENCHANTMENT_UNIQUE);
        EXPECT_EQ(unique->targetType, c.target) << c.section;
        EXPECT_EQ(unique->priorityGroup, c.group) << c.section;
        // A unique definition gets one level row from 0 to 1 although the section has no level
        // keys. A named one without such keys gets no rows, as LevelTable checks.
        ASSERT_EQ(unique->levels.GetCount(), 1);
        EXPECT_EQ(unique->levels[0].maxValue, 1);
        EXPECT_EQ(unique->levels[0].minValue, 0);
    }
}

TEST_F(CArtifactEnchantmentMapTest, UniqueReplacesButNamedDoesNot)
{
    // A unique definition replaces a named one of its id (freed, not leaked);
    // a named one after a unique of its id is dropped.
    auto& map = Load("A\n{\nName=manaUnique\nProperty=hitpoints\naction\n{\nactiontype=heal\n}\n}\n"
                     "U\n{\nProperty=mana\n}\n"
                     "B\n{\nName=manaUnique\nProperty=hitpoints\n}\n"
                     "V\n{\nProperty=mana\nTargetType=foes\n}\n"
                     "W\n{\nProperty=mana\nTargetType=foes\naction\n{\nactiontype=heal\n}\n}\n");
    // Five sections share two ids: A, U and B are all manaUnique, V and W are both
    // mana_foes_Unique.
    ASSERT_EQ(map.GetCount(), 2);
    EXPECT_EQ(map.FindValue(Id(u"manaUnique"))->type, ARTIFACT_ENCHANTMENT_UNIQUE);
    // Mana can only come from U, since A before it and B after it both say hitpoints.
    EXPECT_EQ(map.FindValue(Id(u"manaUnique"))->property, PROPERTY_MANA);
    // V has no action and W has one, so a count of 1 shows that among unique definitions the later
    // one replaces the earlier.
    EXPECT_EQ(map.FindValue(Id(u"mana_foes_Unique"))->actions.GetCount(), 1); // the later section
}

TEST_F(CArtifactEnchantmentMapTest, LevelTable)
{
    // The maximum comes before the minimum in a row, so {9, 4, ...} stands for MinValue=4 and
    // MaxValue=9.
    struct Row
    {
        int32_t maxValue, minValue;
        float maxCost, minCost;
        int32_t limit, limitMax;
    };
    struct Case
    {
        // The longest list sets the number of rows. With MinValue=1,2 and LevelLimit=5,6,7,8 there
        // are four, and the last two hold zeros apart from the limits 7 and 8. An absent maximum
        // takes the minimum of its row, for values and costs alike. Costs are written in percent:
        // MinCost=25 is stored as 0.25.
        const char* keys;
        std::vector<Row> rows;
    } cases[] = {
        {"MinValue=1,2,3\n", {{1, 1, 0, 0, 0, 0}, {2, 2, 0, 0, 0, 0}, {3, 3, 0, 0, 0, 0}}},
        {"MinValue=1,2\nLevelLimit=5,6,7,8\n",
         {{1, 1, 0, 0, 5, 0}, {2, 2, 0, 0, 6, 0}, {0, 0, 0, 0, 7, 0}, {0, 0, 0, 0, 8, 0}}},
        {"MinValue=4\nMaxValue=9\nMinCost=25\nLevelLimitMax=30\n", {{9, 4, 0.25f, 0.25f, 0, 30}}},
        {"MinValue=4\nMinCost=10\nMaxCost=40\n", {{4, 4, 0.4f, 0.1f, 0, 0}}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        auto& map = Load(std::string("S\n{\nName=lv\nProperty=mana\n") + c.keys + "}\n");
        const SArtifactEnchantment* e = map.FindValue(Id(u"lv"));
        ASSERT_NE(e, nullptr) << c.keys;
        // The loop below indexes the levels by the expected row count, so a different count has to
        // end the test here.
        ASSERT_EQ(e->levels.GetCount(), static_cast<int32_t>(c.rows.size())) << c.keys;
        for (size_t i = 0; i < c.rows.size(); ++i)
        {
            const auto& row = e->levels[static_cast<int32_t>(i)];
            EXPECT_EQ(row.maxValue, c.rows[i].maxValue) << c.keys << " row " << i;
            EXPECT_EQ(row.minValue, c.rows[i].minValue) << c.keys << " row " << i;
            EXPECT_FLOAT_EQ(row.maxCost, c.rows[i].maxCost) << c.keys << " row " << i;
            EXPECT_FLOAT_EQ(row.minCost, c.rows[i].minCost) << c.keys << " row " << i;
            EXPECT_EQ(row.levelLimit, c.rows[i].limit) << c.keys << " row " << i;
            EXPECT_EQ(row.levelLimitMax, c.rows[i].limitMax) << c.keys << " row " << i;
        }
    }
}

TEST_F(CArtifactEnchantmentMapTest, TrophyNeedsTheTrophySubType)
{
    struct Case
    {
        const char* keys;
        // A section marked as a trophy enchantment is dropped unless its ArtifactType list
        // includes trophy. The word is matched in any letter case, and "yes" sets the flag as "1"
        // does.
        bool registered;
        bool trophy;
    } cases[] = {
        {"TrophyEnchantment=1\nArtifactType=ring\n", false, true},
        {"TrophyEnchantment=1\nArtifactType=trophy,ring\n", true, true},
        {"TrophyEnchantment=0\nArtifactType=ring\n", true, false},
        {"ArtifactType=ring\n", true, false},
        {"TrophyEnchantment=yes\nArtifactType=Trophy\n", true, true},
    };
    for (const Case& c : cases)
    {
        auto& map = Load(std::string("S\n{\nName=t\nProperty=mana\naction\n{\nactiontype=heal\n}\n") + c.keys + "}\n");
        const SArtifactEnchantment* e = map.FindValue(Id(u"t"));
        EXPECT_EQ(e != nullptr, c.registered) << c.keys;
        // The first row expects no definition, so there is no flag to compare.
        if (e != nullptr)
        {
            EXPECT_EQ(e->trophy, c.trophy) << c.keys;
        }
    }
}

TEST_F(CArtifactEnchantmentMapTest, FieldsActionsAndConditions)
{
    // Block names and activation words are matched in any letter case: "Action" and "CONDITION"
    // count, while the block called "other" adds nothing.
    auto& map = Load("S\n{\nName=full\nProperty=melee_damage\nType=mage\nGroup=edge\nNegativeEffect=1\n"
                     "ArtifactType=sword,bogus,sword\n"
                     "action\n{\nactiontype=damage\nchance=15\n}\n"
                     "Action\n{\nActivationType=Equip\nactiontype=heal\n}\n"
                     "action\n{\nactiontype=heal\n}\n"
                     "action\n{\nactiontype=unknown\n}\n"
                     "precondition\n{\nconditiontype=szarmazas\nvalue=beast\n}\n"
                     "CONDITION\n{\nconditiontype=skill\nvalue=Fireball\n}\n"
                     "other\n{\nconditiontype=skill\n}\n}\n");
    const SArtifactEnchantment* e = map.FindValue(Id(u"full"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, ARTIFACT_ENCHANTMENT_MAGE);
    EXPECT_EQ(Narrow(e->group), "edge");
    EXPECT_TRUE(e->negative);
    EXPECT_EQ(e->targetType, ENCHANTMENT_TARGET_SELF);
    // 255 is the order of a section that has no Order key.
    EXPECT_EQ(e->order, 255);
    // "sword,bogus,sword" leaves two entries: the unknown word is skipped and the repeated one is
    // kept.
    ASSERT_EQ(e->artifactTypes.GetCount(), 2);
    EXPECT_EQ(e->artifactTypes[1], ARTIFACT_SUBTYPE_SWORD);
    const auto& strike = e->actions.Get(ENCHANTMENT_ACTIVATE_STRIKE);
    ASSERT_EQ(strike.GetCount(), 2); // file order; "unknown" makes no action
    EXPECT_EQ(strike[0]->actionType, ACTION_TYPE_DAMAGE);
    EXPECT_EQ(strike[0]->chance, 15);
    EXPECT_EQ(strike[1]->actionType, ACTION_TYPE_HEAL);
    EXPECT_EQ(e->actions.Get(ENCHANTMENT_ACTIVATE_EQUIP).GetCount(), 1);
    // Preconditions and conditions go to separate lists, so each holds one entry although the
    // section has two such blocks.
    ASSERT_EQ(e->preconditions.GetCount(), 1);
    EXPECT_EQ(e->preconditions[0].type, CONDITION_TYPE_SZARMAZAS);
    EXPECT_EQ(e->preconditions[0].value, SZARMAZAS_BEAST);
    ASSERT_EQ(e->conditions.GetCount(), 1);
    // For a skill condition the value is the case-keeping hash of the skill name, whereas the
    // szarmazas condition above stores an enum value. The cast compares it as the unsigned number
    // that HashName returns.
    EXPECT_EQ(static_cast<uint32_t>(e->conditions[0].value), HashName(u"Fireball"));
}

TEST_F(CArtifactEnchantmentMapTest, TypeQueries)
{
    auto& map = Load("A\n{\nName=w1\nProperty=mana\nType=warrior\nArtifactType=sword\n}\n"
                     "B\n{\nName=g1\nProperty=mana\nType=general\nArtifactType=ring\n}\n"
                     "C\n{\nName=n1\nProperty=mana\nType=bogus\n}\n"
                     "U\n{\nProperty=hitpoints\n}\n");
    // Asked for any type, the id query leaves unique definitions out: three of the four sections
    // remain. The one with the unknown type "bogus" is still among them.
    const A2Array<uint32_t> rollable = map.GetIdsOfType(ARTIFACT_ENCHANTMENT_COUNT);
    EXPECT_EQ(rollable.GetCount(), 3);
    EXPECT_FALSE(rollable.Contains(Id(u"hitpointsUnique")));
    // Ids come back in strictly ascending order.
    for (int32_t i = 1; i < rollable.GetCount(); ++i)
        EXPECT_LT(rollable[i - 1], rollable[i]);
    // Unlike the id query, the name query for any type includes the unique definition, hence 4 and
    // not 3.
    EXPECT_EQ(map.GetNamesOfType(ARTIFACT_ENCHANTMENT_COUNT).GetCount(), 4);
    EXPECT_EQ(map.GetIdsOfType(ARTIFACT_ENCHANTMENT_UNIQUE).GetCount(), 1);
    ASSERT_EQ(map.GetNamesOfType(ARTIFACT_ENCHANTMENT_WARRIOR).GetCount(), 1);
    EXPECT_EQ(Narrow(map.GetNamesOfType(ARTIFACT_ENCHANTMENT_WARRIOR)[0]), "w1");
    EXPECT_TRUE(map.HasEnchantmentFor(ARTIFACT_ENCHANTMENT_GENERAL, ARTIFACT_SUBTYPE_RING));
    // Type and subtype must meet in one definition. Warrior and ring both occur in the file, but
    // in different sections.
    EXPECT_FALSE(map.HasEnchantmentFor(ARTIFACT_ENCHANTMENT_WARRIOR, ARTIFACT_SUBTYPE_RING));
}

TEST_F(CArtifactEnchantmentMapTest, RollTableFollowsTheMapWithGroupNumbersAndSubTypes)
{
    auto& map = Load("A\n{\nName=a\nProperty=mana\nType=warrior\nGroup=edge\nArtifactType=sword,armor\n}\n"
                     "B\n{\nName=b\nProperty=mana\nType=general\nGroup=edge\nArtifactType=ring\n}\n"
                     "C\n{\nName=c\nProperty=mana\nType=general\nArtifactType=ring\n}\n"
                     "D\n{\nName=d\nProperty=mana\nType=mage\nGroup=Edge\n}\n"
                     "U\n{\nProperty=hitpoints\n}\n");
    const std::vector<CArtifactEnchantmentMap::SRollEntry>& table = map.GetRollTable();
    // The table has one entry for each definition, the unique one included.
    ASSERT_EQ(table.size(), static_cast<size_t>(map.GetCount()));
    size_t i = 0;
    // Entry i must describe the i-th definition in the map's own iteration order, so the two are
    // walked in step.
    for (const auto& [id, definition] : map)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].id, id);
        EXPECT_EQ(table[i].definition, definition);
        EXPECT_EQ(table[i].type, definition->type);
        ++i;
    }
    auto entryOf = [&](const char16_t* name) {
        for (const CArtifactEnchantmentMap::SRollEntry& entry : table)
            if (entry.id == Id(name))
                return entry;
        return CArtifactEnchantmentMap::SRollEntry();
    };
    // Groups compare as texts do: case counts.
    EXPECT_NE(entryOf(u"a").group, 0);
    // The number stands for the group text alone: a warrior and a general enchantment of group
    // "edge" share it.
    EXPECT_EQ(entryOf(u"a").group, entryOf(u"b").group);
    EXPECT_EQ(entryOf(u"c").group, 0);
    EXPECT_NE(entryOf(u"d").group, 0);
    EXPECT_NE(entryOf(u"d").group, entryOf(u"a").group);
    EXPECT_EQ(map.GetRollGroup(C2String(u"edge")), entryOf(u"a").group);
    EXPECT_EQ(map.GetRollGroup(C2String(u"Edge")), entryOf(u"d").group);
    // An unknown group and an empty text both give 0, the number that ungrouped entries carry.
    EXPECT_EQ(map.GetRollGroup(C2String(u"none")), 0);
    EXPECT_EQ(map.GetRollGroup(C2String()), 0);
    // Each listed subtype sets the bit of its enum value, so "sword,armor" sets two bits. An entry
    // without ArtifactType, like d below, has mask 0.
    EXPECT_EQ(entryOf(u"a").subTypes, (1u << ARTIFACT_SUBTYPE_SWORD) | (1u << ARTIFACT_SUBTYPE_ARMOR));
    EXPECT_EQ(entryOf(u"b").subTypes, 1u << ARTIFACT_SUBTYPE_RING);
    EXPECT_EQ(entryOf(u"d").subTypes, 0u);
}
