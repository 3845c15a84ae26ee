// The conversation runner on the realm master of two playing users: which
// line is shown, what is offered, when it moves on by itself, skipping ahead,
// late users, the end, and who may steer it.
#include "quests/CConversationRunner.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/ConversationMessageRecords.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CConversation.h"
#include "quests/CSentenceManager.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UIElement.h"
#include "ui/windows/battle/CBattleCutsceneWindow.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"
#include "world/interactions/CLogicForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// An NPC that notes the animations it is asked to play.
class CConvRecordingNpc : public CSoldier
{
public:
    explicit CConvRecordingNpc(CSoldierProperties* type) : CSoldier(type) {}
    // Replaces the soldier's own playback and keeps just the type, in call order, so back() is the
    // latest request.
    void PlayAnimation(E2AnimationType type, uint8_t, int32_t, bool) override { played.push_back(type); }
    std::vector<int32_t> played;
};

// Counts the conversation-finished events raised during its lifetime; it must be constructed
// before the step whose event is to be counted.
class CConvFinishedCounter : public CEventHandler
{
public:
    CConvFinishedCounter() { Register(this, E2EVENT_CONVERSATION_FINISHED); }
    ~CConvFinishedCounter() override { Unregister(this, E2EVENT_CONVERSATION_FINISHED); }
    void OnEvent(E2Event, uint64_t, void*) override { ++count; }
    int32_t count = 0;
};

// A condition that never holds.
CLogicForm* ConvNeverTrue()
{
    return new CLogicAtomicForm(CLogicVariable(), CLogicVariable(), CLogicAtomicForm::COMPARE_NONE);
}

// A line of the speaker appended to the conversation; its index.
int32_t AddConvLine(CConversation& conversation, int32_t speaker, const char16_t* key, bool never = false)
{
    // Handed to the conversation by AddNode below; this helper keeps no pointer and deletes
    // nothing.
    auto* node = new CConversationNode(&conversation);
    node->SetSpeaker(speaker);
    node->SetTextKey(C2String(key));
    if (never)
        node->SetCondition(ConvNeverTrue());
    conversation.AddNode(node);
    // A new conversation already holds node 0, under which the tests link their first lines, so
    // the first line added gets index 1.
    return conversation.GetNodeCount() - 1;
}

// The node is looked up by index, so it must have been added before. For kConvEffectVariable, id
// is the index of the conversation variable and value1 the amount added to it.
void AddConvEffect(CConversation& conversation, int32_t node, int32_t kind, int32_t id, int32_t value1,
                   const char16_t* text = u"")
{
    auto* effect = new CConversationEffect(&conversation);
    effect->SetKind(kind);
    effect->SetId(id);
    effect->SetValue1(value1);
    effect->SetStringParameter(C2String(text));
    conversation.GetNode(node)->AddEffect(effect);
}

// Appends the children in the order given, and that order makes the positions by which answers are
// offered and selected. A position is not a node index: with {bad, good} as nodes 2 and 3, good is
// at position 1.
void LinkConv(CConversation& conversation, int32_t parent, std::initializer_list<int32_t> children)
{
    for (int32_t child : children)
        conversation.GetNode(parent)->AddChild(child);
}

constexpr int32_t kConvEffectVariable = 1;
// Speaker numbers as a node stores them. A speaker that is neither of the two is given by the hash
// of its name.
constexpr int32_t kConvHero = 0;
constexpr int32_t kConvNpc = 1;

