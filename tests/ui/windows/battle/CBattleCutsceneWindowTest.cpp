// The cutscene window: what its clicks, keys and answers send, the answers'
// layout, the bars and the scripts' fades, the voice path of a line, and the
// client rows that drive it.
#include "ui/windows/battle/CBattleCutsceneWindow.h"

#include "app/core/MainWindowState.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/ConversationMessageRecords.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CSentenceManager.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Connects the window to both directions of traffic. What it sends ends up in the recording
// network and is read with Sent, while Deliver feeds blocks to the client as if they came from the
// realm's master.
class CutsceneWindow : public ::testing::Test
{
protected:
    CutsceneWindow()
    {
        C2ConstArray::RegisterGameConstants();
        // This global outlives a single test, so it is given a known value before the window is
        // built.
        g_bGamepadEnabled = false;
        player = battle.AddPlayer();
        hero = battle.AddHero(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        control = battle.PlayAsLocalUser(hero);
        control->SetNetwork(&network);
        // Matches the sender id 1 that Deliver uses, so delivered blocks count as the master's.
        control->SetRealmMasterId(1);
        ui = battle.UseUI();
        window = new CBattleCutsceneWindow(ui, 69);
        battle.Battle()->AddWindow(window);
    }
    // The network is declared after the battle and is therefore destroyed before it. Without this
    // line the control would still point to a network that is gone.
    ~CutsceneWindow() override { control->SetNetwork(nullptr); }

    // The realm blocks that left, unwrapped from their envelopes.
    std::vector<Bytes> Sent()
    {
        // Reads the recorded calls without clearing them, so each call returns all blocks so far.
        // A test that wants a fresh start clears network.calls itself.
        std::vector<Bytes> out;
        for (const auto& call : network.calls)
        {
            SGCM_ClientToRealm envelope;
            Bytes block = call.block;
            // Blocks that are not such envelopes are left out. The inner bytes are copied into a
            // vector of their own before the local block goes out of scope.
            if (ReadClientToRealm(block.data(), static_cast<uint32_t>(block.size()), envelope))
                out.emplace_back(envelope.m_Inner, envelope.m_Inner + envelope.m_InnerLength);
        }
        return out;
    }
    // Sends the click through the element, so it takes the element's route to the window instead
    // of calling a handler directly. The ASSERT leaves just this helper; the calling test
    // continues.
    void Click(uint32_t index)
    {
        C2UIElement* element = window->ElementAt(index);
        ASSERT_NE(element, nullptr);
        element->DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    }
    // Opens modally and lets the bars finish.
    void OpenSettled()
    {
        window->Show(true);
        // One update of the full bar time finishes the opening. Clicks before that point are
        // ignored, so most tests start from here.
        window->Update(CBattleCutsceneWindow::kBarsFadeMs, nullptr, nullptr);
        ASSERT_EQ(window->GetBarsTimeLeft(), 0.0f);
    }
    // Starts a conversation without a separate Show. The flag says whether it belongs to the local
    // user; if not, the window shows it but sends no answers.
    void Converse(bool own)
    {
        window->BeginConversation(nullptr, own);
        window->Update(CBattleCutsceneWindow::kBarsFadeMs, nullptr, nullptr);
    }
    // The texts are all alike because the tests look at ids, order and layout.
    static A2Map<int32_t, C2String> Answers(std::initializer_list<int32_t> ids)
    {
        A2Map<int32_t, C2String> answers;
        for (int32_t id : ids)
            answers.Set(id, C2String(u"answer"));
        return answers;
    }
    float Alpha(uint32_t index) { return window->ElementAt(index)->GetAlpha(); }
    bool Shown(uint32_t index) { return window->ElementAt(index)->IsVisible(); }
    // Delivers a block to the client's rows as the realm's master sends it.
    void Deliver(const Bytes& block)
    {
        // Goes through the control's message table, so the tests cover the registered rows as well
        // as the window they call.
        control->GetMessageTable().Dispatch(*control, 1, GAME_MESSAGE_FROM_REALM_MASTER, block.data(),
                                            static_cast<uint32_t>(block.size()));
    }
    // Packs a record the way archive messages travel. The packed array is owned by the unique_ptr,
    // and its bytes are copied out before it is freed.
    template <class RECORD> static Bytes ArchiveBlock(int32_t id, const RECORD& record)
    {
        C2Archive archive;
        record.Write(archive);
        uint32_t length = 0;
        std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(id, archive, length));
        return Bytes(block.get(), block.get() + length);
    }

    CBattleFixture battle;
    CRecordingNetwork network;
    CPlayer* player = nullptr;
    CHero* hero = nullptr;
    CClientGameControl* control = nullptr;
    C2UI* ui = nullptr;
    CBattleCutsceneWindow* window = nullptr;
};
} // namespace

