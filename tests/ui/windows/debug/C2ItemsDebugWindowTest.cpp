// The developer items window over a small registry: the sub-type list, the
// item list by the unique switch and its enchantments, the description of a
// weapon, the enchantment levels, and the create step into the hero's
// inventory.
#include "ui/windows/debug/C2ItemsDebugWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "ui/C2UIListBox.h"
#include "ui/C2UIText.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The registries hold one plain and one unique sword and a single enchantment for swords. The
// expected lists are therefore one row long, and a wrong filter shows up as a wrong count.
class ItemsDebugWindowTest : public ::testing::Test
{
protected:
    ItemsDebugWindowTest()
    {
        // The constants are registered before any definitions, hero or window are created, so all
        // of these find them in place.
        C2ConstArray::RegisterGameConstants();
        definitions = new CArtifactPropertiesMap();
        SArtifactProperties* sword =
            DefineTestArtifact(*definitions, u"Blade", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD, 1, 3);
        sword->properties.Set(ARTIFACT_PROPERTY_DAMAGEMIN, 10);
        sword->properties.Set(ARTIFACT_PROPERTY_DAMAGEMAX, 20);
        // The rate is stored in hundredths: 150 is shown as 1.50 attacks.
        sword->properties.Set(ARTIFACT_PROPERTY_ATTACKRATE, 150);
        sword->properties.Set(ARTIFACT_PROPERTY_VALUE, 40);
        SArtifactProperties* unique =
            DefineTestArtifact(*definitions, u"Oathkeeper", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD, 1, 3);
        // Both swords share type, sub-type and the other arguments of their definition, so the
        // unique flag is what decides which of them the item list takes.
        unique->unique = true;
        // The two maps are given to the core before the window is built, because the window's
        // lists are filled from the registries. The sub-type list is already read by a test that
        // runs no update.
        battle.Core()->SetArtifactPropertiesMap(definitions);
        auto* enchantments = new CArtifactEnchantmentMap(C2String(u"none"));
        auto* sharp = new SArtifactEnchantment();
        sharp->name = u"Sharp";
        // The map is keyed by the hash of the name, and the enchantment carries the same value as
        // its id; the two must agree for a lookup by id to find it.
        sharp->id = HashName(u"Sharp");
        // Despite the field's name, the value added here is a sub-type, and that ties the
        // enchantment to swords.
        sharp->artifactTypes.Add(ARTIFACT_SUBTYPE_SWORD);
        sharp->levels.Add(SArtifactEnchantment::SLevel{8, 3});
        sharp->levels.Add(SArtifactEnchantment::SLevel{15, 9});
        enchantments->Set(sharp->id, sharp);
        battle.Core()->SetEnchantmentMap(enchantments);
        profile = battle.UseProfile();
        CPlayer* own = battle.AddPlayer();
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        // The window is given no hero, so the local hero id is set before it is built.
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        window = new C2ItemsDebugWindow(battle.UseUI(), 15);
    }

