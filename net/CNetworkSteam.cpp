#include "net/CNetworkSteam.h"

#include "foundation/GameUnbuilt.h"
#include "net/CSteamHolder.h"

bool CNetworkSteam::Initialize()
{
    return CSteamHolder::GetInstance()->IsSteamRunning();
}

bool CNetworkSteam::Connect(const C2String& /*address*/, uint32_t /*port*/)
{
    GameUnbuilt("CNetworkSteam::Connect");
}

INetworkMatchMaker* CNetworkSteam::CreateMatchMaker(INetworkMatchMakerResponse* /*response*/)
{
    GameUnbuilt("CNetworkSteam::CreateMatchMaker");
}

bool CNetworkSteam::JoinLobbyServer(uint64_t /*lobbyId*/)
{
    GameUnbuilt("CNetworkSteam::JoinLobbyServer");
}

int32_t CNetworkSteam::GetLobbyDataInt(uint64_t /*lobbyId*/, const char* /*key*/)
{
    GameUnbuilt("CNetworkSteam::GetLobbyDataInt");
}
