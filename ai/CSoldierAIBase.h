#pragma once
// The base of the soldiers' AI controllers. The controllers and their rules
// join with the AI; a soldier owns its controller. Every kind of AI changes
// behaviour only through these virtual operations, kept in one fixed order.
// The hooks let a controller take over a step of the unit's own behaviour:
// a hook that returns true has handled the step, and the base handles none.
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Magic;
class C2Spell;
class CSoldier;
class SBattleCommand;

class CSoldierAIBase
{
public:
    // The animation answer of GetMoveAnimation that leaves the unit's own choice.
    static constexpr int32_t kNoAnimationOverride = 77;

    CSoldierAIBase() = default;
    CSoldierAIBase(const CSoldierAIBase&) = delete;
    CSoldierAIBase& operator=(const CSoldierAIBase&) = delete;
    virtual ~CSoldierAIBase() = default;

    virtual void Reset();
    virtual void OnAppeared();
    virtual void OnCommandStarted(const SBattleCommand& command);
    virtual void OnStrike();
    virtual void OnDamaged(CSoldier* attacker, int32_t sourceKind);
    virtual void OnDamageDealt(CSoldier* /*victim*/, int32_t /*sourceKind*/) {}
    virtual void OnCastStarted(int32_t /*skillId*/) {}
    virtual void OnSpellCast(int32_t skillId);
    virtual void OnMoveFinished();
    virtual void OnStaggered();
    virtual void OnCommandFinished();
    virtual void OnDied(CSoldier* killer);
    virtual void OnCommandTick(const SBattleCommand& command);
    virtual void OnTaunted(CSoldier* hero);
    virtual void OnMagicStateChanged(int32_t /*oldState*/, int32_t /*newState*/, C2Magic* /*magic*/) {}
    virtual void OnChargeEnded() {}
    // The unit's walking step, with the next path point and the vector from the unit to it.
    virtual bool OnMoveStep(float /*dt*/, const D3DXVECTOR2& /*waypoint*/, const D3DXVECTOR2& /*toWaypoint*/)
    {
        return false;
    }
    // The unit's turning step; done carries the turn's result when handled.
    virtual bool OnTurnStep(const D3DXVECTOR2& /*direction*/, float /*dt*/, bool& /*done*/) { return false; }
    // Told when the soldier's model and its animations became known.
    virtual void OnModelSet() {}
    virtual bool OnHeightStep(float /*dt*/) { return false; }
    virtual void ModifyMoveSpeed(float& /*speed*/) {}
    // Told when the soldier's animation ended; the controllers that care answer.
    virtual void OnAnimationEnd() {}
    virtual void OnBlocked();
    virtual bool SetState(int32_t state);
    virtual bool IsIdle();
    // A positive answer keeps the unit from being offered as an attack target.
    virtual int32_t BlocksAttackCursor() { return 0; }
    virtual int32_t AuxiliaryQuery() { return 0; }
    virtual bool CanMove() { return true; }
    virtual bool ForceMove() { return false; }
    virtual bool CanAct() { return true; }
    virtual bool ForceTurn() { return false; }
    virtual bool NeedsTurn(const D3DXVECTOR2& /*direction*/) { return true; }
    virtual void AdjustFacing(D3DXVECTOR2& /*direction*/) {}
    // Told after a path search; changed is set when the unit got a new path.
    virtual void OnPathPlanned(bool /*changed*/) {}
    virtual int32_t GetMoveAnimation(float /*dt*/) { return kNoAnimationOverride; }
    virtual bool ResolveAnimation(int32_t& /*kind*/, int32_t& /*index*/) { return false; }
    virtual void UpdateHook(float /*dt*/) {}
    virtual bool DecideIdle(float elapsed);
    virtual bool DecideAttack(float elapsed);
    virtual bool DecideAttackPause(float elapsed);
    virtual bool DecideSpecial(float /*elapsed*/) { return false; }
    virtual bool TryCastSpell(C2Spell* spell);
    virtual float GetFleeRange();
    virtual bool AttackCurrentTarget();
    virtual bool FindBestTarget(CSoldier*& target, float& distanceSq);
    virtual bool FindFleePoint(const D3DXVECTOR2& from, float distance, D3DXVECTOR2& point, bool limit);
    virtual bool CanUseSpell(C2Spell* spell, bool checkCooldown, bool ignoreMinRange);

    // Told before the soldier's position changes.
    virtual void OnSoldierMoved(const D3DXVECTOR3& /*newPosition*/) {}
    // Drops the current plan so that the next update chooses anew; the base
    // controller keeps no plan.
    virtual void ForceRethink() {}
    // Whether the controller is walking the soldier to a forced move target;
    // the base controller keeps no plan.
    virtual bool HasForcedMoveTarget() const { return false; }
    // Told after the battle core put the soldier out of an obstacle; the base
    // controller keeps no state to turn round.
    virtual void OnPushedOutOfObstacle() {}
    // Gives the soldier a Stop command through the controller.
    virtual void SendStopCommand();

    // Fights the soldier (the attack state); a null or dead soldier clears the target.
    void AttackTarget(CSoldier* target);
    // Drops the unit as attacker and target, stopping an order that attacks it.
    void ForgetUnit(uint32_t unitId);
    // The soldier the current decision acts against, or null.
    CSoldier* GetFrameTargetSoldier();
};
