/*
 * Runs the server side of a game inside the host's own process, keeping the users, their realms,
 * pending teleports and an optional network server. Blocks for the local user go straight into
 * m_Client and all others through m_NetworkServer; SendToClient and SendToAllClients make that
 * choice, and the archive and chat senders build on them. m_NetworkServer is null while no network
 * game is open, so local play works without it. Update does the recurring work in a fixed order:
 * game info and pings, removal of empty realms, due teleports, then the game mode.
 */
#include "gamecontrol/CServerGameControl.h"
#include "net/CNetworkSteamServer.h"

#include "app/main/CMainCore.h"
#include "app/main/MainWindow.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CGameModeBase.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/HostCampaign.h"
#include "gamecontrol/RealmMasterBounds.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamecontrol/protocol/LoopbackGuard.h"
#include "gamecontrol/protocol/SGameModeSettings.h"
#include "gamedata/state/C2GameStateData.h"
#include "net/INetworkBase.h"
#include "net/INetworkServerBase.h"
#include "net/SServerGameInfo.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"

#include <cfloat>
#include <memory>

namespace
{
constexpr uint32_t kPingInterval = 1000; // ms between USER_PINGS

} // namespace

// The transport belongs to the client side and is only borrowed here, so it is fetched anew for
// each use and can be null.
INetworkBase* CServerGameControl::GetTransport() const
{
    return m_Client != nullptr ? m_Client->GetNetwork() : nullptr;
}

CServerGameControl::CServerGameControl(CClientGameControl* client) : m_Client(client)
{
    RegisterHandlers();
}

CServerGameControl::~CServerGameControl()
{
    // Each realm was given a pointer to this object by CreateRealm, so the realms go first, while
    // the users and the transport still exist.
    m_Realms.DeleteAll();
    if (INetworkBase* transport = GetTransport())
        if (m_NetworkServer != nullptr)
            transport->DestroyServer();
    // The transport destroys the server object; this pointer only refers to it and must not be
    // deleted.
    m_NetworkServer = nullptr;
    delete m_GameMode;
    m_GameMode = nullptr;
    // The ids are copied out first so that nothing is erased from the map while it is being
    // walked.
    A2Array<uint32_t> holders;
    for (const auto& entry : m_LairTrophyModifiers)
        holders.Add(entry.first);
    for (uint32_t user : holders)
        EraseLairTrophyModifiers(user);
}

bool CServerGameControl::IsLocalUser(uint32_t userId) const
{
    return m_Client != nullptr && userId == m_Client->GetOwnUserId();
}

// Null for an unknown id. The pointer leads into m_Users itself, so do not keep it across calls
// that may add or remove users.
SUser* CServerGameControl::FindUser(uint32_t userId)
{
    return m_Users.Contains(userId) ? &m_Users.Get(userId) : nullptr;
}

// ---- sending ----

bool CServerGameControl::DeliverToLocalClient(const uint8_t* block, uint32_t size)
{
    if (m_Client == nullptr)
        return false;
    // If the guard refuses entry the block is dropped, not queued. Both senders ignore the result,
    // so such a loss is silent. Once entered, OnMessage runs inside the send, and its effects are
    // in place before the sender goes on.
    CLoopbackGuard guard;
    if (!guard.Entered())
        return false;
    // The local client hears the server as sender 0, as a remote one does.
    m_Client->OnMessage(0, block, size);
    return true;
}

void CServerGameControl::SendToClient(uint32_t userId, const uint8_t* block, uint32_t size, bool reliable,
                                      int32_t channel)
{
    if (channel != 0 && channel != 1)
        channel = 0;
    if (userId > SUser::kMaxUserId)
    {
        // Cutting the id to 16 bits would hand the block to somebody else.
        LogGameControl(u"Block for user %d dropped: the id does not fit 16 bits", static_cast<int32_t>(userId));
        return;
    }
    if (IsLocalUser(userId))
    {
        DeliverToLocalClient(block, size);
        return;
    }
    // Without a network server a block for a remote user is dropped without a log line.
    if (m_NetworkServer != nullptr)
        m_NetworkServer->SendToUser(userId, block, size, reliable, channel);
}

void CServerGameControl::SendArchiveToClient(uint32_t userId, int32_t id, const C2Archive& archive, bool reliable,
                                             int32_t channel)
{
    uint32_t length = 0;
    // The packed block is freed when this function returns.
    std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(id, archive, length));
    SendToClient(userId, block.get(), length, reliable, channel);
}

