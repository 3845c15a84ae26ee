// Packets into the Steam game server's handling from a client before and
// after the service's verdict on its ticket, and from a stranger, with
// verdicts, kicks and bans in between. After each: ids are 2-65535 and
// unique, a stranger never reaches the game, only a verdict makes a client
// (the game hears of nobody before), and the tickets awaiting one are bounded.
#include "net/CNetworkSteamServer.h"
#include "net/INetworkServerGameLogic.h"
#include "net/SteamPackets.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

namespace
{
// Feeds a game server object with two-byte records, some followed by raw bytes, and after each
// compares its client table with what the game logic was told. The logic keeps its own set of
// verified ids, built from connection events alone, which gives the check a second source to
// compare against. The wire stub never has a packet waiting, so input enters through direct calls.
// Tickets and verdicts are separate records, so a verdict can come early, late, repeatedly or for
// a user who sent no ticket.
class CServerFuzzNetworking final : public ISteamNetworking
{
public:
    bool SendP2PPacket(CSteamID, const void*, uint32, EP2PSend, int) override { return true; }
    bool IsP2PPacketAvailable(uint32*, int) override { return false; }
    bool ReadP2PPacket(void*, uint32, uint32*, CSteamID*, int) override { return false; }
    bool AcceptP2PSessionWithUser(CSteamID) override { return true; }
    bool CloseP2PSessionWithUser(CSteamID) override { return true; }
};

// Begins every session whose ticket's first byte is even.
class CFuzzGameServer final : public ISteamGameServer
{
public:
    void SetProduct(const char*) override {}
    void SetGameDescription(const char*) override {}
    void SetModDir(const char*) override {}
    void SetMaxPlayerCount(int) override {}
    void SetServerName(const char*) override {}
    void SetDedicatedServer(bool) override {}
    void LogOnAnonymous() override {}
    void LogOff() override {}
    void EnableHeartbeats(bool) override {}
    void SetPasswordProtected(bool) override {}
    void SetBotPlayerCount(int) override {}
    void SetMapName(const char*) override {}
    void SetGameTags(const char*) override {}
    EBeginAuthSessionResult BeginAuthSession(const void* ticket, int size, CSteamID) override
    {
        // The size must have been limited before the ticket gets here; the test also comes before
        // the first byte is read.
        if (size < 1 || size > 1024)
            std::abort();
        return (static_cast<const uint8_t*>(ticket)[0] & 1) == 0 ? k_EBeginAuthSessionResultOK
                                                                  : k_EBeginAuthSessionResultInvalidTicket;
    }
    void EndAuthSession(CSteamID) override {}
    uint32 GetPublicIP() override { return 0x7F000001; }
    CSteamID GetSteamID() override { return CSteamID((uint64_t{1} << 56) | (uint64_t{3} << 52) | 7); }
};

// Four users with low parts 10 to 13, so records often return to the same one: 5 gives 11. The
// stranger's 99 can't collide with them.
CSteamID ServerFuzzUser(uint8_t which)
{
    return CSteamID((uint64_t{1} << 56) | (uint64_t{1} << 52) | (uint64_t{1} << 32) | (10u + which % 4));
}
constexpr uint64_t kServerFuzzStranger = (uint64_t{1} << 56) | (uint64_t{1} << 52) | (uint64_t{1} << 32) | 99;

struct SServerFuzzLogic : INetworkServerGameLogic
{
    // Set once the server exists, since the server's constructor takes the logic. OnMessage needs
    // it.
    CNetworkSteamServer* server = nullptr;
    std::set<uint32_t> verified;
    void OnMessage(uint32_t user, const uint8_t*, uint32_t size) override
    {
        // A message must carry at least two bytes and come from an id that both the event history
        // and the server's table know at that moment.
        if (size < 2 || verified.count(user) == 0 || !server->GetClients().Contains(user))
            std::abort();
    }
    void OnConnectionEvent(int32_t kind, uint32_t user, void*) override
    {
        if (user < 2 || user > 65535)
            std::abort();
        // Event 6 adds an id and event 5 takes it out; removing an id that was never added changes
        // nothing.
        if (kind == 6)
            verified.insert(user);
        if (kind == 5)
            verified.erase(user);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Wire, game server and logic are declared before the server, so they outlive it and can still
    // be called from its destructor.
    CServerFuzzNetworking wire;
    CFuzzGameServer gameServer;
    SServerFuzzLogic logic;
    CNetworkSteamServer server(nullptr, &logic, &wire, &gameServer);
    logic.server = &server;
    size_t at = 0;
    uint8_t ticket[1024] = {};
    while (at + 2 <= size)
    {
        const uint8_t op = data[at];
        const uint8_t arg = data[at + 1];
        at += 2;
        switch (op % 6)
        {
        case 0: // a ticket packet from a user
        {
            // Only the first byte varies and the rest stay zero. arg sets both the length and the
            // answer: 4 makes a five-byte ticket whose session begins, 5 a six-byte one that is
            // turned down.
            ticket[0] = arg;
            const auto packet = steam_packets::MakeTicket(ticket, 1 + arg);
            server.HandlePacket(packet.data(), static_cast<uint32_t>(packet.size()), ServerFuzzUser(op >> 3));
            break;
        }
        case 1: // the service's verdict
        {
            ValidateAuthTicketResponse_t response{};
            response.m_SteamID = ServerFuzzUser(op >> 3);
            // Covers the values 0 to 8, of which 0 is Steam's OK.
            response.m_eAuthSessionResponse = static_cast<EAuthSessionResponse>(arg % 9);
            server.OnValidateAuthTicketResponse(&response);
            break;
        }
        case 2: // raw bytes from a user or the stranger
        case 3:
        {
            // A byte can't express more than 255, so 255 stands for 1032. The length is then cut
            // to what is left: arg 200 with 50 bytes remaining gives 50.
            const size_t wanted = arg == 255 ? 1032 : arg;
            const size_t length = wanted < size - at ? wanted : size - at;
            const CSteamID from = (op & 0x80) != 0 ? CSteamID(kServerFuzzStranger) : ServerFuzzUser(op >> 3);
            server.HandlePacket(data + at, static_cast<uint32_t>(length), from);
            at += length;
            break;
        }
        case 4:
            // Ids from 0 to 127 are tried, including 0, 1 and ones nobody holds: arg 5 queues the
            // removal of 2, arg 4 disconnects 2.
            if ((arg & 1) != 0)
                server.QueueClientRemoval(arg >> 1);
            else
                server.DisconnectUser(arg >> 1);
            break;
        case 5:
        {
            uint8_t buffer[4] = {static_cast<uint8_t>(op), arg, 0, 0};
            // The target is 0 to 7, so sends also go to ids that belong to no client.
            server.SendToUser(arg % 8, buffer, 4, (arg & 8) != 0, 0);
            break;
        }
        }
        std::set<uint64_t> ids;
        for (const auto& client : server.GetClients())
        {
            // The table key must match the id stored in the client, and the set of Steam ids makes
            // sure that no user holds two entries.
            if (client.first < 2 || client.first > 65535 || client.first != client.second.m_nClientId ||
                !ids.insert(client.second.m_SteamId.ConvertToUint64()).second)
                std::abort();
            if (!client.second.m_bVerified || logic.verified.count(client.first) == 0)
                std::abort();
        }
        // Each client was found in the verified set above, so equal sizes mean both hold the same
        // ids. A client that left without event 5 would make the set larger and abort.
        if (logic.verified.size() != static_cast<size_t>(server.GetClients().GetCount()) ||
            server.GetPendingTicketCount() > CNetworkSteamServer::kMostPendingTickets)
            std::abort();
    }
    return 0;
}
