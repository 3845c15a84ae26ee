/*
 * Keeps one soldier's decision state and turns it into orders. Update advances the timers every
 * frame but runs a decision step only once timeSum has reached nextDecision; state picks the step:
 * 1 idles, 2 attacks, 3 pauses between attacks and 4 goes to DecideSpecial. SetState restarts the
 * phase counters on a change and sets the aggressive flag and animations. The event handlers
 * mostly adjust these fields and set nextDecision to -1, which makes the next Update decide
 * without waiting. Targets are held as ids, so each use looks the soldier up again and must cope
 * with finding none.
 */
#include "ai/CSoldierAIBase.h"

#include "ai/CAI_Companion.h"
#include "ai/SoldierAIBaseShared.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamecontrol/LocalRealm.h"
#include "gamedata/units/CSoldierProperties.h"

#include <algorithm>
#include <cmath>

using namespace soldier_ai;

namespace
{
float AIBaseWaitLength()
{
    // The spread keeps units that began to wait together from giving up in the same frame: a
    // constant of 10 gives 8 to 12 seconds.
    return C2ConstArray::GetFloat(ConstId::SOLDIER_AI_MAX_TIME_TO_WAIT_FOR_ATTACK_SEC) * RandFloat(0.8f, 1.2f);
}
} // namespace

CSoldierAIBase::CSoldierAIBase(CSoldier* unit) : soldier(unit)
{
    // Draws random numbers before the ranges below do, so changing the order of these steps
    // changes which draw each value receives.
    ResetFields();
    const CSoldierProperties* props = soldier != nullptr ? soldier->GetSoldierProperties() : nullptr;
    // Without properties the ranges and maxStrikes keep their 0 defaults, which DecideAttack takes
    // as no leave limit and no strike limit.
    if (props == nullptr)
        return;
    const float aggression = RandFloat(static_cast<float>(props->agressionrangemin),
                                       static_cast<float>(props->agressionrangemax));
    // Stored squared so that distance checks need no root: a drawn range of 200 is kept as 40000.
    aggressionRangeSq = aggression * aggression;
    const float leave = RandFloat(static_cast<float>(props->leaverangemin), static_cast<float>(props->leaverangemax));
    leaveRangeSq = leave * leave;
    maxStrikes = props->AIInAttackMaxStrikeCount + RandInt(0, props->AIInAttackMaxStrikeCountRandom);
    idleTimer = RandFloat(0.8f * props->AIIdleTimeToFindNewTarget, 1.2f * props->AIIdleTimeToFindNewTarget);
}

CSoldierAIBase::~CSoldierAIBase() = default;

void CSoldierAIBase::ResetFields()
{
    // Written directly, not through SetState, so a reset gives no Stop order and plays no
    // animation. The ranges and strike limit drawn at construction stay as they are.
    state = 1;
    waiting = false;
    waitTime = 0.0f;
    forgetTime = 0.0f;
    timeSum = 0.0f;
    // FLT_MAX means no home yet; DecideIdle then takes the soldier's current position.
    homePoint = D3DXVECTOR2(FLT_MAX, FLT_MAX);
    forcedPoint = D3DXVECTOR2(FLT_MAX, FLT_MAX);
    frameTarget = 0;
    enemy = 0;
    helpTarget = 0;
    followId = 0;
    idleTicked = false;
    attackBudget = 0.0f;
    // With the default interval of 2 the first decision falls 1.4 to 2.6 seconds later, so units
    // created together do not all think in one frame.
    nextDecision = interval * RandFloat(0.7f, 1.3f);
    threatTick = 0.0f;
    forcedDirection = D3DXVECTOR2(0.0f, 0.0f);
    wanderDirection = D3DXVECTOR2(0.0f, 0.0f);
    forcedMove = false;
    lastPriorityCastTick = 0;
    retargetTick = 0;
    combatTime = 0.0f;
    const CSoldierProperties* props = soldier != nullptr ? soldier->GetSoldierProperties() : nullptr;
    banterTimer = props != nullptr ? RandFloat(0.0f, props->TimeBetweenBanters) : 0.0f;
    sentenceId = 0;
    wandering = false;
    limitAttackers = false;
    lastFleeTick = 0;
    fleeBonus = 0.0f;
    fleeBonusTime = 0.0f;
}

void CSoldierAIBase::Reset() { ResetFields(); }

void CSoldierAIBase::Restart()
{
    if (auto* companion = dynamic_cast<CAI_Companion*>(this))
        companion->ResetCannotFightTime();
    // The base's rule: a companion's own SetState refuses to leave state 4.
    CSoldierAIBase::SetState(1);
}

