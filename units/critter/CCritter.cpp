/*
 * Runs a critter frame by frame and through its death. Where the local realm control exists, a
 * frame first tests for trampling and then lets the AI steer; on every machine it then sets the
 * speed, moves the critter, picks an animation from the measured movement and advances it. Death
 * happens once: from then on a frame advances only the animation, until ResetState makes the
 * critter alive again. Changes of the walk flag and deaths are sent to other users, with critters
 * named by 16-bit ids.
 */
#include "units/critter/CCritter.h"

#include "ai/CCritterAI.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/CBadassManager.h"
#include "skills/EffectPlayback.h"
#include "units/battleworld/CWorld.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cmath>

namespace
{
// The heroic-deed event of a critter kill.
constexpr int32_t kCritterDeedKill = 1;
// Only heroes at this measured speed or below trample.
constexpr float kCritterTrampleMaxSpeed = 10.0f;
// The critter counts as moving above this measured speed.
constexpr float kCritterMovingSpeed = 0.03f;
// A centre more than this above the position (type 63 carries the critter away) is out of reach.
constexpr float kCritterOutOfReachHeight = 50.0f;
// A bird's burst: the near-ground effect below this centre height.
constexpr float kCritterLowBirdHeight = 10.0f;
// Converts animation ticks to seconds, 5000 ticks making one second: frame 2500 lies at 0.5.
constexpr float kCritterSecondsPerTick = 0.0002f;

const A2Array<D3DXVECTOR2>& CritterNoWaypoints()
{
    // Static, so that the waypoint getters can return a reference even when there is no AI.
    static const A2Array<D3DXVECTOR2> empty;
    return empty;
}
} // namespace

CCritter::CCritter(CCritterProperties* critterProperties, int32_t kind)
    : CMovingUnitActor(critterProperties != nullptr ? critterProperties->unit : nullptr, kind),
      m_CritterProperties(critterProperties)
{
    CCritter::ResetState();
    if (m_CritterProperties != nullptr)
        moveSpeed = m_CritterProperties->movementspeed;
}

// Without properties the critter cannot be attacked or trampled, walks straight, and UpdateSpeed
// leaves its speed alone.
CCritter::CCritter(int32_t kind) : CMovingUnitActor(kind)
{
    CCritter::ResetState();
}

CCritter::~CCritter()
{
    delete m_AI;
    m_AI = nullptr;
}

void CCritter::ResetState()
{
    CUnitActor::ResetState();
    CMovingUnitActor::ResetState();
    m_Alive = true;
    // Stays false until OnModelSet finds a walk animation; until then the walk flag affects
    // neither speed nor animation.
    m_HasWalkAnimation = false;
    m_KillerId = 0;
}

void CCritter::Init()
{
    CUnitActor::Init();
    CMovingUnitActor::Init();
}

void CCritter::Activate()
{
    CMovingUnitActor::Init();
}

bool CCritter::IsAttackable()
{
    if (!m_Alive || m_CritterProperties == nullptr || !m_CritterProperties->canbekilled)
        return false;
    // While the special animation plays the critter cannot be attacked, whatever its type allows.
    if (GetCurrentType() == ANIM_SPECIAL)
        return false;
    if (GetCurrentType() == ANIM_FALL_DUAL_WIELD)
    {
        // The drawn body can be far from the unit's position in this animation, so its height
        // decides: a centre at 60 over a position at 5 is 55 away and out of reach, while exactly
        // 50 can still be hit.
        const D3DXVECTOR3 centre = GetAnimBoxCentre();
        if (std::fabs(centre.z - GetPosition().z) > kCritterOutOfReachHeight)
            return false;
    }
    return true;
}

void CCritter::OnModelSet()
{
    CAnimActor::OnModelSet();
    if (HasAnimation(ANIM_WALK))
        m_HasWalkAnimation = true;
}

bool CCritter::MovesStraight()
{
    return m_CritterProperties == nullptr || !m_CritterProperties->avoidobstacles;
}

