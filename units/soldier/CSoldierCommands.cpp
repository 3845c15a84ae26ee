// The soldier's commands: which are accepted, how one becomes current and is
// mirrored, and the steps each kind runs every frame.
#include "units/soldier/CSoldier.h"

#include "ai/CSoldierAIBase.h"
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/Geometry.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "skills/CSkillArea.h"
#include "units/registry/CEntityManager.h"
#include "profile/CBadassManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// The heroic-deed event of a skill a hero used.
constexpr int32_t kCommandsDeedSkillUsed = 18;
// Marks a point as absent. HasPoint compares against this exact value, so code that clears a point
// has to write this constant and not merely some large number.
constexpr float kUnsetCoordinate = 3.4028235e38f;
// A non-hero hesitates up to this long before a fresh move.
constexpr float kMaxWaitBeforeMoveMs = 1000.0f;
// Squared distance: a move counts as arrived inside roughly 4.47 units, the root of 20.
constexpr float kTargetReachedDistSq = 20.0f;
// The square of kMinMoveDistance. The two are used as a pair in ExecuteMove, so changing one means
// changing the other.
constexpr float kMinMoveDistSq = 100.0f;
constexpr float kMinMoveDistance = 10.0f;
constexpr float kFleeDistance = 100.0f;
// Radians, about 5.7 degrees to either side.
constexpr float kFacingTolerance = 0.1f;
constexpr int32_t kAllSubNets = 255;

// Only x is tested, so (0, 0) is a real point and a command without one needs the unset value in
// x.
bool HasPoint(const SBattleCommand& command)
{
    return command.Point.x != kUnsetCoordinate;
}

// Here a zero vector means "none", unlike the point, whose absence is marked by the unset
// coordinate. For an interact command the same field holds reach and a facing flag instead of a
// direction.
bool HasSecondPoint(const SBattleCommand& command)
{
    return command.Direction.x != 0.0f || command.Direction.y != 0.0f;
}

// Falls back to 0 when no battle is running, so the times stored from it only mean something
// within a battle.
int32_t BattleTimeMs()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetGameTimeMs() : 0;
}

// May be null. GiveCommand then leaves the move delay at zero and the soldier sets off without
// hesitating.
C2RandomGenerator* Random()
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
}

// ANIM_ATTACK_NORMAL is in neither the right nor the left group, which is why AcceptAttack names
// it separately.
bool IsRightAttack(E2AnimationType type)
{
    return type == ANIM_ATTACK_RIGHT || type == ANIM_ATTACK_RIGHT_DUAL_WIELD || type == ANIM_ATTACK_RIGHT_BIG ||
           type == ANIM_ATTACK_RIGHT_BIG_DUAL_WIELD;
}

bool IsLeftAttack(E2AnimationType type)
{
    return type == ANIM_ATTACK_LEFT || type == ANIM_ATTACK_LEFT_DUAL_WIELD || type == ANIM_ATTACK_LEFT_BIG ||
           type == ANIM_ATTACK_LEFT_BIG_DUAL_WIELD;
}

// The command's started byte.
bool IsCommandStarted(const SBattleCommand& command)
{
    return command.Reserved != 0;
}

// The byte separates a command's first step from its later ones. UpdateCommand sets it just before
// the first step. StartCommand copies it along with the rest, so an offered command must carry
// zero here to get a first step at all.
void SetCommandStarted(SBattleCommand& command, bool started)
{
    command.Reserved = started ? 1 : 0;
}

// The hero's weapon set's basic attack skill; soldiers have none.
uint32_t BasicAttackSkill(CSoldier* soldier)
{
    auto* hero = dynamic_cast<CHero*>(soldier);
    return hero != nullptr ? hero->GetBasicAttackSkill() : 0u;
}

// Signed angle in radians that turns a onto b, from cross and dot product. For a = (1, 0) and b =
// (0, 1) the cross is 1 and the dot 0, giving +pi/2. A zero-length vector gives 0, which callers
// read as already aligned.
float AngleBetween(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    const float la = std::sqrt(a.x * a.x + a.y * a.y);
    const float lb = std::sqrt(b.x * b.x + b.y * b.y);
    if (la <= 0.0f || lb <= 0.0f)
        return 0.0f;
    return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
}
} // namespace

