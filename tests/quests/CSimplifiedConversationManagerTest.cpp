// Banters: their files, when a request starts, waits or is dropped, the
// realm master's PLAY_BANTER block and the played-once list.
#include "quests/CSimplifiedConversationManager.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/BanterMessages.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CSentenceManager.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Exclusive: "a" (two lines, speaker "owner" then "ZK"), "b"; may play with
// others: "free"; idle: "idle"; no Folder: "bare"; once only by request.
const char* const kBanterFile = "a\n{\nFolder=Pass\\Bandits\nL1\n{\nSpeaker=owner\nLine=line_1\n}\n"
                                "L2\n{\nSpeaker=ZK\nLine=line_2\nSound=voice_2\n}\n}\n"
                                "b\n{\nFolder=B\nL\n{\nSpeaker=ZK\nLine=l\n}\n}\n"
                                "free\n{\nFolder=F\nCanPlayWithOthers=TRUE\nL\n{\nSpeaker=ZK\nLine=l\n}\n}\n"
                                "idle\n{\nFolder=I\nIdleBanter=true\nL\n{\nSpeaker=ZK\nLine=l\n}\n}\n";
// In a subfolder, listed before the folder's own files: "b" is replaced by the later file's.
const char* const kSubFile = "bare\n{\nL\n{\nSpeaker=ZK\nLine=line_1\n}\n}\n"
                             "b\n{\nFolder=Old\n}\n";

// A stand-in for the cutscene window: only its visibility counts.
class CPlainWindow : public C2Window
{
public:
    using C2Window::C2Window;
    bool OnEscape() override { return false; }
    void ApplyTexts() override {}
};

// Requests and lookups name a banter by this hash, not by its text.
uint32_t Id(const char16_t* name)
{
    return HashName(name);
}

// The base directory and the DONT_PLAY_CONVERSATIONS constant outlive a single test, so the
// fixture puts both back when it ends. The battle is new for each test.
class BanterTest : public ::testing::Test
{
protected:
    // The old base directory is copied before the body runs, because the body overwrites it
    // through the reference that GetBaseDirectory returns.
    BanterTest() : savedBase(GetBaseDirectory())
    {
        folder.WriteFile("game/Cfg/Banters/Sub/early.cfg", kSubFile);
        folder.WriteFile("game/Cfg/Banters/main.cfg", kBanterFile);
        // The base has to point at the temporary game folder before LoadBanters runs, since the
        // banter files lie below it in Cfg/Banters.
        GetBaseDirectory() = folder.GamePath(u"game\\");
        Banters().LoadBanters();
    }
    ~BanterTest() override
    {
        GetBaseDirectory() = savedBase;
        // One test sets this constant to 1; without the reset, banters would stay switched off in
        // the tests run after it.
        C2ConstArray::SetInt(ConstId::DONT_PLAY_CONVERSATIONS, 0);
    }

    CSimplifiedConversationManager& Banters() { return *battle.Battle()->GetBanterManager(); }
    bool Running(const char16_t* name) { return Banters().IsBanterRunning(Id(name)); }
    // The defaults describe a plain local request: it starts at once, sends no message, and has
    // hero 0 and the empty speaker. Tests that count messages pass localOnly as false.
    void Play(const char16_t* name, bool onceOnly = false, bool override_ = false, bool localOnly = true,
              float delay = 0.0f, uint32_t hero = 0)
    {
        Banters().PlayBanter(hero, Id(name), onceOnly, override_, localOnly, delay, SIDHolder());
    }
    // Counts the PLAY_BANTER blocks sent since the last call: TakeSent hands over what has
    // gathered, so a call with nothing sent in between gives 0.
    int32_t Sent658()
    {
        int32_t count = 0;
        for (const CBattleFixture::SSentBlock& block : battle.TakeSent())
            count += block.Id() == EGCM_PLAY_BANTER ? 1 : 0;
        return count;
    }

