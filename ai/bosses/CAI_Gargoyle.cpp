/*
 * Adds a dive attack to the base attack logic. AttackCurrentTarget hands over to StartDive when
 * the dive is the picked spell; StartDive issues the cast and sets the ghost flag. When the cast
 * starts, OnCastStarted puts the unit on its target, reports the jump to the realm's users, places
 * a marker effect and rolls a new DiveCooldown. OnMagicStateChanged ends the dive by fading the
 * marker and clearing the flag. DiveCooldown works beside the spell's own cooldown and is counted
 * down in DecideAttack.
 */
#include "ai/bosses/CAI_Gargoyle.h"

#include "ai/bosses/BossAIShared.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/UnitMessageRecords.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/EffectPlayback.h"

using namespace boss_ai;

namespace
{
constexpr int32_t kMarkerFadeMs = 400;
constexpr int32_t kDiveReachedState = 8;

bool IsDive(int32_t skillId) { return static_cast<uint32_t>(skillId) == Keys().gargoyleDive; }
} // namespace

CAI_Gargoyle::CAI_Gargoyle(CSoldier* unit)
    : CSoldierAIBase(unit), MarkerEffect(HashNameLower(u"models\\Gargoyle\\gargoyle_zuhanas.QZE"))
{
}

bool CAI_Gargoyle::DecideAttack(float elapsed)
{
    DiveCooldown -= elapsed;
    return CSoldierAIBase::DecideAttack(elapsed);
}

bool CAI_Gargoyle::CanUseSpell(C2Spell* spell, bool checkCooldown, bool ignoreMinRange)
{
    // The dive needs a value strictly below zero, so a countdown that stops at exactly 0 still
    // blocks it. Other spells skip this test.
    if (spell != nullptr && spell->GetSkill() != nullptr && spell->GetSkill()->id == Keys().gargoyleDive &&
        DiveCooldown >= 0.0f)
        return false;
    return CSoldierAIBase::CanUseSpell(spell, checkCooldown, ignoreMinRange);
}

bool CAI_Gargoyle::AttackCurrentTarget()
{
    C2Spell* pick = PickSpell(true, false);
    if (pick != nullptr && pick->GetSkill() != nullptr && pick->GetSkill()->id == Keys().gargoyleDive)
    {
        StartDive();
        // Returns false whether or not the dive began; the base attack is not tried in the same
        // call.
        return false;
    }
    return CSoldierAIBase::AttackCurrentTarget();
}

bool CAI_Gargoyle::StartDive()
{
    if (soldier == nullptr)
        return false;
    C2Spell* dive = SpellOf(soldier, Keys().gargoyleDive);
    if (dive == nullptr || !dive->CanCast() || dive->GetSkill() == nullptr)
        return false;
    CSoldier* target = ResolveAttackFrameTarget(true);
    // Falls back to a fresh search when the current attack yields no target; without either,
    // nothing has been changed yet.
    if (target == nullptr)
    {
        float distanceSq = 0.0f;
        if (!FindBestTarget(target, distanceSq) || target == nullptr)
            return false;
    }
    const float hold = soldier_ai::RandFloat(0.0f, 3000.0f);
    if (!IssueCastAt(soldier, Keys().gargoyleDive, target, hold))
        return false;
    // The flag is set only after the cast was accepted, so a refused order does not leave the unit
    // a ghost.
    SetFlag(soldier, SOLDIERFLAG_GHOST, true);
    waiting = true;
    return true;
}

bool CAI_Gargoyle::ResolveAnimation(int32_t& kind, int32_t& index)
{
    if (soldier == nullptr || GetLocalRealmControl() == nullptr)
        return false;
    const SBattleCommand& current = soldier->GetCommand();
    if (current.Kind != SBattleCommand::KIND_CAST || !IsDive(current.SkillId))
        return false;
    C2Spell* pick = PickSpell(true, false);
    // Only the skill's own prepare animation is replaced; for other kinds index stays untouched.
    if (pick == nullptr || pick->GetSkill() == nullptr || pick->GetSkill()->prepareAnimationType != kind)
        return false;
    const bool fromIdle = soldier->GetCurrentType() == ANIM_IDLE;
    index = FindAnim(soldier, kind, fromIdle ? u"gargoyle_start_fly_out" : u"gargoyle_idle_fly_out");
    return true;
}

