// One attack of a soldier from start to effect: whether it may start, its
// animation and speed, its strike events, the hit roll and the damage list.
#include "units/soldier/CSoldier.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "foundation/CEventHandler.h"
#include "profile/options/C2Options.h"
#include "skills/EffectPlayback.h"
#include "units/battleworld/CWorld.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Spell.h"
#include "skills/SActionContext.h"
#include "units/animation/CAnimEventInfoShoot.h"
#include "units/animation/CAnimEventInfoStrike.h"
#include "units/animation/CAnimEventInfoStrikeEnd.h"
#include "units/hero/CHero.h"

#include <cmath>
#include <limits>

namespace
{
// Divided by a rate to get the wait in milliseconds: a rate of 1.25 gives 800.
constexpr float kBaseStrikeTimeMs = 1000.0f;
constexpr int32_t kBigAttackChancePercent = 30;
// 5000 ticks make a second, which is five per millisecond. PlayAttack's factor of 5 depends on
// this value.
constexpr float kSecondsPerTick = 0.0002f;
// Measured between the edges of the two units, not their centres.
constexpr float kCloseupRange = 30.0f;
constexpr float kCloseupRangedPenalty = 0.5f;
// Body parts of the muzzles: the left and the right weapon.
constexpr int32_t kCombatLeftWeaponPart = 6;
constexpr int32_t kCombatRightWeaponPart = 7;

uint32_t CombatTimeMs()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? static_cast<uint32_t>(battle->GetGameTimeMs()) : 0u;
}

// Null without a core. Each caller has its own fallback for that, so combat still works without
// random draws.
C2RandomGenerator* CombatRandom()
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
}

// Rounds half away from zero, saturating at the int32 limits.
int32_t RoundToInt(float value)
{
    const float rounded = std::round(value);
    // Written as a negated comparison so that NaN, which fails every comparison, also ends here
    // instead of reaching the cast. Otherwise 2.5 becomes 3 and -2.5 becomes -3.
    if (!(rounded > -2147483648.0f))
        return std::numeric_limits<int32_t>::min();
    if (!(rounded < 2147483648.0f))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

// Game event 11: an attacker hit a victim (attacker id low, victim id high).
constexpr E2Event kDealtHitEvent = static_cast<E2Event>(11);
// The weapon swing's preloaded effect, its body part and the scream's chance on stream 4.
constexpr int32_t kSwingEffect = 1;
constexpr int32_t kSwingBodyPart = 7;
constexpr int32_t kScreamChancePercent = 20;
constexpr int32_t kScreamStream = 4;

// Counts as host when there is no core, no game control, or a local realm. Only a game whose realm
// is not local answers false.
bool CombatIsHost()
{
    CMainCore* core = CMainCore::FindInstance();
    return core == nullptr || core->GetGameControl() == nullptr || GetLocalRealmControl() != nullptr;
}

// The index of the first event of the current clip after the current frame; -1 for none.
int32_t NextEventIndex(CSoldier* soldier, int32_t count)
{
    // The frame is in ticks and event times are in seconds, so it is converted first: frame 5000
    // is 1 second.
    const float now = soldier->GetFrame() * kSecondsPerTick;
    for (int32_t i = 0; i < count; ++i)
        if (soldier->GetEventTime(i) > now)
            return i;
    return -1;
}
} // namespace

// Gate for weapon attacks: the soldier must be in control of itself and its last attack must lie
// far enough back. Strike relies on it.
bool CSoldier::CanStartAttack()
{
    if (HasSoldierFlag(SOLDIERFLAG_FALLEN) || HasSoldierFlag(SOLDIERFLAG_THROWING) ||
        HasSoldierFlag(SOLDIERFLAG_ISTANTOROG) || HasSoldierFlag(SOLDIERFLAG_STUNNED))
        return false;
    // Unsigned, so that a clock that wrapped still counts forward.
    const uint32_t since = CombatTimeMs() - static_cast<uint32_t>(lastAttackTime);
    // At an attack rate of 2 the wait is 500 ms. A rate of 0 makes it infinite, so the soldier
    // does not attack at all.
    if (static_cast<float>(since) < kBaseStrikeTimeMs / GetAttackRate())
        return false;
    return !HasSoldierFlag(SOLDIERFLAG_FREEZE) && !HasSoldierFlag(SOLDIERFLAG_TIMESTOP);
}

