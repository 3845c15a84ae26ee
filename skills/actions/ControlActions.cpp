/*
 * Applies control effects to soldiers and traps: blinding, changing sides, teleporting behind a
 * target, taunting, dropping out of a fight and disarming. Units are looked up by id through the
 * entity manager at the moment of use, so one that has gone is simply passed over. Several actions
 * note handled targets in affectedTargets, which keeps a repeated Apply from acting twice and
 * tells OnStop what to undo. CHaverAction also needs its own map, because undoing it takes the
 * former player of the soldier.
 */
#include "skills/actions/ControlActions.h"

#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/SActionContext.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "units/traps/CTrap.h"
#include "world/actors/CGameObject.h"

C2SkillAction* CBlindnessAction::Clone() const { return new CBlindnessAction(*this); }
C2SkillAction* CHaverAction::Clone() const { return new CHaverAction(*this); }
C2SkillAction* CHarciTeleportAction::Clone() const { return new CHarciTeleportAction(*this); }
C2SkillAction* CTauntAction::Clone() const { return new CTauntAction(*this); }
C2SkillAction* CExitCombatAction::Clone() const { return new CExitCombatAction(*this); }
C2SkillAction* CTrapDisableAction::Clone() const { return new CTrapDisableAction(*this); }

namespace
{
// Null for holders of another kind, for a missing entity manager and for an id that is not found,
// so callers need one check only.
CSoldier* ControlFindSoldier(const SIDHolder& holder)
{
    if (holder.kind != EID_SOLDIER)
        return nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldier(holder.id) : nullptr;
}

// The context's caster object, or else the soldier of its source.
CIDHolder* ControlCaster(const SActionContext& context)
{
    // The object wins over the source id and may be something other than a soldier; the fallback
    // finds soldiers only.
    if (context.casterObject != nullptr)
        return context.casterObject;
    return ControlFindSoldier(context.source);
}

bool ControlListHas(const A2Array<SIDHolder>& list, const SIDHolder& holder)
{
    for (const SIDHolder& entry : list)
        if (entry == holder)
            return true;
    return false;
}
} // namespace

// Melee soldiers are marked too, so that a later run does not try them again.
void CBlindnessAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext&)
{
    for (const SIDHolder& target : targets)
    {
        if (ControlListHas(affectedTargets, target))
            continue;
        CSoldier* soldier = ControlFindSoldier(target);
        // Left unmarked on purpose of the list: a unit that cannot be targeted now gets another
        // chance on a later run.
        if (soldier == nullptr || !soldier->IsTargetable())
            continue;
        // The flag carries its own duration, blindSeconds, so this action has no OnStop to lift
        // it.
        if (soldier->IsRanged())
            soldier->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, true, blindSeconds, false);
        MarkAffected(target);
    }
}

void CHaverAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    CIDHolder* caster = ControlCaster(context);
    if (caster == nullptr)
        return;
    CPlayer* casterPlayer = caster->GetPlayer();
    // A soldier without a player belongs to no side: nobody to convert it to.
    if (casterPlayer == nullptr)
        return;
    // May be null here; it serves only the squad lookup below, and the change of side works
    // without it.
    CEntityManager* entities = CMainCore::FindEntityManager();
    for (const SIDHolder& target : targets)
    {
        // Skipping converted soldiers also protects formerPlayers: a second pass would record the
        // caster's player as the former one.
        if (ControlListHas(affectedTargets, target))
            continue;
        CSoldier* soldier = ControlFindSoldier(target);
        if (soldier == nullptr || !soldier->IsTargetable())
            continue;
        // Must come before SetPlayer, which replaces the id being saved.
        formerPlayers.Set(soldier->id, soldier->GetPlayerId());
        soldier->SetPlayer(casterPlayer);
        // Squads and AI states belong to the AI; a unit without an AI has neither to leave.
        if (CSoldierAIBase* ai = soldier->GetAIController())
        {
            // Squad id 0 means no squad. The soldier leaves its old squad, which would otherwise
            // go on listing a unit of another side.
            if (CAISquad* squad = entities != nullptr && soldier->GetSquadId() != 0
                                      ? entities->GetSquad(static_cast<uint32_t>(soldier->GetSquadId()))
                                      : nullptr)
                squad->RemoveSoldier(soldier->id);
            ai->SetState(2);
        }
        MarkAffected(target);
    }
}

// Only the side comes back: the squad and the AI state stay as the cast left them.
void CHaverAction::OnStop(SActionContext&)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities != nullptr)
        for (const SIDHolder& target : affectedTargets)
        {
            CSoldier* soldier = ControlFindSoldier(target);
            // Marked soldiers may have gone since the cast, and only those with a recorded player
            // can be given back.
            if (soldier == nullptr || !formerPlayers.Contains(soldier->id))
                continue;
            // If the former player no longer exists, the soldier stays with its present one.
            if (CPlayer* former = entities->GetPlayer(formerPlayers.Get(soldier->id)))
                soldier->SetPlayer(former);
        }
    // Emptied even without an entity manager, so no player ids are carried into another run.
    formerPlayers.Clear();
}

void CHarciTeleportAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    // The cast gives null both for a missing caster and for one that is not a game object. More or
    // fewer than one target also ends the action, since there is a single spot to move to.
    auto* caster = dynamic_cast<CGameObject*>(ControlCaster(context));
    if (caster == nullptr || targets.GetCount() != 1)
        return;
    CSoldier* target = ControlFindSoldier(targets[0]);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (target == nullptr || battle == nullptr)
        return;
    // Just behind the target: back along its facing by both radii.
    const float distance = target->GetSize().x + caster->GetSize().x;
    const D3DXVECTOR3& at = target->GetPosition();
    const D3DXVECTOR3& facing = target->GetDirection();
    SBattleCommand command(SBattleCommand::KIND_TELEPORT_MOVE, 0);
    command.UnitId = static_cast<int32_t>(caster->id);
    // With a target at (10, 0), facing (1, 0), and size.x of 2 and 1, the distance is 3 and the
    // point is (7, 0).
    command.Point = D3DXVECTOR2(at.x - facing.x * distance, at.y - facing.y * distance);
    // The move goes through the battle's command path; the caster's position is not changed here.
    battle->IssueCommand(command);
}

void CTauntAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    // Without an owning magic the action does nothing. The taunter is always the context's source,
    // not its caster object, and OnStop looks it up the same way.
    CSoldier* taunter = magic != nullptr ? ControlFindSoldier(context.source) : nullptr;
    if (taunter == nullptr)
        return;
    for (const SIDHolder& target : targets)
    {
        if (target.kind != EID_SOLDIER || ControlListHas(affectedTargets, target))
            continue;
        if (CSoldier* soldier = ControlFindSoldier(target))
            if (CSoldierAIBase* ai = soldier->GetAIController())
                ai->AttackTarget(taunter);
        // Marked even if the soldier or its AI was not found, so each target is taunted at most
        // once.
        MarkAffected(target);
    }
}

// An AI that turned to another enemy meanwhile keeps it.
void CTauntAction::OnStop(SActionContext& context)
{
    CSoldier* taunter = ControlFindSoldier(context.source);
    for (const SIDHolder& target : affectedTargets)
    {
        CSoldier* soldier = ControlFindSoldier(target);
        CSoldierAIBase* ai = soldier != nullptr ? soldier->GetAIController() : nullptr;
        if (ai == nullptr)
            continue;
        // If the taunter is gone, its identity cannot be compared, and the target is cleared for
        // every AI still found.
        if (taunter == nullptr || ai->GetFrameTargetSoldier() == taunter)
            ai->AttackTarget(nullptr);
    }
}

void CExitCombatAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    CSoldier* source = magic != nullptr ? ControlFindSoldier(context.source) : nullptr;
    if (source == nullptr)
        return;
    // Nothing is marked, so each run makes the AIs forget the source again, even if they noticed
    // it in between.
    for (const SIDHolder& target : targets)
        if (CSoldier* soldier = ControlFindSoldier(target))
            if (CSoldierAIBase* ai = soldier->GetAIController())
                ai->ForgetUnit(source->id);
}

// Disarmed traps are remembered, so that a trap leaving the area (or the end
// of the cast) arms it again instead of leaving it dead for the rest of the level.
void CTrapDisableAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext&)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    // Runs backwards because RemoveAt shifts the later entries down; going forwards would skip the
    // one after each removal.
    for (int32_t i = affectedTargets.GetCount() - 1; i >= 0; --i)
    {
        const SIDHolder entry = affectedTargets[i];
        if (entry.kind != EID_TRAP)
            continue;
        CTrap* trap = entities->GetTrap(entry.id);
        // Traps still among the targets stay disarmed. With traps A and B held and only B listed
        // now, A is armed and dropped from the list.
        if (trap != nullptr && !ControlListHas(targets, entry))
        {
            trap->SetArmed(true);
            affectedTargets.RemoveAt(i);
        }
    }
    // Traps in the area are disarmed on every run, so one armed by something else meanwhile is
    // switched off again.
    for (const SIDHolder& target : targets)
    {
        if (target.kind != EID_TRAP)
            continue;
        if (CTrap* trap = entities->GetTrap(target.id))
        {
            trap->SetArmed(false);
            MarkAffected(target);
        }
    }
}

void CTrapDisableAction::OnStop(SActionContext&)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    for (const SIDHolder& entry : affectedTargets)
        if (entry.kind == EID_TRAP)
            if (CTrap* trap = entities->GetTrap(entry.id))
                trap->SetArmed(true);
    // Forgetting the traps keeps a second stop from arming ones that another effect has disarmed
    // since.
    affectedTargets.Clear();
}