// The state mask filters only the remote users; the local client is governed by includeLocal and
// excludedUser alone. A mask of 4 picks the remote users whose state has that bit. A mask of -1
// matches any state except 0, since 0 & -1 is 0, so a remote user in state 0 is skipped even then.
void CServerGameControl::SendToAllClients(const uint8_t* block, uint32_t size, bool reliable, uint32_t excludedUser,
                                          bool includeLocal, int32_t stateMask, int32_t channel)
{
    if (channel != 0 && channel != 1)
        channel = 0;
    if (m_NetworkServer != nullptr)
    {
        // The ids first: a send may bring a user's answer back into this map.
        A2Array<uint32_t> targets;
        for (const auto& entry : m_Users)
            if (entry.first != excludedUser && !IsLocalUser(entry.first) &&
                (entry.second.m_UserState & stateMask) != 0)
                targets.Add(entry.first);
        // The server pointer is tested again for each target, because handling an answer during a
        // send may close the network game.
        for (uint32_t user : targets)
            if (m_NetworkServer != nullptr && user <= SUser::kMaxUserId)
                m_NetworkServer->SendToUser(user, block, size, reliable, channel);
    }
    if (includeLocal && m_Client != nullptr && !IsLocalUser(excludedUser))
        DeliverToLocalClient(block, size);
}

void CServerGameControl::SendArchiveToAllClients(int32_t id, const C2Archive& archive, bool reliable,
                                                 uint32_t excludedUser, bool includeLocal, int32_t stateMask,
                                                 int32_t channel)
{
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(id, archive, length));
    SendToAllClients(block.get(), length, reliable, excludedUser, includeLocal, stateMask, channel);
}

void CServerGameControl::SendChatToAllClients(const C2String& text, uint32_t excludedUser)
{
    C2Archive archive;
    archive.WriteString(text);
    SendArchiveToAllClients(EGCM_CHAT, archive, true, excludedUser, true, -1, 0);
}

// ---- look-ups and realms ----

CServerRealm* CServerGameControl::FindRealmOfUser(uint32_t userId)
{
    for (auto& entry : m_Realms)
        if (entry.second->HasUser(userId))
            return entry.second;
    return nullptr;
}

// Empty realms are passed over, since they stay in the map until the next Update deletes them. The
// realm's name is lowered before hashing, so names that differ only in case find the same realm,
// and the hash passed in must have been made the same way.
CServerRealm* CServerGameControl::FindRealmByMapHash(uint32_t hash)
{
    for (auto& entry : m_Realms)
        if (!entry.second->IsEmpty() && HashNameLower(entry.second->GetMap().GetBuffer()) == hash)
            return entry.second;
    return nullptr;
}

CServerRealm* CServerGameControl::FindRealmByMapName(const C2String& name)
{
    return FindRealmByMapHash(HashNameLower(name.GetBuffer()));
}

// m_Realms owns the new realm; the caller only borrows it. A realm that is still empty at the next
// Update is deleted there, so a user has to be put into it before then.
CServerRealm* CServerGameControl::CreateRealm(const C2String& mapName)
{
    const int32_t id = m_NextRealmId++;
    auto* realm = new CServerRealm(this, id, mapName);
    m_Realms.DeleteAndErase(static_cast<uint32_t>(id));
    m_Realms.Set(static_cast<uint32_t>(id), realm);
    return realm;
}

void CServerGameControl::SetUserState(SUser& user, int32_t state)
{
    if (user.m_UserState == state)
        return;
    // Stored before the broadcast, which picks its remote targets by state. A remote user going
    // from 0 to 1 therefore gets the news about itself, while one going to 0 does not.
    user.m_UserState = state;
    SGCM_SetUserState message;
    message.m_UserId = static_cast<uint16_t>(user.m_UserId);
    // The state travels as one byte, so only values from 0 to 255 arrive unchanged.
    message.m_State = static_cast<uint8_t>(state);
    const auto record = message.ToRecord();
    SendToAllClients(record.Data(), record.Size(), true, 0, true, -1, 0);
}

// User 0 means everybody now in m_Users; later arrivals are not included. Each user has at most
// one pending request, and a new one replaces the old along with its remaining delay.
void CServerGameControl::SetTeleportRequest(uint32_t userId, const C2String& mapName, const C2String& entranceName,
                                            float delay, bool force)
{
    const STeleportRequest request{mapName, entranceName, delay, force};
    if (userId != 0)
    {
        // A request for nobody would wait for the next connection that gets
        // the id and move it before it is admitted.
        if (m_Users.Contains(userId))
            m_TeleportRequests.Set(userId, request);
        return;
    }
    for (const auto& entry : m_Users)
        m_TeleportRequests.Set(entry.first, request);
}

// ---- the network game ----

