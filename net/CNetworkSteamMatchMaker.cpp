/*
 * Searches for lobbies, keeps the found ones as a list of game descriptions, and enters a chosen
 * one. Requests to the service are asynchronous: RequestServerList and JoinLobby only start a
 * call, and the handlers bound to it fill m_Lobbies or hand the entered lobby to the response
 * object. Update asks for fresh data of listed lobbies at intervals, and OnLobbyDataUpdate writes
 * the answers into their entries. Callers address games by position in m_Lobbies, so a position is
 * good only until the list is replaced or an entry is removed.
 */
#include "net/CNetworkSteamMatchMaker.h"

#include "net/CNetworkSteam.h"
#include "net/CNetworkSteamLobby.h"
#include "net/SteamLobbyData.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"

#include <string>


CNetworkSteamMatchMaker::CNetworkSteamMatchMaker(INetworkMatchMakerResponse* response, CNetworkSteam* transport)
    : INetworkMatchMaker(response),
      m_CallbackLobbyDataUpdate(this, &CNetworkSteamMatchMaker::OnLobbyDataUpdate),
      m_pTransport(transport)
{
}

// The pending calls are cancelled so that no answer can reach this object once it is gone.
CNetworkSteamMatchMaker::~CNetworkSteamMatchMaker()
{
    m_Lobbies.Clear();
    m_LobbyListResult.Cancel();
    m_LobbyEnterResult.Cancel();
    m_LobbyCreatedResult.Cancel();
}

void CNetworkSteamMatchMaker::Update()
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (matchmaking == nullptr)
        return;
    const uint32_t now = platform::TimeGetTime();
    // The unsigned difference stays right when the clock wraps: a last request at 4294967000 and a
    // clock of 5000 give 5296, which is over 5000, so data is requested. A difference of exactly
    // 5000 still waits.
    for (SLobby& lobby : m_Lobbies)
        if (now - lobby.m_nLastDataRequest > kRefreshMs)
        {
            matchmaking->RequestLobbyData(CSteamID(lobby.m_nLobbyId));
            // Stamped when asking, not when the answer comes, so a slow answer does not cause a
            // request in every frame.
            lobby.m_nLastDataRequest = now;
        }
}

void CNetworkSteamMatchMaker::RequestServerList(int32_t filter)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (matchmaking == nullptr)
        return;
    // Filters 0, 1 and 2 widen the search step by step; any other value searches worldwide.
    ELobbyDistanceFilter distance = k_ELobbyDistanceFilterWorldwide;
    if (filter == 0)
        distance = k_ELobbyDistanceFilterClose;
    else if (filter == 1)
        distance = k_ELobbyDistanceFilterDefault;
    else if (filter == 2)
        distance = k_ELobbyDistanceFilterFar;
    // The service applies a filter to the next list request, so it has to be added before
    // RequestLobbyList.
    matchmaking->AddRequestLobbyListDistanceFilter(distance);
    const SteamAPICall_t call = matchmaking->RequestLobbyList();
    // The answer to an older search is dropped, so it cannot overwrite the list of the newer one.
    // If the new call is invalid, no handler runs and the present list stays.
    m_LobbyListResult.Cancel();
    if (call != k_uAPICallInvalid)
        m_LobbyListResult.Set(call, this, &CNetworkSteamMatchMaker::OnLobbyMatchList);
}

int32_t CNetworkSteamMatchMaker::GetServerCount()
{
    return m_Lobbies.GetCount();
}

// Hands out a copy, which later updates do not touch. On a bad index info is left as it was.
bool CNetworkSteamMatchMaker::GetServer(int32_t index, SServerGameInfo& info)
{
    if (index < 0 || index >= m_Lobbies.GetCount())
        return false;
    info = m_Lobbies[index].m_Description;
    return true;
}

// True means the index was good, not that the lobby was entered; success or refusal comes later
// through OnLobbyEnter.
bool CNetworkSteamMatchMaker::JoinServer(int32_t index)
{
    if (index < 0 || index >= m_Lobbies.GetCount())
        return false;
    JoinLobby(m_Lobbies[index].m_nLobbyId);
    return true;
}

void CNetworkSteamMatchMaker::JoinLobby(uint64_t lobbyId)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (matchmaking == nullptr)
        return;
    const SteamAPICall_t call = matchmaking->JoinLobby(CSteamID(lobbyId));
    m_LobbyEnterResult.Cancel();
    if (call != k_uAPICallInvalid)
        m_LobbyEnterResult.Set(call, this, &CNetworkSteamMatchMaker::OnLobbyEnter);
}

void CNetworkSteamMatchMaker::FillDescription(uint64_t lobbyId, SServerGameInfo& description)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (matchmaking == nullptr)
        return;
    const CSteamID lobby(lobbyId);
    // The lambda holds matchmaking and lobby by reference, which is fine because it is used only
    // within this call.
    FillDescriptionFrom([&](const char* key) { return matchmaking->GetLobbyData(lobby, key); },
                        matchmaking->GetNumLobbyMembers(lobby), description);
}