// The counterpart for strikes timed by the cast rate, with its own time stamp. Heroes skip the
// wait and are held back only by the states tested first.
bool CSoldier::CanStartStrike()
{
    if (HasSoldierFlag(SOLDIERFLAG_FALLEN) || HasSoldierFlag(SOLDIERFLAG_THROWING) ||
        HasSoldierFlag(SOLDIERFLAG_ISTANTOROG) || HasSoldierFlag(SOLDIERFLAG_STUNNED))
        return false;
    if (IsHero())
        return true;
    const uint32_t since = CombatTimeMs() - static_cast<uint32_t>(lastStrikeTime);
    return static_cast<float>(since) >= kBaseStrikeTimeMs / GetCastRate();
}

// Starts one weapon attack and attaches what is to happen at its events. The hit itself comes
// later, when the animation reaches them.
bool CSoldier::Strike(float ms, C2Spell* /*spell*/)
{
    if (ms < 0.0f || !CanStartAttack())
        return false;
    // Stamped before the animation is tried, so a strike that fails further down also starts the
    // wait anew.
    lastAttackTime = static_cast<int32_t>(CombatTimeMs());
    if (IsRanged())
    {
        const E2AnimationType type = ChooseAttackAnimation();
        // The animation has to start first, since the event infos below are meant for the new clip
        // and not for the one it replaces.
        if (!PlayAttack(type, true, true, 0.0f, -1))
            return false;
        // The shot leaves from the weapon of the hand that fires it.
        hand = type == ANIM_SHOOT_PISTOL_LEFT ? kCombatLeftWeaponPart : kCombatRightWeaponPart;
        SetAnimEvent(0, new CAnimEventInfoShoot(static_cast<int32_t>(id), GetAttackTarget()));
        SetPendingEventInfo(new CAnimEventInfoStrikeEnd(SIDHolder(kind, id)));
    }
    else if (!MeleeStrike(CActor::FindActor(GetAttackTarget())))
        return false;
    // The AI hears of the strike only once the animation has really started.
    if (aiController != nullptr)
        aiController->OnStrike();
    return true;
}

// Chooses from the animation now playing, so it must be asked before the new attack starts.
// Successive attacks then alternate between the hands.
E2AnimationType CSoldier::ChooseAttackAnimation()
{
    if (IsRanged())
    {
        // Every ranged soldier but the hero shoots as with a pistol; the hero's weapon joins with it.
        E2AnimationType type = ANIM_SHOOT_PISTOL_LEFT;
        // The left hand shoots unless its animation is missing, or it has just fired and the right
        // one can take over.
        if (!HasAnimation(ANIM_SHOOT_PISTOL_LEFT) ||
            (m_CurrentType == ANIM_SHOOT_PISTOL_LEFT && HasAnimation(ANIM_SHOOT_PISTOL_RIGHT)))
            type = ANIM_SHOOT_PISTOL_RIGHT;
        return HasAnimation(type) ? type : ANIM_ATTACK_NORMAL;
    }
    if (IsHero())
    {
        // A left blow follows a right one of the same size. After a left blow, or anything else, a
        // new right blow is drawn, big in about 30 of 100 cases and plain if there is no
        // generator.
        if (m_CurrentType == ANIM_ATTACK_RIGHT || m_CurrentType == ANIM_ATTACK_RIGHT_DUAL_WIELD)
            return ANIM_ATTACK_LEFT;
        if (m_CurrentType == ANIM_ATTACK_RIGHT_BIG || m_CurrentType == ANIM_ATTACK_RIGHT_BIG_DUAL_WIELD)
            return ANIM_ATTACK_LEFT_BIG;
        C2RandomGenerator* random = CombatRandom();
        if (random != nullptr && random->RandInt(RG_BATTLE_SYSTEM, 100) < kBigAttackChancePercent)
            return ANIM_ATTACK_RIGHT_BIG;
        return ANIM_ATTACK_RIGHT;
    }
    return ANIM_ATTACK_NORMAL;
}

