#pragma once
// The game server over the online service: it runs on the hosting machine,
// starts a game server in the process, creates the lobby that stands for the
// game, takes remote players by their authentication tickets, gives each an
// id once the service has accepted its ticket (the lowest free one from 2
// upward; a left user's id is held a while before it is given again),
// measures their pings once a second and passes their packets to the host's
// game logic. Until the service's verdict on its ticket a sender is no client:
// a refused ticket costs no id and the game hears nothing of it.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "net/ClientIdPool.h"
#include "net/INetworkServerBase.h"
#include "net/SServerGameInfo.h"
#include "platform/SteamApi.h"

#include <cstdint>

class CNetworkSteam;
class CSteamFragmentReceiver;
class CSteamFragmentSender;

class CNetworkSteamServer : public INetworkServerBase
{
public:
    static constexpr uint16_t kSteamPort = 8766;
    static constexpr uint16_t kQueryPort = 27016;
    static constexpr uint32_t kPingPassMs = 1000;
    static constexpr int32_t kNoPing = 999;
    static constexpr uint32_t kLastClientId = 65535;
    // Blocks between machines name users by these ids: a left user's id waits
    // this long before it is given again, so that nothing still queued from or
    // about the old user (a packet the service holds for a receiver, at most
    // its session time-out of 10 s; one in a receiver's own queue) is taken
    // for the next one. One ping pass more covers the frame that notices.
    static constexpr uint32_t kIdHoldMs = 10000 + kPingPassMs;
    // Tickets awaiting the service's verdict at once; more are refused.
    static constexpr int32_t kMostPendingTickets = 16;
    // Packets read in one frame; the rest wait for the next one.
    static constexpr int32_t kMostPacketsPerFrame = 512;

    struct SUserInfo
    {
        uint32_t m_nClientId = 0;
        CSteamID m_SteamId;
        int32_t m_nPing = kNoPing;
        bool m_bVerified = false; // the service accepted its ticket (event 6)
    };

    // networking and gameServer: the interfaces to use instead of the layer's
    // (tests); null takes the layer's.
    CNetworkSteamServer(CNetworkSteam* transport, INetworkServerGameLogic* gameLogic,
                        ISteamNetworking* networking = nullptr, ISteamGameServer* gameServer = nullptr);
    ~CNetworkSteamServer() override;

    bool Start(const SServerSettings& settings) override;
    void Update() override;
    bool SendToUser(uint32_t userId, const uint8_t* block, uint32_t size, bool reliable, int32_t channel) override;
    void DisconnectUser(uint32_t userId) override;
    void Stop() override;
    void SetGameInfo(const SServerGameInfo& info) override;
    int32_t GetPing(uint32_t userId) override;

    bool GetClientSteamId(uint32_t clientId, CSteamID& steamId) const;
    // Refuses the client's Steam id from now on (while the server object lives).
    void QueueClientRemoval(uint32_t clientId);
    bool FindClientBySteamId(CSteamID steamId, uint32_t& clientId) const;
    CSteamID GetGameServerSteamId() const;
    bool SendPacket(CSteamID target, const uint8_t* data, uint32_t length, int32_t sendType, int32_t channel);
    // One incoming packet that the fragment layer did not consume.
    void HandlePacket(const uint8_t* data, uint32_t length, CSteamID sender);

    // The service's verdict on a ticket (a game-server notification).
    void OnValidateAuthTicketResponse(ValidateAuthTicketResponse_t* response);

    bool IsLoggedOn() const { return m_bLoggedOn; }
    CSteamID GetLobby() const { return m_Lobby; }
    CNetworkSteam* GetTransport() const { return m_pTransport; }
    const A2Map<uint32_t, SUserInfo>& GetClients() const { return m_Clients; }
    const A2Array<uint64_t>& GetRefusedPlayers() const { return m_RefusedPlayers; }
    int32_t GetPendingTicketCount() const { return m_PendingTickets.GetCount(); }

private:
    void OnSteamServersConnected(SteamServersConnected_t*);
    void OnSteamServerConnectFailure(SteamServerConnectFailure_t*);
    void OnSteamServersDisconnected(SteamServersDisconnected_t*);
    void OnPolicyResponse(GSPolicyResponse_t* response);
    void OnP2PSessionRequest(P2PSessionRequest_t* request);
    void OnP2PSessionConnectFail(P2PSessionConnectFail_t* failure);
    void OnLobbyCreated(LobbyCreated_t* result, bool ioFailure);
    void OnLobbyGameCreated(LobbyGameCreated_t* created);

    ISteamNetworking* Networking() const;
    ISteamGameServer* GameServer() const;
    void SendBare(CSteamID target, uint16_t kind);
    void RaiseEvent(int32_t kind, uint32_t clientId, void* data);
    void HandleTicket(CSteamID sender, const uint8_t* ticket, uint32_t length);
    void RemoveClient(uint32_t clientId);
    void DropPendingTicket(CSteamID steamId);
    SUserInfo* FindClient(CSteamID steamId);

    CCallback<CNetworkSteamServer, SteamServersConnected_t, true> m_CallbackServersConnected;
    CCallback<CNetworkSteamServer, SteamServerConnectFailure_t, true> m_CallbackServerConnectFailure;
    CCallback<CNetworkSteamServer, SteamServersDisconnected_t, true> m_CallbackServersDisconnected;
    CCallback<CNetworkSteamServer, GSPolicyResponse_t, true> m_CallbackPolicyResponse;
    CCallback<CNetworkSteamServer, ValidateAuthTicketResponse_t, true> m_CallbackValidateTicket;
    CCallback<CNetworkSteamServer, P2PSessionRequest_t, true> m_CallbackP2PSessionRequest;
    CCallback<CNetworkSteamServer, P2PSessionConnectFail_t, true> m_CallbackP2PSessionConnectFail;
    bool m_bLoggedOn = false;
    bool m_bSecure = false;
    CNetworkSteam* m_pTransport;
    CClientIdPool m_Ids{kIdHoldMs};
    uint32_t m_nLastPingPass = 0;
    A2Map<uint32_t, SUserInfo> m_Clients;
    A2Map<uint64_t, bool> m_PendingTickets; // service users whose ticket awaits the verdict
    A2Array<uint64_t> m_RefusedPlayers;
    SServerGameInfo m_Description;
    CSteamID m_Lobby;
    CCallResult<CNetworkSteamServer, LobbyCreated_t> m_LobbyCreatedResult;
    CCallback<CNetworkSteamServer, LobbyGameCreated_t> m_CallbackLobbyGameCreated;
    CSteamFragmentSender* m_pFragmentSender = nullptr;     // owned; no code installs the layer
    CSteamFragmentReceiver* m_pFragmentReceiver = nullptr; // owned; no code installs the layer
    ISteamNetworking* m_pNetworking;
    ISteamGameServer* m_pGameServer;
};