bool CServerGameControl::SetNetworkGameOpen(bool open)
{
    // False also when the game is already in the wanted state, so a false result does not by
    // itself mean that opening failed.
    if (open == (m_NetworkServer != nullptr))
        return false;
    INetworkBase* transport = GetTransport();
    if (transport == nullptr)
        return false;
    if (open)
    {
        // Read before it is cleared, because closing puts this value back.
        m_SavedPauseFlag = g_bPauseOnDeactivation.load();
        g_bPauseOnDeactivation = false;
        g_bMinimizeOnDeactivation = false;
        g_bNetworkedGame = true;
        if (m_Settings.m_GameName.GetLength() == 0)
        {
            // The generated name is written into the settings, so a later opening finds a name
            // there and keeps it.
            m_Settings.m_GameName = GetHostCampaign() != nullptr
                                        ? C2String::FromFormat(u"%s's game", GetLocalCharacterName())
                                        : C2String(u"Empty name!");
        }
        if (!transport->OpenServer(m_Settings, this, 0))
            return false;
        // The bounds on a realm master's rewards are read now, not in the frame of the first one.
        realm_master_bounds::PrepareConversationRewards();
        // The transport keeps ownership of the server it opened; this pointer is what marks the
        // network game as open everywhere else.
        m_NetworkServer = transport->m_pServer;
        return m_NetworkServer != nullptr;
    }
    g_bPauseOnDeactivation = m_SavedPauseFlag;
    g_bMinimizeOnDeactivation = m_SavedPauseFlag;
    g_bNetworkedGame = false;
    CloseNetworkGame();
    // Everybody but the local user leaves as if disconnected; the network
    // server is gone, so only the local client hears of it.
    A2Array<uint32_t> leaving;
    // The ids are collected first because the leave events may change m_Users.
    for (const auto& entry : m_Users)
        if (!IsLocalUser(entry.first))
            leaving.Add(entry.first);
    for (uint32_t user : leaving)
        OnConnectionEvent(kEventUserLeft, user, nullptr);
    return true;
}

// Takes down only the network server. The remote users stay in m_Users until SetNetworkGameOpen
// sends their leave events.
void CServerGameControl::CloseNetworkGame()
{
    if (INetworkBase* transport = GetTransport())
        transport->DestroyServer();
    m_NetworkServer = nullptr;
}

// Only asks the network server to disconnect the user; the lists kept here are not touched by this
// call. Without a network server it does nothing.
void CServerGameControl::KickUser(uint32_t userId)
{
    if (m_NetworkServer != nullptr)
        m_NetworkServer->DisconnectUser(userId);
}

// ---- per frame ----

void CServerGameControl::Update(float frameTime)
{
    if (m_NetworkServer != nullptr)
    {
        SServerGameInfo info;
        FillServerGameInfo(info);
        m_NetworkServer->SetGameInfo(info);
        const uint32_t now = platform::TimeGetTime();
        // Unsigned subtraction keeps this right when the millisecond clock wraps: from 0xFFFFFF00
        // to 0x300 gives 0x400, or 1024 ms, which is over the interval.
        if (now - m_LastPingBroadcast > kPingInterval)
        {
            C2Archive archive;
            // The count goes first so the reader knows how many pairs of 16-bit id and 32-bit ping
            // follow.
            archive.WriteInt32(m_Users.GetCount());
            for (const auto& entry : m_Users)
            {
                archive.WriteInt16(static_cast<uint16_t>(entry.first));
                archive.WriteInt32(m_NetworkServer->GetPing(entry.first));
            }
            // Sent unreliably: a lost block is made good by the next one about a second later.
            SendArchiveToAllClients(EGCM_USER_PINGS, archive, false, 0, true, -1, 0);
            m_LastPingBroadcast = now;
        }
    }
    for (auto it = m_Realms.begin(); it != m_Realms.end();)
    {
        if (!it->second->IsEmpty())
        {
            ++it;
            continue;
        }
        // Erase removes only the map entry, so the realm is deleted first. The loop then continues
        // from the iterator Erase returns, as the old one is no longer valid.
        delete it->second;
        it = m_Realms.Erase(it);
    }
    A2Array<uint32_t> due;
    for (auto& entry : m_TeleportRequests)
    {
        entry.second.m_Delay -= frameTime;
        // The test is strictly below zero. A delay of 0.05 s at 0.016 s per frame leaves 0.034,
        // 0.018, 0.002 and then -0.014, so it falls due in the fourth frame; a delay of 0 falls
        // due in the first frame that takes any time.
        if (entry.second.m_Delay < 0.0f)
            due.Add(entry.first);
    }
    for (uint32_t user : due)
    {
        // Serving an earlier user in this loop may have removed this request.
        if (!m_TeleportRequests.Contains(user))
            continue;
        // Copied and erased before sending, so a new request made for the same user during the
        // send is not erased with the old one.
        const STeleportRequest request = m_TeleportRequests.Get(user);
        m_TeleportRequests.Erase(user);
        // A request that is not forced, or whose user is not accepted, expires here without any
        // message.
        if (request.m_Force && IsUserAccepted(user))
            SendInitChangeMap(user, request.m_MapName, request.m_EntranceName, D3DXVECTOR2(FLT_MAX, FLT_MAX), 0.0f);
    }
    if (m_GameMode != nullptr)
        m_GameMode->Update(frameTime);
}

