// The item tooltip: the mouse-action lines by where the item lies, the price
// block and the unidentified layout, the memo of the last request, the
// comparison numbers, and the height and placement of the popup.
#include "app/core/C2Mouse.h"
#include "foundation/NamedColors.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/items/inventory/InventoryFixture.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIElement.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// Checks what an item popup shows and where it lands. Tests build items, pass them to ShowArtifact
// with a point, a caller and the kind of place the item comes from, then read back mouse lines,
// elements, frame and anchor. The popup remembers its last request: a repeat just shows it again,
// certain events lead to a new build, Update rebuilds when Ctrl changes, and Clear drops the
// memory; a build counter makes this visible. One fixture has bare popups in a UI harness, the
// other a battle with a hero for slot comparison and window anchors.
constexpr const char16_t* kPopupTestActions = u"Battle.GUI.Inventory.ClickActions.";

std::u16string PopupTestAction(const char16_t* name)
{
    return std::u16string(kPopupTestActions) + name;
}

// Narrows each unit with a cast, which keeps the text only for plain ASCII names like the ones
// used here.
std::string PopupTestName(const char16_t* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out.push_back(static_cast<char>(*text));
    return out;
}

std::vector<std::u16string> PopupTestLines(const CBattlePropertyPopup& popup)
{
    std::vector<std::u16string> lines;
    for (const C2String& line : popup.GetMouseLines())
        lines.emplace_back(UnitsOf(line));
    return lines;
}

class PropertyPopup : public InventoryFixture
{
protected:
    // Items must be defined before Item can make them. Two popups with different ids share one UI,
    // because the mouse lines depend on which of them shows the item.
    void SetUp() override
    {
        InventoryFixture::SetUp();
        Define(u"Mystery", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 2, 2);
        Define(u"Scroll", ARTIFACT_TYPE_CONSUMABLE, ARTIFACT_SUBTYPE_NONE, 1, 1);
        harness = std::make_unique<UIHarness>();
        popup = new CBattlePropertyPopup(&harness->UI(), 61);
        second = new CBattlePropertyPopup(&harness->UI(), 62);
    }

    // The harness goes first, so the popups, which refer to items, are gone before the base
    // fixture takes its world down.
    void TearDown() override
    {
        harness.reset(); // the popups; the items are the entity manager's
        items.clear();
        InventoryFixture::TearDown();
    }

    CArtifact* Item(const char16_t* name, int32_t stack = 1)
    {
        CArtifact* item = Make(name, stack);
        items.push_back(item);
        return item;
    }

    // Writes the flag into the current mouse state and each history entry, so a reader of either
    // sees the same key. ASSERT_NE returns from this helper alone; the calling test goes on after
    // a failure.
    void SetCtrl(bool held)
    {
        C2Mouse* mouse = core->GetMouse();
        ASSERT_NE(mouse, nullptr);
        mouse->m_current.bCtrl = held;
        for (C2MouseParams* entry : mouse->m_history)
            entry->bCtrl = held;
    }

    // An element that does not exist counts as hidden, so a false result does not prove that the
    // index is valid.
    bool Shown(uint32_t index) const
    {
        C2UIElement* element = harness->Element(popup, index);
        return element != nullptr && element->IsVisible();
    }

    std::u16string Text(uint32_t index) const
    {
        char16_t buffer[256] = {};
        harness->Get(popup, index, UIProp::GetText, nullptr, buffer, 256);
        return buffer;
    }

    std::unique_ptr<UIHarness> harness;
    CBattlePropertyPopup* popup = nullptr;
    CBattlePropertyPopup* second = nullptr;
    std::vector<CArtifact*> items;
};
} // namespace

