// The hosting machine's server: admission of joining users, the rights of
// what a user may send it, the broadcasts by state mask, the pause and speed
// a second user resets, and pending teleports.
#include "gamecontrol/CServerRealm.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/gamecontrol/HostFixture.h"
#include "tests/net/NetTestSupport.h"

#include <cfloat>

namespace
{
using host_fixture::Block;

// The derived class reaches the inherited pause count and sets it directly, so a test can start
// from a chosen depth of pauses without going through the calls that normally pause a battle.
class CPausedBattleCore : public CGLBattleCore
{
public:
    void ForcePause(int32_t count) { m_PauseCount = count; }
};

// The fixture joins a second machine to the hub and announces its user to the server, so each test
// starts with a user that is connected but not yet admitted. Tests feed the server blocks as that
// user, then look at its admission, at the blocks sent back and at the machine's own connection
// state.
class ServerAdmission : public HostFixture
{
protected:
    ServerAdmission()
    {
        // A second machine, so that a refused user's connection is seen to end.
        other = hub.AddMachine(&otherControl);
        user = hub.Join(other);
        Connect(user);
    }

    // The answer is built whole and only then cut or padded with zeros to the asked length. A
    // block of 15 or 17 bytes therefore holds otherwise right data, and only its length can be the
    // cause of its being ignored.
    std::vector<uint8_t> CheckSum(int32_t level, int32_t checksum, size_t length = SGCM_CheckSum::kSize)
    {
        SGCM_CheckSum message;
        message.m_Checksum = checksum;
        message.m_HeroLevel = static_cast<uint8_t>(level);
        const auto record = message.ToRecord();
        std::vector<uint8_t> block(record.Data(), record.Data() + record.Size());
        block.resize(length, 0);
        return block;
    }
    // The state stays 0 after a kick, so a loop that goes on with the same user has to set it back
    // to connected first.
    bool Kicked() const { return other->m_nConnectionState == 0; }

