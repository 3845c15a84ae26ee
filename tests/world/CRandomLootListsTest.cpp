// The random loot lists: reading the file into weighted entries, and rolling
// them on the campaign stream (the rand() table after srand(0)); each roll
// starts at a set stream position and checks where the stream stopped.
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/SkillEnums.h"
#include "items/CArtifact.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Modifier.h"
#include "tests/items/ArtifactTestWorld.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"
#include "world/CRandomLootLists.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Plate has no Rarity line, while Relic is epic. The item test relies on that difference: both are
// rolled from entries asking for normal rarity, yet only Relic must come out unidentified.
const char* kLootDefinitions = "A\n{\nName=Plate\nType=Armor\nSubType=Armor\nDefense=10\nDefenseMax=20\n}\n"
                               "A\n{\nName=Relic\nType=Weapon\nSubType=Sword\nParry=5\nParryMax=15\nRarity=epic\n}\n";

// Each test writes its own list file, loads it and rolls from a known stream position, then
// compares the result with a prediction made from RawAt. The world is declared before the lists,
// so the lists are destroyed first, while the world they were loaded from still exists.
class LootListsTest : public ::testing::Test
{
protected:
    // Rolled items are looked up in the core's profile, so each test starts with a new one.
    LootListsTest() : world(kLootDefinitions, kArtifactTestEnchantments)
    {
        ArtifactTestWorld::Core()->SetProfile(new CCharacterProfile());
    }

    // Builds a new object from the given text on every call. The returned reference lasts until
    // the next call or the end of the test, because the fixture owns the object.
    CRandomLootLists& Lists(const std::string& text)
    {
        world.folder.WriteFile("loottypes.cfg", text);
        lists = std::make_unique<CRandomLootLists>(world.folder.GamePath(u"loottypes.cfg"));
        lists->Load();
        return *lists;
    }

    // The value the stream gives at a position, without moving it.
    static int32_t RawAt(int32_t position)
    {
        // The position is put back after the draw, so a test can call this between a roll and its
        // check of where that roll left the stream.
        const uint32_t saved = ArtifactTestWorld::RollPosition();
        ArtifactTestWorld::SetRollPosition(position);
        // With a bound of 32768, dividing the result by 32768.0 gives a fraction from 0 to just
        // below 1, which the tests scale to a span or a total weight.
        const int32_t raw = ArtifactTestWorld::Random()->RandInt(RG_CAMPAIGN, 32768);
        ArtifactTestWorld::SetRollPosition(static_cast<int32_t>(saved));
        return raw;
    }

    // The hero's find chance of the property set to the given value by a flat modifier.
    static void SetFindChance(CHero& hero, EProperty property, int32_t chance)
    {
        // The modifier adds to what the hero already has, so only the difference is applied: a
        // base of 20 and a wanted 50 would add 30. Any property other than gold find is measured
        // against the item find chance.
        const int32_t base = property == PROPERTY_GOLD_FIND_CHANCE ? hero.GetGoldFindChance() : hero.GetItemFindChance(true);
        C2Modifier modifier;
        modifier.property = property;
        modifier.value = static_cast<float>(chance - base);
        auto* modifiers = static_cast<CComponent_Modifier*>(hero.CreateComponent(COMPONENT_MODIFIER));
        // A fatal assertion returns from this helper only; the calling test carries on with the
        // chance unchanged.
        ASSERT_NE(modifiers, nullptr);
        modifiers->AddModifier(SIDHolder(EID_ARTIFACT, static_cast<uint32_t>(property)), modifier);
    }

    ArtifactTestWorld world;
    std::unique_ptr<CRandomLootLists> lists;
};

// A missing list is reported as a non-fatal failure and replaced by a shared empty one, so callers
// can go on reading without a null check. They must still check the entry count before indexing.
const SRandomLootList& ListOf(const CRandomLootLists& lists, const char16_t* name)
{
    const SRandomLootList* list = lists.Find(HashName(name));
    EXPECT_NE(list, nullptr) << std::u16string(name).size();
    static const SRandomLootList none;
    return list != nullptr ? *list : none;
}
} // namespace