TEST_F(PropertyPopup, MouseLinesFollowWhereTheItemLies)
{
    struct SCase
    {
        const char16_t* item;
        int32_t stack;
        int32_t sourceKind;
        std::vector<std::u16string> lines;
    };
    // The source kind picks the set: 0 offers the companion, 1 the hero, 3 buying. The item then
    // changes it: Scroll gets no compare line, a Potion stack of 5 adds Buy5 and BuyStack, and
    // Relic has no lines at all. Kinds 4 and -1 give the same two lines.
    const SCase cases[] = {
        {u"Ring", 1, 0, {PopupTestAction(u"ToCompanion"), PopupTestAction(u"ToCompanionEquip"),
                         PopupTestAction(u"ToCompanionCompare")}},
        {u"Ring", 1, 1, {PopupTestAction(u"ToHero"), PopupTestAction(u"ToHeroEquip"),
                         PopupTestAction(u"ToHeroCompare")}},
        {u"Scroll", 1, 0, {PopupTestAction(u"ToCompanion"), PopupTestAction(u"ToCompanionEquip")}},
        {u"Ring", 1, 2, {PopupTestAction(u"ToHero"), PopupTestAction(u"ToCompanion"),
                         PopupTestAction(u"ToCompanionCompare")}},
        {u"Potion", 5, 3, {PopupTestAction(u"Buy"), PopupTestAction(u"Buy5"), PopupTestAction(u"BuyStack"),
                           PopupTestAction(u"ToCompanionCompare")}},
        {u"Ring", 1, 3, {PopupTestAction(u"Buy"), PopupTestAction(u"ToCompanionCompare")}},
        {u"Ring", 1, 4, {PopupTestAction(u"ToHero"), PopupTestAction(u"ToCompanion")}},
        {u"Ring", 1, -1, {PopupTestAction(u"ToHero"), PopupTestAction(u"ToCompanion")}},
        {u"Relic", 1, 0, {}},
    };
    for (const SCase& c : cases)
    {
        CArtifact* item = Item(c.item, c.stack);
        // The arguments after the point are caller, source kind, place to the left, show price and
        // sell mode. The first is the hero, null here, so nothing worn takes part.
        popup->ShowArtifact(nullptr, item, C2Point(500, 500), 19, c.sourceKind, false, true, true);
        EXPECT_EQ(PopupTestLines(*popup), c.lines) << "source kind " << c.sourceKind;
        // One row per line, and the divider only with lines.
        for (uint32_t row = 0; row < 8; ++row)
            EXPECT_EQ(Shown(84 + row), row < c.lines.size()) << "source kind " << c.sourceKind << " row " << row;
        EXPECT_EQ(Shown(83), !c.lines.empty());
        // Only the first popup tells the mouse actions.
        second->ShowArtifact(nullptr, item, C2Point(500, 500), 19, c.sourceKind, false, true, true);
        EXPECT_TRUE(second->GetMouseLines().IsEmpty());
    }
}

TEST_F(PropertyPopup, PriceBlockAndUnidentifiedLayout)
{
    struct SCase
    {
        const char16_t* item;
        bool identified;
        int32_t sourceKind;
        bool showPrice;
        bool sellMode;
        bool priceShown;
        const char16_t* priceLabel;
        std::vector<std::u16string> lines;
    };
    const SCase cases[] = {
        // Unidentified: the shop always shows its buy price, the bag never.
        {u"Mystery", false, 3, false, true, true, u"battle.GUI.propertypopup.buyvalue", {PopupTestAction(u"Buy")}},
        {u"Mystery", false, 0, true, true, false, nullptr, {PopupTestAction(u"Identify")}},
        // Quest items: no price from the bag, the price in a shop, never mouse lines.
        {u"Relic", true, 0, true, true, false, nullptr, {}},
        {u"Relic", true, 3, true, false, true, u"battle.GUI.propertypopup.buyvalue", {}},
        {u"Ring", true, 0, true, true, true, u"battle.GUI.propertypopup.sellvalue",
         {PopupTestAction(u"ToCompanion"), PopupTestAction(u"ToCompanionEquip"),
          PopupTestAction(u"ToCompanionCompare")}},
        {u"Ring", true, 0, false, true, false, nullptr,
         {PopupTestAction(u"ToCompanion"), PopupTestAction(u"ToCompanionEquip"),
          PopupTestAction(u"ToCompanionCompare")}},
    };
    for (const SCase& c : cases)
    {
        const std::string name = PopupTestName(c.item) + (c.identified ? "" : " unidentified") + " kind " +
                                 std::to_string(c.sourceKind);
        CArtifact* item = Item(c.item);
        item->identified = c.identified;
        popup->ShowArtifact(nullptr, item, C2Point(500, 500), 19, c.sourceKind, false, c.showPrice, c.sellMode);
        for (uint32_t index : {61u, 80u, 81u, 82u})
            EXPECT_EQ(Shown(index), c.priceShown) << name << " element " << index;
        EXPECT_EQ(Shown(5), !c.identified) << name;
        if (!c.identified)
        {
            for (uint32_t index : {6u, 16u, 28u, 29u, 62u, 63u, 79u})
                EXPECT_FALSE(Shown(index)) << name << " element " << index;
        }
        // Checked only when shown: priceLabel is null otherwise, and a std::u16string must not be
        // built from null.
        if (c.priceShown)
        {
            // An unidentified item is priced at the buy value even in sell mode: Mystery from kind
            // 3 passes sellMode true and still expects the buy label.
            const bool sell = c.identified && c.sellMode;
            const int32_t price = sell ? item->GetSellPrice(false) : item->GetBuyPrice(false);
            EXPECT_EQ(Text(81), std::u16string(UnitsOf(C2String::FromFormat(u"%d", price)))) << name;
            EXPECT_EQ(Text(80), std::u16string(c.priceLabel)) << name;
        }
        EXPECT_EQ(PopupTestLines(*popup), c.lines) << name;
    }
}

