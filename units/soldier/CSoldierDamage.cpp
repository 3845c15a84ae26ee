// Every loss and gain of a soldier's hit points: the damage pipeline, the
// health change with its floating numbers, healing, regeneration, and death
// (how the soldier dies, the experience for the kill, the bookkeeping).
#include "units/soldier/CSoldier.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/SUser.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Effect.h"
#include "units/components/CComponent_Loot.h"
#include "units/companion/CCompanion.h"
#include "units/registry/CEntityManager.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "units/hero/CHero.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "foundation/NamedColors.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/options/C2Options.h"
#include "skills/C2Skill.h"
#include "skills/SActionContext.h"
#include "profile/CBadassManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// The single-precision pi used to turn the front angles from degrees into radians.
constexpr float kDamagePi = 3.14159265358979f;
constexpr float kHeroFrontAngle = 180.0f;
constexpr float kSoldierFrontAngle = 90.0f;
constexpr int32_t kXpMaxLevelDiff = 5;
constexpr float kXpRatioAtMax = 0.5f;
// Die doubles this base when there is a killer and scales it by the share of maximum health that
// the last hit took. The minimum and maximum below bound the result.
constexpr float kDefaultPhysicsForce = 5.0f;
constexpr float kMinPhysicsForce = 15.0f;
constexpr float kMaxPhysicsForce = 50.0f;
// Starting percentage for a special death. ChooseDeathKind takes the second value after a critical
// hit, then lets modifiers and the attack's own bonus change it.
constexpr int32_t kElementChance = 8;
constexpr int32_t kElementChanceCritical = 16;
constexpr float kHitAnimPercent = 0.5f;
constexpr float kHitAnimCooldownSeconds = 3.0f;
// Skills reaching this far or farther are not reflected.
constexpr int32_t kReflectMaxCastRange = 20;
// The spine's body part, and how long a risen soldier cannot be targeted.
constexpr int32_t kSpineBodyPart = 2;
constexpr float kResurrectShieldSeconds = 5.0f;
constexpr float kResurrectShortShieldSeconds = 2.1f;
// Game events: 10 a soldier was attacked (victim low, attacker high), 13 a
// soldier was killed (killer low, soldier high), 24 a soldier died.
constexpr E2Event kAttackedEvent = static_cast<E2Event>(10);
constexpr E2Event kKilledEvent = static_cast<E2Event>(13);
constexpr E2Event kDiedEvent = static_cast<E2Event>(24);

// The host decides: in single player there is no game control at all.
bool IsHost()
{
    // With a game control present, only the side that also has a local realm control counts as
    // host. A missing core or game control counts as host too, so health reaching zero still kills
    // in single player.
    CMainCore* core = CMainCore::GetInstance(false);
    return core == nullptr || core->GetGameControl() == nullptr || GetLocalRealmControl() != nullptr;
}

int32_t IntegerModifiers(CIDHolder* holder, EProperty property, CIDHolder* context = nullptr)
{
    // Starting from zero makes the result the modifiers' own contribution. A holder without a
    // matching modifier yields 0, which callers read as "does not have it".
    int32_t value = 0;
    holder->ApplyModifiers(property, value, context);
    return value;
}

constexpr uint32_t kHealTextColour = 0xFF00DC00u;

CFloatingTextManager* SoldierDamageFloatingTexts()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetFloatingTexts() : nullptr;
}

// The number a floating text shows, saturated to 32 bits.
int32_t SoldierDamageTextNumber(float value)
{
    // Written as a negated comparison so that NaN also lands here: NaN is not equal to itself and
    // gives 0, while a real value at or below the lower bound gives INT32_MIN. Without both bounds
    // the cast would be undefined for large values.
    if (!(value > -2147483648.0f))
        return value == value ? INT32_MIN : 0;
    return value >= 2147483647.0f ? INT32_MAX : static_cast<int32_t>(value);
}

// Damage numbers: yellow for a strong hit, red on a hero, else white; a
// hero's ordinary hit is shown to its own player, any other hit to the
// attacking hero's player, or to everyone.
void SoldierDamageShowNumber(CSoldier& victim, float number, CSoldier* source, bool critical)
{
    CFloatingTextManager* texts = SoldierDamageFloatingTexts();
    if (texts == nullptr)
        return;
    const bool hero = victim.IsHero();
    const uint32_t colour = critical ? GetNamedColor(152) : hero ? GetNamedColor(150) : GetNamedColor(151);
    // Everyone is the fallback for a hit whose source is absent or not a hero. A critical hit on a
    // hero skips the victim's own branch and follows the source instead.
    int32_t target = CFloatingTextManager::kTargetEveryone;
    if (hero && !critical)
        target = static_cast<int32_t>(victim.id);
    else if (source != nullptr && source->IsHero())
        target = static_cast<int32_t>(source->id);
    texts->AddEventText(static_cast<int32_t>(victim.id), CFloatingTextManager::EVENT_DAMAGE,
                        SoldierDamageTextNumber(number), colour, 3, critical ? 1.0f : 0.5f, target);
}

C2RandomGenerator* BattleRandom()
{
    return CMainCore::GetInstance(true)->GetRandomGenerator();
}

bool IsDisabled(const CSoldierProperties* type, int32_t kind)
{
    // A soldier without properties has nothing disabled, so callers need no null check of their
    // own.
    return type != nullptr && type->disabledhalaltypes.Contains(static_cast<EHalalType>(kind));
}

bool NoBlood()
{
    C2Options* options = C2Options::GetInstance();
    return options != nullptr && options->NoBlood;
}

