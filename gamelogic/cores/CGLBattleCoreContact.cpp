// What happens when two soldiers overlap: the exemptions, a charge running
// into another unit, the blocked reaction of a walker and the mass-weighted
// push that moves the two apart.
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/UnitContactRange.h"
#include "skills/SActionContext.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <cmath>

namespace
{
// Settles one overlapping pair of soldiers at a time. ResolveUnitCollision first drops exempt
// pairs, then measures the overlap, and the offset d from b to a that comes out of it drives the
// charge checks and throws. Walkers are then asked to steer around each other, and PushUnitsApart
// moves both soldiers by portions that GetPushShare picks. The order matters: a failed charge
// clears its flag, and a dropped waypoint can turn a walker into a standing unit, before the share
// is read.
constexpr float kContactPi = 3.14159265358979f;
constexpr float kChargeSpeed = 20.0f;
// Radians to either side of the facing, about 80 degrees, so a charger hits what is in front of it
// or nearly beside it.
constexpr float kChargeCone = 1.4f;
// The unit that mass cannot move and its two-size test.
constexpr float kHeavyRadius = 15.0f;
// Units per second, multiplied by dt in PushUnitsApart: at dt 0.02 a soldier is pushed by at most
// 1 unit.
constexpr float kPushSpeed = 50.0f;

// The difference of two atan2 results can reach a full turn, which would fail the cone test for a
// target straight ahead. Angles of 3.0 and -3.0 differ by 6.0, which wraps to about -0.28.
float WrapAngle(float angle)
{
    while (angle > kContactPi)
        angle -= 2.0f * kContactPi;
    while (angle < -kContactPi)
        angle += 2.0f * kContactPi;
    return angle;
}

// The wrapped angle between the soldier's facing and the direction to the point.
float AngleToward(CSoldier* soldier, const D3DXVECTOR2& to)
{
    D3DXVECTOR2 facing(0.0f, 0.0f);
    soldier->GetDirection2D(facing);
    return WrapAngle(std::atan2(to.y, to.x) - std::atan2(facing.y, facing.x));
}

bool IsCompanionUnit(CSoldier* soldier)
{
    return soldier->GetUnitProperties() != nullptr && soldier->GetUnitProperties()->iscompanion;
}

float Mass(CSoldier* soldier)
{
    return soldier->GetUnitProperties() != nullptr ? soldier->GetUnitProperties()->mass : 1.0f;
}

bool IsDoomsdayAutomaton(CSoldier* soldier)
{
    static const uint32_t hash = HashName(u"the_doomsday_automaton");
    return soldier->GetUnitProperties() != nullptr && soldier->GetUnitProperties()->namehash == hash;
}

// Moving: a destination other than the own position.
bool IsWalking(CSoldier* soldier)
{
    const D3DXVECTOR3& destination = soldier->GetDestination();
    const D3DXVECTOR3& position = soldier->GetPosition();
    // An exact comparison in x and y, height ignored. It relies on a stopped unit having its
    // destination set to its own position, as DropWaypointNear does.
    return destination.x != position.x || destination.y != position.y;
}

float ChargeSize(CSoldier* soldier)
{
    return soldier->GetSize().x * soldier->GetSize().y;
}

// The soldier's walk-to-run speed ratio (its walk animation ratio).
float RunRatio(CSoldier* soldier)
{
    return soldier->GetWalkAnimationRatio();
}

bool IsCharging(CSoldier* soldier)
{
    return soldier->HasSoldierFlag(SOLDIERFLAG_CHARGE) && soldier->GetMeasuredSpeed() > kChargeSpeed;
}

// The charger's physical hit on a hostile unit it threw.
void ChargeDamage(CSoldier* charger, CSoldier* victim)
{
    // A friendly soldier in the way is still thrown, but takes no damage.
    if (!victim->IsEnemy(charger))
        return;
    A2Array<SDamage> list;
    SDamage entry;
    entry.type = DAMAGE_TYPE_PHYSICAL;
    entry.value = C2ConstArray::GetFloat(ConstId::SOLDIER_CHARGE_DAMAGE_SPELLPOWER_MULTIPLIER) *
                  static_cast<float>(charger->GetSpellPower());
    list.Add(entry);
    victim->ApplyDamage(list, charger, true, true, 1, nullptr, 0, 0.0f);
}

// Drops a's next waypoint when b stands near it.
void DropWaypointNear(CSoldier* a, CSoldier* b)
{
    const A2Array<D3DXVECTOR2>& path = a->GetPath();
    // The path is stored backwards, with the next waypoint last. A unit under direct movement is
    // left alone.
    if (path.IsEmpty() || a->GetDirectMoveDirection().x != 0.0f || a->GetDirectMoveDirection().y != 0.0f)
        return;
    const float ra = a->GetRadiusTowards(b);
    const float rb = b->GetRadiusTowards(a);
    // The limit is built from the radii as the game always had it, not (ra + rb)^2.
    const float limit = std::sqrt(2.0f * (ra + rb) + ra * ra + rb * rb);
    const D3DXVECTOR2& next = path[path.GetCount() - 1];
    const float dx = b->GetPosition().x - next.x;
    const float dy = b->GetPosition().y - next.y;
    if (dx * dx + dy * dy < limit * limit)
        a->RemovePathPoint(path.GetCount() - 1);
    // With its last waypoint gone the unit has arrived, and GetPushShare can then treat it as
    // standing.
    if (a->GetPath().IsEmpty())
        a->SetDestination(a->GetPosition());
}
} // namespace

