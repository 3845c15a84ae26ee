// The Steam transport's client side: its packets, its answers to the server,
// links and strangers, on a recording peer interface (the layer absent).
#include "net/CNetworkSteam.h"
#include "net/SteamLobbyData.h"
#include "net/SteamPackets.h"
#include "tests/net/NetTestSupport.h"
#include "tests/net/SteamWireSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// A game server's Steam id (type 3) in the public universe.
CSteamID ServerId(uint32_t account)
{
    // The account fills the low 32 bits, the type sits at bit 52 and the universe at bit 56, with
    // the instance bits left zero. ServerId(7) is therefore 0x0130000000000007.
    return CSteamID((uint64_t{1} << 56) | (uint64_t{3} << 52) | account);
}

// A welcome written byte by byte: id at 8, secure flag at 16, name at 17.
std::vector<uint8_t> Welcome(CSteamID server, size_t size)
{
    // The size is a parameter so that tests can build welcomes of a wrong length. It must be at
    // least 21, because the name is written up to offset 20; the zeros after it end the name.
    std::vector<uint8_t> packet(size, 0);
    packet[0] = 1;
    // The id goes out low byte first whatever the host's byte order: for ServerId(7), offset 8
    // holds 7, offset 14 holds 0x30 and offset 15 holds 1.
    for (int i = 0; i < 8; ++i)
        packet[8 + i] = static_cast<uint8_t>(server.ConvertToUint64() >> (8 * i));
    packet[16] = 1;
    const char name[] = "Host";
    for (size_t i = 0; i < 4; ++i)
        packet[17 + i] = static_cast<uint8_t>(name[i]);
    return packet;
}

// Gives each test a fresh client wired to a recording peer interface and a recording game logic.
// The client is declared last because it holds the addresses of the other two, so it is also
// destroyed first.
class NetworkSteamTest : public ::testing::Test
{
protected:
    void Connect()
    {
        ASSERT_TRUE(client.ConnectToServer(ServerId(7)));
        ASSERT_EQ(client.m_nConnectionState, 1);
    }
    // Needs Connect first: the welcome takes the client from state 1 to 2, and the accepted
    // packet, which carries the client's own id, from 2 to 3. A failed ASSERT here only leaves
    // this helper; the calling test runs on.
    void Accept(uint32_t id)
    {
        Feed(Welcome(ServerId(7), 152));
        const auto accepted = steam_packets::MakeKindValue(steam_packets::kAccepted, id);
        Feed(std::vector<uint8_t>(accepted.begin(), accepted.end()));
        ASSERT_EQ(client.m_nConnectionState, 3);
    }
    // Hands the packet straight to the client as if it had arrived from the given sender, by
    // default the server that Connect names.
    void Feed(const std::vector<uint8_t>& packet, CSteamID from = ServerId(7))
    {
        client.HandlePacket(packet.data(), static_cast<uint32_t>(packet.size()), from);
    }

    CRecordingNetworking wire;
    CRecordingClientLogic logic;
    CNetworkSteam client{&logic, &wire};
};
} // namespace

TEST_F(NetworkSteamTest, TheHandshakeSendsTheGoldenPackets)
{
    Connect();
    ASSERT_EQ(wire.sent.size(), 1u);
    // The second argument of Hex limits how many bytes are shown; 99 is more than these short
    // packets hold, so the whole packet is compared, length included.
    EXPECT_EQ(Hex(wire.sent[0].bytes, 99), "1A 00");
    EXPECT_EQ(wire.sent[0].type, k_EP2PSendReliable);
    EXPECT_EQ(wire.sent[0].channel, 0);
    // Connecting again: whether it is to the same server.
    EXPECT_TRUE(client.ConnectToServer(ServerId(7)));
    EXPECT_FALSE(client.ConnectToServer(ServerId(8)));

    // One byte short and one byte long: a welcome counts only at exactly 152 bytes, and a dropped
    // one leaves the client waiting in state 1.
    for (size_t size : {size_t{151}, size_t{153}})
    {
        Feed(Welcome(ServerId(9), size));
        EXPECT_EQ(client.m_nConnectionState, 1) << size;
    }
    // The welcome arrives from server 7 but names server 9. The client adopts the id written in
    // the packet, so the later packets must be fed as coming from 9.
    Feed(Welcome(ServerId(9), 152));
    EXPECT_EQ(client.m_nConnectionState, 2);
    EXPECT_EQ(client.GetServerId(), ServerId(9));
    ASSERT_EQ(wire.sent.size(), 2u);
    const std::vector<uint8_t>& ticket = wire.sent[1].bytes;
    ASSERT_EQ(ticket.size(), 1032u);
    EXPECT_EQ(Hex(ticket, 2), "1C 00");
    EXPECT_EQ(ticket[1026], 0);
    EXPECT_EQ(ticket[1027], 0);
    EXPECT_EQ(wire.sent[1].type, k_EP2PSendReliable);

    // A second welcome is not a step the client asked for.
    Feed(Welcome(ServerId(9), 152));
    EXPECT_EQ(wire.sent.size(), 2u);

    // The kind 3 stands at offset 0 and the client id 2 at offset 4, low byte first.
    const std::vector<uint8_t> accepted = {3, 0, 0, 0, 2, 0, 0, 0};
    Feed(std::vector<uint8_t>(accepted.begin(), accepted.end() - 1), ServerId(9)); // 7 bytes: dropped
    EXPECT_EQ(client.m_nConnectionState, 2);
    Feed(accepted, ServerId(9));
    // The repeat arrives in state 3 and must not report the connection again: the log below holds
    // a single event 0, with the own id 2.
    Feed(accepted, ServerId(9));
    EXPECT_EQ(client.m_nConnectionState, 3);
    EXPECT_EQ(client.GetOwnClientId(), 2u);
    EXPECT_EQ(logic.Summary(), (std::vector<std::string>{"event 0:2"}));
}