// Returns whether the order was taken. On false the current command stays as it is; on true it has
// been replaced through StartCommand, which does no checking of its own.
bool CSoldier::GiveCommand(const SBattleCommand& offered, bool fromNetwork)
{
    // A copy is needed because the steps below fill in the delay, skill, point and direction
    // before the command is stored.
    SBattleCommand newCommand(offered);
    newCommand.UnitId = static_cast<int32_t>(id);
    CRealmControl* realm = GetLocalRealmControl();
    // Without a local realm, an order from the network is already the host's decision, so it is
    // taken as it stands. With a local realm, network orders still go through the checks below,
    // apart from AcceptAttack.
    const bool skipChecks = fromNetwork && realm == nullptr;
    if (!skipChecks)
    {
        // Fear cannot be replaced by an order given here. It ends when ExecuteFear reports it
        // finished and UpdateCommand calls StartCommand directly, bypassing this test.
        if (command.Kind == SBattleCommand::KIND_FEAR)
            return false;
        // Repeating the same direction would otherwise restart the command and mirror it again
        // each time.
        if (command.Kind == SBattleCommand::KIND_DIRECT_MOVE && newCommand.Kind == SBattleCommand::KIND_DIRECT_MOVE &&
            command.Direction.x == newCommand.Direction.x && command.Direction.y == newCommand.Direction.y)
            return false;
        if (g_bGamepadEnabled.load())
        {
            // In gamepad mode a running attack blocks every new order until CanStartAttack allows
            // one, and a cast is not broken off by a direct move.
            if (command.Kind == SBattleCommand::KIND_ATTACK && !CanStartAttack())
                return false;
            if (command.Kind == SBattleCommand::KIND_CAST && newCommand.Kind == SBattleCommand::KIND_DIRECT_MOVE)
                return false;
        }
        if (newCommand.Kind == SBattleCommand::KIND_MOVE && FindBlockedCircle(newCommand.Point, nullptr, nullptr, false))
            return false;
        if (newCommand.Kind == SBattleCommand::KIND_MOVE && !IsHero() && newCommand.Delay == 0.0f)
        {
            // A move that replaces a move inherits the remaining wait. With 300 ms left, the new
            // move waits 300 ms; if the wait is used up, the soldier turns to the new point at
            // once. Drawing a new delay each time would keep a soldier with frequent orders
            // standing still.
            if (command.Kind == SBattleCommand::KIND_MOVE)
                newCommand.Delay = command.Delay;
            else if (C2RandomGenerator* random = Random())
                newCommand.Delay = random->RandFloatRange(RG_BATTLE_SYSTEM, 0.5f, 1.0f) * kMaxWaitBeforeMoveMs;
        }
        // The duplicate and mid-swing tests apply only to attacks given on this machine.
        if (newCommand.Kind == SBattleCommand::KIND_ATTACK && !fromNetwork && !AcceptAttack(newCommand))
            return false;
        if (newCommand.Kind == SBattleCommand::KIND_INTERACT && !PrepareInteract(newCommand))
            return false;
    }
    // This runs even when the checks were skipped, because the outgoing command's spell has to be
    // settled before its skill id is overwritten.
    if (command.SkillId != 0)
    {
        if (C2Spell* spell = FindSpell(command.SkillId))
        {
            // An on/off skill being switched off must finish switching.
            if (command.Kind == SBattleCommand::KIND_CAST && command.CastFlag == 0 && spell->IsOn())
                return false;
            spell->FinishPrecast();
        }
    }
    // A hero's plain attack is given the weapon set's skill here so that ExecuteAttack can look up
    // a spell for it.
    if (newCommand.Kind == SBattleCommand::KIND_ATTACK && newCommand.SkillId == 0 && IsHero())
        newCommand.SkillId = static_cast<int32_t>(BasicAttackSkill(this));
    if (realm == nullptr && !fromNetwork && !IsControlledHero())
    {
        // A joined client commands only its own hero; the host decides for the others.
        if (CMainCore::HasInstance() && CMainCore::GetInstance(true)->GetGameControl() != nullptr)
            return false;
    }
    StartCommand(newCommand, fromNetwork);
    return true;
}

// Keeps repeated attack orders from restarting a swing already under way. It reads the current
// command and animation and changes nothing.
bool CSoldier::AcceptAttack(const SBattleCommand& newCommand)
{
    if (IsHero())
    {
        if (IsRanged() && IsShooting())
            return false;
        if (IsPending() && IsAttackAnimation(m_CurrentType))
        {
            if (m_CurrentType == ANIM_ATTACK_NORMAL || IsLeftAttack(m_CurrentType))
                return false;
            // A right-hand swing refuses a new attack until its first event has passed. Frame 3000
            // is 0.6 s, so with the event at 0.7 s the order is refused, and from frame 3500 on it
            // is let through to the tests below.
            if (IsRightAttack(m_CurrentType) && GetEventTime(0) > GetFrame() * 0.0002f)
                return false;
        }
    }
    if (command.Kind != SBattleCommand::KIND_ATTACK)
        return true;
    // Id and kind must both match to count as the same target. Attacking the same one again is
    // refused, leaving the running attack alone.
    if (newCommand.HasTarget())
        return !(newCommand.Target.id == command.Target.id && newCommand.Target.kind == command.Target.kind);
    if (!command.HasTarget())
    {
        const float dx = command.Point.x - newCommand.Point.x;
        const float dy = command.Point.y - newCommand.Point.y;
        // Two point attacks within about 0.063 units are treated as the same one. A point attack
        // that replaces a targeted attack skips this comparison.
        if (dx * dx + dy * dy <= 0.004f)
            return false;
    }
    return true;
}

// Turns the target into a spot and a reach. Point receives the place to approach, Direction.x how
// close to get, and Direction.y whether to face it (1) or not (0), so Direction must not be read
// as a vector for this kind.
bool CSoldier::PrepareInteract(SBattleCommand& newCommand)
{
    CActor* actor = CActor::FindActor(newCommand.Target);
    if (actor == nullptr || actor->GetInteractionType() == 0)
        return false;
    const int32_t type = actor->GetInteractionType();
    const D3DXVECTOR3& at = actor->GetPosition();
    newCommand.Point = D3DXVECTOR2(at.x, at.y);
    // Only nine tenths of the interaction range is used, so the soldier stops a little inside it.
    // Its own size is added on top.
    float reach = 0.9f * actor->GetInteractionRange() + GetSize().y;
    float face = 1.0f;
    if (actor->kind == EID_LOOT || (actor->kind == EID_INTERACTABLE && type == 20))
        face = 0.0f;
    // This type uses a fixed reach of 5 around the actor's centre and ignores range and sizes.
    if (type == 18)
    {
        newCommand.Direction = D3DXVECTOR2(5.0f, face);
        return true;
    }
    const D3DXVECTOR3& size = actor->GetSize();
    // A nearly square footprint is treated as round: the centre stays the goal and size.x widens
    // the reach. With range 50, own size.y 10 and an actor of 30 by 32, the reach is 45 + 10 + 30
    // = 85.
    if (std::fabs(size.x - size.y) <= 5.0f)
        reach += size.x;
    else
    {
        const D3DXVECTOR3& own = GetPosition();
        const D3DXVECTOR2 p(own.x, own.y);
        const D3DXVECTOR2 centre(at.x, at.y);
        const D3DXVECTOR3& facing = actor->GetDirection();
        D3DXVECTOR2 direction(facing.x, facing.y);
        // The rectangle needs an axis to be oriented along, so an actor without a flat facing gets
        // the x axis.
        if (direction.x == 0.0f && direction.y == 0.0f)
            direction = D3DXVECTOR2(1.0f, 0.0f);
        const D3DXVECTOR2 half(size.x, size.y);
        D3DXVECTOR2 nearest;
        // For a long footprint the goal is the rectangle's point nearest to where the soldier
        // stands now, so the actor's size is not added to the reach. It is worked out once, when
        // the order is given.
        ClosestPointOnOrientedRect2D(&nearest, &p, &centre, &direction, &half);
        newCommand.Point = nearest;
    }
    newCommand.Direction = D3DXVECTOR2(reach, face);
    return true;
}

