// What the areas hold: the soldiers around their shapes, by the side filter
// and the area's own filters.
#include "skills/CSkillArea.h"

#include "app/main/CMainCore.h"
#include "foundation/GameUnbuilt.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/BattleGathering.h"
#include "skills/C2Modifier.h"
#include "skills/SActionContext.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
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
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CPlacementChecker* checker = battle != nullptr ? battle->GetPlacementChecker() : nullptr;
    if (checker == nullptr)
        return;
    const int32_t filter = static_cast<int32_t>(targetSide) == 3 ? side : static_cast<int32_t>(targetSide);
    const SIDHolder from = GetSourceHolder();
    const SIDHolder casterHolder = context != nullptr ? context->source : SIDHolder();
    const auto keep = [&](CSoldier* soldier) {
        if (!companions && soldier->GetUnitProperties() != nullptr && soldier->GetUnitProperties()->iscompanion)
            return false;
        if (!caster && SIDHolder(EID_SOLDIER, soldier->id) == casterHolder)
            return false;
        return conditions.IsEmpty() || EvaluateConditions(conditions, soldier);
    };
    if (radius > kGatherGridRadius)
    {
        A2Array<CSoldier*> found;
        CollectSoldiersInRadius(found, centre, radius, from, filter, ignoreTargetSize);
        for (CSoldier* soldier : found)
            if (keep(soldier))
                out.Add(soldier);
    }
    else
        GatherActorsFromGrid(*checker, out, centre, radius, filter, keep);
    // Obstacles, chests and traps come with the world objects, whose registries
    // the battle does not keep yet (see CollectObstaclesInRadius): only units are gathered.
    if (obstacles || chests || traps)
        GameLeastForm("CSkillArea::GatherActors");
}

template <class KEEP>
void CSkillArea::GatherActorsFromGrid(CPlacementChecker& checker, A2Array<CSoldier*>& out, const D3DXVECTOR2& centre,
                                      float radius, int32_t filter, KEEP&& keep) const
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    A2Array<SIDHolder> ids;
    checker.GetUnitsAt(centre, ids, EID_SOLDIER);
    const SIDHolder from = GetSourceHolder();
    CSoldier* sourceSoldier = from.kind == EID_SOLDIER ? entities->GetSoldier(from.id) : nullptr;
    CPlayer* sourcePlayer = from.kind == EID_PLAYER ? entities->GetPlayer(from.id) : nullptr;
    for (const SIDHolder& id : ids)
    {
        CSoldier* soldier = entities->GetSoldier(id.id);
        // An id whose unit is gone is skipped, and one listed twice (a large unit) counts once.
        if (soldier == nullptr || out.Find(soldier) >= 0 || !keep(soldier))
            continue;
        bool hostile = false;
        bool judged = true;
        if (sourceSoldier != nullptr)
            hostile = sourceSoldier->IsEnemy(soldier);
        else if (sourcePlayer != nullptr)
        {
            CPlayer* player = soldier->GetPlayer();
            hostile = player != nullptr && player != sourcePlayer && sourcePlayer->IsEnemy(player);
        }
        else
            judged = false;
        if (judged && ((filter == 1 && hostile) || (filter == 2 && (!hostile || !soldier->IsTargetable()))))
            continue;
        const D3DXVECTOR3& at = soldier->GetPosition();
        const float reach = radius + (ignoreTargetSize ? 0.0f : soldier->GetSize().x);
        const float dx = at.x - centre.x;
        const float dy = at.y - centre.y;
        if (dx * dx + dy * dy <= reach * reach)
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
