// The tutorial popup: where a record places it and which frame it draws, its
// closing together with the window it points at (and what the tutorial
// manager then shows), and the check box that switches a group off.
#include "ui/windows/lair/CBattleTutorialWindow.h"

#include "app/core/MainWindowState.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "app/core/S2GUIRenderData.h"
#include "app/main/CMainCore.h"
#include "profile/options/C2Options.h"
#include "quests/CTutorialItem.h"
#include "quests/CTutorialManager.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/UIHarness.h"
#include "tests/ui/windows/lair/LairWindowSounds.h"
#include "tests/ui/windows/lair/LairWindowTexts.h"
#include "ui/C2UI.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
class TutorialPopup : public ::testing::Test
{
protected:
    // The options are a process-wide singleton that the check box writes to. Their values are
    // saved in the initializer list, before the body switches both groups on, and the destructor
    // puts them back.
    TutorialPopup()
        : m_plain(C2Options::GetInstance()->ShowTutorial), m_advanced(C2Options::GetInstance()->ShowAdvancedTutorial)
    {
        // The members are already built when this runs, so whatever the battle's construction left
        // in the handler is dropped along with the remains of earlier tests.
        CEventHandler::ClearAll();
        g_bGamepadEnabled = false;
        auto* control = new CClientGameControl();
        // The client's own id and the user added on the server side must be the same, 1.
        control->SetOwnUserId(1);
        battle.Core()->SetGameControl(control);
        control->CreateServerControl()->GetUsers().GetOrAdd(1).m_UserId = 1;
        ui = battle.UseUI();
        // The ids 8 and 6 are those the tutorial records point at. This window's anchor, 36, is
        // the one the popup is expected to take over when it is placed at window 8.
        target = new CTestWindow(ui, 8);
        target->SetAnchor(36);
        other = new CTestWindow(ui, 6);
        popup = new CBattleTutorialWindow(ui, 66);
        battle.Battle()->AddWindow(popup);
        tutorials = battle.UseTutorials();
        C2Options::GetInstance()->ShowTutorial = true;
        C2Options::GetInstance()->ShowAdvancedTutorial = true;
    }
    ~TutorialPopup() override
    {
        C2Options::GetInstance()->ShowTutorial = m_plain;
        C2Options::GetInstance()->ShowAdvancedTutorial = m_advanced;
        // Runs before the battle member is destroyed; what its destruction still leaves behind is
        // cleared by the next fixture's constructor.
        CEventHandler::ClearAll();
    }

    C2UIElement* Element(uint32_t index) { return popup->ElementAt(index); }
    std::u16string Text(uint32_t index)
    {
        // The control itself must exist, as only its text is checked for null.
        const char16_t* text = Element(index)->GetText();
        return text != nullptr ? std::u16string(text) : std::u16string();
    }
    // The parameters of the posted events of one kind, in posting order.
    static std::vector<uint64_t> Posted(E2Event event)
    {
        std::vector<uint64_t> found;
        for (const auto& posted : CEventHandler::DelayedEvents())
            if (posted.first.event == event)
                found.push_back(posted.first.parameter);
        return found;
    }

    // Declared before the battle, so the texts are in place when it is built and outlive it. A
    // tutorial's title and text are found under its record name, and only the advanced group's
    // caption is given.
    CLairWindowTexts texts{"<Tutorial><new_item><name><eng>A new item</eng></name>"
                           "<desc><eng>Look in the bag</eng></desc></new_item>"
                           "<NoMoreTutorials_advanced><eng>No more advanced</eng></NoMoreTutorials_advanced>"
                           "</Tutorial>"};
    CBattleFixture battle;
    C2UI* ui = nullptr;
    CTestWindow* target = nullptr; // the interface owns the windows
    CTestWindow* other = nullptr;
    CBattleTutorialWindow* popup = nullptr;
    CTutorialManager* tutorials = nullptr;

private:
    bool m_plain;
    bool m_advanced;
};
} // namespace

TEST_F(TutorialPopup, BuiltClosedWithNoTarget)
{
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_FALSE(popup->IsAdvanced());
    EXPECT_EQ(popup->GetTargetWindowId(), 0);
    EXPECT_EQ(popup->GetAnchor(), 17u);
    // The bound is included: every control up to the check box has to exist from construction,
    // before any record is shown.
    for (uint32_t index = 0; index <= CBattleTutorialWindow::kNoMoreTutorials; ++index)
        EXPECT_NE(Element(index), nullptr) << index;
}