// Starts a melee attack and attaches its strike events. The target is read from GetAttackTarget,
// not from the parameter.
bool CSoldier::MeleeStrike(CActor* /*target*/)
{
    // Each strike of a huge attack continues its animation at the next hit.
    if (m_CurrentType == ANIM_ATTACK_HUGE && m_CurrentClip.aEvents.GetCount() > 0)
    {
        const int32_t next = NextEventIndex(this, m_CurrentClip.aEvents.GetCount());
        // Goes on with the huge attack only if its first event has passed and at least two remain.
        // With 4 events, next = 2 qualifies and next = 3 does not; the -1 for no event fails as
        // well.
        if (next > 0 && m_CurrentClip.aEvents.GetCount() - next >= 2)
        {
            if (!PlayAttack(ANIM_ATTACK_HUGE, true, true, 0.0f, -1))
                return false;
            // Strike events are attached only where the realm is local; elsewhere the animation
            // plays without causing hits.
            if (GetLocalRealmControl() != nullptr)
            {
                RemoveAnimEvent(next);
                // This index exists because at least two events remained from next on.
                SetAnimEvent(next + 1, new CAnimEventInfoStrike(SIDHolder(kind, id), GetAttackTarget()));
                auto* end = new CAnimEventInfoStrikeEnd(SIDHolder(kind, id));
                // The end goes on the event after the strike if there is one. With 5 events and
                // next = 2, the strike sits on 3 and the end on 4; with 4 events the end becomes
                // the pending info.
                if (m_CurrentClip.aEvents.GetCount() - next >= 3)
                    SetAnimEvent(next + 2, end);
                else
                    SetPendingEventInfo(end);
            }
            return true;
        }
    }
    const E2AnimationType type = ChooseAttackAnimation();
    if (!HasAnimation(type))
        return false;
    if (!PlayAttack(type, true, true, 0.0f, -1) || type == ANIM_TAKE_DAMAGE)
        return false;
    if (GetLocalRealmControl() != nullptr)
    {
        auto* strike = new CAnimEventInfoStrike(SIDHolder(kind, id), GetAttackTarget());
        auto* end = new CAnimEventInfoStrikeEnd(SIDHolder(kind, id));
        // The blow lands at the clip's first event.
        SetAnimEvent(0, strike);
        if (type == ANIM_ATTACK_HUGE)
            SetAnimEvent(1, end);
        else
            SetPendingEventInfo(end);
    }
    if (IsHero())
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr;
        const int32_t bone = GetBodyPartBone(kSwingBodyPart);
        // A model without the weapon's body part swings without the effect.
        if (world != nullptr && bone >= 0)
            PlayEffectAtPosition(world->GetPreloadedEffect(kSwingEffect), static_cast<int32_t>(GetUnitModelId()),
                                 static_cast<int32_t>(id), bone, false, false, false);
        C2RandomGenerator* random = CombatRandom();
        // Draws below 20 scream, so about one swing in five.
        if (random != nullptr && random->RandInt(kScreamStream, 100) < kScreamChancePercent)
            PlaySound(HashName(u"attack_scream"), false, false, 0, false);
    }
    return true;
}

