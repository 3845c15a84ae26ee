// The gamepad alchemy window through its pad keys: the tab ring, the frame of
// an item's cell size, the dismantle results, the cost line, the pane mark,
// the tooltip of the focused slot, the question before too much essence, and
// the second opening entry beside both inventories.
#include "ui/windows/gamepad/CBattleAlchemyWindow_XBOX.h"

#include "app/core/MainWindowState.h"
#include "foundation/C2ConstIds.h"
#include "foundation/GetText.h"
#include "items/SArtifactProperties.h"
#include "tests/support/UIHarness.h"
#include "tests/ui/windows/lair/CraftingTestWorld.h"
#include "ui/C2UIElement.h"
#include "ui/UIIds.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/gamepad/CBattleCombinedWindowManager_XBOX.h"
#include "ui/windows/gamepad/CBattleInventoryWindow_XBOX.h"
#include "ui/windows/menu/C2MsgBoxWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Pad = CBattleAlchemyWindow_XBOX;
using Tab = CBattleAlchemyWindow::EAlchemyTab;

// These codes go to HandleInput as the button argument. The tests also pass 16 directly where they
// need B.
constexpr uint64_t kButtonA = 17;
constexpr uint64_t kButtonLB = 10;
constexpr uint64_t kButtonRB = 11;

// Fixture that builds the whole set of windows the alchemy pane works with on one harness UI.
// Nothing here deletes the windows, so the raw pointers are only borrowed and must not be used
// once the harness has been reset.
class GamepadAlchemy : public CraftingTestWorld
{
protected:
    GamepadAlchemy()
    {
        // The global flag goes up before the harness and the windows exist, so all the
        // constructors below run with it set.
        g_bGamepadEnabled = true;
        harness = std::make_unique<UIHarness>();
        harness->ForceGamepad(true);
        C2UI* ui = &harness->UI();
        // Three popups are registered, and Popup() looks up the one under 61. Without them the
        // tooltip test would have nothing to find.
        for (uint32_t id : {61u, 62u, 63u})
            new CBattlePropertyPopup(ui, id);
        box = new C2MsgBoxWindow(ui, WindowId::MessageBox);
        heroInventory = new CBattleInventoryWindow_XBOX(ui, WindowId::BattleInventory, 0);
        companionInventory = new CBattleInventoryWindow_XBOX(ui, WindowId::BattleCompanionInventory, 1);
        combined = new CBattleCombinedWindowManager_XBOX(ui, WindowId::BattleCombinedWindowManager);
        // Built last, after the message box, both inventories and the group manager that the tests
        // expect it to open or host.
        window = new Pad(ui, WindowId::BattleAlchemy);
    }
    ~GamepadAlchemy() override
    {
        // The harness goes first, so its teardown still runs with the gamepad flag set. Lowering
        // the flag afterwards keeps it from leaking into tests outside this fixture.
        harness.reset();
        g_bGamepadEnabled = false;
    }

