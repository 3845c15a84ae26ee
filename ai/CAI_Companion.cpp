/*
 * Steers a companion that stays with the hero named by followId and fights around that hero. The
 * decision methods let CatchUp set the pace or teleport the companion back, and then change the
 * state, carry out a queued interaction, step out of a spell area or call FollowHero.
 * FindBestTarget picks enemies through CanEngage, which ties fighting to the hero's surroundings.
 * SetState keeps the fight states 2 and 3 behind CanFight and refuses to leave state 4; the way
 * back from a knock-out is OnRecovered, which DecideSpecial calls once the respawn timer has run
 * out.
 */
#include "ai/CAI_Companion.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/regions/IObstacleIndexHolder.h"
#include "skills/CMagicPool.h"
#include "profile/character/CCharacterProfile.h"
#include "units/companion/CCompanion.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// The catch-up factor is 0 within this squared distance of the hero...
constexpr float kCompanionPaceDistanceSq = 2500.0f;
// ...and below this one, where the far formula would still give less than 0.05.
constexpr float kCompanionCatchUpStartSq = 3332.4998f;
// The sight range's share that the far formula divides by.
constexpr float kCompanionCatchUpShare = 0.333f;
// The follow orders keep this much game time between them.
constexpr uint32_t kCompanionFollowSpacingMs = 100;
// The point behind or ahead of the hero that the companion walks to.
constexpr float kCompanionFollowOffset = 30.0f;
constexpr float kCompanionTowardEnemy = 20.0f;
// Squared, so 10 units: in close following the same limit serves to start and to stop.
constexpr float kCompanionCloseSq = 100.0f;
constexpr float kCompanionLowHealth = 0.3f;

D3DXVECTOR2 CompanionPos2D(CSoldier& unit)
{
    const D3DXVECTOR3& position = unit.GetPosition();
    return D3DXVECTOR2(position.x, position.y);
}

float CompanionDistSq(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool CompanionHeroMoving(CSoldier& hero)
{
    const SBattleCommand& command = hero.GetCommand();
    return command.Kind == SBattleCommand::KIND_MOVE || command.Kind == SBattleCommand::KIND_DIRECT_MOVE;
}

bool CompanionIssue(CSoldier& unit, int32_t kind, const D3DXVECTOR2& point)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr)
        return false;
    SBattleCommand command(kind, 0);
    command.UnitId = static_cast<int32_t>(unit.id);
    command.Point = point;
    return battle->IssueCommand(command);
}
constexpr float kCompanionFearAhead = 10.0f;
constexpr float kCompanionFearMs = 1000.0f;
// The quick-use kind of the health potion, and the equipment value that drinks one.
constexpr int32_t kCompanionHealthPotion = 22;
constexpr int32_t kCompanionPotionSlot = 12;

bool CompanionInMagicArea(CSoldier& unit)
{
    CMainCore* core = CMainCore::FindInstance();
    CMagicPool* magics = core != nullptr ? core->GetMagicPool() : nullptr;
    return magics != nullptr && magics->IsPointInMagicArea(CompanionPos2D(unit));
}
} // namespace

CAI_Companion::CAI_Companion(CSoldier* unit) : CSoldierAIBase(unit)
{
    // Decisions about ten times a second.
    interval = 0.1f;
    fightRange = C2ConstArray::GetFloat(ConstId::COMPANION_FIGHT_RANGE_AROUND_HERO);
    fightRangeLowHealth = C2ConstArray::GetFloat(ConstId::COMPANION_FIGHT_RANGE_AROUND_HERO_LOW_HP);
}

// Looked up by id on each call, so a hero that has left the registry gives null and not a stale
// pointer; id 0 means no hero.
CSoldier* CAI_Companion::GetHero() const
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr && followId != 0 ? entities->GetSoldier(followId) : nullptr;
}

CCompanion* CAI_Companion::GetCompanion() const
{
    return dynamic_cast<CCompanion*>(soldier);
}

