// The gamepad inventory through its pad keys: the scrolling column of rows,
// the actions the focused item offers beside each service window, and stack
// splits that never lose pieces.
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/GetText.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestShop.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIText.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/C2BattleTrophyDisplayWindow.h"
#include "ui/windows/battle/CBattleAlchemyWindow.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/battle/CBattleStorageWindow.h"
#include "ui/windows/gamepad/CBattleCombinedWindowManager_XBOX.h"
#include "ui/windows/gamepad/CBattleInventoryWindow_XBOX.h"
#include "ui/windows/gamepad/GamepadItemRows.h"
#include "ui/windows/lair/CBattleSplitWindow.h"
#include "ui/windows/mouse/CBattleVendorWindow_Win.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Inv = CBattleInventoryWindow_XBOX;

// Service windows with their game-side bases only: the inventory reads
// whether they are open and offers their actions.
class CInvPadStash final : public CBattleStorageWindow
{
public:
    using CBattleStorageWindow::CBattleStorageWindow;
    // The overrides are empty, so showing, hiding or filling this window runs none of the stash's
    // own grid and item view code. The tests need it only as a window that can be open beside the
    // inventory.
    void FillGrid() override {}
    void ClearItemViews() override {}
    void Fill(bool) override {}
    void OnShow() override {}
    void OnHide() override {}
};

// Update is emptied along with the show and hide hooks, so the frames that the harness runs do no
// trophy work while this window is open.
class CInvPadTrophies final : public C2BattleTrophyDisplayWindow
{
public:
    using C2BattleTrophyDisplayWindow::C2BattleTrophyDisplayWindow;
    void Update(float, C2MouseParams*, const C2MouseParams*) override {}
    void OnShow() override {}
    void OnHide() override {}
};

// The using declaration for SetTabValue makes it callable from a test, which has to pick the
// alchemy tab itself because Refresh and the show hooks do nothing here.
class CInvPadAlchemy final : public CBattleAlchemyWindow
{
public:
    using CBattleAlchemyWindow::CBattleAlchemyWindow;
    using CBattleAlchemyWindow::SetTabValue;
    void Refresh() override {}
    void ShowWindow() override {}
    void OnShow() override {}
    void OnHide() override {}
};

// Each test gets a hero and a companion of one player, a realm profile with 1000 gold, and both
// inventory windows on a harness that is forced to gamepad mode. The vendor and its shop stay null
// until OpenVendor runs.
class GamepadInventory : public ::testing::Test
{
protected:
    // The order matters: the artifact definitions go to the core before the heroes are added, and
    // the heroes and the profile are in place before the windows that show them are made.
    GamepadInventory()
    {
        // This flag is global and outlives the fixture, so the destructor has to clear it again,
        // or later tests in the same process would start with it set.
        g_bGamepadEnabled = true;
        C2ConstArray::RegisterGameConstants();
        definitions = new CArtifactPropertiesMap();
        DefineTestTradeArtifacts(*definitions);
        // A weapon of one cell, so that twenty of them fit one page by area.
        DefineTestArtifact(*definitions, u"Dagger", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD, 1, 1)
            ->properties.Set(ARTIFACT_PROPERTY_VALUE, 30);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = battle.UseProfile();
        profile->GetGameState()->gold = 1000;
        CPlayer* own = battle.AddPlayer();
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        companion = battle.AddHero(own, D3DXVECTOR3(150.0f, 100.0f, 0.0f), true);
        battle.BecomeRealmUser(hero, companion);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        // The harness's manager is the active one: its frame moves the
        // manager's focus to where the pad moved the window's.
        harness = std::make_unique<UIHarness>();
        harness->ForceGamepad(true);
        C2UI* ui = &harness->UI();
        // These three popups are the ones that the test of offered actions counts through
        // GetHandler, so their ids must stay 61 to 63.
        for (uint32_t id : {61u, 62u, 63u})
            new CBattlePropertyPopup(ui, id);
        split = new CBattleSplitWindow(ui, 65);
        // Window 19 lists the hero's inventory and window 20 the companion's. The last argument, 0
        // or 1, tells them apart.
        window = new Inv(ui, 19, 0);
        other = new Inv(ui, 20, 1);
    }
    ~GamepadInventory() override
    {
        // The harness goes first, by hand. Left to member order, the shop, declared last, would be
        // destroyed before it, while the vendor window still had been given a pointer to that
        // shop.
        harness.reset();
        g_bGamepadEnabled = false;
    }

