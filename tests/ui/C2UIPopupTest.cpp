// The popup: tooltip wrapping, its frame, its place near the pointer and the
// manager's row of popups.
#include "tests/support/UIHarness.h"
#include "tests/ui/UITestFonts.h"
#include "ui/C2UIPopup.h"
#include "ui/C2UIText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Wraps, builds, places and draws tooltip popups, comparing exact line lengths, fonts and pixel
// positions. Popups under test come from three sources: a bare object, an owner element whose
// SetTooltip makes one that GetTooltip returns, or several registered directly with the manager.
// Text goes in through SetTooltipText and is laid out by RebuildIfSet, which must run before
// lines, text box or size are read. The row tests skip layout and set screen rectangles by hand,
// so the manager's arithmetic can be checked with round numbers.
std::u16string Units(const C2String& text)
{
    return text.GetBuffer() != nullptr ? std::u16string(text.GetBuffer()) : std::u16string();
}

// Builds the input as a plain u16string first, then copies it once into a C2String. A count of
// zero gives an empty string.
C2String Repeated(const char16_t* piece, int count)
{
    std::u16string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return C2String(text.c_str());
}
} // namespace

TEST(Popup, BreaksLinesPastFortyCharactersAtSpaces)
{
    A2Array<int32_t> ordinals;
    // The input has 100 characters with spaces at 4, 9, 14 and so on. The first space past forty
    // characters is at 44, the next break falls at 89, and ten characters remain: 44 + 1 + 44 + 1
    // + 10 = 100.
    const C2String wrapped = FindCharacterCountBreaks(Repeated(u"abcd ", 20), 40, ordinals);
    std::vector<size_t> lengths;
    size_t start = 0;
    const std::u16string text = Units(wrapped);
    // Runs one step past the last character, so the final line, which has no newline after it, is
    // measured too.
    for (size_t i = 0; i <= text.size(); ++i)
    {
        if (i == text.size() || text[i] == u'\n')
        {
            lengths.push_back(i - start);
            start = i + 1;
        }
    }
    EXPECT_EQ(lengths, (std::vector<size_t>{44, 44, 10}));
    ASSERT_EQ(ordinals.GetCount(), 2);
    // Ordinals number the spaces from zero: the space at 44 is number 8 and the one at 89 is
    // number 17.
    EXPECT_EQ(ordinals[0], 8);
    EXPECT_EQ(ordinals[1], 17);
    // Tags do not count: the breaks land on the same spaces of the marked-up text.
    const C2String marked = BreakLinesByCharacterCount(C2String(u"[ff0000ff]") + Repeated(u"abcd ", 20), 40);
    // The tag takes ten units of the string, so the break expected at 44 in the plain text sits at
    // 54 here.
    EXPECT_EQ(Units(marked).substr(10 + 44, 1), u"\n");
}

TEST(Popup, TakesItsOwnRectangleAndStaysCleanForTheSameText)
{
    UIHarness harness;
    C2UIPopup popup;
    popup.SetRect(C2Rect(300, 300, 900, 900), false);
    // The popup ignores the 600 by 600 rectangle it was handed and starts at its own 50 by 30.
    EXPECT_EQ(popup.GetLayoutRect(), C2Rect(0, 0, 50, 30));
    popup.SetTooltipText(u"hello");
    EXPECT_TRUE(popup.NeedsRebuild());
    popup.RebuildIfSet();
    EXPECT_FALSE(popup.NeedsRebuild());
    // Setting an equal text must not mark the popup for rebuilding, or a tooltip refreshed
    // repeatedly would be laid out again for nothing.
    popup.SetTooltipText(u"hello");
    EXPECT_FALSE(popup.NeedsRebuild());
}

