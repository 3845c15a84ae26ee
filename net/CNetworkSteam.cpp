#include "net/CNetworkSteam.h"

#include "net/CSteamHolder.h"

bool CNetworkSteam::Initialize()
{
    return CSteamHolder::GetInstance()->IsSteamRunning();
}