float CAI_Companion::GetFightRange()
{
    if (soldier != nullptr)
    {
        // At a maximum of 200, health 59 gives the low-health range and 61 the normal one. A
        // maximum of 0 or less gives the normal range.
        const int32_t maximum = soldier->GetMaxHealth(false);
        if (maximum > 0 && soldier->GetHealth() < kCompanionLowHealth * static_cast<float>(maximum))
            return fightRangeLowHealth;
    }
    return fightRange;
}

bool CAI_Companion::CanFight()
{
    if (soldier == nullptr)
        return false;
    // A ghost flag with time -1 does not stop the companion from fighting, one with another time
    // does; for the hero below, either kind does.
    const CSoldier::SFlag& ghost = soldier->GetFlag(SOLDIERFLAG_GHOST);
    if (ghost.on && ghost.time != -1.0f)
        return false;
    if (CSoldier* hero = GetHero())
    {
        if (!hero->IsAlive() || hero->HasSoldierFlag(SOLDIERFLAG_GHOST))
            return false;
    }
    return cannotFightTime <= 0.0f;
}

// Gives the share added to the companion's pace. Nearer than 50 units to the hero it can only slow
// the companion down, from there to about 57.7 units it is 0, and beyond that it grows with the
// squared distance: at the full sight range it is 1 / 0.333, about 3, and at half of it about
// 0.75, if that still lies past 57.7 units.
float CAI_Companion::GetCatchUpFactor(float distanceSq)
{
    if (distanceSq >= kCompanionPaceDistanceSq)
    {
        if (distanceSq <= kCompanionCatchUpStartSq)
            return 0.0f;
        const float sight = C2ConstArray::GetFloat(ConstId::SIGHT_RANGE);
        return distanceSq / (kCompanionCatchUpShare * (sight * sight));
    }
    CSoldier* hero = GetHero();
    if (hero == nullptr || soldier == nullptr)
        return 0.0f;
    // The companion's own pace, without the factor it runs with now.
    const float own = soldier->GetMovementSpeed(false) / (soldier->GetCatchUpSpeed() + 1.0f);
    const float heroSpeed = hero->GetMovementSpeed(false);
    // With an own pace of 100 and a hero at 80 the result is -0.2, which brings the companion down
    // to 80. A faster hero gives 0, and so does an own pace of 0, which must not reach the
    // division.
    return heroSpeed < own && own > 0.0f ? heroSpeed / own - 1.0f : 0.0f;
}

void CAI_Companion::CatchUp()
{
    CSoldier* hero = GetHero();
    if (hero == nullptr || soldier == nullptr)
        return;
    const D3DXVECTOR2 own = CompanionPos2D(*soldier);
    const D3DXVECTOR2 heroPoint = CompanionPos2D(*hero);
    const float distanceSq = CompanionDistSq(own, heroPoint);
    soldier->SetCatchUpSpeed(GetCatchUpFactor(distanceSq));

    const float sight = C2ConstArray::GetFloat(ConstId::SIGHT_RANGE);
    if (distanceSq <= sight * sight)
        return;
    const float distance = std::sqrt(distanceSq);
    // The point lies on the line from the hero to the companion, kTeleportDistance from the hero,
    // so the companion comes back on the side where it was. The distance is above the sight range
    // here and so cannot be 0.
    D3DXVECTOR2 point = heroPoint + (own - heroPoint) * (kTeleportDistance / distance);
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
    {
        D3DXVECTOR2 hitPoint(0.0f, 0.0f);
        SPlacementCheckerObstacleIndex hit;
        if (battle->GetNearestObstacle(heroPoint, point, hitPoint, hit, static_cast<uint8_t>(soldier->GetObstacleType())))
            point = hitPoint;
    }
    CompanionIssue(*soldier, SBattleCommand::KIND_TELEPORT_MOVE, point);
    // The target picked before the jump is dropped, as it was chosen from the old place.
    frameTarget = 0;
}

