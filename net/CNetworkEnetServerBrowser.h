#pragma once
// Finds LAN games: a query broadcast to every local subnet (and the loopback
// one), and the answers of the servers' discovery responders, gathered until
// kAnswerWindowMs pass without a new one.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "net/INetworkMatchMaker.h"
#include "net/SServerGameInfo.h"
#include "platform/UdpSocket.h"

#include <cstdint>

class CNetworkEnet;

class CNetworkEnetServerBrowser : public INetworkMatchMaker
{
public:
    static constexpr uint32_t kAnswerWindowMs = 2000;
    // Answers that come later than this after the query belong to no search.
    static constexpr uint32_t kAnswerLifetimeMs = 5000;
    static constexpr int32_t kMostDatagramsPerUpdate = 64;

    CNetworkEnetServerBrowser(CNetworkEnet& transport, INetworkMatchMakerResponse* response);

    void Update() override;
    void RequestServerList(int32_t filter) override;
    int32_t GetServerCount() override { return m_Games.GetCount(); }
    bool GetServer(int32_t index, SServerGameInfo& info) override;
    bool JoinServer(int32_t index) override;
    void Stop() override {}

    struct SServer
    {
        C2String m_Address; // dotted IPv4 text
        int32_t m_nPort = 0;
        int32_t m_nPing = 0;
        SServerGameInfo m_Description;
    };
    const A2Array<SServer>& GetGames() const { return m_Games; }
    bool IsSearching() const { return m_bSearching; }
    uint16_t GetLocalPort() const { return m_Socket.GetLocalPort(); }

    // One datagram as Update reads it; public for tests and fuzzing. False
    // when it is not an answer to the current search.
    bool HandleDatagram(const uint8_t* data, size_t length, uint32_t address);
    // Where the query goes: the directed broadcast of every up interface and
    // of the loopback network, once each.
    static A2Array<uint32_t> CollectBroadcastAddresses(const std::vector<platform::SIPv4Interface>& interfaces);

private:
    platform::UdpSocket m_Socket;
    uint32_t m_nLastAnswerTime = 0;
    bool m_bSearching = false;
    A2Array<SServer> m_Games;
    CNetworkEnet& m_Transport;
    uint32_t m_nQueryTime = 0;
    bool m_bQueried = false;
};
