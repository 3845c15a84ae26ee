// The test copy that keeps what its transports receive and writes it, when
// it ends, as seeds of the fuzz targets that read such input: game_messages
// (the blocks the game logic hears, with their senders), lan_client_packets
// and steam_client_packets (the packets a client's transport reads, with
// their source), in seeds/<target>/ beside its program. It is its own
// program (test_play_peer_capture): its link routes the ENet service and the
// online service's peer interfaces through the functions below (--wrap), so
// neither the game nor test_play_peer changes. Each seed is written in the
// input format of its fuzz target (tests/fuzz/*Fuzz.cpp), so that it reaches
// the code the real packet reached.
#include "app/main/CMainCore.h"
#include "net/CNetworkEnet.h"
#include "net/CNetworkEnetServer.h"
#include "net/CNetworkSteam.h"
#include "net/CNetworkSteamServer.h"
#include "platform/EnetLibrary.h"
#include "platform/SteamApi.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

// The originals, and the wrappers the link puts in their place.
int RealEnetService(platform::EnetHost* host, platform::EnetEvent& event, uint32_t timeoutMs) __asm__(
    "__real__ZN8platform11EnetServiceEPNS_8EnetHostERNS_9EnetEventEj");
int CaptureEnetService(platform::EnetHost* host, platform::EnetEvent& event, uint32_t timeoutMs) __asm__(
    "__wrap__ZN8platform11EnetServiceEPNS_8EnetHostERNS_9EnetEventEj");
ISteamNetworking* RealSteamNetworking() __asm__("__real__Z15SteamNetworkingv");
ISteamNetworking* CaptureSteamNetworking() __asm__("__wrap__Z15SteamNetworkingv");
ISteamNetworking* RealSteamGameServerNetworking() __asm__("__real__Z25SteamGameServerNetworkingv");
ISteamNetworking* CaptureSteamGameServerNetworking() __asm__("__wrap__Z25SteamGameServerNetworkingv");

