/*
 * Passes the used stone's id to the running runestone script, takes the interaction off the stone
 * and lets the hero remark on it. All of it happens in one update.
 */
#include "scripts/chapters/CScriptRunestonesInteract.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CSimplifiedConversationManager.h"
#include "scripts/chapters/CScript_Ch1_Runestones.h"
#include "scripts/framework/CScriptingModule.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

bool CScriptRunestonesInteract::Update()
{
    CMainCore* core = CMainCore::FindInstance();
    CScriptingModule* module = core != nullptr ? core->GetScriptingModule() : nullptr;
    if (SourceActor == nullptr || module == nullptr)
        return false;
    auto* stones = dynamic_cast<CScript_Ch1_Runestones*>(module->FindScript(SCRIPTTYPE_BATTLE_CH1_RUNESTONES));
    // Leaving here keeps the interaction on the stone, so a use without the puzzle script does not
    // spend it.
    if (stones == nullptr)
        return false;
    stones->PutOutStone(SourceActor->id);
    SourceActor->SetInteraction(nullptr);
    // The hero is needed only as the speaker; the stone has been put out by now either way.
    if (Activator == nullptr)
        return false;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // The first true makes this remark once-only, so further stones do not repeat it.
    if (battle != nullptr && battle->GetBanterManager() != nullptr)
        battle->GetBanterManager()->PlayBanter(Activator->id, HashName(u"Spirit_Activate_Runestone"), true, true,
                                               false, 0.0f, SIDHolder());
    return false;
}
