// The quest manager on a machine of its own: quest folders on disk, the roles
// of a network game through the test transport, game events turned into
// quest events, and saved progress at the archive versions that changed it.
#include "quests/CQuestManager.h"

#include "ai/CAISquad.h"
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/C2QuestData.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "tests/foundation/TempFolder.h"
#include "tests/gamecontrol/support/TestNetwork.h"
#include "tests/gamedata/ArchiveTestUtil.h"
#include "tests/support/RecordingQuestCommand.h"
#include "units/components/CComponentPool.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A trigger that consumes the story-data flag "flag" is the one thing a quest
// does with no command behind it: a cleared flag shows that the quests heard
// the event.
constexpr const char* kQuestManagerFileA = "Ring_Quest\n{\n"
                                           "Level=1\n"
                                           "Rewards=XP(10),StoryData(seen),AbilityPoint(1),SkillPoint(2),"
                                           "ViravezeSkillPoint(3),Skill(fire),Gold(5)\n"
                                           "Task\n{\nTaskID=find\n}\n"
                                           "OnStoryData:flag\n{\n}\n"
                                           "Stage10\n{\nState=active\n}\n"
                                           "Stage20\n{\nState=completed\n}\n"
                                           "}\n"
                                           "Twin\n{\nLevel=1\n}\n";
// The id differs from "Twin" in the first file by letter case alone, so both quests answer to the
// same name. Level 2 against 1 sets the two definitions apart.
constexpr const char* kQuestManagerFileB = "twin\n{\nLevel=2\n}\n";

// The battle's map name is the level's; a test names it itself.
class CQuestManagerBattle : public CGLBattleCore
{
public:
    // Writes the inherited map name directly, so a level-started event has a name to report
    // without a map being loaded.
    void NameMap(const char16_t* name) { m_CurrentMapName = name; }
};

// Gives the block a message is sent as, so a test compares whole blocks and notices a wrong id,
// field order or width as well as a wrong value.
std::vector<uint8_t> QuestManagerBytes(const SGCM_OnQuestEvent& message)
{
    // The record is kept in a local because both pointers below lead into it and must stay valid
    // while the vector is filled.
    const auto record = message.ToRecord();
    return std::vector<uint8_t>(record.Data(), record.Data() + record.Size());
}

