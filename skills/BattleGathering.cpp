#include "skills/BattleGathering.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace
{
float GatherDistanceSquared(CSoldier* soldier, const D3DXVECTOR2& point)
{
    const D3DXVECTOR3& position = soldier->GetPosition();
    const float dx = position.x - point.x;
    const float dy = position.y - point.y;
    return dx * dx + dy * dy;
}

float GatherRadius(CSoldier* soldier)
{
    return soldier->GetRadiusTowards(nullptr);
}

// Walks the soldiers that pass the side filter, in player id order and each
// player's own order; the visitor returns false to stop the walk.
template <class VISIT> void GatherWalk(const SIDHolder& source, int32_t sideFilter, VISIT&& visit)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    CPlayer* sourcePlayer = source.kind == EID_PLAYER ? entities->GetPlayer(source.id) : nullptr;
    CSoldier* sourceSoldier = source.kind == EID_SOLDIER ? entities->GetSoldier(source.id) : nullptr;
    for (const auto& entry : entities->GetPlayers())
    {
        CPlayer* player = entry.second;
        if (player == nullptr)
            continue;
        if (sourcePlayer != nullptr)
        {
            // The source player counts as its own side.
            const bool hostile = player != sourcePlayer && sourcePlayer->IsEnemy(player);
            if ((sideFilter == 1 && hostile) || (sideFilter == 2 && !hostile))
                continue;
        }
        for (CSoldier* soldier : player->GetHeroes())
        {
            if (soldier == nullptr || !soldier->IsAlive())
                continue;
            if (sourceSoldier != nullptr)
            {
                const bool hostile = sourceSoldier->IsEnemy(soldier);
                if (sideFilter == 1 && hostile)
                    continue;
                if (sideFilter == 2 && (!hostile || !soldier->IsTargetable()))
                    continue;
            }
            if (!visit(soldier))
                return;
        }
    }
}

bool GatherWithin(CSoldier* soldier, const D3DXVECTOR2& point, float radius, bool ignoreUnitRadius)
{
    const float reach = ignoreUnitRadius ? radius : radius + GatherRadius(soldier);
    return GatherDistanceSquared(soldier, point) <= reach * reach;
}

template <class T> void GatherRemoveIf(A2Array<T>& objects, const std::vector<bool>& remove)
{
    A2Array<T> kept;
    for (int32_t index = 0; index < objects.GetCount(); ++index)
        if (!remove[static_cast<size_t>(index)])
            kept.Add(objects[index]);
    objects = kept;
}
} // namespace

void CollectSoldiersInRadius(A2Array<CSoldier*>& out, const D3DXVECTOR2& point, float radius, const SIDHolder& source,
                             int32_t sideFilter, bool ignoreUnitRadius)
{
    GatherWalk(source, sideFilter, [&](CSoldier* soldier) {
        if (GatherWithin(soldier, point, radius, ignoreUnitRadius))
            out.Add(soldier);
        return true;
    });
}

void CollectSoldiersInRadiusSorted(A2Array<CSoldier*>& out, const D3DXVECTOR2& point, float radius,
                                   const SIDHolder& source, int32_t sideFilter, bool ignoreUnitRadius)
{
    std::vector<std::pair<CSoldier*, float>> found;
    GatherWalk(source, sideFilter, [&](CSoldier* soldier) {
        if (GatherWithin(soldier, point, radius, ignoreUnitRadius))
            found.emplace_back(soldier, GatherDistanceSquared(soldier, point));
        return true;
    });
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& entry : found)
        out.Add(entry.first);
}

bool IsAnySoldierInRadius(const D3DXVECTOR2& point, float radius, const SIDHolder& source, int32_t sideFilter)
{
    bool any = false;
    GatherWalk(source, sideFilter, [&](CSoldier* soldier) {
        any = GatherWithin(soldier, point, radius, false);
        return !any;
    });
    return any;
}

CHero* FindNearestHero(const D3DXVECTOR2& point, float* squaredDistance)
{
    CHero* nearest = nullptr;
    float best = FLT_MAX;
    if (CEntityManager* entities = CMainCore::FindEntityManager())
        for (const auto& entry : entities->m_Heroes)
        {
            CHero* hero = entry.second;
            if (hero == nullptr || !hero->IsAlive())
                continue;
            const float distance = GatherDistanceSquared(hero, point);
            if (nearest == nullptr || distance < best)
            {
                nearest = hero;
                best = distance;
            }
        }
    if (squaredDistance != nullptr)
        *squaredDistance = best;
    return nearest;
}