// Starts an attack animation and sets its speed so that it fits the time between two attacks. An
// interval of 0 means it is worked out here from the attack or cast rate; other values are
// milliseconds.
bool CSoldier::PlayAttack(E2AnimationType type, bool weaponAttack, bool restart, float interval, int32_t variant)
{
    if (!StartAnimation(type, variant, true, false, ANIM_IDLE, -1, !restart))
        return false;
    m_PendingMark = 1;
    // Length in ticks: a clip of 1.2 seconds is 6000.
    float length = GetAnimationDuration(type, m_CurrentVariant) / kSecondsPerTick;
    // With two or more events only the stretch up to the second one has to fit the interval;
    // whatever follows it may run over.
    if (m_CurrentClip.aEvents.GetCount() >= 2)
        length = GetEventTime(1) / kSecondsPerTick;
    if (interval == 0.0f)
    {
        if (weaponAttack)
        {
            float rate = GetAttackRate();
            if (!IsHero() && IsRanged())
                if (C2RandomGenerator* random = CombatRandom())
                    rate *= 1.05f - random->RandFloat(RG_BATTLE_SYSTEM, 0.1f);
            interval = 1000.0f / rate;
        }
        else
            interval = 1000.0f / GetCastRate();
    }
    // An interval of less than a fifth of a millisecond would divide by zero.
    const float scaled = interval * 5.0f;
    // Milliseconds to ticks: 800 becomes 4000. Values too small, too large or NaN become 1, which
    // keeps the division below defined.
    float ticks = scaled >= 1.0f && scaled < 2147483648.0f ? std::trunc(scaled) : 1.0f;
    if (ticks < 1.0f)
        ticks = 1.0f;
    // 6000 ticks of animation in 4000 ticks of time play at 1.5.
    m_Speed = length / ticks;
    // Only attacks without the weapon are announced from here.
    if (!weaponAttack)
    {
        if (CRealmControl* realm = GetSharedRealmControl())
        {
            CGameMessageRecord<24> record(EGCM_SOLDIER_ATTACK);
            CGLBattleCore* battle = CMainCore::FindBattleCore();
            record.Put<4>(static_cast<int32_t>(battle != nullptr ? battle->GetGameTimeMs() : 0));
            record.Put<8>(static_cast<uint16_t>(id & 0xFFFF));
            record.Put<12>(static_cast<int32_t>(type));
            record.Put<16>(static_cast<int32_t>(variant));
            // The interval worked out above is sent, not the 0 that may have been passed in.
            record.Put<20>(interval);
            const D3DXVECTOR3& at = GetPosition();
            realm->SendToUsersInRange(record.Data(), record.Size(), D3DXVECTOR2(at.x, at.y), true, 0);
        }
    }
    return true;
}