bool CAI_Companion::FollowHero()
{
    CSoldier* hero = GetHero();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (hero == nullptr || soldier == nullptr || battle == nullptr)
        return false;
    CCompanion* companion = GetCompanion();
    const float leaveSeconds = C2ConstArray::GetFloat(ConstId::COMPANION_LEAVE_ATTACK_STATE_SEC);
    // Close following needs form 1 and switch option 0, and lasts through state 2 and the first
    // leaveSeconds of state 1. DecideIdle waits for the same limit before it goes back to form 0.
    const bool keepClose = (state == 2 || (state == 1 && stateTime < leaveSeconds)) && companion != nullptr &&
                           companion->GetForm() == 1 && companion->GetSwitchOption() == 0;
    float startSq = followDistance * followDistance;
    float stopSq = GetFightRange() * GetFightRange();
    const bool heroMoving = CompanionHeroMoving(*hero);
    const D3DXVECTOR2 heroPoint = CompanionPos2D(*hero);
    D3DXVECTOR2 facing(0.0f, 0.0f);
    hero->GetDirection2D(facing);

    D3DXVECTOR2 point;
    if (!keepClose || heroMoving)
    {
        point = heroPoint - facing * kCompanionFollowOffset;
    }
    else
    {
        const D3DXVECTOR2& destination = hero->GetCommand().Point;
        // The largest float as x marks a command without a destination; the hero's own position
        // stands in then.
        point = destination.x != 3.4028235e38f ? destination : heroPoint;
        CSoldier* nearest = nullptr;
        float nearestSq = 0.0f;
        CEntityManager* entities = CMainCore::FindEntityManager();
        for (const auto& entry : battle->GetSightTimes())
        {
            CSoldier* unit = entities != nullptr ? entities->GetSoldier(entry.first) : nullptr;
            if (unit == nullptr || !unit->IsTargetable() || !soldier->IsEnemy(unit))
                continue;
            // Measured from the hero, not from the companion: the point is shifted toward the
            // enemy closest to the hero, which puts the companion in front of that threat.
            const float sq = CompanionDistSq(CompanionPos2D(*unit), heroPoint);
            if (nearest == nullptr || sq < nearestSq)
            {
                nearest = unit;
                nearestSq = sq;
            }
        }
        if (nearest != nullptr)
        {
            D3DXVECTOR2 toward = CompanionPos2D(*nearest) - point;
            D3DXVec2Normalize(&toward, &toward);
            point += toward * kCompanionTowardEnemy;
        }
        else
        {
            point += facing * kCompanionFollowOffset;
        }
        startSq = kCompanionCloseSq;
        stopSq = kCompanionCloseSq;
    }

    const float distanceSq = CompanionDistSq(CompanionPos2D(*soldier), point);
    if (distanceSq <= stopSq)
    {
        following = false;
        if (!keepClose || heroMoving)
            return false;
    }
    const auto now = static_cast<uint32_t>(battle->GetGameTimeMs());
    // Unsigned subtraction survives the wrap of the clock: from 4294967280 to 84 it gives 100,
    // enough for a new order.
    if (now - lastFollowTick < kCompanionFollowSpacingMs)
        return false;
    lastFollowTick = now;
    if (distanceSq >= startSq)
    {
        // Remembers whether the hero was moving when this order went out. A later call that finds
        // the flag set and the distance between the two limits sends a stop order.
        following = heroMoving;
        SBattleCommand command(SBattleCommand::KIND_MOVE, 0);
        command.UnitId = static_cast<int32_t>(soldier->id);
        command.Point = battle->GetReachablePoint(soldier, point, CompanionPos2D(*soldier));
        command.Delay = -1.0f;
        battle->IssueCommand(command);
        return true;
    }
    if (following)
        CompanionIssue(*soldier, SBattleCommand::KIND_STOP, CompanionPos2D(*soldier));
    following = false;
    return false;
}

