#include "scripts/framework/CScriptTriggerChangeMap.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CTrigger.h"

namespace
{
// The largest float: no position, the target's own place is taken.
constexpr float kChangeMapNoPosition = 3.4028235e38f;
} // namespace

CScriptTriggerChangeMap::CScriptTriggerChangeMap() = default;

ESCRIPTTYPEID CScriptTriggerChangeMap::GetTypeId()
{
    return SCRIPTTYPE_TRIGGER_CHANGE_MAP;
}

bool CScriptTriggerChangeMap::Update()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    CRealmControl* realm = control != nullptr ? control->GetLocalRealm() : nullptr;
    if (realm == nullptr || Trigger == nullptr)
        return false;
    C2String map;
    C2String target;
    if (const int32_t split = TriggerParameter.Find(u';'); split >= 0)
    {
        map = TriggerParameter.Left(split);
        target = TriggerParameter.Mid(split + 1);
    }
    // The map name comes from the map description: a name that leaves the
    // game's folders changes no map and reaches nobody.
    if (map.GetLength() != 0 && !IsSafeGamePath(map))
        return false;
    CSoldier* soldier = Trigger->GetSoldier();
    const uint32_t userId = soldier != nullptr ? control->FindUserIdByHero(soldier->id) : 0;
    // A unit that belongs to no user has nowhere to go.
    if (userId == 0)
        return false;
    const D3DXVECTOR2 noPosition(kChangeMapNoPosition, kChangeMapNoPosition);
    if (userId == control->GetOwnUserId())
    {
        control->ChangeMap(map, target, noPosition, 0.0f);
        return false;
    }
    C2Archive archive;
    archive.WriteString(map);
    archive.WriteString(target);
    archive.WriteFloat(noPosition.x);
    archive.WriteFloat(noPosition.y);
    archive.WriteFloat(0.0f);
    realm->SendArchiveToUser(userId, EGCM_INIT_CHANGE_MAP, archive, true, false, 0);
    return false;
}