    // Sends messages 266 and 267 for the same button and then runs one frame, so a test can read
    // the settled state straight after the call. The three flags are passed by address, so the
    // local has to outlive both calls.
    void Press(uint64_t button)
    {
        const bool off = false;
        harness->UI().HandleInput(266, button, 0, &off, &off, &off);
        harness->UI().HandleInput(267, button, 0, &off, &off, &off);
        harness->Frame();
    }
    // Sets the focus by control id and runs a frame, because the tooltip test reads what the
    // window does in response to the new focus.
    void Focus(uint32_t control)
    {
        harness->UI().SetFocus(window->ElementAt(control));
        harness->Frame();
    }
    // A control that does not exist counts as not shown. An EXPECT_FALSE on this therefore also
    // passes for a wrong id, while an EXPECT_TRUE does not.
    bool Shown(uint32_t control) const
    {
        C2UIElement* element = window->ElementAt(control);
        return element != nullptr && element->IsVisible();
    }
    // Both ends are included and the ids come back in ascending order, so the result can be
    // compared with an ordered list. A range from kEnchantFrame to kEnchantFrame + 12 looks at 13
    // controls.
    std::vector<uint32_t> ShownIn(uint32_t first, uint32_t last) const
    {
        std::vector<uint32_t> shown;
        for (uint32_t control = first; control <= last; ++control)
            if (Shown(control))
                shown.push_back(control);
        return shown;
    }
    // Opens the window and steps right until the wanted tab is shown. An empty word string enables
    // all four tabs, so three presses reach any of them and the guard of 4 stops the loop if the
    // ring is stuck. A failed ASSERT here leaves only this helper, and the calling test goes on.
    void OpenOn(Tab tab, const char16_t* words = u"")
    {
        window->Open(C2String(words));
        ASSERT_TRUE(window->IsVisible());
        for (int32_t guard = 0; guard < 4 && window->GetTab() != tab; ++guard)
            Press(kButtonRB);
        ASSERT_EQ(window->GetTab(), tab);
    }
    CBattlePropertyPopup* Popup() const
    {
        return dynamic_cast<CBattlePropertyPopup*>(harness->UI().GetHandler(61));
    }
    // Writes the size into the definition found by name, not into one item, which is why the frame
    // test sets it before it gives out the sword.
    void SetSize(const char16_t* name, int32_t width, int32_t height)
    {
        SArtifactProperties* definition = definitions->FindByName(C2String(name));
        ASSERT_NE(definition, nullptr);
        definition->properties.Set(ARTIFACT_PROPERTY_SIZEX, width);
        definition->properties.Set(ARTIFACT_PROPERTY_SIZEY, height);
    }

    // The only owning pointer of the fixture; the destructor resets it by hand to fix the order of
    // teardown.
    std::unique_ptr<UIHarness> harness;
    C2MsgBoxWindow* box = nullptr;
    CBattleInventoryWindow_XBOX* heroInventory = nullptr;
    CBattleInventoryWindow_XBOX* companionInventory = nullptr;
    CBattleCombinedWindowManager_XBOX* combined = nullptr;
    Pad* window = nullptr;
};
} // namespace

// Checks the state before and after a plain Open: the alchemy pane takes place 0 of the group and
// the pad, the hero inventory sits at place 1 and stays inactive.
TEST_F(GamepadAlchemy, OpensAsAPaneBesideTheHeroInventory)
{
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetTab(), CBattleAlchemyWindow::item_enchant);
    EXPECT_EQ(window->GetAnchor(), 10u);
    EXPECT_EQ(window->GetLayoutY(), 110.0f);
    window->Open(C2String(u""));
    harness->Frame();
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(heroInventory->IsVisible());
    EXPECT_TRUE(combined->IsVisible());
    // Two panes only: the companion inventory exists in the fixture but joins only through
    // OpenWithInventories.
    ASSERT_EQ(combined->GetWindowCount(), 2);
    EXPECT_EQ(combined->GetWindow(0), window);
    EXPECT_EQ(combined->GetWindow(1), heroInventory);
    EXPECT_TRUE(window->IsActive());
    EXPECT_FALSE(heroInventory->IsActive());

    // B closes it, and the group with it.
    Press(16);
    // One more frame on top of the one in Press, so that both the window and its group have had
    // time to close before they are read.
    harness->Frame();
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(combined->IsVisible());
}

