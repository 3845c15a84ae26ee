/*
 * Creates the single holder on first request, and with it starts the online layer, finds the
 * user's folder and listens for the overlay. The host and the avatar poster sit beside the
 * instance, not in it, so they can be set before it exists and outlast its destruction. Overlay
 * changes run from RunCallbacks through the registered member to the host, and have no effect
 * until one is set.
 */
#include "net/CSteamHolder.h"

#include "platform/FileSystem.h"

namespace
{
CSteamHolder* s_pInstance = nullptr;
ISteamHolderHost* s_pHost = nullptr;
CSteamHolder::AvatarPoster s_pPoster = nullptr;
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
    // Cleared so that a later GetInstance builds a new holder and starts the layer again.
    s_pInstance = nullptr;
}

void CSteamHolder::SetHost(ISteamHolderHost* host)
{
    s_pHost = host;
}

void CSteamHolder::SetAvatarPoster(AvatarPoster poster)
{
    s_pPoster = poster;
}

// The overlay callback is registered (by its member's constructor) before the layer starts.
CSteamHolder::CSteamHolder() : m_OverlayCallback(this, &CSteamHolder::OnGameOverlayActivated)
{
    m_bSteamRunning = SteamAPI_Init();
    if (!m_bSteamRunning)
        return;
    if (ISteamUtils* utils = SteamUtils())
        utils->SetOverlayNotificationPosition(k_EPositionBottomRight);
    char folder[260] = {};
    // On failure the folder stays empty, which the cloud methods take as having no place for user
    // files.
    if (ISteamUser* user = SteamUser(); user != nullptr && user->GetUserDataFolder(folder, sizeof(folder)))
    {
        // The layer's text is UTF-8.
        const std::u16string wide = platform::Utf8ToUtf16(folder);
        m_UserFolder = C2String(wide.c_str());
        m_UserFolder += u"\\SaveGame\\";
    }
}

// The layer goes first; the overlay callback's member unregisters after it.
CSteamHolder::~CSteamHolder()
{
    SteamAPI_Shutdown();
}

void CSteamHolder::SetPendingLobby(uint64_t lobbyId)
{
    if (m_bSteamRunning)
        m_nPendingLobby = lobbyId;
}

void CSteamHolder::RunCallbacks()
{
    SteamAPI_RunCallbacks();
}

void CSteamHolder::OnGameOverlayActivated(GameOverlayActivated_t* data)
{
    if (data != nullptr && s_pHost != nullptr)
        s_pHost->PauseBattleForOverlay(data->m_bActive != 0);
}

ISteamHolderHost* CSteamHolder::GetHost()
{
    return s_pHost;
}

CSteamHolder::AvatarPoster CSteamHolder::GetAvatarPoster()
{
    return s_pPoster;
}

C2String CSteamHolder::GetSaveFolder() const
{
    return s_pHost != nullptr ? s_pHost->GetSaveFolder() : C2String();
}