void CAI_Gargoyle::OnCastStarted(int32_t skillId)
{
    if (soldier == nullptr || !IsDive(skillId))
        return;
    SBattleCommand* current = soldier->GetCurrentCommand();
    // The jump needs a soldier to land on, so a cast aimed at anything else leaves position,
    // marker and cooldown as they were.
    if (current == nullptr || current->Target.kind != EID_SOLDIER)
        return;
    CSoldier* target = soldier_ai::FindSoldier(current->Target.id);
    if (target == nullptr)
        return;
    const D3DXVECTOR3 at = target->GetPosition();
    soldier->SetPosition(at);
    // The destination moves along with the position; otherwise the unit would still have its old
    // goal and walk back towards it.
    soldier->SetDestination(at);
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        if (CPlacementChecker* checker = battle->GetPlacementChecker())
            checker->MoveUnit(soldier);
    if (CRealmControl* realm = GetSharedRealmControl())
    {
        SGCM_SoldierTeleport message;
        // The message holds a 16-bit id, so just the low half of the soldier's id is sent. The
        // target is sent without its height.
        message.m_SoldierId = static_cast<uint16_t>(soldier->id & 0xFFFFu);
        message.m_Target = D3DXVECTOR2(at.x, at.y);
        const auto record = message.ToRecord();
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, 4, 0);
    }
    // A nonzero handle means a marker is already showing, and a second one would overwrite the
    // handle needed to fade the first.
    if (MarkerInstance == 0)
    {
        D3DXMATRIX transform;
        D3DXMatrixTranslation(&transform, at.x, at.y, 0.0f);
        MarkerInstance = PlayEffectAtTransform(MarkerEffect, transform, false);
    }
    C2Spell* dive = SpellOf(soldier, Keys().gargoyleDive);
    if (dive != nullptr && dive->GetSkill() != nullptr)
    {
        const int32_t modifier = C2ConstArray::GetInt(ConstId::SOLDIER_GARGOYLE_ZUHANAS_COOLDOWN_MODIFYER_PERCENT);
        // The roll can only lengthen the cooldown when the modifier is positive: with a modifier
        // of 20, a roll of 115 turns a cooldown of 10 into 11.5.
        const int32_t percent = soldier_ai::RandInt(100, 100 + modifier);
        DiveCooldown = dive->GetSkill()->GetCooldown(dive->GetLevel()) * static_cast<float>(percent) / 100.0f;
    }
}

void CAI_Gargoyle::OnMagicStateChanged(int32_t /*oldState*/, int32_t newState, C2Magic* magic)
{
    if (newState != kDiveReachedState || magic == nullptr || magic->skill == nullptr ||
        magic->skill->id != Keys().gargoyleDive)
        return;
    if (MarkerInstance != 0)
        FadeOutEffect(MarkerEffect, MarkerInstance, kMarkerFadeMs, false);
    // Zero marks the handle as free, so OnDied does not fade the marker again and the next dive
    // can place a new one.
    MarkerInstance = 0;
    SetFlag(soldier, SOLDIERFLAG_GHOST, false);
}

void CAI_Gargoyle::OnDied(CSoldier* killer)
{
    CSoldierAIBase::OnDied(killer);
    // Covers a death in the middle of a dive, when the marker would otherwise stay on the ground.
    if (MarkerInstance != 0)
    {
        FadeOutEffect(MarkerEffect, MarkerInstance, kMarkerFadeMs, false);
        MarkerInstance = 0;
    }
}