    // A refused item fails the test but does not stop it, and the pointer is returned either way.
    // A caller that expects a refusal, such as one filling a page, calls AddItem itself.
    CArtifact* Add(CInventory& inventory, const char16_t* name, int32_t stack = 1)
    {
        CArtifact* item = MakeTestArtifact(*definitions, name, stack);
        EXPECT_TRUE(inventory.AddItem(item, SInventoryIndex(), false, false, false, false));
        return item;
    }
    // A pad key pressed and released, then the frame that follows it.
    void Press(uint64_t button)
    {
        // One false flag serves for all three pointer arguments, so it has to live until both
        // calls return.
        const bool off = false;
        harness->UI().HandleInput(266, button, 0, &off, &off, &off);
        harness->UI().HandleInput(267, button, 0, &off, &off, &off);
        harness->Frame();
    }
    void Focus(uint32_t row)
    {
        // The argument is an element index, not a row number: callers pass kFirstRow plus the row.
        // The frame afterwards lets the manager and the window settle on the same focus before a
        // key is pressed.
        harness->UI().SetFocus(window->ElementAt(row));
        harness->Frame();
    }
    uint32_t FocusedRow()
    {
        // The low 16 bits of the element key are the element's index in its window, so the result
        // compares directly with kFirstRow + n. It is 0 when nothing has the focus.
        C2UIElement* focus = harness->UI().GetFocus();
        return focus != nullptr ? harness->UI().GetElementKey(focus->GetElementId()) & 0xFFFFu : 0;
    }
    // The equipment slot whose image or picture is lit; -1 when none is.
    int32_t LitSlot() const
    {
        // Either control of a slot may carry the light, so both are checked. If several slots were
        // lit, the lowest would be returned, so the result does not prove that the others are
        // dark.
        for (uint32_t slot = 0; slot < 12; ++slot)
            for (uint32_t control : {Inv::kSlotImage + slot, Inv::kSlotPicture + slot})
            {
                C2UIElement* element = window->ElementAt(control);
                C2UIElement* light = element != nullptr ? element->GetHighlightImage() : nullptr;
                if (light != nullptr && light->IsVisible())
                    return static_cast<int32_t>(slot);
            }
        return -1;
    }
    bool Shown(uint32_t control) const
    {
        // An element that does not exist counts as hidden.
        C2UIElement* element = window->ElementAt(control);
        return element != nullptr && element->IsVisible();
    }
    int64_t Pieces(const char16_t* name) const
    {
        // The name must already be defined, because the result of the lookup is dereferenced
        // unchecked. The sum is of pieces and not of entries: stacks of 5 and 7 give 12, whichever
        // of the two inventories holds them.
        const uint32_t id = definitions->FindByName(C2String(name))->id;
        int64_t pieces = 0;
        for (const CInventory* inventory : {&profile->HeroInventory, &profile->CompanionInventory})
            for (const auto& [index, item] : inventory->GetItems())
                if (item != nullptr && item->definitionId == id)
                    pieces += item->stackCount;
        return pieces;
    }
    void OpenVendor()
    {
        // This makes a new window and a new shop, so a test calls it once and reopens the vendor
        // with Open. The ASSERT at the end leaves only this helper, not the test that called it.
        vendor = new CBattleVendorWindow_Win(&harness->UI(), 28);
        shop = std::make_unique<CTestShop>();
        vendor->Open(false, shop.get());
        ASSERT_TRUE(vendor->IsVisible());
    }
    int64_t StockPieces(const char16_t* name) const
    {
        // The shop is dereferenced here, so OpenVendor must have run before the stock is counted.
        const uint32_t id = definitions->FindByName(C2String(name))->id;
        int64_t pieces = 0;
        for (const auto& [index, item] : shop->GetStock().GetItems())
            if (item != nullptr && item->definitionId == id)
                pieces += item->stackCount;
        return pieces;
    }