// Who a death is credited to: a killing hero, a killing companion's owner,
// otherwise the local hero.
CHero* SoldierDeathCreditedHero(CSoldier* killer, CGLBattleCore* battle)
{
    // The companion cast is tried first, so a killer that is both a companion and a hero is
    // credited to its owner.
    if (auto* companion = dynamic_cast<CCompanion*>(killer))
        return companion->GetOwnerHero();
    if (auto* hero = dynamic_cast<CHero*>(killer))
        return hero;
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

// The heroic-deed statistics of the hits and heals.
constexpr int32_t kDeedDamageDealt = 10;
constexpr int32_t kDeedHealing = 11;
constexpr int32_t kDeedDamageTaken = 29;
constexpr int32_t kDeedElementalTaken = 30;
constexpr int32_t kDeedElementalKey = 28;
constexpr int32_t kDeedOtherKey = 507;

bool SoldierDamageIsCompanion(CSoldier& unit)
{
    return unit.GetUnitProperties() != nullptr && unit.GetUnitProperties()->iscompanion;
}

// The local hero's and its companion's damage, and the elemental damage a hero takes.
void SoldierDamageReportDeeds(CSoldier& victim, CSoldier* attacker, float elemental, float other)
{
    CBadassManager* deeds = FindBadassManager();
    if (deeds == nullptr)
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // Only the hero found here and its companion count as dealers. On a machine without a local
    // hero the first two events are skipped, but a hero victim's elemental damage is still
    // reported.
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (attacker != nullptr && hero != nullptr && (attacker == hero || attacker == hero->GetCompanion()))
    {
        deeds->OnBadassEvent(victim.id, kDeedDamageDealt, kDeedElementalKey, SoldierDamageTextNumber(elemental));
        deeds->OnBadassEvent(victim.id, kDeedDamageDealt, kDeedOtherKey, SoldierDamageTextNumber(other));
    }
    if (victim.IsHero() && !SoldierDamageIsCompanion(victim))
        deeds->OnBadassEvent(victim.id, kDeedElementalTaken, kDeedElementalKey, SoldierDamageTextNumber(elemental));
}
} // namespace

// The difference is the soldier's level minus the hero's. For a value of 100, a soldier 5 levels
// below gives 50, an equal one 100, and one 5 or more above gives 150. More than 5 below gives
// nothing. The fraction is cut off.
int32_t CSoldier::GetKillExperience(int32_t xpValue, int32_t levelDifference)
{
    if (levelDifference < -kXpMaxLevelDiff)
        return 0;
    // f runs from 1 at five levels below the hero to -1 at five above. Only the upper side needs
    // the cap here, because the early return has already removed differences under -5.
    const float f = -static_cast<float>(std::min(levelDifference, kXpMaxLevelDiff)) / kXpMaxLevelDiff;
    return static_cast<int32_t>((1.0f - f + f * kXpRatioAtMax) * static_cast<float>(xpValue));
}

// The ground where the body would fall: a rectangle of the soldier's width and three
// times its height along the push, scanned over the net's cells. A missing, blocked or
// forbidden cell, or heights differing by more than 20, make the body a physics one.
bool CSoldier::DeathGroundNeedsPhysics(const D3DXVECTOR3& push)
{
    const C2QuadNet* net = CMainCore::FindQuadNet();
    // Without a net no ground can be checked, so the answer is the physics body, the same as for a
    // bad cell.
    if (net == nullptr)
        return true;
    const float w = GetSize().y;
    const float h = GetSize().z;
    D3DXVECTOR2 along(push.x, push.y);
    const float length = std::sqrt(along.x * along.x + along.y * along.y);
    // A zero push, as when there is no killer, has no direction. The Y axis stands in so that the
    // scan still covers a real rectangle.
    along = length > 0.0f ? D3DXVECTOR2(along.x / length, along.y / length) : D3DXVECTOR2(0.0f, 1.0f);
    const D3DXVECTOR2 across(along.y, -along.x);
    const float step = net->m_fQuadWidth > 0.0f ? net->m_fQuadWidth : 1.0f;
    float lowest = 3.4028235e38f;
    float highest = -3.4028235e38f;
    // Bounded: a huge unit size scans at most 64 steps a side.
    const int32_t across_steps = std::min(64, static_cast<int32_t>(2.0f * w / step) + 1);
    const int32_t along_steps = std::min(64, static_cast<int32_t>(3.0f * h / step) + 1);
    for (int32_t i = 0; i <= across_steps; ++i)
    {
        // The offset runs from -w to +w and is clamped to the far edge, so that the edge itself is
        // sampled. With w = 3 and a step of 2 there are 4 steps, and the offsets are -3, -1, 1, 3
        // and 3.
        const float a = -w + std::min(2.0f * w, static_cast<float>(i) * step);
        for (int32_t j = 0; j <= along_steps; ++j)
        {
            // Along the push the scan starts at the soldier's own position and goes only forward,
            // up to three heights.
            const float b = std::min(3.0f * h, static_cast<float>(j) * step);
            const D3DXVECTOR2 point(GetPosition().x + across.x * a + along.x * b,
                                    GetPosition().y + across.y * a + along.y * b);
            const S2QuadNetPoint* quad = net->FindQuadAt(C2QuadNet::kAnySubNet, point);
            if (quad == nullptr || quad->m_nObstacleFlags != 0 || quad->m_nGroundType == 8)
                return true;
            const float height = net->GetPointHeight(quad);
            lowest = std::min(lowest, height);
            highest = std::max(highest, height);
        }
    }
    // Compares the extremes of the whole rectangle, not neighbouring cells, so a steady slope that
    // climbs more than 20 over the body's length also counts.
    return highest - lowest > 20.0f;
}

// Every realm user's hero (the local hero alone in single player) gets the kill's
// experience; a user's kill of a champion, elite or boss is told to that user.
void CSoldier::GrantKillExperience()
{
    CMainCore* core = CMainCore::FindInstance();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CRealmControl* realm = GetLocalRealmControl();
    CClientGameControl* control = core != nullptr ? core->GetGameControl() : nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    // Reads soldierProperties without a check, so GrantKillExperience may only be called when it
    // is set; OnDeath tests that first. The level difference is worked out per hero, so users of
    // different levels get different amounts for one kill.
    const auto grant = [this, realm](CHero* hero, uint32_t user)
    {
        if (hero == nullptr)
            return;
        const int32_t amount =
            GetKillExperience(soldierProperties->xpvalue, soldierProperties->level - hero->GetLevel());
        if (amount == 0)
            return;
        hero->AddExperience(amount);
        if (realm != nullptr && soldierProperties->quality >= 3 && soldierProperties->quality <= 5)
        {
            CGameMessageRecord<12> record(EGCM_CHARACTER_EVENT);
            record.Put<4>(static_cast<int32_t>(0));
            record.Put<8>(amount);
            realm->SendToUser(user, record.Data(), record.Size(), true, false, 0);
        }
    };
    // Without all three services the users cannot be matched to their heroes, so only the local
    // hero is rewarded.
    if (realm == nullptr || control == nullptr || entities == nullptr)
    {
        grant(battle != nullptr ? battle->GetLocalHero() : nullptr, 0);
        return;
    }
    for (int32_t i = 0; i < realm->GetUsers().GetCount(); ++i)
    {
        const uint32_t user = realm->GetUsers()[i];
        const SUser* record = control->FindUser(user);
        // A user without a record passes a null hero, which grant ignores, so one missing user
        // does not stop the others from being paid.
        grant(record != nullptr ? entities->GetHero(static_cast<uint32_t>(record->m_HeroId)) : nullptr, user);
    }
}

