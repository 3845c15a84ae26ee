// The client's receive side: who may send which block, the exact lengths of
// fixed records, the network game's own messages, and the rules the later
// handlers share (time stamps, forced ids, stored messages).
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CMagicDummy.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "net/INetworkBase.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// One call of RealmProbe: the sender the realm was told and a copy of the unwrapped block.
struct SRealmSeen
{
    uint32_t sender;
    Bytes block;
};
// Global because a message table row takes a plain function, which cannot capture the fixture.
// SetUp empties it, so that no test sees the calls of the one before.
std::vector<SRealmSeen> g_realmSeen;
void RealmProbe(CRealmControl&, uint32_t sender, const uint8_t* block, uint32_t length)
{
    g_realmSeen.push_back({sender, Bytes(block, block + length)});
}

// Turns a record into the block that would arrive. The result of ToRecord is held in a local,
// since both pointers of the copy must point into the same living object.
template <class RECORD> Bytes Of(const RECORD& record)
{
    const auto bytes = record.ToRecord();
    return Bytes(bytes.Data(), bytes.Data() + bytes.Size());
}

// Builds a block of 6 bytes; the tests on lengths, statistics and stored messages count on that
// size.
Bytes SetUserState(uint16_t user, uint8_t state)
{
    SGCM_SetUserState message;
    message.m_UserId = user;
    message.m_State = state;
    return Of(message);
}

// Feeds blocks straight into OnMessage of a client that has no battle and no main core. The client
// is user 2, user 4 is another player, and user 5 is realm master without having a user record.
// Sender 0 stands for the server.
class ClientMessageHandlingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_realmSeen.clear();
        // The constants have to be registered before the checksum test sets one of them.
        C2ConstArray::RegisterGameConstants();
        control.SetNetwork(&network);
        control.SetOwnUserId(2);
        control.SetRealmMasterId(5); // another client masters the map
        // Indexing adds the missing record, so these two lines create users 2 and 4.
        control.GetUsers()[2].m_UserId = 2;
        control.GetUsers()[4].m_UserId = 4;
    }

    void Receive(uint32_t sender, const Bytes& block)
    {
        control.OnMessage(sender, block.data(), static_cast<uint32_t>(block.size()));
    }
    // Indexing adds a record for an unknown user, so use this only for users that exist; to test
    // that a user is gone, ask Contains.
    int32_t StateOf(uint32_t user) { return control.GetUsers()[user].m_UserState; }

    CRecordingNetwork network;
    CClientGameControl control;
};

TEST_F(ClientMessageHandlingTest, ServerRowsTakeOnlyTheServer)
{
    struct Case
    {
        const char* from;
        uint32_t sender;
        bool applied;
    };
    const Case cases[] = {
        {"a direct peer that is not the master", 4, false},
        {"the realm master's machine", 5, false},
        {"the server", 0, true},
    };
    // Counted up before each send, so the rounds carry 2, 3 and 4. As no value comes twice,
    // finding it in the record proves that this very message was applied.
    uint8_t state = 1;
    for (const Case& c : cases)
    {
        ++state;
        Receive(c.sender, SetUserState(4, state));
        EXPECT_EQ(StateOf(4) == state, c.applied) << c.from;
    }
}

TEST_F(ClientMessageHandlingTest, FixedRecordsOfAnotherLengthChangeNothing)
{
    Bytes state = SetUserState(4, 4);
    // Makes 7 bytes out of 6. The content is still valid, so only the length can be the reason to
    // drop it.
    state.push_back(0);
    Receive(0, state);
    EXPECT_NE(StateOf(4), 4);

    SGCM_PlayerLeft left;
    left.m_UserId = 4;
    Bytes leftBlock = Of(left);
    // Grows the block from 4 to 6 bytes; the added ones are zero and the user id in front stays
    // right.
    leftBlock.resize(6);
    Receive(0, leftBlock);
    EXPECT_TRUE(control.GetUsers().Contains(4)) << "PLAYER_LEFT of 6 bytes";
    Receive(0, Of(left));
    EXPECT_FALSE(control.GetUsers().Contains(4)) << "PLAYER_LEFT of 4 bytes";
    // Exactly one call after two PLAYER_LEFT blocks: the one of the wrong length did not drop the
    // peer either.
    ASSERT_EQ(network.CallsOf("RemovePeer").size(), 1u);
    EXPECT_EQ(network.CallsOf("RemovePeer")[0].user, 4u);

    // Ids the client has no row for fall through.
    for (uint16_t id : {uint16_t(EGCM_HERO_CAST), uint16_t(EGCM_REQUEST_TIME), uint16_t(500), uint16_t(673)})
    {
        Bytes block(8, 0);
        std::memcpy(block.data(), &id, 2);
        Receive(0, block);
    }
    EXPECT_TRUE(network.CallsOf("Send").empty());
}

