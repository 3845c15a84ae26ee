/*
 * Keeps a local copy of one lobby's member list and turns lobby events into a connection to the
 * game server. Data and membership events raise m_bMembersChanged, and the next Update rebuilds
 * m_Members and tells the listener, so a burst of events costs one notice. A join can begin with
 * the player turning ready, with a change of lobby data, or with the service's game-created event;
 * all three end in JoinGameServer. That clears m_bActive, which both event handlers test before
 * joining, so a late event does not connect the player again.
 */
#include "net/CNetworkSteamLobby.h"

#include "net/CNetworkSteam.h"
#include "net/SServerSettings.h"
#include "net/SteamLobbyData.h"
#include "platform/FileSystem.h"

#include <cstring>


// The callbacks register this very object with the service, so it must stay at its address while
// it lives. The member list starts empty and m_bMembersChanged starts false: nothing is listed
// until the first event for this lobby arrives.
CNetworkSteamLobby::CNetworkSteamLobby(CNetworkSteam* transport, uint64_t lobbyId)
    : m_CallbackPersonaStateChange(this, &CNetworkSteamLobby::OnPersonaStateChange),
      m_CallbackLobbyDataUpdate(this, &CNetworkSteamLobby::OnLobbyDataUpdate),
      m_CallbackLobbyChatUpdate(this, &CNetworkSteamLobby::OnLobbyChatUpdate),
      m_CallbackLobbyGameCreated(this, &CNetworkSteamLobby::OnLobbyGameCreated),
      m_nLobbyId(lobbyId),
      m_pTransport(transport)
{
}

int32_t CNetworkSteamLobby::GetMemberCount()
{
    return m_Members.GetCount();
}

// Kind 0 is the cached name, kind 1 the readiness and kind 2 "1" for the lobby owner, else "0".
// Readiness and ownership are asked of the service at each call, so they can be newer than the
// list that the index refers to. An index holds only until the next rebuild.
C2String& CNetworkSteamLobby::GetMemberValue(C2String& out, int32_t index, int32_t kind)
{
    out = C2String();
    // An index outside the list gives empty text.
    if (index < 0 || index >= m_Members.GetCount())
        return out;
    const SLobbyMember& member = m_Members[index];
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    switch (kind)
    {
    case 0:
        out = member.m_Name;
        break;
    case 1:
        if (matchmaking != nullptr)
            out = TextFromUtf8(matchmaking->GetLobbyMemberData(CSteamID(m_nLobbyId), member.m_Id, "isready"));
        break;
    case 2:
        if (matchmaking != nullptr)
            out = C2String(matchmaking->GetLobbyOwner(CSteamID(m_nLobbyId)) == member.m_Id ? u"1" : u"0");
        break;
    default:
        break;
    }
    return out;
}

void CNetworkSteamLobby::RebuildMembers()
{
    // Cleared before the service is asked for, so without the service the list ends up empty
    // rather than stale.
    m_Members.Clear();
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (matchmaking == nullptr)
        return;
    const CSteamID lobby(m_nLobbyId);
    const int count = matchmaking->GetNumLobbyMembers(lobby);
    for (int i = 0; i < count; ++i)
    {
        const CSteamID id = matchmaking->GetLobbyMemberByIndex(lobby, i);
        m_Members.Add(SLobbyMember{TextFromUtf8(matchmaking->GetLobbyMemberData(lobby, id, "name")), id});
    }
}

void CNetworkSteamLobby::Update()
{
    if (!m_bMembersChanged)
        return;
    RebuildMembers();
    // Lowered before the listener runs: if the listener toggles readiness, the flag it raises
    // survives and the next Update reports that change too.
    m_bMembersChanged = false;
    if (m_pListener != nullptr)
        m_pListener->OnMembersChanged();
}

void CNetworkSteamLobby::JoinGameServer(CSteamID server)
{
    // An invalid id leaves m_bActive set, so a later event can still bring the player into the
    // game.
    if (!server.IsValid())
        return;
    m_pTransport->ConnectToServer(server);
    m_bActive = false;
    if (m_pListener != nullptr)
        m_pListener->OnGameServerJoined();
}

void CNetworkSteamLobby::ToggleReady()
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    ISteamUser* user = SteamUser();
    if (matchmaking == nullptr || user == nullptr)
        return;
    const CSteamID lobby(m_nLobbyId);
    const char* value = matchmaking->GetLobbyMemberData(lobby, user->GetSteamID(), "isready");
    if (value == nullptr)
        return;
    // A member that has not set the key yet has empty text here, which counts as not ready, so the
    // first toggle writes "1".
    if (std::strcmp(value, "1") == 0)
        matchmaking->SetLobbyMemberData(lobby, "isready", "0");
    else
    {
        matchmaking->SetLobbyMemberData(lobby, "isready", "1");
        // Covers the lobby that was marked starting before this player got ready; no further event
        // need come for it.
        JoinIfStarting();
    }
    m_bMembersChanged = true;
}

