// The gamepad vendor and stash beside both gamepad inventories, driven by pad
// keys through the UI manager: the tab ring with its buy-back pages, the
// scrolling rows, purchases and takes through the split window, the
// tooltips, and a seeded run of random presses that must conserve every
// item, every piece and the gold.
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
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
#include "tests/ui/windows/gamepad/VirtualPadPath.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIText.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/gamepad/CBattleCombinedWindowManager_XBOX.h"
#include "ui/windows/gamepad/CBattleInventoryWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleStorageWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleVendorWindow_XBOX.h"
#include "ui/windows/gamepad/GamepadItemRows.h"
#include "ui/windows/lair/CBattleSplitWindow.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/interactions/CInteraction_Storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Vendor = CBattleVendorWindow_XBOX;
using Stash = CBattleStorageWindow_XBOX;
using Inv = CBattleInventoryWindow_XBOX;

// Pad key codes.
constexpr uint64_t kLT = 4, kRT = 5, kUp = 8, kDown = 9, kLB = 10, kRB = 11, kY = 15, kB = 16, kA = 17, kX = 18;

// Builds a battle with a hero, a companion, a test shop and a stash, puts the pad windows over
// them in a UI harness, and gives the tests helpers to stock, open, press and read back. A test
// fills inventories with AddTo or Stock, opens one window, sends keys with Press and then compares
// controls, inventories and gold. The tests share the members below, so table-driven ones close
// the windows and clear the inventories they use before the next case. Windows must be closed
// before the items they show are cleared.
class GamepadTrade : public ::testing::Test
{
protected:
    // The order matters: the definitions and enchantment map are set on the core before the
    // profile, the heroes and their items exist, and the harness is made before the windows, whose
    // constructors take its UI. The numbers given to the windows are handler ids that later checks
    // rely on: popups 61 to 63, vendor 28 and stash 29.
    GamepadTrade()
    {
        g_bGamepadEnabled = true;
        C2ConstArray::RegisterGameConstants();
        definitions = new CArtifactPropertiesMap();
        DefineTestTradeArtifacts(*definitions);
        DefineTestArtifact(*definitions, u"Dagger", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD, 1, 1)
            ->properties.Set(ARTIFACT_PROPERTY_VALUE, 30);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = battle.UseProfile();
        profile->GetGameState()->gold = 100000;
        CPlayer* own = battle.AddPlayer();
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        companion = battle.AddHero(own, D3DXVECTOR3(150.0f, 100.0f, 0.0f), true);
        battle.BecomeRealmUser(hero, companion);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        harness = std::make_unique<UIHarness>();
        harness->ForceGamepad(true);
        C2UI* ui = &harness->UI();
        // OpenPopups reads these ids in the same order, so a tooltip test may take popup 61 as the
        // item's own and the next ones as the comparisons.
        for (uint32_t id : {61u, 62u, 63u})
            new CBattlePropertyPopup(ui, id);
        split = new CBattleSplitWindow(ui, 65);
        // The last argument tells the two inventories apart: 0 for the hero's and 1 for the
        // companion's.
        heroInventory = new Inv(ui, 19, 0);
        companionInventory = new Inv(ui, 20, 1);
        row = new CBattleCombinedWindowManager_XBOX(ui, 57);
        vendor = new Vendor(ui, 28);
        stash = new Stash(ui, 29);
        shop = std::make_unique<CTestShop>();
    }
    ~GamepadTrade() override
    {
        // The UI goes first, while the shop, the stash interaction and the battle its windows
        // point to are still alive; the members themselves are destroyed after this body. The flag
        // is global, so it is put back for whatever test runs next in the process.
        harness.reset();
        g_bGamepadEnabled = false;
    }

