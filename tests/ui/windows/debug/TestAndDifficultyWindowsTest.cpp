// The widget test window (its clock and the values it sends, the animation,
// unit picture and clip switches, the key filter) and the difficulty window
// (five buttons with their texts, an empty click, Escape hides).
#include "ui/windows/debug/C2MenuDifficultyWindow.h"
#include "ui/windows/debug/C2TestWindow.h"

#include "foundation/HashName.h"
#include "platform/VirtualKeys.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"

#include <gtest/gtest.h>

#include <string>

// Five steps of 2500 ms add up to 12500 and must leave 2500, so the clock wraps by keeping the
// remainder and does not restart from zero. At that point the gear has made half a turn.
TEST(TestWindow, ClockWrapsAndTurnsThePaneGear)
{
    UIHarness harness;
    auto* window = new C2TestWindow(&harness.UI(), 200);
    EXPECT_FALSE(window->IsVisible());
    // The window updates while hidden too.
    for (int32_t i = 0; i < 5; ++i)
        window->Update(2500.0f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(window->GetClock(), 2500.0f);
    auto* gear = dynamic_cast<C2UIImage*>(harness.Element(window, C2TestWindow::kPaneGear));
    ASSERT_NE(gear, nullptr);
    EXPECT_NEAR(gear->GetRotation(), 3.14159265f, 1e-5f);

    // One huge step still lands inside the period.
    window->Update(1.0e9f + 250.0f, nullptr, nullptr);
    // Near 1e9 a float moves in steps of 64, so the added 250 becomes 256 and the exact remainder
    // is not worth checking. The range is: taking the period off just once would leave the clock
    // far above it.
    EXPECT_GE(window->GetClock(), 0.0f);
    EXPECT_LT(window->GetClock(), C2TestWindow::kClockPeriod);
}

TEST(TestWindow, SwitchesAlternateAndTheKeyFilterTakesThreeKeys)
{
    UIHarness harness;
    auto* window = new C2TestWindow(&harness.UI(), 200);
    const uint32_t footmen = HashName(u"footmen");
    const uint32_t breakshields = HashName(u"breakshields");
    // The first switch gives footmen, and the third returns to it, so two pictures take turns.
    const uint32_t expected[] = {footmen, breakshields, footmen};
    for (uint32_t key : expected)
    {
        window->SwitchUnitPicture();
        EXPECT_EQ(window->GetUnitPictureKey(), key);
    }
    // Each toggle returns the state it has just reached. The second clip starts from off although
    // the first has been switched twice, so the two are independent.
    EXPECT_TRUE(window->ToggleFirstVideo());
    EXPECT_FALSE(window->ToggleFirstVideo());
    EXPECT_TRUE(window->ToggleSecondVideo());
    for (uint64_t key : {70u, 71u, 73u})
        EXPECT_TRUE(C2TestWindow::IsFilteredKey(key));
    // 72 lies between the accepted 71 and 73, so the filter tests single keys and not a range.
    for (uint64_t key : {69u, 72u, 74u, 0u})
        EXPECT_FALSE(C2TestWindow::IsFilteredKey(key));

    // The window starts hidden and is opened first; otherwise the check after the close click
    // would pass without the click doing anything.
    window->Show(false);
    harness.Send(window, C2TestWindow::kClose, UIMSG_LEFT_CLICK);
    EXPECT_FALSE(window->IsVisible());
}

TEST(DifficultyWindow, FiveButtonsWithTextsAndEscapeHides)
{
    UIHarness harness;
    auto* window = new C2MenuDifficultyWindow(&harness.UI(), 201);
    EXPECT_FALSE(window->IsVisible());
    // No text table is set up in this test, and the labels are expected to show the text keys
    // themselves.
    const char16_t* names[] = {u"menu.difficulty.easy.name", u"menu.difficulty.normal.name",
                               u"menu.difficulty.hard.name", u"menu.difficulty.veryhard.name",
                               u"menu.difficulty.impossible.name"};
    for (uint32_t i = 0; i < 5; ++i)
    {
        C2UIElement* button = harness.Element(window, C2MenuDifficultyWindow::kFirstButton + i);
        ASSERT_NE(button, nullptr);
        auto* icon = dynamic_cast<C2UIIcon*>(button);
        ASSERT_TRUE(icon != nullptr && icon->GetLabel() != nullptr);
        EXPECT_EQ(std::u16string(icon->GetLabel()->GetText()), std::u16string(names[i]));
        // The buttons stand in a column from 72 with a step of 90, so the fifth has its top at 72
        // + 90 * 4 = 432.
        EXPECT_EQ(button->GetLayoutRect().top, static_cast<int32_t>(72 + 90 * i));
    }
    // The argument does not mean visibility: Show(false) opens the window, as the check after the
    // click confirms.
    window->Show(false);
    // The click changes nothing; Escape is used and hides.
    harness.Send(window, 3, UIMSG_LEFT_CLICK);
    EXPECT_TRUE(window->IsVisible());
    // The key goes in through the harness without naming the window, so the open window has to
    // pick it up from the UI.
    harness.Key(platform::VK_ESCAPE);
    EXPECT_FALSE(window->IsVisible());
}