// Runs on the attacker and settles one strike against the target. False means the target dodged,
// parried or was missed; true covers a hit as well as a strike with nothing to do, such as one
// from a dead attacker.
bool CSoldier::RollDefense(CSoldier* target)
{
    if (!alive || health == 0.0f)
        return true;
    lastStrikeTargetId = target != nullptr ? static_cast<int32_t>(target->id) : 0;
    C2Spell* spell = pendingStrikeSkill != 0 ? FindSpell(pendingStrikeSkill) : nullptr;
    // Cleared before it is used, so a skill is spent on one strike whether or not it hits.
    pendingStrikeSkill = 0;
    if (spell != nullptr)
    {
        const bool charged = spell->HasChargedPowerup();
        // A charged skill needs no hit roll, and neither does a target that is held.
        if (!charged && target != nullptr && !target->HasSoldierFlag(SOLDIERFLAG_HOLD) && !RollHit(target))
        {
            // A miss still creates the spell, but with an empty target holder.
            spell->CreateMagic(SIDHolder(), D3DXVECTOR3(3.4028235e38f, 0.0f, 0.0f));
            return false;
        }
        const float before = target != nullptr ? target->GetHealth() : 0.0f;
        spell->CreateMagic(target != nullptr ? SIDHolder(target->kind, target->id) : SIDHolder(),
                           D3DXVECTOR3(3.4028235e38f, 0.0f, 0.0f));
        // The skill's damage is read from the drop in health: from 250 to 210 reports 40. No loss,
        // or a gain, reports nothing.
        if (target != nullptr && before - target->GetHealth() > 0.0f)
            OnDealtHit(target, before - target->GetHealth());
        return true;
    }
    if (target == nullptr)
        return true;
    A2Array<SDamage> list;
    // Built before the defence is rolled because TryDodge wants the total.
    BuildDamageList(list, target, 0, 0);
    // A held hero can neither dodge nor parry.
    if (target->IsHero() && !target->HasSoldierFlag(SOLDIERFLAG_HOLD))
    {
        float sum = 0.0f;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            sum += list[i].value;
        if (target->TryDodge(this, RoundToInt(sum)))
            return false;
        auto* hero = dynamic_cast<CHero*>(target);
        // Only melee blows can be parried, and only from attackers that can be interrupted.
        if (hero != nullptr && !IsRanged() && !HasSoldierFlag(SOLDIERFLAG_UNINTERRUPTABLE))
        {
            C2RandomGenerator* random = CombatRandom();
            // A parry chance of 25 succeeds on draws below 25. Without a generator the draw of 100
            // means no parry up to a chance of 100.
            const int32_t draw = random != nullptr ? random->RandInt(RG_BATTLE_SYSTEM, 100) : 100;
            if (draw < hero->GetParryChance())
            {
                CGLBattleCore* battle = CMainCore::FindBattleCore();
                // The constant chooses between a written text, coloured differently for the human
                // player's hero, and the parry event text.
                if (battle != nullptr && C2ConstArray::GetInt(ConstId::FIGHT_INFO_ON) != 0)
                    battle->AddFloatingTextAt(hero->GetPosition(), C2String(u"--Deflected--"),
                                              hero->GetPlayer() != nullptr && hero->GetPlayer() == battle->GetHumanPlayer()
                                                  ? 0xFFE01C10u
                                                  : 0xFFFFFFFAu);
                else if (battle != nullptr)
                    if (CFloatingTextManager* texts = battle->GetFloatingTexts())
                        texts->AddEventText(static_cast<int32_t>(hero->id), CFloatingTextManager::EVENT_PARRY, 0,
                                            0xFFFFFFFFu, 4, 1.0f, static_cast<int32_t>(hero->id));
                hero->UpdateEquippedItems(6, 0);
                return false;
            }
        }
    }
    // A held target is hit without a roll.
    if (!target->HasSoldierFlag(SOLDIERFLAG_HOLD) && !RollHit(target))
    {
        if (auto* hero = dynamic_cast<CHero*>(target); hero != nullptr && target->IsHero())
            hero->UpdateEquippedItems(5, 0);
        return false;
    }
    int32_t attackKind = 3;
    if (IsHero())
        attackKind = IsRanged() ? 1 : 0;
    // Ranged attackers do half damage to a melee hero standing close. The dodge above was still
    // given the full sum.
    if (IsRanged() && target->IsHero() && !target->IsRanged())
    {
        const D3DXVECTOR3& a = GetPosition();
        const D3DXVECTOR3& b = target->GetPosition();
        // Centres 50 apart with sizes of 12 and 10 leave 28, which is under 30, so an entry of 20
        // drops to 10.
        const float distance = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)) - GetSize().x -
                               target->GetSize().x;
        if (distance < kCloseupRange)
            for (int32_t i = 0; i < list.GetCount(); ++i)
                list[i].value *= kCloseupRangedPenalty;
    }
    const float dealt = target->ApplyDamage(list, this, true, true, attackKind, nullptr, 0, 0.0f);
    // A hit that does no damage raises no event, sound or blood, yet still counts as a hit in the
    // result.
    if (dealt > 0.0f)
        OnDealtHit(target, dealt);
    return true;
}

// Chance in percent that an attack value gets past this soldier's defence, as attack / (attack +
// defence). It stays between 5 and 95 unless the defence is 0, which makes the hit certain.
int32_t CSoldier::GetDefenseHitChance(int32_t attack)
{
    int32_t defence = GetDefense();
    int32_t reduced = defence;
    ApplyModifiers(PROPERTY_DEFENSE_REDUCTION, reduced, this);
    // The modifiers' increase is taken off the defence.
    if (reduced > defence)
        defence = 2 * defence - reduced;
    if (defence == 0)
        return 100;
    const double sum = static_cast<double>(attack) + static_cast<double>(defence);
    // Reached when a negative value cancels the other exactly; dividing would fail.
    if (sum == 0.0)
        return 5;
    const double raw = 100.0 * static_cast<double>(attack) / sum;
    // Attack 30 against defence 10 gives 75. Attack 1 against 30 gives 3, which the next step
    // lifts to 5. The limits are tested before the cast.
    int32_t chance = raw >= 95.0 ? 95 : raw <= 0.0 ? 0 : static_cast<int32_t>(raw);
    if (chance < 6)
        chance = 5;
    return chance;
}