    CClientGameControl otherControl;
    CTestNetwork* other = nullptr;
    uint32_t user = 0;
};

TEST_F(ServerAdmission, AJoiningUserIsAskedForItsChecksumAndStaysInStateOne)
{
    const auto checksums = SentTo(user, EGCM_CHECKSUM);
    ASSERT_EQ(checksums.size(), 1u);
    EXPECT_EQ(checksums[0].size(), SGCM_CheckSum::kSize);
    SGCM_CheckSum sent;
    // The server's question has the same 16-byte layout as the user's answer, so one record type
    // reads both.
    ASSERT_TRUE(SGCM_CheckSum::Read(checksums[0].data(), 16, sent));
    EXPECT_EQ(sent.m_Checksum, core->GetDataChecksum());
    EXPECT_EQ(server->GetUsers().Get(user).m_UserState, SUser::kStateJoined);
    EXPECT_TRUE(server->GetUsers().Get(user).m_Name.Equals(u"New Player"));
}

TEST_F(ServerAdmission, TheChecksumAnswerDecides)
{
    struct Case
    {
        const char* name;
        size_t length;
        int32_t level;
        bool ownChecksum;
        int32_t checksumCheck;
        bool admitted;
        bool kicked;
    };
    // Both level limits are inclusive: 10 and 20 pass, 9 and 21 end the connection. A wrong length
    // neither admits nor kicks, so the user may still answer. A foreign checksum counts only while
    // the constant for the check is 1.
    const Case cases[] = {
        {"15 bytes: ignored", 15, 15, true, 1, false, false},
        {"17 bytes: ignored", 17, 15, true, 1, false, false},
        {"level 20 within 10-20", 16, 20, true, 1, true, false},
        {"level 10 within 10-20", 16, 10, true, 1, true, false},
        {"level 21 above 10-20", 16, 21, true, 1, false, true},
        {"level 9 below 10-20", 16, 9, true, 1, false, true},
        {"another data checksum, checked", 16, 15, false, 1, false, true},
        {"another data checksum, not checked", 16, 15, false, 0, true, false},
    };
    for (const Case& c : cases)
    {
        server->GetSettings().m_LevelLimitLow = 10;
        server->GetSettings().m_LevelLimitHigh = 20;
        C2ConstArray::SetInt(ConstId::MULTIPLAYER_CHECKSUM_CHECK, c.checksumCheck);
        // An earlier row may have kicked or admitted the user. Restoring the connection and
        // announcing the user again puts its admission back to the start, so that the rows don't
        // depend on each other.
        other->m_nConnectionState = INetworkBase::kStateConnected;
        Connect(user);
        // Connecting makes the server ask for the checksum; those calls are dropped so that only
        // the reaction to the answer is counted.
        network->m_Calls.clear();
        FromUser(user, CheckSum(c.level, c.ownChecksum ? core->GetDataChecksum() : 12345, c.length));
        EXPECT_EQ(server->IsUserAccepted(user), c.admitted) << c.name;
        EXPECT_EQ(SentTo(user, EGCM_INIT_CHANGE_MAP).size(), c.admitted ? 1u : 0u) << c.name;
        EXPECT_EQ(Kicked(), c.kicked) << c.name;
        // Admission is kept apart from the user state: even an admitted user is still in the
        // joined state until it reports another.
        EXPECT_EQ(server->GetUsers().Get(user).m_UserState, SUser::kStateJoined) << c.name;
    }
    // The constant is shared by the whole process, so it is set back to 1 for the tests that
    // follow.
    C2ConstArray::SetInt(ConstId::MULTIPLAYER_CHECKSUM_CHECK, 1);
}

TEST_F(ServerAdmission, APasswordGameAsksUntilTheRightNumberComes)
{
    server->GetSettings().m_Password = 4711;
    // With a password set, a good checksum no longer admits the user but only brings the question
    // for the number.
    FromUser(user, CheckSum(1, core->GetDataChecksum()));
    EXPECT_EQ(SentTo(user, EGCM_REQUEST_PASSWORD).size(), 1u);
    EXPECT_FALSE(server->IsUserAccepted(user));

    // The password block is 8 bytes long, with the id in the first two and the number as a 32-bit
    // value at offset 4.
    std::vector<uint8_t> password = Block(EGCM_PASSWORD, 8);
    const int32_t wrong = 4712;
    std::memcpy(password.data() + 4, &wrong, 4);
    FromUser(user, password);
    EXPECT_EQ(SentTo(user, EGCM_REQUEST_PASSWORD).size(), 2u) << "a wrong password is asked again";
    // The question for the password is a bare message id of two bytes. Calls aren't cleared in
    // this test, so index 1 is the second question.
    EXPECT_EQ(SentTo(user, EGCM_REQUEST_PASSWORD)[1].size(), 2u);
    EXPECT_FALSE(server->IsUserAccepted(user));

    const int32_t right = 4711;
    std::memcpy(password.data() + 4, &right, 4);
    FromUser(user, password);
    EXPECT_TRUE(server->IsUserAccepted(user));
    EXPECT_EQ(CountHeard(EGCM_PLAYER_JOINED), 1) << "everybody, the host included, hears of the new user";
}

// Each joining peer's sequence, step by step: where admission stands after
// the block and which blocks the server sent the peer for it. A PASSWORD is
// taken only from a user whose checksum passed and who was asked for it; an
// admitted user's repeated CHECKSUM and PASSWORD change nothing.
TEST_F(ServerAdmission, AdmissionTakesEachStepOnlyWhenItWasAskedFor)
{
    using A = CServerGameControl::EAdmission;
    // A step is one block from the peer and all it should cause. The list of ids is compared
    // whole, so a missing, extra or misplaced block fails the step, and an empty list demands
    // silence.
    struct Step
    {
        enum Kind
        {
            kChecksum,
            kWrongChecksum,
            kPassword,
        } kind;
        int32_t password;     // for kPassword
        A after;              // where admission stands
        std::vector<int32_t> sent; // ids sent to the peer for this block, in order
    };
    struct Case
    {
        const char* name;
        int32_t gamePassword;
        std::vector<Step> steps;
    };
    // Admission sends these blocks in this order while user 3 is already in the game. The same
    // list serves below to tell the admitting step from the others.
    const std::vector<int32_t> admitted = {EGCM_PLAYER_JOINED, EGCM_PLAYER_JOINED, EGCM_SET_USER_STATE,
                                           EGCM_SERVER_INFO, EGCM_INIT_CHANGE_MAP};
    const Case cases[] = {
        {"PASSWORD 0 alone in an open game", 0, {{Step::kPassword, 0, A::ADMISSION_AWAITING_CHECKSUM, {}}}},
        {"the right PASSWORD alone", 4711, {{Step::kPassword, 4711, A::ADMISSION_AWAITING_CHECKSUM, {}}}},
        {"a mismatching checksum, then PASSWORD",
         4711,
         {{Step::kWrongChecksum, 0, A::ADMISSION_REFUSED, {}}, {Step::kPassword, 4711, A::ADMISSION_REFUSED, {}}}},
        {"checksum, asked, wrong, then right",
         4711,
         {{Step::kChecksum, 0, A::ADMISSION_AWAITING_PASSWORD, {EGCM_REQUEST_PASSWORD}},
          {Step::kPassword, 4712, A::ADMISSION_AWAITING_PASSWORD, {EGCM_REQUEST_PASSWORD}},
          {Step::kPassword, 4711, A::ADMISSION_ACCEPTED, admitted}}},
        {"a second checksum while the password is asked for",
         4711,
         {{Step::kChecksum, 0, A::ADMISSION_AWAITING_PASSWORD, {EGCM_REQUEST_PASSWORD}},
          {Step::kChecksum, 0, A::ADMISSION_AWAITING_PASSWORD, {}}}},
        {"an admitted user sends CHECKSUM and PASSWORD again",
         0,
         {{Step::kChecksum, 0, A::ADMISSION_ACCEPTED, admitted},
          {Step::kChecksum, 0, A::ADMISSION_ACCEPTED, {}},
          {Step::kPassword, 0, A::ADMISSION_ACCEPTED, {}}}},
    };
    ConnectAndAccept(3, SUser::kStatePlaying); // somebody already in the game
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        server->GetSettings().m_Password = c.gamePassword;
        // The refused row leaves the connection ended, and every row needs an admission that
        // starts at the checksum, so both are renewed before the first step.
        other->m_nConnectionState = INetworkBase::kStateConnected;
        Connect(user);
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const Step& step = c.steps[i];
            network->m_Calls.clear();
            host_fixture::g_localHeard.clear();
            if (step.kind == Step::kPassword)
            {
                std::vector<uint8_t> password = Block(EGCM_PASSWORD, 8);
                std::memcpy(password.data() + 4, &step.password, 4);
                FromUser(user, password);
            }
            else
            {
                FromUser(user, CheckSum(1, step.kind == Step::kChecksum ? core->GetDataChecksum() : 12345));
            }
            EXPECT_EQ(server->GetAdmission(user), step.after) << "step " << i;
            // Only blocks sent to the joining peer are gathered, their ids put together from the
            // low byte first. What user 3 receives about the newcomer is left out.
            std::vector<int32_t> sent;
            for (const CTestNetwork::SCall& call : network->m_Calls)
                if (std::strcmp(call.what, "SendToUser") == 0 && call.user == user)
                    sent.push_back(call.block[0] | (call.block[1] << 8));
            EXPECT_EQ(sent, step.sent) << "step " << i;
            EXPECT_EQ(Kicked(), step.after == A::ADMISSION_REFUSED) << "step " << i;
            const bool announced = step.sent == admitted;
            EXPECT_EQ(CountHeard(EGCM_PLAYER_JOINED), announced ? 1 : 0) << "step " << i << ": the host hears of it";
        }
    }
}