TEST_F(GamepadAlchemy, TheShouldersStepARingOfTabsAndADisabledTabGivesTheFirstEnabled)
{
    struct Case
    {
        const char16_t* words;
        Tab from;
        uint64_t button; // 0: A on the focused tab icon of the tab shown
        Tab expected;
    };
    // A step goes to the neighbour in the ring of four. If that tab is disabled, the first enabled
    // tab in the order of the words is shown instead. With "gem_combine;item_dismantle", RB from
    // gem_combine (3) wraps to item_enchant (0), which is off, so gem_combine comes up again
    // although item_dismantle has the lower number. With "gem_enchant;gem_combine" the neighbour
    // is enabled and is simply taken.
    const Case cases[] = {
        {u"", CBattleAlchemyWindow::item_enchant, kButtonLB, CBattleAlchemyWindow::gem_combine},
        {u"", CBattleAlchemyWindow::gem_combine, kButtonRB, CBattleAlchemyWindow::item_enchant},
        {u"", CBattleAlchemyWindow::item_dismantle, kButtonRB, CBattleAlchemyWindow::gem_enchant},
        {u"gem_combine;item_dismantle", CBattleAlchemyWindow::gem_combine, kButtonRB,
         CBattleAlchemyWindow::gem_combine},
        {u"item_dismantle;gem_combine", CBattleAlchemyWindow::item_dismantle, kButtonLB,
         CBattleAlchemyWindow::item_dismantle},
        {u"gem_enchant;gem_combine", CBattleAlchemyWindow::gem_enchant, kButtonRB, CBattleAlchemyWindow::gem_combine},
        {u"gem_enchant", CBattleAlchemyWindow::gem_enchant, kButtonLB, CBattleAlchemyWindow::gem_enchant},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.button));
        window->Open(C2String(c.words));
        // Walks to the starting tab with RB, and the assertion below stops the test if the enabled
        // tabs do not allow it.
        for (int32_t guard = 0; guard < 4 && window->GetTab() != c.from; ++guard)
            Press(kButtonRB);
        ASSERT_EQ(window->GetTab(), c.from);
        Press(c.button);
        EXPECT_EQ(window->GetTab(), c.expected);
        // Checks all four icons after the step: enabled exactly when the tab is in the enabled
        // list, state 9 on the shown tab and 0 on the others, disabled ones included.
        for (uint32_t t = 0; t < 4; ++t)
        {
            C2UIElement* icon = window->ElementAt(Pad::kFirstTab + t);
            EXPECT_EQ(icon->IsEnabled(), window->GetEnabledTabs().Contains(static_cast<Tab>(t)));
            float unused = 0.0f;
            uint64_t state = 0;
            icon->GetProperty(UIProp::GetState, &unused, nullptr, 0, &state);
            EXPECT_EQ(state, t == static_cast<uint32_t>(c.expected) ? 9u : 0u);
        }
        // Hidden between cases so that the next Open starts from a closed window with its own
        // words.
        window->Hide();
        harness->Frame();
    }

    // A tab icon's click steps one tab forward, whichever icon it was.
    window->Open(C2String(u""));
    // Calls the handler directly with a control key made of 31 in the upper 16 bits and the icon's
    // id in the lower ones. Icon 3 comes twice with 0 between, so a handler that jumped to the
    // clicked tab would fail.
    for (uint32_t icon : {3u, 0u, 3u})
    {
        const int32_t before = window->GetTab();
        window->CycleTab((31u << 16) | (Pad::kFirstTab + icon), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
        EXPECT_EQ(window->GetTab(), (before + 1) % 4);
    }
}

TEST_F(GamepadAlchemy, AnItemSlotShowsTheFrameOfItsCellSizeAndAClearTakesItOut)
{
    struct Case
    {
        int32_t width;
        int32_t height;
        uint32_t variant;
    };
    // Width, height and the offset of the frame and icon controls that must show. A 3x3 item has
    // no frame of its own and falls back to variant 0, the one that 2x3 uses.
    const Case cases[] = {{2, 3, 0}, {1, 1, 1}, {2, 1, 2}, {1, 2, 3}, {1, 3, 4}, {2, 2, 5}, {3, 3, 0}};
    OpenOn(CBattleAlchemyWindow::item_enchant);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SetSize(u"Sword", c.width, c.height);
        CArtifact* sword = Give(u"Sword");
        window->PutInput(sword, 0);
        ASSERT_EQ(window->GetInputArtifact(0), sword);
        // One frame of source 1, the frame of source 2 and the empty result's.
        EXPECT_EQ(ShownIn(Pad::kEnchantFrame, Pad::kEnchantFrame + 12),
                  (std::vector<uint32_t>{Pad::kEnchantFrame + c.variant, Pad::kEnchantFrame + 6,
                                         Pad::kEnchantFrame + 7}));
        // Icons differ from frames in that an empty slot shows none, so with only source 1 filled
        // there is a single icon among the 13.
        EXPECT_EQ(ShownIn(Pad::kEnchantIcon, Pad::kEnchantIcon + 12),
                  std::vector<uint32_t>{Pad::kEnchantIcon + c.variant});
        EXPECT_EQ(window->GetSlotItem(Pad::kEnchantIcon + c.variant), sword);

        // A on the focused source takes it out; the item stays where it lies.
        Focus(Pad::kEnchantIcon + c.variant);
        // Relies on the focus set just before: the press acts on the icon that holds the focus,
        // not on a slot number.
        Press(kButtonA);
        EXPECT_EQ(window->GetInputArtifact(0), nullptr);
        // An input slot only refers to the item, which stays in the hero inventory while it is
        // chosen and after it is taken out.
        EXPECT_TRUE(profile->HeroInventory.Contains(sword));
        EXPECT_EQ(ShownIn(Pad::kEnchantIcon, Pad::kEnchantIcon + 12), std::vector<uint32_t>{});
    }
    // An empty slot has to give a valid offset too, so null maps to variant 0.
    EXPECT_EQ(Pad::GetFrameVariant(nullptr), 0);
}

