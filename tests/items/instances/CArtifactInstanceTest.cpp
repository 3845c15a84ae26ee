// Item instances: stacking, the quest lock, both stored forms and the
// enchantment text.
#include "foundation/C2Archive.h"
#include "foundation/C2TextTable.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamedata/registries/SArtifactEnchantment.h"
#include "gamedata/state/C2ArtifactData.h"
#include "items/CArtifact.h"
#include "platform/FileSystem.h"
#include "tests/gamedata/ArchiveTestUtil.h"
#include "tests/items/ArtifactTestWorld.h"

#include <gtest/gtest.h>

namespace
{
// The stack limits differ on purpose: 10 for Draught, 1 for Pebble and 5 for Moss. Blade's
// enchantment waits for five kills, which gives the tests a progress counter to store.
const char* kInstanceDefinitions =
    "A\n{\nName=Draught\nType=Potion\nSubType=HealthPotion\nStackable=10\n}\n"
    "A\n{\nName=Pebble\nType=Consumable\nSubType=Consumable\nStackable=1\n}\n"
    "A\n{\nName=Letter\nType=QuestItem\nSubType=Scroll\n}\n"
    "A\n{\nName=Moss\nType=Component\nSubType=Component\nStrength=100\nAlchemy=20\nStackable=5\n"
    "Enchantments=sharp\nEnchantments=vital\n}\n"
    "A\n{\nName=Blade\nType=Weapon\nSubType=Sword\nDamageMin=4\nDamageMax=8\nParry=5\nParryMax=15\nAlchemy=40\n"
    "Enchantments=keen_edge(value=3;kill_soldier=5)\n}\n";


// The test framework makes a new fixture for each test, so each one starts with a new core and no
// items of another.
class ArtifactInstanceTest : public ::testing::Test
{
protected:
    ArtifactTestWorld world{kInstanceDefinitions, kArtifactTestEnchantments};
};
} // namespace

TEST_F(ArtifactInstanceTest, StackingNeedsOneStackableDefinitionAndEqualEssenceStrengths)
{
    CArtifact* a = CArtifact::Create(ArtifactTestId(u"Draught"));
    CArtifact* b = CArtifact::Create(ArtifactTestId(u"Draught"));
    EXPECT_EQ(a->GetStackSize(), 10);
    EXPECT_TRUE(a->CanStackWith(b, true));
    // The flag makes the stack count matter: an empty stack is refused with true and accepted with
    // false.
    b->stackCount = 0;
    EXPECT_FALSE(a->CanStackWith(b, true));
    EXPECT_TRUE(a->CanStackWith(b, false));
    EXPECT_FALSE(a->CanStackWith(nullptr, false));

    CArtifact* p = CArtifact::Create(ArtifactTestId(u"Pebble"));
    // A stack size of 1 means that the item does not stack, not even with another of its own
    // definition and without the count check.
    EXPECT_EQ(p->GetStackSize(), 1);
    EXPECT_FALSE(p->CanStackWith(CArtifact::Create(ArtifactTestId(u"Pebble")), false));

    CArtifact* m = CArtifact::Create(ArtifactTestId(u"Moss"));
    CArtifact* n = CArtifact::Create(ArtifactTestId(u"Moss"));
    EXPECT_TRUE(m->CanStackWith(n, true));
    // Moss starts at strength 100. Raising one to 150 parts two essences that could be stacked a
    // moment before.
    n->strength = 150;
    EXPECT_FALSE(m->CanStackWith(n, true));
    EXPECT_FALSE(m->CanStackWith(a, false));
}

TEST_F(ArtifactInstanceTest, OnlyQuestItemsAreLockedByCreation)
{
    // The lock comes with creation and follows the quest item type; the weapon and the potion stay
    // free.
    EXPECT_TRUE(CArtifact::Create(ArtifactTestId(u"Letter"))->locked);
    EXPECT_FALSE(CArtifact::Create(ArtifactTestId(u"Blade"))->locked);
    EXPECT_FALSE(CArtifact::Create(ArtifactTestId(u"Draught"))->locked);
}

