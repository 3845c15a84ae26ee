// The hero's reactions in combat: what it gains from a kill, a hit and a blow
// taken, its dodge roll, and the walk to an object whose interaction it uses.
// Each runs the soldier's own handling first (the dodge roll is the hero's own).
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "gamecontrol/LocalRealm.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "skills/C2Spell.h"
#include "units/companion/CCompanion.h"
#include "units/players/CPlayer.h"
#include "world/actors/CActor.h"
#include "world/objects/CTreasureChest.h"
#include "profile/CBadassManager.h"

#include <cmath>

namespace
{
// The heroic-deed events of a kill, a hit dealt and a critical hit.
constexpr int32_t kReactionsDeedKill = 0;
constexpr int32_t kReactionsDeedHitDealt = 9;
constexpr int32_t kReactionsDeedCriticalHit = 34;
constexpr int32_t kReactionsConditionKill = 1;         // kill_soldier
constexpr int32_t kReactionsConditionDamageDone = 2;   // damage_done
constexpr int32_t kReactionsConditionCritical = 8;     // critical_hit
constexpr int32_t kReactionsMostEtherealDodge = 95;
// A turn smaller than this counts as facing the spot.
constexpr float kReactionsFacingTolerance = 0.01f;

// False only when there is a game control but no local realm control. Without a core or a game
// control the caller counts as host, so its effects still run.
bool ReactionsIsHost()
{
    CMainCore* core = CMainCore::FindInstance();
    return core == nullptr || core->GetGameControl() == nullptr || GetLocalRealmControl() != nullptr;
}

// The timer restarts at this full value on each kill, hit dealt or hit taken and runs down in
// UpdateHero; while it is above zero, UpdateFrame holds back the rage decay.
float ReactionsLeaveBattleTime()
{
    return static_cast<float>(C2ConstArray::GetInt(ConstId::HERO_LEAVE_BATTLE_TIME));
}
} // namespace

// Each equipped item runs its enchantment actions of the activation on the target;
// the weapon of the inactive set is not worn in battle.
static void ReactionsRunEnchantments(CHero& hero, EEnchantmentActionActivateType activation, CIDHolder* target)
{
    const int32_t inactiveWeapon = hero.IsFirstWeaponSet() ? EQUIP_SLOT_WEAPON2 : EQUIP_SLOT_WEAPON1;
    for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
    {
        if (slot == inactiveWeapon)
            continue;
        if (CArtifact* item = hero.GetEquipment(slot))
            item->RunEnchantmentActions(activation, target);
    }
}

// Healing, mana and rage are granted on the host alone, while item progress, the battle timer, the
// deed event and the target reset happen wherever the kill is handled. A null victim gets the
// soldier's handling and nothing more.
void CHero::OnKill(CSoldier* victim)
{
    CSoldier::OnKill(victim);
    if (victim == nullptr)
        return;
    UpdateEquippedItems(kReactionsConditionKill, 1);

    const int32_t at = m_PreciseHitVictims.Find(victim->id);
    if (at >= 0)
        m_PreciseHitVictims.RemoveAt(at);
    if (ReactionsIsHost())
    {
        Heal(static_cast<float>(GetProperty(PROPERTY_HP_PER_KILL, nullptr)), nullptr, false);
        AddMana(static_cast<float>(GetProperty(PROPERTY_MANA_PER_KILL, nullptr)));
        // The damage code keeps no flag byte of the skill action behind the last
        // hit, so every kill pays rage.
        int32_t rage = GetRagePerKill();
        if (victim->WasLastDamageCritical())
            rage *= 2;
        // A companion's rage goes to its owner hero; without an owner it is lost.
        if (auto* companion = dynamic_cast<CCompanion*>(this))
        {
            if (CHero* owner = companion->GetOwnerHero())
                owner->AddRage(rage);
        }
        else
            AddRage(rage);
        // The player's other heroes get the same amount, with the doubling for a critical kill
        // included: 5 rage becomes 10 for each.
        if (GetProperty(PROPERTY_LEADER_OF_THE_PACK, nullptr) != 0 && player != nullptr)
        {
            const A2Array<CSoldier*>& heroes = player->GetHeroes();
            for (int32_t i = 0; i < heroes.GetCount(); ++i)
            {
                CSoldier* unit = heroes[i];
                if (unit == nullptr || unit == this || !unit->IsHero())
                    continue;
                if (auto* other = dynamic_cast<CHero*>(unit))
                    other->AddRage(rage);
            }
        }
    }
    m_LeaveBattleTimer = ReactionsLeaveBattleTime();
    if (CBadassManager* deeds = FindBadassManager())
        deeds->OnBadassEvent(0, kReactionsDeedKill, static_cast<int32_t>(victim->id), 1);

    // The target is dropped only if kind and id both match the victim. The game time of the loss
    // is noted, or 0 without a battle.
    if (m_PendingAction == 1 && m_AttackTarget.kind == victim->kind && m_AttackTarget.id == victim->id)
    {
        m_AttackTarget = SIDHolder();
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        m_TargetLostTime = battle != nullptr ? battle->GetGameTimeMs() : 0;
    }
}