    // Members are destroyed in reverse order, so the battle goes first, while the folder its
    // banters were loaded from still exists.
    TempFolder folder;
    C2String savedBase;
    CBattleFixture battle;
};

// A text key joins the prefix, the folder with dots for backslashes, and the line name. The sound
// joins the folder and Sound, or the line name if Sound is missing. Without a folder the
// separators remain, which gives the two dots and the leading backslash of "bare".
TEST_F(BanterTest, FilesGiveKeysSoundsAndFlags)
{
    struct Case
    {
        const char16_t* banter;
        int32_t line;
        const char16_t* textKey;
        const char16_t* sound;
    };
    const Case cases[] = {
        {u"a", 0, u"SimplifiedConversation.Pass.Bandits.line_1", u"Pass\\Bandits\\line_1"},
        {u"a", 1, u"SimplifiedConversation.Pass.Bandits.line_2", u"Pass\\Bandits\\voice_2"},
        {u"bare", 0, u"SimplifiedConversation..line_1", u"\\line_1"},
        {u"b", 0, u"SimplifiedConversation.B.l", u"B\\l"},
    };
    for (const Case& c : cases)
    {
        const CSimplifiedConversationManager::SConversation* banter = Banters().GetBanters().Find(Id(c.banter));
        ASSERT_NE(banter, nullptr);
        // Stops the test before the index is used on a banter that loaded with too few lines.
        ASSERT_LT(c.line, banter->lines.GetCount());
        EXPECT_EQ(banter->lines[c.line].textKey, C2String(c.textKey));
        EXPECT_EQ(banter->lines[c.line].sound, C2String(c.sound));
    }
    EXPECT_TRUE(Banters().GetBanters().Find(Id(u"free"))->canPlayWithOthers);
    EXPECT_TRUE(Banters().GetBanters().Find(Id(u"idle"))->idleBanter);
    EXPECT_FALSE(Banters().GetBanters().Find(Id(u"a"))->canPlayWithOthers);
    EXPECT_EQ(CSimplifiedConversationManager::MakeLineVoiceFile(Banters().GetBanters().Find(Id(u"a"))->lines[1]),
              C2String(u"Sounds\\Languages\\ENG\\Conversations\\Pass\\Bandits\\voice_2.wav"));
}

// A banter moves on only when its current sentence has ended and Update then notices it. Stopping
// the sentence by hand stands in for its time running out.
TEST_F(BanterTest, LinesFollowTheSentencesToTheEnd)
{
    Play(u"a");
    ASSERT_TRUE(Running(u"a"));
    const CSimplifiedConversationManager::SConversation& a = *Banters().GetRunning()[0];
    // currentLine already points past the line being spoken: 1 while the first of two lines runs,
    // 2 while the last one does.
    EXPECT_EQ(a.currentLine, 1);
    EXPECT_NE(a.currentSentence, 0u);
    CSentenceManager& sentences = *battle.Battle()->GetSentences();
    sentences.StopSentence(a.currentSentence);
    Banters().Update(10.0f);
    EXPECT_EQ(a.currentLine, 2) << "the next line starts in the first update after the sentence ended";
    sentences.StopSentence(a.currentSentence);
    // With currentLine at 2 of 2 no line is left, so this update ends the banter instead of
    // starting a sentence.
    Banters().Update(10.0f);
    EXPECT_FALSE(Banters().HasRunningBanters());
}

