#pragma once
// The game server of a LAN game: an ENet host on the game port that hands out
// client ids (the lowest free one from 2 upward), pings its clients every
// second, tells clients where their fellows take direct links, and answers
// discovery queries on the local network.
//
// A connection is told to the game only once it speaks (a client's first
// packet is its link-port announcement): one that connects and leaves
// without a word costs the game nothing. Each address may open only so many
// connections in a while, so that one stranger cannot keep every slot busy.
#include "foundation/A2Map.h"
#include "net/ClientIdPool.h"
#include "net/CNetworkEnet.h"
#include "net/INetworkServerBase.h"
#include "net/SServerGameInfo.h"
#include "platform/UdpSocket.h"

#include <cstdint>

class CNetworkEnet;

namespace platform
{
struct EnetHost;
struct EnetPeer;
} // namespace platform

class CNetworkEnetServer : public INetworkServerBase
{
public:
    static constexpr uint32_t kPingIntervalMs = 1000;
    static constexpr int32_t kUnmeasuredPing = 999;
    // A kicked client that ignores its kick is dropped after this long.
    static constexpr uint32_t kKickGraceMs = 3000;
    // The id of a user the game knew is given to nobody else for this long:
    // ENet retries a reliable packet until the peer time-out's maximum and
    // then gives the peer up, so by then every block from or about the old
    // user (a relayed block on the other channel, one over a direct link the
    // other clients drop when they hear it left) has arrived or never will.
    // One ping interval more covers the frame in which the server notices.
    static constexpr uint32_t kIdHoldMs = CNetworkEnet::kPeerTimeoutMaximumMs + kPingIntervalMs;
    // A connection that has not spoken by then is reset: an honest client
    // announces its link port as soon as it has its id.
    static constexpr uint32_t kFirstWordMs = 5000;
    // Connections one address may open within one window; the rest are refused.
    static constexpr int32_t kConnectsPerAddress = 8;
    static constexpr uint32_t kConnectWindowMs = 10000;

    CNetworkEnetServer(CNetworkEnet& transport, INetworkServerGameLogic* gameLogic);
    ~CNetworkEnetServer() override;

    bool Start(const SServerSettings& settings) override;
    void Update() override;
    bool SendToUser(uint32_t userId, const uint8_t* block, uint32_t size, bool reliable, int32_t channel) override;
    void DisconnectUser(uint32_t userId) override;
    void Stop() override;
    void SetGameInfo(const SServerGameInfo& info) override;
    int32_t GetPing(uint32_t userId) override;

    void OnPeerConnected(platform::EnetPeer* peer);
    void OnPeerDisconnected(platform::EnetPeer* peer);
    // One received packet, as Update's service hands it on; public so that
    // tests and fuzzing reach the receive path without a network.
    void OnPacket(platform::EnetPeer* peer, const uint8_t* data, uint32_t length);
    void SetDiscoveryEnabled(bool enabled);
    bool FindClientIdByPeer(const platform::EnetPeer* peer, uint32_t& clientId) const;
    bool FindPeerByClientId(uint32_t clientId, platform::EnetPeer*& peer) const;

    struct SClient
    {
        platform::EnetPeer* m_pPeer = nullptr;
        int32_t m_nLinkPort = 0; // 0: takes no direct links
        int32_t m_nPing = kUnmeasuredPing;
        uint32_t m_nKickTime = 0; // when DisconnectUser asked it to leave; 0: not kicked
        bool m_bKicked = false;
        uint32_t m_nConnectTime = 0;
        bool m_bAnnounced = false; // it spoke, and the game heard of it (events 4 and 6)
    };

    // Answers discovery queries from the local network with the published
    // description, at most one datagram per frame.
    struct SDiscoveryResponder
    {
        static constexpr uint32_t kPerSenderIntervalMs = 250;
        static constexpr int32_t kAnswersPerSecond = 20;

        SDiscoveryResponder(CNetworkEnetServer& server, uint16_t port);
        void Poll();
        // Answers one datagram from the sender; false when it is no query or
        // the answer is withheld. Public for tests and fuzzing.
        bool HandleDatagram(const uint8_t* data, size_t length, uint32_t address, uint16_t port);
        void BuildAnswer(uint8_t* answer) const;

        CNetworkEnetServer& m_Server;
        platform::UdpSocket m_Socket;
        SServerGameInfo m_Description;
        A2Map<uint32_t, uint32_t> m_LastAnswerBySender; // address to time
        uint32_t m_nWindowStart = 0;
        int32_t m_nAnswersInWindow = 0;
    };

    const A2Map<uint32_t, SClient*>& GetClients() const { return m_Clients; }
    SDiscoveryResponder* GetResponder() const { return m_pResponder; }
    const CClientIdPool& GetIds() const { return m_Ids; }

private:
    struct SAddressAttempts
    {
        uint32_t m_nWindowStart = 0;
        int32_t m_nCount = 0;
    };

    void RemoveClient(uint32_t clientId, bool report);
    bool SendControl(platform::EnetPeer* peer, const uint8_t* data, size_t length);
    bool TakeAttempt(uint32_t address, uint32_t now);
    // Events 4 and 6 for a connection that just spoke; false when a handler closed the game.
    bool Announce(uint32_t clientId, SClient& client);

    CNetworkEnet& m_Transport;
    platform::EnetHost* m_pHost = nullptr;
    CClientIdPool m_Ids{kIdHoldMs};
    A2Map<uint32_t, SClient*> m_Clients;
    A2Map<uint32_t, SAddressAttempts> m_AttemptsByAddress;
    SDiscoveryResponder* m_pResponder = nullptr;
    uint32_t m_nLastPingTime = 0;
};