TEST_F(ArtifactInstanceTest, TheArchiveFormCarriesStackEquippedAndProgress)
{
    CArtifact* blade = CArtifact::Create(ArtifactTestId(u"Blade"));
    blade->stackCount = 3;
    blade->equipped = true;
    blade->AddConditionProgress(ARTIFACT_MODIFIER_CONDITION_KILL_SOLDIER, 7);
    // No enchantment of the blade waits for this counter, yet it is kept and has to be stored like
    // the other.
    blade->AddConditionProgress(ARTIFACT_MODIFIER_CONDITION_DISTANCE_WALKED, 40);
    const testutil::Bytes bytes = testutil::StoreRecord(*blade);

    CArtifact loaded;
    C2Archive reader;
    testutil::OpenLoad(reader, bytes, gamedata::kVersionCurrent);
    loaded.Serialize(reader);
    ASSERT_FALSE(reader.HasOverrun());
    // Loading takes over the stored id, whereas a clone gets a new one.
    EXPECT_EQ(loaded.id, blade->id);
    EXPECT_EQ(loaded.stackCount, 3);
    EXPECT_TRUE(loaded.equipped);
    EXPECT_EQ(loaded.conditionProgress.GetCount(), 2);
    EXPECT_EQ(loaded.conditionProgress.Get(ARTIFACT_MODIFIER_CONDITION_DISTANCE_WALKED), 40);

    // Every shorter form is refused without changing the progress.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        CArtifact target;
        // The target holds one counter of its own, while the stored form holds two. A count other
        // than 1 after the failed load would mean that half a record had been taken over. The cuts
        // start at length 0, so empty input is covered as well.
        target.conditionProgress.Set(ARTIFACT_MODIFIER_CONDITION_USE_MANA, 1);
        const testutil::Bytes cutBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        C2Archive shortReader;
        testutil::OpenLoad(shortReader, cutBytes, gamedata::kVersionCurrent);
        target.Serialize(shortReader);
        EXPECT_TRUE(shortReader.HasOverrun()) << cut;
        EXPECT_EQ(target.conditionProgress.GetCount(), 1) << cut;
    }
}

TEST_F(ArtifactInstanceTest, TheDataRecordKeepsStoredEnchantmentsAndRebuildsEssenceOnes)
{
    CArtifact* blade = CArtifact::CreateWithEnchantment(ArtifactTestId(u"Blade"), ArtifactTestId(u"sharp"), 0, 40);
    ASSERT_NE(blade, nullptr);
    bool capped = false;
    ASSERT_TRUE(blade->InsertEssence(CArtifact::Create(ArtifactTestId(u"Moss")), capped));
    // These values differ from what creation gives, so the checks on the clone show which fields
    // are carried over and which are not.
    blade->fixedPrice = 77;
    blade->quality = ARTIFACT_QUALITY_MASTERWORK;
    blade->strength = 13;
    blade->identified = false;
    blade->AddConditionProgress(ARTIFACT_MODIFIER_CONDITION_KILL_SOLDIER, 2);
    // Moss brings sharp and vital, but vital is for armor and is not added to a sword, which is
    // why the count is 3 and not 4.
    ASSERT_EQ(blade->enchantments.GetCount(), 3); // keen_edge (definition), sharp (rolled), sharp (essence)

    C2ArtifactData record;
    blade->StoreToData(record);
    EXPECT_EQ(record.enchantments.GetCount(), 2); // the essence's is not stored
    // The essence is stored as an item by its definition id, and that is enough to build its
    // enchantment again on restoring.
    ASSERT_EQ(record.inserted.GetCount(), 1);
    EXPECT_EQ(record.inserted[0].propertiesId, ArtifactTestId(u"Moss"));

    record.propertiesId = blade->definitionId;
    // A clone is an item of its own with a new id. It keeps quality, strength and kill progress,
    // but the fixed price of 77 falls back to -1.
    CArtifact* copy = CArtifact::Clone(blade);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->id, blade->id);
    EXPECT_EQ(copy->quality, ARTIFACT_QUALITY_MASTERWORK);
    EXPECT_EQ(copy->strength, 13);
    EXPECT_FALSE(copy->identified);
    EXPECT_EQ(copy->fixedPrice, -1);
    EXPECT_EQ(copy->conditionProgress.Get(ARTIFACT_MODIFIER_CONDITION_KILL_SOLDIER), 2);
    ASSERT_EQ(copy->enchantments.GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(copy->enchantments[i].definition, blade->enchantments[i].definition);
        EXPECT_EQ(copy->enchantments[i].kind, blade->enchantments[i].kind);
        EXPECT_EQ(copy->enchantments[i].GetValue(copy->GetType()), blade->enchantments[i].GetValue(blade->GetType()));
    }
    ASSERT_EQ(copy->insertedArtifacts.GetCount(), 1);
    // The essence is cloned too. Deleting an item deletes its essences, so two items sharing one
    // would leave the second with a dead pointer.
    EXPECT_NE(copy->insertedArtifacts[0], blade->insertedArtifacts[0]);

    // Unknown enchantments and levels outside the table are skipped.
    record.enchantments[1].levelIndex = 5;
    // Each record is broken in its own way: this one by an id that no enchantment has, the other
    // by level index 5, while the small tables here reach index 2 at most.
    record.enchantments[0].enchantmentId = 12345;
    CArtifact* restored = CArtifact::Create(ArtifactTestId(u"Blade"));
    restored->RestoreFromData(record);
    // The new blade came with keen_edge, and the count of 0 shows that restoring replaces the
    // enchantments it finds instead of adding to them.
    EXPECT_EQ(restored->CountEnchantmentsOfKind(ENCHANTMENT_KIND_DEFINITION, false), 0);
    EXPECT_EQ(restored->CountEnchantmentsOfKind(ENCHANTMENT_KIND_ROLLED, false), 0);
    // The essence's enchantment is built from the inserted item, so the two skipped records do not
    // affect it.
    EXPECT_EQ(restored->CountEnchantmentsOfKind(ENCHANTMENT_KIND_ESSENCE, false), 1);
}

