// Services of the battle over all units of the level: the registry of model
// animation sets, the search for soldiers near a point, the damage entry of
// shots and body parts, what the users' heroes see, and the removal of
// finished corpses.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamelogic/C2Selector.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/BattleGathering.h"
#include "skills/SActionContext.h"
#include "units/critter/CCritter.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CObstacleObject.h"

#include <cmath>

namespace
{
constexpr float kServicesPi = 3.14159265358979f;
// Sight is brought up to date every half second, through sight-blocking obstacles.
constexpr float kSightPeriod = 500.0f;
constexpr uint8_t kSightObstacleMask = 2;

// Signed turn from one direction to the other, brought into the range -pi to pi. The difference of
// two atan2 results can lie anywhere between -2 pi and 2 pi, so it may describe the long way
// round: from 170 degrees to -170 degrees gives -340, and adding one full turn makes it the real
// 20.
float WrappedAngle(const D3DXVECTOR2& from, const D3DXVECTOR2& to)
{
    float angle = std::atan2(to.y, to.x) - std::atan2(from.y, from.x);
    while (angle > kServicesPi)
        angle -= 2.0f * kServicesPi;
    while (angle < -kServicesPi)
        angle += 2.0f * kServicesPi;
    return angle;
}

// Height is ignored and the result stays squared, so callers compare it with a squared range and
// need no root.
float GroundDistanceSq(const D3DXVECTOR3& a, const D3DXVECTOR2& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Whether a dead soldier's body has served its time (by its death kind).
bool IsCorpseFinished(CSoldier* soldier, const A2Array<D3DXVECTOR2>& viewpoints, float rangeSq)
{
    // A unit with "chicken" keeps moving after its health is gone (a boss
    // walking to where it falls): it is no body yet.
    if (soldier->HasSoldierFlag(SOLDIERFLAG_CHICKEN))
        return false;
    // Kinds 3 to 8 decide by their own timer or flag and return at once, so neither canbedeleted
    // nor the distance to the viewpoints matters for them. Other kinds leave the switch and go
    // through the common rules below.
    switch (soldier->GetDeathKind())
    {
    case 3:
        return soldier->GetDeathTimer(CSoldier::kDeathTimerBurning) >=
               C2ConstArray::GetFloat(ConstId::SOLDIER_BURNING_LENGTH_SEC);
    case 4:
        // Kind 4 has no length to reach: the body is finished once it is invisible and its freeze
        // timer stands at zero.
        return soldier->HasSoldierFlag(SOLDIERFLAG_INVISIBLE) &&
               soldier->GetDeathTimer(CSoldier::kDeathTimerFreeze) == 0.0f;
    case 5:
        return soldier->GetDeathTimer(CSoldier::kDeathTimerLightning) >=
               C2ConstArray::GetFloat(ConstId::SOLDIER_LIGHTNING_PORLADAS_LENGTH_SEC);
    case 6:
        return soldier->GetDeathTimer(CSoldier::kDeathTimerPoison) >=
               C2ConstArray::GetFloat(ConstId::SOLDIER_POISON_GREEN_BURNING_LENGTH_SEC);
    case 7:
        return soldier->GetDeathTimer(CSoldier::kDeathTimerArcane) >=
               C2ConstArray::GetFloat(ConstId::SOLDIER_ARCANE_PORLADAS_LENGTH_SEC);
    case 8:
        return soldier->GetDeathTimer(CSoldier::kDeathTimerSplatter) >=
               C2ConstArray::GetFloat(ConstId::SOLDIER_POSSZANAS_LENGTH_SEC);
    default:
        break;
    }
    // The common rules apply to types that allow deletion; a soldier without properties keeps its
    // body.
    const CSoldierProperties* type = soldier->GetSoldierProperties();
    if (type == nullptr || !type->canbedeleted)
        return false;
    // Both conditions are needed: a body that is playing another animation, or is still falling,
    // has to meet one of the later rules instead.
    if (type->deleteafterdeathanim && soldier->GetCurrentType() == ANIM_DEATH &&
        soldier->GetFrame() >= static_cast<float>(soldier->GetEndFrame()))
        return true;
    // Delay and decay run one after the other, so their lengths add up: a delay of 30 and a decay
    // of 5 finish the body at 35, even when a viewer stands next to it.
    if (soldier->GetDeathTimer(CSoldier::kDeathTimerCorpse) >=
        C2ConstArray::GetFloat(ConstId::SOLDIER_CORPSE_DECAY_DELAY_SEC) +
            C2ConstArray::GetFloat(ConstId::SOLDIER_CORPSE_DECAY_LENGTH_SEC))
        return true;
    // Before the decay is over a body may go early if nobody is near. One viewpoint within range
    // keeps it; with an empty viewpoint list the loop does not run and the body is finished.
    for (const D3DXVECTOR2& viewpoint : viewpoints)
    {
        if (GroundDistanceSq(soldier->GetPosition(), viewpoint) <= rangeSq)
            return false;
    }
    return true;
}
} // namespace

// The registry owns the sets it holds: storing a new one under an id deletes the old one, so
// pointers to the old set must be dropped before this call.
void CGLBattleCore::SetModelAnimations(uint32_t modelId, CAnimActor::AnimationSet* animations)
{
    CAnimActor::AnimationSet* old = m_ModelAnimations.FindValue(modelId);
    // Must come before the delete: storing the same set again would otherwise free it and leave
    // its dangling pointer in the map.
    if (old == animations)
        return;
    delete old;
    m_ModelAnimations.Set(modelId, animations);
}

// Hands out a pointer that still belongs to the registry; it is valid until SetModelAnimations
// replaces the set of this id.
CAnimActor::AnimationSet* CGLBattleCore::FindModelAnimations(uint32_t modelId)
{
    return m_ModelAnimations.FindValue(modelId);
}

// Walks the living heroes of the players and applies relation, angle window and distance in turn.
// Those that pass are appended to found, which is not cleared here, and the closest of them is
// returned, or null if none passed in this call.
CSoldier* CGLBattleCore::FindNearestSoldier(const D3DXVECTOR2& point, float radius, CSoldier* reference,
                                            int32_t relation, A2Array<CSoldier*>& found, bool addUnitRadius,
                                            const D3DXVECTOR2* direction, float minAngle, float maxAngle)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return nullptr;
    // A window that spans the full circle filters nothing, so it is treated like a missing
    // direction and the angle work is skipped.
    const bool window = direction != nullptr && !(minAngle <= -kServicesPi && maxAngle >= kServicesPi);
    CSoldier* nearest = nullptr;
    float nearestSq = 0.0f;
    for (const auto& entry : entities->GetPlayers())
    {
        for (CSoldier* soldier : entry.second->GetHeroes())
        {
            if (soldier == nullptr || !soldier->IsAlive())
                continue;
            // Relation 1 keeps soldiers that are not hostile to the reference, relation 2 those
            // that are. With another value, or without a reference, both sides pass.
            if (reference != nullptr && relation == 1 && reference->IsEnemy(soldier))
                continue;
            if (reference != nullptr && relation == 2 && !reference->IsEnemy(soldier))
                continue;
            const D3DXVECTOR3& at = soldier->GetPosition();
            if (window)
            {
                // The angle is measured at the search point, from the given direction to the
                // soldier. minAngle and maxAngle are radians relative to that direction, so -0.5
                // to 0.5 is a cone around it.
                const float angle = WrappedAngle(*direction, D3DXVECTOR2(at.x - point.x, at.y - point.y));
                if (angle < minAngle || angle > maxAngle)
                    continue;
            }
            // With addUnitRadius a soldier counts as soon as its edge is in range: radius 100 and
            // a unit radius of 20 accept a centre 120 away.
            const float reach = addUnitRadius ? radius + soldier->GetRadiusTowards(nullptr) : radius;
            const float dSq = GroundDistanceSq(at, point);
            if (dSq > reach * reach)
                continue;
            found.Add(soldier);
            // Nearest goes by the distance of the centres, even when unit radii widened the reach.
            // On a tie the soldier found first stays.
            if (nearest == nullptr || dSq < nearestSq)
            {
                nearest = soldier;
                nearestSq = dSq;
            }
        }
    }
    return nearest;
}

