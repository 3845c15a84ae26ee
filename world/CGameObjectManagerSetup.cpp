// Setting up a map's objects from its description, writing them back when the
// map's state is captured, and the loot that a map holds for each hero.
#include "world/CGameObjectManager.h"

#include "app/main/CMainCore.h"
#include "foundation/A2Map.h"
#include "foundation/C2Archive.h"
#include "foundation/SIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/GameDataArchive.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "profile/character/CCharacterProfile.h"
#include "world/objects/CAltarObject.h"
#include "world/objects/CAreaEffectObject.h"
#include "world/objects/CDoorObject.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CShrineObject.h"
#include "world/objects/CTreasureChest.h"
#include "world/objects/CTrigger.h"
#include "world/objects/CTrophyDisplayObject.h"
#include "world/objects/CWaypointObject.h"
#include "world/SLootItem.h"

#include <cmath>

namespace
{
// Saved ids travel in 16-bit fields of the game messages; a saved id outside
// them names no object of this program, and the chest draws a fresh one.
constexpr int32_t kSetupLargestSavedId = 65535;
// Any name that holds this text (case kept) places a trophy stand.
const char16_t* const kSetupTrophyMark = u"trophy_";
// The least bytes of one loot record's archive form: kind, value and two points.
constexpr uint32_t kSetupLootRecordBytes = 24;

// Map records come from map files, saves and peers: a position or facing
// that is not a finite number would spread NaN through every later step of
// the object, so such a record makes no object.
bool SetupIsFinite(const D3DXVECTOR2& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

bool SetupIsFinite(const A2Array<D3DXVECTOR2>& points)
{
    for (const D3DXVECTOR2& point : points)
        if (!SetupIsFinite(point))
            return false;
    return true;
}

CGLBattleCore* SetupBattle()
{
    return CMainCore::FindBattleCore();
}

uint32_t SetupLocalHeroId()
{
    CGLBattleCore* battle = SetupBattle();
    return battle != nullptr ? static_cast<uint32_t>(battle->GetLocalHeroId()) : 0;
}
// Replaces the records of one kind with what each object of the list stores.
template <typename Record, typename Object>
void SetupStoreRecords(A2Array<Record>& records, const A2Array<Object*>& objects)
{
    records.Clear();
    for (Object* object : objects)
    {
        Record record;
        object->StoreToData(record);
        records.Add(std::move(record));
    }
}

} // namespace

void CGameObjectManager::CreateFromMapData(const C2MapData& map)
{
    Clear(false);

    for (const C2TriggerData& record : map.trigger)
    {
        if (SetupIsFinite(record.points))
            m_Triggers.Add(new CTrigger(record));
    }
    for (const C2EntranceData& record : map.entrance)
        m_Entrances.Add(new CEntranceObject(record));
    for (const C2ObjectData& record : map.object)
    {
        if (!SetupIsFinite(record.position) || !SetupIsFinite(record.orient))
            continue;
        if (record.id <= 0 || record.id > kSetupLargestSavedId)
        {
            // No saved id: the chest draws the next one and the counter moves on alone.
            m_Chests.Add(new CTreasureChest(record));
            continue;
        }
        // The chest takes its saved id; the counter then stays above it so
        // that later chests never reuse it.
        CClientGameControl::CForcedIds forced(EID_TREASURE_CHEST);
        forced.Force(static_cast<uint32_t>(record.id));
        m_Chests.Add(new CTreasureChest(record));
    }
    for (const C2DoorData& record : map.door)
        m_Doors.Add(new CDoorObject(record));
    for (const C2ShrineData& record : map.shrine)
        m_Shrines.Add(new CShrineObject(record));
    for (const C2AltarData& record : map.altar)
    {
        if (SetupIsFinite(record.position) && SetupIsFinite(record.orient))
            m_Altars.Add(new CAltarObject(record));
    }
    for (const C2DummyData& record : map.dummy)
    {
        if (record.name.Find(kSetupTrophyMark) < 0)
            continue;
        if (SetupIsFinite(record.position) && SetupIsFinite(record.orient))
            m_TrophyDisplays.Add(new CTrophyDisplayObject(record));
    }
    for (const C2InteractableObjectData& record : map.interactableobject)
    {
        if (SetupIsFinite(record.position) && SetupIsFinite(record.orient))
            m_Interactables.Add(new CInteractableObject(record));
    }

    // Records of one skill, level, active flag and name (in any case) are
    // the points of one object, wherever they stand in the array.
    A2Map<uint32_t, A2Array<int32_t>> groups;
    for (const C2AreaEffectData& record : map.areaeffect)
    {
        if (!SetupIsFinite(record.position))
            continue;
        CAreaEffectObject* target = nullptr;
        if (groups.Contains(record.skill))
        {
            for (int32_t index : groups.Get(record.skill))
            {
                CAreaEffectObject* candidate = m_AreaEffects[index];
                if (candidate->GetValue() == record.skilllevel && candidate->IsActive() == record.active &&
                    candidate->GetName().EqualsNoCase(record.name))
                {
                    target = candidate;
                    break;
                }
            }
        }
        if (target == nullptr)
        {
            target = new CAreaEffectObject(record.name, record.skill, record.skilllevel, record.active);
            m_AreaEffects.Add(target);
            groups.GetOrAdd(record.skill).Add(m_AreaEffects.GetCount() - 1);
        }
        target->AddPoint(record.position, record.radius);
    }

    for (const C2WaypointData& record : map.waypoint)
        m_Waypoints.Add(new CWaypointObject(record));
}

void CGameObjectManager::StoreToMapData(C2MapData& map)
{
    map.object.Clear();
    for (CTreasureChest* chest : m_Chests)
    {
        // A burst chest whose loot is gone leaves nothing to restore.
        if (chest->HasPhysicsData() && chest->GetInteraction() == nullptr)
            continue;
        C2ObjectData record;
        record.id = static_cast<int32_t>(chest->id);
        chest->StoreToData(record);
        map.object.Add(std::move(record));
    }

    SetupStoreRecords(map.trigger, m_Triggers);
    SetupStoreRecords(map.entrance, m_Entrances);
    SetupStoreRecords(map.door, m_Doors);
    SetupStoreRecords(map.shrine, m_Shrines);
    SetupStoreRecords(map.interactableobject, m_Interactables);
    map.areaeffect.Clear();
    for (CAreaEffectObject* areaEffect : m_AreaEffects)
    {
        const int32_t first = map.areaeffect.GetCount();
        areaEffect->StoreToData(map.areaeffect);
        // The object's records would carry a record's default (active): a
        // switched-off effect would come back on when the map is entered again.
        for (int32_t i = first; i < map.areaeffect.GetCount(); ++i)
            map.areaeffect[i].active = areaEffect->IsActive();
    }
    SetupStoreRecords(map.waypoint, m_Waypoints);
    map.lootobjects.Clear();
    for (CLootObject* loot : m_Loot)
    {
        // Loot of another player stays that player's.
        if (!loot->IsVisible())
            continue;
        C2LootData record;
        loot->StoreToData(record);
        map.lootobjects.Add(record);
    }

    // Named points and altars never change in play: the running level's records stand.
    CGLBattleCore* battle = SetupBattle();
    const C2MapData* running = battle != nullptr ? battle->GetMapDescription() : nullptr;
    if (running != nullptr && running != &map)
    {
        map.dummy = running->dummy;
        map.altar = running->altar;
    }
    // A restored map rolls no new encounters.
    map.randomencounters.Clear();
    map.randomencountercountmin = -1;
}

void CGameObjectManager::CreateMapLoot(uint32_t heroId, const C2MapData& map)
{
    const uint32_t localHero = SetupLocalHeroId();
    CCharacterProfile* profile = CMainCore::FindProfile();
    CRealmControl* realm = GetLocalRealmControl();
    for (const C2LootData& source : map.lootobjects)
    {
        if (!SetupIsFinite(source.position) || !SetupIsFinite(source.direction))
            continue;
        C2LootData copy = source;
        if (heroId != localHero && copy.kind == LOOT_ARTIFACT)
        {
            // Another hero's share of a lying item is an item of its own, made from the map's saved record.
            const uint32_t key = static_cast<uint32_t>(copy.value);
            if (!map.artifacts.Contains(key) || profile == nullptr)
                continue;
            const C2ArtifactData& stored = map.artifacts.Get(key);
            CArtifact* item = CArtifact::Create(stored.propertiesId);
            if (item == nullptr)
                continue;
            item->RestoreFromData(stored);
            copy.value = static_cast<int32_t>(profile->AddArtifact(item));
        }

        auto* loot = new CLootObject(copy);
        uint32_t owner = heroId;
        if (copy.kind == LOOT_ARTIFACT && profile != nullptr)
        {
            const CArtifact* item = profile->FindArtifact(static_cast<uint32_t>(copy.value));
            if (item != nullptr && item->GetType() == ARTIFACT_TYPE_QUESTITEM)
            {
                // A quest item lies once, for everybody, from the local hero's share.
                if (heroId != localHero)
                {
                    delete loot;
                    continue;
                }
                owner = 0;
            }
        }
        loot->SetOwner(owner);
        m_Loot.Add(loot);
        if (realm != nullptr)
            realm->SendAddLoot(loot);
    }
}

void CGameObjectManager::SpawnPlayerMapLoot()
{
    CGLBattleCore* battle = SetupBattle();
    const C2MapData* running = battle != nullptr ? battle->GetMapDescription() : nullptr;
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (running != nullptr)
    {
        C2MapData copy(*running);
        if (profile != nullptr)
            profile->ApplySavedMapState(copy);
        if (GetLocalRealmControl() != nullptr)
        {
            CreateMapLoot(static_cast<uint32_t>(battle->GetLocalHeroId()), copy);
        }
        else if (CClientGameControl* control = CMainCore::FindGameControl())
        {
            // The realm makes this hero's loot and announces it back.
            C2Archive archive;
            gamedata::SerializeList(archive, copy.lootobjects, kSetupLootRecordBytes);
            gamedata::SerializeMap(archive, copy.artifacts, 4 + C2ArtifactData::kMinArchiveBytes, false);
            control->SendArchiveMessage(0, EGCM_PLAYER_SPECIFIC_MAP_DATA, archive, true, 0);
        }
    }

    // Each stand shows the trophy of its slot; stands past the trophies show none.
    const C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    if (state == nullptr)
        return;
    const int32_t trophies = state->lair.trophySlots.GetCount();
    for (int32_t j = 0; j < m_TrophyDisplays.GetCount(); ++j)
        m_TrophyDisplays[j]->SetTrophy(j < trophies ? profile->GetTrophy(j) : nullptr);
}