// Heroes do not miss through this roll, nor does an attack without a target; others depend on the
// target's defence.
int32_t CSoldier::GetAttackHitChance(CSoldier* target)
{
    if (IsHero())
        return 100;
    if (target == nullptr)
        return 100;
    return target->GetDefenseHitChance(GetAttackAgainst(GetAttack(), target));
}

bool CSoldier::RollHit(CSoldier* target)
{
    C2RandomGenerator* random = CombatRandom();
    // Draws 1 to 100, so a chance of 75 hits on 1 to 75 and 100 hits without fail. Without a
    // generator the draw is 1, which the lowest chance of 5 still beats.
    const int32_t draw = random != nullptr ? random->RandIntRange(RG_CAMPAIGN, 1, 101) : 1;
    return GetAttackHitChance(target) >= draw;
}

void CSoldier::GetDamageRange(int32_t& minimum, int32_t& maximum, CIDHolder* target, int32_t mode)
{
    // Mode 2 forces ranged damage, 0 follows the weapon in use, and anything else means melee.
    const bool ranged = mode == 2 || (mode == 0 && IsRanged());
    float low = 0.0f;
    float high = 0.0f;
    // The override needs both ends; with either at 0 the soldier's properties apply.
    if (damageOverrideMin != 0 && damageOverrideMax != 0)
    {
        low = static_cast<float>(damageOverrideMin);
        high = static_cast<float>(damageOverrideMax);
    }
    else if (soldierProperties != nullptr)
    {
        low = static_cast<float>(ranged ? soldierProperties->rangeddmg : soldierProperties->meleedmg);
        high = static_cast<float>(ranged ? soldierProperties->rangeddmgmax : soldierProperties->meleedmgmax);
    }
    ApplyDamageBonusesToRange(ranged, low, high, target);
    minimum = RoundToInt(low);
    maximum = RoundToInt(high);
}

// Uses the range version with a throwaway upper end, so single values and ranges follow the same
// rules.
void CSoldier::ApplyDamageBonuses(bool ranged, float& value, CIDHolder* target)
{
    float unused = 0.0f;
    ApplyDamageBonusesToRange(ranged, value, unused, target);
}

// Applies the bonuses to both ends in a fixed order: additions, percentage, late additions, then
// what applies against the target. Changing the order changes the result.
void CSoldier::ApplyDamageBonusesToRange(bool ranged, float& low, float& high, CIDHolder* target)
{
    // Each group's sum is the one GetModifierValue gives, so both ends get
    // exactly what a separate pass over each would give them.
    const EProperty k = ranged ? PROPERTY_RANGED_DAMAGE : PROPERTY_MELEE_DAMAGE;
    float own[3];
    float all[3];
    GetModifierSums(k, this, own);
    GetModifierSums(PROPERTY_DAMAGE, this, all);
    const float add = own[0] + all[0];
    // The percentages of both properties are added up rather than multiplied: 10 and 20 give 130,
    // not 132.
    float percent = 100.0f + own[1] + all[1] + static_cast<float>(GetDamageBonusPercent(ranged));
    // Large penalties stop at 0 here, so the product cannot turn negative.
    if (percent < 0.0f)
        percent = 0.0f;
    const float post = own[2] + all[2];
    float against[3] = {};
    // These modifiers are read from the target, not from the attacker.
    if (target != nullptr)
        GetModifierSums(PROPERTY_DAMAGE_AGAINST, target, against);
    // With 5 added, 120 percent and 2 added late, a low end of 10 becomes 15, then 18, then 20.
    for (float* value : {&low, &high})
    {
        *value += add;
        *value = percent * 0.01f * *value;
        *value += post;
        if (target != nullptr)
            ApplyModifierSums(*value, against[0], against[1], against[2]);
    }
}

