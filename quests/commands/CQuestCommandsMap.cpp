/*
 * Applies quest commands to entrances, triggers, interactable objects and waypoints, and places
 * loot. Except for the loot command, each asks whether its map is the current one: if so, it finds
 * the live object by name through the object manager, otherwise it edits the matching record in
 * the map's description. A missing manager, description or object is passed over without a report.
 * The loot command leaves the choice of map to the local server, and the waypoint command also
 * updates the character profile.
 */
#include "quests/commands/CQuestCommandsMap.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/keywords/ConditionEnums.h"
#include "gamedata/map/C2MapData.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/commands/QuestCommandWorld.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction_Entrance.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/interactions/CInteraction_MultiEntrance.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTrigger.h"
#include "world/objects/CWaypointObject.h"

namespace
{
// The first record whose name (as the accessor gives it) equals the name without regard to case.
template <class Record, class NameOf>
Record* FirstNamed(A2Array<Record>& records, const C2String& name, NameOf nameOf)
{
    // The result points into the array itself, so callers change the stored record and not a copy.
    // It must not be kept across a change to the array.
    for (Record& record : records)
        if (nameOf(record).EqualsNoCase(name))
            return &record;
    return nullptr;
}

C2EntranceData* FirstEntrance(C2MapData& map, const C2String& name)
{
    // The return type is spelled out so that the lambda hands back a reference; a deduced type
    // would copy the string for every record compared.
    return FirstNamed(map.entrance, name, [](const C2EntranceData& r) -> const C2String& { return r.instanceid; });
}
} // namespace

void CQuestCommand_EnableEntrance::Execute()
{
    if (quest_world::IsCurrentMap(m_Map))
    {
        // On the current map only the realm master switches the entrance. The others leave the
        // command here and do not fall through to the stored description.
        if (!quest_world::IsRealmMaster())
            return;
        CGameObjectManager* objects = quest_world::Objects();
        if (CEntranceObject* entrance = objects != nullptr ? objects->FindEntranceByName(m_Entrance) : nullptr)
            entrance->SetInteractionEnabled(m_Enabled);
        // Returns even when no entrance was found, so the description is not edited for the map
        // being played.
        return;
    }
    if (C2MapData* map = quest_world::Description(m_Map))
        if (C2EntranceData* entrance = FirstEntrance(*map, m_Entrance))
            entrance->enabled = m_Enabled;
}

void CQuestCommand_EnableMultiEntrance::Execute()
{
    if (quest_world::IsCurrentMap(m_Map))
    {
        CGameObjectManager* objects = quest_world::Objects();
        CInteractableObject* object = objects != nullptr ? objects->FindInteractableByName(m_Object) : nullptr;
        // The multi-entrance is an item inside the object's interaction menu, hence two lookups
        // with a cast each. A dynamic_cast gives null for another type or a null pointer, so a
        // failure at any step reaches the single test below.
        auto* menu = object != nullptr ? dynamic_cast<CInteraction_Interaction*>(object->GetInteraction()) : nullptr;
        auto* multi = menu != nullptr
                          ? dynamic_cast<CInteraction_MultiEntrance*>(menu->FindItemOfKind(INTERACTION_MULTI_ENTRANCE, false))
                          : nullptr;
        if (multi != nullptr)
            multi->SetEntranceEnabled(m_Target, m_Enabled);
        return;
    }
    C2MapData* map = quest_world::Description(m_Map);
    C2InteractableObjectData* object =
        map != nullptr ? FirstNamed(map->interactableobject, m_Object,
                                    [](const C2InteractableObjectData& r) -> const C2String& { return r.instanceid; })
                       : nullptr;
    if (object == nullptr)
        return;
    for (C2InteractionData& record : object->interaction)
    {
        if (record.type != INTERACTION_MULTI_ENTRANCE)
            continue;
        // The stored form keeps the enabled targets as a comma-separated list in param. With
        // "a,b", enabling "c" writes "a,b,c" and disabling "a" writes "b".
        A2Array<C2String> targets;
        record.param.Split(targets, u',', false);
        // The index decides whether anything changes: a target already listed is not added twice,
        // and removing an absent one does nothing.
        const int32_t index = targets.Find(m_Target);
        if (m_Enabled && index < 0)
            targets.Add(m_Target);
        else if (!m_Enabled && index >= 0)
            targets.RemoveAt(index);
        record.param.Join(targets, u',');
        // Only the object's first multi-entrance record is edited.
        return;
    }
}

