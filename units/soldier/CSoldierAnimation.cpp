// The soldier's animation choice each frame, the permissions to move and
// turn, hit sounds and blood, and throws.
#include "units/soldier/CSoldier.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "audio/CAudioManager.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamelogic/battle/CThrowingManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/EffectPlayback.h"
#include "units/battleworld/CWorld.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace
{
// OnHitTaken posts this with the attacker's id in the upper 32 bits and the struck soldier's own
// id in the lower ones.
constexpr E2Event kHitEvent = static_cast<E2Event>(12);

// Requests that ResolveAnimation may swap for ANIM_ATTACK_NORMAL when the model lacks them.
// ANIM_ATTACK_HUGE is not in the set, so it is not replaced this way.
bool IsAttackRequest(E2AnimationType type)
{
    return type == ANIM_ATTACK_LEFT || type == ANIM_ATTACK_RIGHT || type == ANIM_ATTACK_RIGHT_BIG ||
           type == ANIM_ATTACK_LEFT_BIG || type == ANIM_SHOOT_PISTOL_LEFT || type == ANIM_SHOOT_PISTOL_RIGHT ||
           type == ANIM_SHOOT_RIFLE;
}
} // namespace

// Rewrites type and variant in place to something the model can play. The result may still be an
// animation the soldier lacks, so a caller that cares checks HasAnimation again, as
// ChooseMoveAnimation does.
void CSoldier::ResolveAnimation(E2AnimationType& type, int32_t& variant)
{
    // A second round comes about only when a missing fall was turned into a death, and that round
    // returns whichever way its test goes. The bound is just a ceiling.
    for (int32_t round = 0; round < 4; ++round)
    {
        int32_t kindOut = type;
        int32_t indexOut = variant;
        // The AI goes first and works on copies, so whatever it writes counts only if it returns
        // true. Its answer is taken without a HasAnimation check.
        if (aiController != nullptr && aiController->ResolveAnimation(kindOut, indexOut))
        {
            type = static_cast<E2AnimationType>(kindOut);
            variant = indexOut;
            return;
        }
        const E2AnimationType asked = type;
        const int32_t askedVariant = variant;
        // A variant number belongs to the type it was asked for. It is dropped to -1 for a
        // substitute and put back below when the type stayed the same.
        variant = -1;
        // The weapon sets of heroes come with the hero; everyone else plays the plain set.
        if (type == ANIM_IDLE && HasSoldierFlag(SOLDIERFLAG_AGGRESSIVE))
            type = ANIM_ATTACKIDLE;
        else if (IsAttackRequest(type) && !HasAnimation(type))
            type = ANIM_ATTACK_NORMAL;
        if (type == asked)
            variant = askedVariant;
        if (HasAnimation(type))
            return;
        // The substitute is missing too, so the request is restored. An aggressive soldier without
        // ANIM_ATTACKIDLE, for example, ends on plain ANIM_IDLE with the variant it was asked for.
        type = asked;
        variant = askedVariant;
        if (HasAnimation(type) || type != ANIM_FALL)
            return;
        type = ANIM_DEATH;
    }
}

// Resolves first, then hands over to the base class. Code that has already resolved its type calls
// CAnimActor::PlayAnimation directly, as ChooseMoveAnimation does, so the substitution does not
// run twice.
void CSoldier::PlayAnimation(E2AnimationType type, uint8_t pendingMark, int32_t variant, bool refuseIfHeld)
{
    ResolveAnimation(type, variant);
    CAnimActor::PlayAnimation(type, pendingMark, variant, refuseIfHeld);
}

bool CSoldier::PlayActionAnimation(E2AnimationType type, uint8_t pendingMark, bool holdAtEnd, float delay,
                                   bool refuseIfHeld, int32_t variant)
{
    // An action during a charge keeps the charge's variant.
    if (GetCurrentType() == ANIM_CHARGE)
        variant = GetCurrentVariant();
    ResolveAnimation(type, variant);
    return CAnimActor::PlayActionAnimation(type, pendingMark, holdAtEnd, delay, refuseIfHeld, variant);
}

