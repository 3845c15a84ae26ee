/*
 * Finds soldiers, actors, obstacles, chests and corpses around a point for skills, orders or
 * narrows the lists, looks for free standing room and queues debug shapes. The living soldiers in
 * a radius come from one shared walk that applies the distance, life and side tests and hands each
 * survivor to a small visitor. Collectors append to the caller's array without clearing it; the
 * cone and rectangle filters then shrink such an array in place. Range tests compare squared
 * distances in x and y, so height plays no part and no square root is needed.
 */
#include "skills/BattleGathering.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2String.h"
#include "app/core/C2PrimitiveRenderData.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CObstacleObject.h"
#include "world/objects/CTreasureChest.h"

#include <algorithm>
#include <cstring>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace
{
// The walks below visit every soldier of the level each time a skill asks:
// they read the position and the radius through the classes that hold them
// (no soldier class changes either) instead of two virtual calls per soldier.
float GatherDistanceSquared(CSoldier* soldier, const D3DXVECTOR2& point)
{
    const D3DXVECTOR3& position = soldier->CGameObject::GetPosition();
    const float dx = position.x - point.x;
    const float dy = position.y - point.y;
    return dx * dx + dy * dy;
}

float GatherRadius(const CGameObject* object)
{
    // An object's radius towards no one in particular is its size's x.
    return object->GetSize().x;
}

// Walks the soldiers that pass the side filter, in player id order and each
// player's own order; the visitor returns false to stop the walk. The cheap
// distance test (near) comes first: most soldiers of a level are far away, and
// their other state then need not be read at all.
template <class NEAR, class VISIT>
void GatherWalk(const SIDHolder& source, int32_t sideFilter, NEAR&& near, VISIT&& visit)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    // At most one of the two is set, by the kind of the source. While both are null sideFilter has
    // no effect, and soldiers of every side pass.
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
            // Filter 1 drops the hostile, filter 2 drops the rest, and other values keep both. A
            // player source settles this once per player, so none of a dropped player's soldiers
            // are looked at.
            if ((sideFilter == 1 && hostile) || (sideFilter == 2 && !hostile))
                continue;
        }
        for (CSoldier* soldier : player->GetHeroes())
        {
            // The dead never reach a visitor, which is why the corpse search further down makes a
            // walk of its own.
            if (soldier == nullptr || !near(soldier) || !soldier->IsAlive())
                continue;
            if (sourceSoldier != nullptr)
            {
                // A soldier source is asked about each candidate separately. Filter 2 also demands
                // that the candidate is targetable, a test that a player source does not make.
                const bool hostile = sourceSoldier->IsEnemy(soldier);
                if (sideFilter == 1 && hostile)
                    continue;
                if (sideFilter == 2 && (!hostile || !soldier->IsTargetable()))
                    continue;
            }
            // Leaves both loops at once, so a visitor that has its answer ends the whole walk and
            // not just this player's share.
            if (!visit(soldier))
                return;
        }
    }
}

bool GatherWithin(CSoldier* soldier, const D3DXVECTOR2& point, float radius, bool ignoreUnitRadius)
{
    // With radius 100 and a unit radius of 20 the reach is 120, and a soldier exactly 120 away
    // still counts. With ignoreUnitRadius the centre itself must lie within 100.
    const float reach = ignoreUnitRadius ? radius : radius + GatherRadius(soldier);
    return GatherDistanceSquared(soldier, point) <= reach * reach;
}

// Within radius of the point on the ground, the object's own radius counted.
bool GatherObjectWithin(CGameObject& object, const D3DXVECTOR2& point, float radius, float objectRadius)
{
    const D3DXVECTOR3& position = object.GetPosition();
    const float dx = position.x - point.x;
    const float dy = position.y - point.y;
    const float reach = radius + objectRadius;
    return dx * dx + dy * dy <= reach * reach;
}

