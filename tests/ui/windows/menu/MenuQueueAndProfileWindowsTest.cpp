// The menu's queued windows (messages that need an answer, news items) and
// the profile list: modal while open with one saved input state, the answer
// of each message kind, the news item's picture and keys, and the profile
// chosen from the settings' list.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/HashName.h"
#include "platform/Registry.h"
#include "platform/VirtualKeys.h"
#include "profile/options/C2Options.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIListBox.h"
#include "ui/WindowIds.h"
#include "ui/windows/menu/CMenuMsgBoxWindow.h"
#include "ui/windows/menu/CMenuNewsWindow.h"
#include "ui/windows/menu/CMenuProfileListWindow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
// Whether the manager lets the window take input now.
bool QueueTakesInput(const C2UI& ui, C2UIHandler* window)
{
    // All start as false, so a state left unfilled reads as a window that takes no input.
    bool enabled = false, visible = false, modal = false;
    int32_t layer = 0;
    ui.GetHandlerState(window, enabled, visible, layer, modal);
    // While anything is modal, being enabled and visible is not enough: the window must be modal
    // itself.
    return enabled && visible && (!ui.IsModalActive() || modal);
}

// Takes the place of the render side: the sink owns each command handed to it, so it must delete
// the command or it would leak.
void DropQueueRenderCopy(CCoreThreadInterchangeData* command)
{
    delete command;
}

// The options singleton on a settings store of the test's own, put back afterwards.
class MenuQueueWindowsTest : public ::testing::Test
{
protected:
    // The sink is set before the options are first used, so that a change made by a test has
    // somewhere to send its render copy. The old values are saved before any test can alter them.
    void SetUp() override
    {
        C2ConstArray::RegisterDebugSwitches();
        C2Options::SetRenderCommandSink(&DropQueueRenderCopy);
        m_options = C2Options::GetInstance();
        // Filled here and not at construction, because the copy needs the options instance, which
        // is fetched only one line earlier.
        m_saved.emplace(*m_options);
        m_nextMode = CMainCore::GetNextCoreMode();
        m_other = new CTestWindow(&m_harness.UI(), 300);
        // Shown without being modal. It is the bystander whose input must stop while a queued
        // window is open and come back afterwards.
        m_other->Show(false);
    }
    // The saved values go back before the sink is removed, because the singleton outlives this
    // test.
    void TearDown() override
    {
        CMainCore::SetNextCoreMode(m_nextMode);
        m_saved->Restore(*m_options);
        C2Options::SetRenderCommandSink(nullptr);
    }
    // The values these tests change.
    struct SSavedOptions
    {
        // Copies the profile array itself, so clearing the live one in SetProfiles leaves the
        // saved one whole.
        explicit SSavedOptions(const C2Options& o)
            : profiles(o.Profiles), selected(o.SelectedProfileIndex), stored(o.StoredProfileIndex),
              eula(o.EULAAccepted), version(o.GameVersion)
        {
        }
        void Restore(C2Options& o) const
        {
            o.Profiles = profiles;
            o.SelectedProfileIndex = selected;
            o.StoredProfileIndex = stored;
            o.EULAAccepted = eula;
            o.GameVersion = version;
        }
        A2Array<C2Options::SProfile> profiles;
        int32_t selected;
        int32_t stored;
        bool eula;
        int32_t version;
    };
    // Replaces the profiles with the first count names, so count can be 3 at most. An index of -1
    // means that no profile is selected or stored.
    void SetProfiles(int32_t count, int32_t selected, int32_t stored)
    {
        m_options->Profiles.Clear();
        const char16_t* names[] = {u"Anna", u"Bela", u"Cili"};
        for (int32_t i = 0; i < count; ++i)
            m_options->Profiles.Add(C2Options::SProfile{C2String(names[i]), C2String(names[i])});
        m_options->SelectedProfileIndex = selected;
        m_options->StoredProfileIndex = stored;
        // Written to the test's own registry file. A failed assertion leaves only this helper, not
        // the test that called it.
        ASSERT_TRUE(m_options->SaveProfiles());
    }
    int32_t ModalDepth() { return m_harness.UI().GetModalStack().GetCount(); }
    std::u16string TextOf(C2Window* window, uint32_t index) { return m_harness.Element(window, index)->GetText(); }

    TempFolder m_folder;
    // Declared before the harness and after the folder, so the settings file is in place for the
    // whole life of the windows.
    ScopedRegistryFile m_registry{m_folder};
    UIHarness m_harness;
    C2Options* m_options = nullptr;
    std::optional<SSavedOptions> m_saved;
    int32_t m_nextMode = 0;
    CTestWindow* m_other = nullptr;
};
} // namespace

