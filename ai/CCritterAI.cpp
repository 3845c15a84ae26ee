/*
 * Steers ambient animals by timed decisions: Update gathers time and, when a decision is due,
 * hands the elapsed time to DecideCalm or DecideAlert. The calm side watches for heroes; the alert
 * side calms down, flees, lets the kind react, plays a special animation or wanders, in that order
 * of preference. Dogs and cats hook in through the React methods and, for dogs, the state change
 * and facing. Ranges are kept squared and compared with squared ground distances, so no root is
 * needed. Moves end in SetMoveAndFace, with the event flag telling a calm walk from a run.
 */
#include "ai/CCritterAI.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Marks a Home that has not been taken yet. It equals the member's initial value in the class, and
// only x is compared with it.
constexpr float kCritterAIUnset = 3.4028235e38f;
// Below this a direction has no length: the wander and the flee rule turn to (1, 0).
constexpr float kCritterAITinyLength = 1.0e-7f;

const CCritterProperties* CritterAIType(const CCritter* critter)
{
    return critter != nullptr ? critter->GetCritterProperties() : nullptr;
}

// Height is dropped, so the ranges measure distance on the ground.
D3DXVECTOR2 CritterAIGround(CGameObject& object)
{
    const D3DXVECTOR3& p = object.GetPosition();
    return D3DXVECTOR2(p.x, p.y);
}

float CritterAIDistanceSq(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Whether the critter walks calmly: it has a walk animation and its event flag is on.
bool CritterAIWalksCalmly(CCritter& critter)
{
    return critter.HasAnimation(ANIM_WALK) && critter.GetEventFlag();
}
} // namespace

// Ranges are drawn once per animal, so animals of one type do not react in step. An activerange of
// 10 gives an AlertRange2 between 80 and 100, a reaction distance of about 8.9 to 10. Reset leaves
// these ranges alone.
CCritterAI::CCritterAI(CCritter* critter) : Critter(critter)
{
    const CCritterProperties* type = CritterAIType(critter);
    const float a = type != nullptr ? type->activerange : 100.0f;
    float d = type != nullptr ? type->deactiverange : -1.0f;
    // A deactiverange of -1 means the leave range follows the active range.
    if (d == -1.0f)
        d = a;
    const float f = type != nullptr ? type->fleerange : -1.0f;
    const float t = type != nullptr ? type->timebetweenmovesec : -1.0f;
    AlertRange2 = DrawRange(0.8f * a * a, a * a);
    LeaveRange2 = DrawRange(0.8f * d * d, d * d);
    // Squaring loses the sign: a fleerange of -1 still gives a value between 0.8 and 1.
    // DecideAlert therefore tests fleerange itself before it uses this.
    FleeRange2 = DrawRange(0.8f * f * f, f * f);
    MoveTimer = DrawRange(0.8f * t, t);
    // With the Interval of 0.2 decisions fall 0.14 to 0.26 seconds apart, which spreads the
    // animals' work over frames.
    NextDecision = DrawRange(0.7f, 1.3f) * Interval;
}

CCritterAI::~CCritterAI() = default;

float CCritterAI::DrawRange(float a, float b)
{
    CMainCore* core = CMainCore::FindInstance();
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    // The negated comparison also covers equal or reversed bounds: for a time of -1 the call is
    // (-0.8, -1) and gives -0.8.
    if (random == nullptr || !(b > a))
        return a;
    return random->RandFloatRange(RG_ANIMALS, a, b);
}

void CCritterAI::Reset()
{
    State = kStateCalm;
    StateTime = 0.0f;
    TimeSum = 0.0f;
    NextDecision = DrawRange(0.7f, 1.3f) * Interval;
    const CCritterProperties* type = CritterAIType(Critter);
    const float t = type != nullptr ? type->timebetweenmovesec : -1.0f;
    MoveTimer = DrawRange(0.8f * t, t);
    // Wander adds one before it uses the index, so -1 makes point 0 the first stop.
    RouteIndex = -1;
    Home = D3DXVECTOR2(kCritterAIUnset, kCritterAIUnset);
}

void CCritterAI::OnArrived()
{
    // Below the gathered time, so the next Update decides unless the critter is pending.
    NextDecision = -1.0f;
}