// Builds a core with its own profile, entity manager, control and test network, with the three
// quests of the folder "Tests" loaded. The machine is a plain client until Host or
// BecomeRealmMaster is called, and has no hero or battle until AddLocalHero is.
class QuestManagerWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C2ConstArray::RegisterGameConstants();
        CreateComponentPools();
        CEventHandler::ClearAll();
        // Ids start over for each test, so none depends on which tests ran before in the same
        // process.
        CIDHolder::ResetIdCounters();
        // The base directory is global to the process. It is kept here and put back by TearDown,
        // or later tests would look for their files in this test's folder.
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"game\\");
        m_folder.WriteFile("game/Cfg/Quests/Tests/a.cfg", kQuestManagerFileA);
        m_folder.WriteFile("game/Cfg/Quests/Tests/b.cfg", kQuestManagerFileB);
        // This name and the lower-case one in the next folder differ by a single letter's case,
        // which decides whether the file is read as a quest file.
        m_folder.WriteFile("game/Cfg/Quests/Tests/Bossfights.cfg", "Boss_Quest\n{\n}\n");
        m_folder.WriteFile("game/Cfg/Quests/Lower/bossfights.cfg", "Lower_Quest\n{\n}\n");

        core = CMainCore::GetInstance(true);
        definitions = new CArtifactPropertiesMap();
        SArtifactProperties* ring = definitions->CreateDefinition(C2String(u"Ring"));
        ring->type = ARTIFACT_TYPE_COMPONENT;
        ring->subType = ARTIFACT_SUBTYPE_COMPONENT;
        ring->properties.Set(ARTIFACT_PROPERTY_SIZEX, 1);
        ring->properties.Set(ARTIFACT_PROPERTY_SIZEY, 1);
        ring->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 20);
        // Unlike the component "Ring", the letter is typed as a quest item, which is what the
        // hero's quest page is tested with.
        SArtifactProperties* letter = definitions->CreateDefinition(C2String(u"Letter"));
        letter->type = ARTIFACT_TYPE_QUESTITEM;
        letter->subType = ARTIFACT_SUBTYPE_QUESTITEM;
        letter->properties.Set(ARTIFACT_PROPERTY_SIZEX, 1);
        letter->properties.Set(ARTIFACT_PROPERTY_SIZEY, 1);
        letter->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 5);
        core->SetArtifactPropertiesMap(definitions);
        core->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        core->SetEntityManager(new CEntityManager(nullptr));
        profile = new CCharacterProfile();
        // The profile is handed to the core before it receives its game state and before any
        // quests are loaded. The tests do not delete what they give the core.
        core->SetProfile(profile);
        profile->SetGameState(new C2GameStateData());
        control = new CClientGameControl();
        core->SetGameControl(control);
        // The local user is 1, which is why the remote users that Host adds begin at 2.
        control->SetOwnUserId(1);
        network = hub.AddMachine(control);
        control->SetNetwork(network);
        // Comes last: the folder name is resolved below the base directory set above, and the
        // manager is reached through the profile.
        Quests().LoadQuests(u"Tests");
    }
    void TearDown() override
    {
        // The core goes before the component pools, because the hero it holds was created while
        // those pools existed and has to be gone before they are.
        CMainCore::DestroyInstance();
        CEventHandler::ClearAll();
        DestroyComponentPools();
        CIDHolder::ResetIdCounters();
        GetBaseDirectory() = m_savedBase;
    }

    // Looked up anew on each call, since the manager belongs to the current profile. A reference
    // kept across TearDown and SetUp would point into a profile that is gone.
    CQuestManager& Quests() { return *profile->QuestManager; }

    // This machine hosts the game; users 2.. are playing on it.
    void Host(uint32_t users)
    {
        // Host(1) is single player: a server with the local user alone, for which the loop below
        // does not run. Host(2) adds one remote user, whose blocks show what the host sends on.
        server = control->CreateServerControl();
        ASSERT_TRUE(server->SetNetworkGameOpen(true));
        control->ConnectToLocalServer();
        // User 1 has already joined through ConnectToLocalServer, so the loop starts at 2. A user
        // has to join and be accepted before its state can be set.
        for (uint32_t user = 2; user <= users; ++user)
        {
            server->OnConnectionEvent(CServerGameControl::kEventUserJoined, user, nullptr);
            server->AcceptUser(user);
            server->GetUsers().Get(user).m_UserState = 4;
        }
    }
    // Makes this machine master of a realm shared with user 2 without creating a server, so its
    // decisions still have to go to a server elsewhere.
    void BecomeRealmMaster()
    {
        A2Array<uint32_t> users;
        users.Add(1);
        users.Add(2);
        control->BecomeRealmMaster(u"Millbrook", users);
        ASSERT_NE(control->GetLocalRealm(), nullptr);
    }

    // The blocks of one id the transport was asked to carry: to the server
    // ("Send") or from the server to a user ("SendToUser").
    std::vector<std::vector<uint8_t>> Sent(const char* what, int32_t id) const
    {
        // The id is the first two bytes of a block, low byte first: 0x34 0x12 reads as 0x1234.
        // Shorter blocks hold no id and are skipped. The blocks are copied, so the result outlives
        // a clearing of the call log.
        std::vector<std::vector<uint8_t>> out;
        for (const CTestNetwork::SCall& call : network->m_Calls)
            if (std::strcmp(call.what, what) == 0 && call.block.size() >= 2 &&
                (call.block[0] | (call.block[1] << 8)) == id)
                out.push_back(call.block);
        return out;
    }

    // Written straight into the story data, so the quests hear nothing yet; the flag stays until
    // the test raises or delivers the event.
    void SetFlag() { profile->StoryData.Set(HashName(u"flag"), C2String(u"flag")); }
    // The quests heard the flag's event: its trigger consumed the flag, which
    // a machine without the server asks the server to do.
    bool FlagConsumed() const
    {
        // On a host the flag disappears from the profile. On a client it stays there and a delete
        // request goes out instead, so either sign counts. Calls recorded earlier would count too,
        // which matters when a test reuses the network.
        return !profile->HasStoryData(u"flag") || !Sent("Send", EGCM_DELETE_STORYDATA).empty();
    }
    // Event parameters travel as signed 32-bit values while a hash is unsigned, hence the cast;
    // the bits stay the same.
    static int32_t FlagHash() { return static_cast<int32_t>(HashName(u"flag")); }

    // Creates the hero with the given id, registers it and starts a battle around it. A test that
    // needs a unit name hash sets unitProperties before calling this.
    CHero* AddLocalHero(uint32_t id)
    {
        // The hero takes its id while it is being constructed, so the id has to be forced before
        // that. The entity tables and the battle's local hero id below must all agree on it.
        CClientGameControl::CForcedIds forced(EID_SOLDIER);
        forced.Force(id);
        soldierProperties.unit = &unitProperties;
        auto* hero = new CHero(heroProperties, soldierProperties);
        // The hero is entered both as a soldier and as a hero, so a look-up by soldier id, as for
        // a death, finds it too.
        core->GetEntityManager()->m_Soldiers.Set(hero->id, hero);
        core->GetEntityManager()->m_Heroes.Set(hero->id, hero);
        battle = new CQuestManagerBattle();
        core->SetBattleCore(battle);
        battle->SetLocalHeroId(static_cast<int32_t>(id));
        return hero;
    }

    TempFolder m_folder;
    C2String m_savedBase;
    CTestNetworkHub hub;
    CMainCore* core = nullptr;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CClientGameControl* control = nullptr;
    CTestNetwork* network = nullptr;
    // Set by Host and not reset by SetUp. After another TearDown and SetUp it is valid again once
    // Host has run, so the roles test reads it just for the roles that host.
    CServerGameControl* server = nullptr;
    CQuestManagerBattle* battle = nullptr;
    CUnitProperties unitProperties;
    CSoldierProperties soldierProperties;
    CHeroProperties heroProperties;
};
} // namespace

