// The downloadable-content window over a registry of test packs: rows shown
// per pack, the selection and its description, the marker switch that leaves
// the selection where it is, OK and Escape.
#include "ui/windows/menu/CMenuDLCWindow.h"

#include "profile/options/C2DLCManager.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIImageArray.h"
#include "ui/C2UIText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Builds numbered packs, puts them in a registry behind the static C2DLCManager pointer, and
// drives the window through the harness by element index. Each window test calls Install, then
// Show, and then compares what the elements report with what the registry holds. Row elements are
// addressed as a first index plus the row number, and pack i has id 100 + i, so row 1 stands for
// pack 101. The registry test needs no window and works on a local C2DLCManager.
A2Array<C2DLCDesc> DLCTestPacks(int32_t count)
{
    A2Array<C2DLCDesc> packs;
    for (int32_t i = 0; i < count; ++i)
        packs.Add(C2DLCDesc{static_cast<uint32_t>(100 + i), C2String::FromFormat(u"Pack %d", i),
                            C2String::FromFormat(u"About pack %d", i)});
    return packs;
}

class DLCWindowTest : public ::testing::Test
{
protected:
    // A second call in one test frees the earlier registry, so the static pointer is moved to the
    // new one before the next window is built. The earlier window is not removed here, which is
    // why such a call passes a different windowId.
    void Install(int32_t packs, uint32_t windowId = 10)
    {
        m_registry = std::make_unique<C2DLCManager>(DLCTestPacks(packs));
        C2DLCManager::SetInstance(m_registry.get());
        m_window = new CMenuDLCWindow(&m_harness.UI(), windowId);
    }
    // Runs before the fixture's members are destroyed, so the static pointer is cleared while
    // m_registry still exists and never outlasts it.
    void TearDown() override { C2DLCManager::SetInstance(nullptr); }

    bool Visible(uint32_t index) { return m_harness.Element(m_window, index)->IsEffectivelyVisible(); }
    // A null text reads as an empty string, so comparisons need no null check.
    std::u16string Text(uint32_t index)
    {
        const char16_t* text = m_harness.Element(m_window, index)->GetText();
        return text != nullptr ? text : u"";
    }
    // The property comes back through a 64-bit slot; the colour is its low 32 bits.
    uint32_t Colour(uint32_t index)
    {
        uint64_t value = 0;
        m_harness.Get(m_window, index, UIProp::GetForegroundColour, nullptr, nullptr, 0, &value);
        return static_cast<uint32_t>(value);
    }
    uint64_t Marker(uint32_t row)
    {
        uint64_t value = 0;
        m_harness.Get(m_window, CMenuDLCWindow::kFirstRowMarker + row, UIProp::ShownItem, nullptr, nullptr, 0, &value);
        return value;
    }

    UIHarness m_harness;
    std::unique_ptr<C2DLCManager> m_registry;
    CMenuDLCWindow* m_window = nullptr;
};
} // namespace

TEST(DLCManager, KeepsTheChoiceForKnownPacksAndHandsOutCopies)
{
    C2DLCManager registry(DLCTestPacks(2));
    A2Array<C2DLCDesc> copy = registry.GetDLCList();
    copy[0].name = u"changed";
    EXPECT_EQ(registry.GetDLCList()[0].name, C2String(u"Pack 0"));

    EXPECT_FALSE(registry.IsDLCEnabled(101));
    registry.EnableDLC(101);
    // Enabling twice must not count twice: the single DisableDLC below has to switch the pack off.
    registry.EnableDLC(101);
    registry.EnableDLC(7); // no such pack
    EXPECT_TRUE(registry.IsDLCEnabled(101));
    EXPECT_FALSE(registry.IsDLCEnabled(7));
    registry.DisableDLC(101);
    EXPECT_FALSE(registry.IsDLCEnabled(101));
    // The program's registry holds no pack.
    EXPECT_EQ(C2DLCManager::GetInstance()->GetDLCList().GetCount(), 0);
}

