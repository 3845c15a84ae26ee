// The hosting server's kick and ban over the Steam transport and its game
// server, through the local online service (in-process): a joining user's
// Steam id is taken from the game server, and a banned user who comes back
// is refused before the game hears of it.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "net/CNetworkSteam.h"
#include "net/CNetworkSteamServer.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/net/NetTestSupport.h"
#include "tests/platform/OnlineServiceRunner.h"

#include <gtest/gtest.h>

#include <memory>

TEST(SteamKickAndBan, ABannedUserIsKickedAndRefusedWhenItComesBack)
{
    OnlineServiceRunner runner;
    ASSERT_TRUE(runner.Started());
    ASSERT_TRUE(SteamAPI_Init());
    platform::SteppedClock clock{5000000};
    platform::SetClockSource(&clock);
    C2ConstArray::RegisterGameConstants();
    CMainCore* core = CMainCore::GetInstance(true);
    core->SetProfile(new CCharacterProfile());
    auto* control = new CClientGameControl();
    core->SetGameControl(control);
    control->SetOwnUserId(1);
    {
        // The player that joins is this process's own user, with a recording game logic.
        CRecordingClientLogic player;
        auto transport = std::make_unique<CNetworkSteam>(&player);
        control->SetNetwork(transport.get());
        CServerGameControl* server = control->CreateServerControl();
        ASSERT_TRUE(server->SetNetworkGameOpen(true));
        auto* steamServer = static_cast<CNetworkSteamServer*>(transport->m_pServer);
        const auto pump = [&] {
            SteamAPI_RunCallbacks();
            transport->Update();
        };
        ASSERT_TRUE(PumpUntil(pump, [&] { return steamServer->m_nState == 2; }));
        const CSteamID own = SteamUser()->GetSteamID();
        const int32_t usersBefore = server->GetUsers().GetCount();

        ASSERT_TRUE(transport->ConnectToServer(steamServer->GetGameServerSteamId()));
        ASSERT_TRUE(PumpUntil(pump, [&] { return server->GetUsers().Find(2) != nullptr; }));
        EXPECT_EQ(server->GetUsers().Get(2).m_PlatformId, own.ConvertToUint64());

        server->KickAndBanUser(2);
        EXPECT_EQ(server->GetUsers().Find(2), nullptr) << "the server logic heard the user leave";
        EXPECT_TRUE(steamServer->GetClients().IsEmpty());
        ASSERT_TRUE(PumpUntil(pump, [&] { return transport->m_nConnectionState == 0; }));

        // Back again: the ticket is refused with the kicked packet, and no user is made.
        player.m_Log.clear();
        ASSERT_TRUE(transport->ConnectToServer(steamServer->GetGameServerSteamId()));
        ASSERT_TRUE(PumpUntil(pump, [&] { return transport->m_nConnectionState == 0; }));
        EXPECT_EQ(server->GetUsers().GetCount(), usersBefore);
        EXPECT_TRUE(steamServer->GetClients().IsEmpty());
        for (const SNetLogEntry& entry : player.m_Log)
            EXPECT_FALSE(entry.what == "event" && entry.kind == 0) << "never accepted";

        server->CloseNetworkGame();
        control->SetNetwork(nullptr);
    }
    CMainCore::DestroyInstance();
    C2ConstArray::RegisterGameConstants();
    platform::SetClockSource(nullptr);
    SteamAPI_Shutdown();
}