// Adds the hero's mana gain to the soldier's life steal and counts the hit for items and deeds.
// The hero's part works from damage; applied goes only to the soldier's part.
void CHero::ApplyLifeSteal(CSoldier* victim, float applied, float damage, int32_t attackKind, C2Skill* skill,
                           float factor)
{
    CSoldier::ApplyLifeSteal(victim, applied, damage, attackKind, skill, factor);
    if (victim == nullptr)
        return;
    // A damage beyond the int32 range counts as the largest whole amount.
    const float whole = std::trunc(damage);
    // Written so that a NaN fails the first comparison and becomes INT32_MIN; converting it, or a
    // value out of range, would be undefined. 12.9 gives 12, and 3 billion gives INT32_MAX.
    const int32_t amount = !(whole > -2147483648.0f) ? INT32_MIN
                           : whole >= 2147483648.0f  ? INT32_MAX
                                                     : static_cast<int32_t>(whole);
    UpdateEquippedItems(kReactionsConditionDamageDone, amount);
    CBadassManager* deeds = FindBadassManager();
    if (deeds != nullptr)
        deeds->OnBadassEvent(id, kReactionsDeedHitDealt, attackKind, amount);
    if (victim->WasLastDamageCritical())
    {
        UpdateEquippedItems(kReactionsConditionCritical, 1);
        if (deeds != nullptr)
            deeds->OnBadassEvent(id, kReactionsDeedCriticalHit, static_cast<int32_t>(victim->id), 1);
    }
    if (ReactionsIsHost())
    {
        // The mana modifiers come from the spell behind the last damage if the hero has it,
        // otherwise from the hero itself.
        CIDHolder* source = this;
        if (C2Spell* spell = FindSpell(victim->GetLastDamageSkillId()))
            source = spell;
        float steal = 0.0f;
        source->ApplyModifiers(PROPERTY_MANA_STEAL, steal, nullptr);
        float perHit = 0.0f;
        source->ApplyModifiers(PROPERTY_MANA_PER_HIT, perHit, nullptr);
        // Steal is a percentage of the damage, and the amount per hit is added flat: 5 steal on
        // 200 damage plus 3 makes 13. The factor scales both, so 0.5 pays 6.5.
        const float mana = steal * damage * 0.01f + perHit;
        if (mana > 0.0f)
            AddMana(mana * factor);
    }
    m_LeaveBattleTimer = ReactionsLeaveBattleTime();
}

void CHero::OnDealtHit(CSoldier* victim, float damage)
{
    CSoldier::OnDealtHit(victim, damage);
    if (victim == nullptr)
        return;
    if (ReactionsIsHost())
        ReactionsRunEnchantments(*this, ENCHANTMENT_ACTIVATE_STRIKE, victim);
    m_LeaveBattleTimer = ReactionsLeaveBattleTime();
}

void CHero::OnHitTaken(CSoldier* attacker, float damage)
{
    CSoldier::OnHitTaken(attacker, damage);
    // Set before the host check, so that the timer restarts on clients as well.
    m_LeaveBattleTimer = ReactionsLeaveBattleTime();
    if (!ReactionsIsHost())
        return;
    const int32_t rage = GetProperty(PROPERTY_RAGE_PER_STRUCK, nullptr);
    if (rage != 0)
        AddRage(rage);
    ReactionsRunEnchantments(*this, ENCHANTMENT_ACTIVATE_STRUCK, attacker);
}