// Makes a command current without any test, resets the per-command state and mirrors the change.
// UpdateCommand also comes through here when a command ends, so the return to idle is mirrored
// like any order.
void CSoldier::StartCommand(const SBattleCommand& newCommand, bool fromNetwork)
{
    command = newCommand;
    command.UnitId = static_cast<int32_t>(id);
    if (aiController != nullptr)
        aiController->OnCommandStarted(command);
    fleePoint = D3DXVECTOR2(kUnsetCoordinate, kUnsetCoordinate);
    commandElapsed = 0.0f;
    commandStartTime = BattleTimeMs();
    stopToSync = false;
    // With a local realm, an order that arrived over the network is stored, while one decided here
    // is raised as a soldier event.
    if (CRealmControl* realm = GetLocalRealmControl())
    {
        if (fromNetwork)
            realm->StoreSoldierCommand(command);
        else
            realm->OnSoldierEvent(0, &command);
    }
    else if (IsControlledHero())
    {
        // A joined client asks the host for its hero's command and remembers what the host decided.
        if (CClientGameControl* control = MovingGameControl())
        {
            // The host's answer is only recorded. Sending it would return the host's own decision
            // to it as a new request.
            if (fromNetwork)
                control->SetLastUnitCommand(command);
            else
                control->SendSoldierEvent(0, &command);
        }
    }
    // These kinds take their first step now instead of on the next frame. A teleport without delay
    // can finish inside this call, so command may already be the blank one when StartCommand
    // returns.
    if (command.Kind == SBattleCommand::KIND_TELEPORT_MOVE || command.Kind == SBattleCommand::KIND_INTERACT)
        UpdateCommand(0.0f);
}

// Null means idle. Otherwise this points at the live member: writing through it alters the running
// command, and the next StartCommand overwrites what it points to.
SBattleCommand* CSoldier::GetCurrentCommand()
{
    return command.Kind == SBattleCommand::KIND_LAST ? nullptr : &command;
}

// Reports progress only during the preparation phase. The outputs are reset first, so a null spell
// means there is nothing to show.
void CSoldier::GetCastProgress(C2Spell*& spell, float& fraction)
{
    spell = nullptr;
    fraction = 0.0f;
    if (command.Kind != SBattleCommand::KIND_CAST || command.SkillId == 0)
        return;
    C2Spell* cast = FindSpell(command.SkillId);
    const C2Skill* skill = cast != nullptr ? cast->GetSkill() : nullptr;
    if (skill == nullptr || !(skill->prepareTimeSec > 0.0f) || commandElapsed >= skill->prepareTimeSec)
        return;
    spell = cast;
    // With a preparation of 2 s and 0.5 s elapsed this gives 0.25. The test above keeps the
    // divisor positive and the result below 1.
    fraction = std::max(commandElapsed, 0.0f) / skill->prepareTimeSec;
}

SIDHolder CSoldier::GetAttackTarget()
{
    return command.Kind == SBattleCommand::KIND_ATTACK ? command.Target : SIDHolder();
}

CSoldier* CSoldier::GetAttackTargetSoldier()
{
    if (command.Kind != SBattleCommand::KIND_ATTACK || command.Target.id == 0 || !CMainCore::HasInstance())
        return nullptr;
    CEntityManager* entities = CMainCore::GetInstance(true)->GetEntityManager();
    return entities != nullptr ? entities->GetSoldier(command.Target.id) : nullptr;
}

// Drives the current command once per call. A new command waits until CanExecuteCommand lets it
// begin, then ExecuteCommand runs it until it reports completion and a blank command takes its
// place.
void CSoldier::UpdateCommand(float dt)
{
    if (command.Kind == SBattleCommand::KIND_LAST)
    {
        // For the idle command the started byte means that the stop below has been done, so it
        // happens once and not every frame.
        if (IsCommandStarted(command))
            return;
        if (IsPending())
            return;
        // A soldier still steered by a direct-move direction is not halted by becoming idle.
        if (directMoveDirection.x == 0.0f && directMoveDirection.y == 0.0f)
        {
            StopAndClearTarget();
            if (stopToSync)
                StopAndSync();
        }
        stopToSync = false;
        SetCommandStarted(command, true);
        return;
    }
    // These returns freeze the command instead of dropping it. ExecuteCommand is not reached, so
    // neither its elapsed time nor its delay advances.
    if (HasSoldierFlag(SOLDIERFLAG_FALLEN) || HasSoldierFlag(SOLDIERFLAG_THROWING))
        return;
    if ((HasSoldierFlag(SOLDIERFLAG_ISTANTOROG) || HasSoldierFlag(SOLDIERFLAG_STUNNED)) &&
        command.Kind != SBattleCommand::KIND_TELEPORT_MOVE)
        return;
    if (aiController != nullptr)
        aiController->OnCommandTick(command);
    // Must be read before the byte is set below. A command that may not begin yet stays unstarted
    // and is tried again on the next call.
    const bool first = !IsCommandStarted(command);
    if (first && !CanExecuteCommand(command))
        return;
    SetCommandStarted(command, true);
    const int32_t ranKind = command.Kind;
    // A step can itself cause another command to start. The new one then has a cleared started
    // byte or another kind, and these tests keep it from being wiped by the blank command.
    if (ExecuteCommand(first, dt) && IsCommandStarted(command) && command.Kind == ranKind)
    {
        StartCommand(SBattleCommand(), false);
        // Has to follow StartCommand, which clears this flag. The idle branch reads it once the
        // pending animation is over.
        stopToSync = DecidesOwnStop();
    }
}