void CCritterAI::OnPathFailed()
{
    if (Critter == nullptr)
        return;
    Critter->StopAndSync();
    // A calm walker waits 2 to 3 seconds before it tries again. A running animal has its event
    // flag off and keeps the short interval, so it soon looks for another way out.
    if (CritterAIWalksCalmly(*Critter))
        NextDecision = DrawRange(2.0f, 3.0f);
}

void CCritterAI::SetState(int32_t state)
{
    // Setting the current state again is ignored, so StateTime and Home are not restarted.
    if (state == State || Critter == nullptr)
        return;
    if (state == kStateCalm)
    {
        // Home moves to where the animal calms down, so after a flight it wanders around its new
        // place and does not walk back.
        Home = CritterAIGround(*Critter);
    }
    else if (state == kStateAlert)
    {
        Home = CritterAIGround(*Critter);
        if (Critter->HasAnimation(ANIM_ATTACK_HUGE))
            Critter->PlayAnimation(ANIM_ATTACK_HUGE, 0, -1, true);
        // Lets the special animation play at the first alert decision that reaches it.
        SpecAnimTimer = 0.0f;
    }
    State = state;
    StateTime = 0.0f;
}

void CCritterAI::Update(float dt)
{
    TimeSum += dt;
    StateTime += dt;
    SpecAnimTimer -= dt;
    UpdateHook(dt);
    // Time keeps adding up while the critter is pending, so an overdue decision is made at the
    // first Update afterwards.
    if (Critter == nullptr || NextDecision > TimeSum || Critter->IsPending())
        return;
    const float elapsed = TimeSum;
    TimeSum = 0.0f;
    // Drawn before the decision runs, so a NextDecision set from within the decision is not
    // overwritten.
    NextDecision = DrawRange(0.7f, 1.3f) * Interval;
    // True from a decision means the state changed and the new state should act in the same step.
    // The limit of two rounds stops an animal from switching back and forth endlessly when both
    // states want to leave.
    for (int32_t round = 0; round < 2; ++round)
    {
        bool again = false;
        if (State == kStateCalm)
            again = DecideCalm(elapsed);
        else if (State == kStateAlert)
            again = DecideAlert(elapsed);
        if (!again)
            break;
    }
}

// The distance is FLT_MAX when no hero qualifies, but it is not written at all when the battle,
// the entities or the critter are missing. Callers must test the returned pointer first.
CHero* CCritterAI::FindNearestHero(float* distanceSq)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CPlacementChecker* checker = battle != nullptr ? battle->GetPlacementChecker() : nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (checker == nullptr || entities == nullptr || Critter == nullptr)
        return nullptr;
    // Kept between calls: every decision of every animal asks, and the list's room stays.
    A2Array<SIDHolder>& near = m_NearUnits;
    checker->GetUnitsNearDefault(Critter, near);
    const D3DXVECTOR2 at = CritterAIGround(*Critter);
    CHero* best = nullptr;
    float bestSq = FLT_MAX;
    for (const SIDHolder& holder : near)
    {
        CSoldier* soldier = entities->GetSoldier(holder.id);
        if (soldier == nullptr || !soldier->IsAlive() || !soldier->IsHero())
            continue;
        const CUnitProperties* unit = soldier->GetUnitProperties();
        if (unit != nullptr && unit->iscompanion)
            continue;
        const float sq = CritterAIDistanceSq(CritterAIGround(*soldier), at);
        if (sq < bestSq)
        {
            bestSq = sq;
            // The IsHero test above is what makes this cast valid.
            best = static_cast<CHero*>(soldier);
        }
    }
    if (distanceSq != nullptr)
        *distanceSq = bestSq;
    return best;
}

// No range limit applies here; dog and cat compare the squared distance with their own constants.
// As in the hero search, an early return leaves the distance unwritten.
CCritter* CCritterAI::FindNearestCritter(int32_t critterType, float* distanceSq)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr || Critter == nullptr)
        return nullptr;
    const D3DXVECTOR2 at = CritterAIGround(*Critter);
    CCritter* best = nullptr;
    float bestSq = FLT_MAX;
    for (const CEntityManager::CritterEntry* entry : entities->GetCritterEntriesOfType(critterType))
    {
        CCritter* other = entry->second;
        const CCritterProperties* type = CritterAIType(other);
        // A null entry has no type, so the chain stops before IsAlive is called on it.
        if (other == Critter || type == nullptr || type->crittertype != critterType || !other->IsAlive())
            continue;
        const float sq = CritterAIDistanceSq(CritterAIGround(*other), at);
        if (sq < bestSq)
        {
            bestSq = sq;
            best = other;
        }
    }
    if (distanceSq != nullptr)
        *distanceSq = bestSq;
    return best;
}

