#include "units/soldier/CSoldier.h"

#include "ai/CSoldierAIBase.h"
#include "foundation/GameUnbuilt.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "units/components/CComponent_Effect.h"
#include "units/players/CPlayer.h"

struct CSoldier::SPoseCache
{
};

CSoldier::CSoldier() : CMovingUnitActor(EID_SOLDIER)
{
    CSoldier::ResetState();
}

CSoldier::CSoldier(CSoldierProperties* record)
    : CMovingUnitActor(record != nullptr ? record->unit : nullptr, EID_SOLDIER), soldierProperties(record)
{
    CSoldier::ResetState();
}

CSoldier::CSoldier(const CSoldier& other)
    : CMovingUnitActor(other), C2PhysicsHolder(), player(other.player), baseMaxHealth(other.baseMaxHealth),
      health(other.health), shieldHealth(other.shieldHealth), textRemainder(other.textRemainder),
      rescaleReference(other.rescaleReference), damageOverrideMin(other.damageOverrideMin),
      damageOverrideMax(other.damageOverrideMax), alive(other.alive), deathProcessed(other.deathProcessed),
      pendingStrikeSkill(other.pendingStrikeSkill), furyCount(other.furyCount),
      regenerationPool(other.regenerationPool), regenerationTimer(other.regenerationTimer),
      catchUpSpeed(other.catchUpSpeed), activated(other.activated), activationTimer(other.activationTimer),
      baseResistances(other.baseResistances), deathKind(other.deathKind), materialOverride(other.materialOverride),
      command(other.command), commandStartTime(other.commandStartTime), lastAttackTime(other.lastAttackTime),
      lastStrikeTime(other.lastStrikeTime), description(other.description),
      displayNameOverride(other.displayNameOverride), soldierProperties(other.soldierProperties),
      squadId(other.squadId), lastStrikeTargetId(other.lastStrikeTargetId), lastDamageType(other.lastDamageType),
      lastDamage(other.lastDamage), lastDamageCritical(other.lastDamageCritical),
      lastAttackerId(other.lastAttackerId), lastHealthLoss(other.lastHealthLoss),
      lastRawDamage(other.lastRawDamage), forceSpecialDeath(other.forceSpecialDeath),
      specialDeathBonus(other.specialDeathBonus), lastDamageSkillId(other.lastDamageSkillId),
      appearAnimation(other.appearAnimation), commandElapsed(other.commandElapsed),
      hitAnimationCooldown(other.hitAnimationCooldown), recentAttackers(other.recentAttackers)
{
    for (int32_t i = 0; i < kFlagCount; ++i)
        flags[i] = other.flags[i];
    for (int32_t i = 0; i < kDeathTimerCount; ++i)
        deathTimers[i] = other.deathTimers[i];
}

CSoldier::~CSoldier()
{
    // Stopping the live casts of and on the soldier and lowering the battle's
    // path-finder count join with the magic pool and the soldier flags.
    if (auto* effects = static_cast<CComponent_Effect*>(GetComponent(COMPONENT_EFFECT)))
        effects->Clear();
    if (poseCacheOwned)
        delete poseCache;
    poseCache = nullptr;
    delete aiController;
    aiController = nullptr;
    delete timedLabel;
    timedLabel = nullptr;
}

void CSoldier::ResetState()
{
    CreateComponent(COMPONENT_MODIFIER);
    CreateComponent(COMPONENT_EFFECT);
    CreateComponent(COMPONENT_CASTER);
    CreateComponent(COMPONENT_ACTION);
    for (SFlag& flag : flags)
        flag = SFlag();
    alive = true;
    deathProcessed = false;
    if (poseCacheOwned)
        delete poseCache;
    poseCache = nullptr;
    poseCacheOwned = false;
    health = 0.0f;
    shieldHealth = 0.0f;
    textRemainder = 0.0f;
    catchUpSpeed = 0.0f;
    CMovingUnitActor::Init();
    ClearLastDamage();
    lastStrikeTargetId = 0;
    activated = false;
    activationTimer = 0.0f;
    commandElapsed = 0.0f;
}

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

bool CSoldier::HasSoldierFlag(ESOLDIERFLAG flag)
{
    return flag >= 0 && flag < kFlagCount && flags[flag].on;
}

void CSoldier::SetSoldierFlag(ESOLDIERFLAG flag, bool on, float duration, bool local)
{
    if (flag < 0 || flag >= kFlagCount)
        return;
    // The direct form only stores the pair; the host's rules and the
    // announcement of the other form join with the soldier flags.
    if (!local)
        GameUnbuilt("CSoldier::SetSoldierFlag");
    flags[flag].on = on;
    flags[flag].time = duration;
}