CSoldier* FindNearestListedSoldier(const D3DXVECTOR2& point, const A2Array<SIDHolder>& list)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return nullptr;
    CSoldier* nearest = nullptr;
    float best = FLT_MAX;
    for (const SIDHolder& entry : list)
    {
        if (entry.kind != EID_SOLDIER)
            continue;
        CSoldier* soldier = entities->GetSoldier(entry.id);
        if (soldier == nullptr || !soldier->IsAlive())
            continue;
        const float distance = GatherDistanceSquared(soldier, point);
        if (nearest == nullptr || distance < best)
        {
            nearest = soldier;
            best = distance;
        }
    }
    return nearest;
}

void SortByDistance(A2Array<CSoldier*>& objects, const D3DXVECTOR2& point)
{
    std::vector<std::pair<CSoldier*, float>> sorted;
    for (CSoldier* soldier : objects)
        sorted.emplace_back(soldier, soldier != nullptr ? GatherDistanceSquared(soldier, point) : FLT_MAX);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    objects.Clear();
    for (const auto& entry : sorted)
        objects.Add(entry.first);
}

void FilterByCone(A2Array<CSoldier*>& objects, const D3DXVECTOR2& origin, const D3DXVECTOR2& direction,
                  float angleDegrees)
{
    D3DXVECTOR2 axis = direction;
    D3DXVec2Normalize(&axis, &axis);
    const float threshold = std::cos(angleDegrees * 0.5f * std::numbers::pi_v<float> / 180.0f);
    std::vector<bool> remove;
    for (CSoldier* soldier : objects)
    {
        const D3DXVECTOR3& position = soldier->GetPosition();
        D3DXVECTOR2 toward(position.x - origin.x, position.y - origin.y);
        D3DXVec2Normalize(&toward, &toward);
        remove.push_back(toward.x * axis.x + toward.y * axis.y < threshold);
    }
    GatherRemoveIf(objects, remove);
}

void FilterByRectangle(A2Array<CSoldier*>& objects, const D3DXVECTOR3 corners[4], bool ignoreUnitRadius)
{
    std::vector<bool> remove;
    for (CSoldier* soldier : objects)
    {
        const float radius = ignoreUnitRadius ? 0.0f : GatherRadius(soldier);
        const D3DXVECTOR3& p = soldier->GetPosition();
        bool inside = true;
        for (int32_t k = 0; k < 4 && inside; ++k)
        {
            const D3DXVECTOR3& a = corners[k];
            const D3DXVECTOR3& b = corners[(k + 1) % 4];
            const D3DXVECTOR3& c = corners[(k + 2) % 4];
            const float ex = a.x - b.x;
            const float ey = a.y - b.y;
            // The edge moves outward, away from the next corner.
            D3DXVECTOR2 out(b.x - c.x, b.y - c.y);
            D3DXVec2Normalize(&out, &out);
            const float qx = b.x + radius * out.x;
            const float qy = b.y + radius * out.y;
            inside = ex * (p.y - qy) - ey * (p.x - qx) >= 0.0f;
        }
        remove.push_back(!inside);
    }
    GatherRemoveIf(objects, remove);
}

float GetAimSlope(CSoldier* shooter, const D3DXVECTOR3& origin, const D3DXVECTOR2& direction,
                  const D3DXVECTOR3& target, bool toTarget)
{
    C2QuadNet* net = CMainCore::FindQuadNet();
    if (net == nullptr)
        return 0.0f;
    const float dx = target.x - origin.x;
    const float dy = target.y - origin.y;
    const float ground = net->GetHeightAt(C2QuadNet::kAnySubNet, origin.x, origin.y);
    if (toTarget)
    {
        const float distance = std::sqrt(dx * dx + dy * dy) - (shooter != nullptr ? GatherRadius(shooter) : 0.0f);
        // A target inside the shooter's own radius has no slope to aim along.
        if (!(distance > 0.0f))
            return 0.0f;
        const float ahead = net->GetHeightAt(C2QuadNet::kAnySubNet, origin.x + distance * direction.x,
                                             origin.y + distance * direction.y);
        return (ahead - ground) / distance;
    }
    const float reach = C2ConstArray::GetFloat(ConstId::SOLDIER_SWEEPING_AIM_TARGET_DISTANCE);
    if (!(reach > 0.0f) || dx * dx + dy * dy <= reach * reach)
        return 0.0f;
    const float step =
        net->GetHeightAt(C2QuadNet::kAnySubNet, origin.x + reach * direction.x, origin.y + reach * direction.y) - ground;
    return std::fabs(step) < reach ? step / reach : 0.0f;
}
