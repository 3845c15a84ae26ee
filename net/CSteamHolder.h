#pragma once
// The holder of the online service. This build has no Steam client to start,
// so the holder reports that Steam did not start and ignores what needs it.
#include "foundation/C2String.h"

#include <cstdint>

class C2Archive;

class CSteamHolder
{
public:
    static CSteamHolder* GetInstance();
    static void DestroyInstance();

    bool IsSteamRunning() const { return m_bSteamRunning; }

    // Keeps the lobby to join once Steam runs; ignored while it does not.
    void SetPendingLobby(uint64_t lobbyId);
    uint64_t GetPendingLobby() const { return m_nPendingLobby; }

    // The service's callbacks, run by the main core's frame at intervals.
    void RunCallbacks();
    // Sets up the current user once the main core starts.
    void SetUpUser();
    // Reads the cloud file of that name into the archive, ready to load; false
    // without Steam or when the file cannot be read.
    bool LoadUserFile(const C2String& name, C2Archive& archive);
    // Writes the archive as the cloud file of that name; false without Steam.
    bool WriteCloudFile(const C2String& name, C2Archive& archive);
    // Keeps the cloud copy of a save written to disk in step; false without Steam.
    bool SaveUserFile(const C2String& path, C2Archive& archive, bool overwrite);

    // The cloud file list of the characters that live only in the cloud:
    // empty without Steam, and names out of range are empty.
    int32_t GetCloudFileCount() const;
    const C2String& GetCloudFileName(int32_t index) const;
    // Whether the list holds the name, without regard to case.
    bool HasCloudFile(const C2String& name) const;
    // Delete a cloud file with its local copy, or the cloud copy of a save in
    // the save folder; nothing happens and false comes back without Steam.
    bool DeleteCloudFile(const C2String& name);
    bool DeleteCloudSave(const C2String& path);
    // Set once the save files were synchronised with the cloud.
    bool IsCloudSynced() const { return m_bCloudSynced; }

    // Test seam: a holder that reports Steam running (nothing reaches a service).
    void SetSteamRunningForTest(bool running) { m_bSteamRunning = running; }

private:
    CSteamHolder() = default;

    bool m_bSteamRunning = false;
    uint64_t m_nPendingLobby = 0;
    bool m_bCloudSynced = false;
};
