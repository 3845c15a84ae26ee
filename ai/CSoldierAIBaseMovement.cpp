// The soldier AI's own moves: fleeing, flee points, idle wandering.
#include "ai/CSoldierAIBase.h"

#include "ai/SoldierAIBaseShared.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamedata/units/CSoldierProperties.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using namespace soldier_ai;

namespace
{
// The first obstacle on the segment for the unit, with where it is met.
bool AIMoveObstacleHit(CSoldier* unit, const D3DXVECTOR2& from, const D3DXVECTOR2& to, D3DXVECTOR2& hitPoint)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr)
        return false;
    SPlacementCheckerObstacleIndex hit;
    return battle->GetNearestObstacle(from, to, hitPoint, hit, static_cast<uint8_t>(unit->GetObstacleType()),
                                      unit->GetPlayerId(), -1, -1.0f, true);
}

bool AIMoveOnNet(const D3DXVECTOR2& point)
{
    if (!IsFinite2D(point))
        return false;
    C2QuadNet* net = CMainCore::HasInstance() ? CMainCore::FindQuadNet() : nullptr;
    return net == nullptr || net->FindQuadWithMargin(255, point, 0.0f) != nullptr;
}

float AIMoveSpellRange(C2Spell* spell)
{
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
    return skill != nullptr ? static_cast<float>(skill->castRange) : 0.0f;
}
} // namespace

float CSoldierAIBase::GetFleeRange()
{
    if (soldier == nullptr)
        return 0.0f;
    const CSoldierProperties* props = soldier->GetSoldierProperties();
    const float fleeRange = props != nullptr ? props->AIFleeRange : -1.0f;
    // The health rate is asked only when it can reach the threshold: a point
    // of health or more over any positive maximum is above a threshold of 0
    // or less, and the maximum is a walk over every modifier list.
    bool mustFlee = false;
    const float health = soldier->GetHealth();
    if (props != nullptr && (props->AIFleeHPRateMax > 0.0f || !(health >= 1.0f)))
    {
        const int32_t maximum = soldier->GetMaxHealth(false);
        const float rate = maximum > 0 ? health / static_cast<float>(maximum) : 1.0f;
        mustFlee = rate <= props->AIFleeHPRateMax;
    }
    float r = 0.0f;
    if (mustFlee)
        r = C2ConstArray::GetFloat(ConstId::SOLDIER_AI_FLEERANGE_IF_MUST_FLEE);
    else if (fleeRange == -1.0f || waiting || noFleeTime > 0.0f)
        return 0.0f;
    float candidate = 0.0f;
    if (fleeRange > 0.0f)
        candidate = fleeRange;
    else if (C2Spell* spell = PickSpell(true, false))
        candidate = 0.75f * AIMoveSpellRange(spell);
    else if (C2Spell* other = PickSpell(false, true))
        candidate = 0.75f * AIMoveSpellRange(other);
    else if (soldier->GetShootingRange() > 0.0f)
        candidate = 0.75f * soldier->GetShootingRange();
    r = std::max(r, candidate);
    if (fleeBonusTime > 0.0f)
        r = std::min(r + fleeBonus, 500.0f);
    return r;
}

bool CSoldierAIBase::FleeFrom(const D3DXVECTOR2& point, float distance)
{
    if (soldier == nullptr)
        return false;
    const uint32_t now = GameTimeMs();
    // 0 means no flee order since the last reset: the next one may start at once.
    if (lastFleeTick != 0 && now - lastFleeTick < 1500u)
        return true;
    D3DXVECTOR2 q;
    if (!FindFleePoint(point, distance, q, true))
        return false;
    SBattleCommand move = MakeOrder(soldier, SBattleCommand::KIND_MOVE);
    move.Point = q;
    move.Delay = -1.0f;
    IssueOrder(move);
    lastFleeTick = now;
    return true;
}

