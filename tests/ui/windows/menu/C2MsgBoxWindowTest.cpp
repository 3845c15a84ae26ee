// The common message box: which buttons each kind shows, and every way of
// answering it. The answer plays the click first, closes the box and gives
// the other windows their input back before the callback runs, once.
#include "app/main/CMainCore.h"
#include "platform/VirtualKeys.h"
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIText.h"
#include "ui/WindowIds.h"
#include "ui/windows/menu/C2MsgBoxWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using audiotest::CCommandRecorder;

// Whether the manager lets the window take input now.
bool BoxTakesInput(const C2UI& ui, C2UIHandler* window)
{
    bool enabled = false, visible = false, modal = false;
    int32_t layer = 0;
    ui.GetHandlerState(window, enabled, visible, layer, modal);
    // While a modal window is open only modal windows take input: with the box open the other
    // window is enabled and visible but not modal, so the result is false.
    return enabled && visible && (!ui.IsModalActive() || modal);
}

// What the callback saw when it ran.
struct SMsgBoxAnswers
{
    C2UI* ui = nullptr;
    C2Window* other = nullptr;
    std::vector<std::pair<uint64_t, bool>> got;
    // The flags start at the opposite of what the tests expect, so a callback that never runs
    // cannot pass.
    bool boxOpenAtCall = true;
    bool modalAtCall = true;
    bool otherTookInputAtCall = false;
    bool clickBeforeCall = false;
    bool reopen = false;

    void Answer(uint64_t value, bool answer)
    {
        got.emplace_back(value, answer);
        // Finds the box through the manager, because this struct is built without knowing it.
        auto* box = dynamic_cast<C2MsgBoxWindow*>(ui->GetHandler(WindowId::MessageBox));
        boxOpenAtCall = box->IsVisible();
        modalAtCall = ui->IsModalActive();
        otherTookInputAtCall = BoxTakesInput(*ui, other);
        // The click is the first play the manager posts for the answer.
        for (const std::string& line : CCommandRecorder::Take())
            clickBeforeCall = clickBeforeCall || line.rfind("154 ", 0) == 0;
        if (reopen)
        {
            // Cleared before the new box opens, so only one answer reopens it.
            reopen = false;
            ui->ShowMessage(u"again");
        }
    }
};

// Counts its deletion, never answered in the tests that use it.
struct SMsgBoxCountedCallback : C2FunctorMsgBox
{
    // The counters belong to the test, so they can still be read after the callback is gone.
    explicit SMsgBoxCountedCallback(int* deletions, int* calls) : m_deletions(deletions), m_calls(calls) {}
    ~SMsgBoxCountedCallback() override { ++*m_deletions; }
    void Invoke(uint64_t, bool) override { ++*m_calls; }
    int* m_deletions;
    int* m_calls;
};

