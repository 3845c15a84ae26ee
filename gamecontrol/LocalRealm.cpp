#include "gamecontrol/LocalRealm.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"

CRealmControl* GetLocalRealmControl()
{
    if (!CMainCore::HasInstance())
        return nullptr;
    CClientGameControl* control = CMainCore::GetInstance(true)->GetGameControl();
    return control != nullptr ? control->GetLocalRealm() : nullptr;
}

CRealmControl* GetSharedRealmControl()
{
    CRealmControl* realm = GetLocalRealmControl();
    return realm != nullptr && realm->GetUsers().GetCount() >= 2 ? realm : nullptr;
}