TEST_F(PropertyPopup, UnidentifiedPriceRowDoesNotAdvanceTheHeight)
{
    // The unidentified layout puts the price divider right under the label and
    // leaves the height at the divider, so the mouse-action divider goes 26 lower.
    CArtifact* item = Item(u"Mystery");
    item->identified = false;
    popup->ShowArtifact(nullptr, item, C2Point(500, 500), 19, 3, false, false, false);
    const int32_t labelBottom = harness->Element(popup, 5)->GetLayoutRect().bottom;
    const C2Rect price = harness->Element(popup, 61)->GetLayoutRect();
    // The divider follows the label but never rises above 147: a label ending at 120 gives 147,
    // one ending at 160 gives 160.
    EXPECT_EQ(price.top, std::max(labelBottom, 147));
    EXPECT_EQ(harness->Element(popup, 83)->GetLayoutRect().top, price.bottom + 26);
    EXPECT_EQ(popup->GetFrame().bottom, price.bottom + 26 + 6 + 20 + 20);
}

TEST_F(PropertyPopup, SameRequestOnlyShowsAgainUntilTheItemChanges)
{
    CArtifact* item = Item(u"Ring");
    CArtifact* other = Item(u"Sword");
    const C2Point at(400, 300);
    popup->ShowArtifact(nullptr, item, at, 19, 0, false, true, true);
    popup->Hide();
    popup->ShowArtifact(nullptr, item, at, 19, 0, false, true, true);
    EXPECT_EQ(popup->GetBuildCount(), 1);
    EXPECT_TRUE(popup->IsVisible());

    struct SCase
    {
        int32_t event;
        uint64_t parameter;
        bool rebuilds;
    };
    // Event 26 carries an item id and matters only if it is the shown item's; 6 and 19 rebuild
    // with parameter 0, and 5 does not.
    const SCase cases[] = {
        {26, other->id, false}, {26, item->id, true}, {6, 0, true}, {19, 0, true}, {5, 12345, false},
    };
    for (const SCase& c : cases)
    {
        // The counter grows across cases, so each compares a difference. The show after the event
        // either reuses the last build or makes a new one, and both ways it leaves the same
        // request remembered for the next case.
        const int32_t before = popup->GetBuildCount();
        popup->OnEvent(static_cast<E2Event>(c.event), c.parameter, nullptr);
        popup->ShowArtifact(nullptr, item, at, 19, 0, false, true, true);
        EXPECT_EQ(popup->GetBuildCount() - before, c.rebuilds ? 1 : 0) << "event " << c.event;
    }
    // Another point or caller is another request.
    const int32_t before = popup->GetBuildCount();
    // One pixel is enough for a new request, and caller 19 differs from (19 << 16) | 3 = 1245187,
    // so the two calls make two builds. The owner key keeps the full value, not just the window
    // part.
    popup->ShowArtifact(nullptr, item, C2Point(401, 300), 19, 0, false, true, true);
    popup->ShowArtifact(nullptr, item, C2Point(401, 300), (19u << 16) | 3u, 0, false, true, true);
    EXPECT_EQ(popup->GetBuildCount() - before, 2);
    EXPECT_EQ(popup->GetOwnerKey(), (19u << 16) | 3u);
}

