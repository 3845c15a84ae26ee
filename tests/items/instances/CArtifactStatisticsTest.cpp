// Item statistics, required levels and essences: insertion, merging,
// splitting, combining and the slot an essence gives its host.
#include "foundation/HashName.h"
#include "gamedata/registries/SArtifactEnchantment.h"
#include "items/CArtifact.h"
#include "tests/items/ArtifactTestWorld.h"

#include <gtest/gtest.h>

namespace
{
// Several tests lean on these numbers: Band's Alchemy of 20 holds Salt's 12 plus Grit's 8 but not
// Dust's 9, ComponentLevel puts Moss and Ash four apart, and Moss lists its three enchantments in
// slot order.
const char* kStatisticsDefinitions =
    "A\n{\nName=Plate\nType=Armor\nSubType=Armor\nDefense=10\nDefenseMax=20\nAlchemy=30\n}\n"
    "A\n{\nName=Blade\nType=Weapon\nSubType=Sword\nParry=5\nDamageMin=4\nDamageMax=8\nAttackRate=100\n"
    "Alchemy=30\n}\n"
    "A\n{\nName=Club\nType=Weapon\nSubType=Pistol\nAttackRate=0\nDefense=3\n}\n"
    "A\n{\nName=Charm\nType=Weapon\nSubType=Pistol\nMinLevel=10\n}\n"
    "A\n{\nName=Band\nType=Ring\nSubType=Ring\nAlchemy=20\n}\n"
    "A\n{\nName=Moss\nType=Component\nSubType=Component\nStrength=100\nComponentLevel=2\nAlchemy=20\n"
    "Enchantments=sharp\nEnchantments=vital\nEnchantments=keen_edge\n}\n"
    "A\n{\nName=Ash\nType=Component\nSubType=Component\nStrength=100\nComponentLevel=6\nAlchemy=4\n}\n"
    "A\n{\nName=Salt\nType=Component\nSubType=Component\nStrength=100\nComponentLevel=2\nAlchemy=12\n}\n"
    "A\n{\nName=Dust\nType=Component\nSubType=Component\nStrength=100\nAlchemy=9\n}\n"
    "A\n{\nName=Grit\nType=Component\nSubType=Component\nStrength=100\nAlchemy=8\n}\n"
    "A\n{\nName=Brew\nType=Component\nSubType=Component\nStrength=200\nAlchemy=30\n}\n";


// Reports a missing definition with EXPECT_NE, because ASSERT_NE works only in functions that
// return void. The null pointer is still returned to the caller.
CArtifact* Make(const char16_t* name)
{
    CArtifact* item = CArtifact::Create(ArtifactTestId(name));
    EXPECT_NE(item, nullptr) << "no definition";
    return item;
}

// Sets no definition, so it suits only checks that need no more than the roll and the kind.
CArtifact::SEnchantment Rolled(float roll, int32_t kind = ENCHANTMENT_KIND_ROLLED)
{
    CArtifact::SEnchantment enchantment;
    enchantment.roll = roll;
    enchantment.kind = kind;
    return enchantment;
}

class ArtifactStatisticsTest : public ::testing::Test
{
protected:
    // GoogleTest builds the fixture anew for each test, and the world with it. The last argument
    // is the recipe that turns Salt and Moss into Brew.
    ArtifactTestWorld world{kStatisticsDefinitions, kArtifactTestEnchantments, "R\n{\nName=Brew\nArtifacts=Salt,Moss\n}\n"};
};
} // namespace

TEST_F(ArtifactStatisticsTest, QualityMovesTheArmourDefence)
{
    struct Case
    {
        int32_t quality;
        int32_t defense;
    } cases[] = {{ARTIFACT_QUALITY_NORMAL, 40}, {ARTIFACT_QUALITY_MASTERWORK, 46}, {ARTIFACT_QUALITY_CRACKED, 34}};
    CArtifact* plate = Make(u"Plate");
    // Set by hand, as Create would roll 10 to 20. Masterwork and cracked move the defence by 6,
    // which is 15 percent of 40. Using one plate for all rows shows that the defence is worked out
    // from the strength each time: 34 follows 46.
    plate->strength = 40;
    for (const Case& c : cases)
    {
        plate->quality = c.quality;
        EXPECT_EQ(plate->GetDefense(true), c.defense) << "quality " << c.quality;
    }
}

TEST_F(ArtifactStatisticsTest, AttackRateIsClampedUnlessItIsZero)
{
    CArtifact* club = Make(u"Club");
    // Zero comes back unchanged from both calls, while Blade's AttackRate=100 reads as 1.0.
    EXPECT_EQ(club->GetAttackRate(false), 0.0f);
    EXPECT_EQ(club->GetAttackRate(true), 0.0f);
    EXPECT_FLOAT_EQ(Make(u"Blade")->GetAttackRate(false), 1.0f);
    EXPECT_EQ(club->GetDefense(true), 3); // not armour: the property, not the strength
}

