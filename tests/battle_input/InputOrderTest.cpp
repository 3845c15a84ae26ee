// The player's input of one frame through the window layer: the keys and
// characters reach the interface as their commands come, the clicks only at
// the frame's interface update; the windows take them in the order made.
#include "tests/support/BattleInputHarness.h"

#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/VideoSystem.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UI.h"
#include "ui/C2UIEditBox.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Letters typed before a click on an edit box, between its press and its
// release, and after it, all in one frame: only those after the release
// find the box holding the keyboard.
TEST(InputOrder, TheLettersAfterAClickInItsFrameGoToTheBoxTheClickFocused)
{
    CBattleInputHarness input;
    CBattleFixture& fixture = input.Fixture();
    CPlayer* own = fixture.AddPlayer();
    fixture.SetLocalPlayer(own);
    fixture.SetHumanPlayer(own);
    input.LookAt(D3DXVECTOR2(500.0f, 500.0f));
    C2UI* ui = fixture.UseUI();
    ui->LoadFonts();
    auto* window = new CTestWindow(ui, 302);
    window->Show(false);
    auto* box = new C2UIEditBox();
    window->AddElement(box, 1);
    box->SetRect(C2Rect(400, 400, 800, 440));
    const C2Rect& rect = box->GetScreenRect();
    input.MoveToPixel((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    input.Frame();
    ASSERT_EQ(std::u16string(box->GetText()), u"");

    input.Type(u"ab");
    input.Press(CBattleInputHarness::kLeft);
    input.Type(u"cd");
    input.Release(CBattleInputHarness::kLeft);
    input.Type(u"Wren");
    input.Frame();
    EXPECT_EQ(std::u16string(box->GetText()), u"Wren");
    EXPECT_EQ(ui->GetHeldInputCount(), 0);

    // In the frames after, a letter goes to the box at once.
    input.Type(u"s");
    input.Frame();
    EXPECT_EQ(std::u16string(box->GetText()), u"Wrens");
}
} // namespace