TEST_F(ServerAdmission, BeforeAdmissionOnlyTheChecksumAndThePasswordAreTaken)
{
    // The user is put into a realm on purpose, with the host's user 1 as master. A command that
    // got past admission would then have somewhere to go and would show up in the local client's
    // list.
    CServerRealm* realm = server->CreateRealm(u"Millbrook");
    realm->ResetToUser(1);
    realm->AddUser(user, C2String(), D3DXVECTOR2(FLT_MAX, FLT_MAX));
    network->m_Calls.clear();
    host_fixture::g_localHeard.clear();
    CCapturedNetworkLines captured;
    FromUser(user, Block(EGCM_SOLDIER_COMMAND, 30));
    // The state block names the user at offset 2 and the new state at offset 4. It names the
    // sender itself, so it would count as valid if the sender were admitted.
    std::vector<uint8_t> state = Block(EGCM_USER_STATE, 8);
    std::memcpy(state.data() + 2, &user, 2);
    state[4] = 4;
    FromUser(user, state);
    EXPECT_EQ(server->GetUsers().Get(user).m_UserState, SUser::kStateJoined);
    EXPECT_EQ(CountSentToUsers(), 0);
    EXPECT_TRUE(host_fixture::g_localHeard.empty());
    const std::string who = " from user " + std::to_string(user) + " dropped: not admitted";
    // The dropped blocks are logged in the order they came, the soldier command as 581 and the
    // user state as 555.
    EXPECT_EQ(CCapturedNetworkLines::Lines(), (std::vector<std::string>{"Block 581" + who, "Block 555" + who}));
}