    // Declared first and so destroyed last: the profile, the heroes and the player that the raw
    // pointers below refer to come from it.
    CBattleFixture battle;
    std::unique_ptr<UIHarness> harness;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    CHero* companion = nullptr;
    CBattleSplitWindow* split = nullptr;
    Inv* window = nullptr;
    Inv* other = nullptr;
    CBattleVendorWindow_Win* vendor = nullptr;
    // The vendor holds this shop by plain pointer, so it has to outlive every use of the vendor
    // window.
    std::unique_ptr<CTestShop> shop;
};
} // namespace

TEST_F(GamepadInventory, RowsScrollAndWrapAtTheEndsOfTheList)
{
    struct Case
    {
        int32_t items;
        uint64_t button; // 8 up, 9 down
        bool fromLast;   // pressed on the last visible row, else on the first
        int32_t offset;  // afterwards
        uint32_t row;    // focused row afterwards
    };
    // Seven rows are visible. With 8 items, down on the last row scrolls to offset 1 and the focus
    // stays on the seventh row, which now shows item 1 + 6 = 7, the last one. With 12 items, up on
    // the first row wraps to the end: offset 12 - 7 = 5, focus on the seventh row. Up to 7 items
    // the offset stays 0 and only the focus wraps.
    const Case cases[] = {
        {3, 8, false, 0, Inv::kFirstRow + 2}, {3, 9, true, 0, Inv::kFirstRow},
        {7, 9, true, 0, Inv::kFirstRow},      {7, 8, false, 0, Inv::kFirstRow + 6},
        {8, 9, true, 1, Inv::kFirstRow + 6},  {8, 8, false, 1, Inv::kFirstRow + 6},
        {12, 9, true, 1, Inv::kFirstRow + 6}, {12, 8, false, 5, Inv::kFirstRow + 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.items << " items, button " << c.button);
        profile->HeroInventory.Clear(true);
        for (int32_t i = 0; i < c.items; ++i)
            Add(profile->HeroInventory, u"Sword");
        // Hiding and showing again makes the window list the new items. The expected offsets also
        // count from 0, so no scrolling may carry over from the case before.
        window->Hide();
        window->Show(true);
        ASSERT_EQ(window->GetItemIds().GetCount(), c.items);
        // With fewer than seven items the last visible row is the last item: 3 items put it at
        // kFirstRow + 2.
        const int32_t visible = std::min(c.items, 7);
        Focus(Inv::kFirstRow + (c.fromLast ? visible - 1 : 0));
        Press(c.button);
        EXPECT_EQ(window->GetScrollOffset(), c.offset);
        EXPECT_EQ(FocusedRow(), c.row);
        EXPECT_EQ(Shown(Inv::kScrollBar), c.items > 7);
    }
}

TEST_F(GamepadInventory, ATabSwitchKeepsTheOffsetClampedAndATallItemIsDrawnNarrow)
{
    // 19 one-cell weapons and a 1 x 3 sword as the eleventh, 12 helmets of
    // 2 x 1: 46 of the page's 50 cells.
    for (int32_t i = 0; i < 20; ++i)
        Add(profile->HeroInventory, i == 10 ? u"Sword" : u"Dagger");
    for (int32_t i = 0; i < 12; ++i)
        Add(profile->HeroInventory, u"Helmet");
    window->Show(true);
    // The focus is put on the seventh row before each press, so each press scrolls by one. Ten
    // presses give offset 10, below the limit of 20 - 7 = 13, and bring the eleventh weapon, the
    // sword, to the first row.
    for (int32_t i = 0; i < 10; ++i)
    {
        Focus(Inv::kFirstRow + 6);
        Press(9);
    }
    EXPECT_EQ(window->GetScrollOffset(), 10);
    // The sword is 1 x 3: drawn 30 x 90 with its frame 5 units around.
    const C2Rect picture = window->ElementAt(Inv::kFirstRow + gamepadrows::kPicture)->GetLayoutRect();
    EXPECT_EQ(picture.right - picture.left, 30);
    EXPECT_EQ(picture.bottom - picture.top, 90);
    Press(11); // RB: clothes, 12 helmets
    EXPECT_EQ(window->GetPage(), 1);
    // The offset of 10 is carried over and then clamped to the shorter list: 12 helmets less 7
    // rows leave 5.
    EXPECT_EQ(window->GetScrollOffset(), 5);
    Press(11); // accessories: empty
    EXPECT_TRUE(window->GetItemIds().IsEmpty());
    EXPECT_FALSE(Shown(Inv::kScrollBar));
    // With no row left to hold it, the focus falls back to the background element, so the pad
    // still has a focus in this window.
    EXPECT_EQ(harness->UI().GetFocus(), window->ElementAt(Inv::kBackground));
    EXPECT_FALSE(Shown(Inv::kFirstRow + gamepadrows::kName));
}

