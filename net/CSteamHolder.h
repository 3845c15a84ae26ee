#pragma once
// The holder of the online service. This build has no Steam client to start,
// so the holder reports that Steam did not start and ignores what needs it.
#include <cstdint>

class CSteamHolder
{
public:
    static CSteamHolder* GetInstance();
    static void DestroyInstance();

    bool IsSteamRunning() const { return m_bSteamRunning; }

    // Keeps the lobby to join once Steam runs; ignored while it does not.
    void SetPendingLobby(uint64_t lobbyId);
    uint64_t GetPendingLobby() const { return m_nPendingLobby; }

private:
    CSteamHolder() = default;

    bool m_bSteamRunning = false;
    uint64_t m_nPendingLobby = 0;
};