TEST_F(GamepadAlchemy, DismantleResultsAreLaidOutUpToThreeWithTheirArrows)
{
    struct Case
    {
        int32_t essences;
        std::vector<uint32_t> arrows;
        std::vector<uint32_t> icons;
        int32_t firstArrowX;
    };
    const uint32_t a = Pad::kDismantleArrow;
    // The result icons start 12 controls after the source's first icon.
    const uint32_t e = Pad::kDismantleIcon + 12;
    // There is one arrow even with no result, and three arrows and icons at most: five essences
    // still show three. The row grows to the left as it gets longer, so the first arrow moves from
    // 220 to 180 for two results and 160 for three.
    const Case cases[] = {
        {0, {a}, {}, 220},
        {1, {a}, {e}, 220},
        {2, {a, a + 1}, {e, e + 1}, 180},
        {5, {a, a + 1, a + 2}, {e, e + 1, e + 2}, 160},
    };
    OpenOn(CBattleAlchemyWindow::item_dismantle);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.essences);
        // Empties the slot of the previous case first, so that each case counts only its own
        // essences.
        window->ReturnInputs(true);
        CArtifact* sword = Give(u"Sword");
        // The essences go into the sword before it is put in, because the byproducts are read
        // right after PutInput and must match them one for one.
        for (int32_t i = 0; i < c.essences; ++i)
            sword->insertedArtifacts.Add(Make(u"Moss"));
        window->PutInput(sword, 0);
        if (c.essences > 0)
        {
            ASSERT_EQ(window->GetByproducts().GetCount(), c.essences);
        }
        EXPECT_EQ(ShownIn(a, a + 2), c.arrows);
        EXPECT_EQ(ShownIn(e, e + 2), c.icons);
        EXPECT_EQ(window->ElementAt(a)->GetLayoutRect().left, c.firstArrowX);
        // The source's essences on its socket marks.
        EXPECT_EQ(ShownIn(Pad::kDismantleMarks, Pad::kDismantleMarks + 5).size(),
                  static_cast<size_t>(std::min(c.essences, 6)));
        // The first byproduct may be indexed only when there is one; with no essences the list has
        // no element 0 to compare with.
        if (c.essences > 0)
        {
            EXPECT_EQ(window->GetSlotItem(e), window->GetByproducts()[0]);
        }
        // Arrows share the id space with the slots but hold no item. The tooltip test depends on
        // this null to see the popup disappear.
        EXPECT_EQ(window->GetSlotItem(a), nullptr);
    }
}

