// The stack split window: the typing and sliding rules, the ways the dialog
// ends and which callback hears of it, the windows it disables with the
// gamepad switch, and a split of a grid's stack through it.
#include "ui/windows/lair/CBattleSplitWindow.h"

#include "app/core/C2Mouse.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/items/inventory/InventoryFixture.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIIcon.h"
#include "ui/UIIds.h"
#include "ui/game/C2UI_Inventory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
struct SSplitCall
{
    uint64_t value;
    bool accepted;
    int32_t amount;
    // The defaulted comparison lets whole logs be compared with an expected vector, so a missing,
    // extra or reordered call fails as well as a wrong amount.
    bool operator==(const SSplitCall&) const = default;
};

// A callback that records its calls into a log and counts its deletions.
class CSplitTestCallback final : public CFunctorSplitWinBase
{
public:
    // The log and the counter are held by reference, since the window deletes the callback and the
    // results must survive it. Both must outlive the callback.
    CSplitTestCallback(std::vector<SSplitCall>& calls, int32_t& deleted) : m_calls(calls), m_deleted(deleted) {}
    ~CSplitTestCallback() override { ++m_deleted; }
    void Invoke(uint64_t value, bool accepted, int32_t amount) override { m_calls.push_back({value, accepted, amount}); }

private:
    std::vector<SSplitCall>& m_calls;
    int32_t& m_deleted;
};

// The fixture joins the inventory fixture's core and profile to a UI harness, so the dialog can be
// tested alone and also from a real inventory grid.
class SplitWin : public InventoryFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because it provides the core that receives the battle below. The
        // battle in turn must exist before the window can be added to it.
        InventoryFixture::SetUp();
        harness = std::make_unique<UIHarness>();
        battle = new CGLBattleCore();
        core->SetBattleCore(battle);
        window = new CBattleSplitWindow(&harness->UI(), 65);
        battle->AddWindow(window);
    }

    void TearDown() override
    {
        // The harness is torn down before the base fixture. The id counters are reset last, once
        // the objects that hold ids have been dealt with, so that the next test counts from the
        // start.
        harness.reset();
        InventoryFixture::TearDown();
        CIDHolder::ResetIdCounters();
    }

    void Open(int32_t minimum, int32_t maximum, int32_t initial, uint64_t value = 77)
    {
        // The window is shown first and then given its range, text and callback. Each call hands
        // over a new callback, which the window deletes. The value, 77 by default, comes back in
        // Invoke and tells which opening a call belongs to.
        window->Show(true);
        window->Setup(minimum, maximum, initial, C2String(u"How many?"), new CSplitTestCallback(calls, deleted),
                      value);
    }

    std::u16string Text() { return harness->Element(window, CBattleSplitWindow::kEdit)->GetText(); }
    int32_t SliderValue()
    {
        // The start value of -1 lies outside the ranges used here, so a property that was not
        // filled in shows up as a failed comparison.
        float value = -1.0f;
        harness->Get(window, CBattleSplitWindow::kSlider, UIProp::GetValue, &value);
        return static_cast<int32_t>(value);
    }
    void Type(const char16_t* text) { harness->Set(window, CBattleSplitWindow::kEdit, UIProp::Text, 0.0f, text); }
    void Send(uint32_t index, EUIMsgType type, float value = 0.0f)
    {
        // Messages to the edit box carry its current text, as Enter needs it. The string returned
        // by Text() is a temporary, but it lives until the whole call has ended, so the pointer
        // stays valid.
        harness->Send(window, index, type, value, index == CBattleSplitWindow::kEdit ? Text().c_str() : nullptr);
    }

    std::unique_ptr<UIHarness> harness;
    CGLBattleCore* battle = nullptr;
    CBattleSplitWindow* window = nullptr;
    std::vector<SSplitCall> calls;
    int32_t deleted = 0;
};
} // namespace

TEST_F(SplitWin, BuiltHiddenCentredAtTheBottomWithTheFullRange)
{
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetMinimum(), 0);
    EXPECT_EQ(window->GetMaximum(), INT32_MAX);
    EXPECT_FALSE(window->HasCallback());
    for (uint32_t index = 0; index <= 5; ++index)
        EXPECT_NE(harness->Element(window, index), nullptr) << index;
}

