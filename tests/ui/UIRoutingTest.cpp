// Keys through the windows, modality, the message box protocol and messages
// posted from other threads.
#include "app/core/GameCorePost.h"
#include "app/main/MainCoreCommands.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIElement.h"
#include "ui/WindowIds.h"
#include "ui/windows/menu/C2MsgBoxWindow.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr int32_t kKeyDown = 256;
constexpr uint64_t kEscape = 27;

// Escape closes it.
class CClosingWindow : public CTestWindow
{
public:
    using CTestWindow::CTestWindow;
    bool OnEscape() override
    {
        ++escapes;
        Hide();
        return true;
    }
    void ApplyTexts() override
    {
        ++texts;
        // Kept so that a test can tell which thread applied the texts, not just that it happened.
        thread = std::this_thread::get_id();
    }
    int escapes = 0;
    int texts = 0;
    std::thread::id thread;
};

// Takes any key it is offered, so its count shows whether a key got as far as its window.
class CKeyTaker : public C2UIDummy
{
public:
    bool HandleKey(int32_t, uint64_t, int64_t) override
    {
        ++keys;
        return true;
    }
    int keys = 0;
};

// Copied by value because the live containers change during a test. The defaulted comparison
// covers all four fields.
struct SContainerFlags
{
    bool enabled, visible, modal;
    int32_t layer;
    bool operator==(const SContainerFlags&) const = default;
};

// The entries follow the container order, so comparing two results also catches a container added,
// lost or moved to a place with other flags.
std::vector<SContainerFlags> Flags(const C2UI& ui)
{
    std::vector<SContainerFlags> flags;
    for (const C2UI::SHandlerContainer* c : ui.GetHandlerContainers())
        flags.push_back({c->enabled, c->visible, c->modal, c->layer});
    return flags;
}

bool Press(C2UI& ui, uint64_t key)
{
    // All three flags are passed by pointer and read this one false.
    const bool off = false;
    return ui.HandleInput(kKeyDown, key, 0, &off, &off, &off);
}

struct SAnswers
{
    std::vector<std::pair<uint64_t, bool>> got;
    C2UI* ui = nullptr;
    // Both start as true, so a test expecting false also fails when the callback never ran.
    bool boxVisibleAtCall = true;
    bool modalAtCall = true;
    bool reopen = false;
    void Answer(uint64_t value, bool answer)
    {
        got.emplace_back(value, answer);
        auto* box = dynamic_cast<C2MsgBoxWindow*>(ui->GetHandler(WindowId::MessageBox));
        boxVisibleAtCall = box->IsVisible();
        modalAtCall = ui->IsModalActive();
        if (reopen)
        {
            // Cleared first, so the box is reopened once only. The new message carries no callback
            // and adds nothing to `got`.
            reopen = false;
            ui->ShowMessage(u"again");
        }
    }
};

class Routing : public testing::Test
{
protected:
    Routing()
    {
        // Both plain windows are shown without being modal, and the box is registered but not
        // shown. The key test relies on m_upper being offered keys before m_lower.
        m_lower = new CClosingWindow(&m_harness.UI(), 300);
        m_upper = new CClosingWindow(&m_harness.UI(), 301);
        m_box = new C2MsgBoxWindow(&m_harness.UI(), WindowId::MessageBox);
        m_lower->Show(false);
        m_upper->Show(false);
        m_answers.ui = &m_harness.UI();
    }

    // Declared before the other members, so it exists when the constructor body hands its UI to
    // the windows, and is destroyed after them.
    UIHarness m_harness;
    CClosingWindow* m_lower = nullptr;
    CClosingWindow* m_upper = nullptr;
    C2MsgBoxWindow* m_box = nullptr;
    SAnswers m_answers;
};
} // namespace

TEST_F(Routing, EscapeClosesEveryWindowThatTakesItWithoutAModalOne)
{
    // Each window hides itself and reports Escape as used, yet the key still goes on to the next
    // window. An ordinary key stops at the first window that uses it.
    EXPECT_TRUE(Press(m_harness.UI(), kEscape));
    EXPECT_EQ(m_upper->escapes, 1);
    EXPECT_EQ(m_lower->escapes, 1);
    EXPECT_FALSE(m_upper->IsVisible());
    EXPECT_FALSE(m_lower->IsVisible());
}