// Appends living heroes within the radius, the border included. A playerId of 0 takes the soldiers
// of every player, another value just those of that player.
void CGLBattleCore::GetSoldiersInRadius(const D3DXVECTOR3& point, float radius, int32_t playerId,
                                        A2Array<CSoldier*>& found, bool flat)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    for (const auto& entry : entities->GetPlayers())
    {
        if (playerId != 0 && entry.first != static_cast<uint32_t>(playerId))
            continue;
        for (CSoldier* soldier : entry.second->GetHeroes())
        {
            if (soldier == nullptr || !soldier->IsAlive())
                continue;
            const D3DXVECTOR3& at = soldier->GetPosition();
            // A flat search drops the height difference, which turns the sphere into an upright
            // cylinder without top or bottom.
            const float dz = flat ? 0.0f : at.z - point.z;
            const float distSq = (at.x - point.x) * (at.x - point.x) + (at.y - point.y) * (at.y - point.y) + dz * dz;
            if (distSq <= radius * radius)
                found.Add(soldier);
        }
    }
}

void CGLBattleCore::PushSoldiersFromPoint(const D3DXVECTOR3& point, float radius, float strength)
{
    A2Array<CSoldier*> near;
    // The soldiers are copied into a list first, so the throws below do not run while the players'
    // own lists are being walked. The search is flat, hence the second distance test with height
    // further down.
    GetSoldiersInRadius(point, radius, 0, near, true);
    C2RandomGenerator* random = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
    for (CSoldier* soldier : near)
    {
        // An earlier throw may have killed it.
        if (!soldier->IsAlive())
            continue;
        D3DXVECTOR3 d(soldier->GetPosition().x - point.x, soldier->GetPosition().y - point.y,
                      soldier->GetPosition().z - point.z);
        // A soldier on the point itself goes along +x.
        if (std::fabs(d.x) < 1.0f && std::fabs(d.y) < 1.0f && std::fabs(d.z) < 1.0f)
            d.x = 1.0f;
        const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
        // Height counts here: a soldier inside the flat circle but too far above or below is left
        // alone. The test also keeps the factor below above zero.
        if (lengthSq >= radius * radius)
            continue;
        // The push falls off with the square of the distance: with radius 100 and strength 200, a
        // soldier 50 away gets (1 - 0.25) * 200 = 150, and one close to the point nearly 200.
        const float h = (1.0f - lengthSq / (radius * radius)) * strength;
        float force = 10.0f;
        if (random != nullptr && random->RandFloatRange(0, -50.0f, 50.0f) + h >= 10.0f)
            force = random->RandFloatRange(0, -50.0f, 50.0f) + h;
        soldier->ThrowByPhysics(d, force);
    }
}

