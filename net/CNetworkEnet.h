#pragma once
// The transport of games on the local network, over ENet: one client host per
// process with a peer for the link to the game server and peers for direct
// links to other clients. It hosts through CNetworkEnetServer and finds
// games through CNetworkEnetServerBrowser.
//
// Closing never blocks the game thread: the disconnects are sent and flushed
// at once, and the old host is kept in a closing list that Update services
// until its peers are gone or kClosingTimeMs pass. Nor does joining by a host
// name: the name resolves on a thread of its own while the connection waits in
// state 1, and the connect time-out counts the lookup too.
#include "foundation/A2Map.h"
#include "net/INetworkBase.h"
#include "platform/HostNameLookup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
struct EnetHost;
struct EnetPeer;
} // namespace platform

class CNetworkEnet : public INetworkBase
{
public:
    static constexpr uint16_t kDefaultLinkPortBase = 27016;
    static constexpr uint16_t kDefaultDiscoveryPort = 4095;
    static constexpr uint32_t kConnectTimeoutMs = 5000;
    static constexpr uint32_t kLinkTimeoutMs = 5000;
    static constexpr uint32_t kLinkPortCount = 100; // the link ports are the base and the 99 above it
    static constexpr uint32_t kClosingTimeMs = 3000;
    // Every peer of the LAN game (the server's clients, the connection to the
    // server, the direct links) is given up once a reliable packet has gone
    // unanswered this long, so that a copy that died is noticed within a few
    // seconds on every route, as the local service notices it. A live copy
    // whose frames stand still for longer (a level load, a save) keeps its
    // peers: the ENet layer services its hosts meanwhile (EnetLibrary.h).
    static constexpr uint32_t kPeerTimeoutLimit = 32;
    static constexpr uint32_t kPeerTimeoutMinimumMs = 3000;
    static constexpr uint32_t kPeerTimeoutMaximumMs = 5000;
    // Events taken from a host in one frame; a flooding peer's rest waits in
    // ENet for the next frame rather than holding this one.
    static constexpr int32_t kMostEventsPerFrame = 512;

    // The ports are the LAN's fixed ones and names resolve through the system, unless a test gives its own.
    explicit CNetworkEnet(INetworkClientGameLogic* gameLogic, uint16_t linkPortBase = kDefaultLinkPortBase,
                          uint16_t discoveryPort = kDefaultDiscoveryPort,
                          platform::HostNameResolver resolver = platform::ResolveHostNameIPv4);
    ~CNetworkEnet() override;

    bool Initialize() override;
    bool OpenServer(const SServerSettings& settings, INetworkServerGameLogic* gameLogic, int32_t flags) override;
    // Closing the game from inside the server's own update (a handler of its
    // events) stops the server at once and deletes it when the update returns.
    void DestroyServer() override;
    bool Connect(const C2String& address, uint32_t port) override;
    void Disconnect(int32_t reason) override;
    void Update() override;
    bool Send(const uint8_t* block, uint32_t length, bool reliable, int32_t channel) override;
    INetworkMatchMaker* CreateMatchMaker(INetworkMatchMakerResponse* response) override;
    bool GetTransportFlagA() override { return false; }
    bool GetTransportFlagB() override { return true; }
    bool ConnectToPeer(uint32_t userId) override;
    bool RemovePeer(uint32_t userId) override;
    bool SendToPeer(uint32_t userId, const uint8_t* block, uint32_t length, bool reliable,
                    int32_t channel) override;
    bool HasPeer(uint32_t userId, bool requireConnected) override;

    bool IsInitialized() const { return m_bInitialized; }
    uint32_t GetOwnClientId() const { return m_nOwnClientId; }
    int32_t GetLinkPort() const { return m_nLinkPort; }
    uint16_t GetDiscoveryPort() const { return m_DiscoveryPort; }
    platform::EnetPeer* GetServerPeer() const { return m_pServerPeer; }
    bool IsResolving() const { return m_pLookup != nullptr; }

    // Hands a host whose peers were told to disconnect to the closing list.
    void AdoptClosingHost(platform::EnetHost* host, int32_t peerCount);
    // Destroys every closing host at once (after a last flush).
    void DestroyClosingHosts();

    // One received packet, as Update's service hands it on; public so that
    // tests and fuzzing reach the receive path without a network.
    void OnPacket(platform::EnetPeer* peer, const uint8_t* data, uint32_t length);
    // A connection from another host, as the service reports it.
    void OnPeerConnected(platform::EnetPeer* peer, uint32_t data);

    enum ELinkState : int32_t
    {
        kLinkRequested = 0, // the address was asked for, or the link dropped
        kLinkConnecting = 1,
        kLinkUnverified = 2, // an incoming link waiting for the server's word on its address
        kLinkConnected = 3,
    };
    struct SP2PClient
    {
        platform::EnetPeer* m_pPeer = nullptr;
        int32_t m_nState = kLinkRequested;
        uint32_t m_nStartTime = 0; // of the attempt: the request to the server, then the connect
    };
    const A2Map<uint32_t, SP2PClient>& GetLinks() const { return m_Links; }

private:
    void CloseConnection(int32_t reason);
    bool ConnectToClientAddress(uint32_t clientId, const char* address, int32_t port);
    uint32_t FindClientIdByPeer(const platform::EnetPeer* peer) const;
    void Shutdown();
    bool SendControl(platform::EnetPeer* peer, const uint8_t* data, size_t length);
    void DropLink(uint32_t clientId, bool keepEntry);
    // Ends a link's connection: the disconnect is sent before the peer is reset.
    void EndLinkPeer(platform::EnetPeer* peer);
    void OnLinkAddress(const uint8_t* packet);
    void ServiceClosingHosts();
    // Starts the connect to the server once its address is known; false (event 1, state 0) when it cannot start.
    bool ConnectToServer(uint32_t address);
    void FailConnect();
    void FinishLookup();

    platform::EnetHost* m_pHost = nullptr;
    platform::EnetPeer* m_pServerPeer = nullptr;
    A2Map<uint32_t, SP2PClient> m_Links;
    int32_t m_nLinkPort = 0;
    uint32_t m_nOwnClientId = 0;
    uint32_t m_nConnectTime = 0;

    struct SClosingHost
    {
        platform::EnetHost* host;
        int32_t peersLeft;
        uint32_t since;
    };
    std::vector<SClosingHost> m_ClosingHosts;
    bool m_bInServerUpdate = false;
    INetworkServerBase* m_pStoppedServer = nullptr; // closed during its own update
    uint16_t m_LinkPortBase;
    uint16_t m_DiscoveryPort;
    platform::HostNameResolver m_Resolver;
    std::unique_ptr<platform::CHostNameLookup> m_pLookup; // the server's name, while it resolves
    uint16_t m_nServerPort = 0;                           // of the connect under way
};