// A delayed request is announced to the other users at once and then waits here. When its time is
// up it is submitted again as a local one, so no second message goes out, and the speaker it was
// given is lost.
TEST_F(BanterTest, DelayedRequestResubmitsOnceWithoutSpeakerOrSecondMessage)
{
    battle.BecomeRealmMaster({1, 2});
    Banters().PlayBanter(0, Id(u"a"), false, false, false, 500.0f, SIDHolder(EID_SOLDIER, 7));
    EXPECT_EQ(Sent658(), 1);
    EXPECT_EQ(Banters().GetDelayed().GetCount(), 1);
    // 499 + 1 = 500: the request must still wait 1 ms before its delay is over and start in the
    // update that reaches it.
    Banters().Update(499.0f);
    EXPECT_FALSE(Running(u"a"));
    Banters().Update(1.0f);
    ASSERT_TRUE(Running(u"a"));
    EXPECT_EQ(Banters().GetRunning()[0]->speaker, SIDHolder());
    EXPECT_TRUE(Banters().GetDelayed().IsEmpty());
    // The first count took the block sent with the request, so 0 here means the start itself sent
    // nothing.
    EXPECT_EQ(Sent658(), 0);
    // A delay that is no number counts as none.
    Banters().PlayBanter(0, Id(u"free"), false, false, true, std::nanf(""), SIDHolder());
    EXPECT_TRUE(Running(u"free"));
}

// An idle banter does not start when it is requested. It is kept with its hero's id until event 20
// is raised with that same id; here hero 6 leaves it waiting and hero 5 starts it.
TEST_F(BanterTest, IdleBanterWaitsForItsHeroToLeaveBattle)
{
    Play(u"idle", false, false, true, 0.0f, 5);
    EXPECT_EQ(Banters().GetIdle().GetCount(), 1);
    CEventHandler::RaiseEvent(static_cast<E2Event>(20), 6);
    EXPECT_EQ(Banters().GetIdle().GetCount(), 1) << "another hero";
    EXPECT_FALSE(Running(u"idle"));
    CEventHandler::RaiseEvent(static_cast<E2Event>(20), 5);
    EXPECT_TRUE(Banters().GetIdle().IsEmpty());
    EXPECT_TRUE(Running(u"idle"));
}

// While "a" runs, "b" has to wait, and asking for it twice leaves one entry. "free" may start
// beside "a", and an override ends "a" early to let "b" in.
TEST_F(BanterTest, ExclusiveBanterPendsOnceAndOverrideEndsTheOther)
{
    Play(u"a");
    Play(u"b");
    Play(u"b");
    EXPECT_EQ(Banters().GetPending().GetCount(), 1) << "the same hero and banter wait once";
    Play(u"free");
    EXPECT_TRUE(Running(u"free")) << "plays with others";
    const CSimplifiedConversationManager::SConversation* a = Banters().GetBanters().Find(Id(u"a"));
    // Kept before the override, which resets currentSentence to 0; the old id is needed to check
    // that the sentence itself was stopped too.
    const uint32_t sentence = a->currentSentence;
    Play(u"b", false, true);
    EXPECT_TRUE(Running(u"b"));
    // The override moves currentLine from 1 straight to the number of lines, so "a" has nothing
    // left to speak.
    EXPECT_EQ(a->currentLine, 2) << "the rest went to the chat";
    EXPECT_EQ(a->currentSentence, 0u);
    EXPECT_EQ(battle.Battle()->GetSentences()->FindSentence(sentence), nullptr);
    // The check that "a" has left the running list is made only after an update has followed the
    // override.
    Banters().Update(1.0f);
    EXPECT_FALSE(Running(u"a"));
}

// The played-once check comes before sending, so a repeated request neither plays here nor reaches
// the other users.
TEST_F(BanterTest, OnceOnlyIsDroppedBeforeAnyMessage)
{
    battle.BecomeRealmMaster({1, 2});
    Play(u"free", true, false, false);
    EXPECT_EQ(Sent658(), 1);
    EXPECT_TRUE(Running(u"free"));
    // The first run has to be over, otherwise "free" would still count as running and the last
    // check on it would fail.
    Banters().FinishAllBanters(false);
    Banters().Update(1.0f);
    Play(u"free", true, false, false);
    EXPECT_EQ(Sent658(), 0);
    EXPECT_FALSE(Running(u"free"));
    // Unknown banters are dropped too.
    Banters().PlayBanter(0, 12345, false, false, false, 0.0f, SIDHolder());
    EXPECT_EQ(Sent658(), 0);
}

