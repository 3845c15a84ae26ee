// The realm slice filled from the running game: it reaches the scripting
// module and the map's triggers, so it lives with the game control rather
// than with the records.
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamecontrol/protocol/GameSlice.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "scripts/framework/CScriptingModule.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTrigger.h"

void SRealmSlice::CollectFromGame()
{
    m_Scripts.Clear();
    m_Triggers.Clear();
    CMainCore* core = CMainCore::FindInstance();
    if (core == nullptr)
        return;
    // Running scripts with their saved state, then the finished battle scripts by name.
    if (CScriptingModule* scripts = core->GetScriptingModule())
        scripts->CaptureScriptRecords(m_Scripts);
    CGLBattleCore* battle = core->GetBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (objects == nullptr)
        return;
    // A later trigger of the same lower-cased name overwrites an earlier one.
    for (CTrigger* trigger : objects->GetTriggers())
        if (trigger != nullptr)
            m_Triggers.Set(HashNameLower(trigger->GetName().GetBuffer()), trigger->IsActive());
}