// The text box is made when a text is first laid out: it takes the font the
// popup has by then (the tooltip font given to its owner, or the default).
TEST(Popup, ItsTextBoxTakesThePopupsFontWhenTheTextIsLaidOut)
{
    UIHarness harness;
    struct SCase
    {
        uint32_t chosenSize; // 0: none given
        uint64_t expected;
    };
    const SCase cases[] = {{0, 11}, {16, 16}};
    for (const SCase& c : cases)
    {
        // The chosen size is added to the id, so the two windows get different ids, 300 and 316,
        // in one manager.
        auto* window = new CTestWindow(&harness.UI(), 300 + c.chosenSize);
        auto* owner = new C2UIText();
        window->AddElement(owner, 1);
        owner->SetTooltip(0, 17, nullptr);
        // The font is given after the popup exists but before its text is laid out, which is early
        // enough for the text box to pick it up.
        if (c.chosenSize != 0)
            owner->SetTooltipFont(c.chosenSize, UIFONT_POPUPS, 0, 2);
        auto* popup = static_cast<C2UIPopup*>(owner->GetTooltip());
        popup->SetTooltipText(u"a tip");
        popup->RebuildIfSet();
        ASSERT_NE(popup->GetTextBox(), nullptr) << c.chosenSize;
        uint64_t size = 0;
        popup->GetTextBox()->GetProperty(UIProp::GetFontSize, nullptr, nullptr, 0, &size);
        EXPECT_EQ(size, c.expected) << c.chosenSize;
    }
}

TEST(Popup, NearTheRightEdgeItIsPushedInAndBelowThePointer)
{
    UITestFonts fonts;
    UIHarness harness;
    harness.UI().LoadFonts();
    harness.UI().LoadPopupImages();
    auto* window = new CTestWindow(&harness.UI(), 300);
    window->Show(false);
    auto* owner = new C2UIText();
    window->AddElement(owner, 1);
    owner->SetRect(0, 0, 50, 50);
    owner->SetTooltip(0, 17, nullptr);
    auto* popup = static_cast<C2UIPopup*>(owner->GetTooltip());
    popup->SetRect(C2Rect(), false);
    popup->SetTooltipText(u"[ffaaaaff]A tip[/ffaaaaff] for the edge");
    popup->RebuildIfSet();
    ASSERT_EQ(popup->GetTextLines().GetCount(), 1);
    ASSERT_GE(popup->GetDrawingLines().GetCount(), 3);
    // The width is read from the laid-out popup, so the expected left edge does not depend on the
    // font's measurements.
    const int32_t width = popup->GetScreenRect().right - popup->GetScreenRect().left;
    harness.SendMouseState(1900, 10);
    popup->SetVisible(true);
    harness.UI().SetFrameData(nullptr);
    popup->Draw();
    // With the pointer at 1900, twenty pixels remain to the right, so the popup's right edge is
    // held at 1920.
    EXPECT_EQ(popup->GetScreenRect().left, 1920 - width);
    EXPECT_EQ(popup->GetScreenRect().top, 50);
    EXPECT_FALSE(popup->IsVisible()); // one frame per showing
}

TEST(Popup, TheManagerCentresUnanchoredPopupsOnThePointer)
{
    UIHarness harness;
    std::vector<C2UIPopup*> popups;
    for (int32_t width : {100, 60, 40})
    {
        auto* popup = new C2UIPopup();
        popup->SetScreenRect(C2Rect(0, 20, width, 60));
        popup->SetVisible(true);
        harness.UI().RegisterElement(popup);
        popups.push_back(popup);
    }
    harness.UI().Draw();
    std::vector<float> offsets;
    for (C2UIPopup* popup : popups)
    {
        offsets.push_back(popup->GetOffsetX());
        delete popup;
    }
    // The widths add up to 200, so the row runs from -100 to 100 around the pointer. The offsets
    // are the popups' centres in registration order: -100..0 gives -50, 0..60 gives 30 and 60..100
    // gives 80.
    EXPECT_EQ(offsets, (std::vector<float>{-50.0f, 30.0f, 80.0f}));
}

TEST(Popup, AnAnchoredRowEndsAtTheScreenEdge)
{
    UIHarness harness;
    auto* window = new CTestWindow(&harness.UI(), 300);
    window->Show(false);
    auto* owner = new C2UIDummy();
    window->AddElement(owner, 1);
    owner->SetRect(1800, 100, 1850, 150);
    owner->SetTooltip(0x11, 0x11, nullptr);
    auto* popup = static_cast<C2UIPopup*>(owner->GetTooltip());
    popup->SetScreenRect(C2Rect(0, 20, 300, 60));
    popup->SetVisible(true);
    harness.UI().RegisterElement(popup);
    harness.UI().Draw();
    // A 300 pixel popup starting near the owner's left edge at 1800 would pass the screen edge, so
    // it starts at 1920 - 300 = 1620. Its height on screen follows the owner's top, 100.
    EXPECT_EQ(popup->GetFixedX(), 1620.0f);
    EXPECT_EQ(popup->GetFixedY(), 100.0f);
}