void CCritter::CreateAI()
{
    // The pointer is cleared before the new AI is built, so that code reached through this unit
    // meanwhile sees no AI and not a deleted one.
    delete m_AI;
    m_AI = nullptr;
    m_AI = CreateCritterAIForUnit(this);
}

const A2Array<D3DXVECTOR2>& CCritter::GetWaypointPositions()
{
    return m_AI != nullptr ? m_AI->GetRoute() : CritterNoWaypoints();
}

const A2Array<D3DXVECTOR2>& CCritter::GetWaypointOrientations()
{
    return m_AI != nullptr ? m_AI->GetRouteFacing() : CritterNoWaypoints();
}

void CCritter::UpdateSpeed()
{
    if (m_CritterProperties == nullptr)
        return;
    // Walking needs both the flag and the animation. UpdateAnimation tests the same pair, and the
    // two must agree or the feet would not match the speed.
    moveSpeed = m_HasWalkAnimation && m_EventFlag ? m_CritterProperties->walkingspeed
                                                  : m_CritterProperties->movementspeed;
}

void CCritter::Update(float dt)
{
    // A frame of no length does nothing at all, not even the test for trampling.
    if (dt == 0.0f)
        return;
    if (!m_Alive)
    {
        // A dead critter neither thinks nor moves, but its death animation has to play on. The
        // animation takes milliseconds: 0.04 seconds become 40.
        CAnimActor::Update(dt * 1000.0f);
        return;
    }
    if (GetLocalRealmControl() != nullptr)
    {
        // The frame ends after a trampling, because Die has already started the death animation
        // and UpdateAnimation below would choose another over it.
        if (m_CritterProperties != nullptr && m_CritterProperties->canbetrampled && TryTrample())
            return;
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        if (m_AI != nullptr && battle != nullptr && battle->IsAIRunning())
            m_AI->Update(dt);
    }
    // The order matters: the move uses the speed set here, and UpdateAnimation reads the speed
    // measured from the movement.
    UpdateSpeed();
    CMovingUnitActor::Update(dt);
    UpdateAnimation();
    CAnimActor::Update(dt * 1000.0f);
}

bool CCritter::TryTrample()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CPlacementChecker* checker = battle != nullptr ? battle->GetPlacementChecker() : nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (checker == nullptr || entities == nullptr)
        return false;
    // Kept between frames: a trampled kind asks every frame, and the list's room stays.
    thread_local A2Array<SIDHolder> near;
    checker->GetUnitsNearDefault(this, near);
    const D3DXVECTOR3& at = GetPosition();
    // The range is a square and is compared with the squared distance, which saves the root: a
    // hero 3 and 4 units away gives 25. Height plays no part.
    const float range = C2ConstArray::GetFloat(ConstId::CRITTER_TRAMPLE_RANGE_SQ);
    for (const SIDHolder& holder : near)
    {
        // Holders that are not living heroes are passed over, and so are companions.
        CSoldier* soldier = entities->GetSoldier(holder.id);
        if (soldier == nullptr || !soldier->IsAlive() || !soldier->IsHero())
            continue;
        const CUnitProperties* unit = soldier->GetUnitProperties();
        if ((unit != nullptr && unit->iscompanion) || soldier->GetMeasuredSpeed() > kCritterTrampleMaxSpeed)
            continue;
        const D3DXVECTOR3& p = soldier->GetPosition();
        const float dx = p.x - at.x;
        const float dy = p.y - at.y;
        // A critter without a death animation is never trampled, however close the hero comes.
        if (dx * dx + dy * dy < range && HasAnimation(ANIM_DEATH))
        {
            // Killer 0 means that no unit is named as the killer.
            Die(0);
            return true;
        }
    }
    return false;
}