TEST_F(LootListsTest, TheFileBecomesWeightedEntries)
{
    // Ten sources give eight entries: the chest block and the item with chance 0 leave none.
    // Keywords match in either letter case, and of Relic's two Rarity lines the first one counts.
    CRandomLootLists& loot = Lists("Mixed\n{\nNone=25\n"
                                   "gold\n{\nAmount=10-20\nChance=30\n}\n"
                                   "GOLD\n{\nAmount=70000\nChance=5\n}\n"
                                   "chest\n{\nChance=50\n}\n"
                                   "Item\n{\nName=Plate\nChance=10\n}\n"
                                   "item\n{\nName=Relic\nRarity=magic\nRarity=rare\nChance=4\n}\n"
                                   "item\n{\nName=nowhere\nCategory=blades\nType=Weapon\nChance=3\n}\n"
                                   "item\n{\nType=Weapon;Sword\nRarity=shiny\nChance=2\n}\n"
                                   "item\n{\nType=Gizmo;Sword\nChance=1\n}\n"
                                   "item\n{\nName=Plate\nChance=0\n}\n}\n");
    const SRandomLootList& list = ListOf(loot, u"Mixed");
    EXPECT_EQ(list.name, C2String(u"Mixed"));
    EXPECT_EQ(list.id, HashName(u"Mixed"));
    EXPECT_EQ(loot.Find(HashName(u"mixed")), nullptr) << "list names keep their letter case";

    // The type sits in the high 16 bits and the subtype in the low 16, so both fit in an entry's
    // last field. The unknown type Gizmo leaves the high half 0 while its Sword subtype is still
    // kept.
    const uint32_t weapon = static_cast<uint32_t>(ARTIFACT_TYPE_WEAPON) << 16;
    struct Case
    {
        SLootItem entry;
        int32_t weight;
    };
    // Entries keep the order of the file. Gold packs the maximum above the minimum, so 10-20 is
    // (20 << 16) | 10 = 1310730, and a single amount fills both halves. Plate without a Rarity
    // line becomes normal, but the undefined name and the entry without a name become random, as
    // does the unknown rarity "shiny".
    const Case expected[] = {
        {{LOOT_NOTHING, 0, 0, 0, 0}, 25},
        {{LOOT_GOLD, (20 << 16) | 10, 0, 0, 0}, 30},
        {{LOOT_GOLD, (4464 << 16) | 4464, 0, 0, 0}, 5}, // 70000 keeps its low 16 bits
        {{LOOT_ARTIFACT_NEW, static_cast<int32_t>(HashName(u"Plate")), ARTIFACT_RARITY_NORMAL, 0, 0}, 10},
        {{LOOT_ARTIFACT_NEW, static_cast<int32_t>(HashName(u"Relic")), ARTIFACT_RARITY_MAGIC, 0, 0}, 4},
        {{LOOT_ARTIFACT_NEW, static_cast<int32_t>(HashName(u"nowhere")), ARTIFACT_RARITY_RANDOM,
          static_cast<int32_t>(HashName(u"blades")), static_cast<int32_t>(weapon)},
         3},
        {{LOOT_ARTIFACT_NEW, 0, ARTIFACT_RARITY_RANDOM, 0,
          static_cast<int32_t>(weapon | static_cast<uint32_t>(ARTIFACT_SUBTYPE_SWORD))},
         2},
        {{LOOT_ARTIFACT_NEW, 0, ARTIFACT_RARITY_RANDOM, 0, static_cast<int32_t>(ARTIFACT_SUBTYPE_SWORD)}, 1},
    };
    // Fatal, since the loop below indexes the expected table by the loaded count.
    ASSERT_EQ(list.entries.GetCount(), static_cast<int32_t>(std::size(expected)));
    for (int32_t i = 0; i < list.entries.GetCount(); ++i)
    {
        EXPECT_EQ(list.entries[i].first, expected[i].entry) << "entry " << i;
        EXPECT_EQ(list.entries[i].second, expected[i].weight) << "entry " << i;
    }
}