// The flags run parallel to the objects, one for each index. Survivors are copied in their old
// order, so a list sorted before filtering stays sorted.
template <class T> void GatherRemoveIf(A2Array<T>& objects, const std::vector<bool>& remove)
{
    A2Array<T> kept;
    for (int32_t index = 0; index < objects.GetCount(); ++index)
        if (!remove[static_cast<size_t>(index)])
            kept.Add(objects[index]);
    objects = kept;
}
} // namespace

// Appends in walk order behind whatever the array already holds. The order is by player and not by
// distance; callers that need the nearest first use the sorted form below.
void CollectSoldiersInRadius(A2Array<CSoldier*>& out, const D3DXVECTOR2& point, float radius, const SIDHolder& source,
                             int32_t sideFilter, bool ignoreUnitRadius)
{
    GatherWalk(
        source, sideFilter, [&](CSoldier* soldier) { return GatherWithin(soldier, point, radius, ignoreUnitRadius); },
        [&](CSoldier* soldier) {
            out.Add(soldier);
            return true;
        });
}

// Collects into a list of its own first, because only the soldiers found by this call are sorted.
// Earlier contents of the array stay in front, unsorted.
void CollectSoldiersInRadiusSorted(A2Array<CSoldier*>& out, const D3DXVECTOR2& point, float radius,
                                   const SIDHolder& source, int32_t sideFilter, bool ignoreUnitRadius)
{
    std::vector<std::pair<CSoldier*, float>> found;
    GatherWalk(
        source, sideFilter, [&](CSoldier* soldier) { return GatherWithin(soldier, point, radius, ignoreUnitRadius); },
        [&](CSoldier* soldier) {
            // The distance is kept beside the soldier so that the sort does not compute it again
            // for each comparison. It runs to the centre: a large unit let in by its radius can
            // rank behind a smaller one.
            found.emplace_back(soldier, GatherDistanceSquared(soldier, point));
            return true;
        });
    // Stable, so soldiers at equal distance keep the walk order and the result does not depend on
    // the sort's inner workings.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& entry : found)
        out.Add(entry.first);
}

// Uses the same tests as the collectors, with the unit radius always counted, but stops at the
// first match and builds no list.
bool IsAnySoldierInRadius(const D3DXVECTOR2& point, float radius, const SIDHolder& source, int32_t sideFilter)
{
    bool any = false;
    GatherWalk(
        source, sideFilter, [&](CSoldier* soldier) { return GatherWithin(soldier, point, radius, false); },
        [&](CSoldier*) {
            any = true;
            return false;
        });
    return any;
}

// Considers the living heroes of all players, with no side filter and no limit on distance. The
// optional second result is the squared distance, so a caller comparing it with a range must
// square the range.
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
            // The strict comparison keeps the earlier hero on a tie.
            if (nearest == nullptr || distance < best)
            {
                nearest = hero;
                best = distance;
            }
        }
    // Written even when no hero was found: it is then FLT_MAX, which lies beyond any practical
    // range.
    if (squaredDistance != nullptr)
        *squaredDistance = best;
    return nearest;
}

// The list holds ids and not pointers, so each entry is looked up anew. Entries of another kind,
// soldiers that are gone and dead ones are passed over; null comes back when none remains.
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
    // Null entries are kept rather than dropped. FLT_MAX sends them to the end, so the array has
    // the same length before and after.
    for (CSoldier* soldier : objects)
        sorted.emplace_back(soldier, soldier != nullptr ? GatherDistanceSquared(soldier, point) : FLT_MAX);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // Clearing is possible only now, since the pairs above hold copies of all the pointers.
    objects.Clear();
    for (const auto& entry : sorted)
        objects.Add(entry.first);
}