// The keys must match those CNetworkSteamServer::SetGameInfo writes. m_GameName is left alone, so
// the caller has to set it.
void CNetworkSteamMatchMaker::FillDescriptionFrom(const std::function<const char*(const char*)>& value,
                                                  int32_t players, SServerGameInfo& description)
{
    auto number = [&](const char* key) { return ReadLobbyNumber(value(key)); };
    description.m_PlayerCount = players;
    description.m_MaxPlayers = number("max_player_count");
    description.m_Map = TextFromUtf8(value("map"));
    description.m_GameMode = number("game_mode");
    description.m_Level = number("level");
    description.m_Difficulty = number("difficulty");
    // Flags travel as numbers: "1" reads as true, and "0" or any other number as false.
    description.m_Safety = number("safety") == 1;
    description.m_LevelLimitLow = number("levellimit_low");
    description.m_LevelLimitHigh = number("levellimit_high");
    description.m_AdvanceLevel = number("advance_level");
    description.m_Hardcore = number("hardcore") == 1;
    description.m_Password = number("password") == 1;
    description.m_Region = TextFromUtf8(value("region"));
}

void CNetworkSteamMatchMaker::OnLobbyMatchList(LobbyMatchList_t* list, bool ioFailure)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    // Emptied before the outcome is looked at: a failed search leaves an empty list, and the
    // response object is told in either case.
    m_Lobbies.Clear();
    if (!ioFailure && matchmaking != nullptr)
    {
        const uint32_t now = platform::TimeGetTime();
        for (uint32_t i = 0; i < list->m_nLobbiesMatching; ++i)
        {
            const CSteamID id = matchmaking->GetLobbyByIndex(static_cast<int>(i));
            if (!id.IsValid())
                break; // past the end of the list the layer holds
            SLobby entry;
            entry.m_nLobbyId = id.ConvertToUint64();
            const char* name = matchmaking->GetLobbyData(id, "name");
            // Without a name the lobby's data has not reached this machine, or none was set. The
            // data is requested and the lobby left out; OnLobbyDataUpdate does not add entries, so
            // it can appear only with a later search.
            if (name == nullptr || name[0] == '\0')
            {
                matchmaking->RequestLobbyData(id);
                continue;
            }
            entry.m_Description.m_GameName = TextFromUtf8(name);
            FillDescription(entry.m_nLobbyId, entry.m_Description);
            // Its data was just read, so Update waits a full interval before asking again.
            entry.m_nLastDataRequest = now;
            m_Lobbies.Add(entry);
        }
    }
    m_pResponse->OnServerListChanged();
}

// The event also comes for lobbies that are not listed here, and those match no entry. A listed
// one gets its description refilled, apart from the name taken at search time.
void CNetworkSteamMatchMaker::OnLobbyDataUpdate(LobbyDataUpdate_t* update)
{
    for (int32_t i = 0; i < m_Lobbies.GetCount(); ++i)
    {
        if (m_Lobbies[i].m_nLobbyId != update->m_ulSteamIDLobby)
            continue;
        // A failed update removes the entry, and the ones behind it move down: with three entries,
        // removing index 1 turns index 2 into 1. The loop returns right after, so it does not go
        // on over shifted indexes.
        if (update->m_bSuccess != 0)
            FillDescription(m_Lobbies[i].m_nLobbyId, m_Lobbies[i].m_Description);
        else
            m_Lobbies.RemoveAt(i);
        m_pResponse->OnServerUpdated();
        return;
    }
}

void CNetworkSteamMatchMaker::OnLobbyEnter(LobbyEnter_t* enter, bool ioFailure)
{
    // A refused enter makes no lobby: the connecting window hears the refusal.
    if (ioFailure || enter->m_EChatRoomEnterResponse != k_EChatRoomEnterResponseSuccess)
    {
        m_pTransport->ReportConnectionFailure();
        return;
    }
    CNetworkSteamLobby* lobby = m_pTransport->EnterLobby(enter->m_ulSteamIDLobby);
    // The name is published before the response object sees the lobby, so it is already set when
    // the lobby is first shown.
    lobby->PublishOwnName();
    m_pResponse->OnLobbyEntered(lobby);
}

void CNetworkSteamMatchMaker::OnLobbyCreated(LobbyCreated_t* created, bool ioFailure)
{
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (ioFailure || created->m_eResult != k_EResultOK || matchmaking == nullptr)
    {
        m_pResponse->OnLobbyCreateFailed();
        return;
    }
    const CSteamID lobbyId(created->m_ulSteamIDLobby);
    const C2String& name = m_CreationParameters.m_GameName;
    const std::string utf8 = platform::Utf16ToUtf8(std::u16string_view(name.GetBuffer(), static_cast<size_t>(name.GetLength())));
    matchmaking->SetLobbyData(lobbyId, "name", utf8.c_str());
    matchmaking->SetLobbyData(lobbyId, "port", std::to_string(m_CreationParameters.m_GamePort).c_str());
    matchmaking->SetLobbyData(lobbyId, "max_player_count", std::to_string(m_CreationParameters.m_MaxPlayers).c_str());
    matchmaking->SetLobbyData(lobbyId, "levellimit_low", std::to_string(m_CreationParameters.m_LevelLimitLow).c_str());
    matchmaking->SetLobbyData(lobbyId, "levellimit_high", std::to_string(m_CreationParameters.m_LevelLimitHigh).c_str());
    matchmaking->SetLobbyData(lobbyId, "password", m_CreationParameters.m_Password != 0 ? "1" : "0");
    CNetworkSteamLobby* lobby = m_pTransport->EnterLobby(created->m_ulSteamIDLobby);
    lobby->PublishOwnName();
    m_pResponse->OnLobbyEntered(lobby);
}