// Returns whether the attack counts as a hit, not whether health was lost: with a damage list, a
// living target gives true even if the amount dealt is zero. A missing or dead target gives false.
bool CGLBattleCore::ApplyDamage(CSoldier* target, CSoldier* attacker, const A2Array<SDamage>* damage,
                                SActionContext* extra, int32_t throwChance)
{
    if (target == nullptr || !target->IsAlive())
        return false;
    // Without a damage list the attack is settled by the attacker's roll against the target, and
    // its result becomes the answer. No throw follows in this case.
    if (damage == nullptr)
        return attacker != nullptr && attacker->RollDefense(target);
    const float dealt = target->ApplyDamage(*damage, attacker, true, true, 1, extra, 0, 0.0f);
    // The attacker hears of the hit after the damage is done and just for a positive amount, so it
    // reacts to what was really taken.
    if (dealt > 0.0f && attacker != nullptr)
        attacker->OnDealtHit(target, dealt);
    if (throwChance > 0 && CMainCore::GetInstance(true)->GetRandomGenerator()->RandIntRange(0, 0, 100) < throwChance)
    {
        // The throw points away from the attacker. It is rolled after the damage, whatever amount
        // was dealt.
        const D3DXVECTOR3 from = attacker != nullptr ? attacker->GetPosition() : target->GetPosition();
        const D3DXVECTOR3& to = target->GetPosition();
        target->Throw(D3DXVECTOR3(to.x - from.x, to.y - from.y, to.z - from.z),
                      C2ConstArray::GetFloat(ConstId::SOLDIER_CAHRGE_THROW_FORCE));
    }
    return true;
}

