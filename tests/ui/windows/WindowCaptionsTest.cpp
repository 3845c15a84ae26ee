// What a player reads of the windows: a text element draws nothing until it
// has a font, so every word a built window puts on an element (a label, a
// button's caption, a value) has one to be drawn with. A button given a
// caption but no caption style is a blank bar with its tooltip the only words.
#include "tests/support/UIHarness.h"
#include "tests/ui/windows/support/BuiltWindowSets.h"
#include "ui/C2UI.h"
#include "ui/C2UIText.h"
#include "ui/C2Window.h"
#include "ui/WindowMakers.h"
#include "ui/windows/WindowFactory.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Narrow(const char16_t* text)
{
    std::string narrow;
    for (; text != nullptr && *text != 0; ++text)
        narrow += static_cast<char>(*text < 0x80 ? *text : '?');
    return narrow;
}

// Each text element below the element, the element first, that holds words but no font.
void CollectFontless(C2UIElement& element, uint32_t windowId, uint32_t index, int32_t depth, std::string& out)
{
    if (depth > 16)
        return;
    if (auto* text = dynamic_cast<C2UIText*>(&element);
        text != nullptr && text->GetText() != nullptr && *text->GetText() != 0 && text->GetFontType() == UIFONT_NONE)
        out += "window " + std::to_string(windowId) + ", element " + std::to_string(index) + ": \"" +
               Narrow(text->GetText()) + "\"\n";
    for (int32_t i = 0; i < element.GetChildCount(); ++i)
        if (C2UIElement* child = element.GetChild(i))
            CollectFontless(*child, windowId, index, depth + 1, out);
}
} // namespace

TEST(WindowCaptions, EveryWordABuiltWindowShowsHasAFontToBeDrawnWith)
{
    for (const SBuiltWindowSet& c : kBuiltWindowSets)
    {
        SCOPED_TRACE(c.name);
        CMainCore::DestroyInstance();
        UIHarness harness;
        harness.ForceGamepad(c.gamepad);
        RegisterGameWindows();
        const A2Array<C2Window*> windows = CreateWindowSet(&harness.UI(), c.set);
        ASSERT_GT(windows.GetCount(), 0);
        std::string fontless;
        int32_t texts = 0;
        for (int32_t w = 0; w < windows.GetCount(); ++w)
        {
            C2Window* window = windows[w];
            const A2Array<uint32_t> ids = window->GetElementIds();
            for (int32_t i = 0; i < ids.GetCount(); ++i)
                if (C2UIElement* element = window->FindElement(ids[i]))
                {
                    ++texts;
                    CollectFontless(*element, window->GetWindowId(), harness.UI().GetElementKey(ids[i]) & 0xFFFFu, 0,
                                    fontless);
                }
        }
        EXPECT_GT(texts, 10) << "the windows' elements are walked";
        EXPECT_TRUE(fontless.empty()) << "words without a font to draw them:\n" << fontless;
    }
    CMainCore::DestroyInstance();
}