// Exclusive banters wait while the window is visible, even though no other banter is running. Once
// it is hidden, an update takes up a single waiting request.
TEST_F(BanterTest, CutsceneWindowHoldsExclusiveBantersThenOnePerFrame)
{
    C2UI* ui = battle.UseUI();
    ui->SetShowBypass(true);
    auto* cutscene = new CPlainWindow(ui, 69); // the interface owns it
    // The argument does not switch visibility off: the window is visible after Show(false), as the
    // next check confirms.
    cutscene->Show(false);
    ASSERT_TRUE(cutscene->IsVisible());
    Play(u"a", false, false, true, 0.0f, 1);
    // Same hero as the request before but another banter, so it is not a duplicate and both wait.
    Play(u"b", false, false, true, 0.0f, 1);
    EXPECT_EQ(Banters().GetPending().GetCount(), 2);
    Banters().Update(1.0f);
    EXPECT_EQ(Banters().GetPending().GetCount(), 2);
    cutscene->Hide();
    Banters().Update(1.0f);
    EXPECT_TRUE(Running(u"a"));
    // "b" stays behind after the update that started "a"; both are exclusive.
    EXPECT_EQ(Banters().GetPending().GetCount(), 1) << "one pending request per frame";
}

// The switch is tried on a direct, a delayed and an idle request, since each would otherwise end
// up in a different place.
TEST_F(BanterTest, SwitchedOffBantersQueuePlayAndSendNothing)
{
    battle.BecomeRealmMaster({1, 2});
    C2ConstArray::SetInt(ConstId::DONT_PLAY_CONVERSATIONS, 1);
    Play(u"a", false, false, false);
    Play(u"b", false, false, false, 300.0f);
    Play(u"idle", false, false, false);
    // Runs well past the 300 ms delay of "b", so a request kept in spite of the switch would have
    // come due by now.
    Banters().Update(1000.0f);
    EXPECT_EQ(Sent658(), 0);
    EXPECT_FALSE(Banters().HasRunningBanters());
    EXPECT_TRUE(Banters().GetDelayed().IsEmpty());
    EXPECT_TRUE(Banters().GetIdle().IsEmpty());
    EXPECT_TRUE(Banters().GetPending().IsEmpty());
}

// Fixes the block byte by byte, then checks reading: a wrong length refuses the whole block, while
// an unusable delay only turns into 0 and the other fields are kept.
TEST_F(BanterTest, PlayBanterBlockBytes)
{
    SGCM_PlayBanter message;
    message.m_HeroId = 0x0102;
    message.m_BanterId = 0x11223344;
    message.m_OnceOnly = 1;
    message.m_Delay = 1000.0f;
    message.m_SpeakerId = 0x0005;
    message.m_SpeakerKind = 3;
    // Lowest byte first: id 0x0292 (658), hero 0x0102, banter 0x11223344, then 01 and three zero
    // bytes. The delay starts at offset 12, where 00 00 7A 44 is 0x447A0000, or 1000.0f. The
    // speaker's id and kind take the last four bytes.
    const uint8_t expected[] = {0x92, 0x02, 0x02, 0x01, 0x44, 0x33, 0x22, 0x11, 0x01, 0x00,
                                0x00, 0x00, 0x00, 0x00, 0x7A, 0x44, 0x05, 0x00, 0x03, 0x00};
    const CGameMessageRecord<SGCM_PlayBanter::kSize> record = message.ToRecord();
    // Has to hold before memcmp, which would otherwise read past the end of a shorter record.
    ASSERT_EQ(record.Size(), sizeof(expected));
    EXPECT_EQ(std::memcmp(record.Data(), expected, sizeof(expected)), 0);

    struct Case
    {
        uint32_t length;
        uint32_t delayBits;
        bool read;
        float delay;
    };
    // The block is exactly 20 bytes, so 19 and 21 are both refused. The last three delays are
    // given as bits: a NaN, -1.0f and positive infinity, each read as 0.
    const Case cases[] = {
        {20, 0x447A0000u, true, 1000.0f}, {19, 0x447A0000u, false, 0.0f}, {21, 0x447A0000u, false, 0.0f},
        {20, 0x7FC00000u, true, 0.0f},   {20, 0xBF800000u, true, 0.0f},  {20, 0x7F800000u, true, 0.0f},
    };
    for (const Case& c : cases)
    {
        // One byte more than the block needs, so the case with length 21 stays inside the array.
        uint8_t block[21] = {};
        std::memcpy(block, expected, sizeof(expected));
        std::memcpy(block + 12, &c.delayBits, 4);
        SGCM_PlayBanter read;
        EXPECT_EQ(SGCM_PlayBanter::Read(block, c.length, read), c.read) << c.length << " " << c.delayBits;
        // After a refused read the fields are not looked at; only the return value counts.
        if (c.read)
        {
            EXPECT_EQ(read.m_Delay, c.delay) << c.delayBits;
            EXPECT_EQ(read.m_HeroId, 0x0102);
            EXPECT_EQ(read.m_BanterId, 0x11223344u);
            EXPECT_EQ(read.m_SpeakerKind, 3);
        }
    }
}

