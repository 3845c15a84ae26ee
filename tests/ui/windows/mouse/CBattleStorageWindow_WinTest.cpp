// The mouse stash: its children, the tabs and the companion panel, page
// clicks, the sort button, right clicks and drops on the page tabs.
#include "ui/windows/mouse/CBattleStorageWindow_Win.h"

#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/UIIds.h"
#include "ui/game/C2UI_Inventory.h"
#include "world/actors/CAnimActor.h"
#include "world/interactions/CInteraction_Storage.h"

#include <gtest/gtest.h>

namespace
{
// Builds a battle with a hero, a companion, a profile and a UI, then drives one storage window
// through its public handlers and checks the result in the profile's inventories and in the
// window's child elements. Children are addressed by index under control group 29, the same number
// the window is constructed with. The tests that move items, click or check tabs first call Open
// with the storage interaction, then place items with Put, act through Click, DropOnTab or a
// right-click handler, and read back with IndexIn, State or Grid. The Shift key is state shared
// through the main core's mouse.
class StashWin : public ::testing::Test
{
protected:
    StashWin()
    {
        C2ConstArray::RegisterGameConstants();
        definitions = new CArtifactPropertiesMap();
        DefineTestArtifact(*definitions, u"Helmet", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_HELMET, 2, 2);
        DefineTestArtifact(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
        // At 10 by 8 cells a Crate takes up a whole stash page, so placing one is how the tests
        // make a page full.
        DefineTestArtifact(*definitions, u"Crate", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 10, 8);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = battle.UseProfile();
        CPlayer* own = battle.AddPlayer();
        // Both heroes must exist before BecomeRealmUser, which takes them as the user's hero and
        // companion; the last argument here sets the second one apart as the companion.
        hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        companion = AddTestHero(battle, own, D3DXVECTOR3(150.0f, 100.0f, 0.0f), true);
        battle.BecomeRealmUser(hero, companion);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        ui = battle.UseUI();
        window = new CBattleStorageWindow_Win(ui, 29);
        // Taking the address of chest is valid although it is declared after storage, because all
        // members are constructed before this body runs.
        storage.SetOwner(&chest);
    }
    // The flag lives in the mouse object, not in the fixture, so it is cleared here even when a
    // test stops early with Shift held.
    ~StashWin() override { Shift(false); }

    static void Shift(bool held) { CMainCore::FindInstance()->GetMouse()->m_current.bShift = held; }
    // Gives null both when the control key has no id and when the window has no element for that
    // id, so callers can test for absence with one check.
    C2UIElement* Element(uint32_t index)
    {
        const uint32_t id = ui->GetElementId(MakeControlKey(29, index));
        return id == kNoElementId ? nullptr : window->FindElement(id);
    }
    // An absent child counts as not shown, so a false result alone does not prove that the child
    // exists.
    bool Shown(uint32_t index)
    {
        C2UIElement* element = Element(index);
        return element != nullptr && element->IsVisible();
    }
    // Returns -1 for a missing child or one that is not an icon; dynamic_cast on a null pointer
    // yields null, so no separate check is needed.
    int32_t State(uint32_t index)
    {
        auto* icon = dynamic_cast<C2UIIcon*>(Element(index));
        return icon != nullptr ? icon->GetState() : -1;
    }
    C2UI_Inventory* Grid(uint32_t index) { return dynamic_cast<C2UI_Inventory*>(Element(index)); }
    CArtifact* Put(CInventory& inventory, const char16_t* name, SInventoryIndex at)
    {
        CArtifact* item = MakeTestArtifact(*definitions, name);
        EXPECT_TRUE(inventory.AddItem(item, at, false, false, false, false));
        return item;
    }
    // The fallback (-9, -9) matches no position used in the tests, so an item that is not in the
    // inventory fails the comparison instead of passing as page 0.
    SInventoryIndex IndexIn(CInventory& inventory, CArtifact* item)
    {
        SInventoryIndex index;
        return inventory.FindIndexOf(item, index) ? index : SInventoryIndex(-9, -9);
    }
    // Only the item and the split flag, when set, are filled in: no source is given, so the window
    // has to find out for itself where the item lies.
    bool DropOnTab(uint32_t tab, EUIMsgType type, CArtifact* item)
    {
        SDragDropInfo info;
        info.object = item;
        return window->OnPageDragDrop(MakeControlKey(29, tab), type, info);
    }
    void Click(uint32_t index)
    {
        const uint32_t key = MakeControlKey(29, index);
        // Indices 15 to 17 are the companion's page tabs and go to their own handler; 6 to 8 are
        // the stash tabs. Click(7) therefore selects stash page 1, and Click(15) companion page 0.
        if (index >= 15)
            window->OnCompanionPageClicked(key, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
        else
            window->OnPageClicked(key, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CTestHero* hero = nullptr;
    CTestHero* companion = nullptr;
    C2UI* ui = nullptr;
    CBattleStorageWindow_Win* window = nullptr;
    CInteraction_Storage storage;
    CAnimActor chest{EID_INTERACTABLE};
};
} // namespace

TEST_F(StashWin, BuiltHiddenWithItsChildrenInPlace)
{
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetWindowGroup(), 0);
    struct SCase
    {
        uint32_t index;
        C2Rect rect;
    };
    const SCase cases[] = {
        {0, C2Rect(0, 0, 480, 500)},       {1, C2Rect(16, 124, 466, 484)},    {2, C2Rect(80, 10, 400, 50)},
        {3, C2Rect(13, 14, 47, 48)},       {4, C2Rect(432, 12, 468, 48)},     {5, C2Rect(173, 60, 307, 90)},
        {6, C2Rect(14, 87, 106, 125)},     {8, C2Rect(194, 87, 286, 125)},    {10, C2Rect(0, 496, 480, 860)},
        {11, C2Rect(16, 620, 466, 845)},   {12, C2Rect(80, 506, 400, 546)},   {13, C2Rect(13, 510, 47, 544)},
        {14, C2Rect(432, 508, 468, 544)},  {15, C2Rect(104, 583, 196, 621)},  {16, C2Rect(14, 583, 106, 621)},
        {17, C2Rect(194, 583, 286, 621)},
    };
    for (const SCase& c : cases)
    {
        C2UIElement* element = Element(c.index);
        // A fatal assertion is needed because the next lines dereference the element; the streamed
        // index tells which row failed.
        ASSERT_NE(element, nullptr) << c.index;
        EXPECT_EQ(element->GetLayoutRect().left, c.rect.left) << c.index;
        EXPECT_EQ(element->GetLayoutRect().bottom, c.rect.bottom) << c.index;
    }
    EXPECT_EQ(Element(9), nullptr);
    EXPECT_EQ(Grid(1)->m_nInventoryKind, INVENTORY_STORAGE);
    EXPECT_EQ(Grid(11)->m_nInventoryKind, INVENTORY_COMPANION);
}

TEST_F(StashWin, TabsAndTheCompanionPanelFollowThePagesAndTheCompanion)
{
    window->Open(false, &storage);
    EXPECT_EQ(window->GetStashPage(), 0);
    // The companion side opens on page 1, not 0, which is why tab 16 is the one expected in state
    // 9 below while the stash side has it on tab 6.
    EXPECT_EQ(window->GetCompanionPage(), 1);
    EXPECT_EQ(Grid(1)->GetInventory(), &profile->StorageInventory);
    struct SCase
    {
        uint32_t index;
        bool shown;
        int32_t state;
    };
    // State 9 marks the tab of the current page and 0 the other tabs. A state of -1 means only
    // visibility is checked, as for the panel at 10 and the hidden tab 17.
    const SCase withCompanion[] = {{6, true, 9}, {7, true, 0}, {8, true, 0}, {10, true, -1}, {15, true, 0},
                                   {16, true, 9}, {17, false, -1}};
    for (const SCase& c : withCompanion)
    {
        EXPECT_EQ(Shown(c.index), c.shown) << c.index;
        if (c.state >= 0)
        {
            EXPECT_EQ(State(c.index), c.state) << c.index;
        }
    }
    Click(15);
    EXPECT_EQ(window->GetCompanionPage(), 0);
    EXPECT_EQ(State(15), 9);
    EXPECT_EQ(Grid(11)->GetPage(), 0);

    // Entry 1 is the user the window follows, and a companion id of 0 stands for having none. The
    // window is refreshed afterwards so that it picks up the change.
    battle.Control()->GetUsers()[1].m_CompanionId = 0;
    window->Refresh(false);
    for (uint32_t index = 10; index <= 17; ++index)
        EXPECT_FALSE(Shown(index)) << index;
}

TEST_F(StashWin, APageClickDuringADragIsIgnored)
{
    window->Open(false, &storage);
    SDragDropInfo drag;
    drag.sourceWindow = window;
    window->StartDrag(drag);
    // Without an active drag the first click would say nothing about blocking, so the test stops
    // here if the drag did not start.
    ASSERT_TRUE(ui->IsDragActive());
    Click(7);
    EXPECT_EQ(window->GetStashPage(), 0);
    ui->ClearDrag();
    // The same click now works, which shows that the drag alone held back the first one.
    Click(7);
    EXPECT_EQ(window->GetStashPage(), 1);
    EXPECT_EQ(Grid(1)->GetPage(), 1);
    EXPECT_EQ(State(7), 9);
    EXPECT_EQ(State(6), 0);
}

TEST_F(StashWin, ReorganizingSortsTheShownPageOnly)
{
    window->Open(false, &storage);
    // The rings sit on different pages, away from cell 0. After page 1 is shown and sorted, the
    // second moves from cell 55 to cell 0, while the first must still be at cell 44 of page 0.
    CArtifact* first = Put(profile->StorageInventory, u"Ring", SInventoryIndex(0, 44));
    CArtifact* second = Put(profile->StorageInventory, u"Ring", SInventoryIndex(1, 55));
    Click(7);
    window->OnReorganizeClicked(MakeControlKey(29, 5), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_EQ(IndexIn(profile->StorageInventory, first), SInventoryIndex(0, 44));
    EXPECT_EQ(IndexIn(profile->StorageInventory, second), SInventoryIndex(1, 0));
}

TEST_F(StashWin, DropsOnTabsMoveWholeItemsOrNothing)
{
    window->Open(false, &storage);
    CArtifact* helmet = Put(profile->HeroInventory, u"Helmet", SInventoryIndex());
    // The helmet starts out worn in slot 2, so a successful drop also has to take it off the hero:
    // the slot must be empty and the equipped flag cleared.
    hero->EquipItem(helmet, 2);
    ASSERT_EQ(hero->GetEquippedItem(2, false), helmet);

    EXPECT_FALSE(DropOnTab(7, UIMSG_DRAG_BEGIN, helmet));
    // The accept query only answers; the move comes with the drop message that follows. A
    // drag-begin message on a tab is not handled and returns false.
    EXPECT_TRUE(DropOnTab(7, UIMSG_DRAG_ACCEPTS, helmet));
    EXPECT_TRUE(DropOnTab(7, UIMSG_DRAG_DROP, helmet));
    EXPECT_EQ(hero->GetEquippedItem(2, false), nullptr);
    EXPECT_FALSE(helmet->equipped);
    EXPECT_EQ(IndexIn(profile->StorageInventory, helmet).page, 1);

    // A full page refuses; a locked item stays where it is, listed once.
    Put(profile->StorageInventory, u"Crate", SInventoryIndex(2, 0));
    EXPECT_FALSE(DropOnTab(8, UIMSG_DRAG_ACCEPTS, helmet));
    EXPECT_FALSE(DropOnTab(8, UIMSG_DRAG_DROP, helmet));
    EXPECT_EQ(IndexIn(profile->StorageInventory, helmet).page, 1);
    CArtifact* ring = Put(profile->HeroInventory, u"Ring", SInventoryIndex(1, 0));
    ring->locked = true;
    // Stash page 0 is empty at this point and the ring needs one cell, so the lock is the only
    // reason left for the refusal.
    EXPECT_FALSE(DropOnTab(6, UIMSG_DRAG_DROP, ring));
    EXPECT_TRUE(profile->HeroInventory.Contains(ring));
    EXPECT_FALSE(profile->StorageInventory.Contains(ring));
    ring->locked = false;

    // The companion's tab takes it onto the companion's page 1.
    EXPECT_TRUE(DropOnTab(16, UIMSG_DRAG_DROP, helmet));
    EXPECT_EQ(IndexIn(profile->CompanionInventory, helmet).page, 1);
    EXPECT_FALSE(profile->StorageInventory.Contains(helmet));
}

TEST_F(StashWin, RightClicksMoveBetweenTheStashAndTheCarriers)
{
    window->Open(false, &storage);
    struct SCase
    {
        const char* name;
        bool fromStash;
        bool shift;
        bool locked;
        CInventory* expected;
    };
    // Expected is where the ring must end up. Shift redirects the move: from the stash to the
    // companion instead of the hero, and from the companion to the hero instead of the stash. A
    // locked ring stays in its source.
    const SCase cases[] = {
        {"stash item", true, false, false, &profile->HeroInventory},
        {"stash item with shift", true, true, false, &profile->CompanionInventory},
        {"locked stash item", true, false, true, &profile->StorageInventory},
        {"companion item", false, false, false, &profile->StorageInventory},
        {"companion item with shift", false, true, false, &profile->HeroInventory},
        {"locked companion item", false, false, true, &profile->CompanionInventory},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CArtifact* ring =
            Put(c.fromStash ? profile->StorageInventory : profile->CompanionInventory, u"Ring", SInventoryIndex(1, 5));
        ring->locked = c.locked;
        Shift(c.shift);
        if (c.fromStash)
            window->OnStashItemRightClicked(ring->id);
        else
            window->OnCompanionItemRightClicked(ring->id);
        Shift(false);
        EXPECT_TRUE(c.expected->Contains(ring));
        // Finding the ring in the expected inventory is not enough, since a move could leave it
        // listed in the source too; the count over all three must be exactly one.
        int32_t places = 0;
        for (CInventory* inventory :
             {&profile->StorageInventory, &profile->HeroInventory, &profile->CompanionInventory})
            places += inventory->Contains(ring) ? 1 : 0;
        EXPECT_EQ(places, 1);
        ring->locked = false;
        // Taking the ring out again leaves cell 5 of page 1 free for the next row that uses the
        // same inventory.
        c.expected->RemoveItem(ring, -1, true);
    }
}

TEST_F(StashWin, ACompanionItemGoesToTheShownPageElseTheFirstWithRoom)
{
    window->Open(false, &storage);
    Click(8);
    // The shown page 2 is now full, so the ring falls back to page 0, the first with room.
    Put(profile->StorageInventory, u"Crate", SInventoryIndex(2, 0));
    CArtifact* ring = Put(profile->CompanionInventory, u"Ring", SInventoryIndex(1, 0));
    window->OnCompanionItemRightClicked(ring->id);
    EXPECT_EQ(IndexIn(profile->StorageInventory, ring).page, 0);
    CArtifact* other = Put(profile->CompanionInventory, u"Ring", SInventoryIndex(1, 0));
    // Page 0 still has room here, yet the second ring must land on page 1, so the shown page is
    // preferred over the first free one.
    Click(7);
    window->OnCompanionItemRightClicked(other->id);
    EXPECT_EQ(IndexIn(profile->StorageInventory, other).page, 1);
}

TEST_F(StashWin, ATabTakesOnlyItemsThatLieInOnePlaceItMayEmpty)
{
    window->Open(false, &storage);
    CInventory shop(INVENTORY_SHOP, 10, 8);
    struct SCase
    {
        const char* name;
        bool inShop;
        bool split;
        bool taken;
    };
    // Neither the second nor the third ring lies in a container; the split flag alone makes the
    // difference between refusal and acceptance.
    const SCase cases[] = {
        {"shop stock", true, false, false},
        {"an item held by no container", false, false, false},
        {"a part split off a stack", false, true, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CArtifact* ring = MakeTestArtifact(*definitions, u"Ring");
        if (c.inShop)
            shop.PlaceItem(SInventoryIndex(0, 0), ring);
        SDragDropInfo info;
        info.object = ring;
        info.split = c.split ? 1 : 0;
        // The query and the drop must give the same answer, so that a tab never signals acceptance
        // for an item it then refuses.
        EXPECT_EQ(window->OnPageDragDrop(MakeControlKey(29, 6), UIMSG_DRAG_ACCEPTS, info), c.taken);
        EXPECT_EQ(window->OnPageDragDrop(MakeControlKey(29, 6), UIMSG_DRAG_DROP, info), c.taken);
        EXPECT_EQ(profile->StorageInventory.Contains(ring), c.taken);
        // Refused shop stock must still be in the shop; the other two rings were never there, so
        // the flag is the right expectation for all rows.
        EXPECT_EQ(shop.Contains(ring), c.inShop);
        shop.Clear(false);
    }
}