void CSoldier::Serialize(C2Archive&) { GameUnbuilt("CSoldier::Serialize"); }
int32_t CSoldier::GetSpellPower() { GameUnbuilt("CSoldier::GetSpellPower"); }
float CSoldier::GetModifierValue(int32_t, EProperty, CIDHolder*) { GameUnbuilt("CSoldier::GetModifierValue"); }
void CSoldier::Init() { GameUnbuilt("CSoldier::Init"); }
bool CSoldier::IsAttackable() { GameUnbuilt("CSoldier::IsAttackable"); }
void CSoldier::GetDisplayName(C2String&) { GameUnbuilt("CSoldier::GetDisplayName"); }
bool CSoldier::UsesRandomIdleVariants() { GameUnbuilt("CSoldier::UsesRandomIdleVariants"); }
void CSoldier::PlayAnimation(E2AnimationType, uint8_t, int32_t, bool) { GameUnbuilt("CSoldier::PlayAnimation"); }
bool CSoldier::PlayActionAnimation(E2AnimationType, uint8_t, bool, float, bool, int32_t) { GameUnbuilt("CSoldier::PlayActionAnimation"); }
void CSoldier::PlayAnimationEffect(int32_t) { GameUnbuilt("CSoldier::PlayAnimationEffect"); }
bool CSoldier::GetBoneWorldMatrix(int32_t, D3DXMATRIX&) { GameUnbuilt("CSoldier::GetBoneWorldMatrix"); }
void CSoldier::Update(float) { GameUnbuilt("CSoldier::Update"); }
void CSoldier::PlaceAt(const D3DXVECTOR3&, const D3DXVECTOR3&) { GameUnbuilt("CSoldier::PlaceAt"); }
void CSoldier::InitEffects() { GameUnbuilt("CSoldier::InitEffects"); }
C2String CSoldier::GetNameKey() { GameUnbuilt("CSoldier::GetNameKey"); }
bool CSoldier::CanMove() { GameUnbuilt("CSoldier::CanMove"); }
bool CSoldier::CanTurn() { GameUnbuilt("CSoldier::CanTurn"); }
int32_t CSoldier::GetObstacleType()
{
    return properties != nullptr ? properties->obstacletype : CMovingUnitActor::GetObstacleType();
}
bool CSoldier::IsHero()
{
    return properties != nullptr && properties->ishero;
}
bool CSoldier::CanPlayTurnAnimation(const D3DXVECTOR2&) { GameUnbuilt("CSoldier::CanPlayTurnAnimation"); }
bool CSoldier::UsesProPathfinder() { GameUnbuilt("CSoldier::UsesProPathfinder"); }
bool CSoldier::MovesStraight() { GameUnbuilt("CSoldier::MovesStraight"); }
float CSoldier::GetTurnSpeedFactor() { GameUnbuilt("CSoldier::GetTurnSpeedFactor"); }
float CSoldier::GetTurnSpeed() { GameUnbuilt("CSoldier::GetTurnSpeed"); }
void CSoldier::AfterLoad() { GameUnbuilt("CSoldier::AfterLoad"); }
void CSoldier::ReloadModelAndSkills() { GameUnbuilt("CSoldier::ReloadModelAndSkills"); }
bool CSoldier::IsEnemy(CSoldier* other)
{
    return other != nullptr && player != nullptr && other->GetPlayer() != nullptr &&
           player->IsEnemyId(other->GetPlayer()->id);
}

