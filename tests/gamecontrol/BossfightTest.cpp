// Boss fights on a host: the definitions of "Bossfights.cfg", gathering the
// users (invitations, answers, countdowns), entering, running and leaving,
// the requests of the fight's users and the won fight's key. User 1 is the
// host's own, users 2 and 3 are remote; blocks to them are the transport's calls.
#include "ai/CBossfight.h"
#include "ai/CBossfightManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/BossfightMessageRows.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/protocol/BossfightMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/state/C2GameStateData.h"
#include "tests/foundation/TempFolder.h"
#include "tests/gamecontrol/HostFixture.h"

#include <cfloat>
#include <memory>

namespace
{
using host_fixture::Block;
using Bytes = std::vector<uint8_t>;

// Five sections, of which two survive loading: Arena and Keep. Second names the map ARENA, which
// equals Arena apart from case and is already taken; BadScript and NoDummy each lack one thing a
// definition needs. Inside Arena the tasks vary in the same way: T1 is complete, T2 has a state
// word that is not known, and T3 has no TaskID.
const char* const kBossfights = "Arena\n{\nMap=Arena\nStartDummy=start\nScript=stone_idol\nMusic=boss_a,boss_b\n"
                                "T1\n{\nTaskID=kill\nState=Active\n}\n"
                                "T2\n{\nTaskID=odd\nState=bogus\n}\n"
                                "T3\n{\nState=active\n}\n}\n"
                                "Second\n{\nMap=ARENA\nStartDummy=x\nScript=stone_idol\n}\n"
                                "BadScript\n{\nMap=Other\nStartDummy=s\nScript=no_such_script\n}\n"
                                "NoDummy\n{\nMap=Nothing\nScript=stone_idol\n}\n"
                                "Keep\n{\nMap=Keep\nStartDummy=s\nScript=wishing_well\nLeaveMapOnDeath=0\n"
                                "ForceInvite=1\n}\n";

// Runs host and local client in one process. A test moves users between realms or feeds blocks in
// with FromUser, then calls Update on the manager; the fight reads where its users are from the
// server's realms. Results show in three places: the host copy (Arena()), the local copy
// (GetCurrentBossfight()) and the calls the recording network kept for the remote users.
class BossfightHost : public HostFixture
{
protected:
    // The base directory is shared by the whole process, so the old value is saved before the body
    // points it at the temporary folder. The file has to be written and the base switched before
    // LoadBossfights, which looks for the "Tests" folder below that base.
    BossfightHost() : savedBase(GetBaseDirectory())
    {
        C2ConstArray::SetInt(ConstId::AUTOSAVE_ON, 0);
        folder.WriteFile("game/Cfg/Quests/Tests/Bossfights.cfg", kBossfights);
        GetBaseDirectory() = folder.GamePath(u"game\\");
        // A fresh state starts with no finished fights, so whatever Completed() holds later was
        // put there by the test itself.
        core->GetProfile()->SetGameState(new C2GameStateData());
        Fights().LoadBossfights(u"Tests");
        // The local copy follows the host copy through the real rows.
        RegisterBossfightClientMessageRows(control->GetMessageTable());
    }
    ~BossfightHost() override
    {
        // Restored in the destructor's body, while both members still live: the folder goes away
        // only afterwards, when the base no longer points into it. The event queue is emptied too,
        // so that delayed events of one test do not reach the next.
        GetBaseDirectory() = savedBase;
        CEventHandler::ClearAll();
    }

    CBossfightManager& Fights() { return *core->GetProfile()->BossfightManager; }
    const A2Array<uint32_t>& Completed() { return core->GetProfile()->GetGameState()->finishedBossfights; }