bool CSoldierAIBase::FindFleePoint(const D3DXVECTOR2& from, float distance, D3DXVECTOR2& point, bool limit)
{
    if (soldier == nullptr || !IsFinite2D(from) || !std::isfinite(distance))
        return false;
    const D3DXVECTOR2 own = Ground(soldier->GetPosition());
    const D3DXVECTOR2 u(own.x - from.x, own.y - from.y);
    const float f = std::sqrt(u.x * u.x + u.y * u.y);
    float x = distance - f;
    if (x < 0.0f)
        return false;
    if (limit && x >= 100.0f)
        x = 100.0f;
    const float g = x + f + 5.0f;
    D3DXVECTOR2 dir;
    if (f > 0.0f)
        dir = D3DXVECTOR2(u.x / f, u.y / f);
    else
    {
        // Standing on the threat: away is where the unit faces.
        const D3DXVECTOR3& facing = soldier->GetDirection();
        const float length = std::sqrt(facing.x * facing.x + facing.y * facing.y);
        dir = length > 0.0f && std::isfinite(length) ? D3DXVECTOR2(facing.x / length, facing.y / length)
                                                     : D3DXVECTOR2(1.0f, 0.0f);
    }
    const float half = 0.5f * (0.9f * (x + f));
    const float m = std::min(10000.0f, half * half);
    const D3DXVECTOR2 directions[4] = {dir, D3DXVECTOR2(dir.y, -dir.x), D3DXVECTOR2(-dir.y, dir.x),
                                       D3DXVECTOR2(-dir.x, -dir.y)};
    const float size = soldier->GetSize().x;
    D3DXVECTOR2 q = own;
    for (int32_t i = 0; i < 4; ++i)
    {
        const D3DXVECTOR2& d = directions[i];
        q = D3DXVECTOR2(from.x + d.x * g, from.y + d.y * g);
        D3DXVECTOR2 hitPoint;
        const bool blocked = AIMoveObstacleHit(soldier, from, q, hitPoint);
        if (!blocked && AIMoveOnNet(q))
            break;
        if (i == 0 || !blocked)
            continue;
        q = D3DXVECTOR2(hitPoint.x - d.x * size, hitPoint.y - d.y * size);
        if (!(DistanceSq2D(q, from) < m))
            break;
    }
    point = q;
    return AIMoveOnNet(q);
}

void CSoldierAIBase::RandomIdleMove(bool force, float range)
{
    if (soldier == nullptr)
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr || !battle->GetSightTimes().Contains(soldier->id))
        return;
    const CSoldierProperties* props = soldier->GetSoldierProperties();
    if (range == -1.0f)
        range = props != nullptr ? props->AIIdleRandomMoveRange : 0.0f;
    // A range from a unit file that is not a number counts as none; a huge
    // one is held where the distance draw stays an int32.
    if (!std::isfinite(range))
        range = 0.0f;
    range = std::min(range, 1.0e6f);
    if (range <= 0.0f)
    {
        if (!force)
            return;
        range = 50.0f;
    }
    if (!force && idleTimer > 0.0f)
        return;
    const D3DXVECTOR2 own = Ground(soldier->GetPosition());
    D3DXVECTOR2 centre = own;
    CSoldier* followed = FindSoldier(followId);
    if (followed != nullptr && followed->IsAlive())
        centre = Ground(followed->GetPosition());
    else if (homePoint.x != FLT_MAX)
        centre = homePoint;
    D3DXVECTOR2 direction(1.0f, 0.0f);
    int32_t spread = 90;
    const float wanderLength = std::sqrt(wanderDirection.x * wanderDirection.x + wanderDirection.y * wanderDirection.y);
    if (wanderLength > 0.0f)
    {
        direction = D3DXVECTOR2(wanderDirection.x / wanderLength, wanderDirection.y / wanderLength);
        wanderDirection = D3DXVECTOR2(0.0f, 0.0f);
    }
    else
    {
        const float d2 = DistanceSq2D(own, centre);
        if (d2 < 1e-7f)
            spread = 180;
        else
        {
            const float d = std::sqrt(d2);
            direction = D3DXVECTOR2((centre.x - own.x) / d, (centre.y - own.y) / d);
        }
    }
    const float angle = static_cast<float>(RandInt(-spread, spread)) * static_cast<float>(M_PI) / 180.0f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    direction = D3DXVECTOR2(direction.x * c - direction.y * s, direction.x * s + direction.y * c);
    const float length = static_cast<float>(RandInt(static_cast<int32_t>(500.0f * range),
                                                    static_cast<int32_t>(1000.0f * range))) /
                         1000.0f;
    D3DXVECTOR2 target(centre.x + direction.x * length, centre.y + direction.y * length);
    D3DXVECTOR2 hitPoint;
    if (AIMoveObstacleHit(soldier, own, target, hitPoint))
        target = hitPoint;
    SBattleCommand move = MakeOrder(soldier, SBattleCommand::KIND_MOVE);
    move.Point = target;
    IssueOrder(move);
    wandering = true;
    const float wait = props != nullptr ? props->AIIdleTimeToFindNewTarget : 0.0f;
    idleTimer = RandFloat(0.8f, 1.2f) * wait;
}
