/*
 * Declares skill actions that work through a soldier's flags, player or AI, a teleport command, or
 * a trap's armed state. Apply receives the current targets and the cast context. Those with
 * something to take back when the cast stops also override OnStop, relying on the inherited
 * affectedTargets filled by Apply.
 */
#pragma once
// The actions that change whom a unit fights or whether it can act.
#include "foundation/A2Map.h"
#include "skills/C2SkillAction.h"

class CBlindnessAction : public C2SkillAction
{
public:
    CBlindnessAction() : C2SkillAction(ACTION_TYPE_BLINDNESS) {}
    C2SkillAction* Clone() const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;

    // Length of the uncontrollable flag, handed over when the flag is set; changing it later does
    // not affect soldiers already blinded.
    float blindSeconds = 5.0f;
};

class CHaverAction : public C2SkillAction
{
public:
    CHaverAction() : C2SkillAction(ACTION_TYPE_HAVER) {}
    C2SkillAction* Clone() const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    void OnStop(SActionContext& context) override;

    // Filled by Apply before the side changes, read and emptied by OnStop.
    A2Map<uint32_t, uint32_t> formerPlayers; // soldier id -> the player it left
};

class CHarciTeleportAction : public C2SkillAction
{
public:
    CHarciTeleportAction() : C2SkillAction(ACTION_TYPE_HARCI_TELEPORT) {}
    C2SkillAction* Clone() const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
};

class CTauntAction : public C2SkillAction
{
public:
    CTauntAction() : C2SkillAction(ACTION_TYPE_TAUNT) {}
    C2SkillAction* Clone() const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    void OnStop(SActionContext& context) override;
};

class CExitCombatAction : public C2SkillAction
{
public:
    CExitCombatAction() : C2SkillAction(ACTION_TYPE_EXIT_COMBAT) {}
    C2SkillAction* Clone() const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
};

// Its affectedTargets is a live list: traps leave it when they leave the area, not only at the
// end.
class CTrapDisableAction : public C2SkillAction
{
public:
    CTrapDisableAction() : C2SkillAction(ACTION_TYPE_TRAP_DISABLE) {}
    C2SkillAction* Clone() const override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    // Arms again the traps it still holds disarmed.
    void OnStop(SActionContext& context) override;
};