bool CCritter::TrotRunning(int32_t eventIndex)
{
    if (GetCurrentType() != ANIM_TROT)
        return false;
    // A trot without that event time counts as run out.
    if (m_CurrentClip.aEvents.GetCount() < 2)
        return false;
    // At frame 1500 the trot is 0.3 seconds in, so with an event at 0.4 it is still running. Both
    // indices need a clip with two events; with one event even index 0 counts as run out.
    return GetFrame() * kCritterSecondsPerTick < GetEventTime(eventIndex);
}

void CCritter::UpdateAnimation()
{
    if (IsPending())
        return;
    const bool moving = GetMeasuredSpeed() > kCritterMovingSpeed;
    // A standing critter lets its trot run to event 0 before it idles. A moving one walks if it
    // can and is told to; otherwise it trots until event 1 has passed or while the straight run is
    // long enough, and runs in the remaining cases.
    E2AnimationType base = ANIM_IDLE;
    if (!moving)
        base = TrotRunning(0) ? ANIM_TROT : ANIM_IDLE;
    else if (m_HasWalkAnimation && m_EventFlag)
        base = ANIM_WALK;
    else if (TrotRunning(1) ||
             GetStraightRunLength() >= C2ConstArray::GetFloat(ConstId::BATTLE_SOLDIER_TROT_VS_RUN_DISTANCE))
        base = ANIM_TROT;
    else
        base = ANIM_RUN;

    E2AnimationType found = ANIM_NONE;
    const E2AnimationType chosen = SelectAnimation(base);
    if (HasAnimation(chosen))
        found = chosen;
    else
    {
        // The fallback goes from the wanted animation to run or idle, depending on whether the
        // wanted one is a movement, and then to plain idle. A critter without a trot thus runs,
        // and one without a run either stands idle as it moves.
        const E2AnimationType second = SelectAnimation(IsMoveAnimation(base) ? ANIM_RUN : ANIM_IDLE);
        if (HasAnimation(second))
            found = second;
        else if (HasAnimation(ANIM_IDLE))
            found = ANIM_IDLE;
    }
    // With none of these in the model, whatever plays now is left alone.
    if (found == ANIM_NONE)
        return;
    // An idle does not cut off the special attack idle.
    if (IsIdleAnimation(found) && GetCurrentType() == ANIM_ATTACKIDLE_SPEC)
        return;
    // The first listed idle name chooses the clip only on entering idle from another type; once
    // idle is playing, -1 is passed instead.
    if (IsIdleAnimation(found) && !m_IdleAnimationNames.IsEmpty() && GetCurrentType() != ANIM_IDLE)
        PlayAnimation(found, 0, FindAnimation(found, m_IdleAnimationNames[0]), true);
    else
        PlayAnimation(found, 0, -1, true);
}

// Only idle is ever exchanged, for the attack idle of an alert AI. The result may still be an
// animation the model lacks, so the caller has to test it.
E2AnimationType CCritter::SelectAnimation(E2AnimationType base)
{
    E2AnimationType chosen = base;
    if (base == ANIM_IDLE && m_AI != nullptr && m_AI->GetState() == CCritterAI::kStateAlert)
        chosen = ANIM_ATTACKIDLE;
    if (!HasAnimation(chosen))
        chosen = base;
    return chosen;
}

void CCritter::SetEventFlag(bool on)
{
    // Setting the same value again sends nothing, so callers may repeat it freely.
    if (m_EventFlag == on)
        return;
    m_EventFlag = on;
    if (CRealmControl* realm = GetLocalRealmControl())
    {
        // A receiver finds the critter by the low 16 bits: a larger id would name another.
        if (id > 0xFFFFu)
            return;
        // Event 2 carries the flag as 1 or 0 and goes only to users in range, unlike a death,
        // which is not limited by distance.
        const auto record = PackCritterEvent(2, static_cast<uint16_t>(id), on ? 1 : 0);
        const D3DXVECTOR3& at = GetPosition();
        realm->SendToUsersInRange(record.Data(), record.Size(), D3DXVECTOR2(at.x, at.y), true, 0);
    }
}