TEST_F(LootListsTest, OnlyListsWithEntriesAreStoredAndALaterOneReplaces)
{
    // A None weight alone is an entry, so OnlyNone is stored. The third Twice block has a negative
    // weight and yields no entry, so it must not replace the second one.
    CRandomLootLists& loot = Lists("OnlyNone\n{\nNone=100\n}\n"
                                   "AllZero\n{\nNone=0\ngold\n{\nAmount=5\nChance=0\n}\n}\n"
                                   "Twice\n{\ngold\n{\nAmount=1\nChance=1\n}\n}\n"
                                   "Twice\n{\ngold\n{\nAmount=2\nChance=2\n}\n}\n"
                                   "Twice\n{\nNone=-4\n}\n");
    EXPECT_EQ(loot.GetCount(), 2);
    EXPECT_EQ(ListOf(loot, u"OnlyNone").entries.GetCount(), 1);
    EXPECT_EQ(loot.Find(HashName(u"AllZero")), nullptr);
    const SRandomLootList& twice = ListOf(loot, u"Twice");
    ASSERT_EQ(twice.entries.GetCount(), 1);
    EXPECT_EQ(twice.entries[0].first.value, (2 << 16) | 2);

    // "None" always rolls nothing; a list that was not stored rolls nothing without a draw.
    for (const char16_t* name : {u"OnlyNone", u"AllZero", u"Missing"})
    {
        ArtifactTestWorld::SetRollPosition(7);
        // Filled with recognisable gold beforehand, so that a roll which writes to it without
        // success would show.
        SLootItem out{LOOT_GOLD, 3, 0, 0, 0};
        EXPECT_FALSE(loot.Roll(out, nullptr, 0, HashName(name)));
        EXPECT_EQ(out, (SLootItem{LOOT_GOLD, 3, 0, 0, 0}));
        EXPECT_EQ(ArtifactTestWorld::RollPosition(), std::u16string(name) == u"OnlyNone" ? 8u : 7u);
    }
}

TEST_F(LootListsTest, GoldAmountsLieFromMinToBelowMax)
{
    CRandomLootLists& loot = Lists("");
    struct Case
    {
        uint32_t low;
        uint32_t high;
        bool draws;
    };
    // A draw is made only when the maximum exceeds the minimum; otherwise the result is the
    // minimum, so the reversed 20-10 gives 20.
    const Case cases[] = {{10, 20, true}, {15, 15, false}, {20, 10, false}, {4464, 4464, false}};
    for (const Case& c : cases)
    {
        for (int32_t position : {0, 1, 2, 3})
        {
            ArtifactTestWorld::SetRollPosition(position);
            const SLootItem entry{LOOT_GOLD, static_cast<int32_t>((c.high << 16) | c.low), 0, 0, 0};
            SLootItem out;
            ASSERT_TRUE(loot.RollEntry(out, nullptr, 0, entry));
            const int32_t span = static_cast<int32_t>(c.high) - static_cast<int32_t>(c.low);
            // For 10-20 a raw value of 16384 gives 10 + 5 = 15, and the largest, 32767, gives 10 +
            // 9 = 19, so the maximum itself is never reached.
            const int32_t expected =
                static_cast<int32_t>(c.low) + (c.draws ? static_cast<int32_t>(RawAt(position) / 32768.0 * span) : 0);
            EXPECT_EQ(out, (SLootItem{LOOT_GOLD, expected, 0, 0, 0})) << c.low << "-" << c.high;
            EXPECT_GE(out.value, static_cast<int32_t>(c.low));
            EXPECT_EQ(ArtifactTestWorld::RollPosition(), static_cast<uint32_t>(position + (c.draws ? 1 : 0)));
        }
    }
}

