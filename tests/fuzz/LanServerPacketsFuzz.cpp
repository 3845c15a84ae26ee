// Packets as the LAN game server receives them, from its listed client and
// from a peer it does not list: records {source, length, bytes}. After each,
// the client list and what the game logic heard stay sound.
#include "net/CNetworkEnetServer.h"
#include "net/SServerSettings.h"
#include "tests/fuzz/LanFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Opens a game server on the loopback, connects one raw ENet peer to it, then hands each record
// straight to the server's OnPacket instead of sending it. The handshake comes first, because the
// listed peer is looked up by client id 2. The logic object traps on bad blocks or users, and the
// loop aborts on a bad client list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LanFuzzClock();
    SLanFuzzClientLogic hostLogic;
    SLanFuzzServerLogic serverLogic;
    CNetworkEnet host(&hostLogic, LanFuzzFreePort(), LanFuzzFreePort());
    if (!host.Initialize())
        return 0;
    SServerSettings settings;
    settings.m_GamePort = LanFuzzFreePort();
    if (!host.OpenServer(settings, &serverLogic, 0))
        return 0;
    auto* server = static_cast<CNetworkEnetServer*>(host.m_pServer);
    platform::EnetHost* client = platform::EnetCreateHost(false, 0, 1, 2);
    if (client == nullptr)
        return 0;
    platform::EnetConnect(client, "127.0.0.1", static_cast<uint16_t>(settings.m_GamePort), 2, 0);
    // Both ends are serviced in turn, as the handshake needs each to answer; the bound ends the
    // wait if no client gets listed.
    for (int32_t i = 0; i < 2000 && server->GetClients().IsEmpty(); ++i)
    {
        LanFuzzService(client);
        host.Update();
    }
    platform::EnetPeer* listed = nullptr;
    server->FindPeerByClientId(2, listed);
    auto* stranger = reinterpret_cast<platform::EnetPeer*>(uintptr_t{0x1000}); // never dereferenced

    size_t at = 0;
    while (at + 2 <= size)
    {
        const bool fromListed = (data[at] & 1) == 0;
        // A length beyond the input is cut to what is left: with 5 bytes, at 0 and a length byte
        // of 200, it is 3. The loop condition keeps the subtraction from wrapping.
        const size_t length = data[at + 1] < size - at - 2 ? data[at + 1] : size - at - 2;
        const uint8_t* bytes = data + at + 2;
        at += 2 + length;
        platform::EnetPeer* from = fromListed ? listed : stranger;
        if (from == nullptr)
            continue;
        server->OnPacket(from, bytes, static_cast<uint32_t>(length));
        // An empty list passes, since a packet may end the client's listing.
        if (server->GetClients().GetCount() > 1)
            std::abort();
        for (const auto& entry : server->GetClients())
            if (entry.first != 2 || entry.second->m_nLinkPort < 0 || entry.second->m_nLinkPort > 65535)
                std::abort();
    }
    host.DestroyServer();
    host.DestroyClosingHosts();
    platform::EnetDestroyHost(client);
    return 0;
}