// The delta is an offset from start, not an end point. One unit at most is affected, the nearest
// on the segment; a result other than a soldier or an obstacle takes no damage.
void CGLBattleCore::ApplyLineDamage(const D3DXVECTOR2& start, const D3DXVECTOR2& delta, CSoldier* shooter,
                                    CSoldier* attacker, const A2Array<SDamage>& damage)
{
    CActor* hit = FindNearestUnitOnSegment(start, start + delta, shooter, attacker);
    if (hit == nullptr)
        return;
    if (hit->kind == EID_SOLDIER)
    {
        auto* target = static_cast<CSoldier*>(hit);
        const float dealt = target->ApplyDamage(damage, attacker, true, true, 1, nullptr, 0, 0.0f);
        if (dealt > 0.0f && attacker != nullptr)
            attacker->OnDealtHit(target, dealt);
        return;
    }
    if (hit->kind == EID_OBSTACLE)
        static_cast<CObstacleObject*>(hit)->TakeDamage(damage, attacker);
}

void CGLBattleCore::ExplodeAtCursor()
{
    const C2QuadNet* net = CMainCore::FindQuadNet();
    if (net == nullptr || !C2Selector::HasInstance())
        return;
    // The cursor ray is cut with the navigation net, so the push starts at the ground under the
    // cursor. If the ray misses the net, nothing happens.
    const S2CameraRay& ray = C2Selector::GetInstance()->GetCameraParams().cursorRay;
    D3DXVECTOR3 hit;
    if (net->IntersectSegment(ray.vOrigin, ray.vDirection, hit, 0.0f))
        PushSoldiersFromPoint(hit, 100.0f, 200.0f);
}

// Works in two passes, first collecting and then deleting, so that no list or map changes while it
// is being walked.
void CGLBattleCore::RemoveFinishedCorpses()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    A2Array<D3DXVECTOR2> viewpoints;
    CSoldier* hero = entities->GetSoldier(static_cast<uint32_t>(m_LocalHeroId));
    if (hero != nullptr)
        viewpoints.Add(D3DXVECTOR2(hero->GetPosition().x, hero->GetPosition().y));
    // The controlled soldier can be the local hero itself; the comparison keeps the same viewpoint
    // from being added twice.
    CSoldier* controlled = C2Selector::HasInstance() ? C2Selector::GetInstance()->GetControlledSoldier() : nullptr;
    if (controlled != nullptr && controlled != hero)
        viewpoints.Add(D3DXVECTOR2(controlled->GetPosition().x, controlled->GetPosition().y));
    const float range = C2ConstArray::GetFloat(ConstId::SOLDIER_DELETE_DEAD_RANGE);
    A2Array<CSoldier*> finished;
    // A dormant soldier is alive: the awake lists hold every body.
    for (const auto& entry : entities->GetPlayers())
    {
        const bool local = static_cast<int32_t>(entry.first) == m_LocalPlayerId;
        for (const CAwakeSoldierList::SEntry& awake : entry.second->GetAwakeHeroes().GetEntries())
        {
            CSoldier* soldier = awake.soldier;
            // Bodies of the local player's own heroes are skipped here, however long they have
            // been dead.
            if (soldier->IsAlive() || (local && soldier->IsHero()))
                continue;
            if (IsCorpseFinished(soldier, viewpoints, range * range))
                finished.Add(soldier);
        }
    }
    if (!finished.IsEmpty())
    {
        entities->DeleteSoldiers(finished);
        // Runs after the deletion, and just when something was deleted, so the unit sounds are
        // updated against the remaining soldiers.
        UpdateUnitSounds(0.0f, true);
    }
    A2Array<uint32_t> critters;
    for (const auto& entry : entities->m_Critters)
    {
        CCritter* critter = entry.second;
        // Critters keep no active state yet: only the finished last animation removes one.
        if (critter->GetCurrentType() == static_cast<E2AnimationType>(63) &&
            critter->GetFrame() >= static_cast<float>(critter->GetEndFrame()))
            critters.Add(entry.first);
    }
    for (uint32_t id : critters)
        entities->DeleteCritter(id);
}