TEST_F(LootListsTest, FindChancesRaiseGoldAndNonNormalItemWeights)
{
    // None comes first with weight 40 in every list, so a scaled roll of 0 to 39 lands on it and
    // anything from 40 up lands on the second entry.
    CRandomLootLists& loot = Lists("Gold\n{\nNone=40\ngold\n{\nAmount=7\nChance=40\n}\n}\n"
                                   "Normal\n{\nNone=40\nitem\n{\nName=Plate\nRarity=normal\nChance=40\n}\n}\n"
                                   "Random\n{\nNone=40\nitem\n{\nName=Plate\nRarity=random\nChance=40\n}\n}\n");
    struct Case
    {
        const char16_t* list;
        EProperty property;
        int32_t chance;
        int32_t weight; // of the second entry after the bonus
    };
    // The chance is a percentage added to the weight: 40 with 50 becomes 60, and 40 with -30
    // becomes 28. An entry of normal rarity ignores the item find chance, while a random one
    // doubles at 100.
    const Case cases[] = {
        {u"Gold", PROPERTY_GOLD_FIND_CHANCE, 50, 60},
        {u"Gold", PROPERTY_GOLD_FIND_CHANCE, -30, 28},
        {u"Normal", PROPERTY_ITEM_FIND_CHANCE, 100, 40},
        {u"Random", PROPERTY_ITEM_FIND_CHANCE, 100, 80},
    };
    for (const Case& c : cases)
    {
        // A new hero for each case keeps the modifiers of earlier cases from adding up.
        CHero hero;
        SetFindChance(hero, c.property, c.chance);
        for (int32_t position = 0; position < 60; ++position)
        {
            // The bonus also changes the total being rolled. A raw value of 16384 gives 50 of 100
            // with weight 60, a hit, but 34 of 68 with weight 28, which is None.
            const int32_t r = static_cast<int32_t>(RawAt(position) / 32768.0 * (40 + c.weight));
            ArtifactTestWorld::SetRollPosition(position);
            SLootItem out;
            EXPECT_EQ(loot.Roll(out, &hero, 1, HashName(c.list)), r >= 40)
                << std::u16string(c.list).size() << " chance " << c.chance << " at " << position;
        }
    }
}

TEST_F(LootListsTest, AnItemEntryBecomesAnItemOfTheProfile)
{
    CRandomLootLists& loot = Lists("");
    CCharacterProfile* profile = ArtifactTestWorld::Core()->GetProfile();
    struct Case
    {
        const char16_t* name;
        bool identified;
    };
    for (const Case& c : {Case{u"Plate", true}, Case{u"Relic", false}})
    {
        ArtifactTestWorld::SetRollPosition(3);
        SLootItem out{LOOT_EMPTY, 0, 11, 12, 13};
        const SLootItem entry{LOOT_ARTIFACT_NEW, static_cast<int32_t>(HashName(c.name)), ARTIFACT_RARITY_NORMAL, 0, 0};
        ASSERT_TRUE(loot.RollEntry(out, nullptr, 5, entry));
        EXPECT_EQ(out.kind, LOOT_ARTIFACT);
        EXPECT_EQ(out.rarity, 11) << "the other fields are not touched";
        // On success the value changes meaning, from the definition's name hash in the entry to
        // the id of the new item in the profile.
        CArtifact* item = profile->FindArtifact(static_cast<uint32_t>(out.value));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->definitionId, HashName(c.name));
        EXPECT_EQ(item->identified, c.identified) << "epic and set items come unidentified";
    }

    // An unknown definition makes nothing; the out kind is already set.
    SLootItem out;
    // The kind is written before the item is made and becomes LOOT_ARTIFACT only on success, so
    // callers must go by the return value and not by the kind.
    EXPECT_FALSE(loot.RollEntry(out, nullptr, 5, SLootItem{LOOT_ARTIFACT_NEW, 12345, 0, 0, 0}));
    EXPECT_EQ(out.kind, LOOT_ARTIFACT_NEW);
    // Nothing and kinds that cannot be rolled.
    out = SLootItem{LOOT_GOLD, 1, 0, 0, 0};
    EXPECT_FALSE(loot.RollEntry(out, nullptr, 5, SLootItem{LOOT_NOTHING, 0, 0, 0, 0}));
    EXPECT_EQ(out, (SLootItem{LOOT_GOLD, 1, 0, 0, 0}));
    // Unlike LOOT_NOTHING, which leaves the output alone, a kind that cannot be rolled is still
    // copied into it before the roll fails.
    EXPECT_FALSE(loot.RollEntry(out, nullptr, 5, SLootItem{LOOT_ARTIFACT, 1, 0, 0, 0}));
    EXPECT_EQ(out.kind, LOOT_ARTIFACT);
}

TEST_F(LootListsTest, WithoutAProfileNoItemIsKept)
{
    CRandomLootLists& loot = Lists("");
    // Plate is a known definition that rolls well in the test above, so the missing profile is
    // what makes this roll fail.
    ArtifactTestWorld::Core()->SetProfile(nullptr);
    SLootItem out;
    EXPECT_FALSE(loot.RollEntry(out, nullptr, 5, SLootItem{LOOT_ARTIFACT_NEW, static_cast<int32_t>(HashName(u"Plate")), 0, 0, 0}));
}
