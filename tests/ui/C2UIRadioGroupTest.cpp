// The radio group's exclusive choice over check boxes on the harness at
// 1920 x 1080: selection, disabled and withdrawn options, clicks.
#include "tests/support/UIHarness.h"
#include "tests/ui/UITestFonts.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIRadioGroup.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Exercises an exclusive choice among three check boxes, by key and by mouse, and records the keys
// announced on each change. The fixture puts a group and its boxes in one window and offers the
// boxes under keys 10, 11 and 12. A test then changes the selection or an option's standing and
// compares three things: the selected key, the boxes' states and the recorded messages. A key of
// -1 stands for no selection throughout.
struct SRadioMessages
{
    std::vector<int64_t> keys;
    void Post(uint32_t, EUIMsgType, float, const char16_t*, uint64_t value)
    {
        keys.push_back(static_cast<int64_t>(value));
    }
};

class RadioGroupFixture : public testing::Test
{
protected:
    RadioGroupFixture()
    {
        m_harness.UI().LoadFonts();
        m_window = new CTestWindow(&m_harness.UI(), 305);
        m_window->Show(false);
        m_group = new C2UIRadioGroup();
        // Control indices are handed out in order, so the group is 1 and the boxes are 2, 3 and 4.
        // The removal by index further down relies on this.
        m_window->AddElement(m_group, ++m_nIndex);
        m_group->SetRect(C2Rect(100, 100, 500, 300));
        m_group->SetMessageHandler(UIMSG_VALUE_CHANGED,
                                   new C2FuncPostHFSpec<SRadioMessages>(&m_messages, &SRadioMessages::Post));
        for (int32_t i = 0; i < 3; ++i)
        {
            auto* box = new C2UICheckBox();
            m_window->AddElement(box, ++m_nIndex);
            box->SetRect(C2Rect(0, 40 * i, 300, 40 * i + 30)); // relative to the group
            box->SetFont(16, UIFONT_TEXT, 0, 0);
            box->SetCheckLabel(u"Option");
            m_boxes.push_back(box);
            // Keys are separate from control indices: box 0 has key 10 and index 2.
            m_group->AddOption(box, 10 + i);
        }
    }

    // Lists the box states in creation order: 0 is not chosen, 1 is chosen, and 2 is
    // indeterminate, shown while the group has no selection.
    std::vector<int32_t> States() const
    {
        std::vector<int32_t> states;
        for (C2UICheckBox* box : m_boxes)
            states.push_back(box->GetState());
        return states;
    }

    // Members are constructed in this order and destroyed in reverse, so the fonts exist before
    // the harness and outlast it.
    UITestFonts m_fonts;
    UIHarness m_harness;
    CTestWindow* m_window = nullptr;
    C2UIRadioGroup* m_group = nullptr;
    std::vector<C2UICheckBox*> m_boxes;
    uint32_t m_nIndex = 0;
    SRadioMessages m_messages;
};
} // namespace

TEST_F(RadioGroupFixture, NothingSelectedShowsEveryOptionIndeterminate)
{
    EXPECT_EQ(m_group->GetSelectedKey(), -1);
    EXPECT_EQ(States(), (std::vector<int32_t>{2, 2, 2}));
    EXPECT_EQ(m_boxes[1]->GetLayoutRect().top, 140); // moved by the group's corner
    // The key travels in the last argument; the float plays no part in the choice.
    m_group->SetProperty(UIProp::Value, 0.0f, nullptr, 11);
    EXPECT_EQ(States(), (std::vector<int32_t>{0, 1, 0}));
    float key = 0.0f;
    m_group->GetProperty(16, &key, nullptr, 0, nullptr);
    EXPECT_EQ(key, 11.0f);
    EXPECT_EQ(m_messages.keys, (std::vector<int64_t>{11}));
}

TEST_F(RadioGroupFixture, SelectingADisabledOrWithdrawnOptionLeavesNoSelection)
{
    struct Case
    {
        uint32_t property;
    };
    for (const Case& c : {Case{UIProp::OptionEnabledByKey}, Case{UIProp::OptionAvailableByKey}})
    {
        m_group->SetProperty(c.property, 1.0f, nullptr, 12);
        m_group->SelectByKey(10);
        // Selecting key 10 posts a message of its own, which is dropped here so that the list
        // holds just what follows.
        m_messages.keys.clear();
        m_group->SetProperty(c.property, 0.0f, nullptr, 12);
        m_group->SelectByKey(12);
        EXPECT_EQ(m_group->GetSelectedKey(), -1);
        // Asking for an unusable option does not keep the old choice of 10. The selection is
        // cleared, and that is announced once as -1.
        EXPECT_EQ(m_messages.keys, (std::vector<int64_t>{-1}));
        EXPECT_EQ(States(), (std::vector<int32_t>{2, 2, 2}));
        // Makes option 12 usable again, so the second property is tested without the first one's
        // effect.
        m_group->SetProperty(c.property, 1.0f, nullptr, 12);
    }
}

TEST_F(RadioGroupFixture, AnOptionIsAddedOnceAndWithdrawnOnesStayHidden)
{
    // The group knows this box already, so the new key 99 adds nothing and the count stays at
    // three.
    m_group->AddOption(m_boxes[0], 99);
    EXPECT_EQ(m_group->GetOptionCount(), 3);
    m_group->SetProperty(UIProp::OptionAvailableByKey, 0.0f, nullptr, 11);
    EXPECT_FALSE(m_boxes[1]->IsVisible());
    m_group->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
    // The last argument carries the new visibility. Hiding and showing the whole group must not
    // bring back box 1, which was withdrawn by key.
    m_group->SetProperty(UIProp::Visible, 0.0f, nullptr, 1);
    EXPECT_TRUE(m_boxes[0]->IsVisible());
    EXPECT_FALSE(m_boxes[1]->IsVisible());
    EXPECT_TRUE(m_boxes[2]->IsVisible());
}

TEST_F(RadioGroupFixture, AClickSelectsItsOptionAndAFreedOptionLeavesTheGroup)
{
    const C2Rect& r = m_boxes[2]->GetScreenRect();
    m_harness.Click(static_cast<float>(r.left + 5), static_cast<float>(r.top + r.bottom) / 2.0f);
    EXPECT_EQ(m_group->GetSelectedKey(), 12);
    EXPECT_EQ(States(), (std::vector<int32_t>{0, 0, 1}));

    // A freed option takes itself out of the group's children, and so out of the options.
    m_window->RemoveElement(4);
    // Drops the pointer to the freed box, so that nothing here reads through it afterwards.
    m_boxes.pop_back();
    m_harness.Frame();
    EXPECT_EQ(m_group->GetOptionCount(), 2);
    // The freed option was the selected one, key 12, so the selection goes with it.
    EXPECT_EQ(m_group->GetSelectedKey(), -1);
    m_group->RemoveOptionByKey(10);
    EXPECT_EQ(m_group->GetOptionCount(), 1);
    EXPECT_EQ(m_group->GetKeyAt(0), 11);
}