// Decides whether a command may take its first step over the animation still playing. It is not
// asked again once the command has started.
bool CSoldier::CanExecuteCommand(const SBattleCommand& candidate)
{
    if (candidate.Kind == SBattleCommand::KIND_TELEPORT_MOVE)
        return true;
    if (HasSoldierFlag(SOLDIERFLAG_ISTANTOROG) || HasSoldierFlag(SOLDIERFLAG_STUNNED) ||
        HasSoldierFlag(SOLDIERFLAG_FALLEN))
        return false;
    // Fear does not wait for a pending animation; ExecuteFear deals with that itself.
    if (!IsPending() || candidate.Kind == SBattleCommand::KIND_FEAR)
        return true;
    const float now = GetFrame() * 0.0002f; // seconds into the animation
    // A hero may move away early from a shot, cast or swing, but only after the action's first
    // event plus a short margin.
    if ((candidate.Kind == SBattleCommand::KIND_MOVE || candidate.Kind == SBattleCommand::KIND_DIRECT_MOVE) &&
        IsHero() && (IsShooting() || IsCasting() || IsAttackAnimation(m_CurrentType)))
    {
        float extra = 0.1f;
        // With the first event at 0.40 s, an attack can be left after 0.70 s in gamepad mode and
        // after 0.50 s otherwise.
        if (g_bGamepadEnabled.load())
            extra = IsShooting() ? 0.1f : IsCasting() ? 0.1f : 0.3f;
        return now > GetEventTime(0) + extra;
    }
    // A right-hand swing with two or more events gives way at its second event, before the
    // animation has ended.
    if (IsAttackAnimation(m_CurrentType) && IsRightAttack(m_CurrentType) && m_CurrentClip.aEvents.GetCount() >= 2)
        return now >= GetEventTime(1);
    // Switching off a skill that is on needs no animation of its own, so it need not wait for the
    // pending one.
    if (candidate.Kind == SBattleCommand::KIND_CAST && candidate.CastFlag == 0)
    {
        C2Spell* spell = FindSpell(candidate.SkillId);
        if (spell != nullptr && spell->IsOn())
            return true;
    }
    return false;
}

// Returns true when the command is complete. A false return keeps it current and brings it back
// here on the next update.
bool CSoldier::ExecuteCommand(bool firstStep, float dt)
{
    // dt is in milliseconds, while commandElapsed is in seconds so that it can be compared with a
    // skill's preparation time. Command delays stay in milliseconds.
    commandElapsed += dt / 1000.0f;
    switch (command.Kind)
    {
    case SBattleCommand::KIND_MOVE:
        return ExecuteMove(firstStep, dt);
    case SBattleCommand::KIND_DIRECT_MOVE:
        if (firstStep)
        {
            if (IsPending() && (IsShooting() || IsCasting() || IsAttackAnimation(m_CurrentType)))
                PlayAnimation(ANIM_IDLE, 0, -1, false);
            DirectMove(command.Direction);
        }
        // A direct move has no goal and so never completes by itself; it lasts until another
        // command replaces it.
        return false;
    case SBattleCommand::KIND_TELEPORT_MOVE:
        return ExecuteTeleport(dt);
    case SBattleCommand::KIND_STOP:
        StopAndClearTarget();
        return true;
    case SBattleCommand::KIND_ATTACK:
        return ExecuteAttack(firstStep, dt);
    case SBattleCommand::KIND_CAST:
        return ExecuteCast(firstStep, dt);
    case SBattleCommand::KIND_FEAR:
        return ExecuteFear(dt);
    default:
        // Shoot and Interact belong to the hero.
        return false;
    }
}

// Handles a move to a point as well as following a soldier. The first step sets the movement
// going, and later steps correct it and test for arrival.
bool CSoldier::ExecuteMove(bool firstStep, float dt)
{
    if (command.Delay > 0.0f)
    {
        command.Delay -= dt;
        if (command.Delay > 0.0f)
            return false;
        // The command was marked started while it waited, so firstStep is false by now. Without
        // setting it again, the setup below would be skipped after a delay.
        firstStep = true;
    }
    CSoldier* follow = nullptr;
    if (command.Target.kind == EID_SOLDIER)
    {
        follow = CMainCore::HasInstance() && CMainCore::GetInstance(true)->GetEntityManager() != nullptr
                     ? CMainCore::GetInstance(true)->GetEntityManager()->GetSoldier(command.Target.id)
                     : nullptr;
        // Following ends when the followed soldier is gone or dead. Getting close to it does not
        // end the command.
        if (follow == nullptr || !follow->IsAlive())
        {
            StopAndClearTarget();
            return true;
        }
    }
    if (firstStep)
    {
        if (IsPending() && (IsShooting() || IsCasting() || IsAttackAnimation(m_CurrentType)))
            FinishPending();
        if (follow != nullptr)
        {
            MoveToObject(follow);
            return false;
        }
        const D3DXVECTOR3& own = GetPosition();
        D3DXVECTOR2 point = command.Point;
        const float dx = point.x - own.x;
        const float dy = point.y - own.y;
        const float distSq = dx * dx + dy * dy;
        // Very short moves are stretched to 10 units in the same direction. From (0, 0) to (3, 4)
        // the squared distance is 25, below 100, so the goal becomes (6, 8).
        if (distSq < kMinMoveDistSq)
        {
            const float length = std::sqrt(distSq);
            // A point on the soldier itself has no direction to move out along.
            if (length > 0.0f)
                point = D3DXVECTOR2(own.x + dx / length * kMinMoveDistance, own.y + dy / length * kMinMoveDistance);
        }
        const D3DXVECTOR2 face = HasSecondPoint(command) ? command.Direction : D3DXVECTOR2(0.0f, 0.0f);
        SetMoveAndFace(point, face);
        // The command takes over the destination and facing that the movement code settled on. The
        // later steps compare against these, so keeping the requested values could make them see a
        // difference on every frame.
        GetDestination2D(command.Point);
        command.Direction = D3DXVECTOR2(faceVector.x, faceVector.y);
        return false;
    }
    if (follow != nullptr)
    {
        // Sets the pursuit up again if something else has changed the object the soldier is
        // heading for.
        if (follow->id != targetObject.id || follow->kind != targetObject.kind)
            MoveToObject(follow);
        return false;
    }
    if (HasPoint(command))
    {
        D3DXVECTOR2 destination2D;
        GetDestination2D(destination2D);
        // Exact comparison works because the first step copied the destination back into the
        // command. A difference means that the destination was changed since, and the ordered move
        // is issued again.
        if (destination2D.x != command.Point.x || destination2D.y != command.Point.y)
        {
            const D3DXVECTOR2 face = HasSecondPoint(command) ? command.Direction : D3DXVECTOR2(0.0f, 0.0f);
            SetMoveAndFace(command.Point, face);
        }
    }
    const D3DXVECTOR3& own = GetPosition();
    const float dx = command.Point.x - own.x;
    const float dy = command.Point.y - own.y;
    if (!(dx * dx + dy * dy < kTargetReachedDistSq))
        return false;
    if (HasSecondPoint(command))
    {
        const float angle = AngleBetween(D3DXVECTOR2(m_Direction.x, m_Direction.y), command.Direction);
        // At the goal the soldier first turns to the ordered facing. The command stays current
        // until the remaining angle is within the tolerance.
        if (angle < -kFacingTolerance || angle > kFacingTolerance)
        {
            SetFacePoint(D3DXVECTOR3(command.Direction.x, command.Direction.y, 0.0f), false);
            return false;
        }
    }
    SetSoldierFlag(SOLDIERFLAG_CHARGE, false, -1.0f, false);
    if (aiController != nullptr)
        aiController->OnMoveFinished();
    return true;
}