TEST_F(CutsceneWindow, SkipClickDuringTheBarsSendsNothingAndAfterThemSkipsTheLine)
{
    window->Show(true);
    EXPECT_EQ(window->GetBarsTimeLeft(), 500.0f);
    Click(CBattleCutsceneWindow::kCatcher);
    EXPECT_TRUE(Sent().empty());
    // Half of the 500 ms has passed, so the bars stand at alpha 250 / 500 = 0.5. The second half
    // ends the wait, and the same click now sends a skip.
    window->Update(250.0f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(Alpha(CBattleCutsceneWindow::kTopBar), 0.5f);
    window->Update(250.0f, nullptr, nullptr);
    Click(CBattleCutsceneWindow::kCatcher);
    ASSERT_EQ(Sent().size(), 1u);
    // Skipping one line carries 1 in the third byte; skipping the whole cutscene with Escape
    // carries 0 there.
    EXPECT_EQ(Sent()[0], (Bytes{0x1F, 0x02, 0x01, 0x00}));
}

TEST_F(CutsceneWindow, EscapeSkipsTheWholeCutsceneOnlyWhenOpenedModally)
{
    // Opened without the modal flag, the window does not take Escape: the call returns false and
    // nothing is sent.
    window->Show(false);
    EXPECT_FALSE(window->OnEscape());
    EXPECT_TRUE(Sent().empty());
    // Any closing runs the bars out first.
    window->Hide();
    EXPECT_TRUE(window->IsVisible());
    window->Update(CBattleCutsceneWindow::kBarsFadeMs, nullptr, nullptr);
    ASSERT_FALSE(window->IsVisible());
    OpenSettled();
    EXPECT_TRUE(window->OnEscape());
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], (Bytes{0x1F, 0x02, 0x00, 0x00}));
}

TEST_F(CutsceneWindow, ChosenAnswerSendsItsIdAndAnotherUsersConversationSendsNothing)
{
    Converse(true);
    window->ShowAnswers(Answers({2}));
    // The argument is the position on screen, not the answer's id. Position 0 holds answer 2, and
    // 2 is what the sent block carries.
    window->ChooseAnswer(0);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0], (Bytes{0x23, 0x02, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}));

    // Sent reads the whole recording, so the first answer must be removed before silence can be
    // checked.
    network.calls.clear();
    Converse(false);
    window->ShowAnswers(Answers({1, 2}));
    Click(CBattleCutsceneWindow::kCatcher);
    // Escape still counts as handled, so it goes no further, but in another user's conversation it
    // sends nothing.
    EXPECT_TRUE(window->OnEscape());
    window->ChooseAnswer(0);
    EXPECT_TRUE(Sent().empty());
    // The answers of the other user can be read but not clicked.
    EXPECT_FALSE(window->ElementAt(CBattleCutsceneWindow::kFirstAnswer)->IsEnabled());
    EXPECT_TRUE(window->ElementAt(CBattleCutsceneWindow::kFirstAnswer)->IsVisible());
}

TEST_F(CutsceneWindow, AnswersTakeTheMiddleLinesAndTooManyCloseTheWindow)
{
    struct SCase
    {
        std::initializer_list<int32_t> ids;
        int32_t firstTop; // -1: none shown
        int32_t shown;
    };
    // Lines are 25 apart. One or two answers start at 1005, three or four one line higher at 980,
    // so three answers lie at 980, 1005 and 1030.
    const SCase cases[] = {
        {{}, -1, 0}, {{4}, 1005, 1}, {{9, 3}, 1005, 2}, {{1, 2, 3}, 980, 3}, {{5, 6, 7, 8}, 980, 4},
    };
    Converse(true);
    for (const SCase& c : cases)
    {
        // Each call replaces the answers before it, so the cases share one conversation.
        window->ShowAnswers(Answers(c.ids));
        EXPECT_EQ(window->GetAnswerIds().GetCount(), c.shown);
        for (int32_t line = 0; line < CBattleCutsceneWindow::kAnswerLines; ++line)
        {
            C2UIElement* answer = window->ElementAt(CBattleCutsceneWindow::kFirstAnswer + line);
            EXPECT_EQ(answer->IsVisible(), line < c.shown) << c.shown << " answers, line " << line;
            if (line < c.shown)
            {
                EXPECT_EQ(answer->GetLayoutRect().top, c.firstTop + 25 * line) << c.shown << " answers";
            }
        }
    }
    // Ascending answer ids, whatever order they came in.
    window->ShowAnswers(Answers({9, 3}));
    EXPECT_EQ(window->GetAnswerIds()[0], 3);
    EXPECT_EQ(window->GetAnswerIds()[1], 9);
    // The fourth answer key with two answers shown sends nothing.
    window->ChooseAnswer(3);
    EXPECT_TRUE(Sent().empty());

    // A fifth answer has no line to go to, so the window closes. That too waits for the bars,
    // hence the update before the check.
    window->ShowAnswers(Answers({1, 2, 3, 4, 5}));
    window->Update(CBattleCutsceneWindow::kBarsFadeMs, nullptr, nullptr);
    EXPECT_FALSE(window->IsVisible());
}

