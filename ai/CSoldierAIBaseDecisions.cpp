// The soldier AI's decisions: idle watch, attack, pause, target choice and threat.
#include "ai/CSoldierAIBase.h"

#include "ai/SoldierAIBaseShared.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamecontrol/LocalRealm.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "skills/C2Modifier.h"
#include "skills/C2Spell.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Modifier.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "world/actors/CActor.h"
#include "world/objects/CTreasureChest.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

using namespace soldier_ai;

namespace
{
const CSoldierProperties* AIDecisionProps(CSoldier* unit)
{
    return unit != nullptr ? unit->GetSoldierProperties() : nullptr;
}

float AIDecisionLevel(CSoldier* unit)
{
    const CSoldierProperties* props = AIDecisionProps(unit);
    // Level 1 stands in when there are no properties, so threat gain and decay still scale by
    // something other than 0.
    return props != nullptr ? static_cast<float>(props->level) : 1.0f;
}

// Calls fn for every soldier of every player, in the players' order.
template <class FN> void AIDecisionForEachUnit(FN&& fn)
{
    // fn answers whether to go on; a false ends the walk over all players, not only over the
    // current one.
    CEntityManager* entities = CMainCore::HasInstance() ? CMainCore::FindEntityManager() : nullptr;
    if (entities == nullptr)
        return;
    for (const auto& player : entities->GetPlayers())
    {
        if (player.second == nullptr)
            continue;
        const A2Array<CSoldier*>& units = player.second->GetHeroes();
        for (int32_t i = 0; i < units.GetCount(); ++i)
            if (units[i] != nullptr && !fn(units[i]))
                return;
    }
}

// As AIDecisionForEachUnit, over the soldiers that are not dormant: for a
// walk that passes over every dormant soldier (one that is not targetable),
// this visits the same soldiers in the same order.
template <class FN> void AIDecisionForEachAwakeUnit(FN&& fn)
{
    CEntityManager* entities = CMainCore::HasInstance() ? CMainCore::FindEntityManager() : nullptr;
    if (entities == nullptr)
        return;
    // Carries fn's last answer out of the inner walk, so that a stop also ends the loop over the
    // players.
    bool going = true;
    for (const auto& player : entities->GetPlayers())
    {
        if (player.second == nullptr)
            continue;
        player.second->GetAwakeHeroes().ForEach([&](CSoldier* unit) { return going = fn(unit); });
        if (!going)
            return;
    }
}

// The two properties a target's score reads through its modifiers, in the
// order of the sums below.
constexpr EProperty kScoredProperties[2] = {PROPERTY_MOCKERY_RANGE, PROPERTY_THREAT_GENERATION};
// These indices must follow the order of kScoredProperties, because the sums are filled by
// position in that array.
constexpr int32_t kScoredMockery = 0;
constexpr int32_t kScoredThreat = 1;
// Only priority groups 0 to 2 are summed; a modifier with another group is passed over, which also
// keeps the array index in range.
constexpr int32_t kModifierGroups = 3;

using ScoredSums = float[2][kModifierGroups];

// A NaN sum is not zero: it goes through the modifier step as it is.
bool AllZero(const float (&groups)[kModifierGroups])
{
    return groups[0] == 0.0f && groups[1] == 0.0f && groups[2] == 0.0f;
}

// The scored properties' sums of one modifier list, as SumModifierValues
// forms them. A sum none of whose modifiers has conditions is the same for
// every context; the others are read per candidate.
struct SScoredListSums
{
    ScoredSums sum = {};
    // Starts true, so an owner that is null or has no modifier component counts as a shared sum of
    // 0.
    bool shared[2][kModifierGroups] = {{true, true, true}, {true, true, true}};

    void Read(const CComponentOwner* owner)
    {
        const auto* modifiers =
            owner != nullptr ? static_cast<const CComponent_Modifier*>(owner->GetComponent(COMPONENT_MODIFIER)) : nullptr;
        if (modifiers == nullptr)
            return;
        for (const C2Modifier& modifier : modifiers->GetModifiers())
            for (int32_t p = 0; p < 2; ++p)
                if (modifier.property == kScoredProperties[p] && modifier.priorityGroup >= 0 &&
                    modifier.priorityGroup < kModifierGroups)
                {
                    // A condition must be evaluated for each candidate, so its value cannot go
                    // into a shared sum. With modifiers of 10 and a conditional 5 the sum reads
                    // 10, but the cleared flag makes ReadSums ignore it and ask the player.
                    if (modifier.conditions.IsEmpty())
                        sum[p][modifier.priorityGroup] += modifier.value;
                    else
                        shared[p][modifier.priorityGroup] = false;
                }
    }
};
} // namespace

