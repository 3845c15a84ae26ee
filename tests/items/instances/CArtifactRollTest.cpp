// Golden rolls: the campaign stream is the rand() table after srand(0); each
// row starts at a known position and checks the results and where the stream
// stopped, so that an extra or missing draw fails.
#include "foundation/HashName.h"
#include "gamedata/registries/SArtifactEnchantment.h"
#include "items/CArtifact.h"
#include "tests/items/ArtifactTestWorld.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The definitions differ in what they draw: Plate and Blade have a range for their strength, Fang
// has equal Parry and ParryMax but a default enchantment, Blunt has no damage, and Relic is epic.
// Changing a range or adding a property here can shift the stream and with it the expected numbers
// below.
const char* kRollDefinitions = "A\n{\nName=Plate\nType=Armor\nSubType=Armor\nDefense=10\nDefenseMax=20\n}\n"
                           "A\n{\nName=Fang\nType=Weapon\nSubType=Sword\nParry=5\nParryMax=5\n"
                           "Enchantments=sharp(value=10|20)\n}\n"
                           "A\n{\nName=Blade\nType=Weapon\nSubType=Sword\nParry=5\nParryMax=15\nDamageMin=4\n"
                           "DamageMax=8\nAttackRate=100\nAlchemyPossible=1\n}\n"
                           "A\n{\nName=Blunt\nType=Weapon\nSubType=Sword\nParry=5\nParryMax=5\n}\n"
                           "A\n{\nName=Relic\nType=Weapon\nSubType=Sword\nParry=5\nParryMax=15\nRarity=epic\n"
                           "Enchantments=sharp\n}\n";


// A missing definition gives an empty name, so a test fails on the comparison and not on a null
// pointer. Callers wrap the result in std::u16string because comparing two char16_t pointers would
// compare addresses.
const char16_t* NameOf(const CArtifact::SEnchantment& enchantment)
{
    return enchantment.definition != nullptr ? enchantment.definition->name.GetBuffer() : u"";
}
} // namespace

TEST(CArtifactRolls, TheFixtureEnchantmentsHaveTheirKnownIds)
{
    // Candidates are listed by ascending id, so the order keen_edge, sharp, vital is part of the
    // golden rolls. If a hash changed, the same drawn index could mean another enchantment.
    EXPECT_EQ(ArtifactTestId(u"keen_edge"), 1498165657u);
    EXPECT_EQ(ArtifactTestId(u"sharp"), 2586408810u);
    EXPECT_EQ(ArtifactTestId(u"vital"), 2646574988u);
}

TEST(CArtifactRolls, CreateRollsTheStrengthOfArmour)
{
    ArtifactTestWorld world(kRollDefinitions, kArtifactTestEnchantments);
    ArtifactTestWorld::SetRollPosition(1);
    CArtifact* plate = CArtifact::Create(ArtifactTestId(u"Plate"));
    ASSERT_NE(plate, nullptr);
    // One draw over the range from Defense to DefenseMax, 10 to 20, which moves the stream from 1
    // to 2.
    EXPECT_EQ(plate->strength, 12);
    EXPECT_EQ(ArtifactTestWorld::RollPosition(), 2u);
    EXPECT_FALSE(plate->locked);
    EXPECT_EQ(ArtifactTestWorld::Entities()->GetArtifact(plate->id), plate);
}

TEST(CArtifactRolls, CreateRollsADefaultEnchantmentWithoutAStrengthDraw)
{
    ArtifactTestWorld world(kRollDefinitions, kArtifactTestEnchantments);
    ArtifactTestWorld::SetRollPosition(2);
    CArtifact* fang = CArtifact::Create(ArtifactTestId(u"Fang"));
    ASSERT_NE(fang, nullptr);
    EXPECT_EQ(fang->strength, 5); // ParryMax not above Parry: no draw
    ASSERT_EQ(fang->enchantments.GetCount(), 1);
    const CArtifact::SEnchantment& sharp = fang->enchantments[0];
    EXPECT_EQ(std::u16string(NameOf(sharp)), u"sharp");
    EXPECT_EQ(sharp.kind, ENCHANTMENT_KIND_DEFINITION);
    EXPECT_EQ(sharp.levelIndex, 0);
    // From value=10|20 and a roll of 0.64: 10 + trunc(10 x 0.64 + 0.5) = 16. The one draw goes to
    // the roll; the level index takes none here.
    EXPECT_EQ(sharp.value, 16);
    EXPECT_FLOAT_EQ(sharp.roll, 0.64f);
    EXPECT_EQ(ArtifactTestWorld::RollPosition(), 3u);
}

