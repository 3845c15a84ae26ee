/*
 * Plays the idol's remark if a hero is set, records the story data in either case, and finishes in
 * the same update.
 */
#include "scripts/chapters/CScriptStoneIdol.h"

#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "scripts/framework/ScriptBanters.h"
#include "units/soldier/CSoldier.h"

bool CScriptStoneIdol::Update()
{
    if (Activator != nullptr)
        PlayScriptBanter(Activator->id, u"Falank_info", false, true, false);
    ScriptAddStoryData(C2String(u"Falank_info_done"));
    return false;
}