bool CCritterAI::DecideCalm(float dt)
{
    const CCritterProperties* type = CritterAIType(Critter);
    if (Critter == nullptr || type == nullptr)
        return false;
    // Taken at the first calm decision after a Reset, from wherever the animal stands then.
    if (Home.x == kCritterAIUnset)
        Home = CritterAIGround(*Critter);
    float sq = 0.0f;
    if (FindNearestHero(&sq) != nullptr && sq < AlertRange2)
    {
        // A route walker that can neither wander nor flee keeps to its route.
        const bool routeWalker = !Route.IsEmpty() && type->randommoverange <= 0.0f && type->fleerange <= 0.0f &&
                                 Critter->IsMoving();
        if (!routeWalker)
        {
            SetState(kStateAlert);
            return true;
        }
    }
    bool result = false;
    // True means the kind handled the step, and result then becomes the answer to Update.
    // Otherwise the animal goes on to wander.
    if (ReactCalm(dt, result))
        return result;
    Wander(dt);
    return false;
}

bool CCritterAI::DecideAlert(float dt)
{
    const CCritterProperties* type = CritterAIType(Critter);
    if (Critter == nullptr || type == nullptr)
        return false;
    float sq = 0.0f;
    CHero* hero = FindNearestHero(&sq);
    // No hero near is treated like one out of range. The true result lets DecideCalm run at once.
    if (hero == nullptr || sq > LeaveRange2)
    {
        Critter->Stop();
        SetState(kStateCalm);
        return true;
    }
    if (type->fleerange > 0.0f && sq < FleeRange2)
    {
        D3DXVECTOR2 point(0.0f, 0.0f);
        FindFleePoint(CritterAIGround(*hero), type->fleerange, point);
        // Fleeing is worth it only if the point lies more than 20 units away (20 × 20 = 400); a
        // cornered animal falls through to the other reactions.
        if (CritterAIDistanceSq(point, CritterAIGround(*Critter)) > 400.0f)
        {
            RunTo(point);
            Critter->SetReplanTimer(0.0f);
            return false;
        }
    }
    // An animal with this animation plays it and stops here, so the kind's reaction, the special
    // animation and wandering are not reached.
    if (Critter->HasAnimation(ANIM_FALL_DUAL_WIELD))
    {
        Critter->PlayAnimation(ANIM_FALL_DUAL_WIELD, 0, -1, true);
        return false;
    }
    bool result = false;
    if (ReactAlert(dt, result))
        return result;
    const bool standing = !Critter->IsMoving();
    // A route walker on the move that can neither wander nor flee is not interrupted for the
    // special animation.
    if ((standing || Route.IsEmpty() || type->randommoverange > 0.0f || type->fleerange > 0.0f) &&
        Critter->HasAnimation(ANIM_ATTACKIDLE_SPEC))
    {
        if (Critter->GetCurrentType() != ANIM_ATTACKIDLE_SPEC && SpecAnimTimer <= 0.0f)
        {
            Critter->Stop();
            FaceThreat();
            Critter->PlayAnimation(ANIM_ATTACKIDLE_SPEC, 0, -1, true);
            const float s = type->timebetweenspecanimsec;
            // With a setting of 10 the next play comes 8 to 12 seconds later at the earliest.
            SpecAnimTimer = DrawRange(0.8f * s, 1.2f * s);
            return false;
        }
    }
    Wander(dt);
    return false;
}

