#pragma once
// The transport over Steam peer-to-peer networking: the client side of a game
// played through the online service. It reaches its game server (usually on
// another player's machine) with peer packets, authenticates with a ticket,
// and owns the host's game server, the match maker and the lobby. Packets
// are taken only from the stored server and from the Steam ids of direct
// links; every other sender's packets are dropped before they are looked at.
#include "foundation/A2Map.h"
#include "net/INetworkBase.h"
#include "platform/SteamApi.h"

#include <cstdint>

class CNetworkSteamLobby;
class CNetworkSteamServer;
class CSteamFragmentReceiver;
class CSteamFragmentSender;

class CNetworkSteam : public INetworkBase
{
public:
    // One direct link to another client: 0 requested from the server, 1 the
    // peer's Steam id is known and greeted, 3 connected (nothing sets 3 yet:
    // all traffic between clients is relayed by the server).
    struct SP2PClient
    {
        CSteamID m_SteamId;
        int32_t m_nState = 0;
    };

    class CServerPing final : public ISteamMatchmakingPingResponse
    {
    public:
        void ServerResponded(gameserveritem_t& server) override;
        void ServerFailedToRespond() override {}
        CNetworkSteam* m_pOwner = nullptr;
    };

    // networking: the peer interface to use instead of SteamNetworking (tests).
    explicit CNetworkSteam(INetworkClientGameLogic* gameLogic, ISteamNetworking* networking = nullptr);
    ~CNetworkSteam() override;

    bool Initialize() override;
    bool Connect(const C2String& address, uint32_t port) override;
    void Disconnect(int32_t reason) override;
    void Update() override;
    bool Send(const uint8_t* block, uint32_t length, bool reliable, int32_t channel) override;
    bool ConnectToPeer(uint32_t userId) override;
    bool RemovePeer(uint32_t userId) override;
    bool SendToPeer(uint32_t userId, const uint8_t* block, uint32_t length, bool reliable, int32_t channel) override;
    bool HasPeer(uint32_t userId, bool requireConnected) override;
    bool OpenServer(const SServerSettings& settings, INetworkServerGameLogic* gameLogic, int32_t flags) override;
    INetworkMatchMaker* CreateMatchMaker(INetworkMatchMakerResponse* response) override;
    bool GetTransportFlagA() override { return true; }
    bool GetTransportFlagB() override { return true; }

    // Greets a game server; when connected already, whether it is to that server.
    bool ConnectToServer(CSteamID server);
    // Connects to the game server of a lobby; false when connected already or
    // the lobby names no server.
    bool JoinLobbyServer(uint64_t lobbyId);
    // A lobby's data value read as a decimal number (0 when missing).
    int32_t GetLobbyDataInt(uint64_t lobbyId, const char* key);
    // Makes the held lobby the one of that id (leaving another); owned here.
    CNetworkSteamLobby* EnterLobby(uint64_t lobbyId);
    void SendAuthTicket();
    // A join that failed before any connection (a refused lobby enter): event 1.
    void ReportConnectionFailure();
    // One incoming packet that the fragment layer did not consume.
    void HandlePacket(const uint8_t* data, uint32_t length, CSteamID sender);
    // A user of the service asks for a session with us (a notification).
    void OnP2PSessionRequest(P2PSessionRequest_t* request);

    // What a lobby invitation does to a running battle: the main core installs
    // a function that leaves the level when the battle core runs.
    using BattleExitHook = void (*)();
    static void SetBattleExitHook(BattleExitHook hook);

    CSteamID GetServerId() const { return m_Server; }
    uint32_t GetOwnClientId() const { return m_nOwnClientId; }
    const A2Map<uint32_t, SP2PClient>& GetLinks() const { return m_Links; }
    CNetworkSteamServer* GetSteamServer() const;

private:
    void OnP2PSessionConnectFail(P2PSessionConnectFail_t* failure);
    void OnGameRichPresenceJoinRequested(GameRichPresenceJoinRequested_t* request);
    void OnSteamServersConnected(SteamServersConnected_t*) {}
    void OnSteamServersDisconnected(SteamServersDisconnected_t*) {}
    void OnSteamServerConnectFailure(SteamServerConnectFailure_t*) {}
    void OnSteamShutdown(SteamShutdown_t* shutdown);
    void OnGameLobbyJoinRequested(GameLobbyJoinRequested_t* request);

    ISteamNetworking* Networking() const;
    bool SendRawTo(CSteamID target, const uint8_t* data, uint32_t length, int32_t sendType, int32_t channel);
    // The link whose Steam id this is, with its client id; null when none.
    SP2PClient* FindLink(CSteamID steamId, uint32_t* clientId);

    CCallback<CNetworkSteam, P2PSessionRequest_t> m_CallbackP2PSessionRequest;
    CCallback<CNetworkSteam, P2PSessionConnectFail_t> m_CallbackP2PSessionConnectFail;
    CCallback<CNetworkSteam, GameRichPresenceJoinRequested_t> m_CallbackRichPresenceJoin;
    CCallback<CNetworkSteam, SteamServersConnected_t> m_CallbackServersConnected;
    CCallback<CNetworkSteam, SteamServersDisconnected_t> m_CallbackServersDisconnected;
    CCallback<CNetworkSteam, SteamServerConnectFailure_t> m_CallbackServerConnectFailure;
    CCallback<CNetworkSteam, SteamShutdown_t> m_CallbackSteamShutdown;
    CCallback<CNetworkSteam, GameLobbyJoinRequested_t> m_CallbackLobbyJoinRequested;
    CServerPing m_ServerPing;
    CSteamID m_Server;
    HAuthTicket m_hTicket = k_HAuthTicketInvalid;
    bool m_bJoinOwnServer = false;
    uint32_t m_nOwnClientId = 0;
    A2Map<uint32_t, SP2PClient> m_Links;
    CSteamFragmentReceiver* m_pFragmentReceiver = nullptr; // owned; no code installs the layer
    CSteamFragmentSender* m_pFragmentSender = nullptr;     // owned; no code installs the layer
    ISteamNetworking* m_pNetworking;
};