    CArtifact* Make(const char16_t* name, int32_t stack = 1)
    {
        CArtifact* item = MakeTestArtifact(*definitions, name, stack);
        item->identified = true;
        return item;
    }
    // A page of -1 leaves the place to the inventory, while a page of 0 or more fixes the page and
    // leaves the slot open with -1. A refused item fails the test without stopping it, and the
    // pointer is returned all the same.
    CArtifact* AddTo(CInventory& inventory, const char16_t* name, int32_t stack = 1, int32_t page = -1)
    {
        CArtifact* item = Make(name, stack);
        const SInventoryIndex at = page >= 0 ? SInventoryIndex(page, -1) : SInventoryIndex();
        EXPECT_TRUE(inventory.AddItem(item, at, false, false, false, false));
        return item;
    }
    // Unlike AddTo, the page defaults to 0 here, the shop's ordinary stock; pages 4 and 5 are used
    // by the tests as buy-back pages.
    CArtifact* Stock(const char16_t* name, int32_t stack = 1, int32_t page = 0)
    {
        return AddTo(shop->GetStock(), name, stack, page);
    }
    // An open vendor is closed first, so the window starts again from tab 0 and reads the stock
    // afresh. The ASSERT leaves this helper only: after a failed opening the calling test still
    // runs on.
    void OpenVendor()
    {
        if (vendor->IsVisible())
            CloseAll();
        vendor->Open(false, shop.get());
        ASSERT_TRUE(vendor->IsVisible());
        harness->Frame();
    }
    void OpenStash()
    {
        if (stash->IsVisible())
            CloseAll();
        stash->Open(true, &storage); // as the storage interaction opens it on a pad
        ASSERT_TRUE(stash->IsVisible());
        harness->Frame();
    }
    void CloseAll()
    {
        // Visibility is asked right before each Hide, so a window that went away together with an
        // earlier one is not hidden twice. The frame afterwards lets the UI settle before a caller
        // deletes items.
        for (C2Window* window : {static_cast<C2Window*>(vendor), static_cast<C2Window*>(stash),
                                 static_cast<C2Window*>(heroInventory), static_cast<C2Window*>(companionInventory)})
            if (window->IsVisible())
                window->Hide();
        harness->Frame();
    }
    // Sends messages 266 and 267 for the same button and then runs a full Frame, so whatever the
    // press posted as a delayed event has been handled when the caller looks at the result.
    void Press(uint64_t button)
    {
        const bool off = false;
        harness->UI().HandleInput(266, button, 0, &off, &off, &off);
        harness->UI().HandleInput(267, button, 0, &off, &off, &off);
        Frame();
    }
    // The game frame's part: the interface, then the events the press posted.
    void Frame()
    {
        harness->Frame();
        CEventHandler::UpdateDelayedEvents(0.016f);
    }
    // Runs the harness frame alone, without the delayed events; those wait until the next Press or
    // Frame.
    void Focus(C2Window* window, uint32_t control)
    {
        harness->UI().SetFocus(window->ElementAt(control));
        harness->Frame();
    }
    // Keeps the low 16 bits of the element key, which hold the control number inside its window,
    // and gives 0xFFFF when nothing has the focus. Equal control numbers in two windows look the
    // same here, so tests that care about the window compare the focused element itself.
    uint32_t FocusedControl() const
    {
        C2UIElement* focus = harness->UI().GetFocus();
        return focus != nullptr ? harness->UI().GetElementKey(focus->GetElementId()) & 0xFFFFu : 0xFFFFu;
    }
    // A control that does not exist counts as hidden, so expecting false does not prove that the
    // control is there.
    static bool Shown(C2Window* window, uint32_t control)
    {
        C2UIElement* element = window->ElementAt(control);
        return element != nullptr && element->IsVisible();
    }
    // Gives -1 when the control is missing or is no icon, a value no test expects. The tab icons
    // are expected to show 9 when selected and 0 otherwise.
    static int32_t IconState(C2Window* window, uint32_t control)
    {
        auto* icon = dynamic_cast<C2UIIcon*>(window->ElementAt(control));
        return icon != nullptr ? icon->GetState() : -1;
    }
    // A missing control and one that holds no text both give an empty string.
    static std::u16string TextOf(C2Window* window, uint32_t control)
    {
        auto* text = dynamic_cast<C2UIText*>(window->ElementAt(control));
        return text != nullptr ? std::u16string(text->GetText()) : std::u16string();
    }
    CBattlePropertyPopup* Popup(uint32_t id) const
    {
        return dynamic_cast<CBattlePropertyPopup*>(harness->UI().GetHandler(id));
    }
    // The open popups in order, with the price each shows ("" for none).
    std::vector<std::pair<CArtifact*, std::u16string>> OpenPopups() const
    {
        std::vector<std::pair<CArtifact*, std::u16string>> open;
        for (uint32_t id : {61u, 62u, 63u})
        {
            CBattlePropertyPopup* popup = Popup(id);
            if (popup == nullptr || !popup->IsVisible())
                continue;
            // Control 81 is the popup's price text. Its visibility is checked first, so text left
            // in a hidden control is not taken for a shown price.
            const bool priced = Shown(popup, 81);
            open.emplace_back(popup->GetArtifact(), priced ? TextOf(popup, 81) : std::u16string());
        }
        return open;
    }
    // Pieces of a definition in the hero's and companion's bags and gear, the shop and the stash.
    int64_t Pieces(const char16_t* name) const
    {
        const uint32_t id = definitions->FindByName(C2String(name))->id;
        int64_t pieces = 0;
        for (const CInventory* inventory : {&profile->HeroInventory, &profile->CompanionInventory,
                                            &profile->StorageInventory, &shop->GetStock()})
            for (const auto& [index, item] : inventory->GetItems())
                if (item != nullptr && item->definitionId == id && !item->equipped)
                    pieces += item->stackCount;
        for (const CHero* unit : {hero, companion})
            for (int32_t slot = 0; slot < 12; ++slot)
                if (const CArtifact* worn = unit->GetEquippedItem(slot, false);
                    worn != nullptr && worn->definitionId == id)
                    pieces += worn->stackCount;
        return pieces;
    }
    // Counts a single inventory and, unlike Pieces, includes items flagged as equipped.
    int64_t PiecesIn(const CInventory& inventory, const char16_t* name) const
    {
        const uint32_t id = definitions->FindByName(C2String(name))->id;
        int64_t pieces = 0;
        for (const auto& [index, item] : inventory.GetItems())
            if (item != nullptr && item->definitionId == id)
                pieces += item->stackCount;
        return pieces;
    }

    // Declared first and so destroyed last, after the shop and the stash interaction below.
    CBattleFixture battle;
    std::unique_ptr<UIHarness> harness;
    // The fixture deletes neither this map nor the windows below: the map is handed to the battle
    // core and the windows are created on the harness UI.
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    CHero* companion = nullptr;
    CBattleSplitWindow* split = nullptr;
    Inv* heroInventory = nullptr;
    Inv* companionInventory = nullptr;
    CBattleCombinedWindowManager_XBOX* row = nullptr;
    Vendor* vendor = nullptr;
    Stash* stash = nullptr;
    std::unique_ptr<CTestShop> shop;
    CInteraction_Storage storage;
};
} // namespace