bool CAI_Companion::CanEngage(CSoldier* unit, bool nearHero, bool heroInDanger)
{
    CSoldier* hero = GetHero();
    if (hero == nullptr)
        return true;
    if (unit == nullptr || soldier == nullptr)
        return false;
    const D3DXVECTOR2 unitPoint = CompanionPos2D(*unit);
    const float c = CompanionDistSq(unitPoint, CompanionPos2D(*hero));
    // A leaveRangeSq of 0 turns this limit off. The distance tested is the unit's from the hero,
    // not from the companion.
    if (leaveRangeSq != 0.0f && c > leaveRangeSq)
        return false;
    const D3DXVECTOR2 own = CompanionPos2D(*soldier);
    float reach = soldier->IsRanged() ? soldier->GetShootingRange()
                                      : soldier->GetMeleeRange() + soldier->GetSize().x + unit->GetSize().x;
    const float distance = std::sqrt(CompanionDistSq(own, unitPoint));
    // Cut to the real distance, or attackPoint would land behind the companion. With the unit at
    // (100, 0), the companion at (0, 0) and a reach of 30 the point is (70, 0); with a reach of
    // 150 it is the companion's own place.
    reach = std::min(reach, distance);
    D3DXVECTOR2 toward = own - unitPoint;
    D3DXVec2Normalize(&toward, &toward);
    const D3DXVECTOR2 attackPoint = unitPoint + toward * reach;
    CMagicPool* magics = CMainCore::FindInstance() != nullptr ? CMainCore::FindInstance()->GetMagicPool() : nullptr;
    // While the hero stands in a spell area, a target whose attack point is also covered by one
    // counts only if the attack range test already holds, so the companion does not walk into the
    // area for it.
    if (heroInDanger && !soldier->HasSoldierFlag(SOLDIERFLAG_GHOST) && magics != nullptr &&
        magics->IsPointInMagicArea(attackPoint))
        return unit->IsInAttackRange(soldier);
    const float range = GetFightRange();
    // Beyond the fight range around the hero a unit still counts if the companion is near the hero
    // and the attack range test already holds.
    return !(c > range * range && (!nearHero || !unit->IsInAttackRange(soldier)));
}

bool CAI_Companion::SetState(int32_t newState)
{
    // State 4 refuses each change asked for here, even one to itself; OnRecovered goes through
    // Restart instead.
    if (state == 4)
        return false;
    CCompanion* companion = GetCompanion();
    if (companion == nullptr || newState == state)
        return CSoldierAIBase::SetState(newState);
    // FindBestTarget does not ask CanFight, so the check has to sit here. A refusal leaves state
    // and form as they were.
    if ((newState == 2 || newState == 3) && !CanFight())
        return false;
    if (!CSoldierAIBase::SetState(newState))
        return false;
    // The form follows only after the base class has accepted the state, so a refused change
    // cannot leave a fighting form behind.
    if (newState == 2 || newState == 3)
        companion->SetForm(companion->GetBehaviour());
    return true;
}

void CAI_Companion::SetInteractTarget(uint32_t objectId)
{
    // A new target replaces the whole queue; the order itself goes out in TakeNextInteraction.
    interactQueue.Clear();
    interactQueue.Add(objectId);
}

void CAI_Companion::CancelInteraction()
{
    if (soldier != nullptr && GetLocalRealmControl() != nullptr)
        CompanionIssue(*soldier, SBattleCommand::KIND_STOP, CompanionPos2D(*soldier));
    interactQueue.Clear();
}

bool CAI_Companion::DecideAttackPause(float elapsed)
{
    // Pace and teleport have to go on during the pause too, or a moving hero would leave the
    // companion behind.
    CatchUp();
    return CSoldierAIBase::DecideAttackPause(elapsed);
}

