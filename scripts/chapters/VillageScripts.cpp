#include "scripts/chapters/VillageScripts.h"

#include "app/main/CMainCore.h"
#include "foundation/SIDHolder.h"
#include "gamelogic/GameWindows.h"
#include "scripts/framework/ScriptCutsceneWindow.h"
#include "ui/C2Window.h"
#include "units/critter/CCritter.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

namespace village_scripts
{
CCritter* UsedCritter(void* pointer)
{
    if (pointer == nullptr)
        return nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return nullptr;
    for (const auto& [holder, actor] : CActor::GetActorRegistry())
        if (static_cast<void*>(actor) == pointer)
            return holder.kind == EID_CRITTER ? entities->GetCritter(holder.id) : nullptr;
    return nullptr;
}

void PlayWindowConversation(uint32_t unitId, uint32_t banterHash)
{
    if (auto* cutscene = dynamic_cast<ICutsceneWindow*>(FindScriptCutsceneWindow()))
        cutscene->PlayConversation(unitId, banterHash);
}

CUnitActor* FindVillageUnit(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr || id == 0)
        return nullptr;
    if (CUnitActor* actor = entities->GetUnitActor(id))
        return actor;
    if (CCritter* critter = entities->GetCritter(id))
        return critter;
    return entities->GetSoldier(id);
}
} // namespace village_scripts
