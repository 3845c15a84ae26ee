// The soldier's frame: whether it is simulated at all (far-away soldiers
// sleep), hidden soldiers coming out, its timers, and its movement speed.
#include "units/soldier/CSoldier.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/UnitMessageRecords.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// Decides how much of a soldier runs in a frame: a sleeper counts a timer down, an unappeared one
// waits or walks out, and an appeared one gets AI, command, movement and animation. UpdateFrame
// hands awake soldiers to UpdateActive, and when activationTimer runs out RunActivationCheck
// redraws it and may wake the soldier or put it to sleep. While a sleeper is listed its running
// timer lives in the list's slot, and LeaveSleepList must take it back before other code uses it.
// Activation timers are in milliseconds, flag and death timers in seconds.
constexpr int32_t kFreezeTimer = 0;
// The slots of deathTimers in use here are 0 for the freeze, 1 to 5 from DeathLookTimer and 6 for
// the decay, so a new look needs a number outside these.
constexpr int32_t kDecayTimer = 6;
constexpr int32_t kActivationStatistic = 5;

// The death-look timer of a death kind and its limit; -1 for kinds without one.
int32_t DeathLookTimer(int32_t deathKind, float& limit)
{
    // For a kind without a timer the limit is left untouched, so the caller may use it only when
    // the result is not negative.
    switch (deathKind)
    {
    case HALAL_LIGHTNING: limit = C2ConstArray::GetFloat(ConstId::SOLDIER_LIGHTNING_PORLADAS_LENGTH_SEC); return 1;
    case HALAL_FIRE: limit = C2ConstArray::GetFloat(ConstId::SOLDIER_BURNING_LENGTH_SEC); return 2;
    case HALAL_POISON: limit = C2ConstArray::GetFloat(ConstId::SOLDIER_POISON_GREEN_BURNING_LENGTH_SEC); return 3;
    case HALAL_ARCANE: limit = C2ConstArray::GetFloat(ConstId::SOLDIER_ARCANE_PORLADAS_LENGTH_SEC); return 4;
    case HALAL_POSSZANTAS: limit = C2ConstArray::GetFloat(ConstId::SOLDIER_POSSZANAS_LENGTH_SEC); return 5;
    default: return -1;
    }
}

// Height is left out, so a hero on a ledge above counts as near. Points 3 and 4 apart along the
// two axes give 5.
float Distance2D(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

// Returns true when the soldier's frame is finished here, and false when Update still has to run.
// It repeats the early exits of UpdateFrame, so a change to one must be made in the other.
bool CSoldier::SleepsThroughFrame(float ms)
{
    LeaveSleepList();
    // Only the cases in which Update ends before anything but the timer: an
    // awake soldier, a hero (by type or class) and a sleeper whose timer runs
    // out go through Update.
    if (activated || !plainFrame)
        return false;
    if (ms == 0.0f || timeStopped)
        return true;
    if (properties != nullptr && properties->ishero)
        return false;
    // Only the host counts a sleeper's timer down.
    const CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr || control->GetLocalRealm() == nullptr)
        return true;
    const float left = activationTimer - ms;
    // The timer is left as it was, because UpdateFrame subtracts the same ms itself. With 10 left
    // and a frame of 16, this sees -6 and stores nothing, and UpdateFrame then reaches -6 and runs
    // the check. Storing here would count the frame twice.
    if (left < 0.0f)
        return false;
    activationTimer = left;
    return true;
}

bool CSoldier::CanJoinSleepList(float ms)
{
    // SleepsThroughFrame's path that counts the timer down.
    if (activated || !plainFrame || ms == 0.0f || timeStopped)
        return false;
    // Heroes do not sleep, so they must stay out of the list.
    if (properties != nullptr && properties->ishero)
        return false;
    const CClientGameControl* control = CMainCore::FindGameControl();
    return control != nullptr && control->GetLocalRealm() != nullptr;
}

void CSoldier::JoinSleepList(float* timer, uint8_t* mark)
{
    // Hands back an earlier slot first, if there is one, so that its mark is cleared and its time
    // is the one copied into the new slot.
    LeaveSleepList();
    *timer = activationTimer;
    *mark = 1;
    // The raw pointers are kept until LeaveSleepList, so the slot and the mark must stay valid and
    // in place for that long. From here on activationTimer itself is out of date.
    sleepListTimer = timer;
    sleepListMark = mark;
}