// Returns true when the controller is in newState afterwards, including when it already was, and
// false when the change is refused. Asking for the current state restarts nothing: strikes, timers
// and threat run on.
bool CSoldierAIBase::SetState(int32_t newState)
{
    // A dead soldier holds state 4, the one state in which Update still lets the dead decide.
    if (state == 4 && soldier != nullptr && !soldier->IsAlive())
        return false;
    if (newState == state)
        return true;
    wandering = false;
    wanderDirection = D3DXVECTOR2(0.0f, 0.0f);
    const CSoldierProperties* props = soldier != nullptr ? soldier->GetSoldierProperties() : nullptr;
    const int32_t old = state;
    if (soldier != nullptr)
    {
        if (newState == 1)
        {
            // Idle wandering centres on the place where the fight ended, not on where the soldier
            // first stood.
            homePoint = Ground(soldier->GetPosition());
            soldier->SetSoldierFlag(SOLDIERFLAG_AGGRESSIVE, false, -1.0f, false);
            if ((old == 2 || old == 3) && soldier->HasAnimation(ANIM_ATTACK_TO_IDLE))
            {
                soldier->GiveCommand(MakeOrder(soldier, SBattleCommand::KIND_STOP));
                soldier->PlayAnimation(ANIM_ATTACK_TO_IDLE, 0, -1, false);
            }
            // Threat belongs to one fight; the next one starts with no scores carried over.
            threat.Clear();
        }
        else if (newState == 2)
        {
            attackBudget = props != nullptr ? props->AIAttackTime : 3.0f;
            // Only a positive budget is varied: 5 seconds becomes 4 to 6. A budget of -1 must stay
            // exactly -1, because DecideAttack compares for equality to switch the time limit off;
            // scaled to -1.1 it would end the phase at once.
            if (attackBudget > 0.0f)
                attackBudget *= 1.0f + static_cast<float>(RandInt(-20, 20)) / 100.0f;
            soldier->SetSoldierFlag(SOLDIERFLAG_AGGRESSIVE, true, -1.0f, false);
            // Coming back from the pause in state 3 neither replays the transition nor draws the
            // spell cooldowns again.
            if (old == 1)
            {
                if (soldier->HasAnimation(ANIM_IDLE_TO_ATTACK))
                {
                    soldier->GiveCommand(MakeOrder(soldier, SBattleCommand::KIND_STOP));
                    soldier->PlayAnimation(ANIM_IDLE_TO_ATTACK, 0, -1, false);
                }
                RandomizeSpellCooldowns();
            }
        }
        else if (newState == 3)
        {
            homePoint = Ground(soldier->GetPosition());
            idleTimer = 0.0f;
            // In state 3 the same field holds the length of the pause, which DecideAttackPause
            // compares with stateTime.
            attackBudget = props != nullptr ? props->AIAttackIdleTime : 3.0f;
            if (soldier->HasAnimation(ANIM_ATTACKIDLE_SPEC) && soldier->GetCurrentType() != ANIM_ATTACKIDLE_SPEC)
            {
                soldier->GiveCommand(MakeOrder(soldier, SBattleCommand::KIND_STOP));
                soldier->PlayAnimation(ANIM_ATTACKIDLE_SPEC, 0, -1, false);
            }
            soldier->SetSoldierFlag(SOLDIERFLAG_AGGRESSIVE, true, -1.0f, false);
        }
    }
    else if (newState == 1)
        threat.Clear();
    // Assigned only after the branches, so whatever they call still sees the old state.
    state = newState;
    strikes = 0;
    stateTime = 0.0f;
    // States 2 and 3 alternate within one fight, so combatTime runs on across them and clears only
    // on leaving both.
    if (newState != 2 && newState != 3)
        combatTime = 0.0f;
    waiting = false;
    waitTime = AIBaseWaitLength();
    maxStrikes = props != nullptr
                     ? props->AIInAttackMaxStrikeCount + RandInt(0, props->AIInAttackMaxStrikeCountRandom)
                     : 0;
    noFleeTime = 0.0f;
    // DecideAttack measures this against attackBudget. Left over from a long idle spell, it would
    // send a fresh attack straight into the pause.
    sinceLastAction = 0.0f;
    return true;
}

// A new wait length is drawn even when waiting is switched off, so either call uses up a random
// number. Update counts the length down only while waiting is set.
void CSoldierAIBase::SetWaiting(bool on)
{
    waiting = on;
    waitTime = AIBaseWaitLength();
}

