/*
 * Builds, copies, resets and destroys a soldier, and answers a few questions about its owner and
 * its visibility to others. The two fresh constructors end in ResetState, which brings the object
 * to a living, not yet appeared state with zero health; the copy constructor takes the source's
 * state instead. The AI controller is owned here: SetAIController replaces it and the destructor
 * deletes it. The sleeper list holds the activation timer while a soldier is listed, so reset and
 * destruction both leave that list first.
 */
#include "units/soldier/CSoldier.h"

#include "ai/CSoldierAIBase.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/SSleeperList.h"
#include "units/components/CComponent_Effect.h"
#include "units/players/CPlayer.h"

CSoldier::CSoldier() : CMovingUnitActor(EID_SOLDIER)
{
    CSoldier::ResetState();
}

// A null record is accepted: the base then gets a null unit and soldierProperties stays null.
CSoldier::CSoldier(CSoldierProperties* record)
    : CMovingUnitActor(record != nullptr ? record->unit : nullptr, EID_SOLDIER), soldierProperties(record)
{
    CSoldier::ResetState();
}

// A member left out of this list silently gets its default initialiser in the copy. The physics
// holder starts empty, and heroOrder stays 0 although the player pointer is copied. A listed
// source keeps its timer in the list: if that reads 400 ms, the copy's own field starts at 400 and
// the copy is unlisted.
CSoldier::CSoldier(const CSoldier& other)
    : CMovingUnitActor(other), C2PhysicsHolder(), player(other.player), baseMaxHealth(other.baseMaxHealth),
      health(other.health), shieldHealth(other.shieldHealth), textRemainder(other.textRemainder),
      rescaleReference(other.rescaleReference), damageOverrideMin(other.damageOverrideMin),
      damageOverrideMax(other.damageOverrideMax), alive(other.alive), deathProcessed(other.deathProcessed),
      pendingStrikeSkill(other.pendingStrikeSkill), furyCount(other.furyCount),
      regenerationPool(other.regenerationPool), regenerationTimer(other.regenerationTimer),
      catchUpSpeed(other.catchUpSpeed), activated(other.activated), timeStopped(other.timeStopped),
      activationTimer(other.sleepListTimer != nullptr ? *other.sleepListTimer : other.activationTimer),
      baseResistances(other.baseResistances), deathKind(other.deathKind), materialOverride(other.materialOverride),
      command(other.command), commandStartTime(other.commandStartTime), lastAttackTime(other.lastAttackTime),
      lastStrikeTime(other.lastStrikeTime), description(other.description),
      displayNameOverride(other.displayNameOverride), soldierProperties(other.soldierProperties),
      squadId(other.squadId), lastStrikeTargetId(other.lastStrikeTargetId), lastDamageType(other.lastDamageType),
      lastDamage(other.lastDamage), lastDamageCritical(other.lastDamageCritical),
      lastAttackerId(other.lastAttackerId), lastHealthLoss(other.lastHealthLoss),
      lastRawDamage(other.lastRawDamage), forceSpecialDeath(other.forceSpecialDeath),
      specialDeathBonus(other.specialDeathBonus), lastDamageSkillId(other.lastDamageSkillId),
      appearAnimation(other.appearAnimation), m_LeavingByMoveNPC(other.m_LeavingByMoveNPC),
      commandElapsed(other.commandElapsed),
      hitAnimationCooldown(other.hitAnimationCooldown), recentAttackers(other.recentAttackers),
      lastFootstepTime(other.lastFootstepTime)
{
    // timeStopped, copied above, mirrors one of these flags, so the two must be copied together.
    for (int32_t i = 0; i < kFlagCount; ++i)
        flags[i] = other.flags[i];
    for (int32_t i = 0; i < kDeathTimerCount; ++i)
        deathTimers[i] = other.deathTimers[i];
}

