// The check box's states, clicks, properties and layout on the harness at
// 1920 x 1080, clicked through the manager's own frame.
#include "app/core/S2GUIRenderData.h"
#include "tests/support/UIHarness.h"
#include "tests/ui/UITestFonts.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Keeps the value of each message posted to it, in order of arrival. The handler is bound to this
// object's address, so it is a member of the fixture and not a local of Make.
struct SCheckMessages
{
    std::vector<uint64_t> states;
    void Post(uint32_t, EUIMsgType, float, const char16_t*, uint64_t value) { states.push_back(value); }
};

// A shown window on the harness, to which each test adds its boxes. Members are built in the order
// they are declared, so m_fonts exists before the harness and is destroyed after it.
class CheckBoxFixture : public testing::Test
{
protected:
    CheckBoxFixture()
    {
        m_harness.UI().LoadFonts();
        m_window = new CTestWindow(&m_harness.UI(), 304);
        m_window->Show(false);
    }

    // Adds a box under the next free index, so one test can make several in the same window. They
    // all get the same rectangle.
    C2UICheckBox* Make(const char16_t* label = u"Label")
    {
        auto* box = new C2UICheckBox();
        m_window->AddElement(box, ++m_nIndex);
        // The rectangle has to come first: SetRect brings the defaults back and would wipe a font
        // or label given earlier.
        box->SetRect(C2Rect(100, 100, 400, 130));
        box->SetFont(16, UIFONT_TEXT, 0, 0);
        box->SetCheckLabel(label);
        box->SetMessageHandler(UIMSG_VALUE_CHANGED,
                               new C2FuncPostHFSpec<SCheckMessages>(&m_messages, &SCheckMessages::Post));
        return box;
    }

    // Clicks 5 pixels inside the left edge at half height. It uses the screen rectangle because
    // the harness takes mouse positions in screen pixels.
    void ClickOn(C2UICheckBox* box)
    {
        const C2Rect& r = box->GetScreenRect();
        m_harness.Click(static_cast<float>(r.left + 5), static_cast<float>(r.top + r.bottom) / 2.0f);
    }

    UITestFonts m_fonts;
    UIHarness m_harness;
    CTestWindow* m_window = nullptr;
    uint32_t m_nIndex = 0;
    SCheckMessages m_messages;
};
} // namespace

TEST_F(CheckBoxFixture, ClicksCycleTwoOrThreeStates)
{
    struct Case
    {
        bool threeStates;
        std::vector<uint64_t> states;
    };
    // Two states alternate between 1 and 0. Three states run 1, 2, 0 and begin again, so the
    // fourth click gives 1.
    for (const Case& c : {Case{false, {1, 0, 1, 0}}, Case{true, {1, 2, 0, 1}}})
    {
        C2UICheckBox* box = Make();
        box->SetProperty(UIProp::CheckMode, 0.0f, nullptr, c.threeStates ? 1 : 0);
        // Both boxes report to the same recorder, so what came before the clicks is dropped.
        m_messages.states.clear();
        std::vector<uint64_t> seen;
        for (int32_t i = 0; i < 4; ++i)
        {
            ClickOn(box);
            seen.push_back(static_cast<uint64_t>(box->GetState()));
        }
        EXPECT_EQ(seen, c.states);
        // Each click must post exactly one message, and its value is the new state.
        EXPECT_EQ(m_messages.states, c.states);
        EXPECT_EQ(box->GetShownPicture(), box->GetPicture(box->GetState()));
        // The next box lies in the same rectangle, so this one is hidden to keep it away from the
        // clicks meant for the other.
        box->SetVisible(false);
    }
}

// State 2 exists only with three states. When the mode is turned off the box must fall back to
// state 0, and its picture must follow.
TEST_F(CheckBoxFixture, TurningThreeStatesOffLeavesTheIndeterminateState)
{
    C2UICheckBox* box = Make();
    box->SetProperty(UIProp::CheckMode, 0.0f, nullptr, 1);
    box->SetProperty(UIProp::Value, 0.0f, nullptr, 2);
    // No state is negative, so a read that left the variable alone would show up.
    float state = -1.0f;
    box->GetProperty(16, &state, nullptr, 0, nullptr);
    EXPECT_EQ(state, 2.0f);
    box->SetProperty(UIProp::CheckMode, 0.0f, nullptr, 0);
    box->GetProperty(16, &state, nullptr, 0, nullptr);
    EXPECT_EQ(state, 0.0f);
    EXPECT_EQ(box->GetShownPicture(), box->GetPicture(0));
}

TEST_F(CheckBoxFixture, ANotClickableBoxIgnoresClicksAndKeepsItsColour)
{
    C2UICheckBox* box = Make();
    // The normal and the hover colour differ, so the colour that is drawn tells which of the two
    // the box chose.
    box->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFF102030u);
    box->SetHoverTextColour(0xFFFFFF00u);
    box->SetProperty(UIProp::CheckSecondFlag, 0.0f, nullptr, 0);
    ClickOn(box);
    EXPECT_EQ(box->GetState(), 0);
    EXPECT_TRUE(m_messages.states.empty());
    // The box ignores the click but still notices the pointer. The unchanged colour below is
    // therefore due to the flag, not to a missed hover.
    EXPECT_TRUE(box->IsHovered());
    // Draws the window and looks for the label among the drawn items by its text. The mask strips
    // the alpha, so 0xFF102030 comes back as 0x102030, and -1 cannot be mistaken for a colour.
    auto labelColour = [&]() -> int64_t {
        auto frame = m_harness.DrawWindow(m_window);
        const auto& items = UIHarness::Items(*frame);
        for (int32_t i = 0; i < items.GetCount(); ++i)
        {
            if (items[i]->pText != nullptr && items[i]->pText->Equals(u"Label"))
                return items[i]->nColor & 0xFFFFFF;
        }
        return -1;
    };
    EXPECT_EQ(labelColour(), 0x102030);
    box->SetProperty(UIProp::CheckSecondFlag, 0.0f, nullptr, 1);
    // The pointer has not moved since the click, so the hover colour appears as soon as the flag
    // is back.
    EXPECT_EQ(labelColour(), 0xFFFF00);
}

TEST_F(CheckBoxFixture, SetRectBringsTheDefaultsBackAndThePictureMayStandRight)
{
    C2UICheckBox* box = Make();
    box->SetCheckedImage(u"UI\\Custom\\Tick.tga");
    box->SetRect(C2Rect(100, 100, 400, 130));
    // The second SetRect cleared the label, which is why the font and the label are given again
    // below.
    EXPECT_EQ(C2String(box->GetText()), C2String(u""));
    ASSERT_NE(box->GetPicture(1), nullptr);

    box->SetFont(16, UIFONT_TEXT, 0, 0);
    box->SetCheckLabel(u"Right");
    // False puts the picture at the right end. The box is 30 high and the picture 30 wide, so it
    // takes 370 to 400 and the label starts at the left edge, 100.
    box->SetCheckMode(false);
    const C2Rect& picture = box->GetShownPicture()->GetLayoutRect();
    EXPECT_EQ(picture.right, 400);
    EXPECT_EQ(picture.left, 370);
    EXPECT_EQ(box->GetLabel()->GetLayoutRect().left, 100);
    box->SetCheckMode(true);
    EXPECT_EQ(box->GetShownPicture()->GetLayoutRect().left, 100);
    // With the picture at 100 to 130 the label begins at 140, which leaves a gap of 10.
    EXPECT_EQ(box->GetLabel()->GetLayoutRect().left, 140);
}