void CCritter::Die(uint32_t killerId)
{
    // The first death counts; a later call changes neither the killer nor the effects.
    if (!m_Alive)
        return;
    directMoveDirection = D3DXVECTOR2(0.0f, 0.0f);
    moveSpeed = 0.0f;
    StopLoopSounds();
    m_Alive = false;
    m_KillerId = killerId;

    // A critter without properties is treated as kind 3, which always plays the death animation if
    // the model has one.
    const int32_t effectKind =
        m_CritterProperties != nullptr ? static_cast<int32_t>(m_CritterProperties->critterdeatheffecttype) : 3;
    if (HasAnimation(ANIM_DEATH))
    {
        bool animated = effectKind == 3;
        if (!animated)
        {
            int32_t chance = m_CritterProperties != nullptr ? m_CritterProperties->deathanimchance : -1;
            if (chance < 0)
                chance = C2ConstArray::GetInt(ConstId::CRITTER_DEATH_ANIM_CHANCE);
            CMainCore* core = CMainCore::FindInstance();
            C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
            // The animation plays when the draw is below the chance: with 30, a draw of 29
            // animates and 30 does not. Chance 0 never animates, and a negative one has been
            // replaced by the general constant. Without a generator the draw is 0, so any positive
            // chance animates.
            const int32_t draw = random != nullptr ? random->RandIntRange(RG_BATTLE_SYSTEM, 0, 100) : 0;
            animated = draw < chance;
        }
        if (animated)
        {
            PlayActionAnimation(ANIM_DEATH, 1, true, 0.0f, false, -1);
            // Other machines must learn of this death too, or they keep the critter alive.
            SendDeath(killerId);
            return;
        }
    }

    // Reached when the model has no death animation or the draw went against it; a sound and an
    // effect then stand in for it.
    m_DiedWithoutAnimation = true;

    if (properties != nullptr)
    {
        // The first name that is not empty wins: sound type, then model type, then the unit's own
        // name. Crow becomes crow_death, in lower case before hashing so that the spelling in the
        // data does not matter.
        C2String soundName = properties->forcesoundtype.GetLength() > 0   ? properties->forcesoundtype
                             : properties->forcemodeltype.GetLength() > 0 ? properties->forcemodeltype
                                                                     : properties->name;
        soundName.MakeLower();
        soundName += u"_death";
        PlaySound(HashName(soundName.GetBuffer()), false, false, 0, true);
    }

    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr;
    if (world != nullptr && effectKind != 3)
    {
        // Kind 1 takes effect 7 near the ground and 6 higher up, kind 2 takes 9 and 8, and other
        // kinds except 3 take 5. A centre at height 4 is near the ground; an unknown centre counts
        // as high.
        int32_t preloaded = 5;
        if (effectKind == 1 || effectKind == 2)
        {
            const D3DXVECTOR3 centre = GetAnimBoxCentre();
            const bool known = centre.x != 3.4028235e38f;
            const bool low = known && centre.z < kCritterLowBirdHeight;
            preloaded = effectKind == 1 ? (low ? 7 : 6) : (low ? 9 : 8);
        }
        PlayEffectAtPosition(world->GetPreloadedEffect(preloaded), GetModelId(), static_cast<int32_t>(id), -2, false,
                             false, true);
    }

    if (battle != nullptr)
        if (CBadassManager* deeds = battle->GetBadassManager())
            deeds->OnBadassEvent(killerId, kCritterDeedKill, static_cast<int32_t>(id), 1);

    SendDeath(killerId);
}

void CCritter::SendDeath(uint32_t killerId)
{
    CRealmControl* realm = GetSharedRealmControl();
    if (realm == nullptr || id > 0xFFFFu)
        return;
    // A killer beyond 16 bits would credit another unit: nobody gets the credit.
    const uint16_t killer = killerId > 0xFFFFu ? 0 : static_cast<uint16_t>(killerId);
    // Event 0 is the death. Simply cut to 16 bits, killer 70000 would arrive as 4464.
    const auto record = PackCritterEvent(0, static_cast<uint16_t>(id), killer);
    realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, 4, 0);
}