// Returns the health lost as a positive number, after clamping to the health that was left. A
// reductionFactor between 0 and 1 weakens the victim's damage reduction, while 0 leaves it at full
// strength. With afterEffects false, reflection, life steal, the attacked event and the damage
// message are all skipped.
float CSoldier::ApplyDamage(const A2Array<SDamage>& damage, CSoldier* attacker, bool mayCrit, bool afterEffects,
                           int32_t attackKind, SActionContext* context, int32_t deathBonus, float reductionFactor)
{
    // A refused hit leaves before anything is recorded, so the last-damage fields, the shield and
    // the AI stay untouched.
    if (!IsTargetable() || IntegerModifiers(this, PROPERTY_INVULNERABILITY) != 0 ||
        HasSoldierFlag(SOLDIERFLAG_INVULNERABLE))
        return 0.0f;
    if (attacker != nullptr)
    {
        const bool companion = attacker->GetUnitProperties() != nullptr && attacker->GetUnitProperties()->iscompanion;
        // A ghost attacker deals no damage unless it is a companion. An unattackable attacker is
        // refused even then, so a soldier under the resurrection shield cannot hurt others while
        // it lasts.
        if ((attacker->HasSoldierFlag(SOLDIERFLAG_GHOST) && !companion) ||
            attacker->HasSoldierFlag(SOLDIERFLAG_UNATTACKABLE))
            return 0.0f;
    }
    // A critical needs the hero's crit chance and multiplier, which come with the hero's
    // own rules; until then no hit is critical.
    (void)mayCrit;
    const bool critical = false;
    const float multiplier = 1.0f;

    int32_t pierce = attacker != nullptr ? IntegerModifiers(attacker, PROPERTY_ARMOR_PIERCING) : 0;
    // Piercing is held between 0 and 100, so it can at most cancel a resistance and never turn it
    // into extra damage.
    pierce = pierce < 1 ? 0 : std::min(pierce, 100);
    bool inFront = false;
    if (attacker != nullptr)
    {
        D3DXVECTOR2 facing(0.0f, 0.0f);
        GetDirection2D(facing);
        D3DXVECTOR2 to(attacker->GetPosition().x - GetPosition().x, attacker->GetPosition().y - GetPosition().y);
        const float length = std::sqrt(to.x * to.x + to.y * to.y);
        const float facingLength = std::sqrt(facing.x * facing.x + facing.y * facing.y);
        // With both soldiers on the same spot, or no facing, there is no angle to measure; the hit
        // then counts as not from the front, and the division by zero is avoided.
        if (length > 0.0f && facingLength > 0.0f)
        {
            // Half the arc is compared through its cosine. A hero's 180 degrees give a limit of
            // about 0, the whole front half; another soldier's 90 degrees give about 0.707, or 45
            // degrees to either side.
            const float arc = (IsHero() ? kHeroFrontAngle : kSoldierFrontAngle) * kDamagePi / 180.0f;
            const float dot = (to.x * facing.x + to.y * facing.y) / (length * facingLength);
            inFront = dot >= std::cos(arc * 0.5f);
        }
    }
    A2Array<int32_t> weights;
    A2Array<EDamageType> types;
    float all = 0.0f;
    float physical = 0.0f;
    float elemental = 0.0f;
    float fire = 0.0f;
    for (const SDamage& entry : damage)
    {
        if (entry.value == 0.0f)
            continue;
        float amount = critical ? entry.value * multiplier : entry.value;
        int32_t r = GetResistanceAgainst(entry.type, attacker != nullptr ? attacker->GetAttack() : 0);
        if (inFront)
            r += GetFrontResistance();
        // Piercing touches only positive resistance; a negative one is a weakness and stays whole.
        // With resistance 50 and piercing 20, r becomes 80 * 50 / 100 = 40, so 100 damage becomes
        // 60.
        if (r > 0)
            r = (100 - pierce) * r / 100;
        amount = amount * static_cast<float>(100 - r) / 100.0f;
        // Weights are hundredths of damage, kept in step with types so that the drawn index fits
        // both arrays. Amounts at or below 0.01 would weigh next to nothing and are left out, and
        // untyped damage hurts without ever being drawn.
        if (entry.type != DAMAGE_TYPE_NONE && amount > 0.01f)
        {
            // Saturated: a damage read from a save can be any number.
            weights.Add(SoldierDamageTextNumber(amount * 100.0f));
            types.Add(entry.type);
        }
        all += amount;
        if (entry.type == DAMAGE_TYPE_PHYSICAL)
            physical += amount;
        if (entry.type == DAMAGE_TYPE_FIRE || entry.type == DAMAGE_TYPE_ICE || entry.type == DAMAGE_TYPE_LIGHTNING)
            elemental += amount;
        if (entry.type == DAMAGE_TYPE_FIRE)
            fire += amount;
    }
    // The statistics get the amounts after resistance but before vulnerability, reduction and the
    // shield.
    SoldierDamageReportDeeds(*this, attacker, elemental, all - physical - fire);
    lastRawDamage = all;
    // Vulnerability is a percentage on top, capped so that damage at most doubles: 25 turns 80
    // into 100. A negative value lowers the damage. lastRawDamage was stored above and does not
    // include it.
    const int32_t v = std::min(GetVulnerability(), 100);
    if (v != 0)
        all += static_cast<float>(v) * all / 100.0f;
    // Only an enemy replaces the remembered attacker, so damage from an ally or from no one keeps
    // the earlier enemy.
    if (attacker != nullptr && IsEnemy(attacker))
        lastAttackerId = static_cast<int32_t>(attacker->id);
    lastDamageSkillId = context != nullptr && context->skill != nullptr ? static_cast<int32_t>(context->skill->id) : 0;
    float u = ApplyDamageReduction(all, reductionFactor);
    // Guardian and health-link shares need the hero's companion and the squads, which the
    // hero's own rules and the squad service add.
    const float absorbed = std::min(shieldHealth, u);
    // The shield pays after the reduction, so it is charged only for what would really hurt. A
    // shield of 30 against 50 is used up and lets 20 through.
    if (absorbed > 0.0f)
    {
        shieldHealth -= absorbed;
        u -= absorbed;
    }
    // Applied after the shield so that the shield cannot save the soldier: the loss becomes
    // exactly the remaining health.
    if (C2ConstArray::GetInt(ConstId::INSTAGIB) != 0 && !IsHero())
        u = health;
    // One type is drawn in proportion to its damage: 30 fire and 10 ice give fire three times in
    // four. ChooseDeathKind uses the result for the look of the death. A hit with no typed damage
    // counts as physical.
    const int32_t drawn = types.IsEmpty() ? -1 : BattleRandom()->RandWeightedIndex(2, weights);
    lastDamageType = drawn >= 0 && drawn < types.GetCount() ? types[drawn] : DAMAGE_TYPE_PHYSICAL;
    lastDamage = u;
    lastDamageCritical = critical;
    // The action context carries no forced-special-death mark yet.
    forceSpecialDeath = false;
    specialDeathBonus = deathBonus;
    // A deadly hit runs Die inside this call, and Die reads the last type, damage, critical mark
    // and death bonus, so those are stored first. Moving them below would make the soldier die by
    // the previous hit's values.
    const float applied = ChangeHealthWithText(-u, attacker, critical);
    lastHealthLoss = -applied;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr && battle->IsAIRunning() != 0)
    {
        // Both controllers are told even if the hit has just killed the soldier; by then Die has
        // already gone through OnDeath.
        if (aiController != nullptr)
            aiController->OnDamaged(attacker, attackKind);
        if (attacker != nullptr && attacker->aiController != nullptr)
            attacker->aiController->OnDamageDealt(this, attackKind);
    }
    if (alive)
    {
        // The pool takes the physical part after resistance only. It does not shrink with the
        // reduction or the shield, so it can hold more than the health actually lost.
        regenerationPool += physical;
        ReactToHit(critical, u);
    }
    if (afterEffects)
        OnDamageTaken(attacker, applied, u, attackKind, context != nullptr ? context->skill : nullptr,
                      1.0f);
    return -applied;
}