// The main core's audio manager posts to the recorder; sound 1 is a tiny
// wave in a base folder of the test's own.
class MenuMessageBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The base directory is shared by the whole process, so it is saved here and put back in
        // TearDown.
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"");
        audiotest::SWaveSpec spec;
        spec.nRate = 22050;
        // Zero bytes are enough, since only the play command is recorded.
        spec.data = std::vector<uint8_t>(64, 0);
        const std::vector<uint8_t> wave = audiotest::MakeWave(spec);
        m_folder.MakeFolder("Sounds");
        m_folder.WriteFile("Sounds/Click.wav", std::string(wave.begin(), wave.end()));
        // Paths looked up under the old base folder would otherwise still be found in the cache.
        platform::ClearPathCache();
        // The poster is in place before the harness exists, so no audio command goes anywhere
        // else.
        CAudioSystemHandler::SetPoster(&CCommandRecorder::Post);
        m_harness = std::make_unique<UIHarness>();
        CAudioManager* audio = CMainCore::GetInstance(true)->GetAudioManager();
        ASSERT_NE(audio, nullptr);
        // The click needs a registered sound to play, or there would be no command to look for.
        ASSERT_TRUE(audio->RegisterPreloadedSound(C2String(u"Sounds\\Click.wav"), 1, false));
        m_other = new CTestWindow(&m_harness->UI(), 300);
        // The argument does not hide the window: the tests rely on it being visible and taking
        // input.
        m_other->Show(false);
        m_box = new C2MsgBoxWindow(&m_harness->UI(), WindowId::MessageBox);
        m_answers.ui = &m_harness->UI();
        m_answers.other = m_other;
        // Drops what the set-up itself posted.
        CCommandRecorder::Take();
    }
    void TearDown() override
    {
        // The harness goes while the recorder still takes commands; only then is the recorder
        // emptied and the poster removed.
        m_harness.reset();
        CCommandRecorder::Take();
        CAudioSystemHandler::SetPoster(nullptr);
        GetBaseDirectory() = m_savedBase;
        platform::ClearPathCache();
    }
    // Makes a new callback for each question, because it is handed over with the question and not
    // freed here.
    C2FunctorMsgBox* Callback() { return new C2FuncMsgBoxSpec<SMsgBoxAnswers>(&m_answers, &SMsgBoxAnswers::Answer); }
    bool Shown(uint32_t index)
    {
        C2UIElement* element = m_harness->Element(m_box, index);
        return element != nullptr && element->IsVisible();
    }

    TempFolder m_folder;
    C2String m_savedBase;
    std::unique_ptr<UIHarness> m_harness;
    CTestWindow* m_other = nullptr;
    C2MsgBoxWindow* m_box = nullptr;
    SMsgBoxAnswers m_answers;
};

enum class EBoxInput
{
    Ok,
    Yes,
    No,
    Enter,
    Escape
};
} // namespace

TEST_F(MenuMessageBoxTest, EveryAnswerClosesTheBoxThenCallsBackOnce)
{
    struct Case
    {
        bool yesNo;
        EBoxInput input;
        bool answer;
    };
    // A box with only OK answers true whichever way it is closed, even by Escape. With yes and no,
    // Enter means yes and Escape means no.
    const Case cases[] = {
        {false, EBoxInput::Ok, true},  {false, EBoxInput::Enter, true}, {false, EBoxInput::Escape, true},
        {true, EBoxInput::Yes, true},  {true, EBoxInput::Enter, true},  {true, EBoxInput::No, false},
        {true, EBoxInput::Escape, false},
    };
    uint64_t value = 40;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "yes/no " << c.yesNo << " input " << static_cast<int>(c.input));
        // Assigning a fresh struct also clears its two pointers, so they are set again below. The
        // callback points to m_answers itself, whose address stays the same.
        m_answers = SMsgBoxAnswers();
        m_answers.ui = &m_harness->UI();
        m_answers.other = m_other;
        // The rounds use 41 to 47, so a late answer from an earlier round would show by its value.
        ++value;
        if (c.yesNo)
            m_harness->UI().AskYesNo(u"sure?", Callback(), value);
        else
            m_harness->UI().ShowMessage(u"note", Callback(), value);
        ASSERT_TRUE(m_box->IsVisible());
        EXPECT_FALSE(BoxTakesInput(m_harness->UI(), m_other));
        switch (c.input)
        {
        case EBoxInput::Ok:
            m_harness->Send(m_box, C2MsgBoxWindow::kOkButton, UIMSG_LEFT_CLICK);
            break;
        case EBoxInput::Yes:
            m_harness->Send(m_box, C2MsgBoxWindow::kYesButton, UIMSG_LEFT_CLICK);
            break;
        case EBoxInput::No:
            m_harness->Send(m_box, C2MsgBoxWindow::kNoButton, UIMSG_LEFT_CLICK);
            break;
        case EBoxInput::Enter:
            m_harness->Key(platform::VK_RETURN);
            break;
        case EBoxInput::Escape:
            m_harness->Key(platform::VK_ESCAPE);
            break;
        }
        // Exactly one call is expected, and the next line needs the entry to exist.
        ASSERT_EQ(m_answers.got.size(), 1u);
        EXPECT_EQ(m_answers.got[0], std::make_pair(value, c.answer));
        EXPECT_FALSE(m_answers.boxOpenAtCall);
        EXPECT_FALSE(m_answers.modalAtCall);
        EXPECT_TRUE(m_answers.otherTookInputAtCall);
        EXPECT_TRUE(m_answers.clickBeforeCall);
        EXPECT_FALSE(m_box->IsVisible());
    }
}

