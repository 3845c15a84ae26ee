// The two gamepad window managers: the tab bar over the character's windows
// and the row of service windows, driven by the trigger glyphs.
#include "tests/support/UIHarness.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIText.h"
#include "ui/WindowIds.h"
#include "ui/windows/gamepad/CBattleCombinedWindowManager_XBOX.h"
#include "ui/windows/gamepad/CBattleInventoryWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleWindowManager_XBOX.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr uint64_t kPadLT = 4;
constexpr uint64_t kPadRT = 5;

// A tab or service window with one element that can take the gamepad focus.
class CPaneWindow : public CTestWindow
{
public:
    CPaneWindow(C2UI* manager, uint32_t id, float x, float y) : CTestWindow(manager, id)
    {
        auto* area = new C2UIDummy();
        AddElement(area, 1);
        area->SetRect(C2Rect(0, 0, 480, 800));
        area->SetGamepadFocusable(true);
        SetPosition(x, y);
        Hide();
    }
};

class GamepadManagersTest : public ::testing::Test
{
protected:
    GamepadManagersTest() { m_harness.ForceGamepad(true); }

    void PadPress(uint64_t button)
    {
        const bool off = false;
        m_harness.UI().HandleInput(266, button, 0, &off, &off, &off);
        m_harness.UI().HandleInput(267, button, 0, &off, &off, &off);
        m_harness.Frame();
    }
    C2Window* Window(uint32_t id) { return dynamic_cast<C2Window*>(m_harness.UI().GetHandler(id)); }
    CBattleInventoryWindow_XBOX* Inventory(uint32_t id)
    {
        return dynamic_cast<CBattleInventoryWindow_XBOX*>(m_harness.UI().GetHandler(id));
    }
    void MakeInventories()
    {
        new CBattleInventoryWindow_XBOX(&m_harness.UI(), WindowId::BattleInventory, 0);
        new CBattleInventoryWindow_XBOX(&m_harness.UI(), WindowId::BattleCompanionInventory, 1);
    }
    std::u16string Label(C2Window* bar, uint32_t index)
    {
        auto* icon = dynamic_cast<C2UIIcon*>(m_harness.Element(bar, index));
        const char16_t* text = icon != nullptr && icon->GetLabel() != nullptr ? icon->GetLabel()->GetText() : nullptr;
        return text != nullptr ? text : u"";
    }

    UIHarness m_harness;
};
} // namespace

TEST_F(GamepadManagersTest, TriggersStepTheTabsAndTheInventoriesOpenAsAPair)
{
    C2UI& ui = m_harness.UI();
    for (uint32_t id : {18u, 22u, 26u, 25u})
        new CPaneWindow(&ui, id, 720.0f, 100.0f);
    MakeInventories();
    // Window 21 was never made: its tab is stepped over.
    auto* bar = new CBattleWindowManager_XBOX(&ui, 56);
    bar->Show(true);
    EXPECT_EQ(bar->GetCurrentTab(), 0);
    EXPECT_TRUE(Window(18)->IsVisible());
    EXPECT_EQ(bar->GetLayoutY(), 60.0f);
    EXPECT_EQ(Label(bar, 1), u"battle.gui.PerkWindow.title");
    EXPECT_EQ(Label(bar, 2), u"battle.gui.charactersheet.label");
    EXPECT_EQ(Label(bar, 3), u"battle.gui.inventory.comp_label");

    struct Case
    {
        uint64_t button;
        int32_t tab;
        uint32_t open; // the tab's window
    };
    const Case steps[] = {
        {kPadLT, 6, 25}, {kPadLT, 4, 26}, {kPadRT, 6, 25}, {kPadRT, 0, 18}, {kPadRT, 1, 20}, {kPadRT, 2, 19},
    };
    for (const Case& step : steps)
    {
        SCOPED_TRACE(step.tab);
        PadPress(step.button);
        EXPECT_EQ(bar->GetCurrentTab(), step.tab);
        EXPECT_TRUE(Window(step.open)->IsVisible());
        EXPECT_TRUE(bar->IsVisible());
        for (uint32_t id : {18u, 25u, 26u})
        {
            if (id != step.open)
            {
                EXPECT_FALSE(Window(id)->IsVisible()) << id;
            }
        }
    }
    // From 20 to 19 the pair opened again with the roles swapped.
    CBattleInventoryWindow_XBOX* hero = Inventory(19);
    CBattleInventoryWindow_XBOX* companion = Inventory(20);
    EXPECT_TRUE(hero->IsVisible() && companion->IsVisible());
    EXPECT_TRUE(hero->IsActive());
    EXPECT_TRUE(hero->HasEquipmentPanel());
    EXPECT_FALSE(companion->IsActive());
    EXPECT_FALSE(companion->HasEquipmentPanel());
    EXPECT_EQ(hero->GetPartnerWindowId(), 20u);
    EXPECT_EQ(companion->GetPartnerWindowId(), 19u);

    // The tab's window closing by itself closes the bar at its next update.
    companion->Hide();
    hero->Hide();
    m_harness.Frame();
    EXPECT_FALSE(bar->IsVisible());
    // Opening again returns to the last tab.
    bar->Show(true);
    EXPECT_EQ(bar->GetCurrentTab(), 2);
}