TEST_F(MenuQueueWindowsTest, TwoMessagesShareOneOpeningAndEachKindActsOnItsAnswer)
{
    auto* queue = new CMenuMsgBoxWindow(&m_harness.UI(), WindowId::MenuMessageQueue);
    m_options->EULAAccepted = false;
    // A known starting mode, so that a later change to kModeEnding can be told apart from doing
    // nothing.
    CMainCore::SetNextCoreMode(CMainCore::kModeMenu);
    queue->AddMessage(CMenuMsgBoxWindow::kKindAgreement, C2String(u"Terms"), C2String(u"Read them."));
    queue->AddMessage(CMenuMsgBoxWindow::kKindVersionNotice, C2String(u"New"), C2String(u"Changed."));
    EXPECT_TRUE(queue->IsVisible());
    // Two messages but one entry on the modal stack: the second joins the open queue. A second
    // entry would keep other windows shut out after the last answer.
    EXPECT_EQ(ModalDepth(), 1);
    EXPECT_FALSE(QueueTakesInput(m_harness.UI(), m_other));
    EXPECT_EQ(TextOf(queue, CMenuMsgBoxWindow::kTitle), u"Terms");

    // Enter accepts the agreement; the next message follows without a closing.
    m_harness.Key(platform::VK_RETURN);
    EXPECT_TRUE(m_options->EULAAccepted);
    EXPECT_TRUE(queue->IsVisible());
    EXPECT_EQ(ModalDepth(), 1);
    EXPECT_EQ(TextOf(queue, CMenuMsgBoxWindow::kTitle), u"New");
    EXPECT_EQ(TextOf(queue, CMenuMsgBoxWindow::kText), u"Changed.");
    // Accepting the agreement must not end the program, which only declining does here.
    EXPECT_EQ(CMainCore::GetNextCoreMode(), CMainCore::kModeMenu);

    // Escape declines the notice: the program ends, the version is not stored.
    const int32_t version = m_options->GameVersion;
    m_harness.Key(platform::VK_ESCAPE);
    EXPECT_EQ(CMainCore::GetNextCoreMode(), CMainCore::kModeEnding);
    EXPECT_EQ(m_options->GameVersion, version);
    EXPECT_FALSE(queue->IsVisible());
    EXPECT_EQ(ModalDepth(), 0);
    // With the modal entry gone, the window underneath takes input again.
    EXPECT_TRUE(QueueTakesInput(m_harness.UI(), m_other));

    // Answers with nothing queued change nothing.
    queue->Answer(true);
    // An answer to an empty queue must not take an entry off the modal stack that the window no
    // longer has there.
    EXPECT_EQ(ModalDepth(), 0);
    queue->AddMessage(CMenuMsgBoxWindow::kKindVersionNotice, C2String(u"New"), C2String(u"Changed."));
    m_harness.Send(queue, CMenuMsgBoxWindow::kFirstButton, UIMSG_LEFT_CLICK);
    // The version is stored only on acceptance, this time through the first button instead of the
    // Enter key.
    EXPECT_EQ(m_options->GameVersion, 721);
    EXPECT_EQ(ModalDepth(), 0);
}

TEST_F(MenuQueueWindowsTest, NewsItemOneUsesItsNameInThePictureAndBothKeys)
{
    auto* news = new CMenuNewsWindow(&m_harness.UI(), WindowId::MenuNews);
    news->AddNews(1);
    news->AddNews(5);
    ASSERT_TRUE(news->IsVisible());
    EXPECT_EQ(ModalDepth(), 1);
    // Item 1 is looked up by its name: the same word, scenario, appears in both text keys and in
    // the picture's path.
    EXPECT_EQ(TextOf(news, CMenuNewsWindow::kTitle), u"menu.news.scenario.title");
    EXPECT_EQ(TextOf(news, CMenuNewsWindow::kText), u"menu.news.scenario.text");
    auto* picture = dynamic_cast<C2UIImage*>(m_harness.Element(news, CMenuNewsWindow::kPicture));
    ASSERT_NE(picture, nullptr);
    // The texture's id is the hash of its path, so the path must match down to the backslashes.
    EXPECT_EQ(picture->GetTextureId(), static_cast<int32_t>(HashName(u"UI\\MainMenu\\News\\scenario.tga")));
    EXPECT_TRUE(m_harness.Element(news, CMenuNewsWindow::kTitle)->GetLayoutRect() == C2Rect(560, 245, 1360, 295));

    // Adding while open does not show the current item again; each key dismisses one.
    m_harness.Set(news, CMenuNewsWindow::kTitle, UIProp::Text, 0.0f, u"kept");
    news->AddNews(1);
    EXPECT_EQ(TextOf(news, CMenuNewsWindow::kTitle), u"kept");
    // The item on show stays in the queue until it is dismissed, so the items 1, 5 and 1 count as
    // three.
    EXPECT_EQ(news->GetQueue().GetCount(), 3);
    EXPECT_TRUE(news->GetQueue()[1].name.GetLength() == 0);

    // The click, Escape and Enter each remove one item, taking the queue from 3 to 0. The window
    // stays open and modal until the last one goes.
    m_harness.Send(news, CMenuNewsWindow::kOkButton, UIMSG_LEFT_CLICK);
    m_harness.Key(platform::VK_ESCAPE);
    EXPECT_TRUE(news->IsVisible());
    EXPECT_EQ(ModalDepth(), 1);
    m_harness.Key(platform::VK_RETURN);
    EXPECT_FALSE(news->IsVisible());
    EXPECT_EQ(ModalDepth(), 0);
    // Dismissing with nothing left must not take another entry off the modal stack.
    news->Dismiss();
    EXPECT_EQ(ModalDepth(), 0);
}

