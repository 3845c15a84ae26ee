#pragma once
// The base of the soldiers' AI controllers. The controllers and their rules
// join with the AI; a soldier owns its controller. Every kind of AI changes
// behaviour only through these virtual operations, kept in one fixed order.
// The hooks let a controller take over a step of the unit's own behaviour:
// a hook that returns true has handled the step, and the base handles none.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cfloat>
#include <cstdint>

class C2Magic;
class C2Spell;
class CSoldier;
class SBattleCommand;
class SIDHolder;

class CSoldierAIBase
{
public:
    // The animation answer of GetMoveAnimation that leaves the unit's own choice.
    static constexpr int32_t kNoAnimationOverride = 77;

    // The parts of a combat voice line: key General\<after first _>\<name>,
    // its text key and its voice file under the language folder.
    static void BuildVoiceLine(const C2String& name, const C2String& language, C2String& key, C2String& textKey,
                               C2String& voiceFile);

    // A controller of no unit (the hooks' tests); it draws nothing.
    CSoldierAIBase() = default;
    // The controller of the unit: draws the unit's ranges and strike limit
    // from the battle stream.
    explicit CSoldierAIBase(CSoldier* unit);
    CSoldierAIBase(const CSoldierAIBase&) = delete;
    CSoldierAIBase& operator=(const CSoldierAIBase&) = delete;
    virtual ~CSoldierAIBase();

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
    virtual void OnAnimationEnd();
    virtual void OnBlocked();
    virtual bool SetState(int32_t state);
    // Back to state 1 through the base's rule, past a derived SetState that
    // holds its own state (a companion waiting to come back); a companion AI
    // also waits again before it fights. The realm master's recovery of a
    // companion runs it, and every other machine when told.
    void Restart();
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
    // Drops the current plan so that the next update chooses anew.
    virtual void ForceRethink() { nextDecision = -1.0f; }
    // Whether the controller is walking the soldier to a forced move target.
    virtual bool HasForcedMoveTarget() const { return forcedMove; }
    // Told after the battle core put the soldier out of an obstacle; the base
    // controller keeps no state to turn round.
    virtual void OnPushedOutOfObstacle() {}
    // Gives the soldier a Stop command through the controller.
    virtual void SendStopCommand();

    // One frame of the controller, dt in seconds (realm master only).
    void Update(float dt);
    // Fights the soldier (the attack state); a null or dead soldier clears the target.
    void AttackTarget(CSoldier* target);
    // A scripted walk to the reachable point toward point, facing direction
    // (zero: any facing); off ends it.
    void SetForcedMoveTarget(bool on, const D3DXVECTOR2& point, const D3DXVECTOR2& direction);
    // Answers a call for help against the unit for seconds (-1: the default length).
    void HelpAgainst(CSoldier* unit, float seconds);
    // Drops the unit as attacker and target, stopping an order that attacks it.
    void ForgetUnit(uint32_t unitId);
    // Forgets every unit it remembered: the threat list empties and its
    // counter starts again (a boss back from hiding chooses afresh).
    void ForgetAllUnits()
    {
        threat.Clear();
        threatTick = 0.0f;
    }
    // Leaves combat with the first listed hero that is still here and is the frame target (or none is).
    void ForgetLeavingHeroes(const A2Array<uint32_t>& heroIds);
    // Adds threat toward the unit, capped by the unit level.
    void AddThreat(CSoldier* unit, float amount);
    // The target score of the unit, -1 without one; distanceSq gets the squared distance
    // (not written for a unit whose mockery holds this one).
    float ScoreTarget(CSoldier* unit, float& distanceSq);
    // No hostile living unit lies within the thinking range.
    bool NoEnemyWithinOnRange();
    // An idle wander around the home point or the followed unit; range -1 is the type's.
    void RandomIdleMove(bool force, float range);
    // A move away from the point to distance; at most one flee order per 1500 ms.
    bool FleeFrom(const D3DXVECTOR2& point, float distance);
    // Records whether an order was taken and draws a new wait length.
    void SetWaiting(bool on);
    // The soldier the current decision acts against, or null.
    CSoldier* GetFrameTargetSoldier();