// Places the soldier without walking. CanExecuteCommand and UpdateCommand let this kind through
// while stunned, though UpdateCommand still holds it back for a fallen or throwing soldier.
bool CSoldier::ExecuteTeleport(float dt)
{
    if (!HasPoint(command))
        return false;
    if (command.Delay > 0.0f)
    {
        command.Delay -= dt;
        if (command.Delay > 0.0f)
            return false;
    }
    // The current height is the fallback when there is no quad net to ask for the ground at the
    // new point.
    float height = GetPosition().z;
    if (CMainCore::HasInstance())
        if (const C2QuadNet* net = CMainCore::GetInstance(true)->GetQuadNet())
            height = net->GetHeightAt(kAllSubNets, command.Point.x, command.Point.y);
    SetPosition(D3DXVECTOR3(command.Point.x, command.Point.y, height));
    // Comes after SetPosition, so the battle is told once the soldier stands at its new place.
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->NotifyOccupancyChanged(this);
    if (HasSecondPoint(command))
        SetDirection(D3DXVECTOR3(command.Direction.x, command.Direction.y, 0.0f));
    Stop();
    return true;
}

// One command is one strike: approach, stop, turn, choose the skill, hit. Each stage not yet
// fulfilled returns false, and the next call starts again from the top with fresh positions.
bool CSoldier::ExecuteAttack(bool firstStep, float dt)
{
    if (command.Delay > 0.0f)
    {
        command.Delay -= dt;
        if (command.Delay > 0.0f)
            return false;
    }
    D3DXVECTOR2 aim(0.0f, 1.0f);
    bool strike = false;
    // An attack on a point is made from where the soldier stands, with no range test and no
    // approach.
    if (HasPoint(command))
    {
        const D3DXVECTOR3& own = GetPosition();
        aim = D3DXVECTOR2(command.Point.x - own.x, command.Point.y - own.y);
        strike = true;
    }
    else
    {
        CActor* actor = CActor::FindActor(command.Target);
        CSoldier* target = actor != nullptr ? actor->AsSoldier() : nullptr;
        // Checked on every step, so an attack also ends when its target stops being targetable or
        // is no longer an enemy during the approach.
        const bool targetable = actor != nullptr && (target != nullptr ? target->IsTargetable() : actor->IsAttackable());
        if (!targetable)
            return EndAttack();
        if (target != nullptr && !IsEnemy(target))
            return EndAttack();
        if (firstStep && target != nullptr)
            target->RegisterAttacker(this);
        const D3DXVECTOR3& own = GetPosition();
        const D3DXVECTOR3& at = actor->GetPosition();
        aim = D3DXVECTOR2(at.x - own.x, at.y - own.y);
        if (actor->IsInAttackRange(this))
            strike = true;
        else if (CanMove())
        {
            if (!path.IsEmpty())
            {
                // The path's end is element 0. While it lies within 10 units of the target the
                // path is kept: for an end at (100, 0) and a target now at (106, 8), 36 + 64 = 100
                // still passes. This avoids a new path each frame.
                const D3DXVECTOR2& end = path[0];
                const float ex = end.x - at.x;
                const float ey = end.y - at.y;
                if (ex * ex + ey * ey <= 100.0f && isMoving)
                    return false;
            }
            MoveToObject(actor);
            // Once a right-hand swing is past its second event, the rest of it is cut so that the
            // hero can start running.
            if (IsHero() && IsPending() && IsRightAttack(m_CurrentType) && m_CurrentClip.aEvents.GetCount() >= 2 &&
                GetFrame() * 0.0002f > GetEventTime(1))
                PlayAnimation(ANIM_IDLE, 0, -1, false);
            return false;
        }
        else
            return EndAttack();
    }
    if (!strike)
        return false;
    Stop();
    if (HasSoldierFlag(SOLDIERFLAG_TURNING))
        return false;
    // The face vector is a direction: the aim itself, not the point it leads to.
    SetFacePoint(D3DXVECTOR3(aim.x, aim.y, 0.0f), false);
    const float remaining = std::fabs(AngleBetween(D3DXVECTOR2(m_Direction.x, m_Direction.y), aim));
    // The allowed error grows with turn speed: at a speed of 5 the strike may begin within 0.5
    // radians. Until then the command keeps turning.
    if (remaining > GetTurnSpeed() * 0.1f)
        return false;
    C2Spell* spell = nullptr;
    if (command.SkillId != 0)
    {
        spell = FindSpell(command.SkillId);
        if (spell == nullptr || !spell->CanCast())
        {
            spell = nullptr;
            // A non-hero whose attack skill is not ready attacks with its weapon.
            command.SkillId = IsHero() ? static_cast<int32_t>(BasicAttackSkill(this)) : 0;
            // The extras were chosen for the skill just given up and must not carry over to its
            // replacement.
            command.Extras.Clear();
            if (command.SkillId != 0)
                spell = FindSpell(command.SkillId);
        }
    }
    pendingStrikeSkill = command.SkillId;
    // Precast and cast are run only where the local realm is. A joined client goes through Strike
    // without touching the spell's state here.
    if (spell != nullptr && GetLocalRealmControl() != nullptr)
        spell->StartPrecast();
    // If the strike could not be made, the command stays current and tries again on the next
    // update.
    if (!Strike(dt, spell))
        return false;
    if (spell != nullptr && GetLocalRealmControl() != nullptr)
        spell->OnCast();
    return true;
}