namespace
{
// A soldier's position is read without the virtual call (the walks above);
// any other actor answers through its own.
const D3DXVECTOR3& GatherPosition(CSoldier* soldier)
{
    return soldier->CGameObject::GetPosition();
}

// Chosen by overload for lists of actors, so that the two filter templates below can be written
// once for both element types.
const D3DXVECTOR3& GatherPosition(CActor* actor)
{
    return actor->GetPosition();
}

template <class OBJECT>
void GatherFilterByCone(A2Array<OBJECT*>& objects, const D3DXVECTOR2& origin, const D3DXVECTOR2& direction,
                        float angleDegrees)
{
    // Normalised on a copy, so the caller's direction may have any length but must not be zero.
    D3DXVECTOR2 axis = direction;
    D3DXVec2Normalize(&axis, &axis);
    // The angle is the full opening, so half of it lies on each side of the axis. For 90 degrees
    // the threshold is cos 45, about 0.707; for 240 it is cos 120, or -0.5, which also admits
    // objects partly behind the origin.
    const float threshold = std::cos(angleDegrees * 0.5f * std::numbers::pi_v<float> / 180.0f);
    std::vector<bool> remove;
    for (OBJECT* object : objects)
    {
        const D3DXVECTOR3& position = GatherPosition(object);
        D3DXVECTOR2 toward(position.x - origin.x, position.y - origin.y);
        D3DXVec2Normalize(&toward, &toward);
        // The dot product of two unit vectors is the cosine of the angle between them, and it
        // falls as the angle grows, so a value below the threshold lies outside. Only the centre
        // is tested; an object whose edge alone reaches into the cone is removed.
        remove.push_back(toward.x * axis.x + toward.y * axis.y < threshold);
    }
    GatherRemoveIf(objects, remove);
}

// Tests each object against the four edges, each pushed outward by the object's radius. The
// corners must run in order around the rectangle, clockwise with x to the right and y up; the
// other way round even the middle fails the test. Only x and y of the corners are read.
template <class OBJECT>
void GatherFilterByRectangle(A2Array<OBJECT*>& objects, const D3DXVECTOR3 corners[4], bool ignoreUnitRadius)
{
    std::vector<bool> remove;
    for (OBJECT* object : objects)
    {
        const float radius = ignoreUnitRadius ? 0.0f : GatherRadius(object);
        const D3DXVECTOR3& p = GatherPosition(object);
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
            // In a rectangle the side from c to b stands at right angles to the edge a-b, so its
            // unit vector is the outward normal of that edge.
            D3DXVec2Normalize(&out, &out);
            const float qx = b.x + radius * out.x;
            const float qy = b.y + radius * out.y;
            // The sign of the cross product tells the side of the moved edge, and 0 means on it.
            // Take corners (0,0), (0,10), (10,10), (10,0) and radius 2: the first edge moves to x
            // = -2, so an object at (-2,5) gives 0 and is kept, while one at (-3,5) gives -10 and
            // is dropped.
            inside = ex * (p.y - qy) - ey * (p.x - qx) >= 0.0f;
        }
        remove.push_back(!inside);
    }
    GatherRemoveIf(objects, remove);
}
} // namespace

// The array is changed in place. The unit radius plays no part here, unlike in the rectangle
// filter.
void FilterByCone(A2Array<CSoldier*>& objects, const D3DXVECTOR2& origin, const D3DXVECTOR2& direction,
                  float angleDegrees)
{
    GatherFilterByCone(objects, origin, direction, angleDegrees);
}

void FilterByCone(A2Array<CActor*>& objects, const D3DXVECTOR2& origin, const D3DXVECTOR2& direction,
                  float angleDegrees)
{
    GatherFilterByCone(objects, origin, direction, angleDegrees);
}

void FilterByRectangle(A2Array<CSoldier*>& objects, const D3DXVECTOR3 corners[4], bool ignoreUnitRadius)
{
    GatherFilterByRectangle(objects, corners, ignoreUnitRadius);
}

// Actors of differing kinds each bring their own size as radius unless ignoreUnitRadius is set,
// which reduces them to points.
void FilterByRectangle(A2Array<CActor*>& objects, const D3DXVECTOR3 corners[4], bool ignoreUnitRadius)
{
    GatherFilterByRectangle(objects, corners, ignoreUnitRadius);
}