TEST(CArtifactRolls, CreateRolledRollsRarityCapacityQualityAndEnchantments)
{
    ArtifactTestWorld world(kRollDefinitions, kArtifactTestEnchantments);
    ArtifactTestWorld::SetRollPosition(10);
    // The random rarity and the count of -1 leave both to the stream. Fixed arguments would
    // shorten the sequence and move the later results.
    CArtifact* blade = CArtifact::CreateRolled(ArtifactTestId(u"Blade"), 10, ARTIFACT_RARITY_RANDOM, -1.0f, -1);
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->strength, 6);
    EXPECT_EQ(blade->rarity, ARTIFACT_RARITY_RARE);
    EXPECT_EQ(blade->alchemyValue, 10);
    EXPECT_EQ(blade->quality, ARTIFACT_QUALITY_NORMAL);
    // A count of 3 stops at 2: vital does not fit a sword and both others are taken.
    ASSERT_EQ(blade->enchantments.GetCount(), 2);
    // The rows stand in the order of the picks, since a picked enchantment is appended to the
    // item.
    struct Expected
    {
        const char16_t* name;
        int32_t levelIndex;
        float roll;
        int32_t value;
    } expected[] = {{u"keen_edge", 1, 0.80f, 6}, {u"sharp", 0, 0.64f, 16}};
    for (int32_t i = 0; i < 2; ++i)
    {
        const CArtifact::SEnchantment& rolled = blade->enchantments[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(std::u16string(NameOf(rolled)), std::u16string(expected[i].name));
        EXPECT_EQ(rolled.kind, ENCHANTMENT_KIND_ROLLED);
        EXPECT_EQ(rolled.levelIndex, expected[i].levelIndex);
        EXPECT_FLOAT_EQ(rolled.roll, expected[i].roll);
        EXPECT_EQ(rolled.GetValue(blade->GetType()), expected[i].value);
    }
    // Twelve draws from position 10. The last six are the two picks, with a definition, a roll and
    // a level index each; the third attempt finds no candidate and draws nothing.
    EXPECT_EQ(ArtifactTestWorld::RollPosition(), 22u);
}

TEST(CArtifactRolls, ARejectedCandidateEndsTheRollInsteadOfDrawingForever)
{
    for (const int32_t start : {0, 5, 11})
    {
        SCOPED_TRACE(start);
        // The registry holds this definition alone, so once it is excluded the next pass has an
        // empty list and the roll stops.
        ArtifactTestWorld world(kRollDefinitions, "S\n{\nName=sharp\nProperty=damage\nPriorityGroup=bonus_percent\n"
                                              "TargetType=item\nType=general\nArtifactType=sword\nMinValue=10\n"
                                              "MaxValue=20\nLevelLimit=1\n}\n");
        ArtifactTestWorld::SetRollPosition(start);
        CArtifact* blunt = CArtifact::CreateRolled(ArtifactTestId(u"Blunt"), 10, ARTIFACT_RARITY_MAGIC, -1.0f, 1);
        ASSERT_NE(blunt, nullptr);
        // Without damage a percent-damage enchantment improves nothing: rejected, excluded, done.
        EXPECT_TRUE(blunt->enchantments.IsEmpty());
        // Blunt draws no strength, as Parry equals ParryMax, and no quality, as it has no damage.
        // The three draws are the candidate's own: definition, roll and level index, made even
        // though there is one candidate with one level.
        EXPECT_EQ(ArtifactTestWorld::RollPosition(), static_cast<uint32_t>(start + 3));
    }
}

TEST(CArtifactRolls, NoTwoEnchantmentsOfOneGroupAreRolled)
{
    // honed shares keen_edge's group: a roll takes one of them, then only sharp is left.
    const std::string enchantments = std::string(kArtifactTestEnchantments) +
                                     "H\n{\nName=honed\nProperty=melee_damage\nPriorityGroup=bonus_fix\n"
                                     "Type=warrior\nGroup=edge\nArtifactType=sword\nMinValue=1\nMaxValue=2\n"
                                     "LevelLimit=1\n}\n";
    for (const uint32_t start : {0u, 3u, 8u, 13u})
    {
        SCOPED_TRACE(start);
        ArtifactTestWorld world(kRollDefinitions, enchantments);
        ArtifactTestWorld::SetRollPosition(start);
        CArtifact* blade = CArtifact::CreateRolled(ArtifactTestId(u"Blade"), 10, ARTIFACT_RARITY_RARE, -1.0f, 3);
        ASSERT_NE(blade, nullptr);
        ASSERT_EQ(blade->enchantments.GetCount(), 2);
        int32_t edges = 0;
        for (const CArtifact::SEnchantment& rolled : blade->enchantments)
            edges += rolled.definition->group == C2String(u"edge") ? 1 : 0;
        // Exactly one, not at most one: the blade holds two enchantments, and the other has to be
        // sharp.
        EXPECT_EQ(edges, 1);

        // Enchanting an item that holds one of the group offers only sharp.
        CArtifact* held = CArtifact::CreateWithEnchantment(ArtifactTestId(u"Blade"), ArtifactTestId(u"honed"), 0, 50);
        ASSERT_NE(held, nullptr);
        CHero hero; // level 1
        held->wearer = &hero;
        // CreateWithEnchantment draws nothing, so this goes on from where the blade's roll
        // stopped. Sharp must come out whatever that position holds.
        ASSERT_TRUE(held->AddRandomEnchantment());
        // hero is a local that ends with this pass while held stays registered in the world, so
        // the wearer is set just for the call and cleared before hero is destroyed.
        held->wearer = nullptr;
        ASSERT_EQ(held->enchantments.GetCount(), 2);
        EXPECT_EQ(std::u16string(NameOf(held->enchantments[1])), u"sharp");
    }
}

