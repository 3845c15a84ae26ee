#pragma once
// Loopback set-ups for the LAN transport's fuzz targets: the receive paths
// are fed from real ENet peers, so that whatever the transport sends back
// has somewhere to go. Our timers stand still on a stepped clock.
#include "net/CNetworkEnet.h"
#include "net/INetworkClientGameLogic.h"
#include "net/INetworkServerGameLogic.h"
#include "platform/Clock.h"
#include "platform/EnetLibrary.h"
#include "platform/UdpSocket.h"

#include <cstdint>

struct SLanFuzzClientLogic : INetworkClientGameLogic
{
    void OnMessage(uint32_t, const uint8_t* block, uint32_t length) override
    {
        // Control packets never reach the game.
        if (length < 2 || (block[0] | (block[1] << 8)) < 9)
            __builtin_trap();
    }
    void OnConnectionEvent(int32_t, uint64_t) override {}
    void OnGameEnd() override {}
};

struct SLanFuzzServerLogic : INetworkServerGameLogic
{
    void OnMessage(uint32_t user, const uint8_t* block, uint32_t size) override
    {
        if (user < 2 || size < 2 || (block[0] | (block[1] << 8)) < 9)
            __builtin_trap();
    }
    void OnConnectionEvent(int32_t, uint32_t, void*) override {}
};

inline uint16_t LanFuzzFreePort()
{
    platform::UdpSocket probe;
    return probe.Open(0x7F000001, 0, false, false) ? probe.GetLocalPort() : 0;
}

inline platform::ClockSource& LanFuzzClock()
{
    static platform::SteppedClock clock(1000000);
    platform::SetClockSource(&clock);
    return clock;
}

// Services the raw host once; returns the last peer that connected to it.
inline platform::EnetPeer* LanFuzzService(platform::EnetHost* host)
{
    platform::EnetPeer* connected = nullptr;
    platform::EnetEvent event;
    while (platform::EnetService(host, event, 0) > 0)
        if (event.type == platform::EnetEventType::Connect)
            connected = event.peer;
    return connected;
}