// Picks the looping animation for standing, turning or moving and sets its playback speed.
// UpdateAnimation calls it just before the clip advances.
void CSoldier::ChooseMoveAnimation(float /*ms*/)
{
    const E2AnimationType current = GetCurrentType();
    // Attacks, pending actions, throws and spell preparation keep their own animation and speed.
    // SOLDIERFLAG_ISTANTOROG lifts the attack test, so the big turn can replace an attack.
    if ((IsAttacking(false) && !HasSoldierFlag(SOLDIERFLAG_ISTANTOROG)) || IsPending() || current == ANIM_THROW ||
        current == ANIM_CASTSPELL_PREPARE)
        return;
    const bool moving = GetMoveSpeed() > 0.03f && IsMoving();
    E2AnimationType choice = ANIM_IDLE;
    // Both kNoAnimationOverride and ANIM_NONE leave the choice to the rules below. Any other value
    // wins over moving, turning and charging.
    int32_t aiChoice = aiController != nullptr ? aiController->GetMoveAnimation(0.0f) : CSoldierAIBase::kNoAnimationOverride;
    if (aiChoice != CSoldierAIBase::kNoAnimationOverride && aiChoice != ANIM_NONE)
        choice = static_cast<E2AnimationType>(aiChoice);
    else if (!moving)
    {
        if (HasSoldierFlag(SOLDIERFLAG_TURNING))
            choice = HasSoldierFlag(SOLDIERFLAG_ISTANTOROG) ? ANIM_TURN_RIGHT_BIG
                                                            : (GetTurnAccumulated() <= 0.0f ? ANIM_TURN_LEFT : ANIM_TURN_RIGHT);
    }
    else if (HasSoldierFlag(SOLDIERFLAG_CHARGE))
        choice = ANIM_CHARGE;
    else if (GetStraightRunLength() >= C2ConstArray::GetFloat(ConstId::BATTLE_SOLDIER_TROT_VS_RUN_DISTANCE) &&
             HasAnimation(ANIM_TROT))
        choice = ANIM_TROT;
    else
        choice = ANIM_RUN;
    // A soldier shooting on the spot keeps its shooting animation unless it has to turn.
    if (!moving && !IsTurnAnimation(choice) && IsShooting())
        return;
    // Idle must not cut these two short; any other choice may replace them.
    if (choice == ANIM_IDLE && (current == ANIM_TAKE_DAMAGE || current == ANIM_ATTACKIDLE_SPEC))
        return;
    E2AnimationType resolved = choice;
    int32_t variant = -1;
    ResolveAnimation(resolved, variant);
    if (!HasAnimation(resolved))
    {
        // If the resolved type is missing, fall back to the unresolved choice, then to idle, and
        // with neither leave the current animation alone.
        resolved = HasAnimation(choice) ? choice : (HasAnimation(ANIM_IDLE) ? ANIM_IDLE : ANIM_NONE);
        variant = -1;
    }
    if (resolved == ANIM_NONE)
        return;
    // Started only when the type changes. Starting it each frame would hold the clip at its
    // beginning.
    if (resolved != current)
        CAnimActor::PlayAnimation(resolved, 0, variant, false);
    float speed = GetMoveSpeed();
    if (resolved == ANIM_RUN || resolved == ANIM_RUN_PISTOL || resolved == ANIM_RUN_RIFLE)
    {
        // A unit that cannot move plays its run at the normal rate.
        const float raw = GetMovementSpeed(true);
        // Runs follow the ratio of the current to the raw movement speed, so slowed units move
        // their legs slower: 1.5 against a raw 2.0 plays at 0.75.
        speed = raw > 0.0f ? GetMovementSpeed(false) / raw : 1.0f;
    }
    // The clamp keeps the clip running at any speed: a move speed of 0 still gives 0.5, and a
    // ratio of 2.4 gives 1.5.
    m_Speed = std::clamp(speed, 0.5f, 1.5f);
}

// Per-frame entry: handles the frozen state, then chooses the animation, then advances it.
void CSoldier::UpdateAnimation(float ms)
{
    if (poseCache != nullptr && poseCacheOwned)
        return;
    if (HasSoldierFlag(SOLDIERFLAG_TIMESTOP) || HasSoldierFlag(SOLDIERFLAG_FREEZE))
    {
        // Saved once, on the first frozen frame. Saving again on the next frame would store the 0
        // set below, and the animation would never resume. A negative value means nothing is
        // saved.
        if (savedAnimationSpeed < 0.0f)
            savedAnimationSpeed = m_Speed;
        m_Speed = 0.0f;
        // Returning here also keeps ChooseMoveAnimation from raising the speed back to at least
        // 0.5.
        return;
    }
    if (savedAnimationSpeed >= 0.0f)
    {
        // Restored before the choice, because ChooseMoveAnimation returns early during an attack
        // and would leave the speed at 0.
        m_Speed = savedAnimationSpeed;
        savedAnimationSpeed = -1.0f;
    }
    ChooseMoveAnimation(ms);
    CAnimActor::Update(ms);
}