namespace
{
// Every game message has an id of 501 or more; below are the transports' own.
constexpr uint16_t kFirstGameId = 501;
// Packets kept per stream: a game's first ones (the join) and each kind's first.
constexpr size_t kKeptPerStream = 4000;
constexpr size_t kJoinRecords = 40;
constexpr size_t kSeedsPerKind = 2;

struct SCapturedPacket
{
    uint8_t source; // the fuzz target's source: 0 the server, 1 a link, 2 a stranger
    std::vector<uint8_t> bytes;
};

uint16_t CaptureId(const std::vector<uint8_t>& bytes)
{
    return bytes.size() < 2 ? 0 : static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

class CCapture
{
public:
    ~CCapture() { WriteSeeds(); }

    void LanClient(uint8_t source, const uint8_t* bytes, size_t length) { Keep(m_lanClient, source, bytes, length); }
    void SteamClient(uint8_t source, const uint8_t* bytes, size_t length)
    {
        Keep(m_steamClient, source, bytes, length);
    }
    // dispatcher: 0 the client, 2 the server (the game_messages target's choice).
    void GameBlock(int32_t dispatcher, uint32_t sender, const uint8_t* bytes, size_t length)
    {
        if (length < 2 || static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)) < kFirstGameId)
            return;
        Keep(m_game[{dispatcher, sender}], 0, bytes, length);
    }

private:
    void Keep(std::vector<SCapturedPacket>& stream, uint8_t source, const uint8_t* bytes, size_t length)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (stream.size() < kKeptPerStream)
            stream.push_back({source, std::vector<uint8_t>(bytes, bytes + length)});
    }

    static std::filesystem::path SeedFolder(const char* target)
    {
        char self[4096];
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
        if (n <= 0)
            return {};
        self[n] = 0;
        return std::filesystem::path(self).parent_path() / "seeds" / target;
    }

    void WriteSeed(const char* target, const std::vector<uint8_t>& seed)
    {
        const std::filesystem::path folder = SeedFolder(target);
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string name =
            (folder / (std::to_string(::getpid()) + "-" + std::to_string(m_written++))).string();
        if (FILE* file = std::fopen(name.c_str(), "wb"))
        {
            std::fwrite(seed.data(), 1, seed.size(), file);
            std::fclose(file);
        }
    }

    // A transport packet as a record {source, length byte, bytes}; false when
    // the length byte cannot say it (the Steam target reads 255 as 1032).
    static bool PutPacket(std::vector<uint8_t>& seed, const SCapturedPacket& packet, bool steam)
    {
        const size_t size = packet.bytes.size();
        uint8_t lengthByte = 0;
        if (steam && size == 1032)
            lengthByte = 255;
        else if (size < (steam ? 255u : 256u))
            lengthByte = static_cast<uint8_t>(size);
        else
            return false;
        seed.push_back(packet.source);
        seed.push_back(lengthByte);
        seed.insert(seed.end(), packet.bytes.begin(), packet.bytes.end());
        return true;
    }

    // The join as it came (a fresh client), then each kind of packet of each
    // source on its own, after the target's own start as an admitted client.
    void WritePackets(const char* target, const std::vector<SCapturedPacket>& stream, bool steam)
    {
        if (stream.empty())
            return;
        std::vector<uint8_t> join = {0};
        size_t records = 0;
        for (const SCapturedPacket& packet : stream)
            if (records < kJoinRecords && PutPacket(join, packet, steam))
                ++records;
        WriteSeed(target, join);
        std::map<std::pair<uint8_t, uint16_t>, std::set<size_t>> lengthsOfKind;
        for (const SCapturedPacket& packet : stream)
        {
            std::set<size_t>& lengths = lengthsOfKind[{packet.source, CaptureId(packet.bytes)}];
            if (lengths.size() >= kSeedsPerKind || lengths.count(packet.bytes.size()) != 0)
                continue;
            std::vector<uint8_t> seed = {1};
            if (!PutPacket(seed, packet, steam))
                continue;
            lengths.insert(packet.bytes.size());
            WriteSeed(target, seed);
        }
    }

    // The game_messages target's selector: dispatcher plus three times the
    // sender's place among its senders (0 to 5 are the same users there).
    static void PutBlock(std::vector<uint8_t>& seed, const std::vector<uint8_t>& block)
    {
        const size_t size = block.size() < 0xFFFF ? block.size() : 0xFFFF;
        seed.push_back(static_cast<uint8_t>(size));
        seed.push_back(static_cast<uint8_t>(size >> 8));
        seed.insert(seed.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(size));
    }

    void WriteGameBlocks()
    {
        for (const auto& [receiver, stream] : m_game)
        {
            const auto [dispatcher, sender] = receiver;
            if (sender > 5 || stream.empty())
                continue;
            const auto selector = static_cast<uint8_t>(dispatcher + 3 * static_cast<int32_t>(sender));
            std::vector<uint8_t> join = {selector};
            for (size_t i = 0; i < stream.size() && i < kJoinRecords; ++i)
                if (stream[i].bytes.size() <= 0xFFFF)
                    PutBlock(join, stream[i].bytes);
            WriteSeed("game_messages", join);
            std::map<uint16_t, std::set<size_t>> lengthsOfId;
            for (const SCapturedPacket& block : stream)
            {
                std::set<size_t>& lengths = lengthsOfId[CaptureId(block.bytes)];
                if (block.bytes.size() > 0xFFFF || lengths.size() >= kSeedsPerKind ||
                    lengths.count(block.bytes.size()) != 0)
                    continue;
                lengths.insert(block.bytes.size());
                std::vector<uint8_t> seed = {selector};
                PutBlock(seed, block.bytes);
                WriteSeed("game_messages", seed);
            }
        }
    }

    void WriteSeeds()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        WritePackets("lan_client_packets", m_lanClient, false);
        WritePackets("steam_client_packets", m_steamClient, true);
        WriteGameBlocks();
    }

    std::mutex m_lock;
    std::vector<SCapturedPacket> m_lanClient;
    std::vector<SCapturedPacket> m_steamClient;
    std::map<std::pair<int32_t, uint32_t>, std::vector<SCapturedPacket>> m_game;
    uint32_t m_written = 0;
};

CCapture& TheCapture()
{
    static CCapture capture;
    return capture;
}

INetworkBase* CaptureTransport()
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance(false)->GetNetwork() : nullptr;
}