// A non-hero that is not staggering flinches from a critical or heavy hit, at most every 3 s.
void CSoldier::ReactToHit(bool critical, float loss)
{
    // The cooldown test comes first, so a hit during the cooldown neither interrupts magics nor
    // restarts the wait.
    if (hitAnimationCooldown > 0.0f || IsHero() || HasSoldierFlag(SOLDIERFLAG_ISTANTOROG))
        return;
    E2AnimationType type = ANIM_TAKE_DAMAGE;
    int32_t variant = -1;
    ResolveAnimation(type, variant);
    // Tested on the resolved type, which ResolveAnimation may have changed. A soldier without the
    // animation keeps its magics and starts no cooldown.
    if (!HasAnimation(type))
        return;
    // The loss must be more than half of the maximum: with 200 health, 100 is not enough and 101
    // is. It is the damage after reduction and shield, not clamped to the health left.
    if (!critical && !(loss > kHitAnimPercent * static_cast<float>(GetMaxHealth(false))))
        return;
    if (IsHost())
        if (CMagicPool* pool = CMainCore::FindInstance() != nullptr ? CMainCore::FindInstance()->GetMagicPool() : nullptr)
            pool->InterruptMagicsOfCaster(id);
    if (aiController != nullptr)
        aiController->OnStaggered();
    PlayAnimation(m_CurrentType == ANIM_ATTACKIDLE ? ANIM_ATTACKIDLE : ANIM_IDLE, 0, -1, false);
    PlayActionAnimation(ANIM_TAKE_DAMAGE, 0, false, 0.0f, false, -1);
    hitAnimationCooldown = kHitAnimCooldownSeconds;
}

// The modifiers enlarge a copy of the damage, and that enlargement is then taken away from it. If
// 100 becomes 130, the reduction is 30 and 70 remains; a factor of 0.5 halves it to 15 and leaves
// 85.
float CSoldier::ApplyDamageReduction(float damage, float factor)
{
    float reduced = damage;
    ApplyModifiers(PROPERTY_DAMAGE_REDUCTION, reduced, nullptr);
    float increase = reduced - damage;
    if (factor != 0.0f && factor < 1.0f)
        increase *= factor;
    // Modifiers that leave or lower the copy change nothing, so this step never raises damage. The
    // result stops at 0, since a negative value would heal through ChangeHealth.
    if (increase > 0.0f)
        damage = std::max(0.0f, damage - increase);
    return damage;
}

// Negative delta hurts, positive heals. The return value is the clamped change, taken before the
// unkillable floor and the second chance: a loss of 50 at 10 health returns -10 even if one of
// them then keeps the soldier alive.
float CSoldier::ChangeHealth(float delta, CSoldier* source)
{
    (void)source;
    if (!alive)
        return 0.0f;
    if (IsHero() && delta < 0.0f && C2ConstArray::GetInt(ConstId::INVULNERABILITY) != 0)
        return 0.0f;
    const float maximum = static_cast<float>(GetMaxHealth(false));
    // Limits the change so that health stays between 0 and the maximum. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp requires. Health above the
    // maximum is pulled down to it whatever the delta: 120 of 100 with +10 gives -20.
    const float applied = std::clamp(delta, -health, std::max(-health, maximum - health));
    health += applied;
    // Must run before the death test below, or a deadly hit would still reach it with zero health.
    if (health <= 1.0f && HasSoldierFlag(SOLDIERFLAG_UNKILLABLE))
        health = 1.0f;
    if (IsHero() && health <= 0.0f && !HasSoldierFlag(SOLDIERFLAG_SECONDCHANCE))
    {
        const int32_t cooldown = IntegerModifiers(this, PROPERTY_SECONDCHANCE_COOLDOWN);
        if (cooldown > 0)
        {
            // The flag lasts as long as the cooldown, and while it is set the test above fails, so
            // a second deadly hit in that time kills. The ghost flag also makes ApplyDamage refuse
            // the hero's own hits until it ends.
            SetSoldierFlag(SOLDIERFLAG_SECONDCHANCE, true, static_cast<float>(cooldown), true);
            SetSoldierFlag(SOLDIERFLAG_GHOST, true, 4.0f, true);
            health = maximum;
        }
    }
    // The exact comparison works because a deadly change is clamped to -health, which adds up to
    // zero. Elsewhere than on the host the soldier stays alive at zero health. Kind 9 tells Die
    // that no death kind was asked for.
    if (health == 0.0f && IsHost())
        Die(source, 9);
    return applied;
}

