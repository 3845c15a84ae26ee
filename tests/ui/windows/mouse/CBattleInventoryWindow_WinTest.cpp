// The mouse inventory window: its children and slot table, the tab rules of
// the refill and of showing, and the page the grid shows.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIIcon.h"
#include "ui/UIIds.h"
#include "ui/game/C2UI_Inventory.h"
#include "ui/windows/mouse/CBattleInventoryWindow_Win.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Each test gets its own battle with a profile, a local hero and a window of id 19 that has not
// been shown. The window is given no hero, so it can reach the worn items only through the local
// hero id.
class InventoryWin : public ::testing::Test
{
protected:
    InventoryWin()
    {
        C2ConstArray::RegisterGameConstants();
        definitions = new CArtifactPropertiesMap();
        DefineTestArtifact(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
        // The core takes the same pointer that the fixture keeps, so rings made later from
        // definitions match what the core looks up.
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = new CCharacterProfile();
        battle.Core()->SetProfile(profile);
        hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        // The local hero is named before the window is built; Refresh later shows what this hero
        // wears.
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        window = new CBattleInventoryWindow_Win(battle.UseUI(), 19);
    }

    // Turns a child index into its element: window id and index make a control key, the manager
    // maps the key to an element id, and the window finds the element. An index with no control
    // gives null.
    C2UIElement* Element(uint32_t index)
    {
        C2UI* manager = window->GetManager();
        const uint32_t id = manager->GetElementId(MakeControlKey(window->GetWindowId(), index));
        return id == kNoElementId ? nullptr : window->FindElement(id);
    }
    // A missing child counts as hidden, so a false answer says "not visible" and not "exists but
    // hidden".
    bool Shown(uint32_t index)
    {
        C2UIElement* element = Element(index);
        return element != nullptr && element->IsVisible();
    }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    CBattleInventoryWindow_Win* window = nullptr;
};
} // namespace

TEST_F(InventoryWin, BuiltHiddenOnTheItemsTabWithEveryChild)
{
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetWindowGroup(), 1);
    EXPECT_EQ(window->GetCurrentTab(), 1);
    const uint32_t singles[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 152};
    for (uint32_t index : singles)
        EXPECT_NE(Element(index), nullptr) << index;
    // Each slot n from 0 to 11 has five elements, one in each block of twelve. Slot 11 owns 30,
    // 42, 54, 66 and 78.
    for (uint32_t n = 0; n < 12; ++n)
    {
        for (uint32_t base : {19u, 31u, 43u, 55u, 67u})
            EXPECT_NE(Element(base + n), nullptr) << base + n;
    }
    struct SCase
    {
        int32_t slot;
        C2Rect rect;
        const char16_t* picture;
    };
    const SCase cases[] = {
        {0, C2Rect(57, 209, 102, 344), u"UI\\Inventory\\DefaultSword_kep.tga"},
        {7, C2Rect(337, 199, 427, 289), u"UI\\Inventory\\Slot_Cloak.tga"},
        {11, C2Rect(327, 339, 372, 384), u"UI\\Inventory\\Slot_Ring.tga"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_TRUE(window->GetSlotPicture(c.slot) == C2String(c.picture)) << c.slot;
        const C2Rect& rect = Element(19 + static_cast<uint32_t>(c.slot))->GetLayoutRect();
        EXPECT_EQ(rect.left, c.rect.left) << c.slot;
        EXPECT_EQ(rect.bottom, c.rect.bottom) << c.slot;
        // The capacity bar sits in the slot's lower right corner.
        const C2Rect& bar = Element(55 + static_cast<uint32_t>(c.slot))->GetLayoutRect();
        // Slot 0 ends at right 102 and bottom 344, so its bar starts at 90, 302; slot 7 gives 415,
        // 247.
        EXPECT_EQ(bar.left, c.rect.right - 12) << c.slot;
        EXPECT_EQ(bar.top, c.rect.bottom - 42) << c.slot;
    }
    // Child 14 is in the list of existing children above, so here false does mean hidden.
    EXPECT_FALSE(Shown(14));
}

