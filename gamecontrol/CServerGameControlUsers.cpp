// Users joining and leaving the hosted game: the connection events of the
// transport, admission, and what a joining user is told.
#include "gamecontrol/CServerGameControl.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CGameModeBase.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/HostCampaign.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamecontrol/protocol/LoopbackGuard.h"
#include "gamedata/state/C2GameStateData.h"
#include "net/CNetworkSteamServer.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Modifier.h"
#include "ui/C2UIText.h"

#include <cfloat>

namespace
{

SGCM_PlayerJoined PlayerJoinedOf(const SUser& user)
{
    SGCM_PlayerJoined message;
    message.m_Name = user.m_Name;
    message.m_UserId = static_cast<uint16_t>(user.m_UserId);
    message.m_PlatformId = user.m_PlatformId;
    return message;
}
} // namespace

void CServerGameControl::OnConnectionEvent(int32_t kind, uint32_t user, void* /*data*/)
{
    if (kind == kEventUserJoined)
        OnUserJoined(user);
    else if (kind == kEventUserLeft)
        OnUserLeft(user);
}

void CServerGameControl::OnUserJoined(uint32_t userId)
{
    // The local user is 1 and remote users 2-65535: any other id could not
    // be told apart from the server or would be cut in every 16-bit field.
    if (userId == 0 || userId > SUser::kMaxUserId)
    {
        LogGameControlRefusal(u"Connection of user %d refused: no valid user id", static_cast<int32_t>(userId));
        return;
    }
    // Pausing and speed changes exist only in one-user games: the second
    // user finds the battle running at its normal speed.
    if (m_Users.GetCount() < 2 && CMainCore::HasInstance())
    {
        if (CGLBattleCore* battle = CMainCore::GetInstance(true)->GetBattleCore())
        {
            while (battle->GetPauseCount() > 0)
                battle->SetPaused(false);
            battle->SetGameSpeedValue(1.0f);
        }
    }
    SUser user;
    user.m_UserId = userId;
    user.m_Name = u"New Player";
    user.m_UserState = SUser::kStateJoined;
    // The Steam id of a user who joined through the Steam server; 0 otherwise.
    if (auto* steam = dynamic_cast<CNetworkSteamServer*>(m_NetworkServer))
    {
        CSteamID steamId;
        if (steam->GetClientSteamId(userId, steamId))
            user.m_PlatformId = steamId.ConvertToUint64();
    }
    m_Users.Set(userId, user);
    m_Admission.Set(userId, ADMISSION_AWAITING_CHECKSUM);
    // A new connection starts with nothing pending, whoever had the id before.
    m_TeleportRequests.Erase(userId);

    const auto record = MakeLocalCheckSum().ToRecord();
    SendToClient(userId, record.Data(), record.Size(), true, 0);
}

void CServerGameControl::OnUserLeft(uint32_t userId)
{
    // Whatever waited for this connection ends with it.
    m_TeleportRequests.Erase(userId);
    const bool announced = GetAdmission(userId) == ADMISSION_ACCEPTED;
    m_Admission.Erase(userId);
    // A connection that left before its admission was never announced to
    // anyone: its farewell would only let a stranger who connects and leaves
    // over and over fill every player's chat.
    if (!announced && FindUser(userId) != nullptr)
    {
        m_Users.Erase(userId);
        EraseLairTrophyModifiers(userId);
        return;
    }
    SUser* user = FindUser(userId);
    if (user == nullptr)
    {
        SendChatToAllClients(C2String(u"A player has disconnected"), userId);
        return;
    }
    // The host's own line: the name's markup is not the player's to add.
    SendChatToAllClients(C2String::FromFormat(u"%s has disconnected", RemoveMarkupTags(user->m_Name)), userId);
    if (CServerRealm* realm = FindRealmOfUser(userId))
        realm->RemoveUser(userId);
    m_Users.Erase(userId);
    SGCM_PlayerLeft left;
    left.m_UserId = static_cast<uint16_t>(userId);
    const auto record = left.ToRecord();
    SendToAllClients(record.Data(), record.Size(), true, 0, true, -1, 0);
    EraseLairTrophyModifiers(userId);
    UpdateWorldBuffs();
    if (m_GameMode != nullptr)
        m_GameMode->OnUserLeft(userId);
}

void CServerGameControl::EraseLairTrophyModifiers(uint32_t userId)
{
    if (!m_LairTrophyModifiers.Contains(userId))
        return;
    for (auto& pair : m_LairTrophyModifiers.Get(userId))
        delete pair.first;
    m_LairTrophyModifiers.Erase(userId);
}

void CServerGameControl::SetAwaitingPassword(uint32_t userId)
{
    if (GetAdmission(userId) == ADMISSION_AWAITING_CHECKSUM)
        m_Admission.Set(userId, ADMISSION_AWAITING_PASSWORD);
}

void CServerGameControl::RefuseUser(uint32_t userId)
{
    if (!m_Admission.Contains(userId))
        return;
    m_Admission.Set(userId, ADMISSION_REFUSED);
    KickUser(userId);
}