// Each case stocks one ring per buy-back page and walks the ring both ways. With page 4 filled, RB
// from 0 gives 1, 2, 3, 4 and 0, and LB then gives 4 and 3; with no such page, LB goes from 0
// straight to 3.
TEST_F(GamepadTrade, TheShouldersStepTheTabRingThroughTheBuybackPages)
{
    struct Case
    {
        std::vector<int32_t> buyback;
        std::vector<int32_t> forward;  // the tabs RB reaches from 0, back at 0
        std::vector<int32_t> backward; // the tabs LB reaches from 0 down to 3
    };
    const Case cases[] = {
        {{}, {1, 2, 3, 0}, {3}},
        {{4}, {1, 2, 3, 4, 0}, {4, 3}},
        {{4, 5}, {1, 2, 3, 4, 5, 0}, {5, 4, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.buyback.size() << " buy-back pages");
        CloseAll(); // the popups let go of the items first
        shop->GetStock().Clear(true);
        // The sword gives tab 0 a row, which is what lets the focus land on the first row after
        // opening; a tab with nothing to list puts it on the background.
        Stock(u"Sword");
        for (int32_t page : c.buyback)
            Stock(u"Ring", 1, page);
        OpenVendor();
        ASSERT_EQ(vendor->GetBuybackPages().GetCount(), static_cast<int32_t>(c.buyback.size()));
        ASSERT_EQ(vendor->GetCurrentTab(), 0);
        ASSERT_EQ(harness->UI().GetFocus(), vendor->ElementAt(Vendor::kFirstRow));
        // The tab icon is shown only while a buy-back page exists, and it is lit on tab 4 alone:
        // on the second page, tab 5, the expected state is 0 again.
        auto checkBuybackIcon = [&] {
            EXPECT_EQ(Shown(vendor, Vendor::kBuybackTab), !c.buyback.empty());
            if (!c.buyback.empty())
            {
                EXPECT_EQ(IconState(vendor, Vendor::kBuybackTab), vendor->GetCurrentTab() == 4 ? 9 : 0);
            }
        };
        for (int32_t tab : c.forward)
        {
            Press(kRB);
            EXPECT_EQ(vendor->GetCurrentTab(), tab);
            checkBuybackIcon();
        }
        for (int32_t tab : c.backward)
        {
            Press(kLB);
            EXPECT_EQ(vendor->GetCurrentTab(), tab);
            checkBuybackIcon();
        }
        // A buy-back page lists every item of the page, whatever its kind.
        if (!c.buyback.empty())
        {
            // The backward walk ended on tab 3, so one RB reaches tab 4. The page holds a single
            // ring, an item that tab 0 would not list.
            Press(kRB);
            ASSERT_EQ(vendor->GetCurrentTab(), 4);
            EXPECT_EQ(vendor->GetItemIds().GetCount(), 1);
        }
    }
}

// The window shows seven rows. With twelve items, Down on the last row scrolls by one and keeps
// the focus on row 6, while Up on row 0 jumps to the end: 12 - 7 = 5 becomes the first visible
// item and row 6 takes the focus. With six or seven items nothing scrolls and the focus wraps
// between the first and last filled row.
TEST_F(GamepadTrade, VendorRowsScrollAndWrapAtTheEndsOfTheList)
{
    struct Case
    {
        int32_t items;
        uint64_t button;
        bool fromLast;        // pressed on the last visible row, else on row 0
        int32_t firstVisible; // afterwards
        int32_t row;          // focused row afterwards
    };
    const Case cases[] = {
        {6, kDown, true, 0, 0},  {6, kUp, false, 0, 5},  {7, kDown, true, 0, 0},  {7, kUp, false, 0, 6},
        {12, kDown, true, 1, 6}, {12, kUp, false, 5, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.items << " items, button " << c.button);
        CloseAll(); // the popups let go of the items first
        shop->GetStock().Clear(true);
        for (int32_t i = 0; i < c.items; ++i)
            Stock(u"Dagger");
        OpenVendor();
        ASSERT_EQ(vendor->GetItemIds().GetCount(), c.items);
        // The last visible row is the seventh at most: six items give row 5, seven and twelve both
        // give row 6.
        Focus(vendor, Vendor::kFirstRow + static_cast<uint32_t>(c.fromLast ? std::min(c.items, 7) - 1 : 0));
        Press(c.button);
        EXPECT_EQ(vendor->GetFirstVisible(), c.firstVisible);
        EXPECT_EQ(FocusedControl(), Vendor::kFirstRow + static_cast<uint32_t>(c.row));
        EXPECT_EQ(Shown(vendor, Vendor::kScrollBar), c.items > 7);
        // A row's controls are found by adding the column offset and the row number to the first
        // row, so this walks the name column and expects names only on rows that have an item.
        for (int32_t r = 0; r < 7; ++r)
            EXPECT_EQ(Shown(vendor, Vendor::kFirstRow + gamepadrows::kName + static_cast<uint32_t>(r)), r < c.items);
    }
    // Twelve items scrolled to the end: the bar shows 5 of 5.
    float maximum = 0.0f;
    // These readings depend on the last case of the table, which leaves twelve items scrolled to
    // the end; moving or adding cases changes them.
    float value = 0.0f;
    ASSERT_TRUE(harness->Get(vendor, Vendor::kScrollBar, UIProp::GetMaximum, &maximum));
    ASSERT_TRUE(harness->Get(vendor, Vendor::kScrollBar, UIProp::GetValue, &value));
    EXPECT_EQ(maximum, 5.0f);
    EXPECT_EQ(value, 5.0f);

    // An empty tab: every row disabled, no bar, the background holds the focus.
    CloseAll(); // the popups let go of the items first
    shop->GetStock().Clear(true);
    // A ring is not listed on tab 0, so the shop has stock while the open tab is empty. The A
    // press below must therefore find nothing to buy.
    Stock(u"Ring");
    OpenVendor();
    EXPECT_TRUE(vendor->GetItemIds().IsEmpty());
    EXPECT_EQ(harness->UI().GetFocus(), vendor->ElementAt(Vendor::kBackground));
    EXPECT_FALSE(Shown(vendor, Vendor::kScrollBar));
    EXPECT_FALSE(vendor->ElementAt(Vendor::kFirstRow)->IsEnabled());
    Press(kA);
    EXPECT_EQ(PiecesIn(shop->GetStock(), u"Ring"), 1);
}

// The gold is set to exactly the dagger's price, which tests the boundary: an item costing just
// what the purse holds is drawn at full alpha with a plain price, and a dearer one at half alpha
// with a coloured price.
TEST_F(GamepadTrade, AnUnaffordableItemIsDimmedAndABuyForTheHeroOrTheCompanionPays)
{
    Stock(u"Sword");
    CArtifact* dagger = Stock(u"Dagger");
    const int32_t price = dagger->GetBuyPrice(false);
    profile->GetGameState()->gold = price;
    OpenVendor();
    // The sword was stocked first and is expected on row 0. If the dagger is there instead, the
    // pointer stays null and the ASSERT below stops the test before the row checks lose their
    // meaning.
    auto* sword = vendor->GetItemIds()[0] == dagger->id ? nullptr : battle.Entities()->GetArtifact(vendor->GetItemIds()[0]);
    ASSERT_NE(sword, nullptr);
    ASSERT_GT(sword->GetBuyPrice(false), price);
    const uint32_t row0 = Vendor::kFirstRow;
    EXPECT_EQ(vendor->ElementAt(row0 + gamepadrows::kPicture)->GetAlpha(), 0.5f);
    EXPECT_EQ(vendor->ElementAt(row0 + gamepadrows::kItemBackground)->GetAlpha(), 0.5f);
    // The price of an item above the gold is wrapped in the red colour tag.
    C2String red = C2String::FromFormat(u"%d", sword->GetBuyPrice(false));
    WrapInColorTag(red, 113);
    EXPECT_EQ(TextOf(vendor, row0 + gamepadrows::kPrice), red.GetBuffer());
    EXPECT_EQ(vendor->ElementAt(row0 + 1 + gamepadrows::kPicture)->GetAlpha(), 1.0f);
    EXPECT_EQ(TextOf(vendor, row0 + 1 + gamepadrows::kPrice), C2String::FromFormat(u"%d", price).GetBuffer());

    Focus(vendor, row0);
    // A on a row that costs too much is refused: the sword stays in the shop and the gold does not
    // move.
    Press(kA);
    EXPECT_TRUE(shop->GetStock().Contains(sword));
    EXPECT_EQ(profile->GetGold(), price);

    // Y on the dagger: the companion's, paid from the one purse.
    Focus(vendor, row0 + 1);
    Press(kY);
    EXPECT_TRUE(profile->CompanionInventory.Contains(dagger));
    EXPECT_EQ(profile->GetGold(), 0);
    EXPECT_EQ(vendor->GetItemIds().GetCount(), 1);
    // Now the sword is the only row, still dimmed.
    EXPECT_EQ(vendor->ElementAt(row0 + gamepadrows::kPicture)->GetAlpha(), 0.5f);
}

// The amount in the answer is checked against the stack as it is at that moment. For 20 potions, 5
// and 20 are bought, while 0, 21 and an unconfirmed 5 buy nothing and cost nothing. If the stack
// is bought whole while the split window is open, the late answer for 5 adds nothing, so 20 pieces
// are paid for and not 25.
TEST_F(GamepadTrade, AStackIsBoughtThroughTheSplitWindowAndTheAnswerIsCheckedAgain)
{
    struct Case
    {
        int32_t count;
        bool confirmed;
        bool boughtElsewhere; // the stack bought whole before the answer
        int64_t bought;
    };
    const Case cases[] = {
        {5, true, false, 5}, {20, true, false, 20}, {0, true, false, 0},
        {21, true, false, 0}, {5, false, false, 0}, {5, true, true, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "count " << c.count);
        CloseAll(); // the popups let go of the items first
        profile->HeroInventory.Clear(true);
        shop->GetStock().Clear(true);
        Stock(u"Flask");
        Stock(u"Flask");
        CArtifact* potions = Stock(u"Potion", 20);
        // Id and unit price are read now because the potions pointer may not be used after a
        // purchase. The price is per piece, so a purchase of 5 must cost five times this.
        const uint32_t id = potions->id;
        const int32_t unit = potions->GetBuyPrice(false);
        const int64_t gold = profile->GetGold();
        OpenVendor();
        // LB from tab 0 wraps backwards to tab 3, since there is no buy-back page in this stock.
        Press(kLB); // tab 3: the flasks, then the potions on row 2
        ASSERT_EQ(vendor->GetCurrentTab(), 3);
        Focus(vendor, Vendor::kFirstRow + 2);
        Press(kA);
        ASSERT_TRUE(split->IsVisible());
        EXPECT_EQ(split->GetMinimum(), 1);
        EXPECT_EQ(split->GetMaximum(), 20);
        EXPECT_EQ(split->GetAmount(), 20);
        // The window notes the row before the split window takes over; this index is what brings
        // the focus back to row 2 after a partial purchase.
        EXPECT_EQ(vendor->GetRememberedIndex(), 2);
        if (c.boughtElsewhere)
        {
            ASSERT_TRUE(vendor->BuyArtifact(potions, 12, SInventoryIndex(), false, -1));
            // The whole stack has left the shop, so the pointer is dropped and the checks below
            // use names, counts and the saved price.
            potions = nullptr;
        }
        // The split window clears the focus as it closes and answers.
        split->Close(c.confirmed, c.count);
        EXPECT_EQ(PiecesIn(profile->HeroInventory, u"Potion"), c.bought);
        EXPECT_EQ(PiecesIn(shop->GetStock(), u"Potion"), 20 - c.bought);
        EXPECT_EQ(profile->GetGold(), gold - c.bought * unit);
        if (c.bought > 0 && c.bought < 20)
        {
            // The rest of the stack stays on its row, which takes the focus again.
            EXPECT_EQ(FocusedControl(), Vendor::kFirstRow + 2);
            // What remains in the shop keeps the original artifact id; looking it up by id shows
            // that the focused row is still the same stack.
            EXPECT_EQ(vendor->GetFocusedItem(), battle.Entities()->GetArtifact(id));
        }
        if (c.bought == 20)
        {
            // With the whole stack gone its row is gone as well, and the focus goes to the first
            // row.
            EXPECT_EQ(FocusedControl(), Vendor::kFirstRow);
        }
    }
}

// The hero wears a ring in slots 10 and 11 and a sword in slot 0. A ring in the shop therefore
// opens three popups, itself and both worn rings, and a sword opens two. A sword flagged as
// equipped opens just its own, and a potion opens none.
TEST_F(GamepadTrade, ShopTitlesAndTooltipsCompareWithWhatTheHeroWears)
{
    // A gambler's window is titled as one.
    CTestShop gambler(INTERACTION_GAMBLE);
    vendor->Open(false, &gambler);
    EXPECT_EQ(TextOf(vendor, Vendor::kTitle), GetText(u"battle.GUI.gambler.label"));
    CloseAll();
    vendor->Open(false, shop.get());
    EXPECT_EQ(TextOf(vendor, Vendor::kTitle), GetText(u"battle.GUI.vendor.label"));
    CloseAll();

    CArtifact* leftRing = AddTo(profile->HeroInventory, u"Ring");
    CArtifact* rightRing = AddTo(profile->HeroInventory, u"Ring");
    hero->EquipItem(leftRing, 10);
    hero->EquipItem(rightRing, 11);
    CArtifact* wornSword = AddTo(profile->HeroInventory, u"Sword");
    hero->EquipItem(wornSword, 0);
    ASSERT_TRUE(wornSword->equipped);

    struct Case
    {
        const char16_t* item;
        // Names the direction, not the number of presses: RB is pressed twice to reach tab 2 for
        // the ring, LB once to reach tab 3 for the potion, and 0 stays on tab 0.
        uint64_t tabPress; // from tab 0
        bool markedWorn;
        size_t popups;
    };
    const Case cases[] = {
        {u"Potion", kLB, false, 0},
        {u"Ring", kRB, false, 3},
        {u"Sword", 0, false, 2},
        {u"Sword", 0, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        CloseAll(); // the popups let go of the items first
        shop->GetStock().Clear(true);
        CArtifact* item = Stock(c.item);
        // Only the flag is set and the hero does not wear the item, which is enough to switch the
        // comparison popups off. It is cleared again further down, before the focus leaves the
        // vendor.
        item->equipped = c.markedWorn;
        OpenVendor();
        if (c.tabPress == kRB)
        {
            Press(kRB);
            Press(kRB);
        }
        else if (c.tabPress == kLB)
            Press(kLB);
        Focus(vendor, Vendor::kFirstRow);
        ASSERT_EQ(vendor->GetFocusedItem(), item);
        const auto popups = OpenPopups();
        ASSERT_EQ(popups.size(), c.popups);
        if (c.popups == 0)
            continue;
        EXPECT_EQ(popups[0].first, item);
        // The buy value on the item's own popup only.
        EXPECT_EQ(popups[0].second, C2String::FromFormat(u"%d", item->GetBuyPrice(false)).GetBuffer());
        for (size_t i = 1; i < popups.size(); ++i)
            EXPECT_TRUE(popups[i].first->equipped && popups[i].second.empty());
        EXPECT_EQ(Popup(61)->GetOwnerKey(), 28u);
        item->equipped = false;
        // The focus moving on to the hero's inventory closes the vendor's popups.
        Press(kRT);
        ASSERT_TRUE(heroInventory->IsActive());
        for (uint32_t id : {61u, 62u, 63u})
            EXPECT_FALSE(Popup(id)->IsVisible() && Popup(id)->GetOwnerKey() == 28u) << id;
    }
}

// The three pages wrap both ways: LB from 0 gives 2, and RB from 2 gives 0. The take cases use one
// stack of 10 and require stash and bag to add up to 10 afterwards: taking 4 leaves 6, while 0, 11
// or a full bag leaves all 10 in the stash.
TEST_F(GamepadTrade, StashPagesFormARingAndTakesNeverLosePieces)
{
    AddTo(profile->StorageInventory, u"Sword", 1, 0);
    OpenStash();
    EXPECT_TRUE(stash->IsVisible());
    EXPECT_TRUE(companionInventory->IsVisible());
    EXPECT_TRUE(heroInventory->IsVisible());
    EXPECT_TRUE(stash->IsActive());
    EXPECT_FALSE(heroInventory->HasEquipmentPanel());
    struct Step
    {
        uint64_t button;
        int32_t page;
    };
    for (const Step& step : {Step{kLB, 2}, Step{kRB, 0}, Step{kRB, 1}, Step{kRB, 2}, Step{kRB, 0}})
    {
        Press(step.button);
        EXPECT_EQ(stash->GetCurrentPage(), step.page);
        for (int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(IconState(stash, Stash::kFirstPageTab + static_cast<uint32_t>(k)), k == step.page ? 9 : 0);
    }

    struct Case
    {
        int32_t count;
        bool fullInventory;
        int64_t stashed; // afterwards
        int64_t taken;
    };
    const Case cases[] = {{10, false, 0, 10}, {4, false, 6, 4}, {4, true, 10, 0}, {10, true, 10, 0}, {0, false, 10, 0},
                          {11, false, 10, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "take " << c.count << (c.fullInventory ? " into a full inventory" : ""));
        CloseAll(); // the popups let go of the items first
        profile->StorageInventory.Clear(true);
        profile->HeroInventory.Clear(true);
        if (c.fullInventory)
            while (true)
            {
                // Fills the bag with flasks until one is refused. Flasks rather than potions leave
                // no potion stack that could take in the pieces and keep the potion count at zero.
                // The refused flask belongs to no inventory, so it is deleted by hand.
                CArtifact* flask = Make(u"Flask");
                if (profile->HeroInventory.AddItem(flask, SInventoryIndex(), false, false, false, false))
                    continue;
                battle.Entities()->DeleteArtifact(flask, false, false);
                break;
            }
        // Made after the filling, so its id is the highest handed out so far, and any stack split
        // off during the take would get one of the ids right after it.
        const uint32_t newest = AddTo(profile->StorageInventory, u"Potion", 10, 0)->id;
        OpenStash();
        Focus(stash, Stash::kFirstRow);
        Press(kA);
        ASSERT_TRUE(split->IsVisible());
        EXPECT_EQ(split->GetMaximum(), 10);
        EXPECT_EQ(split->GetAmount(), 10);
        split->Close(true, c.count);
        EXPECT_EQ(PiecesIn(profile->StorageInventory, u"Potion"), c.stashed);
        EXPECT_EQ(PiecesIn(profile->HeroInventory, u"Potion"), c.taken);
        EXPECT_EQ(profile->StorageInventory.GetItems().GetCount(), c.stashed > 0 ? 1 : 0);
        // A refused or cancelled take leaves no stack behind: ids are handed out in turn.
        if (c.taken == 0)
        {
            for (uint32_t later = newest + 1; later <= newest + 3; ++later)
                EXPECT_EQ(battle.Entities()->GetArtifact(later), nullptr);
        }
    }
}

// Takes row 0 again and again from a page scrolled to its end. After the first take 11 items are
// left, so the first visible item moves from 5 to 11 - 7 = 4 and the seven rows stay full. From
// seven items down the view stays at 0 and the rows empty from the bottom.
TEST_F(GamepadTrade, AStashPageEmptiedFromRowZeroKeepsItsRowsFilled)
{
    for (int32_t i = 0; i < 12; ++i)
        AddTo(profile->StorageInventory, u"Dagger", 1, 1);
    OpenStash();
    Press(kRB);
    ASSERT_EQ(stash->GetItemIds().GetCount(), 12);
    Focus(stash, Stash::kFirstRow);
    // Scrolling to the end first is what puts the view at risk: every item removed while more than
    // seven remain must pull the first visible index back by one.
    Press(kUp); // wraps to the end: items 5 to 11
    ASSERT_EQ(stash->GetFirstVisible(), 5);
    for (int32_t left = 12; left > 0; --left)
    {
        SCOPED_TRACE(left);
        Focus(stash, Stash::kFirstRow);
        Press(kY); // to the companion
        ASSERT_EQ(stash->GetItemIds().GetCount(), left - 1);
        EXPECT_EQ(stash->GetFirstVisible(), std::max(0, std::min(5, left - 1 - 7)));
        for (int32_t r = 0; r < 7; ++r)
            EXPECT_EQ(Shown(stash, Stash::kFirstRow + gamepadrows::kName + static_cast<uint32_t>(r)), r < left - 1);
    }
    EXPECT_EQ(PiecesIn(profile->CompanionInventory, u"Dagger"), 12);
    // With no item left there is no row to focus, so the background holds the focus, as in an
    // empty vendor tab.
    EXPECT_EQ(harness->UI().GetFocus(), stash->ElementAt(Stash::kBackground));
}

// Here the two worn rings shown for comparison carry a price too, unlike at the vendor, where only
// the item's own popup does. The row itself shows the buy price, so popup and row are expected to
// differ in kind.
TEST_F(GamepadTrade, EveryStashTooltipShowsTheSellValue)
{
    CArtifact* leftRing = AddTo(profile->HeroInventory, u"Ring");
    CArtifact* rightRing = AddTo(profile->HeroInventory, u"Ring");
    hero->EquipItem(leftRing, 10);
    hero->EquipItem(rightRing, 11);
    CArtifact* ring = AddTo(profile->StorageInventory, u"Ring", 1, 0);
    OpenStash();
    Focus(stash, Stash::kFirstRow);
    const auto popups = OpenPopups();
    ASSERT_EQ(popups.size(), 3u);
    EXPECT_EQ(popups[0].first, ring);
    for (const auto& [item, price] : popups)
        EXPECT_EQ(price, C2String::FromFormat(u"%d", item->GetSellPrice(false)).GetBuffer());
    EXPECT_EQ(Popup(61)->GetOwnerKey(), 29u);
    // The price column shows the buy price under an empty label.
    EXPECT_EQ(TextOf(stash, Stash::kFirstRow + gamepadrows::kPrice),
              C2String::FromFormat(u"%d", ring->GetBuyPrice(false)).GetBuffer());
    EXPECT_TRUE(TextOf(stash, Stash::kFirstRow + gamepadrows::kPriceLabel).empty());
}

// After every press the test counts items, pieces and gold again from the inventories themselves,
// so an error shows at the step that caused it. The step number in the trace together with the
// fixed seed is enough to repeat it.
TEST_F(GamepadTrade, RandomPadPressesConserveItemsPiecesAndGold)
{
    // Must name every definition placed below: pieces of one left out would not be compared,
    // though the check for duplicate items would still see it.
    const char16_t* const names[] = {u"Potion", u"Sword", u"Ring", u"Dagger", u"Flask", u"Helmet"};
    for (int32_t i = 0; i < 3; ++i)
        AddTo(profile->HeroInventory, u"Potion", 3 + 4 * i);
    AddTo(profile->HeroInventory, u"Sword");
    AddTo(profile->HeroInventory, u"Ring");
    AddTo(profile->CompanionInventory, u"Potion", 6);
    AddTo(profile->CompanionInventory, u"Dagger");
    for (int32_t i = 0; i < 9; ++i)
        Stock(i % 3 == 0 ? u"Ring" : u"Dagger");
    Stock(u"Potion", 20);
    Stock(u"Helmet");
    for (int32_t page = 0; page < 3; ++page)
    {
        AddTo(profile->StorageInventory, u"Potion", 10, page);
        AddTo(profile->StorageInventory, u"Flask", 1, page);
        AddTo(profile->StorageInventory, u"Sword", 1, page);
    }
    // The totals to keep, taken before the first press. Potions, for example, start at 21 with the
    // hero, 6 with the companion, 20 in the shop and 30 in the stash, 77 in all.
    std::map<std::u16string, int64_t> pieces;
    for (const char16_t* name : names)
        pieces[name] = Pieces(name);
    OpenVendor();

    // The program's rand() sequence, seeded.
    uint32_t state = 2026;
    auto next = [&state](int32_t range) {
        state = state * 214013u + 2531011u;
        return static_cast<int32_t>((state >> 16) & 0x7FFF) % range;
    };
    // Entries listed twice come up twice as often, which keeps the focus moving and brings more
    // trades and more changes of window.
    const uint64_t buttons[] = {kUp, kDown, kUp, kDown, kLB, kRB, kA, kA, kY, kX, kLT, kRT, kRT, 14, kB};
    struct SHeld
    {
        int32_t count;
        int32_t unit;
    };
    int32_t trades = 0;
    int32_t stashMoves = 0;
    int32_t splits = 0;
    auto stashed = [&] {
        int64_t total = 0;
        for (const auto& [index, item] : profile->StorageInventory.GetItems())
            total += item->stackCount;
        return total;
    };
    for (int32_t step = 0; step < 1000; ++step)
    {
        SCOPED_TRACE(testing::Message() << "step " << step);
        // A press may have closed the windows; one of the two is opened again so that later
        // presses still have something to act on.
        if (!vendor->IsVisible() && !stash->IsVisible())
        {
            if (next(2) == 0)
                OpenVendor();
            else
                OpenStash();
        }
        // What the shop holds before the press, and at what price each piece sells.
        std::map<uint32_t, SHeld> stockBefore;
        for (const auto& [index, item] : shop->GetStock().GetItems())
            stockBefore[item->id] = SHeld{item->stackCount, item->GetBuyPrice(false)};
        const int64_t goldBefore = profile->GetGold();
        const int64_t stashedBefore = stashed();

        Press(buttons[next(static_cast<int32_t>(std::size(buttons)))]);
        if (split->IsVisible())
        {
            ++splits;
            // Three in four answers confirm, and the amount runs from 0 to one above the maximum:
            // a stack of 20 gives 0 to 21, so refused amounts occur as well as valid ones.
            split->Close(next(4) != 0, next(split->GetMaximum() + 2));
            Frame();
        }

        // Every item in one place.
        std::map<uint32_t, int32_t> places;
        for (const CInventory* inventory : {&profile->HeroInventory, &profile->CompanionInventory,
                                            &profile->StorageInventory, &shop->GetStock()})
            for (const auto& [index, item] : inventory->GetItems())
            {
                // An inventory entry must also be the very object that the entity manager finds
                // under that id, so an item deleted or replaced behind the inventory's back is
                // caught here.
                ASSERT_NE(item, nullptr);
                ASSERT_EQ(battle.Entities()->GetArtifact(item->id), item);
                ++places[item->id];
            }
        // Worn items go into the same count, so an item that is both worn and still in a bag would
        // give 2 and fail.
        for (const CHero* unit : {hero, companion})
            for (int32_t slot = 0; slot < 12; ++slot)
                if (const CArtifact* worn = unit->GetEquippedItem(slot, false))
                    ++places[worn->id];
        for (const auto& [id, count] : places)
            ASSERT_EQ(count, 1) << "item " << id;
        // Pieces per definition.
        for (const char16_t* name : names)
            ASSERT_EQ(Pieces(name), pieces[name]) << std::string(name, name + std::char_traits<char16_t>::length(name));
        // Gold only by the prices of the purchases and sales made.
        int64_t expected = goldBefore;
        std::map<uint32_t, int32_t> stockAfter;
        for (const auto& [index, item] : shop->GetStock().GetItems())
            stockAfter[item->id] = item->stackCount;
        for (const auto& [id, held] : stockBefore)
        {
            const auto now = stockAfter.find(id);
            // Pieces that left the shop are charged at the earlier unit price: 20 potions down to
            // 15 take off five unit prices. A stack no longer in stock counts as 0 left, so all of
            // it is charged.
            expected -= static_cast<int64_t>(held.count - (now != stockAfter.end() ? now->second : 0)) * held.unit;
        }
        for (const auto& [index, item] : shop->GetStock().GetItems())
        {
            const auto before = stockBefore.find(item->id);
            const int32_t gained = item->stackCount - (before != stockBefore.end() ? before->second.count : 0);
            // Pieces that reached the shop during the press are sales, and the sold item's fixed
            // price must match what was paid out for each piece.
            if (gained > 0)
                expected += static_cast<int64_t>(gained) * item->fixedPrice;
        }
        ASSERT_EQ(profile->GetGold(), expected);
        trades += profile->GetGold() != goldBefore ? 1 : 0;
        // Compares the total pieces in the stash, so a press that only moves the focus or turns
        // the page does not count.
        stashMoves += stashed() != stashedBefore ? 1 : 0;
    }
    // The run bought, sold, took, stored and split, not only moved the focus.
    EXPECT_GT(trades, 20);
    EXPECT_GT(stashMoves, 20);
    EXPECT_GT(splits, 20);
}

// Goes through the virtual pad instead of handing key codes to the UI, so the way from pad button
// or trigger to key is part of the test. The same sword object is followed from the shop to the
// hero's bag and back.
TEST_F(GamepadTrade, TheVirtualPadBuysASwordSellsItBackAndFindsItOnTheBuybackPage)
{
    CVirtualPadPath pad(&harness->UI());
    ASSERT_TRUE(pad.Attach());
    auto press = [&](platform::ControllerButton button) {
        pad.Press(button);
        Frame();
    };
    auto pull = [&](platform::ControllerAxis trigger) {
        pad.PressTrigger(trigger);
        Frame();
    };
    CArtifact* sword = Stock(u"Sword");
    const int64_t gold = profile->GetGold();
    OpenVendor();
    ASSERT_EQ(vendor->GetFocusedItem(), sword);

    press(platform::ControllerButton::A);
    ASSERT_TRUE(profile->HeroInventory.Contains(sword));
    const int64_t paid = gold - profile->GetGold();
    EXPECT_GT(paid, 0);

    // The right trigger moves the focus from the vendor to the hero's inventory, where A sells
    // instead of buying.
    pull(platform::ControllerAxis::TriggerRight);
    ASSERT_TRUE(heroInventory->IsActive());
    EXPECT_FALSE(vendor->IsActive());
    ASSERT_EQ(heroInventory->GetFocusedItem(), sword);
    press(platform::ControllerButton::A);
    EXPECT_FALSE(profile->HeroInventory.Contains(sword));
    SInventoryIndex place;
    ASSERT_TRUE(shop->GetStock().FindIndexOf(sword, place));
    // A sold item goes to the first buy-back page and not back among the ordinary stock, which is
    // why the vendor gains a tab.
    EXPECT_EQ(place.page, Vendor::kFirstBuybackPage);
    EXPECT_EQ(profile->GetGold(), gold - paid + sword->GetSellPrice(false));

    pull(platform::ControllerAxis::TriggerLeft);
    ASSERT_TRUE(vendor->IsActive());
    // The vendor is still on tab 0, so LB wraps to the end of the ring, which is now the buy-back
    // page; before the sale it would have reached tab 3.
    press(platform::ControllerButton::LeftShoulder);
    EXPECT_EQ(vendor->GetCurrentTab(), Vendor::kFirstBuybackPage);
    EXPECT_EQ(IconState(vendor, Vendor::kBuybackTab), 9);
    ASSERT_EQ(vendor->GetItemIds().GetCount(), 1);
    EXPECT_EQ(vendor->GetFocusedItem(), sword);
}
