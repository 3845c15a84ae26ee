// Whole roads through the real routing: a single-player start, where one
// machine is server, realm master and user 1 at once, and two machines in one
// process joined by the test transport, where the second is checked, admitted,
// enters the host's realm and talks to it through the server.
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/gamecontrol/support/TestNetwork.h"
#include "GameSourceDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <vector>

namespace
{
// One entry for each handler call. The where field is compared by its text and points at a string
// literal, so entries can be copied freely without owning it.
struct SMachineHeard
{
    const char* where;
    uint32_t sender;
    int32_t id;
};
// Shared by the three handlers, which are plain functions and have no fixture to write to. The
// fixture's constructor empties it, so counts run from the start of a test and not from its last
// step.
std::vector<SMachineHeard> g_heard;

void HeardByRealm(CRealmControl&, uint32_t sender, const uint8_t* block, uint32_t length)
{
    g_heard.push_back({"realm", sender, GetGameMessageBlockId(block, length)});
}
void HeardByServer(CServerGameControl&, uint32_t sender, const uint8_t* block, uint32_t length)
{
    g_heard.push_back({"server", sender, GetGameMessageBlockId(block, length)});
}
void HeardByClient(CClientGameControl&, uint32_t sender, const uint8_t* block, uint32_t length)
{
    g_heard.push_back({"client", sender, GetGameMessageBlockId(block, length)});
}

// Counts over the whole test so far, so an expected 1 also proves that the block was not delivered
// twice.
int32_t Count(const char* where, int32_t id)
{
    int32_t count = 0;
    for (const SMachineHeard& heard : g_heard)
        count += std::strcmp(heard.where, where) == 0 && heard.id == id ? 1 : 0;
    return count;
}

// The id goes into the first two bytes in the machine's own byte order and the rest stays zero: a
// length of 20 gives the id and 18 zero bytes. The length must be at least 2, or the copy would
// run past the vector.
std::vector<uint8_t> TwoMachinesBlock(uint16_t id, size_t length)
{
    std::vector<uint8_t> block(length, 0);
    std::memcpy(block.data(), &id, 2);
    return block;
}

class WholeRoads : public ::testing::Test
{
protected:
    // The base directory is process-wide and is returned by reference, so the old value is saved
    // before the body overwrites it and the destructor can put it back for later tests.
    WholeRoads() : savedBase(GetBaseDirectory())
    {
        C2ConstArray::RegisterGameConstants();
        GetBaseDirectory() = C2String(GAME_SOURCE_DIR "\\data\\");
        g_heard.clear();
        core = CMainCore::GetInstance(true);
        auto* profile = new CCharacterProfile();
        profile->SetCurrentMapPath(u"Millbrook");
        core->SetProfile(profile);
        host = new CClientGameControl();
        core->SetGameControl(host);
    }
    // The profile and the host control were handed to the core and are not deleted here. The raw
    // pointers core and host must not be used once the instance is destroyed.
    ~WholeRoads() override
    {
        CMainCore::DestroyInstance();
        GetBaseDirectory() = savedBase;
    }

    // The host starts its game: its server, user 1 through admission, and the
    // realm of the profile's map with user 1 as its only user and master.
    void StartHostGame()
    {
        // The order matters: the server has to exist before the host connects to it, and user 1
        // has to be admitted before it is made master of a realm. A failed ASSERT returns from
        // this helper, which is why it must be void.
        CServerGameControl* server = host->CreateServerControl();
        host->ConnectToLocalServer();
        ASSERT_TRUE(server->IsUserAccepted(1));
        server->ResetForLocalGame();
        A2Array<uint32_t> users;
        users.Add(1);
        host->BecomeRealmMaster(u"Millbrook", users);
        // The handler is set on the realm itself, so this has to follow BecomeRealmMaster. The 20
        // matches the length of the event blocks that both tests send.
        host->GetLocalRealm()->GetMessageTable().Set(EGCM_SOLDIER_EVENT, 20, CRealmControl::kFromRealmUser,
                                                     HeardByRealm);
    }