TEST_F(GamepadManagersTest, TheCombinedRowCentresItsWindowsAndClosesAsAGroup)
{
    C2UI& ui = m_harness.UI();
    MakeInventories();
    new CPaneWindow(&ui, WindowId::BattleVendor, 100.0f, 60.0f);
    new CPaneWindow(&ui, WindowId::BattleTrainer, 300.0f, 90.0f);
    new CPaneWindow(&ui, WindowId::BattleSkills, 400.0f, 120.0f);
    auto* row = new CBattleCombinedWindowManager_XBOX(&ui, 57);

    // An empty group opens nothing.
    row->SetWindows(A2Array<C2Window*>());
    EXPECT_FALSE(row->IsVisible());

    struct Case
    {
        std::vector<uint32_t> windows;
        std::vector<float> x;
        float barY;
    };
    const Case cases[] = {
        {{28, 19, 20}, {240.0f, 720.0f, 1200.0f}, 20.0f},
        {{30, 22}, {240.0f, 720.0f}, 50.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.windows.size());
        A2Array<C2Window*> group;
        std::vector<float> before;
        for (uint32_t id : c.windows)
        {
            C2Window* window = Window(id);
            window->Show(true);
            if (auto* inventory = Inventory(id))
                inventory->SetFilter(false);
            before.push_back(window->GetLayoutX());
            group.Add(window);
        }
        row->SetWindows(group);
        ASSERT_TRUE(row->IsVisible());
        EXPECT_EQ(row->GetLayoutX(), 480.0f);
        EXPECT_EQ(row->GetLayoutY(), c.barY);
        for (size_t i = 0; i < c.windows.size(); ++i)
            EXPECT_EQ(Window(c.windows[i])->GetLayoutX(), c.x[i]) << c.windows[i];
        // The first window is active and holds the focus.
        ASSERT_NE(ui.GetFocus(), nullptr);
        EXPECT_EQ(ui.GetFocus()->GetWindow(), Window(c.windows[0]));

        // Closing the first window closes the group at the next update and restores every position.
        Window(c.windows[0])->Hide();
        m_harness.Frame();
        EXPECT_FALSE(row->IsVisible());
        for (size_t i = 0; i < c.windows.size(); ++i)
        {
            EXPECT_FALSE(Window(c.windows[i])->IsVisible()) << c.windows[i];
            EXPECT_EQ(Window(c.windows[i])->GetLayoutX(), before[i]) << c.windows[i];
        }
    }
}

TEST_F(GamepadManagersTest, TriggersMoveTheActiveMarkFromWhereTheFocusIs)
{
    C2UI& ui = m_harness.UI();
    MakeInventories();
    new CPaneWindow(&ui, WindowId::BattleVendor, 100.0f, 60.0f);
    auto* outside = new CPaneWindow(&ui, WindowId::BattleCharacterSheet, 100.0f, 60.0f);
    auto* row = new CBattleCombinedWindowManager_XBOX(&ui, 57);
    A2Array<C2Window*> group;
    for (uint32_t id : {28u, 19u, 20u})
    {
        Window(id)->Show(true);
        group.Add(Window(id));
    }
    for (uint32_t id : {19u, 20u})
        Inventory(id)->SetFilter(false);
    row->SetWindows(group);
    EXPECT_FALSE(Inventory(19)->IsActive());
    EXPECT_FALSE(Inventory(20)->IsActive());

    // Right from the vendor: the hero inventory is active.
    PadPress(kPadRT);
    EXPECT_TRUE(Inventory(19)->IsActive());
    EXPECT_FALSE(Inventory(20)->IsActive());

    // The focus moved into the last window by other means: right wraps to the first.
    ui.SetFocus(m_harness.Element(Window(20), CBattleInventoryWindow_XBOX::kBackground));
    PadPress(kPadRT);
    EXPECT_EQ(ui.GetFocus()->GetWindow(), Window(28));
    EXPECT_FALSE(Inventory(19)->IsActive());
    // Left on the first goes to the last.
    ui.SetFocus(m_harness.Element(Window(28), 1));
    PadPress(kPadLT);
    EXPECT_TRUE(Inventory(20)->IsActive());

    // With the focus outside the group a trigger changes nothing.
    outside->Show(true);
    ui.SetFocus(m_harness.Element(outside, 1));
    PadPress(kPadRT);
    EXPECT_TRUE(Inventory(20)->IsActive());
    EXPECT_FALSE(Inventory(19)->IsActive());
    EXPECT_EQ(ui.GetFocus()->GetWindow(), outside);
}