// Returns true so that ExecuteAttack can end the command and leave in a single statement.
bool CSoldier::EndAttack()
{
    if (aiController != nullptr)
        aiController->OnCommandFinished();
    StopAndClearTarget();
    return true;
}

// Works out where a cast is aimed and from how far it may be made. False means the target cannot
// be used; true with a reach of 0 means no distance limit. One early return leaves reach
// unwritten, so the caller has to initialise it.
bool CSoldier::GetCastTarget(const SBattleCommand& cast, D3DXVECTOR2& point, float& reach)
{
    if (cast.Kind != SBattleCommand::KIND_CAST)
        return false;
    point = cast.Point;
    C2Spell* spell = cast.SkillId != 0 ? FindSpell(cast.SkillId) : nullptr;
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
    const int32_t aim = skill != nullptr ? static_cast<int32_t>(skill->GetFirstCastTarget().castTarget) : 0;
    if (aim != CAST_TARGET_SOLDIER && aim != CAST_TARGET_AREA && !HasPoint(cast))
        return true;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return false;
    float castRange = skill != nullptr ? static_cast<float>(skill->castRange) : 0.0f;
    reach = castRange + GetRadiusTowards(nullptr);
    if (aim == CAST_TARGET_CASTER)
    {
        // A skill centred on the caster with no range of its own takes the depth of its area as
        // the range instead.
        if (castRange != 0.0f)
            return true;
        if (skill->area != nullptr)
        {
            D3DXVECTOR3 extent(0.0f, 0.0f, 0.0f);
            spell->GetAreaExtent(extent);
            if (extent.y > 0.0f)
            {
                castRange = extent.y;
                reach = castRange + GetRadiusTowards(nullptr);
            }
        }
    }
    else if (aim == CAST_TARGET_SOLDIER)
    {
        CSoldier* target = cast.Target.kind == EID_SOLDIER ? entities->GetSoldier(cast.Target.id) : nullptr;
        const bool raises = skill->aiCategory == AI_CATEGORY_RESURRECT;
        // A dead target is accepted only for a resurrecting skill.
        if (target == nullptr || (!target->IsAlive() && !raises))
            return false;
        point = D3DXVECTOR2(target->GetPosition().x, target->GetPosition().y);
        // Both radii count. With a cast range of 200, a caster radius of 10 and a target radius of
        // 12, the reach is 222.
        reach += target->GetRadiusTowards(nullptr);
    }
    else if (aim == CAST_TARGET_AREA && cast.Target.kind == EID_SOLDIER)
    {
        // An area cast follows the soldier it was aimed at. If that soldier is no longer found,
        // the point in the command remains in use.
        if (CSoldier* target = entities->GetSoldier(cast.Target.id))
            point = D3DXVECTOR2(target->GetPosition().x, target->GetPosition().y);
    }
    // Drops the radii added above, since a reach made up of radii alone would impose a limit on a
    // skill that has none.
    if (castRange == 0.0f)
        reach = 0.0f;
    return true;
}

bool CSoldier::FailCast()
{
    StopAndClearTarget();
    if (aiController != nullptr)
        aiController->OnCommandFinished();
    return true;
}