// Rolls up to twice: first against the normal chance, then, for a heavy attack, against the
// ethereal one. A frozen, stunned or held hero, or a missing generator, means no dodge and no
// random number drawn.
bool CHero::TryDodge(CSoldier* attacker, int32_t attack)
{
    if (HasSoldierFlag(SOLDIERFLAG_FREEZE) || HasSoldierFlag(SOLDIERFLAG_STUNNED) || HasSoldierFlag(SOLDIERFLAG_HOLD))
        return false;
    const int32_t attackValue = attacker != nullptr ? attacker->GetAttackAgainst(attacker->GetAttack(), this) : 0;
    const int32_t chance = GetDodgeChanceAgainst(attackValue);
    CMainCore* core = CMainCore::FindInstance();
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    if (random == nullptr)
        return false;
    bool dodged = random->RandIntRange(RG_BATTLE_SYSTEM, 0, 100) < chance;
    // Heavy means more than half the maximum health: at 1000 health an attack of 501 qualifies and
    // 500 does not. The doubling is done in 64 bits, as it could overflow an int32.
    if (!dodged && static_cast<int64_t>(attack) * 2 > GetMaxHealth(false))
    {
        int32_t ethereal = GetProperty(PROPERTY_ETHEREALEVASION_DODGE, nullptr);
        if (ethereal != 0)
        {
            ethereal = ethereal < 0 ? 0 : ethereal > kReactionsMostEtherealDodge ? kReactionsMostEtherealDodge : ethereal;
            dodged = random->RandIntRange(RG_BATTLE_SYSTEM, 0, 100) < ethereal;
        }
    }
    if (dodged && C2ConstArray::GetInt(ConstId::FIGHT_INFO_ON) != 0)
    {
        // The colour tells the human player's units from others. The player is tested for null
        // first, so a hero without one cannot match a battle without a human player.
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
            battle->AddFloatingTextAt(GetPosition(), C2String(u"--Dodged--"),
                                      GetPlayer() != nullptr && GetPlayer() == battle->GetHumanPlayer() ? 0xFFE01C10u
                                                                                                         : 0xFFFFFFFAu);
    }
    else if (dodged)
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
            if (CFloatingTextManager* texts = battle->GetFloatingTexts())
                texts->AddEventText(static_cast<int32_t>(id), CFloatingTextManager::EVENT_DODGE, 0, 0xFFFFFFFFu, 4,
                                    1.0f, static_cast<int32_t>(id));
    return dodged;
}

// An interaction takes several calls: walk into reach, stop, turn, then use the object. False
// means that walking or turning goes on, that the command is of another kind, or that it was
// replaced on the way. Distance and angle are measured anew in each call.
bool CHero::ExecuteCommand(bool firstStep, float dt)
{
    if (CSoldier::ExecuteCommand(firstStep, dt))
        return true;
    if (command.Kind != SBattleCommand::KIND_INTERACT)
        return false;
    const int32_t kindOnEntry = command.Kind;
    if (IsPending() && (IsShooting() || IsCasting() || IsAttackAnimation(m_CurrentType)))
        PlayAnimation(ANIM_IDLE, 0, -1, false);

    const D3DXVECTOR3& own = GetPosition();
    const float dx = command.Point.x - own.x;
    const float dy = command.Point.y - own.y;
    // Direction holds no direction here: x is the reach, and y, when not 0, asks the hero to face
    // the point. With a reach of 50, an offset of 30 and 40 counts as arrived, as 2500 is not
    // above 2500.
    if (dx * dx + dy * dy > command.Direction.x * command.Direction.x)
    {
        SetMoveAndFace(command.Point, D3DXVECTOR2(0.0f, 0.0f));
        return false;
    }
    Stop();
    // Standing exactly on the point leaves no direction to turn to, so the turn is skipped.
    if (command.Direction.y != 0.0f && (dx != 0.0f || dy != 0.0f))
    {
        const D3DXVECTOR3& facing = GetDirection();
        // The signed angle from facing to offset, by cross and dot product, which needs no
        // normalised vectors. Facing (1,0) with the offset (0,1) gives atan2(1,0), a quarter turn.
        const float angle = std::atan2(facing.x * dy - facing.y * dx, facing.x * dx + facing.y * dy);
        if (std::fabs(angle) > kReactionsFacingTolerance)
        {
            TurnTowards(D3DXVECTOR2(dx, dy), dt * 0.001f);
            return false;
        }
    }
    // A client ends its command here; only the host touches the object.
    if (!ReactionsIsHost())
        return true;
    // Looked up again here: the object may have gone while the hero walked.
    CActor* actor = CActor::FindActor(command.Target);
    if (actor != nullptr && actor->GetInteraction() != nullptr)
    {
        if (actor->kind == EID_TREASURE_CHEST)
            static_cast<CTreasureChest*>(actor)->Open(this);
        actor->Interact(this);
    }
    // The interaction may have left the hero with a command of another kind; false keeps that one
    // from being reported as finished.
    return command.Kind == kindOnEntry;
}