// Adds up one unit vector per enemy within distance, each pointing from the enemy to the
// companion, so a near enemy weighs no more than a far one. The sum gives the direction. The
// argument from serves only the base class's version, used when there is no hero.
bool CAI_Companion::FindFleePoint(const D3DXVECTOR2& from, float distance, D3DXVECTOR2& point, bool /*limit*/)
{
    CSoldier* hero = GetHero();
    if (hero == nullptr || soldier == nullptr)
        return CSoldierAIBase::FindFleePoint(from, distance, point, true);
    const D3DXVECTOR2 own = CompanionPos2D(*soldier);
    D3DXVECTOR2 away(0.0f, 0.0f);
    if (CEntityManager* entities = CMainCore::FindEntityManager())
    {
        // A dormant soldier is not targetable: the awake lists hold every one counted.
        for (const auto& entry : entities->GetPlayers())
        {
            if (entry.second == nullptr)
                continue;
            for (const CAwakeSoldierList::SEntry& awake : entry.second->GetAwakeHeroes().GetEntries())
            {
                CSoldier* unit = awake.soldier;
                if (unit == soldier || !unit->IsTargetable() || !soldier->IsEnemy(unit))
                    continue;
                D3DXVECTOR2 toCompanion = own - CompanionPos2D(*unit);
                if (D3DXVec2LengthSq(&toCompanion) > distance * distance)
                    continue;
                D3DXVec2Normalize(&toCompanion, &toCompanion);
                away += toCompanion;
            }
        }
    }
    if (away.x == 0.0f && away.y == 0.0f)
        return false;
    const D3DXVECTOR2 heroPoint = CompanionPos2D(*hero);
    // Threats on opposite sides: away from the hero instead, and nowhere
    // when the companion stands on its hero (no direction to take).
    if (D3DXVec2LengthSq(&away) < 0.5f)
    {
        // Directions (1, 0) and (-0.8, 0.6) add up to (0.2, 0.6), squared length 0.4, and so come
        // here; (1, 0) and (0, 1) give 2 and keep their own sum.
        away = own - heroPoint;
        if (away.x == 0.0f && away.y == 0.0f)
            return false;
    }
    D3DXVec2Normalize(&away, &away);
    D3DXVECTOR2 candidate = own + away * (distance + 5.0f);
    const float range = GetFightRange();
    D3DXVECTOR2 fromHero = candidate - heroPoint;
    if (D3DXVec2LengthSq(&fromHero) > range * range)
    {
        D3DXVec2Normalize(&fromHero, &fromHero);
        // At a fight range of 100 the point lies 80 units from the hero, which leaves a margin
        // before the limit.
        point = heroPoint + fromHero * (0.8f * range);
        return true;
    }
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
    {
        D3DXVECTOR2 hitPoint(0.0f, 0.0f);
        SPlacementCheckerObstacleIndex hit;
        if (battle->GetNearestObstacle(own, candidate, hitPoint, hit, static_cast<uint8_t>(soldier->GetObstacleType())))
            candidate = own + (hitPoint - own) * 0.8f;
    }
    point = candidate;
    // A step under 20 units is no escape. An obstacle hit 30 units away leaves 24 and passes; one
    // at 24 leaves 19.2 and gives false, though point has been written by then.
    return CompanionDistSq(point, own) >= 20.0f * 20.0f;
}