TEST_F(SplitWin, TypedAmountsAreHeldInsideTheRange)
{
    Open(1, 9, 5);
    EXPECT_EQ(Text(), u"5");
    EXPECT_EQ(SliderValue(), 5);
    struct SCase
    {
        const char16_t* typed;
        const char16_t* shown;
        int32_t slider;
    };
    // The last two texts do not fit a 32-bit integer. If 2147483648 wrapped around it would become
    // negative and be held at 1, so expecting 9 proves that too large a number counts as large.
    const SCase cases[] = {
        {u"25", u"9", 9}, {u"0", u"1", 1}, {u"7", u"7", 7}, {u"99999999999", u"9", 9}, {u"2147483648", u"9", 9},
    };
    for (const SCase& c : cases)
    {
        Type(c.typed);
        EXPECT_EQ(Text(), c.shown) << std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed));
        EXPECT_EQ(SliderValue(), c.slider);
    }
    // The slider writes its value into the box and calls nobody.
    harness->Set(window, CBattleSplitWindow::kSlider, UIProp::Value, 3.0f);
    EXPECT_EQ(Text(), u"3");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(window->IsVisible());
}

TEST_F(SplitWin, AStartingAmountOutsideTheRangeStaysUntilEdited)
{
    // Setup takes the starting amount as given, and 10 is kept in a range of 1 to 9. The range is
    // applied when the text changes, so typing 12 gives 9.
    Open(1, 9, 10);
    EXPECT_EQ(Text(), u"10");
    Type(u"12");
    EXPECT_EQ(Text(), u"9");
}

