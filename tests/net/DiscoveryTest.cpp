/*
 * Exercises LAN discovery from both ends: a server's responder fed with queries, a browser fed
 * with hand-built answers, and finally two transports finding and joining each other over real
 * loopback sockets. The first tests pass datagrams straight to HandleDatagram with a chosen sender
 * address, so no second machine is needed. Rate limits, answer lifetimes and search windows read
 * the fixture's stepped clock and move only when a test advances it.
 */
#include "net/CNetworkEnet.h"
#include "net/CNetworkEnetServer.h"
#include "net/CNetworkEnetServerBrowser.h"
#include "net/EnetControlPackets.h"
#include "net/SServerSettings.h"
#include "tests/net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace enet_packets;

namespace
{
class Discovery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::SetClockSource(&m_clock);
        ASSERT_TRUE(m_transport.Initialize());
    }
    // The clock source points into the fixture, so it must be cleared before m_clock is destroyed
    // with it.
    void TearDown() override { platform::SetClockSource(nullptr); }

    // Builds an answer as a server would send it, always with 2 of 3 players. The texts are copied
    // without their terminating zero or a length check: the zero-filled buffer ends them, so each
    // must be shorter than its field.
    std::vector<uint8_t> Answer(const char* name, int32_t port, const char* settings)
    {
        std::vector<uint8_t> answer(kDiscoveryAnswerSize, 0);
        PutUInt16(answer.data(), kDiscoveryAnswerKind);
        PutInt32(answer.data() + 4, static_cast<int32_t>(kDiscoveryMagic));
        std::memcpy(answer.data() + kAnswerNameOffset, name, std::strlen(name));
        PutInt32(answer.data() + kAnswerPlayersOffset, 2);
        PutInt32(answer.data() + kAnswerMaxPlayersOffset, 3);
        PutInt32(answer.data() + kAnswerPortOffset, port);
        std::memcpy(answer.data() + kAnswerSettingsOffset, settings, std::strlen(settings));
        return answer;
    }

    platform::SteppedClock m_clock{1000000};
    CRecordingClientLogic m_logic;
    // Declared last, so it is destroyed before the logic it points to and before the clock.
    CNetworkEnet m_transport{&m_logic, FreeLoopbackPort(), FreeLoopbackPort()};
};
} // namespace

TEST_F(Discovery, ResponderAnswersTheLocalNetworkAndNotTooOften)
{
    CRecordingServerLogic serverLogic;
    CNetworkEnetServer server(m_transport, &serverLogic);
    server.SetDiscoveryEnabled(true);
    CNetworkEnetServer::SDiscoveryResponder& responder = *server.GetResponder();
    const auto query = MakeDiscoveryQuery();
    const uint16_t replyPort = FreeLoopbackPort();

    struct Case
    {
        uint32_t address;
        bool answered;
    };
    const Case cases[] = {
        {0x7F000001, true},  // 127.0.0.1
        {0x0A010203, true},  // 10.1.2.3
        {0xAC1F0001, true},  // 172.31.0.1
        {0xC0A80114, true},  // 192.168.1.20
        {0xA9FE0304, true},  // 169.254.3.4
        {0x08080808, false}, // 8.8.8.8
        {0xAC200001, false}, // 172.32.0.1
    };
    // Each row has its own sender address and only five are answered, so neither the limit per
    // sender nor the total of 20 a second can distort the result.
    for (const Case& c : cases)
        EXPECT_EQ(responder.HandleDatagram(query.data(), query.size(), c.address, replyPort), c.answered)
            << platform::FormatIPv4(c.address);

    // A burst from one sender: one answer per 250 ms.
    m_clock.AdvanceMilliseconds(1000);
    int32_t answered = 0;
    // The steps cover 0 to 490 ms. The query at i = 0 is answered, the next at i = 25 (250 ms),
    // and a third would be due at 500 ms, just after the loop.
    for (int32_t i = 0; i < 50; ++i)
    {
        answered += responder.HandleDatagram(query.data(), query.size(), 0x0A000001, replyPort) ? 1 : 0;
        m_clock.AdvanceMilliseconds(10);
    }
    EXPECT_EQ(answered, 2) << "at 0 and 250 ms of 500";

    // Many senders: 20 answers a second in all.
    m_clock.AdvanceMilliseconds(1000);
    answered = 0;
    for (uint32_t i = 0; i < 50; ++i)
        answered += responder.HandleDatagram(query.data(), query.size(), 0x0A000100 + i, replyPort) ? 1 : 0;
    EXPECT_EQ(answered, CNetworkEnetServer::SDiscoveryResponder::kAnswersPerSecond);
}