TEST_F(ServerAdmission, AUserSetsOnlyItsOwnState)
{
    server->AcceptUser(user);
    ConnectAndAccept(3, SUser::kStateJoined);
    CCapturedNetworkLines captured;
    std::vector<uint8_t> state = Block(EGCM_USER_STATE, 8);
    const uint16_t otherUser = 3;
    std::memcpy(state.data() + 2, &otherUser, 2);
    state[4] = 4;
    FromUser(user, state);
    EXPECT_EQ(server->GetUsers().Get(3).m_UserState, SUser::kStateJoined) << "naming another user: dropped";
    EXPECT_EQ(CCapturedNetworkLines::Lines(),
              (std::vector<std::string>{"USER_STATE from user " + std::to_string(user) +
                                        " dropped: broken or another user's"}));

    // The same block is sent again with only the user id changed, so the id alone decides between
    // dropping and taking it.
    const uint16_t self = static_cast<uint16_t>(user);
    std::memcpy(state.data() + 2, &self, 2);
    host_fixture::g_localHeard.clear();
    FromUser(user, state);
    EXPECT_EQ(server->GetUsers().Get(user).m_UserState, SUser::kStatePlaying);
    EXPECT_EQ(CountHeard(EGCM_SET_USER_STATE), 1);
}

TEST_F(ServerAdmission, AnEventForAnIdOutsideSixteenBitsIsRefused)
{
    const int32_t before = server->GetUsers().GetCount();
    // User ids travel in 16 bits and 0 stands for no user. An id of 70000 cut to 16 bits would
    // become 4464 and pass for another user, so neither event may add a record.
    Connect(0);
    Connect(70000);
    EXPECT_EQ(server->GetUsers().GetCount(), before);
}

class ServerSending : public HostFixture
{
};

TEST_F(ServerSending, MaskFourSkipsUsersNotPlayingButTheLocalClientHearsIt)
{
    ConnectAndAccept(1, SUser::kStateJoined);
    ConnectAndAccept(2, SUser::kStateJoined);
    ConnectAndAccept(3, SUser::kStateChangingMap);
    ConnectAndAccept(4, SUser::kStatePlaying);
    network->m_Calls.clear();
    host_fixture::g_localHeard.clear();
    const std::vector<uint8_t> block = Block(EGCM_CHAT, 10);
    // The mask lets only user 4 through among the remote users. User 1 is merely in the joined
    // state, yet its client hears the block, because the local client is included by its own
    // argument and not by the mask.
    server->SendToAllClients(block.data(), 10, true, 0, true, SUser::kStatePlaying, 0);
    EXPECT_EQ(CountSentToUsers(), 1);
    EXPECT_EQ(SentTo(4, EGCM_CHAT).size(), 1u);
    ASSERT_EQ(host_fixture::g_localHeard.size(), 1u);
    EXPECT_EQ(host_fixture::g_localHeard[0].sender, 0u) << "the local client hears the server";

    host_fixture::g_localHeard.clear();
    server->SendToAllClients(block.data(), 10, true, 1, true, -1, 0);
    EXPECT_TRUE(host_fixture::g_localHeard.empty()) << "excluded = local wins over include local";
    // The calls weren't cleared in between: one block is left from the first send, and the mask -1
    // adds one each for users 2, 3 and 4.
    EXPECT_EQ(CountSentToUsers(), 4);
}