// Runs a cast in stages: readiness, preparation, getting into range, turning, then use of the
// skill. The early stages are checked again on each step, so the order of the returns matters.
bool CSoldier::ExecuteCast(bool firstStep, float dt)
{
    C2Spell* spell = command.SkillId != 0 ? FindSpell(command.SkillId) : nullptr;
    if (spell == nullptr)
    {
        if (aiController != nullptr)
            aiController->OnCommandFinished();
        return true;
    }
    const C2Skill* skill = spell->GetSkill();
    CRealmControl* realm = GetLocalRealmControl();
    const bool onOff = skill->activationType == ACTIVATION_ON_OFF;
    // Switching off skips cooldown, preparation, range and facing.
    if (onOff && command.CastFlag == 0)
    {
        // The host switches the skill off; a joined client clears its on state the same way.
        spell->SetOn(false);
        if (aiController != nullptr)
            aiController->OnSpellCast(command.SkillId);
        return true;
    }
    // Tested on every step, so a spell that stops being castable during preparation also ends the
    // command. For a hero the remaining cooldown is then sent to all users.
    if (!spell->CanCast())
    {
        StopAndClearTarget();
        if (aiController != nullptr)
            aiController->OnCommandFinished();
        if (IsHero())
            if (CRealmControl* shared = GetSharedRealmControl())
            {
                const CGameMessageRecord<16> record =
                    PackSoldierSpellCooldown(static_cast<uint16_t>(id & 0xFFFF), command.SkillId,
                                             spell->GetCooldownLeft(),
                                             static_cast<int32_t>(CClientGameControl::GetGameControlTime()));
                shared->SendToAllUsers(record.Data(), record.Size(), true, 0, false, 0xFFFFFFFFu, 0);
            }
        return true;
    }
    const auto prepare = static_cast<E2AnimationType>(skill->prepareAnimationType);
    const bool hasPrepare = prepare != ANIM_NONE && HasAnimation(prepare);
    if (firstStep)
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        CSoldier* target = entities != nullptr && command.Target.kind == EID_SOLDIER
                               ? entities->GetSoldier(command.Target.id)
                               : nullptr;
        if (target != nullptr && IsEnemy(target))
            target->RegisterAttacker(this);
        // The preparation animation is started only on the machine with the local realm. Returning
        // here leaves the time and animation tests to the following steps.
        if (realm != nullptr && hasPrepare)
        {
            if (skill->prepareAnimPlayMode == 1)
                PlayAnimation(prepare, 0, -1, false);
            else
                PlayActionAnimation(prepare, 1, skill->prepareAnimPlayMode == 2, 0.0f, false, -1);
            return false;
        }
    }
    if (commandElapsed < skill->prepareTimeSec)
        return false;
    // Outside play mode 1 the preparation animation must also play to within a millisecond of its
    // end, even if the preparation time is already over.
    if (hasPrepare && skill->prepareAnimPlayMode != 1 && m_CurrentType == prepare &&
        GetAnimationDuration(prepare, m_CurrentVariant) - GetFrame() * 0.0002f > 0.001f)
        return false;
    if (hasPrepare && m_CurrentType == prepare && IsPending())
    {
        // For a cast the delay is counted here, after the preparation, and not before the first
        // step as for a move.
        if (command.Delay > 0.0f)
        {
            command.Delay -= dt;
            if (command.Delay > 0.0f)
                return false;
        }
        // Releases the finished preparation animation. Since nothing is pending afterwards, this
        // block and its AI call are not entered again for the same animation.
        FinishPending();
        if (aiController != nullptr)
            aiController->OnCastStarted(command.SkillId);
    }
    const int32_t aim = static_cast<int32_t>(skill->GetFirstCastTarget().castTarget);
    D3DXVECTOR2 point = command.Point;
    // On/off and instant skills are used on the spot, with no range or obstacle test.
    if (!onOff && !skill->instantCast && (aim == CAST_TARGET_SOLDIER || aim == CAST_TARGET_AREA || HasPoint(command)))
    {
        float reach = 0.0f;
        if (!GetCastTarget(command, point, reach))
            return FailCast();
        // Stored so that the skill is used at the target's present position and not where it stood
        // when the order was given.
        command.Point = point;
        const D3DXVECTOR3& own = GetPosition();
        const float dx = point.x - own.x;
        const float dy = point.y - own.y;
        const bool far = reach > 0.0f && dx * dx + dy * dy > reach * reach;
        bool blocked = false;
        // Obstacles matter only once the caster is in range. A blocked line makes it walk on
        // towards the point although the distance would do.
        if (!far && reach > 0.0f)
            if (CGLBattleCore* battle = CMainCore::FindBattleCore())
                blocked = battle->CollectObstaclesNear(D3DXVECTOR2(own.x, own.y), point, 6);
        if (far || blocked)
        {
            if (!path.IsEmpty())
            {
                const D3DXVECTOR2& end = path[0];
                const float ex = end.x - point.x;
                const float ey = end.y - point.y;
                // Keeps the present path while its end is within about 0.158 of the reach from the
                // point. For a reach of 200 the limit is 1000 squared, or some 31.6 units.
                if (ex * ex + ey * ey <= reach * reach * 0.025f)
                    return false;
            }
            if (!CanMove())
                return FailCast();
            SetMoveAndFace(point, D3DXVECTOR2(0.0f, 0.0f));
            return false;
        }
    }
    // A circle around the caster looks the same from every side, so it needs no turn, whereas
    // other area shapes do. Skills aimed at the own player or the world need none either.
    const bool turnsForAim = aim == CAST_TARGET_CASTER
                                 ? skill->area != nullptr && skill->area->areaType != SKILL_AREA_CIRCLE
                                 : aim != CAST_TARGET_OWN_PLAYER && aim != CAST_TARGET_WORLD;
    const bool turns = HasPoint(command) && GetTurnSpeed() != 0.0f && (!hasPrepare || !HasAnimation(ANIM_TURN_LEFT)) &&
                       turnsForAim;
    // A hero who need not turn keeps moving while casting. Companions stop like ordinary soldiers.
    if (turns || !IsHero() || dynamic_cast<CCompanion*>(this) != nullptr)
        Stop();
    if (turns)
    {
        const D3DXVECTOR3& own = GetPosition();
        const D3DXVECTOR2 to(point.x - own.x, point.y - own.y);
        SetFacePoint(D3DXVECTOR3(to.x, to.y, 0.0f), false);
        const float remaining = std::fabs(AngleBetween(D3DXVECTOR2(m_Direction.x, m_Direction.y), to));
        // On/off skills must be lined up to 0.01 radians. Others may also go off within a tenth of
        // the turn speed.
        if (remaining > 0.01f && (onOff || remaining > GetTurnSpeed() * 0.1f))
            return false;
    }
    // With the target cleared, UseCommandSkill takes its branch for a point, so the magic is
    // placed on the ground and not tied to a soldier.
    if (aim == CAST_TARGET_AREA)
        command.Target = SIDHolder();
    return UseCommandSkill(command);
}