TEST_F(ArtifactStatisticsTest, RequiredLevelCountsRollsAndInsertedEssences)
{
    CArtifact* charm = Make(u"Charm");
    charm->rarity = ARTIFACT_RARITY_RARE;
    charm->enchantments.Add(Rolled(0.9f));
    charm->enchantments.Add(Rolled(0.7f));
    charm->enchantments.Add(Rolled(0.5f));
    charm->enchantments.Add(Rolled(0.9f, ENCHANTMENT_KIND_ENCHANTING)); // not counted
    EXPECT_EQ(charm->GetRequiredLevel(), 11);

    CArtifact* essence = Make(u"Salt");
    essence->alchemyValue = 24;
    EXPECT_EQ(essence->GetRequiredLevel(), 12);
    // Added straight to the list and not through InsertEssence, so the host gains no essence
    // enchantment. The required level goes from the host's own 11 to the essence's 12.
    charm->insertedArtifacts.Add(essence);
    EXPECT_EQ(charm->GetRequiredLevel(), 12);

    charm->insertedArtifacts.Clear();
    charm->rarity = ARTIFACT_RARITY_EPIC;
    // An epic item falls back to its MinLevel of 10, although the rolled enchantments are still on
    // it.
    EXPECT_EQ(charm->GetRequiredLevel(), 10);
    A2Map<EArtifactEquipCondition, int32_t> conditions;
    charm->GetEquipConditions(conditions);
    EXPECT_EQ(conditions.Get(ARTIFACT_EQUIP_LEVEL), 10);
}

TEST_F(ArtifactStatisticsTest, TwoEqualEssencesMergeUpToTheCapacityCap)
{
    CArtifact* first = Make(u"Moss");
    CArtifact* second = Make(u"Moss");
    bool capped = false;
    CArtifact* merged = CArtifact::MergeEssences(first, second, capped);
    ASSERT_NE(merged, nullptr);
    // 100 + 100 + 100 would cost (3 + 1) x 20 = 80: held at 50, the strength scaled to 50/80.
    EXPECT_EQ(merged->strength, 187);
    EXPECT_EQ(merged->alchemyValue, 50);
    EXPECT_TRUE(capped);
    EXPECT_EQ(merged->stackCount, 1);
    // The strength above is 300 x 50 / 80 = 187.5, cut to 187, and the roll follows it as 187 /
    // 100.
    EXPECT_FLOAT_EQ(merged->enchantments[0].roll, 1.87f);
}

TEST_F(ArtifactStatisticsTest, EssencesFourLevelsApartNeverMerge)
{
    bool capped = true;
    EXPECT_EQ(CArtifact::MergeEssences(Make(u"Moss"), Make(u"Ash"), capped), nullptr);
}

TEST_F(ArtifactStatisticsTest, ARingOfCapacityTwentyHoldingTwelveTakesEightButNotNine)
{
    CArtifact* band = Make(u"Band");
    bool capped = false;
    ASSERT_TRUE(band->InsertEssence(Make(u"Salt"), capped));
    EXPECT_EQ(band->GetTotalAlchemyValue(false, true), 12);
    // 12 + 9 = 21 is over Band's 20, and the refusal leaves the list as it was. 12 + 8 = 20 is
    // accepted below, so the limit is inclusive.
    EXPECT_FALSE(band->InsertEssence(Make(u"Dust"), capped));
    EXPECT_EQ(band->insertedArtifacts.GetCount(), 1);
    EXPECT_TRUE(band->InsertEssence(Make(u"Grit"), capped));
    EXPECT_EQ(band->GetTotalAlchemyValue(false, true), 20);
    // Only equipment holds essences.
    EXPECT_FALSE(Make(u"Salt")->InsertEssence(Make(u"Grit"), capped));
}

TEST_F(ArtifactStatisticsTest, InsertingTheSameEssenceAgainMergesIt)
{
    CArtifact* plate = Make(u"Plate");
    // The merged essence will cost (3 + 1) x 12 = 48. That stays under the cap of 50, so its
    // strength of 300 is not scaled down, but it would not fit Plate's own Alchemy of 30.
    plate->alchemyValue = 50;
    bool capped = false;
    CArtifact* salt = Make(u"Salt");
    // The ids are noted beforehand because the merge deletes both essences, after which their
    // pointers must not be used.
    const uint32_t saltId = salt->id;
    ASSERT_TRUE(plate->InsertEssence(salt, capped));
    EXPECT_FALSE(plate->InsertEssence(salt, capped)); // already inside: not merged with itself
    CArtifact* second = Make(u"Salt");
    const uint32_t secondId = second->id;
    ASSERT_TRUE(plate->InsertEssence(second, capped));
    ASSERT_EQ(plate->insertedArtifacts.GetCount(), 1);
    EXPECT_EQ(plate->insertedArtifacts[0]->strength, 300);
    EXPECT_EQ(ArtifactTestWorld::Entities()->GetArtifact(saltId), nullptr); // the first one was deleted
    // The given one is used up too: registered, it would be an item in no place.
    EXPECT_EQ(ArtifactTestWorld::Entities()->GetArtifact(secondId), nullptr);
}