TEST_F(ClientMessageHandlingTest, MessagesToTheRealmSpeakOnlyForTheirSender)
{
    A2Array<uint32_t> users; // the realm takes blocks of its own users
    users.Add(2);
    users.Add(4);
    // Gives the client a local realm, which the blocks need to be delivered, and replaces user 5
    // as master.
    control.BecomeRealmMaster(C2String(u"Millbrook"), users);
    // Puts the probe into the realm's row for this id. The row asks for exactly 20 bytes, the size
    // of inner below, and takes any sender, so what is refused here is refused before the realm's
    // table.
    control.GetLocalRealm()->GetMessageTable().Set(EGCM_SOLDIER_EVENT, 20, GAME_MESSAGE_FROM_ANYONE, RealmProbe);
    Bytes inner(20, 0);
    const uint16_t id = EGCM_SOLDIER_EVENT;
    std::memcpy(inner.data(), &id, 2);
    uint32_t length = 0;
    // The packed array belongs to the caller, hence the unique_ptr; its size comes back through
    // length.
    std::unique_ptr<uint8_t[]> wrapped(PackMessageToRealm(4, inner.data(), 20, length));
    const Bytes envelope(wrapped.get(), wrapped.get() + length);

    // The envelope names user 4, but it arrives from peer 7. A direct peer may only speak for
    // itself.
    Receive(7, envelope);
    EXPECT_TRUE(g_realmSeen.empty()) << "a peer that claims another sender";
    Receive(4, envelope);
    ASSERT_EQ(g_realmSeen.size(), 1u) << "the peer itself";
    EXPECT_EQ(g_realmSeen[0].sender, 4u);
    EXPECT_EQ(g_realmSeen[0].block, inner);
    // The server may pass on a block for somebody else. The realm then has to see the sender named
    // in the envelope, 4, and not the 0 it came from.
    Receive(0, envelope);
    ASSERT_EQ(g_realmSeen.size(), 2u) << "relayed by the server";
    EXPECT_EQ(g_realmSeen[1].sender, 4u);

    // The envelope still announces 20 inner bytes, but only 19 are left. Delivering it would read
    // one byte past the end.
    Bytes cut = envelope;
    cut.pop_back();
    Receive(4, cut);
    EXPECT_EQ(g_realmSeen.size(), 2u) << "an inner length beyond the block";
}

TEST_F(ClientMessageHandlingTest, MessagesToTheRealmNeedTheRealm)
{
    Bytes inner(20, 0);
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> wrapped(PackMessageToRealm(4, inner.data(), 20, length));
    // BecomeRealmMaster was not called, so there is no realm to deliver to. The block has to be
    // dropped, and it must not bring a realm into being.
    control.OnMessage(4, wrapped.get(), length);
    EXPECT_EQ(control.GetLocalRealm(), nullptr);
    EXPECT_TRUE(g_realmSeen.empty());
}