TEST(CArtifactRolls, AnEpicDefinitionComesOutAsCreated)
{
    ArtifactTestWorld world(kRollDefinitions, kArtifactTestEnchantments);
    ArtifactTestWorld::SetRollPosition(10);
    // The normal rarity and the count of 4 contradict the epic definition and have no effect: no
    // rarity, quality or further enchantment is rolled.
    CArtifact* relic = CArtifact::CreateRolled(ArtifactTestId(u"Relic"), 10, ARTIFACT_RARITY_NORMAL, -1.0f, 4);
    ASSERT_NE(relic, nullptr);
    EXPECT_EQ(relic->rarity, ARTIFACT_RARITY_EPIC);
    ASSERT_EQ(relic->enchantments.GetCount(), 1);
    EXPECT_EQ(relic->enchantments[0].kind, ENCHANTMENT_KIND_DEFINITION);
    EXPECT_EQ(ArtifactTestWorld::RollPosition(), 12u); // strength and the default enchantment's roll only
}

TEST(CArtifactRolls, UnknownDefinitionsCreateNothing)
{
    ArtifactTestWorld world(kRollDefinitions, kArtifactTestEnchantments);
    ArtifactTestWorld::SetRollPosition(4);
    // The lookup fails before anything is drawn, which is why the position still reads 4 after
    // both calls.
    EXPECT_EQ(CArtifact::Create(ArtifactTestId(u"plate")), nullptr); // names are case-sensitive
    EXPECT_EQ(CArtifact::CreateRolled(ArtifactTestId(u"Nothing"), 10, ARTIFACT_RARITY_RANDOM, -1.0f, -1), nullptr);
    EXPECT_EQ(ArtifactTestWorld::RollPosition(), 4u);
}

TEST(CArtifactRolls, CreateWithEnchantmentAddsOneMagicEnchantmentWithoutDrawing)
{
    ArtifactTestWorld world(kRollDefinitions, kArtifactTestEnchantments);
    ArtifactTestWorld::SetRollPosition(7);
    CArtifact* blade = CArtifact::CreateWithEnchantment(ArtifactTestId(u"Blade"), ArtifactTestId(u"keen_edge"), 2, 50);
    ASSERT_NE(blade, nullptr);
    // The low end of the range 5 to 15, not a draw as in Create.
    EXPECT_EQ(blade->strength, 5);
    EXPECT_EQ(blade->rarity, ARTIFACT_RARITY_MAGIC);
    ASSERT_EQ(blade->enchantments.GetCount(), 1);
    EXPECT_EQ(blade->enchantments[0].kind, ENCHANTMENT_KIND_ROLLED);
    EXPECT_EQ(blade->enchantments[0].GetValue(blade->GetType()), 7 + 2); // 7 + trunc(3 x 0.5 + 0.5)
    // A level the enchantment does not have is skipped like an unknown id.
    CArtifact* plain = CArtifact::CreateWithEnchantment(ArtifactTestId(u"Blade"), ArtifactTestId(u"keen_edge"), 3, 50);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->enchantments.IsEmpty());
    // The rarity rises to magic only together with an enchantment; the item itself is still
    // created.
    EXPECT_EQ(plain->rarity, ARTIFACT_RARITY_NORMAL);
    EXPECT_EQ(ArtifactTestWorld::RollPosition(), 7u);
}

TEST(CArtifactRolls, CreateRandomNeverMakesAnAmuletRingHelmetOrBeltAtRarityNormal)
{
    ArtifactTestWorld world("A\n{\nName=Cap\nType=Armor\nSubType=Helmet\nDefense=1\n}\n"
                            "A\n{\nName=Band\nType=Ring\nSubType=Ring\n}\n"
                            "A\n{\nName=Coat\nType=Armor\nSubType=Armor\nDefense=3\n}\n"
                            "A\n{\nName=Stick\nType=Weapon\nSubType=Sword\nParry=1\n}\n",
                            kArtifactTestEnchantments);
    for (int32_t start = 0; start < 40; ++start)
    {
        ArtifactTestWorld::SetRollPosition(start);
        CArtifact* item = CArtifact::CreateRandom(5, ARTIFACT_RARITY_NORMAL, 0, 0, 0);
        // A start that yields no item is passed over, so the test judges only what was made. Of
        // the four definitions, Coat and Stick are the ones allowed to appear.
        if (item == nullptr)
            continue;
        SCOPED_TRACE(start);
        EXPECT_NE(item->GetType(), ARTIFACT_TYPE_RING);
        EXPECT_NE(item->GetSubType(), ARTIFACT_SUBTYPE_HELMET);
    }
}