bool CSoldierAIBase::IsIdle() { return frameTarget == 0 && !waiting && !forcedMove && state != 2 && state != 3; }

void CSoldierAIBase::OnAppeared() { MakeSquadAppear(); }

void CSoldierAIBase::OnCommandStarted(const SBattleCommand&)
{
    waiting = false;
    retargetTick = 0;
    lastFleeTick = 0;
    wandering = false;
    // timeSum is not negative, so -1 is due at the next Update whatever time has passed.
    nextDecision = -1.0f;
    waitTime = AIBaseWaitLength();
}

void CSoldierAIBase::OnStrike()
{
    ++strikes;
    sinceLastAction = 0.0f;
    waiting = false;
    nextDecision = -1.0f;
    waitTime = AIBaseWaitLength();
}

void CSoldierAIBase::OnMoveFinished()
{
    // The finished move may have been another one, so the distance decides. Beyond 10 units the
    // forced move stays on and DecideIdle orders it again; facing is not checked here.
    if (forcedMove && soldier != nullptr &&
        DistanceSq2D(Ground(soldier->GetPosition()), forcedPoint) < 10.0f * 10.0f)
        forcedMove = false;
    lastFleeTick = 0;
    nextDecision = -1.0f;
    wandering = false;
}

void CSoldierAIBase::OnStaggered()
{
    nextDecision = -1.0f;
    waiting = false;
    waitTime = AIBaseWaitLength();
}

void CSoldierAIBase::OnCommandFinished()
{
    waiting = false;
    retargetTick = 0;
    nextDecision = -1.0f;
    waitTime = AIBaseWaitLength();
}

void CSoldierAIBase::OnDied(CSoldier* killer)
{
    // A companion's kill is laid to its owner, so the squad is called against the hero behind it.
    if (killer != nullptr)
        CallSquadForHelp(ResolveCompanionOwner(killer));
}

void CSoldierAIBase::OnTaunted(CSoldier* hero)
{
    nextDecision = -1.0f;
    CSoldier* owner = ResolveCompanionOwner(hero);
    // Holds only when the taunt came from a companion: its owner becomes the target and the attack
    // phase starts anew. A hero taunting in person only triggers the squad update.
    if (owner != nullptr && owner != hero)
    {
        frameTarget = owner->id;
        const CSoldierProperties* props = soldier != nullptr ? soldier->GetSoldierProperties() : nullptr;
        forgetTime = props != nullptr ? props->AITimeToForgetEnemy : 7.0f;
        strikes = 0;
        attackBudget = props != nullptr ? props->AIAttackTime : 3.0f;
    }
    UpdateSquadNow();
}

void CSoldierAIBase::OnAnimationEnd()
{
    // idleTicked is cleared before each decision and set by the branches that found nothing better
    // to do, so an ended animation starts a wander only after such a decision.
    if (idleTicked)
        RandomIdleMove(false, -1.0f);
}

void CSoldierAIBase::OnBlocked()
{
    // Only a wander is turned round; a blocked attack or forced move is left to its own order.
    if (!wandering || (state != 1 && state != 3) || soldier == nullptr)
        return;
    soldier->GiveCommand(MakeOrder(soldier, SBattleCommand::KIND_STOP));
    const D3DXVECTOR3& facing = soldier->GetDirection();
    wanderDirection = D3DXVECTOR2(-facing.x, -facing.y);
}