// Draws one whole damage value from the range, both ends included.
int32_t CSoldier::RollDamage(CIDHolder* target, int32_t mode)
{
    int32_t minimum = 0;
    int32_t maximum = 0;
    GetDamageRange(minimum, maximum, target, mode);
    // No damage at all stays 0, even for a hero, who would otherwise do at least 1.
    if (minimum == 0 && maximum == 0)
        return 0;
    int32_t value = minimum;
    if (C2RandomGenerator* random = CombatRandom())
        value = maximum >= minimum && maximum < std::numeric_limits<int32_t>::max()
                    ? random->RandIntRange(RG_BATTLE_SYSTEM, minimum, maximum + 1)
                    : minimum;
    if (IsHero() && value < 1)
        value = 1;
    return value;
}

// Makes the typed damage entries of one attack. A valueKind of 1 takes the low end and 2 the high
// end, both without a draw; other values roll.
void CSoldier::BuildDamageList(A2Array<SDamage>& list, CIDHolder* target, int32_t mode, int32_t valueKind)
{
    float value = 0.0f;
    if (valueKind == 1 || valueKind == 2)
    {
        int32_t minimum = 0;
        int32_t maximum = 0;
        GetDamageRange(minimum, maximum, target, mode);
        value = static_cast<float>(valueKind == 1 ? minimum : maximum);
    }
    else
        value = static_cast<float>(RollDamage(target, mode));
    SElementalDamageSums elemental;
    ReadElementalDamageSums(elemental);
    AddDamageEntries(list, value, elemental);
    ApplyDamageListFactors(list);
}

namespace
{
// The elemental damage types with their properties, in the order of the bits.
constexpr struct
{
    EDamageType type;
    EProperty property;
} kSoldierElementalDamages[5] = {{DAMAGE_TYPE_FIRE, PROPERTY_FIRE_DAMAGE},
                                  {DAMAGE_TYPE_ICE, PROPERTY_ICE_DAMAGE},
                                  {DAMAGE_TYPE_LIGHTNING, PROPERTY_LIGHTNING_DAMAGE},
                                  {DAMAGE_TYPE_POISON, PROPERTY_POISON_DAMAGE},
                                  {DAMAGE_TYPE_ARCANE, PROPERTY_ARCANE_DAMAGE}};
} // namespace

// Kept apart from AddDamageEntries so that SumDamageRange can read the modifiers once and use them
// for both ends.
void CSoldier::ReadElementalDamageSums(SElementalDamageSums& out)
{
    for (int32_t e = 0; e < 5; ++e)
        GetModifierSums(kSoldierElementalDamages[e].property, this, out.sums[e]);
}

// Walks the damage types bit by bit and adds an entry for each one with a positive amount. With
// physical damage of 20 and a fire bonus of 5 the list gets 20 physical and 5 fire; a fire soldier
// gets a single entry of 25.
void CSoldier::AddDamageEntries(A2Array<SDamage>& list, float value, const SElementalDamageSums& elemental)
{
    const EDamageType own = soldierProperties != nullptr ? soldierProperties->damagetype : DAMAGE_TYPE_PHYSICAL;
    // Moves on only when its row's type comes up, so the table has to stay in ascending bit order.
    // A row out of order would be skipped together with those behind it.
    int32_t e = 0;
    for (int32_t bit = DAMAGE_TYPE_PHYSICAL; bit <= DAMAGE_TYPE_PURE_MAGICAL; bit <<= 1)
    {
        const auto type = static_cast<EDamageType>(bit);
        // The soldier's damage type must be a single bit to match here; a combination would lose
        // the base value.
        float amount = type == own ? value : 0.0f;
        // The elemental amounts go through their properties' modifiers, so an
        // elemental bonus adds an entry of its own.
        if (e < 5 && type == kSoldierElementalDamages[e].type)
        {
            const float* sums = elemental.sums[e];
            ApplyModifierSums(amount, sums[0], sums[1], sums[2]);
            ++e;
        }
        if (amount > 0.0f)
        {
            SDamage entry;
            entry.type = type;
            entry.value = amount;
            list.Add(entry);
        }
    }
}