TEST_F(ServerSending, ABlockForTheLocalUserNeverTouchesTheTransport)
{
    // With the network game closed, the block for user 1 still reaches the local client directly,
    // while those for 2 and 70001 go nowhere.
    server->SetNetworkGameOpen(false);
    const std::vector<uint8_t> block = Block(EGCM_CHAT, 10);
    server->SendToClient(1, block.data(), 10, true, 7);
    server->SendToClient(2, block.data(), 10, true, 0);
    server->SendToClient(70001, block.data(), 10, true, 0);
    EXPECT_EQ(CountSentToUsers(), 0);
    EXPECT_EQ(host_fixture::g_localHeard.size(), 1u);
}

TEST_F(ServerSending, TheSecondUserResumesAPausedBattleAtNormalSpeedTheThirdDoesNot)
{
    // The battle must be in place before the users connect, because it is the connection event
    // that looks at the pause and the speed.
    auto* battle = new CPausedBattleCore();
    core->SetBattleCore(battle);
    Connect(1);
    battle->SetGameSpeedValue(0.5f);
    battle->ForcePause(2);
    Connect(2);
    // The pause is a count, and the second user's arrival clears it from 2 to 0 in one go instead
    // of taking one pause away.
    EXPECT_EQ(battle->GetPauseCount(), 0);
    EXPECT_FLOAT_EQ(battle->GetGameSpeed(), 1.0f);

    battle->ForcePause(1);
    Connect(3);
    EXPECT_EQ(battle->GetPauseCount(), 1);
}

TEST_F(ServerSending, ATeleportRequestRunsOutAndOnlyAForcedOneMovesTheUser)
{
    ConnectAndAccept(2, SUser::kStatePlaying);
    ConnectAndAccept(3, SUser::kStatePlaying);
    server->SetTeleportRequest(2, u"Millbrook", u"Gate", 100.0f, true);
    server->SetTeleportRequest(3, u"Millbrook", u"Gate", 100.0f, false);
    network->m_Calls.clear();
    // After the first update 40 of the 100 are left, so both requests wait. The second update uses
    // them up; both requests are then dropped, but only the forced one sends its user to the map.
    server->Update(60.0f);
    EXPECT_EQ(server->GetTeleportRequests().GetCount(), 2);
    server->Update(60.0f);
    EXPECT_EQ(server->GetTeleportRequests().GetCount(), 0);
    ASSERT_EQ(SentTo(2, EGCM_INIT_CHANGE_MAP).size(), 1u);
    EXPECT_TRUE(SentTo(3, EGCM_INIT_CHANGE_MAP).empty());

    C2Archive archive;
    UnpackGameMessageArchive(SentTo(2, EGCM_INIT_CHANGE_MAP)[0].data(),
                             static_cast<uint32_t>(SentTo(2, EGCM_INIT_CHANGE_MAP)[0].size()), archive);
    C2String map;
    C2String entrance;
    D3DXVECTOR2 position;
    float delay = -1.0f;
    archive.SerializeString(map);
    archive.SerializeString(entrance);
    // The fields must be read in the order they were written: map, entrance, position, delay. The
    // position is FLT_MAX since the request names only an entrance.
    archive.ReadVector2(position);
    archive.ReadFloat(delay);
    EXPECT_FALSE(archive.HasOverrun());
    EXPECT_TRUE(map.Equals(u"Millbrook"));
    EXPECT_TRUE(entrance.Equals(u"Gate"));
    EXPECT_EQ(position.x, FLT_MAX);
    EXPECT_EQ(delay, 0.0f);

    // User 0 addresses everybody, so one call leaves a request for each user the server has.
    server->SetTeleportRequest(0, u"Lair", u"", 10.0f, false);
    EXPECT_EQ(server->GetTeleportRequests().GetCount(), server->GetUsers().GetCount());
}