void CSoldierAIBase::Update(float dt)
{
    // Cleared every frame, so an id set by an event lasts only until here. What must outlive the
    // frame is kept in enemy or helpTarget, from which the attack decision finds its target again.
    frameTarget = 0;
    timeSum += dt;
    sinceLastAction += dt;
    stateTime += dt;
    forgetTime = std::max(0.0f, forgetTime - dt);
    fleeBonusTime -= dt;
    if (waiting)
        waitTime -= dt;
    if (helpTarget != 0)
    {
        CSoldier* helped = FindSoldier(helpTarget);
        if (helped == nullptr || !helped->IsTargetable())
        {
            helpTarget = 0;
            helpTime = 0.0f;
        }
        else
        {
            helpTime -= dt;
            // Written as a negation so that a helpTime that is not a number also ends the help.
            if (!(helpTime > 0.0f))
                helpTarget = 0;
        }
    }
    const CSoldierProperties* props = soldier != nullptr ? soldier->GetSoldierProperties() : nullptr;
    // A negative limit turns this off. With a limit of 5, an attacker that has not acted for more
    // than 5 seconds is due for a decision every frame until sinceLastAction is reset.
    if (state == 2 && props != nullptr && props->AITimeMaxBetweenActionsSec >= 0.0f &&
        props->AITimeMaxBetweenActionsSec < sinceLastAction)
    {
        noFleeTime = 3.0f;
        nextDecision = -1.0f;
    }
    UpdateHook(dt);
    // nextDecision counts from the last decision, not from now: at 1.8 the step runs once timeSum
    // reaches 1.8.
    if (nextDecision > timeSum || soldier == nullptr)
        return;
    // timeSum keeps growing while the soldier is pending, so the decision runs as soon as that
    // ends and is given all the time passed.
    if (soldier->IsAlive() && soldier->IsPending())
        return;
    if (!soldier->IsAlive() && state != 4)
        return;
    const float elapsed = timeSum;
    idleTicked = false;
    timeSum = 0.0f;
    // Drawn before the step runs, so that the step can replace it, as AttackCurrentTarget does
    // when a spell will be ready earlier.
    nextDecision = interval * RandFloat(0.7f, 1.3f);
    if (!soldier->IsActivated())
        return;
    // A step returns true when it changed state and the new state should decide in the same frame,
    // as when idle finds a target and attacks. Two rounds at most keep states that hand over to
    // each other from looping.
    for (int32_t round = 0; round < 2; ++round)
    {
        bool again = false;
        switch (state)
        {
        case 1:
            again = DecideIdle(elapsed);
            break;
        case 2:
            combatTime += elapsed;
            again = DecideAttack(elapsed);
            if (!again)
                if (CSoldier* target = GetFrameTargetSoldier(); target != nullptr && target->IsAlive())
                    target->RegisterAttacker(soldier);
            break;
        case 3:
            combatTime += elapsed;
            again = DecideAttackPause(elapsed);
            break;
        case 4:
            again = DecideSpecial(elapsed);
            break;
        default:
            return;
        }
        if (!again)
            break;
    }
}

void CSoldierAIBase::AttackTarget(CSoldier* target)
{
    if (target == nullptr || !target->IsAlive())
    {
        frameTarget = enemy = 0;
        return;
    }
    SetState(2);
    // enemy survives the clearing in Update, and DecideAttack copies it back into frameTarget, so
    // the choice holds over later decisions.
    frameTarget = enemy = target->id;
    nextDecision = -1.0f;
    const CSoldierProperties* props = soldier != nullptr ? soldier->GetSoldierProperties() : nullptr;
    forgetTime = props != nullptr ? props->AITimeToForgetEnemy : 7.0f;
    AttackCurrentTarget();
}

void CSoldierAIBase::SetForcedMoveTarget(bool on, const D3DXVECTOR2& point, const D3DXVECTOR2& direction)
{
    // A point that is not a number would reach the move order: refused.
    forcedMove = on && IsFinite2D(point);
    if (!forcedMove)
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    forcedPoint = battle != nullptr && soldier != nullptr
                      ? battle->GetReachablePoint(soldier, point, D3DXVECTOR2(FLT_MAX, FLT_MAX))
                      : point;
    forcedDirection = IsFinite2D(direction) ? direction : D3DXVECTOR2(0.0f, 0.0f);
    nextDecision = -1.0f;
}

void CSoldierAIBase::HelpAgainst(CSoldier* unit, float seconds)
{
    if (unit == nullptr || !unit->IsTargetable())
    {
        helpTarget = 0;
        helpTime = 0.0f;
        return;
    }
    if (soldier != nullptr && !soldier->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED) &&
        soldier->HasSoldierFlag(SOLDIERFLAG_INVISIBLE) && soldier->GetFlag(SOLDIERFLAG_INVISIBLE).time == -1.0f)
        return;
    // Rescales the drawn delay to the reaction time and keeps its spread: 1.4 of an interval of 2
    // with a reaction time of 0.5 becomes 0.35. A value already negative stays due.
    nextDecision = nextDecision / interval *
                   C2ConstArray::GetFloat(ConstId::SOLDIER_AI_MAX_REACTION_TIME_TO_HELP_AGAINST);
    helpTarget = frameTarget = unit->id;
    const CSoldierProperties* props = soldier != nullptr ? soldier->GetSoldierProperties() : nullptr;
    forgetTime = props != nullptr ? props->AITimeToForgetEnemy : 7.0f;
    helpTime = seconds == -1.0f ? C2ConstArray::GetFloat(ConstId::SOLDIER_AI_TIME_TO_HELP_AGAINST_DEFAULT_SEC)
                                : seconds;
    SetState(2);
}