// A soldier's modifier sum is its own list's, plus its player's, whose own
// adds the world's. The player's and the world's lists are read once per
// search; only a candidate's own list and conditional modifiers are read per
// candidate, each sum added in the order the modifier-sum operations add it.
struct CSoldierAIBase::STargetSearch
{
    explicit STargetSearch(CSoldierAIBase& searching) : ai(searching)
    {
        own = ai.soldier != nullptr ? Ground(ai.soldier->GetPosition()) : D3DXVECTOR2(0.0f, 0.0f);
        aggression = ai.GetEffectiveAggressionRangeSq();
        threatAtMaxRange = static_cast<float>(C2ConstArray::GetInt(ConstId::SOLDIER_THREAT_AT_MAX_RANGE_PER_LEVEL));
        level = AIDecisionLevel(ai.soldier);
        battle = CMainCore::FindBattleCore();
        if (battle != nullptr)
        {
            localPlayerId = static_cast<uint32_t>(battle->GetLocalPlayerId());
            world = battle->GetWorld();
        }
        // Must be read before the first candidate is scored: FindPlayerSums folds these sums into
        // each player's entry and does not renew them.
        if (world != nullptr)
            worldSums.Read(world);
        const CSoldierProperties* props = ai.soldier != nullptr ? ai.soldier->GetSoldierProperties() : nullptr;
        // The tests keep the order of IsNoticed: a type that always sees does so even without a
        // battle core, while a missing soldier notices nothing.
        if (ai.soldier == nullptr)
            notice = ENotice::Never;
        else if (props != nullptr && props->alwaysvisibleforAI)
            notice = ENotice::Always;
        else if (battle == nullptr)
            notice = ENotice::Never;
        else if (ai.soldier->GetPlayerId() == localPlayerId)
            notice = ENotice::BySight;
        else
            notice = battle->GetSightTimes().Contains(ai.soldier->id) ? ENotice::Always : ENotice::Never;
    }

    // IsNoticed, whose answer depends on the candidate only for a soldier of the local player.
    bool Noticed(CSoldier* unit) const
    {
        if (unit == nullptr)
            return false;
        switch (notice)
        {
        case ENotice::Always: return true;
        case ENotice::BySight: return battle->GetSightTimes().Contains(unit->id);
        default: return false;
        }
    }

    bool FrameTargetKnown()
    {
        // -1 means not looked up yet. The lookup waits until a candidate needs it and then holds
        // for the whole search.
        if (frameTargetKnown < 0)
            frameTargetKnown = ai.GetFrameTargetSoldier() != nullptr ? 1 : 0;
        return frameTargetKnown != 0;
    }

    // The unit's modifier sums of the scored properties (GetModifierValue with
    // the unit as context); false when the unit has no modifier component.
    bool ReadSums(CSoldier* unit, ScoredSums& out)
    {
        const auto* modifiers = static_cast<const CComponent_Modifier*>(unit->GetComponent(COMPONENT_MODIFIER));
        // Cleared first because ScoreTarget reads the threat sums even after a false answer: a
        // unit without its own modifiers can still get sums from its player and the world.
        for (auto& property : out)
            for (float& sum : property)
                sum = 0.0f;
        if (modifiers != nullptr)
            for (const C2Modifier& modifier : modifiers->GetModifiers())
                for (int32_t p = 0; p < 2; ++p)
                    if (modifier.property == kScoredProperties[p] && modifier.priorityGroup >= 0 &&
                        modifier.priorityGroup < kModifierGroups &&
                        (modifier.conditions.IsEmpty() || EvaluateConditions(modifier.conditions, unit)))
                        out[p][modifier.priorityGroup] += modifier.value;
        CPlayer* player = unit->GetPlayer();
        if (player == nullptr)
            return modifiers != nullptr;
        const SPlayerSums* shared = FindPlayerSums(player);
        // Decided for each sum on its own, so one conditional modifier costs extra calls only for
        // its own property and group. The fallback passes the unit as context, which the
        // conditions are evaluated against.
        for (int32_t p = 0; p < 2; ++p)
            for (int32_t group = 0; group < kModifierGroups; ++group)
                out[p][group] += shared != nullptr && shared->shared[p][group]
                                     ? shared->sum[p][group]
                                     : player->GetModifierValue(group, kScoredProperties[p], unit);
        return modifiers != nullptr;
    }

    CSoldierAIBase& ai;
    D3DXVECTOR2 own{0.0f, 0.0f};
    float aggression = 0.0f;
    float threatAtMaxRange = 0.0f;
    float level = 1.0f;
    CGLBattleCore* battle = nullptr;
    uint32_t localPlayerId = 0;

private:
    enum class ENotice : uint8_t { Never, Always, BySight };

    // A player's part of the sums: its own list's, plus the world's.
    struct SPlayerSums
    {
        CPlayer* player = nullptr;
        ScoredSums sum = {};
        bool shared[2][kModifierGroups] = {};
    };

    // Null once more players were met than the search keeps: their parts are
    // then read per candidate.
    const SPlayerSums* FindPlayerSums(CPlayer* player)
    {
        // A linear search is enough for the at most eight entries kept.
        for (int32_t i = 0; i < playerCount; ++i)
            if (players[i].player == player)
                return &players[i];
        if (playerCount == static_cast<int32_t>(players.size()))
            return nullptr;
        // The check above keeps this index inside the array. Entries live in the search itself and
        // do not move, so the returned pointer stays good while the search exists.
        SPlayerSums& entry = players[playerCount++];
        entry.player = player;
        SScoredListSums own;
        own.Read(player);
        for (int32_t p = 0; p < 2; ++p)
            for (int32_t group = 0; group < kModifierGroups; ++group)
            {
                float sum = own.sum[p][group];
                // Without a world its sums are 0 and still marked shared, so the flags below come
                // out right in that case too.
                if (world != nullptr)
                    sum += worldSums.sum[p][group];
                entry.sum[p][group] = sum;
                // A conditional modifier in either list makes the combined sum depend on the
                // candidate.
                entry.shared[p][group] = own.shared[p][group] && worldSums.shared[p][group];
            }
        return &entry;
    }