void CNetworkSteamLobby::JoinIfStarting()
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (matchmaking == nullptr)
        return;
    const char* starting = matchmaking->GetLobbyData(CSteamID(m_nLobbyId), "starting");
    if (starting == nullptr || std::strcmp(starting, "1") != 0)
        return;
    uint32 ip = 0;
    uint16 port = 0;
    CSteamID server;
    // The mark alone is not enough: StartGame writes it before a server exists. Until the lobby
    // has a game server this call fails and nothing is joined.
    if (matchmaking->GetLobbyGameServer(CSteamID(m_nLobbyId), &ip, &port, &server))
        JoinGameServer(server);
}

void CNetworkSteamLobby::StartGame()
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (matchmaking == nullptr)
        return;
    const CSteamID lobby(m_nLobbyId);
    // Marked before the server opens. Members that react at once find no game server yet and wait
    // for a later event.
    matchmaking->SetLobbyData(lobby, "starting", "1");
    SServerSettings settings;
    settings.m_GamePort = ReadLobbyNumber(matchmaking->GetLobbyData(lobby, "port"));
    // The player limit comes from the lobby's member limit, while port and name come from the
    // lobby's data, which must be written before this runs.
    settings.m_MaxPlayers = matchmaking->GetLobbyMemberLimit(lobby);
    settings.m_GameName = TextFromUtf8(matchmaking->GetLobbyData(lobby, "name"));
    settings.m_Password = 0;
    settings.m_Public = true;
    settings.m_LevelLimitLow = -1;
    settings.m_LevelLimitHigh = -1;
    m_pTransport->OpenServer(settings, nullptr, 1);
}

void CNetworkSteamLobby::Leave()
{
    if (ISteamMatchmaking* matchmaking = SteamMatchmaking())
        matchmaking->LeaveLobby(CSteamID(m_nLobbyId));
    // Cleared even when the service is gone, so that events still on their way for this lobby
    // cannot start a join.
    m_bActive = false;
}

// RebuildMembers takes names from this member data and not from the friends interface, so a player
// who skips this call shows up without a name.
void CNetworkSteamLobby::PublishOwnName()
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    ISteamFriends* friends = SteamFriends();
    if (matchmaking == nullptr || friends == nullptr)
        return;
    const char* name = friends->GetPersonaName();
    matchmaking->SetLobbyMemberData(CSteamID(m_nLobbyId), "name", name != nullptr ? name : "");
}

int32_t CNetworkSteamLobby::GetOwnMemberIndex()
{
    ISteamUser* user = SteamUser();
    if (user == nullptr)
        return -1;
    const CSteamID own = user->GetSteamID();
    for (int32_t i = 0; i < m_Members.GetCount(); ++i)
        if (m_Members[i].m_Id == own)
            return i;
    // Also the answer before the first rebuild, when the list is still empty.
    return -1;
}

// Refreshes the cached name in place without raising m_bMembersChanged. The text comes from the
// member data, so it changes only if that player has published the new name.
void CNetworkSteamLobby::OnPersonaStateChange(PersonaStateChange_t* change)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    ISteamFriends* friends = SteamFriends();
    const CSteamID user(change->m_ulSteamID);
    if (matchmaking == nullptr || friends == nullptr || !friends->IsUserInSource(user, CSteamID(m_nLobbyId)))
        return;
    for (SLobbyMember& member : m_Members)
        if (member.m_Id == user)
            member.m_Name = TextFromUtf8(matchmaking->GetLobbyMemberData(CSteamID(m_nLobbyId), user, "name"));
}

void CNetworkSteamLobby::OnLobbyDataUpdate(LobbyDataUpdate_t* update)
{
    if (update->m_ulSteamIDLobby != m_nLobbyId)
        return;
    m_bMembersChanged = true;
    // The host records its game server and marks the lobby starting in two
    // steps: a member that entered between them heard of neither, and its
    // ready toggle found the lobby not yet starting. A ready member joins
    // when the mark comes (once: the join leaves the lobby inactive).
    if (!m_bActive)
        return;
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    ISteamUser* user = SteamUser();
    if (matchmaking == nullptr || user == nullptr)
        return;
    const char* ready = matchmaking->GetLobbyMemberData(CSteamID(m_nLobbyId), user->GetSteamID(), "isready");
    if (ready != nullptr && std::strcmp(ready, "1") == 0)
        JoinIfStarting();
}

void CNetworkSteamLobby::OnLobbyChatUpdate(LobbyChatUpdate_t* update)
{
    if (update->m_ulSteamIDLobby != m_nLobbyId)
        return;
    // Raised although the list is rebuilt right here: the rebuild keeps indexes current at once,
    // while the flag makes the next Update notify the listener.
    m_bMembersChanged = true;
    RebuildMembers();
}

void CNetworkSteamLobby::OnLobbyGameCreated(LobbyGameCreated_t* created)
{
    // Only this lobby's game, and only while we are in it: a lobby left
    // behind must not pull the player into its game.
    if (created->m_ulSteamIDLobby != m_nLobbyId || !m_bActive)
        return;
    JoinGameServer(CSteamID(created->m_ulSteamIDGameServer));
}
