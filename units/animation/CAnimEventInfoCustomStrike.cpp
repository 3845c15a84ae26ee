#include "units/animation/CAnimEventInfoCustomStrike.h"

#include "app/main/CMainCore.h"
#include "foundation/GameUnbuilt.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

namespace
{
// The flag seconds a "before" flag switched on lasts: just past the strike.
constexpr float kFlagBeforeSeconds = 1.9f;

CSoldier* CustomStrikeSoldier(const SIDHolder& holder)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return holder.kind == EID_SOLDIER && entities != nullptr ? entities->GetSoldier(holder.id) : nullptr;
}
} // namespace

void CAnimEventInfoCustomStrike::Perform(CAnimActor* actor)
{
    CSoldier* victim = CustomStrikeSoldier(target);
    if (victim == nullptr)
        return;
    if (flagBefore != SOLDIERFLAG_COUNT)
        victim->SetSoldierFlag(flagBefore, onBefore, onBefore ? kFlagBeforeSeconds : -1.0f, false);
    CAnimEventInfoStrike::Perform(actor);
    // The strike may have removed the victim (a kill that deletes at once): look it up again.
    victim = CustomStrikeSoldier(target);
    if (victim != nullptr && flagAfter != SOLDIERFLAG_COUNT)
        victim->SetSoldierFlag(flagAfter, onAfter, -1.0f, false);
    CSoldier* striker = CustomStrikeSoldier(attacker);
    if (victim != nullptr && striker != nullptr && pushDistance != 0)
        PushTarget(striker, victim);
}

void CAnimEventInfoCustomStrike::PushTarget(CSoldier* /*striker*/, CSoldier* /*victim*/)
{
    GameUnbuilt("CAnimEventInfoCustomStrike::PushTarget");
}
