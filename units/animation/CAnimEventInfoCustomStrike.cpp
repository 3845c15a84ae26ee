#include "units/animation/CAnimEventInfoCustomStrike.h"

#include "app/main/CMainCore.h"
#include "skills/CTimedAction.h"
#include "skills/SActionContext.h"
#include "skills/actions/MovementActions.h"
#include "units/components/CComponent_Action.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cmath>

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

void CAnimEventInfoCustomStrike::PushTarget(CSoldier* striker, CSoldier* victim)
{
    auto* actions = static_cast<CComponent_Action*>(victim->GetComponent(COMPONENT_ACTION));
    if (actions == nullptr)
        return;
    const D3DXVECTOR3& from = striker->GetPosition();
    const D3DXVECTOR3& at = victim->GetPosition();
    D3DXVECTOR2 away(at.x - from.x, at.y - from.y);
    const float length = std::sqrt(away.x * away.x + away.y * away.y);
    // Units on one spot have no direction to be pushed in (a zero vector normalises to zero).
    away = length > 0.0f ? D3DXVECTOR2(away.x / length, away.y / length) : D3DXVECTOR2(0.0f, 0.0f);
    auto* move = new CMoveToAction();
    const float distance = static_cast<float>(pushDistance);
    move->destination = D3DXVECTOR2(at.x + away.x * distance, at.y + away.y * distance);
    actions->AddAction(new CTimedAction(move, SIDHolder(victim->kind, victim->id), SIDHolder(), SActionContext(), 0.0f));
}