// Returns rise over run of the ground along direction, 0 meaning level. Heights come from the net
// alone, so the z of origin and target is not read. The direction must have unit length, or the
// height is sampled at a different distance from the one divided by.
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
        // The shooter's radius shortens the run. With a target 110 away and a radius of 10 the
        // ground is sampled 100 ahead, and a rise of 25 there gives a slope of 0.25.
        const float distance = std::sqrt(dx * dx + dy * dy) - (shooter != nullptr ? GatherRadius(shooter) : 0.0f);
        // A target inside the shooter's own radius has no slope to aim along.
        if (!(distance > 0.0f))
            return 0.0f;
        const float ahead = net->GetHeightAt(C2QuadNet::kAnySubNet, origin.x + distance * direction.x,
                                             origin.y + distance * direction.y);
        return (ahead - ground) / distance;
    }
    const float reach = C2ConstArray::GetFloat(ConstId::SOLDIER_SWEEPING_AIM_TARGET_DISTANCE);
    // Without toTarget the slope is taken over a fixed distance, and only for targets farther away
    // than that. A reach of 0 or less also ends here, before it could become a divisor.
    if (!(reach > 0.0f) || dx * dx + dy * dy <= reach * reach)
        return 0.0f;
    const float step =
        net->GetHeightAt(C2QuadNet::kAnySubNet, origin.x + reach * direction.x, origin.y + reach * direction.y) - ground;
    // A step as high as the reach or higher, 45 degrees or steeper, counts as level. With reach
    // 200 a step of 50 gives 0.25, and a step of 200 gives 0.
    return std::fabs(step) < reach ? step / reach : 0.0f;
}

// ---- obstacles, chests, corpses ------------------------------------------------------

void CollectObstaclesInRadius(A2Array<CObstacleObject*>& out, const D3DXVECTOR2& point, float radius)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (objects == nullptr)
        return;
    // The obstacle map is keyed by id, so the walk is in id order.
    for (auto& entry : objects->GetObstacles())
    {
        CObstacleObject* obstacle = entry.second;
        // An obstacle without hit points left is out of the search even while it is still in the
        // map.
        if (obstacle->GetHitPoints() <= 0.0f)
            continue;
        if (GatherObjectWithin(*obstacle, point, radius, obstacle->GetRadius()))
            out.Add(obstacle);
    }
}

void CollectChestsInRadius(A2Array<CTreasureChest*>& out, const D3DXVECTOR2& point, float radius)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (objects == nullptr)
        return;
    for (CTreasureChest* chest : objects->GetChests())
    {
        // Only a chest that can be struck open answers the hit test.
        if (!chest->IsAttackable())
            continue;
        if (GatherObjectWithin(*chest, point, radius, chest->GetRadiusTowards(nullptr)))
            out.Add(chest);
    }
}

// Unlike the living, corpses are sought by exact unit type and without regard to side. The walk
// covers all soldiers of the entity manager and tests the distance last.
void CollectCorpsesInRadius(A2Array<CSoldier*>& out, const D3DXVECTOR2& point, float radius, uint32_t unitTypeId,
                            bool ignoreUnitRadius)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    for (const auto& entry : entities->m_Soldiers)
    {
        CSoldier* soldier = entry.second;
        if (soldier == nullptr || soldier->IsAlive() || soldier->HasSoldierFlag(SOLDIERFLAG_INVISIBLE))
            continue;
        const CUnitProperties* type = soldier->GetUnitProperties();
        // A soldier without unit properties counts as type 0, so it matches only when the caller
        // asks for type 0.
        if ((type != nullptr ? type->namehash : 0u) != unitTypeId)
            continue;
        if (GatherWithin(soldier, point, radius, ignoreUnitRadius))
            out.Add(soldier);
    }
}