TEST_F(MenuMessageBoxTest, EachKindShowsItsOwnButtons)
{
    m_harness->UI().ShowMessage(u"note");
    EXPECT_TRUE(Shown(C2MsgBoxWindow::kOkButton));
    EXPECT_FALSE(Shown(C2MsgBoxWindow::kYesButton));
    EXPECT_FALSE(Shown(C2MsgBoxWindow::kNoButton));
    EXPECT_EQ(std::u16string(m_harness->Element(m_box, C2MsgBoxWindow::kMessage)->GetText()), u"note");
    // Closes the first box, so the next question starts from a closed one.
    m_harness->Key(platform::VK_RETURN);

    // A question without a callback is allowed; here only the buttons matter.
    m_harness->UI().AskYesNo(u"sure?", nullptr, 0);
    EXPECT_FALSE(Shown(C2MsgBoxWindow::kOkButton));
    EXPECT_TRUE(Shown(C2MsgBoxWindow::kYesButton));
    EXPECT_TRUE(Shown(C2MsgBoxWindow::kNoButton));
    // The captions come from their keys (the keys themselves without a text table).
    auto* yes = dynamic_cast<C2UIIcon*>(m_harness->Element(m_box, C2MsgBoxWindow::kYesButton));
    ASSERT_TRUE(yes != nullptr && yes->GetLabel() != nullptr);
    EXPECT_EQ(std::u16string(yes->GetLabel()->GetText()), u"common.yes");
}

TEST_F(MenuMessageBoxTest, ACallbackThatOpensANewBoxFindsItOpen)
{
    m_answers.reopen = true;
    m_harness->UI().ShowMessage(u"one", Callback(), 1);
    m_harness->Send(m_box, C2MsgBoxWindow::kOkButton, UIMSG_LEFT_CLICK);
    ASSERT_EQ(m_answers.got.size(), 1u);
    // The box closes before it calls back, so the box opened by the callback is not closed again
    // afterwards.
    EXPECT_TRUE(m_box->IsVisible());
    EXPECT_TRUE(m_box->GetText() == u"again");
    EXPECT_TRUE(m_harness->UI().IsModalActive());
    // The second message has no callback, so Escape just closes it.
    m_harness->Key(platform::VK_ESCAPE);
    EXPECT_FALSE(m_box->IsVisible());
    EXPECT_TRUE(BoxTakesInput(m_harness->UI(), m_other));
    // Both openings must have left the modal stack; an entry that stayed would keep the other
    // windows blocked.
    EXPECT_EQ(m_harness->UI().GetModalStack().GetCount(), 0);
}

TEST_F(MenuMessageBoxTest, DestroyingTheInterfaceWithABoxOpenDeletesTheCallbackUncalled)
{
    int deletions = 0;
    int calls = 0;
    m_harness->UI().AskYesNo(u"sure?", new SMsgBoxCountedCallback(&deletions, &calls), 3);
    ASSERT_TRUE(m_box->IsVisible());
    // Destroys the interface inside the test, so the counters can be checked; the reset in
    // TearDown then finds nothing left to do.
    m_harness.reset();
    // Exactly one deletion: none would be a leak, and two would free the callback twice.
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(calls, 0);
}