TEST_F(InventoryWin, RefillShowsWornItemsAndTheTabsThatApply)
{
    CArtifact* worn = MakeTestArtifact(*definitions, u"Ring");
    hero->PutItemBack(worn, 10);
    window->Refresh();
    // Slot 10 now holds the ring: its element in the 19 block gives way to the one in the 43
    // block. The empty slot 11 shows the reverse.
    EXPECT_FALSE(Shown(19 + 10));
    EXPECT_TRUE(Shown(43 + 10));
    EXPECT_TRUE(Shown(19 + 11));
    EXPECT_FALSE(Shown(43 + 11));
    // No extra page: its button hidden and the components tab moved into its place.
    EXPECT_FALSE(Shown(12));
    EXPECT_EQ(Element(10)->GetLayoutRect().left, 104);
    EXPECT_FALSE(Shown(13));
    auto* items = dynamic_cast<C2UIIcon*>(Element(11));
    // The icon is read again after the tab change, so the test stops here if the cast fails.
    ASSERT_NE(items, nullptr);
    // State 9 marks the button of the current tab and 0 the other one. Button 11 belongs to tab 1
    // and button 10 to tab 0, so SetTab(0) swaps the two states.
    EXPECT_EQ(items->GetState(), 9);

    profile->HeroInventory.PlaceItem(SInventoryIndex(3, 0), MakeTestArtifact(*definitions, u"Ring"));
    window->SetTab(0);
    EXPECT_EQ(window->GetCurrentTab(), 0);
    EXPECT_TRUE(Shown(13));
    EXPECT_EQ(items->GetState(), 0);
    EXPECT_EQ(dynamic_cast<C2UIIcon*>(Element(10))->GetState(), 9);
    // The grid's page follows the tab, so tab 0 shows page 0.
    EXPECT_EQ(dynamic_cast<C2UI_Inventory*>(Element(152))->GetPage(), 0);
}

// Tabs 0 and 1 survive Show; 2, 3 and -1 come back as 1. SetTab runs while the window is hidden,
// and Hide ends each round so that the next Show opens it anew.
TEST_F(InventoryWin, ShowingFallsBackToTheItemsTabAboveTheUnlockedPages)
{
    struct SCase
    {
        int32_t tab;
        int32_t shown;
    };
    const SCase cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {-1, 1}};
    for (const SCase& c : cases)
    {
        window->SetTab(c.tab);
        window->Show(false);
        EXPECT_EQ(window->GetCurrentTab(), c.shown) << c.tab;
        window->Hide();
    }
}

TEST_F(InventoryWin, HoveredItemHighlightsExactlyTheSlotsItFits)
{
    window->Refresh();
    CArtifact* ring = MakeTestArtifact(*definitions, u"Ring");
    struct SCase
    {
        CArtifact* item;
        std::vector<uint32_t> slots;
    };
    // The ring comes twice with null between: null must clear the marks, and the second ring must
    // give two slots again, not four.
    const SCase cases[] = {{ring, {10, 11}}, {nullptr, {}}, {ring, {10, 11}}};
    for (const SCase& c : cases)
    {
        window->HighlightSlots(c.item);
        const A2Array<uint32_t>& shown = window->GetHighlightedSlots();
        ASSERT_EQ(shown.GetCount(), static_cast<int32_t>(c.slots.size()));
        // The loop visits all twelve slots, not just the fitting ones, to catch a highlight left
        // over from the case before.
        for (uint32_t n = 0; n < 12; ++n)
        {
            const bool fits = std::find(c.slots.begin(), c.slots.end(), n) != c.slots.end();
            C2UIElement* highlight = Element(19 + n)->GetHighlightImage();
            ASSERT_NE(highlight, nullptr);
            EXPECT_EQ(highlight->IsVisible(), fits) << n;
        }
    }
    // Without a vendor open the sell-all button is hidden each frame.
    window->Update(0.0f, nullptr, nullptr);
    EXPECT_FALSE(Shown(8));
}

// The window starts on tab 1, whose page holds the new ring. Clicking the other tab leaves that
// page, and this is what clears its new marks and hides element 15.
TEST_F(InventoryWin, TabClickClearsTheMarksOfThePageLeft)
{
    CArtifact* fresh = MakeTestArtifact(*definitions, u"Ring");
    profile->HeroInventory.PlaceItem(SInventoryIndex(1, 0), fresh);
    fresh->SetNewFlag(true);
    window->Refresh();
    // This 19 is the window's id from the constructor, not the slot block that also starts at 19.
    const uint32_t items = MakeControlKey(19, 11);
    const uint32_t components = MakeControlKey(19, 10);
    window->OnTabClick(components, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_EQ(window->GetCurrentTab(), 0);
    EXPECT_FALSE(profile->HeroInventory.HasNewItems(1));
    EXPECT_FALSE(Shown(15));
    window->OnTabClick(items, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_EQ(window->GetCurrentTab(), 1);
}