// Nearest means closest to the start, measured to the actor's centre. The battle core supplies the
// candidates on the segment; this function only sorts out which of them may be hit. Null means
// that nothing on the way qualifies.
CActor* FindNearestUnitOnSegment(const D3DXVECTOR2& start, const D3DXVECTOR2& end, CActor* skip, CSoldier* enemiesOf)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr)
        return nullptr;
    A2Array<CActor*> found;
    battle->GetUnitsOnSegment(start, end, found);
    CActor* nearest = nullptr;
    float best = FLT_MAX;
    for (CActor* actor : found)
    {
        if (actor == nullptr || actor == skip)
            continue;
        switch (actor->kind)
        {
        // These kinds never stop the segment. The continue belongs to the loop, not to the switch,
        // and goes straight to the next actor.
        case EID_UNIT_ACTOR:
        case EID_TREASURE_CHEST:
        case EID_LOOT:
        case EID_CRITTER:
            continue;
        case EID_SOLDIER:
        {
            auto* soldier = dynamic_cast<CSoldier*>(actor);
            if (soldier == nullptr || !soldier->IsAlive() || soldier->HasSoldierFlag(SOLDIERFLAG_INVISIBLE) ||
                soldier->HasSoldierFlag(SOLDIERFLAG_GHOST))
                continue;
            // The enemy test applies to soldiers alone: with enemiesOf set, a friendly soldier is
            // passed through, but an actor of a kind handled by default still counts.
            if (enemiesOf != nullptr && !enemiesOf->IsEnemy(soldier))
                continue;
            break;
        }
        default:
            break;
        }
        const D3DXVECTOR3& position = actor->GetPosition();
        const float dx = position.x - start.x;
        const float dy = position.y - start.y;
        const float squared = dx * dx + dy * dy;
        if (nearest == nullptr || squared < best)
        {
            nearest = actor;
            best = squared;
        }
    }
    return nearest;
}

// ---- free positions ------------------------------------------------------------------

namespace
{
// The candidate offsets (across, along) of the rings around the point, in the
// order they are tried: sides first, then the front row, the back sides and the
// back row, each row from the middle outward.
std::vector<std::pair<int32_t, int32_t>> FreePositionOffsets()
{
    std::vector<std::pair<int32_t, int32_t>> offsets;
    offsets.emplace_back(0, 0);
    const auto row = [&offsets](int32_t n, int32_t j)
    {
        offsets.emplace_back(0, j);
        for (int32_t k = 1; k <= n; ++k)
        {
            offsets.emplace_back(k, j);
            offsets.emplace_back(-k, j);
        }
    };
    // Ring n adds 8 * n offsets, so the four rings and the centre make 81. Ring 1 has no front
    // sides and starts with its front row: (0,1), (1,1), (-1,1), then (1,0), (-1,0), then (0,-1),
    // (1,-1), (-1,-1).
    for (int32_t n = 1; n <= 4; ++n)
    {
        for (int32_t j = 1; j <= n - 1; ++j)
        {
            offsets.emplace_back(n, j);
            offsets.emplace_back(-n, j);
        }
        row(n, n);
        for (int32_t j = 0; j >= -(n - 1); --j)
        {
            offsets.emplace_back(n, j);
            offsets.emplace_back(-n, j);
        }
        row(n, -n);
    }
    return offsets;
}

// Tries the offsets in their fixed order and takes the first that is free, so the point itself
// wins when it has room. The spot is written only on success.
bool FindFreeSpot(const D3DXVECTOR2& point, const D3DXVECTOR2& direction, float radius, D3DXVECTOR2& spot)
{
    CMainCore* core = CMainCore::FindInstance();
    const C2QuadNet* net = core != nullptr ? core->GetQuadNet() : nullptr;
    if (net == nullptr)
        return false;
    const float step = radius + 10.0f;
    // The direction turned a quarter to the right. For direction (0,1) and radius 40 the step is
    // 50, across is (50,0) and along is (0,50), so offset (1,1) lies 50 to the right and 50 ahead.
    // The direction should have unit length, since it scales the grid.
    const D3DXVECTOR2 across(direction.y * step, -direction.x * step);
    const D3DXVECTOR2 along(direction.x * step, direction.y * step);
    struct SBlocker
    {
        D3DXVECTOR2 centre;
        float radius;
    };
    std::vector<SBlocker> blockers;
    A2Array<CSoldier*> soldiers;
    // Side filter 0 lets soldiers of every side through, whatever the source; the dead do not take
    // up room.
    CollectSoldiersInRadius(soldiers, point, 5.0f * step, SIDHolder(), 0, false);
    for (CSoldier* soldier : soldiers)
        blockers.push_back({D3DXVECTOR2(soldier->GetPosition().x, soldier->GetPosition().y), GatherRadius(soldier)});
    A2Array<CObstacleObject*> obstacles;
    CollectObstaclesInRadius(obstacles, point, 5.0f * step);
    // Built on the first call and shared by later ones, as the offsets depend on neither the
    // radius nor the direction.
    static const std::vector<std::pair<int32_t, int32_t>> offsets = FreePositionOffsets();
    for (const auto& [k, j] : offsets)
    {
        const D3DXVECTOR2 candidate(point.x + static_cast<float>(k) * across.x + static_cast<float>(j) * along.x,
                                    point.y + static_cast<float>(k) * across.y + static_cast<float>(j) * along.y);
        // The net is asked first, so the blockers are compared only for candidates it accepts.
        if (!net->IsCircleFree(candidate, radius, 1))
            continue;
        bool free = true;
        for (const SBlocker& blocker : blockers)
        {
            const float dx = blocker.centre.x - candidate.x;
            const float dy = blocker.centre.y - candidate.y;
            const float reach = radius + blocker.radius;
            // Touching counts as blocked: with radius 40 and a blocker of 30, a distance of
            // exactly 70 rules the candidate out.
            if (dx * dx + dy * dy <= reach * reach)
            {
                free = false;
                break;
            }
        }
        if (free)
        {
            spot = candidate;
            return true;
        }
    }
    return false;
}
} // namespace