float CSoldier::ChangeHealthWithText(float delta, CSoldier* source, bool critical)
{
    const float applied = ChangeHealth(delta, source);
    (void)critical;
    if (delta < 0.0f)
    {
        // The whole part of the loss is shown; the fraction waits for the next hit.
        const float number = std::floor(std::fabs(delta - textRemainder));
        // Carries the fraction forward. Two losses of 2.6 show 2, leaving 0.6, then 3, leaving
        // 0.2: together 5 of the 5.2 lost. It is updated even when no number is drawn, so the sum
        // stays right.
        textRemainder = textRemainder - (number + delta);
        // With FIGHT_INFO_ON the developer overlay shows the value instead. A
        // hit too small to make a whole point shows no "0": its fraction rises
        // with a later number.
        if (C2ConstArray::GetInt(ConstId::FIGHT_INFO_ON) != 0)
        {
            if (CGLBattleCore* battle = CMainCore::FindBattleCore())
            {
                C2String text;
                text.Format(u"%.2f", static_cast<double>(delta));
                const uint32_t colour = critical ? GetNamedColor(152) : IsHero() ? GetNamedColor(150) : GetNamedColor(151);
                battle->AddFloatingTextAt(GetPosition(), text, colour);
            }
        }
        else if (number >= 1.0f)
            SoldierDamageShowNumber(*this, number, source, critical);
    }
    return applied;
}

float CSoldier::Heal(float amount, CSoldier* healer, bool showText)
{
    float reduced = amount;
    ApplyModifiers(PROPERTY_HEAL_REDUCTION, reduced, nullptr);
    // Mirrors the damage reduction: the amount the modifiers add is taken off the heal. If 100
    // becomes 130, then 70 is healed. Should the modifiers more than double it, the heal turns
    // negative and costs health.
    amount -= reduced - amount;
    if (!alive)
        return 0.0f;
    const float maximum = static_cast<float>(GetMaxHealth(false));
    // The same limits as in ChangeHealth, applied early so that the text shows what was really
    // healed and a soldier at full health leaves below without a text.
    amount = std::clamp(amount, -health, std::max(-health, maximum - health));
    if (amount == 0.0f)
        return 0.0f;
    const float applied = ChangeHealth(amount, healer);
    // Only healing done by a hero to someone else counts for the statistics; healing oneself, as
    // life steal and regeneration do, does not.
    if (healer != nullptr && healer != this && healer->IsHero())
        if (CBadassManager* deeds = FindBadassManager())
            deeds->OnBadassEvent(0, kDeedHealing, 0, SoldierDamageTextNumber(applied));
    if (showText && C2ConstArray::GetInt(ConstId::FIGHT_INFO_ON) == 0)
        if (CFloatingTextManager* texts = SoldierDamageFloatingTexts())
            texts->AddEventText(static_cast<int32_t>(id), CFloatingTextManager::EVENT_HEAL,
                                SoldierDamageTextNumber(std::floor(amount + 0.5f)), kHealTextColour, 3, 0.5f,
                                CFloatingTextManager::kTargetEveryone);
    return applied;
}

// Kinds as the code treats them: 1 physics body, 2 ordinary death, 3 burning, 4 frozen, 5
// lightning, 6 poison, 7 arcane, 8 splatter. 0 means not chosen yet.
int32_t CSoldier::ChooseDeathKind(CSoldier* killer)
{
    // A kind asked for or forced earlier wins over everything below, even over the type's disabled
    // list, and uses no random number.
    if (deathKind != 0)
        return deathKind;
    const CSoldierProperties* type = soldierProperties;
    // Reads the freeze flag, so Die may clear that flag only after this call.
    if (HasSoldierFlag(SOLDIERFLAG_FREEZE) && !IsDisabled(type, 4))
        return 4;
    float chance = static_cast<float>(lastDamageCritical ? kElementChanceCritical : kElementChance);
    if (killer != nullptr)
        killer->ApplyModifiers(PROPERTY_BLOODY_MESS_UP_CHANCE, chance, this);
    ApplyModifiers(PROPERTY_SPECIAL_DEATH_CHANCE, chance, nullptr);
    if (C2ConstArray::GetInt(ConstId::INSTAGIB) != 0)
        chance = 100.0f;
    // The bonus comes after the modifiers, so they do not scale it: a base of 8 with a bonus of 20
    // gives 28.
    chance += static_cast<float>(specialDeathBonus);
    bool elemental = forceSpecialDeath;
    if (!elemental)
        elemental = static_cast<float>(BattleRandom()->RandIntRange(RG_BATTLE_SYSTEM, 0, 99)) <= chance;
    int32_t result = 2;
    // If the ordinary death is disabled, a death that is not special becomes a physics body. With
    // that disabled too, it is made special so that the damage type can pick the look.
    if (!elemental && IsDisabled(type, 2))
    {
        if (IsDisabled(type, 1))
            elemental = true;
        else
            result = 1;
    }
    if (result != 1)
    {
        switch (lastDamageType)
        {
        case DAMAGE_TYPE_PHYSICAL:
            // With blood turned off, a special physical death takes the lightning look instead of
            // the splatter.
            result = (elemental || lastDamageCritical) ? (NoBlood() ? 5 : 8) : 2;
            break;
        case DAMAGE_TYPE_FIRE:
            result = elemental ? 3 : 2;
            break;
        case DAMAGE_TYPE_ICE:
            result = elemental ? 4 : 2;
            break;
        case DAMAGE_TYPE_LIGHTNING:
            result = elemental ? 5 : 2;
            break;
        case DAMAGE_TYPE_POISON:
            result = elemental ? 6 : 2;
            break;
        case DAMAGE_TYPE_ARCANE:
            result = elemental ? 7 : 2;
            break;
        default:
            result = 2;
            break;
        }
    }
    // Takes the first kind in the list that the type allows. A disabled splatter tries the
    // ordinary death first, any other disabled kind tries the splatter first. If everything is
    // disabled, the chosen kind stays.
    if (IsDisabled(type, result))
    {
        static constexpr int32_t kAfterSplatter[] = {2, 1, 3, 4, 5, 6, 7};
        static constexpr int32_t kAfterOther[] = {8, 1, 2, 3, 4, 5, 6, 7};
        const int32_t* order = result == 8 ? kAfterSplatter : kAfterOther;
        const int32_t count = result == 8 ? 7 : 8;
        for (int32_t i = 0; i < count; ++i)
        {
            if (!IsDisabled(type, order[i]))
            {
                result = order[i];
                break;
            }
        }
    }
    return result;
}