bool CAI_Companion::FindBestTarget(CSoldier*& target, float& distanceSq)
{
    CSoldier* hero = GetHero();
    CCompanion* companion = GetCompanion();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (companion == nullptr || hero == nullptr || battle == nullptr || entities == nullptr)
        return CSoldierAIBase::FindBestTarget(target, distanceSq);

    const D3DXVECTOR2 own = CompanionPos2D(*soldier);
    const D3DXVECTOR2 heroPoint = CompanionPos2D(*hero);
    const float range = GetFightRange();
    const bool nearHero = CompanionDistSq(own, heroPoint) <= range * range;
    CMagicPool* magics = CMainCore::FindInstance()->GetMagicPool();
    const bool ghost = soldier->HasSoldierFlag(SOLDIERFLAG_GHOST);
    const bool heroInDanger = !ghost && magics != nullptr && magics->IsPointInMagicArea(heroPoint);

    struct SPossibleTarget
    {
        CSoldier* unit = nullptr;
        float distanceSq = 0.0f;
        bool sighted = false;
    };
    A2Array<SPossibleTarget> possible;
    // A dormant soldier is not targetable: the awake lists hold every candidate.
    for (const auto& entry : entities->GetPlayers())
    {
        if (entry.second == nullptr)
            continue;
        for (const CAwakeSoldierList::SEntry& awake : entry.second->GetAwakeHeroes().GetEntries())
        {
            CSoldier* unit = awake.soldier;
            if (unit == soldier || !unit->IsTargetable() || !soldier->IsEnemy(unit) ||
                unit->HasSoldierFlag(SOLDIERFLAG_THROWING) || !CanEngage(unit, nearHero, heroInDanger) ||
                unit->GetName().EqualsNoCase(u"suicide_domovoi"))
                continue;
            SPossibleTarget candidate;
            candidate.unit = unit;
            candidate.distanceSq = CompanionDistSq(CompanionPos2D(*unit), own);
            candidate.sighted = battle->GetSightTimes().Contains(unit->id);
            possible.Add(candidate);
        }
    }

    // Points into possible, so that list must not grow once a pick is made. The switch option sets
    // the first rule; when it yields nobody, the nearest sighted candidate is taken.
    const SPossibleTarget* pick = nullptr;
    switch (companion->GetSwitchOption())
    {
    case 0:
        for (const SPossibleTarget& candidate : possible)
        {
            // No sight entry is asked for here, unlike in option 2 and the fallback: an enemy
            // whose last strike was aimed at the hero counts in any case.
            if (candidate.unit->GetLastStrikeTargetId() == static_cast<int32_t>(hero->id) &&
                (pick == nullptr || candidate.distanceSq < pick->distanceSq))
                pick = &candidate;
        }
        break;
    case 1:
        // The unit the hero struck last is judged on its own and not looked up in possible, so it
        // needs no sight entry and skips the list's throwing and name tests.
        if (CSoldier* struck = entities->GetSoldier(static_cast<uint32_t>(hero->GetLastStrikeTargetId())))
        {
            if (struck->IsTargetable() && soldier->IsEnemy(struck) && CanEngage(struck, nearHero, heroInDanger))
            {
                target = struck;
                distanceSq = CompanionDistSq(CompanionPos2D(*struck), own);
                return true;
            }
        }
        break;
    case 2:
    {
        // A candidate replaces the pick when it is weaker or nearer, so the order of the list
        // matters: health 50 at squared distance 400 replaces 80 at 100, and 90 at 300 then
        // replaces that. A pick with 50.7 is kept as 50, and 50.3 no longer counts as weaker.
        float pickHealth = 0.0f;
        for (const SPossibleTarget& candidate : possible)
        {
            if (!candidate.sighted)
                continue;
            if (pick != nullptr && candidate.unit->GetHealth() >= pickHealth &&
                candidate.distanceSq >= pick->distanceSq)
                continue;
            pick = &candidate;
            // The comparison keeps the picked health's whole part only.
            pickHealth = std::trunc(candidate.unit->GetHealth());
        }
        break;
    }
    default:
        break;
    }
    if (pick == nullptr)
    {
        for (const SPossibleTarget& candidate : possible)
        {
            if (candidate.sighted && (pick == nullptr || candidate.distanceSq < pick->distanceSq))
                pick = &candidate;
        }
    }
    if (pick == nullptr)
        return false;
    target = pick->unit;
    distanceSq = pick->distanceSq;
    return true;
}

void CAI_Companion::OnStrike()
{
    CSoldierAIBase::OnStrike();
    CSoldier* target = GetFrameTargetSoldier();
    if (target != nullptr && target->IsTargetable())
        return;
    // The search only answers whether a target is left; the one found is not stored here.
    CSoldier* found = nullptr;
    float distanceSq = 0.0f;
    if (!FindBestTarget(found, distanceSq))
        SetState(1);
}

