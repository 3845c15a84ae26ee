#pragma once
// The frog statue puzzle: four small statues ("Beka_1" to "Beka_4") start
// turned away from the big one ("Beka_Nagy") and turn by a quarter on each use
// (CScriptFrogStatueInteract); when all four face it, lightning, a camera
// scene between two fades, and the battle camera again. Runs everywhere; the
// realm master decides each change and sends it ("ScriptState",
// "RotateStatue").
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch1_FrogStatue : public CScriptBase
{
public:
    struct SStatue
    {
        uint32_t nameHash = 0;
        float current = 0.0f;     // radians, the angle shown now
        float target = 0.0f;      // the angle it turns to
        float destination = 0.0f; // facing the big frog
        float offset = 0.0f;      // the object's own model turn
    };

    static constexpr int32_t kStatueCount = 4;
    static constexpr float kQuarterTurn = 1.5707964f;
    // Within 30 degrees of facing the big frog counts as facing it.
    static constexpr float kFacingTolerance = 0.5236f;
    static constexpr float kTurnRadiansPerMs = 0.005f;
    static constexpr float kTurnSnap = 0.1f;

    CScript_Ch1_FrogStatue();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH1_FROG_STATUE; }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    // A use of the statue object of the id (realm master).
    void RotateStatue(uint32_t actorId);
    // Non-finite angles and indices outside 0-3 are refused.
    void SetStatueAngles(int32_t index, float current, float target);
    void SetState(int32_t state);

    int32_t GetState() const { return m_nState; }
    const A2Array<SStatue>& GetStatues() const { return m_Statues; }
    // Every statue still and facing the big frog.
    bool IsSolved() const;

private:
    void ApplyFacing(const SStatue& statue) const;
    void Scramble();
    void StrikeLightning() const;
    void TurnStatues(uint32_t elapsedMs);
    void CheckBigFrogRemark() const;

    int32_t m_nState = 0;
    bool m_bRefreshDirections = false;
    A2Array<SStatue> m_Statues;
    uint32_t m_nLastUpdateTime = 0;
    C2String m_LightningEffect;
    uint32_t m_nStoryTime = 0;
    A2Array<C2String> m_TurnSounds;
};
