/*
 * Turns skill actions into movement: orders issued to the battle core, pulls and throws through
 * the throwing manager, and flags or animation events set on a soldier. The skill system calls
 * Apply with the current targets, and ids are resolved to live soldiers at that moment, so a
 * target that no longer resolves is passed over. Aim data comes from the action context or the
 * cast's magic, where a marker value in x means unset. Move, kick and rift actions keep state
 * between runs, and it decides what a later run or a clone does.
 */
#include "skills/actions/MovementActions.h"

// Clones go through the copy constructor, so a destination already computed or a rift's phase and
// timer carry over into the copy. Only CSpringOKickAction writes its own constructor.
C2SkillAction* CCommandAction::Clone() const { return new CCommandAction(*this); }
C2SkillAction* CComboStrikeAction::Clone() const { return new CComboStrikeAction(*this); }
C2SkillAction* CMoveToAction::Clone() const { return new CMoveToAction(*this); }
C2SkillAction* CSetVerticalMoveAction::Clone() const { return new CSetVerticalMoveAction(*this); }
C2SkillAction* CPhysicsAction::Clone() const { return new CPhysicsAction(*this); }
C2SkillAction* CSpringOKickAction::Clone() const { return new CSpringOKickAction(*this); }
C2SkillAction* CInkRiftAction::Clone() const { return new CInkRiftAction(*this); }

// Lists its fields by hand: a field added to the class must be added here too, or clones silently
// get its default. Leaving directions out keeps the copy's list empty, which is what makes Apply
// measure again.
CSpringOKickAction::CSpringOKickAction(const CSpringOKickAction& other)
    : C2SkillAction(other), force(other.force), throwUp(other.throwUp), checkFallDist(other.checkFallDist),
      fallChance(other.fallChance)
{
}

#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamelogic/battle/CThrowingManager.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "render/models/E2AnimationType.h"
#include "skills/C2Magic.h"
#include "skills/CSkillArea.h"
#include "skills/CTimedAction.h"
#include "skills/SActionContext.h"
#include "units/animation/CAnimEventInfoCustomStrike.h"
#include "units/animation/CAnimEventInfoStrikeEnd.h"
#include "units/components/CComponent_Action.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
CSoldier* MoveActSoldier(const SIDHolder& holder)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return holder.kind == EID_SOLDIER && entities != nullptr ? entities->GetSoldier(holder.id) : nullptr;
}

// Works from the object in the context, not from an id, and gives null for a caster that is not a
// soldier, such as another kind of game object.
CSoldier* MoveActCasterSoldier(const SActionContext& context)
{
    CIDHolder* holder = context.casterObject;
    return holder != nullptr && holder->kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(holder) : nullptr;
}

CThrowingManager* MoveActThrowing()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetThrowing() : nullptr;
}

// Callers treat high as exclusive. Without a generator the result is low, so a percent test such
// as draw < chance then succeeds for any chance above 0.
int32_t MoveActDraw(int32_t low, int32_t high)
{
    C2RandomGenerator* random = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
    return random != nullptr ? random->RandIntRange(RG_BATTLE_SYSTEM, low, high) : low;
}

// Only x carries the unset marker; y and z say nothing about whether the point was given.
bool MoveActIsUnset(const float point[3])
{
    return point[0] == SActionContext::kUnsetX;
}

D3DXVECTOR3 MoveActNormalised(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

// A body that goes over an edge dies first and is thrown as a ragdoll that no
// longer animates; a standing one is knocked back.
void MoveActThrow(CSoldier* victim, const D3DXVECTOR3& v, float force, bool falls, const SActionContext& context)
{
    if (falls)
    {
        // The killer passed here may be null when the context holds no soldier as caster.
        victim->Die(MoveActCasterSoldier(context), 2);
        CThrowingManager* throwing = MoveActThrowing();
        if (throwing != nullptr && throwing->ThrowSoldier(victim, &v, force, true))
            victim->SetAnimationSpeed(0.0f);
    }
    else
        victim->Throw(v, force);
}

// Without a navigation net nothing counts as an edge, so victims are knocked back and not killed.
// The comparison is strict: ground exactly at belowHeight does not count as a fall.
bool MoveActFallsAt(float x, float y, float belowHeight)
{
    const C2QuadNet* net = CMainCore::FindQuadNet();
    return net != nullptr && net->GetHeightAt(C2QuadNet::kAnySubNet, x, y) < belowHeight;
}
} // namespace