// Flat test, height ignored. Both outputs are written even when the result is false, and d points
// from b to a, so callers negate it to get the direction from a to b.
bool UnitsOverlapForContact(CSoldier* a, CSoldier* b, D3DXVECTOR2& d, float& lengthSq)
{
    d = D3DXVECTOR2(a->GetPosition().x - b->GetPosition().x, a->GetPosition().y - b->GetPosition().y);
    lengthSq = d.x * d.x + d.y * d.y;
    return CirclesOverlapForContact(d.x, d.y, a->GetRadiusTowards(b), b->GetRadiusTowards(a),
                                    C2ConstArray::GetFloat(ConstId::SOLDIER_PATHFINDING_PUSH_RADIUS_MULTIPLIER));
}

bool CGLBattleCore::ResolveUnitCollision(CSoldier* a, CSoldier* b, float dt)
{
    if (a == nullptr || b == nullptr || a->id == b->id)
        return false;
    if (g_bGamepadEnabled.load() &&
        ((a->IsHero() && IsCompanionUnit(b)) || (b->IsHero() && IsCompanionUnit(a))))
        return false;
    if (a->IsFalling() || b->IsFalling() || a->HasSoldierFlag(SOLDIERFLAG_FALLEN) ||
        b->HasSoldierFlag(SOLDIERFLAG_FALLEN))
        return false;
    D3DXVECTOR2 d(0.0f, 0.0f);
    float lengthSq = 0.0f;
    if (!UnitsOverlapForContact(a, b, d, lengthSq))
        return false;
    const float force = C2ConstArray::GetFloat(ConstId::SOLDIER_CAHRGE_THROW_FORCE);
    // Half the sum of the horizontal offsets: d = (6, 8) gives a lift of 7 against a horizontal
    // length of 10.
    const float up = (std::fabs(d.x) + std::fabs(d.y)) * 0.5f;
    // The charge of a is looked at first, and b's only if a is not charging, so a pair of chargers
    // is settled as a's charge alone.
    if (IsCharging(a))
    {
        if (RunRatio(a) >= 0.0f)
        {
            if (ChargeSize(b) >= C2ConstArray::GetFloat(ConstId::SOLDIER_CAN_BE_CHARGED_SIZE_LIMIT))
            {
                // Stunned first, so that the charge's end plays as a failed one.
                a->SetSoldierFlag(SOLDIERFLAG_STUNNED, true,
                                  C2ConstArray::GetFloat(ConstId::SOLDIER_STUNNED_AFTER_CHARGE_FAILED_TIMESEC), false);
                // Clearing the flag here also means that GetPushShare no longer treats a as an
                // immovable charger later in this call.
                a->SetSoldierFlag(SOLDIERFLAG_CHARGE, false, -1.0f, false);
            }
            else if (std::fabs(AngleToward(a, D3DXVECTOR2(-d.x, -d.y))) < kChargeCone)
            {
                // As the game always did, this side does not ask whether b can be thrown.
                b->Throw(D3DXVECTOR3(-d.x, -d.y, up), force);
                ChargeDamage(a, b);
            }
        }
    }
    else if (IsCharging(b) && a->IsStanding() && RunRatio(b) >= 0.0f && std::fabs(AngleToward(b, d)) < kChargeCone)
    {
        a->Throw(D3DXVECTOR3(d.x, d.y, up), force);
        ChargeDamage(b, a);
    }
    for (CSoldier* walker : {a, b})
    {
        if (walker->IsMoving() && !walker->IsHero())
            walker->AvoidUnitAhead(walker == a ? b : a);
    }
    // With this constant non-zero the pair still counts as a contact and true is returned, but
    // nobody is pushed.
    if (C2ConstArray::GetInt(ConstId::HALCYR_PATHFINDING_ON) == 0)
        PushUnitsApart(a, b, dt);
    return true;
}