TEST_F(ArtifactInstanceTest, DeletingAnItemDeletesItsInsertedEssences)
{
    CArtifact* blade = CArtifact::Create(ArtifactTestId(u"Blade"));
    CArtifact* moss = CArtifact::Create(ArtifactTestId(u"Moss"));
    bool capped = false;
    ASSERT_TRUE(blade->InsertEssence(moss, capped));
    // The id is read before the delete, because moss must not be touched afterwards; asking the
    // entity manager by id is the way to see that it is gone.
    const uint32_t mossId = moss->id;
    ArtifactTestWorld::Entities()->DeleteArtifact(blade, false, false);
    EXPECT_EQ(ArtifactTestWorld::Entities()->GetArtifact(mossId), nullptr);
}

TEST(CArtifactEnchantmentText, SignsValuesAndKeys)
{
    ArtifactTestWorld world(kInstanceDefinitions, kArtifactTestEnchantments);
    world.folder.WriteFile("Strings/Lang.xml", "<?xml version=\"1.0\"?>\n<L><Languages>eng</Languages>"
                                               "<LanguageName><eng>English</eng></LanguageName></L>");
    // Two texts for one property: the one under reduce is for negative values. The first names the
    // value twice, to show that each placeholder is filled.
    world.folder.WriteFile("Strings/Items.xml",
                           "<?xml?>\n<T><Property><melee_damage><bonus_fix><Desc><eng>Edge $SIGN$$VALUE$ "
                           "($VALUE$)</eng></Desc></bonus_fix><reduce><bonus_fix><Desc><eng>Dull $SIGN$$VALUE$"
                           "</eng></Desc></bonus_fix></reduce></melee_damage></Property>"
                           "<Artifacts><Enchantment><bane><Desc><eng>Bane $VALUE_PER_LEVEL$</eng></Desc></bane>"
                           "</Enchantment></Artifacts></T>");
    // The working directory belongs to the whole process, so it is kept here and put back at the
    // end for the tests that follow.
    const std::u16string previous = platform::GetWorkingDirectory();
    platform::SetWorkingDirectory(std::u16string(world.folder.GamePath(u"").GetBuffer()));
    {
        C2TextTable table(world.folder.GamePath(u"Strings\\Lang.xml"), u"eng");
        SetActiveTextTable(&table);
        CArtifact::SEnchantment keen;
        keen.definition = ArtifactTestWorld::Core()->GetEnchantmentMap()->FindValue(ArtifactTestId(u"keen_edge"));
        ASSERT_NE(keen.definition, nullptr);
        // The sign and the value are filled in apart, so -3 is written as a minus and 3 under the
        // reduce text. Zero takes the normal text but a minus sign, giving "-0 (0)".
        struct Case
        {
            int32_t value;
            int32_t color;
            const char16_t* text;
        } cases[] = {
            {5, kNoColorIndex, u"Edge +5 (5)"},
            {-3, kNoColorIndex, u"Dull -3"},
            {0, kNoColorIndex, u"Edge -0 (0)"},
        };
        for (const Case& c : cases)
            EXPECT_EQ(std::u16string(keen.BuildText(c.value, 7, c.color).GetBuffer()), std::u16string(c.text))
                << c.value;
        C2String coloured = keen.BuildText(2, 0, 149);
        // With a colour index the tags enclose the sign and number together; kNoColorIndex in the
        // cases above leaves them out.
        EXPECT_NE(coloured.Find(u"[ffff0000]+2[/ffff0000]"), -1) << coloured.GetNarrow();
        // The active table is a plain pointer to a local object, so it has to be cleared before
        // the table leaves its scope.
        SetActiveTextTable(nullptr);
    }
    platform::SetWorkingDirectory(previous);
}