// Called wherever activated changes or the appeared flag may have, so the player can follow who is
// awake. A soldier without a player has nobody to tell.
void CSoldier::NoteWakeState()
{
    if (player != nullptr)
        player->NoteWakeState(this);
}

void CSoldier::LeaveSleepList()
{
    // An unlisted soldier passes straight through, which is why so many methods can call this
    // first without asking.
    if (sleepListTimer == nullptr)
        return;
    // The list has been counting in its own slot. Without this copy the soldier would go on from
    // the time it had when it joined.
    activationTimer = *sleepListTimer;
    *sleepListMark = 0;
    sleepListTimer = nullptr;
    sleepListMark = nullptr;
}

void CSoldier::UpdateFrame(float ms)
{
    LeaveSleepList();
    // Known from the soldier's first frame on: a hero's UpdateFrame adds its own
    // steps even while its soldier part sleeps, so the battle frame passes
    // over sleepers of other classes only (SleepsThroughFrame).
    if (!plainFrameKnown)
    {
        // The class is tested here and not during construction, because while a base constructor
        // runs, dynamic_cast does not yet see the derived class and a hero would pass for a plain
        // soldier.
        plainFrame = dynamic_cast<CHero*>(this) == nullptr;
        plainFrameKnown = true;
    }
    // The flag and hero tests are read in place (both are final): most soldiers
    // of a level sleep, and a sleeper's frame is to cost little more than its
    // timer.
    if (ms == 0.0f || flags[SOLDIERFLAG_TIMESTOP].on)
        return;
    const bool hero = properties != nullptr && properties->ishero;
    if (!hero)
    {
        if (!activated)
        {
            // Only the host counts a sleeper's timer down.
            const CClientGameControl* control = CMainCore::FindGameControl();
            if (control == nullptr || control->GetLocalRealm() == nullptr)
                return;
            activationTimer -= ms;
            // Exactly zero still sleeps; the check runs once the timer is below it.
            if (activationTimer >= 0.0f)
                return;
            RunActivationCheck();
            if (!activated)
                return;
        }
        else
        {
            // An awake soldier may fall asleep in this call, and then the rest of its frame is
            // skipped.
            CheckActivation(ms);
            if (!activated)
                return;
        }
    }
    else if (!activated)
    {
        // A hero by type is woken directly, without the timer and without the message SetActivated
        // sends. The player is still told.
        activated = true;
        NoteWakeState();
    }
    UpdateActive(ms);
}

// Returns true while the soldier stays asleep in the list. It does not look at the timer, so the
// caller must have counted it out first.
bool CSoldier::UpdateListedSleeper(float ms, const SActivationContext& context)
{
    // Something earlier in the frame may have taken the soldier out of the list, for example a
    // flag change. It then gets an ordinary update.
    if (sleepListTimer == nullptr)
    {
        Update(ms);
        return false;
    }
    // The check draws the next timer, into the list while listed; waking
    // takes the soldier out.
    RunActivationCheck(context);
    if (!activated)
        return true;
    // A soldier that wakes is simulated in this same frame, as in UpdateFrame.
    UpdateActive(ms);
    return false;
}

