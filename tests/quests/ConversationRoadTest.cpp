// A conversation's whole road on a hosting machine with a second user: a Talk
// interaction starts it, the talking user's values come back through the
// loop-back, the lines are spoken as sentences, an answer is chosen with
// CONVERSATION_SELECT, and the end raises the event and commits the story data.
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/ConversationMessageRecords.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/keywords/ConditionKeywords.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CConversation.h"
#include "quests/CConversationRunner.h"
#include "quests/CSentenceManager.h"
#include "tests/foundation/TempFolder.h"
#include "tests/gamecontrol/support/TestNetwork.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"
#include "world/interactions/CInteraction_Talk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Globals, because the message tables take plain functions, which have no test object to write to.
// The fixture's constructor empties both before each test.
std::vector<std::vector<uint8_t>> g_roadRewards;
std::vector<int32_t> g_roadHeard;

// Copies the bytes, so the tests can examine the block after the handler has returned.
void RoadHearReward(CServerGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    g_roadRewards.emplace_back(block, block + length);
}
// Keeps only the ids, in order of arrival; the tests check which messages reached the host's
// client, not their contents.
void RoadHearClient(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    g_roadHeard.push_back(GetGameMessageBlockId(block, length));
}

// Registers for a single event, so OnEvent() can count every call without looking at its
// arguments.
class CRoadFinishedCounter : public CEventHandler
{
public:
    CRoadFinishedCounter() { Register(this, E2EVENT_CONVERSATION_FINISHED); }
    // Without this the event system would keep a pointer to a counter that died with its test.
    ~CRoadFinishedCounter() override { Unregister(this, E2EVENT_CONVERSATION_FINISHED); }
    void OnEvent(E2Event, uint64_t, void*) override { ++count; }
    int32_t count = 0;
};

// The NPC greets, the hero may ask (which gives story data and gold, and the
// NPC answers) or leave.
const char* const kRoadConversation = "Version=2\n"
                                      "NodeCount=5\n"
                                      "Option[0].Owner=PC\n"
                                      "Option[0].ChildCount=1\n"
                                      "Option[0].Child[0]=1\n"
                                      "Option[1].Owner=NPC - Conversation Owner\n"
                                      "Option[1].Text=road.greeting\n"
                                      "Option[1].ChildCount=2\n"
                                      "Option[1].Child[0]=2\n"
                                      "Option[1].Child[1]=3\n"
                                      "Option[2].Owner=PC\n"
                                      "Option[2].Text=road.ask\n"
                                      "Option[2].EffectCount=2\n"
                                      "Option[2].Effect[0].Type=Storydata\n"
                                      "Option[2].Effect[0].StrParam=road_met_npc\n"
                                      "Option[2].Effect[1].Type=Arany\n"
                                      "Option[2].Effect[1].Value1=50\n"
                                      "Option[2].ChildCount=1\n"
                                      "Option[2].Child[0]=4\n"
                                      "Option[3].Owner=PC\n"
                                      "Option[3].Text=road.leave\n"
                                      "Option[4].Owner=NPC - Conversation Owner\n"
                                      "Option[4].Text=road.answer\n";

// An answer that goes back to the NPC's interaction, and one that leaves.
const char* const kRoadBackConversation = "Version=2\n"
                                          "NodeCount=4\n"
                                          "Option[0].ChildCount=1\n"
                                          "Option[0].Child[0]=1\n"
                                          "Option[1].Owner=NPC - Conversation Owner\n"
                                          "Option[1].Text=back.greeting\n"
                                          "Option[1].ChildCount=2\n"
                                          "Option[1].Child[0]=2\n"
                                          "Option[1].Child[1]=3\n"
                                          "Option[2].Owner=PC\n"
                                          "Option[2].Text=back.again\n"
                                          "Option[2].EffectCount=1\n"
                                          "Option[2].Effect[0].Type=BackToInteraction\n"
                                          "Option[3].Owner=PC\n"
                                          "Option[3].Text=back.bye\n";

