/*
 * Watches units on their way to a destination and removes those that have arrived. Update compares
 * each position with its stored circle, collects the ids of the arrivals, deletes these units
 * locally and then sends the same ids to the users.
 */
#include "scripts/chapters/CScriptMoveAndDestroySoldier.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/ScriptBroadcastRecords.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

CScriptMoveAndDestroySoldier::CScriptMoveAndDestroySoldier() = default;

ESCRIPTTYPEID CScriptMoveAndDestroySoldier::GetTypeId()
{
    return SCRIPTTYPE_CAMPAIGN_MOVE_AND_DESTROY_SOLDIERS;
}

void CScriptMoveAndDestroySoldier::AddSoldier(uint32_t unitId, float x, float y, float radius)
{
    // The radius is squared once here so that Update needs no square root: radius 3 is kept as 9,
    // and a unit off by 2 on both axes gives 8 and has arrived, while one exactly 3 away has not.
    m_Soldiers.Set(unitId, SDestination{x, y, radius * radius});
}

bool CScriptMoveAndDestroySoldier::Update()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return true;
    A2Array<uint32_t> arrived;
    for (auto entry = m_Soldiers.begin(); entry != m_Soldiers.end();)
    {
        CSoldier* unit = entities->GetSoldier(entry->first);
        if (unit == nullptr)
        {
            // Erase returns the following entry, so the loop must not advance again.
            entry = m_Soldiers.Erase(entry);
            continue;
        }
        // The entry stays until the unit is gone: the next update erases it.
        const D3DXVECTOR3& at = unit->GetPosition();
        const float dx = at.x - entry->second.x;
        const float dy = at.y - entry->second.y;
        if (dx * dx + dy * dy < entry->second.radiusSquared)
            arrived.Add(entry->first);
        ++entry;
    }
    if (arrived.IsEmpty())
        return true;
    // Deleting waits until the walk over the map is finished; the list holds ids, which still
    // serve for the message once the units are gone.
    for (uint32_t id : arrived)
        entities->DeleteSoldierById(id);
    if (CRealmControl* realm = GetSharedRealmControl())
    {
        C2Archive archive;
        if (WriteDeleteSoldiers(archive, arrived) > 0)
            realm->SendArchiveToAllUsers(EGCM_DELETE_SOLDIERS, archive, true, 0, false, 4, 0);
    }
    return true;
}
