/*
 * Forwards the used statue's id to the running puzzle script, which does the turning, and then
 * handles the remark for the first use. The turn comes before the story check, so later uses still
 * rotate the statue and only the remark is held back.
 */
#include "scripts/chapters/CScriptFrogStatueInteract.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "scripts/chapters/CScript_Ch1_FrogStatue.h"
#include "scripts/framework/CScriptingModule.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

bool CScriptFrogStatueInteract::Update()
{
    CMainCore* core = CMainCore::FindInstance();
    CScriptingModule* module = core != nullptr ? core->GetScriptingModule() : nullptr;
    if (SourceActor == nullptr || module == nullptr)
        return false;
    // The cast of a null result is null too, so an absent puzzle script ends here, with no turn
    // made and the story flag left unset for a later use.
    auto* puzzle = dynamic_cast<CScript_Ch1_FrogStatue*>(module->FindScript(SCRIPTTYPE_BATTLE_CH1_FROG_STATUE));
    if (puzzle == nullptr)
        return false;
    puzzle->RotateStatue(SourceActor->id);
    CCharacterProfile* profile = CMainCore::FindProfile();
    const C2String firstRotate(u"First_Rotate_Frog_Statue");
    // Asked counts as set: a second hero's turn within the server's round
    // trip is not the first.
    if (Activator == nullptr || profile == nullptr || profile->HasOrAskedStoryData(firstRotate))
        return false;
    // Recorded before the remark, so that the next use already finds the flag set or asked for.
    profile->AddStoryData(firstRotate, true, false);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr && battle->GetBanterManager() != nullptr)
        battle->GetBanterManager()->PlayBanter(Activator->id, HashName(u"The_Frog_Statue"), false, true, false, 0.0f,
                                               SIDHolder());
    return false;
}