// Sets up two machines on a test network: the host, which runs both client and server as user 1,
// and a guest as user 2. The hero and NPC exist only in the host's battle, and the tests drive
// everything from the host.
class ConversationRoadTest : public ::testing::Test
{
protected:
    // The old base directory is saved in the initialiser list, before the body points it at the
    // temporary folder.
    ConversationRoadTest() : savedBase(GetBaseDirectory())
    {
        g_roadRewards.clear();
        g_roadHeard.clear();
        // One conversation lies in a subfolder and the other directly under Conversation, yet the
        // tests ask for both by bare name.
        temp.WriteFile("Cfg/Conversation/Village/RoadTalk.cfg", kRoadConversation);
        temp.WriteFile("Cfg/Conversation/BackTalk.cfg", kRoadBackConversation);
        // Must come before a test creates a talk interaction, because the conversation files are
        // looked up under this directory.
        GetBaseDirectory() = temp.GamePath(u"");
        CMainCore* core = battle.Core();
        auto* profile = new CCharacterProfile();
        profile->SetCurrentMapPath(u"Millbrook");
        core->SetProfile(profile);
        host = new CClientGameControl();
        core->SetGameControl(host);
        host->SetNetwork(hub.AddMachine(host));
        server = host->CreateServerControl();
        host->ConnectToLocalServer();
        server->ResetForLocalGame();
        A2Array<uint32_t> users;
        users.Add(1);
        // The realm starts with user 1 alone, on the same map path as the profile. User 2 is added
        // further down, once the guest has joined.
        host->BecomeRealmMaster(u"Millbrook", users);
        // Opened before the guest joins. The checks here are EXPECT, since a fatal ASSERT cannot
        // be used in a constructor.
        EXPECT_TRUE(server->SetNetworkGameOpen(true));
        guest.SetNetwork(hub.AddMachine(&guest));
        EXPECT_EQ(hub.Join(static_cast<CTestNetwork*>(guest.GetNetwork())), 2u);
        // Messages between the machines wait in the hub until pumped. One pump follows the join
        // and another follows AddUser(), so the host's own realm knows user 2 before the check
        // below.
        EXPECT_TRUE(hub.Pump());
        server->FindRealmOfUser(1)->AddUser(2, u"", D3DXVECTOR2(FLT_MAX, FLT_MAX));
        EXPECT_TRUE(hub.Pump());
        EXPECT_TRUE(host->GetLocalRealm()->IsRealmUser(2));

        hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        npc = battle.AddSoldier(nullptr, D3DXVECTOR3(40.0f, 0.0f, 0.0f));
        for (uint32_t user : {1u, 2u})
        {
            EXPECT_NE(host->FindUser(user), nullptr);
            // EXPECT_NE does not stop the constructor, so the record is tested again before it is
            // written.
            if (SUser* record = host->FindUser(user))
                record->m_UserState = SUser::kStatePlaying;
        }
        // Ties user 1 to the hero that the tests pass to Interact().
        if (SUser* talking = host->FindUser(1))
            talking->m_HeroId = static_cast<int32_t>(hero->id);
        // Puts the recorder in the server's table for reward requests, so a test sees the request
        // as the server receives it. The size, 32, is the length of the block the tests compare
        // and read.
        server->GetMessageTable().Set(EGCM_GIVE_REWARD, 32, GAME_MESSAGE_FROM_ANYONE, RoadHearReward);
        // The recorder hears only these four ids on the host's client, so g_roadHeard is not a log
        // of all traffic.
        for (int32_t id :
             {EGCM_CONVERSATION_FINISH, EGCM_CONVERSATION_NODE, EGCM_CONVERSATION_OPTIONS, EGCM_FADE_CUTSCENE})
            host->GetMessageTable().Set(id, CGameMessageTable<CClientGameControl>::kArchivePayload,
                                        GAME_MESSAGE_FROM_ANYONE, RoadHearClient);
    }
    ~ConversationRoadTest() override
    {
        // Done in the destructor body, while the hub and the guest are still alive; members are
        // destroyed only afterwards.
        server->SetNetworkGameOpen(false);
        GetBaseDirectory() = savedBase;
    }

