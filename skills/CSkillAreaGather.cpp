// What the areas hold: the soldiers around their shapes, by the side filter
// and the area's own filters, and the obstacles, chests and traps they ask for.
#include "skills/CSkillArea.h"

#include "app/main/CMainCore.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/BattleGathering.h"
#include "skills/C2Modifier.h"
#include "skills/SActionContext.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "units/traps/CTrap.h"
#include "world/objects/CObstacleObject.h"
#include "world/objects/CTreasureChest.h"

#include <cmath>

namespace
{
// Each actor once, by its kind and id.
void GatherAreaAppend(A2Array<SIDHolder>& out, const A2Array<CActor*>& actors)
{
    // The search runs over what out already holds, not just this batch, so a caller can append
    // several gathers into one list and overlaps still come out once.
    for (CActor* actor : actors)
    {
        const SIDHolder holder(actor->kind, actor->id);
        if (out.Find(holder) < 0)
            out.Add(holder);
    }
}

// Every trap of the battle within radius of the centre (its size not counted).
void GatherTraps(A2Array<CActor*>& out, const D3DXVECTOR2& centre, float radius)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    for (const auto& entry : entities->GetTraps())
    {
        CTrap* trap = entry.second;
        if (trap == nullptr)
            continue;
        const D3DXVECTOR3& at = trap->GetPosition();
        const float dx = at.x - centre.x;
        const float dy = at.y - centre.y;
        // Squares are compared, which spares the root, and the edge counts as inside: with radius
        // 100 a trap offset by (60, 80) gives 3600 + 6400 = 10000 and is taken. Height plays no
        // part.
        if (dx * dx + dy * dy <= radius * radius && out.Find(trap) < 0)
            out.Add(trap);
    }
}
} // namespace

// The side is judged from this holder. A soldier in the context goes before the area's own source;
// a context with a source of another kind is passed over.
SIDHolder CSkillArea::GetSourceHolder() const
{
    if (context != nullptr && context->source.kind == EID_SOLDIER)
        return context->source;
    return source;
}

// Gathers in one of two ways, chosen by the radius: wide areas by distance through the collectors,
// small ones through the placement checker. Either way needs the battle's checker, so without a
// battle nothing is added, traps included. Results are appended to out.
void CSkillArea::GatherActors(A2Array<CActor*>& out, const D3DXVECTOR2& centre, float radius, int32_t side) const
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CPlacementChecker* checker = battle != nullptr ? battle->GetPlacementChecker() : nullptr;
    if (checker == nullptr)
        return;
    // A targetSide of 3 leaves the choice to the caller's side; any other value overrides it. With
    // targetSide 1 and side 2, the filter is 1.
    const int32_t filter = static_cast<int32_t>(targetSide) == 3 ? side : static_cast<int32_t>(targetSide);
    const SIDHolder from = GetSourceHolder();
    const SIDHolder casterHolder = context != nullptr ? context->source : SIDHolder();
    // The area's own filters for soldiers, shared by both ways of gathering so they can't drift
    // apart. A soldier without unit properties passes the companion test. Conditions come last,
    // after the plain field checks, and an empty list lets everyone through.
    const auto keep = [&](CSoldier* soldier) {
        if (!companions && soldier->GetUnitProperties() != nullptr && soldier->GetUnitProperties()->iscompanion)
            return false;
        if (!caster && SIDHolder(EID_SOLDIER, soldier->id) == casterHolder)
            return false;
        return conditions.IsEmpty() || EvaluateConditions(conditions, soldier);
    };
    // The comparison is strict: a radius of exactly kGatherGridRadius still goes to the grid.
    if (radius > kGatherGridRadius)
    {
        A2Array<CSoldier*> found;
        // Side and target size are handed to the collector here, so keep has only the companion,
        // caster and condition tests left to do.
        CollectSoldiersInRadius(found, centre, radius, from, filter, ignoreTargetSize);
        for (CSoldier* soldier : found)
            if (keep(soldier))
                out.Add(soldier);
        // Gathered by distance, obstacles answer to the conditions; chests all count.
        if (obstacles)
        {
            A2Array<CObstacleObject*> standing;
            CollectObstaclesInRadius(standing, centre, radius);
            for (CObstacleObject* obstacle : standing)
                if (conditions.IsEmpty() || EvaluateConditions(conditions, obstacle))
                    out.Add(obstacle);
        }
        if (chests)
        {
            A2Array<CTreasureChest*> near;
            CollectChestsInRadius(near, centre, radius);
            for (CTreasureChest* chest : near)
                out.Add(chest);
        }
    }
    else
        GatherActorsFromGrid(*checker, out, centre, radius, filter, casterHolder, keep);
    // Traps are added after either way of gathering, by plain distance: side, caster and
    // conditions are not asked of them.
    if (traps)
        GatherTraps(out, centre, radius);
}

