// Loot the host places on a map for others: the map's realm master drops it
// at once, and every user outside that realm keeps it for when it enters.
#include "gamecontrol/CServerGameControl.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/LoopbackGuard.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "units/actors/CUnitActor.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"

namespace server_loot_rows
{
// The table lets remote users in as well as the local one; the finer test, whether the sender
// speaks for a realm and for which map, is made in OnAddLootToMap.
constexpr uint8_t kLootSenders = GAME_MESSAGE_FROM_LOCAL_USER | GAME_MESSAGE_FROM_REMOTE_USER;

// The result of both lookups below. They fill it only when they return true, so a caller must not
// use it after a false.
struct SPlace
{
    D3DXVECTOR2 position{0.0f, 0.0f};
    D3DXVECTOR2 direction{0.0f, 0.0f};
};

// ADD_LOOT_SIMPLE for a realm master: no loot object and no owner yet, the
// loot dropped at once. The places are those the realm's reader takes.
CGameMessageRecord<48> MakeAddLootSimple(const SLootDescription& loot, const D3DXVECTOR2& position,
                                         const D3DXVECTOR2& direction)
{
    // The template argument of each Put is the field's byte offset in the block. Nothing is put at
    // 24, between the type at 20 and the position at 28.
    CGameMessageRecord<48> record(EGCM_ADD_LOOT_SIMPLE);
    record.Put<4>(loot.m_Kind);
    record.Put<8>(loot.m_Value);
    record.Put<12>(loot.m_Rarity);
    record.Put<16>(loot.m_Fourth);
    record.Put<20>(loot.m_Type);
    record.Put<28>(position.x);
    record.Put<32>(position.y);
    record.Put<36>(direction.x);
    record.Put<40>(direction.y);
    record.Put<44>(static_cast<uint8_t>(1));
    return record;
}

// Looks among the objects now in the game, so a unit is found where it stands at this moment. Any
// kind other than dummy and soldier is searched as an NPC, so the caller has to rule out unknown
// kinds first. The first match wins.
bool FindLivePlace(const C2String& kind, const C2String& name, SPlace& place)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (kind.EqualsNoCase(u"dummy"))
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
        const C2DummyData* dummy = objects != nullptr ? objects->FindDummy(name) : nullptr;
        if (dummy == nullptr)
            return false;
        place.position = dummy->position;
        place.direction = dummy->orient;
        return true;
    }
    // Tested only here because dummies come from the battle core's object manager and can be found
    // without an entity manager.
    if (entities == nullptr)
        return false;
    if (kind.EqualsNoCase(u"soldier"))
    {
        for (const auto& player : entities->GetPlayers())
        {
            if (player.second == nullptr)
                continue;
            for (CSoldier* soldier : player.second->GetHeroes())
            {
                if (soldier == nullptr || !soldier->GetName().EqualsNoCase(name))
                    continue;
                const D3DXVECTOR3& position = soldier->GetPosition();
                // Loot is placed in the plane, so the height is left out.
                place.position = D3DXVECTOR2(position.x, position.y);
                soldier->GetDirection2D(place.direction);
                return true;
            }
        }
        return false;
    }
    // An NPC is matched by the hash in its unit properties, which it may share with others: of
    // several actors with the same hash, the first one in the registry's order gives the place.
    const uint32_t hash = HashNameLower(name.GetBuffer());
    for (const auto& entry : entities->GetUnitActors())
    {
        CUnitActor* actor = entry.second;
        const CUnitProperties* properties = actor != nullptr ? actor->GetUnitProperties() : nullptr;
        if (properties == nullptr || properties->namehash != hash)
            continue;
        const D3DXVECTOR3& position = actor->GetPosition();
        place.position = D3DXVECTOR2(position.x, position.y);
        actor->GetDirection2D(place.direction);
        return true;
    }
    return false;
}

// The counterpart of FindLivePlace for a map known only by its description. Here the fall-through
// kind is the dummy, not the NPC, so an unknown kind would be searched differently in the two.
bool FindStoredPlace(const C2MapData& map, const C2String& kind, const C2String& name, SPlace& place)
{
    if (kind.EqualsNoCase(u"soldier"))
    {
        for (const C2PlayerData& player : map.player)
            for (const C2SoldierData& soldier : player.soldier)
                if (soldier.name.EqualsNoCase(name))
                {
                    place.position = soldier.position;
                    place.direction = soldier.orient;
                    return true;
                }
        return false;
    }
    if (kind.EqualsNoCase(u"npc"))
    {
        const uint32_t hash = HashNameLower(name.GetBuffer());
        for (const C2NPCData& npc : map.npc)
            if (npc.type == hash)
            {
                place.position = npc.position;
                place.direction = npc.orient;
                return true;
            }
        return false;
    }
    for (const C2DummyData& dummy : map.dummy)
        if (dummy.name.EqualsNoCase(name))
        {
            place.position = dummy.position;
            place.direction = dummy.orient;
            return true;
        }
    return false;
}