TEST_F(GamepadAlchemy, CostZeroHidesTheNumberAndAClearPaneMarkHidesGlyphsAndFocus)
{
    OpenOn(CBattleAlchemyWindow::gem_combine);
    EXPECT_EQ(window->GetCost(), 0);
    EXPECT_FALSE(Shown(Pad::kCost));
    EXPECT_TRUE(Shown(Pad::kCostLabel));
    EXPECT_TRUE(Shown(Pad::kCoin));
    // While the pane is active all four button glyphs show; the same list is checked again below
    // once the pane is inactive.
    for (uint32_t glyph : {Pad::kApplyGlyph, Pad::kCloseGlyph, Pad::kPreviousTabGlyph, Pad::kNextTabGlyph})
        EXPECT_TRUE(Shown(glyph)) << glyph;
    EXPECT_TRUE(window->ElementAt(Pad::kGemCombineIcon)->IsGamepadFocusable());

    CArtifact* first = Give(u"Salt");
    CArtifact* second = Give(u"Moss");
    window->PutInput(first, 0);
    window->PutInput(second, 1);
    // The price must be above zero here, or the next line would not tell a shown cost from the
    // hidden zero.
    ASSERT_GT(window->GetCost(), 0);
    EXPECT_TRUE(Shown(Pad::kCost));

    window->SetActive(false);
    // No frame runs in this part, so ValidateTab is called by hand to bring the glyphs and focus
    // flags in line with the cleared active state.
    window->ValidateTab();
    for (uint32_t glyph : {Pad::kApplyGlyph, Pad::kCloseGlyph, Pad::kPreviousTabGlyph, Pad::kNextTabGlyph})
        EXPECT_FALSE(Shown(glyph)) << glyph;
    // Goes over the whole id range from the first gem slot to the last dismantle arrow. Not every
    // id needs to have a control, so the null ones are passed over.
    for (uint32_t control = Pad::kGemEnchantIcon; control <= Pad::kDismantleArrow + 2; ++control)
        if (C2UIElement* element = window->ElementAt(control))
        {
            EXPECT_FALSE(element->IsGamepadFocusable()) << control;
        }
    // With no focusable control left, the search for a focus target must come back empty.
    EXPECT_EQ(window->FindFocusElement(nullptr, false), nullptr);
}

TEST_F(GamepadAlchemy, TheFocusedSlotShowsItsItemOnceAndAnArrowShowsNone)
{
    OpenOn(CBattleAlchemyWindow::item_dismantle);
    CArtifact* sword = Give(u"Sword");
    sword->insertedArtifacts.Add(Make(u"Moss"));
    window->PutInput(sword, 0);
    // The icon control depends on the sword's cell size, so its offset is computed and not written
    // as a fixed number.
    const uint32_t v = static_cast<uint32_t>(Pad::GetFrameVariant(sword));
    CBattlePropertyPopup* popup = Popup();

    Focus(Pad::kDismantleIcon + v);
    ASSERT_TRUE(popup->IsVisible());
    EXPECT_EQ(popup->GetArtifact(), sword);
    EXPECT_EQ(popup->GetOwnerKey(), 31u);
    EXPECT_EQ(window->GetTooltipIndex(), static_cast<int32_t>(Pad::kDismantleIcon + v));
    // The count is taken once the tooltip is up. Two more frames with the same focus must leave it
    // unchanged, so the popup is not rebuilt every frame.
    const int32_t builds = popup->GetBuildCount();
    harness->Frame();
    harness->Frame();
    EXPECT_EQ(popup->GetBuildCount(), builds);
    EXPECT_TRUE(popup->IsVisible());

    Focus(Pad::kDismantleArrow);
    EXPECT_FALSE(popup->IsVisible());
    // Index 0 means that no slot has a tooltip.
    EXPECT_EQ(window->GetTooltipIndex(), 0);
}