    // Spell choice and targeting (defined with the spell use, CSoldierAISpells.cpp).
    C2Spell* PickSpell(bool checkCooldown, bool ignoreMinRange);
    void ChooseSpellTarget(C2Spell* spell, SIDHolder& target, D3DXVECTOR2& point, D3DXVECTOR2& direction,
                           bool ignoreMinRange);
    void ChooseSpellTargetBySkillId(int32_t skillId, SIDHolder& target, D3DXVECTOR2& point,
                                    D3DXVECTOR2& direction, bool ignoreMinRange);
    bool TryCastSpellOfCategory(int32_t category);
    void RandomizeSpellCooldowns();

    CSoldier* GetSoldier() const { return soldier; }
    int32_t GetState() const { return state; }
    uint32_t GetFrameTarget() const { return frameTarget; }
    uint32_t GetFollowId() const { return followId; }
    void SetFollowId(uint32_t id) { followId = id; }
    int32_t GetAIType() const { return aiType; }
    void SetAIType(int32_t type) { aiType = type; }
    void SetLimitAttackers(bool on) { limitAttackers = on; }
    float GetThreat(uint32_t unitId) const;

protected:
    // What one target choice reads once instead of per candidate (nothing it
    // reads changes while the units are scored).
    struct STargetSearch;
    float ScoreTarget(CSoldier* unit, float& distanceSq, STargetSearch& search);
    // The aggression range squared, a quarter of it with more than one user.
    float GetEffectiveAggressionRangeSq() const;
    // Whether the AI may know of the unit (sight map or "alwaysvisibleforAI").
    bool IsNoticed(CSoldier* unit) const;
    // The combat voice line step of the attack decision.
    void UpdateCombatVoiceLine(float elapsed);
    // The fields of Reset that construction shares.
    void ResetFields();
    // The unit's squad services (CSoldierAIBaseSquad.cpp).
    bool IsSquadAlert();
    void CallSquadForHelp(CSoldier* enemy);
    void DistributeSquadThreat(CSoldier* attacker, float amount);
    void MakeSquadAppear();
    void UpdateSquadNow();
    bool IsSquadBanterReady();
    void SetSquadBanterTimer(float seconds);
    // The owner hero of a companion, else the unit itself.
    static CSoldier* ResolveCompanionOwner(CSoldier* unit);
    // The target of a boss's attack step: the frame target, or, when that is
    // missing or dead, the target of the current Attack command (else none;
    // clearEnemy also forgets the enemy then). A target that is throwing or
    // not targetable is dropped. Null for none.
    CSoldier* ResolveAttackFrameTarget(bool clearEnemy);

    CSoldier* soldier = nullptr; // not owned
    int32_t state = 1;
    float stateTime = 0.0f;
    uint32_t frameTarget = 0;
    uint32_t enemy = 0;
    uint32_t helpTarget = 0;
    float helpTime = 0.0f;
    uint32_t followId = 0;
    bool forcedMove = false;
    D3DXVECTOR2 forcedPoint{FLT_MAX, FLT_MAX};
    D3DXVECTOR2 forcedDirection{0.0f, 0.0f};
    D3DXVECTOR2 wanderDirection{0.0f, 0.0f};
    float aggressionRangeSq = 0.0f;
    float leaveRangeSq = 0.0f;
    int32_t maxStrikes = 0;
    float sinceLastAction = 0.0f;
    int32_t strikes = 0;
    bool waiting = false;
    float waitTime = 0.0f;
    float noFleeTime = 0.0f;
    uint32_t retargetTick = 0;
    float combatTime = 0.0f;
    bool idleTicked = false;
    D3DXVECTOR2 homePoint{FLT_MAX, FLT_MAX};
    float idleTimer = 0.0f;
    float attackBudget = 0.0f;
    float timeSum = 0.0f;
    float nextDecision = -1.0f;
    float forgetTime = 0.0f;
    float banterTimer = 0.0f;
    uint32_t sentenceId = 0;
    float interval = 2.0f;
    uint32_t lastFleeTick = 0;
    float fleeBonus = 0.0f;
    float fleeBonusTime = 0.0f;
    A2Map<uint32_t, float> threat; // unit id -> threat
    float threatTick = 0.0f;
    int32_t aiType = 24;
    uint32_t lastPriorityCastTick = 0; // TimeGetTime milliseconds
    bool wandering = false;
    bool limitAttackers = false;
};