TEST_F(ArtifactStatisticsTest, SplittingTwoHundredFiftyGivesTwoAndLeavesFifty)
{
    CArtifact* moss = Make(u"Moss");
    moss->strength = 250;
    A2Array<CArtifact*> pieces;
    moss->SplitEssence(pieces);
    EXPECT_EQ(pieces.GetCount(), 2);
    EXPECT_EQ(moss->strength, 50);
    // The remaining 50 costs (0.5 + 1) x 20 = 30, the same formula as in merging, and its roll
    // becomes 50 / 100.
    EXPECT_EQ(moss->alchemyValue, 20 + 10);
    EXPECT_FLOAT_EQ(moss->enchantments[0].roll, 0.5f);
}

TEST_F(ArtifactStatisticsTest, TheHostChoosesTheEssenceSlotByItsValues)
{
    struct Case
    {
        const char16_t* host;
        const char16_t* given; // the essence's enchantment at the host's slot
    } cases[] = {{u"Blade", u"sharp"}, {u"Plate", u"vital"}, {u"Band", u"keen_edge"}};
    // The slots follow the order of Moss's Enchantments lines: the first for Blade, which has
    // damage, the second for Plate, which has defence, and the third for Band, which has neither.
    for (const Case& c : cases)
    {
        CArtifact* host = Make(c.host);
        host->alchemyValue = 50;
        bool capped = false;
        ASSERT_TRUE(host->InsertEssence(Make(u"Moss"), capped));
        ASSERT_EQ(host->CountEnchantmentsOfKind(ENCHANTMENT_KIND_ESSENCE, false), 1);
        // The essence's enchantment is appended, so it is the last one on the host.
        const CArtifact::SEnchantment& given = host->enchantments[host->enchantments.GetCount() - 1];
        EXPECT_EQ(std::u16string(given.definition->name.GetBuffer()), std::u16string(c.given));
        EXPECT_FLOAT_EQ(given.roll, 1.0f);

        A2Array<CArtifact*> out;
        // Hands the essence back through the array and takes its enchantment off the host in the
        // same call.
        host->RemoveInsertedArtifacts(out);
        EXPECT_EQ(out.GetCount(), 1);
        EXPECT_EQ(host->CountEnchantmentsOfKind(ENCHANTMENT_KIND_ESSENCE, false), 0);
    }
}

TEST_F(ArtifactStatisticsTest, CombiningFollowsTheRecipeAndTheMeanStrength)
{
    CArtifact* salt = Make(u"Salt");
    CArtifact* moss = Make(u"Moss");
    salt->strength = 150;
    moss->strength = 250;
    bool capped = false;
    CArtifact* brew = CArtifact::CombineEssences(salt, moss, capped);
    ASSERT_NE(brew, nullptr);
    // x = 200 / 100: strength 200 x 2 = 400 and cost 30 x 2 = 60, held at 50 with the strength scaled to 50/60.
    EXPECT_EQ(brew->alchemyValue, 50);
    // The mean of 150 and 250 gives the 200 above; 400 x 50 / 60 = 333.3 is cut to 333.
    EXPECT_EQ(brew->strength, 333);
    EXPECT_TRUE(capped);
    // No recipe joins Salt and Grit, so nothing is made. Salt is handed in a second time, so the
    // test relies on CombineEssences leaving its inputs alive, unlike a merge inside a host.
    EXPECT_EQ(CArtifact::CombineEssences(salt, Make(u"Grit"), capped), nullptr);
}

TEST_F(ArtifactStatisticsTest, InventorySoundsFollowTheSubTypeAndNoHeroEquipsNothing)
{
    struct Case
    {
        const char16_t* item;
        int32_t placed;
    } cases[] = {{u"Blade", 29}, {u"Club", 28}, {u"Plate", 30}, {u"Band", 31}, {u"Moss", 33}};
    for (const Case& c : cases)
    {
        CArtifact* item = Make(c.item);
        // Blade and Club are both weapons yet expect 29 and 28, so the type alone can't decide the
        // sound. The other direction gives 20 for all five items.
        EXPECT_EQ(item->GetInventorySound(true), c.placed) << c.placed;
        EXPECT_EQ(item->GetInventorySound(false), 20);
        EXPECT_FALSE(item->OnEquipped(nullptr));
        EXPECT_EQ(item->wearer, nullptr);
    }
}