TEST_F(PropertyPopup, CtrlChangeRebuildsWithTheSameArguments)
{
    CArtifact* item = Item(u"Ring");
    SetCtrl(false);
    popup->ShowArtifact(nullptr, item, C2Point(400, 300), 19, 0, false, true, true);
    popup->Update(16.0f, nullptr, nullptr);
    EXPECT_EQ(popup->GetBuildCount(), 1);
    SetCtrl(true);
    popup->Update(16.0f, nullptr, nullptr);
    EXPECT_EQ(popup->GetBuildCount(), 2);
    EXPECT_TRUE(popup->IsCtrlHeld());
    EXPECT_EQ(popup->GetArtifact(), item);
    // The rebuild took over the new Ctrl state; without that, holding the key would rebuild on
    // every Update.
    popup->Update(16.0f, nullptr, nullptr);
    EXPECT_EQ(popup->GetBuildCount(), 2);
    // A cleared popup has nothing to rebuild.
    popup->Clear();
    SetCtrl(false);
    popup->Update(16.0f, nullptr, nullptr);
    EXPECT_EQ(popup->GetBuildCount(), 2);
}

TEST(PropertyPopupStats, ComparisonNumbersHideSmallChanges)
{
    // WrapInColorTag changes its argument in place, hence the local copy. Tag 148 marks a rise
    // and, in loss, 149 a fall; the sign is part of the number passed in.
    const auto gain = [](const char16_t* number) {
        C2String text(number);
        WrapInColorTag(text, 148);
        return std::u16string(UnitsOf(text));
    };
    const auto loss = [](const char16_t* number) {
        C2String text(number);
        WrapInColorTag(text, 149);
        return std::u16string(UnitsOf(text));
    };
    struct SCase
    {
        int32_t before;
        int32_t after;
        bool perThousand;
        std::u16string shown; // empty: no row
    };
    // With perThousand set the difference is divided by 1000: 4750 - 2500 = 2250 shows as +2.25. A
    // change of 10 either way, which would be 0.01, is dropped, while 20 shows as 0.02. Plain
    // numbers appear undivided, 42 - 50 as -8, and no change gives no row.
    const SCase cases[] = {
        {10000, 10005, true, u""},       {10000, 10010, true, u""},        {10000, 9990, true, u""},
        {10000, 10020, true, gain(u"+0.02")}, {10000, 9980, true, loss(u"-0.02")},
        {2500, 4750, true, gain(u"+2.25")}, {50, 50, false, u""},         {50, 70, false, gain(u"+20")},
        {50, 42, false, loss(u"-8")},
    };
    for (const SCase& c : cases)
    {
        C2String out;
        const bool shown = CBattlePropertyPopup::FormatStatChange(c.before, c.after, c.perThousand, out);
        EXPECT_EQ(shown, !c.shown.empty()) << c.before << " -> " << c.after;
        if (shown)
        {
            EXPECT_EQ(std::u16string(UnitsOf(out)), c.shown) << c.before << " -> " << c.after;
        }
    }
}

TEST_F(PropertyPopup, HeightScalesTheBodyAndPlacementStaysOnScreen)
{
    CArtifact* ring = Item(u"Ring");
    popup->ShowArtifact(nullptr, ring, C2Point(500, 500), 19, 0, false, true, true);
    const int32_t height = popup->GetFrame().bottom;
    EXPECT_EQ(popup->GetFrame(), C2Rect(0, 0, 316, height));
    EXPECT_FLOAT_EQ(popup->GetBodyScale(), static_cast<float>(height - 25) / 1043.0f);

    struct SCase
    {
        C2Point at;
        bool left;
        C2Point placed;
    };
    // The popup is centred on the point vertically and then kept within 1920 by 1080. At x 1800
    // its right edge would be 2116, so x becomes 1920 - 316 = 1604; placed left of 100 it would
    // start at -216 and moves to 0, while left of 1000 gives 684. At y 10 the top would be
    // negative and becomes 0.
    const SCase cases[] = {
        {C2Point(500, 10), false, C2Point(500, 0)},
        {C2Point(1800, 500), false, C2Point(1604, 500 - height / 2)},
        {C2Point(100, 500), true, C2Point(0, 500 - height / 2)},
        {C2Point(1000, 500), true, C2Point(684, 500 - height / 2)},
        {C2Point(500, 1075), false, C2Point(500, 1080 - height)},
    };
    for (const SCase& c : cases)
    {
        popup->Clear();
        popup->ShowArtifact(nullptr, ring, c.at, 19, 0, c.left, true, true);
        EXPECT_EQ(popup->GetPlacedAt().x, c.placed.x) << c.at.x << "," << c.at.y;
        EXPECT_EQ(popup->GetPlacedAt().y, c.placed.y) << c.at.x << "," << c.at.y;
        // No window with id 19 is added in this test, so the side alone picks the anchor: 18 for
        // left, 17 otherwise.
        EXPECT_EQ(popup->GetAnchor(), c.left ? 18u : 17u);
    }
}