    C2String savedBase;
    CMainCore* core = nullptr;
    CClientGameControl* host = nullptr;
};

TEST_F(WholeRoads, ASinglePlayerStartReachesEachDispatcherInMemory)
{
    StartHostGame();
    CServerGameControl* server = host->GetLocalServer();
    ASSERT_NE(server->FindRealmOfUser(1), nullptr);
    EXPECT_EQ(server->FindRealmOfUser(1)->GetMaster(), 1u);
    EXPECT_EQ(host->GetRealmMasterId(), 1u);
    ASSERT_NE(host->FindUser(1), nullptr) << "the client heard PLAYER_JOINED of its own user";
    server->GetMessageTable().Set(EGCM_CHAT, CGameMessageTable<CServerGameControl>::kArchivePayload,
                                  GAME_MESSAGE_FROM_LOCAL_USER, HeardByServer);

    // Target 0 leads to the realm's handler, while target 1 below leads to the server's. The
    // handler has run by the time the send returns, as nothing is pumped in this test.
    const std::vector<uint8_t> event = TwoMachinesBlock(EGCM_SOLDIER_EVENT, 20);
    host->SendGameMessage(0, event.data(), 20, true, 0);
    ASSERT_EQ(Count("realm", EGCM_SOLDIER_EVENT), 1);
    EXPECT_EQ(g_heard.back().sender, 1u);

    const std::vector<uint8_t> chat = TwoMachinesBlock(EGCM_CHAT, 6);
    host->SendGameMessage(1, chat.data(), 6, true, 0);
    ASSERT_EQ(Count("server", EGCM_CHAT), 1);
    EXPECT_EQ(g_heard.back().sender, 1u);

    // The server's answer to the local user's state reaches the client.
    SGCM_UserState state;
    state.m_UserId = 1;
    state.m_State = SUser::kStatePlaying;
    const auto record = state.ToRecord();
    // One send is checked at both ends: first the server's record of user 1 changes, then the
    // client's own copy of that user.
    host->SendGameMessage(1, record.Data(), record.Size(), true, 0);
    EXPECT_EQ(server->FindUser(1)->m_UserState, SUser::kStatePlaying);
    ASSERT_NE(host->FindUser(1), nullptr);
    EXPECT_EQ(host->FindUser(1)->m_UserState, SUser::kStatePlaying) << "SET_USER_STATE reached the client";
}

TEST_F(WholeRoads, ASecondMachineJoinsEntersTheRealmAndTalksThroughTheServer)
{
    CTestNetworkHub hub;
    // The host gets its transport before its game starts, and the game is opened to the network
    // before the guest joins.
    CTestNetwork* a = hub.AddMachine(host);
    host->SetNetwork(a);
    StartHostGame();
    CServerGameControl* server = host->GetLocalServer();
    ASSERT_TRUE(server->SetNetworkGameOpen(true));

    CClientGameControl guest;
    CTestNetwork* b = hub.AddMachine(&guest);
    guest.SetNetwork(b);
    // User 1 is the host, so the first machine to join becomes user 2. The admission messages
    // travel only when the hub is pumped, so the checks on both sides come after Pump.
    const uint32_t user = hub.Join(b);
    ASSERT_EQ(user, 2u);
    ASSERT_TRUE(hub.Pump());
    EXPECT_EQ(guest.GetOwnUserId(), user);
    EXPECT_TRUE(server->IsUserAccepted(user)) << "B answered the checksum and was admitted";
    EXPECT_NE(host->FindUser(user), nullptr) << "A heard PLAYER_JOINED of B";
    EXPECT_NE(guest.FindUser(user), nullptr) << "B heard PLAYER_JOINED of itself";
    EXPECT_NE(guest.FindUser(1), nullptr) << "and of the host";

    CServerRealm* realm = server->FindRealmOfUser(1);
    ASSERT_NE(realm, nullptr);
    realm->AddUser(user, u"", D3DXVECTOR2(FLT_MAX, FLT_MAX));
    // Checked before the next Pump on purpose: the host shares the process with its server and
    // hears of the new realm user without the transport.
    EXPECT_TRUE(host->GetLocalRealm()->IsRealmUser(user)) << "PLAYER_ENTER_REALM reached A's realm";
    ASSERT_TRUE(hub.Pump());

    // B's block for its realm goes to the server wrapped, and reaches A's
    // realm handler with the sender the server knows.
    guest.SetRealmMasterId(1);
    // Emptied so that entry 0 is the first transport call made by this send and not one left from
    // joining.
    b->m_Calls.clear();
    const std::vector<uint8_t> event = TwoMachinesBlock(EGCM_SOLDIER_EVENT, 20);
    guest.SendGameMessage(0, event.data(), 20, true, 0);
    ASSERT_FALSE(b->m_Calls.empty());
    EXPECT_STREQ(b->m_Calls[0].what, "Send");
    EXPECT_EQ(GetGameMessageBlockId(b->m_Calls[0].block.data(), static_cast<uint32_t>(b->m_Calls[0].block.size())),
              EGCM_CLIENT_TO_REALM);
    ASSERT_TRUE(hub.Pump());
    ASSERT_EQ(Count("realm", EGCM_SOLDIER_EVENT), 1);
    // The guest puts no sender of its own into the event, yet the handler sees user 2, so the id
    // comes from the way the block arrived.
    EXPECT_EQ(g_heard.back().sender, user);

    // A's realm speaks to B through its server.
    guest.GetMessageTable().Set(EGCM_SOLDIER_FLAG, CGameMessageTable<CClientGameControl>::kArchivePayload,
                                GAME_MESSAGE_FROM_ANYONE, HeardByClient);
    a->m_Calls.clear();
    const std::vector<uint8_t> flag = TwoMachinesBlock(EGCM_SOLDIER_FLAG, 12);
    host->GetLocalRealm()->SendToUser(user, flag.data(), 12, true, false, 0);
    // Exactly one transport call, addressed to user 2: the realm's block is neither broadcast nor
    // sent twice.
    ASSERT_EQ(a->m_Calls.size(), 1u);
    EXPECT_STREQ(a->m_Calls[0].what, "SendToUser");
    EXPECT_EQ(a->m_Calls[0].user, user);
    ASSERT_TRUE(hub.Pump());
    ASSERT_EQ(Count("client", EGCM_SOLDIER_FLAG), 1);
    EXPECT_EQ(g_heard.back().sender, 0u) << "B hears the server's connection";

    // Closed while the hub, both networks and the guest still exist, since these locals go away
    // when the test ends.
    server->SetNetworkGameOpen(false);
}
} // namespace
