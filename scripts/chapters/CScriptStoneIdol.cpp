#include "scripts/chapters/CScriptStoneIdol.h"

#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/framework/ScriptBanters.h"
#include "units/soldier/CSoldier.h"

bool CScriptStoneIdol::Update()
{
    if (Activator != nullptr)
        PlayScriptBanter(Activator->id, u"Falank_info", false, true, false);
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->AddStoryData(C2String(u"Falank_info_done"), true, false);
    return false;
}