// Sorts a packet an ENet host received by the peer it came from, as the LAN
// transport and its server do before they read it.
void CaptureEnetPacket(const platform::EnetPeer* peer, const uint8_t* bytes, size_t length)
{
    auto* lan = dynamic_cast<CNetworkEnet*>(CaptureTransport());
    if (lan == nullptr || peer == nullptr)
        return;
    if (peer == lan->GetServerPeer())
    {
        TheCapture().LanClient(0, bytes, length);
        TheCapture().GameBlock(0, 0, bytes, length);
        return;
    }
    for (const auto& link : lan->GetLinks())
        if (link.second.m_pPeer == peer)
        {
            TheCapture().LanClient(1, bytes, length);
            TheCapture().GameBlock(0, link.first, bytes, length);
            return;
        }
    uint32_t clientId = 0;
    if (auto* server = dynamic_cast<CNetworkEnetServer*>(lan->m_pServer);
        server != nullptr && server->FindClientIdByPeer(peer, clientId))
        TheCapture().GameBlock(2, clientId, bytes, length);
}

// The online service's peer interface with every packet read kept on the way.
class CCapturingNetworking final : public ISteamNetworking
{
public:
    explicit CCapturingNetworking(bool server) : m_server(server) {}
    ISteamNetworking* m_pReal = nullptr;

    bool SendP2PPacket(CSteamID remote, const void* data, uint32 size, EP2PSend type, int channel) override
    {
        return m_pReal->SendP2PPacket(remote, data, size, type, channel);
    }
    bool IsP2PPacketAvailable(uint32* size, int channel) override { return m_pReal->IsP2PPacketAvailable(size, channel); }
    bool ReadP2PPacket(void* destination, uint32 size, uint32* read, CSteamID* remote, int channel) override
    {
        const bool ok = m_pReal->ReadP2PPacket(destination, size, read, remote, channel);
        if (ok && read != nullptr && remote != nullptr && *read <= size)
            Capture(*remote, static_cast<const uint8_t*>(destination), *read);
        return ok;
    }
    bool AcceptP2PSessionWithUser(CSteamID remote) override { return m_pReal->AcceptP2PSessionWithUser(remote); }
    bool CloseP2PSessionWithUser(CSteamID remote) override { return m_pReal->CloseP2PSessionWithUser(remote); }

private:
    void Capture(CSteamID remote, const uint8_t* bytes, size_t length) const
    {
        auto* steam = dynamic_cast<CNetworkSteam*>(CaptureTransport());
        if (steam == nullptr)
            return;
        if (m_server)
        {
            uint32_t clientId = 0;
            if (CNetworkSteamServer* server = steam->GetSteamServer();
                server != nullptr && server->FindClientBySteamId(remote, clientId))
                TheCapture().GameBlock(2, clientId, bytes, length);
            return;
        }
        if (steam->GetServerId().IsValid() && remote == steam->GetServerId())
        {
            TheCapture().SteamClient(0, bytes, length);
            TheCapture().GameBlock(0, 0, bytes, length);
            return;
        }
        for (const auto& link : steam->GetLinks())
            if (link.second.m_SteamId == remote)
            {
                TheCapture().SteamClient(1, bytes, length);
                TheCapture().GameBlock(0, link.first, bytes, length);
                return;
            }
        TheCapture().SteamClient(2, bytes, length);
    }

    bool m_server;
};

ISteamNetworking* Capturing(CCapturingNetworking& capturing, ISteamNetworking* real)
{
    if (real == nullptr)
        return nullptr;
    capturing.m_pReal = real;
    return &capturing;
}
} // namespace

int CaptureEnetService(platform::EnetHost* host, platform::EnetEvent& event, uint32_t timeoutMs)
{
    const int result = RealEnetService(host, event, timeoutMs);
    if (result > 0 && event.type == platform::EnetEventType::Receive && event.bytes != nullptr)
        CaptureEnetPacket(event.peer, event.bytes, event.length);
    return result;
}

ISteamNetworking* CaptureSteamNetworking()
{
    static CCapturingNetworking capturing(false);
    return Capturing(capturing, RealSteamNetworking());
}

ISteamNetworking* CaptureSteamGameServerNetworking()
{
    static CCapturingNetworking capturing(true);
    return Capturing(capturing, RealSteamGameServerNetworking());
}
