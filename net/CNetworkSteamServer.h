#pragma once
// The game server over the online service: it runs on the hosting machine,
// starts a game server in the process, creates the lobby that stands for the
// game, takes remote players by their authentication tickets, gives each an
// id (2 upwards, not reused until it stops), measures their pings once a
// second and passes their packets to the host's game logic. Until the
// service's verdict on its ticket a client may send only the ticket and pongs.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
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
    uint32_t m_nNextClientId = 2;
    uint32_t m_nLastPingPass = 0;
    A2Map<uint32_t, SUserInfo> m_Clients;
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