    CWorld* world = nullptr;
    SScoredListSums worldSums;
    ENotice notice = ENotice::Never;
    // Three values: -1 not asked, 0 none, 1 found.
    int8_t frameTargetKnown = -1;
    std::array<SPlayerSums, 8> players;
    int32_t playerCount = 0;
};

bool CSoldierAIBase::NoEnemyWithinOnRange()
{
    if (soldier == nullptr)
        return true;
    // Both values are squared, so they compare directly; the root is taken once for the limit.
    const float range = std::max(GetEffectiveAggressionRangeSq(), C2ConstArray::GetFloat(ConstId::SOLDIER_AI_ON_RANGE_SQ));
    const float limit = std::sqrt(range);
    const D3DXVECTOR2 own = Ground(soldier->GetPosition());
    bool none = true;
    AIDecisionForEachUnit([&](CSoldier* unit) {
        // The rounded square root keeps the order of its arguments, so a unit
        // whose squared distance is not below the range is not within the
        // limit either: the root and the enemy test are left for the near ones.
        const float d2 = DistanceSq2D(own, Ground(unit->GetPosition()));
        if (d2 < range && unit != soldier && unit->IsAlive() && std::sqrt(d2) < limit && soldier->IsEnemy(unit))
            none = false;
        // Turns false at the first enemy found and so ends the walk there.
        return none;
    });
    return none;
}

// The order of checks is a priority: squad alarm, the early exit when nobody is near, following, a
// target of its own, and last the wander or the forced walk. True means the state became 2 and
// Update should decide the attack in the same frame.
bool CSoldierAIBase::DecideIdle(float elapsed)
{
    if (soldier == nullptr)
        return false;
    const D3DXVECTOR2 own = Ground(soldier->GetPosition());
    // Testing x is enough, because both coordinates are set to FLT_MAX together.
    if (homePoint.x == FLT_MAX)
        homePoint = own;
    if (IsSquadAlert() && SetState(2))
        return true;
    // Spares the target search while no enemy is near. A forced move makes IsIdle false, so a
    // scripted walk goes on even on an empty field.
    if (IsIdle() && NoEnemyWithinOnRange())
        return false;
    if (CSoldier* followed = FindSoldier(followId))
    {
        D3DXVECTOR2 destination;
        soldier->GetDestination2D(destination);
        const D3DXVECTOR2 at = Ground(followed->GetPosition());
        // The second test keeps a soldier already on its way from getting a new order at each
        // decision. The chosen point lies within 30 units of the followed one, so it passes the 40
        // unit test until that one has moved on by at least 10.
        if (DistanceSq2D(own, at) > 50.0f * 50.0f && DistanceSq2D(destination, at) > 40.0f * 40.0f)
        {
            // A random angle and distance spread several followers around the unit instead of
            // sending them to one spot.
            const float angle = static_cast<float>(RandInt(0, 360)) * static_cast<float>(M_PI) / 180.0f;
            const float distance = RandFloat(0.0f, 30.0f);
            SBattleCommand move = MakeOrder(soldier, SBattleCommand::KIND_MOVE);
            move.Point = D3DXVECTOR2(at.x + std::cos(angle) * distance, at.y + std::sin(angle) * distance);
            IssueOrder(move);
            return false;
        }
    }
    CSoldier* target = nullptr;
    float distanceSq = 0.0f;
    FindBestTarget(target, distanceSq);
    // A high score alone does not start a fight; the target must also stand within the aggression
    // range. The squad is called only once the state change was accepted.
    if (target != nullptr && distanceSq < GetEffectiveAggressionRangeSq() && SetState(2))
    {
        CallSquadForHelp(target);
        return true;
    }
    if (!forcedMove)
    {
        idleTimer -= elapsed;
        // Lets OnAnimationEnd start a wander; a forced walk does not reach this line, so no wander
        // interrupts it.
        idleTicked = true;
        return false;
    }
    const D3DXVECTOR3& facing3 = soldier->GetDirection();
    const D3DXVECTOR2 facing(facing3.x, facing3.y);
    // A zero direction asks for no special facing and counts as reached.
    bool facingDone = forcedDirection.x == 0.0f && forcedDirection.y == 0.0f;
    if (!facingDone)
    {
        // The root of the product of both squared lengths is the product of the lengths, so
        // neither vector needs to be normalised.
        const float lengths = std::sqrt((facing.x * facing.x + facing.y * facing.y) *
                                        (forcedDirection.x * forcedDirection.x + forcedDirection.y * forcedDirection.y));
        if (lengths > 0.0f)
        {
            // Rounding can push the quotient just past 1, where acos gives no number and the
            // facing would never count as done.
            const float cosine = std::clamp((facing.x * forcedDirection.x + facing.y * forcedDirection.y) / lengths,
                                            -1.0f, 1.0f);
            // 0.1 radians is about 5.7 degrees to either side.
            facingDone = std::acos(cosine) < 0.1f;
        }
    }
    // Both conditions are needed: a soldier at the point but facing elsewhere keeps its forced
    // move.
    if (DistanceSq2D(own, forcedPoint) <= 20.0f * 20.0f && facingDone)
    {
        forcedMove = false;
        return false;
    }
    D3DXVECTOR2 destination;
    soldier->GetDestination2D(destination);
    // The order is given again only when the soldier is headed elsewhere, so a walk under way is
    // not restarted at each decision. The exact comparison relies on the order having carried this
    // same point.
    if (destination.x != forcedPoint.x || destination.y != forcedPoint.y)
    {
        SBattleCommand move = MakeOrder(soldier, SBattleCommand::KIND_MOVE);
        move.Point = forcedPoint;
        move.Direction = forcedDirection;
        IssueOrder(move);
    }
    return false;
}