// The result is left untouched when no spot is found, so the caller should set a fallback position
// beforehand.
void FindFreePosition(const D3DXVECTOR2& point, const D3DXVECTOR2& direction, float radius, D3DXVECTOR3& out)
{
    D3DXVECTOR2 spot;
    if (!FindFreeSpot(point, direction, radius, spot))
        return;
    // Neither pointer needs a test here, because the search above succeeds only with a core and a
    // net present.
    const C2QuadNet* net = CMainCore::FindInstance()->GetQuadNet();
    out = D3DXVECTOR3(spot.x, spot.y, net->GetHeightAtPoint(C2QuadNet::kAnySubNet, spot));
}

// Here too a failed search leaves the caller's value as it was, so the position passed in serves
// as the fallback.
void FindFreePositionNear(const D3DXVECTOR2& point, const D3DXVECTOR2& direction, float radius, D3DXVECTOR2& inOut)
{
    D3DXVECTOR2 spot;
    if (FindFreeSpot(point, direction, radius, spot))
        inOut = spot;
}

// ---- debug drawing -------------------------------------------------------------------

namespace
{
// Takes the primitive over from the caller, who must not use it afterwards. With no core to queue
// it, it is deleted here.
void QueueDebugPrimitive(C2PrimitiveRenderData* primitive)
{
    CMainCore* core = CMainCore::FindInstance();
    if (core != nullptr)
        core->QueuePrimitive(primitive);
    else
        delete primitive;
}

float DebugGroundHeight(float x, float y)
{
    CMainCore* core = CMainCore::FindInstance();
    const C2QuadNet* net = core != nullptr ? core->GetQuadNet() : nullptr;
    return net != nullptr ? net->GetHeightAt(C2QuadNet::kAnySubNet, x, y) : 0.0f;
}

// A line list primitive (kind 5) over pairs of points.
void QueueDebugLines(const std::vector<D3DXVECTOR3>& points, uint32_t colour)
{
    constexpr int32_t kLineList = 5;
    // The points are copied to the heap because the caller's vector is gone once the drawing
    // function returns.
    auto* block = new uint8_t[points.size() * sizeof(D3DXVECTOR3)];
    std::memcpy(block, points.data(), points.size() * sizeof(D3DXVECTOR3));
    // The count is in lines, not points: 12 points make 6 lines. Points must therefore come in
    // pairs.
    QueueDebugPrimitive(new C2PrimitiveRenderData(kLineList, block, static_cast<int32_t>(points.size() / 2), colour,
                                                  1, nullptr));
}
} // namespace