bool CSoldier::IsTargetable()
{
    return alive && HasSoldierFlag(SOLDIERFLAG_HASAPPEARED) && !HasSoldierFlag(SOLDIERFLAG_INVISIBLE) &&
           !HasSoldierFlag(SOLDIERFLAG_GHOST) && !HasSoldierFlag(SOLDIERFLAG_UNTARGETTABLE) &&
           !HasSoldierFlag(SOLDIERFLAG_UNATTACKABLE);
}
int32_t CSoldier::GetMaxHealth(bool) { GameUnbuilt("CSoldier::GetMaxHealth"); }
void CSoldier::GetDamageRange(int32_t&, int32_t&, CIDHolder*, int32_t) { GameUnbuilt("CSoldier::GetDamageRange"); }
float CSoldier::GetAttackRate() { GameUnbuilt("CSoldier::GetAttackRate"); }
bool CSoldier::IsRanged() { GameUnbuilt("CSoldier::IsRanged"); }
int32_t CSoldier::GetResistance(EDamageType) { GameUnbuilt("CSoldier::GetResistance"); }
int32_t CSoldier::GetResistanceAgainst(EDamageType, int32_t) { GameUnbuilt("CSoldier::GetResistanceAgainst"); }
int32_t CSoldier::GetAttack() { GameUnbuilt("CSoldier::GetAttack"); }
int32_t CSoldier::GetDefense() { GameUnbuilt("CSoldier::GetDefense"); }
int32_t CSoldier::GetHealthTenths() { GameUnbuilt("CSoldier::GetHealthTenths"); }
void CSoldier::ResetHealthToMax() { GameUnbuilt("CSoldier::ResetHealthToMax"); }
float CSoldier::GetMeleeRange() { GameUnbuilt("CSoldier::GetMeleeRange"); }
float CSoldier::GetMeleeRangeSq() { GameUnbuilt("CSoldier::GetMeleeRangeSq"); }
float CSoldier::GetShootingRange() { GameUnbuilt("CSoldier::GetShootingRange"); }
void CSoldier::OnDealtHit(CSoldier*, float) { GameUnbuilt("CSoldier::OnDealtHit"); }
void CSoldier::OnKill(CSoldier*) { GameUnbuilt("CSoldier::OnKill"); }
void CSoldier::OnHitTaken(CSoldier*, float) { GameUnbuilt("CSoldier::OnHitTaken"); }
bool CSoldier::StartAppear() { GameUnbuilt("CSoldier::StartAppear"); }
void CSoldier::ChooseMoveAnimation(float) { GameUnbuilt("CSoldier::ChooseMoveAnimation"); }
bool CSoldier::CheckAppear() { GameUnbuilt("CSoldier::CheckAppear"); }
bool CSoldier::ExecuteCommand(bool, float) { GameUnbuilt("CSoldier::ExecuteCommand"); }
int32_t CSoldier::GetProperty(EProperty, CIDHolder*) { GameUnbuilt("CSoldier::GetProperty"); }
float CSoldier::GetCastRate() { GameUnbuilt("CSoldier::GetCastRate"); }
float CSoldier::GetMovementSpeed(bool) { GameUnbuilt("CSoldier::GetMovementSpeed"); }
int32_t CSoldier::GetFrontResistance() { GameUnbuilt("CSoldier::GetFrontResistance"); }
int32_t CSoldier::GetVulnerability() { GameUnbuilt("CSoldier::GetVulnerability"); }
int32_t CSoldier::GetAttackAgainst(int32_t, CIDHolder*) { GameUnbuilt("CSoldier::GetAttackAgainst"); }
float CSoldier::ApplyElementDamageProperty(EDamageType, float) { GameUnbuilt("CSoldier::ApplyElementDamageProperty"); }
float CSoldier::ApplyElementIncreaseProperty(EDamageType, float) { GameUnbuilt("CSoldier::ApplyElementIncreaseProperty"); }
float CSoldier::GetCrowdControlResistance() { GameUnbuilt("CSoldier::GetCrowdControlResistance"); }
float CSoldier::GetShieldMaxHealth() { GameUnbuilt("CSoldier::GetShieldMaxHealth"); }
int32_t CSoldier::GetMaterial() { GameUnbuilt("CSoldier::GetMaterial"); }
D3DXVECTOR3 CSoldier::GetCenterPosition() { GameUnbuilt("CSoldier::GetCenterPosition"); }
const C2String& CSoldier::GetDescription() { GameUnbuilt("CSoldier::GetDescription"); }
void CSoldier::BuildDescription() { GameUnbuilt("CSoldier::BuildDescription"); }
C2Spell* CSoldier::FindSpell(int32_t) { GameUnbuilt("CSoldier::FindSpell"); }
uint32_t CSoldier::GetPlayerId()
{
    return player != nullptr ? player->id : 0;
}
bool CSoldier::IsAIBusy() { GameUnbuilt("CSoldier::IsAIBusy"); }
bool CSoldier::IsActivatedAndCalm() { GameUnbuilt("CSoldier::IsActivatedAndCalm"); }
void CSoldier::ResetAI() { GameUnbuilt("CSoldier::ResetAI"); }
void CSoldier::SetHealth(float) { GameUnbuilt("CSoldier::SetHealth"); }
void CSoldier::RescaleHealthToMax() { GameUnbuilt("CSoldier::RescaleHealthToMax"); }
void CSoldier::AddShieldHealth(float) { GameUnbuilt("CSoldier::AddShieldHealth"); }
void CSoldier::AddResistance(int32_t, int32_t) { GameUnbuilt("CSoldier::AddResistance"); }
void CSoldier::SetResistance(int32_t, int32_t) { GameUnbuilt("CSoldier::SetResistance"); }
void CSoldier::RegisterAttacker(CSoldier*) { GameUnbuilt("CSoldier::RegisterAttacker"); }
void CSoldier::SetTimedLabel(const C2String&, float) { GameUnbuilt("CSoldier::SetTimedLabel"); }
void CSoldier::Refill() { SetHealth(static_cast<float>(GetMaxHealth(false))); }
bool CSoldier::GiveCommand(const SBattleCommand&, bool) { GameUnbuilt("CSoldier::GiveCommand"); }