// Returns true only when the state was left, for the pause or for idle, so that Update lets the
// new state decide at once. The phase limits come before the waiting check, so a soldier stuck
// waiting can still end its attack phase.
bool CSoldierAIBase::DecideAttack(float elapsed)
{
    if (soldier == nullptr)
        return false;
    // Runs ahead of the early returns, so the voice line step gets the elapsed time of waiting
    // decisions too.
    UpdateCombatVoiceLine(elapsed);
    if (soldier->HasSoldierFlag(SOLDIERFLAG_GHOST))
        return false;
    // A maxStrikes of 0 means no limit; with 3, the decision after the third strike moves on to
    // the pause.
    const bool strikesDone = maxStrikes >= 1 && strikes >= maxStrikes;
    // Measures the time since the last action, not since the phase began, so each strike extends
    // the phase. A budget of -1 switches this limit off.
    const bool phaseDone = attackBudget != -1.0f && sinceLastAction > attackBudget;
    if ((strikesDone || phaseDone) && SetState(3))
        return true;
    if (waiting)
    {
        // The wait is given up here only for an Attack order that has run past its wait time.
        // Under another order, such as a cast or a fear, the soldier waits until an event handler
        // clears the flag.
        if (soldier->GetCommand().Kind == SBattleCommand::KIND_ATTACK && waitTime < 0.0f)
            SetWaiting(false);
        else
            return false;
    }
    if (soldier->HasSoldierFlag(SOLDIERFLAG_CHARGE))
        return false;
    // Decisions that returned above do not get here, so neither this time nor the threat runs down
    // while the soldier waits or charges.
    noFleeTime = std::max(0.0f, noFleeTime - elapsed);

    // Threat decay. The constant is in milliseconds while the timer counts
    // seconds, so one tick is the constant / 1000 seconds long.
    if (threat.IsEmpty())
        threatTick = 0.0f;
    else
    {
        threatTick -= elapsed;
        // The lower bound matters when the constant is 0 or less: the loop below would otherwise
        // never bring threatTick back to 0.
        const float tickLength =
            std::max(0.001f, C2ConstArray::GetFloat(ConstId::SOLDIER_THREAT_REDUCTION_TICK_INTERVAL_MSEC) / 1000.0f);
        int32_t ticks = 0;
        // Pays for every tick in the elapsed time: with ticks of 0.5 seconds, a timer at 0.2 and
        // 1.5 elapsed, it starts at -1.3, counts three ticks and ends at 0.2.
        while (threatTick < 0.0f)
        {
            threatTick += tickLength;
            ++ticks;
        }
        if (ticks > 0)
        {
            // Three ticks at 2 per level cost a level 5 soldier's list 30 threat per entry.
            const float loss = static_cast<float>(ticks) *
                               C2ConstArray::GetFloat(ConstId::SOLDIER_THREAT_REDUCTION_PER_TICK_PER_LEVEL) *
                               AIDecisionLevel(soldier);
            for (auto it = threat.begin(); it != threat.end();)
            {
                it->second -= loss;
                // Erase returns the following element, so the loop must not step again after it.
                // An entry at exactly 0 stays in the list.
                it = it->second < 0.0f ? threat.Erase(it) : std::next(it);
            }
        }
    }

    // Update cleared frameTarget, so a lasting enemy is put back before the target is looked up.
    if (enemy != 0)
        frameTarget = enemy;
    CSoldier* target = GetFrameTargetSoldier();
    if (target == nullptr || !target->IsAlive())
    {
        enemy = 0;
        const SBattleCommand& current = soldier->GetCommand();
        // Falls back to the soldier the current order attacks. An order on a chest gives no target
        // here, as its id belongs to another kind.
        frameTarget = current.Kind == SBattleCommand::KIND_ATTACK && current.Target.kind == EID_SOLDIER
                          ? current.Target.id
                          : 0;
        target = GetFrameTargetSoldier();
    }
    float distanceSq = 0.0f;
    if (target == nullptr || target->HasSoldierFlag(SOLDIERFLAG_THROWING) || !target->IsTargetable())
    {
        frameTarget = 0;
        target = nullptr;
        // A failed search leaves target null and the distance at 0.
        FindBestTarget(target, distanceSq);
        frameTarget = target != nullptr ? target->id : 0;
        if (target == nullptr)
            distanceSq = 0.0f;
    }
    else
        distanceSq = DistanceSq2D(Ground(soldier->GetPosition()), Ground(target->GetPosition()));

    // Any one of three reasons keeps the fight going: an alert squad, a noticed target within the
    // leave range, or forgetTime still running. With a leave range of 300, a target at 350 is
    // chased only under the first or the last. A leaveRangeSq of 0 sets no limit.
    const bool stay = target != nullptr &&
                      (IsSquadAlert() ||
                       (IsNoticed(target) && (leaveRangeSq <= 0.0f || distanceSq <= leaveRangeSq)) ||
                       forgetTime > 0.0f);
    if (!stay)
    {
        // The Stop is given only when idle was accepted. If a derived SetState refuses, the
        // decision goes on with the target it has, if there is one.
        if (SetState(1))
        {
            soldier->GiveCommand(MakeOrder(soldier, SBattleCommand::KIND_STOP));
            return true;
        }
    }
    if (target == nullptr)
        return false;

    const D3DXVECTOR2 own = Ground(soldier->GetPosition());
    const D3DXVECTOR2 at = Ground(target->GetPosition());
    // No branch in this block attacks. The bands are measured in the target's shooting range, not
    // the soldier's own: with a range of 100 the soldier flees below about 105, idles up to 150,
    // and from farther away walks to a point 120 from the target, which lies inside the idling
    // band.
    if (soldier->FindBlockedCircleAt(at))
    {
        const float r = target->GetShootingRange();
        const float d = std::sqrt(distanceSq);
        if (d < r * std::sqrt(1.1f))
        {
            SBattleCommand fear = MakeOrder(soldier, SBattleCommand::KIND_FEAR);
            fear.Point = at;
            D3DXVECTOR2 away(own.x - at.x, own.y - at.y);
            const float length = std::sqrt(away.x * away.x + away.y * away.y);
            // Scales the direction away from the target to a length of 1000. When both stand on
            // one spot there is no direction and the division would fail, so a fixed one is used.
            fear.Direction = length > 0.0f ? D3DXVECTOR2(away.x / length * 1000.0f, away.y / length * 1000.0f)
                                           : D3DXVECTOR2(1000.0f, 0.0f);
            fear.Delay = 1000.0f;
            soldier->GiveCommand(fear);
            soldier->SetSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER, true, 1000.0f, false);
        }
        else if (d <= r * 1.5f)
        {
            idleTimer -= elapsed;
            idleTicked = true;
        }
        else if (d > 0.0f)
        {
            SBattleCommand move = MakeOrder(soldier, SBattleCommand::KIND_MOVE);
            // Dividing by d makes a unit vector from the target toward the soldier, so the point
            // lies on the line between them, on the soldier's side.
            move.Point = D3DXVECTOR2(at.x + (own.x - at.x) / d * 1.2f * r, at.y + (own.y - at.y) / d * 1.2f * r);
            soldier->GiveCommand(move);
        }
        return false;
    }

    // The nearest enemy matters only for a flee. When the target itself is
    // one of the enemies the walk would count (a soldier with a player is in
    // its player's list), the walk finds someone, so the flee range (which
    // may draw from the battle stream) is asked first, in the same cases as
    // after the walk, and a range of 0 spares the walk over every unit.
    const bool targetCounts = target != soldier && target->IsTargetable() && soldier->IsEnemy(target) &&
                              !target->HasSoldierFlag(SOLDIERFLAG_THROWING);
    float flee = targetCounts ? GetFleeRange() : 0.0f;
    if (targetCounts && !(flee * flee > 0.0f))
        return AttackCurrentTarget();
    CSoldier* nearest = nullptr;
    float nearestSq = FLT_MAX;
    AIDecisionForEachAwakeUnit([&](CSoldier* unit) {
        if (unit != soldier && unit->IsTargetable() && soldier->IsEnemy(unit) &&
            !unit->HasSoldierFlag(SOLDIERFLAG_THROWING))
        {
            const float d2 = DistanceSq2D(own, Ground(unit->GetPosition()));
            if (d2 < nearestSq)
            {
                nearestSq = d2;
                nearest = unit;
            }
        }
        // The walk must see every unit, because the nearest is known only at its end.
        return true;
    });
    if (nearest != nullptr)
    {
        // Asked only if it was not asked above: a second call in one decision could draw again
        // from the battle stream and give another range.
        if (!targetCounts)
            flee = GetFleeRange();
        // FleeFrom can turn the flight down, and the soldier then attacks in this same decision. A
        // flight that is taken starts the strike count anew.
        if (flee * flee > 0.0f && nearestSq < flee * flee && FleeFrom(Ground(nearest->GetPosition()), flee))
        {
            strikes = 0;
            return false;
        }
    }
    return AttackCurrentTarget();
}