// Heroes take the companion factor and their own fury bonus, other soldiers the plain fury factor.
// It comes last, so it scales the elemental entries too.
void CSoldier::ApplyDamageListFactors(A2Array<SDamage>& list)
{
    if (auto* hero = dynamic_cast<CHero*>(this))
    {
        hero->ApplyCompanionDamageFactor(list);
        hero->ApplyFuryDamageBonus(list);
    }
    else
        ApplyFuryFactor(list);
}

void CSoldier::ApplyFuryFactor(A2Array<SDamage>& list)
{
    if (!HasSoldierFlag(SOLDIERFLAG_FURY))
        return;
    int32_t fury = 0;
    ApplyModifiers(PROPERTY_FURY_DAMAGE, fury, this);
    // Fury grows with the count of kills: 10 percent and a count of 3 make 1.3.
    const float factor = 1.0f + static_cast<float>(fury) * static_cast<float>(furyCount) / 100.0f;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        list[i].value *= factor;
}

// Total without a target, so bonuses against particular targets are left out. A valueKind other
// than 1 or 2 makes a real draw and moves the random stream on.
float CSoldier::SumDamage(int32_t mode, int32_t valueKind)
{
    A2Array<SDamage> list;
    BuildDamageList(list, nullptr, mode, valueKind);
    float sum = 0.0f;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        sum += list[i].value;
    return sum;
}

// Gives the totals that SumDamage finds with valueKind 1 and 2, but gathers the range and the
// modifiers once for both.
void CSoldier::SumDamageRange(int32_t mode, float& minimum, float& maximum)
{
    int32_t low = 0;
    int32_t high = 0;
    GetDamageRange(low, high, nullptr, mode);
    SElementalDamageSums elemental;
    ReadElementalDamageSums(elemental);
    A2Array<SDamage> list;
    list.ReserveRoomFor(9);
    for (float* out : {&minimum, &maximum})
    {
        // The same list serves both ends; without clearing it the second sum would include the
        // first.
        list.Clear();
        AddDamageEntries(list, static_cast<float>(out == &minimum ? low : high), elemental);
        ApplyDamageListFactors(list);
        float sum = 0.0f;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            sum += list[i].value;
        *out = sum;
    }
}

// Follow-up of a hit that did damage: the event on the host, the victim's reaction, blood, and the
// message to the other users.
void CSoldier::OnDealtHit(CSoldier* victim, float damage)
{
    if (victim == nullptr)
        return;
    if (CombatIsHost())
        CEventHandler::RaiseEvent(kDealtHitEvent, (static_cast<uint64_t>(victim->id) << 32) | id);
    victim->OnHitTaken(this, damage);
    C2Options* options = C2Options::GetInstance();
    // Only hits by heroes draw blood. Without an options object it is shown.
    if (IsHero() && (options == nullptr || !options->NoBlood))
        victim->PlayBloodEffects(this, !IsRanged());
    if (CRealmControl* realm = GetSharedRealmControl())
    {
        // Ids travel as their low 16 bits.
        const CGameMessageRecord<20> record = PackSoldierEvent(1, static_cast<uint16_t>(id & 0xFFFF),
                                                              static_cast<uint16_t>(victim->id & 0xFFFF), damage, 0);
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, 4, 0);
    }
}

// Builds up fury for attackers that have the property; for others a kill changes nothing here.
void CSoldier::OnKill(CSoldier* victim)
{
    if (victim == nullptr)
        return;
    int32_t fury = 0;
    ApplyModifiers(PROPERTY_FURY_DAMAGE, fury, this);
    if (fury == 0)
        return;
    if (HasSoldierFlag(SOLDIERFLAG_FURY))
    {
        int32_t most = 3;
        ApplyModifiers(PROPERTY_FURY_MAX_VICTIM_COUNT, most, this);
        // With a limit of 3, four kills in a row count 1, 2, 3 and 3.
        if (furyCount < most)
            ++furyCount;
    }
    else
        furyCount = 1;
    int32_t seconds = 3;
    ApplyModifiers(PROPERTY_FURY_TIME, seconds, this);
    // Set again on each kill, also at the limit, so the full time starts over. Once the flag has
    // run out, the next kill begins again at 1.
    SetSoldierFlag(SOLDIERFLAG_FURY, true, static_cast<float>(seconds), false);
}