TEST_F(Routing, EscapeUnderAModalWindowThatIgnoresItIsNotUsed)
{
    C2UI& ui = m_harness.UI();
    // Leaves the command inserted below as the only one, so `fired` tells whether a key blocked by
    // the modal window still reaches the command keys.
    ui.ClearCommandKeys();
    int fired = 0;
    SCommandKey escape;
    escape.keyCode = kEscape;
    escape.callback = [&](int32_t, uint64_t, int64_t, bool, bool, bool) { ++fired; };
    ui.InsertCommandKey(escape);
    auto* modal = new CTestWindow(&ui, 302);
    modal->Show(true);
    EXPECT_FALSE(Press(ui, kEscape));
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(m_upper->escapes, 0);
}

TEST_F(Routing, AKeyUsedInTheTopWindowNeverReachesTheLowerOne)
{
    auto* top = new CKeyTaker();
    auto* below = new CKeyTaker();
    m_upper->AddElement(top, 1);
    m_lower->AddElement(below, 1);
    EXPECT_TRUE(Press(m_harness.UI(), 'A'));
    EXPECT_EQ(top->keys, 1);
    EXPECT_EQ(below->keys, 0);
}

TEST_F(Routing, SetModalIgnoresVisibilityAndApplyingTheStatesDoesNot)
{
    auto* hidden = new CTestWindow(&m_harness.UI(), 303);
    // The window was never shown. SetModal alone makes it count as modal, and ApplyHandlerStates
    // then drops it for being invisible.
    m_harness.UI().SetModal(hidden, true);
    EXPECT_TRUE(m_harness.UI().IsModalActive());
    m_harness.UI().ApplyHandlerStates();
    EXPECT_FALSE(m_harness.UI().IsModalActive());
}

TEST_F(Routing, TheBoxClosesAndRestoresInputBeforeTheCallback)
{
    C2UI& ui = m_harness.UI();
    const std::vector<SContainerFlags> before = Flags(ui);
    // The 7 is handed back to the callback, which lets a caller tell its requests apart.
    ui.AskYesNo(u"sure?", new C2FuncMsgBoxSpec<SAnswers>(&m_answers, &SAnswers::Answer), 7);
    EXPECT_TRUE(m_box->IsVisible());
    EXPECT_TRUE(m_box->IsYesNo());
    EXPECT_TRUE(ui.IsModalActive());
    EXPECT_FALSE(m_upper->AcceptsInput() && m_upper->IsModal());
    EXPECT_TRUE(Press(ui, kEscape)); // a Yes/No box answers No
    ASSERT_EQ(m_answers.got.size(), 1u);
    EXPECT_EQ(m_answers.got[0], std::make_pair(uint64_t{7}, false));
    EXPECT_FALSE(m_answers.boxVisibleAtCall);
    EXPECT_FALSE(m_answers.modalAtCall);
    // The whole set of flags must match, so opening and closing the box may not leave any window
    // disabled, hidden or on another layer.
    EXPECT_EQ(Flags(ui), before);
    EXPECT_EQ(m_upper->escapes, 0);
}

TEST_F(Routing, ACallbackThatReopensTheBoxFindsItOpen)
{
    C2UI& ui = m_harness.UI();
    const std::vector<SContainerFlags> before = Flags(ui);
    m_answers.reopen = true;
    ui.ShowMessage(u"one", new C2FuncMsgBoxSpec<SAnswers>(&m_answers, &SAnswers::Answer), 1);
    // Enter closes the box and then runs the callback, which opens it again. Closing after the
    // callback would hide the new message.
    m_box->OnEnter();
    EXPECT_TRUE(m_box->IsVisible());
    EXPECT_EQ(m_box->GetText(), C2String(u"again"));
    m_box->OnEnter();
    EXPECT_FALSE(m_box->IsVisible());
    // Two openings and two closings must balance, the nested one included.
    EXPECT_EQ(Flags(ui), before);
}