TEST_F(TutorialPopup, TheRecordPlacesThePopupAndChoosesItsFrame)
{
    struct Case
    {
        const char* why;
        bool advanced;
        int32_t placement;
        int32_t targetId;
        C2Point point;
        C2Point window;
        uint32_t anchor;
        const char16_t* picture;
        C2Point offset;
    };
    // The popup measures 548 x 268. Centred on (960, 540) it starts at (960 - 274, 540 - 134) =
    // (686, 406); at the right and bottom it starts a full size before the point, and at the left
    // and top on the point itself. The last column is the shift of the controls inside the frame.
    const Case cases[] = {
        {"basic, centred, no target", false, 12, 0, {960, 540}, {686, 406}, 34, u"UI\\Tutorial\\Tutorial.tga",
         {-25, -37}},
        {"advanced, right and bottom of window 8", true, 34, 8, {1700, 1000}, {1700 - 548, 1000 - 268}, 36,
         u"UI\\Tutorial\\Tutorial_jobb_le_piros.tga", {-50, -74}},
        {"basic, left and top of window 8", false, 17, 8, {300, 200}, {300, 200}, 36,
         u"UI\\Tutorial\\Tutorial_bal_fel.tga", {0, 0}},
    };
    for (const Case& c : cases)
    {
        // Leaves only what this case posts, so the check at the end proves that the record was
        // announced exactly once.
        CEventHandler::DelayedEvents().Clear();
        popup->Hide();
        CTutorialItem item(5);
        item.advanced = c.advanced;
        item.anchorFlags = c.placement;
        item.windowId = c.targetId;
        item.point = c.point;
        popup->ShowTutorial(item);

        EXPECT_TRUE(popup->IsVisible()) << c.why;
        EXPECT_EQ(popup->GetAnchor(), c.anchor) << c.why;
        float x = static_cast<float>(c.window.x);
        float y = static_cast<float>(c.window.y);
        // The expected position goes through the same scaling as the window's, with the anchor
        // expected for the case, and is then cut to whole pixels as the window's is.
        C2UI::LayoutToScreen(x, y, c.anchor);
        EXPECT_EQ(popup->GetScreenX(), std::trunc(x)) << c.why;
        EXPECT_EQ(popup->GetScreenY(), std::trunc(y)) << c.why;
        EXPECT_EQ(Element(CBattleTutorialWindow::kPicture)->GetTextureId(), static_cast<int32_t>(HashName(c.picture)))
            << c.why;
        const C2Rect& title = Element(CBattleTutorialWindow::kTitle)->GetLayoutRect();
        // The controls move with the frame picture. In the centred case the title lands at 148 -
        // 25 = 123 and 92 - 37 = 55.
        EXPECT_EQ(title.left, 148 + c.offset.x) << c.why;
        EXPECT_EQ(title.top, 92 + c.offset.y) << c.why;
        const C2Rect& box = Element(CBattleTutorialWindow::kNoMoreTutorials)->GetLayoutRect();
        EXPECT_EQ(box.right, 520 + c.offset.x) << c.why;
        EXPECT_EQ(box.bottom, 248 + c.offset.y) << c.why;
        EXPECT_EQ(popup->GetPartnerWindowId(), static_cast<uint32_t>(c.targetId)) << c.why;
        EXPECT_EQ(Posted(E2EVENT_TUTORIAL_SHOWN), std::vector<uint64_t>{5u}) << c.why;
    }
    // The keys come from the record's name; the advanced group's box says so.
    EXPECT_EQ(Text(CBattleTutorialWindow::kTitle), u"A new item");
    EXPECT_EQ(Text(CBattleTutorialWindow::kText), u"Look in the bag");
}

TEST_F(TutorialPopup, ClosingTheTargetClosesThePopupDropsItsQueueAndShowsTheNext)
{
    tutorials->Reset();
    // The popup is tied to its target, so window 8 must be visible and listed as open before a
    // tutorial pointing at it is shown.
    target->Show(false);
    ui->AddOpenWindow(target);
    tutorials->Show(5); // new_item, at window 8
    ASSERT_EQ(tutorials->GetShown(), 5);
    ASSERT_TRUE(popup->IsVisible());
    // Tutorial 5 is still up, so these three wait in the queue. Two of them point at the window
    // about to close, with the one for window 6 between them, so the removal must skip over an
    // entry that stays.
    tutorials->Show(8);  // new_points, at window 8
    tutorials->Show(2);  // switch_weapons, at window 6
    tutorials->Show(25); // map, at window 8
    CEventHandler::DelayedEvents().Clear();

    // One call sets off the whole chain: the popup closes with its target, the manager drops
    // tutorials 8 and 25 with it, and number 2 is taken from the queue and shown in the same
    // popup.
    target->Hide();

    EXPECT_EQ(Posted(E2EVENT_TUTORIAL_CLOSED), std::vector<uint64_t>{5u}) << "closed once";
    EXPECT_EQ(tutorials->GetShown(), 2) << "window 8's tutorials dropped, window 6's follows";
    EXPECT_TRUE(tutorials->GetQueue().IsEmpty());
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(popup->GetTargetWindowId(), 6);
    EXPECT_EQ(Posted(E2EVENT_TUTORIAL_SHOWN), std::vector<uint64_t>{2u});
    EXPECT_TRUE(tutorials->IsKnownType(8)) << "dropped from the queue, still pending";

    // The close button: the manager hears of it once and nothing else shows.
    CEventHandler::DelayedEvents().Clear();
    // The queue is empty by now, so closing leaves nothing to follow and the shown id returns to
    // 0.
    Element(CBattleTutorialWindow::kClose)->DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_EQ(Posted(E2EVENT_TUTORIAL_CLOSED), std::vector<uint64_t>{2u});
    EXPECT_EQ(tutorials->GetShown(), 0);
}