CSoldier::~CSoldier()
{
    LeaveSleepList();
    SSleeperList::ForgetDeleted(this);
    // Stopping the live casts of and on the soldier and lowering the battle's
    // path-finder count join with the magic pool and the soldier flags.
    if (auto* effects = static_cast<CComponent_Effect*>(GetComponent(COMPONENT_EFFECT)))
        effects->Clear();
    FreePoseCache();
    delete aiController;
    aiController = nullptr;
    delete timedLabel;
    timedLabel = nullptr;
}

void CSoldier::ResetState()
{
    // Has to precede the timer's reset below: while the soldier is listed, GetActivationTimer
    // reads the list's value and not the field.
    LeaveSleepList();
    CreateComponent(COMPONENT_MODIFIER);
    CreateComponent(COMPONENT_EFFECT);
    CreateComponent(COMPONENT_CASTER);
    CreateComponent(COMPONENT_ACTION);
    for (SFlag& flag : flags)
        flag = SFlag();
    timeStopped = false;
    alive = true;
    deathProcessed = false;
    FreePoseCache();
    deathPosition = D3DXVECTOR3(3.4028235e38f, 0.0f, 0.0f);
    // Zero health goes with alive set to true, so hit points have to be given separately after a
    // reset.
    health = 0.0f;
    shieldHealth = 0.0f;
    textRemainder = 0.0f;
    catchUpSpeed = 0.0f;
    // The qualified call runs the base's Init, not the override this class declares.
    CMovingUnitActor::Init();
    ClearLastDamage();
    lastStrikeTargetId = 0;
    activated = false;
    activationTimer = 0.0f;
    commandElapsed = 0.0f;
    // Comes after the writes to alive, activated and the flags, because dormancy is computed from
    // them. Here they give alive, not activated, not appeared, so IsDormant is true.
    NoteWakeState();
}

// Without this a reset soldier would still report its previous attacker and damage through the
// getters.
void CSoldier::ClearLastDamage()
{
    lastDamageType = DAMAGE_TYPE_NONE;
    lastDamage = 0.0f;
    lastDamageCritical = false;
    lastAttackerId = 0;
    lastHealthLoss = 0.0f;
    lastRawDamage = 0.0f;
    forceSpecialDeath = false;
    specialDeathBonus = 0;
    lastDamageSkillId = 0;
}

// Passing the current controller again must return early, or it would be deleted and then kept as
// a dangling pointer. Null removes the controller. One controller must not be given to two
// soldiers, since each would delete it.
void CSoldier::SetAIController(CSoldierAIBase* controller)
{
    if (controller == aiController)
        return;
    delete aiController;
    aiController = controller;
}

void CSoldier::OnBeforeSetPosition(const D3DXVECTOR3& newPosition)
{
    CMovingUnitActor::OnBeforeSetPosition(newPosition);
    if (aiController != nullptr)
        aiController->OnSoldierMoved(newPosition);
}

int32_t CSoldier::GetObstacleType()
{
    return properties != nullptr ? properties->obstacletype : CMovingUnitActor::GetObstacleType();
}
bool CSoldier::IsHero()
{
    return properties != nullptr && properties->ishero;
}
// Judged from this soldier's player. If either side has no player the answer is false, so an
// unowned soldier is nobody's enemy here.
bool CSoldier::IsEnemy(CSoldier* other)
{
    return other != nullptr && player != nullptr && other->GetPlayer() != nullptr &&
           player->IsEnemyId(other->GetPlayer()->id);
}

// A freshly reset soldier fails this test, since its flags are all off and the appeared flag is
// required.
bool CSoldier::IsTargetable()
{
    return alive && HasSoldierFlag(SOLDIERFLAG_HASAPPEARED) && !HasSoldierFlag(SOLDIERFLAG_INVISIBLE) &&
           !HasSoldierFlag(SOLDIERFLAG_GHOST) && !HasSoldierFlag(SOLDIERFLAG_UNTARGETTABLE) &&
           !HasSoldierFlag(SOLDIERFLAG_UNATTACKABLE);
}
// Callers must read 0 as having no player.
uint32_t CSoldier::GetPlayerId()
{
    return player != nullptr ? player->id : 0;
}