// The applied value is the health change and so negative for a loss, while damage is the positive
// amount before it was clamped to the remaining health.
void CSoldier::OnDamageTaken(CSoldier* attacker, float applied, float damage, int32_t attackKind, C2Skill* skill,
                             float factor)
{
    // A hit without a skill counts as close and can be reflected.
    if (IsHost() && attacker != nullptr && (skill == nullptr || skill->castRange < kReflectMaxCastRange))
    {
        // Modifiers enlarge the loss, and only the enlargement is sent back: a loss of 40 raised
        // to 50 returns 10.
        float reflected = -applied;
        ApplyModifiers(PROPERTY_DAMAGE_REFLECT, reflected, nullptr);
        const float extra = reflected + applied;
        if (extra > 0.0f)
        {
            A2Array<SDamage> list;
            SDamage entry;
            entry.type = DAMAGE_TYPE_NONE;
            entry.value = extra;
            list.Add(entry);
            // Called without after-effects, because two soldiers that both reflect would otherwise
            // hit each other back without end. The untyped entry also keeps the reflection out of
            // the attacker's drawn damage types.
            attacker->ApplyDamage(list, this, false, false, 3, nullptr, 0, 0.0f);
        }
    }
    if (IsHost())
        CEventHandler::RaiseEvent(kAttackedEvent,
                                  (static_cast<uint64_t>(attacker != nullptr ? attacker->id : 0) << 32) | id);
    if (CRealmControl* realm = GetSharedRealmControl())
    {
        // Packed without padding, as the receivers read it.
        CGameMessageRecord<24> record(EGCM_SOLDIER_DAMAGE_TAKEN);
        // Only the low 16 bits of the ids travel; an attacker value of 0 stands for none.
        record.Put<2>(static_cast<uint16_t>(id & 0xFFFF));
        record.Put<4>(static_cast<uint16_t>(attacker != nullptr ? attacker->id & 0xFFFF : 0));
        record.Put<6>(static_cast<uint8_t>(attackKind));
        const int32_t skillId = static_cast<int32_t>(skill != nullptr ? skill->id : 0);
        record.PutBytes<7, 4>(&applied);
        record.PutBytes<11, 4>(&damage);
        record.PutBytes<15, 4>(&skillId);
        record.PutBytes<19, 4>(&factor);
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, 0xFFFFFFFFu, 0);
    }
    // Comes after the reflection, so an attacker that its own reflected damage has killed gets
    // nothing: Heal does nothing for the dead.
    if (attacker != nullptr)
        attacker->ApplyLifeSteal(this, applied, damage, attackKind, skill, factor);
    if (IsHero() && !SoldierDamageIsCompanion(*this))
        if (CBadassManager* deeds = FindBadassManager())
            deeds->OnBadassEvent(id, kDeedDamageTaken, attackKind, SoldierDamageTextNumber(damage));
}

// Runs on the attacker. It uses the damage before clamping, so a blow larger than the victim's
// remaining health steals by its full size.
void CSoldier::ApplyLifeSteal(CSoldier* victim, float applied, float damage, int32_t, C2Skill*, float factor)
{
    (void)applied;
    if (victim == nullptr || !IsHost())
        return;
    // The spell of the victim's last skill holds the values when it has one.
    CIDHolder* holder = this;
    // ApplyDamage stored the skill id on the victim during this same hit. The spell is looked up
    // on the attacker and replaces it as the source of both values; they are not added together.
    if (victim->lastDamageSkillId != 0)
        if (C2Spell* spell = FindSpell(victim->lastDamageSkillId))
            holder = spell;
    float perHit = 0.0f;
    holder->ApplyModifiers(PROPERTY_HP_PER_HIT, perHit, nullptr);
    float steal = 0.0f;
    holder->ApplyModifiers(PROPERTY_LIFE_STEAL, steal, nullptr);
    // A flat part plus a percentage of the damage: 5 per hit and 10 percent of 200 give 25 at
    // factor 1. The heal is shown as text.
    const float heal = (perHit + steal * damage / 100.0f) * factor;
    if (heal != 0.0f)
        Heal(heal, this, true);
}

void CSoldier::UpdateRegeneration(float ms)
{
    RescaleHealthToMax();
    // The battle's regeneration stop joins with the battle's scripts.
    regenerationTimer -= ms;
    // Adding the interval instead of setting it keeps the overshoot: with 10 left, a step of 30
    // and an interval of 1000, the next wait is 980. One call gives at most one tick, however long
    // the step.
    if (regenerationTimer < 0.0f)
    {
        regenerationTimer += static_cast<float>(C2ConstArray::GetInt(ConstId::SOLDIER_HP_REGENERATION_INTERVAL));
        if (regenerationPool > 0.0f)
        {
            // Only health lost to physical damage comes back, at most the modifier's value per
            // tick: a pool of 12 at a rate of 5 gives 5, 5 and 2.
            const float gain =
                std::min(regenerationPool, static_cast<float>(IntegerModifiers(this, PROPERTY_HP_REGENERATION_PHYSICAL, this)));
            if (gain > 0.0f)
            {
                ChangeHealth(gain, this);
                // The pool pays the full gain even if ChangeHealth had to clamp it at the maximum.
                // ChangeHealth is called directly, so no number appears and heal reduction does
                // not apply.
                regenerationPool -= gain;
            }
        }
    }
}