TEST_F(NetworkSteamTest, APingOfAnyLengthIsAnsweredWithAPong)
{
    Connect();
    Accept(4);
    for (size_t size : {size_t{2}, size_t{4}, size_t{300}})
    {
        wire.sent.clear();
        std::vector<uint8_t> ping(size, 0);
        // 31 in the first byte marks a ping; the zeros behind it have no influence on the answer,
        // which is the same four bytes for all three lengths.
        ping[0] = 31;
        Feed(ping);
        ASSERT_EQ(wire.sent.size(), 1u) << size;
        EXPECT_EQ(Hex(wire.sent[0].bytes, 99), "20 00 00 00");
        EXPECT_EQ(wire.sent[0].type, k_EP2PSendUnreliable);
    }
    // Pings are answered inside the transport, so the game logic has seen nothing but the
    // connection event.
    EXPECT_EQ(logic.Summary(), (std::vector<std::string>{"event 0:4"}));
}

TEST_F(NetworkSteamTest, OnlyReasonsOneAndThreeSayFarewell)
{
    struct Case
    {
        int32_t reason;
        bool farewell;
    };
    // Each reason needs its own transport, since disconnecting ends the connection. The game is
    // told the reason in every case, even where the server gets no packet.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{3, true}})
    {
        CRecordingNetworking own;
        CRecordingClientLogic ownLogic;
        CNetworkSteam transport(&ownLogic, &own);
        transport.ConnectToServer(ServerId(7));
        // Drops the greeting sent on connecting, so that the count below covers only what
        // Disconnect sends.
        own.sent.clear();
        transport.Disconnect(c.reason);
        EXPECT_EQ(own.sent.size(), c.farewell ? 1u : 0u) << c.reason;
        if (c.farewell && !own.sent.empty())
        {
            EXPECT_EQ(Hex(own.sent[0].bytes, 99), "1B 00");
            EXPECT_EQ(own.sent[0].type, k_EP2PSendUnreliable);
        }
        EXPECT_EQ(transport.m_nConnectionState, 0);
        EXPECT_FALSE(transport.GetServerId().IsValid());
        EXPECT_EQ(ownLogic.Summary(), (std::vector<std::string>{"event 3:" + std::to_string(c.reason)}));
        // A second disconnect says nothing more.
        own.sent.clear();
        transport.Disconnect(1);
        EXPECT_TRUE(own.sent.empty());
    }
}

TEST_F(NetworkSteamTest, KickedAndStoppingEndTheConnection)
{
    Connect();
    Accept(2);
    Feed({5, 0, 0}); // stopping must be 2 bytes
    EXPECT_EQ(client.m_nConnectionState, 3);
    Feed({5, 0});
    EXPECT_EQ(client.m_nConnectionState, 0);
    // A stopping server reaches the game as event 3 with reason 1; the kick below is reported with
    // reason 2.
    EXPECT_EQ(logic.Summary(), (std::vector<std::string>{"event 0:2", "event 3:1"}));

    CRecordingClientLogic otherLogic;
    CNetworkSteam other(&otherLogic, &wire);
    other.ConnectToServer(ServerId(7));
    // Unlike the stopping packet, a kick may carry further bytes, and it ends the connection even
    // in state 1, before the client was accepted.
    const std::vector<uint8_t> kicked = {2, 0, 9, 9, 9};
    other.HandlePacket(kicked.data(), 5, ServerId(7));
    EXPECT_EQ(other.m_nConnectionState, 0);
    EXPECT_EQ(otherLogic.Summary(), (std::vector<std::string>{"event 3:2"}));
}