    // Gives null when the element is not a list box. The callers use the result without a test, so
    // the index has to be one of the list indices.
    C2UIListBox* List(uint32_t index) { return dynamic_cast<C2UIListBox*>(window->ElementAt(index)); }
    // Sets the row and then posts the selection message by hand, so the window's handler runs as
    // it would after a user's choice. A failed ASSERT here leaves this helper but not the calling
    // test.
    void Select(uint32_t list, int32_t row)
    {
        ASSERT_TRUE(List(list)->SetSelectedIndex(row));
        C2UIElement* element = window->ElementAt(list);
        element->FirePostHandler(element->GetElementId(), UIMSG_LIST_SELECTION, 0.0f, nullptr, 0);
    }
    // Looks the row up by its value, so the tests do not depend on the sword's position in the
    // list. If no row matches, nothing is selected and the checks after it fail.
    void SelectSword()
    {
        C2UIListBox* subTypes = List(C2ItemsDebugWindow::kSubTypes);
        for (int32_t row = 0; row < subTypes->GetCount(); ++row)
            if (subTypes->GetLineValue(row) == ARTIFACT_SUBTYPE_SWORD)
                Select(C2ItemsDebugWindow::kSubTypes, row);
    }
    // The box's value is written before the message is posted, so a handler that reads the box and
    // one that reads the message's argument see the same state.
    void Check(uint32_t box, bool on)
    {
        C2UIElement* element = window->ElementAt(box);
        element->SetProperty(UIProp::Value, 0.0f, nullptr, on ? 1 : 0);
        element->FirePostHandler(element->GetElementId(), UIMSG_VALUE_CHANGED, 0.0f, nullptr, on ? 1 : 0);
    }
    std::u16string Description()
    {
        const char16_t* text = window->ElementAt(C2ItemsDebugWindow::kDescription)->GetText();
        return text != nullptr ? text : u"";
    }
    int32_t CreateState()
    {
        uint64_t state = 0;
        window->ElementAt(C2ItemsDebugWindow::kCreate)->GetProperty(UIProp::GetState, nullptr, nullptr, 0, &state);
        return static_cast<int32_t>(state);
    }
    void Create()
    {
        C2UIElement* element = window->ElementAt(C2ItemsDebugWindow::kCreate);
        element->FirePostHandler(element->GetElementId(), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    C2ItemsDebugWindow* window = nullptr;
};
} // namespace

TEST_F(ItemsDebugWindowTest, SubTypeListHoldsTheNamedSubTypesInOrder)
{
    C2UIListBox* subTypes = List(C2ItemsDebugWindow::kSubTypes);
    // An empty list would let the loop below pass without checking a thing.
    ASSERT_GT(subTypes->GetCount(), 0);
    // Starting from 0 with a strict comparison demands positive values in rising order, which also
    // rules out duplicates.
    int32_t last = 0;
    for (int32_t row = 0; row < subTypes->GetCount(); ++row)
    {
        EXPECT_GT(subTypes->GetLineValue(row), last);
        last = subTypes->GetLineValue(row);
        EXPECT_LE(last, 31);
        EXPECT_NE(*subTypes->GetLineText(row), C2String(u"???"));
    }
}

TEST_F(ItemsDebugWindowTest, AWeaponShowsItsRateAndDamagePerSecond)
{
    window->Update(16.0f, nullptr, nullptr);
    // The button reports state 7 while no item is chosen and 0 once there is one. The state is
    // brought up to date by Update, which is why one runs before each of the two reads.
    EXPECT_EQ(CreateState(), 7);
    SelectSword();
    // The test picked only a sub-type; the item type is derived from it.
    EXPECT_EQ(window->GetItemType(), 1);
    ASSERT_EQ(List(C2ItemsDebugWindow::kItems)->GetCount(), 1) << "the unique sword is left out";
    EXPECT_EQ(*List(C2ItemsDebugWindow::kItems)->GetLineText(0), C2String(u"Blade"));
    // No item row was clicked: choosing the sub-type also selects the first item in the list.
    EXPECT_EQ(window->GetItem(), HashName(u"Blade"));
    const std::u16string text = Description();
    // The DPS line is the mean damage times the rate: (10 + 20) / 2 = 15, and 15 * 1.50 = 22.50.
    for (const char16_t* line : {u"\n\t\tdamage: 10-20", u"\n\t\tattack rate: 1.50", u"\n\t\tDPS: 22.50",
                                 u"\n\t\tsell price: 40"})
        EXPECT_NE(text.find(line), std::u16string::npos) << std::u16string(line).size();
    EXPECT_TRUE(window->ElementAt(C2ItemsDebugWindow::kIcon)->IsVisible());
    window->Update(16.0f, nullptr, nullptr);
    EXPECT_EQ(CreateState(), 0);

    // The sword's enchantment and its two levels, second value first.
    ASSERT_EQ(List(C2ItemsDebugWindow::kEnchantments)->GetCount(), 1);
    Select(C2ItemsDebugWindow::kEnchantments, 0);
    ASSERT_EQ(List(C2ItemsDebugWindow::kLevels)->GetCount(), 2);
    // Row 1 is the level built from {15, 9}, printed as "9-15".
    EXPECT_EQ(*List(C2ItemsDebugWindow::kLevels)->GetLineText(1), C2String(u"9-15"));
}

TEST_F(ItemsDebugWindowTest, OnlyUniqueListsTheUniqueItemsAndNoEnchantments)
{
    SelectSword();
    Select(C2ItemsDebugWindow::kEnchantments, 0);
    // Zero stands for no enchantment. This check makes sure one was selected, so the zero expected
    // at the end comes from the switch.
    EXPECT_NE(window->GetEnchantment(), 0u);
    Check(C2ItemsDebugWindow::kOnlyUnique, true);
    ASSERT_EQ(List(C2ItemsDebugWindow::kItems)->GetCount(), 1);
    EXPECT_EQ(*List(C2ItemsDebugWindow::kItems)->GetLineText(0), C2String(u"Oathkeeper"));
    EXPECT_EQ(List(C2ItemsDebugWindow::kEnchantments)->GetCount(), 0);
    EXPECT_EQ(window->GetEnchantment(), 0u) << "a new sub-type step clears the enchantment";
}

TEST_F(ItemsDebugWindowTest, CreateNeedsAnItemAndPutsItIntoTheHerosInventory)
{
    // With no item chosen, the click must leave the inventory empty.
    Create();
    EXPECT_EQ(profile->HeroInventory.GetItems().GetCount(), 0);
    SelectSword();
    // The equip option is turned off so that the check concerns the inventory alone.
    Check(C2ItemsDebugWindow::kTryToEquip, false);
    Create();
    ASSERT_EQ(profile->HeroInventory.GetItems().GetCount(), 1);
    // The inventory maps keys to items, so the single entry's second part is the created item.
    EXPECT_EQ(profile->HeroInventory.GetItems().begin()->second->GetProperties()->name, C2String(u"Blade"));
}