TEST_F(ClientMessageHandlingTest, TheChecksumIsAnsweredOrEndsTheConnection)
{
    SGCM_CheckSum host;
    host.m_Checksum = 12345; // no main core here: the local checksum is 0
    struct Case
    {
        int32_t check;
        bool disconnects;
    };
    // The checksums differ in both rounds, 12345 against 0. With the check on, the client
    // disconnects and sends nothing; with it off, it answers with its own checksum and stays.
    for (const Case& c : {Case{1, true}, Case{0, false}})
    {
        network.calls.clear();
        C2ConstArray::SetInt(ConstId::MULTIPLAYER_CHECKSUM_CHECK, c.check);
        Receive(0, Of(host));
        if (c.disconnects)
        {
            ASSERT_EQ(network.CallsOf("Disconnect").size(), 1u);
            // Not a user id, as the fixture has no user 3: for a Disconnect the recorder keeps the
            // reason in this field.
            EXPECT_EQ(network.CallsOf("Disconnect")[0].user, 3u);
            EXPECT_TRUE(network.CallsOf("Send").empty());
            EXPECT_GT(network.GetLastErrorText().GetLength(), 0);
        }
        else
        {
            ASSERT_EQ(network.CallsOf("Send").size(), 1u);
            SGCM_CheckSum answer;
            ASSERT_TRUE(SGCM_CheckSum::Read(network.CallsOf("Send")[0].block.data(), 16, answer));
            EXPECT_EQ(answer.m_Checksum, 0);
        }
    }
    // The constant is static and outlives the fixture. The last round left it at 0, so it is
    // switched on again for the tests that follow.
    C2ConstArray::SetInt(ConstId::MULTIPLAYER_CHECKSUM_CHECK, 1);
}

TEST_F(ClientMessageHandlingTest, AJoinedUserIsRecordedWithItsUnitsAndTheOwnOneIntroducesItself)
{
    // A user announced again keeps its units: its record is the only way to
    // them, and PLAYER_LEFT deletes them through it.
    control.GetUsers()[4].m_HeroId = 99;
    control.GetUsers()[4].m_CompanionId = 98;
    control.GetUsers()[4].m_UserState = SUser::kStatePlaying;
    SGCM_PlayerJoined joined;
    joined.m_Name = C2String(u"Brannoc");
    joined.m_UserId = 4;
    joined.m_PlatformId = 77;
    // User 4 exists already, so the message may renew name and platform id but has to leave hero
    // 99, companion 98 and the playing state alone.
    Receive(0, Of(joined));
    ASSERT_NE(control.FindUser(4), nullptr);
    EXPECT_EQ(control.FindUser(4)->m_HeroId, 99);
    EXPECT_EQ(control.FindUser(4)->m_CompanionId, 98);
    EXPECT_EQ(control.FindUser(4)->m_UserState, SUser::kStatePlaying);

    joined.m_UserId = 6;
    Receive(0, Of(joined));
    ASSERT_NE(control.FindUser(6), nullptr);
    EXPECT_EQ(control.FindUser(6)->m_HeroId, 0) << "a new user starts empty";
    joined.m_UserId = 4;
    EXPECT_TRUE(control.FindUser(4)->m_Name == u"Brannoc");
    EXPECT_EQ(control.FindUser(4)->m_PlatformId, 77u);
    EXPECT_TRUE(network.CallsOf("Send").empty()) << "another user: nothing to tell";

    // The own id comes back from the server: this is the moment the client sends its PLAYER_INFO,
    // once.
    joined.m_UserId = 2;
    Receive(0, Of(joined));
    const auto sent = network.CallsOf("Send");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(GetGameMessageBlockId(sent[0].block.data(), static_cast<uint32_t>(sent[0].block.size())),
              EGCM_PLAYER_INFO);
}

TEST_F(ClientMessageHandlingTest, ReceivedMessagesAreTimedAndCountedFromLogLevelThree)
{
    control.SetMultiplayerLogLevel(3);
    Receive(0, SetUserState(4, 4));
    // Sender 9 is not the server, so the state is not applied. Counting happens before that
    // decision, hence 2 messages and 2 * 6 = 12 bytes below.
    Receive(9, SetUserState(4, 4)); // dropped, but counted
    ASSERT_TRUE(control.GetMessageStatistics().Contains(EGCM_SET_USER_STATE));
    EXPECT_EQ(control.GetMessageStatistics().Get(EGCM_SET_USER_STATE).first, 2);
    EXPECT_EQ(control.GetMessageStatistics().Get(EGCM_SET_USER_STATE).second, 12u);
    // Going below the level also empties the statistics, so a later count starts from nothing.
    control.SetMultiplayerLogLevel(0);
    EXPECT_TRUE(control.GetMessageStatistics().IsEmpty());
}

// ---- shared rules ------------------------------------------------------------