void CCritterAI::Wander(float dt)
{
    const CCritterProperties* type = CritterAIType(Critter);
    // A negative pause time turns movement off altogether.
    if (Critter == nullptr || type == nullptr || type->timebetweenmovesec < 0.0f)
        return;
    const bool random = type->randommoverange > 0.0f;
    // A random range takes precedence over a route, and a route needs at least two points to be
    // walked.
    if (!random && Route.GetCount() < 2)
        return;
    // Returning before the timer is touched means the pause runs only while the animal stands, not
    // during the leg.
    if (!random && type->fleerange <= 0.0f && !Route.IsEmpty() && Critter->IsMoving())
        return;
    MoveTimer -= dt;
    if (MoveTimer > 0.0f)
        return;
    const D3DXVECTOR2 at = CritterAIGround(*Critter);
    D3DXVECTOR2 target(0.0f, 0.0f);
    D3DXVECTOR2 face(0.0f, 0.0f);
    if (!random)
    {
        // For three points the index runs 0, 1, 2 and back to 0.
        RouteIndex = (RouteIndex + 1) % Route.GetCount();
        if (RouteIndex < 0)
            RouteIndex = 0;
        target = Route[RouteIndex];
        // Facings are used only when there is one for each route point; otherwise face stays (0,
        // 0), the same value RunTo passes for no facing.
        if (RouteFacing.GetCount() == Route.GetCount())
            face = RouteFacing[RouteIndex];
    }
    else
    {
        D3DXVECTOR2 direction(1.0f, 0.0f);
        float homeDistance = 0.0f;
        if (Home.x != kCritterAIUnset)
        {
            const D3DXVECTOR2 toHome(Home.x - at.x, Home.y - at.y);
            homeDistance = std::sqrt(toHome.x * toHome.x + toHome.y * toHome.y);
            if (homeDistance >= kCritterAITinyLength)
                direction = D3DXVECTOR2(toHome.x / homeDistance, toHome.y / homeDistance);
        }
        int32_t cone = 360;
        // The farther from home, the narrower the spread of angles: up to 30 units all 360
        // degrees, at 50 units 180, from 100 units on 0, which sends the animal straight home. The
        // angle is measured from the direction to home.
        if (homeDistance > 30.0f)
            cone = 360 - static_cast<int32_t>(std::min(homeDistance, 100.0f) * 360.0f * 0.01f);
        CMainCore* core = CMainCore::FindInstance();
        C2RandomGenerator* generator = core != nullptr ? core->GetRandomGenerator() : nullptr;
        const int32_t degrees = cone > 0 && generator != nullptr ? generator->RandInt(RG_ANIMALS, cone) : 0;
        // Thousandths of a unit: r × 0.5 to r units.
        const float r = type->randommoverange;
        // The cap keeps the conversion to int32_t in range for huge settings. A range of 4 gives
        // 2000 and 4000, so a walk of 2 to 4 units.
        const float lowF = std::min(500.0f * r, 2.0e9f);
        const float highF = std::min(1000.0f * r, 2.0e9f);
        const int32_t low = static_cast<int32_t>(lowF);
        const int32_t high = static_cast<int32_t>(highF);
        const int32_t drawn = generator != nullptr && high > low ? generator->RandIntRange(RG_ANIMALS, low, high) : low;
        const float distance = static_cast<float>(drawn) * 0.001f;
        const float angle = static_cast<float>(degrees) * 3.14159265358979f / 180.0f;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const D3DXVECTOR2 turned(direction.x * c - direction.y * s, direction.x * s + direction.y * c);
        target = D3DXVECTOR2(at.x + turned.x * distance, at.y + turned.y * distance);
        D3DXVECTOR2 hit(0.0f, 0.0f);
        // A blocked walk ends where the obstacle was hit instead of being drawn again.
        if (FindObstacleHit(at, target, hit))
            target = hit;
    }
    // Marks the move as a calm walk, which OnPathFailed later reads; RunTo clears the same flag.
    Critter->SetEventFlag(true);
    Critter->SetMoveAndFace(target, face);
    const float t = type->timebetweenmovesec;
    MoveTimer = DrawRange(0.8f * t, t);
}

bool CCritterAI::FindObstacleHit(const D3DXVECTOR2& from, const D3DXVECTOR2& to, D3DXVECTOR2& hit) const
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // Without a battle or critter the way counts as free, so callers go on with their unchanged
    // target.
    if (battle == nullptr || Critter == nullptr)
        return false;
    SPlacementCheckerObstacleIndex index;
    return battle->GetNearestObstacle(from, to, hit, index, static_cast<uint8_t>(Critter->GetObstacleType()));
}

void CCritterAI::RunTo(const D3DXVECTOR2& point)
{
    Critter->SetEventFlag(false);
    Critter->SetMoveAndFace(point, D3DXVECTOR2(0.0f, 0.0f));
}