void DebugDrawCircle(const D3DXVECTOR2& centre, float radius, uint32_t colour, int32_t segments, int32_t flag)
{
    QueueDebugPrimitive(new C2PrimitiveRenderData(
        C2PrimitiveRenderData::kTypeGroundCircle,
        new S2PrimitiveGroundCircle(D3DXVECTOR3(centre.x, centre.y, 1.0f), radius, segments, flag), 1, colour, 1,
        nullptr));
}

void DebugDrawText(const D3DXVECTOR3& position, const C2String& text, uint32_t colour)
{
    constexpr int32_t kWorldText = 8;
    QueueDebugPrimitive(new C2PrimitiveRenderData(kWorldText, new S2PrimitiveText(position, text.GetBuffer()), 1,
                                                  colour, 1, nullptr));
}

// The centre is passed by value because its height is replaced by that of the ground, lifted by 2
// like the rest of the arc.
void DebugDrawArc(D3DXVECTOR3 centre, const D3DXVECTOR2& direction, float radius, float angleDegrees, uint32_t colour,
                  int32_t segments)
{
    // A fan of no segments has no arc to draw (and the step would divide by 0).
    if (segments < 1)
        return;
    centre.z = DebugGroundHeight(centre.x, centre.y) + 2.0f;
    const float angle = angleDegrees * std::numbers::pi_v<float> / 180.0f;
    // The arc is centred on the direction: 90 degrees toward +x run from -45 to 45.
    const float first = std::atan2(direction.y, direction.x) - angle / 2.0f;
    std::vector<D3DXVECTOR3> arc;
    // One point more than segments, since both ends are included: 4 segments need 5 points. Each
    // takes the ground height at its own place, so the arc follows the terrain.
    for (int32_t i = 0; i <= segments; ++i)
    {
        const float a = first + static_cast<float>(i) * angle / static_cast<float>(segments);
        const float x = centre.x + radius * std::cos(a);
        const float y = centre.y + radius * std::sin(a);
        arc.emplace_back(x, y, DebugGroundHeight(x, y) + 2.0f);
    }
    std::vector<D3DXVECTOR3> lines;
    for (int32_t i = 0; i < segments; ++i)
    {
        lines.push_back(arc[static_cast<size_t>(i)]);
        lines.push_back(arc[static_cast<size_t>(i) + 1]);
    }
    // Two lines from the centre to the ends of the arc close the fan.
    lines.push_back(centre);
    lines.push_back(arc.front());
    lines.push_back(centre);
    lines.push_back(arc.back());
    QueueDebugLines(lines, colour);
}

// Works on a copy of the corners, which the caller keeps unchanged. They must be given in order
// around the quad, or the outline crosses itself.
void DebugDrawQuad(const D3DXVECTOR3 corners[4], uint32_t colour, bool onGround, float lift)
{
    D3DXVECTOR3 points[4];
    for (int32_t i = 0; i < 4; ++i)
    {
        points[i] = corners[i];
        if (onGround)
            points[i].z = DebugGroundHeight(points[i].x, points[i].y);
        // The lift is added in both cases, on top of either the ground height or the corner's own
        // z.
        points[i].z += lift;
    }
    std::vector<D3DXVECTOR3> lines;
    for (int32_t i = 0; i < 4; ++i)
    {
        lines.push_back(points[i]);
        // The remainder leads the last corner back to the first, closing the outline with a fourth
        // line.
        lines.push_back(points[(i + 1) % 4]);
    }
    QueueDebugLines(lines, colour);
}