bool CSoldierAIBase::DecideAttackPause(float elapsed)
{
    const bool special = soldier != nullptr && soldier->GetCurrentType() == ANIM_ATTACKIDLE_SPEC;
    // Here attackBudget is the length of the pause. The special animation holds the soldier past
    // that time, and the change back to state 2 makes Update decide the attack in the same frame.
    if (stateTime > attackBudget && !special)
        return SetState(2);
    if (!special)
    {
        // Lets the soldier wander during a plain pause once its animation ends.
        idleTicked = true;
        idleTimer -= elapsed;
    }
    return false;
}

namespace
{
// A chest shooter aims at a marked chest standing this close to its target.
constexpr float kAIChestNearTarget = 30.0f;

// The first attackable, AI-marked chest registered around the target and
// closer than kAIChestNearTarget to it; null for none.
CActor* AIChestNextTo(CSoldier* target)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CPlacementChecker* checker = battle != nullptr ? battle->GetPlacementChecker() : nullptr;
    if (target == nullptr || checker == nullptr)
        return nullptr;
    A2Array<SIDHolder> nearby;
    checker->GetUnitsNear(target, nearby, EID_TREASURE_CHEST);
    const D3DXVECTOR2 at = Ground(target->GetPosition());
    for (const SIDHolder& holder : nearby)
    {
        // An id the registry no longer holds is a chest gone since it was placed.
        auto* chest = dynamic_cast<CTreasureChest*>(CActor::FindActor(holder));
        // The limit is strict and compared as squares, so a chest at exactly 30 units is not
        // taken.
        if (chest != nullptr && chest->IsAttackable() && chest->IsAITarget() &&
            DistanceSq2D(at, Ground(chest->GetPosition())) < kAIChestNearTarget * kAIChestNearTarget)
            return chest;
    }
    return nullptr;
}
} // namespace

