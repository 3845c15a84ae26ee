#pragma once
// A flying monster that dives onto its target: a spell with its own
// randomised cooldown, a held prepare animation, a teleport onto the target at
// cast start and a landing marker until the dive hits.
#include "ai/CSoldierAIBase.h"

class CAI_Gargoyle : public CSoldierAIBase
{
public:
    explicit CAI_Gargoyle(CSoldier* unit);

    void OnCastStarted(int32_t skillId) override;
    void OnDied(CSoldier* killer) override;
    void OnMagicStateChanged(int32_t oldState, int32_t newState, C2Magic* magic) override;
    bool ResolveAnimation(int32_t& kind, int32_t& index) override;
    bool DecideAttack(float elapsed) override;
    bool AttackCurrentTarget() override;
    bool CanUseSpell(C2Spell* spell, bool checkCooldown, bool ignoreMinRange) override;

    // True when a dive command was given.
    bool StartDive();

    uint32_t GetMarkerEffect() const { return MarkerEffect; }
    uint32_t GetMarkerInstance() const { return MarkerInstance; }
    float GetDiveCooldown() const { return DiveCooldown; }
    void SetDiveCooldown(float seconds) { DiveCooldown = seconds; }

protected:
    uint32_t MarkerEffect = 0;
    uint32_t MarkerInstance = 0;
    float DiveCooldown = 0.0f;
};