TEST_F(Routing, ASecondRequestOverAnOpenBoxPushesNothingAndDropsTheFirstCallback)
{
    C2UI& ui = m_harness.UI();
    const std::vector<SContainerFlags> before = Flags(ui);
    ui.AskYesNo(u"first", new C2FuncMsgBoxSpec<SAnswers>(&m_answers, &SAnswers::Answer), 1);
    // A second push would save the state with the box already open, and the single close below
    // would then restore that instead of `before`.
    ui.AskYesNo(u"second", new C2FuncMsgBoxSpec<SAnswers>(&m_answers, &SAnswers::Answer), 2);
    m_box->OnEnter();
    ASSERT_EQ(m_answers.got.size(), 1u);
    EXPECT_EQ(m_answers.got[0], std::make_pair(uint64_t{2}, true));
    EXPECT_EQ(Flags(ui), before);
}

TEST_F(Routing, PopRestoresByWindowWhenAWindowWentAway)
{
    C2UI& ui = m_harness.UI();
    auto* extra = new CTestWindow(&ui, 304);
    ui.PushModalState();
    // RemoveHandler only unregisters the window, so the test deletes it. With this container gone,
    // restoring by position would give the saved states to the wrong windows.
    ui.RemoveHandler(m_lower); // the container before the others goes
    delete m_lower;
    m_upper->Hide();
    auto* added = new CTestWindow(&ui, 305);
    added->Show(false);
    ui.PopModalState();
    EXPECT_TRUE(m_upper->IsVisible());
    EXPECT_FALSE(extra->IsVisible());
    EXPECT_TRUE(added->IsVisible()); // added since the push: keeps its state
}

namespace
{
// Guards s_posted, which the posting thread fills and the test thread empties.
std::mutex s_postedLock;
std::vector<CCoreThreadInterchangeData*> s_posted;

// Runs on the posting thread and only stores the command. ExecutePosted deletes it after running
// it.
void Collect(CCoreThreadInterchangeData* command)
{
    std::lock_guard<std::mutex> lock(s_postedLock);
    s_posted.push_back(command);
}

void ExecutePosted()
{
    std::vector<CCoreThreadInterchangeData*> posted;
    {
        std::lock_guard<std::mutex> lock(s_postedLock);
        // The list is taken under the lock but run outside it, so a command that posts another
        // does not lock the mutex twice. The new one waits for the next call.
        posted.swap(s_posted);
    }
    for (CCoreThreadInterchangeData* command : posted)
    {
        command->Execute();
        delete command;
    }
}

class CPositionRecorder : public C2UIDummy
{
public:
    bool SetPropertyEx(uint32_t id, float value, const char16_t*, uint64_t intValue) override
    {
        seen.push_back({id, value, intValue});
        return true;
    }
    struct SSeen
    {
        uint32_t id;
        float value;
        uint64_t intValue;
    };
    std::vector<SSeen> seen;
};
} // namespace

TEST_F(Routing, PostedMessagesRunOnTheGameThreadAndPointerPropertiesAreRefused)
{
    // Set before the thread starts, so its posts land in s_posted. It is reset to null below so
    // that later tests do not post into this list.
    SetGameCorePoster(Collect);
    auto* recorder = new CPositionRecorder();
    m_upper->AddElement(recorder, 3);
    std::thread poster([] {
        PostWindowMessage(kAllWindows, UIMSG_APPLY_TEXTS, 0.0f, nullptr, 0);
        // The Position property and the move message carry 0x1234 where a pointer would go, and
        // the test made no object there. The element is named by its index here and by its full
        // key in the next call.
        PostElementProperty(301, 3, UIProp::Position, 0.0f, nullptr, 0x1234);
        PostElementProperty(301, MakeControlKey(301, 3), 150, 2.5f, u"x", 9);
        PostWindowMessage(301, UIMSG_WINDOW_MOVE, 0.0f, nullptr, 0x1234);
    });
    poster.join();
    // The thread has been joined, so its posts are done, and still no text has been applied:
    // posting by itself runs nothing.
    EXPECT_EQ(m_upper->texts, 0);
    ExecutePosted();
    SetGameCorePoster(nullptr);
    EXPECT_EQ(m_upper->texts, 1);
    EXPECT_EQ(m_lower->texts, 1);
    EXPECT_EQ(m_upper->thread, std::this_thread::get_id());
    // One entry means Position never reached the element. The count is asserted first because the
    // checks below index into the list.
    ASSERT_EQ(recorder->seen.size(), 1u);
    EXPECT_EQ(recorder->seen[0].id, 150u);
    EXPECT_EQ(recorder->seen[0].value, 2.5f);
    EXPECT_EQ(recorder->seen[0].intValue, 9u);
}