// Returns true only when the soldier has nothing to attack with and went to state 3. In the other
// cases false ends the round, whether or not an order was given.
bool CSoldierAIBase::AttackCurrentTarget()
{
    if (soldier == nullptr)
        return false;
    // Spells come before the frame target check, so one can be cast even when there is no soldier
    // to strike.
    if (TryCastSpell(nullptr))
    {
        SetWaiting(true);
        return false;
    }
    if (frameTarget == 0)
        return false;
    // An order already attacking this target is left to run; giving it again at each decision
    // would start it over.
    const SBattleCommand& current = soldier->GetCommand();
    if (current.Kind == SBattleCommand::KIND_ATTACK && current.Target.kind == EID_SOLDIER &&
        current.Target.id == frameTarget)
        return false;
    if (soldier->GetShootingRange() <= 0.0f && GetFleeRange() > 0.0f)
        return false;
    const CSoldierProperties* props = AIDecisionProps(soldier);
    // A unit without melee or ranged damage can only cast, so it gets no Attack order.
    if (props != nullptr && props->meleedmgmax == 0 && props->rangeddmgmax == 0)
    {
        // Asked without the cooldown check, this finds a spell that is only not ready yet. The
        // next decision is moved up to its cooldown: 800 ms left gives 0.8 seconds, and min keeps
        // an earlier time. With no such spell the soldier goes to the pause.
        if (C2Spell* spell = PickSpell(false, false))
        {
            nextDecision = std::min(nextDecision, spell->GetCooldownLeft() / 1000.0f);
            return false;
        }
        return SetState(3);
    }
    SBattleCommand attack = MakeOrder(soldier, SBattleCommand::KIND_ATTACK);
    attack.Target = SIDHolder(EID_SOLDIER, frameTarget);
    // Only the order is turned to the chest; frameTarget still names the soldier, so target choice
    // and leaving combat go on as before.
    if (props != nullptr && props->AITargetChestShooter)
    {
        if (CActor* chest = AIChestNextTo(FindSoldier(frameTarget)))
            attack.Target = SIDHolder(chest->kind, chest->id);
    }
    // Waits only if the order was taken; after a refusal the next decision is free to try again.
    SetWaiting(IssueOrder(attack));
    return false;
}

float CSoldierAIBase::ScoreTarget(CSoldier* unit, float& distanceSq)
{
    // Builds a whole search for one unit. A loop over candidates should share one search, as
    // FindBestTarget does.
    STargetSearch search(*this);
    return ScoreTarget(unit, distanceSq, search);
}

float CSoldierAIBase::ScoreTarget(CSoldier* unit, float& distanceSq, STargetSearch& search)
{
    // -1 lies below the 0 that a known unit without threat or nearness gets.
    if (unit == nullptr)
        return -1.0f;
    const float d = DistanceSq2D(search.own, Ground(unit->GetPosition()));
    // ReadSums fills this even when it answers false, and the threat step further down relies on
    // that, so the call has to stay the first operand of the test.
    ScoredSums sums;
    // Sums that are all zero leave a range of 0 at 0 and a score of 0 at 0
    // (the rounding of a range and the percent step of a score change other
    // values, so a non-zero score is always put through): most candidates
    // stand beyond the aggression range with neither, and skip both steps.
    if (search.ReadSums(unit, sums) && !AllZero(sums[kScoredMockery]))
    {
        int32_t mockeryRange = 0;
        CIDHolder::ApplyModifierSums(mockeryRange, sums[kScoredMockery][0], sums[kScoredMockery][1],
                                     sums[kScoredMockery][2]);
        // The modifier counts in tens of units: a sum of 30 holds every soldier nearer than 300,
        // compared as 90000 in squares.
        const float mockery = static_cast<float>(mockeryRange) * 10.0f;
        // No other score can be higher, so a mocking unit in range wins over any threat.
        if (mockery > 0.0f && d < mockery * mockery)
            return FLT_MAX;
    }
    // The score is stored threat plus a nearness bonus that falls with the squared distance: at
    // half the aggression range the ratio is a quarter, so 0.75 of threatAtMaxRange times level is
    // added.
    float score = threat.IsEmpty() ? 0.0f : GetThreat(unit->id);
    const float a = search.aggression;
    // A unit of the local player earns the nearness bonus only while this controller has a frame
    // target that can still be found.
    const bool localUnit = search.battle != nullptr && unit->GetPlayerId() == search.localPlayerId;
    const bool noticed = search.Noticed(unit) && (!localUnit || search.FrameTargetKnown());
    // At or beyond the range the nearness term is (1 - a / a) x ... = 0, and
    // adding it changes nothing: the division is left for the units within.
    if (noticed && a > 0.0f && !(d >= a))
        score += (1.0f - std::min(d, a) / a) * search.threatAtMaxRange * search.level;
    if (score != 0.0f || !AllZero(sums[kScoredThreat]))
        CIDHolder::ApplyModifierSums(score, sums[kScoredThreat][0], sums[kScoredThreat][1], sums[kScoredThreat][2]);
    distanceSq = d;
    return score;
}