// ADD_LOOT_TO_MAP from a user: loot for a map that a realm plays. Only the
// local user and realm masters hand out loot, and a realm master only on its
// own map, which is the map its scripts name.
void OnAddLootToMap(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    SGCM_AddLootToMap message;
    if (!server.MaySpeakForRealm(sender) || !SGCM_AddLootToMap::Read(block, length, message))
        return;
    // The block names its map by hash alone, so the realm supplies the name AddLootToMap needs. A
    // map that no realm plays ends here, although a direct call to AddLootToMap accepts one.
    CServerRealm* realm = server.FindRealmByMapHash(message.m_MapHash);
    if (realm == nullptr)
        return;
    if (!server.IsLocalUser(sender) && realm != server.FindRealmOfUser(sender))
    {
        LogGameControlRefusal(u"ADD_LOOT_TO_MAP from user %d dropped: not for its own map", static_cast<int32_t>(sender));
        return;
    }
    const C2String map = realm->GetMap();
    server.AddLootToMap(map, message.m_Loot, D3DXVECTOR2(message.m_Position[0], message.m_Position[1]),
                        D3DXVECTOR2(message.m_Direction[0], message.m_Direction[1]), message.m_Value);
}
} // namespace server_loot_rows

void CServerGameControl::RegisterLootRows()
{
    // Must run after the loop in RegisterHandlers that gives a whole range of ids the forwarding
    // row, or that loop could overwrite this one.
    m_MessageTable.Set(EGCM_ADD_LOOT_TO_MAP, SGCM_AddLootToMap::kSize, server_loot_rows::kLootSenders,
                       server_loot_rows::OnAddLootToMap);
}

// Splits the users in two groups: those in the map's realm are served through its master, those
// outside it get the notice, and nobody gets both.
void CServerGameControl::AddLootToMap(const C2String& mapName, const SLootDescription& loot,
                                      const D3DXVECTOR2& position, const D3DXVECTOR2& direction, int32_t value)
{
    CServerRealm* realm = FindRealmByMapName(mapName);
    // With no realm on the map there is no master to drop the loot, and the notice below goes to
    // every user.
    if (realm != nullptr)
    {
        const auto simple = server_loot_rows::MakeAddLootSimple(loot, position, direction);
        realm->SendToMaster(0, simple.Data(), simple.Size(), true, 0);
    }
    SGCM_AddLootToMap message;
    message.m_MapHash = HashNameLower(mapName.GetBuffer());
    message.m_Loot = loot;
    // This value travels only in the notice; the master's block carries loot.m_Value and has no
    // field for it.
    message.m_Value = value;
    message.m_Position[0] = position.x;
    message.m_Position[1] = position.y;
    message.m_Direction[0] = direction.x;
    message.m_Direction[1] = direction.y;
    const auto record = message.ToRecord();
    // The user list is the client's, so without a client no notice goes out; the realm master has
    // been sent its block by then.
    if (m_Client == nullptr)
        return;
    // The ids first: a send may bring an answer back that changes the users.
    A2Array<uint32_t> targets;
    // With users 1, 2 and 3 and a realm that holds only 2, the targets are 1 and 3; with no realm
    // they are all three.
    for (const auto& entry : m_Client->GetUsers())
        if (realm == nullptr || !realm->HasUser(entry.first))
            targets.Add(entry.first);
    for (uint32_t user : targets)
        SendToClient(user, record.Data(), record.Size(), true, 0);
}

bool CServerGameControl::AddLootAtObject(const C2String& mapName, const SLootDescription& loot,
                                         const C2String& objectKind, const C2String& objectName, int32_t value)
{
    // Keeps unknown kinds from both lookups: a kind such as "chest" would otherwise be searched as
    // an NPC on the live map and as a dummy in a description.
    if (!objectKind.EqualsNoCase(u"soldier") && !objectKind.EqualsNoCase(u"npc") && !objectKind.EqualsNoCase(u"dummy"))
        return false;
    CCharacterProfile* profile = CMainCore::FindProfile();
    server_loot_rows::SPlace place;
    bool found = false;
    // On the host's current map only the live objects count: when the name is not found there, the
    // description is not tried instead.
    if (profile != nullptr && mapName.EqualsNoCase(profile->GetCurrentMapPath()))
    {
        found = server_loot_rows::FindLivePlace(objectKind, objectName, place);
    }
    else if (profile != nullptr)
    {
        const C2MapData* map = profile->GetMapDescription(mapName, true);
        found = map != nullptr && server_loot_rows::FindStoredPlace(*map, objectKind, objectName, place);
    }
    if (!found)
        return false;
    // True tells that the object was found and the loot handed on, not that a master or user
    // received it.
    AddLootToMap(mapName, loot, place.position, place.direction, value);
    return true;
}