namespace
{
// A hero in a battle with both ring slots filled and a third ring in hand.
class PropertyPopupWithHero : public ::testing::Test
{
protected:
    // The core gets the artifact and enchantment maps before a ring is made or worn. Slots 10 and
    // 11 hold left and right, while held stays out of the hero's slots and can be compared with
    // either. The gamepad flag is a global, so it is set here rather than taken as another test
    // left it.
    PropertyPopupWithHero()
    {
        C2ConstArray::RegisterGameConstants();
        g_bGamepadEnabled = false;
        auto* definitions = new CArtifactPropertiesMap();
        DefineTestArtifact(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        CPlayer* own = battle.AddPlayer();
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        left = MakeTestArtifact(*definitions, u"Ring");
        right = MakeTestArtifact(*definitions, u"Ring");
        held = MakeTestArtifact(*definitions, u"Ring");
        hero->PutItemBack(left, 10);
        hero->PutItemBack(right, 11);
        popup = new CBattlePropertyPopup(battle.UseUI(), 61);
        battle.Battle()->AddWindow(popup);
    }

    void SetCtrl(bool down)
    {
        C2Mouse* mouse = battle.Core()->GetMouse();
        ASSERT_NE(mouse, nullptr);
        mouse->m_current.bCtrl = down;
        for (C2MouseParams* entry : mouse->m_history)
            entry->bCtrl = down;
    }

    CBattleFixture battle;
    CHero* hero = nullptr;
    CArtifact* left = nullptr;
    CArtifact* right = nullptr;
    CArtifact* held = nullptr;
    CBattlePropertyPopup* popup = nullptr;
};
} // namespace

TEST_F(PropertyPopupWithHero, CtrlComparesARingWithTheRightSlotUntilReleased)
{
    // Ctrl is set before the first build, which therefore picks slot 11, the right ring. Releasing
    // it makes Update rebuild the same request against slot 10.
    SetCtrl(true);
    popup->ShowArtifact(hero, held, C2Point(400, 300), 19, 0, false, true, true);
    EXPECT_EQ(popup->GetComparedSlot(), 11);
    SetCtrl(false);
    popup->Update(16.0f, nullptr, nullptr);
    EXPECT_EQ(popup->GetBuildCount(), 2);
    EXPECT_EQ(popup->GetComparedSlot(), 10);
    // A worn ring is not compared with itself.
    popup->ShowArtifact(hero, left, C2Point(400, 300), 19, 0, false, true, true);
    // 12 is neither ring slot. The left ring lies in slot 10, the very slot a ring is compared
    // with while Ctrl is up.
    EXPECT_EQ(popup->GetComparedSlot(), 12);
}

TEST_F(PropertyPopupWithHero, GridKeyCallerLendsItsWindowsAnchor)
{
    auto* inventory = new CTestWindow(battle.UseUI(), 19);
    battle.Battle()->AddWindow(inventory);
    inventory->SetAnchor(34);
    struct SCase
    {
        uint32_t caller;
        bool placeLeft;
        uint32_t anchor;
    };
    // The caller is a window id, or a grid key with that id in the upper 16 bits: both 19 and (19
    // << 16) | 3 lead to window 19 and its anchor 34, whatever the side. No window 77 is added, so
    // the side decides, 18 for left and 17 otherwise.
    const SCase cases[] = {{(19u << 16) | 3u, false, 34u}, {19u, true, 34u}, {(77u << 16) | 3u, true, 18u},
                           {77u, false, 17u}};
    for (const SCase& c : cases)
    {
        popup->Clear();
        popup->ShowArtifact(hero, held, C2Point(400, 300), c.caller, 0, c.placeLeft, true, true);
        EXPECT_EQ(popup->GetAnchor(), c.anchor) << c.caller;
    }
}