// target and distanceSq are written only on success, so a caller that set them to null and 0 can
// test target alone.
bool CSoldierAIBase::FindBestTarget(CSoldier*& target, float& distanceSq)
{
    if (soldier == nullptr)
        return false;
    STargetSearch search(*this);
    CSoldier* best = nullptr;
    float bestScore = -1.0f;
    float bestDist = 0.0f;
    CSoldier* helped = FindSoldier(helpTarget);
    // The unit to help against starts as the best, without passing the attacker limits, but it has
    // no fixed priority: a higher score still replaces it.
    if (helped != nullptr && helped->IsTargetable())
    {
        best = helped;
        bestScore = ScoreTarget(helped, bestDist, search);
    }
    // The limits steer only the choice from idle; a soldier already fighting may keep or change
    // targets regardless of crowding.
    const bool limits = limitAttackers && state == 1;
    int32_t counted = 0;
    int32_t attackerSum = 0;
    const float aggression = search.aggression;
    AIDecisionForEachAwakeUnit([&](CSoldier* unit) {
        if (unit == soldier || unit == helped || !unit->IsTargetable() || !soldier->IsEnemy(unit))
            return true;
        if (limits)
        {
            const int32_t attackers = unit->GetAttackerCount();
            // Counted before the checks that follow, so the average also covers enemies that are
            // full or being thrown, not just those that can be chosen.
            ++counted;
            attackerSum += attackers;
            int32_t limit = C2ConstArray::GetInt(ConstId::SOLDIER_MAX_ATTACKERS_PER_SOLDIER);
            // Tested before the hero case, so a companion gets its own limit whatever IsHero says
            // about it.
            if (dynamic_cast<CCompanion*>(unit) != nullptr)
                limit = C2ConstArray::GetInt(ConstId::SOLDIER_MAX_ATTACKERS_PER_COMPANION);
            else if (unit->IsHero())
                limit = C2ConstArray::GetInt(ConstId::SOLDIER_MAX_ATTACKERS_PER_HERO);
            if (attackers >= limit)
                return true;
        }
        if (unit->HasSoldierFlag(SOLDIERFLAG_THROWING))
            return true;
        // Starts at 0 because scoring leaves it alone for a mocking unit. Two of those tie at
        // score and distance, so the first one met is kept.
        float d = 0.0f;
        const float score = ScoreTarget(unit, d, search);
        // A unit without any score counts only if it is noticed and within range. One with threat
        // stays a candidate at any distance, even unnoticed.
        if (score == 0.0f && (!search.Noticed(unit) || d > aggression))
            return true;
        // Equal scores go to the nearer unit; if the distances match too, the earlier one in the
        // walk stays, which keeps the result fixed for a given order.
        if (best == nullptr || score > bestScore || (score == bestScore && d < bestDist))
        {
            best = unit;
            bestScore = score;
            bestDist = d;
        }
        return true;
    });
    if (best == nullptr)
        return false;
    // Compares the sum with average times count and so needs no division. With an average of 2 and
    // four enemies, 7 attackers still allow a new one, while 8 refuse the choice even though a
    // best unit was found.
    if (limits && !(static_cast<float>(attackerSum) <
                    static_cast<float>(C2ConstArray::GetInt(ConstId::SOLDIER_MAX_ATTACKERS_PER_SOLDIER_AVERAGE)) *
                        static_cast<float>(counted)))
        return false;
    target = best;
    distanceSq = bestDist;
    return true;
}