void CServerGameControl::FillServerGameInfo(SServerGameInfo& info)
{
    // Campaign and profile can both be missing; each value read from them below has a fallback, so
    // the info is complete either way.
    const C2GameStateData* campaign = GetHostCampaign();
    const CCharacterProfile* profile = CMainCore::FindProfile();
    const bool questFolder = profile != nullptr && profile->HasQuestFolder;
    info.m_GameName = m_Settings.m_GameName;
    info.m_PlayerCount = m_Users.GetCount();
    // Advertised without the host.
    info.m_MaxPlayers = m_GameMode != nullptr ? m_GameMode->GetMaxPlayers() - 1 : 3;
    // An existing game mode decides. Without one the quest folder gives 1, and otherwise the value
    // is 0.
    info.m_GameMode = m_GameMode != nullptr ? static_cast<int32_t>(m_GameMode->GetType()) : (questFolder ? 1 : 0);
    info.m_Difficulty = campaign != nullptr ? campaign->difficulty : 0;
    info.m_Map = profile != nullptr ? profile->GetCurrentMapPath() : C2String();
    info.m_Level = campaign != nullptr ? campaign->hero.level : 0;
    info.m_Safety = GetHostSafetyFlag() != 0;
    info.m_LevelLimitLow = m_Settings.m_LevelLimitLow;
    info.m_LevelLimitHigh = m_Settings.m_LevelLimitHigh;
    // The quest folder takes precedence: -1 is reported even if the campaign has an advance level.
    info.m_AdvanceLevel = questFolder ? -1 : (campaign != nullptr ? campaign->advanceLevel : 0);
    info.m_Hardcore = campaign != nullptr && campaign->hardcore;
    // Only whether a password is set is published, not the password.
    info.m_Password = m_Settings.m_Password != 0;
}

void CServerGameControl::ResetForLocalGame()
{
    m_Users.Clear();
    m_Admission.Clear();
    // The users are gone, and so are their pending teleports: a request
    // left behind would move the next user to get the same id.
    m_TeleportRequests.Clear();
    const uint32_t local = m_Client != nullptr ? m_Client->GetOwnUserId() : 0;
    if (m_Client != nullptr && m_Client->GetUsers().Contains(local))
    {
        // The entry is copied from the client's own user list and marked accepted at once, so the
        // local user does not go through admission again.
        m_Users.Set(local, m_Client->GetUsers().Get(local));
        m_Admission.Set(local, ADMISSION_ACCEPTED);
    }
    m_Realms.DeleteAll();
    const CCharacterProfile* profile = CMainCore::FindProfile();
    // Created after DeleteAll, which would otherwise delete it too. Realm ids go on counting from
    // m_NextRealmId, so the new realm does not take the id of one just deleted.
    CServerRealm* realm = CreateRealm(profile != nullptr ? profile->GetCurrentMapPath() : C2String());
    realm->ResetToUser(local);
    m_RealmSliceStamps.Clear();
}

// ---- members built with later work ----

// A ban is a kick that, on a Steam server, also refuses the user's Steam id
// for as long as the server lives. The server refuses only ids it still
// knows, and the kick forgets the user: the removal is queued first.
void CServerGameControl::KickAndBanUser(uint32_t userId)
{
    // The cast gives null both for another kind of server and when there is no server, so the ban
    // then comes down to the plain kick below.
    if (auto* steam = dynamic_cast<CNetworkSteamServer*>(m_NetworkServer))
        steam->QueueClientRemoval(userId);
    KickUser(userId);
}
// Once per server: a later game keeps the mode it has.
void CServerGameControl::EnsureGameMode(const SGameModeSettings& settings)
{
    // Settings with a type below GAME_MODE_DEATHMATCH create no mode, and m_GameMode stays null,
    // which Update and FillServerGameInfo allow for. A created mode is owned here and deleted in
    // the destructor.
    if (m_GameMode == nullptr && settings.m_Type >= GAME_MODE_DEATHMATCH)
        m_GameMode = settings.CreateGameMode();
}
