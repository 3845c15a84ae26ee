#pragma once
// The final battle's ornithopter constructor: it launches waves of assault
// ornithopters that rise from its body along an arc and are released 20 units out.
#include "ai/CSoldierAIBase.h"
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

class CAI_Finalboss_OrniConst : public CSoldierAIBase
{
public:
    explicit CAI_Finalboss_OrniConst(CSoldier* unit);

    void OnDied(CSoldier* killer) override;
    void OnModelSet() override;
    bool SetState(int32_t /*state*/) override { return false; }
    void UpdateHook(float dt) override;
    bool DecideIdle(float elapsed) override;

    // The arc's height over the bone height at squared distance g from the bone
    // (before the ground is taken into account).
    static float ArcHeight(float g);
    // 1 / the single-step inverse-square-root estimate of g, without refinement.
    static float EstimateSqrt(float g);

    // Process-wide: every new constructor sets it to 25, every death lowers it by 5.
    static int32_t OrniCap;
    static void ResetCap() { OrniCap = 25; }

    float GetSpawnTimer() const { return SpawnTimer; }
    void SetSpawnTimer(float seconds) { SpawnTimer = seconds; }
    const A2Array<uint32_t>& GetPending() const { return Pending; }

protected:
    float SpawnTimer = 0.0f;
    A2Array<uint32_t> Pending; // ornithopter ids
    C2String DieEffectFile;
};