void CSoldierAIBase::OnDamaged(CSoldier* attacker, int32_t)
{
    if (attacker == nullptr || soldier == nullptr)
        return;
    const D3DXVECTOR2 at = Ground(attacker->GetPosition());
    D3DXVECTOR2 centre;
    float r2 = 0.0f;
    if (soldier->FindBlockedCircle(at, &centre, &r2, false) && !attacker->IsInAttackRange(soldier))
    {
        SBattleCommand fear = MakeOrder(soldier, SBattleCommand::KIND_FEAR);
        fear.Point = centre;
        fear.Delay = 1000.0f;
        if (soldier->GiveCommand(fear))
            SetWaiting(true);
        // Leaves even if the fear order was refused: this hit then adds no threat, calls no squad
        // and does not change the state.
        return;
    }
    // A soldier in state 2 keeps the target it has; there the attacker gains weight only through
    // the threat added below.
    if (state != 2 && state != 4)
    {
        frameTarget = attacker->id;
        SetState(2);
        if (soldier->GetCurrentType() == ANIM_ATTACKIDLE_SPEC ||
            (soldier->GetCurrentType() == ANIM_IDLE && soldier->IsPending()))
            soldier->PlayActionAnimation(ANIM_TAKE_DAMAGE, 1, false, 0.0f, false, -1);
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CSoldier* localHero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (localHero != nullptr && soldier->IsEnemy(localHero))
    {
        const float flee = GetFleeRange();
        // The factor 0.9 applies to squares, so it means about 95 percent of the flee range: at
        // 200 the hit must come from about 190 or more. Setting the time to 2 and asking for less
        // than 1 lets the bonus grow by 50 at most about once a second, however many hits land.
        if (flee > 0.0f && fleeBonusTime < 1.0f &&
            DistanceSq2D(Ground(soldier->GetPosition()), at) >= flee * flee * 0.9f)
        {
            fleeBonusTime = 2.0f;
            fleeBonus += 50.0f;
            lastFleeTick = 0;
        }
    }
    nextDecision = -1.0f;
    CallSquadForHelp(ResolveCompanionOwner(attacker));
    const CSoldierProperties* props = AIDecisionProps(soldier);
    // Every hit renews the time before the enemy is forgotten and restarts the phase limits, so a
    // soldier under fire neither drops out of combat nor takes its pause early.
    forgetTime = props != nullptr ? props->AITimeToForgetEnemy : 7.0f;
    attackBudget = props != nullptr ? props->AIAttackTime : 3.0f;
    strikes = 0;
    if (soldier->IsEnemy(attacker))
    {
        // The 0.5 makes even a hit without health loss count. With 2 threat per damage and a loss
        // of 30 this is 60.5; a distribution ratio of 0.5 then passes 30.25 to the squad, while
        // the soldier still adds the full amount.
        const float t = C2ConstArray::GetFloat(ConstId::SOLDIER_THREAT_PER_DAMAGE) * soldier->GetLastHealthLoss() + 0.5f;
        DistributeSquadThreat(attacker, t * C2ConstArray::GetFloat(ConstId::SOLDIER_THREAT_DISTRIBUTION_RATIO));
        AddThreat(attacker, t);
    }
}

void CSoldierAIBase::OnCommandTick(const SBattleCommand& command)
{
    // Runs only where there is local realm control, and only for an attack on a soldier; an attack
    // on a chest is not watched here.
    if (soldier == nullptr || GetLocalRealmControl() == nullptr || command.Kind != SBattleCommand::KIND_ATTACK ||
        command.Target.kind != EID_SOLDIER)
        return;
    CSoldier* target = FindSoldier(command.Target.id);
    if (target == nullptr)
        return;
    // Seen as the decision notices: a type that always sees its target must
    // not be stopped here while the next decision attacks again, every frame.
    const bool seen = IsNoticed(target);
    const D3DXVECTOR2 own = Ground(soldier->GetPosition());
    const D3DXVECTOR2 at = Ground(target->GetPosition());
    // Being out of sight or too far is not enough to leave: the test below also wants forgetTime
    // used up.
    const bool mayLeave = !seen || (leaveRangeSq > 0.0f && DistanceSq2D(own, at) > leaveRangeSq);
    if (!(forgetTime > 0.0f) && mayLeave && SetState(1))
    {
        soldier->GiveCommand(MakeOrder(soldier, SBattleCommand::KIND_STOP));
        return;
    }
    const uint32_t now = GameTimeMs();
    // 0 means the interval has not started. The handlers for a started or finished command set it
    // back, so a new order gets its full 2 seconds first.
    if (retargetTick == 0)
        retargetTick = now;
    else if (now - retargetTick > 2000u)
    {
        retargetTick = now;
        CSoldier* best = nullptr;
        float d = 0.0f;
        // The search walks over all awake units, hence the interval of 2 seconds instead of every
        // tick.
        if (FindBestTarget(best, d) && best != target)
        {
            // Only stops the old attack; the new target is not handed over, as the decision made
            // due here chooses again.
            soldier->GiveCommand(MakeOrder(soldier, SBattleCommand::KIND_STOP));
            nextDecision = -1.0f;
            return;
        }
    }
    D3DXVECTOR2 centre;
    float r2 = 0.0f;
    // The distance is squared, so 1.44 stands for 1.2 times the radius: with a radius of 100 the
    // soldier reacts from 120 units inward.
    if (soldier->FindBlockedCircle(at, &centre, &r2, false) && DistanceSq2D(own, centre) <= 1.44f * r2)
    {
        SBattleCommand fear = MakeOrder(soldier, SBattleCommand::KIND_FEAR);
        fear.Point = centre;
        fear.Delay = 2000.0f;
        SetWaiting(soldier->GiveCommand(fear));
        SetState(1);
    }
}