void CGLBattleCore::UpdateSight(float dt)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr || GetLocalPlayer() == nullptr)
        return;
    m_SightTimer -= dt;
    if (m_SightTimer > 0.0f)
        return;
    // The timer ends at or below zero, so this is the full time since the last round, overshoot
    // included: a timer of 10 and a step of 16 leave -6, which gives 506. Resetting the timer to
    // the plain period below therefore loses no time.
    const float elapsed = kSightPeriod - m_SightTimer;
    // Old entries age before new sightings are written; a soldier seen in this round thus starts
    // with the full forget time.
    for (auto it = m_SightTimes.begin(); it != m_SightTimes.end();)
    {
        it->second -= elapsed;
        // Erase hands back the entry after the removed one, so the iterator must not be advanced
        // again in this branch.
        if (it->second <= 0.0f)
            it = m_SightTimes.Erase(typename decltype(m_SightTimes)::const_iterator(it));
        else
            ++it;
    }

    // The viewers: every user's hero that is not hostile to the local hero.
    CSoldier* localHero = entities->GetSoldier(static_cast<uint32_t>(m_LocalHeroId));
    // Without a local hero there is no side to compare with, and every user's hero that exists
    // becomes a viewer.
    A2Array<CSoldier*> viewers;
    if (CClientGameControl* control = CMainCore::FindGameControl())
        for (const auto& entry : control->GetUsers())
        {
            CSoldier* hero = entities->GetSoldier(static_cast<uint32_t>(entry.second.m_HeroId));
            if (hero != nullptr && (localHero == nullptr || !localHero->IsEnemy(hero)))
                viewers.Add(hero);
        }
    const float range = C2ConstArray::GetFloat(ConstId::SIGHT_RANGE);
    const float forget = static_cast<float>(C2ConstArray::GetInt(ConstId::DEFAULT_FORGET_ENEMY_TIME_MSEC));
    for (CSoldier* hero : viewers)
    {
        const D3DXVECTOR2 eye(hero->GetPosition().x, hero->GetPosition().y);
        for (const auto& entry : entities->m_Soldiers)
        {
            CSoldier* soldier = entry.second;
            // Comes before the force-show test, so a hostile ghost or invisible soldier stays
            // hidden even with that flag. Friendly ones are still seen.
            if (soldier->IsEnemy(hero) &&
                (soldier->HasSoldierFlag(SOLDIERFLAG_GHOST) || soldier->HasSoldierFlag(SOLDIERFLAG_INVISIBLE)))
                continue;
            // This flag replaces both range and line of sight, but it still takes at least one
            // viewer for the loop to get here.
            bool seen = soldier->HasSoldierFlag(SOLDIERFLAG_FORCESHOWONMAP);
            if (!seen && GroundDistanceSq(soldier->GetPosition(), eye) <= range * range)
            {
                const D3DXVECTOR2 at(soldier->GetPosition().x, soldier->GetPosition().y);
                // Inside the range, a soldier without the appeared flag is seen through obstacles;
                // the others need a free line from the viewer's position.
                seen = !soldier->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED) || !IsSegmentBlocked(eye, at, kSightObstacleMask);
            }
            // Writes the full time again instead of adding to it, so several viewers seeing the
            // same soldier do not prolong its entry.
            if (seen)
                m_SightTimes.Set(entry.first, forget);
        }
    }
    m_SightTimer = kSightPeriod;
}

// The ids of soldiers seen lately: one that has left sight stays in the list until its forget time
// has run out in UpdateSight.
A2Array<uint32_t> CGLBattleCore::GetIdMapKeys() const
{
    A2Array<uint32_t> ids;
    for (const auto& entry : m_SightTimes)
        ids.Add(entry.first);
    return ids;
}