    CSentenceManager& Sentences() { return *battle.Battle()->GetSentences(); }
    CConversationRunner& Runner() { return *battle.Battle()->GetConversationRunner(); }

    // Answers as the player's client would, by a message. The position counts the offered answers
    // and is not a node index: under the greeting of RoadTalk, 0 means node 2 and 1 means node 3.
    void Choose(uint32_t position)
    {
        SGCM_ConversationSelect select;
        select.m_Position = position;
        const auto record = select.ToRecord();
        host->SendGameMessage(0, record.Data(), record.Size(), true, 0);
    }

    // The running line has been said (a line that offers answers stays).
    void SpeakOut()
    {
        // The sentences go first, with a step long enough to finish the current one. The runner
        // then finds the line said and moves on; in the other order it would still see it running.
        Sentences().Update(60000.0f);
        Runner().Update(16.0f);
    }

    // Declared first and so destroyed last, after everything that may still use the files in it.
    TempFolder temp;
    C2String savedBase;
    CTestNetworkHub hub; // outlives the host, which the battle's main core owns
    CBattleFixture battle;
    CClientGameControl* host = nullptr; // the main core's
    CServerGameControl* server = nullptr;
    // Declared after the hub, so it is gone before the hub its network came from.
    CClientGameControl guest;
    CHero* hero = nullptr;
    CSoldier* npc = nullptr;
};

