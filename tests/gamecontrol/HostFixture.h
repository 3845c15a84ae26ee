#pragma once
// A hosting machine for the server's and the realm's tests: a main core with
// a profile, a client game control (user 1) with its local server, and a test
// transport whose hosted game is open. What the local client hears is kept
// per id by the rows the fixture installs; what remote users are sent is in
// the transport's calls.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/gamecontrol/support/TestBlocks.h"
#include "tests/gamecontrol/support/TestNetwork.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace host_fixture
{
struct SHeard
{
    uint32_t sender;
    std::vector<uint8_t> block;
    int32_t Id() const { return block.size() >= 2 ? block[0] | (block[1] << 8) : -1; }
};
inline std::vector<SHeard> g_localHeard;

inline void HearLocal(CClientGameControl&, uint32_t sender, const uint8_t* block, uint32_t length)
{
    g_localHeard.push_back({sender, std::vector<uint8_t>(block, block + length)});
}

using test_blocks::Block;
} // namespace host_fixture

class HostFixture : public ::testing::Test
{
protected:
    HostFixture()
    {
        C2ConstArray::RegisterGameConstants();
        host_fixture::g_localHeard.clear();
        core = CMainCore::GetInstance(true);
        core->SetProfile(new CCharacterProfile());
        control = new CClientGameControl();
        core->SetGameControl(control);
        control->SetOwnUserId(1);
        network = hub.AddMachine(control);
        control->SetNetwork(network);
        for (int32_t id = kFirstGameControlMessage; id <= kLastGameControlMessage; ++id)
            control->GetMessageTable().Set(id, CGameMessageTable<CClientGameControl>::kArchivePayload,
                                           GAME_MESSAGE_FROM_ANYONE, host_fixture::HearLocal);
        server = control->CreateServerControl();
        EXPECT_TRUE(server->SetNetworkGameOpen(true));
    }
    ~HostFixture() override
    {
        CMainCore::DestroyInstance();
        C2ConstArray::RegisterGameConstants();
    }

    // A user whose connection the transport reported, in state 1.
    void Connect(uint32_t user) { server->OnConnectionEvent(CServerGameControl::kEventUserJoined, user, nullptr); }
    void ConnectAndAccept(uint32_t user, int32_t state)
    {
        Connect(user);
        server->AcceptUser(user);
        server->GetUsers().Get(user).m_UserState = state;
    }
    void FromUser(uint32_t user, const std::vector<uint8_t>& block)
    {
        server->OnMessage(user, block.data(), static_cast<uint32_t>(block.size()));
    }

    // The blocks the server handed the transport for a user, of one id.
    std::vector<std::vector<uint8_t>> SentTo(uint32_t user, int32_t id) const
    {
        std::vector<std::vector<uint8_t>> out;
        for (const CTestNetwork::SCall& call : network->m_Calls)
            if (std::strcmp(call.what, "SendToUser") == 0 && call.user == user && call.block.size() >= 2 &&
                (call.block[0] | (call.block[1] << 8)) == id)
                out.push_back(call.block);
        return out;
    }
    int32_t CountSentToUsers() const
    {
        int32_t count = 0;
        for (const CTestNetwork::SCall& call : network->m_Calls)
            count += std::strcmp(call.what, "SendToUser") == 0 ? 1 : 0;
        return count;
    }
    static int32_t CountHeard(int32_t id)
    {
        int32_t count = 0;
        for (const host_fixture::SHeard& heard : host_fixture::g_localHeard)
            count += heard.Id() == id ? 1 : 0;
        return count;
    }

    CTestNetworkHub hub;
    CMainCore* core = nullptr;
    CClientGameControl* control = nullptr;
    CTestNetwork* network = nullptr;
    CServerGameControl* server = nullptr;
};