// Kind 9 asks for the kind to be chosen, 0 to 8 set it. A second call on a dead soldier does
// nothing, so rewards and messages go out once per death.
void CSoldier::Die(CSoldier* killer, int32_t kind)
{
    if (!alive || HasSoldierFlag(SOLDIERFLAG_UNKILLABLE))
        return;
    if (!activated)
        SetActivated(true);
    StopLoopSounds();
    Stop();
    health = 0.0f;
    // Cleared before the callbacks below, so that a hit or heal they cause finds a dead soldier
    // and cannot start Die again.
    alive = false;
    NoteWakeState();
    float force = kDefaultPhysicsForce;
    D3DXVECTOR3 direction(0.0f, 0.0f, 0.0f);
    if (killer != nullptr)
    {
        // Points from the killer to the soldier, so the body flies away from the blow. With no
        // killer it stays zero.
        direction = D3DXVECTOR3(GetPosition().x - killer->GetPosition().x, GetPosition().y - killer->GetPosition().y,
                                GetPosition().z - killer->GetPosition().z);
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        if (length > 0.0f)
            direction = D3DXVECTOR3(direction.x / length, direction.y / length, direction.z / length);
        force *= 2.0f;
    }
    const int32_t before = kind == 9 ? deathKind : kind;
    // An explicit kind replaces the stored one. Otherwise the type's forced kind is used, where 9
    // again means none, and failing that a deathKind set earlier stays.
    if (kind != 9)
        deathKind = kind;
    else if (soldierProperties != nullptr && soldierProperties->forcehalaltype != 9)
        deathKind = soldierProperties->forcehalaltype;
    if (C2ConstArray::GetInt(ConstId::ALWAYS_KILL_WITH_PHYSICS) != 0)
        deathKind = 1;
    const AnimationSet* animations = GetAnimationSet();
    const bool hasDeathAnimation = animations != nullptr &&
                                   (animations->Contains(ANIM_DEATH) || animations->Contains(ANIM_DEATH_PISTOL) ||
                                    animations->Contains(ANIM_DEATH_RIFLE));
    // A type without any death animation has nothing to play and starts as a physics body; a
    // special look or a hero can still cancel that below.
    bool physics = deathKind == 1 || !hasDeathAnimation;
    // Taken before ChooseDeathKind fills in the kind, so it tells whether one was asked for or
    // forced. Such a death skips the random throw and the ground test.
    bool special = (kind == 9 ? deathKind : before) != 0;
    deathKind = ChooseDeathKind(killer);
    PlayDeathKindEffect();
    if (deathKind == 1)
        physics = true;
    // The special looks are shown on the soldier's own body, so they rule out physics even for a
    // type that has no death animation.
    if (deathKind >= 3 && deathKind <= 8)
    {
        special = true;
        physics = false;
    }
    const float maximum = static_cast<float>(GetMaxHealth(false));
    if (IsHero())
    {
        // A hero always ends with the ordinary kind, whatever was chosen above, and is never
        // thrown.
        deathKind = 2;
        physics = false;
    }
    else if (!special && !physics)
    {
        // A last hit of at least half the maximum health may throw the body by chance. Failing
        // that, the ground decides, so that the death animation does not lay a body into a wall or
        // over an edge.
        if (maximum > 0.0f && lastDamage >= 0.5f * maximum &&
            BattleRandom()->RandIntRange(RG_BATTLE_SYSTEM, 0, 99) <= 40)
            physics = true;
        else
            physics = DeathGroundNeedsPhysics(direction);
    }
    // Must follow the choice, which reads the flag, and PlayDeathKindEffect, which sets it for
    // kind 4. A hero whose kind was just changed to 2 loses it here as well.
    if (deathKind != 4)
        SetSoldierFlag(SOLDIERFLAG_FREEZE, false, 0.0f, true);
    bool thrown = false;
    if (physics)
    {
        // A type without hit points gives the least force instead of a division by zero.
        const float scaled = maximum > 0.0f ? force * lastDamage / maximum : kMinPhysicsForce;
        // With a killer the force is 10 before scaling. A last hit of 500 on 200 maximum health
        // gives 25; one equal to the maximum gives 10, raised to 15.
        force = std::clamp(scaled, kMinPhysicsForce, kMaxPhysicsForce);
        if (deathKind == 0)
            deathKind = 1;
        thrown = ThrowByPhysics(direction, force);
    }
    // Also the way back when the throw fails: the body then falls by animation. A frozen soldier
    // and one with the chicken flag play no death animation.
    if (!thrown && deathKind != 4 && !HasSoldierFlag(SOLDIERFLAG_CHICKEN))
    {
        // The face point is a direction. A unit with a turn animation, or one
        // too slow to turn before it falls, dies facing where it was.
        if (killer != nullptr && !HasAnimation(ANIM_TURN_LEFT) && GetTurnSpeed() > 2.0f * std::numbers::pi_v<float>)
        {
            D3DXVECTOR3 toKiller(killer->GetPosition().x - GetPosition().x, killer->GetPosition().y - GetPosition().y,
                                 0.0f);
            const float length = std::sqrt(toKiller.x * toKiller.x + toKiller.y * toKiller.y);
            if (length > 0.0f)
                SetFacePoint(toKiller / length, true);
        }
        PlayActionAnimation(ANIM_DEATH, 0, true, 0.0f, false, -1);
    }
    if (killer != nullptr)
        killer->OnKill(this);
    OnDeath(killer);
    // Set only after OnDeath, which grants experience while it is still false. Resurrect does not
    // clear it, so a risen soldier that dies again is not paid for twice on that account.
    deathProcessed = true;
    if (CRealmControl* realm = GetSharedRealmControl())
    {
        CGameMessageRecord<24> last(EGCM_SOLDIER_LAST_DAMAGE);
        last.Put<2>(static_cast<uint16_t>(id & 0xFFFF));
        last.Put<4>(static_cast<uint8_t>(lastDamageType));
        last.Put<8>(lastDamage);
        last.Put<12>(static_cast<uint8_t>(lastDamageCritical ? 1 : 0));
        last.Put<14>(static_cast<uint16_t>(lastAttackerId & 0xFFFF));
        last.Put<16>(lastHealthLoss);
        last.Put<20>(static_cast<uint8_t>(forceSpecialDeath ? 1 : 0));
        realm->SendToAllUsers(last.Data(), last.Size(), true, 0, false, 0xFFFFFFFFu, 0);
        const CGameMessageRecord<20> event =
            PackSoldierEventInt(0, static_cast<uint16_t>(id & 0xFFFF),
                                static_cast<uint16_t>(killer != nullptr ? killer->id & 0xFFFF : 0), deathKind,
                                static_cast<int32_t>(CClientGameControl::GetGameControlTime()));
        realm->SendToAllUsers(event.Data(), event.Size(), true, 0, false, 0xFFFFFFFFu, 0);
    }
}

// Called right after the kind is chosen. Setting a timer to zero starts it; those of the other
// kinds are left alone, and kinds 1 and 2 have none.
void CSoldier::PlayDeathKindEffect()
{
    // The looks' effects join with the world's preloaded effects; the timers the renderer reads start here.
    switch (deathKind)
    {
    case 3: deathTimers[kDeathTimerBurning] = 0.0f; break;
    case 4:
        // Renews the freeze, so that a soldier that was not frozen before also stands still in
        // this look.
        SetSoldierFlag(SOLDIERFLAG_FREEZE, true, 2.5f, true);
        deathTimers[kDeathTimerFreeze] = 0.0f;
        break;
    case 5: deathTimers[kDeathTimerLightning] = 0.0f; break;
    case 6: deathTimers[kDeathTimerPoison] = 0.0f; break;
    case 7: deathTimers[kDeathTimerArcane] = 0.0f; break;
    case 8: deathTimers[kDeathTimerSplatter] = 0.0f; break;
    default: break;
    }
}