bool CAI_Companion::DecideSpecial(float /*elapsed*/)
{
    CCompanion* companion = GetCompanion();
    if (companion == nullptr)
        return false;
    // The knock-out lasts as long as the companion's respawn timer.
    if (companion->GetRespawnTimer() <= 0.0f)
    {
        OnRecovered();
        return true;
    }
    // While knocked out the companion still keeps up, so that it recovers near the hero.
    CatchUp();
    FollowHero();
    return false;
}

void CAI_Companion::ResetCannotFightTime()
{
    cannotFightTime = C2ConstArray::GetFloat(ConstId::COMPANION_CANNOT_FIGHT_TIME_AFTER_RESPAWN_SEC);
}

void CAI_Companion::OnRecovered()
{
    // Restart is needed because SetState would refuse a change out of state 4.
    Restart();
    CCompanion* companion = GetCompanion();
    if (companion != nullptr && GetLocalRealmControl() != nullptr)
        companion->SetForm(0);
    if (CRealmControl* realm = GetSharedRealmControl())
    {
        // The record carries the low 16 bits of the id: 65541 goes out as 5.
        const CGameMessageRecord<20> record =
            PackSoldierEvent(14, static_cast<uint16_t>(soldier->id & 0xFFFF), 0, 0.0f, 0);
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, 4, 0);
    }
}

// The step out of hostile spell areas shared by the idle and attack decisions:
// true when it acted (the decision answers false), false to go on.
bool CAI_Companion::AvoidDanger()
{
    if (soldier->HasSoldierFlag(SOLDIERFLAG_GHOST) || !CompanionInMagicArea(*soldier))
        return false;
    CSoldier* hero = GetHero();
    if (hero == nullptr)
    {
        D3DXVECTOR2 facing(0.0f, 0.0f);
        soldier->GetDirection2D(facing);
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        // Without a hero there is nobody to follow out, so the companion is sent toward a point 10
        // units straight ahead. Waiting is set only if IssueCommand answers true.
        SBattleCommand fear(SBattleCommand::KIND_FEAR, 0);
        fear.UnitId = static_cast<int32_t>(soldier->id);
        fear.Point = CompanionPos2D(*soldier) + facing * kCompanionFearAhead;
        fear.Delay = kCompanionFearMs;
        SetWaiting(battle != nullptr && battle->IssueCommand(fear));
        return true;
    }
    // With the hero inside a spell area too, following would not lead out, so the decision goes on
    // as usual.
    if (CompanionInMagicArea(*hero))
        return false;
    following = true;
    FollowHero();
    return true;
}

bool CAI_Companion::DecideIdle(float elapsed)
{
    CatchUp();
    if (CCompanion* companion = GetCompanion())
    {
        // A changed behaviour is taken over first; only when form and behaviour agree can the time
        // spent in this state bring back form 0.
        if (CCompanion::IsFightingForm(companion->GetForm()))
        {
            if (companion->GetBehaviour() != companion->GetForm())
                companion->SetForm(companion->GetBehaviour());
            else if (stateTime > C2ConstArray::GetFloat(ConstId::COMPANION_LEAVE_ATTACK_STATE_SEC))
                companion->SetForm(0);
        }
    }
    // Counts before the search, since SetState asks CanFight: with 0.05 seconds left and 0.1
    // elapsed the ban is over, and a fight can start in this same decision.
    if (!CanFight())
        cannotFightTime -= elapsed;
    // The largest float marks a home point that is not set yet; later idle decisions keep the one
    // found here.
    if (homePoint.x == FLT_MAX)
        homePoint = CompanionPos2D(*soldier);
    CSoldier* target = nullptr;
    float distanceSq = 0.0f;
    if (FindBestTarget(target, distanceSq) && target != nullptr)
    {
        SetState(2);
        return true;
    }
    // A running order must not be overwritten by a follow move. The target search stands before
    // this test, so an enemy can still break the wait.
    if (waiting)
        return false;
    if (AvoidDanger())
        return false;
    if (!TakeNextInteraction())
        FollowHero();
    return false;
}