TEST_F(NetworkSteamTest, PacketsReachTheGameOnlyFromTheServerAndLinks)
{
    Connect();
    Accept(2);
    const std::vector<uint8_t> game = {0xF5, 0x01, 42};
    Feed(game, UserId(99)); // a stranger
    Feed(game);             // the server: sender 0
    EXPECT_EQ(logic.Summary(), (std::vector<std::string>{"event 0:2", "message 0:3"}));

    // Client 5 through the server's link info: its Steam id may send, as client 5.
    wire.sent.clear();
    EXPECT_TRUE(client.ConnectToPeer(5));
    EXPECT_FALSE(client.ConnectToPeer(5)); // before the answer: nothing more sent
    EXPECT_FALSE(client.ConnectToPeer(2)); // the own id
    ASSERT_EQ(wire.sent.size(), 1u);
    EXPECT_EQ(Hex(wire.sent[0].bytes, 99), "1D 00 00 00 05 00 00 00");
    // With false, a link still waiting for its answer counts as well; with true, only one whose
    // Steam id has arrived.
    EXPECT_TRUE(client.HasPeer(5, false));
    EXPECT_FALSE(client.HasPeer(5, true));
    // The link exists but its Steam id is not known yet, so this packet is dropped like a
    // stranger's; the log below shows just one message from client 5.
    Feed(game, UserId(55));
    const auto info = steam_packets::MakeLinkInfo(5, UserId(55).ConvertToUint64());
    // The client id stands at offset 4 and the Steam id at offset 8, low byte first:
    // 0x0110000100000037, where 0x37 is account 55.
    EXPECT_EQ(Hex(std::vector<uint8_t>(info.begin(), info.end()), 99),
              "04 00 00 00 05 00 00 00 37 00 00 00 01 00 10 01");
    Feed(std::vector<uint8_t>(info.begin(), info.end() - 1)); // 15 bytes: dropped
    EXPECT_FALSE(client.HasPeer(5, true));
    Feed(std::vector<uint8_t>(info.begin(), info.end()));
    EXPECT_TRUE(client.HasPeer(5, true));
    ASSERT_EQ(wire.sent.size(), 2u);
    EXPECT_EQ(wire.sent[1].target, UserId(55)); // greeted
    EXPECT_EQ(Hex(wire.sent[1].bytes, 99), "1A 00");
    Feed(game, UserId(55));
    // A link in state 1 carries nothing: the server relays.
    EXPECT_FALSE(client.SendToPeer(5, game.data(), 3, true, 0));
    EXPECT_EQ(logic.Summary(), (std::vector<std::string>{"event 0:2", "message 0:3", "message 5:3"}));

    // Removing the link also takes away its Steam id's right to send: the packet fed afterwards
    // leaves the log at three entries.
    EXPECT_TRUE(client.RemovePeer(5));
    EXPECT_FALSE(client.RemovePeer(5));
    Feed(game, UserId(55));
    EXPECT_EQ(logic.m_Log.size(), 3u);
}

TEST_F(NetworkSteamTest, SessionsAreTakenFromTheServerAndLinksOnly)
{
    CCapturedNetworkLines captured;
    Connect();
    Accept(2);
    ASSERT_TRUE(client.ConnectToPeer(5));
    const auto info = steam_packets::MakeLinkInfo(5, UserId(55).ConvertToUint64());
    // Sessions are judged by Steam id, so link 5 must have learned the id of its peer before the
    // cases run.
    Feed(std::vector<uint8_t>(info.begin(), info.end()));
    const struct
    {
        const char* what;
        CSteamID remote;
        bool accepted;
    } cases[] = {
        {"the server", ServerId(7), true},
        {"the peer of link 5", UserId(55), true},
        {"a stranger", UserId(99), false},
    };
    for (const auto& row : cases)
    {
        wire.accepted.clear();
        captured.Lines().clear();
        P2PSessionRequest_t request{};
        request.m_steamIDRemote = row.remote;
        client.OnP2PSessionRequest(&request);
        EXPECT_EQ(wire.accepted, row.accepted ? std::vector<CSteamID>{row.remote} : std::vector<CSteamID>{})
            << row.what;
        // The refusal names the sender by its full 64-bit id in decimal; for account 99 that is
        // 76561197960265827.
        EXPECT_EQ(captured.Lines(),
                  row.accepted ? std::vector<std::string>{}
                               : std::vector<std::string>{"Session with service user " +
                                                          std::to_string(row.remote.ConvertToUint64()) +
                                                          " refused: neither the server nor a link"})
            << row.what;
    }
}

