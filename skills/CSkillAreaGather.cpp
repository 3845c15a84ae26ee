// What the areas hold: the soldiers around their shapes, by the side filter
// and the area's own filters.
#include "skills/CSkillArea.h"

#include "gamedata/units/CUnitProperties.h"
#include "skills/BattleGathering.h"
#include "skills/C2Modifier.h"
#include "skills/SActionContext.h"
#include "units/soldier/CSoldier.h"

#include <cmath>

namespace
{
void GatherAreaAppend(A2Array<SIDHolder>& out, const A2Array<CSoldier*>& soldiers)
{
    for (CSoldier* soldier : soldiers)
    {
        const SIDHolder holder(EID_SOLDIER, soldier->id);
        if (out.Find(holder) < 0)
            out.Add(holder);
    }
}
} // namespace

SIDHolder CSkillArea::GetSourceHolder() const
{
    if (context != nullptr && context->source.kind == EID_SOLDIER)
        return context->source;
    return source;
}

void CSkillArea::GatherActors(A2Array<CSoldier*>& out, const D3DXVECTOR2& centre, float radius, int32_t side) const
{
    const int32_t filter = static_cast<int32_t>(targetSide) == 3 ? side : static_cast<int32_t>(targetSide);
    const SIDHolder from = GetSourceHolder();
    A2Array<CSoldier*> found;
    CollectSoldiersInRadius(found, centre, radius, from, filter, ignoreTargetSize);
    const SIDHolder casterHolder = context != nullptr ? context->source : SIDHolder();
    for (CSoldier* soldier : found)
    {
        if (!companions && soldier->GetUnitProperties() != nullptr && soldier->GetUnitProperties()->iscompanion)
            continue;
        if (!caster && SIDHolder(EID_SOLDIER, soldier->id) == casterHolder)
            continue;
        if (!conditions.IsEmpty() && !EvaluateConditions(conditions, soldier))
            continue;
        out.Add(soldier);
    }
}

void CCircleArea::GatherTargets(A2Array<SIDHolder>& out, int32_t side)
{
    A2Array<CSoldier*> found;
    GatherActors(found, D3DXVECTOR2(position.x, position.y), static_cast<float>(radius), side);
    GatherAreaAppend(out, found);
}

void CArcArea::GatherTargets(A2Array<SIDHolder>& out, int32_t side)
{
    A2Array<CSoldier*> found;
    GatherActors(found, D3DXVECTOR2(position.x, position.y), static_cast<float>(radius), side);
    FilterByCone(found, D3DXVECTOR2(position.x, position.y), D3DXVECTOR2(direction.x, direction.y),
                 static_cast<float>(angle));
    GatherAreaAppend(out, found);
}

void CMultiCircleArea::GatherTargets(A2Array<SIDHolder>& out, int32_t side)
{
    for (const SCircle& circle : circles)
    {
        A2Array<CSoldier*> found;
        GatherActors(found, D3DXVECTOR2(circle.x, circle.y), static_cast<float>(circle.radius), side);
        GatherAreaAppend(out, found);
    }
}