void CSoldierAIBase::ForgetUnit(uint32_t unitId)
{
    threat.Erase(unitId);
    if (frameTarget == unitId)
        frameTarget = 0;
    if (soldier == nullptr)
        return;
    const SBattleCommand& current = soldier->GetCommand();
    // The kind is compared as well, since an Attack order can also target a chest and the id alone
    // would not tell them apart.
    if (current.Kind == SBattleCommand::KIND_ATTACK && current.Target.kind == EID_SOLDIER &&
        current.Target.id == unitId)
        soldier->GiveCommand(MakeOrder(soldier, SBattleCommand::KIND_STOP));
}

void CSoldierAIBase::SendStopCommand()
{
    if (soldier != nullptr && GetLocalRealmControl() != nullptr)
        IssueOrder(MakeOrder(soldier, SBattleCommand::KIND_STOP));
    waiting = false;
    // Raises a due decision to 1 second after the last one, so that the next Update does not at
    // once override the Stop.
    nextDecision = std::max(nextDecision, 1.0f);
}

void CSoldierAIBase::ForgetLeavingHeroes(const A2Array<uint32_t>& heroIds)
{
    if (state == 1)
        return;
    for (int32_t i = 0; i < heroIds.GetCount(); ++i)
    {
        CSoldier* hero = FindSoldier(heroIds[i]);
        if (hero == nullptr || (frameTarget != 0 && frameTarget != hero->id))
            continue;
        SetState(1);
        nextDecision = 0.0f;
        frameTarget = 0;
        return;
    }
}

CSoldier* CSoldierAIBase::GetFrameTargetSoldier() { return FindSoldier(frameTarget); }

CSoldier* CSoldierAIBase::ResolveAttackFrameTarget(bool clearEnemy)
{
    if (soldier == nullptr)
        return nullptr;
    CSoldier* target = GetFrameTargetSoldier();
    if (target == nullptr || !target->IsAlive())
    {
        if (clearEnemy)
            enemy = 0;
        frameTarget = 0;
        const SBattleCommand& current = soldier->GetCommand();
        if (current.Kind == SBattleCommand::KIND_ATTACK && current.Target.kind == EID_SOLDIER)
            frameTarget = current.Target.id;
        target = GetFrameTargetSoldier();
    }
    if (target != nullptr && (target->HasSoldierFlag(SOLDIERFLAG_THROWING) || !target->IsTargetable()))
    {
        frameTarget = 0;
        target = nullptr;
    }
    return target;
}

float CSoldierAIBase::GetEffectiveAggressionRangeSq() const
{
    const bool single = CMainCore::HasInstance() && CMainCore::GetInstance(true)->IsSinglePlayerServer();
    // A quarter of the square is half the range: 200 is stored as 40000, becomes 10000, and so
    // reaches 100.
    return single ? aggressionRangeSq : aggressionRangeSq * 0.25f;
}

bool CSoldierAIBase::IsNoticed(CSoldier* unit) const
{
    if (unit == nullptr || soldier == nullptr)
        return false;
    const CSoldierProperties* props = soldier->GetSoldierProperties();
    if (props != nullptr && props->alwaysvisibleforAI)
        return true;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr)
        return false;
    const bool local = soldier->GetPlayerId() == static_cast<uint32_t>(battle->GetLocalPlayerId());
    // For a soldier of another player the answer depends on whether that soldier itself is in the
    // sight times, not on the unit asked about.
    return battle->GetSightTimes().Contains(local ? unit->id : soldier->id);
}

float CSoldierAIBase::GetThreat(uint32_t unitId) const
{
    const float* value = threat.Find(unitId);
    return value != nullptr ? *value : 0.0f;
}

void CSoldierAIBase::AddThreat(CSoldier* unit, float amount)
{
    if (unit == nullptr)
        return;
    const CSoldierProperties* props = soldier != nullptr ? soldier->GetSoldierProperties() : nullptr;
    const float level = props != nullptr ? static_cast<float>(props->level) : 1.0f;
    const float cap = static_cast<float>(C2ConstArray::GetInt(ConstId::SOLDIER_MAX_THREAT_PER_LEVEL)) * level;
    // The cap limits the sum, not the single gain: at 100 per level and level 5, 450 plus 80 is
    // stored as 500.
    threat.Set(unit->id, std::min(amount + GetThreat(unit->id), cap));
}