TEST_F(Discovery, AnswerLayout)
{
    CRecordingServerLogic serverLogic;
    CNetworkEnetServer server(m_transport, &serverLogic);
    server.m_Settings.m_GamePort = 27015;
    server.SetDiscoveryEnabled(true);
    SServerGameInfo info;
    info.m_GameName = C2String(std::u16string(200, u'n').c_str());
    info.m_Map = u"Town";
    info.m_PlayerCount = 2;
    info.m_MaxPlayers = 3;
    info.m_GameMode = 1;
    server.SetGameInfo(info);
    // Left uninitialised, so the string checks below also depend on BuildAnswer writing the
    // terminating zeros itself.
    uint8_t answer[kDiscoveryAnswerSize];
    server.GetResponder()->BuildAnswer(answer);
    EXPECT_TRUE(IsDiscoveryAnswer(answer, sizeof(answer)));
    // The offsets are plain numbers, not the k...Offset constants, so moving a field fails here
    // even if writer and reader still agree with each other.
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(answer + 8)), 127u) << "name at 8, at most 127";
    EXPECT_STREQ(reinterpret_cast<const char*>(answer + 264), "Town");
    EXPECT_EQ(GetInt32(answer + 344), 2);
    EXPECT_EQ(GetInt32(answer + 348), 3);
    EXPECT_EQ(GetInt32(answer + 352), 27015);
    EXPECT_STREQ(reinterpret_cast<const char*>(answer + 356),
                 "pw=0;gm=1;lvl=0;dl=0;safe=0;lllow=-1;llhigh=-1;alvl=-1;hc=0");
}

TEST_F(Discovery, BrowserListsEachAddressAndPortOnce)
{
    CRecordingResponse response;
    CNetworkEnetServerBrowser browser(m_transport, &response);
    const auto answer = Answer("Game", 27015, "");
    EXPECT_FALSE(browser.HandleDatagram(answer.data(), answer.size(), 0x7F000001)) << "no search asked";
    browser.RequestServerList(1);
    EXPECT_TRUE(browser.HandleDatagram(answer.data(), answer.size(), 0x7F000001));
    EXPECT_TRUE(browser.HandleDatagram(answer.data(), answer.size(), 0x7F000001));
    EXPECT_EQ(browser.GetServerCount(), 1);
    // Same address, different port: the port that tells the two servers apart comes from inside
    // the answer, as HandleDatagram is given only the sender's address.
    const auto other = Answer("Game", 27016, "pw=1;lllow=5");
    EXPECT_TRUE(browser.HandleDatagram(other.data(), other.size(), 0x7F000001));
    EXPECT_EQ(browser.GetServerCount(), 2);
    EXPECT_EQ(response.m_ListChanges, 3);

    SServerGameInfo info;
    ASSERT_TRUE(browser.GetServer(0, info));
    EXPECT_TRUE(info.m_GameName == u"Game");
    EXPECT_EQ(info.m_GameMode, -1) << "an empty settings text reads as the defaults";
    EXPECT_EQ(info.m_LevelLimitLow, -1);
    EXPECT_EQ(info.m_MaxPlayers, 3);
    ASSERT_TRUE(browser.GetServer(1, info));
    EXPECT_TRUE(info.m_Password);
    EXPECT_EQ(info.m_LevelLimitLow, 5);
    // Valid indices run from 0 to the count less one, here 0 and 1; joining obeys the same bound.
    EXPECT_FALSE(browser.GetServer(-1, info));
    EXPECT_FALSE(browser.GetServer(2, info));
    EXPECT_FALSE(browser.JoinServer(2));

    // Wrong sizes are ignored; late answers belong to no search.
    EXPECT_FALSE(browser.HandleDatagram(answer.data(), answer.size() - 1, 0x7F000001));
    // No Update runs before the next datagram, so HandleDatagram itself has to notice that the
    // search is too old.
    m_clock.AdvanceMilliseconds(CNetworkEnetServerBrowser::kAnswerLifetimeMs + 1);
    EXPECT_FALSE(browser.HandleDatagram(answer.data(), answer.size(), 0x7F000002));

    // The window closes 2000 ms after the last answer, with one more notice.
    browser.RequestServerList(0);
    EXPECT_EQ(browser.GetServerCount(), 0);
    EXPECT_TRUE(browser.IsSearching());
    // Cleared after the request, so that only the notice from closing the window is counted.
    response.m_ListChanges = 0;
    // No answer came in this search, so the 2000 ms count from the request.
    m_clock.AdvanceMilliseconds(2001);
    browser.Update();
    EXPECT_FALSE(browser.IsSearching());
    EXPECT_EQ(response.m_ListChanges, 1);
}