bool CCritterAI::FindFleePoint(const D3DXVECTOR2& threat, float distance, D3DXVECTOR2& point)
{
    if (Critter == nullptr)
    {
        point = threat;
        return true;
    }
    const D3DXVECTOR2 at = CritterAIGround(*Critter);
    D3DXVECTOR2 v(at.x - threat.x, at.y - threat.y);
    const float e = std::sqrt(v.x * v.x + v.y * v.y);
    // Standing on the threat gives no direction: run along (1, 0) rather than to NaN.
    if (!(e >= kCritterAITinyLength))
    {
        v = D3DXVECTOR2(std::min(distance, 100.0f) + 5.0f, 0.0f);
    }
    else
    {
        // Scales v to reach from the threat through the animal and beyond, with at most 100 units
        // of extra run plus 5. For distance 200 and e 50 the length is 100 + 50 + 5 = 155, so the
        // point lies 105 units past the animal.
        const float k = (std::min(distance - e, 100.0f) + e + 5.0f) / e;
        v = D3DXVECTOR2(v.x * k, v.y * k);
    }
    point = D3DXVECTOR2(threat.x + v.x, threat.y + v.y);
    const CCritterProperties* type = CritterAIType(Critter);
    if (type == nullptr || !type->avoidobstacles)
        return true;
    D3DXVECTOR2 hit(0.0f, 0.0f);
    CMainCore* core = CMainCore::FindInstance();
    const C2QuadNet* net = core != nullptr ? core->GetQuadNet() : nullptr;
    const float radius = Critter->GetSize().x;
    const uint32_t mask = static_cast<uint32_t>(Critter->GetObstacleType());
    // The line is tested from the threat, not the animal, so an obstacle between the two also
    // sends the search to the side tries. The end point must have room for the critter's radius as
    // well.
    if (!FindObstacleHit(threat, point, hit) && (net == nullptr || net->IsCircleFree(point, radius, mask)))
        return true;
    // Half of v turned right, turned left and reversed, applied from the animal's own position.
    // For v = (100, 0) these are (0, -50), (0, 50) and (-50, 0); running back towards the threat
    // comes last.
    const D3DXVECTOR2 sides[3] = {D3DXVECTOR2(v.y * 0.5f, -v.x * 0.5f), D3DXVECTOR2(-v.y * 0.5f, v.x * 0.5f),
                                  D3DXVECTOR2(-v.x * 0.5f, -v.y * 0.5f)};
    for (const D3DXVECTOR2& side : sides)
    {
        point = D3DXVECTOR2(at.x + side.x, at.y + side.y);
        if (FindObstacleHit(at, point, hit))
        {
            // Pulled back by the critter's radius along the direction of the try.
            const float length = std::sqrt(side.x * side.x + side.y * side.y);
            const D3DXVECTOR2 back = length >= kCritterAITinyLength
                                         ? D3DXVECTOR2(side.x / length * radius, side.y / length * radius)
                                         : D3DXVECTOR2(0.0f, 0.0f);
            point = D3DXVECTOR2(hit.x - back.x, hit.y - back.y);
        }
        // The first try that leads at least 10 units away is taken. If none does, point keeps the
        // last one, and callers judge by its distance whether to run.
        if (CritterAIDistanceSq(point, at) >= 100.0f)
            break;
    }
    return true;
}

// ---- dog ---------------------------------------------------------------------------

void CRAI_Dog::FaceThreat()
{
    if (State != kStateAlert || Critter == nullptr)
        return;
    CHero* hero = FindNearestHero(nullptr);
    if (hero == nullptr)
        return;
    const D3DXVECTOR3& a = Critter->GetPosition();
    const D3DXVECTOR3& b = hero->GetPosition();
    // Passes the offset from dog to hero, not the hero's position: a dog at (10, 0, 0) and a hero
    // at (13, 4, 0) give (3, 4, 0).
    Critter->SetFacePoint(D3DXVECTOR3(b.x - a.x, b.y - a.y, b.z - a.z), true);
}