TEST_F(GamepadInventory, SplitsAtTheVendorNeverLosePieces)
{
    OpenVendor();
    struct Case
    {
        int32_t chosen;
        bool confirmed;
        int64_t sold;
        int64_t left;
    };
    // Each case starts from a stack of 5. Choosing 2 sells 2 and leaves 3, and choosing 5 sells
    // the whole stack. Zero, an unconfirmed answer, and 6, which is more than the stack holds,
    // sell nothing: too large a number is refused and not cut down to 5.
    const Case cases[] = {{2, true, 2, 3}, {5, true, 5, 0}, {0, true, 0, 5}, {6, true, 0, 5}, {2, false, 0, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.chosen);
        profile->HeroInventory.Clear(true);
        // The stock is emptied as well, so that StockPieces counts the sales of this case alone.
        shop->GetStock().Clear(true);
        CArtifact* potions = Add(profile->HeroInventory, u"Potion", 5);
        // Hiding the inventory would close the vendor with it, its partner.
        window->Show(true);
        window->SetPage(3);
        Focus(Inv::kFirstRow);
        ASSERT_EQ(window->GetFocusedItem(), potions);
        Press(17); // A: sell, through the split window
        ASSERT_TRUE(split->IsVisible());
        // The answer is handed straight to the inventory, with the item named by id, so numbers
        // that lie outside the stack can be tried too.
        window->OnSplitChosen(potions->id, c.confirmed, c.chosen);
        // Closing the split window here makes the visibility check of the next case mean that it
        // was opened anew.
        split->Dismiss();
        EXPECT_EQ(StockPieces(u"Potion"), c.sold);
        EXPECT_EQ(Pieces(u"Potion"), c.left);
    }
}

TEST_F(GamepadInventory, AMoveIntoAFullInventoryPutsThePiecesBack)
{
    OpenVendor();
    CArtifact* potions = Add(profile->HeroInventory, u"Potion", 5);
    // The companion's potion page is full: fifty flasks that do not stack.
    for (;;)
    {
        CArtifact* item = MakeTestArtifact(*definitions, u"Flask");
        if (profile->CompanionInventory.AddItem(item, SInventoryIndex(), false, false, false, false))
            continue;
        // The refused flask belongs to no inventory, so it is deleted here. This happens once, for
        // the flask that ends the loop.
        battle.Entities()->DeleteArtifact(item, false, false);
        break;
    }
    const int32_t companionItems = profile->CompanionInventory.GetItems().GetCount();
    ASSERT_EQ(companionItems, 50);
    window->Show(true);
    window->SetPage(3);
    Focus(Inv::kFirstRow);
    Press(18); // X: move, through the split window
    ASSERT_TRUE(split->IsVisible());
    window->OnSplitChosen(potions->id, true, 2);
    // Two pieces were chosen and found no place. They must be back in the same stack: 5 pieces in
    // a single entry, not a 3 and a 2 side by side.
    EXPECT_EQ(potions->stackCount, 5);
    EXPECT_EQ(profile->HeroInventory.GetItems().GetCount(), 1);
    EXPECT_EQ(profile->CompanionInventory.GetItems().GetCount(), companionItems);
    EXPECT_EQ(Pieces(u"Potion"), 5);

    // The item sold elsewhere before the answer: nothing happens.
    Press(18);
    ASSERT_TRUE(split->IsVisible());
    // The id is copied before the sale, so that the late answer can be given without touching the
    // item again.
    const uint32_t id = potions->id;
    // The -1 stands for the whole stack: all 5 pieces are expected in the stock below.
    vendor->SellArtifact(potions, false, -1);
    window->OnSplitChosen(id, true, 2);
    EXPECT_EQ(Pieces(u"Potion"), 0);
    EXPECT_EQ(StockPieces(u"Potion"), 5);
}

