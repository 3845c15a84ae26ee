#pragma once
// The game server of a LAN game: an ENet host on the game port that hands out
// client ids from 2 upward, pings its clients every second, tells clients
// where their fellows take direct links, and answers discovery queries on
// the local network.
#include "foundation/A2Map.h"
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
    uint32_t GetNextClientId() const { return m_nNextClientId; }

private:
    void RemoveClient(uint32_t clientId, bool report);
    bool SendControl(platform::EnetPeer* peer, const uint8_t* data, size_t length);

    CNetworkEnet& m_Transport;
    platform::EnetHost* m_pHost = nullptr;
    uint32_t m_nNextClientId = 2;
    A2Map<uint32_t, SClient*> m_Clients;
    SDiscoveryResponder* m_pResponder = nullptr;
    uint32_t m_nLastPingTime = 0;
};