TEST_F(MenuQueueWindowsTest, TheProfileListSelectsTheCurrentOrStoredRowAndOnlyAChoiceClosesIt)
{
    struct Case
    {
        int32_t selected;
        int32_t stored;
        int32_t chosen;        // -1: leave the list's selection
        int32_t selectedAfter; // the options' selected profile afterwards
        // Whether the choice makes the settings file be written again, seen through the registry's
        // rewrite counter.
        bool reloads;
    };
    // In the second row the list's selection is not touched, yet the profile still changes: the
    // selected index goes from -1 to the stored 2, and so the settings are written.
    const Case cases[] = {
        {1, 2, -1, 1, false}, // the current profile's row; choosing it only closes
        {-1, 2, -1, 2, true}, // the stored row, taken as the profile
        {0, -1, 2, 2, true},  // another row
    };
    auto* list = new CMenuProfileListWindow(&m_harness.UI(), WindowId::MenuProfileList);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.selected << " " << c.stored << " " << c.chosen);
        SetProfiles(3, c.selected, c.stored);
        list->Show(true);
        auto* rows = dynamic_cast<C2UIListBox*>(m_harness.Element(list, CMenuProfileListWindow::kList));
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->GetCount(), 3);
        // The current profile has priority, and the stored one is used only when none is selected.
        EXPECT_EQ(rows->GetSelectedIndex(), c.selected != -1 ? c.selected : c.stored);
        // Escape is ignored here: the list can be left only by choosing a profile.
        m_harness.Key(platform::VK_ESCAPE);
        EXPECT_TRUE(list->IsVisible());
        if (c.chosen >= 0)
            m_harness.Set(list, CMenuProfileListWindow::kList, UIProp::Select, static_cast<float>(c.chosen));
        // Read after SetProfiles has saved and just before the click, so only writes caused by the
        // choice are counted.
        const uint64_t rewrites = platform::GetRegistryRewriteCount();
        m_harness.Send(list, CMenuProfileListWindow::kSelectButton, UIMSG_LEFT_CLICK);
        EXPECT_FALSE(list->IsVisible());
        EXPECT_EQ(m_options->GetSelectedProfileIndex(), c.selectedAfter);
        EXPECT_EQ(platform::GetRegistryRewriteCount() != rewrites, c.reloads);
    }
}

TEST_F(MenuQueueWindowsTest, TheProfileListTakesDoubleClickAndEnterButNotAChoiceWithoutProfiles)
{
    auto* list = new CMenuProfileListWindow(&m_harness.UI(), WindowId::MenuProfileList);
    SetProfiles(0, -1, -1);
    list->Show(true);
    // With no rows there is nothing to choose, so the button leaves the list open.
    m_harness.Send(list, CMenuProfileListWindow::kSelectButton, UIMSG_LEFT_CLICK);
    EXPECT_TRUE(list->IsVisible());

    for (EUIMsgType message : {UIMSG_LEFT_DOUBLE_CLICK, UIMSG_ENTER})
    {
        SetProfiles(2, 0, -1);
        // The list is still open from the check above, so it is closed and opened again to start
        // each round with the two new profiles.
        list->Hide();
        list->Show(true);
        // Sent to the list element itself, not to the button: a double click or Enter on a row
        // counts as the choice.
        m_harness.Send(list, CMenuProfileListWindow::kList, message);
        EXPECT_FALSE(list->IsVisible()) << message;
        EXPECT_EQ(m_options->GetSelectedProfileIndex(), 0);
    }
}