// Property keys are kept between calls; the texts they find are not, so a
// text table set or taken away later is asked again, and a key no table
// holds comes back as the key itself.
TEST(CArtifactEnchantmentText, KeptKeysFollowTheTextTableInUse)
{
    ArtifactTestWorld world(kInstanceDefinitions, kArtifactTestEnchantments);
    world.folder.WriteFile("Strings/Lang.xml", "<?xml version=\"1.0\"?>\n<L><Languages>eng</Languages>"
                                               "<LanguageName><eng>English</eng></LanguageName></L>");
    // There is no text under reduce this time, so that one of the keys stays unknown even with the
    // table in place.
    world.folder.WriteFile("Strings/Items.xml", "<?xml?>\n<T><Property><melee_damage><bonus_fix><Desc><eng>Edge "
                                                "$VALUE$</eng></Desc></bonus_fix></melee_damage></Property></T>");
    CArtifact::SEnchantment keen;
    keen.definition = ArtifactTestWorld::Core()->GetEnchantmentMap()->FindValue(ArtifactTestId(u"keen_edge"));
    CArtifact::SEnchantment sharp;
    sharp.definition = ArtifactTestWorld::Core()->GetEnchantmentMap()->FindValue(ArtifactTestId(u"sharp"));
    ASSERT_NE(keen.definition, nullptr);
    ASSERT_NE(sharp.definition, nullptr);
    const auto textOf = [](const CArtifact::SEnchantment& enchantment, int32_t value) {
        return std::u16string(enchantment.BuildText(value, 0, kNoColorIndex).GetBuffer());
    };
    EXPECT_EQ(textOf(keen, 5), u"Property.melee_damage.bonus_fix.Desc");
    // A negative value puts reduce after the property's name in the key.
    EXPECT_EQ(textOf(keen, -5), u"Property.melee_damage.reduce.bonus_fix.Desc");
    // sharp targets the item and its key has the extra part item, which the key of keen_edge does
    // not.
    EXPECT_EQ(textOf(sharp, 5), u"Property.damage.item.bonus_percent.Desc");
    const std::u16string previous = platform::GetWorkingDirectory();
    platform::SetWorkingDirectory(std::u16string(world.folder.GamePath(u"").GetBuffer()));
    {
        C2TextTable table(world.folder.GamePath(u"Strings\\Lang.xml"), u"eng");
        SetActiveTextTable(&table);
        // The key was already built by the call without a table, and it must still find the text
        // now.
        EXPECT_EQ(textOf(keen, 5), u"Edge 5");
        EXPECT_EQ(textOf(keen, -5), u"Property.melee_damage.reduce.bonus_fix.Desc");
        SetActiveTextTable(nullptr);
    }
    platform::SetWorkingDirectory(previous);
    // With the table gone the key comes back, so the text found a moment ago was not kept.
    EXPECT_EQ(textOf(keen, 5), u"Property.melee_damage.bonus_fix.Desc");
}