TEST_F(ServerSending, APendingTeleportEndsWithItsUser)
{
    struct Case
    {
        const char* name;
        void (*between)(HostFixture& fixture, CServerGameControl& server);
    };
    // Each row is a way for user 2 to vanish while its request waits. In the first, the id is in
    // use again at once, and the new user must not be moved by a request meant for the one before.
    // The lambdas capture nothing, so they fit the plain function pointer.
    const Case cases[] = {
        {"the user leaves and the id connects again",
         [](HostFixture&, CServerGameControl& server) {
             server.OnConnectionEvent(CServerGameControl::kEventUserLeft, 2, nullptr);
             server.OnConnectionEvent(CServerGameControl::kEventUserJoined, 2, nullptr);
         }},
        {"the host goes on alone", [](HostFixture&, CServerGameControl& server) { server.ResetForLocalGame(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The step between removes user 2 or its admission, so every row connects it anew.
        ConnectAndAccept(2, SUser::kStatePlaying);
        server->SetTeleportRequest(2, u"Millbrook", u"Gate", 10.0f, true);
        ASSERT_TRUE(server->GetTeleportRequests().Contains(2));
        c.between(*this, *server);
        EXPECT_FALSE(server->GetTeleportRequests().Contains(2));
        network->m_Calls.clear();
        // An update of 60 is well past the delay of 10, so a request that had survived would send
        // its map change here.
        server->Update(60.0f);
        EXPECT_TRUE(SentTo(2, EGCM_INIT_CHANGE_MAP).empty());
    }
    server->SetTeleportRequest(9, u"Millbrook", u"Gate", 10.0f, true);
    EXPECT_FALSE(server->GetTeleportRequests().Contains(9)) << "nobody has id 9";
}

TEST_F(ServerSending, ALeavingUserIsAnnouncedAndForgotten)
{
    ConnectAndAccept(2, SUser::kStatePlaying);
    server->GetUsers().Get(2).m_Name = u"Orrin";
    host_fixture::g_localHeard.clear();
    server->OnConnectionEvent(CServerGameControl::kEventUserLeft, 2, nullptr);
    EXPECT_EQ(server->FindUser(2), nullptr);
    EXPECT_FALSE(server->IsUserAccepted(2));
    EXPECT_EQ(CountHeard(EGCM_CHAT), 1);
    EXPECT_EQ(CountHeard(EGCM_PLAYER_LEFT), 1);

    host_fixture::g_localHeard.clear();
    // A leave event for an id without a record does no harm: the chat line still appears, but no
    // PLAYER_LEFT follows.
    server->OnConnectionEvent(CServerGameControl::kEventUserLeft, 9, nullptr);
    EXPECT_EQ(CountHeard(EGCM_CHAT), 1) << "an unknown user: only the chat line";
    EXPECT_EQ(CountHeard(EGCM_PLAYER_LEFT), 0);
}

TEST_F(ServerSending, AUserThatLeavesBeforeItsAdmissionLeavesUnannounced)
{
    // The join event is raised directly, without the acceptance that ConnectAndAccept would add,
    // so the user has a record but no admission.
    server->OnConnectionEvent(CServerGameControl::kEventUserJoined, 2, nullptr);
    ASSERT_NE(server->FindUser(2), nullptr);
    host_fixture::g_localHeard.clear();
    server->OnConnectionEvent(CServerGameControl::kEventUserLeft, 2, nullptr);
    EXPECT_EQ(server->FindUser(2), nullptr);
    EXPECT_EQ(CountHeard(EGCM_CHAT), 0) << "nobody was told it came";
    EXPECT_EQ(CountHeard(EGCM_PLAYER_LEFT), 0);
}

TEST_F(ServerSending, OpeningTwiceFailsAndClosingLetsTheRemoteUsersLeave)
{
    // The fixture's game is already open, so opening it again returns false; closing a closed one
    // does the same.
    EXPECT_FALSE(server->SetNetworkGameOpen(true));
    EXPECT_TRUE(server->IsNetworkGameOpen());
    ConnectAndAccept(1, SUser::kStatePlaying);
    ConnectAndAccept(2, SUser::kStatePlaying);
    network->m_Calls.clear();
    EXPECT_TRUE(server->SetNetworkGameOpen(false));
    EXPECT_FALSE(server->SetNetworkGameOpen(false));
    // Only the local user keeps its record once the game is closed.
    EXPECT_EQ(server->GetUsers().GetCount(), 1);
    EXPECT_EQ(CountSentToUsers(), 0) << "the leaving lines reach only the local client";
}
} // namespace