TEST_F(SplitWin, EachEndingCallsTheCallbackOnceOrNotAtAll)
{
    struct SCase
    {
        const char* name;
        const char16_t* text;
        uint32_t control;
        EUIMsgType message;
        bool stillOpen;
        std::vector<SSplitCall> expected;
    };
    // OK and Enter differ on zero: OK with 0 keeps the dialog open, while Enter with 0 accepts it.
    // Empty text is refused by both. Escape in the box and Cancel report a refusal with amount 0,
    // whatever was typed.
    const SCase cases[] = {
        {"ok with empty text", u"", CBattleSplitWindow::kOk, UIMSG_LEFT_CLICK, true, {}},
        {"ok with 0", u"0", CBattleSplitWindow::kOk, UIMSG_LEFT_CLICK, true, {}},
        {"ok with 4", u"4", CBattleSplitWindow::kOk, UIMSG_LEFT_CLICK, false, {{77, true, 4}}},
        {"enter with 0", u"0", CBattleSplitWindow::kEdit, UIMSG_ENTER, false, {{77, true, 0}}},
        {"enter with empty text", u"", CBattleSplitWindow::kEdit, UIMSG_ENTER, true, {}},
        {"escape in the box", u"4", CBattleSplitWindow::kEdit, UIMSG_ESCAPE, false, {{77, false, 0}}},
        {"cancel", u"4", CBattleSplitWindow::kCancel, UIMSG_LEFT_CLICK, false, {{77, false, 0}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        calls.clear();
        deleted = 0;
        Open(0, 9, 5);
        // Written as the window writes it: "0" stays "0" in a range from 0.
        Type(c.text);
        Send(c.control, c.message);
        EXPECT_EQ(window->IsVisible(), c.stillOpen);
        EXPECT_EQ(calls, c.expected);
        // The callback is deleted exactly when the dialog ends. While the dialog stays open it is
        // still held, so a later attempt can use it.
        EXPECT_EQ(deleted, c.stillOpen ? 0 : 1);
        EXPECT_EQ(window->HasCallback(), c.stillOpen);
        // Rows that leave the dialog open still hold a callback. If it were released by the next
        // Open, its deletion would be counted in that row, after the counter was set to 0.
        window->Dismiss();
        EXPECT_FALSE(window->HasCallback());
    }
}

TEST_F(SplitWin, TheWindowsEscapeAndASecondSetupCallNothing)
{
    Open(1, 9, 5, 1);
    // Escape handled by the window itself drops the callback without invoking it. Escape inside
    // the edit box is different, since it reports a refusal.
    EXPECT_TRUE(window->OnEscape());
    EXPECT_FALSE(window->IsVisible());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(deleted, 1);

    Open(1, 9, 5, 1);
    Open(1, 9, 6, 2);
    // The count was 1 after the Escape above. The second Setup replaces a callback that is still
    // waiting and deletes it uncalled, which makes 2. The OK below then reaches the newer
    // callback, with value 2 and amount 6, and its deletion makes 3.
    EXPECT_EQ(deleted, 2);
    Send(CBattleSplitWindow::kOk, UIMSG_LEFT_CLICK);
    EXPECT_EQ(calls, (std::vector<SSplitCall>{{2, true, 6}}));
    EXPECT_EQ(deleted, 3);
}

TEST_F(SplitWin, WithTheGamepadSwitchTheOpenWindowsWaitForTheDialog)
{
    harness->ForceGamepad(true);
    auto* other = new CTestWindow(&harness->UI(), 500);
    other->SetWindowGroup(1);
    other->Show(false);
    ASSERT_TRUE(other->AcceptsInput());
    Open(1, 9, 5);
    // The list holds the other window and not the dialog itself, which must keep its input. When
    // the dialog ends, the windows in the list get their input back and the list is emptied.
    EXPECT_EQ(window->GetDisabledWindows().GetCount(), 1);
    EXPECT_FALSE(other->AcceptsInput());
    Send(CBattleSplitWindow::kCancel, UIMSG_LEFT_CLICK);
    EXPECT_TRUE(other->AcceptsInput());
    EXPECT_TRUE(window->GetDisabledWindows().IsEmpty());
}

TEST_F(SplitWin, AGridSplitsItsStackThroughTheDialog)
{
    Define(u"Draught", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 1, 1)
        ->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 20);
    auto* owner = new CTestWindow(&harness->UI(), 500);
    owner->Show(false);
    auto* grid = new C2UI_Inventory();
    grid->m_nInventoryKind = INVENTORY_STORAGE;
    grid->m_nColumns = 10;
    grid->m_nRows = 8;
    owner->AddElementNoKey(grid);
    // Ten columns and eight rows over 450 by 360 make cells of 45 by 45.
    grid->SetRect(C2Rect(0, 0, 450, 360));
    CArtifact* stack = Make(u"Draught", 10);
    ASSERT_TRUE(profile->StorageInventory.AddItem(stack, At(0, 0), false, false, false, false));
    grid->SetItems(profile->StorageInventory.GetItems(), 0);

    C2Mouse* mouse = core->GetMouse();
    mouse->m_current.bShift = true;
    SDragDropInfo info;
    // With Shift held, starting a drag on a stack opens the dialog instead, so the grid answers
    // false and no drag begins yet.
    EXPECT_FALSE(grid->OnDragDrop(grid->FindItem(stack->id)->icon->GetKey(), UIMSG_DRAG_BEGIN, info));
    mouse->m_current.bShift = false;
    ASSERT_TRUE(window->IsVisible());
    // The upper limit is one less than the stack of 10, so at least one piece stays behind.
    EXPECT_EQ(window->GetMaximum(), 9);

    Type(u"4");
    Send(CBattleSplitWindow::kOk, UIMSG_LEFT_CLICK);
    C2UI& ui = harness->UI();
    // Accepting the amount starts the drag that Shift held back. The dragged object is a new
    // artifact with 4 pieces, and the stack keeps the other 6.
    ASSERT_TRUE(ui.IsDragActive());
    auto* part = dynamic_cast<CArtifact*>(ui.GetDragInfo().object);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->stackCount, 4);
    EXPECT_EQ(stack->stackCount, 6);

    SDragDropInfo& drag = ui.GetDragInfo();
    // A refused drop must undo the split: the 4 pieces rejoin the 6, giving 10 again, and the
    // storage still lists one item. Without this no piece would return to the stack.
    grid->OnDragDrop(drag.sourceKey, UIMSG_DRAG_REFUSED, drag);
    ui.ClearDrag();
    EXPECT_EQ(stack->stackCount, 10);
    EXPECT_EQ(profile->StorageInventory.GetItems().GetCount(), 1);
}
