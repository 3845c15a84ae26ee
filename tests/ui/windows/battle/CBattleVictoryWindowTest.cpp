// The victory banner: built hidden with its picture and word, and a death
// (the one event it listens to) leaves it as it is.
#include "ui/windows/battle/CBattleVictoryWindow.h"

#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "tests/support/UIHarness.h"
#include "tests/ui/windows/lair/LairWindowTexts.h"
#include "ui/C2UIElement.h"

#include <gtest/gtest.h>

#include <string>

TEST(VictoryBanner, BuiltHiddenAndADeathChangesNothing)
{
    CEventHandler::ClearAll();
    CLairWindowTexts texts("<battle><GUI><Victory><eng>Victory!</eng></Victory></GUI></battle>");
    UIHarness harness;
    auto* banner = new CBattleVictoryWindow(&harness.UI(), 58);

    EXPECT_FALSE(banner->IsVisible());
    EXPECT_EQ(banner->GetAnchor(), 12u);
    float x = 806.0f;
    float y = 0.0f;
    C2UI::LayoutToScreen(x, y, 12);
    EXPECT_EQ(banner->GetScreenX(), std::trunc(x));
    EXPECT_EQ(banner->GetScreenY(), std::trunc(y));
    C2UIElement* picture = banner->ElementAt(0);
    C2UIElement* word = banner->ElementAt(1);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(picture->GetLayoutRect(), C2Rect(25, 20, 333, 136));
    // 358 x 158 about the window's point (the text keeps its own inset from the corner).
    EXPECT_EQ(word->GetLayoutRect().right - word->GetLayoutRect().left, 358);
    EXPECT_EQ(word->GetLayoutRect().bottom - word->GetLayoutRect().top, 158);
    EXPECT_EQ(std::u16string(word->GetText()), u"Victory!");

    EXPECT_TRUE(CEventHandler::Registry().Contains(static_cast<E2Event>(24)));
    CEventHandler::RaiseEvent(static_cast<E2Event>(24), 7);
    EXPECT_FALSE(banner->IsVisible());
    EXPECT_EQ(std::u16string(word->GetText()), u"Victory!");
    CEventHandler::ClearAll();
}