// Here the delay is the duration of the fear in milliseconds, counted down while the soldier runs.
bool CSoldier::ExecuteFear(float dt)
{
    if (IsPending())
    {
        // Other pending animations are left to finish, and the fear does not count down during
        // them.
        if (!(IsShooting() || IsCasting() || IsAttackAnimation(m_CurrentType)))
            return false;
        // The caster's magics are interrupted along with the shot, cast or swing that is being
        // broken off.
        if (CMainCore::HasInstance())
            if (CMagicPool* pool = CMainCore::GetInstance(true)->GetMagicPool())
                pool->InterruptMagicsOfCaster(id);
        FinishPending();
    }
    command.Delay -= dt;
    if (command.Delay < 0.0f)
    {
        fleePoint = D3DXVECTOR2(kUnsetCoordinate, kUnsetCoordinate);
        return true;
    }
    D3DXVECTOR2 from;
    CSoldier* source = command.Target.kind == EID_SOLDIER && CMainCore::HasInstance() &&
                               CMainCore::GetInstance(true)->GetEntityManager() != nullptr
                           ? CMainCore::GetInstance(true)->GetEntityManager()->GetSoldier(command.Target.id)
                           : nullptr;
    // The source's present position is preferred, so the escape direction changes as the source
    // moves. The stored point serves when the source is not found; with neither, the fear ends.
    if (source != nullptr)
        from = D3DXVECTOR2(source->GetPosition().x, source->GetPosition().y);
    else if (HasPoint(command))
        from = command.Point;
    else
    {
        fleePoint = D3DXVECTOR2(kUnsetCoordinate, kUnsetCoordinate);
        return true;
    }
    fleePoint = from;
    const D3DXVECTOR3& own = GetPosition();
    D3DXVECTOR2 to;
    if (HasSecondPoint(command))
        to = D3DXVECTOR2(own.x + command.Direction.x, own.y + command.Direction.y);
    else
    {
        D3DXVECTOR2 away(own.x - from.x, own.y - from.y);
        const float length = std::sqrt(away.x * away.x + away.y * away.y);
        // Standing exactly on the source gives no direction, so the soldier runs along +y instead
        // of dividing by zero.
        away = length > 0.0f ? D3DXVECTOR2(away.x / length, away.y / length) : D3DXVECTOR2(0.0f, 1.0f);
        // From a source at (0, 0) a soldier at (30, 40) has direction (0.6, 0.8) and heads for
        // (90, 120). This is renewed each step, so the goal stays ahead of it.
        to = D3DXVECTOR2(own.x + away.x * kFleeDistance, own.y + away.y * kFleeDistance);
    }
    SetMoveAndFace(to, D3DXVECTOR2(0.0f, 0.0f));
    return false;
}

// Final stage of a cast. False means the skill has not been used yet and ExecuteCast will come
// back; true ends the command.
bool CSoldier::UseCommandSkill(const SBattleCommand& cast)
{
    C2Spell* spell = cast.SkillId != 0 ? FindSpell(cast.SkillId) : nullptr;
    if (spell == nullptr)
        return false;
    const C2Skill* skill = spell->GetSkill();
    if (skill != nullptr && !skill->instantCast)
    {
        // Skills that are not instant share the timing of ordinary strikes, so they wait for
        // CanStartStrike and set the time of the last strike.
        if (!CanStartStrike())
            return false;
        lastStrikeTime = BattleTimeMs();
    }
    const bool onOff = skill != nullptr && skill->activationType == ACTIVATION_ON_OFF;
    // A joined client only follows the cooldown and the on state. Powerups, deeds and magic are
    // handled below, where the local realm is.
    if (GetLocalRealmControl() == nullptr)
    {
        spell->StartCooldown();
        if (onOff)
            spell->SetOn(cast.CastFlag != 0);
        return true;
    }
    if (IsHero() && skill != nullptr)
    {
        spell->ResetPowerups();
        bool counted = false;
        for (int32_t i = 0; i < cast.Extras.GetCount(); ++i)
        {
            const int32_t type = static_cast<int32_t>(skill->GetPowerupType(cast.Extras[i]));
            // A count of -1 marks a powerup type that is not counted for this spell, so it is
            // passed over.
            if (spell->GetPowerupCount(type) != -1)
            {
                spell->CountPowerupUse(type);
                counted = true;
            }
        }
        if (counted)
            if (CRealmControl* realm = GetSharedRealmControl())
            {
                const CGameMessageRecord<20> record =
                    PackSoldierEventInt(3, static_cast<uint16_t>(id & 0xFFFF), 0, cast.Extras.GetCount(), 0);
                // Goes only to the users who own this unit, unlike the cooldown message, which is
                // sent to everyone.
                for (int32_t i = 0; i < realm->GetUsers().GetCount(); ++i)
                    if (realm->IsUserUnit(realm->GetUsers()[i], id))
                        realm->SendToUser(realm->GetUsers()[i], record.Data(), record.Size(), true, false, 0);
            }
    }
    if (aiController != nullptr)
        aiController->OnSpellCast(cast.SkillId);
    if (IsHero() && !(properties != nullptr && properties->iscompanion))
        if (CBadassManager* deeds = FindBadassManager())
            deeds->OnBadassEvent(id, kCommandsDeedSkillUsed, static_cast<int32_t>(cast.SkillId), 1);
    if (skill != nullptr && skill->activationType == ACTIVATION_ACTIVE)
    {
        const bool hasPoint = HasPoint(cast);
        if (cast.Target.id != 0 && cast.Target.kind != 0)
        {
            // OnCast can refuse. No magic is created then, yet the command still ends as used.
            if (spell->OnCast())
            {
                // The unset coordinate in x tells "no direction" apart from a real one. It stays
                // when the command has no point or the point is the caster's own position.
                D3DXVECTOR3 towards(3.4028235e38f, 0.0f, 0.0f);
                if (hasPoint)
                {
                    const D3DXVECTOR3& own = GetPosition();
                    D3DXVECTOR2 d(cast.Point.x - own.x, cast.Point.y - own.y);
                    const float length = std::sqrt(d.x * d.x + d.y * d.y);
                    if (length > 0.0f)
                        towards = D3DXVECTOR3(d.x / length, d.y / length, 0.0f);
                }
                spell->CreateMagic(cast.Target, towards);
            }
        }
        else if (hasPoint && spell->OnCast())
        {
            // The point is flat, so its height comes from the quad net, with the caster's own
            // height as the fallback.
            float height = GetPosition().z;
            if (CMainCore::HasInstance())
                if (const C2QuadNet* net = CMainCore::GetInstance(true)->GetQuadNet())
                    height = net->GetHeightAt(kAllSubNets, cast.Point.x, cast.Point.y);
            spell->CreateMagicAt(D3DXVECTOR3(cast.Point.x, cast.Point.y, height),
                                 D3DXVECTOR3(cast.Direction.x, cast.Direction.y, 0.0f));
        }
    }
    else if (onOff)
        spell->SetOn(cast.CastFlag != 0);
    return true;
}
