#pragma once
// The search for hosted games over the service's lobby lists: lobbies of
// this game within a distance, each read into a game description, kept
// fresh while the game list shows them; entering one hands it to the list
// window as the transport's lobby.
#include "foundation/A2Array.h"
#include "net/INetworkMatchMaker.h"
#include "net/SServerGameInfo.h"
#include "net/SServerSettings.h"
#include "platform/SteamApi.h"

#include <cstdint>
#include <functional>

class CNetworkSteam;

class CNetworkSteamMatchMaker : public INetworkMatchMaker
{
public:
    static constexpr uint32_t kRefreshMs = 5000;

    struct SLobby
    {
        uint64_t m_nLobbyId = 0;
        uint32_t m_nLastDataRequest = 0;
        SServerGameInfo m_Description;
    };

    CNetworkSteamMatchMaker(INetworkMatchMakerResponse* response, CNetworkSteam* transport);
    ~CNetworkSteamMatchMaker() override;

    void Update() override;
    void RequestServerList(int32_t filter) override;
    int32_t GetServerCount() override;
    bool GetServer(int32_t index, SServerGameInfo& info) override;
    bool JoinServer(int32_t index) override;
    void Stop() override {}

    // Enters a lobby (also a friend's); a join still pending is replaced.
    void JoinLobby(uint64_t lobbyId);
    // Players and every listed field but the name, from the lobby's data.
    static void FillDescription(uint64_t lobbyId, SServerGameInfo& description);
    // The same from any source of lobby values (null or empty for a missing key).
    static void FillDescriptionFrom(const std::function<const char*(const char*)>& value, int32_t players,
                                    SServerGameInfo& description);

private:
    void OnLobbyMatchList(LobbyMatchList_t* list, bool ioFailure);
    void OnLobbyDataUpdate(LobbyDataUpdate_t* update);
    void OnLobbyEnter(LobbyEnter_t* enter, bool ioFailure);
    void OnLobbyCreated(LobbyCreated_t* created, bool ioFailure);

    CCallResult<CNetworkSteamMatchMaker, LobbyMatchList_t> m_LobbyListResult;
    CCallback<CNetworkSteamMatchMaker, LobbyDataUpdate_t> m_CallbackLobbyDataUpdate;
    CCallResult<CNetworkSteamMatchMaker, LobbyEnter_t> m_LobbyEnterResult;
    CCallResult<CNetworkSteamMatchMaker, LobbyCreated_t> m_LobbyCreatedResult;
    A2Array<SLobby> m_Lobbies;
    CNetworkSteam* m_pTransport;
    SServerSettings m_CreationParameters;
};
