// Packets as a LAN client receives them, from its server, from a peer that
// opened a direct link, and from a stranger: a sequence of records
// {source, length, bytes}. After each, the client's state stays one it can be
// in, and nothing but game blocks reaches the game logic.
#include "tests/fuzz/LanFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LanFuzzClock();
    if (size < 1)
        return 0;
    SLanFuzzClientLogic logic;
    CNetworkEnet client(&logic, LanFuzzFreePort(), LanFuzzFreePort());
    if (!client.Initialize())
        return 0;
    const uint16_t serverPort = LanFuzzFreePort();
    platform::EnetHost* server = platform::EnetCreateHost(true, serverPort, 4, 2);
    if (server == nullptr || !client.Connect(C2String(u"127.0.0.1"), serverPort))
    {
        platform::EnetDestroyHost(server);
        return 0;
    }
    platform::EnetPeer* toClient = nullptr;
    for (int32_t i = 0; i < 2000 && toClient == nullptr; ++i)
    {
        client.Update();
        toClient = LanFuzzService(server);
    }
    // The first byte's low bit: start the sequence already admitted, with an
    // incoming direct link from client 5 waiting for verification.
    if ((data[0] & 1) != 0 && toClient != nullptr)
    {
        const uint8_t accept[] = {0, 0, 0, 0, 2, 0, 0, 0};
        client.OnPacket(client.GetServerPeer(), accept, sizeof(accept));
        const bool linking =
            platform::EnetConnect(server, "127.0.0.1", static_cast<uint16_t>(client.GetLinkPort()), 2, 5) != nullptr;
        for (int32_t i = 0; i < 2000 && linking && !client.GetLinks().Contains(5); ++i)
        {
            LanFuzzService(server);
            client.Update();
        }
    }
    // A real peer of another host, as a stranger's packets come from one: the
    // client may read its address to name it.
    platform::EnetPeer* stranger = platform::EnetConnect(server, "127.0.0.1", LanFuzzFreePort(), 2, 0);
    size_t at = 1;
    while (at + 2 <= size)
    {
        const uint8_t source = data[at] % 3;
        const size_t length = data[at + 1] < size - at - 2 ? data[at + 1] : size - at - 2;
        const uint8_t* bytes = data + at + 2;
        at += 2 + length;
        platform::EnetPeer* from = stranger;
        if (source == 0)
            from = client.GetServerPeer();
        else if (source == 1)
            from = client.GetLinks().Contains(5) ? client.GetLinks().Get(5).m_pPeer : nullptr;
        if (from == nullptr)
            continue;
        client.OnPacket(from, bytes, static_cast<uint32_t>(length));

        const int32_t state = client.m_nConnectionState;
        if (state != 0 && state != 1 && state != 3)
            std::abort();
        if (state == 0 && (!client.GetLinks().IsEmpty() || client.GetServerPeer() != nullptr))
            std::abort();
        if (state == 3 && (client.GetOwnClientId() < 2 || client.GetOwnClientId() > 65535))
            std::abort();
        for (const auto& link : client.GetLinks())
            if (link.second.m_nState < 0 || link.second.m_nState > 3 ||
                (link.second.m_nState != 0 && link.second.m_pPeer == nullptr))
                std::abort();
    }
    client.DestroyClosingHosts();
    platform::EnetDestroyHost(server);
    return 0;
}