TEST_F(GamepadAlchemy, TooMuchEssenceAsksOnlyWhenTheResultCrossesTheCap)
{
    struct Case
    {
        const char* name;
        int32_t source;
        int32_t result;
        bool withResult;
        bool goldShort;
        bool asks;
    };
    // The question comes only if the source is at or below the cap of 40 and the result is above
    // it. So 40 to 41 asks, 41 to 42 does not because the source is already over, and 39 to 40
    // does not because the cap itself is allowed. With no result or too little gold there is
    // nothing to confirm, and the same 40 to 41 stays silent.
    const Case cases[] = {
        {"crosses", 40, 41, true, false, true},   {"above already", 41, 42, true, false, false},
        {"at the cap", 40, 40, true, false, false}, {"reaches it", 39, 40, true, false, false},
        {"no result", 40, 41, false, false, false}, {"gold short", 40, 41, true, true, false},
    };
    C2ConstArray::SetInt(ConstId::ARTIFACT_ALCHEMY_CAPACITY_MAX, 40);
    for (const Case& c : cases)
    {
        // Both answers run for every case. Where no question comes up the answer is not used, and
        // the outcome must be the same both times.
        for (bool yes : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (yes ? " yes" : " no"));
            OpenOn(CBattleAlchemyWindow::item_enchant);
            CArtifact* sword = Give(u"Sword");
            CArtifact* moss = Give(u"Moss", 3);
            window->PutInput(sword, -1);
            if (c.withResult)
                window->PutInput(moss, -1);
            // The values are overwritten after the inputs are in, since the result exists only
            // from then on. That puts each case exactly on the boundary, whatever the real items
            // would add up to.
            sword->alchemyValue = c.source;
            if (window->GetResult() != nullptr)
                window->GetResult()->alchemyValue = c.result;
            const int32_t cost = window->GetCost();
            // One coin below the price is the tightest shortage. Otherwise five coins more than
            // the price are given, so a successful run must leave exactly 5.
            SetGold(c.goldShort ? cost - 1 : cost + 5);
            const int32_t gold = Gold();

            Focus(Pad::kApplyGlyph);
            Press(kButtonA);
            EXPECT_EQ(box->IsVisible(), c.asks);
            if (c.asks)
            {
                EXPECT_EQ(box->GetText(), C2String(GetText(u"Battle.GUI.AlchemyWindow.TooMuchEssence")));
                EXPECT_TRUE(Alive(sword)); // nothing before the answer
                if (yes)
                    box->OnEnter();
                else
                    box->OnEscape();
                EXPECT_FALSE(box->IsVisible());
            }
            // Applying needs a result, enough gold and, if asked, a yes. It then uses up the
            // sword, one moss of the stack of three and the price. In every other case sword,
            // stack and gold must be untouched.
            const bool applied = c.withResult && !c.goldShort && (!c.asks || yes);
            EXPECT_EQ(Alive(sword), !applied);
            EXPECT_EQ(moss->stackCount, applied ? 2 : 3);
            EXPECT_EQ(Gold(), applied ? gold - cost : gold);
            window->Hide();
            harness->Frame();
        }
    }
}

TEST_F(GamepadAlchemy, OpeningWithBothInventoriesHostsThemAndReadsTheAltarsWords)
{
    struct Case
    {
        const char16_t* words;
        std::vector<int32_t> tabs;
    };
    // Words are matched without regard to case and keep their order, so "gem_combine;ITEM_enchant"
    // gives 3, 0 and not 0, 3. Empty and unknown words are dropped, and when none remains all four
    // tabs are enabled.
    const Case cases[] = {
        {u"gem_combine;ITEM_enchant", {3, 0}},
        {u"", {0, 1, 2, 3}},
        {u";nothing;", {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        window->OpenWithInventories(C2String(c.words));
        std::vector<int32_t> tabs;
        for (Tab tab : window->GetEnabledTabs())
            tabs.push_back(tab);
        EXPECT_EQ(tabs, c.tabs);
        // The tab shown on opening must be one of the enabled ones, also when item_enchant is not
        // the first word.
        EXPECT_TRUE(window->GetEnabledTabs().Contains(window->GetTab()));
        harness->Frame();
        EXPECT_TRUE(window->IsVisible());
        ASSERT_EQ(combined->GetWindowCount(), 3);
        EXPECT_EQ(combined->GetWindow(0), window);
        EXPECT_EQ(combined->GetWindow(1), heroInventory);
        EXPECT_EQ(combined->GetWindow(2), companionInventory);
        for (CBattleInventoryWindow_XBOX* inventory : {heroInventory, companionInventory})
        {
            // Both inventories are hosted in the same reduced form: no equipment panel and page 2.
            EXPECT_TRUE(inventory->IsVisible());
            EXPECT_FALSE(inventory->HasEquipmentPanel());
            EXPECT_EQ(inventory->GetPage(), 2);
        }
        EXPECT_EQ(companionInventory->GetPartnerWindowId(), 31u);
        // The alchemy pane is active and takes the pad.
        ASSERT_NE(harness->UI().GetFocus(), nullptr);
        EXPECT_EQ(harness->UI().GetFocus()->GetWindow(), window);
        const int32_t before = window->GetTab();
        Press(kButtonRB);
        // Every case has at least two tabs enabled, so a step must change the tab. With 3 and 0
        // enabled, RB from 3 wraps to 0, and from 0 it meets the disabled 1 and falls back to 3.
        EXPECT_NE(window->GetTab(), before);
        // Neither the opening nor the change of tab may leave an input or a result behind.
        EXPECT_EQ(window->GetResult(), nullptr);
        EXPECT_EQ(window->GetInputArtifact(0), nullptr);
        window->Hide();
        harness->Frame();
    }
}
