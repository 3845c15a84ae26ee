#include "scripts/chapters/CScriptBattleStart.h"

#include "app/main/CMainCore.h"
#include "scripts/framework/CScriptingModule.h"

CScriptBattleStart::CScriptBattleStart() = default;

ESCRIPTTYPEID CScriptBattleStart::GetTypeId()
{
    return SCRIPTTYPE_BATTLESTART;
}

bool CScriptBattleStart::Update()
{
    // A move-and-destroy script that still runs from an earlier level stays
    // the only one: the module refuses a second of its type.
    if (CMainCore* core = CMainCore::FindInstance())
        if (CScriptingModule* module = core->GetScriptingModule())
            module->CreateScript(SCRIPTTYPE_CAMPAIGN_MOVE_AND_DESTROY_SOLDIERS);
    return false;
}