TEST_F(TutorialPopup, TheTitleTheTextAndTheBoxCaptionAreDrawn)
{
    // The text box shows the rows its screen rectangle holds.
    CMainCore* core = CMainCore::GetInstance();
    // The screen size belongs to the shared core, so the old one is kept and put back once the
    // drawing is done. At 1920 x 1080 the text box has room for its row.
    const int32_t width = core->GetScreenWidth(), height = core->GetScreenHeight();
    core->SetScreenSize(1920, 1080);
    CTutorialItem item(5); // new_item
    item.advanced = true;
    item.anchorFlags = 12;
    item.point = C2Point(960, 540);
    popup->ShowTutorial(item);
    ASSERT_TRUE(popup->IsVisible());

    CGameToGraphicsInterchangeData frame;
    // The frame is a local, so the interface holds its address only for this one draw and is set
    // back to null right after it.
    ui->SetFrameData(&frame);
    popup->DrawWindow();
    ui->SetFrameData(nullptr);
    core->SetScreenSize(width, height);
    std::vector<std::u16string> drawn;
    // Only text entries with a buffer are collected. Their order does not matter, since each
    // expected string is searched for in the whole list.
    for (const S2GUIRenderData* item : frame.GetGUIRenderData())
        if (item->nKind == S2GUIRenderData::kKindText && item->pText != nullptr)
            drawn.emplace_back(item->pText->GetBuffer());
    for (const char16_t* text : {u"A new item", u"Look in the bag", u"No more advanced"})
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::u16string(text)), drawn.end())
            << "not drawn: " << std::string(text, text + std::char_traits<char16_t>::length(text));
}

TEST_F(TutorialPopup, TheBoxSwitchesItsGroupWhileOpenAndThePopupStays)
{
    tutorials->Reset();
    C2UIElement* box = Element(CBattleTutorialWindow::kNoMoreTutorials);
    // Closed: the box changes nothing.
    box->DispatchMessage(nullptr, UIMSG_VALUE_CHANGED, 0.0f, nullptr, 1);
    EXPECT_TRUE(C2Options::GetInstance()->ShowTutorial);

    tutorials->Show(1); // move_attack, basic
    ASSERT_TRUE(popup->IsVisible());
    // The box is inverted against the option: a value of 1 means no more tutorials and sets the
    // group to false, 0 sets it to true. Only the shown tutorial's group changes.
    box->DispatchMessage(nullptr, UIMSG_VALUE_CHANGED, 0.0f, nullptr, 1);
    EXPECT_FALSE(C2Options::GetInstance()->ShowTutorial);
    EXPECT_TRUE(C2Options::GetInstance()->ShowAdvancedTutorial);
    EXPECT_TRUE(popup->IsVisible());
    box->DispatchMessage(nullptr, UIMSG_VALUE_CHANGED, 0.0f, nullptr, 0);
    EXPECT_TRUE(C2Options::GetInstance()->ShowTutorial) << "unticking switches the group back on";
    EXPECT_TRUE(popup->IsVisible());

    // An advanced tutorial's box governs the advanced setting and is captioned for it.
    popup->Hide();
    // Switched off before the record is shown, so that the popup has to derive the box's ticked
    // state from the option when it opens.
    C2Options::GetInstance()->ShowAdvancedTutorial = false;
    // Nothing but the id is set here: record 17 is advanced by itself, and that decides both the
    // caption and the option the box writes to.
    CTutorialItem advanced(17);
    popup->ShowTutorial(advanced);
    EXPECT_EQ(Text(CBattleTutorialWindow::kNoMoreTutorials), u"No more advanced");
    EXPECT_EQ(static_cast<C2UICheckBox*>(box)->GetState(), 1) << "ticked while the group is off";
    box->DispatchMessage(nullptr, UIMSG_VALUE_CHANGED, 0.0f, nullptr, 0);
    EXPECT_TRUE(C2Options::GetInstance()->ShowAdvancedTutorial);
    EXPECT_TRUE(C2Options::GetInstance()->ShowTutorial);
}

TEST_F(TutorialPopup, TheBoxClicksOnlyWhileOpen)
{
    CLairWindowSounds sounds;
    tutorials->Reset();
    C2UIElement* box = Element(CBattleTutorialWindow::kNoMoreTutorials);
    box->DispatchMessage(nullptr, UIMSG_VALUE_CHANGED, 0.0f, nullptr, 1);
    EXPECT_TRUE(sounds.TakePlays().empty()) << "closed: no click";
    tutorials->Show(1);
    ASSERT_TRUE(popup->IsVisible());
    // Throws away the sounds made by opening the popup, so that the last check sees the box's
    // click alone.
    sounds.TakePlays();
    box->DispatchMessage(nullptr, UIMSG_VALUE_CHANGED, 0.0f, nullptr, 1);
    EXPECT_EQ(sounds.TakePlays(), std::vector<int32_t>{1});
}