TEST_F(GamepadInventory, RandomActionsConservePiecesAndGoldMovesOnlyBySales)
{
    OpenVendor();
    for (int32_t i = 0; i < 4; ++i)
        Add(profile->HeroInventory, u"Potion", 5);
    Add(profile->CompanionInventory, u"Potion", 7);
    for (int32_t i = 0; i < 3; ++i)
        Add(profile->HeroInventory, u"Sword");
    // The hero's list beside the vendor; moves go to the companion's inventory.
    window->Show(true);
    // The program's rand() sequence, seeded.
    uint32_t state = 1234;
    // The state wraps at 32 bits and the result lies between 0 and 32767. With the fixed seed
    // every run takes the same steps, so the step number in a failure message can be reached
    // again.
    auto next = [&state]() {
        state = state * 214013u + 2531011u;
        return static_cast<int32_t>((state >> 16) & 0x7FFF);
    };
    // The sum begins at 4 x 5 + 7 potions and 3 swords, 30 pieces. The stock is left out because
    // the new shop has to hold neither item for the first check to pass.
    int64_t start = Pieces(u"Potion") + Pieces(u"Sword");
    int32_t splits = 0;
    for (int32_t step = 0; step < 2000; ++step)
    {
        // New stacks keep coming, so that sales and moves never run the hero's list dry.
        if (window->GetItemIds().GetCount() < 2)
        {
            // The count tested above is that of the page shown last, so a short weapon page brings
            // potions too. Each new stack holds 2 to 10 pieces.
            Add(profile->HeroInventory, u"Potion", 2 + next() % 9);
            // The added pieces change the total, so it is taken again. By now it must include what
            // has already been sold.
            start = Pieces(u"Potion") + Pieces(u"Sword") + StockPieces(u"Potion") + StockPieces(u"Sword");
        }
        Inv* target = window;
        target->SetPage(next() % 2 == 0 ? 3 : 0);
        const int32_t count = target->GetItemIds().GetCount();
        // An empty page has no row to focus, and the guard also keeps the remainder below from
        // dividing by zero.
        if (count > 0)
        {
            harness->UI().SetFocus(target->ElementAt(Inv::kFirstRow + next() % std::min(count, 7)));
            harness->Frame();
        }
        // This can be null on an empty page. The action is still sent with it, and the split
        // branch below checks for it before reading the stack.
        CArtifact* item = target->GetFocusedItem();
        const int64_t gold = profile->GetGold();
        const int64_t soldBefore = StockPieces(u"Potion") + StockPieces(u"Sword");
        // Sales and moves: a drop leaves the inventories for the ground.
        const int32_t action = next() % 2 == 0 ? Inv::kActionPrimary : Inv::kActionMove;
        target->DoItemAction(item, action, true);
        if (split->IsVisible() && item != nullptr)
        {
            ++splits;
            // The choice runs from 0 to one more than the stack: a stack of 5 gives 0 to 6, so
            // both nothing and too many come up. The count and the id are read before the sale
            // below can take the item away.
            const int32_t chosen = next() % (item->stackCount + 2);
            const uint32_t id = item->id;
            if (next() % 8 == 0)
                vendor->SellArtifact(item, false, -1); // sold elsewhere first
            target->OnSplitChosen(id, next() % 4 != 0, chosen);
            split->Dismiss();
        }
        const int64_t soldNow = StockPieces(u"Potion") + StockPieces(u"Sword");
        ASSERT_EQ(Pieces(u"Potion") + Pieces(u"Sword") + soldNow, start) << "step " << step;
        // Gold is tied to the stock in both directions: it must stay the same when no piece
        // reached the shop, as in a move or a refused split, and must rise when one did.
        if (soldNow == soldBefore)
            ASSERT_EQ(profile->GetGold(), gold) << "step " << step;
        else
            ASSERT_GT(profile->GetGold(), gold) << "step " << step;
    }
    // The run went through the split window, not only whole items.
    EXPECT_GT(splits, 50);
}