// The checker is asked at the centre point alone; the radius comes in with the distance test at
// the end of the loop. Conditions reach soldiers through keep, while obstacles and chests are not
// tested against them here.
template <class KEEP>
void CSkillArea::GatherActorsFromGrid(CPlacementChecker& checker, A2Array<CActor*>& out, const D3DXVECTOR2& centre,
                                      float radius, int32_t filter, const SIDHolder& casterHolder, KEEP&& keep) const
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    // Units first, then obstacles and chests as the area asks.
    A2Array<SIDHolder> ids;
    checker.GetUnitsAt(centre, ids, EID_SOLDIER);
    if (obstacles)
        checker.GetUnitsAt(centre, ids, EID_OBSTACLE);
    if (chests)
        checker.GetUnitsAt(centre, ids, EID_TREASURE_CHEST);
    const SIDHolder from = GetSourceHolder();
    // At most one of these two is set, since the source has a single kind. Both stay null for
    // other kinds or when the source no longer resolves.
    CSoldier* sourceSoldier = from.kind == EID_SOLDIER ? entities->GetSoldier(from.id) : nullptr;
    CPlayer* sourcePlayer = from.kind == EID_PLAYER ? entities->GetPlayer(from.id) : nullptr;
    for (const SIDHolder& id : ids)
    {
        // Units resolve through their own registry (which types them); every
        // other kind through the registry of all actors.
        CActor* actor = id.kind == EID_SOLDIER ? entities->GetSoldier(id.id) : CActor::FindActor(id);
        // An id whose actor is gone is skipped, and one listed twice (a large unit) counts once.
        if (actor == nullptr || out.Find(actor) >= 0)
            continue;
        if (id.kind == EID_SOLDIER)
        {
            auto* soldier = static_cast<CSoldier*>(actor);
            if (!keep(soldier))
                continue;
            // With no source to compare against, judged turns false and the side filter drops
            // nobody.
            bool hostile = false;
            bool judged = true;
            if (sourceSoldier != nullptr)
                hostile = sourceSoldier->IsEnemy(soldier);
            else if (sourcePlayer != nullptr)
            {
                CPlayer* player = soldier->GetPlayer();
                // A soldier without a player, or one of the source player's own, counts as not
                // hostile.
                hostile = player != nullptr && player != sourcePlayer && sourcePlayer->IsEnemy(player);
            }
            else
                judged = false;
            // Filter 1 drops the hostile; filter 2 drops the friendly and also the hostile that
            // can't be targeted. Other values keep both sides. An untargetable friend therefore
            // passes filter 1.
            if (judged && ((filter == 1 && hostile) || (filter == 2 && (!hostile || !soldier->IsTargetable()))))
                continue;
        }
        else if (!caster && SIDHolder(actor->kind, actor->id) == casterHolder)
            continue;
        const D3DXVECTOR3& at = actor->GetPosition();
        // The target's size widens the reach. With radius 50 and size 20, an actor 65 away is in
        // (4225 <= 4900); with ignoreTargetSize it is out (4225 > 2500).
        const float reach = radius + (ignoreTargetSize ? 0.0f : actor->GetSize().x);
        const float dx = at.x - centre.x;
        const float dy = at.y - centre.y;
        if (dx * dx + dy * dy <= reach * reach)
            out.Add(actor);
    }
}

void CCircleArea::GatherTargets(A2Array<SIDHolder>& out, int32_t side)
{
    A2Array<CActor*> found;
    GatherActors(found, D3DXVECTOR2(position.x, position.y), static_cast<float>(radius), side);
    GatherAreaAppend(out, found);
}

void CArcArea::GatherTargets(A2Array<SIDHolder>& out, int32_t side)
{
    A2Array<CActor*> found;
    GatherActors(found, D3DXVECTOR2(position.x, position.y), static_cast<float>(radius), side);
    // The full circle is gathered first and then cut to the cone. The cut works on the local list
    // before it is merged, so entries already in out are left alone.
    FilterByCone(found, D3DXVECTOR2(position.x, position.y), D3DXVECTOR2(direction.x, direction.y),
                 static_cast<float>(angle));
    GatherAreaAppend(out, found);
}

void CMultiCircleArea::GatherTargets(A2Array<SIDHolder>& out, int32_t side)
{
    for (const SCircle& circle : circles)
    {
        // A fresh list per circle: an actor standing in two circles is found twice and merged to
        // one entry by GatherAreaAppend.
        A2Array<CActor*> found;
        GatherActors(found, D3DXVECTOR2(circle.x, circle.y), static_cast<float>(circle.radius), side);
        GatherAreaAppend(out, found);
    }
}