void CSoldier::UpdateActive(float ms)
{
    const float seconds = ms / 1000.0f;
    hitAnimationCooldown -= seconds;
    // Runs before the flag tests below, so a state that ends in this frame no longer holds the
    // soldier back.
    UpdateFlagTimers(seconds);

    CEntityManager* entities = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetEntityManager() : nullptr;
    for (auto it = recentAttackers.begin(); it != recentAttackers.end();)
    {
        it->second -= seconds;
        // Attackers are kept by id and looked up anew, so one that has been removed is found
        // missing and dropped. An entry also goes when its time is up or the attacker is dead.
        CSoldier* attacker = entities != nullptr ? entities->GetSoldier(it->first) : nullptr;
        if (it->second <= 0.0f || attacker == nullptr || !attacker->IsAlive())
            it = recentAttackers.Erase(typename decltype(recentAttackers)::const_iterator(it));
        else
            ++it;
    }

    // Until it has appeared, a soldier gets no AI, commands or death looks; UpdateUnappeared does
    // its whole frame.
    if (!HasSoldierFlag(SOLDIERFLAG_HASAPPEARED))
    {
        UpdateUnappeared(ms, seconds);
        return;
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (aiController != nullptr && battle != nullptr && battle->IsAIRunning() &&
        !HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE))
    {
        // The soldier the selector controls is not driven by its AI as well, or the two would give
        // it competing orders.
        C2Selector* selector = C2Selector::GetInstance();
        if (selector == nullptr || selector->GetControlledSoldierId() != id)
            aiController->Update(seconds);
    }
    UpdateRegeneration(ms);
    if (timedLabel != nullptr)
    {
        timedLabel->milliseconds -= ms;
        if (timedLabel->milliseconds <= 0.0f)
        {
            // The soldier owns the label; the pointer is cleared so that the next frame does not
            // touch freed memory.
            delete timedLabel;
            timedLabel = nullptr;
        }
    }
    // A level and not a plain clock: it rises while frozen up to the limit and falls back to 0
    // after. If the limit were 2, three seconds of freeze would hold it at 2, and thawing would
    // take two more.
    float& freeze = deathTimers[kFreezeTimer];
    if (HasSoldierFlag(SOLDIERFLAG_FREEZE))
        freeze = std::min(freeze + seconds, C2ConstArray::GetFloat(ConstId::SOLDIER_FREEZE_LENGTH_SEC));
    else
        freeze = std::max(freeze - seconds, 0.0f);

    if (alive)
    {
        UpdateCommand(ms);
        UpdateMovement(seconds);
        UpdateHero(ms);
        UpdateAnimation(ms);
        UpdateServiceMarkers();
        return;
    }
    UpdateDeadLooks(seconds);
    // A frozen or hidden body keeps its pose, as its animation does not advance.
    if (!HasSoldierFlag(SOLDIERFLAG_FREEZE) && !HasSoldierFlag(SOLDIERFLAG_INVISIBLE))
        CAnimActor::Update(ms);
}

void CSoldier::UpdateDeadLooks(float seconds)
{
    float limit = 0.0f;
    const int32_t timer = DeathLookTimer(deathKind, limit);
    // A death kind with its own look runs just that timer. The decay timer is for the other kinds,
    // and one timer covers both the delay and the decay: a delay of 5 and a length of 3 would stop
    // it at 8.
    if (timer >= 0)
        deathTimers[timer] = std::min(deathTimers[timer] + seconds, limit);
    else if (HasSoldierFlag(SOLDIERFLAG_DESTROYAFTERDEATH) && !HasSoldierFlag(SOLDIERFLAG_CHICKEN))
        deathTimers[kDecayTimer] =
            std::min(deathTimers[kDecayTimer] + seconds, C2ConstArray::GetFloat(ConstId::SOLDIER_CORPSE_DECAY_DELAY_SEC) +
                                                           C2ConstArray::GetFloat(ConstId::SOLDIER_CORPSE_DECAY_LENGTH_SEC));
    // This flag keeps a dead soldier moving, so movement runs here although the living branch is
    // skipped. The animation step takes milliseconds, hence the factor.
    if (HasSoldierFlag(SOLDIERFLAG_CHICKEN))
    {
        UpdateMovement(seconds);
        ChooseMoveAnimation(seconds * 1000.0f);
    }
}

