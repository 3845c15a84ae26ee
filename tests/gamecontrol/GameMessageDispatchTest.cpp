// A single-player machine is its own server and realm master: a block sent to
// the realm or the server reaches the row of its id in that receiver's table,
// with the machine's own user as sender; blocks without a receiver, an id
// outside the table or a fixed row of another length are dropped.
#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "tests/gamecontrol/support/TestBlocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using test_blocks::Block;

namespace
{
// One handled block as its handler saw it. The receiver is a string literal, so keeping the bare
// pointer is fine.
struct SDispatchSeen
{
    const char* receiver;
    uint32_t sender;
    int32_t id;
    uint32_t length;
};
// The handlers are free functions without a context argument, so they record here. The list
// outlives each test, hence the clear in SetUp.
std::vector<SDispatchSeen> g_dispatchSeen;

template <class OWNER> void Note(const char* receiver, uint32_t sender, const uint8_t* block, uint32_t length)
{
    uint16_t id = 0;
    // Copied instead of read through a cast pointer, because a byte block need not be aligned for
    // a 16-bit read. The block must hold at least two bytes.
    std::memcpy(&id, block, 2);
    g_dispatchSeen.push_back({receiver, sender, id, length});
}

void RealmHandler(CRealmControl&, uint32_t sender, const uint8_t* block, uint32_t length)
{
    Note<CRealmControl>("realm", sender, block, length);
}

void ServerHandler(CServerGameControl&, uint32_t sender, const uint8_t* block, uint32_t length)
{
    Note<CServerGameControl>("server", sender, block, length);
}

// Sets up one row in each of two tables, chat at the server and the soldier event at the realm, so
// a record shows which receiver took a block.
class GameMessageDispatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_dispatchSeen.clear();
        C2ConstArray::RegisterGameConstants();
        control.SetOwnUserId(1);
        CServerGameControl* server = control.CreateServerControl();
        // The machine's own user has passed admission and entered its realm.
        server->GetUsers().GetOrAdd(1).m_UserId = 1;
        server->AcceptUser(1);
        // kArchivePayload stands where a fixed row has its length, so this row takes chat blocks
        // of varying size, such as the 9 bytes sent below.
        server->GetMessageTable().Set(EGCM_CHAT, CGameMessageTable<CServerGameControl>::kArchivePayload,
                                      GAME_MESSAGE_FROM_ANYONE, ServerHandler);
        A2Array<uint32_t> users;
        users.Add(1);
        // User 7 is the realm's remote member; the sender test needs one, next to user 9, who is
        // not in the realm.
        users.Add(7);
        control.BecomeRealmMaster(C2String(u"Millbrook"), users);
        // A fixed row: only blocks of exactly 20 bytes reach the handler. It is set after
        // BecomeRealmMaster, which gives this machine its realm.
        control.GetLocalRealm()->GetMessageTable().Set(EGCM_SOLDIER_EVENT, 20, GAME_MESSAGE_FROM_ANYONE,
                                                       RealmHandler);
    }

    // Target 0 addresses the realm and target 1 the server. No sender is passed, so the control
    // has to supply it.
    void Send(int32_t target, uint16_t id, size_t length)
    {
        const std::vector<uint8_t> block = Block(id, length);
        control.SendGameMessage(target, block.data(), static_cast<uint32_t>(block.size()), true, 0);
    }

    CClientGameControl control;
};

// The list grows from 0 to 1 to 2, so each send is handled exactly once and by one receiver only.
TEST_F(GameMessageDispatchTest, TheRealmAndTheServerRowsTakeTheirBlocksOnce)
{
    EXPECT_EQ(control.GetRealmMasterId(), 1u);
    Send(0, EGCM_SOLDIER_EVENT, 20);
    ASSERT_EQ(g_dispatchSeen.size(), 1u);
    EXPECT_STREQ(g_dispatchSeen[0].receiver, "realm");
    EXPECT_EQ(g_dispatchSeen[0].sender, 1u);
    EXPECT_EQ(g_dispatchSeen[0].id, EGCM_SOLDIER_EVENT);
    EXPECT_EQ(g_dispatchSeen[0].length, 20u);

    Send(1, EGCM_CHAT, 9);
    ASSERT_EQ(g_dispatchSeen.size(), 2u);
    EXPECT_STREQ(g_dispatchSeen[1].receiver, "server");
    EXPECT_EQ(g_dispatchSeen[1].sender, 1u);
    EXPECT_EQ(g_dispatchSeen[1].id, EGCM_CHAT);
}