void CServerGameControl::AcceptUser(uint32_t userId)
{
    SUser* joining = FindUser(userId);
    if (joining == nullptr)
        return;
    // Admission happens once: a second round would announce the user again
    // and send it to its start place from wherever it plays. A refused user
    // is on its way out.
    const EAdmission admission = GetAdmission(userId);
    if (admission == ADMISSION_ACCEPTED || admission == ADMISSION_REFUSED)
        return;
    m_Admission.Set(userId, ADMISSION_ACCEPTED);
    {
        const auto record = PlayerJoinedOf(*joining).ToRecord();
        SendToAllClients(record.Data(), record.Size(), true, 0, true, -1, 0);
    }
    A2Array<uint32_t> others;
    for (const auto& entry : m_Users)
        if (entry.first != userId)
            others.Add(entry.first);
    for (uint32_t other : others)
    {
        const SUser* known = FindUser(other);
        if (known == nullptr)
            continue;
        const auto joined = PlayerJoinedOf(*known).ToRecord();
        SendToClient(userId, joined.Data(), joined.Size(), true, 0);
        SGCM_SetUserState state;
        state.m_UserId = static_cast<uint16_t>(other);
        state.m_State = static_cast<uint8_t>(known->m_UserState);
        const auto stateRecord = state.ToRecord();
        SendToClient(userId, stateRecord.Data(), stateRecord.Size(), true, 0);
    }

    // The start place: the campaign's current story place by its town
    // portal, unless the user starts where the host is.
    const CCharacterProfile* profile = CMainCore::FindProfile();
    const C2GameStateData* campaign = GetHostCampaign();
    const bool questFolder = profile != nullptr && profile->HasQuestFolder;
    C2String map = campaign != nullptr ? campaign->currentMap : C2String();
    C2String entrance = u"Townportal";
    D3DXVECTOR2 position(FLT_MAX, FLT_MAX);
    const C2String currentMap = profile != nullptr ? profile->GetCurrentMapPath() : C2String();
    if (IsLocalUser(userId))
    {
        if (questFolder)
        {
            map = C2String();
            entrance = C2String();
        }
        const bool storedPosition = campaign != nullptr && (campaign->hero.position.x != FLT_MAX ||
                                                            campaign->hero.position.y != FLT_MAX);
        if (storedPosition && currentMap.GetLength() != 0)
        {
            map = currentMap;
            entrance = C2String();
            position = campaign->hero.position;
        }
        else if (!storedPosition && map.GetLength() == 0)
        {
            map = currentMap;
            entrance = C2String();
        }
    }
    else
    {
        SendServerInfo(userId);
        if (C2ConstArray::GetInt(ConstId::NETWORK_SPAWN_AT_SERVER) == 1 || questFolder)
        {
            map = C2String();
            entrance = C2String();
        }
    }
    // A game mode takes the new player over: its lobby, or its match.
    if (m_GameMode != nullptr)
        m_GameMode->OnUserJoined(userId);
    else
        SendInitChangeMap(userId, map, entrance, position, 0.0f);
    SendChatToAllClients(C2String(u"New player connecting..."), userId);
}

void CServerGameControl::SendInitChangeMap(uint32_t userId, const C2String& map, const C2String& entrance,
                                           const D3DXVECTOR2& position, float delay)
{
    C2Archive archive;
    archive.WriteString(map);
    archive.WriteString(entrance);
    archive.WriteVector2(position);
    archive.WriteFloat(delay);
    SendArchiveToClient(userId, EGCM_INIT_CHANGE_MAP, archive, true, 0);
}

void CServerGameControl::SendServerInfo(uint32_t userId)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile != nullptr)
        profile->UpdateSaveData(false);
    const C2GameStateData* held = GetHostCampaign();
    // Without a campaign the joining user is told an empty one.
    C2GameStateData campaign = held != nullptr ? *held : C2GameStateData();

    C2Archive archive;
    C2String folder = profile != nullptr ? profile->GetQuestFolder() : C2String();
    archive.WriteString(folder);
    archive.WriteInt8(static_cast<uint8_t>(campaign.difficulty));
    archive.WriteInt32(campaign.playTime);
    campaign.waypoints.Serialize(archive);
    archive.WriteInt32(campaign.lairTrapCells.GetCount());
    for (const STrapCell& cell : campaign.lairTrapCells)
    {
        archive.WriteInt32(cell.x);
        archive.WriteInt32(cell.y);
    }
    archive.WriteInt32(campaign.lairTrapsById.GetCount());
    for (const auto& entry : campaign.lairTrapsById)
    {
        archive.WriteInt32(entry.first);
        archive.WriteInt32(entry.second.x);
        archive.WriteInt32(entry.second.y);
    }
    // The joiner stores this text as its lair's map (and reveals that map's
    // whole explored grid): the campaign's current map here revealed the
    // joiner's map from its first second.
    archive.WriteString(campaign.lair.lairMapName);
    for (const auto& slot : campaign.lair.generators.slots)
        archive.WriteBool(slot.built);
    archive.WriteInt32(campaign.chapter);
    campaign.quests.Serialize(archive);
    campaign.storyData.Serialize(archive);
    campaign.questMarkers.Serialize(archive);
    archive.WriteInt32(campaign.questItems.GetCount());
    for (const C2ArtifactData& item : campaign.questItems)
    {
        archive.WriteInt32(item.propertiesId);
        archive.WriteInt32(item.stackCount);
    }
    campaign.playedBanters.Serialize(archive);
    SendArchiveToClient(userId, EGCM_SERVER_INFO, archive, true, 0);
}
