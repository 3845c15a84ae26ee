// Discovery datagrams from anyone on the network, into the responder of a LAN
// game and into a search's answer reader: any bytes are answered or listed
// only as the records allow, and the list never holds one game twice.
#include "net/CNetworkEnetServer.h"
#include "net/CNetworkEnetServerBrowser.h"
#include "tests/fuzz/LanFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LanFuzzClock();
    static SLanFuzzClientLogic logic;
    static SLanFuzzServerLogic serverLogic;
    static CNetworkEnet transport(&logic, LanFuzzFreePort(), LanFuzzFreePort());
    static CNetworkEnetServer server(transport, &serverLogic);
    server.SetDiscoveryEnabled(true);
    CNetworkEnetServerBrowser browser(transport, nullptr);
    browser.RequestServerList(0);

    // The answer goes back to the discard port of the loopback.
    server.GetResponder()->HandleDatagram(data, size, 0x7F000001, 9);
    const uint32_t sender = size > 0 ? 0x7F000000u + data[0] : 0x7F000001u;
    browser.HandleDatagram(data, size, sender);
    browser.HandleDatagram(data, size, sender);
    if (browser.GetServerCount() > 1)
        std::abort();
    SServerGameInfo info;
    if (browser.GetServerCount() == 1 &&
        (!browser.GetServer(0, info) || info.m_GameName.GetLength() > 256 || info.m_Map.GetLength() > 80))
        std::abort();
    return 0;
}