// The order matters: the first group of states blocks even a forced move, while ForceMove
// overrides turning, casting, the trot's end and the AI's own CanMove.
bool CSoldier::CanMove()
{
    if ((properties != nullptr && !properties->canmove) || HasSoldierFlag(SOLDIERFLAG_THROWING) ||
        HasSoldierFlag(SOLDIERFLAG_HOLD) || HasSoldierFlag(SOLDIERFLAG_FALLEN) || HasSoldierFlag(SOLDIERFLAG_FREEZE) ||
        HasSoldierFlag(SOLDIERFLAG_STUNNED) || HasSoldierFlag(SOLDIERFLAG_TIMESTOP))
        return false;
    if (aiController != nullptr && aiController->ForceMove())
        return true;
    if (HasSoldierFlag(SOLDIERFLAG_TURNING) || IsCasting())
        return false;
    // Once a trot reaches its first event the soldier stops advancing, although the clip plays on.
    if (GetCurrentType() == ANIM_TROT && m_CurrentClip.aEvents.GetCount() > 0 &&
        GetFrame() >= static_cast<float>(m_CurrentClip.aEvents[0]))
        return false;
    return aiController == nullptr || aiController->CanMove();
}

bool CSoldier::CanTurn()
{
    if (aiController != nullptr && !aiController->CanAct())
        return false;
    const bool kukac = properties != nullptr && properties->name == u"kukac";
    // A soldier already flagged as turning may go on only while a turn animation is playing;
    // u"kukac" is exempt from this.
    if (!(kukac || !HasSoldierFlag(SOLDIERFLAG_TURNING) || IsTurnAnimation(GetCurrentType())))
        return false;
    return !HasSoldierFlag(SOLDIERFLAG_FREEZE) && !HasSoldierFlag(SOLDIERFLAG_STUNNED) &&
           !HasSoldierFlag(SOLDIERFLAG_TIMESTOP) && !HasSoldierFlag(SOLDIERFLAG_FALLEN) && GetCurrentType() != ANIM_DEATH;
}

// Slows the turning of u"kukac" as it comes to face its next point; other soldiers get 1.
float CSoldier::GetTurnSpeedFactor()
{
    if (properties == nullptr || !(properties->name == u"kukac"))
        return 1.0f;
    // FLT_MAX marks that no waypoint was written, in which case the destination is used instead.
    D3DXVECTOR2 next(FLT_MAX, FLT_MAX);
    GetNextWaypoint(next);
    if (next.x == FLT_MAX)
        GetDestination2D(next);
    const D3DXVECTOR2 to(next.x - GetPosition().x, next.y - GetPosition().y);
    const D3DXVECTOR2 facing(GetDirection().x, GetDirection().y);
    const float angle = std::fabs(std::atan2(facing.x * to.y - facing.y * to.x, facing.x * to.x + facing.y * to.y));
    // Full speed from 45 degrees upwards, then falling in proportion: 22.5 degrees gives 0.5, and
    // 0.2 is the floor so that the turn still finishes.
    return std::clamp(angle * 4.0f / std::numbers::pi_v<float>, 0.2f, 1.0f);
}

float CSoldier::GetTurnSpeed()
{
    if (HasSoldierFlag(SOLDIERFLAG_ISTANTOROG))
    {
        const float duration = GetAnimationDuration(ANIM_TURN_RIGHT_BIG, 0);
        // A quarter turn spread over the length of the big turn animation, so both end together. A
        // length of 0 falls through to the base speed.
        if (duration > 0.0f)
            return std::numbers::pi_v<float> / 2.0f / duration;
    }
    return CMovingUnitActor::GetTurnSpeed();
}

bool CSoldier::IsStanding()
{
    if (HasSoldierFlag(SOLDIERFLAG_THROWING))
        return false;
    const E2AnimationType current = GetCurrentType();
    // The range test relies on the enum order from ANIM_FALL_PISTOL to ANIM_STANDING_UP_RIFLE; a
    // type inserted between them would count as not standing.
    return !(current == ANIM_STANDING_UP_FRONT || current == ANIM_STANDING_UP ||
             (current >= ANIM_FALL_PISTOL && current <= ANIM_STANDING_UP_RIFLE) || current == ANIM_FALL);
}

// True means the throw was dealt with, not that the soldier flies: a ghost ignores it, and one
// that cannot fall gets SOLDIERFLAG_ISTANTOROG instead, provided it has the big turn animation.
bool CSoldier::Throw(const D3DXVECTOR3& direction, float force)
{
    if (HasSoldierFlag(SOLDIERFLAG_GHOST))
        return true;
    if (soldierProperties != nullptr && soldierProperties->canfall)
        return ThrowThroughService(direction, force, false);
    if (!HasAnimation(ANIM_TURN_RIGHT_BIG))
        return false;
    SetSoldierFlag(SOLDIERFLAG_ISTANTOROG, true, -1.0f, false);
    return true;
}