bool CSoldier::ThrowDead(const D3DXVECTOR3& direction, float force)
{
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // The incoming height is ignored. The lift is a third of the horizontal length, at most 1: a
    // flat direction (1, 0) becomes about (0.95, 0, 0.32) after normalising. A push without
    // horizontal length stays zero.
    D3DXVECTOR3 push(direction.x, direction.y, std::min(1.0f, 0.333f * length));
    const float norm = std::sqrt(push.x * push.x + push.y * push.y + push.z * push.z);
    if (norm > 0.0f)
        push = D3DXVECTOR3(push.x / norm, push.y / norm, push.z / norm);
    if (!ThrowThroughService(push, force, true))
        return false;
    // The walking speed is cleared only once the throw is accepted, so after a failure the caller
    // finds the soldier unchanged by this method.
    m_Speed = 0.0f;
    return true;
}

// Die calls this with the soldier already marked dead but with deathProcessed not yet updated.
// Loot, experience and the killed event belong to the host; the rest runs on every side.
void CSoldier::OnDeath(CSoldier* killer)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr && battle->GetPlacementChecker() != nullptr)
        battle->GetPlacementChecker()->RemoveUnit(this);
    if (auto* effects = static_cast<CComponent_Effect*>(GetComponent(COMPONENT_EFFECT)))
        effects->RemoveMarkedEffects();
    if (aiController != nullptr)
        aiController->OnDied(killer);
    const bool host = IsHost();
    if (host && soldierProperties != nullptr)
        if (auto* loot = static_cast<CComponent_Loot*>(GetComponent(COMPONENT_LOOT)))
        {
            // The level must be set before the drop, which is rolled for the credited hero.
            loot->SetLootLevel(soldierProperties->level);
            loot->DropItems(SoldierDeathCreditedHero(killer, battle));
        }
    if (host && !deathProcessed && battle != nullptr && soldierProperties != nullptr)
    {
        // The test is made against the local hero, so the death of its ally pays no one, and
        // without a local hero nothing is granted.
        CSoldier* localHero = static_cast<CSoldier*>(battle->GetLocalHero());
        if (localHero != nullptr && localHero->IsEnemy(this))
            GrantKillExperience();
    }
    if (!host)
        DetachInteraction(false);
    if (CMagicPool* pool = CMainCore::FindInstance() != nullptr ? CMainCore::FindInstance()->GetMagicPool() : nullptr)
    {
        // Ends both what the dead soldier was casting and what was acting on it, so that no magic
        // goes on with a dead caster or target.
        pool->StopMagicsOfCaster(id);
        pool->StopMagicsOnTarget(id);
    }
    // Switching the passive and on/off skills off joins with the caster component.
    if (host)
        CEventHandler::RaiseEvent(kKilledEvent, (static_cast<uint64_t>(id) << 32) | (killer != nullptr ? killer->id : 0));
    CEventHandler::RaiseEvent(kDiedEvent, id);
    SetSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER, false, -1.0f, true);
    // Left to the end, so the AI, loot and event handlers above still see which squad the soldier
    // belonged to.
    squadId = 0;
}

// Brings the soldier back at full health. The pose, flags, protection and spells are renewed on
// the host only; the closing command reset runs on every side.
void CSoldier::Resurrect()
{
    if (alive)
        return;
    health = static_cast<float>(GetMaxHealth(false));
    // Drops the fraction left from the earlier life, so that the first number shown afterwards
    // matches the first hit.
    textRemainder = 0.0f;
    alive = true;
    NoteWakeState();
    FreePoseCache();
    if (IsHost())
    {
        // The soldier stood on the map before it fell: clearing "hasappeared"
        // with the rest made it an unappeared unit, which walks out along its
        // facing without end and can be neither struck nor pushed.
        const SFlag appeared = flags[SOLDIERFLAG_HASAPPEARED];
        // Has to come before the shield flags are set further down, or it would wipe them again.
        // It also removes freeze, ghost and second chance.
        for (SFlag& flag : flags)
            flag = SFlag();
        flags[SOLDIERFLAG_HASAPPEARED] = appeared;
        NoteWakeState();
        if (IsHero())
            PlayActionAnimation(ANIM_IDLE, 0, false, 0.0f, false, -1);
        else
        {
            // A body lying face down gets up from the front.
            E2AnimationType standUp = ANIM_STANDING_UP;
            D3DXMATRIX spine;
            const int32_t bone = GetBodyPartBone(kSpineBodyPart);
            if (HasAnimation(ANIM_STANDING_UP_FRONT) && bone >= 0 && GetBoneWorldMatrix(bone, spine) &&
                spine._33 < 0.0f)
                standUp = ANIM_STANDING_UP_FRONT;
            const bool stands = HasAnimation(standUp);
            PlayActionAnimation(stands ? standUp : ANIM_IDLE, 0, false, 0.0f, false, -1);
            // Time enough to get up: longer when a standing-up animation plays, short when the
            // soldier is simply put into idle. Heroes get neither flag.
            const float seconds = stands ? kResurrectShieldSeconds : kResurrectShortShieldSeconds;
            SetSoldierFlag(SOLDIERFLAG_UNTARGETTABLE, true, seconds, false);
            SetSoldierFlag(SOLDIERFLAG_UNATTACKABLE, true, seconds, false);
        }
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        if (battle != nullptr && battle->GetPlacementChecker() != nullptr)
            battle->GetPlacementChecker()->UpdateUnit(this);
        if (auto* caster = static_cast<CComponent_Caster*>(GetComponent(COMPONENT_CASTER)))
            caster->RefreshSpells();
    }
    // A command holding nothing but the unit's id replaces the one from before the death, so the
    // soldier does not go on with an old order. The ids cleared below likewise forget its former
    // target and attacker.
    SBattleCommand none;
    none.UnitId = static_cast<int32_t>(id);
    StartCommand(none, true);
    lastStrikeTargetId = 0;
    lastAttackerId = 0;
}