TEST_F(NetworkSteamTest, SendingNeedsAServer)
{
    const uint8_t block[] = {0xF5, 0x01};
    EXPECT_FALSE(client.Send(block, 2, true, 0));
    Connect();
    wire.sent.clear();
    // Sending works from state 1 on, before the server has accepted the client. The third argument
    // picks reliable or unreliable delivery, the fourth the channel.
    EXPECT_TRUE(client.Send(block, 2, true, 1));
    EXPECT_TRUE(client.Send(block, 2, false, 0));
    ASSERT_EQ(wire.sent.size(), 2u);
    EXPECT_EQ(wire.sent[0].type, k_EP2PSendReliable);
    EXPECT_EQ(wire.sent[0].channel, 1);
    EXPECT_EQ(wire.sent[1].type, k_EP2PSendUnreliable);
    EXPECT_TRUE(client.GetTransportFlagA());
    EXPECT_TRUE(client.GetTransportFlagB());
}

TEST(SteamPacketsTest, ConnectTextsAreReadStrictly)
{
    struct Case
    {
        const char* text;
        bool ok;
        uint32_t address;
        uint16_t port;
    };
    const Case cases[] = {
        {"127.0.0.1:27015", true, 0x7F000001, 27015},
        {"1.2.3.4", false, 0, 0},
        {"1.2.3.999:1", false, 0, 0},
        {"1.2.3.4:0", false, 0, 0},
        {"1.2.3.4:65536", false, 0, 0},
        {"1.2.3.4:80 x", false, 0, 0},
        {"-1.2.3.4:80", false, 0, 0},
        {"255.255.255.255:65535", true, 0xFFFFFFFF, 65535},
        {"", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        uint32_t address = 0;
        uint16_t port = 0;
        EXPECT_EQ(steam_packets::ParseAddressAndPort(c.text, address, port), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(address, c.address) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
            EXPECT_EQ(steam_packets::FormatDottedAddress(address) + ":" + std::to_string(port), c.text);
        }
    }
    // Connect takes the four numbers from the text's start, and a real port.
    CRecordingClientLogic logic;
    CNetworkSteam transport(&logic);
    EXPECT_FALSE(transport.Connect(C2String(u"1.2.3"), 27015));
    EXPECT_FALSE(transport.Connect(C2String(u"1.2.3.4"), 0));
    // Cut to 16 bits, 70000 would become the usable port 4464, so the range has to be checked on
    // the full number.
    EXPECT_FALSE(transport.Connect(C2String(u"1.2.3.4"), 70000));
}

TEST(SteamPacketsTest, LobbyNumbersReadLikeStrtol)
{
    struct Case
    {
        const char* text;
        int32_t value;
    };
    // Values beyond 32 bits are clamped to the nearest limit rather than wrapped, and a null text
    // reads as 0 like an empty one.
    const Case cases[] = {
        {nullptr, 0}, {"", 0}, {"12", 12}, {" -7x", -7}, {"+3", 3}, {"abc", 0},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadLobbyNumber(c.text), c.value) << (c.text != nullptr ? c.text : "null");
}

TEST(SteamPacketsTest, TheWelcomeNameIsCutAtACharacterAndReadToItsEnd)
{
    // 126 ASCII bytes and a two-byte character: the character does not fit.
    const std::string name = std::string(126, 'a') + "\xC3\xA9";
    // The name field has 128 bytes and keeps one for the closing zero. Cutting at 127 would leave
    // half of the two-byte character, so the name ends after 126.
    const auto welcome = steam_packets::MakeWelcome(ServerId(1).ConvertToUint64(), true, name);
    steam_packets::SWelcome read;
    ASSERT_TRUE(steam_packets::ReadWelcome(welcome.data(), welcome.size(), read));
    EXPECT_EQ(read.nameUtf8, std::string(126, 'a'));
    EXPECT_TRUE(read.secure);
    EXPECT_EQ(read.serverId, ServerId(1).ConvertToUint64());
    for (size_t i = 17 + 126; i < 152; ++i)
        EXPECT_EQ(welcome[i], 0) << i;
    // A name filling its whole field without a zero ends at the field's end.
    std::vector<uint8_t> full(welcome.begin(), welcome.end());
    for (size_t i = 17; i < 145; ++i)
        full[i] = 'b';
    // Offset 145 is the first byte behind the name field, which spans 17 to 144; a reader running
    // on would return a 'c' as well.
    full[145] = 'c';
    ASSERT_TRUE(steam_packets::ReadWelcome(full.data(), full.size(), read));
    EXPECT_EQ(read.nameUtf8, std::string(128, 'b'));
}