TEST_F(CutsceneWindow, FadesRunOverTheirDurationAndAnEmptyOneEndsAtOnce)
{
    window->Show(false);
    const uint32_t overlay = CBattleCutsceneWindow::kFadeOverlay;
    // The duration applies to each direction: 1,000 ms to black and another 1,000 ms back, after
    // which the overlay is hidden and the mode is none.
    window->StartFade(CBattleCutsceneWindow::kFadeToBlackAndBack, 1000.0f);
    window->Update(1000.0f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(Alpha(overlay), 1.0f);
    EXPECT_TRUE(Shown(overlay));
    window->Update(1000.0f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(Alpha(overlay), 0.0f);
    EXPECT_FALSE(Shown(overlay));
    EXPECT_EQ(window->GetFadeMode(), CBattleCutsceneWindow::kFadeNone);

    struct SCase
    {
        int32_t mode;
        float duration;
        float firstAlpha;
        float secondAlpha;
    };
    // A duration of 0 or below reaches its end on the first update, and fading to black and back
    // then needs a second one for the way back. With 400 ms, steps of 16 ms give 16 / 400 = 0.04
    // and 32 / 400 = 0.08.
    const SCase cases[] = {
        {CBattleCutsceneWindow::kFadeToBlack, 0.0f, 1.0f, 1.0f},
        {CBattleCutsceneWindow::kFadeFromBlack, -5.0f, 0.0f, 0.0f},
        {CBattleCutsceneWindow::kFadeToBlackAndBack, 0.0f, 1.0f, 0.0f},
        {CBattleCutsceneWindow::kFadeToBlack, 400.0f, 0.04f, 0.08f},
    };
    for (const SCase& c : cases)
    {
        window->StartFade(c.mode, c.duration);
        window->Update(16.0f, nullptr, nullptr);
        EXPECT_NEAR(Alpha(overlay), c.firstAlpha, 1e-5f) << "mode " << c.mode << ", " << c.duration << " ms";
        window->Update(16.0f, nullptr, nullptr);
        EXPECT_NEAR(Alpha(overlay), c.secondAlpha, 1e-5f) << "mode " << c.mode << ", " << c.duration << " ms";
    }
    // A later opening cancels a running fade.
    window->Hide();
    // The window has to be closed completely first, because it is the new opening that resets the
    // fade.
    window->Update(CBattleCutsceneWindow::kBarsFadeMs, nullptr, nullptr);
    ASSERT_FALSE(window->IsVisible());
    window->Show(false);
    EXPECT_EQ(window->GetFadeMode(), CBattleCutsceneWindow::kFadeNone);
}

TEST_F(CutsceneWindow, VoicePathStaysBelowTheLanguageFolder)
{
    struct SCase
    {
        const char16_t* voice;
        const char16_t* language;
        bool hasVoice;
        const char16_t* expected; // below the base directory; null: no voice
    };
    // A language without a voice, or one named "..", falls back to ENG. A voice name that is empty
    // or contains a backslash with "..", a colon or a slash gives an empty path instead of one
    // outside the folder.
    const SCase cases[] = {
        {u"a.wav", u"DEU", false, u"Sounds\\Languages\\ENG\\ConvAudio\\a.wav"},
        {u"a.wav", u"DEU", true, u"Sounds\\Languages\\DEU\\ConvAudio\\a.wav"},
        {u"a.wav", u"..", true, u"Sounds\\Languages\\ENG\\ConvAudio\\a.wav"},
        {u"..\\x.wav", u"ENG", true, nullptr},
        {u"c:x.wav", u"ENG", true, nullptr},
        {u"sub/x.wav", u"ENG", true, nullptr},
        {u"", u"ENG", true, nullptr},
    };
    for (const SCase& c : cases)
    {
        const C2String path =
            CBattleCutsceneWindow::BuildVoicePath(C2String(c.voice), C2String(c.language), c.hasVoice);
        const C2String expected = c.expected != nullptr ? C2String::Concat(GetBaseDirectory(), c.expected) : C2String();
        C2String shown = path;
        // The difference between the element's address and the array gives the index of the
        // failing case.
        EXPECT_TRUE(path.Equals(expected)) << shown.GetNarrow() << " for case " << (&c - cases);
    }
    // A refused voice still shows the line.
    Converse(true);
    window->ShowLine(SIDHolder(), C2String(u"line.key"), C2String(u"..\\x.wav"), 1000.0f);
    EXPECT_NE(window->GetSentenceId(), 0u);
    EXPECT_EQ(window->GetLastVoicePath().GetLength(), 0);
    // Skip sets the window's sentence id to 0, so the id is saved first to check that the sentence
    // manager has dropped the sentence too.
    const uint32_t first = window->GetSentenceId();
    window->Skip(true);
    EXPECT_EQ(window->GetSentenceId(), 0u);
    EXPECT_EQ(battle.Battle()->GetSentences()->FindSentence(first), nullptr);
}

TEST_F(CutsceneWindow, AutosaveIsRefusedOnlyWhileOpen)
{
    bool allowed = true;
    // The window answers by writing through the pointer. While closed it leaves the value true;
    // while open it sets it to false.
    window->OnEvent(E2EVENT_AUTOSAVE_QUESTION, 0, &allowed);
    EXPECT_TRUE(allowed);
    window->Show(true);
    window->OnEvent(E2EVENT_AUTOSAVE_QUESTION, 0, &allowed);
    EXPECT_FALSE(allowed);
}

TEST_F(CutsceneWindow, ClosingWaitsForTheBarsThenLiftsTheInputBlock)
{
    OpenSettled();
    EXPECT_TRUE(window->IsInputBlocked());
    Converse(true);
    window->ShowAnswers(Answers({1, 2}));
    // The conversation and its answers disappear at once, but the window stays visible until the
    // bars have run out, and the input block is lifted with the closing.
    window->EndConversation();
    EXPECT_TRUE(window->IsVisible());
    EXPECT_FALSE(window->IsConversationShown());
    EXPECT_EQ(window->GetAnswerIds().GetCount(), 0);
    window->Update(250.0f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(Alpha(CBattleCutsceneWindow::kBottomBar), 0.5f);
    window->Update(250.0f, nullptr, nullptr);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(window->IsInputBlocked());
    // Without a conversation an answer key closes the window.
    OpenSettled();
    // No conversation is running, so there is no answer to send and the key just starts the
    // closing.
    window->ChooseAnswer(0);
    window->Update(CBattleCutsceneWindow::kBarsFadeMs, nullptr, nullptr);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(CutsceneWindow, ClientRowsDriveTheWindow)
{
    Converse(true);
    SGCM_ConversationOptions options;
    // Three ids show that the options in the message reach the window as answers.
    options.m_Options = Answers({7, 8, 9});
    Deliver(ArchiveBlock(EGCM_CONVERSATION_OPTIONS, options));
    EXPECT_EQ(window->GetAnswerIds().GetCount(), 3);

    SGCM_ConversationNode node;
    node.m_TextKey = C2String(u"line.key");
    node.m_VoiceFile = C2String(u"v.wav");
    node.m_DisplayTime = 1000.0f;
    Deliver(ArchiveBlock(EGCM_CONVERSATION_NODE, node));
    EXPECT_NE(window->GetSentenceId(), 0u);

    // The same bytes a skip click sends. Coming from the master, they end the line shown here, and
    // the sentence id returns to 0.
    Deliver(Bytes{0x1F, 0x02, 0x01, 0x00});
    EXPECT_EQ(window->GetSentenceId(), 0u);

    // Carries mode 1 and the duration E8 03, low byte first, which is 1,000 ms; both are read back
    // from the window.
    Deliver(Bytes{0x8E, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00});
    EXPECT_EQ(window->GetFadeMode(), CBattleCutsceneWindow::kFadeToBlack);
    EXPECT_EQ(window->GetFadeDuration(), 1000.0f);

    // Ends the conversation. As with EndConversation, the window itself closes after the bars.
    Deliver(Bytes{0x11, 0x02});
    EXPECT_FALSE(window->IsConversationShown());
    window->Update(CBattleCutsceneWindow::kBarsFadeMs, nullptr, nullptr);
    ASSERT_FALSE(window->IsVisible());
    // A fade for a closed window is dropped.
    Deliver(Bytes{0x8E, 0x02, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0xD0, 0x07, 0x00, 0x00});
    // Mode and duration still hold the values of the earlier fade, not the 2,000 ms of the block
    // just delivered.
    EXPECT_EQ(window->GetFadeMode(), CBattleCutsceneWindow::kFadeToBlack);
    EXPECT_EQ(window->GetFadeDuration(), 1000.0f);
}
