// Users entering and leaving the realm, as the server tells the realm master:
// PLAYER_ENTER_REALM (answered with the map's description) and
// PLAYER_LEAVE_REALM. Only the server itself (sender 0) may send them.
#include "gamecontrol/CRealmControl.h"

#include "ai/CBossfightManager.h"
#include "app/main/CMainCore.h"
#include "gamecontrol/ConversationMessageHandlers.h"
#include "gamecontrol/HeroMessageHandlers.h"
#include "gamecontrol/MapEntryMessageHandlers.h"
#include "gamecontrol/ProfileMessageHandlers.h"
#include "gamecontrol/ScriptMessageHandlers.h"
#include "gamecontrol/WorldMessageHandlers.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/LoopbackGuard.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"

#include <memory>

namespace
{
using RealmTable = CGameMessageTable<CRealmControl>;

// The description a user entering the map starts from: the running map's
// state when this machine plays it, else the map file with the profile's
// stored state. Null when neither exists.
std::unique_ptr<C2MapData> DescriptionToSend(const C2String& mapName)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (profile != nullptr && !profile->GetResetNextMapState() && battle != nullptr && battle->IsLevelLoaded() &&
        profile->GetCurrentMapPath().EqualsNoCase(mapName))
    {
        // The captured record stays the profile's; the user gets a copy.
        if (const C2MapData* captured = profile->CaptureMapState())
            return std::make_unique<C2MapData>(*captured);
    }
    auto description = std::make_unique<C2MapData>();
    if (!description->LoadFromCfg(GetBaseDirectory() + u"Cfg\\Map\\" + mapName + u".cfg"))
        return nullptr;
    // An open boss fight's arena starts as the map file describes it.
    const bool bossfightOpen = profile != nullptr && profile->BossfightManager != nullptr &&
                               profile->BossfightManager->IsBossfightOpen(mapName);
    if (profile != nullptr && !bossfightOpen)
        profile->ApplySavedMapState(*description);
    return description;
}

void OnPlayerEnterRealm(CRealmControl& realm, uint32_t /*sender*/, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    uint16_t user = 0;
    C2String entryName;
    D3DXVECTOR2 entryPoint(3.4028235e38f, 3.4028235e38f);
    archive.ReadInt16(user);
    archive.SerializeString(entryName);
    archive.ReadVector2(entryPoint);
    if (archive.HasOverrun() || user == 0)
        return;
    // A user already here entered once: a repeat would list it twice (and
    // every send to the realm's users would reach it twice) and send the map
    // again into its running game.
    if (realm.IsRealmUser(user))
    {
        LogGameControlRefusal(u"Entering user %d dropped: already in the realm", user);
        return;
    }
    realm.AddEnteringUser(user, entryName, entryPoint);

    std::unique_ptr<C2MapData> description = DescriptionToSend(realm.GetMapName());
    if (description == nullptr)
        return;
    description->lootobjects.Clear(); // an emptied list counts as sorted
    A2Array<C2PlayerData> players;
    C2PlayerData& local = players[players.Add(C2PlayerData())];
    local.name = u"LocalPlayer";
    for (const C2PlayerData& player : description->player)
        players.Add(player);
    description->player = std::move(players);
    description->localplayer = 0;

    C2Archive answer;
    answer.WriteString(realm.GetMapName());
    answer.WriteString(entryName);
    answer.WriteVector2(entryPoint);
    answer.WriteInt32(realm.GetOwner() != nullptr ? static_cast<int32_t>(realm.GetOwner()->GetOwnUserId()) : 0);
    description->Serialize(answer);
    realm.SendArchiveToUser(user, EGCM_MAP_INFO, answer, true, false, 0);
}

void OnPlayerLeaveRealm(CRealmControl& realm, uint32_t /*sender*/, const uint8_t* block, uint32_t /*length*/)
{
    realm.RemoveLeavingUser(GetGameMessageField<4, 2, uint16_t>(block));
}
} // namespace

void CRealmControl::RegisterHandlers()
{
    m_MessageTable.Set(EGCM_PLAYER_ENTER_REALM, RealmTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER, OnPlayerEnterRealm);
    m_MessageTable.Set(EGCM_PLAYER_LEAVE_REALM, 4, GAME_MESSAGE_FROM_SERVER, OnPlayerLeaveRealm);
    RegisterProfileMessageRows(m_MessageTable);
    RegisterHeroMessageRows(m_MessageTable);
    RegisterConversationMessageRows(m_MessageTable);
    RegisterScriptMessageRows(m_MessageTable);
    RegisterRealmMessageRows(m_MessageTable);
}

void CRealmControl::AddEnteringUser(uint32_t userId, const C2String& entryName, const D3DXVECTOR2& entryPoint)
{
    if (IsRealmUser(userId))
        return;
    m_Users.Add(userId);
    SUserTeleportTarget target;
    target.m_EntryName = entryName;
    target.m_EntryPoint = entryPoint;
    m_TeleportTargets.Set(userId, target);
}

void CRealmControl::RemoveLeavingUser(uint32_t userId)
{
    const int32_t index = m_Users.Find(userId);
    if (index >= 0)
        m_Users.RemoveAt(index);
    m_TeleportTargets.Erase(userId);
    if (m_Owner == nullptr || userId != m_Owner->GetOwnUserId())
        return;
    m_Closed = true;
    SendMapDataSaved();
}
