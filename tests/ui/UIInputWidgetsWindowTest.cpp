// An edit box and a list box in one window on the harness at 1920 x 1080,
// driven through the manager's own input: clicks, typed characters, keys and
// the headless clipboard.
#include "platform/Clipboard.h"
#include "platform/KeyState.h"
#include "platform/VideoSystem.h"
#include "platform/VirtualKeys.h"
#include "render/deferred/C2FontHelper.h"
#include "tests/support/UIHarness.h"
#include "tests/ui/UITestFonts.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2UIListBox.h"

#include <gtest/gtest.h>

#include <string>

TEST(UIInputWidgetsWindow, ClicksKeysAndTheClipboardReachTheWidgets)
{
    platform::InitVideo(platform::VideoBackendKind::Headless);
    platform::ResetKeyState();
    UITestFonts fonts;
    UIHarness harness;
    harness.UI().LoadFonts();
    auto* window = new CTestWindow(&harness.UI(), 309);
    window->Show(false);
    auto* edit = new C2UIEditBox();
    window->AddElement(edit, 1);
    edit->SetRect(C2Rect(100, 100, 500, 140));
    edit->SetProperty(UIProp::Text, 0.0f, u"hello", 0);
    auto* list = new C2UIListBox();
    window->AddElement(list, 2);
    list->SetRect(C2Rect(100, 200, 500, 400));
    list->SetFont(16, UIFONT_TEXT, 0, 0);
    for (const char16_t* line : {u"one", u"two", u"three"})
        list->AddLine(line, 0);

    const bool off = false;
    auto type = [&](char16_t c) {
        harness.UI().HandleInput(258, c, 0, &off, &off, &off);
        harness.Frame();
    };

    // A click into the unfocused box selects everything; typing replaces it.
    const C2Rect& e = edit->GetScreenRect();
    harness.Click(static_cast<float>(e.left + 20), static_cast<float>(e.top + e.bottom) / 2.0f);
    ASSERT_TRUE(edit->HasSelection());
    type(u'a');
    type(u'b');
    EXPECT_EQ(edit->GetTextUnits(), u"ab");

    // Home, then Shift+End select the text; Ctrl+C copies it.
    harness.Key(platform::VK_HOME);
    platform::SetKeyDown(platform::VK_SHIFT, true);
    harness.Key(platform::VK_END);
    platform::SetKeyDown(platform::VK_SHIFT, false);
    platform::SetKeyDown(platform::VK_CONTROL, true);
    platform::SetKeyDown(platform::VK_LCONTROL, true);
    harness.Key('C');
    platform::ResetKeyState();
    std::u16string copied;
    ASSERT_TRUE(platform::GetClipboardText(copied));
    EXPECT_EQ(copied, u"ab");

    // A click on the list's second row takes the focus from the box and selects it; Down moves on.
    const float rowHeight = list->GetRowHeight(0);
    C2Rect content(0, 0, 0, 0);
    list->GetContentRect(content, 0);
    harness.Click(static_cast<float>(content.left + 5), list->GetRowTop(1) + rowHeight / 2.0f);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    type(u'z');
    EXPECT_EQ(edit->GetTextUnits(), u"ab"); // the box lost the focus to the click elsewhere
    harness.Key(platform::VK_DOWN);
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    platform::ShutdownVideo();
}