bool CAI_Companion::DecideAttack(float elapsed)
{
    CatchUp();
    CCompanion* companion = GetCompanion();
    if (companion != nullptr)
    {
        // OnRecovered and DecideIdle set form 0; a companion in it does not stay in the attack
        // state.
        if (companion->GetForm() == 0)
        {
            SetState(1);
            return true;
        }
        if (companion->GetBehaviour() != companion->GetForm())
            companion->SetForm(companion->GetBehaviour());
        const int32_t maximum = companion->GetMaxHealth(false);
        // With a threshold of 0.5 and a maximum of 200, health 99 asks for a potion and 100 does
        // not. The maximum is tested first to keep 0 out of the division.
        if (maximum > 0 && companion->GetHealth() / static_cast<float>(maximum) < companion->GetPotionThreshold() &&
            companion->IsPotionReady(kCompanionHealthPotion))
        {
            CCharacterProfile* profile = CMainCore::FindProfile();
            CArtifact* potion =
                profile != nullptr ? profile->CompanionInventory.FindQuickUseItem(kCompanionHealthPotion) : nullptr;
            if (potion != nullptr)
                companion->EquipItem(potion, kCompanionPotionSlot);
        }
        // Each path through this block returns, so in form 3 the base class's attack decision
        // never runs: the companion keeps to the hero, and goes to state 1 when no target is left.
        if (companion->GetForm() == 3)
        {
            if (waiting || TakeNextInteraction())
                return false;
            CSoldier* target = nullptr;
            float distanceSq = 0.0f;
            const SBattleCommand& command = soldier->GetCommand();
            CEntityManager* entities = CMainCore::FindEntityManager();
            if (command.Kind == SBattleCommand::KIND_ATTACK && entities != nullptr)
            {
                target = entities->GetSoldier(command.Target.id);
                if (target != nullptr && target->HasSoldierFlag(SOLDIERFLAG_THROWING))
                    target = nullptr;
            }
            if (target == nullptr)
                FindBestTarget(target, distanceSq);
            if (target != nullptr)
            {
                const float toTarget = CompanionDistSq(CompanionPos2D(*target), CompanionPos2D(*soldier));
                // All three must hold: a target beyond the range is kept while forgetTime still
                // runs, and a leaveRangeSq of 0 never loses one.
                const bool lost = leaveRangeSq > 0.0f && toTarget > leaveRangeSq && forgetTime <= 0.0f;
                if (!lost)
                {
                    FollowHero();
                    return false;
                }
            }
            SendStopCommand();
            SetState(1);
            return true;
        }
    }
    if (AvoidDanger())
        return false;
    return CSoldierAIBase::DecideAttack(elapsed);
}

bool CAI_Companion::TakeNextInteraction()
{
    if (interactQueue.GetCount() == 0)
        return false;
    const SIDHolder holder(EID_LOOT, interactQueue[0]);
    CActor* actor = CActor::FindActor(holder);
    if (actor == nullptr)
    {
        interactQueue.RemoveAt(0);
        return interactQueue.GetCount() == 0;
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    SBattleCommand interact(SBattleCommand::KIND_INTERACT, 0);
    interact.UnitId = static_cast<int32_t>(soldier->id);
    interact.Target = holder;
    if (battle != nullptr)
        battle->IssueCommand(interact);
    // Read back from the soldier, since the order may not have been taken; waiting is then false,
    // and the entry is removed all the same, so it is not tried again.
    waiting = soldier->GetCommand().Kind == SBattleCommand::KIND_INTERACT;
    interactQueue.RemoveAt(0);
    return true;
}