TEST_F(QuestManagerWorld, TheFolderIsReadInNameOrderWithoutTheBossFights)
{
    const A2Array<CQuest*>& quests = Quests().GetQuests();
    ASSERT_EQ(quests.GetCount(), 3);
    EXPECT_TRUE(quests[0]->GetId().Equals(u"Ring_Quest"));
    EXPECT_TRUE(quests[1]->GetId().Equals(u"Twin"));
    // "a.cfg" is read before "b.cfg", which puts "Twin" ahead of "twin". Reversing the reading
    // order would change which definition every look-up returns.
    EXPECT_TRUE(quests[2]->GetId().Equals(u"twin"));
    // Both twins are kept; every look-up finds the one read first.
    EXPECT_EQ(Quests().FindQuestByName(u"TWIN"), quests[1]);
    EXPECT_EQ(Quests().FindQuest(HashName(u"twin")), quests[1]);
    EXPECT_EQ(Quests().FindQuestByName(u"ring_quest"), quests[0]);
    EXPECT_EQ(Quests().FindQuestByName(u"Boss_Quest"), nullptr) << "\"Bossfights.cfg\" holds no quests";
    EXPECT_EQ(Quests().FindQuest(0), nullptr);

    // Loading replaces the list and does not add to it: the three quests of "Tests" are gone and
    // one is left.
    Quests().LoadQuests(u"Lower");
    ASSERT_EQ(Quests().GetQuests().GetCount(), 1) << "another letter case is an ordinary quest file";
    EXPECT_TRUE(Quests().GetQuests()[0]->GetId().Equals(u"Lower_Quest"));

    struct Case
    {
        const char16_t* folder;
        const char* why;
    };
    const Case refused[] = {{u"Missing", "no such folder"}, {u"..\\game\\Cfg\\Quests\\Tests", "leaves the folder"},
                            {u"c:Tests", "a drive"}, {u"/Tests", "a host path"}};
    for (const Case& c : refused)
    {
        // Progress is planted before each refused load, since on a fresh manager the reset could
        // not be seen. A folder that cannot be read still clears the quests and the completed list
        // and puts the chapter back from 4 to 1.
        Quests().AddCompletedQuest(7);
        Quests().SetChapter(4);
        Quests().LoadQuests(c.folder);
        EXPECT_TRUE(Quests().GetQuests().IsEmpty()) << c.why;
        EXPECT_TRUE(Quests().GetCompletedQuests().IsEmpty()) << c.why;
        EXPECT_EQ(Quests().GetChapter(), 1) << c.why;
    }
}

// The quests hear a locally raised event where this machine may decide, and
// the host carries it to the other users.
TEST_F(QuestManagerWorld, RolesDecideWhoTellsTheQuests)
{
    // The first three fields set up the machine and received marks the event as coming from the
    // server. The last three are the outcome: whether the quests heard it, and how many blocks
    // went to the server and to user 2.
    struct Case
    {
        const char* role;
        uint32_t hostedUsers; // 0: no server here
        bool realmMaster;
        bool received;
        bool told;
        size_t toServer;
        size_t toUser2;
    };
    // A host tells its own quests at once and passes the event to user 2. A realm master without
    // the server does not tell its quests but sends one block to the server. A plain client stays
    // silent unless the event is marked as received.
    const Case cases[] = {
        {"single player", 1, false, false, true, 0, 0},
        {"host with a second user", 2, false, false, true, 0, 1},
        {"plain client", 0, false, false, false, 0, 0},
        {"plain client, the server's broadcast", 0, false, true, true, 0, 0},
        {"realm master without the server", 0, true, false, false, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.role);
        // The fixture has already run SetUp for the first role, so each round tears that world
        // down before building its own. The last world is left to the framework's TearDown.
        TearDown();
        SetUp();
        if (c.hostedUsers > 0)
            Host(c.hostedUsers);
        if (c.realmMaster)
            BecomeRealmMaster();
        if (c.hostedUsers > 0)
        {
            // Makes sure the users really joined; without user 2 the expected block would be
            // missing for the wrong reason.
            EXPECT_EQ(static_cast<uint32_t>(server->GetUsers().GetCount()), c.hostedUsers);
        }
        SetFlag();
        // Blocks sent while the role was being set up must not count as the event's.
        network->m_Calls.clear();
        // Type 0 is the story-data event the file's trigger listens to. The 9 is there to be found
        // again in the second parameter of the sent block.
        Quests().RaiseQuestEvent(0, FlagHash(), 9, c.received);

        EXPECT_EQ(FlagConsumed(), c.told);
        SGCM_OnQuestEvent expected;
        expected.m_Type = 0;
        expected.m_First = FlagHash();
        expected.m_Second = 9;
        const auto toServer = Sent("Send", EGCM_ON_QUEST_EVENT);
        // An assertion rather than an expectation, because the block is read by index below.
        ASSERT_EQ(toServer.size(), c.toServer);
        if (!toServer.empty())
        {
            EXPECT_EQ(toServer[0], QuestManagerBytes(expected));
        }
        const auto toUsers = Sent("SendToUser", EGCM_ON_QUEST_EVENT);
        ASSERT_EQ(toUsers.size(), c.toUser2);
        if (!toUsers.empty())
        {
            EXPECT_EQ(toUsers[0], QuestManagerBytes(expected));
        }
    }
}

