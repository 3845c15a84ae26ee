#pragma once
// A lobby of the online service that stands for a hosted game: its members
// publish their names and readiness as member data; a member that is ready
// while the lobby is starting (whichever came first), or that hears that
// this lobby's game server was set, connects to that server through the
// transport.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "net/INetworkLobbyBase.h"
#include "platform/SteamApi.h"

#include <cstdint>

class CNetworkSteam;

class CNetworkSteamLobby : public INetworkLobbyBase
{
public:
    struct SLobbyMember
    {
        C2String m_Name;
        CSteamID m_Id;
    };

    CNetworkSteamLobby(CNetworkSteam* transport, uint64_t lobbyId);
    ~CNetworkSteamLobby() override = default;

    int32_t GetMemberCount() override;
    C2String& GetMemberValue(C2String& out, int32_t index, int32_t kind) override;
    void ToggleReady() override;
    bool IsActive() override { return m_bActive; }
    void StartGame() override;
    void Leave() override;
    void PublishOwnName() override;
    void Update() override;
    int32_t GetOwnMemberIndex() override;

    uint64_t GetLobbyId() const { return m_nLobbyId; }
    bool HaveMembersChanged() const { return m_bMembersChanged; }

private:
    void OnPersonaStateChange(PersonaStateChange_t* change);
    void OnLobbyDataUpdate(LobbyDataUpdate_t* update);
    void OnLobbyChatUpdate(LobbyChatUpdate_t* update);
    void OnLobbyGameCreated(LobbyGameCreated_t* created);
    void RebuildMembers();
    void JoinGameServer(CSteamID server);
    // Joins the lobby's game server when the lobby is marked starting.
    void JoinIfStarting();

    CCallback<CNetworkSteamLobby, PersonaStateChange_t> m_CallbackPersonaStateChange;
    CCallback<CNetworkSteamLobby, LobbyDataUpdate_t> m_CallbackLobbyDataUpdate;
    CCallback<CNetworkSteamLobby, LobbyChatUpdate_t> m_CallbackLobbyChatUpdate;
    CCallback<CNetworkSteamLobby, LobbyGameCreated_t> m_CallbackLobbyGameCreated;
    uint64_t m_nLobbyId;
    CNetworkSteam* m_pTransport;
    bool m_bMembersChanged = false;
    bool m_bActive = true;
    A2Array<SLobbyMember> m_Members;
};