// Needs a caster that is a soldier and a running battle. Charge and teleport order the caster
// itself, while fear orders the targets. An unlisted commandType does nothing.
void CCommandAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext&)
{
    CSoldier* caster = MoveActSoldier(GetCaster());
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (caster == nullptr || battle == nullptr)
        return;
    const D3DXVECTOR3 from = caster->GetPosition();
    switch (commandType)
    {
    case 0: {
        if (targets.GetCount() != 1)
            return;
        // The cast's own point is the fallback; a target that resolves to a soldier replaces it
        // with where that soldier stands now. With neither, x stays FLT_MAX and no order is given.
        D3DXVECTOR3 point = magic != nullptr ? magic->GetPosition() : D3DXVECTOR3(FLT_MAX, 0.0f, 0.0f);
        if (CSoldier* target = MoveActSoldier(targets[0]))
            point = target->GetPosition();
        if (IsUnsetPoint(point))
            return;
        // Unit length matters because param is then a distance: from (0,0) to a point at (100,0)
        // with param 30, the charge ends at (130,0).
        const D3DXVECTOR3 d = MoveActNormalised(point - from);
        caster->SetSoldierFlag(SOLDIERFLAG_CHARGE, true, -1.0f, false);
        SBattleCommand charge(SBattleCommand::KIND_MOVE, 0);
        charge.UnitId = static_cast<int32_t>(caster->id);
        // The unit runs param units beyond the point.
        charge.Point = D3DXVECTOR2(point.x + static_cast<float>(param) * d.x, point.y + static_cast<float>(param) * d.y);
        charge.Delay = -1.0f;
        battle->IssueCommand(charge);
        break;
    }
    case 2: {
        if (magic == nullptr)
            return;
        const D3DXVECTOR3 at = magic->GetPosition();
        SBattleCommand teleport(SBattleCommand::KIND_TELEPORT_MOVE, 0);
        teleport.UnitId = static_cast<int32_t>(caster->id);
        teleport.Point = D3DXVECTOR2(at.x, at.y);
        teleport.Direction = D3DXVECTOR2(magic->GetDirection().x, magic->GetDirection().y);
        // For example, from (0,0) with the cast at (100,0), the caster lands at (120,0) with
        // direction (-1,0), looking back at the point it passed.
        if (param == 1)
        {
            // Lands 20 units past the cast's point, facing back.
            D3DXVECTOR2 d(at.x - from.x, at.y - from.y);
            D3DXVec2Normalize(&d, &d);
            teleport.Point = D3DXVECTOR2(at.x + 20.0f * d.x, at.y + 20.0f * d.y);
            teleport.Direction = -d;
        }
        battle->IssueCommand(teleport);
        break;
    }
    // One order per living target, addressed to the frightened unit and not to the caster. A param
    // of 3 gives a Delay of 3000.
    case 8:
        for (const SIDHolder& target : targets)
        {
            CSoldier* frightened = MoveActSoldier(target);
            if (frightened == nullptr || !frightened->IsAlive())
                continue;
            SBattleCommand fear(SBattleCommand::KIND_FEAR, 0);
            fear.UnitId = static_cast<int32_t>(frightened->id);
            fear.Point = D3DXVECTOR2(from.x, from.y); // the place to flee from
            fear.Delay = static_cast<float>(param) * 1000.0f;
            battle->IssueCommand(fear);
        }
        break;
    default:
        break;
    }
}

// Strikes nothing itself: it starts the animation and hangs the steps on its events, so the hits
// land as the animation plays. Requires exactly one targetable soldier.
void CComboStrikeAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext&)
{
    CSoldier* caster = MoveActSoldier(GetCaster());
    if (caster == nullptr || targets.GetCount() != 1)
        return;
    CSoldier* victim = MoveActSoldier(targets[0]);
    if (victim == nullptr || !victim->IsTargetable())
        return;
    const SIDHolder attacker(caster);
    const SIDHolder target(victim);
    caster->PlayActionAnimation(ANIM_CASTSPELL, 1, false, 0.0f, true, -1);
    // SOLDIERFLAG_COUNT stands for no flag. This event sets HOLD on the victim with no push; event
    // 2 clears HOLD and applies pushDistance, so the two must stay paired or the victim remains
    // held.
    caster->SetAnimEvent(0, new CAnimEventInfoCustomStrike(attacker, target, SOLDIERFLAG_HOLD, true, SOLDIERFLAG_COUNT,
                                                           false, 0));
    caster->SetAnimEvent(1, new CAnimEventInfoStrike(attacker, target));
    caster->SetAnimEvent(2, new CAnimEventInfoCustomStrike(attacker, target, SOLDIERFLAG_COUNT, false, SOLDIERFLAG_HOLD,
                                                           false, pushDistance));
    caster->SetAnimEvent(-1, new CAnimEventInfoStrikeEnd(attacker));
}