    // Users that play Millbrook (state 4), as both game controls know them.
    void AddUsers(std::initializer_list<uint32_t> users)
    {
        // Looked up once and possibly null. The first user without a realm then creates it and the
        // later ones join through the pointer kept here.
        CServerRealm* millbrook = server->FindRealmByMapName(u"Millbrook");
        for (uint32_t user : users)
        {
            // This check and the realm check below make repeated calls harmless: users who are
            // already connected are not connected twice, and users who stand on some map stay
            // there.
            if (server->FindUser(user) == nullptr)
                ConnectAndAccept(user, SUser::kStatePlaying);
            SUser& known = control->GetUsers().GetOrAdd(user);
            known.m_UserId = user;
            known.m_UserState = SUser::kStatePlaying;
            if (server->FindRealmOfUser(user) != nullptr)
                continue;
            if (millbrook == nullptr)
            {
                millbrook = server->CreateRealm(u"Millbrook");
                millbrook->ResetToUser(user);
            }
            else
                millbrook->AddUser(user, C2String(), D3DXVECTOR2(FLT_MAX, FLT_MAX));
        }
    }
    // The user's realm becomes the map's.
    void MoveTo(uint32_t user, const char16_t* map)
    {
        // The user leaves the old realm before the new one is looked up, so the lookup sees the
        // realms as the removal left them. The fight manager is not told of the move; it notices
        // at its next Update.
        if (CServerRealm* current = server->FindRealmOfUser(user))
            current->RemoveUser(user);
        CServerRealm* target = server->FindRealmByMapName(map);
        if (target == nullptr)
            server->CreateRealm(map)->ResetToUser(user);
        else
            target->AddUser(user, C2String(), D3DXVECTOR2(FLT_MAX, FLT_MAX));
    }
    // Builds a 12 byte EVENT block with the kind in byte 4 and the value in bytes 8 to 11. The
    // tests use kind 8 with 1 to accept and with 0 to decline, and kind 10 with 1 as another way
    // to decline.
    void Answer(uint32_t user, uint8_t kind, int32_t value)
    {
        Bytes block = Block(EGCM_EVENT, 12);
        block[4] = kind;
        std::memcpy(block.data() + 8, &value, 4);
        FromUser(user, block);
    }
    // The box kinds a remote user was sent, in order.
    std::vector<int32_t> Boxes(uint32_t user) const
    {
        std::vector<int32_t> kinds;
        for (const Bytes& block : SentTo(user, EGCM_BATTLE_MESSAGE_BOX))
        {
            C2Archive archive;
            UnpackGameMessageArchive(block.data(), static_cast<uint32_t>(block.size()), archive);
            // The archive is read strictly in order, so the time has to be taken out first
            // although only the kind is wanted.
            int32_t time = 0;
            int32_t kind = 0;
            archive.ReadInt32(time);
            archive.ReadInt32(kind);
            kinds.push_back(kind);
        }
        return kinds;
    }
    // Ids a remote user was sent, in order, of the given ones.
    std::vector<int32_t> SentIds(uint32_t user, std::initializer_list<int32_t> ids) const
    {
        std::vector<int32_t> out;
        for (const CTestNetwork::SCall& call : network->m_Calls)
        {
            // The id takes the first two bytes, low byte first, so a shorter block has none and is
            // skipped. Bytes 3C 02 give 0x3C | 0x02 << 8, which is 572.
            if (std::strcmp(call.what, "SendToUser") != 0 || call.user != user || call.block.size() < 2)
                continue;
            const int32_t id = call.block[0] | (call.block[1] << 8);
            for (int32_t wanted : ids)
                if (id == wanted)
                    out.push_back(id);
        }
        return out;
    }
    // Looks the fight up anew at each call and answers null once the host copy is deleted. Use it
    // instead of a kept pointer after any Update that may end the fight.
    CBossfight* Arena() { return Fights().FindRunningBossfight(u"arena"); }
    std::vector<uint32_t> Users(const CBossfight* fight) const
    {
        // A missing fight gives an empty list, so a comparison fails with a readable message
        // instead of crashing the test.
        return fight != nullptr ? std::vector<uint32_t>(fight->GetUsers().begin(), fight->GetUsers().end())
                                : std::vector<uint32_t>();
    }