void CRAI_Dog::SetState(int32_t state)
{
    // Turns the dog before the base class plays the alert animation. FaceThreat cannot serve here
    // because State is not yet alert and it would return at once.
    if (state == kStateAlert && State != kStateAlert && Critter != nullptr)
    {
        if (CHero* hero = FindNearestHero(nullptr))
        {
            const D3DXVECTOR3& a = Critter->GetPosition();
            const D3DXVECTOR3& b = hero->GetPosition();
            Critter->SetFacePoint(D3DXVECTOR3(b.x - a.x, b.y - a.y, b.z - a.z), true);
        }
    }
    CCritterAI::SetState(state);
}

bool CRAI_Dog::ReactAlert(float dt, bool& result)
{
    ChaseTime += dt;
    const float chase = C2ConstArray::GetFloat(ConstId::CRITTER_DOG_CHASE_TIME_SEC);
    const float between = C2ConstArray::GetFloat(ConstId::CRITTER_DOG_TIME_BETWEEN_CHASE_SEC);
    // The dog may chase until chase is passed, then rests until between. With 5 and 20, it runs
    // during the first 5 seconds, ignores cats until 20, and starts over when it next runs at one.
    // The time grows only in alert decisions that get this far.
    if (ChaseTime > chase && ChaseTime < between)
        return false;
    float sq = 0.0f;
    CCritter* cat = FindNearestCritter(CRITTER_TYPE_CAT, &sq);
    if (cat == nullptr || sq > C2ConstArray::GetFloat(ConstId::CRITTER_DOG_CHASE_RANGE_SQ))
        return false;
    // Beyond about 24.5 units (the root of 600) the dog runs at the cat; closer in, it stops and
    // plays its special animation.
    if (sq >= 600.0f)
    {
        RunTo(CritterAIGround(*cat));
        // Reset only when a run starts, so a dog that finds no cat after its rest stays ready to
        // chase.
        if (ChaseTime >= between)
            ChaseTime = 0.0f;
        result = false;
        return true;
    }
    if (Critter->IsMoving())
    {
        Critter->Stop();
        Critter->PlayAnimation(ANIM_ATTACKIDLE_SPEC, 0, -1, true);
    }
    // Not handled, so DecideAlert continues with its own special animation and wandering.
    return false;
}

// ---- cat ---------------------------------------------------------------------------

bool CRAI_Cat::Flee(bool& result)
{
    float sq = 0.0f;
    CCritter* dog = FindNearestCritter(CRITTER_TYPE_DOG, &sq);
    if (dog == nullptr || Critter == nullptr || sq > C2ConstArray::GetFloat(ConstId::CRITTER_CAT_FLEE_RANGE_SQ))
        return false;
    D3DXVECTOR2 point(0.0f, 0.0f);
    FindFleePoint(CritterAIGround(*dog), C2ConstArray::GetFloat(ConstId::CRITTER_CAT_FLEE_RUN_RANGE), point);
    // Less than about 14 units of escape is not worth a run; the cat then behaves like a plain
    // critter for this step.
    if (CritterAIDistanceSq(point, CritterAIGround(*Critter)) < 200.0f)
        return false;
    RunTo(point);
    result = false;
    return true;
}

bool CRAI_Cat::ReactCalm(float, bool& result)
{
    // The same check serves both states, so a cat flees dogs even with no hero near. While alert,
    // fleeing from a hero comes first, because DecideAlert tries it before ReactAlert.
    return Flee(result);
}

bool CRAI_Cat::ReactAlert(float, bool& result)
{
    return Flee(result);
}

// ---- factories ---------------------------------------------------------------------

CCritterAI* CreateCritterAI(CCritter* unit, int32_t crittertype)
{
    CCritterAI* ai = nullptr;
    if (crittertype == CRITTER_TYPE_DOG)
        ai = new CRAI_Dog(unit);
    else if (crittertype == CRITTER_TYPE_CAT)
        ai = new CRAI_Cat(unit);
    else
        ai = new CCritterAI(unit);
    // Draws the timers afresh and clears the home and route index; route points are not touched.
    // The caller owns the returned object.
    ai->Reset();
    return ai;
}

CCritterAI* CreateCritterAIForUnit(CCritter* unit)
{
    // A null unit has no type either and so gets the plain AI, whose methods tolerate a missing
    // critter.
    const CCritterProperties* type = CritterAIType(unit);
    return CreateCritterAI(unit, type != nullptr ? static_cast<int32_t>(type->crittertype) : 3);
}