TEST_F(ClientMessageHandlingTest, TimeStampTestsKeepTheNewestOfEachKind)
{
    const SIDHolder unit(EID_SOLDIER, 40);
    EXPECT_TRUE(control.AcceptNewerStamp(unit, CClientGameControl::STAMP_ORIENTATION, 100));
    EXPECT_FALSE(control.AcceptNewerStamp(unit, CClientGameControl::STAMP_ORIENTATION, 90)) << "older";
    EXPECT_FALSE(control.AcceptNewerStamp(unit, CClientGameControl::STAMP_ORIENTATION, 100)) << "equal";
    // The 100 stored for the orientation does not matter here: each kind has its own stamp, and
    // the one for flags is still 0.
    EXPECT_TRUE(control.AcceptNotOlderStamp(unit, CClientGameControl::STAMP_FLAGS, 0)) << "equal to a fresh 0";
    EXPECT_TRUE(control.AcceptNotOlderStamp(unit, CClientGameControl::STAMP_FLAGS, 50));
    EXPECT_TRUE(control.AcceptNotOlderStamp(unit, CClientGameControl::STAMP_FLAGS, 50));
    EXPECT_FALSE(control.AcceptNotOlderStamp(unit, CClientGameControl::STAMP_FLAGS, 49));
    EXPECT_TRUE(control.AcceptNewerStamp(unit, CClientGameControl::STAMP_HEALTH, 0xFFFFFFF0u)) << "unsigned";
    // The refused 90 and 49 left no trace: each field holds the highest stamp that was accepted
    // for its kind.
    EXPECT_EQ(control.GetSoldierTimeStamps(unit).m_MessageStamp, 100u);
    EXPECT_EQ(control.GetSoldierTimeStamps(unit).m_FlagStamp, 50u);
}

// The game-control clock wraps at 2^32 ms: a stamp just after the wrap is
// newer than one just before it, and a stored 0 is no stamp yet.
TEST_F(ClientMessageHandlingTest, TimeStampTestsHoldAcrossTheClockWrap)
{
    struct Case
    {
        const char* what;
        uint32_t stored;
        uint32_t stamp;
        bool newer;
        bool notOlder;
    };
    // The order follows from the signed difference. In the first row 0x100 - 0xFFFFFF00 wraps to
    // 0x200, which is positive and so newer; the second row gives -0x200. The fourth would come
    // out negative against 0, so it passes only because a stored 0 means no stamp. In the last the
    // distance is 0x70000000, still below half the range.
    const Case cases[] = {
        {"after the wrap against before it", 0xFFFFFF00u, 0x00000100u, true, true},
        {"before the wrap against after it", 0x00000100u, 0xFFFFFF00u, false, false},
        {"equal", 0xFFFFFF00u, 0xFFFFFF00u, false, true},
        {"a first stamp past 2^31", 0u, 0x90000000u, true, true},
        {"a later stamp past 2^31", 0x20000000u, 0x90000000u, true, true},
    };
    uint32_t id = 70;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case takes two fresh ids, because an accepted stamp is written back and would
        // spoil the other test or the next case.
        const SIDHolder newer(EID_SOLDIER, id++);
        const SIDHolder notOlder(EID_SOLDIER, id++);
        control.GetSoldierTimeStamps(newer).m_HealthStamp = c.stored;
        control.GetSoldierTimeStamps(notOlder).m_FlagStamp = c.stored;
        EXPECT_EQ(control.AcceptNewerStamp(newer, CClientGameControl::STAMP_HEALTH, c.stamp), c.newer);
        EXPECT_EQ(control.AcceptNotOlderStamp(notOlder, CClientGameControl::STAMP_FLAGS, c.stamp), c.notOlder);
        // A refused stamp must not be stored, or an old message would move the limit back.
        EXPECT_EQ(control.GetSoldierTimeStamps(newer).m_HealthStamp, c.newer ? c.stamp : c.stored);
        EXPECT_EQ(control.GetSoldierTimeStamps(notOlder).m_FlagStamp, c.notOlder ? c.stamp : c.stored);
    }
}

