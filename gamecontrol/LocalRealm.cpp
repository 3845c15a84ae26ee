#include "gamecontrol/LocalRealm.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"

CRealmControl* GetLocalRealmControl()
{
    // Asked by scripts every frame: read inline, no call into the core.
    CClientGameControl* control = CMainCore::FindGameControl();
    return control != nullptr ? control->GetLocalRealm() : nullptr;
}

CRealmControl* GetSharedRealmControl()
{
    CRealmControl* realm = GetLocalRealmControl();
    return realm != nullptr && realm->GetUsers().GetCount() >= 2 ? realm : nullptr;
}