void CGLBattleCore::PushUnitsApart(CSoldier* a, CSoldier* b, float dt)
{
    D3DXVECTOR3 v(0.0f, 0.0f, 0.0f);
    float length = 0.0f;
    const float overlap = CActor::GetPushOverlap(a, b, v, length);
    if (overlap <= 0.001f || CMainCore::FindQuadNet() == nullptr)
        return;
    DropWaypointNear(a, b);
    DropWaypointNear(b, a);
    // Read after both waypoint drops, since those can change who counts as walking.
    const float share = GetPushShare(a, b);
    const float most = kPushSpeed * dt;
    // Dividing by length turns v into a unit direction. With share 0.25, overlap 2 and a cap of 1,
    // a moves 0.5 and b, owed 1.5, moves 1; the rest of the overlap stays for a later call.
    const float moveA = std::min(share * overlap, most) / length;
    const float moveB = std::min((1.0f - share) * overlap, most) / length;
    a->MoveBy(D3DXVECTOR2(v.x * moveA, v.y * moveA));
    b->MoveBy(D3DXVECTOR2(-v.x * moveB, -v.y * moveB));
}

// Returns the part of the overlap that a gives way by: 1 moves a alone, 0 moves b alone. The first
// rule that matches wins, so the order of the tests is their priority.
float CGLBattleCore::GetPushShare(CSoldier* a, CSoldier* b)
{
    const bool ghostA = a->HasSoldierFlag(SOLDIERFLAG_GHOST);
    const bool ghostB = b->HasSoldierFlag(SOLDIERFLAG_GHOST);
    // The ghost gives way to the solid unit; two ghosts go on to the rules below.
    if (ghostA != ghostB)
        return ghostA ? 1.0f : 0.0f;
    if (a->HasSoldierFlag(SOLDIERFLAG_CHARGE))
        return 0.0f;
    if (b->HasSoldierFlag(SOLDIERFLAG_CHARGE))
        return 1.0f;
    if (!a->CanMove())
        return 0.0f;
    if (!b->CanMove())
        return 1.0f;
    if (IsDoomsdayAutomaton(a))
        return 0.0f;
    if (IsDoomsdayAutomaton(b))
        return 1.0f;
    const bool movingA = IsWalking(a);
    const bool movingB = IsWalking(b);
    if (a->IsHero() && !b->IsHero() && !movingA)
        return 0.0f;
    if (b->IsHero() && !a->IsHero() && !movingB)
        return 1.0f;
    if (!movingA)
        return 0.0f;
    if (!movingB)
        return 1.0f;
    float massA = Mass(a);
    float massB = Mass(b);
    // Fourth powers make the lighter unit yield almost everything to a big one: masses 1 and 2
    // change a's share from 2/3 to 16/17.
    if (massA != massB && (a->GetRadiusTowards(b) > kHeavyRadius || b->GetRadiusTowards(a) > kHeavyRadius))
    {
        massA = massA * massA * massA * massA;
        massB = massB * massB * massB * massB;
    }
    // Massless pairs were a division by zero: they share nothing.
    const float total = massA + massB;
    const float share = total > 0.0f ? massB / total : 0.0f;
    if (a->IsAttacking(false))
        return 0.0f;
    const bool attackingB = b->IsAttacking(false);
    if (!a->IsEnemy(b) && !attackingB)
        return 0.0f;
    if (attackingB)
        return 1.0f;
    // Reached by walking enemies of which neither is attacking; the earlier returns settle
    // everyone else without regard to mass.
    return std::clamp(share, 0.0f, 1.0f);
}
