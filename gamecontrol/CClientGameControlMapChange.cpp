// Changes of map: a change is queued with a delay, optionally preceded by a
// test save, and when due either asks the server for the other map or
// carries the local hero to the named place of the map it is on.
#include "gamecontrol/CClientGameControl.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/LoopbackGuard.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/LocalTime.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "units/hero/CHero.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CWaypointObject.h"

#include <cfloat>
#include <memory>

namespace
{
// A held change waits for the request of the own character, however long the
// map takes to load: it carries the place the character is to stand (where a
// save left it), which no later step knows. Leaving the game (Reset) ends it.
constexpr float kHeldChange = -1.0f;
const char16_t* const kWaypointPrefix = u"Waypoint_";
constexpr int32_t kWaypointPrefixLength = 9;

// A name that goes into a file name: no folder separators, drive marks or
// steps up.
C2String FileNamePart(const C2String& name)
{
    C2String part(name);
    part.Replace(u"..", u"_");
    part.ReplaceChar(u'\\', u'_');
    part.ReplaceChar(u'/', u'_');
    part.ReplaceChar(u':', u'_');
    return part;
}

// A save written before each change of map, for testers who want to go back
// to any map entry. Only with the game's own quests, and only between maps.
void WriteTestSave(const C2String& targetMap)
{
    if (C2ConstArray::GetInt(ConstId::TESTSAVE_ON) != 1)
        return;
    CMainCore* core = CMainCore::FindInstance();
    CCharacterProfile* profile = core != nullptr ? core->GetProfile() : nullptr;
    const C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    C2Options* options = C2Options::GetInstance();
    if (state == nullptr || options == nullptr || profile->GetQuestFolder().GetLength() != 0 ||
        state->currentMap.Equals(targetMap))
        return;
    const platform::LocalTime now = platform::GetLocalTime();
    C2String stamp;
    stamp.Format(u"%d-%d-%d.%02d.%02d.%02d", now.year, now.month, now.day, now.hour, now.minute, now.second);
    C2String folder = options->GetSaveGameFolder(true);
    if (folder.GetLength() == 0 || folder.GetAt(folder.GetLength() - 1) != u'\\')
        folder += u"\\";
    folder += u"TestSaves\\";
    C2String path;
    path.Format(u"%s%s_FROM_%s_TO_%s_AT_%s.sav", UnitsOf(folder), UnitsOf(FileNamePart(state->characterName)),
                UnitsOf(FileNamePart(state->currentMap)), UnitsOf(FileNamePart(targetMap)), UnitsOf(stamp));
    if (!profile->SaveGame(path))
        LogGameControl(u"Test save %s not written", path);
}

// Where a change within the loaded map puts the hero, and its facing.
void FindEntryPlace(const C2MapData& map, CGameObjectManager* objects, const C2String& entry, D3DXVECTOR2& position,
                    D3DXVECTOR2& facing)
{
    if (entry.Left(kWaypointPrefixLength).EqualsNoCase(kWaypointPrefix))
    {
        CWaypointObject* waypoint =
            objects != nullptr ? objects->FindWaypointByName(entry.Mid(kWaypointPrefixLength)) : nullptr;
        if (waypoint != nullptr)
        {
            position = D3DXVECTOR2(waypoint->GetPosition().x, waypoint->GetPosition().y);
            facing = D3DXVECTOR2(waypoint->GetDirection().x, waypoint->GetDirection().y);
        }
        else if (map.dummy.GetCount() > 0)
        {
            position = map.dummy[0].position;
            facing = map.dummy[0].orient;
        }
        else
            position = D3DXVECTOR2(0.0f, 0.0f);
        return;
    }
    if (const C2DummyData* dummy = objects != nullptr ? objects->FindDummy(entry) : nullptr)
    {
        position = dummy->position;
        facing = dummy->orient;
    }
}
} // namespace

void CClientGameControl::ChangeMap(const C2String& map, const C2String& entry, const D3DXVECTOR2& position,
                                   float delay)
{
    // A map is a name the game looks up, never a path of the caller's; none
    // names the host's current map.
    if (map.GetLength() != 0 && !IsSafeGamePath(map))
    {
        LogGameControl(u"Change of map refused: %s is not a map name", map);
        return;
    }
    WriteTestSave(map);
    if (m_PendingMapChange != nullptr && m_PendingMapChange->m_Delay <= 0.0f)
        return;
    auto* change = new SMapChange();
    change->m_Map = map;
    change->m_Entry = entry;
    change->m_Position = position;
    change->m_Delay = delay;
    delete m_PendingMapChange;
    m_PendingMapChange = change;
}

void CClientGameControl::UpdateMapChange(float step)
{
    if (m_LocalRealm != nullptr)
    {
        // A realm that closes itself in its work goes when the call ends.
        CRealmCall delivery(this, true);
        m_LocalRealm->Update();
    }
    if (m_PendingMapChange == nullptr)
        return;
    if (m_PendingMapChange->m_Delay == kHeldChange)
        return;
    m_PendingMapChange->m_Delay -= step;
    if (m_PendingMapChange->m_Delay > 0.0f)
        return;

    std::unique_ptr<SMapChange> change(m_PendingMapChange);
    m_PendingMapChange = nullptr;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    const C2MapData* current = battle != nullptr ? battle->GetMapDescription() : nullptr;
    const CCharacterProfile* profile = CMainCore::FindProfile();
    const bool reset = profile != nullptr && profile->GetResetNextMapState();
    if (current == nullptr || !current->name.EqualsNoCase(change->m_Map) || reset)
    {
        if (m_LocalRealm != nullptr)
            m_LocalRealm->SendMapDataSaved();
        C2Archive archive;
        archive.WriteString(change->m_Map);
        archive.WriteString(change->m_Entry);
        archive.WriteVector2(change->m_Position);
        SendArchiveMessage(1, EGCM_CHANGE_MAP, archive, true, 0);
        return;
    }

    // The same map: the hero is carried to the entry at once.
    D3DXVECTOR2 position = change->m_Position;
    D3DXVECTOR2 facing(0.0f, 0.0f);
    if (position.x == FLT_MAX && position.y == FLT_MAX)
        FindEntryPlace(*current, battle->GetGameObjectManager(), change->m_Entry, position, facing);
    if (CHero* hero = battle->GetLocalHero())
    {
        SBattleCommand teleport(SBattleCommand::KIND_TELEPORT_MOVE, 0);
        teleport.UnitId = static_cast<int32_t>(hero->id);
        teleport.Point = position;
        teleport.Direction = facing;
        hero->GiveCommand(teleport);
    }
}

void CClientGameControl::ReplacePendingMapChange(SMapChange* change)
{
    delete m_PendingMapChange;
    m_PendingMapChange = change;
}

CClientGameControl::SMapChange* CClientGameControl::TakePendingMapChange()
{
    SMapChange* change = m_PendingMapChange;
    m_PendingMapChange = nullptr;
    return change;
}

void CClientGameControl::RequestTeleportToUser(uint32_t userId, float delay)
{
    CGameMessageRecord<8> record(EGCM_TELEPORT_TO_USER);
    record.Put<2>(static_cast<uint16_t>(userId & 0xFFFF));
    record.Put<4>(delay);
    SendGameMessage(1, record.Data(), record.Size(), true, 0);
}
