#include "net/CSteamHolder.h"

namespace
{
CSteamHolder* s_pInstance = nullptr;
}

CSteamHolder* CSteamHolder::GetInstance()
{
    if (s_pInstance == nullptr)
        s_pInstance = new CSteamHolder();
    return s_pInstance;
}

void CSteamHolder::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

void CSteamHolder::SetPendingLobby(uint64_t lobbyId)
{
    if (m_bSteamRunning)
        m_nPendingLobby = lobbyId;
}