// The sender decides: the master's own id, or 0 for a block passed on by the server, plays the
// banter, while another peer's block is ignored. In none of the cases does this side send a block
// of its own.
TEST_F(BanterTest, TheRealmMastersBlockPlaysTheBanterHereAndGoesNoFurther)
{
    struct Case
    {
        const char* what;
        uint32_t sender; // 0: through the server
        bool plays;
    };
    const Case cases[] = {
        {"from the master itself", 1, true},
        {"from the master through its server", 0, true},
        {"from a peer that is not the master", 2, false},
    };
    battle.BecomeRealmMaster({1, 2}); // a realm with another user: a banter played here could be sent on
    battle.Control()->SetRealmMasterId(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this, the banter started by one case would still be running and hide the refusal
        // expected in the last one.
        Banters().Clear();
        SGCM_PlayBanter message;
        message.m_BanterId = Id(u"a");
        message.m_SpeakerId = 7; // the master's unit; not looked up here
        message.m_SpeakerKind = 3;
        const CGameMessageRecord<SGCM_PlayBanter::kSize> record = message.ToRecord();
        battle.Control()->OnMessage(c.sender, record.Data(), record.Size());
        EXPECT_EQ(Running(u"a"), c.plays);
        EXPECT_EQ(Sent658(), 0) << "a received banter is never sent on";
    }
}

// Loading sorts the ids and drops repeats: 9, 3, 9, 1 becomes 1, 3, 9. Playing a banter with
// onceOnly adds its id, and the list must still be sorted when it is saved.
TEST_F(BanterTest, PlayedOnceListComesBackSortedAndUnique)
{
    A2Array<uint32_t> saved;
    for (uint32_t id : {9u, 3u, 9u, 1u})
        saved.Add(id);
    Banters().LoadPlayedOnceList(saved);
    EXPECT_EQ(std::vector<uint32_t>(Banters().GetPlayedOnce().begin(), Banters().GetPlayedOnce().end()),
              (std::vector<uint32_t>{1, 3, 9}));
    Banters().PlayBanter(0, Id(u"free"), true, false, true, 0.0f, SIDHolder());
    A2Array<uint32_t> out;
    Banters().SavePlayedOnceList(out);
    // The three loaded ids plus the one of "free".
    EXPECT_EQ(out.GetCount(), 4);
    EXPECT_TRUE(out.Contains(Id(u"free")));
    EXPECT_TRUE(out.IsSorted());
}
} // namespace