// The realm and the server keep separate tables: the soldier event has a row at the realm, yet the
// same block sent to the server is dropped.
TEST_F(GameMessageDispatchTest, BlocksWithoutAReceiverOrARowAreDropped)
{
    struct Case
    {
        const char* name;
        int32_t target;
        uint16_t id;
        size_t length;
    };
    const Case cases[] = {
        {"an id outside the table", 0, 700, 20},
        {"an id below the table", 0, 500, 20},
        {"a fixed row of another length", 0, EGCM_SOLDIER_EVENT, 6},
        {"an id without a row", 0, EGCM_SOLDIER_COMMAND, 20},
        {"only its id's first byte", 0, EGCM_SOLDIER_EVENT, 1},
        {"the realm's row sent to the server", 1, EGCM_SOLDIER_EVENT, 20},
    };
    for (const Case& c : cases)
    {
        Send(c.target, c.id, c.length);
        EXPECT_TRUE(g_dispatchSeen.empty()) << c.name;
        // A failed expectation does not stop the loop, so the list is emptied to keep one bad case
        // from failing the next.
        g_dispatchSeen.clear();
    }
}

TEST_F(GameMessageDispatchTest, NothingReachesTheRealmWithoutARealmMaster)
{
    // The only change from the test above that succeeds: same block, same length, same row, but no
    // master to send to.
    control.SetRealmMasterId(0);
    Send(0, EGCM_SOLDIER_EVENT, 20);
    EXPECT_TRUE(g_dispatchSeen.empty());
}

TEST_F(GameMessageDispatchTest, ARowTakesOnlyTheSendersItAllows)
{
    CRealmControl& realm = *control.GetLocalRealm();
    realm.GetMessageTable().Set(EGCM_HERO_CAST, CGameMessageTable<CRealmControl>::kArchivePayload,
                                GAME_MESSAGE_FROM_REMOTE_USER, RealmHandler);
    const std::vector<uint8_t> block = Block(EGCM_HERO_CAST, 12);
    // Calls the realm directly, since SendGameMessage would make every block come from user 1. The
    // last argument says whether the server delivered the block.
    realm.OnMessage(1, block.data(), 12, false);
    EXPECT_TRUE(g_dispatchSeen.empty()) << "the own user is not a remote one";
    realm.OnMessage(0, block.data(), 12, true);
    EXPECT_TRUE(g_dispatchSeen.empty()) << "the server itself is not a remote user";
    realm.OnMessage(9, block.data(), 12, false);
    EXPECT_TRUE(g_dispatchSeen.empty()) << "a user outside the realm";
    // User 7 is accepted with either value of that flag: the sender's id decides, not the way the
    // block came.
    realm.OnMessage(7, block.data(), 12, false);
    EXPECT_EQ(g_dispatchSeen.size(), 1u);
    realm.OnMessage(7, block.data(), 12, true);
    EXPECT_EQ(g_dispatchSeen.size(), 2u) << "a realm user's block that the server delivered is still that user's";
}

TEST_F(GameMessageDispatchTest, TheRealmHandsItsSendsToTheInstalledSink)
{
    struct SSink
    {
        std::vector<std::vector<uint8_t>> blocks;
        // Static so that it can serve as a plain function pointer; the sink object comes back
        // through context. The bytes are copied, so the caller's block need not outlive the call.
        static void Take(void* context, const uint8_t* block, uint32_t length, bool, int32_t channel)
        {
            EXPECT_TRUE(channel == 0 || channel == 1);
            static_cast<SSink*>(context)->blocks.emplace_back(block, block + length);
        }
    } sink;
    CRealmControl& realm = *control.GetLocalRealm();
    const std::vector<uint8_t> block = Block(EGCM_CRITTER_EVENT, 16);
    realm.SendToAllUsers(block.data(), 16, true, 0, false, 4, 0);
    EXPECT_TRUE(sink.blocks.empty()) << "no sink: the block goes nowhere";
    realm.SetSendSink(&SSink::Take, &sink);
    realm.SendToAllUsers(block.data(), 16, true, 0, false, 4, 0);
    realm.SendToUsersInRange(block.data(), 16, D3DXVECTOR2(1.0f, 2.0f), true, 5);
    // User 3 is not among the realm's users 1 and 7, yet the sink still gets this block as the
    // third.
    realm.SendToUser(3, block.data(), 16, true, false, 0);
    ASSERT_EQ(sink.blocks.size(), 3u);
    EXPECT_EQ(sink.blocks[2], block);
    EXPECT_EQ(realm.GetNearRange(), 450.0f);
    EXPECT_EQ(realm.GetFarRange(), 900.0f);
}
} // namespace