void CSoldier::UpdateUnappeared(float ms, float seconds)
{
    const bool host = GetLocalRealmControl() != nullptr;
    // Applies to soldiers hidden without expiry. One hidden for a set time comes out when
    // UpdateFlagTimers clears the flag, not through the range check.
    if (host && HasSoldierFlag(SOLDIERFLAG_INVISIBLE) && flags[SOLDIERFLAG_INVISIBLE].time == -1.0f &&
        !HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE))
    {
        // The activation timer also paces this check, so the heroes' distances are measured about
        // once a second and not in every frame.
        activationTimer -= ms;
        if (activationTimer < 0.0f)
        {
            C2RandomGenerator* random = CMainCore::GetInstance(true)->GetRandomGenerator();
            activationTimer = random != nullptr ? random->RandFloatRange(RG_BATTLE_SYSTEM, 800.0f, 1200.0f) : 1000.0f;
            // Clearing the flag runs StartAppear through OnStateEvent, so the code below already
            // finds the soldier visible and may find its appear animation started.
            if (CheckAppear())
                SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, false);
        }
    }
    // A soldier still hidden waits for its turn to come out; it does not appear by itself.
    if (HasSoldierFlag(SOLDIERFLAG_INVISIBLE))
    {
        UpdateRegeneration(ms);
        return;
    }
    if (!HasSoldierFlag(SOLDIERFLAG_INVISIBLE) && !IsPending())
    {
        C2QuadNet* net = CMainCore::FindQuadNet();
        const D3DXVECTOR2 at(GetPosition().x, GetPosition().y);
        // A soldier spawned where its kind cannot stand (a lair gate, inside a
        // wall) walks out along its facing before it appears; on open ground it
        // appears where it stands.
        if (net != nullptr && net->IsBlockedAt(at, static_cast<uint32_t>(GetObstacleType())))
        {
            UpdateMoveAnimSpeed();
            // The host alone picks the direction; the movement and animation below run on the
            // other machines too.
            if (host)
            {
                // The walk out goes along the facing.
                const D3DXVECTOR3& facing = GetDirection();
                D3DXVECTOR2 along(facing.x, facing.y);
                const float length = std::sqrt(along.x * along.x + along.y * along.y);
                // The direction is brought to length 1, so (3, 4) becomes (0.6, 0.8). A facing
                // without a flat part would divide by zero and gives no move order.
                if (length > 0.0f)
                    DirectMove(D3DXVECTOR2(along.x / length, along.y / length));
            }
            UpdateMovement(seconds);
            UpdateAnimation(ms);
            UpdateRegeneration(ms);
            // The soldier stays unappeared and comes back here in the following frames until it
            // stands on ground its kind can use.
            return;
        }
    }
    if (GetCurrentType() == ANIM_APPEAR && IsReturnPending())
    {
        CAnimActor::Update(ms);
        const D3DXVECTOR3& to = GetDestination();
        // The clip's first event marks when the soldier may start to move. With an event at frame
        // 12 it stands still through frame 11; a clip without events lets it move at once.
        const bool pastFirstEvent = m_CurrentClip.aEvents.GetCount() == 0 || GetFrame() >= static_cast<float>(m_CurrentClip.aEvents[0]);
        if (Distance2D(GetPosition(), to) >= 1.0f && pastFirstEvent)
        {
            SetMoveSpeed(GetMovementSpeed(false));
            MoveStep(seconds);
        }
    }
    else if (host)
    {
        // Reached when the appear animation is over or none was played. The soldier is stopped
        // before the flag is set, because setting it makes the AI think again and may bring new
        // orders.
        Stop();
        SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, true, -1.0f, false);
    }
    UpdateRegeneration(ms);
}

// For awake soldiers, using the same timer as for sleepers. Without a local realm the soldier
// stays as it is.
void CSoldier::CheckActivation(float ms)
{
    if (GetLocalRealmControl() == nullptr)
        return;
    activationTimer -= ms;
    if (activationTimer >= 0.0f)
        return;
    RunActivationCheck();
}

CSoldier::SActivationContext CSoldier::GetActivationContext()
{
    // Gathers what is the same for all soldiers, so that a run of checks can share one context and
    // not look it up for each.
    SActivationContext context;
    context.random = CMainCore::GetInstance(true)->GetRandomGenerator();
    context.battle = CMainCore::FindBattleCore();
    if (context.battle != nullptr)
        context.human = context.battle->GetHumanPlayer();
    context.wakeRange = C2ConstArray::GetFloat(ConstId::SIGHT_RANGE);
    // A game nobody else shares wakes its soldiers from twice as far.
    if (GetSharedRealmControl() == nullptr)
        context.wakeRange *= 2.0f;
    return context;
}