TEST_F(Discovery, QueriesGoToEverySubnetAndTheLoopback)
{
    const std::vector<platform::SIPv4Interface> interfaces = {
        {0x7F000001, 0xFF000000, 0x7FFFFFFF},
        {0xC0A80114, 0xFFFFFF00, platform::DirectedBroadcast(0xC0A80114, 0xFFFFFF00)},
        {0xC0A80115, 0xFFFFFF00, platform::DirectedBroadcast(0xC0A80115, 0xFFFFFF00)},
        {0x0A000005, 0xFFFF0000, platform::DirectedBroadcast(0x0A000005, 0xFFFF0000)},
    };
    const A2Array<uint32_t> targets = CNetworkEnetServerBrowser::CollectBroadcastAddresses(interfaces);
    ASSERT_EQ(targets.GetCount(), 3);
    EXPECT_EQ(targets[0], 0xC0A801FFu) << "192.168.1.255";
    EXPECT_EQ(targets[1], 0x0A00FFFFu);
    EXPECT_EQ(targets[2], platform::kLoopbackBroadcast);
}

TEST_F(Discovery, BrowserFindsAServerOnThisMachine)
{
    CRecordingServerLogic serverLogic;
    SServerSettings settings;
    settings.m_GamePort = FreeLoopbackPort();
    ASSERT_TRUE(m_transport.OpenServer(settings, &serverLogic, 0));
    SServerGameInfo info;
    info.m_GameName = u"Lan game";
    m_transport.m_pServer->SetGameInfo(info);

    CRecordingClientLogic otherLogic;
    // Has a link port of its own but shares the host's discovery port; otherwise its queries would
    // not reach the responder.
    CNetworkEnet other(&otherLogic, FreeLoopbackPort(), m_transport.GetDiscoveryPort());
    ASSERT_TRUE(other.Initialize());
    CRecordingResponse response;
    INetworkMatchMaker* browser = other.CreateMatchMaker(&response);
    ASSERT_EQ(other.CreateMatchMaker(&response), browser) << "one search per transport";
    browser->RequestServerList(3);
    // One thread plays both machines, so every step updates both transports. PumpUntil waits in
    // real time while the stepped clock stands still, so the search window cannot close meanwhile.
    ASSERT_TRUE(PumpUntil([&] { m_transport.Update(); other.Update(); }, [&] { return browser->GetServerCount() == 1; }));
    SServerGameInfo found;
    ASSERT_TRUE(browser->GetServer(0, found));
    EXPECT_TRUE(found.m_GameName == u"Lan game");

    ASSERT_TRUE(browser->JoinServer(0));
    ASSERT_TRUE(PumpUntil([&] { m_transport.Update(); other.Update(); }, [&] { return other.m_nConnectionState == 3; }));
    EXPECT_EQ(other.GetOwnClientId(), 2u);
    // The response object is destroyed before the transport at the end of the test, so the browser
    // that was given it has to go first.
    other.DestroyMatchMaker();
    EXPECT_EQ(other.m_pMatchMaker, nullptr);
}
