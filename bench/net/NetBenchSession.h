/*
 * Sets up a complete LAN game inside one process for the benchmarks to send through. The session's
 * constructor opens the server on the host, then connects the clients one after another, updating
 * both ends by hand until each is connected. Messages end in the counting logics, whose totals
 * tell a benchmark when its traffic has arrived. The constructor reports failure only through ok,
 * so check that before using the session.
 */
#pragma once
// The LAN transport's loopback pair (a hosting transport and its clients) and
// the counting game logics, shared by the network benchmarks: the Steam
// transport is measured against this same pair.
#include "net/CNetworkEnet.h"
#include "net/INetworkClientGameLogic.h"
#include "net/INetworkServerGameLogic.h"
#include "net/SServerSettings.h"
#include "platform/Clock.h"
#include "platform/UdpSocket.h"

#include <cstdint>
#include <memory>
#include <vector>

constexpr size_t kNetBenchBlockSize = 200;

inline uint16_t NetBenchFreePort()
{
    platform::UdpSocket probe;
    return probe.Open(0x7F000001, 0, false, false) ? probe.GetLocalPort() : 0;
}

inline std::vector<uint8_t> NetBenchBlock(size_t size = kNetBenchBlockSize)
{
    std::vector<uint8_t> block(size, 0x5A);
    // The size must be at least 2 to hold the id, which is stored low byte first: 245 + 1 * 256 =
    // 501.
    block[0] = 0xF5; // a game message id, 501
    block[1] = 0x01;
    return block;
}

struct SNetBenchClientLogic : INetworkClientGameLogic
{
    void OnMessage(uint32_t, const uint8_t*, uint32_t) override { ++received; }
    void OnConnectionEvent(int32_t, uint64_t) override {}
    void OnGameEnd() override {}
    int64_t received = 0;
};

struct SNetBenchServerLogic : INetworkServerGameLogic
{
    void OnMessage(uint32_t user, const uint8_t*, uint32_t size) override
    {
        ++received;
        receivedBytes += size;
        lastSender = user;
    }
    void OnConnectionEvent(int32_t, uint32_t, void*) override {}
    int64_t received = 0;
    int64_t receivedBytes = 0;
    uint32_t lastSender = 0;
};

// A hosting transport and its clients, connected on loopback.
struct SNetBenchSession
{
    explicit SNetBenchSession(int32_t clientCount)
    {
        host = std::make_unique<CNetworkEnet>(&hostLogic, NetBenchFreePort(), NetBenchFreePort());
        host->Initialize();
        SServerSettings settings;
        settings.m_GamePort = NetBenchFreePort();
        settings.m_MaxPlayers = clientCount;
        ok = host->OpenServer(settings, &serverLogic, 0);
        for (int32_t i = 0; i < clientCount && ok; ++i)
        {
            clients.push_back(std::make_unique<CNetworkEnet>(&clientLogic, NetBenchFreePort(), NetBenchFreePort()));
            CNetworkEnet& client = *clients.back();
            client.Initialize();
            ok = client.Connect(C2String(u"127.0.0.1"), static_cast<uint32_t>(settings.m_GamePort));
            // The handshake needs both ends updated in turn; 5000 waits of 1 ms give each client
            // about five seconds or more.
            for (int32_t wait = 0; wait < 5000 && ok && client.m_nConnectionState != 3; ++wait)
            {
                host->Update();
                client.Update();
                platform::Sleep(1);
            }
            ok = ok && client.m_nConnectionState == 3;
        }
    }

    // The logics are declared before the transports that are given pointers to them, so they are
    // destroyed after them.
    SNetBenchClientLogic hostLogic;
    SNetBenchClientLogic clientLogic;
    SNetBenchServerLogic serverLogic;
    std::unique_ptr<CNetworkEnet> host;
    std::vector<std::unique_ptr<CNetworkEnet>> clients;
    bool ok = false;
};