    TempFolder folder;
    C2String savedBase;
};

TEST_F(BossfightHost, DefinitionsSkipIncompleteSectionsAndKeepTheFirstOfAMap)
{
    EXPECT_EQ(Fights().GetDefinitions().GetCount(), 2);
    const SBossfightProperties* arena = Fights().FindDefinitionByMap(u"ARENA");
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->name, C2String(u"Arena"));
    EXPECT_EQ(arena->startDummy, C2String(u"start"));
    // Arena sets neither LeaveMapOnDeath nor ForceInvite, so this line and the next pin the
    // defaults; Keep sets both to the opposite.
    EXPECT_TRUE(arena->leaveMapOnDeath);
    EXPECT_FALSE(arena->forceInvite);
    ASSERT_EQ(arena->music.GetCount(), 2);
    EXPECT_EQ(arena->music[1], C2String(u"boss_b"));
    ASSERT_EQ(arena->tasks.GetCount(), 2) << "a task without TaskID is skipped";
    EXPECT_EQ(arena->tasks[0].state, 1);
    EXPECT_EQ(arena->tasks[1].state, 5) << "no quest state word";
    EXPECT_EQ(Fights().FindDefinitionByMap(u"Other"), nullptr) << "a script that names no script";
    EXPECT_EQ(Fights().FindDefinitionByMap(u"Nothing"), nullptr) << "no start dummy";
    const SBossfightProperties* keep = Fights().FindDefinitionByMap(u"keep");
    ASSERT_NE(keep, nullptr);
    EXPECT_FALSE(keep->leaveMapOnDeath);
    EXPECT_TRUE(keep->forceInvite);
    EXPECT_TRUE(Fights().IsBossfightOpen(u"Arena"));
    EXPECT_FALSE(Fights().IsBossfightOpen(u"Millbrook"));
    // A folder that leads out of the game's folders gives nothing.
    Fights().LoadBossfights(u"..\\Tests");
    // The two definitions loaded earlier are gone as well: a refused folder does not leave the old
    // list standing.
    EXPECT_TRUE(Fights().GetDefinitions().IsEmpty());
}

// With nobody else to invite there is no gathering, so the fight is created directly in the
// entering state.
TEST_F(BossfightHost, OneUserHostStartsAtOnceAndRunsWhenOnTheMap)
{
    AddUsers({1});
    host_fixture::g_localHeard.clear();
    EXPECT_TRUE(Fights().OnUserChangesMap(1, u"Arena"));
    ASSERT_NE(Arena(), nullptr);
    EXPECT_EQ(Arena()->GetState(), CBossfight::kStateEntering);
    std::vector<int32_t> heard;
    for (const host_fixture::SHeard& h : host_fixture::g_localHeard)
        if (h.Id() == EGCM_INIT_CHANGE_MAP || h.Id() == EGCM_BOSSFIGHT_ENTER)
            heard.push_back(h.Id());
    EXPECT_EQ(heard, (std::vector<int32_t>{EGCM_INIT_CHANGE_MAP})) << "514 first; 643 reached the real row";
    // The local copy exists only because the real row handled the enter message. That is why the
    // message is missing from the recorded list above and is proved by its effect here.
    ASSERT_NE(Fights().GetCurrentBossfight(), nullptr);
    EXPECT_EQ(Fights().GetCurrentBossfight()->GetState(), CBossfight::kStateEntering);
    // Time alone does not start the fight. The same Update call makes it run only after the user's
    // realm has become the fight's map.
    Fights().Update(16.0f);
    EXPECT_EQ(Arena()->GetState(), CBossfight::kStateEntering) << "still on Millbrook";
    MoveTo(1, u"Arena");
    Fights().Update(16.0f);
    EXPECT_EQ(Arena()->GetState(), CBossfight::kStateRunning);
    EXPECT_EQ(Fights().GetCurrentBossfight()->GetState(), CBossfight::kStateRunning);
}