// Writes destination only on success, so a failed attempt leaves the earlier value, FLT_MAX by
// default, which callers read as no destination.
void CMoveToAction::ComputeDestination(const SIDHolder& target, SActionContext& context)
{
    if (actionTarget == ACTION_TARGET_CASTER)
    {
        destination = D3DXVECTOR2(context.targetPosition[0], context.targetPosition[1]);
        return;
    }
    if (target.kind != EID_SOLDIER)
        return;
    // The caster need only be a game object, not a soldier; when the context carries no object it
    // is looked up by the source id.
    CIDHolder* holder = context.casterObject != nullptr ? context.casterObject : CActor::FindActor(context.source);
    auto* caster = dynamic_cast<CGameObject*>(holder);
    CSoldier* soldier = MoveActSoldier(target);
    if (caster == nullptr || soldier == nullptr)
        return;
    const D3DXVECTOR3& at = caster->GetPosition();
    const D3DXVECTOR2 v(at.x - soldier->GetPosition().x, at.y - soldier->GetPosition().y);
    // Stopping distance is both radii plus a gap of 10. With radii of 5, the caster at (0,0) and
    // the target at (100,0), r is 20 and the destination is (20,0).
    const float r = soldier->GetRadiusTowards(nullptr) + caster->GetRadiusTowards(nullptr) + 10.0f;
    const float length = D3DXVec2Length(&v);
    // Besides skipping targets already close enough, this keeps the division below away from a
    // zero length.
    if (length > r)
        destination = D3DXVECTOR2(at.x - r * v.x / length, at.y - r * v.y / length);
}

C2SkillAction* CMoveToAction::CloneForTarget(const SIDHolder& target, SActionContext& context)
{
    auto* copy = static_cast<CMoveToAction*>(Clone());
    copy->ComputeDestination(target, context);
    // The copy is still owned here, so it has to be deleted before reporting that there is nothing
    // to run.
    if (copy->destination.x == FLT_MAX)
    {
        delete copy;
        return nullptr;
    }
    return copy;
}

void CMoveToAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    if (targets.GetCount() != 1 || runCount != 0)
        return;
    // Timed copies and the ink rift's pull arrive with the destination already set; only an action
    // run directly computes it here.
    if (destination.x == FLT_MAX)
        ComputeDestination(targets[0], context);
    CSoldier* soldier = MoveActSoldier(targets[0]);
    CThrowingManager* throwing = MoveActThrowing();
    if (destination.x == FLT_MAX || soldier == nullptr || throwing == nullptr)
        return;
    throwing->PullSoldier(soldier, destination, speed, magic != nullptr ? magic->id : 0);
}

// Every target is sent to the same point, the aim point shifted by heightOffset: an aim height of
// 50 with the default offset gives -350.
void CSetVerticalMoveAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    const D3DXVECTOR3 point(context.targetPosition[0], context.targetPosition[1],
                            context.targetPosition[2] + heightOffset);
    for (const SIDHolder& target : targets)
        if (CSoldier* soldier = MoveActSoldier(target))
            soldier->SetVerticalMove(point, 100.0f, velocity, acceleration);
}

void CPhysicsAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    for (const SIDHolder& target : targets)
    {
        CSoldier* victim = MoveActSoldier(target);
        if (victim == nullptr || !victim->IsTargetable())
            continue;
        const float dealt = context.GetTargetDamage(victim->id);
        // Widened to 64 bits so the product cannot overflow, then truncated: 15 percent of 250 hit
        // points is 37, so 37 damage is enough. At 0 percent, a target that took no damage is
        // thrown as well.
        const int64_t share = static_cast<int64_t>(victim->GetMaxHealth(false)) * maxHpDamagePercent / 100;
        if (static_cast<double>(dealt) < static_cast<double>(share))
            continue;
        const D3DXVECTOR3& at = victim->GetPosition();
        // An unset aim point gives no push along the ground, only the lift.
        D3DXVECTOR3 v(0.0f, 0.0f, 0.0f);
        if (!MoveActIsUnset(context.targetPosition))
            v = at - D3DXVECTOR3(context.targetPosition[0], context.targetPosition[1], context.targetPosition[2]);
        // The line wins over the caster's facing, which is used only if linePush is off or the
        // direction is unset. The victim is pushed to the side it already stands on: with line
        // (1,0,0) and an offset of (-3,2,0) the dot product is -3, so it goes along (-1,0,0).
        if (linePush && !MoveActIsUnset(context.targetDirection))
        {
            const D3DXVECTOR3 line(context.targetDirection[0], context.targetDirection[1], context.targetDirection[2]);
            v = D3DXVec3Dot(&line, &v) < 0.0f ? -line : line;
        }
        else if (useCasterOrient && context.casterObject != nullptr)
            v = context.casterObject->GetDirection();
        v = MoveActNormalised(v);
        // Looks at the ground 40 units along the push: a victim at height 300 falls if it lies
        // below 200 there. Without canKill the victim is only knocked back.
        const bool falls = canKill && MoveActFallsAt(at.x + 40.0f * v.x, at.y + 40.0f * v.y, at.z - 100.0f);
        // Added after normalising, so the lift is not scaled down and the vector may be longer
        // than 1.
        v.z += pushUp;
        MoveActThrow(victim, v, force, falls, context);
    }
    // The area type is checked first because the cast to CCircleArea below depends on it. The
    // message goes out once per run, even when no target was thrown.
    if (magic == nullptr || magic->area == nullptr || magic->area->areaType != SKILL_AREA_CIRCLE)
        return;
    if (CRealmControl* realm = GetLocalRealmControl())
    {
        const CGameMessageRecord<36> block = PackPhysicsExplosion(
            magic->GetPosition(), static_cast<float>(static_cast<const CCircleArea*>(magic->area)->radius));
        realm->SendToAllUsers(block.Data(), block.Size(), true, 0, true, 4, 0);
    }
}

CGameMessageRecord<36> CPhysicsAction::PackPhysicsExplosion(const D3DXVECTOR3& position, float radius)
{
    CGameMessageRecord<36> record(EGCM_PHYSICS_EXPLOSION);
    record.Put<4>(position.x);
    record.Put<8>(position.y);
    record.Put<12>(position.z);
    record.Put<16>(0.0f);
    record.Put<20>(50.0f);
    record.Put<24>(0.0f);
    record.Put<28>(radius);
    record.Put<32>(0.0f);
    return record;
}

bool CPhysicsAction::GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind,
                                     int32_t level, int32_t extra, bool& percent) const
{
    if (valueKind != SKILL_TEXT_VALUE_MAXHP_DAMAGE_PERCENT)
        return C2SkillAction::GetTooltipValue(value, valueKind, powerupKind, level, extra, percent);
    value = static_cast<float>(maxHpDamagePercent);
    percent = true;
    return true;
}

void CSpringOKickAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    // Without an aim point and direction there is nothing to measure from.
    if (MoveActIsUnset(context.targetPosition) || MoveActIsUnset(context.targetDirection))
        return;
    const D3DXVECTOR3 from(context.targetPosition[0], context.targetPosition[1], context.targetPosition[2]);
    // Measured once and kept, so later runs of the same action reuse these directions even if the
    // aim has changed.
    if (directions.IsEmpty() && CMainCore::FindQuadNet() != nullptr)
    {
        const D3DXVECTOR3 d = MoveActNormalised(D3DXVECTOR3(context.targetDirection[0], context.targetDirection[1], 0.0f));
        // The aim direction flattened to the ground, then its left, back and right: (1,0) gives
        // (1,0), (0,1), (-1,0), (0,-1). Each is probed checkFallDist away from the aim point.
        for (const D3DXVECTOR3& way : {d, D3DXVECTOR3(-d.y, d.x, 0.0f), -d, D3DXVECTOR3(d.y, -d.x, 0.0f)})
        {
            SDirData entry;
            entry.x = way.x;
            entry.y = way.y;
            entry.z = way.z;
            entry.falls = MoveActFallsAt(from.x + checkFallDist * way.x, from.y + checkFallDist * way.y, from.z - 100.0f);
            directions.Add(entry);
        }
    }
    // The list stays empty when there is no navigation net, and then nobody is kicked.
    if (directions.GetCount() != 4)
        return;
    for (const SIDHolder& target : targets)
    {
        CSoldier* victim = MoveActSoldier(target);
        if (victim == nullptr || !victim->IsTargetable())
            continue;
        const D3DXVECTOR3& at = victim->GetPosition();
        int32_t order[4] = {0, 1, 2, 3};
        float distance[4];
        for (int32_t i = 0; i < 4; ++i)
        {
            // Compares the victim with the point one unit out along each way. With the aim at
            // (0,0), direction (1,0) and the victim at (3,1), the squared distances are 5, 9, 17
            // and 13, so the order is 0, 1, 3, 2.
            const float dx = from.x + directions[i].x - at.x;
            const float dy = from.y + directions[i].y - at.y;
            distance[i] = dx * dx + dy * dy;
        }
        // Stable, so ties keep the listed order: a victim exactly on the aim point is kicked along
        // the aim direction.
        std::stable_sort(order, order + 4, [&distance](int32_t a, int32_t b) { return distance[a] < distance[b]; });
        int32_t chosen = order[0];
        // If the nearest way already leads over an edge, no draw is made. Otherwise fallChance
        // percent of kicks may turn to one of the two neighbouring ways, the nearer first. The
        // farthest way, opposite the nearest, is never taken, and without an edge at the sides the
        // nearest stays.
        if (!directions[chosen].falls && MoveActDraw(0, 100) < fallChance)
        {
            if (directions[order[1]].falls)
                chosen = order[1];
            else if (directions[order[2]].falls)
                chosen = order[2];
        }
        const SDirData& way = directions[chosen];
        MoveActThrow(victim, D3DXVECTOR3(way.x, way.y, way.z + throwUp), force, way.falls, context);
    }
}

void CInkRiftAction::Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext&)
{
    // One timer serves both phases. It starts at 0, so a fresh rift leaves its rest on the first
    // run.
    timeLeft -= frameTimeMs;
    if (phase == 0)
    {
        if (timeLeft > 0.0f)
            return;
        phase = 1;
        // Accepts the bounds in either order. With 1 and 4 the draw runs from 1 up to but
        // excluding 5; the check against INT32_MAX keeps high + 1 from overflowing.
        const int32_t low = std::min(activeTimeMin, activeTimeMax);
        const int32_t high = std::max(activeTimeMin, activeTimeMax);
        // Both bounds may be drawn.
        const int32_t seconds = high < INT32_MAX ? MoveActDraw(low, high + 1) : MoveActDraw(low, high);
        timeLeft = static_cast<float>(seconds) * 1000.0f;
        return;
    }
    CSoldier* soldier = !targets.IsEmpty() ? MoveActSoldier(targets[0]) : nullptr;
    // The active phase ends with a catch or when its time is up, whichever comes first; until then
    // an empty rift keeps waiting.
    if (soldier == nullptr && timeLeft > 0.0f)
        return;
    if (soldier != nullptr)
    {
        // The destination is preset because the pull runs with an empty context, from which it
        // could not compute one.
        if (magic != nullptr && !IsUnsetPoint(magic->GetPosition()))
        {
            auto* pull = new CMoveToAction();
            pull->destination = D3DXVECTOR2(magic->GetPosition().x, magic->GetPosition().y);
            auto* timed = new CTimedAction(pull, SIDHolder(soldier), SIDHolder(), SActionContext(), 0.0f);
            auto* component = static_cast<CComponent_Action*>(soldier->CreateComponent(COMPONENT_ACTION));
            // Once added, the timed action belongs to the component; with no component it must be
            // deleted here.
            if (component != nullptr)
                component->AddAction(timed);
            else
                delete timed;
        }
        // Applies even when no pull could be started, so a caught soldier is held either way.
        soldier->SetSoldierFlag(SOLDIERFLAG_HOLD, true, static_cast<float>(holdTime), false);
    }
    // Reached after a catch and after an empty active phase alike; a passiveTime of 4 means 4000
    // milliseconds of rest.
    phase = 0;
    timeLeft = static_cast<float>(passiveTime) * 1000.0f;
}