TEST_F(GamepadInventory, TheFocusedItemOffersTheActionsOfTheWindowBesideIt)
{
    // The essence has to be defined before the cases below add one by name.
    DefineTestArtifact(*definitions, u"Essence", ARTIFACT_TYPE_COMPONENT, ARTIFACT_SUBTYPE_COMPONENT, 1, 1);
    auto* stash = new CInvPadStash(&harness->UI(), 29);
    auto* alchemy = new CInvPadAlchemy(&harness->UI(), 31);
    // The alchemy cases rely on this tab being chosen before the window is shown: a sword then
    // offers the first alchemy glyph and an essence the second.
    alchemy->SetTabValue(CBattleAlchemyWindow::item_enchant);
    auto* trophies = new CInvPadTrophies(&harness->UI(), 32);
    enum class Beside { None, Vendor, Stash, Trophies, Alchemy };
    constexpr uint32_t A = Inv::kPrimaryGlyph, Y = Inv::kSecondRingGlyph, L = Inv::kDropGlyph,
                       X = Inv::kMoveGlyph, A0 = Inv::kAlchemyGlyph0, A1 = Inv::kAlchemyGlyph1;
    struct Case
    {
        Beside beside;
        const char16_t* item;
        bool worn;
        bool identified;
        bool secondRingWorn;
        std::vector<uint32_t> shown; // among 219 to 225
        const char16_t* caption;     // of 219; null when 219 is hidden
        // Compared only when there is a caption, so the 820 in rows with a null caption has no
        // effect.
        int32_t captionY;
        int32_t popups;  // property popups 61-63 opened
        int32_t litSlot; // equipment slot lit, -1 none
    };
    // The two equip rows for an identified item show the rule for rings: a sword gets A, X and L
    // with the caption at 820, while a ring with another already worn in slot 11 also gets Y,
    // moves the caption to 830 and opens two popups. Beside the alchemy window the drop and move
    // glyphs disappear as well.
    const Case cases[] = {
        {Beside::None, u"Sword", false, true, false, {A, L, X}, u"battle.GUI.inventory.equip", 820, 1, 0},
        {Beside::None, u"Sword", true, true, false, {A, L, X}, u"battle.GUI.inventory.unequip", 820, 1, 0},
        {Beside::None, u"Ring", false, false, false, {A, L, X}, u"battle.GUI.inventory.identify", 820, 1, 10},
        {Beside::None, u"Ring", false, true, true, {A, Y, L, X}, u"battle.GUI.inventory.equip", 830, 2, 10},
        {Beside::None, u"Potion", false, true, false, {A, L, X}, u"battle.GUI.inventory.use", 820, 0, -1},
        {Beside::None, u"Essence", false, true, false, {L, X}, nullptr, 820, 1, -1},
        {Beside::Vendor, u"Sword", false, true, false, {A, L, X}, u"battle.GUI.inventory.sell", 820, 1, 0},
        {Beside::Vendor, u"Potion", false, true, false, {A, L, X}, u"battle.GUI.inventory.sell", 820, 0, -1},
        {Beside::Stash, u"Sword", false, true, false, {A, L, X}, u"battle.GUI.inventory.store", 820, 1, 0},
        {Beside::Stash, u"Ring", true, true, false, {A, L, X}, u"battle.GUI.inventory.store", 820, 1, 10},
        {Beside::Trophies, u"Trophy", false, true, false, {A, L, X}, u"battle.GUI.inventory.trophy", 820, 1, 9},
        {Beside::Trophies, u"Sword", false, true, false, {L, X}, nullptr, 820, 1, 0},
        {Beside::Alchemy, u"Sword", false, true, false, {A0}, nullptr, 820, 1, 0},
        {Beside::Alchemy, u"Essence", false, true, false, {A1}, nullptr, 820, 1, -1},
    };
    for (const Case& c : cases)
    {
        // The reference points into the array, so the difference of the pointers is the index of
        // the case.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        window->Hide();
        for (C2Window* service : std::initializer_list<C2Window*>{stash, alchemy, trophies})
            service->Hide();
        // Worn items come off before the inventory is cleared, so that nothing equipped in one
        // case changes the glyphs, the popups or the lit slot of the next.
        for (int32_t slot = 0; slot < 12; ++slot)
            if (CArtifact* worn = hero->GetEquippedItem(slot, false))
                hero->UnequipItem(worn, true, -1);
        profile->HeroInventory.Clear(true);
        CArtifact* item = Add(profile->HeroInventory, c.item);
        item->identified = c.identified;
        // The slots are 0 to 11, so 12 names none of them and leaves the choice to the hero. The
        // cases expect a sword in slot 0 and a ring in slot 10.
        if (c.worn)
            hero->EquipItem(item, 12);
        // The second ring goes to slot 11 by number, which leaves slot 10 free: that is the slot
        // expected to light up for the ring in the bag.
        if (c.secondRingWorn)
            hero->EquipItem(Add(profile->HeroInventory, u"Ring"), 11);
        // The service window opens first: the inventory beside it opens modal,
        // as the window manager and the service windows open it on a pad.
        if (c.beside == Beside::Vendor)
        {
            if (vendor == nullptr)
                OpenVendor();
            else
                vendor->Open(false, shop.get());
        }
        else if (c.beside == Beside::Stash)
            stash->Show(false);
        else if (c.beside == Beside::Trophies)
            trophies->Show(false);
        else if (c.beside == Beside::Alchemy)
            alchemy->Show(false);
        window->Show(true);
        const std::u16string name(c.item);
        // The page has to match the item's type, or the row focused below would not hold it: 0 for
        // the sword, 3 for potions and essences, 2 for rings and trophies.
        window->SetPage(name == u"Potion" || name == u"Essence" ? 3 : name == u"Sword" ? 0 : 2);
        // Worn items stand first: the second ring before the one in the bag.
        Focus(Inv::kFirstRow + (c.secondRingWorn ? 1u : 0u));
        ASSERT_EQ(window->GetFocusedItem(), item);

        std::vector<uint32_t> shown;
        for (uint32_t control = Inv::kPrimaryGlyph; control <= Inv::kAlchemyGlyph1; ++control)
            if (Shown(control))
                shown.push_back(control);
        // The glyphs were collected in rising order, whereas the cases list them in reading order,
        // so a copy is sorted before the two are compared.
        std::vector<uint32_t> expected = c.shown;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        auto* primary = dynamic_cast<C2UI_XBOXButton*>(window->ElementAt(Inv::kPrimaryGlyph));
        ASSERT_NE(primary, nullptr);
        if (c.caption != nullptr)
        {
            EXPECT_EQ(std::u16string(primary->GetLabel()->GetText()), std::u16string(GetText(c.caption)));
            EXPECT_EQ(primary->GetLayoutRect().top, c.captionY);
        }
        int32_t popups = 0;
        for (uint32_t id : {61u, 62u, 63u})
            popups += dynamic_cast<C2Window*>(harness->UI().GetHandler(id))->IsVisible() ? 1 : 0;
        EXPECT_EQ(popups, c.popups);
        EXPECT_EQ(LitSlot(), c.litSlot);
        // The hiding at the top of the loop leaves the vendor out, so it is closed here. Still
        // open, it would stand beside the inventory in the next case too.
        if (c.beside == Beside::Vendor)
            vendor->Hide();
    }
}