void CSoldier::RunActivationCheck(const SActivationContext& context)
{
    // Drawn anew before the outcome is known, so the next check is set whether or not the state
    // changes. The random span keeps soldiers from all checking in the same frame.
    activationTimer =
        context.random != nullptr ? context.random->RandFloatRange(RG_BATTLE_SYSTEM, 800.0f, 1200.0f) : 1000.0f;
    // The list's slot needs the new time too: LeaveSleepList copies the slot back, so waking would
    // otherwise bring the expired time back over this draw.
    if (sleepListTimer != nullptr)
        *sleepListTimer = activationTimer;

    bool near = context.battle != nullptr && context.battle->IsAlwaysActive(id);
    // Distance is measured to the human player's heroes alone, and one within range is enough.
    if (!near && player != nullptr && context.human != nullptr)
        for (CSoldier* hero : context.human->GetHeroes())
            if (hero != nullptr && hero->IsHero() && Distance2D(hero->GetPosition(), GetPosition()) < context.wakeRange)
            {
                near = true;
                break;
            }
    if (!activated)
    {
        // A busy AI wakes the soldier even with no hero near.
        if (near || (aiController != nullptr && !aiController->IsIdle()))
            SetActivated(true);
        return;
    }
    const bool busy = command.Kind == SBattleCommand::KIND_ATTACK || command.Kind == SBattleCommand::KIND_CAST;
    // Falling asleep needs all of these at once: nobody near, no attack or cast under way, and an
    // idle AI. A soldier without an AI counts as idle.
    if (!near && !busy && (aiController == nullptr || aiController->IsIdle()))
        SetActivated(false);
}

void CSoldier::SetActivated(bool on)
{
    // Comes before the test for a change, so a listed soldier leaves the list even when the state
    // stays the same.
    LeaveSleepList();
    if (activated == on)
        return;
    activated = on;
    NoteWakeState();
    CRealmControl* realm = GetLocalRealmControl();
    if (realm == nullptr)
        return;
    if (on)
    {
        // Waking sends the position and the facing along, so the receivers get the soldier's place
        // together with its new state.
        SGCM_SoldierActivate message;
        message.m_SoldierId = static_cast<uint16_t>(id & 0xFFFF);
        message.m_Position = D3DXVECTOR2(GetPosition().x, GetPosition().y);
        message.m_Direction = D3DXVECTOR2(GetDirection().x, GetDirection().y);
        const auto record = message.ToRecord();
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, 0, 0);
    }
    else
    {
        // Falling asleep is sent as a change of the activation statistic to 0, without a position.
        CGameMessageRecord<24> record(EGCM_SOLDIER_STAT_CHANGED);
        record.Put<4>(static_cast<int32_t>(CClientGameControl::GetGameControlTime()));
        record.Put<8>(static_cast<uint16_t>(id & 0xFFFF));
        record.Put<12>(kActivationStatistic);
        record.Put<16>(0.0f);
        record.Put<20>(static_cast<uint8_t>(0));
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, 0, 0);
    }
}

bool CSoldier::CheckAppear()
{
    const float setting = soldierProperties != nullptr ? soldierProperties->appearrange : 0.0f;
    // A negative range keeps the soldier hidden however near a hero comes. Zero, or missing
    // properties, means the default range.
    if (setting < 0.0f)
        return false;
    const float range = setting == 0.0f ? C2ConstArray::GetFloat(ConstId::SOLDIER_APPEAR_RANGE_DEFAULT) : setting;
    return IsEnemyHeroWithin(range);
}

// Looks at the heroes of every enemy player, unlike the activation check, which asks for the human
// player's. A hero exactly at the range is still outside.
bool CSoldier::IsEnemyHeroWithin(float range)
{
    if (player == nullptr)
        return false;
    for (int32_t i = 0; i < player->GetEnemyCount(); ++i)
        if (CPlayer* enemy = player->GetEnemy(i))
            for (CSoldier* hero : enemy->GetHeroes())
                if (hero != nullptr && hero->IsHero() && Distance2D(hero->GetPosition(), GetPosition()) < range)
                    return true;
    return false;
}

bool CSoldier::StartAppear()
{
    LeaveSleepList();
    // Set directly, so coming out sends no activation message.
    activated = true;
    NoteWakeState();
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->SetSightTime(id, static_cast<float>(C2ConstArray::GetInt(ConstId::DEFAULT_FORGET_ENEMY_TIME_MSEC)));
    bool started = false;
    if (HasAnimation(ANIM_APPEAR))
    {
        // Idle is set first and the appear animation is played over it. UpdateUnappeared takes the
        // entrance as running while that action still has its return pending.
        PlayAnimation(ANIM_IDLE, 0, -1, false);
        // Without a named appear animation the variant is -1, which leaves the choice to the
        // player of the animation.
        const int32_t variant = appearAnimation.GetLength() > 0 ? FindAnimation(ANIM_APPEAR, appearAnimation) : -1;
        started = PlayActionAnimation(ANIM_APPEAR, 0, false, 0.0f, false, variant);
    }
    if (aiController != nullptr)
        aiController->OnAppeared();
    return started;
}