// Walks nodes 0, 1, 2 and 4: the textless root leads to the greeting, answer 0 is spoken by the
// hero, its effects run and the NPC replies. Each SpeakOut() moves at most one line on.
TEST_F(ConversationRoadTest, ATalkPlaysThroughTheLoopBackToItsEnd)
{
    npc->SetInteraction(new CInteraction_Talk(u"RoadTalk"));
    auto* talk = static_cast<CInteraction_Talk*>(npc->GetInteraction());
    ASSERT_NE(talk->GetConversation(), nullptr);
    // Proves that the file was found and parsed, since five is its NodeCount; a missing file would
    // otherwise show up only as a talk that never starts.
    ASSERT_EQ(talk->GetConversation()->GetNodeCount(), 5);
    CRoadFinishedCounter finished;

    talk->Interact(hero);
    // 528 reached this machine's client, whose 548 came back to the realm at once.
    ASSERT_TRUE(Runner().IsRunning());
    // The runner's gold is not set by the test. It comes from the profile, by way of the messages
    // sent back to the realm.
    EXPECT_EQ(Runner().GetVariableValue(CConversationRunner::kGoldVariable, 0), battle.Core()->GetProfile()->GetGold());
    EXPECT_EQ(talk->GetConversation()->GetCurrentNodeIndex(), 1) << "the NPC greeted";
    EXPECT_NE(Runner().GetSentence(), 0u);
    EXPECT_TRUE(Runner().AreOptionsShown());
    EXPECT_EQ(g_roadHeard, (std::vector<int32_t>{EGCM_CONVERSATION_OPTIONS}))
        << "the node goes to the other users; the options to all";

    // The greeting offers answers, so finishing its sentence must not advance the conversation.
    SpeakOut();
    EXPECT_TRUE(Runner().AreOptionsShown()) << "answers wait for the player";

    SGCM_ConversationSelect select;
    select.m_Position = 0;
    const auto record = select.ToRecord();
    host->SendGameMessage(0, record.Data(), record.Size(), true, 0);
    EXPECT_FALSE(Runner().AreOptionsShown());
    const uint32_t answerSentence = Runner().GetSentence();
    // The chosen answer is itself a spoken line, so a sentence runs again, this time with the hero
    // as speaker.
    ASSERT_NE(answerSentence, 0u);
    EXPECT_EQ(Sentences().FindSentence(answerSentence)->speaker.id, hero->id);

    SpeakOut();
    EXPECT_EQ(talk->GetConversation()->GetCurrentNodeIndex(), 4) << "the answer taken, the NPC replied";
    // Node 2 has two effects but only the gold asks the server for anything; the story data is
    // held back until the conversation ends.
    ASSERT_EQ(g_roadRewards.size(), 1u);
    const std::vector<uint8_t> gold = {0x40, 0x02, 0, 0, 0, 0, 0, 0, 0x32, 0, 0, 0, 0, 0, 0, 0,
                                       0,    0,    0, 0, 0, 0, 0, 0, 0,    0, 0, 0, 0, 0, 0, 0};
    // Compares the whole block, so a stray value in a field this reward does not use also fails.
    EXPECT_EQ(g_roadRewards[0], gold);
    // The reply has only begun. Node 4 has no children, so the end comes once it has been said.
    EXPECT_EQ(finished.count, 0);

    SpeakOut();
    EXPECT_FALSE(Runner().IsRunning());
    EXPECT_EQ(finished.count, 1);
    // Committed by the end of the conversation, not when the answer was chosen.
    EXPECT_TRUE(battle.Core()->GetProfile()->HasStoryData(C2String(u"road_met_npc")));
    EXPECT_EQ(g_roadHeard.back(), EGCM_CONVERSATION_FINISH);

    // A talk again starts it afresh.
    talk->Interact(hero);
    EXPECT_TRUE(Runner().IsRunning());
    // Back at the greeting, not at node 4 where the last talk stopped.
    EXPECT_EQ(talk->GetConversation()->GetCurrentNodeIndex(), 1);
    // Ends the second talk here, so that teardown does not start with a conversation still
    // running.
    Runner().Finish();
}
// Answer 0 has an effect that returns to the NPC, and answer 1 has none. Both are childless and so
// both end the conversation, but only the first one starts it again.
TEST_F(ConversationRoadTest, BackToTheInteractionStartsAfresh)
{
    npc->SetInteraction(new CInteraction_Talk(u"BackTalk"));
    auto* talk = static_cast<CInteraction_Talk*>(npc->GetInteraction());
    CRoadFinishedCounter finished;
    talk->Interact(hero);
    ASSERT_TRUE(Runner().AreOptionsShown());
    // Node 2 is said, the conversation finishes and the interaction begins anew within the one
    // SpeakOut() that follows.
    Choose(0);
    SpeakOut();
    EXPECT_EQ(finished.count, 1) << "the answer ended the conversation";
    ASSERT_TRUE(Runner().IsRunning()) << "and the NPC's interaction began it again";
    EXPECT_EQ(talk->GetConversation()->GetCurrentNodeIndex(), 1);
    EXPECT_TRUE(Runner().AreOptionsShown());
    Choose(1);
    SpeakOut();
    EXPECT_FALSE(Runner().IsRunning());
    // One finish for each pass: the one that went back and the one that left.
    EXPECT_EQ(finished.count, 2);
}
// Applies effects one at a time, without a running talk. First come those that send a reward
// request, then those that must not.
TEST_F(ConversationRoadTest, EffectsAskTheServerForRewards)
{
    struct SCase
    {
        const char16_t* keyword;
        int32_t value1;
        const char16_t* parameter;
        int32_t kind, amount, lootKind;
        bool named; // the item id is the hash of the parameter as written
    };
    // Value1 is not always the amount: 50 gold asks for 50 and Artifact_elvetel passes its 2 on,
    // but the two loot rows have 9 and ask for 0 and 1. Only rows with an item carry a hash.
    const SCase cases[] = {
        {u"Arany", 50, u"", 0, 50, 0, false},
        {u"QUESTHos_Skillpoint", 2, u"", 2, 2, 0, false},
        {u"QUESTHos_Abilitypoint", 3, u"", 1, 3, 0, false},
        {u"QUESTHos_XP", 150, u"", 7, 150, 0, false},
        {u"Artifact", 9, u"Sword_Of_Old", 4, 0, 4, true},
        {u"KiadaselottkethettelArtifact", 9, u"Sword_Of_Old", 4, 1, 4, true},
        {u"Artifact_elvetel", 2, u"Key", 5, 2, 0, true},
    };
    CConversation conversation;
    for (const SCase& c : cases)
    {
        // Narrows the keyword character by character, which is enough because the keywords are
        // plain ASCII.
        SCOPED_TRACE(std::string(c.keyword, c.keyword + std::char_traits<char16_t>::length(c.keyword)));
        // Emptied for each row, so the count of one below belongs to this effect alone.
        g_roadRewards.clear();
        CConversationEffect effect(&conversation);
        effect.SetKind(StringToEConversationEffect(C2String(c.keyword)));
        effect.SetValue1(c.value1);
        effect.SetStringParameter(C2String(c.parameter));
        effect.Apply();
        // No pump is needed: the request reaches the server on the same machine before Apply()
        // returns.
        ASSERT_EQ(g_roadRewards.size(), 1u);
        SGCM_GiveReward reward;
        ASSERT_TRUE(SGCM_GiveReward::Read(g_roadRewards[0].data(), 32, reward));
        EXPECT_EQ(reward.m_Kind, c.kind);
        EXPECT_EQ(reward.m_Amount, c.amount);
        EXPECT_EQ(reward.m_LootKind, c.lootKind);
        EXPECT_EQ(reward.m_LootValue, c.named ? HashName(c.parameter) : 0u);
        // No row has a value from byte 20 on, so the rest of the block must be zero.
        EXPECT_TRUE(
            std::all_of(g_roadRewards[0].begin() + 20, g_roadRewards[0].end(), [](uint8_t b) { return b == 0; }));
    }

    // No reward: story data waits for the end, variables change, a pause fades every window.
    conversation.GetVariables().Add(5);
    g_roadRewards.clear();
    g_roadHeard.clear();
    // The variable field is checked after every row, so it also shows that the rows unrelated to
    // variables leave variable 0 alone.
    struct SQuiet
    {
        const char16_t* keyword;
        int32_t id, value1, value2;
        int32_t variable; // variable 0 afterwards
    };
    // The rows share one conversation and their order matters: 5 plus 3 gives 8, then 42 replaces
    // it, and index 7 does not exist, so 42 stays to the end.
    const SQuiet quiet[] = {
        {u"Valtozo", 0, 3, 0, 8},   // added
        {u"Valtozo", 0, 0, 42, 42}, // set
        {u"Valtozo", 7, 3, 0, 42},  // no such variable
        {u"Storydata", -1, 0, 0, 42}, {u"Pause_Quest", -1, 0, 0, 42}, {u"QUESTHos_HP", -1, 5, 1, 42},
    };
    for (const SQuiet& q : quiet)
    {
        CConversationEffect effect(&conversation);
        effect.SetKind(StringToEConversationEffect(C2String(q.keyword)));
        effect.SetId(q.id);
        effect.SetValue1(q.value1);
        effect.SetValue2(q.value2);
        // Set on every row, yet only the Storydata row may use it, which is why exactly one
        // pending entry is expected below.
        effect.SetStringParameter(C2String(u"road_flag"));
        effect.Apply();
        EXPECT_EQ(conversation.GetVariable(0), q.variable);
    }
    EXPECT_TRUE(g_roadRewards.empty());
    // Still pending, because nothing here ends the conversation.
    ASSERT_EQ(conversation.GetPendingStoryData().GetCount(), 1);
    EXPECT_TRUE(conversation.GetPendingStoryData()[0] == C2String(u"road_flag"));
    // Of the six rows only the pause reaches the client, and it does so once.
    EXPECT_EQ(g_roadHeard, (std::vector<int32_t>{EGCM_FADE_CUTSCENE}));
}
} // namespace