TEST_F(GamepadInventory, BesideTheVendorAndTheCompanionTheFocusStaysOnTheHerosRows)
{
    // Both inventories hold a sword, so the comparison by pointer further down tells the hero's
    // row from the companion's, which looks the same.
    CArtifact* sword = Add(profile->HeroInventory, u"Sword");
    Add(profile->CompanionInventory, u"Sword");
    // The vendor opens the hero's inventory; the companion's opens modal, as
    // the gamepad vendor opens it, and the three stand in the combined row.
    OpenVendor();
    other->Show(true);
    auto* group = new CBattleCombinedWindowManager_XBOX(&harness->UI(), 57);
    A2Array<C2Window*> panes;
    for (C2Window* pane : std::initializer_list<C2Window*>{vendor, window, other})
        panes.Add(pane);
    group->SetWindows(panes);
    // The index counts from 0 in the order of the panes: 0 is the vendor, 1 the hero's inventory,
    // 2 the companion's.
    group->SelectWindow(1);
    // Gives 0 when nothing has the focus or the focused element has no window, so a lost focus
    // fails the comparison with 19 instead of crashing.
    auto focusedWindow = [this] {
        C2UIElement* focus = harness->UI().GetFocus();
        return focus != nullptr && focus->GetWindow() != nullptr ? focus->GetWindow()->GetWindowId() : 0u;
    };
    ASSERT_EQ(focusedWindow(), 19u);
    // The focus is checked again after each of two frames, because a frame can itself move the
    // manager's focus, and being right just after the selection does not show that it stays.
    harness->Frame();
    EXPECT_EQ(focusedWindow(), 19u);
    EXPECT_EQ(window->GetFocusedItem(), sword);
    harness->Frame();
    EXPECT_EQ(focusedWindow(), 19u);
}