void CQuestCommand_EnableTrigger::Execute()
{
    if (quest_world::IsCurrentMap(m_Map))
    {
        CGameObjectManager* objects = quest_world::Objects();
        if (CTrigger* trigger = objects != nullptr ? objects->FindTriggerByName(m_Trigger) : nullptr)
            trigger->SetActive(m_Active);
        return;
    }
    if (C2MapData* map = quest_world::Description(m_Map))
        if (C2TriggerData* trigger =
                FirstNamed(map->trigger, m_Trigger, [](const C2TriggerData& r) -> const C2String& { return r.name; }))
            trigger->active = m_Active;
}

void CQuestCommand_AddLoot::Execute()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    // Loot is placed only where a local server exists; without one the command does nothing.
    CServerGameControl* server = control != nullptr ? control->GetLocalServer() : nullptr;
    if (server == nullptr)
        return;
    // A loot list named as written; the rest of the 20 bytes stays zero.
    SLootDescription loot;
    loot.m_Kind = 1;
    // The server receives the hash of the list's name, not the text, stored in a signed field.
    loot.m_Value = static_cast<int32_t>(HashName(m_Loot.GetBuffer()));
    server->AddLootAtObject(m_Map, loot, m_ObjectKind, m_Object, -1);
}

void CQuestCommand_EnableWaypoint::Execute()
{
    C2String map, waypoint;
    // The key carries both names: "town;gate" gives the map "town" and the waypoint "gate". If
    // either part is empty, neither the map nor the profile is touched.
    m_Key.SplitAt(u';', map, &waypoint);
    if (map.GetLength() == 0 || waypoint.GetLength() == 0)
        return;
    // Neither branch returns after a change, unlike in the other commands, because the profile
    // below has to be updated for both.
    if (quest_world::IsCurrentMap(map))
    {
        CGameObjectManager* objects = quest_world::Objects();
        if (CWaypointObject* object = objects != nullptr ? objects->FindWaypointByName(waypoint) : nullptr)
            object->SetEnabled(m_Enabled);
    }
    else
    {
        C2MapData* description = quest_world::Description(map);
        if (description == nullptr)
            return;
        if (C2WaypointData* record = FirstNamed(description->waypoint, waypoint,
                                                [](const C2WaypointData& r) -> const C2String& { return r.instanceid; }))
            record->enabled = m_Enabled;
    }
    CCharacterProfile* profile = quest_world::Profile();
    if (profile == nullptr)
        return;
    // The profile gets the whole key, map name included, and not the split waypoint name.
    if (m_Enabled)
        profile->AddWaypoint(m_Key);
    else
        profile->RemoveWaypoint(m_Key);
}

void CQuestCommand_SetEntranceTarget::Execute()
{
    if (quest_world::IsCurrentMap(m_Map))
    {
        CGameObjectManager* objects = quest_world::Objects();
        CEntranceObject* entrance = objects != nullptr ? objects->FindEntranceByName(m_Entrance) : nullptr;
        // The target belongs to the entrance's interaction, not to the object, so both are tested
        // for null.
        if (CInteraction_Entrance* interaction = entrance != nullptr ? entrance->GetEntranceInteraction() : nullptr)
            interaction->SetTarget(m_Target);
        return;
    }
    if (C2MapData* map = quest_world::Description(m_Map))
        if (C2EntranceData* entrance = FirstEntrance(*map, m_Entrance))
            entrance->target = m_Target;
}