TEST_F(ClientMessageHandlingTest, ARealmMasterSpeaksOnlyForItsRealmsUnits)
{
    control.GetUsers()[2].m_HeroId = 20;
    control.GetUsers()[4].m_HeroId = 40;
    control.GetUsers()[4].m_CompanionId = 41;
    control.GetUsers()[4].m_UnitIds.Add(42);
    struct SCase
    {
        uint32_t sender;
        uint32_t unit;
        bool realm;
        const char* what;
    } cases[] = {
        {0, 40, true, "the server speaks for any unit"},
        {5, 900, true, "a map unit that is no user's"},
        {5, 20, true, "the own hero is on this map"},
        {5, 40, false, "user 4's hero is not held here"},
        {5, 41, false, "user 4's companion"},
        {5, 42, false, "user 4's further unit"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(control.IsRealmUnit(c.sender, c.unit), c.realm) << c.what;
}

TEST_F(ClientMessageHandlingTest, AForcedIdIsDrawnAndTheCounterNeverGoesBack)
{
    struct Case
    {
        uint32_t counter;
        uint32_t id;
        uint32_t after;
    };
    // The counter becomes the larger of itself and id + 1. With 40 and id 12 it stays 40; with 5,
    // or with 12 itself, it becomes 13, so that the next drawn id cannot be 12 again.
    const Case cases[] = {{40, 12, 40}, {5, 12, 13}, {12, 12, 13}};
    for (const Case& c : cases)
    {
        // All rounds use id 12. Without the clearing, the second would find the dummy of the first
        // and never reach the counter.
        control.ClearWorldState();
        CIDHolder::IdCounters().Set(EID_MAGIC, c.counter);
        CMagicDummy* dummy = control.GetMagicDummy(c.id, D3DXVECTOR3(1.0f, 2.0f, 3.0f), true);
        ASSERT_NE(dummy, nullptr);
        EXPECT_EQ(dummy->id, c.id) << c.counter;
        EXPECT_EQ(CIDHolder::IdCounters().Get(EID_MAGIC), c.after) << c.counter;
        EXPECT_EQ(dummy->GetPosition().y, 2.0f);
        // With false the call only looks up: the known id gives the same object, and the unknown
        // 500 below gives null instead of a new dummy.
        EXPECT_EQ(control.GetMagicDummy(c.id, CIDHolder::NoPosition(), false), dummy);
    }
    EXPECT_EQ(control.GetMagicDummy(500, CIDHolder::NoPosition(), false), nullptr);
}

namespace replay
{
int g_calls = 0;
// Stores the message it is just handling. If the replay also worked through what is added
// meanwhile, it would never end.
void StoreAgain(CClientGameControl& control, uint32_t sender, const uint8_t* block, uint32_t length)
{
    ++g_calls;
    control.StoreMessage(block, length, sender);
}
} // namespace replay

TEST_F(ClientMessageHandlingTest, LeavingTheGameDropsTheMessagesKeptForTheCharacter)
{
    control.StoreMessage(SetUserState(4, 4).data(), 6, 0);
    // The later message carries state 2; had both survived, the replay would leave user 4 with
    // that value, which is what the last check looks for.
    control.StoreMessage(SetUserState(4, 2).data(), 6, 0);
    control.Reset();
    EXPECT_EQ(control.GetStoredMessageCount(), 0);
    // Gives a surviving message a user to act on, so that the check cannot pass merely because
    // user 4 is missing after Reset.
    control.GetUsers()[4].m_UserId = 4;
    control.ReplayStoredMessages();
    EXPECT_NE(StateOf(4), 2) << "nothing of the last game is applied in the next";
}

TEST_F(ClientMessageHandlingTest, StoredMessagesReplayOnceInTheirOrder)
{
    replay::g_calls = 0;
    // The row fits the stored blocks, 12 bytes from sender 0, so the replay reaches the handler
    // and is not stopped by the table's length or sender rule.
    control.GetMessageTable().Set(EGCM_ON_QUEST_EVENT, 12, GAME_MESSAGE_FROM_SERVER, replay::StoreAgain);
    Bytes block(12, 0);
    const uint16_t id = EGCM_ON_QUEST_EVENT;
    std::memcpy(block.data(), &id, 2);
    control.StoreMessage(block.data(), 12, 0);
    control.StoreMessage(block.data(), 12, 0);
    control.ReplayStoredMessages();
    EXPECT_EQ(replay::g_calls, 2);
    control.ReplayStoredMessages();
    EXPECT_EQ(replay::g_calls, 2) << "copies stored during the replay were dropped";
}
} // namespace