// Sets up one battle in which user 1 plays the hero and user 2 has none, with the runner taken
// from that battle. Tests drive the runner either directly or by messages with a sender id, and
// judge it by its state and by the blocks the battle recorded as sent.
class ConversationRunnerTest : public ::testing::Test
{
protected:
    // The hero has to exist before SetUser, which stores its id in the record of user 1; that link
    // is what makes user 1 the talking user.
    ConversationRunnerTest()
    {
        hero = m_battle.AddHero(m_battle.AddPlayer(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        npc = new CConvRecordingNpc(&m_battle.SoldierType(u"TestSoldier"));
        m_battle.AddUnit(npc, nullptr, D3DXVECTOR3(40.0f, 0.0f, 0.0f));
        realm = m_battle.BecomeRealmMaster({1, 2});
        SetUser(1, hero->id);
        SetUser(2, 0);
        runner = m_battle.Battle()->GetConversationRunner();
    }

    // Replaces the whole record in the control's user map. It does not touch the realm's own user
    // list, so a user who joins later has to be added there as well.
    void SetUser(uint32_t id, uint32_t heroId)
    {
        SUser user;
        user.m_UserId = id;
        user.m_HeroId = static_cast<int32_t>(heroId);
        user.m_UserState = SUser::kStatePlaying;
        m_battle.Control()->GetUsers().Set(id, user);
    }

    // Started, and the talking user's values arrived.
    void Begin(CConversation& conversation)
    {
        // Starting alone shows no line: the current node stays -1 until the values of the talking
        // user are in. Two empty sets are enough to make the runner pick the first line.
        runner->StartConversation(npc, &conversation, hero);
        runner->SetVariables({}, {});
    }

    // The line being spoken has been said.
    void EndLine()
    {
        // Stopping the sentence stands in for its time running out. The runner notices that in its
        // next update, so both calls are needed to move on.
        m_battle.Battle()->GetSentences()->StopSentence(runner->GetSentence());
        runner->Update(16.0f);
    }

    // Takes everything recorded so far and drops the blocks with other ids. To check several ids
    // from one step, call TakeSent once and sort the result instead.
    std::vector<CBattleFixture::SSentBlock> TakeOf(uint16_t id)
    {
        std::vector<CBattleFixture::SSentBlock> out;
        for (CBattleFixture::SSentBlock& block : m_battle.TakeSent())
            if (block.Id() == id)
                out.push_back(block);
        return out;
    }

    // A block that can't be read marks the test as failed but does not stop it; the caller still
    // gets a node to compare.
    static SGCM_ConversationNode ReadNode(const CBattleFixture::SSentBlock& block)
    {
        SGCM_ConversationNode node;
        EXPECT_TRUE(SGCM_ConversationNode::Read(block.bytes.data(), static_cast<uint32_t>(block.bytes.size()), node));
        return node;
    }

    // The pointers below lead into this battle, and the fixture never deletes them itself.
    CBattleFixture m_battle;
    CHero* hero = nullptr;
    CConvRecordingNpc* npc = nullptr;
    CRealmControl* realm = nullptr;
    CConversationRunner* runner = nullptr;
};

// Compares what the runner keeps as options with what it sends to the users. The two differ for a
// sole answer, which is kept at position 0 but not offered, since the runner will speak it by
// itself.
TEST_F(ConversationRunnerTest, WhatTheNpcLineOffers)
{
    struct SCase
    {
        const char* what;
        std::vector<bool> answersNever; // the hero's answers below the NPC's line
        std::vector<int32_t> options;   // the positions the runner keeps
        std::vector<int32_t> offered;   // the positions sent with CONVERSATION_OPTIONS
        bool shown;
        // Expected in the node message: 0 when the line waits for a choice, -1 when it passes by
        // itself.
        float displayTime;
    };
    // The number of answers below the line decides, not just the number of valid ones. One valid
    // answer out of one is not shown, while one valid out of two is offered, and keeps its
    // position 1 although position 0 is left out.
    const SCase cases[] = {
        {"two answers, both false", {true, true}, {}, {}, false, -1.0f},
        {"one answer", {false}, {0}, {}, false, -1.0f},
        {"two answers, one valid", {true, false}, {1}, {1}, true, 0.0f},
        {"two valid answers", {false, false}, {0, 1}, {0, 1}, true, 0.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CConversation conversation;
        const int32_t line = AddConvLine(conversation, kConvNpc, u"npc.line");
        LinkConv(conversation, 0, {line});
        for (bool never : c.answersNever)
            LinkConv(conversation, line, {AddConvLine(conversation, kConvHero, u"hero.answer", never)});
        // Drops what the Finish of the previous case sent.
        m_battle.TakeSent();
        Begin(conversation);
        EXPECT_EQ(conversation.GetCurrentNodeIndex(), line) << "the NPC spoke first";
        EXPECT_EQ(std::vector<int32_t>(runner->GetOptions().begin(), runner->GetOptions().end()), c.options);
        EXPECT_EQ(runner->AreOptionsShown(), c.shown);
        const std::vector<CBattleFixture::SSentBlock> sent = m_battle.TakeSent();
        // Stays empty when no options message arrives, which is what the first two cases expect.
        SGCM_ConversationOptions offered;
        // No case expects 99, so a node message that never came fails the comparison below.
        float displayTime = 99.0f;
        for (const CBattleFixture::SSentBlock& block : sent)
        {
            if (block.Id() == EGCM_CONVERSATION_NODE)
                displayTime = ReadNode(block).m_DisplayTime;
            if (block.Id() == EGCM_CONVERSATION_OPTIONS)
            {
                ASSERT_TRUE(SGCM_ConversationOptions::Read(block.bytes.data(),
                                                           static_cast<uint32_t>(block.bytes.size()), offered));
            }
        }
        std::vector<int32_t> positions;
        for (const auto& entry : offered.m_Options)
            positions.push_back(entry.first);
        EXPECT_EQ(positions, c.offered);
        EXPECT_EQ(displayTime, c.displayTime);
        // The runner is shared by all cases while the conversation dies with this loop pass, so it
        // must be ended here.
        runner->Finish();
    }
}

// Having no valid answer must not cut the NPC short: the end comes with the first update after the
// line was said, and is told once as an event and once as a message.
TEST_F(ConversationRunnerTest, NoValidAnswerEndsAfterTheLine)
{
    CConversation conversation;
    const int32_t line = AddConvLine(conversation, kConvNpc, u"npc.line");
    LinkConv(conversation, 0, {line});
    LinkConv(conversation, line, {AddConvLine(conversation, kConvHero, u"a", true)});
    LinkConv(conversation, line, {AddConvLine(conversation, kConvHero, u"b", true)});
    CConvFinishedCounter finished;
    Begin(conversation);
    runner->Update(16.0f);
    EXPECT_TRUE(runner->IsRunning()) << "the line is still spoken";
    m_battle.TakeSent();
    EndLine();
    EXPECT_FALSE(runner->IsRunning());
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(TakeOf(EGCM_CONVERSATION_FINISH).size(), 1u);
}

// The answer goes through two steps, so EndLine is needed twice. The first sends it as a line of
// the hero while the NPC's line is still the current node; the second makes it the current node
// and, as nothing follows, ends the conversation.
TEST_F(ConversationRunnerTest, TheOnlyAnswerIsSpokenByItself)
{
    CConversation conversation;
    const int32_t line = AddConvLine(conversation, kConvNpc, u"npc.line");
    const int32_t answer = AddConvLine(conversation, kConvHero, u"hero.answer");
    LinkConv(conversation, 0, {line});
    LinkConv(conversation, line, {answer});
    Begin(conversation);
    m_battle.TakeSent();
    EndLine();
    const std::vector<CBattleFixture::SSentBlock> nodes = TakeOf(EGCM_CONVERSATION_NODE);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(ReadNode(nodes[0]).m_SpeakerId, static_cast<int32_t>(hero->id)) << "the hero speaks the answer";
    EXPECT_TRUE(ReadNode(nodes[0]).m_TextKey == C2String(u"hero.answer"));
    EXPECT_EQ(conversation.GetCurrentNodeIndex(), line) << "shown and spoken first, taken when said";
    EndLine();
    EXPECT_FALSE(runner->IsRunning()) << "the hero's last answer ends it";
    EXPECT_EQ(conversation.GetCurrentNodeIndex(), answer);
}

// Though just one answer can be chosen, it is not spoken by itself, because the line has two. The
// runner waits until SelectOption names it.
TEST_F(ConversationRunnerTest, OneValidAnswerOfTwoIsOfferedAndAwaited)
{
    CConversation conversation;
    const int32_t line = AddConvLine(conversation, kConvNpc, u"npc.line");
    const int32_t bad = AddConvLine(conversation, kConvHero, u"bad", true);
    const int32_t good = AddConvLine(conversation, kConvHero, u"good");
    const int32_t reply = AddConvLine(conversation, kConvNpc, u"npc.reply");
    LinkConv(conversation, 0, {line});
    LinkConv(conversation, line, {bad, good});
    LinkConv(conversation, good, {reply});
    Begin(conversation);
    // The line that offers answers stays until one is chosen.
    m_battle.Battle()->GetSentences()->Update(60000.0f);
    // The sentences have just been moved far ahead in time, yet this update must not leave the
    // line.
    runner->Update(16.0f);
    EXPECT_TRUE(runner->Continue(1)) << "a skip is swallowed while answers wait";
    EXPECT_TRUE(runner->AreOptionsShown());
    EXPECT_EQ(conversation.GetCurrentNodeIndex(), line);

    m_battle.TakeSent();
    // Position 1 is good, since bad keeps position 0 even though it is not valid. The choice is
    // sent as a spoken line at once; its child follows only when that line has ended.
    runner->SelectOption(1);
    EXPECT_FALSE(runner->AreOptionsShown());
    const std::vector<CBattleFixture::SSentBlock> nodes = TakeOf(EGCM_CONVERSATION_NODE);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_TRUE(ReadNode(nodes[0]).m_TextKey == C2String(u"good"));
    EndLine();
    EXPECT_EQ(conversation.GetCurrentNodeIndex(), reply) << "the answer was taken and the NPC replied";
}

// One Continue call runs through all remaining lines, the hero's sole answer included, without any
// Update or EndLine in between.
TEST_F(ConversationRunnerTest, SkipAheadAppliesEveryEffectAndIdlesTheNpc)
{
    CConversation conversation;
    // The effects add to variable 0, so it has to be there before the conversation begins.
    conversation.GetVariables().Add(0);
    const int32_t first = AddConvLine(conversation, kConvNpc, u"one");
    const int32_t answer = AddConvLine(conversation, kConvHero, u"two");
    const int32_t last = AddConvLine(conversation, kConvNpc, u"three");
    LinkConv(conversation, 0, {first});
    LinkConv(conversation, first, {answer});
    LinkConv(conversation, answer, {last});
    // Each effect adds to a different decimal digit, so 111 at the end shows that each was applied
    // exactly once. The first is applied as soon as its line is shown, which is why the value is 1
    // right after Begin.
    AddConvEffect(conversation, first, kConvEffectVariable, 0, 1);
    AddConvEffect(conversation, answer, kConvEffectVariable, 0, 10);
    AddConvEffect(conversation, last, kConvEffectVariable, 0, 100);
    CConvFinishedCounter finished;
    Begin(conversation);
    EXPECT_EQ(conversation.GetVariable(0), 1);
    // Forgets the animations of the opening line, so that back() below can only come from the
    // skip.
    npc->played.clear();
    m_battle.TakeSent();
    EXPECT_TRUE(runner->Continue(0));
    EXPECT_EQ(conversation.GetVariable(0), 111);
    ASSERT_FALSE(npc->played.empty());
    EXPECT_EQ(npc->played.back(), 0) << "the idle animation";
    EXPECT_FALSE(runner->IsRunning());
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(TakeOf(EGCM_SKIP_CUTSCENE).size(), 1u) << "the users' windows skip too";
}

// User 3 joins in the middle of a line. The first update sends the start, the current line and the
// options; the second must add nothing, since the user is then among the informed ones. The
// options message is expected even when the sole answer is not offered.
TEST_F(ConversationRunnerTest, ALateUserIsToldOnce)
{
    for (bool withAnswers : {false, true})
    {
        SCOPED_TRACE(withAnswers ? "answers wait" : "a line is spoken");
        CConversation conversation;
        const int32_t line = AddConvLine(conversation, kConvNpc, u"npc.line");
        LinkConv(conversation, 0, {line});
        LinkConv(conversation, line, {AddConvLine(conversation, kConvHero, u"a")});
        if (withAnswers)
            LinkConv(conversation, line, {AddConvLine(conversation, kConvHero, u"b")});
        Begin(conversation);
        // The user goes into both the realm's list and the control's map, and both entries are
        // removed at the end so that the second pass starts without user 3.
        realm->GetUsers().Add(3);
        SetUser(3, 0);
        m_battle.TakeSent();
        runner->Update(16.0f);
        runner->Update(16.0f);
        std::vector<uint16_t> ids;
        for (const CBattleFixture::SSentBlock& block : m_battle.TakeSent())
            ids.push_back(block.Id());
        EXPECT_EQ(ids,
                  (std::vector<uint16_t>{EGCM_CONVERSATION_START, EGCM_CONVERSATION_NODE, EGCM_CONVERSATION_OPTIONS}));
        EXPECT_EQ(runner->GetInformedUsers().Find(3u) >= 0, true);
        // The second pass expects the same three messages again, so user 3 must not still count as
        // informed after this.
        runner->Finish();
        realm->GetUsers().RemoveAt(realm->GetUsers().Find(3u));
        m_battle.Control()->GetUsers().Erase(3);
    }
}

// Ends the conversation while the NPC's line is still being spoken and without UseProfile having
// been called; the event must come all the same.
TEST_F(ConversationRunnerTest, FinishWithoutStoryDataStillTells)
{
    CConversation conversation;
    LinkConv(conversation, 0, {AddConvLine(conversation, kConvNpc, u"npc.line")});
    CConvFinishedCounter finished;
    Begin(conversation);
    runner->Finish();
    EXPECT_EQ(finished.count, 1);
    EXPECT_FALSE(runner->IsRunning());
    // Idle: no second event.
    runner->Finish();
    EXPECT_EQ(finished.count, 1);
}

// The speaker is a name hash, and SetUser gives user 1 no companion to match it. The line is still
// sent, with 0 as speaker id and kind, and the chat shows the bare text key.
TEST_F(ConversationRunnerTest, CompanionSpeakerWithoutCompanion)
{
    CConversation conversation;
    LinkConv(conversation, 0, {AddConvLine(conversation, static_cast<int32_t>(HashName(u"viraveze")), u"v.line")});
    m_battle.TakeSent();
    Begin(conversation);
    const std::vector<CBattleFixture::SSentBlock> sent = m_battle.TakeSent();
    // The checks in the loop run only for blocks that arrive; these flags make a missing message
    // fail the test.
    bool sawNode = false;
    bool sawChat = false;
    for (const CBattleFixture::SSentBlock& block : sent)
    {
        if (block.Id() == EGCM_CONVERSATION_NODE)
        {
            sawNode = true;
            EXPECT_EQ(ReadNode(block).m_SpeakerId, 0);
            EXPECT_EQ(ReadNode(block).m_SpeakerKind, 0);
        }
        if (block.Id() == EGCM_CHAT)
        {
            sawChat = true;
            C2Archive archive;
            UnpackGameMessageArchive(block.bytes.data(), static_cast<uint32_t>(block.bytes.size()), archive);
            C2String text;
            archive.SerializeString(text);
            EXPECT_TRUE(text == C2String(u"v.line")) << "no name, no colours";
        }
    }
    EXPECT_TRUE(sawNode);
    EXPECT_TRUE(sawChat);
}

// Sends the same bytes first as user 2 and then as user 1. That order is needed because the
// accepted message changes the state: afterwards it could no longer be seen that the other one was
// ignored.
TEST_F(ConversationRunnerTest, OnlyTheTalkingUserSteers)
{
    CConversation conversation;
    const int32_t line = AddConvLine(conversation, kConvNpc, u"npc.line");
    LinkConv(conversation, 0, {line});
    LinkConv(conversation, line,
             {AddConvLine(conversation, kConvHero, u"a"), AddConvLine(conversation, kConvHero, u"b")});
    // Begin would deliver the values at once; here they have to come in by message.
    runner->StartConversation(npc, &conversation, hero);

    SGCM_ConversationVariables values;
    values.m_Variables.Set(CConversationRunner::kGoldVariable, 500);
    C2Archive archive;
    values.Write(archive);
    uint32_t length = 0;
    // The packed buffer belongs to the caller, and its size comes back through length.
    std::unique_ptr<uint8_t[]> variables(PackGameMessageArchive(EGCM_CONVERSATION_VARIABLES, archive, length));
    realm->OnMessage(2, variables.get(), length, false);
    EXPECT_EQ(runner->GetVariableValue(CConversationRunner::kGoldVariable, 0), 0) << "user 2 does not talk";
    EXPECT_EQ(conversation.GetCurrentNodeIndex(), -1) << "nothing began";
    realm->OnMessage(1, variables.get(), length, false);
    EXPECT_EQ(runner->GetVariableValue(CConversationRunner::kGoldVariable, 0), 500);
    ASSERT_TRUE(runner->AreOptionsShown());

    SGCM_ConversationSelect select;
    // The answers sit at positions 0 and 1, so this one is outside the list. From user 1 it ends
    // the conversation; from user 2 it must not even hide the answers.
    select.m_Position = 0xFFFFFFFFu;
    const auto record = select.ToRecord();
    realm->OnMessage(2, record.Data(), record.Size(), false);
    EXPECT_TRUE(runner->IsRunning());
    EXPECT_TRUE(runner->AreOptionsShown());
    realm->OnMessage(1, record.Data(), record.Size(), false);
    EXPECT_FALSE(runner->IsRunning()) << "a position outside the list ends it";
}
// This machine plays user 1 and is the realm master too, so its answer to the start message
// reaches the same runner. It shows there as the first line being chosen and as the profile's gold
// among the variables.
TEST_F(ConversationRunnerTest, TheTalkingMachineAnswersTheStartWithItsValues)
{
    auto* profile = m_battle.UseProfile();
    profile->AddGold(75);
    ASSERT_EQ(profile->GetGold(), 75);
    struct SCase
    {
        const char* what;
        uint32_t sender; // 0: through the server
        uint16_t user;   // the talking user the start names
        bool answered;
        bool windowOpen; // the conversation window opens on the NPC
    };
    // Two questions are decided separately. The sender has to be the server or the master for the
    // message to count at all; the user named in it decides whether this machine sends its values.
    // With user 2 named, the window opens but nothing is answered.
    const SCase cases[] = {
        {"from the master through its server", 0, 1, true, true},
        {"from the master itself", 1, 1, true, true},
        {"another user talks", 0, 2, false, true},
        {"from a peer that is not the master", 2, 1, false, false},
    };
    // Makes sender 1 the master and sender 2 an ordinary peer for the cases above.
    m_battle.Control()->SetRealmMasterId(1);
    auto* window = new CBattleCutsceneWindow(m_battle.UseUI(), 69);
    m_battle.Battle()->AddWindow(window);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CConversation conversation;
        LinkConv(conversation, 0, {AddConvLine(conversation, kConvNpc, u"npc.line")});
        // Without the values, the runner now waits at node -1; only the answer to the message
        // below can move it.
        runner->StartConversation(npc, &conversation, hero);
        SGCM_ConversationStart start;
        start.m_NpcId = static_cast<uint16_t>(npc->id);
        start.m_NpcKind = static_cast<uint8_t>(npc->kind);
        start.m_UserId = c.user;
        const auto record = start.ToRecord();
        m_battle.Control()->OnMessage(c.sender, record.Data(), record.Size());
        // Node 1 is the NPC's line, the only one added. Without an answer the index is still -1
        // and the gold falls back to the 0 passed as default.
        EXPECT_EQ(conversation.GetCurrentNodeIndex() == 1, c.answered);
        EXPECT_EQ(runner->GetVariableValue(CConversationRunner::kGoldVariable, 0), c.answered ? 75 : 0);
        EXPECT_EQ(window->IsConversationShown(), c.windowOpen);
        if (c.windowOpen)
        {
            EXPECT_EQ(window->GetSpeaker(), SIDHolder(npc));
            A2Map<int32_t, C2String> answers;
            answers.Set(0, C2String(u"answer"));
            window->ShowAnswers(answers);
            EXPECT_EQ(window->ElementAt(CBattleCutsceneWindow::kFirstAnswer)->IsEnabled(), c.user == 1)
                << "only the talking user answers";
        }
        // The window is shared too: the last case expects it closed, so the case before must have
        // closed it.
        window->EndConversation();
        runner->Finish();
    }
}
// The companion is moved by StartConversation itself, before any values arrive. It ends up near
// the hero, although the distance that decides is the one to the NPC.
TEST_F(ConversationRunnerTest, AFarCompanionComesToItsHero)
{
    struct SCase
    {
        float x; // the companion's distance from the NPC, which stands at x 40
        bool teleported;
    };
    // AddHero gets x as a position, so the distance from the NPC is |x - 40|. At 140 it is exactly
    // 100 and the companion stays; at 141 it is 101 and it is moved. At -400 it is 440, on the
    // other side.
    const SCase cases[] = {{60.0f, false}, {140.0f, false}, {141.0f, true}, {-400.0f, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.x);
        CHero* companion = m_battle.AddHero(nullptr, D3DXVECTOR3(c.x, 0.0f, 0.0f), true);
        // Each case adds another companion and overwrites this id, so the hero's companion is the
        // newest one.
        m_battle.Control()->GetUsers().Get(1).m_CompanionId = static_cast<int32_t>(companion->id);
        ASSERT_EQ(hero->GetCompanion(), companion);
        CConversation conversation;
        LinkConv(conversation, 0, {AddConvLine(conversation, kConvNpc, u"npc.line")});
        runner->StartConversation(npc, &conversation, hero);
        // Placed at once beside its hero (at the origin), or left where it stood.
        const D3DXVECTOR3& at = companion->GetPosition();
        // Near means less than 100 from the origin. A companion at x 60 is near without having
        // been moved, so this check alone can't tell; the comparison of x below does.
        const bool beside = at.x * at.x + at.y * at.y < 100.0f * 100.0f;
        EXPECT_EQ(beside, c.teleported || std::abs(c.x) < 100.0f) << at.x << ", " << at.y;
        EXPECT_EQ(at.x != c.x, c.teleported);
        runner->Finish();
    }
}
// Needs no battle, as the search works on the nodes alone. It starts at the line itself, climbs
// through the parents and takes the first line of the same speaker that has an animation of the
// wanted sort.
TEST(ConversationPlay, ALineWithoutAnimationTakesTheNearestEarlierOfItsSpeaker)
{
    CConversation conversation;
    const int32_t greet = AddConvLine(conversation, kConvNpc, u"greet");
    const int32_t answer = AddConvLine(conversation, kConvHero, u"answer");
    const int32_t reply = AddConvLine(conversation, kConvNpc, u"reply");
    const int32_t other = AddConvLine(conversation, kConvNpc, u"other");
    // The answer has two parents, greet and other, and the reply leads back to greet, so the
    // search has to follow several ways up and cope with a circle.
    LinkConv(conversation, 0, {greet, other});
    LinkConv(conversation, greet, {answer});
    LinkConv(conversation, answer, {reply});
    LinkConv(conversation, other, {answer});
    LinkConv(conversation, reply, {greet}); // a loop back to the start
    conversation.GetNode(greet)->SetAnimation(66);
    conversation.GetNode(greet)->SetAnimationParameter(C2String(u"x"));
    conversation.GetNode(other)->SetRestoreAnimation(0);
    struct SCase
    {
        int32_t node;
        bool restore;
        int32_t animation;
        const char16_t* parameter;
    };
    // For the reply without restore, the parent is the hero's answer, which is passed over; above
    // it stand two lines of the NPC, of which greet holds 66 and its parameter. The hero has no
    // animation anywhere, so its search ends in 77, which no line sets.
    const SCase cases[] = {
        {greet, false, 66, u"x"}, // its own
        {reply, false, 66, u"x"}, // the greeting, two lines up, of the same speaker
        {answer, false, 77, u""}, // no earlier line of the hero
        {reply, true, 0, u""},    // the restore animation of the other parent's line
        {greet, true, 0, u""},    // through the loop
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.node);
        // Starts empty for each search, so that nodes noted in an earlier case can't keep this one
        // from reaching them.
        A2Array<int32_t> visited;
        C2String parameter;
        EXPECT_EQ(conversation.GetNode(c.node)->FindAnimation(c.restore, visited, -1, parameter), c.animation);
        EXPECT_TRUE(parameter == C2String(c.parameter));
    }
}
} // namespace
