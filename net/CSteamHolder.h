#pragma once
// The process-wide owner of the connection to the online layer: it starts the
// layer when first asked for and shuts it down when destroyed, binds the
// online user to the player profile, keeps the save files and the cloud-only
// user files in step with cloud storage, caches friends' avatars and keeps a
// lobby the player asked to join before the menu was ready. Every operation
// works as far as it can while the layer is not running.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/SteamApi.h"

#include <cstdint>

class C2Archive;

// What the holder needs of the game above it (options, profile, core mode),
// installed by the main core at start-up.
class ISteamHolderHost
{
public:
    virtual ~ISteamHolderHost() = default;
    // The selected profile's save folder, ending in a backslash.
    virtual C2String GetSaveFolder() = 0;
    // Selects the profile of that id (renaming it) or adds it.
    virtual void BindProfile(const C2String& id, const C2String& name) = 0;
    // The avatar cache folder, ending in a backslash; empty when there is no
    // safe place for it (no HOME and no XDG_DATA_HOME).
    virtual C2String GetAvatarFolder() = 0;
    // Pauses or resumes the battle when one runs; nothing in the menu.
    virtual void PauseBattleForOverlay(bool active) = 0;
};

class CSteamHolder
{
public:
    // Posts the avatar pixels (A8R8G8B8 words, ownership passes) to the
    // graphics core, which writes them to path as a TGA file.
    using AvatarPoster = void (*)(const C2String& path, uint32_t width, uint32_t height, uint32_t* words);

    static CSteamHolder* GetInstance();
    static void DestroyInstance();
    static void SetHost(ISteamHolderHost* host);
    static void SetAvatarPoster(AvatarPoster poster);
    static ISteamHolderHost* GetHost();
    static AvatarPoster GetAvatarPoster();

    bool IsSteamRunning() const { return m_bSteamRunning; }

    // Keeps the lobby to join once Steam runs; ignored while it does not.
    void SetPendingLobby(uint64_t lobbyId);
    uint64_t GetPendingLobby() const { return m_nPendingLobby; }

    void RunCallbacks();
    void SetUpUser();
    bool LoadUserFile(const C2String& name, C2Archive& archive);
    // True when the local copy was written (the cloud write is tried either way).
    bool WriteCloudFile(const C2String& name, C2Archive& archive);
    // True when the save was mirrored to the cloud (or recorded offline).
    bool SaveUserFile(const C2String& path, C2Archive& archive, bool relative);

    int32_t GetCloudFileCount() const;
    const C2String& GetCloudFileName(int32_t index) const;
    bool HasCloudFile(const C2String& name) const;
    bool DeleteCloudFile(const C2String& name);
    bool DeleteCloudSave(const C2String& path);
    bool IsCloudSynced() const { return m_bCloudSynced; }

    C2String LoadAvatar(uint64_t steamId, int32_t sizeKind);
    void OnGameOverlayActivated(GameOverlayActivated_t* data);

    int64_t LoadTimestamps(bool userFiles);
    void SaveTimestamps(bool userFiles, int64_t stamp);
    int64_t GetTimestamp(bool userFiles, const C2String& name) const;
    void SetTimestamp(bool userFiles, const C2String& name, int64_t timestamp, bool save);
    void SyncFiles(bool userFiles);
    void SyncCloud();

    const C2String& GetUserFolder() const { return m_UserFolder; }
    // Test seam: a holder that reports Steam running (nothing reaches a service).
    void SetSteamRunningForTest(bool running) { m_bSteamRunning = running; }

    static constexpr int64_t kOfflineStamp = INT64_MAX;

private:
    CSteamHolder();
    ~CSteamHolder();
    C2String GetSaveFolder() const;
    C2String TimestampsPath(bool userFiles) const;

    bool m_bSteamRunning = false;
    A2Map<uint32_t, int64_t> m_SaveTimestamps;
    A2Map<uint32_t, int64_t> m_UserTimestamps;
    A2Array<C2String> m_CloudFiles;
    uint64_t m_nPendingLobby = 0;
    bool m_bCloudSynced = false;
    C2String m_UserFolder;
    CCallback<CSteamHolder, GameOverlayActivated_t> m_OverlayCallback;
};
