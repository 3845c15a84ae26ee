// Packets into the Steam transport's client as from its server, from the
// peer of a link and from a stranger: a sequence of records {source, length,
// bytes}. After each, the state is one the client can be in, the stranger
// never reaches the game, and no transport packet reaches the game logic.
#include "net/CNetworkSteam.h"
#include "net/INetworkClientGameLogic.h"
#include "net/SteamPackets.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
class CClientFuzzNetworking final : public ISteamNetworking
{
public:
    bool SendP2PPacket(CSteamID, const void*, uint32, EP2PSend, int) override { return true; }
    bool IsP2PPacketAvailable(uint32*, int) override { return false; }
    bool ReadP2PPacket(void*, uint32, uint32*, CSteamID*, int) override { return false; }
    bool AcceptP2PSessionWithUser(CSteamID) override { return true; }
    bool CloseP2PSessionWithUser(CSteamID) override { return true; }
};

constexpr uint64_t kClientFuzzServer = (uint64_t{1} << 56) | (uint64_t{3} << 52) | 7;
constexpr uint64_t kClientFuzzLinkPeer = (uint64_t{1} << 56) | (uint64_t{1} << 52) | (uint64_t{1} << 32) | 55;
constexpr uint64_t kClientFuzzStranger = (uint64_t{1} << 56) | (uint64_t{1} << 52) | (uint64_t{1} << 32) | 99;

struct SClientFuzzLogic : INetworkClientGameLogic
{
    CNetworkSteam* transport = nullptr;
    void OnMessage(uint32_t sender, const uint8_t* block, uint32_t length) override
    {
        if (length < 2)
            return;
        const uint16_t kind = steam_packets::GetUInt16(block);
        // The transport's own answers never reach the game.
        if (sender == 0 && (kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 5 || kind == 31))
            std::abort();
        if (sender != 0 && !transport->HasPeer(sender, true))
            std::abort();
    }
    void OnConnectionEvent(int32_t, uint64_t) override {}
    void OnGameEnd() override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    CClientFuzzNetworking wire;
    SClientFuzzLogic logic;
    CNetworkSteam client(&logic, &wire);
    logic.transport = &client;
    client.ConnectToServer(CSteamID(kClientFuzzServer));
    // The first byte: start already accepted with a link to client 5.
    if ((data[0] & 1) != 0)
    {
        const auto welcome = steam_packets::MakeWelcome(kClientFuzzServer, true, "x");
        client.HandlePacket(welcome.data(), static_cast<uint32_t>(welcome.size()), CSteamID(kClientFuzzServer));
        const auto accepted = steam_packets::MakeKindValue(steam_packets::kAccepted, 3);
        client.HandlePacket(accepted.data(), static_cast<uint32_t>(accepted.size()), CSteamID(kClientFuzzServer));
        client.ConnectToPeer(5);
        const auto info = steam_packets::MakeLinkInfo(5, kClientFuzzLinkPeer);
        client.HandlePacket(info.data(), static_cast<uint32_t>(info.size()), CSteamID(kClientFuzzServer));
    }
    size_t at = 1;
    while (at + 2 <= size)
    {
        const uint8_t source = data[at] % 4;
        const size_t wanted = data[at + 1] == 255 ? 1032 : data[at + 1];
        const size_t length = wanted < size - at - 2 ? wanted : size - at - 2;
        const uint8_t* bytes = data + at + 2;
        at += 2 + length;
        if (source == 3)
        {
            client.ConnectToPeer(length > 0 ? bytes[0] % 8 : 0);
            continue;
        }
        const uint64_t from = source == 0 ? client.GetServerId().ConvertToUint64() : source == 1 ? kClientFuzzLinkPeer : kClientFuzzStranger;
        client.HandlePacket(bytes, static_cast<uint32_t>(length), CSteamID(from));
        const int32_t state = client.m_nConnectionState;
        if (state < 0 || state > 3)
            std::abort();
        if (state == 0 && (!client.GetLinks().IsEmpty() || client.GetServerId().IsValid()))
            std::abort();
        for (const auto& link : client.GetLinks())
            if (link.second.m_nState != 0 && !link.second.m_SteamId.IsValid())
                std::abort();
    }
    return 0;
}