// Goes straight to the throwing manager, without the ghost and canfall tests of Throw.
bool CSoldier::ThrowByPhysics(const D3DXVECTOR3& direction, float force)
{
    return ThrowThroughService(direction, force, true);
}

bool CSoldier::ThrowThroughService(const D3DXVECTOR3& direction, float force, bool physics)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr || battle->GetThrowing() == nullptr)
        return false;
    return battle->GetThrowing()->ThrowSoldier(this, &direction, force, physics);
}

// Called by the attacker's OnDealtHit. The event goes out even without an attacker, with 0 as its
// id, but the sound needs one to tell a shot from a blow.
void CSoldier::OnHitTaken(CSoldier* attacker, float /*damage*/)
{
    CEventHandler::PostEvent(kHitEvent, (static_cast<uint64_t>(attacker != nullptr ? attacker->id : 0) << 32) | id);
    if (attacker == nullptr)
        return;
    C2String name = soldierProperties != nullptr && soldierProperties->HitSoundType.GetLength() > 0
                        ? soldierProperties->HitSoundType
                        : C2String(u"default");
    name += attacker->IsRanged() ? u"_shot" : u"_hit";
    // Lowered before hashing so that the case used in the data does not matter: a HitSoundType of
    // "Metal" struck in melee looks up "metal_hit".
    name.MakeLower();
    if (CAudioManager* audio = CAudioManager::GetCurrent())
    {
        const float range = properties != nullptr ? properties->soundrange : -1.0f;
        const float attenuation = properties != nullptr ? properties->soundatten : -1.0f;
        audio->PlayAnimEventSound(HashName(name.GetBuffer()), GetPosition(), HashName(u"hit"), false, false, range,
                                  attenuation, id);
    }
}

void CSoldier::PlayBloodEffects(CSoldier* /*attacker*/, bool melee)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr;
    if (world == nullptr || properties == nullptr)
        return;
    D3DXMATRIX at;
    if (melee)
    {
        const int32_t bone = GetBodyPartBone(9);
        // Without that body part, or without a matrix for its bone, the blood appears at the
        // soldier's position.
        if (bone < 0 || !GetBoneWorldMatrix(bone, at))
            D3DXMatrixTranslation(&at, GetPosition().x, GetPosition().y, GetPosition().z);
    }
    else
        D3DXMatrixTranslation(&at, GetPosition().x, GetPosition().y,
                              GetPosition().z + C2ConstArray::GetFloat(ConstId::SOLDIER_SHOOT_HEIGHT));
    world->PlayBloodEffect(properties->bloodtype, melee ? 0 : 1, at);
    if (!alive && melee)
    {
        // A melee death adds a second effect at the soldier's position. The matrix is built anew
        // so that nothing of the bone's rotation remains.
        D3DXMatrixTranslation(&at, GetPosition().x, GetPosition().y, GetPosition().z);
        world->PlayBloodEffect(properties->bloodtype, 3, at);
    }
}

// Plays one entry of the unit's event effects. The link type decides whether it follows a bone or
// is placed by a fixed transform; an index outside the list does nothing.
void CSoldier::PlayAnimationEffect(int32_t index)
{
    if (properties == nullptr || index < 0 || index >= properties->eventeffects.GetCount())
        return;
    const SEffectDesc& entry = properties->eventeffects[index];
    // Animations run on every machine, so each plays its own event effects.
    constexpr bool kLocalOnly = true;
    int32_t bone = 0;
    switch (entry.linktype)
    {
    case EFFECT_LINK_FOOTSTEP:
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        // Here bonetolink is passed on to the footstep call and is not looked up as a body part.
        if (CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr)
            world->PlayWaterFootstep(this, entry.bonetolink);
        return;
    }
    case EFFECT_LINK_BODYPART:
        bone = GetBodyPartBone(entry.bonetolink);
        // A model without that bone plays the effect where the effect itself places it.
        if (bone < 0)
            bone = -1;
        break;
    case EFFECT_LINK_DEFINEDINEFFECT:
        bone = -1;
        break;
    case EFFECT_LINK_SKELETON:
        bone = -2;
        break;
    default:
    {
        D3DXMATRIX transform;
        D3DXMatrixIdentity(&transform);
        // Other link types are placed by the soldier's world matrix at this moment, without
        // passing on its id or a bone. A translateonly entry clears both transform flags.
        GetWorldMatrix(&transform, !entry.translateonly, !entry.translateonly, -1);
        PlayEffectAtTransform(entry.filenamehash, transform, kLocalOnly);
        return;
    }
    }
    PlayEffectAtPosition(entry.filenamehash, GetModelId(), static_cast<int32_t>(id), bone, entry.translateonly, false,
                         kLocalOnly);
}