// Each game event the manager listens to becomes its quest event, which the
// host hands to the other user: the block shows type and parameters.
TEST_F(QuestManagerWorld, GameEventsBecomeQuestEvents)
{
    // The second user makes the events visible: what the manager raises goes out to that user as
    // blocks, in order.
    Host(2);
    unitProperties.namehash = HashName(u"kelmoth");
    CHero* hero = AddLocalHero(40);
    hero->SetName(u"Zad Kelmoth");
    battle->NameMap(u"Millbrook");
    CEntityManager* entities = core->GetEntityManager();
    CArtifact* ring = CArtifact::Create(definitions->FindByName(C2String(u"Ring"))->id);
    ASSERT_NE(ring, nullptr);
    // The stack count is what the item event must carry as its second parameter.
    ring->stackCount = 6;
    CAISquad* squad = entities->CreateSquad();
    squad->SetName(u"Cellar_Rats");
    CAISquad* unnamed = entities->CreateSquad();
    const SIDHolder heroHolder(EID_SOLDIER, hero->id);
    // The holder names an existing object of another kind, so the death event must be refused by
    // the kind of its id and not for want of an object.
    const SIDHolder notASoldier(EID_ARTIFACT, ring->id);

    struct Case
    {
        const char* what;
        E2Event event;
        uint64_t parameter;
        const void* pointer;
        std::vector<SGCM_OnQuestEvent> expected;
    };
    // Builds the expected message from an unsigned hash, with the same cast to the signed field
    // that FlagHash makes.
    auto QuestEvent = [](uint8_t type, uint32_t first, int32_t second)
    {
        SGCM_OnQuestEvent event;
        event.m_Type = type;
        event.m_First = static_cast<int32_t>(first);
        event.m_Second = second;
        return event;
    };
    // One death gives two quest events, first type 4 with the unit's name hash and then type 5
    // with the hero's own name in lower case. The soldier may arrive through the holder or, with a
    // null pointer, in the upper 32 bits: id 40 is passed as 40 << 32. Unknown ids, nameless
    // squads and unrelated events give none.
    const Case cases[] = {
        {"story data", E2EVENT_STORY_DATA_ADDED, HashName(u"Well_Rope"), nullptr,
         {QuestEvent(0, HashName(u"Well_Rope"), 0)}},
        {"level started", E2EVENT_LEVEL_STARTED, 0, nullptr, {QuestEvent(2, HashName(u"Millbrook"), 0)}},
        {"item added", E2EVENT_ITEM_ADDED, ring->id, nullptr, {QuestEvent(3, HashName(u"Ring"), 6)}},
        {"unknown item", E2EVENT_ITEM_ADDED, 999999, nullptr, {}},
        {"soldier died", E2EVENT_DEATH, 0, &heroHolder,
         {QuestEvent(4, HashName(u"kelmoth"), 0), QuestEvent(5, HashName(u"zad kelmoth"), 0)}},
        {"soldier died, id in the high half", E2EVENT_DEATH, static_cast<uint64_t>(hero->id) << 32, nullptr,
         {QuestEvent(4, HashName(u"kelmoth"), 0), QuestEvent(5, HashName(u"zad kelmoth"), 0)}},
        {"not a soldier", E2EVENT_DEATH, 0, &notASoldier, {}},
        {"squad wiped out", E2EVENT_SQUAD_GONE, squad->id, nullptr, {QuestEvent(6, HashName(u"cellar_rats"), 0)}},
        {"squad without a name", E2EVENT_SQUAD_GONE, unnamed->id, nullptr, {}},
        {"unknown squad", E2EVENT_SQUAD_GONE, 77777, nullptr, {}},
        {"another event", E2EVENT_INVENTORY_CHANGED, 0, nullptr, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the blocks counted are those of this event alone.
        network->m_Calls.clear();
        CEventHandler::RaiseEvent(c.event, c.parameter, const_cast<void*>(c.pointer));
        const auto sent = Sent("SendToUser", EGCM_ON_QUEST_EVENT);
        ASSERT_EQ(sent.size(), c.expected.size());
        for (size_t i = 0; i < sent.size(); ++i)
            EXPECT_EQ(sent[i], QuestManagerBytes(c.expected[i])) << i;
    }
}

TEST_F(QuestManagerWorld, TheServersQuestEventReachesTheQuestsOnceALevelRuns)
{
    SGCM_OnQuestEvent message;
    message.m_Type = 0;
    message.m_First = FlagHash();
    const auto record = message.ToRecord();
    SetFlag();
    // Sender 0 is the server. The message is well formed, so what holds it back at this point is
    // the missing local hero.
    control->OnMessage(0, record.Data(), record.Size());
    EXPECT_FALSE(FlagConsumed()) << "no local hero yet";

    AddLocalHero(40);
    // With the hero in place one condition is broken at a time: first the sender, then the length,
    // and at last neither. Even the realm master, user 3 here, may not stand in for the server.
    control->SetRealmMasterId(3);
    control->OnMessage(3, record.Data(), record.Size());
    EXPECT_FALSE(FlagConsumed()) << "only the server sends it";
    control->OnMessage(0, record.Data(), record.Size() - 1);
    EXPECT_FALSE(FlagConsumed()) << "a block one byte short";
    control->OnMessage(0, record.Data(), record.Size());
    EXPECT_TRUE(FlagConsumed());
    // Passing a received event back to the server would let it travel round again. The request to
    // delete the flag does go out, under another message id.
    EXPECT_TRUE(Sent("Send", EGCM_ON_QUEST_EVENT).empty()) << "a received event is not sent again";
}

// C2QuestData as a save holds it, written out field by field: 688 keeps no
// tracked flag, 696 no stage history.
TEST_F(QuestManagerWorld, SavedQuestsAtArchiveVersions)
{
    using testutil::AppendValue;
    struct Case
    {
        uint32_t version;
        bool withTracked;
        bool withStageList;
        bool tracked;
    };
    // A save from 688 holds no tracked flag, and its quest loads as tracked. The two later
    // versions store 0, so for them false has to come from the file.
    const Case cases[] = {{688, false, false, true}, {696, true, false, false}, {721, true, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        testutil::Bytes bytes;
        // The order and widths here are the format itself and must match what Serialize reads.
        // Each list is preceded by its count, and a quest or task is named by the hash of its
        // lower-case id.
        AppendValue<uint32_t>(bytes, HashName(u"ring_quest"));
        AppendValue<int32_t>(bytes, 1);  // state active
        AppendValue<int32_t>(bytes, 10); // current stage
        AppendValue<int32_t>(bytes, 10); // stage to restore: the same
        if (c.withTracked)
            AppendValue<uint8_t>(bytes, 0);
        // Each task is a hash and a state: "main" in state 1, "find" in state 3.
        AppendValue<int32_t>(bytes, 2); // tasks
        AppendValue<uint32_t>(bytes, HashName(u"main"));
        AppendValue<int32_t>(bytes, 1);
        AppendValue<uint32_t>(bytes, HashName(u"find"));
        AppendValue<int32_t>(bytes, 3);
        AppendValue<int32_t>(bytes, 0); // variables
        AppendValue<int32_t>(bytes, 2); // executed command ids
        AppendValue<uint32_t>(bytes, 5);
        AppendValue<uint32_t>(bytes, 9);
        if (c.withStageList)
        {
            AppendValue<int32_t>(bytes, 1);
            AppendValue<int32_t>(bytes, 10);
        }
        C2Archive archive;
        testutil::OpenLoad(archive, bytes, c.version);
        C2QuestData record;
        record.Serialize(archive);
        // No overrun and no bytes left mean that exactly the fields of this version were read. A
        // field wrongly expected would run past the end or shift the rest, and one wrongly skipped
        // would leave bytes over.
        ASSERT_FALSE(archive.HasOverrun());
        EXPECT_EQ(archive.GetRemaining(), 0u);

        // Read anew, so nothing from the round before can make this one pass.
        Quests().LoadQuests(u"Tests");
        C2GameStateData state;
        state.quests.Add(record);
        Quests().LoadFromProfile(state);
        const CQuest* quest = Quests().FindQuestByName(u"Ring_Quest");
        ASSERT_NE(quest, nullptr);
        EXPECT_EQ(quest->GetCurrentStage(), 10);
        EXPECT_EQ(quest->GetState(), 1);
        EXPECT_EQ(quest->IsTracked(), c.tracked);
        // "find" is second in the saved list, so its state 3 must be at index 1.
        ASSERT_EQ(quest->GetTasks().GetCount(), 2);
        EXPECT_EQ(quest->GetTasks()[1].state, 3);
        EXPECT_EQ(quest->GetExecutedCommandIds().GetCount(), 2);
        // Older saves give an empty history; it is not filled in from the current stage 10.
        EXPECT_EQ(quest->GetStageHistory().GetCount(), c.withStageList ? 1 : 0);
        EXPECT_FALSE(quest->IsAlreadyRewarded());
    }
}

// A quest completed before loads without the rewards that must come once;
// archives before 721 name the completed quests by their state.
TEST_F(QuestManagerWorld, CompletedQuestsLoadWithoutTheirOnceOnlyRewards)
{
    const uint32_t ring = HashName(u"ring_quest");
    for (uint32_t version : {700u, 721u})
    {
        SCOPED_TRACE(version);
        C2GameStateData saved;
        C2QuestData record;
        record.questId = ring;
        record.state = 2;
        record.stage = 20;
        record.savedStage = 20;
        saved.quests.Add(record);
        // At 700 the quest's state 2 has to produce the completed entry on loading. At 721 the
        // state is set back to 1 and the list names the quest, so a loader that still went by the
        // state would miss it.
        if (version >= 721)
        {
            saved.quests[0].state = 1; // the list alone decides
            saved.completedQuests.Add(ring);
        }
        saved.chapter = 3;
        const C2GameStateData loaded = testutil::RoundTrip(saved, version);
        // Both versions must arrive at one entry: at 700 it is derived while reading, at 721 it is
        // read as stored.
        ASSERT_EQ(loaded.completedQuests.GetCount(), 1);

        Quests().LoadQuests(u"Tests");
        Quests().LoadFromProfile(loaded);
        EXPECT_EQ(Quests().GetChapter(), 3);
        const CQuest* quest = Quests().FindQuest(ring);
        ASSERT_NE(quest, nullptr);
        EXPECT_TRUE(quest->IsAlreadyRewarded());
        // The file lists seven rewards and two are left. The other five would be handed out a
        // second time if the quest were played again.
        std::vector<int32_t> kinds;
        for (const SQuestReward& reward : quest->GetRewards())
            kinds.push_back(reward.type);
        EXPECT_EQ(kinds, (std::vector<int32_t>{2, 3})) << "XP and Gold stay";
        // Rewards are withheld quest by quest: the twin is not in the completed list and keeps its
        // own.
        EXPECT_FALSE(Quests().FindQuestByName(u"twin")->IsAlreadyRewarded());
    }
}

TEST_F(QuestManagerWorld, OnlyStartedQuestsAreSaved)
{
    C2GameStateData state;
    // A leftover entry stands in the target, so the count of 1 below also proves that saving
    // rebuilds the list and does not append to it.
    state.quests.Add(C2QuestData());
    Quests().SetChapter(2);
    // Added twice and expected once below: a repeated completion must not lengthen the saved list.
    Quests().AddCompletedQuest(HashName(u"twin"));
    Quests().AddCompletedQuest(HashName(u"twin"));
    Quests().FindQuestByName(u"Ring_Quest")->SetStage(10, false);
    Quests().SaveToProfile(state);

    EXPECT_EQ(state.chapter, 2);
    ASSERT_EQ(state.quests.GetCount(), 1) << "the twins are at stage 0";
    EXPECT_EQ(state.quests[0].questId, HashName(u"ring_quest"));
    EXPECT_EQ(state.quests[0].stage, 10);
    EXPECT_EQ(state.quests[0].savedStage, 10);
    ASSERT_EQ(state.completedQuests.GetCount(), 1);
    EXPECT_EQ(state.completedQuests[0], HashName(u"twin"));

    // Loading it back into freshly read quests brings the stage; the others stay fresh.
    Quests().LoadQuests(u"Tests");
    Quests().LoadFromProfile(state);
    EXPECT_EQ(Quests().FindQuestByName(u"ring_quest")->GetCurrentStage(), 10);
    // The twin is in the completed list and yet not started: completion and the progress of a
    // quest are kept apart, and loading the first does not bring the second.
    EXPECT_FALSE(Quests().FindQuestByName(u"twin")->IsStarted());
    EXPECT_EQ(Quests().GetCompletedQuests().GetCount(), 1);
}

TEST_F(QuestManagerWorld, AReceivedStateReplacesTheQuestPartOfTheCampaign)
{
    C2GameStateData state;
    // The old story data and quest item are there to be dropped. Merging would leave two story
    // entries and three items.
    state.storyData.Add(u"old");
    state.questItems.Add(C2ArtifactData());
    A2Array<C2QuestData> quests;
    quests.Add(C2QuestData());
    quests[0].questId = 12;
    A2Array<C2String> storyData;
    storyData.Add(u"met_miller");
    A2Array<std::pair<uint32_t, int32_t>> items;
    items.Add({HashName(u"Ring"), 4});
    // No definition has the id 77, yet it is stored as received. Unknown items fall away later,
    // when LoadFromProfile creates the artifacts.
    items.Add({77, 1});
    A2Array<C2QuestMarkerData> markers;
    markers.Add(C2QuestMarkerData());
    markers[0].mapName = u"Millbrook";

    Quests().StoreReceivedQuestState(state, quests, storyData, items, markers);
    ASSERT_EQ(state.quests.GetCount(), 1);
    EXPECT_EQ(state.quests[0].questId, 12u);
    ASSERT_EQ(state.storyData.GetCount(), 1);
    EXPECT_TRUE(state.storyData[0].Equals(u"met_miller"));
    ASSERT_EQ(state.questMarkers.GetCount(), 1);
    EXPECT_TRUE(state.questMarkers[0].mapName.Equals(u"Millbrook"));
    ASSERT_EQ(state.questItems.GetCount(), 2);
    EXPECT_EQ(state.questItems[0].propertiesId, HashName(u"Ring"));
    EXPECT_EQ(state.questItems[0].stackCount, 4);
    EXPECT_EQ(state.questItems[1].propertiesId, 77u);
}

// A trigger whose two commands change the variable it listens to raises its
// own event twice per round: on the host, which tells its quests at once,
// every level of re-entry doubled the work (2^32 rounds at the depth bound).
// The events now wait their turn, the event's work is bounded, and the log
// names the quest whose file loops.
TEST_F(QuestManagerWorld, ATriggerThatRaisesItsOwnEventIsCutAndTheLogNamesTheQuest)
{
    // Hosting makes this machine tell its quests at once, which is what lets a trigger set itself
    // off; with a single user nothing is sent to others.
    Host(1);
    CRecordingQuestCommand::Log log;
    CQuest* quest = Quests().FindQuestByName(u"Twin");
    ASSERT_NE(quest, nullptr);
    SQuestEventCommand trigger;
    trigger.eventType = 7; // OnVariableChanged, whatever the value
    trigger.firstParameter = static_cast<int32_t>(HashName(u"count"));
    // The -1 matches whatever value the variable takes, so the trigger does not stop firing as the
    // count grows.
    trigger.secondParameter = -1;
    SQuestConditionalCommand root;
    // Both commands add 1 to the variable and so raise the event again. Two per event is what
    // makes the work double; one would merely repeat.
    for (uint32_t id : {1u, 2u})
        root.commands.Add(new CRecordingQuestCommand(&log, id, 7, true,
                                                     [](CQuest& q) { q.SetVariable(u"count", 1, true); }));
    trigger.commands.Add(std::move(root));
    quest->EditEventCommands().Add(std::move(trigger));

    for (int32_t round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        log.clear();
        // The second round starts from the value the first one left, so the check below compares
        // growth and not a fixed total.
        const int32_t before = quest->GetVariable(u"count");
        testing::internal::CaptureStderr();
        quest->SetVariable(u"count", 1, true);
        const std::string said = testing::internal::GetCapturedStderr();
        // Each event has its own count: the second raise runs as far as the first.
        EXPECT_EQ(log.size(), static_cast<size_t>(CQuest::kMaxCommandsPerEvent));
        // The call above adds 1 and each command that ran adds 1 more. With the bound of 10000
        // that the log line names, a round starting at 0 ends at 10001 and the next at 20002.
        EXPECT_EQ(quest->GetVariable(u"count"), before + 1 + CQuest::kMaxCommandsPerEvent);
        // Queued, not nested: the commands ran in the order their events were raised.
        EXPECT_EQ(log[0], 1u);
        // The event runs 1 and 2, each queuing another event, and then the queued ones run in
        // turn: 1, 2, 1, 2. Nested delivery would start a new event inside command 1, and the
        // second entry would be 1 again.
        EXPECT_EQ(log[1], 2u);
        EXPECT_EQ(log[2], 1u);
        const std::string line = "Quest 'Twin': one event ran more than 10000 commands; the rest is cut";
        const size_t at = said.find(line);
        EXPECT_NE(at, std::string::npos) << said;
        // The search resumes just behind the first match, so a second warning for the same event
        // would be found. One line for each cut event keeps the log readable.
        EXPECT_EQ(said.find("Quest '", at + 1), std::string::npos) << said;
    }
}

// A trigger whose command reads another quest folder (as a script may)
// replaces the list while the quests are being told: the quest that runs the
// command lives on until the delivery has ended, and the quests after it in
// the old list hear nothing more.
TEST_F(QuestManagerWorld, ReadingAFolderFromATriggerKeepsTheRunningQuestAlive)
{
    CRecordingQuestCommand::Log log;
    // The lambda below is stored in a quest command and runs after attach has returned, so it
    // captures this pointer and the flag by value.
    CQuestManager* manager = &Quests();
    auto attach = [&](const char16_t* quest, uint32_t id, bool reload)
    {
        SQuestEventCommand trigger;
        trigger.eventType = 4;
        // Type and first parameter must equal those of the raise below, or neither trigger would
        // fire.
        trigger.firstParameter = 77;
        SQuestConditionalCommand root;
        root.commands.Add(new CRecordingQuestCommand(&log, id, 7, true,
                                                     [manager, reload](CQuest&)
                                                     {
                                                         if (reload)
                                                             manager->LoadQuests(u"Lower");
                                                     }));
        trigger.commands.Add(std::move(root));
        Quests().FindQuestByName(quest)->EditEventCommands().Add(std::move(trigger));
    };
    // The order matters: "Ring_Quest" is told first and replaces the list while "Twin", further on
    // in the old list, is still waiting.
    attach(u"Ring_Quest", 1, true);
    attach(u"Twin", 2, false);
    // Marked as received, because this machine neither hosts nor leads a realm and would otherwise
    // not tell its quests.
    Quests().RaiseQuestEvent(4, 77, 0, true);
    // Command 1 ran to its end although its quest had already left the list, and command 2 did not
    // run.
    EXPECT_EQ(log, (CRecordingQuestCommand::Log{1}));
    ASSERT_EQ(Quests().GetQuests().GetCount(), 1);
    EXPECT_TRUE(Quests().GetQuests()[0]->GetId().Equals(u"Lower_Quest"));
    // The new list has no trigger for this event and the old quests no longer listen, so the log
    // must not grow.
    Quests().RaiseQuestEvent(4, 77, 0, true);
    EXPECT_EQ(log.size(), 1u);
}

// Quest items live on the hero's quest page while the game runs and in the
// campaign state's own list in a save.
TEST_F(QuestManagerWorld, QuestItemsMoveBetweenTheQuestPageAndTheCampaignState)
{
    const uint32_t letter = definitions->FindByName(C2String(u"Letter"))->id;
    C2GameStateData saved;
    // One id has a definition and one has none, so the count below shows which of the two became
    // an artifact.
    for (uint32_t id : {letter, 999999u})
    {
        C2ArtifactData data;
        data.propertiesId = id;
        data.stackCount = 2;
        saved.questItems.Add(data);
    }
    Quests().LoadFromProfile(saved);
    A2Map<int32_t, CArtifact*> page;
    // Page 3 is where loading puts quest items; the map goes from a position to the artifact
    // there.
    profile->HeroInventory.GetPageItems(3, page);
    ASSERT_EQ(page.GetCount(), 1) << "an unknown item is dropped";
    const CArtifact* item = page.begin()->second;
    EXPECT_EQ(item->definitionId, letter);
    EXPECT_EQ(item->stackCount, 2);

    C2GameStateData state;
    // The entry already in the state must disappear: saving rebuilds the list from the quest page,
    // so one item is expected and not two.
    state.questItems.Add(C2ArtifactData());
    Quests().SaveToProfile(state);
    ASSERT_EQ(state.questItems.GetCount(), 1);
    EXPECT_EQ(state.questItems[0].propertiesId, letter);
    EXPECT_EQ(state.questItems[0].stackCount, 2);
}

TEST_F(QuestManagerWorld, AppliedSaveDataReachesTheQuests)
{
    // Written into the profile's own state, so this covers the way through ApplySaveData and not a
    // direct call of LoadFromProfile.
    C2GameStateData* state = profile->GetGameState();
    state->chapter = 4;
    // The quest's record keeps its default state, so the rewarded mark checked below has to come
    // from this list.
    state->completedQuests.Add(HashName(u"ring_quest"));
    state->quests.Add(C2QuestData());
    state->quests[0].questId = HashName(u"ring_quest");
    state->quests[0].stage = 20;
    state->quests[0].savedStage = 20;
    profile->ApplySaveData();
    EXPECT_EQ(Quests().GetChapter(), 4);
    EXPECT_EQ(Quests().FindQuestByName(u"Ring_Quest")->GetCurrentStage(), 20);
    EXPECT_TRUE(Quests().FindQuestByName(u"Ring_Quest")->IsAlreadyRewarded());

    A2Array<int32_t> units;
    A2Array<C2String> names;
    profile->CollectPreloadUnits(units, &names);
    EXPECT_EQ(units.GetCount(), 7) << "the quests' file commands name no units yet";
    EXPECT_TRUE(names.IsEmpty());
}