void CSoldier::SetCatchUpSpeed(float factor)
{
    // Compared with the last accepted factor, so small steps add up: from 1.0, a call with 1.05 is
    // ignored and a later 1.12 is taken. This also keeps tiny changes from being sent.
    if (std::fabs(factor - catchUpSpeed) < 0.1f)
        return;
    catchUpSpeed = factor;
    if (CRealmControl* realm = GetLocalRealmControl())
    {
        SGCM_SoldierCatchUpSpeed message;
        message.m_SoldierId = static_cast<uint16_t>(id & 0xFFFF);
        message.m_Factor = factor;
        const auto record = message.ToRecord();
        realm->SendToAllUsers(record.Data(), record.Size(), false, 0, false, 0, 0);
    }
}

void CSoldier::UpdateMovement(float seconds)
{
    // A thrown soldier neither walks nor follows an attachment here.
    if (HasSoldierFlag(SOLDIERFLAG_THROWING))
        return;
    UpdateMoveAnimSpeed();
    CMovingUnitActor::Update(seconds);
    // Comes after the movement, so an attached unit ends the frame at its bone, wherever its own
    // step took it.
    UpdateAttachment();
}

// Just records the link; the unit is first placed by the next UpdateAttachment. An empty holder
// leaves it unattached.
void CSoldier::AttachTo(const SIDHolder& actor, int32_t bone, const D3DXVECTOR3& offset)
{
    attachActor = actor;
    attachBone = bone;
    attachOffset = offset;
    attachKind = actor.kind != EID_NONE ? 1 : 0;
}

void CSoldier::Detach()
{
    attachActor = SIDHolder();
    attachBone = -1;
    attachOffset = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    attachKind = 0;
}

void CSoldier::UpdateAttachment()
{
    if (attachKind == 0)
        return;
    // The actor is looked up in each frame and no pointer to it is kept, so its removal shows as a
    // missing actor.
    auto* actor = dynamic_cast<CAnimActor*>(CActor::FindActor(attachActor));
    D3DXMATRIX bone;
    // An attachment whose actor or bone is gone lets the unit go where it is.
    if (actor == nullptr || actor == this || !actor->GetBoneWorldMatrix(attachBone, bone))
    {
        Detach();
        return;
    }
    D3DXVECTOR3 placed;
    // The offset is given in the bone's space, so the unit turns and moves with the bone.
    D3DXVec3TransformCoord(&placed, &attachOffset, &bone);
    // A degenerate bone matrix can give infinite or undefined coordinates. The link is dropped
    // before they reach the position.
    if (!std::isfinite(placed.x) || !std::isfinite(placed.y) || !std::isfinite(placed.z))
    {
        Detach();
        return;
    }
    SetPosition(placed);
}

void CSoldier::UpdateMoveAnimSpeed()
{
    float raw = GetMovementSpeed(true);
    float speed = GetMovementSpeed(false);
    if (aiController != nullptr)
    {
        // Both speeds go through the AI's change, so the ratio below compares values treated
        // alike.
        aiController->ModifyMoveSpeed(raw);
        aiController->ModifyMoveSpeed(speed);
    }
    // The trot counts as covering twice the ground, which halves its playing rate at the same
    // speed.
    if (GetCurrentType() == ANIM_TROT)
        raw *= 2.0f;
    float base = 0.0f;
    if (soldierProperties != nullptr)
        base = HasSoldierFlag(SOLDIERFLAG_CHARGE) ? soldierProperties->runspeed : soldierProperties->movementspeed;
    // However strongly slowed, the soldier keeps a tenth of its base speed: a base of 5 gives at
    // least 0.5. Without soldier properties the floor is 0.
    speed = std::max(speed, base / 10.0f);
    SetMoveSpeed(speed);
    // Fits the walk animation to the real speed: 6 against a raw 4 gives 1.5, and in a trot, with
    // the raw value doubled to 8, 0.75. A raw speed of 0 gives 0 and avoids the division.
    walkAnimationRatio = raw != 0.0f ? speed / raw : 0.0f;
}