// The cases share one host and run one after the other. In the first three user 1 ends up alone,
// by refusal, by travel or by silence; in the last the others are taken along without being asked.
TEST_F(BossfightHost, GatheringEndsByAnswersOrCountdown)
{
    struct Case
    {
        const char* name;
        const char16_t* map;
        int step; // 0 user 2 declines by EVENT 10, 1 heads elsewhere, 2 nobody answers, 3 force invite
        std::vector<uint32_t> users;
    };
    const Case cases[] = {
        {"declines", u"Arena", 0, {1}},
        {"heads elsewhere", u"Arena", 1, {1}},
        {"countdown runs out", u"Arena", 2, {1}},
        {"force invite pulls everyone in", u"Keep", 3, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        // Drops the fight of the case before, so that Arena can be gathered for again. The call
        // log is cleared below for the same reason: Boxes(2) must hold this case's box alone.
        Fights().Reset();
        AddUsers({1, 2, 3});
        network->m_Calls.clear();
        EXPECT_TRUE(Fights().OnUserChangesMap(1, c.map)) << c.name;
        CBossfight* fight = Fights().FindRunningBossfight(c.map);
        ASSERT_NE(fight, nullptr) << c.name;
        EXPECT_EQ(fight->GetState(), CBossfight::kStateGathering) << c.name;
        const int32_t box = c.step == 3 ? CBossfight::kBoxPulledIn : CBossfight::kBoxInvitation;
        EXPECT_EQ(Boxes(2), std::vector<int32_t>{box}) << c.name;
        if (c.step == 0)
        {
            Answer(2, 10, 1);
            Answer(3, 8, 0);
        }
        else if (c.step == 1)
        {
            // False lets the ordinary map change go ahead. For an invited user, heading to another
            // map also counts as a refusal, so after both calls the gathering is over without any
            // Update.
            EXPECT_FALSE(Fights().OnUserChangesMap(2, u"Millbrook")) << c.name;
            EXPECT_FALSE(Fights().OnUserChangesMap(3, u"Millbrook")) << c.name;
        }
        else
        {
            // The limit itself still belongs to the countdown: after exactly 30000 the fight is
            // gathering, and the 1.0 more that makes 30001 ends it. A forced invitation waits 5000
            // instead.
            const float timeout = c.step == 3 ? 5000.0f : 30000.0f;
            Fights().Update(timeout);
            EXPECT_EQ(fight->GetState(), CBossfight::kStateGathering) << c.name;
            Fights().Update(1.0f);
        }
        EXPECT_EQ(fight->GetState(), CBossfight::kStateEntering) << c.name;
        // Silence means different things: with a plain invitation the users who did not answer
        // stay out, with a forced one they are in.
        EXPECT_EQ(Users(fight), c.users) << c.name;
        EXPECT_TRUE(fight->GetInvited().IsEmpty()) << c.name;
    }
}

// Follows a fight from acceptance to the last user walking away. Leaving is noticed by Update
// through the realms, not through a message of the user.
TEST_F(BossfightHost, UsersLeavingARunningFightEndItWithoutAWin)
{
    AddUsers({1, 2});
    network->m_Calls.clear();
    ASSERT_TRUE(Fights().OnUserChangesMap(1, u"Arena"));
    Answer(2, 8, 1);
    CBossfight* fight = Arena();
    ASSERT_EQ(Users(fight), (std::vector<uint32_t>{1, 2}));
    // The order matters as much as the set: the invitation comes first, then the map change, then
    // the enter message.
    EXPECT_EQ(SentIds(2, {EGCM_BATTLE_MESSAGE_BOX, EGCM_INIT_CHANGE_MAP, EGCM_BOSSFIGHT_ENTER}),
              (std::vector<int32_t>{EGCM_BATTLE_MESSAGE_BOX, EGCM_INIT_CHANGE_MAP, EGCM_BOSSFIGHT_ENTER}));
    MoveTo(1, u"Arena");
    MoveTo(2, u"Arena");
    Fights().Update(16.0f);
    ASSERT_EQ(fight->GetState(), CBossfight::kStateRunning);
    MoveTo(2, u"Millbrook");
    Fights().Update(16.0f);
    // Only the user who left gets the leave message; the fight goes on with the one who is still
    // on the map.
    EXPECT_EQ(SentTo(2, EGCM_BOSSFIGHT_LEAVE).size(), 1u);
    EXPECT_EQ(Users(fight), std::vector<uint32_t>{1});
    MoveTo(1, u"Millbrook");
    Fights().Update(16.0f);
    Fights().Update(16.0f);
    // After these two updates the host copy is deleted and "fight" points at nothing, so the check
    // has to go through Arena().
    EXPECT_EQ(Arena(), nullptr) << "state 3 deletes the host copy";
    EXPECT_TRUE(Completed().IsEmpty());
    // Without a win no key is stored, and the map can be fought for again.
    EXPECT_TRUE(Fights().IsBossfightOpen(u"Arena"));
}

// The whole path on a two-user host: the invitation, the start, a boss
// script's state request from the local copy, and the win.
TEST_F(BossfightHost, TwoUsersPlayAFightThroughToTheWin)
{
    AddUsers({1, 2});
    network->m_Calls.clear();
    // Here the remote user starts the fight and the host's own user is the invited one, the
    // reverse of the other tests.
    ASSERT_TRUE(Fights().OnUserChangesMap(2, u"Arena"));
    EXPECT_EQ(Boxes(2), std::vector<int32_t>{CBossfight::kBoxWaiting}) << "the initiator waits for user 1";
    ASSERT_EQ(Fights().GetCurrentBossfight(), nullptr);
    Answer(1, 8, 1);
    ASSERT_NE(Fights().GetCurrentBossfight(), nullptr) << "643 reached the host's own client";
    MoveTo(1, u"Arena");
    MoveTo(2, u"Arena");
    Fights().Update(16.0f);
    CBossfight* local = Fights().GetCurrentBossfight();
    ASSERT_EQ(local->GetState(), CBossfight::kStateRunning);

    // A request from a user outside the fight changes nothing.
    SGCM_BossfightChangeState outside;
    // Key and state are valid for the running fight, so the sender is the one reason left for the
    // request to be ignored.
    outside.m_Key = CBossfight::KeyOfMap(u"Arena");
    outside.m_State = CBossfight::kStateWon;
    AddUsers({3});
    const CGameMessageRecord<SGCM_BossfightChangeState::kSize> record = outside.ToRecord();
    FromUser(3, Bytes(record.Data(), record.Data() + record.Size()));
    EXPECT_EQ(Arena()->GetState(), CBossfight::kStateRunning);

    // The request goes from the local copy to the host and comes back as a change to both. The
    // count starts from nothing, so adding 2 gives 2; "sigils_missing" was never set and prints as
    // 0.
    local->RequestSetVariable(u"sigil_count", 2, true);
    EXPECT_EQ(local->FillPlaceholders(u"[sigil_count] of [sigils_missing]"), C2String(u"2 of 0"));
    // The task is found although the file spells it "kill": the id is matched without regard to
    // case.
    local->RequestTaskState(u"KILL", 2);
    EXPECT_EQ(local->GetTasks()[0].state, 2);
    local->RequestState(CBossfight::kStateWon);
    EXPECT_EQ(local->GetState(), CBossfight::kStateWon);
    EXPECT_EQ(SentTo(2, EGCM_BOSSFIGHT_SET_STATE).size(), 3u) << "1, 2 and 4";
    EXPECT_EQ(SentTo(2, EGCM_BOSSFIGHT_SET_VARIABLE).size(), 1u);
    // The won state lasts until the next Update, which removes both copies and stores the map's
    // key in the game state.
    Fights().Update(16.0f);
    EXPECT_EQ(Fights().GetCurrentBossfight(), nullptr);
    EXPECT_EQ(Arena(), nullptr);
    ASSERT_EQ(Completed().GetCount(), 1);
    // Stored for "Arena" and compared with the key of "arena", so the key must not depend on case.
    EXPECT_EQ(Completed()[0], CBossfight::KeyOfMap(u"arena"));
    EXPECT_FALSE(Fights().OnUserChangesMap(1, u"Arena")) << "a won map is an ordinary change";
    EXPECT_EQ(Arena(), nullptr);
}

TEST_F(BossfightHost, SettingTheCurrentStateSendsNothing)
{
    AddUsers({1, 2});
    ASSERT_TRUE(Fights().OnUserChangesMap(1, u"Arena"));
    Answer(2, 8, 1);
    // Both records are emptied after the fight is set up, so anything found below comes from the
    // two SetState calls, the first on the host copy and the second on the local one.
    network->m_Calls.clear();
    CEventHandler::ClearAll();
    Arena()->SetState(Arena()->GetState());
    Fights().GetCurrentBossfight()->SetState(Fights().GetCurrentBossfight()->GetState());
    EXPECT_EQ(CountSentToUsers(), 0);
    EXPECT_TRUE(CEventHandler::DelayedEvents().IsEmpty());
}

// Read must refuse a block as a whole when it is too short or carries another id. The block with
// the other id has the full length, so its size cannot be the reason for the refusal.
TEST_F(BossfightHost, CutOrForeignBlocksAreDropped)
{
    struct Case
    {
        const char* name;
        Bytes block;
        bool read;
    };
    SGCM_BossfightChangeVariable request;
    request.m_Key = 7;
    request.m_Name = u"count";
    request.m_Value = 3;
    request.m_Add = true;
    C2Archive archive;
    request.Write(archive);
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> whole(PackGameMessageArchive(EGCM_BOSSFIGHT_CHANGE_VARIABLE, archive, length));
    const Bytes full(whole.get(), whole.get() + length);
    const Case cases[] = {
        {"whole", full, true},
        {"cut by one byte", Bytes(full.begin(), full.end() - 1), false},
        {"name cut", Bytes(full.begin(), full.begin() + 10), false},
        {"other id", Block(EGCM_BOSSFIGHT_SET_VARIABLE, length), false},
    };
    for (const Case& c : cases)
    {
        SGCM_BossfightChangeVariable out;
        EXPECT_EQ(SGCM_BossfightChangeVariable::Read(c.block.data(), static_cast<uint32_t>(c.block.size()), out),
                  c.read)
            << c.name;
        if (c.read)
        {
            EXPECT_EQ(out.m_Name, C2String(u"count"));
            EXPECT_TRUE(out.m_Add);
        }
    }
    // 572 written byte by byte: id, padding, key, task hash, state (low byte kept).
    const uint8_t task[] = {0x3C, 0x02, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,
                            0x44, 0x33, 0x22, 0x11, 0x02, 0x01, 0x00, 0x00};
    SGCM_BossfightChangeTaskState taskState;
    ASSERT_TRUE(SGCM_BossfightChangeTaskState::Read(task, sizeof(task), taskState));
    EXPECT_EQ(taskState.m_Key, 7u);
    EXPECT_EQ(taskState.m_TaskHash, 0x11223344u);
    // The state's four bytes 02 01 00 00 make 258 as a whole number; the low byte alone gives 2.
    EXPECT_EQ(taskState.m_State, 2);
    // The missing byte is one that does not affect the state, yet the block is refused: the length
    // is checked, not just the bytes that are used.
    EXPECT_FALSE(SGCM_BossfightChangeTaskState::Read(task, sizeof(task) - 1, taskState));
}
} // namespace