TEST_F(DLCWindowTest, TwoPacksShowTwoRowsAndTheFirstDescription)
{
    Install(2);
    m_window->Show(false);
    EXPECT_EQ(m_window->GetSelectedRow(), 0);
    // With two packs, rows 0 and 1 show all four of their elements and rows 2 and 3 show none.
    for (uint32_t row = 0; row < 4; ++row)
        for (uint32_t first : {CMenuDLCWindow::kFirstRowIcon, CMenuDLCWindow::kFirstRowName,
                               CMenuDLCWindow::kFirstRowState, CMenuDLCWindow::kFirstRowMarker})
            EXPECT_EQ(Visible(first + row), row < 2) << first + row;
    EXPECT_TRUE(Visible(CMenuDLCWindow::kDescription));
    EXPECT_EQ(Text(CMenuDLCWindow::kDescription), u"About pack 0");
    EXPECT_EQ(Text(CMenuDLCWindow::kFirstRowName + 1), u"Pack 1");
    EXPECT_EQ(Text(CMenuDLCWindow::kFirstRowState), u"menu.dlc.notactivated");
    // The selected row's name is 0xFFFFFFFF and an unselected one 0xFFF4DC99; the next test sees
    // the two swap when the selection moves.
    EXPECT_EQ(Colour(CMenuDLCWindow::kFirstRowName), 0xFFFFFFFFu);
    EXPECT_EQ(Colour(CMenuDLCWindow::kFirstRowName + 1), 0xFFF4DC99u);
}

TEST_F(DLCWindowTest, MarkerSwitchesThePackAndRowClickMovesTheSelection)
{
    Install(2);
    m_window->Show(false);
    // Row 1's marker switches pack 101 while the selection and description stay on row 0.
    ASSERT_TRUE(m_harness.Send(m_window, CMenuDLCWindow::kFirstRowMarker + 1, UIMSG_LEFT_CLICK));
    EXPECT_TRUE(m_registry->IsDLCEnabled(101));
    EXPECT_EQ(Text(CMenuDLCWindow::kFirstRowState + 1), u"menu.dlc.activated");
    EXPECT_EQ(Marker(1), 1u);
    EXPECT_EQ(m_window->GetSelectedRow(), 0);
    EXPECT_EQ(Text(CMenuDLCWindow::kDescription), u"About pack 0");

    ASSERT_TRUE(m_harness.Send(m_window, CMenuDLCWindow::kFirstRowIcon + 1, UIMSG_LEFT_CLICK));
    EXPECT_EQ(m_window->GetSelectedRow(), 1);
    EXPECT_EQ(Text(CMenuDLCWindow::kDescription), u"About pack 1");
    EXPECT_EQ(Colour(CMenuDLCWindow::kFirstRowName + 1), 0xFFFFFFFFu);
    EXPECT_EQ(Colour(CMenuDLCWindow::kFirstRowState + 1), 0xFFFFFFFFu);
    EXPECT_EQ(Colour(CMenuDLCWindow::kFirstRowName), 0xFFF4DC99u);

    // A second click switches it off again.
    m_harness.Send(m_window, CMenuDLCWindow::kFirstRowMarker + 1, UIMSG_LEFT_CLICK);
    EXPECT_FALSE(m_registry->IsDLCEnabled(101));
    EXPECT_EQ(Marker(1), 0u);
}

TEST_F(DLCWindowTest, EscapeKeepsTheWindowAndOkHidesIt)
{
    Install(1);
    m_window->Show(false);
    EXPECT_FALSE(m_window->OnEscape());
    // 0x1B is the Escape key, sent through the harness this time rather than by calling OnEscape
    // directly.
    m_harness.Key(0x1B);
    EXPECT_TRUE(m_window->IsVisible());
    m_harness.Send(m_window, CMenuDLCWindow::kOk, UIMSG_LEFT_CLICK);
    EXPECT_FALSE(m_window->IsVisible());
}

TEST_F(DLCWindowTest, EmptyAndLongListsShowWhatFits)
{
    Install(0);
    m_window->Show(false);
    // With no packs the selection is -1, not row 0.
    EXPECT_EQ(m_window->GetSelectedRow(), -1);
    EXPECT_FALSE(Visible(CMenuDLCWindow::kDescription));
    for (uint32_t row = 0; row < 4; ++row)
        EXPECT_FALSE(Visible(CMenuDLCWindow::kFirstRowIcon + row));

    // Six packs meet four rows: packs 0 to 3 are shown, so the last row reads Pack 3.
    Install(6, 11);
    m_window->Show(false);
    for (uint32_t row = 0; row < 4; ++row)
        EXPECT_TRUE(Visible(CMenuDLCWindow::kFirstRowIcon + row));
    EXPECT_EQ(Text(CMenuDLCWindow::kFirstRowName + 3), u"Pack 3");
}
